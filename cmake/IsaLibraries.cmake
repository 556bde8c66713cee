# Sources compiled once per instruction set.
#
# soafft_add_isa_library(name SOURCES src... [SSE2_SOURCES src...]
#                        [AVX2_SOURCES src...] [AVX512_SOURCES src...]
#                        [OBJECTS_VAR var])
# (an <ISA>_SOURCES keyword for every set of the list)
# compiles the SOURCES (and each instruction set's own extra sources) once
# per instruction set into object libraries name_sse2, name_avx2 and
# name_avx512, each with that set's options and SOAFFT_ISA=<isa>,
# SOAFFT_ISA_NS=isa_<isa> (see dispatch/isa.h) and
# SOAFFT_ISA_PROFILE="plugin/profiles/<isa>.h", its profile. Their objects are added to
# the library (global property SOAFFT_LIBRARY_OBJECTS) unless OBJECTS_VAR
# names a variable to receive them instead. Never -mfma: no product may be
# fused with a sum.

# SOAFFT_ISAS, narrowest first: the list of the target architecture in
# dispatch/isa.h (SOAFFT_ISAS_<ARCH>); a change there reconfigures.
set(soafft_isa_header ${CMAKE_CURRENT_LIST_DIR}/../dispatch/isa.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${soafft_isa_header})
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(SOAFFT_ARCH X86)
else()
  message(FATAL_ERROR "no instruction sets are listed for processor ${CMAKE_SYSTEM_PROCESSOR} "
                      "(dispatch/isa.h; README.md, Adding an instruction set)")
endif()
file(STRINGS ${soafft_isa_header} soafft_isa_line REGEX "^#define SOAFFT_ISAS_${SOAFFT_ARCH}\\(X\\)")
string(REGEX MATCHALL "X\\([a-z0-9_]+\\)" soafft_isa_items "${soafft_isa_line}")
string(REGEX REPLACE "X\\(([a-z0-9_]+)\\)" "\\1" SOAFFT_ISAS "${soafft_isa_items}")
if(NOT SOAFFT_ISAS)
  message(FATAL_ERROR "no instruction sets in the SOAFFT_ISAS_${SOAFFT_ARCH} line of ${soafft_isa_header}")
endif()
# The sets below the widest, which the tests run again with SOAFFT_ISA set.
set(SOAFFT_NARROWER_ISAS ${SOAFFT_ISAS})
list(POP_BACK SOAFFT_NARROWER_ISAS)

set(SOAFFT_ISA_OPTIONS_sse2 -msse2)
set(SOAFFT_ISA_OPTIONS_avx2 -mavx2)
set(SOAFFT_ISA_OPTIONS_avx512 -mavx512f -mavx512dq -mavx512vl -mavx512bw)
# Scheduled for a core with 64-byte registers. Under the generic model GCC 12
# lets the 64-point leaf's two chunks spill their data and index vectors to
# the stack between the passes (five times the spill stores); the Sapphire
# Rapids model keeps them in the 32 registers, and entries 4-7 run 5-11%
# faster from 256 points on, on Zen 5 as well. Tuning chooses and orders
# instructions, never the operations: the results are the same to the bit.
# (The Skylake-X and Ice Lake models schedule the leaf as well but run the
# 64-point copy at half speed.)
list(APPEND SOAFFT_ISA_OPTIONS_avx512 -mtune=sapphirerapids)
# GCC 12's AVX-512 intrinsics pass an undefined register as the unused source
# of their unmasked forms (_mm512_undefined_ps() is `__m512 __Y = __Y;`),
# which -Wuninitialized reports at every inlined call.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SOAFFT_ISA_OPTIONS_avx512 -Wno-uninitialized)
endif()

# Every set of the list has what the recipe in README.md ("Adding an
# instruction set") asks for: its compiler options (above), its profile and
# its processor test.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../dispatch/cpu_features.cpp soafft_cpu_features)
foreach(isa IN LISTS SOAFFT_ISAS)
  set(missing "")
  if(NOT DEFINED SOAFFT_ISA_OPTIONS_${isa})
    list(APPEND missing "its compiler options: SOAFFT_ISA_OPTIONS_${isa} in cmake/IsaLibraries.cmake")
  endif()
  set(profile ${PROJECT_SOURCE_DIR}/plugin/profiles/${isa}.h)
  if(NOT EXISTS ${profile})
    list(APPEND missing "its profile: plugin/profiles/${isa}.h")
  else()
    file(STRINGS ${profile} specialisation REGEX "struct Profile<Isa::${isa}>")
    if(NOT specialisation)
      list(APPEND missing "its profile's Profile<Isa::${isa}> in plugin/profiles/${isa}.h")
    endif()
  endif()
  if(NOT soafft_cpu_features MATCHES "case Isa::${isa}:")
    list(APPEND missing "its processor test: case Isa::${isa} in processorRuns, dispatch/cpu_features.cpp")
  endif()
  if(missing)
    list(JOIN missing "\n  " missing_lines)
    message(FATAL_ERROR "instruction set ${isa} of dispatch/isa.h lacks\n  ${missing_lines}\n"
                        "(README.md, Adding an instruction set)")
  endif()
endforeach()

function(soafft_add_isa_library name)
  set(per_isa_keywords "")
  foreach(isa IN LISTS SOAFFT_ISAS)
    string(TOUPPER ${isa} upper)
    list(APPEND per_isa_keywords ${upper}_SOURCES)
  endforeach()
  cmake_parse_arguments(ARG "" "OBJECTS_VAR" "SOURCES;${per_isa_keywords}" ${ARGN})
  set(objects "")
  foreach(isa IN LISTS SOAFFT_ISAS)
    string(TOUPPER ${isa} upper)
    add_library(${name}_${isa} OBJECT ${ARG_SOURCES} ${ARG_${upper}_SOURCES})
    target_compile_options(${name}_${isa} PRIVATE ${SOAFFT_ISA_OPTIONS_${isa}})
    target_compile_definitions(${name}_${isa} PRIVATE SOAFFT_ISA=${isa} SOAFFT_ISA_NS=isa_${isa}
                               SOAFFT_ISA_PROFILE="plugin/profiles/${isa}.h")
    target_include_directories(${name}_${isa} PRIVATE ${PROJECT_SOURCE_DIR})
    list(APPEND objects $<TARGET_OBJECTS:${name}_${isa}>)
  endforeach()
  if(ARG_OBJECTS_VAR)
    set(${ARG_OBJECTS_VAR} ${objects} PARENT_SCOPE)
  else()
    set_property(GLOBAL APPEND PROPERTY SOAFFT_LIBRARY_OBJECTS ${objects})
  endif()
endfunction()

# soafft_add_library_objects(name src...): sources compiled once, with the
# baseline options, into the library.
function(soafft_add_library_objects name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE SOAFFT_BUILDING_LIBRARY)
  set_property(GLOBAL APPEND PROPERTY SOAFFT_LIBRARY_OBJECTS $<TARGET_OBJECTS:${name}>)
endfunction()
