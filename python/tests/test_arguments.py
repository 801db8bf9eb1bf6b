"""One rule for the zone argument of every function, messages that name
the public function, results of the kind numpy gives, silence for missing
data; the arguments' cases the npm package runs too."""

import inspect
import json
import math
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import vorquen
from vorquen._arguments import ARGUMENTS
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
    with pytest.raises(ValueError, match=r"inverse\(\): max_offset 10.0 is outside 0..9"):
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


# The arguments' cases of both packages (web/test/package.test.mjs runs
# them too): the same options refused in the same words, or accepted.
CASES = json.loads(
    (Path(__file__).resolve().parents[2] / "tests" / "data" / "argument_cases.json")
    .read_text(encoding="utf-8")
)


def _decoded(value):
    """A case's value: JSON's, with NaN and integers beyond the doubles
    tagged."""
    if isinstance(value, list):
        return [_decoded(v) for v in value]
    if isinstance(value, dict):
        return math.nan if value["$"] == "nan" else int(value["digits"])
    return value


def _results_alike(a, b):
    return len(a) == len(b) and all(same_bits(np.ravel(u), np.ravel(v)) for u, v in zip(a, b))


@pytest.mark.parametrize(
    "case", [c for c in CASES["cases"] if c.get("only", "python") == "python"],
    ids=lambda c: f"{c['call']}{json.dumps(c.get('points', ''))}{json.dumps(c['options'])}",
)
def test_the_shared_argument_cases(case):
    function = getattr(vorquen, case["call"])
    points = _decoded(case.get("points", CASES["points"][case["call"]]))
    options = {name: _decoded(v) for name, v in case["options"].items()}
    if "refused" in case:
        error = {"type": TypeError, "value": ValueError}[case["refused"]]
        with pytest.raises(error) as raised:
            function(*points, **options)
        shown = repr(_decoded(case.get("shown")))
        assert str(raised.value) == case["message"].replace("{shown}", shown)
        return
    result = function(*points, **options)
    if "same_as" in case:
        same = {name: _decoded(v) for name, v in case["same_as"].items()}
        assert _results_alike(result, function(*points, **same))


def test_the_signatures_are_the_tables():
    for function in (vorquen.forward, vorquen.inverse):
        parameters = inspect.signature(function).parameters
        table = [a for a in ARGUMENTS.values() if function.__name__ in a["calls"]]
        assert list(parameters) == [a["name"] for a in table]
        for a in table:
            if a["option"]:
                default = parameters[a["name"]].default
                assert (default is None) == a["none_is_absent"], a["name"]


def test_every_option_refuses_a_value_of_another_kind():
    # With a datum step, which heights need, so that each refusal is the
    # option's type.
    for function in (vorquen.forward, vorquen.inverse):
        name = function.__name__
        for a in ARGUMENTS.values():
            if not a["option"] or name not in a["calls"]:
                continue
            wrong = CASES["wrong_of_each_kind"][a["takes"]]
            with pytest.raises(TypeError) as raised:
                function(*CASES["points"][name], **{"datum": "pulkovo-1942", a["name"]: wrong})
            assert str(raised.value) == (
                f"{name}(): {a['name']} must be {a['expected']}, not {wrong!r}"
            )


# numpy's and Python's other numbers and booleans are the same values as
# Python's own; what is not a real number or a bool is refused.
@pytest.mark.parametrize("call,options,same_as", [
    ("forward", {"errcheck": np.bool_(True)}, {"errcheck": True}),
    ("inverse", {"zone": 37, "easting_without_prefix": np.True_},
     {"zone": 37, "easting_without_prefix": True}),
    ("forward", {"datum": "pulkovo-1942", "outside_area": np.bool_(True)},
     {"datum": "pulkovo-1942", "outside_area": True}),
    ("forward", {"max_offset": np.float32(4.5)}, {"max_offset": 4.5}),
    ("inverse", {"max_offset": np.int64(9)}, {"max_offset": 9.0}),
    ("forward", {"max_offset": Fraction(9, 2)}, {"max_offset": 4.5}),
    ("forward", {"operation": np.int32(5044)}, {"operation": 5044}),
    ("forward", {"helmert": np.array([23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22]),
                 "convention": "coordinate-frame"},
     {"helmert": (23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22),
      "convention": "coordinate-frame"}),
    ("forward", {"helmert": pd.Series([23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22]),
                 "convention": "coordinate-frame"},
     {"helmert": (23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22),
      "convention": "coordinate-frame"}),
    ("forward", {"helmert": (np.int8(24), np.uint16(0), np.float32(0.5), Fraction(1, 4), 0, 0, 0),
                 "convention": "position-vector"},
     {"helmert": (24.0, 0.0, 0.5, 0.25, 0.0, 0.0, 0.0), "convention": "position-vector"}),
])
def test_numpys_numbers_and_bools_are_the_same_values(call, options, same_as):
    function = getattr(vorquen, call)
    points = CASES["points"][call]
    assert _results_alike(function(*points, **options), function(*points, **same_as))


@pytest.mark.parametrize("options,words", [
    ({"max_offset": np.bool_(True)}, "max_offset must be a number of degrees, not "),
    ({"max_offset": Decimal("4.5")}, "max_offset must be a number of degrees, not Decimal"),
    ({"max_offset": np.array(4.5)}, "max_offset must be a number of degrees, not array"),
    ({"errcheck": np.array(True)}, "errcheck must be a boolean, not array"),
    ({"operation": np.float64(5044)}, "operation must be an EPSG code (an integer), not "),
    ({"operation": 5044.0}, "operation must be an EPSG code (an integer), not 5044.0"),
    ({"helmert": {23.57, -140.95, -79.8, 0.5, -0.35, -0.79, -0.22},
      "convention": "position-vector"}, "helmert must be seven numbers"),
    ({"helmert": np.zeros((7, 1)), "convention": "position-vector"},
     "helmert must be seven numbers"),
    ({"helmert": (1, 2, 3, 4, 5, 6, 1 + 0j), "convention": "position-vector"},
     "helmert[6] must be a number, not (1+0j)"),
    ({"helmert": pd.Series([1, 2, 3, 4, 5, 6, None], dtype="Float64"),
      "convention": "position-vector"}, "helmert[6] must be a number, not <NA>"),
])
def test_what_is_not_a_real_number_or_a_bool_is_refused(options, words):
    with pytest.raises(TypeError) as raised:
        vorquen.forward(*CASES["points"]["forward"], **options)
    assert str(raised.value).startswith(f"forward(): {words}")
