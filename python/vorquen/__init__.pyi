# Type stubs for vorquen.  Units: decimal degrees for lon/lat, metres for
# x (northing) and y (zone-prefixed easting); zones count like UTM.
from typing import Any, NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

__version__: str

# The ufuncs (numpy.ufunc objects; shown here as their call signatures).
lb_to_xy: np.ufunc  # (zone, lon, lat) -> (x, y)
xy_to_lb: np.ufunc  # (zone, x, y) -> (lon, lat)
zone_of_longitude: np.ufunc  # (lon) -> zone, int32, 0 for NaN/inf
zone_of_easting: np.ufunc  # (y) -> zone, int32, 0 outside 1..60

_Zone = Union[int, npt.ArrayLike]

class ForwardResult(NamedTuple):
    x: Any  # float64 array or scalar, metres north of the equator
    y: Any  # float64 array or scalar, zone-prefixed easting in metres
    zone: Any  # int32 array or scalar, 0 where a point was refused

class InverseResult(NamedTuple):
    lon: Any  # float64, decimal degrees east
    lat: Any  # float64, decimal degrees north
    zone: Any  # int32, 0 where a point was refused

DEFAULT_MAX_OFFSET: float  # degrees from the central meridian, 4.5
WIDEST_MAX_OFFSET: float  # the widest limit, 9 degrees

def forward(
    lon: npt.ArrayLike,
    lat: npt.ArrayLike,
    zone: Optional[_Zone] = ...,
    *,
    max_offset: float = ...,
    errcheck: bool = ...,
) -> ForwardResult: ...
def inverse(
    x: npt.ArrayLike,
    y: npt.ArrayLike,
    zone: Optional[_Zone] = ...,
    *,
    max_offset: float = ...,
    easting_without_prefix: bool = ...,
    errcheck: bool = ...,
) -> InverseResult: ...
