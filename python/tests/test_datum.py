"""forward() and inverse() from and to WGS 84: the datum step of the C
library bit for bit, the zone of the Krassovsky longitude, the sign
convention, the areas of use, every container kind, and the arguments."""

import math
import re

import numpy as np
import pytest

import vorquen
from conftest import DatumShift, same_bits

# EPSG:5044's parameters (GOST R 51794-2008), coordinate frame convention.
GOST = (23.57, -140.95, -79.8, 0.0, -0.35, -0.79, -0.22)


def points(lon, lat, n=2000, spread=2.0, seed=1):
    """n random points within spread degrees of (lon, lat)."""
    random = np.random.default_rng(seed)
    return (lon + random.uniform(-spread, spread, n), lat + random.uniform(-spread, spread, n))


def wrapped(lon):
    return np.where(lon >= 180, lon - 360, lon)


# One operation of each method and datum, with a point of its area.
@pytest.mark.parametrize("epsg,lon,lat", [
    (5044, 37.6, 55.7),  # coordinate frame, Russia
    (1303, 51.0, 44.0),  # position vector, Caspian Sea
    (1290, 24.0, 57.0),  # translations, Latvia
    (15919, 122.0, 36.0),  # Beijing 1954, position vector
    (15921, 80.0, 38.0),  # Beijing 1954, translations
    (5044, 179.0, 66.0),  # Russia across 180 degrees
])
def test_every_method_gives_the_c_functions_bits(cdatum, epsg, lon, lat):
    wgs_lon, wgs_lat = points(lon, lat, spread=1.0)
    wgs_lon = wrapped(wgs_lon)
    r = vorquen.forward(wgs_lon, wgs_lat, operation=epsg)
    L, B = cdatum(epsg, wgs_lon, wgs_lat, False)
    zone = vorquen.zone_of_longitude(L)
    x, y = vorquen.lb_to_xy(zone, L, B)
    assert np.count_nonzero(r.zone) > 1900
    accepted = r.zone != 0
    assert same_bits(r.x[accepted], x[accepted]) and same_bits(r.y[accepted], y[accepted])
    assert (r.zone[accepted] == zone[accepted]).all()

    back = vorquen.inverse(r.x[accepted], r.y[accepted], operation=epsg)
    L, B = vorquen.xy_to_lb(r.zone[accepted], r.x[accepted], r.y[accepted])
    lon_c, lat_c = cdatum(epsg, L, B, True)
    assert same_bits(back.lon, wrapped(lon_c)) and same_bits(back.lat, lat_c)
    # The round trip lands within a centimetre of the GPS point: the datum
    # step's round trip is good to micrometres, the projection's to 9 mm
    # (its forward and inverse angle factors are truncated differently).
    metres = 111320 * np.hypot(
        (back.lon - wgs_lon[accepted]) * np.cos(np.radians(wgs_lat[accepted])),
        back.lat - wgs_lat[accepted])
    assert metres.max() < 0.01


def test_the_convention_must_be_named_and_is_applied():
    lon, lat = points(37.6, 55.7, n=100)
    named = vorquen.forward(lon, lat, datum="pulkovo-1942")
    right = vorquen.forward(lon, lat, helmert=GOST, convention="coordinate-frame")
    assert same_bits(named.x, right.x) and same_bits(named.y, right.y)
    wrong = vorquen.forward(lon, lat, helmert=GOST, convention="position-vector")
    assert np.hypot(wrong.x - right.x, wrong.y - right.y).min() > 10
    with pytest.raises(ValueError, match="helmert needs convention"):
        vorquen.forward(lon, lat, helmert=GOST)


# Parameters of one's own beyond any datum transformation's (3000 m, 80
# arc-seconds, 300 ppm) are refused when given, named with their value and
# bound; on the bounds they are the C library's step.
@pytest.mark.parametrize("k,value,words", [
    (0, 1e308, "helmert tx (number 1 of 7) 1e+308 m is beyond \u00b13000 m: a shift larger"),
    (2, -3000.5, "helmert tz (number 3 of 7) -3000.5 m is beyond \u00b13000 m"),
    (3, 1e6, "helmert rx (number 4 of 7) 1000000 arc-seconds is beyond \u00b180 arc-seconds: "
             "a rotation larger"),
    (5, -790.0, "helmert rz (number 6 of 7) -790 arc-seconds"),
    (6, 1e308, "helmert ds (number 7 of 7) 1e+308 ppm is beyond \u00b1300 ppm: a scale"),
    (6, -4500.0, "helmert ds (number 7 of 7) -4500 ppm"),
])
def test_parameters_beyond_any_datum_are_refused(k, value, words):
    helmert = GOST[:k] + (value,) + GOST[k + 1:]
    for function in (vorquen.forward, vorquen.inverse):
        with pytest.raises(ValueError) as raised:
            function([37.6], [55.7], helmert=helmert, convention="position-vector")
        assert str(raised.value).startswith(f"{function.__name__}(): {words}")


