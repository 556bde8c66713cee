# The 32-bit DLL's code and register budget, built for x86-64 (preset regs8).
#
# 32-bit x86 has eight vector registers (xmm/ymm/zmm 0-7). Reserving 8-31
# for the whole build leaves the compiler the DLL's eight; GCC's register
# names cover the ymm and zmm views with the xmm ones. The library then runs
# the 32-bit backends (backends::x86_32: the x87 table, the x87 first pass
# where the control state needs it, the 32-bit build's schedules), natively
# and with every instruction set the processor has, AVX-512 included, which
# the 32-bit builds can only run emulated here. It sets the loading
# thread's x87 state as the DLL does (plugin/stand_in_load.cpp).
#
# What it cannot give: x86-64 keeps its 16 general registers, its own calling
# convention (arguments in registers) and 16-byte stack alignment at every
# call. tests/check_vector_registers.sh checks the built library.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "SOAFFT_X86_32_STAND_IN builds for the x86-64 build machine only")
endif()
foreach(reg RANGE 8 31)
  add_compile_options(-ffixed-xmm${reg})
endforeach()
add_compile_definitions(SOAFFT_X86_32_STAND_IN)
