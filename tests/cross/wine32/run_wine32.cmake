# Runs a 32-bit Windows program under Debian's 32-bit Wine, emulated by
# qemu-i386-static (this kernel cannot execute 32-bit code), and compares
# its point table with the stored one (check_table.cmake).
#   cmake -DQEMU= -DWINE= -DWINESERVER= -DPRELOAD= -DPREFIX= -DPROGRAM=
#         -DEXPECTED= [-DCOMPARE=] [-DINPUT=] -DOUT= -P run_wine32.cmake
#
# The environment: a 32-bit prefix of its own; the native 64-bit server
# serves the 32-bit side; the loader runs without its preloader (which
# qemu cannot run; PRELOAD does its work); services, devices, the desktop
# and the Mono/Gecko installers are switched off (they crash or are not
# needed under emulation), wineboot stays (without it concurrent cold
# starts wait for Wine's five-minute boot timeout).
set(ENV{WINEARCH} win32)
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINESERVER} ${WINESERVER})
set(ENV{WINELOADERNOEXEC} 1)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES}
    "services.exe,mountmgr.sys,winedevice.exe,explorer.exe,winemenubuilder.exe,mscoree,mshtml=d")
set(ENV{VORQUEN_QEMU_I386} ${QEMU})
set(ENV{VORQUEN_WINE_PRELOAD} ${PRELOAD})
set(wine ${QEMU} -E LD_PRELOAD=${PRELOAD} ${WINE})

# The prefix is made once, under a lock, and the server waited for.
file(LOCK ${PREFIX}.lock)
if(NOT EXISTS ${PREFIX}/system.reg)
  execute_process(COMMAND ${wine} wineboot -i RESULT_VARIABLE rc
                  OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 600)
  execute_process(COMMAND ${WINESERVER} -w TIMEOUT 600)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
    message(FATAL_ERROR "cannot create the 32-bit Wine prefix (${rc}):\n${err}")
  endif()
endif()
file(LOCK ${PREFIX}.lock RELEASE)

set(RUNNER ${wine})
include(${CMAKE_CURRENT_LIST_DIR}/../../table/check_table.cmake)
