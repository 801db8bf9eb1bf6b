/* A host program as the library's users write them: it loads Vorquen at run
 * time by name, looks up both functions by name and converts one point each
 * way.  Usage: vorquen-host [zone L B]   (default: zone 50, 118 E, 40 N) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef void (*ConvertFn)(int32_t zone, double a, double b, double *out1,
                          double *out2);

#ifdef _WIN32
#include <windows.h>
#define LIBRARY_NAME "Vorquen"
static void *open_library(void) { return (void *)LoadLibraryA(LIBRARY_NAME); }
static void print_load_error(void) {
  fprintf(stderr, "cannot load %s (error %lu)\n", LIBRARY_NAME,
          (unsigned long)GetLastError());
}
static ConvertFn find(void *lib, const char *name) {
  return (ConvertFn)(void (*)(void))GetProcAddress((HMODULE)lib, name);
}
#else
#include <dlfcn.h>
/* The run-time name (its SONAME): the unversioned libVorquen.so is the
 * development link, which only the development files install. */
#define LIBRARY_NAME "libVorquen.so.1"
static void *open_library(void) { return dlopen(LIBRARY_NAME, RTLD_NOW); }
static void print_load_error(void) {
  fprintf(stderr, "cannot load %s: %s\n", LIBRARY_NAME, dlerror());
}
static ConvertFn find(void *lib, const char *name) {
  ConvertFn fn;
  /* POSIX guarantees a data pointer from dlsym converts to a function. */
  *(void **)&fn = dlsym(lib, name);
  return fn;
}
#endif

int main(int argc, char **argv) {
  int32_t zone = 50;
  double L = 118.0, B = 40.0, x, y, L2, B2;
  void *lib;
  ConvertFn to_xy, to_lb;

  if (argc == 4) {
    zone = (int32_t)atoi(argv[1]);
    L = atof(argv[2]);
    B = atof(argv[3]);
  } else if (argc != 1) {
    fprintf(stderr, "usage: %s [zone L B]\n", argv[0]);
    return 2;
  }

  lib = open_library();
  if (!lib) {
    print_load_error();
    return 1;
  }
  to_xy = find(lib, "vLBToXY");
  to_lb = find(lib, "vXYToLB");
  if (!to_xy || !to_lb) {
    fprintf(stderr, "%s lacks vLBToXY or vXYToLB\n", LIBRARY_NAME);
    return 1;
  }

  to_xy(zone, L, B, &x, &y);
  printf("zone %d  L %.9f  B %.9f  ->  x %.4f  y %.4f\n", (int)zone, L, B, x,
         y);
  to_lb(zone, x, y, &L2, &B2);
  printf("zone %d  x %.4f  y %.4f  ->  L %.9f  B %.9f\n", (int)zone, x, y, L2,
         B2);
  return 0;
}