def test_parameters_on_the_bounds_are_the_c_step(cdatum):
    edge = (3000.0, -3000.0, 3000.0, 80.0, -80.0, 80.0, 300.0)
    lon, lat = points(37.6, 55.7, n=50, spread=1.0)
    r = vorquen.forward(lon, lat, helmert=edge, convention="coordinate-frame")
    L, B = cdatum(DatumShift(*edge, 9607), lon, lat, False)
    x, y = vorquen.lb_to_xy(37, L, B)
    assert (r.zone == 37).all()
    assert same_bits(r.x, x) and same_bits(r.y, y)


def test_the_zone_is_that_of_the_krassovsky_longitude():
    # The datum step moves Russia's points about 0.002 degrees east.
    wgs = vorquen.forward(41.999, 55.0)
    pulkovo = vorquen.forward(41.999, 55.0, datum="pulkovo-1942")
    assert (wgs.zone, pulkovo.zone) == (37, 38)
    back = vorquen.inverse(pulkovo.x, pulkovo.y, datum="pulkovo-1942")
    assert back.zone == 38 and abs(back.lon - 41.999) < 1e-7


# Points the rules refuse, and the words that say which step did.
@pytest.mark.parametrize("function,a,b,kwargs,words", [
    (vorquen.forward, 116.4, 39.9, {"datum": "pulkovo-1942"},
     "datum step: 116.4, 39.9 lies outside the area of use of EPSG:5044 "
     "(Russian Federation - onshore); operations that cover it: EPSG:15865"),
    (vorquen.forward, 116.4, 39.9, {"operation": 15918},
     "outside the area of use of EPSG:15918 (China - Ordos basin); no EPSG "
     "operation of this datum covers it (outside_area=True applies"),
    (vorquen.forward, 37.6, 55.7, {"datum": "pulkovo-1942", "zone": 50},
     "projection: the datum step gives 37.60"),
    (vorquen.forward, 37.6, 90.0000001, {"datum": "pulkovo-1942"},
     "projection: latitude 90.0000001 is outside -90..90"),
    (vorquen.inverse, 4430086.414, 20585396.049, {"datum": "pulkovo-1942"},
     "datum step: the WGS 84 result 118.00067910845642, 40.00030372899526 lies outside"),
    (vorquen.forward, 37.6, 55.7, {"datum": "pulkovo-1942", "height": 1e300},
     "datum step: height 1e+300 is outside -100000..100000 m"),
    (vorquen.inverse, 6190000.0, 7410000.0, {"datum": "pulkovo-1942", "height": -2e5},
     "datum step: height -200000 is outside -100000..100000 m"),
    (vorquen.inverse, 1000.0, 99000000.0, {"datum": "pulkovo-1942"},
     "projection: easting"),
])
def test_refusals_name_the_step(function, a, b, kwargs, words):
    arrays = function(np.array([a]), np.array([b]), **kwargs)
    assert arrays.zone[0] == 0 and np.isnan(arrays[0][0]) and np.isnan(arrays[1][0])
    with pytest.raises(ValueError) as error:
        function(a, b, errcheck=True, **kwargs)
    assert words in str(error.value)
    # Every refusal begins with the step that made it.
    assert re.match(r"\w+\(\): point 0 \([^)]*\)( in zone \d+)?: (datum step|projection): ",
                    str(error.value)), str(error.value)


# A latitude-first pair (as web maps copy it) whose swap lies in the
# operation's area is to be swapped: no other operation, nor outside_area,
# is offered for it (either would convert the wrong point).
@pytest.mark.parametrize("a,b,operation,words,absent", [
    (55.755917, 37.617806, 5044,
     "datum step: 55.755917, 37.617806 lies outside the area of use of EPSG:5044 "
     "(Russian Federation - onshore), but 37.617806, 55.755917 lies inside it: the "
     "longitude and latitude may be swapped (latitude first, as web maps copy "
     "points); swap them first", ("EPSG:15865", "outside_area")),
    (43.2389, 76.8897, 1291, "may be swapped", ("EPSG:5044", "outside_area")),
    (55.755917, 37.617806, 1290,
     "were the longitude and latitude swapped (latitude first), 37.617806, "
     "55.755917 would be covered by EPSG:5044, EPSG:1267, EPSG:15865", ()),
])
def test_refusal_advice_leads_to_the_point_meant(a, b, operation, words, absent):
    with pytest.raises(ValueError) as error:
        vorquen.forward(a, b, operation=operation, errcheck=True)
    assert words in str(error.value)
    assert not any(w in str(error.value) for w in absent)
    if "swap them first" in words:
        assert vorquen.forward(b, a, operation=operation).zone != 0


