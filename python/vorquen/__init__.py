"""Vorquen: exact, fast Gauss-Krueger conversion on the Krassovsky 1940
ellipsoid, 6-degree zones, for numpy, pandas, xarray and dask.

Axes: the library's x is the northing and y the easting (as Gauss-Krueger
tables write them); forward()'s results also answer to ``northing`` and
``easting``, and in geometries X is the easting.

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
They take arrays, scalars, pandas Series (nullable dtypes too), xarray
DataArrays, dask arrays and dask DataFrame columns, and give the same kind
back.

Zones are integers of any integer type; a bool or float zone is a
TypeError.  NaN in gives NaN out, silently, as numpy's own functions do.

Longitudes and latitudes are on a Krassovsky 1940 datum (Pulkovo 1942,
Beijing 1954, ...), or WGS 84 where forward() and inverse() are given a
datum step (``datum=``, ``operation=`` or ``helmert=`` with
``convention=``): the Helmert transformations EPSG defines, bit for bit
those of the C library's vBatchFromWgs84 and vBatchToWgs84.

The ufuncs work lazily on dask arrays (``lb_to_xy(50, dlon, dlat)``
returns two dask arrays, computed chunk by chunk, whatever the operands'
chunks).
"""

from ._angles import format_angle, parse_angle
from ._conversions import FORWARD as _FORWARD
from ._conversions import INVERSE as _INVERSE
from ._dask import register_with_dask as _register_with_dask
from ._results import (
    ForwardResult,
    ForwardResultWithHeight,
    InverseResult,
    InverseResultWithHeight,
)
from ._vorquen import (
    DEFAULT_MAX_OFFSET,
    WIDEST_MAX_OFFSET,
    __version__,
    lb_to_xy,
    xy_to_lb,
    zone_of_easting,
    zone_of_longitude,
)

__all__ = [
    "lb_to_xy",
    "xy_to_lb",
    "zone_of_longitude",
    "zone_of_easting",
    "forward",
    "inverse",
    "ForwardResult",
    "ForwardResultWithHeight",
    "InverseResult",
    "InverseResultWithHeight",
    "DEFAULT_MAX_OFFSET",
    "WIDEST_MAX_OFFSET",
    "parse_angle",
    "format_angle",
]

def forward(lon, lat, zone=None, *, height=None, max_offset=DEFAULT_MAX_OFFSET,
            datum=None, operation=None, helmert=None, convention=None,
            outside_area=False, errcheck=False):
    """Longitude and latitude to Gauss-Krueger x and y, by the zone rules.

    Parameters
    ----------
    lon, lat : array_like, Series, DataArray or dask collection
        Decimal degrees on a Krassovsky 1940 datum (Pulkovo 1942, Beijing
        1954, ...), east and north positive; any shapes that broadcast
        (float32 and integers are cast to float64).  Series must share
        their index.
    zone : int or array_like of int, optional
        Integers of any integer type (pandas nullable ones too, NA giving
        a missing point); a bool or float zone is a TypeError, one outside
        1..60 a ValueError.
        Zone 1..60 (zone 50: central meridian 117 E; Pulkovo 1942 and
        Beijing 1954 call it zone 20).  Each longitude is taken within 180
        degrees of the zone's central meridian, so 179 and -179 both work
        in zone 60.  By default each point takes the zone of its longitude
        brought into [-180, 180): zone = floor((lon + 180) / 6) + 1, so
        114 <= lon < 120 is zone 50 and 180 is zone 1.
    height : array_like, Series, DataArray or dask collection, optional
        Ellipsoidal heights in metres above WGS 84 (GPS heights, not
        heights above sea level), moved by the datum step; needs one.  The
        result then has a fourth field, the height above the Krassovsky
        ellipsoid.  Without it height 0 goes into the step (as in PROJ's
        two-dimensional operations) and no height comes out.  A height
        that is not finite, or more than 100 km from the ellipsoid (beyond
        the deepest trench, mountains and aircraft), refuses its point.
    max_offset : float
        A real number (int, float, numpy's; not a str or bool): degrees of
        longitude (0..9) from the zone's central meridian beyond which a
        point is refused.  The default, 4.5, keeps the
        series within 2 mm of the exact projection.  Whatever the limit, a
        point whose easting would lie 500 000 m or more from the central
        meridian is refused (its millions would name another zone).
    datum : {'pulkovo-1942', 'beijing-1954'}, optional
        lon and lat are WGS 84 (GPS, web maps), moved to that datum before
        the zone rules see them, so that each point gets the zone of its
        Pulkovo or Beijing longitude.  Pulkovo 1942 takes EPSG:5044 (GOST
        R 51794-2008) unless ``operation`` names another; Beijing 1954 has
        no default (EPSG gives it only regional operations).
    operation : int, optional
        The EPSG code of the transformation to WGS 84, one of those the
        datum guide (docs/datum.md) lists with their areas of use and
        accuracies; implies WGS 84 input.  Any other code is a ValueError
        whose message lists the codes known.
    helmert : sequence of seven floats, optional
        Parameters of your own from the Krassovsky datum to WGS 84: TX, TY,
        TZ (metres), RX, RY, RZ (arc-seconds), DS (parts per million);
        implies WGS 84 input and needs ``convention``.  A ValueError
        refuses any beyond those of every datum transformation in EPSG's
        dataset: translations beyond 3000 m, rotations beyond 80
        arc-seconds, a scale difference beyond 300 ppm.
    convention : {'position-vector', 'coordinate-frame'}
        The rotations' sign convention of ``helmert`` (EPSG methods 9606
        and 9607).  There is no default: the same seven numbers in the
        other convention put points tens of metres off.
    outside_area : bool
        True or False (numpy.bool_ too; 1 is a TypeError, as for every
        boolean option).  Apply a named operation outside its area of use
        (EPSG's bounding box, in WGS 84) too.  By default a point outside
        is refused, and errcheck's message names the area and the
        operations that cover the point, or, for a point inside it read
        latitude first (as web maps copy points), says to swap lon and lat.
    errcheck : bool
        Refused points (beyond the limit, latitude beyond +-90, infinite
        input, outside the operation's area) give NaN and zone 0 by default, as do missing ones (NaN or
        NA in); with errcheck=True a ValueError names the first refused
        point (its position, or its index label for Series), its values and
        the reason.  Not for dask, whose results are lazy.

    Returns
    -------
    ForwardResult(x, y, zone), or ForwardResultWithHeight(x, y, zone, height)
        Northing x and zone-prefixed easting y in metres (float64; also
        named ``northing`` and ``easting``), and the zone of each point
        (int32, 0 where refused): numpy scalars for scalars, arrays for
        arrays, Series with the inputs' index for Series (nullable Float64,
        NA where refused, for nullable inputs), DataArrays for DataArrays,
        dask arrays or Series for dask inputs.  ``to_frame()`` makes a
        DataFrame of it.

    Example
    -------
    >>> r = vorquen.forward([118.0, 123.5], [40.0, 41.0])
    >>> r.zone
    array([50, 51], dtype=int32)
    """
    rules = _FORWARD.rules(zone, max_offset, False, datum, operation, helmert,
                           convention, outside_area, height, errcheck)
    values = (lon, lat) if height is None else (lon, lat, height)
    result = _FORWARD.scalars(values, zone, rules, errcheck)
    if result is not None:
        return result
    return _FORWARD.convert(values, zone, rules, errcheck)


