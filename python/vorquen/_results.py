"""The results of forward() and inverse(): named tuples of arrays (or
Series, DataArrays, dask collections: whatever the inputs were), with the
names GIS users know beside the library's own."""

from collections import namedtuple
import numpy as np


def _frame(result, names):
    """The result's columns as a DataFrame: pandas for values (the index of
    Series inputs kept; a scalar result one row), a lazy dask DataFrame for
    dask results, computed once when it is computed."""
    first = result[0]
    if hasattr(first, "__dask_graph__"):
        import dask.dataframe as dd

        if hasattr(first, "to_frame"):  # dask Series, of one DataFrame's partitions
            columns = [c.rename(n) for n, c in zip(names, result)]
        else:
            _one_dimensional(first)
            columns = [dd.from_dask_array(c, columns=n) for n, c in zip(names, result)]
        return dd.concat(columns, axis=1)
    import pandas as pd

    if np.ndim(first) == 0:
        return pd.DataFrame({name: [value] for name, value in zip(names, result)})
    _one_dimensional(first)
    index = getattr(first, "index", None)
    return pd.DataFrame({name: value for name, value in zip(names, result)}, index=index)


def _one_dimensional(values):
    if np.ndim(values) != 1:
        raise ValueError(
            f"to_frame() takes one-dimensional results, not {np.ndim(values)}-dimensional "
            "ones: ravel the inputs first"
        )


class _Result:
    """What every result has besides its fields."""

    __slots__ = ()

    def to_frame(self):
        """The result as a DataFrame with a column for each field: pandas
        (the index of Series inputs kept), or a lazy dask DataFrame for dask
        results."""
        return _frame(self, self._fields)


class _MapAxes(_Result):
    """forward()'s fields by the names of the map's axes."""

    __slots__ = ()

    @property
    def northing(self):
        """x: metres north of the equator."""
        return self.x

    @property
    def easting(self):
        """y: the zone-prefixed easting in metres."""
        return self.y


_ForwardResultFields = namedtuple("_ForwardResultFields", ["x", "y", "zone"])


class ForwardResult(_ForwardResultFields, _MapAxes):
    """forward()'s result: northing x and zone-prefixed easting y in
    metres (NaN, or NA in nullable results, for a refused point), and the
    zone of each point (int32; 0 for a refused point).  ``northing`` and
    ``easting`` are x and y by the names of the map's axes."""

    __slots__ = ()


_ForwardResultWithHeightFields = namedtuple("_ForwardResultWithHeightFields", ["x", "y", "zone", "height"])


class ForwardResultWithHeight(_ForwardResultWithHeightFields, _MapAxes):
    """forward()'s result where heights were given: ForwardResult's fields
    and the height above the Krassovsky ellipsoid in metres (NaN, or NA,
    for a refused point)."""

    __slots__ = ()


_InverseResultFields = namedtuple("_InverseResultFields", ["lon", "lat", "zone"])


class InverseResult(_InverseResultFields, _Result):
    """inverse()'s result: longitude and latitude in decimal degrees (NaN,
    or NA in nullable results, for a refused point), and the zone of each
    point (int32; 0 for a refused point)."""

    __slots__ = ()


_InverseResultWithHeightFields = namedtuple("_InverseResultWithHeightFields", ["lon", "lat", "zone", "height"])


class InverseResultWithHeight(_InverseResultWithHeightFields, _Result):
    """inverse()'s result where heights were given: InverseResult's fields
    and the height above the WGS 84 ellipsoid in metres (NaN, or NA, for a
    refused point)."""

    __slots__ = ()
