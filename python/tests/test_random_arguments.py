"""Every function of the package on random arguments from a seeded
generator (VORQUEN_RANDOM_SEED, 1 unless set; VORQUEN_RANDOM_CALLS calls,
3000 unless set): numbers of every kind, Python and numpy scalars of every
dtype, lists, tuples, arrays of every dtype and shape that broadcasts (or
does not), zones of every integer type and of none, the keyword arguments
with good and bad values.  Each call either raises a TypeError or
ValueError whose message names the function (numpy's own for the ufuncs),
or returns results of the right kind and shape: a point's numbers finite
(its zone 1..60) or NaN (zone 0) where the rules refuse it, equal point by
point to the same function called on that point alone with Python floats,
and the zone rules' accepted points equal to the library's own ufuncs.
Never another exception, never another value.
"""

import math
import os
import random
import re
from pathlib import Path

import numpy as np

import vorquen
from conftest import same_bits

SEED = int(os.environ.get("VORQUEN_RANDOM_SEED", "1"))
CALLS = int(os.environ.get("VORQUEN_RANDOM_CALLS", "3000"))

SPECIAL = [math.nan, math.inf, -math.inf, -0.0, 0.0, 1e308, -1e308, 5e-324,
           180.0, -180.0, 90.0, -90.0, 89.999999, 4.5, 9.0, 9.0000001,
           2.0 ** 31, -(2.0 ** 31), 0.5]
HELMERT = [23.57, -140.95, -79.8, 0.0, -0.35, -0.79, -0.22]


def guide_operations():
    """The EPSG codes of the datum guide's table of operations, in its
    order: the library's own (the test docs.operations holds the guide to
    it), so that a new operation is drawn too."""
    guide = Path(__file__).resolve().parents[2] / "docs" / "datum.md"
    rows = guide.read_text(encoding="utf-8").split("## The operations\n", 1)[1]
    codes = [int(m) for m in re.findall(r"^\| (\d+) \|", rows.split("\n## ", 1)[0],
                                        re.MULTILINE)]
    assert codes, f"no operations in {guide}"
    return codes


OPERATIONS = guide_operations()


