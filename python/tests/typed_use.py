"""What a type checker sees of the package, checked by mypy against the
stubs (python.types) and run as a plain program: every assert_type below
is both the static type mypy must infer and, at run time, the type the
call really gives."""

from typing import Any, assert_type

import numpy as np
import numpy.typing as npt

import vorquen

F64 = npt.NDArray[np.float64]
I32 = npt.NDArray[np.int32]


def same_type(value: object, expected: type) -> None:
    assert isinstance(value, expected), (type(value), expected)


# Scalars give numpy scalars.
point = vorquen.forward(118.0, 40.0, zone=50)
assert_type(point, vorquen.ForwardResult[np.float64, np.int32])
assert_type(point.easting, np.float64)
same_type(point.easting, np.float64)
same_type(point.zone, np.int32)
back = vorquen.inverse(point.x, point.y)
assert_type(back.lat, np.float64)
same_type(back.lat, np.float64)

# Arrays and lists give arrays.
line = vorquen.forward(np.array([118.0, 119.0], dtype=np.float64), [40.0, 41.0])
assert_type(line.x, F64)
assert_type(line.zone, I32)
same_type(line.x, np.ndarray)
assert line.x.dtype == np.float64 and line.zone.dtype == np.int32
zero_d = vorquen.forward(np.array(118.0, dtype=np.float64), 40.0)
assert_type(zero_d.x, F64)
same_type(zero_d.x, np.ndarray)
assert zero_d.x.shape == () and zero_d.zone.dtype == np.int32
mixed = vorquen.forward(118.0, [40.0, 41.0])
assert_type(mixed.y, F64)
same_type(mixed.y, np.ndarray)
lonlat = vorquen.inverse(line.x, line.y, zone=line.zone)
assert_type(lonlat, vorquen.InverseResult[F64, I32])
same_type(lonlat.lon, np.ndarray)

# The ufuncs.
x, y = vorquen.lb_to_xy(50, 118.0, 40.0)
assert_type(x, np.float64)
same_type(x, np.float64)
zone = vorquen.zone_of_longitude(118.0)
assert_type(zone, np.int32)
same_type(zone, np.int32)


def anything(values: Any) -> None:
    # Containers the stubs cannot know (Series, DataArrays, dask) stay Any.
    assert_type(vorquen.forward(values, values).x, Any)


print("typed use: ok")
