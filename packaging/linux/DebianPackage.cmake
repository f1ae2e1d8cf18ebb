# The Debian package `cpack` makes in the build tree:
# korvan-update_VERSION_ARCH.deb, everything the install rules put under the
# prefix /usr. Its dependencies are computed from the programs' shared
# libraries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvan-update)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Korvan USB gamepad")
set(CPACK_PACKAGE_DESCRIPTION [[Finds the Korvan gamepad in its update mode, writes a firmware image to
its flash while showing the progress, and verifies every written region
against checksums the gamepad computes. It comes as a small dialog,
korvan-update, and as a command-line flasher, korvan-flash. A udev rule
lets the user at the seat reach the gamepad without root.]])
set(KORVAN_PACKAGE_MAINTAINER "Korvan Update maintainers <maintainers@korvan.invalid>"
    CACHE STRING "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT ${KORVAN_PACKAGE_MAINTAINER})
set(KORVAN_PACKAGE_HOMEPAGE "https://korvan.github.io/Update/"
    CACHE STRING "The project's home page: the Debian package's Homepage field")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORVAN_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# korvan-flash's bash completion needs bash-completion to be loaded (zsh and
# fish load theirs from their vendor folders); Qt's own
# translations put the file chooser's buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion, qt6-translations-l10n")

# What Debian asks of every package in its documentation folder: the
# copyright file, machine-readable, with the project's notice as its
# licence text; and the changelog, which a native package names changelog.gz.
set(doc_folder share/doc/${CPACK_PACKAGE_NAME})
file(READ ${PROJECT_SOURCE_DIR}/COPYRIGHT copyright_notice)
string(STRIP "${copyright_notice}" copyright_notice)
string(REPLACE "\n\n" "\n.\n" copyright_notice "${copyright_notice}")
string(REPLACE "\n" "\n " KORVAN_COPYRIGHT_PARAGRAPHS " ${copyright_notice}")
configure_file(debian/copyright.in debian/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${doc_folder})

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
find_program(KORVAN_GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${KORVAN_GZIP} -n -9 -c ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog > ${changelog}
    DEPENDS debian/changelog
    COMMENT "Compressing the Debian changelog"
)
add_custom_target(korvan_debian_changelog ALL DEPENDS ${changelog})
add_dependencies(korvan_installed_files korvan_debian_changelog)
install(FILES ${changelog} DESTINATION ${doc_folder})

# The programs ship stripped; their symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)

# udev reads the gamepad's rule again after installation and removal.
function(korvan_udev_reload_script script reload_on)
    configure_file(debian/reload-udev-rules.sh.in debian/${script} @ONLY)
endfunction()
korvan_udev_reload_script(postinst configure)
korvan_udev_reload_script(postrm remove)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst
                                      ${CMAKE_CURRENT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