class Arguments:
    """The random values of one call, from one seeded generator."""

    def __init__(self, rng):
        self.rng = rng

    def chance(self, p):
        return self.rng.random() < p

    def pick(self, options):
        return options[self.rng.randrange(len(options))]

    def number(self, kind):
        r = self.rng
        way = r.randrange(6)
        if way == 0:
            return self.pick(SPECIAL)
        if way == 1:
            return (r.random() - 0.5) * 10.0 ** r.randrange(12)
        return {
            "lon": lambda: r.random() * 400 - 200,
            "lat": lambda: r.random() * 200 - 100,
            "x": lambda: r.random() * 1.2e7 - 1e6,
            "y": lambda: (r.randrange(62) - 30) * 1e6 + r.random() * 1e6,
            "height": lambda: r.random() * 2e4 - 1e3,
        }[kind]()

    def junk(self):
        return self.pick([
            None, True, np.bool_(False), "118", b"118", 1 + 2j, {}, [1, "a"],
            [[1.0], [2.0, 3.0]], object(), np.array(["118"]), np.datetime64("2020"),
            np.array([1 + 1j]), np.array([True, False]), np.array([None, 1.0]),
        ])

    def coordinate(self, kind, shape):
        """A number, or values of that shape in one of the forms the
        package takes; now and then anything else."""
        if self.chance(0.04):
            return self.junk()
        if shape is None:
            return self.pick([
                lambda v: v, lambda v: v, np.float64, np.float32, np.float16,
                lambda v: int(v) if math.isfinite(v) and abs(v) < 2 ** 62 else v,
                lambda v: np.int64(v) if math.isfinite(v) and abs(v) < 2 ** 62 else v,
                lambda v: np.array(v),
            ])(self.number(kind))
        size = int(np.prod(shape))
        values = np.array([self.number(kind) for _ in range(size)]).reshape(shape)
        form = self.rng.randrange(7)
        if form == 0:
            return values.tolist()
        if form == 1:
            return tuple(values.ravel().tolist()) if len(shape) == 1 else values
        if form == 2:
            return values.astype(np.float32)
        if form == 3:
            finite = np.where(np.isfinite(values) & (np.abs(values) < 2e9), values, 0)
            return finite.astype(self.pick([np.int32, np.int64, np.uint8, np.int16]))
        if form == 4:
            # Strided: every other value of a longer array.
            wide = np.repeat(values[..., np.newaxis], 2, axis=-1)
            return wide[..., 0]
        return values

    def shapes(self):
        """The two coordinates' shapes: scalars, equal shapes, shapes that
        broadcast, or ones that do not."""
        way = self.rng.randrange(6)
        if way == 0:
            return None, None
        n = self.pick([0, 1, 2, 3, 7, 64, 300])
        if way == 1:
            return (n,), None
        if way == 2:
            return None, (n,)
        if way == 3:
            return (2, 3), (3,)
        if way == 4 and self.chance(0.2):
            return (n,), (n + 1,)
        return (n,), (n,)

    def zone(self, shape):
        return self.pick([
            lambda: None, lambda: 1 + self.rng.randrange(60),
            lambda: 1 + self.rng.randrange(60),
            lambda: self.pick([0, 61, -1, 2 ** 31, 2 ** 40, 50.0, True]),
            lambda: self.pick([np.int8, np.uint16, np.int32, np.uint64])(
                1 + self.rng.randrange(60)),
            lambda: (np.array([1 + self.rng.randrange(60) for _ in range(shape[-1])],
                              dtype=self.pick([np.int32, np.int64, np.uint8]))
                     if shape else 50),
            lambda: [1 + self.rng.randrange(62) for _ in range(shape[-1])] if shape else [50],
            self.junk,
        ])()

    def keywords(self, name, shape):
        """Keywords of the function's own, with good values for most calls
        (so that most get as far as converting) and any for the rest."""
        good = self.chance(0.65)

        def choose(valid, invalid):
            return self.pick(valid if good else valid + invalid)

        k = {}
        zone_rules = name in ("forward", "inverse")
        if zone_rules and self.chance(0.3):
            k["max_offset"] = choose([self.rng.random() * 9, 0, 9, np.float32(3)],
                                     [-0.1, 9.5, math.nan, "4.5", True])
        if name == "inverse" and self.chance(0.2):
            k["easting_without_prefix"] = choose([True, False], [1, "yes"])
        step = self.rng.randrange(4) if self.chance(0.5) else None
        if step == 0 or (not good and self.chance(0.3)):
            k["datum"] = choose(["pulkovo-1942", "beijing-1954"], ["wgs-84", 1942, None])
        if step == 1 or (not good and self.chance(0.3)):
            k["operation"] = choose(OPERATIONS + [np.int64(5044)],
                                    [4326, 0, 15918.5, "5044", True, None])
        if step == 2 or (not good and self.chance(0.3)):
            k["helmert"] = choose([
                [v * (1 + (self.rng.random() - 0.5) * 0.01) for v in HELMERT],
                np.array(HELMERT),
            ], [
                [(self.rng.random() - 0.5) * 10.0 ** self.rng.randrange(20) for _ in HELMERT],
                HELMERT[:6], HELMERT[:6] + ["x"], "1,2,3",
            ])
            k["convention"] = choose(["position-vector", "coordinate-frame"], ["frame", 1])
        if step == 3:
            k["datum"] = "pulkovo-1942"
            k["operation"] = choose([5044, 1267, 15865], [15918])
        if "operation" in k and self.chance(0.3):
            k["outside_area"] = choose([True, False], [1, None])
        if k and self.chance(0.4):
            k["height"] = self.coordinate("height", shape)
        if self.chance(0.3):
            k["errcheck"] = choose([True, False], [0])
        if not good and self.chance(0.1):
            k[self.pick(["zones", "Zone", "maxoffset", "out_zone"])] = 1
        return k


def point_of(value, shape, index):
    """The value of point `index` (an index into the broadcast shape) as a
    Python float, or the value itself for one that stands for every point."""
    if shape is None:
        return float(np.asarray(value, dtype=np.float64))
    return float(np.broadcast_to(np.asarray(value, dtype=np.float64), shape)[index])


