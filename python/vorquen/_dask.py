"""Lazy evaluation of vorquen's ufuncs on dask arrays.

dask hands a ufunc with more than one output to the function of the same
name in ``dask.array.ufunc``; vorquen's are registered there, each as a
``dask.array.apply_gufunc`` call with scalar core dimensions, so that
``lb_to_xy(50, dlon, dlat)`` returns dask arrays computed chunk by chunk.
The registration waits until dask.array is imported: importing vorquen
never imports dask.
"""

import importlib.abc
import importlib.util
import sys

import numpy as np


class _GufuncOnDask:
    """A multi-output ufunc applied to dask arrays, block by block."""

    def __init__(self, ufunc):
        self._ufunc = ufunc
        self._signature = (
            ",".join(["()"] * ufunc.nin) + "->" + ",".join(["()"] * ufunc.nout)
        )
        self.__name__ = ufunc.__name__
        self.__doc__ = ufunc.__doc__

    def __call__(self, *args, **kwargs):
        import dask.array as da

        outputs = self._ufunc.types[0].split("->")[1]
        return da.apply_gufunc(
            self._ufunc,
            self._signature,
            *args,
            output_dtypes=tuple(np.dtype(t) for t in outputs),
            **kwargs,
        )


def _register(module):
    from . import _vorquen

    for name in ("lb_to_xy", "xy_to_lb", "_forward_automatic",
                 "_forward_in_zone", "_inverse_automatic", "_inverse_in_zone",
                 "_inverse_in_zone_without_prefix"):
        if not hasattr(module, name):
            setattr(module, name, _GufuncOnDask(getattr(_vorquen, name)))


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
