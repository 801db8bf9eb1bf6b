# Type stubs for vorquen.  Units: decimal degrees for lon/lat, metres for
# x (northing) and y (zone-prefixed easting); zones count like UTM.
from typing import (
    Any,
    Generic,
    Iterator,
    Literal,
    NamedTuple,
    Optional,
    Protocol,
    Sequence,
    Tuple,
    TypeVar,
    Union,
    overload,
)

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
    "ForwardResultWithHeight",
    "InverseResult",
    "InverseResultWithHeight",
    "DEFAULT_MAX_OFFSET",
    "WIDEST_MAX_OFFSET",
    "parse_angle",
    "format_angle",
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

# The results hold what the inputs were: numpy scalars for scalars and 0-d
# arrays, arrays for arrays and sequences; Series, DataArrays and dask
# collections (typed Any here) for those.
_Coordinates = TypeVar("_Coordinates")
_ZoneResult = TypeVar("_ZoneResult")
# Inputs that give arrays: arrays and (nested) sequences of numbers.
_ArrayIn = Union[npt.NDArray[Any], Sequence[Any]]

# The results are named tuples at run time; here generic classes with the
# same fields, which type checkers before mypy 1.2 can take attributes and
# methods from whatever their type arguments (generic NamedTuples they
# cannot).  Unpacking gives Any.  Their shared methods come from the same
# private bases as at run time (vorquen._results), the tuple's own with
# them.
class _Result:
    def to_frame(self) -> Any: ...
    def __iter__(self) -> Iterator[Any]: ...
    def __getitem__(self, index: int) -> Any: ...
    def __len__(self) -> int: ...

# forward()'s fields by the names of the map's axes.
class _MapAxes(_Result, Generic[_Coordinates]):
    @property
    def northing(self) -> _Coordinates: ...  # x
    @property
    def easting(self) -> _Coordinates: ...  # y

class ForwardResult(_MapAxes[_Coordinates], Generic[_Coordinates, _ZoneResult]):
    _fields: Tuple[str, str, str]
    __match_args__ = ("x", "y", "zone")
    def __new__(_cls, x: _Coordinates, y: _Coordinates,
                zone: _ZoneResult) -> ForwardResult[_Coordinates, _ZoneResult]: ...
    @property
    def x(self) -> _Coordinates: ...  # float64: metres north of the equator
    @property
    def y(self) -> _Coordinates: ...  # float64: zone-prefixed easting in metres
    @property
    def zone(self) -> _ZoneResult: ...  # int32: 0 where a point was refused

class InverseResult(_Result, Generic[_Coordinates, _ZoneResult]):
    _fields: Tuple[str, str, str]
    __match_args__ = ("lon", "lat", "zone")
    def __new__(_cls, lon: _Coordinates, lat: _Coordinates,
                zone: _ZoneResult) -> InverseResult[_Coordinates, _ZoneResult]: ...
    @property
    def lon(self) -> _Coordinates: ...  # float64: decimal degrees east
    @property
    def lat(self) -> _Coordinates: ...  # float64: decimal degrees north
    @property
    def zone(self) -> _ZoneResult: ...  # int32: 0 where a point was refused

# With heights (given with a datum step): a fourth field.
class ForwardResultWithHeight(_MapAxes[_Coordinates], Generic[_Coordinates, _ZoneResult]):
    _fields: Tuple[str, str, str, str]
    __match_args__ = ("x", "y", "zone", "height")
    def __new__(_cls, x: _Coordinates, y: _Coordinates, zone: _ZoneResult,
                height: _Coordinates) -> ForwardResultWithHeight[_Coordinates, _ZoneResult]: ...
    @property
    def x(self) -> _Coordinates: ...
    @property
    def y(self) -> _Coordinates: ...
    @property
    def zone(self) -> _ZoneResult: ...
    @property
    def height(self) -> _Coordinates: ...  # float64: metres above the Krassovsky ellipsoid

class InverseResultWithHeight(_Result, Generic[_Coordinates, _ZoneResult]):
    _fields: Tuple[str, str, str, str]
    __match_args__ = ("lon", "lat", "zone", "height")
    def __new__(_cls, lon: _Coordinates, lat: _Coordinates, zone: _ZoneResult,
                height: _Coordinates) -> InverseResultWithHeight[_Coordinates, _ZoneResult]: ...
    @property
    def lon(self) -> _Coordinates: ...
    @property
    def lat(self) -> _Coordinates: ...
    @property
    def zone(self) -> _ZoneResult: ...
    @property
    def height(self) -> _Coordinates: ...  # float64: metres above WGS 84

