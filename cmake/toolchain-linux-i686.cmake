# 32-bit x86 Linux with Debian's i686 cross compiler, statically linked and
# run under qemu-i386-static (32-bit programs cannot execute natively on
# every x86-64 host).  The cross compiler, unlike g++-multilib, installs
# beside the AArch64 one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
find_program(CMAKE_C_COMPILER i686-linux-gnu-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER i686-linux-gnu-g++ REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
find_program(VORQUEN_QEMU_I386 qemu-i386-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORQUEN_QEMU_I386})
