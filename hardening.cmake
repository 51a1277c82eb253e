# SPDX-License-Identifier: MIT
# The hardening a Debian package build gets from dpkg-buildflags, so that a
# plain `cmake -DCMAKE_BUILD_TYPE=Release` build is hardened the same way:
# fortified string and memory functions, stack protector, control-flow
# protection, position-independent executables, and relocations read-only
# and resolved at start (full RELRO).
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Fortification needs the optimiser; a compiler that defines the macro itself
# (as some distributions' do) would warn about a redefinition without the -U.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection vestran_has_cf_protection)
if(vestran_has_cf_protection)
  add_compile_options(-fcf-protection)
endif()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(LINKER:-z,relro LINKER:-z,now)
