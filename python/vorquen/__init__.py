"""Vorquen: exact, fast Gauss-Krueger conversion on the Krassovsky 1940
ellipsoid, 6-degree zones, for numpy, pandas and dask.

Coordinates: longitude ``lon`` and latitude ``lat`` in decimal degrees
(east and north positive); northing ``x`` in metres from the equator;
zone-prefixed easting ``y`` in metres, ``y = n*1000000 + E + 500000`` with
``n = zone - 30`` and E the easting relative to the central meridian
``6*n - 3`` degrees.  Zones count like UTM: zone 50 has its central
meridian at 117 E and ``y = 20 500 000`` on it.

Ufuncs (numpy universal functions: broadcasting, ``out=``, ``where=``, any
shape and strides; the GIL is released while they run):

``lb_to_xy(zone, lon, lat) -> (x, y)``
    the library's forward conversion in the given zone, bit for bit.
``xy_to_lb(zone, x, y) -> (lon, lat)``
    the library's inverse conversion in the given zone, bit for bit.
``zone_of_longitude(lon) -> zone``, ``zone_of_easting(y) -> zone``
    the zone rules of the ``vorquen`` tool (0 where there is none).

Conversions with the tool's rules: ``forward(lon, lat, zone=None)`` and
``inverse(x, y, zone=None)``.

The ufuncs work lazily on dask arrays (``lb_to_xy(50, dlon, dlat)``
returns two dask arrays, computed chunk by chunk).
"""

from collections import namedtuple

import numpy as np

from ._vorquen import (
    _forward_automatic,
    _forward_in_zone,
    _inverse_automatic,
    _inverse_in_zone,
    lb_to_xy,
    xy_to_lb,
    zone_of_easting,
    zone_of_longitude,
)
from ._dask import register_with_dask as _register_with_dask

__all__ = [
    "lb_to_xy",
    "xy_to_lb",
    "zone_of_longitude",
    "zone_of_easting",
    "forward",
    "inverse",
    "ForwardResult",
    "InverseResult",
]
__version__ = "1.0.0"

ForwardResult = namedtuple("ForwardResult", ["x", "y", "zone"])
ForwardResult.__doc__ = """forward()'s result: northing x and zone-prefixed
easting y in metres (NaN for a refused point), and the zone of each point
(int32; 0 for a refused point)."""

InverseResult = namedtuple("InverseResult", ["lon", "lat", "zone"])
InverseResult.__doc__ = """inverse()'s result: longitude and latitude in
decimal degrees (NaN for a refused point), and the zone of each point
(int32; 0 for a refused point)."""


def _given_zone(zone):
    """The zone argument as an int32 array, 1..60, or an error."""
    z = np.asarray(zone)
    if z.dtype.kind not in "iu":
        raise TypeError(f"zone must be an integer or integer array, not {z.dtype}")
    bad = (z < 1) | (z > 60)
    if np.any(bad):
        first = np.flatnonzero(bad)[0]
        raise ValueError(f"zone {z.ravel()[first]} is outside 1..60")
    return z.astype(np.int32, copy=False)


def _first_refused(result, a, b):
    """The index of the first NaN result and the inputs there."""
    a, b = np.broadcast_arrays(np.asarray(a), np.asarray(b))
    flat = int(np.flatnonzero(np.isnan(result))[0])
    index = np.unravel_index(flat, result.shape) if result.ndim > 1 else flat
    return index, a.ravel()[flat], b.ravel()[flat]


def _refuse(direction, index, a, b, zone):
    if not (np.isfinite(a) and np.isfinite(b)):
        why = "has a value that is NaN or infinite"
    elif direction == "forward":
        why = f"latitude {b!r} is outside -90..90"
    elif zone is None and zone_of_easting(b) == 0:
        why = f"easting {b!r} has no zone from 1 to 60 in its millions"
    else:
        why = f"northing {a!r} lies beyond the pole"
    raise ValueError(f"point {index}: ({a!r}, {b!r}) {why}")


def _check(direction, result, a, b, zone, errcheck):
    if not errcheck or not isinstance(result, (np.ndarray, np.generic)):
        if errcheck:
            raise TypeError("errcheck needs numpy inputs (dask results are lazy)")
        return
    if np.any(np.isnan(result)):
        index, a_bad, b_bad = _first_refused(np.asarray(result), a, b)
        _refuse(direction, index, a_bad, b_bad, zone)


def _by_rules(direction, a, b, zone, errcheck):
    """(r1, r2, zone) by the tool's rules, automatic or in a given zone."""
    forward = direction == "forward"
    if zone is None:
        r1, r2, z = (_forward_automatic if forward else _inverse_automatic)(a, b)
    else:
        z = _given_zone(zone)
        r1, r2 = (_forward_in_zone if forward else _inverse_in_zone)(z, a, b)
        z = np.broadcast_to(z, np.shape(r1))
    _check(direction, r1, a, b, zone, errcheck)
    return r1, r2, z


def forward(lon, lat, zone=None, *, errcheck=False):
    """Longitude and latitude to Gauss-Krueger x and y, by the tool's rules.

    Parameters
    ----------
    lon, lat : array_like
        Decimal degrees, east and north positive; any shapes that broadcast
        (float32 and integers are cast to float64).
    zone : int or array_like of int, optional
        Zone 1..60 for every point (longitudes are taken as they are).  By
        default each point takes the zone of its longitude brought into
        [-180, 180): zone = floor((lon + 180) / 6) + 1, so 114 <= lon < 120
        is zone 50 and 180 is zone 1.
    errcheck : bool
        Refused points (latitude beyond +-90, NaN or infinite input) give
        NaN by default; with errcheck=True a ValueError names the first
        refused point's index and values.

    Returns
    -------
    ForwardResult(x, y, zone)
        Northing x and zone-prefixed easting y in metres (float64), and the
        zone of each point (int32, 0 where refused).

    Example
    -------
    >>> r = vorquen.forward([118.0, 123.5], [40.0, 41.0])
    >>> r.zone
    array([50, 51], dtype=int32)
    """
    return ForwardResult(*_by_rules("forward", lon, lat, zone, errcheck))


def inverse(x, y, zone=None, *, errcheck=False):
    """Gauss-Krueger x and y to longitude and latitude, by the tool's rules.

    Parameters
    ----------
    x, y : array_like
        Northing x and zone-prefixed easting y in metres; any shapes that
        broadcast.
    zone : int or array_like of int, optional
        Zone 1..60 for every point.  By default each point takes the zone
        in the millions of its easting: zone = floor(y / 1000000) + 30, so
        20 585 396 is zone 50.
    errcheck : bool
        Refused points (an easting whose zone falls outside 1..60, a
        northing beyond the pole, |x| > 10 002 137.499 m, NaN or infinite
        input) give NaN by default; with errcheck=True a ValueError names
        the first refused point's index and values.

    Returns
    -------
    InverseResult(lon, lat, zone)
        Longitude and latitude in decimal degrees (float64), and the zone
        of each point (int32, 0 where refused).
    """
    return InverseResult(*_by_rules("inverse", x, y, zone, errcheck))


_register_with_dask()
