# cpack: Brimsel-VERSION-win32.zip or -win64.zip and its -symbols.zip from a Windows build; from a Linux build laid out
# with BRIMSEL_DEBIAN_PACKAGES, the Debian packages libbrimsel1 (runtime), libbrimsel-dev (development) and brimsel
# (tool), with the -dbgsym packages of the first and the last.
set(BRIMSEL_PACKAGE_MAINTAINER "Brimsel developers <brimsel@example.org>" CACHE STRING
  "Maintainer of the packages, as NAME <ADDRESS>")
option(BRIMSEL_DEBIAN_PACKAGES "Install the documentation files that the Debian packages carry" OFF)

set(CPACK_PACKAGE_NAME Brimsel)
set(CPACK_PACKAGE_VENDOR "The Brimsel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${BRIMSEL_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_PACKAGE_FILE_NAME Brimsel-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # Signed when the caller gives a certificate, with SHA256SUMS; written in one form, with its symbols beside it.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/zip-contents.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/archives.cmake)
  find_program(BRIMSEL_PYTHON NAMES python3 REQUIRED)
  set(CPACK_BRIMSEL_PYTHON ${BRIMSEL_PYTHON})
  set(CPACK_BRIMSEL_CANONICAL_ZIP ${CMAKE_CURRENT_LIST_DIR}/windows/canonical_zip.py)
  set(CPACK_BRIMSEL_DEBUG_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Brimsel.dll.debug)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
# The library and the tool are stripped as Debian strips them, their symbols kept by build id for the -dbgsym
# packages (cmake/debian/strip.cmake, cmake/debian/dbgsym.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/strip.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE brimsel)
# Dependencies on the system's libraries from dpkg-shlibdeps; a shlibs file for the library's users.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Control files as Debian's policy has them, whatever the checkout's umask gave them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(brimsel_runtime_package libbrimsel${PROJECT_VERSION_MAJOR})
# CPack puts the summary above each description and indents its lines; an empty line separates paragraphs.
set(brimsel_about "Brimsel tells an updater whether a package version should be applied over
what is installed: Versioncheck reads the candidate's version text, the
installed one and a kind keyword (SYSTEM, OPTION or ADD-IN) and answers one
of four result codes.
")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${brimsel_runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${brimsel_about}
This package holds the shared library.")
# ldconfig runs through libc's trigger; the symbols file names the version that brought each export.
set(BRIMSEL_RUNTIME_PACKAGE ${brimsel_runtime_package})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/symbols.in ${PROJECT_BINARY_DIR}/debian/symbols @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${PROJECT_BINARY_DIR}/debian/symbols)
set(CPACK_BRIMSEL_RUNTIME_PACKAGE ${brimsel_runtime_package})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/drop-maintainer-scripts.cmake
  ${CMAKE_CURRENT_LIST_DIR}/debian/dbgsym.cmake)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbrimsel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${brimsel_runtime_package} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "${brimsel_about}
This package holds the header, the CMake package and the pkg-config file.")
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME brimsel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "${brimsel_about}
This package holds the brimsel tool: single checks with their reasoning, and
batches of calls.")

if(BRIMSEL_DEBIAN_PACKAGES)
  # Each package carries its copyright file and the changelog in its own documentation folder.
  # The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE brimsel_license)
  string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" brimsel_license "${brimsel_license}")
  string(STRIP "${brimsel_license}" brimsel_license)
  string(REPLACE "\n\n" "\n.\n" brimsel_license "${brimsel_license}")
  string(REPLACE "\n" "\n " BRIMSEL_LICENSE_PARAGRAPHS " ${brimsel_license}")
  # SOURCE_DATE_EPOCH, when set, is the date (scripts/package sets it from the commit).
  string(TIMESTAMP BRIMSEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(BRIMSEL_DEBIAN_SOURCE ${CPACK_DEBIAN_PACKAGE_SOURCE})
  set(debian_dir ${PROJECT_BINARY_DIR}/debian)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${debian_dir}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_dir}/changelog @ONLY)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${debian_dir}/changelog OUTPUT_FILE ${debian_dir}/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)
  # Debian ships manual pages compressed.
  execute_process(COMMAND gzip -9nc INPUT_FILE ${PROJECT_SOURCE_DIR}/doc/brimsel.1 OUTPUT_FILE ${debian_dir}/brimsel.1.gz
    COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/brimsel.1)
  install(FILES ${debian_dir}/brimsel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
  # Debian compresses documents: the README goes with the header, the release guide with the tool.
  foreach(document IN ITEMS README.md doc/release-guide.md)
    get_filename_component(name ${document} NAME)
    execute_process(COMMAND gzip -9nc INPUT_FILE ${PROJECT_SOURCE_DIR}/${document} OUTPUT_FILE ${debian_dir}/${name}.gz
      COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${document})
  endforeach()
  install(FILES ${debian_dir}/README.md.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME} COMPONENT development)
  install(FILES ${debian_dir}/release-guide.md.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_TOOL_PACKAGE_NAME} COMPONENT tool)
  foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
  endforeach()
endif()

include(CPack)
