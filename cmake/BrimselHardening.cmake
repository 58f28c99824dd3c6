# BRIMSEL_HARDENING: compile and link with what dpkg-buildflags gives under hardening=+all, as Debian builds
# its packages: stack protector, fortified functions, relro with immediate binding, and stack-clash and
# control-flow protection, which the dpkg of Debian 12 does not know yet and later ones give.
option(BRIMSEL_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" OFF)
if(NOT BRIMSEL_HARDENING)
  return()
endif()
find_program(BRIMSEL_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(brimsel_buildflags out)  # brimsel_buildflags(OUT ARG...): dpkg-buildflags ARG... under hardening=+all
  # Run from the source folder, whose path the flags then map to ".".
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
    ${BRIMSEL_DPKG_BUILDFLAGS} ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
foreach(kind IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  brimsel_buildflags(brimsel_${kind} --get ${kind})
endforeach()
brimsel_buildflags(brimsel_features --query-features hardening)
set(brimsel_later_flags "")
if(NOT brimsel_features MATCHES "Feature: stackclash")
  string(APPEND brimsel_later_flags " -fstack-clash-protection")
endif()
if(NOT brimsel_features MATCHES "Feature: branch")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    string(APPEND brimsel_later_flags " -fcf-protection")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    string(APPEND brimsel_later_flags " -mbranch-protection=standard")
  endif()
endif()
# The build type's optimisation comes after these flags and wins over their -O2.
string(APPEND CMAKE_C_FLAGS " ${brimsel_CPPFLAGS} ${brimsel_CFLAGS}${brimsel_later_flags}")
string(APPEND CMAKE_CXX_FLAGS " ${brimsel_CPPFLAGS} ${brimsel_CXXFLAGS}${brimsel_later_flags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${brimsel_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${brimsel_LDFLAGS}")
message(STATUS "Hardening: ${brimsel_CPPFLAGS} ${brimsel_CXXFLAGS}${brimsel_later_flags} ${brimsel_LDFLAGS}")
