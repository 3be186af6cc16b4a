#!/usr/bin/env python3
"""Completes a Windows program folder (what `cmake --install` laid out) so that it runs on a machine
with nothing else installed:

- the QML modules the screens import, as Qt's qmlimportscanner names them, with the modules their
  qmldir files import or depend on;
- the Qt plugins of the Qt libraries in use (the platform plugin for Qt Gui, image formats and icon
  engines, the widget style, the TLS backends for Qt Network), the way windeployqt chooses them;
- every DLL any program, library or plugin in the folder imports, found in the search folders and
  followed recursively; DLLs found in none of them are the system's (KERNEL32.dll and the like);
- qt.conf, so that Qt finds its plugins, QML modules and translations inside the folder.

No list of DLLs or modules is kept by hand: what is copied follows from the programs' import tables.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

# Plugin folders each Qt library brings with it (as windeployqt has them for Qt 6).
PLUGINS_OF = {
    "qt6gui.dll": ["platforms", "imageformats", "iconengines"],
    "qt6widgets.dll": ["styles"],
    "qt6network.dll": ["tls", "networkinformation"],
}


def imports_of(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"DLL Name: (\S+)", out)


def find_in(search, name):
    for folder in search:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
        # MinGW folders hold some DLLs in another case than the import table names them.
        if os.path.isdir(folder):
            for entry in os.listdir(folder):
                if entry.lower() == name.lower() and os.path.isfile(os.path.join(folder, entry)):
                    return os.path.join(folder, entry)
    return None


def binaries(dist):
    for root, _dirs, files in os.walk(dist):
        for f in files:
            if f.lower().endswith((".exe", ".dll")):
                yield os.path.join(root, f)


def copy_qml_modules(args, dist):
    out = subprocess.run([args.qmlimportscanner, "-rootPath", args.qml_source, "-importPath",
                          os.path.join(args.qt, "qml")], check=True, capture_output=True, text=True).stdout
    qml_root = os.path.join(args.qt, "qml")
    queue = [i["name"] for i in json.loads(out) if i.get("type") == "module" and "path" in i]
    done = set()
    while queue:
        name = queue.pop()
        if name in done:
            continue
        done.add(name)
        source = os.path.join(qml_root, *name.split("."))
        if not os.path.isfile(os.path.join(source, "qmldir")):
            continue
        target = os.path.join(dist, "qml", *name.split("."))
        os.makedirs(target, exist_ok=True)
        # The module's own files; a subfolder is either another module (followed through its name)
        # or part of this one (kept whole).
        for entry in os.listdir(source):
            path = os.path.join(source, entry)
            if os.path.isfile(path):
                if not entry.lower().endswith((".a", ".prl", ".debug")):
                    shutil.copy2(path, target)
            elif not os.path.isfile(os.path.join(path, "qmldir")):
                shutil.copytree(path, os.path.join(target, entry), dirs_exist_ok=True)
        with open(os.path.join(source, "qmldir"), encoding="utf-8") as f:
            for line in f:
                words = line.split()
                if words[:1] in (["optional"], ["default"]):
                    words = words[1:]
                if len(words) >= 2 and words[0] in ("import", "depends"):
                    queue.append(words[1])
    return sorted(done)


def copy_plugins(args, dist):
    present = {os.path.basename(p).lower() for p in binaries(dist)}
    copied = []
    for library, folders in PLUGINS_OF.items():
        if library not in present:
            continue
        for folder in folders:
            source = os.path.join(args.qt, "plugins", folder)
            if not os.path.isdir(source):
                continue
            target = os.path.join(dist, "plugins", folder)
            os.makedirs(target, exist_ok=True)
            for entry in os.listdir(source):
                if entry.lower().endswith(".dll"):
                    shutil.copy2(os.path.join(source, entry), target)
                    copied.append(f"{folder}/{entry}")
    return copied


def copy_imports(args, dist):
    """Copies into the folder's top every DLL imported by something in it, until nothing is missing."""
    present = {os.path.basename(p).lower() for p in binaries(dist)}
    system = set()
    copied = []
    changed = True
    while changed:
        changed = False
        for binary in list(binaries(dist)):
            for name in imports_of(args.objdump, binary):
                key = name.lower()
                if key in present or key in system:
                    continue
                found = find_in(args.search, name)
                if found is None:
                    system.add(key)
                    continue
                copy = os.path.join(dist, os.path.basename(found))
                shutil.copy2(found, copy)
                if args.strip:
                    # MinGW's run-time DLLs come with their symbols (libstdc++ is 23 MB with, 2 MB without).
                    subprocess.run([args.strip, "--strip-unneeded", copy], check=True)
                present.add(key)
                copied.append(os.path.basename(found))
                changed = True
    return copied, sorted(system)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--search", action="append", default=[])
    parser.add_argument("--strip", help="strip tool for the copied DLLs")
    parser.add_argument("--qt")
    parser.add_argument("--qml-source")
    parser.add_argument("--qmlimportscanner")
    args = parser.parse_args()
    dist = args.dist
    if args.qt:
        modules = copy_qml_modules(args, dist)
        print(f"deploy: QML modules: {', '.join(modules)}")
        args.search = args.search + [os.path.join(args.qt, "bin")]
    copied, system = copy_imports(args, dist)
    if args.qt:
        plugins = copy_plugins(args, dist)
        print(f"deploy: Qt plugins: {', '.join(sorted(plugins))}")
        more, more_system = copy_imports(args, dist)
        copied += more
        system = sorted(set(system) | set(more_system))
        with open(os.path.join(dist, "qt.conf"), "w", encoding="utf-8", newline="\r\n") as f:
            f.write("[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\nTranslations = translations\n")
        translations = os.path.join(args.qt, "translations")
        if os.path.isdir(translations):
            shutil.copytree(translations, os.path.join(dist, "translations"), dirs_exist_ok=True)
    print(f"deploy: DLLs copied: {', '.join(sorted(copied)) or 'none'}")
    print(f"deploy: system DLLs left to Windows: {', '.join(system)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
