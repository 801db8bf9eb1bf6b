"""The shared table of angles (tests/data/angle_cases.json), which the
rules' test and the npm package's read too: each text read by
parse_angle() to the table's bits or refused in its words, and each value
of the table checked against the exact rational value of its parts, which
it may miss by the roundings of its one order of evaluation: at most one
unit in the last place, and the cases say how often it is exact."""

import json
import math
from fractions import Fraction
from pathlib import Path

import numpy as np
import pytest

import vorquen

TABLE = json.loads(
    (Path(__file__).resolve().parents[2] / "tests" / "data" / "angle_cases.json")
    .read_text(encoding="utf-8")
)
NAMES = {"decimal_comma": "decimal_comma=True", "triplets": "triplets=True"}


def _options(case):
    return {
        "axis": case.get("axis"),
        "triplets": case.get("packed") == "triplets",
        "ddmmss": case.get("packed") == "dd.mmss",
        "decimal_comma": case.get("decimal_comma", False),
    }


def _refusal(case):
    text = case["refused"]
    for name, spelled in NAMES.items():
        text = text.replace("{" + name + "}", spelled)
    return text


@pytest.mark.parametrize("case", TABLE["cases"], ids=lambda c: repr(c["text"]))
def test_the_shared_angle_cases(case):
    if "refused" in case:
        with pytest.raises(ValueError) as e:
            vorquen.parse_angle(case["text"], **_options(case))
        assert str(e.value) == f"parse_angle(): {case['text']!r}: {_refusal(case)}"
    else:
        got = vorquen.parse_angle(case["text"], **_options(case))
        assert got.hex() == float(case["value"]).hex()


def _exact(case):
    d, m, s = (Fraction(p) for p in case["parts"])
    value = d + m / 60 + s / 3600
    return -value if case["negative"] else value


def _ulps_from_exact(case):
    """How far the table's double is from the correctly rounded value of
    its parts, in units in the last place."""
    exact = _exact(case)
    nearest = float(exact)  # Fraction -> float rounds correctly
    got = float(case["value"])
    return abs(Fraction(got) - Fraction(nearest)) / Fraction(math.ulp(nearest))


def test_the_tables_values_are_within_an_ulp_of_the_exact_angle():
    read = [c for c in TABLE["cases"] if "refused" not in c]
    ulps = [_ulps_from_exact(c) for c in read]
    assert max(ulps) <= 1
    # Whole minutes and seconds: one rounding of an exact integer number of
    # seconds by 3600, which is the correctly rounded angle.
    for case, u in zip(read, ulps):
        if all("." not in p for p in case["parts"][1:]):
            assert u == 0, case["text"]


def test_the_one_order_of_evaluation_over_a_grid():
    # ((d*3600 + m*60) + s) / 3600 for seconds of two decimals across a
    # degree: within an ulp of the exact value, and how often exact.
    exact = off = 0
    for m in range(0, 60, 7):
        for centi in range(0, 6000, 13):
            text = f"55°{m:02d}′{centi // 100:02d}.{centi % 100:02d}″"
            got = vorquen.parse_angle(text)
            value = 55 + Fraction(m, 60) + Fraction(centi, 360000)
            nearest = float(value)
            ulps = abs(Fraction(got) - Fraction(nearest)) / Fraction(math.ulp(nearest))
            assert ulps <= 1, text
            exact += ulps == 0
            off += ulps != 0
    assert exact > off  # most are correctly rounded


def test_sequences_give_arrays_and_name_the_element():
    got = vorquen.parse_angle(["55°45′N", "37:37", "55.5"], axis="lat")
    assert isinstance(got, np.ndarray) and got.dtype == np.float64
    assert got.tolist() == [vorquen.parse_angle(t) for t in ("55°45′N", "37:37", "55.5")]
    with pytest.raises(ValueError, match=r"^parse_angle\(\): element 1 '37°E': E at character 4"):
        vorquen.parse_angle(np.array(["55°N", "37°E"]), axis="lat")
    with pytest.raises(TypeError, match="element 0 must be a str"):
        vorquen.parse_angle([55.5])
    with pytest.raises(ValueError, match="axis must be None, 'lon' or 'lat'"):
        vorquen.parse_angle("55°", axis="north")
    with pytest.raises(TypeError, match="triplets must be True or False"):
        vorquen.parse_angle("55 45", triplets=1)


@pytest.mark.parametrize("case", TABLE["formats"], ids=lambda c: c["degrees"])
def test_the_shared_format_cases(case):
    got = vorquen.format_angle(
        float(case["degrees"]), axis=case.get("axis"), decimals=case["decimals"]
    )
    assert got == case["text"]


def test_format_angle_rounds_once_as_the_exact_value_does():
    # Against the exact rational value of each double, rounded half away
    # from zero, at 2 decimals, on values near the carries.
    for base in (0.0, 1.0, 37.5, 89.0):
        for k in range(-50, 50):
            v = base + (59.995 + k * 1e-6) / 3600
            q = abs(Fraction(v)) * 360000
            n = int(q) + (q - int(q) >= Fraction(1, 2))
            whole, frac = divmod(n, 100)
            d, rest = divmod(whole, 3600)
            expected = f"{d}°{rest // 60:02d}′{rest % 60:02d}.{frac:02d}″"
            assert vorquen.format_angle(v) == expected


def test_format_angle_arrays_and_refusals():
    got = vorquen.format_angle([[37.5, -1.25]], axis="lon", decimals=0)
    assert got.shape == (1, 2) and got.tolist() == [["37°30′00″E", "1°15′00″W"]]
    with pytest.raises(ValueError, match=r"element 1: angle nan is not finite"):
        vorquen.format_angle([1.0, float("nan")])
    with pytest.raises(ValueError, match="decimals must be an int from 0 to 9"):
        vorquen.format_angle(1.0, decimals=10)