def inverse(x, y, zone=None, *, height=None, max_offset=DEFAULT_MAX_OFFSET,
            easting_without_prefix=False, datum=None, operation=None, helmert=None,
            convention=None, outside_area=False, errcheck=False):
    """Gauss-Krueger x and y to longitude and latitude, by the zone rules.

    Parameters
    ----------
    x, y : array_like, Series, DataArray or dask collection
        Northing x and zone-prefixed easting y in metres; any shapes that
        broadcast.
    zone : int or array_like of int, optional
        Zone 1..60 for every point: an easting whose millions name another
        zone is refused.  By default each point takes the zone in the
        millions of its easting: zone = floor(y / 1000000) + 30, so
        20 585 396 is zone 50; an easting below 1 000 000 (zone 30's
        million) is refused as one that lost its prefix (give zone= with
        easting_without_prefix=True, or zone=30 itself).
    height : array_like, Series, DataArray or dask collection, optional
        Heights in metres above the Krassovsky ellipsoid, moved by the
        datum step (which it needs) to heights above WGS 84, the result's
        fourth field; as for forward(), one more than 100 km from the
        ellipsoid refuses its point.
    max_offset : float
        As for forward(): a result farther from the central meridian is
        refused.
    easting_without_prefix : bool
        With a zone: the eastings carry no zone prefix (500 000 m on the
        central meridian); each is read as if the prefix had been added.
        Such an easting names no zone, so its zone must be one that a
        Pulkovo 1942 or Beijing 1954 system uses: in zones 3..31 (168 W
        to 6 E) it is refused as a number of their count, whose zone 7 is
        zone 37 here.
    datum, operation, helmert, convention, outside_area
        As for forward(): the results are WGS 84, moved from the datum
        after the zone rules; a WGS 84 result outside the operation's area
        of use is refused (the area is tested on the WGS 84 side both ways,
        so that forward()'s results convert back).
    errcheck : bool
        Refused points give NaN and zone 0 by default (as do missing ones,
        NaN or NA in); with errcheck=True a ValueError names the first one
        and why.  Refused are: an easting whose millions name no zone 1..60
        or another zone than the given one (or zone 30 when none is
        given), an easting without a prefix in zones 3..31, a result the
        forward rules would refuse in the same zone,
        a northing beyond the pole (|x| > 10 002 137.4992 m), infinite
        input, and a result beyond the limit or more than 2e-7 degrees
        past a pole or that does not convert back to within 5 cm of its
        input (the inverse series diverge near the poles).  A latitude
        within 2e-7 degrees past a pole (where the inverse angle factor
        puts the pole itself) is given as +-90.

    Returns
    -------
    InverseResult(lon, lat, zone), or InverseResultWithHeight(lon, lat, zone, height)
        Longitude in [-180, 180) and latitude in decimal degrees (float64),
        and the zone
        of each point (int32, 0 where refused), of the inputs' kind as for
        forward().
    """
    rules = _INVERSE.rules(zone, max_offset, easting_without_prefix, datum, operation,
                           helmert, convention, outside_area, height, errcheck)
    values = (x, y) if height is None else (x, y, height)
    result = _INVERSE.scalars(values, zone, rules, errcheck)
    if result is not None:
        return result
    return _INVERSE.convert(values, zone, rules, errcheck)


_register_with_dask()
