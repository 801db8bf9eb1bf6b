/* Runs 32-bit Wine under qemu-i386-static on a kernel that cannot execute
 * 32-bit code itself.  Loaded with LD_PRELOAD into the emulated Wine
 * loader (qemu-i386-static -E LD_PRELOAD=this.so /usr/lib/wine/wine ...),
 * it does the two things that otherwise fail there:
 *
 *  1. Address space.  Wine's preloader (which qemu cannot run) reserves
 *     the low 1.6 GB and the area of the shared user data before anything
 *     else is mapped, and Wine then places its fixed mappings inside those
 *     reservations; without them Wine falls back to MAP_FIXED_NOREPLACE,
 *     which qemu 7.2 ignores, and fails ("failed to map the shared user
 *     data").  Here the free parts of the same ranges are reserved with
 *     PROT_NONE at load time and handed to Wine through the loader's
 *     exported wine_main_preload_info, as the preloader would.
 *
 *  2. Child processes.  Wine starts helper processes with execv/execve;
 *     a 32-bit ELF child is started through qemu-i386-static with this
 *     same library preloaded, a 64-bit child (the wineserver) natively and
 *     without it.
 *
 * Build: i686-linux-gnu-gcc -shared -fPIC -O2 -o qemu_wine_preload.so
 *        qemu_wine_preload.c -ldl
 * Environment: VORQUEN_QEMU_I386 (path of qemu-i386-static) and
 * VORQUEN_WINE_PRELOAD (path of this library), set by the test. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

struct wine_preload_info {
  void *addr;
  size_t size;
};

/* What the preloader reserves on 32-bit x86: the DOS area, PE images and
 * heaps below 0x68000000, and the shared user data with the shared heap. */
static const unsigned long kRanges[][2] = {{0x00010000ul, 0x68000000ul},
                                           {0x7f000000ul, 0x82000000ul}};

static struct wine_preload_info reserved[64];
static int reserved_count;

static void reserve(unsigned long start, unsigned long end) {
  void *p;
  if (end <= start || reserved_count + 1 >= 64) return;
  p = mmap((void *)start, end - start, PROT_NONE,
           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  if (p == MAP_FAILED) return;
  reserved[reserved_count].addr = p;
  reserved[reserved_count].size = end - start;
  ++reserved_count;
}

/* Reserves the parts of [lo, hi) that no mapping in /proc/self/maps
 * (sorted by address) covers. */
static void reserve_free_parts(unsigned long lo, unsigned long hi) {
  FILE *maps = fopen("/proc/self/maps", "r");
  unsigned long cursor = lo, start, end;
  char line[512];
  if (!maps) return;
  while (fgets(line, sizeof line, maps)) {
    if (sscanf(line, "%lx-%lx", &start, &end) != 2) continue;
    if (end <= cursor || start >= hi) continue;
    if (start > cursor) reserve(cursor, start);
    if (end > cursor) cursor = end;
  }
  fclose(maps);
  if (cursor < hi) reserve(cursor, hi);
}

__attribute__((constructor)) static void reserve_wine_areas(void) {
  const struct wine_preload_info **info;
  size_t i;
  /* Only in the Wine loader itself. */
  info = (const struct wine_preload_info **)dlsym(RTLD_DEFAULT,
                                                  "wine_main_preload_info");
  if (!info) return;
  for (i = 0; i < sizeof kRanges / sizeof kRanges[0]; ++i)
    reserve_free_parts(kRanges[i][0], kRanges[i][1]);
  reserved[reserved_count].addr = NULL;
  reserved[reserved_count].size = 0;
  *info = reserved;
}

static int is_elf32(const char *path) {
  unsigned char ident[EI_NIDENT];
  int fd = open(path, O_RDONLY | O_CLOEXEC), ok;
  if (fd < 0) return 0;
  ok = read(fd, ident, sizeof ident) == (ssize_t)sizeof ident &&
       memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_CLASS] == ELFCLASS32;
  close(fd);
  return ok;
}

typedef int (*ExecveFn)(const char *, char *const[], char *const[]);

static int exec_child(const char *path, char *const argv[],
                      char *const envp[]) {
  static ExecveFn real_execve;
  const char *qemu = getenv("VORQUEN_QEMU_I386");
  const char *self = getenv("VORQUEN_WINE_PRELOAD");
  size_t argc = 0, envc = 0, i, k;
  if (!real_execve) real_execve = (ExecveFn)dlsym(RTLD_NEXT, "execve");
  while (argv[argc]) ++argc;
  while (envp && envp[envc]) ++envc;
  if (qemu && self && is_elf32(path)) {
    /* qemu-i386-static -E LD_PRELOAD=self -0 argv0 path args... */
    char **args = calloc(argc + 8, sizeof *args);
    char *preload = malloc(strlen(self) + 16);
    if (!args || !preload) return -1;
    sprintf(preload, "LD_PRELOAD=%s", self);
    k = 0;
    args[k++] = (char *)qemu;
    args[k++] = (char *)"-E";
    args[k++] = preload;
    args[k++] = (char *)"-0";
    args[k++] = argc ? argv[0] : (char *)path;
    args[k++] = (char *)path;
    for (i = 1; i < argc; ++i) args[k++] = argv[i];
    args[k] = NULL;
    return real_execve(qemu, args, envp);
  }
  {
    /* A native child: without the 32-bit library in its LD_PRELOAD. */
    char **env = calloc(envc + 1, sizeof *env);
    if (!env) return -1;
    for (i = 0, k = 0; i < envc; ++i)
      if (strncmp(envp[i], "LD_PRELOAD=", 11) != 0) env[k++] = envp[i];
    env[k] = NULL;
    return real_execve(path, argv, env);
  }
}

int execve(const char *path, char *const argv[], char *const envp[]) {
  return exec_child(path, argv, envp);
}

int execv(const char *path, char *const argv[]) {
  extern char **environ;
  return exec_child(path, argv, environ);
}
