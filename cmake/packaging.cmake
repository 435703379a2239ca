# What `cmake --install` puts where, and the release packages built from it
# with cpack:
#   Windows build: cpack -G ZIP     -> shock-tools-<version>-win64.zip
#   Linux build:   cpack -G TGZ|DEB -> shock-tools-<version>-Linux-<cpu>.tar.gz,
#                                      shock-tools_<version>_<arch>.deb
# The version is the project's own (PROJECT_VERSION).
include(GNUInstallDirs)

set(shock_package_name shock-tools)
set(shock_guide ${PROJECT_SOURCE_DIR}/doc/user-guide.md)
set(SHOCK_PACKAGE_CONTACT "shock-tools maintainers <maintainers@example.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

if(WIN32)
  # A Windows user unpacks the zip into the folder of their data and starts
  # the programs there, so everything sits at the top of the archive.
  set(shock_program_dir .)
  set(shock_doc_dir .)
else()
  set(shock_program_dir ${CMAKE_INSTALL_BINDIR})
  set(shock_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${shock_package_name})
endif()

install(TARGETS KESTOV morvill shock-srs RUNTIME DESTINATION ${shock_program_dir})
install(FILES ${shock_guide} DESTINATION ${shock_doc_dir})
# The examples' own notes and generators are written for developers of the
# tree; the guide tells a user what the examples hold.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${shock_doc_dir}/examples
        PATTERN README.md EXCLUDE
        PATTERN *.py EXCLUDE)

# Programs built with sanitizers are for testing only and never shipped.
if(SHOCK_SANITIZE OR SHOCK_SANITIZE_THREAD)
  return()
endif()

set(CPACK_PACKAGE_NAME ${shock_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Shock response spectra, their P95/50 levels and composite shock time histories")
set(CPACK_PACKAGE_CONTACT ${SHOCK_PACKAGE_CONTACT})
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ DEB)
endif()
# Symbols serve no user; without them the Windows programs are half the size.
set(CPACK_STRIP_FILES ON)
# The Linux archive unpacks straight into a prefix (bin/, share/), the zip
# straight into the data folder: no folder of the package's own name on top.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "shock-srs computes the shock response spectrum of each shock time history;\n\
KESTOV computes the P95/50 level of several shock response spectra;\n\
morvill builds the composite shock time history of largest RMS from\n\
several records by random time shifts and polarity inversions.")
# The C and C++ runtime libraries the programs link against, with the
# versions they need, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