def attempt(call):
    try:
        return call(), None
    except Exception as error:  # every kind is looked at
        return None, error


class Problem(Exception):
    """What is wrong with a call."""


def check_error(name, error):
    if not isinstance(error, (TypeError, ValueError)):
        raise Problem(f"raised {type(error).__name__}: {error}")
    message = str(error)
    # The ufuncs' errors are numpy's (types, shapes that do not broadcast).
    ufunc = name not in ("forward", "inverse")
    # Python's own for a keyword the function does not take: "name() got".
    if not message or (not ufunc and not message.startswith(f"{name}()")):
        raise Problem(f"raised a {type(error).__name__} that does not name the function: "
                      f"{message}")


def broadcast(a, b):
    return np.broadcast_shapes(np.shape(np.asarray(a)), np.shape(np.asarray(b)))


def check_rules_call(name, a, b, zone, keywords, result):
    """forward() or inverse(): the fields, each point as alone, accepted
    points the library's."""
    fields = ("x", "y") if name == "forward" else ("lon", "lat")
    with_height = keywords.get("height") is not None
    expected_type = {
        ("forward", False): vorquen.ForwardResult,
        ("forward", True): vorquen.ForwardResultWithHeight,
        ("inverse", False): vorquen.InverseResult,
        ("inverse", True): vorquen.InverseResultWithHeight,
    }[name, with_height]
    if type(result) is not expected_type:
        raise Problem(f"gave a {type(result).__name__}")
    parts = [np.asarray(v) for v in result]
    shapes = [np.shape(a), np.shape(b)] + ([np.shape(keywords["height"])] if with_height else [])
    if zone is not None and not isinstance(zone, (int, np.integer)):
        shapes.append(np.shape(zone))
    shape = np.broadcast_shapes(*[np.shape(np.asarray(s)) if not isinstance(s, tuple) else s
                                  for s in shapes])
    for part, kind in zip(parts, ["f8", "f8", "i4", "f8"]):
        if part.shape != shape or part.dtype != np.dtype(kind):
            raise Problem(f"gave {part.dtype} values of shape {part.shape} for {shape}")
    size = int(np.prod(shape))
    rng = random.Random(size)
    for flat in {0, size - 1, rng.randrange(max(size, 1)), rng.randrange(max(size, 1))}:
        if flat < 0 or flat >= size:
            continue
        index = np.unravel_index(flat, shape) if shape else ()
        values = [part[index] for part in parts]
        zone_out = int(values[2])
        numbers = [values[0], values[1]] + values[3:]
        accepted = zone_out != 0
        if accepted and not (1 <= zone_out <= 60 and all(math.isfinite(v) for v in numbers)):
            raise Problem(f"point {index}: {values}")
        if not accepted and not (math.isnan(values[0]) and math.isnan(values[1])):
            raise Problem(f"point {index}: refused, yet {values}")
        alone = dict(keywords)
        if with_height:
            alone["height"] = point_of(keywords["height"], shape, index)
        one_zone = zone
        if zone is not None and not isinstance(zone, (int, np.integer)):
            one_zone = int(np.broadcast_to(np.asarray(zone), shape)[index])
        u, w = point_of(a, shape, index), point_of(b, shape, index)
        single, error = attempt(lambda: getattr(vorquen, name)(u, w, one_zone, **alone))
        if error is not None:
            raise Problem(f"point {index} alone raised {error}")
        if not all(same_bits(np.float64(v), np.float64(s)) for v, s in zip(values, single)):
            raise Problem(f"point {index}: {values}, alone {list(single)}")
        datum_step = any(keywords.get(k) is not None for k in ("datum", "operation", "helmert"))
        if accepted and not datum_step:
            if name == "forward" and -180 <= u < 180:
                want = vorquen.lb_to_xy(zone_out, u, w)
            elif name == "inverse" and not keywords.get("easting_without_prefix"):
                want = vorquen.xy_to_lb(zone_out, u, w)
                if not -180 <= want[0] < 180:
                    continue
            else:
                continue
            if not (same_bits(values[0], want[0]) and same_bits(values[1], want[1])):
                raise Problem(f"point {index}: {values}, the library {list(want)}")


