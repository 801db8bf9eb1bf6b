# 32-bit x86 Linux with Debian's i686 cross compiler, statically linked and
# run under qemu-i386-static (32-bit programs cannot execute natively on
# every x86-64 host).  The cross compiler, unlike g++-multilib, installs
# beside the AArch64 one.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORQUEN_CROSS_TRIPLE i686-linux-gnu)
set(VORQUEN_CROSS_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
