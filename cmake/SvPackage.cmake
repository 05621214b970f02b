# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install`
# installs, under /usr. Its Depends are computed from the programs' libraries by
# dpkg-shlibdeps; only plug-ins, which no program links, are named here. Debian's own
# triggers refresh the MIME, desktop and icon databases, so the package has no maintainer
# scripts.
set(CPACK_PACKAGE_NAME svreader)
set(CPACK_PACKAGE_VENDOR "The svreader developers")
set(CPACK_PACKAGE_CONTACT "The svreader developers <svreader@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for Scrivolo Publications and e-books")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop reader for Scrivolo Publications: e-books made of a tree of\n"
    "notes (rich text pages, notebook boards, pictures, doodles and drawings).\n"
    "It shows the tree and the focused note, moves through the notes, follows\n"
    "links, searches the whole book with ranked results, keeps bookmarks and\n"
    "prints pages. It never changes a Publication.\n"
    "\n"
    "The package holds the reader svreader, the command-line tool svptool, the\n"
    "thumbnailer svthumbnail that shows a picture of each book in file\n"
    "managers, a desktop entry, the .svp and .svo file types, the icon and\n"
    "manual pages.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Windows on X11 and Wayland come from the platform plug-ins; TIFF and TGA pictures from the
# image format plug-ins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/svreader")
include(CPack)