def check_ufunc_call(name, args, result):
    """The ufuncs: numpy's shapes, and each point as alone."""
    if name in ("lb_to_xy", "xy_to_lb"):
        if not (isinstance(result, tuple) and len(result) == 2):
            raise Problem(f"gave {result!r}")
        shape = np.broadcast_shapes(*[np.shape(np.asarray(v)) for v in args])
        for part in result:
            if np.shape(part) != shape or np.asarray(part).dtype != np.float64:
                raise Problem(f"gave {np.asarray(part).dtype} of shape {np.shape(part)}")
        size = int(np.prod(shape))
        if size:
            index = np.unravel_index(size - 1, shape) if shape else ()
            zone = int(np.broadcast_to(np.asarray(args[0]), shape)[index])
            u = point_of(args[1], shape, index)
            w = point_of(args[2], shape, index)
            single = getattr(vorquen, name)(zone, u, w)
            for part, s in zip(result, single):
                if not same_bits(np.asarray(part)[index], np.float64(s)):
                    raise Problem(f"point {index}: {np.asarray(part)[index]}, alone {s}")
    else:
        zones = np.asarray(result)
        if zones.dtype != np.int32 or np.any((zones < 0) | (zones > 60)):
            raise Problem(f"gave {zones.dtype} zones {zones.ravel()[:4]}")


def random_call(args, name):
    """The call's function, positional arguments and keywords."""
    if name in ("forward", "inverse"):
        kinds = ("lon", "lat") if name == "forward" else ("x", "y")
        sa, sb = args.shapes()
        a, b = args.coordinate(kinds[0], sa), args.coordinate(kinds[1], sb)
        shape = sa or sb
        zone = args.zone(shape) if args.chance(0.6) else None
        return (a, b, zone), args.keywords(name, shape)
    if name in ("lb_to_xy", "xy_to_lb"):
        kinds = ("lon", "lat") if name == "lb_to_xy" else ("x", "y")
        sa, sb = args.shapes()
        zone = args.pick([lambda: 1 + args.rng.randrange(60), lambda: args.pick([0, -5, 61]),
                          lambda: args.zone(sa or sb)])()
        return (zone, args.coordinate(kinds[0], sa), args.coordinate(kinds[1], sb)), {}
    kind = "lon" if name == "zone_of_longitude" else "y"
    return (args.coordinate(kind, args.pick([None, (5,)])),), {}


def describe(value):
    if isinstance(value, np.ndarray) and value.size > 4:
        return f"array({value.ravel()[:4].tolist()}..., dtype={value.dtype}, shape={value.shape})"
    if isinstance(value, list) and len(value) > 4:
        return f"{value[:4]!r}[...{len(value)}]"
    return repr(value)


def test_random_arguments():
    args = Arguments(random.Random(SEED))
    names = ["forward", "inverse", "lb_to_xy", "xy_to_lb", "zone_of_longitude",
             "zone_of_easting"]
    failures = []
    for call in range(CALLS):
        name = args.pick(names)
        with np.errstate(all="ignore"):  # float32 copies of huge numbers
            positional, keywords = random_call(args, name)
        function = getattr(vorquen, name)
        if name in ("forward", "inverse") and positional[2] is None and args.chance(0.5):
            positional = positional[:2]
        with np.errstate(all="ignore"):
            result, error = attempt(lambda: function(*positional, **keywords))
        try:
            if error is not None:
                check_error(name, error)
            elif name in ("forward", "inverse"):
                zone = positional[2] if len(positional) > 2 else None
                check_rules_call(name, positional[0], positional[1], zone, keywords, result)
            else:
                check_ufunc_call(name, positional, result)
        except Problem as problem:
            failures.append(
                f"call {call}: {name}({', '.join(describe(p) for p in positional)}, "
                f"{', '.join(f'{k}={describe(v)}' for k, v in keywords.items())}) {problem}")
    assert not failures, "\n".join(failures[:20])
