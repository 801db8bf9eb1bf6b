"""Lazy evaluation of vorquen's ufuncs on dask arrays.

dask hands a ufunc with more than one output to the function of the same
name in ``dask.array.ufunc``; vorquen's are registered there.  Each runs
as numpy's own ufuncs run on dask (``elemwise``: operands broadcast, numpy
arrays and scalars mixed in, chunks unified whatever their sizes), once
per block, and its outputs are taken apart block by block, so that
``lb_to_xy(50, dlon, dlat)`` returns dask arrays computed chunk by chunk.
``out=`` and ``where=`` write into existing arrays, which lazy results
cannot do: they are refused when the call is made.  The registration waits
until dask.array is imported: importing vorquen never imports dask.
"""

import importlib.abc
import importlib.util
import operator
import sys

import numpy as np

# The public function each ufunc serves, for the messages.
_PUBLIC_NAMES = {
    "lb_to_xy": "lb_to_xy",
    "xy_to_lb": "xy_to_lb",
    "_forward_automatic": "forward",
    "_forward_in_zone": "forward",
    "_inverse_automatic": "inverse",
    "_inverse_in_zone": "inverse",
    "_inverse_in_zone_without_prefix": "inverse",
    "_forward_automatic_wgs84": "forward",
    "_forward_in_zone_wgs84": "forward",
    "_inverse_automatic_wgs84": "inverse",
    "_inverse_in_zone_wgs84": "inverse",
    "_inverse_in_zone_without_prefix_wgs84": "inverse",
    "_forward_automatic_wgs84_height": "forward",
    "_forward_in_zone_wgs84_height": "forward",
    "_inverse_automatic_wgs84_height": "inverse",
    "_inverse_in_zone_wgs84_height": "inverse",
    "_inverse_in_zone_without_prefix_wgs84_height": "inverse",
}


class _MultiOutputOnDask:
    """A ufunc with several outputs applied to dask arrays, block by block."""

    def __init__(self, ufunc):
        self._ufunc = ufunc
        self._public = _PUBLIC_NAMES[ufunc.__name__]
        self._output_dtypes = tuple(
            np.dtype(t) for t in ufunc.types[-1].split("->")[1]
        )
        self.__name__ = ufunc.__name__
        self.__doc__ = ufunc.__doc__

    def __call__(self, *args, **kwargs):
        from dask.array.core import Array, elemwise
        from dask.core import flatten
        from dask.highlevelgraph import HighLevelGraph

        for keyword in ("out", "where"):
            if keyword in kwargs:
                raise TypeError(
                    f"{self._public}(): {keyword}= does not work on dask arrays, "
                    "whose values exist only once computed; use the returned "
                    "arrays (or compute the inputs first)"
                )
        if kwargs:
            raise TypeError(
                f"{self._public}(): unexpected keyword arguments on dask arrays: "
                + ", ".join(sorted(kwargs))
            )
        # One task per block gives the tuple of outputs; each output takes
        # its element, block by block.
        blocks = elemwise(self._ufunc, *args, dtype=object)
        outputs = []
        for i, dtype in enumerate(self._output_dtypes):
            name = f"{self.__name__}-{i}-{blocks.name}"
            layer = {
                (name,) + key[1:]: (operator.getitem, key, i)
                for key in flatten(blocks.__dask_keys__())
            }
            graph = HighLevelGraph.from_collections(name, layer, dependencies=[blocks])
            outputs.append(Array(graph, name, chunks=blocks.chunks, dtype=dtype))
        return tuple(outputs)


def _register(module):
    from . import _vorquen

    for name in _PUBLIC_NAMES:
        if not hasattr(module, name):
            setattr(module, name, _MultiOutputOnDask(getattr(_vorquen, name)))


class _AfterDaskImport(importlib.abc.MetaPathFinder):
    """Registers the ufuncs once dask.array.ufunc has been imported."""

    def find_spec(self, fullname, path, target=None):
        if fullname != "dask.array.ufunc":
            return None
        sys.meta_path.remove(self)
        found = importlib.util.find_spec(fullname)
        if found is None or found.loader is None:
            return found
        exec_module = found.loader.exec_module

        def exec_and_register(module):
            exec_module(module)
            _register(module)

        found.loader.exec_module = exec_and_register
        return found


def register_with_dask():
    if "dask.array.ufunc" in sys.modules:
        _register(sys.modules["dask.array.ufunc"])
    elif not any(isinstance(f, _AfterDaskImport) for f in sys.meta_path):
        sys.meta_path.insert(0, _AfterDaskImport())
