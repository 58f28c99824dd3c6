# Run by CPack after it made the zip: writes it again in one order and form whatever the file system and the
# user (cmake/windows/canonical_zip.py), and beside it the symbols archive of the DLL, Brimsel.dll.debug.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  execute_process(COMMAND ${CPACK_BRIMSEL_PYTHON} ${CPACK_BRIMSEL_CANONICAL_ZIP} "${package}" "${CPACK_TEMPORARY_DIRECTORY}"
    COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name "${package}" NAME_WLE)
  set(symbols "${CPACK_PACKAGE_DIRECTORY}/${name}-symbols.zip")
  get_filename_component(debug_dir "${CPACK_BRIMSEL_DEBUG_FILE}" DIRECTORY)
  get_filename_component(debug_name "${CPACK_BRIMSEL_DEBUG_FILE}" NAME)
  execute_process(COMMAND ${CPACK_BRIMSEL_PYTHON} ${CPACK_BRIMSEL_CANONICAL_ZIP} "${symbols}" "${debug_dir}" "${debug_name}"
    COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "package: ${symbols} generated.")
endforeach()
