# Run by CPack after it made the Debian packages: a PACKAGE-dbgsym package, as Debian's own, beside each package
# whose files cmake/debian/strip.cmake split, holding their symbols under /usr/lib/debug/.build-id.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name "${package}" NAME)
  string(REGEX REPLACE "_.*" "" name "${file_name}")
  set(symbols "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym/${name}")
  if(NOT IS_DIRECTORY "${symbols}/usr/lib/debug")
    continue()
  endif()
  foreach(field IN ITEMS Version Architecture Source Maintainer)
    execute_process(COMMAND dpkg-deb -f "${package}" ${field} OUTPUT_VARIABLE ${field}
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/${name}-dbgsym.tree")
  file(REMOVE_RECURSE "${tree}")
  file(COPY "${symbols}/" DESTINATION "${tree}")
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/lib/debug/*.debug")
  list(SORT debug_files)
  set(ids "")
  set(sums "")
  set(bytes 0)
  foreach(debug IN LISTS debug_files)
    string(REGEX REPLACE ".*/([0-9a-f]+)/([0-9a-f]+)\\.debug$" "\\1\\2" id "${debug}")
    list(APPEND ids "${id}")
    file(MD5 "${tree}/${debug}" sum)
    string(APPEND sums "${sum}  ${debug}\n")
    file(SIZE "${tree}/${debug}" size)
    math(EXPR bytes "${bytes} + ${size}")
  endforeach()
  math(EXPR kibibytes "(${bytes} + 1023) / 1024")
  list(JOIN ids " " ids)
  # Its documentation is that of the package it serves.
  file(MAKE_DIRECTORY "${tree}/usr/share/doc" "${tree}/DEBIAN")
  file(CREATE_LINK ${name} "${tree}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  file(WRITE "${tree}/DEBIAN/control" "Package: ${name}-dbgsym
Source: ${Source}
Version: ${Version}
Auto-Built-Package: debug-symbols
Architecture: ${Architecture}
Maintainer: ${Maintainer}
Installed-Size: ${kibibytes}
Depends: ${name} (= ${Version})
Section: debug
Priority: optional
Description: debug symbols for ${name}
Build-Ids: ${ids}
")
  set(out "${CPACK_PACKAGE_DIRECTORY}/${name}-dbgsym_${Version}_${Architecture}.deb")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b "${tree}" "${out}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
  message(STATUS "package: ${out} generated.")
endforeach()
