# brimsel_windows_exports(TARGET DEF): links the DLL with the export table of DEF and makes its import
# libraries, lib/Brimsel.lib for Microsoft's linker and lib/libBrimsel.dll.a for mingw's.
#
# DEF is written for 32-bit x86, where `Versioncheck = Versioncheck@12` exports the stdcall function under
# its plain name. The import libraries give hosts the decorated symbol (the one their compilers call)
# bound to that plain name. On x64 there is one calling convention and no decoration: the aliases go.
function(brimsel_windows_exports target def)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(READ ${def} text)
  set(alias_regex " *= *([A-Za-z_][A-Za-z0-9_]*@[0-9]+)")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    string(REGEX REPLACE "${alias_regex}" "" text "${text}")
    set(import_text "${text}")
    set(llvm_machine i386:x86-64)
    set(kill_at "")
  else()
    # `NAME = NAME@N @ORDINAL` becomes `NAME@N @ORDINAL`; --kill-at binds the symbol to the plain name.
    string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)${alias_regex}" "\\2" import_text "${text}")
    set(llvm_machine i386)
    set(kill_at --kill-at)
  endif()
  set(dll_def ${PROJECT_BINARY_DIR}/Brimsel.def)
  set(import_def ${CMAKE_CURRENT_BINARY_DIR}/brimsel-imports.def)
  file(WRITE ${dll_def} "${text}")
  file(WRITE ${import_def} "${import_text}")
  target_sources(${target} PRIVATE ${dll_def})

  # The linker's own import library would bind the plain names only: it is kept out of the way.
  set_target_properties(${target} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linker-import)
  set(lib_dir ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY})
  add_custom_command(OUTPUT ${lib_dir}/Brimsel.lib ${lib_dir}/libBrimsel.dll.a
    COMMAND ${BRIMSEL_LLVM_DLLTOOL} -m ${llvm_machine} ${kill_at} -d ${import_def} -l ${lib_dir}/Brimsel.lib
    # dlltool names its members and symbols after the path it is given: a bare name keeps the tree's out.
    COMMAND ${BRIMSEL_MINGW_DLLTOOL} ${kill_at} -d ${import_def} -l libBrimsel.dll.a
    WORKING_DIRECTORY ${lib_dir}
    DEPENDS ${import_def}
    COMMENT "Import libraries of Brimsel.dll")
  add_custom_target(${target}_import_libraries ALL
    DEPENDS ${lib_dir}/Brimsel.lib ${lib_dir}/libBrimsel.dll.a)
  set_property(GLOBAL PROPERTY BRIMSEL_IMPORT_LIBRARIES ${lib_dir}/Brimsel.lib ${lib_dir}/libBrimsel.dll.a)
endfunction()
