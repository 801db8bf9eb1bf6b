"""The results of forward() and inverse(): named tuples of arrays (or
Series, DataArrays, dask collections: whatever the inputs were), with the
names GIS users know beside the library's own."""

from typing import Any, NamedTuple


def _frame(result, names):
    import pandas as pd

    index = getattr(result[0], "index", None)
    return pd.DataFrame({name: value for name, value in zip(names, result)}, index=index)


class ForwardResult(NamedTuple):
    """forward()'s result: northing x and zone-prefixed easting y in
    metres (NaN, or NA in nullable results, for a refused point), and the
    zone of each point (int32; 0 for a refused point).  ``northing`` and
    ``easting`` are x and y by the names of the map's axes."""

    x: Any
    y: Any
    zone: Any

    @property
    def northing(self):
        """x: metres north of the equator."""
        return self.x

    @property
    def easting(self):
        """y: the zone-prefixed easting in metres."""
        return self.y

    def to_frame(self):
        """The result as a pandas DataFrame with columns x, y and zone (the
        index of Series inputs kept)."""
        return _frame(self, self._fields)


class InverseResult(NamedTuple):
    """inverse()'s result: longitude and latitude in decimal degrees (NaN,
    or NA in nullable results, for a refused point), and the zone of each
    point (int32; 0 for a refused point)."""

    lon: Any
    lat: Any
    zone: Any

    def to_frame(self):
        """The result as a pandas DataFrame with columns lon, lat and zone
        (the index of Series inputs kept)."""
        return _frame(self, self._fields)
