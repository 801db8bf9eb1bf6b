"""forward() and inverse() on arrays: the zone rules' ufuncs, the zone
argument's rule, and errcheck.  Series, DataArrays and dask DataFrames are
taken apart and put together again in _containers."""

from collections import namedtuple

import numpy as np

from . import _containers
from ._arguments import (
    WORDS,
    broadcast_together,
    coordinates,
    datum_step,
    flag_value,
    is_dask,
    max_offset_value,
    zone_values,
)
from ._results import (
    ForwardResult,
    ForwardResultWithHeight,
    InverseResult,
    InverseResultWithHeight,
)
from . import _vorquen
from ._vorquen import _refusal


# How a call converts: the limit in degrees, eastings without their zone
# prefix, and the datum step's numbers (None: no datum step, the
# coordinates are on the Krassovsky datum).
Rules = namedtuple("Rules", ["max_offset", "without_prefix", "step"])


class Direction:
    """One direction of the zone rules: its public name, the names of its
    inputs and outputs, and its ufuncs.  The coordinates are two values, or
    three with a height (which only the datum step takes)."""

    def __init__(self, name, inputs, result, result_with_height):
        self.name = name
        self.inputs = inputs
        self.results = {2: result, 3: result_with_height}
        self.forward = name == "forward"

    def names(self, values):
        """The coordinates' argument names."""
        return self.inputs + ("height",)[: len(values) - 2]

    def result(self, values, outputs):
        """The result for these coordinates of the ufunc's outputs."""
        return self.results[len(values)](*outputs)

    def rules(self, zone, max_offset, without_prefix, datum, operation, helmert,
              convention, outside_area, height, errcheck):
        """The call's Rules from its arguments, or the error they make
        (errcheck is checked here, and used by the caller)."""
        m = max_offset_value(self.name, max_offset)
        without_prefix = flag_value(self.name, "easting_without_prefix", without_prefix)
        flag_value(self.name, "errcheck", errcheck)
        if zone is None and without_prefix:
            raise ValueError(
                WORDS["needs_zone"].format(function=self.name, name="easting_without_prefix=True")
            )
        step = datum_step(self.name, datum, operation, helmert, convention, outside_area)
        if height is not None and step is None:
            raise ValueError(
                WORDS["height_needs_step"].format(
                    function=self.name, name="height", datum="datum",
                    operation="operation", helmert="helmert",
                )
            )
        return Rules(m, without_prefix, step)

    def ufunc(self, given_zone, rules, with_height):
        """The ufunc for these rules, with or without a given zone."""
        name = (
            f"_{self.name}_{'in_zone' if given_zone else 'automatic'}"
            f"{'_without_prefix' if rules.without_prefix else ''}"
            f"{'' if rules.step is None else '_wgs84'}"
            f"{'_height' if with_height else ''}"
        )
        return getattr(_vorquen, name)

    def call(self, zones, values, rules):
        """The ufunc's results (three, or four with a height) for these
        inputs."""
        step = () if rules.step is None else rules.step
        ufunc = self.ufunc(zones is not None, rules, len(values) == 3)
        given = () if zones is None else (zones,)
        return ufunc(*given, *values, rules.max_offset, *step)

    def convert(self, values, zone, rules, errcheck):
        """The result for any inputs: arrays, scalars, Series, DataArrays,
        dask arrays or dask DataFrame columns."""
        values = coordinates(self.name, self.names(values), values)
        adapt = _containers.adapter(self.name, values, zone)
        if adapt is not None:
            return adapt(self, values, zone, rules, errcheck)
        return self.on_arrays(values, zone, rules, errcheck)

    def scalars(self, values, zone, rules, errcheck):
        """The result for Python numbers and a Python int zone, the short
        way (a scalar call costs little more than the ufunc's own), or None
        for any other inputs and for errcheck's refused points."""
        if not all(_plain(v) for v in values):
            return None
        if zone is None or (type(zone) is int and 1 <= zone <= 60):
            result = self.result(values, self.call(zone, values, rules))
        else:
            return None
        return None if errcheck and result.zone == 0 else result

    def on_arrays(self, values, zone, rules, errcheck, label=None):
        """The result for numpy or dask arrays (or scalars); label(i) names
        the point at flat index i in errcheck's message."""
        if errcheck and any(is_dask(v) for v in values + (zone,)):
            raise TypeError(
                f"{self.name}(): errcheck=True needs values, and dask results "
                "are lazy: compute them, then look for zone 0"
            )
        zones = None if zone is None else zone_values(self.name, zone)
        if not any(is_dask(v) for v in values + (zones,)):
            given = () if zones is None else (("zone", zones),)
            broadcast_together(self.name, (*zip(self.names(values), values), *given))
        outputs = self.call(zones, values, rules)
        if np.ndim(outputs[0]) == 0 and any(isinstance(v, np.ndarray) for v in values):
            # numpy's ufuncs give scalars for 0-d arrays; arrays in, arrays
            # out, as the stubs say.
            outputs = tuple(np.asarray(o) for o in outputs)
        if errcheck:
            self.check(outputs[0], values, zones, rules, label)
        return self.result(values, outputs)

    def check(self, r1, values, zones, rules, label):
        """A ValueError naming the first refused point in the result's
        (broadcast) order, its inputs and why the rules refuse it.  Refused
        results are NaN (an accepted point never is); points whose input is
        missing (NaN) are missing, not refused."""
        *inputs, z = np.broadcast_arrays(
            *(np.asarray(v, dtype=float) for v in values),
            np.asarray(0 if zones is None else zones),
        )
        refused = np.isnan(r1)
        for v in inputs:
            refused &= ~np.isnan(v)
        if not np.any(refused):
            return
        flat = int(np.flatnonzero(refused)[0])
        bad = [float(v.ravel()[flat]) for v in inputs]
        z_bad = None if zones is None else int(z.ravel()[flat])
        if label is not None:
            where = repr(label(flat))
        else:
            where = str(np.unravel_index(flat, refused.shape) if refused.ndim > 1 else flat)
        why = _refusal(
            self.forward, bad[0], bad[1], z_bad, rules.max_offset, rules.without_prefix,
            rules.step, *bad[2:],
        )
        named = ", ".join(f"{n}={v!r}" for n, v in zip(self.names(values), bad))
        raise ValueError(
            WORDS["refused_point"].format(
                function=self.name, index=where, values=named, why=why,
                in_zone="" if z_bad is None else WORDS["in_zone"].format(zone=z_bad),
            )
        )


def _plain(value):
    """Whether value is a Python float or int (not a bool)."""
    return type(value) is float or type(value) is int


FORWARD = Direction("forward", ("lon", "lat"), ForwardResult, ForwardResultWithHeight)
INVERSE = Direction("inverse", ("x", "y"), InverseResult, InverseResultWithHeight)