def test_the_area_is_tested_in_wgs_84_both_ways():
    # From just inside EPSG:5044's southern edge (41.19 N in WGS 84, south
    # of it on Pulkovo 1942), forward and back.
    r = vorquen.forward(130.0, 41.1901, operation=5044, errcheck=True)
    back = vorquen.inverse(r.x, r.y, operation=5044, errcheck=True)
    assert abs(back.lat - 41.1901) < 1e-7


def test_a_longitude_of_many_turns_is_reduced_exactly():
    # 395824185999397.6 is 37.625 plus 1099511627776 turns.
    turns = vorquen.forward([395824185999397.6, -322.375], [55.75, 55.75],
                            height=[150.0, 0.0], datum="pulkovo-1942")
    once = vorquen.forward([37.625, 37.625], [55.75, 55.75], height=[150.0, 0.0],
                           datum="pulkovo-1942")
    assert same_bits(turns.x, once.x) and same_bits(turns.y, once.y)
    assert same_bits(turns.height, once.height)


def test_outside_area_applies_the_operation_there_all_the_same(cdatum):
    r = vorquen.forward(116.4, 39.9, operation=15918, outside_area=True)
    L, B = cdatum(15918, [116.4], [39.9], False)
    x, y = vorquen.lb_to_xy(50, L, B)
    assert r.zone == 50 and same_bits(r.x, x[0]) and same_bits(r.y, y[0])


def test_missing_points_pass_and_the_poles_convert_both_ways():
    r = vorquen.forward([np.nan, 37.0, 37.0], [55.0, 90.0, -90.0],
                        datum="pulkovo-1942", outside_area=True, errcheck=True)
    assert r.zone[0] == 0 and (r.zone[1:] != 0).all()
    back = vorquen.inverse(r.x[1:], r.y[1:], datum="pulkovo-1942", outside_area=True)
    # Within two centimetres of the pole (the projection's inverse near
    # it), whatever the longitude.
    assert (6.4e6 * np.radians(90 - np.abs(back.lat)) < 0.02).all()


def test_heights_give_the_c_functions_bits(cdatum):
    lon, lat = points(37.6, 55.7, n=500)
    h = np.random.default_rng(2).uniform(-100, 5000, lon.size)
    r = vorquen.forward(lon, lat, height=h, datum="pulkovo-1942")
    assert r._fields == ("x", "y", "zone", "height")
    L, B, H = cdatum(5044, lon, lat, False, h)
    x, y = vorquen.lb_to_xy(vorquen.zone_of_longitude(L), L, B)
    assert same_bits(r.x, x) and same_bits(r.y, y) and same_bits(r.height, H)
    # Without heights height 0 goes in: another horizontal result.
    flat = vorquen.forward(lon, lat, datum="pulkovo-1942")
    assert flat._fields == ("x", "y", "zone") and not same_bits(flat.x, r.x)

    back = vorquen.inverse(r.x, r.y, height=r.height, datum="pulkovo-1942")
    L, B = vorquen.xy_to_lb(r.zone, r.x, r.y)
    lon_c, lat_c, h_c = cdatum(5044, L, B, True, r.height)
    assert same_bits(back.lon, lon_c) and same_bits(back.lat, lat_c)
    assert same_bits(back.height, h_c)
    # The datum step's round trip, heights included, is good to a millimetre.
    assert np.abs(back.height - h).max() < 1e-3


def test_a_height_the_step_cannot_take_refuses_its_point():
    # Within 100 km of the ellipsoid (the deepest trench, mountains,
    # aircraft) heights convert; beyond it, and not finite, they refuse
    # their point.
    heights = [10.0, -1e5, 1e5, np.inf, np.nan, 1e300, -1e300, np.nextafter(1e5, 2e5)]
    r = vorquen.forward(np.full(8, 37.6), np.full(8, 55.7), height=heights,
                        datum="pulkovo-1942")
    assert list(r.zone) == [37, 37, 37, 0, 0, 0, 0, 0] and np.isnan(r.height[3:]).all()
    assert np.isfinite(r.height[:3]).all()
    back = vorquen.inverse(np.full(8, r.x[0]), np.full(8, r.y[0]), height=heights,
                           datum="pulkovo-1942")
    assert list(back.zone) == list(r.zone) and np.isnan(back.lat[3:]).all()
    with pytest.raises(ValueError, match=r"point 1 \(lon=37.6, lat=55.7, height=inf\): "
                                         "datum step: height inf is not a finite number"):
        vorquen.forward([37.6, 37.6], [55.7, 55.7], height=[10.0, np.inf],
                        datum="pulkovo-1942", errcheck=True)
    # A missing height is a missing point, not an error.
    vorquen.forward([37.6], [55.7], height=[np.nan], datum="pulkovo-1942", errcheck=True)


