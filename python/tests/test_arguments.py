"""One rule for the zone argument of every function, messages that name
the public function, results of the kind numpy gives, silence for missing
data."""

import numpy as np
import pandas as pd
import pytest

import vorquen
from conftest import same_bits

FUNCTIONS = {
    "lb_to_xy": lambda zone: vorquen.lb_to_xy(zone, 118.0, 40.0),
    "xy_to_lb": lambda zone: vorquen.xy_to_lb(zone, 4430086.414, 20585396.049),
    "forward": lambda zone: vorquen.forward(118.0, 40.0, zone=zone),
    "inverse": lambda zone: vorquen.inverse(4430086.414, 20585396.049, zone=zone),
}


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
@pytest.mark.parametrize("zone", [
    50, np.int8(50), np.uint8(50), np.int32(50), np.uint32(50), np.int64(50),
    np.uint64(50), np.array([50], dtype=np.uint64), [50],
])
def test_every_integer_type_is_a_zone(name, zone):
    expected = FUNCTIONS[name](50)
    got = FUNCTIONS[name](zone)
    assert same_bits(np.ravel(got[0]), np.ravel(expected[0]))


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
@pytest.mark.parametrize("zone,error", [
    (True, TypeError), (np.array([True]), TypeError), (50.0, TypeError),
    (np.array([50.0]), TypeError), ("50", TypeError), (2 ** 40, ValueError),
    (np.uint64(2 ** 63), ValueError),
])
def test_bad_zones_name_the_function(name, zone, error):
    with pytest.raises(error, match=name if error is ValueError or np.ndim(zone) == 0
                       and isinstance(zone, (bool, float)) else ""):
        FUNCTIONS[name](zone)


def test_scalars_give_numpy_scalars_and_arrays_writable_arrays():
    r = vorquen.forward(118.0, 40.0, zone=50)
    assert all(np.ndim(v) == 0 and isinstance(v, np.generic) for v in r)
    r = vorquen.forward([118.0, 118.0], [40.0, 95.0], zone=50)
    assert r.zone.tolist() == [50, 0]
    assert all(v.flags.writeable for v in r)
    assert same_bits(r.x[:1], np.ravel(vorquen.forward(118.0, 40.0).x))


def test_missing_data_is_silent():
    with np.errstate(all="raise"):
        x, y = vorquen.lb_to_xy(50, np.nan, 40.0)
        assert np.isnan(x) and np.isnan(y)
        r = vorquen.forward(np.array([np.nan, 118.0]), 40.0)
        assert np.isnan(r.x[0]) and r.zone.tolist() == [0, 50]
        assert np.isnan(vorquen.inverse(np.nan, 20500000.0, errcheck=True).lon)
        assert vorquen.zone_of_longitude(np.nan) == 0


def test_messages_name_the_public_function():
    with pytest.raises(TypeError, match=r"forward\(\): lon must be real numbers"):
        vorquen.forward(np.array(["a"]), 40.0)
    with pytest.raises(ValueError, match=r"inverse\(\): max_offset 10 is outside 0..9"):
        vorquen.inverse(0.0, 20500000.0, max_offset=10)
    with pytest.raises(ValueError, match=r"inverse\(\): easting_without_prefix=True needs a zone"):
        vorquen.inverse(0.0, 500000.0, easting_without_prefix=True)
    # Shapes that do not broadcast, and a ragged zone: numpy's own errors
    # would name neither the function nor the argument.
    with pytest.raises(ValueError, match=r"inverse\(\): the shapes do not broadcast "
                       r"together: x \(2,\), y \(3,\)$"):
        vorquen.inverse([1.0, 2.0], [3.0, 4.0, 5.0])
    with pytest.raises(ValueError, match=r"forward\(\): .*lat \(2,\), zone \(3,\)$"):
        vorquen.forward(118.0, [40.0, 41.0], zone=[50, 50, 50])
    with pytest.raises(TypeError, match=r"forward\(\): zone must be .*not a ragged list"):
        vorquen.forward([118.0, 119.0], 40.0, zone=[[50], [50, 50]])


