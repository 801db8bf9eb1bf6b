"""forward() and inverse() on arrays: the zone rules' ufuncs, the zone
argument's rule, and errcheck.  Series, DataArrays and dask DataFrames are
taken apart and put together again in _containers."""

from collections import namedtuple

import numpy as np

from . import _containers
from ._arguments import coordinates, datum_step, is_dask, max_offset_value, zone_values
from ._results import ForwardResult, InverseResult
from . import _vorquen
from ._vorquen import _refusal


# How a call converts: the limit in degrees, eastings without their zone
# prefix, and the datum step's numbers (None: no datum step, the
# coordinates are on the Krassovsky datum).
Rules = namedtuple("Rules", ["max_offset", "without_prefix", "step"])


class Direction:
    """One direction of the zone rules: its public name, the names of its
    inputs and outputs, and its ufuncs."""

    def __init__(self, name, inputs, result):
        self.name = name
        self.inputs = inputs
        self.result = result
        self.forward = name == "forward"

    def rules(self, zone, max_offset, without_prefix, datum, operation, helmert,
              convention, outside_area):
        """The call's Rules from its arguments, or the error they make."""
        m = max_offset_value(self.name, max_offset)
        if zone is None and without_prefix:
            raise ValueError(f"{self.name}(): easting_without_prefix=True needs a zone")
        step = datum_step(self.name, datum, operation, helmert, convention, outside_area)
        return Rules(m, without_prefix, step)

    def ufunc(self, given_zone, rules):
        """The ufunc for these rules, with or without a given zone."""
        name = (
            f"_{self.name}_{'in_zone' if given_zone else 'automatic'}"
            f"{'_without_prefix' if rules.without_prefix else ''}"
            f"{'' if rules.step is None else '_wgs84'}"
        )
        return getattr(_vorquen, name)

    def call(self, zones, a, b, rules):
        """The ufunc's three results for these inputs."""
        step = () if rules.step is None else rules.step
        if zones is None:
            return self.ufunc(False, rules)(a, b, rules.max_offset, *step)
        return self.ufunc(True, rules)(zones, a, b, rules.max_offset, *step)

    def convert(self, a, b, zone, rules, errcheck):
        """The result for any inputs: arrays, scalars, Series, DataArrays,
        dask arrays or dask DataFrame columns."""
        a, b = coordinates(self.name, self.inputs, (a, b))
        adapt = _containers.adapter(self.name, a, b, zone)
        if adapt is not None:
            return adapt(self, a, b, zone, rules, errcheck)
        return self.on_arrays(a, b, zone, rules, errcheck)

    def scalars(self, a, b, zone, rules, errcheck):
        """The result for Python numbers and a Python int zone, the short
        way (a scalar call costs little more than the ufunc's own), or None
        for any other inputs and for errcheck's refused points."""
        if not (_plain(a) and _plain(b)):
            return None
        if zone is None or (type(zone) is int and 1 <= zone <= 60):
            result = self.result(*self.call(zone, a, b, rules))
        else:
            return None
        return None if errcheck and result.zone == 0 else result

    def on_arrays(self, a, b, zone, rules, errcheck, label=None):
        """The result for numpy or dask arrays (or scalars); label(i) names
        the point at flat index i in errcheck's message."""
        if errcheck and (is_dask(a) or is_dask(b) or is_dask(zone)):
            raise TypeError(
                f"{self.name}(): errcheck=True needs values, and dask results "
                "are lazy: compute them, then look for zone 0"
            )
        zones = None if zone is None else zone_values(self.name, zone)
        r1, r2, z = self.call(zones, a, b, rules)
        if np.ndim(r1) == 0 and (isinstance(a, np.ndarray) or isinstance(b, np.ndarray)):
            # numpy's ufuncs give scalars for 0-d arrays; arrays in, arrays
            # out, as the stubs say.
            r1, r2, z = np.asarray(r1), np.asarray(r2), np.asarray(z)
        if errcheck:
            self.check(r1, a, b, zones, rules, label)
        return self.result(r1, r2, z)

    def check(self, r1, a, b, zones, rules, label):
        """A ValueError naming the first refused point in the result's
        (broadcast) order, its inputs and why the rules refuse it.  Refused
        results are NaN (an accepted point never is); points whose input is
        missing (NaN) are missing, not refused."""
        a, b, z = np.broadcast_arrays(
            np.asarray(a, dtype=float),
            np.asarray(b, dtype=float),
            np.asarray(0 if zones is None else zones),
        )
        refused = np.isnan(r1) & ~np.isnan(a) & ~np.isnan(b)
        if not np.any(refused):
            return
        flat = int(np.flatnonzero(refused)[0])
        a_bad, b_bad = float(a.ravel()[flat]), float(b.ravel()[flat])
        z_bad = None if zones is None else int(z.ravel()[flat])
        if label is not None:
            where = repr(label(flat))
        else:
            where = str(np.unravel_index(flat, refused.shape) if refused.ndim > 1 else flat)
        why = _refusal(
            self.forward, a_bad, b_bad, z_bad, rules.max_offset, rules.without_prefix,
            rules.step,
        )
        given = "" if z_bad is None else f" in zone {z_bad}"
        raise ValueError(
            f"{self.name}(): point {where} ({self.inputs[0]}={a_bad!r}, "
            f"{self.inputs[1]}={b_bad!r}){given}: {why}"
        )


def _plain(value):
    """Whether value is a Python float or int (not a bool)."""
    return type(value) is float or type(value) is int


FORWARD = Direction("forward", ("lon", "lat"), ForwardResult)
INVERSE = Direction("inverse", ("x", "y"), InverseResult)