def wgs_input(kind):
    lon, lat = points(37.6, 55.7, n=50)
    lon[3] = 116.4  # outside the area: refused
    if kind == "numpy":
        return lon, lat
    import pandas as pd

    if kind == "Float64":
        return pd.Series(lon, dtype="Float64"), pd.Series(lat, dtype="Float64")
    if kind == "series":
        return pd.Series(lon), pd.Series(lat)
    if kind == "xarray":
        xr = pytest.importorskip("xarray")
        return xr.DataArray(lon, dims="p"), xr.DataArray(lat, dims="p")
    da = pytest.importorskip("dask.array")
    if kind == "dask":
        return da.from_array(lon, chunks=7), da.from_array(lat, chunks=7)
    dd = pytest.importorskip("dask.dataframe")
    frame = dd.from_pandas(pd.DataFrame({"lon": lon, "lat": lat}), npartitions=3)
    return frame.lon, frame.lat


def values(v):
    """Any result as a float64 array, NA as NaN."""
    v = v.compute() if hasattr(v, "compute") else v
    if hasattr(v, "index"):
        return v.to_numpy(dtype=float, na_value=np.nan)
    return np.asarray(v, dtype=float)


@pytest.mark.parametrize("kind", ["series", "Float64", "xarray", "dask", "dask-frame"])
def test_every_container_gives_the_bits_of_arrays(kind):
    expected = vorquen.forward(*wgs_input("numpy"), datum="pulkovo-1942")
    r = vorquen.forward(*wgs_input(kind), datum="pulkovo-1942")
    assert same_bits(values(r.x), expected.x) and same_bits(values(r.y), expected.y)
    back = vorquen.inverse(r.x, r.y, datum="pulkovo-1942")
    want = vorquen.inverse(expected.x, expected.y, datum="pulkovo-1942")
    assert same_bits(values(back.lon), want.lon) and same_bits(values(back.lat), want.lat)

    # With heights (of the inputs' kind: the latitudes plus 100 m).
    lon, lat = wgs_input(kind)
    expected = vorquen.forward(*wgs_input("numpy"), height=wgs_input("numpy")[1] + 100,
                               datum="pulkovo-1942")
    r = vorquen.forward(lon, lat, height=lat + 100, datum="pulkovo-1942")
    assert same_bits(values(r.x), expected.x) and same_bits(values(r.height), expected.height)
    assert r._fields == ("x", "y", "zone", "height")
    back = vorquen.inverse(r.x, r.y, height=r.height, datum="pulkovo-1942")
    want = vorquen.inverse(expected.x, expected.y, height=expected.height,
                           datum="pulkovo-1942")
    assert same_bits(values(back.lat), want.lat) and same_bits(values(back.height), want.height)


# The arguments' types and the words of ChooseDatumStep are also in the
# cases both packages run (test_arguments.py); here those that Python
# spells its own way (outside_area=True) and the rule's other refusals.
@pytest.mark.parametrize("kwargs,error,words", [
    ({"datum": "beijing-1954"}, ValueError,
     "Beijing 1954 has no default operation (EPSG defines only regional "
     "ones): name one with operation (15918"),
    ({"operation": 15918, "datum": "pulkovo-1942"}, ValueError,
     "operation 15918 transforms Beijing 1954, not Pulkovo 1942 "
     "(datum pulkovo-1942)"),
    ({"helmert": GOST, "convention": "frame"}, ValueError,
     "convention takes position-vector or coordinate-frame"),
    ({"convention": "coordinate-frame"}, ValueError, "helmert needs convention"),
    # An int beyond the doubles is no finite number either (not an
    # OverflowError of its conversion).
    ({"helmert": (10**400, *GOST[1:]), "convention": "coordinate-frame"}, ValueError,
     "helmert takes finite numbers"),
    ({"helmert": GOST, "convention": "coordinate-frame", "operation": 5044}, ValueError,
     "helmert and operation: give one of them"),
    ({"outside_area": True}, ValueError, "outside_area=True needs an operation"),
    ({"helmert": GOST, "convention": "coordinate-frame", "outside_area": True}, ValueError,
     "outside_area=True needs an operation"),
    ({"height": [150.0]}, ValueError,
     "height needs a datum step (datum, operation or helmert)"),
    ({"height": ["150"], "datum": "pulkovo-1942"}, TypeError,
     "height must be real numbers"),
    ({"datum": "pulkovo-\udc80"}, ValueError, "datum takes pulkovo-1942 or beijing-1954"),
])
def test_arguments_that_make_no_step(kwargs, error, words):
    for function in (vorquen.forward, vorquen.inverse):
        with pytest.raises(error) as raised:
            function([37.6], [55.7], **kwargs)
        assert str(raised.value).startswith(f"{function.__name__}(): {words}")
