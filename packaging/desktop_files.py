#!/usr/bin/env python3
"""Writes the desktop entry and the AppStream metainfo of the desktop program, their texts in every
language the program offers. The texts are the program's own, as its catalogs translate them, so the
menu, the software centre and the window speak the same words.

Usage: desktop_files.py CATALOG_DIR APP_ID VERSION DATE DESKTOP_OUT METAINFO_OUT"""
import json
import pathlib
import sys
from xml.sax.saxutils import escape

# The English texts, each a key of every catalog (app/l10n/display_texts.cpp lists them).
GENERIC_NAME = "Audit vendors"
COMMENT = "Clean your vendor list and catch fraud signals"
KEYWORDS = ["Vendors", "Vendor master", "Employee list", "Tax ID", "Bank account", "Possible duplicate vendor"]
DESCRIPTION = [
    "Load your vendor master. Duplicate vendors, shared bank accounts and tax IDs, missing details and personal "
    "email addresses are flagged. Add an employee list to catch vendors that share an employee's bank account, "
    "phone or address.",
    "Your files are read on this device and never uploaded.",
]

MIME_TYPES = ["text/csv", "text/tab-separated-values",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"]


def load_catalogs(folder):
    """Language code -> catalog, in code order; a catalog lacking one of the texts is an error, so a
    language is never half translated in the menu."""
    catalogs = {}
    for path in sorted(pathlib.Path(folder).glob("*.json")):
        catalog = json.loads(path.read_text(encoding="utf-8"))
        for text in [GENERIC_NAME, COMMENT, *KEYWORDS, *DESCRIPTION]:
            if not isinstance(catalog.get(text), str) or not catalog[text].strip():
                sys.exit("%s: no translation of %r" % (path, text))
        catalogs[path.stem] = catalog
    if not catalogs:
        sys.exit("no catalogs in %s" % folder)
    return catalogs


def entry_value(text):
    """A desktop entry string: backslash, line ends and tabs escaped."""
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")


def entry_list(items):
    """A desktop entry list: each item escaped, ';' inside an item too, and ';' after every item."""
    return "".join(entry_value(item).replace(";", "\\;") + ";" for item in items)


def desktop_entry(catalogs, app_id):
    lines = ["[Desktop Entry]", "Type=Application", "Name=Corvanel"]

    def translated(key, render):
        """The key in English, then once per language; render(lookup) gives the value."""
        lines.append("%s=%s" % (key, render(lambda text: text)))
        for code, catalog in catalogs.items():
            lines.append("%s[%s]=%s" % (key, code, render(catalog.__getitem__)))

    translated("GenericName", lambda tr: entry_value(tr(GENERIC_NAME)))
    translated("Comment", lambda tr: entry_value(tr(COMMENT)))
    translated("Keywords", lambda tr: entry_list(tr(k) for k in KEYWORDS))
    lines += [
        "Icon=" + app_id,
        # %F: local paths, one or several; the program opens the first two.
        "Exec=corvanel-desktop %F",
        "TryExec=corvanel-desktop",
        "Terminal=false",
        "Categories=Office;Finance;",
        "MimeType=" + entry_list(MIME_TYPES),
        "StartupNotify=true",
        # The window's WM_CLASS, which Qt derives from the program file's name.
        "StartupWMClass=corvanel_desk",
    ]
    return "\n".join(lines) + "\n"


def metainfo(catalogs, app_id, version, date):
    def texts(tag, english, indent):
        out = ["%s<%s>%s</%s>" % (indent, tag, escape(english), tag)]
        out += ['%s<%s xml:lang="%s">%s</%s>' % (indent, tag, code, escape(catalog[english]), tag)
                for code, catalog in catalogs.items()]
        return out

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<component type="desktop-application">',
             "  <id>%s</id>" % app_id,
             "  <metadata_license>CC0-1.0</metadata_license>",
             "  <project_license>LicenseRef-proprietary</project_license>",
             "  <name>Corvanel</name>"]
    lines += texts("summary", COMMENT, "  ")
    lines.append("  <description>")
    for paragraph in DESCRIPTION:
        lines += texts("p", paragraph, "    ")
    lines.append("  </description>")
    lines += ["  <developer_name>kelmora</developer_name>",
              '  <launchable type="desktop-id">%s.desktop</launchable>' % app_id,
              "  <categories>",
              "    <category>Office</category>",
              "    <category>Finance</category>",
              "  </categories>",
              "  <provides>",
              "    <binary>corvanel</binary>",
              "    <binary>corvanel-desktop</binary>",
              "  </provides>",
              '  <content_rating type="oars-1.1"/>',
              "  <releases>",
              '    <release version="%s" date="%s"/>' % (escape(version), escape(date)),
              "  </releases>",
              "</component>"]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    catalog_dir, app_id, version, date, desktop_out, metainfo_out = sys.argv[1:]
    catalogs = load_catalogs(catalog_dir)
    pathlib.Path(desktop_out).write_text(desktop_entry(catalogs, app_id), encoding="utf-8")
    pathlib.Path(metainfo_out).write_text(metainfo(catalogs, app_id, version, date), encoding="utf-8")


if __name__ == "__main__":
    main()
