# cmake --install: the library and its header, the tool with its man page and bash completion,
# and for Linux a CMake package and a pkg-config file;
# for Windows the DLL's import libraries, its export table, the README, the licence and the release
# guide. Components: runtime, development and tool, one Debian package each.
include(GNUInstallDirs)
# Folders made by the install get the same modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CMakePackageConfigHelpers)

set(BRIMSEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brimsel CACHE STRING
  "Where the CMake package is installed, relative to the prefix")
set(BRIMSEL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig CACHE STRING
  "Where brimsel.pc is installed, relative to the prefix")

# A tree that lacks a built file fails the install before anything is written.
set(brimsel_install_inputs $<TARGET_FILE:Brimsel> $<TARGET_FILE:brimsel_cli>)
get_property(brimsel_import_libraries GLOBAL PROPERTY BRIMSEL_IMPORT_LIBRARIES)
list(APPEND brimsel_install_inputs ${brimsel_import_libraries})
install(CODE "
  set(missing \"\")
  foreach(file IN ITEMS ${brimsel_install_inputs})
    if(NOT EXISTS \"\${file}\")
      string(APPEND missing \"\\n  \${file}\")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR \"Nothing installed: the build tree lacks\${missing}\\n\"
      \"Build it whole first: cmake --build ${PROJECT_BINARY_DIR}\")
  endif()" ALL_COMPONENTS)

target_include_directories(Brimsel INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(FILES ${PROJECT_SOURCE_DIR}/include/brimsel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)
install(TARGETS brimsel_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)

if(WIN32)
  # The linker's own import library binds the plain names only; the import libraries that hosts link are made apart.
  install(FILES $<TARGET_FILE:Brimsel> DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES ${brimsel_import_libraries} ${PROJECT_BINARY_DIR}/Brimsel.def
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  # A host team reads the README and the licence; the guide goes with the tool that the zip carries.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT development)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/release-guide.md DESTINATION doc COMPONENT tool)
  return()
endif()

if(NOT BRIMSEL_DEBIAN_PACKAGES)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/brimsel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/brimsel.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME brimsel COMPONENT tool)

install(TARGETS Brimsel EXPORT BrimselTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)

install(EXPORT BrimselTargets NAMESPACE Brimsel:: DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BrimselConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BrimselConfig.cmake
  INSTALL_DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrimselConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrimselConfig.cmake ${PROJECT_BINARY_DIR}/BrimselConfigVersion.cmake
  DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR} COMPONENT development)

# brimsel.pc finds the prefix from its own place, so an installed tree may be moved.
if(IS_ABSOLUTE "${BRIMSEL_INSTALL_PKGCONFIGDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}"
   OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(BRIMSEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(BRIMSEL_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(BRIMSEL_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH BRIMSEL_PC_UP "/prefix/${BRIMSEL_INSTALL_PKGCONFIGDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" BRIMSEL_PC_UP "${BRIMSEL_PC_UP}")
  set(BRIMSEL_PC_PREFIX "\${pcfiledir}/${BRIMSEL_PC_UP}")
  set(BRIMSEL_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(BRIMSEL_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/brimsel.pc.in ${PROJECT_BINARY_DIR}/brimsel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/brimsel.pc DESTINATION ${BRIMSEL_INSTALL_PKGCONFIGDIR} COMPONENT development)
