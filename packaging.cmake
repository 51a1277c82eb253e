# SPDX-License-Identifier: MIT
# Installing and the Debian package. `cmake --install` puts the two programs
# in bin/, their manual pages in share/man/man1/, and the README, the demo
# data and the example cron and systemd files in share/doc/vestran/;
# `cpack -G DEB` makes vestran_VERSION_ARCH.deb of the same tree.
include(GNUInstallDirs)
set(VESTRAN_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vestran)

install(TARGETS vestran editvss RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages go compressed, as Debian ships them (-n: no time stamp, so
# the same sources give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page vestran.1 editvss.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(VESTRAN_PACKAGE_MAINTAINER "Vestran developers <vestran@example.org>"
    CACHE STRING "The Maintainer field of the Debian package, and of its changelog")

# Debian's copyright file (machine-readable format) and changelog, compressed
# without a time stamp as Debian ships it.
configure_file(packaging/copyright ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

install(FILES README.md ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${VESTRAN_DOCDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-data/ DESTINATION ${VESTRAN_DOCDIR}/demo)
vestran_install_examples(${VESTRAN_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "news bulletin generator for BBS systems")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${VESTRAN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vestran_1.20_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# --png loads libansilove (and libgd, the image codecs and X11 under it)
# only when it is asked for: a picture is no part of a terminal tool's
# every start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libansilove1)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vestran keeps up to 50 dated news bulletins of coloured text and compiles them,
through a bulletin style, into the ANSI, ASCII and AVATAR news files a BBS
shows its callers. It runs full-screen on a terminal, or as vestran --compile
from a nightly event, cron or a systemd timer. editvss designs the styles.")
include(CPack)
