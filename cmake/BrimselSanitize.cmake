# BRIMSEL_SANITIZE and BRIMSEL_FUZZ: sanitizer options for every target defined after this file.
set(BRIMSEL_SANITIZE "" CACHE STRING "Sanitizers for every target: address (with undefined), thread, or empty")
set_property(CACHE BRIMSEL_SANITIZE PROPERTY STRINGS "" address thread)

set(_brimsel_sanitize "${BRIMSEL_SANITIZE}")
if(BRIMSEL_FUZZ AND _brimsel_sanitize STREQUAL "")
  set(_brimsel_sanitize address)
endif()

if(_brimsel_sanitize STREQUAL "address")
  set(_brimsel_sanitize_options -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(_brimsel_sanitize STREQUAL "thread")
  set(_brimsel_sanitize_options -fsanitize=thread)
elseif(NOT _brimsel_sanitize STREQUAL "")
  message(FATAL_ERROR "BRIMSEL_SANITIZE is \"${BRIMSEL_SANITIZE}\"; use address, thread or leave it empty")
endif()

# Flags passed in the usual way (CFLAGS, CXXFLAGS, LDFLAGS, as OSS-Fuzz does) already carry the sanitizers.
string(FIND "${CMAKE_CXX_FLAGS}" "-fsanitize=" _brimsel_sanitize_in_flags)
set(BRIMSEL_FUZZING_ENGINE "$ENV{LIB_FUZZING_ENGINE}" CACHE STRING "Link option that gives the fuzz targets their main")
if(BRIMSEL_FUZZING_ENGINE STREQUAL "")
  set(BRIMSEL_FUZZING_ENGINE -fsanitize=fuzzer CACHE STRING "" FORCE)
endif()

if(BRIMSEL_FUZZ AND NOT _brimsel_sanitize_in_flags EQUAL -1)
  if(NOT _brimsel_sanitize STREQUAL "address" OR NOT BRIMSEL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "BRIMSEL_SANITIZE is set, and CXXFLAGS carry -fsanitize too; choose one")
  endif()
  unset(_brimsel_sanitize_options)
elseif(BRIMSEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRIMSEL_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  if(NOT _brimsel_sanitize STREQUAL "address")
    message(FATAL_ERROR "BRIMSEL_FUZZ runs under AddressSanitizer; leave BRIMSEL_SANITIZE empty or address")
  endif()
  # Coverage feedback for the fuzzer from every target; the fuzz targets add libFuzzer's main.
  list(APPEND _brimsel_sanitize_options -fsanitize=fuzzer-no-link)
endif()

if(_brimsel_sanitize_options)
  # Unoptimised sanitized code is tens of times slower, too slow for huge inputs and fuzzing.
  add_compile_options(${_brimsel_sanitize_options} $<$<CONFIG:Debug>:-O1>)
  add_link_options(${_brimsel_sanitize_options})
endif()
