# Type stubs for vorquen.  Units: decimal degrees for lon/lat, metres for
# x (northing) and y (zone-prefixed easting); zones count like UTM.
from typing import Any, NamedTuple, Optional, Protocol, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str
__all__ = [
    "lb_to_xy",
    "xy_to_lb",
    "zone_of_longitude",
    "zone_of_easting",
    "forward",
    "inverse",
    "ForwardResult",
    "InverseResult",
    "DEFAULT_MAX_OFFSET",
    "WIDEST_MAX_OFFSET",
]

_Float = np.float64
_Zone = np.int32
_Scalar = Union[float, int, np.floating[Any], np.integer[Any]]
_Array = npt.NDArray[np.float64]
_Zones = npt.NDArray[np.int32]
_ZoneArg = Union[int, np.integer[Any], npt.ArrayLike]

# The ufuncs: numpy.ufunc objects (broadcasting, out=, where=, dask),
# described by their calls.
class _ZoneUfunc(Protocol):
    @overload
    def __call__(self, zone: Union[int, np.integer[Any]], a: _Scalar, b: _Scalar,
                 /, **kwargs: Any) -> Tuple[_Float, _Float]: ...
    @overload
    def __call__(self, zone: _ZoneArg, a: npt.ArrayLike, b: npt.ArrayLike,
                 /, **kwargs: Any) -> Tuple[Any, Any]: ...

class _ZoneRuleUfunc(Protocol):
    @overload
    def __call__(self, value: _Scalar, /, **kwargs: Any) -> _Zone: ...
    @overload
    def __call__(self, value: npt.ArrayLike, /, **kwargs: Any) -> Any: ...

lb_to_xy: _ZoneUfunc  # (zone, lon, lat) -> (x, y)
xy_to_lb: _ZoneUfunc  # (zone, x, y) -> (lon, lat)
zone_of_longitude: _ZoneRuleUfunc  # (lon) -> zone, int32, 0 for NaN/inf
zone_of_easting: _ZoneRuleUfunc  # (y) -> zone, int32, 0 outside 1..60

DEFAULT_MAX_OFFSET: float  # degrees from the central meridian, 4.5
WIDEST_MAX_OFFSET: float  # the widest limit, 9 degrees

class ForwardResult(NamedTuple):
    x: Any  # float64 like the inputs: metres north of the equator
    y: Any  # float64 like the inputs: zone-prefixed easting in metres
    zone: Any  # int32 like the inputs: 0 where a point was refused
    @property
    def northing(self) -> Any: ...
    @property
    def easting(self) -> Any: ...
    def to_frame(self) -> Any: ...

class InverseResult(NamedTuple):
    lon: Any  # float64 like the inputs: decimal degrees east
    lat: Any  # float64 like the inputs: decimal degrees north
    zone: Any  # int32 like the inputs: 0 where a point was refused
    def to_frame(self) -> Any: ...

def forward(
    lon: Any,
    lat: Any,
    zone: Optional[_ZoneArg] = ...,
    *,
    max_offset: float = ...,
    errcheck: bool = ...,
) -> ForwardResult: ...
def inverse(
    x: Any,
    y: Any,
    zone: Optional[_ZoneArg] = ...,
    *,
    max_offset: float = ...,
    easting_without_prefix: bool = ...,
    errcheck: bool = ...,
) -> InverseResult: ...
