"""The ufuncs against the C library (bit for bit) and PROJ, and as numpy
ufuncs: broadcasting, out=, where=, strides, 0-d, casting, errors,
threads."""

import threading

import numpy as np
import pytest

import vorquen
from conftest import call_c, same_bits

RNG = np.random.default_rng(20261214)
N = 20000
ZONES = RNG.integers(1, 61, N)
CENTRAL = 6.0 * (ZONES - 30) - 3
# Inside the zone (|dL| <= 3.5 deg) and far outside it (up to 40 deg away).
INSIDE = dict(lon=CENTRAL + RNG.uniform(-3.5, 3.5, N), lat=RNG.uniform(-89, 89, N),
              x=RNG.uniform(-9.9e6, 9.9e6, N),
              y=(ZONES - 30) * 1e6 + 5e5 + RNG.uniform(-4e5, 4e5, N))
FAR = dict(lon=CENTRAL + RNG.uniform(-40, 40, N), lat=RNG.uniform(-89, 89, N),
           x=RNG.uniform(-9.9e6, 9.9e6, N),
           y=(ZONES - 30) * 1e6 + 5e5 + RNG.uniform(-4e6, 4e6, N))


@pytest.mark.parametrize("points", [INSIDE, FAR], ids=["inside", "far"])
def test_bit_identical_to_the_c_library(clib, points):
    x, y = vorquen.lb_to_xy(ZONES, points["lon"], points["lat"])
    cx, cy = call_c(clib.vLBToXY, ZONES, points["lon"], points["lat"])
    assert same_bits(x, cx) and same_bits(y, cy)
    lon, lat = vorquen.xy_to_lb(ZONES, points["x"], points["y"])
    clon, clat = call_c(clib.vXYToLB, ZONES, points["x"], points["y"])
    assert same_bits(lon, clon) and same_bits(lat, clat)


def test_within_a_millimetre_of_proj():
    pyproj = pytest.importorskip("pyproj")
    t = pyproj.Transformer.from_crs(
        "+proj=longlat +ellps=krass",
        "+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000", always_xy=True)
    lon, lat = 117 + RNG.uniform(-3, 3, 1000), RNG.uniform(-60, 60, 1000)
    x, y = vorquen.lb_to_xy(50, lon, lat)
    e, n = t.transform(lon, lat)
    assert np.max(np.abs(x - n)) < 2e-3 and np.max(np.abs(y - e)) < 2e-3


def test_special_values(clib):
    values = np.array([np.nan, np.inf, -np.inf, 0.0, -0.0, 90.0, -90.0, 5e-324, 1e300])
    a, b = np.meshgrid(values, values)
    for ufunc, fn in ((vorquen.lb_to_xy, clib.vLBToXY), (vorquen.xy_to_lb, clib.vXYToLB)):
        r = ufunc(31, a, b)
        c = call_c(fn, 31, a, b)
        assert same_bits(r[0], c[0]) and same_bits(r[1], c[1])


def test_broadcasting_out_where_strides_and_0d():
    lon = 117 + np.linspace(-3, 3, 12).reshape(3, 4)
    lat = np.linspace(-60, 60, 4)  # broadcast along rows
    x, y = vorquen.lb_to_xy(50, lon, lat)
    assert x.shape == (3, 4)
    expected = [vorquen.lb_to_xy(50, lon[i, j], lat[j]) for i in range(3) for j in range(4)]
    assert same_bits(x.ravel(), [e[0] for e in expected])
    # Non-contiguous views and a zone array broadcast against them.
    big = np.zeros((8, 8))
    big[::2, ::2] = 117.5
    sx, _ = vorquen.lb_to_xy(np.full(4, 50), big[::2, ::2], 40.0)
    assert same_bits(sx, np.full((4, 4), vorquen.lb_to_xy(50, 117.5, 40.0)[0]))
    # out= and where=: untouched where False.
    out = (np.full(3, -1.0), np.full(3, -1.0))
    mask = np.array([True, False, True])
    r = vorquen.lb_to_xy(50, np.array([117.0, 118.0, 119.0]), 40.0, out=out, where=mask)
    assert r[0] is out[0] and out[0][1] == -1.0 and out[0][0] != -1.0
    # 0-d in, numpy scalars out.
    x0, y0 = vorquen.lb_to_xy(np.int32(50), np.float64(118), 40)
    assert np.ndim(x0) == 0 and isinstance(x0, np.float64)


@pytest.mark.parametrize("zone,lon,lat", [
    (np.int16(50), np.float32(118.25), np.int32(40)),
    (np.uint8(50), 118.25, np.float32(40.5)),
    (np.array([50], dtype=np.int64), [118.25], [40.5]),
])
def test_narrower_and_integer_inputs_are_cast(zone, lon, lat):
    x, y = vorquen.lb_to_xy(zone, lon, lat)
    ex, ey = vorquen.lb_to_xy(50, np.float64(lon), np.float64(lat))
    assert same_bits(np.ravel(x), np.ravel(ex)) and same_bits(np.ravel(y), np.ravel(ey))


@pytest.mark.parametrize("zone,error", [
    (50.0, TypeError),                      # no float to int under same_kind
    (np.array([50.0, 51.0]), TypeError),
    (True, TypeError),                      # never zone 1
    (np.array([True]), TypeError),
    (np.uint64(2 ** 63), ValueError),
    ("50", TypeError),
    (2 ** 40, ValueError),                  # outside 32 bits: never wrapped
    (np.array([50, -2 ** 33]), ValueError),
    (np.full((300, 2), 2 ** 40)[:, 1], ValueError),
    (2 ** 70, TypeError),                   # beyond 64 bits numpy makes it an object
])
def test_bad_zones_are_errors(zone, error):
    with pytest.raises(error):
        vorquen.lb_to_xy(zone, 118.0, 40.0)
    with pytest.raises(error):
        vorquen.xy_to_lb(zone, 4e6, 2e7)


def test_shape_mismatch_is_an_error():
    with pytest.raises(ValueError):
        vorquen.lb_to_xy(50, np.zeros(3), np.zeros(4))


def test_threads_share_one_big_array():
    lon = 117 + RNG.uniform(-3, 3, 2_000_000)
    lat = RNG.uniform(-80, 80, 2_000_000)
    expected = vorquen.lb_to_xy(50, lon, lat)
    results = [None] * 4

    def work(k):
        results[k] = vorquen.lb_to_xy(50, lon, lat)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for r in results:
        assert same_bits(r[0], expected[0]) and same_bits(r[1], expected[1])