# Zones: one for every point, or any that broadcasts with the points.
_OneZone = Optional[Union[int, np.integer[Any]]]
_ZonesIn = Optional[Union[int, np.integer[Any], _ArrayIn]]

# The datum step's arguments: the points are WGS 84 where any is given.
_Datum = Optional[Literal["pulkovo-1942", "beijing-1954"]]
_Convention = Optional[Literal["position-vector", "coordinate-frame"]]
_Helmert = Optional[Sequence[float]]

# Heights give results with a fourth field (typed Any inside).
@overload
def forward(lon: Any, lat: Any, zone: Any = ..., *, height: npt.ArrayLike, max_offset: float = ...,
            datum: _Datum = ..., operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> ForwardResultWithHeight[Any, Any]: ...
# Scalars give scalars; an array or list among the points gives arrays.
@overload
def forward(lon: _Scalar, lat: _Scalar, zone: _OneZone = ..., *, height: None = ..., max_offset: float = ...,
            datum: _Datum = ..., operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> ForwardResult[_Float, _Zone]: ...
@overload
def forward(lon: _ArrayIn, lat: Union[_ArrayIn, _Scalar], zone: _ZonesIn = ..., *, height: None = ...,
            max_offset: float = ..., datum: _Datum = ..., operation: Optional[int] = ...,
            helmert: _Helmert = ..., convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> ForwardResult[_Array, _Zones]: ...
@overload
def forward(lon: _Scalar, lat: _ArrayIn, zone: _ZonesIn = ..., *, height: None = ..., max_offset: float = ...,
            datum: _Datum = ..., operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> ForwardResult[_Array, _Zones]: ...
@overload
def forward(lon: Any, lat: Any, zone: Any = ..., *, height: None = ..., max_offset: float = ...,
            datum: _Datum = ..., operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> ForwardResult[Any, Any]: ...
@overload
def inverse(x: Any, y: Any, zone: Any = ..., *, height: npt.ArrayLike, max_offset: float = ...,
            easting_without_prefix: bool = ..., datum: _Datum = ...,
            operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> InverseResultWithHeight[Any, Any]: ...
@overload
def inverse(x: _Scalar, y: _Scalar, zone: _OneZone = ..., *, height: None = ..., max_offset: float = ...,
            easting_without_prefix: bool = ..., datum: _Datum = ...,
            operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> InverseResult[_Float, _Zone]: ...
@overload
def inverse(x: _ArrayIn, y: Union[_ArrayIn, _Scalar], zone: _ZonesIn = ..., *, height: None = ...,
            max_offset: float = ..., easting_without_prefix: bool = ..., datum: _Datum = ...,
            operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> InverseResult[_Array, _Zones]: ...
@overload
def inverse(x: _Scalar, y: _ArrayIn, zone: _ZonesIn = ..., *, height: None = ..., max_offset: float = ...,
            easting_without_prefix: bool = ..., datum: _Datum = ...,
            operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> InverseResult[_Array, _Zones]: ...
@overload
def inverse(x: Any, y: Any, zone: Any = ..., *, height: None = ..., max_offset: float = ...,
            easting_without_prefix: bool = ..., datum: _Datum = ...,
            operation: Optional[int] = ..., helmert: _Helmert = ...,
            convention: _Convention = ..., outside_area: bool = ...,
            errcheck: bool = ...) -> InverseResult[Any, Any]: ...

# Angles in degrees, minutes and seconds: a str gives a float, a sequence
# of str a float64 array; a number gives a str, an array an array of str
# (typed Any, as a str is a sequence of str too).
_AngleAxis = Optional[Literal["lon", "lat"]]
@overload
def parse_angle(text: str, *, axis: _AngleAxis = ..., triplets: bool = ..., ddmmss: bool = ...,
                decimal_comma: bool = ...) -> float: ...
@overload
def parse_angle(text: Union[Sequence[str], npt.NDArray[Any]], *, axis: _AngleAxis = ...,
                triplets: bool = ..., ddmmss: bool = ...,
                decimal_comma: bool = ...) -> Any: ...
@overload
def format_angle(degrees: _Scalar, *, axis: _AngleAxis = ..., decimals: int = ...) -> str: ...
@overload
def format_angle(degrees: npt.ArrayLike, *, axis: _AngleAxis = ...,
                 decimals: int = ...) -> Any: ...
