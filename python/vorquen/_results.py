"""The results of forward() and inverse(): named tuples of arrays (or
Series, DataArrays, dask collections: whatever the inputs were), with the
names GIS users know beside the library's own."""

from typing import Any, NamedTuple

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
        """The result as a DataFrame with columns x, y and zone: pandas (the
        index of Series inputs kept), or a lazy dask DataFrame for dask
        results."""
        return _frame(self, self._fields)


class InverseResult(NamedTuple):
    """inverse()'s result: longitude and latitude in decimal degrees (NaN,
    or NA in nullable results, for a refused point), and the zone of each
    point (int32; 0 for a refused point)."""

    lon: Any
    lat: Any
    zone: Any

    def to_frame(self):
        """The result as a DataFrame with columns lon, lat and zone: pandas
        (the index of Series inputs kept), or a lazy dask DataFrame for dask
        results."""
        return _frame(self, self._fields)
