"""Angles in degrees, minutes and seconds: parse_angle() and format_angle(),
thin wrappers over the rules' reader and writer (src/rules/angles.hpp), so
that a text reads as the same double here as in the tool and the npm
package."""

import numpy as np

from ._vorquen import _MOST_SECONDS_DECIMALS, _format_angle, _parse_angle

_AXES = {None: 0, "lon": 1, "lat": 2}


def _axis(function, axis):
    if not isinstance(axis, (str, type(None))) or axis not in _AXES:
        raise ValueError(f"{function}(): axis must be None, 'lon' or 'lat', not {axis!r}")
    return _AXES[axis]


def _flag(function, name, value):
    if not isinstance(value, bool):
        raise TypeError(f"{function}(): {name} must be True or False, not {value!r}")
    return value


def parse_angle(text, *, axis=None, triplets=False, ddmmss=False, decimal_comma=False):
    """The degrees of an angle written as people type it and instruments
    write it: 55°45′21.3″N, 55°45'21.3", 55d45m21.3s, 55:45:21.3,
    N55°45.355', 55°N, с.ш./в.д. hemispheres, or a plain decimal; a str
    gives a float, a sequence (or array) of str a numpy array of float64.

    axis ('lon' or 'lat') refuses the other axis's hemisphere and an angle
    beyond 180° or 90°; triplets=True reads blank-separated "55 45 21.3",
    ddmmss=True reads 55.4521 as 55°45′21″ (neither is ever guessed);
    decimal_comma=True reads "21,3". A text that is not an angle raises a
    ValueError naming the element and what is wrong at which character."""
    code = _axis("parse_angle", axis)
    _flag("parse_angle", "triplets", triplets)
    _flag("parse_angle", "ddmmss", ddmmss)
    _flag("parse_angle", "decimal_comma", decimal_comma)
    if triplets and ddmmss:
        raise ValueError("parse_angle(): triplets and ddmmss read two different notations; give one")
    packed = 1 if triplets else 2 if ddmmss else 0

    def one(t, where):
        if not isinstance(t, str):
            raise TypeError(f"parse_angle(): {where}must be a str, not {type(t).__name__}")
        try:
            return _parse_angle(t, code, packed, decimal_comma)
        except ValueError as e:
            raise ValueError(f"parse_angle(): {where}{t!r}: {e}") from None

    if isinstance(text, str):
        return one(text, "")
    items = text.tolist() if isinstance(text, np.ndarray) else list(text)
    return np.array([one(t, f"element {i} ") for i, t in enumerate(items)], dtype=np.float64)


def format_angle(degrees, *, axis=None, decimals=2):
    """degrees in degrees, minutes and seconds with `decimals` decimals of
    seconds (0 to 9), rounded once to the nearest (59.995″ at two decimals
    carries into the next minute): '37°37′04.10″E' with axis='lon', N or S
    with axis='lat', a minus sign without an axis. A number gives a str, a
    sequence or array a numpy array of str."""
    code = _axis("format_angle", axis)
    if isinstance(decimals, bool) or not isinstance(decimals, int) or not (
        0 <= decimals <= _MOST_SECONDS_DECIMALS
    ):
        raise ValueError(
            f"format_angle(): decimals must be an int from 0 to {_MOST_SECONDS_DECIMALS}, not {decimals!r}"
        )

    def one(v, where):
        try:
            return _format_angle(float(v), code, decimals)
        except ValueError as e:
            raise ValueError(f"format_angle(): {where}{e}") from None

    if np.ndim(degrees) == 0:
        return one(degrees, "")
    values = np.asarray(degrees, dtype=np.float64).ravel()
    return np.array([one(v, f"element {i}: ") for i, v in enumerate(values)]).reshape(np.shape(degrees))
