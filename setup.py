"""The vorquen extension module: the library's own sources compiled into
it with the library's floating-point flags (IEEE double, no contraction
into fused multiply-adds, no fast-math), and the ufunc glue."""

import numpy
from setuptools import Extension, setup

LIBRARY_SOURCES = [
    "src/exports.cpp",
    "src/forward.cpp",
    "src/inverse.cpp",
    "src/sin_cos_table.cpp",
    "src/sin_cos_exact.cpp",
]

setup(
    ext_modules=[
        Extension(
            "vorquen._vorquen",
            sources=["python/vorquen/_vorquen.cpp"] + LIBRARY_SOURCES,
            include_dirs=["include", "src", numpy.get_include()],
            define_macros=[("VORQUEN_STATIC", None)],
            extra_compile_args=[
                "-std=c++17",
                "-O2",
                "-ffp-contract=off",
                "-fno-fast-math",
                "-fno-math-errno",
                "-fvisibility=hidden",
            ],
            language="c++",
        )
    ]
)
