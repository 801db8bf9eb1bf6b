# Type stubs for the extension module: the ufuncs the package exports, and
# those forward() and inverse() call.
from typing import Optional, Tuple

import numpy as np

__version__: str
DEFAULT_MAX_OFFSET: float
WIDEST_MAX_OFFSET: float
_ARGUMENTS: str
_MOST_SECONDS_DECIMALS: int

lb_to_xy: np.ufunc
xy_to_lb: np.ufunc
zone_of_longitude: np.ufunc
zone_of_easting: np.ufunc
_forward_automatic: np.ufunc
_forward_in_zone: np.ufunc
_inverse_automatic: np.ufunc
_inverse_in_zone: np.ufunc
_inverse_in_zone_without_prefix: np.ufunc
_forward_automatic_wgs84: np.ufunc
_forward_in_zone_wgs84: np.ufunc
_inverse_automatic_wgs84: np.ufunc
_inverse_in_zone_wgs84: np.ufunc
_inverse_in_zone_without_prefix_wgs84: np.ufunc

def _refusal(
    forward: bool, a: float, b: float, zone: Optional[int], max_offset: float,
    without_prefix: bool, step: Optional[Tuple[float, ...]], /,
) -> Optional[str]: ...
def _datum_step(
    datum: Optional[str], operation: Optional[int],
    helmert: Optional[Tuple[float, ...]], convention: Optional[str],
    outside_area: bool, /,
) -> Optional[Tuple[float, ...]]: ...
def _parse_angle(text: str, axis: int, packed: int, decimal_comma: bool, /) -> float: ...
def _format_angle(degrees: float, axis: int, decimals: int, /) -> str: ...
