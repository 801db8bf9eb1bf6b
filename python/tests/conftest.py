"""Shared fixtures: the C library loaded by name, as host programs load it,
for bit-for-bit comparisons with the ufuncs."""

import ctypes
import os

import numpy as np
import pytest


@pytest.fixture(scope="session")
def clib():
    path = os.environ.get("VORQUEN_LIBRARY")
    if not path:
        pytest.skip("VORQUEN_LIBRARY (path of libVorquen.so) is not set")
    lib = ctypes.CDLL(path)
    argtypes = [ctypes.c_int32, ctypes.c_double, ctypes.c_double,
                ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
    for name in ("vLBToXY", "vXYToLB"):
        getattr(lib, name).argtypes = argtypes
        getattr(lib, name).restype = None
    return lib


def call_c(fn, zone, a, b):
    """fn applied point by point, as two float64 arrays."""
    zone, a, b = np.broadcast_arrays(zone, a, b)
    r1, r2 = np.empty(a.shape), np.empty(a.shape)
    o1, o2 = ctypes.c_double(), ctypes.c_double()
    for i in np.ndindex(a.shape):
        fn(int(zone[i]), float(a[i]), float(b[i]), ctypes.byref(o1), ctypes.byref(o2))
        r1[i], r2[i] = o1.value, o2.value
    return r1, r2


def same_bits(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and np.array_equal(a.view(np.uint64), b.view(np.uint64))
