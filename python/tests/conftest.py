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


class DatumShift(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in ("tx", "ty", "tz", "rx", "ry", "rz", "ds")]
    _fields_ += [("method", ctypes.c_int32)]


@pytest.fixture(scope="session")
def cdatum():
    """The datum step of the extended C library: (epsg, lon, lat, to_wgs84
    [, h]) -> (lon, lat) arrays, or (lon, lat, h) where heights are given,
    by vDatumOperation and vBatchFromWgs84 or vBatchToWgs84 (heights NULL
    where none are given)."""
    path = os.environ.get("VORQUEN_BATCH_LIBRARY")
    if not path:
        pytest.skip("VORQUEN_BATCH_LIBRARY (path of libVorquenBatch.so) is not set")
    lib = ctypes.CDLL(path)
    doubles = np.ctypeslib.ndpointer(np.float64, flags="C_CONTIGUOUS")
    for name in ("vBatchFromWgs84", "vBatchToWgs84"):
        getattr(lib, name).argtypes = [
            ctypes.c_size_t, ctypes.POINTER(DatumShift), doubles, doubles, ctypes.c_void_p,
            doubles, doubles, ctypes.c_void_p,
        ]
        getattr(lib, name).restype = None
    lib.vDatumOperation.argtypes = [ctypes.c_int32, ctypes.POINTER(DatumShift)]

    def step(shift, lon, lat, to_wgs84, h=None):
        if isinstance(shift, int):
            epsg, shift = shift, DatumShift()
            assert lib.vDatumOperation(epsg, ctypes.byref(shift)) == 1
        lon = np.ascontiguousarray(lon, dtype=np.float64)
        lat = np.ascontiguousarray(lat, dtype=np.float64)
        out_lon, out_lat = np.empty_like(lon), np.empty_like(lat)
        fn = lib.vBatchToWgs84 if to_wgs84 else lib.vBatchFromWgs84
        if h is None:
            fn(lon.size, ctypes.byref(shift), lon, lat, None, out_lon, out_lat, None)
            return out_lon, out_lat
        h = np.ascontiguousarray(np.broadcast_to(h, lon.shape), dtype=np.float64)
        out_h = np.empty_like(h)
        fn(lon.size, ctypes.byref(shift), lon, lat, h.ctypes.data, out_lon, out_lat,
           out_h.ctypes.data)
        return out_lon, out_lat, out_h

    return step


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
