# Installing Orvel like a desktop application, and its Debian package.
#
#   cmake --build build --target orvel
#   cmake --install build [--prefix PREFIX]      (DESTDIR=... works as usual)
#   cd build && cpack -G DEB
#
# Under the prefix: bin/orvel; the demo tile sheets in share/orvel/tiles/,
# which the program finds relative to its own place (so a moved prefix keeps
# working); the desktop entry, the icons, the map file types, the AppStream
# metainfo, the manual page (compressed) and, in share/doc/orvel/, the
# copyright and the changelog, as Debian's policy asks of a package.
include(GNUInstallDirs)

# Installing and packaging take the program as built (build it first:
# cmake --build build --target orvel), rather than building every test and
# replay of the tree first, which cost cpack minutes on two cores.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ORVEL_APP_ID com.quillmoor.Orvel)
set(ORVEL_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
# The release this version is: the date of the metainfo's release and of the
# changelog's entry, which also names the package's maintainer.
set(ORVEL_RELEASE_DATE 2026-12-16)
set(ORVEL_MAINTAINER "Quillmoor <orvel@quillmoor.example>"
    CACHE STRING "the maintainer of the Debian package and its changelog: Name <address>")

# The program finds its tile sheets from the folder it runs from: the path
# from the binary folder to the sheets, and the binary folder's own name (a
# program that does not run from a folder of that name, such as one in a
# build tree, has no installed sheets).
file(RELATIVE_PATH ORVEL_TILES_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/orvel/tiles)
get_filename_component(ORVEL_BINDIR_NAME ${CMAKE_INSTALL_FULL_BINDIR} NAME)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/user_paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ORVEL_TILES_FROM_BINDIR="${ORVEL_TILES_FROM_BINDIR}" ORVEL_BINDIR_NAME="${ORVEL_BINDIR_NAME}")

install(TARGETS orvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/demo/tiles0.png ${CMAKE_SOURCE_DIR}/assets/demo/tiles1.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvel/tiles)
install(FILES ${ORVEL_PACKAGING_DIR}/${ORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVEL_PACKAGING_DIR}/${ORVEL_APP_ID}.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 16 32 48 64 128 256)
  install(FILES ${ORVEL_PACKAGING_DIR}/icons/orvel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ORVEL_APP_ID}.png)
endforeach()
install(FILES ${ORVEL_PACKAGING_DIR}/icons/orvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORVEL_APP_ID}.svg)
# The manual page, the metainfo and the changelog carry the version. The
# changelog's date is in the form Debian's changelogs use (RFC 2822).
execute_process(COMMAND date -u -R -d "${ORVEL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE ORVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${ORVEL_PACKAGING_DIR}/orvel.1.in ${CMAKE_BINARY_DIR}/packaging/orvel.1 @ONLY)
configure_file(${ORVEL_PACKAGING_DIR}/${ORVEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${ORVEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${ORVEL_PACKAGING_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
# The manual page and the changelog are installed compressed as Debian's
# policy asks (gzip -9n: best compression, and no name or time stamp, so the
# same sources give the same bytes). They are compressed here, when the
# build is configured (again whenever a source above changes), since
# installing takes the tree as built.
find_program(ORVEL_GZIP gzip REQUIRED)
foreach(doc orvel.1 changelog)
  execute_process(COMMAND ${ORVEL_GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/${doc}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${doc}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/orvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(ORVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvel)
install(FILES ${ORVEL_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${ORVEL_DOC_DIR})

# The Debian package: its dependencies come from dpkg-shlibdeps reading the
# program's libraries. The desktop, icon and MIME caches are refreshed by
# the triggers of the packages that own them, so the package needs no
# scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvel)
set(CPACK_PACKAGE_VENDOR Quillmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for two-dimensional tile maps")
# Debian's control file wants the description in lines of at most 80
# characters; CPack puts a space before each.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvel edits the maps of tile-based games: tiles from tile sheets painted
in layers, with solid flags and typed groups of cells. It reads and writes
four binary map layouts and, without a window, converts maps to other
layouts and to TMX or TMJ, reads TMX and TMJ maps, and draws maps as PNG
pictures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The editor looks for "Arial" and takes Liberation Sans, its metric twin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
include(CPack)
