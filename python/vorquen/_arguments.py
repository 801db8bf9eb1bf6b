"""The rules for the arguments of every function of the package, and the
one style of their errors: ``<function>(): <argument> ...``.

What each argument takes and the words of its refusals come from the
library's table (src/rules/argument_rules.hpp, here ``_vorquen._ARGUMENTS``),
which the npm package reads too: the same option means the same in both
and is refused in the same words, the value written as Python's repr.
Strictly: a boolean is a bool or numpy.bool_ (not 1, not "yes"), a number
an int, float or other real number (not a bool, not a string), a string
a str.

Zones: integers of any integer type (Python int, numpy signed or unsigned,
pandas nullable ``Int*``), 1..60 for forward() and inverse(); a bool or a
float zone is a TypeError, a zone out of range a ValueError.  The ufuncs
lb_to_xy and xy_to_lb apply the same types in their loops (any int32 zone
is theirs: they are the C functions).
"""

import json
import math
import numbers
import collections.abc

import numpy as np

from ._vorquen import _ARGUMENTS, DEFAULT_MAX_OFFSET, _datum_step

_TABLE = json.loads(_ARGUMENTS)
# The arguments by name: what each takes ("takes"), the words "must be
# ..." ("expected", "element" for one value of an array), the range of a
# number ("low", "high", "range"), the calls that take it ("calls") and
# whether None stands for the option left out ("none_is_absent").
ARGUMENTS = {argument["name"]: argument for argument in _TABLE["arguments"]}
WORDS = _TABLE["words"]


def must_be(function, name, value):
    """The words of a TypeError: <name> must be <expected>, not <value>
    (value already written as the message shows it)."""
    return WORDS["must_be"].format(
        function=function, name=name, expected=ARGUMENTS[name]["expected"], value=value
    )


def _element_must_be(function, name, index, value):
    return WORDS["element_must_be"].format(
        function=function, name=name, index=index, element=ARGUMENTS[name]["element"],
        value=repr(value),
    )


def _outside(function, name, value):
    return WORDS["outside"].format(
        function=function, name=name, value=value, range=ARGUMENTS[name]["range"]
    )


def _is_bool(value):
    return isinstance(value, (bool, np.bool_))


def _scalar(value):
    """Whether value is one Python or numpy value, which messages write as
    its repr (arrays and other containers by their dtype)."""
    return value is None or isinstance(
        value, (str, bytes, bool, int, float, complex, np.generic)
    )


def _real(value):
    """A real number (not a bool) as a float, an integer beyond the
    doubles as the infinity of its sign; None for any other value."""
    if _is_bool(value) or not isinstance(value, numbers.Real):
        return None
    try:
        return float(value)
    except OverflowError:
        return math.inf if value > 0 else -math.inf


def is_dask(value):
    """Whether value is a dask collection (lazy), without importing dask."""
    return hasattr(value, "__dask_graph__")


_ZONES = ARGUMENTS["zone"]


def _zone_type_error(function, what):
    return TypeError(must_be(function, "zone", what))


def _checked_zone_block(block, function):
    """A block of a lazy zone array, checked when it is computed."""
    return _checked_zones(function, np.asarray(block))


def _checked_zones(function, zones):
    """Integer zones as int32, or a ValueError naming the first outside
    1..60."""
    bad = (zones < _ZONES["low"]) | (zones > _ZONES["high"])
    if np.any(bad):
        first = zones.ravel()[np.flatnonzero(bad)[0]]
        raise ValueError(_outside(function, "zone", int(first)))
    return zones.astype(np.int32)


def zone_values(function, zone):
    """A given zone argument as int32 zones 1..60 (a numpy scalar or array,
    or a lazy dask array checked chunk by chunk when computed)."""
    if isinstance(zone, int) and not _is_bool(zone):
        if not _ZONES["low"] <= zone <= _ZONES["high"]:
            raise ValueError(_outside(function, "zone", zone))
        return np.int32(zone)
    if _scalar(zone) and not isinstance(zone, np.integer):
        raise _zone_type_error(function, repr(zone))
    dtype = getattr(zone, "dtype", None)
    if is_dask(zone):
        if np.dtype(dtype).kind not in "iu":
            raise _zone_type_error(function, f"{np.dtype(dtype)} values")
        return zone.map_blocks(_checked_zone_block, function, dtype=np.int32)
    try:
        zones = np.asarray(zone)
    except ValueError:  # ragged
        raise _zone_type_error(function, f"a ragged {type(zone).__name__}") from None
    if zones.dtype.kind == "b":
        raise _zone_type_error(function, "bools")
    if zones.dtype.kind not in "iu":
        raise _zone_type_error(function, f"{zones.dtype} values")
    return _checked_zones(function, zones)


def max_offset_value(function, max_offset):
    """The limit in degrees as a float, within the table's range, or an
    error."""
    if max_offset is DEFAULT_MAX_OFFSET:
        return max_offset
    m = _real(max_offset)
    if m is None:
        raise TypeError(must_be(function, "max_offset", repr(max_offset)))
    limit = ARGUMENTS["max_offset"]
    if not limit["low"] <= m <= limit["high"]:
        raise ValueError(_outside(function, "max_offset", repr(m)))
    return m


