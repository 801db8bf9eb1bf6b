# 64-bit ARM Linux with Debian's AArch64 cross compiler, statically linked
# and run under qemu-aarch64-static.  GCC contracts a*b + c into a fused
# multiply-add on AArch64 by default; the library's own flags
# (-ffp-contract=off) keep every product and sum rounded on its own.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORQUEN_CROSS_TRIPLE aarch64-linux-gnu)
set(VORQUEN_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