# Values that are not real numbers, in every container: a TypeError naming
# the argument and the dtype, never points converted from their bits.
NOT_REAL = {
    "datetimes": (lambda: pd.to_datetime(["2020-01-01", "2020-01-02"]), "datetime64"),
    "timedeltas": (lambda: pd.to_timedelta([1, 2], "s"), "timedelta64"),
    "bools": (lambda: np.array([True, False]), "bool"),
    "strings": (lambda: np.array(["118", "119"]), "(<U|object)"),
    "complex": (lambda: np.array([118 + 0j, 119 + 0j]), "complex128"),
    "objects": (lambda: np.array([118.0, "x"], dtype=object), "(<U|object)"),
}


def _containers():
    xr = pytest.importorskip("xarray")
    dd = pytest.importorskip("dask.dataframe")
    da = pytest.importorskip("dask.array")
    return {
        "numpy": lambda v: np.asarray(v),
        "list": lambda v: list(np.asarray(v)),
        "Series": lambda v: pd.Series(v),
        "DataArray": lambda v: xr.DataArray(np.asarray(v)),
        "dask array": lambda v: da.from_array(np.asarray(v), chunks=1),
        "dask column": lambda v: dd.from_pandas(pd.DataFrame({"c": v}), npartitions=1).c,
    }


@pytest.mark.parametrize("values", NOT_REAL)
def test_coordinates_must_be_real_numbers_in_every_container(values):
    make, dtype = NOT_REAL[values]
    for kind, container in _containers().items():
        if kind in ("DataArray", "dask array") and values == "objects":
            continue  # neither keeps an object array of mixed values apart
        v = container(make())
        for function, other in ((vorquen.forward, 40.0), (vorquen.inverse, 20500000.0)):
            name = function.__code__.co_varnames[0]
            with pytest.raises(TypeError, match=rf"{function.__name__}\(\): {name} must "
                               rf"be real numbers \(integers or floats\), not .*{dtype}"):
                function(v, other)


@pytest.mark.parametrize("call,error", [
    # A Series with a list, tuple or range: the list takes the Series's
    # positions (no crash on a list's index method).
    (lambda: vorquen.forward(pd.Series([118.0, 119.0], index=["a", "b"]), [40.0, 41.0]),
     None),
    (lambda: vorquen.forward(pd.Series([118.0, 119.0]), range(40, 42)), None),
    (lambda: vorquen.forward((118.0, 119.0), pd.Series([40.0, 41.0])), None),
    (lambda: vorquen.forward([118.0, 119.0], [40.0, 41.0],
                             zone=pd.array([50, None], dtype="Int32")), None),
    (lambda: vorquen.forward(pd.DataFrame({"lon": [118.0]}), 40.0),
     r"forward\(\): lon must be an array, Series or DataArray, not a DataFrame"),
    (lambda: vorquen.inverse(4e6, pd.DataFrame({"y": [20.5e6]})),
     r"inverse\(\): y must be an array, Series or DataArray, not a DataFrame"),
])
def test_mixed_containers(call, error):
    if error is None:
        r = call()
        assert r.zone.tolist()[0] == 50
    else:
        with pytest.raises(TypeError, match=error):
            call()


def test_data_arrays_are_not_mixed_with_series():
    xr = pytest.importorskip("xarray")
    with pytest.raises(TypeError, match=r"lon and lat are a DataArray and a Series"):
        vorquen.forward(xr.DataArray([118.0]), pd.Series([40.0]))
    with pytest.raises(TypeError, match=r"lon must be an array, Series or DataArray, "
                                        r"not a Dataset"):
        vorquen.forward(xr.Dataset({"lon": ("p", [118.0])}), 40.0)
