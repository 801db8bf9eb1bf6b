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

Conversions with the tool's zone rules, which refuse what they cannot
convert well: ``forward(lon, lat, zone=None, *, max_offset=4.5)`` and
``inverse(x, y, zone=None, *, max_offset=4.5, easting_without_prefix=False)``.

Longitudes and latitudes must be on a Krassovsky 1940 datum (Pulkovo 1942,
Beijing 1954, ...): nothing here shifts datums.

The ufuncs work lazily on dask arrays (``lb_to_xy(50, dlon, dlat)``
returns two dask arrays, computed chunk by chunk).
"""

from collections import namedtuple

import numpy as np

from ._vorquen import (
    DEFAULT_MAX_OFFSET,
    WIDEST_MAX_OFFSET,
    _forward_automatic,
    _forward_in_zone,
    _inverse_automatic,
    _inverse_in_zone,
    _inverse_in_zone_without_prefix,
    _refusal,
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


def _max_offset(max_offset):
    """The limit in degrees as a float, 0..WIDEST_MAX_OFFSET, or an error."""
    m = float(max_offset)
    if not 0 <= m <= WIDEST_MAX_OFFSET:
        raise ValueError(
            f"max_offset {max_offset!r} is outside 0..{WIDEST_MAX_OFFSET:g} degrees"
        )
    return m


def _check(forward, result, a, b, zone, max_offset, without_prefix):
    """A ValueError naming the first refused point (a NaN result: the rules
    never give NaN for an accepted point) and why the rules refuse it."""
    if not isinstance(result, (np.ndarray, np.generic)):
        raise TypeError("errcheck needs numpy inputs (dask results are lazy)")
    refused = np.isnan(result)
    if not np.any(refused):
        return
    flat = int(np.flatnonzero(refused)[0])
    a, b, z = np.broadcast_arrays(
        np.asarray(a), np.asarray(b), np.asarray(0 if zone is None else zone)
    )
    a_bad, b_bad = float(a.ravel()[flat]), float(b.ravel()[flat])
    z_bad = None if zone is None else int(z.ravel()[flat])
    index = np.unravel_index(flat, result.shape) if result.ndim > 1 else flat
    why = _refusal(forward, a_bad, b_bad, z_bad, max_offset, without_prefix)
    raise ValueError(f"point {index}: ({a_bad!r}, {b_bad!r}) {why}")


def _by_rules(forward, a, b, zone, max_offset, without_prefix, errcheck):
    """(r1, r2, zone) by the zone rules, automatic or in a given zone."""
    m = _max_offset(max_offset)
    if zone is None:
        if without_prefix:
            raise ValueError("easting_without_prefix=True needs a zone")
        r1, r2, z = (_forward_automatic if forward else _inverse_automatic)(a, b, m)
    else:
        given = _given_zone(zone)
        if forward:
            convert = _forward_in_zone
        elif without_prefix:
            convert = _inverse_in_zone_without_prefix
        else:
            convert = _inverse_in_zone
        r1, r2, z = convert(given, a, b, m)
    if errcheck:
        _check(forward, r1, a, b, zone, m, without_prefix)
    return r1, r2, z


def forward(lon, lat, zone=None, *, max_offset=DEFAULT_MAX_OFFSET, errcheck=False):
    """Longitude and latitude to Gauss-Krueger x and y, by the zone rules.

    Parameters
    ----------
    lon, lat : array_like
        Decimal degrees on a Krassovsky 1940 datum (Pulkovo 1942, Beijing
        1954, ...), east and north positive; any shapes that broadcast
        (float32 and integers are cast to float64).
    zone : int or array_like of int, optional
        Zone 1..60 (zone 50: central meridian 117 E; Pulkovo 1942 and
        Beijing 1954 call it zone 20).  Each longitude is taken within 180
        degrees of the zone's central meridian, so 179 and -179 both work
        in zone 60.  By default each point takes the zone of its longitude
        brought into [-180, 180): zone = floor((lon + 180) / 6) + 1, so
        114 <= lon < 120 is zone 50 and 180 is zone 1.
    max_offset : float
        Degrees of longitude (0..9) from the zone's central meridian
        beyond which a point is refused.  The default, 4.5, keeps the
        series within 2 mm of the exact projection.  Whatever the limit, a
        point whose easting would lie 500 000 m or more from the central
        meridian is refused (its millions would name another zone).
    errcheck : bool
        Refused points (beyond the limit, latitude beyond +-90, NaN or
        infinite input) give NaN and zone 0 by default; with errcheck=True
        a ValueError names the first refused point's index, values and
        the reason.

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
    return ForwardResult(*_by_rules(True, lon, lat, zone, max_offset, False, errcheck))


def inverse(
    x,
    y,
    zone=None,
    *,
    max_offset=DEFAULT_MAX_OFFSET,
    easting_without_prefix=False,
    errcheck=False,
):
    """Gauss-Krueger x and y to longitude and latitude, by the zone rules.

    Parameters
    ----------
    x, y : array_like
        Northing x and zone-prefixed easting y in metres; any shapes that
        broadcast.
    zone : int or array_like of int, optional
        Zone 1..60 for every point: an easting whose millions name another
        zone is refused.  By default each point takes the zone in the
        millions of its easting: zone = floor(y / 1000000) + 30, so
        20 585 396 is zone 50 (and an easting without its prefix, below
        1 000 000, reads as zone 30).
    max_offset : float
        As for forward(): a result farther from the central meridian is
        refused.
    easting_without_prefix : bool
        With a zone: the eastings carry no zone prefix (500 000 m on the
        central meridian); each is read as if the prefix had been added.
    errcheck : bool
        Refused points give NaN and zone 0 by default; with errcheck=True a
        ValueError names the first one and why.  Refused are: an easting
        whose millions name no zone 1..60 or another zone than the given
        one, a northing beyond the pole (|x| > 10 002 137.499 m), NaN or
        infinite input, and a result beyond the limit or with |lat| > 90 or
        that does not convert back to within 5 cm of its input (the
        inverse series diverge near the poles).

    Returns
    -------
    InverseResult(lon, lat, zone)
        Longitude and latitude in decimal degrees (float64), and the zone
        of each point (int32, 0 where refused).
    """
    return InverseResult(
        *_by_rules(False, x, y, zone, max_offset, easting_without_prefix, errcheck)
    )


_register_with_dask()
