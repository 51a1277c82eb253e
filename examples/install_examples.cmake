# SPDX-License-Identifier: MIT
# Run by `cmake --install` (and so by cpack): the example cron and systemd
# files name the installed program, so they are made now, for the prefix
# being installed to (CMAKE_INSTALL_PREFIX here is --prefix's, or /usr in
# the Debian package), and installed (under DESTDIR when one is set).
# Set by the install rule: EXAMPLES_SOURCE (this folder), EXAMPLES_MADE (a
# folder of the build), EXAMPLES_BINDIR and EXAMPLES_DESTINATION (relative to
# the prefix, or absolute).
foreach(dir EXAMPLES_BINDIR EXAMPLES_DESTINATION)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_FULL "${${dir}}")
  else()
    set(${dir}_FULL "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(VESTRAN_BINDIR "${EXAMPLES_BINDIR_FULL}")
configure_file(${EXAMPLES_SOURCE}/cron/vestran-news.in ${EXAMPLES_MADE}/vestran-news @ONLY)
configure_file(${EXAMPLES_SOURCE}/systemd/vestran-news.service.in ${EXAMPLES_MADE}/vestran-news.service @ONLY)
configure_file(${EXAMPLES_SOURCE}/systemd/vestran-news.timer ${EXAMPLES_MADE}/vestran-news.timer COPYONLY)
file(INSTALL DESTINATION "${EXAMPLES_DESTINATION_FULL}" TYPE FILE
     FILES ${EXAMPLES_MADE}/vestran-news ${EXAMPLES_MADE}/vestran-news.service ${EXAMPLES_MADE}/vestran-news.timer)
