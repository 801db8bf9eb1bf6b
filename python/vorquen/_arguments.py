"""The rules for the arguments of every function of the package, and the
one style of their errors: ``<function>(): <argument> ...``.

Zones: integers of any integer type (Python int, numpy signed or unsigned,
pandas nullable ``Int*``), 1..60 for forward() and inverse(); a bool or a
float zone is a TypeError, a zone out of range a ValueError.  The ufuncs
lb_to_xy and xy_to_lb apply the same types in their loops (any int32 zone
is theirs: they are the C functions).
"""

import numpy as np

from ._vorquen import DEFAULT_MAX_OFFSET, WIDEST_MAX_OFFSET, _datum_step


def is_dask(value):
    """Whether value is a dask collection (lazy), without importing dask."""
    return hasattr(value, "__dask_graph__")


def _zone_type_error(function, what):
    return TypeError(
        f"{function}(): zone must be an integer 1..60 or an array of them, not {what}"
    )


def _checked_zone_block(block, function):
    """A block of a lazy zone array, checked when it is computed."""
    return _checked_zones(function, np.asarray(block))


def _checked_zones(function, zones):
    """Integer zones as int32, or a ValueError naming the first outside
    1..60."""
    bad = (zones < 1) | (zones > 60)
    if np.any(bad):
        first = zones.ravel()[np.flatnonzero(bad)[0]]
        raise ValueError(f"{function}(): zone {first} is outside 1..60")
    return zones.astype(np.int32)


def zone_values(function, zone):
    """A given zone argument as int32 zones 1..60 (a numpy scalar or array,
    or a lazy dask array checked chunk by chunk when computed)."""
    if isinstance(zone, (bool, np.bool_)):
        raise _zone_type_error(function, "a bool")
    if isinstance(zone, int):
        if not 1 <= zone <= 60:
            raise ValueError(f"{function}(): zone {zone} is outside 1..60")
        return np.int32(zone)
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
    """The limit in degrees as a float, 0..WIDEST_MAX_OFFSET, or an error."""
    if max_offset is DEFAULT_MAX_OFFSET:
        return max_offset
    if isinstance(max_offset, (bool, np.bool_)):
        raise TypeError(f"{function}(): max_offset must be a number of degrees, not a bool")
    try:
        m = float(max_offset)
    except (TypeError, ValueError):
        raise TypeError(
            f"{function}(): max_offset must be a number of degrees, not {max_offset!r}"
        ) from None
    if not 0 <= m <= WIDEST_MAX_OFFSET:
        raise ValueError(
            f"{function}(): max_offset {max_offset!r} is outside 0..{WIDEST_MAX_OFFSET:g} degrees"
        )
    return m


def _text(function, name, value, expected):
    if value is None or isinstance(value, str):
        return value
    raise TypeError(f"{function}(): {name} must be {expected}, not {value!r}")


def datum_step(function, datum, operation, helmert, convention, outside_area):
    """The datum step's numbers for the ufuncs (None: no step, the
    coordinates are on the Krassovsky datum), by the rules every surface
    shares, or the error the arguments make.

    datum: "pulkovo-1942" or "beijing-1954"; operation: an EPSG code (int);
    helmert: seven real numbers TX, TY, TZ (metres), RX, RY, RZ
    (arc-seconds), DS (parts per million); convention: "position-vector" or
    "coordinate-frame"; outside_area: a bool."""
    datum = _text(function, "datum", datum, "'pulkovo-1942' or 'beijing-1954'")
    convention = _text(
        function, "convention", convention, "'position-vector' or 'coordinate-frame'"
    )
    if operation is not None and (
        isinstance(operation, (bool, np.bool_)) or not isinstance(operation, (int, np.integer))
    ):
        raise TypeError(f"{function}(): operation must be an EPSG code (int), not {operation!r}")
    if helmert is not None:
        values = None if isinstance(helmert, (str, bytes)) else _seven_numbers(helmert)
        if values is None:
            raise TypeError(
                f"{function}(): helmert must be seven numbers TX, TY, TZ, RX, RY, RZ, "
                f"DS (metres, arc-seconds, parts per million), not {helmert!r}"
            )
        helmert = values
    if not isinstance(outside_area, (bool, np.bool_)):
        raise TypeError(f"{function}(): outside_area must be a bool, not {outside_area!r}")
    try:
        return _datum_step(
            datum, None if operation is None else int(operation), helmert, convention,
            bool(outside_area),
        )
    except ValueError as error:
        raise ValueError(f"{function}(): {error}") from None


def _seven_numbers(values):
    """Seven real numbers (not bools) as a tuple of floats, or None."""
    try:
        items = list(values)
    except TypeError:
        return None
    if len(items) != 7 or any(
        isinstance(v, (bool, np.bool_)) or not isinstance(v, (int, float, np.integer, np.floating))
        for v in items
    ):
        return None
    return tuple(float(v) for v in items)


def _real_dtype(value):
    """The dtype of a coordinate argument's values, numpy's or pandas's
    (nullable ``Float64``, ``Int32`` ...), without converting dask or
    xarray data; None where it has no real-number dtype."""
    dtype = getattr(value, "dtype", None)
    if dtype is None:
        if isinstance(value, (bool, np.bool_)):
            return None
        try:
            dtype = np.asarray(value).dtype
        except (TypeError, ValueError):
            return None
    kind = getattr(dtype, "kind", "O")
    return dtype if kind in "iuf" else None


def _what(value):
    dtype = getattr(value, "dtype", None)
    if dtype is not None:
        return f"{dtype} values"
    if isinstance(value, (bool, np.bool_)):
        return "a bool"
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
            raise TypeError(
                f"{function}(): {name} must be real numbers (integers or floats), "
                f"not {_what(value)}"
            )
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
