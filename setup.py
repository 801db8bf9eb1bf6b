"""The vorquen extension module: the library's own sources compiled into
it with the library's floating-point flags (IEEE double, no contraction
into fused multiply-adds, no fast-math), the batch kernel once per vector
instruction set (x86-64: AVX-512 and AVX2, chosen at run time), and the
ufunc glue."""

import glob
import os
import platform

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

LIBRARY_SOURCES = [
    "src/exports.cpp",
    "src/forward.cpp",
    "src/inverse.cpp",
    "src/sin_cos_table.cpp",
    "src/sin_cos_exact.cpp",
    "src/batch.cpp",
    "src/arctangent.cpp",
    "src/datum.cpp",
    "src/datum_batch.cpp",
    "src/datum_operations.cpp",
]
# Compiled once per instruction set.
KERNEL_SOURCES = ["src/batch_kernel.cpp", "src/datum_kernel.cpp"]
HEADERS = glob.glob("src/*.hpp") + glob.glob("include/*.h")
NUMERICS = [
    "-std=c++17",
    "-O2",
    "-ffp-contract=off",
    "-fno-fast-math",
    "-fno-math-errno",
    "-fvisibility=hidden",
]
X86_64 = platform.machine() in ("x86_64", "AMD64", "amd64")
# The kernel's flags per instruction set, as in cmake/VorquenBatch.cmake
# (after the numerics flags: -fno-fast-math turns trapping math back on).
BATCH_KERNELS = (
    {
        "avx512": ["-mavx512f", "-mavx512dq", "-mavx512vl", "-mavx2",
                   "-mtune=skylake-avx512", "-mprefer-vector-width=512"],
        "avx2": ["-mavx2", "-mtune=haswell"],
    }
    if X86_64
    else {}
)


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
        objects = []
        for isa, flags in BATCH_KERNELS.items():
            objects += self.compiler.compile(
                KERNEL_SOURCES,
                output_dir=os.path.join(self.build_temp, isa),
                macros=[("VORQUEN_BATCH_ISA", isa), ("VORQUEN_STATIC", None)],
                include_dirs=["include", "src"],
                extra_postargs=NUMERICS + ["-O3", "-fno-trapping-math"] + flags,
                depends=HEADERS,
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
            depends=HEADERS,
            include_dirs=["include", "src", numpy.get_include()],
            define_macros=[("VORQUEN_STATIC", None), ("VORQUEN_VERSION", f'"{VERSION}"')]
            + ([("VORQUEN_BATCH_X86_64", None)] if X86_64 else []),
            extra_compile_args=NUMERICS,
            language="c++",
        )
    ],
)