def flag_value(function, name, value):
    """A boolean option as a bool: True or False, numpy's too."""
    if not _is_bool(value):
        raise TypeError(must_be(function, name, repr(value)))
    return bool(value)


def _text(function, name, value):
    if value is None or isinstance(value, str):
        return value
    raise TypeError(must_be(function, name, repr(value)))


def datum_step(function, datum, operation, helmert, convention, outside_area):
    """The datum step's numbers for the ufuncs (None: no step, the
    coordinates are on the Krassovsky datum), by the rules every surface
    shares, or the error the arguments make.

    datum: "pulkovo-1942" or "beijing-1954"; operation: an EPSG code (int);
    helmert: seven real numbers TX, TY, TZ (metres), RX, RY, RZ
    (arc-seconds), DS (parts per million); convention: "position-vector" or
    "coordinate-frame"; outside_area: a bool."""
    datum = _text(function, "datum", datum)
    convention = _text(function, "convention", convention)
    if operation is not None and (
        _is_bool(operation) or not isinstance(operation, (int, np.integer))
    ):
        raise TypeError(must_be(function, "operation", repr(operation)))
    if helmert is not None:
        helmert = _seven_numbers(function, helmert)
    outside_area = flag_value(function, "outside_area", outside_area)
    try:
        return _datum_step(
            datum, None if operation is None else int(operation), helmert, convention,
            outside_area,
        )
    except ValueError as error:
        raise ValueError(f"{function}(): {error}") from None


def _seven_numbers(function, values):
    """The Helmert parameters as a tuple of seven floats (an integer beyond
    the doubles an infinity, which the rules refuse as not finite), or the
    TypeError naming what is wrong: not a sequence (a list, tuple, or an
    array or Series of one dimension; a set has no order), another count,
    or the first value that is not a real number."""
    if hasattr(values, "__array__") and np.ndim(values) == 1:
        items = list(np.asarray(values))
    elif isinstance(values, collections.abc.Sequence) and not isinstance(values, (str, bytes)):
        items = list(values)
    else:
        raise TypeError(must_be(function, "helmert", repr(values)))
    if len(items) != 7:
        raise TypeError(
            must_be(function, "helmert", WORDS["count_of_values"].format(count=len(items)))
        )
    numbers_ = tuple(_real(v) for v in items)
    for index, (item, number) in enumerate(zip(items, numbers_)):
        if number is None:
            raise TypeError(_element_must_be(function, "helmert", index, item))
    return numbers_


def _real_dtype(value):
    """The dtype of a coordinate argument's values, numpy's or pandas's
    (nullable ``Float64``, ``Int32`` ...), without converting dask or
    xarray data; None where it has no real-number dtype."""
    dtype = getattr(value, "dtype", None)
    if dtype is None:
        if _is_bool(value):
            return None
        try:
            dtype = np.asarray(value).dtype
        except (TypeError, ValueError):
            return None
    kind = getattr(dtype, "kind", "O")
    return dtype if kind in "iuf" else None


def _what(value):
    """A refused coordinate argument as the message names it: one value by
    its repr, an array or container by its dtype."""
    if _scalar(value):
        return repr(value)
    dtype = getattr(value, "dtype", None)
    if dtype is not None:
        return f"{dtype} values"
    try:
        return f"{np.asarray(value).dtype} values"
    except (TypeError, ValueError):
        return type(value).__name__


def coordinates(function, names, values):
    """Checks the two coordinate arguments: arrays, scalars, Series,
    DataArrays or dask collections of real numbers (integers of any type,
    floats, pandas's nullable kinds), cast to float64 as numpy's "safe"
    casting allows; bools, complex numbers, datetimes, timedeltas, strings
    and objects are a TypeError naming the argument, whatever the container.
    A DataFrame or Dataset is a TypeError (pass a column), and so is a
    DataArray mixed with a Series (give both the same kind).  Returns the
    values, lists, tuples and ranges made arrays once, here, rather than
    again by each ufunc."""
    modules = set()
    checked = []
    for name, value in zip(names, values):
        if isinstance(value, (list, tuple, range)):
            try:
                value = np.asarray(value)
            except ValueError:  # ragged: refused below for what it is
                pass
        kind = type(value).__name__
        if kind in ("DataFrame", "Dataset"):
            raise TypeError(
                f"{function}(): {name} must be an array, Series or DataArray, not a "
                f"{kind}: pass one of its columns"
            )
        if _real_dtype(value) is None:
            raise TypeError(must_be(function, name, _what(value)))
        modules.add(type(value).__module__.split(".")[0])
        checked.append(value)
    if {"xarray", "pandas"} <= modules:
        raise TypeError(
            f"{function}(): {names[0]} and {names[1]} are a DataArray and a Series: "
            "give both the same kind"
        )
    return tuple(checked)


def broadcast_together(function, named):
    """Checks that the named arrays (name, value) broadcast together, as the
    ufuncs will broadcast them: else a ValueError naming the function and
    each argument's shape (numpy's own would name neither)."""
    try:
        np.broadcast_shapes(*(np.shape(v) for _, v in named))
    except ValueError:
        shapes = ", ".join(f"{name} {np.shape(v)}" for name, v in named)
        raise ValueError(
            f"{function}(): the shapes do not broadcast together: {shapes}"
        ) from None
