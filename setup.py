"""The vorquen extension module: the library's own sources compiled into
it with the library's floating-point flags (IEEE double, no contraction
into fused multiply-adds, no fast-math), the batch kernel once per vector
instruction set (x86-64: AVX-512 and AVX2, chosen at run time), and the
ufunc glue."""

import glob
import os
import platform
import struct
import subprocess

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

FLAGS_FILE = "src/build.mk"


def build_description():
    """The library's sources and compiler flags, shared with CMake and
    postgres/Makefile: each "NAME = words" line of src/build.mk."""
    flags = {}
    with open(FLAGS_FILE, encoding="ascii") as text:
        for line in text:
            name, equals, value = line.partition(" = ")
            if equals and not line.startswith("#"):
                flags[name] = value.split()
    return flags


FLAGS = build_description()
# Every layer's sources but the kernels, less what the bindings leave out;
# the kernels are compiled once per instruction set.
LIBRARY_SOURCES = [
    "src/" + source
    for layer in ("NUMERICS", "PROJECTION", "DATUM", "BATCH")
    for source in FLAGS["SOURCES_" + layer]
    if source not in FLAGS["SOURCES_NOT_IN_BINDINGS"]
]
KERNEL_SOURCES = ["src/" + source for source in FLAGS["SOURCES_BATCH_KERNEL"]]
HEADERS = glob.glob("src/**/*.hpp", recursive=True) + glob.glob("include/*.h")
X86 = platform.machine() in (
    "x86_64", "AMD64", "amd64", "i386", "i486", "i586", "i686", "x86")
# The interpreter's own width: a 32-bit Python on a 64-bit kernel builds a
# 32-bit module.
POINTER_BITS = struct.calcsize("P") * 8
X86_64 = X86 and POINTER_BITS == 64
NUMERICS = (
    ["-std=c++17", "-O2", "-fvisibility=hidden"]
    + FLAGS["NUMERICS"]
    + (FLAGS["NUMERICS_X86_32"] if X86 and POINTER_BITS == 32 else [])
)
# The kernel's instruction sets (x86-64: AVX-512 and AVX2), each with its
# flags.
BATCH_KERNELS = (
    {isa: FLAGS["KERNEL_" + isa] for isa in FLAGS["KERNEL_ISAS_X86_64"]} if X86_64 else {}
)


def is_clang(command):
    """Whether the compiler that command runs is Clang (CC=clang, or a cc
    that is Clang)."""
    try:
        version = subprocess.run(command + ["--version"], capture_output=True, text=True)
    except OSError:
        return False
    return "clang" in version.stdout


class BuildWithKernels(build_ext):
    """Compiles the kernel sources once per instruction set, with its own
    flags, and links the objects into the module."""

    def build_extension(self, ext):
        # setuptools compares modification times in whole seconds: a source
        # or header changed in the second the module was built would leave
        # the module stale.  Compared to the nanosecond, anything as new as
        # the module rebuilds it all.
        target = self.get_ext_fullpath(ext.name)
        if os.path.exists(target):
            built = os.stat(target).st_mtime_ns
            inputs = ext.sources + ext.depends + KERNEL_SOURCES
            if any(os.stat(f).st_mtime_ns >= built for f in inputs):
                self.force = self.compiler.force = True
        # Clang's own flag, for whichever compiler setuptools runs on C++.
        clang = is_clang(self.compiler.compiler_so[:1])
        numerics = NUMERICS + (FLAGS["NUMERICS_CLANG"] if clang else [])
        ext.extra_compile_args = numerics
        objects = []
        for isa, flags in BATCH_KERNELS.items():
            objects += self.compiler.compile(
                KERNEL_SOURCES,
                output_dir=os.path.join(self.build_temp, isa),
                macros=[("VORQUEN_BATCH_ISA", isa), ("VORQUEN_STATIC", None)],
                include_dirs=["include", "src"],
                extra_postargs=numerics + FLAGS["KERNEL"] + flags,
                depends=HEADERS + [FLAGS_FILE],
            )
        ext.extra_objects = objects
        super().build_extension(ext)


# The version, in one place (VERSION), also compiled into the module.
with open("VERSION", encoding="ascii") as version_file:
    VERSION = version_file.read().strip()

setup(
    version=VERSION,
    cmdclass={"build_ext": BuildWithKernels},
    # Not build/, the CMake preset's directory: a stale object there must
    # never be taken for this build's.
    options={"build": {"build_base": "build-python"}},
    ext_modules=[
        Extension(
            "vorquen._vorquen",
            sources=["python/vorquen/_vorquen.cpp"] + LIBRARY_SOURCES,
            depends=HEADERS + [FLAGS_FILE],
            include_dirs=["include", "src", numpy.get_include()],
            define_macros=[("VORQUEN_STATIC", None), ("VORQUEN_VERSION", f'"{VERSION}"')]
            + ([("VORQUEN_BATCH_X86_64", None)] if X86_64 else []),
            language="c++",
        )
    ],
)
