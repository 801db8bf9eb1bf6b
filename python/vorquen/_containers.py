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


def adapter(function, a, b, zone):
    """The function that converts these inputs, or None for arrays and
    scalars."""
    modules = {_module_of(v) for v in (a, b, zone)}
    if "dask" in modules and any(
        hasattr(v, "npartitions") and hasattr(v, "divisions") for v in (a, b, zone)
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


def _on_series(direction, a, b, zone, rules, errcheck):
    import pandas as pd

    names = direction.inputs + ("zone",)
    index = _index_of(direction.name, names, (a, b, zone))
    nullable = any(_nullable(v) for v in (a, b, zone))
    av, bv = _float_values(a), _float_values(b)
    zv = zone
    if zone is not None and hasattr(zone, "to_numpy"):
        missing = np.asarray(zone.isna())
        if missing.any():
            # A point without a zone is missing: NaN in, so that it is
            # refused, never converted in a made-up zone.
            av = np.where(missing, np.nan, av)
            bv = np.where(missing, np.nan, bv)
            zv = zone.fillna(1)
        zv = zv.to_numpy(dtype=zv.dtype.numpy_dtype if hasattr(zv.dtype, "numpy_dtype") else None)
    label = None if index is None else index.__getitem__
    result = direction.on_arrays(av, bv, zv, rules, errcheck, label=label)
    columns = []
    for name, values in zip(result._fields, result):
        if nullable and values.dtype.kind == "f":
            values = pd.array(values, dtype="Float64")  # NaN becomes NA
        columns.append(pd.Series(values, index=index, name=name))
    return direction.result(*columns)


_UNITS = {"x": "m", "y": "m", "lon": "degrees_east", "lat": "degrees_north"}


def _on_data_arrays(direction, a, b, zone, rules, errcheck):
    import xarray as xr

    args = [a, b] + ([] if zone is None else [zone])

    def convert(av, bv, zv=None):
        return tuple(direction.on_arrays(av, bv, zv, rules, errcheck))

    outputs = xr.apply_ufunc(convert, *args, output_core_dims=[[], [], []], dask="allowed")
    for name, output in zip(direction.result._fields, outputs):
        output.name = name
        # The inputs' attributes describe the inputs: the outputs carry
        # their own units (CF conventions), the zone none.
        output.attrs = {"units": _UNITS[name]} if name in _UNITS else {}
    return direction.result(*outputs)


def _on_dask_frames(direction, a, b, zone, rules, errcheck):
    import dask.dataframe as dd
    import pandas as pd

    if errcheck:
        raise TypeError(
            f"{direction.name}(): errcheck=True needs values, and dask results "
            "are lazy: compute them, then look for zone 0"
        )
    fields = direction.result._fields
    # The columns' dtypes as the partitions will hold them: nullable Float64
    # for nullable inputs, as for pandas.
    coordinates = "Float64" if any(_nullable(v) for v in (a, b, zone)) else np.float64
    meta = pd.DataFrame(
        {
            fields[0]: pd.Series(dtype=coordinates),
            fields[1]: pd.Series(dtype=coordinates),
            fields[2]: pd.Series(dtype=np.int32),
        }
    )

    def convert(av, bv, zv=None):
        if not hasattr(av, "index") and not hasattr(bv, "index"):
            raise TypeError(f"{direction.name}(): a dask DataFrame needs Series inputs")
        return _on_series(direction, av, bv, zv, rules, False).to_frame()

    args = [a, b] + ([] if zone is None else [zone])
    frame = dd.map_partitions(convert, *args, meta=meta)
    return direction.result(*(frame[name] for name in fields))
