# The Debian packages: `cmake --build build --target package` writes build/corvanel-cli_<version>_<arch>.deb
# (the command-line program, its manual page and shell completions: what a server needs, no Qt) and
# build/corvanel_<version>_<arch>.deb (the desktop program, which depends on the first), with the
# install layout of the top-level CMakeLists (prefix /usr); install rules without a component belong
# to the desktop package. Dependencies are computed: dpkg-shlibdeps for the linked libraries of each,
# packaging/runtime_depends.py for the desktop's QML modules and plugins.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvanel)
set(CPACK_PACKAGE_VENDOR kelmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVANEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack_project.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli desktop)
set(CPACK_COMPONENTS_GROUPING IGNORE)
# Each package's description starts with its own summary line; CPack prepends
# CPACK_PACKAGE_DESCRIPTION_SUMMARY to every description when it is set, so it is not.
# Lines of at most 79 characters: the control file indents each by one.
set(corvanel_about
    "Corvanel checks a company's vendor master for fraud signals and data-quality
problems: vendors that share tax IDs, bank accounts, phones, addresses or
e-mail addresses, look-alike vendor names, missing tax IDs and bank accounts,
personal e-mail domains, and vendors that match an employee's bank account,
phone or address. It reads CSV, TSV and XLSX files; everything runs on this
computer and nothing is uploaded.")
set(CPACK_DEBIAN_CLI_PACKAGE_NAME corvanel-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "vendor master audit for fraud signals (command line)
${corvanel_about}
.
This package holds the command-line program corvanel for scripts and scheduled
checks, with its manual page and bash and zsh completions. It needs no
graphical libraries.")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME corvanel)
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "vendor master audit for fraud signals and data-quality problems
${corvanel_about}
.
This package holds the desktop program corvanel-desktop, with a menu entry that
opens CSV and XLSX files; the command-line program comes with corvanel-cli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CORVANEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# xdg-open shows the update page in the browser; fonts for the language menu's own-script names and
# the translated screens; a secret service keeps the language choice.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS "fonts-noto-core, fonts-noto-cjk, gnome-keyring")
include(CPack)
