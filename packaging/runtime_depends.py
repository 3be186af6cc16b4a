#!/usr/bin/env python3
"""Prints, as one Debian Depends list, the packages the desktop program loads at run time without
linking to them, which dpkg-shlibdeps cannot see: the QML modules its screens import (as Qt's
qmlimportscanner finds them in the QML sources) and the Qt plugins it needs. Each is resolved to the
installed package that owns it, at least at the installed upstream version.

Usage: runtime_depends.py QMLIMPORTSCANNER QML_DIR PLUGIN_DIR SOURCE_DIR"""
import json
import os
import subprocess
import sys

# Qt plugins the program needs, relative to Qt's plugin folder. Qt loads them by name at run time.
PLUGINS = [
    "platforms/libqxcb.so",          # the X11 window system (under Wayland through XWayland)
    "imageformats/libqsvg.so",       # the outlined icons are SVG drawings
    "tls/libqopensslbackend.so",     # HTTPS for the update check
]


def imported_module_files(scanner, qml_dir, source_dir):
    """The qmldir file of every installed QML module the sources import, directly or through other
    modules. Modules that are not installed (other platforms' styles, the program's own module,
    which is compiled in) have no path and are skipped."""
    found = subprocess.run([scanner, "-rootPath", source_dir, "-importPath", qml_dir],
                           check=True, capture_output=True, text=True).stdout
    files = set()
    for entry in json.loads(found):
        path = entry.get("path")
        if entry.get("type") == "module" and path and os.path.isfile(os.path.join(path, "qmldir")):
            files.add(os.path.join(path, "qmldir"))
    if not files:
        sys.exit("qmlimportscanner found no installed QML module under " + source_dir)
    return sorted(files)


def owner(path):
    """The package that installed `path` (without its architecture), and its upstream version."""
    result = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("no installed package owns " + path)
    packages = {line.split(":", 1)[0] for line in result.stdout.splitlines()
                if line.rsplit(": ", 1)[-1] == path}
    if len(packages) != 1:
        sys.exit("%s is owned by %s, expected one package" % (path, sorted(packages) or "none"))
    package = packages.pop()
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                             check=True, capture_output=True, text=True).stdout
    upstream = version.split(":", 1)[-1].rsplit("-", 1)[0].split("+", 1)[0]
    return package, upstream


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    scanner, qml_dir, plugin_dir, source_dir = sys.argv[1:]
    files = imported_module_files(scanner, qml_dir, source_dir)
    for plugin in PLUGINS:
        path = os.path.join(plugin_dir, plugin)
        if not os.path.isfile(path):
            sys.exit("the Qt plugin %s is not installed" % path)
        files.append(path)
    packages = dict(owner(path) for path in files)
    print(", ".join("%s (>= %s)" % (name, packages[name]) for name in sorted(packages)))


if __name__ == "__main__":
    main()
