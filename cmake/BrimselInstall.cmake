# cmake --install: the library and its header, the tool with its man page and bash completion, a
# CMake package and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BRIMSEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brimsel CACHE STRING
  "Where the CMake package is installed, relative to the prefix")
set(BRIMSEL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig CACHE STRING
  "Where brimsel.pc is installed, relative to the prefix")

target_include_directories(Brimsel INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(Brimsel PROPERTIES PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/brimsel.h)

install(TARGETS Brimsel EXPORT BrimselTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS brimsel_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/brimsel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/brimsel.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME brimsel)
endif()

install(EXPORT BrimselTargets NAMESPACE Brimsel:: DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BrimselConfig.cmake.in
  ${PROJECT_BINARY_DIR}/BrimselConfig.cmake
  INSTALL_DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BrimselConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BrimselConfig.cmake ${PROJECT_BINARY_DIR}/BrimselConfigVersion.cmake
  DESTINATION ${BRIMSEL_INSTALL_CMAKEDIR})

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
install(FILES ${PROJECT_BINARY_DIR}/brimsel.pc DESTINATION ${BRIMSEL_INSTALL_PKGCONFIGDIR})
