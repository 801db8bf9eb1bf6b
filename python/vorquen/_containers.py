"""forward() and inverse() on pandas Series, xarray DataArrays and dask
DataFrame columns: taken apart into arrays, converted, and put together
again with their index, coordinates or partitions.

pandas: Series in, Series out with the inputs' index (which must be the
same for every Series).  Nullable dtypes (``Float64``, ``Int32``, ...)
give nullable results: NA in gives NA out, and a refused point is NA (its
zone 0).  xarray: DataArrays in, DataArrays out (numpy or dask inside,
dask staying lazy).  dask DataFrames: converted partition by partition,
lazily, as three dask Series.
"""

import numpy as np


def _module_of(value):
    return type(value).__module__.split(".")[0]


def adapter(function, values, zone):
    """The function that converts these inputs (the coordinates, and the
    height if any), or None for arrays and scalars."""
    inputs = values + (zone,)
    modules = {_module_of(v) for v in inputs}
    if "dask" in modules and any(
        hasattr(v, "npartitions") and hasattr(v, "divisions") for v in inputs
    ):
        return _on_dask_frames
    if "xarray" in modules:
        return _on_data_arrays
    if "pandas" in modules:
        return _on_series
    return None


def _is_series(value):
    """Whether value is a pandas Series (not a list, whose ``index`` is a
    method, nor a pandas array, which has no index)."""
    return _module_of(value) == "pandas" and type(value).__name__ == "Series"


def _index_of(function, names, values):
    """The one index of the Series among values, or an error."""
    index = None
    for name, value in zip(names, values):
        if not _is_series(value):
            continue
        this = value.index
        if index is None:
            index = this
        elif not this.equals(index):
            raise ValueError(
                f"{function}(): the Series have different indexes ({names[0]} and "
                f"{name}); align them first"
            )
    return index


def _nullable(value):
    """Whether value holds a pandas nullable number type (Float64, Int32...)."""
    import pandas as pd

    dtype = getattr(value, "dtype", None)
    return isinstance(dtype, pd.api.extensions.ExtensionDtype) and dtype.kind in "iuf"


def _float_values(value):
    """A Series' values as float64, NA as NaN."""
    if hasattr(value, "to_numpy"):
        return value.to_numpy(dtype=np.float64, na_value=np.nan)
    return value


def _on_series(direction, values, zone, rules, errcheck):
    import pandas as pd

    names = direction.names(values) + ("zone",)
    index = _index_of(direction.name, names, values + (zone,))
    nullable = any(_nullable(v) for v in values + (zone,))
    floats = tuple(_float_values(v) for v in values)
    zv = zone
    if zone is not None and hasattr(zone, "to_numpy"):
        missing = np.asarray(zone.isna())
        if missing.any():
            # A point without a zone is missing: NaN in, so that it is
            # refused, never converted in a made-up zone.
            floats = tuple(np.where(missing, np.nan, v) for v in floats)
            zv = zone.fillna(1)
        zv = zv.to_numpy(dtype=zv.dtype.numpy_dtype if hasattr(zv.dtype, "numpy_dtype") else None)
    label = None if index is None else index.__getitem__
    result = direction.on_arrays(floats, zv, rules, errcheck, label=label)
    columns = []
    for name, values_out in zip(result._fields, result):
        if nullable and values_out.dtype.kind == "f":
            values_out = pd.array(values_out, dtype="Float64")  # NaN becomes NA
        columns.append(pd.Series(values_out, index=index, name=name))
    return direction.result(values, columns)


_UNITS = {"x": "m", "y": "m", "lon": "degrees_east", "lat": "degrees_north", "height": "m"}


def _on_data_arrays(direction, values, zone, rules, errcheck):
    import xarray as xr

    args = list(values) + ([] if zone is None else [zone])
    count = len(values)

    def convert(*arrays):
        zv = arrays[count] if len(arrays) > count else None
        return tuple(direction.on_arrays(arrays[:count], zv, rules, errcheck))

    fields = direction.results[count]._fields
    outputs = xr.apply_ufunc(
        convert, *args, output_core_dims=[[] for _ in fields], dask="allowed"
    )
    for name, output in zip(fields, outputs):
        output.name = name
        # The inputs' attributes describe the inputs: the outputs carry
        # their own units (CF conventions), the zone none.
        output.attrs = {"units": _UNITS[name]} if name in _UNITS else {}
    return direction.result(values, outputs)


def _on_dask_frames(direction, values, zone, rules, errcheck):
    import dask.dataframe as dd
    import pandas as pd

    if errcheck:
        raise TypeError(
            f"{direction.name}(): errcheck=True needs values, and dask results "
            "are lazy: compute them, then look for zone 0"
        )
    count = len(values)
    fields = direction.results[count]._fields
    # The columns' dtypes as the partitions will hold them: nullable Float64
    # for nullable inputs, as for pandas.
    coordinates = "Float64" if any(_nullable(v) for v in values + (zone,)) else np.float64
    meta = pd.DataFrame(
        {
            name: pd.Series(dtype=np.int32 if name == "zone" else coordinates)
            for name in fields
        }
    )

    def convert(*parts):
        if not any(hasattr(p, "index") for p in parts[:count]):
            raise TypeError(f"{direction.name}(): a dask DataFrame needs Series inputs")
        zv = parts[count] if len(parts) > count else None
        return _on_series(direction, parts[:count], zv, rules, False).to_frame()

    args = list(values) + ([] if zone is None else [zone])
    frame = dd.map_partitions(convert, *args, meta=meta)
    return direction.result(values, [frame[name] for name in fields])
