# BRIMSEL_REPRODUCIBLE: the shipped files are alike from any two build folders, and the DLL carries what
# its symbols archive needs. Time stamps come from SOURCE_DATE_EPOCH, which scripts/package sets.
option(BRIMSEL_REPRODUCIBLE "Compile with the source and build folders named /usr/src/brimsel-VERSION[/build]" OFF)
if(NOT BRIMSEL_REPRODUCIBLE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()
# Absolute names, which debuggers take as they stand; GCC tries the last map first, and the build folder may
# lie inside the source folder.
set(BRIMSEL_SOURCE_NAME /usr/src/brimsel-${PROJECT_VERSION})
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=${BRIMSEL_SOURCE_NAME}"
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}=${BRIMSEL_SOURCE_NAME}/build")
if(WIN32)
  # Line tables for Brimsel.dll.debug; the DLL itself is shipped stripped.
  add_compile_options("$<$<OR:$<STREQUAL:$<TARGET_PROPERTY:NAME>,brimsel_shipped>,$<STREQUAL:$<TARGET_PROPERTY:NAME>,Brimsel>>:-g>")
  # A debug directory with a CodeView record: the build id that ties a crash dump to its symbols.
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--build-id")
endif()
