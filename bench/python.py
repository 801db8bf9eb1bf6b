#!/usr/bin/env python3
"""Vorquen in Python against pyproj and the ctypes idiom, on the same
1 000 000 random points of zone 50 (|L - 117| <= 3 deg, |B| <= 84 deg),
all in one run: ns per point and ratios.

    /usr/bin/python3 bench/python.py [build-dir]     (build-dir: found as
                                                      docs/benchmarks.md says)
    /usr/bin/python3 bench/python.py --memory        (peak memory, 10^8 points)
    /usr/bin/python3 bench/python.py --datum         (WGS 84 in and out, against pyproj)

The ufunc and pyproj figures are given twice: as a fresh process finds
glibc's allocator, and once more in a child whose allocator keeps freed
memory (MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_): there repeated
calls reuse their output arrays' pages instead of faulting in new ones.

Needs the vorquen package importable (pip install, or PYTHONPATH=
<build>/python), pyproj, and for the C figure <build>/bin/vorquen-bench;
dask and distributed for the two-process figure."""

import ctypes
import json
import os
import subprocess
import sys
import time

import numpy as np

import vorquen

N = 1_000_000


def build_dir():
    """The build tree for the C figures, by the shell benchmarks' rule
    (bench/common.sh's build_dir: the argument, $VORQUEN_BUILD, the build
    tree this was started in, the one in the repository's root), or None,
    with the reason printed, when that rule finds none."""
    given = [a for a in sys.argv[1:] if not a.startswith("--")]
    found = subprocess.run(
        ["bash", "-c", 'START=$PWD; cd "$0/.." && source bench/common.sh && build_dir "$1"',
         os.path.dirname(os.path.abspath(__file__)), given[0] if given else ""],
        stdout=subprocess.PIPE, text=True)
    return found.stdout.strip() if found.returncode == 0 else None


def best_of(fn, repeat=5):
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return min(times)


def memory():
    """Peak resident memory of the ufunc and forward() on 10^8 points
    against inputs plus outputs: no temporaries."""
    import resource

    n = 100_000_000
    lon, lat = np.full(n, 118.0), np.full(n, 40.0)
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1e6
    x, y = vorquen.lb_to_xy(50, lon, lat)
    ufunc = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1e6
    r = vorquen.forward(lon, lat)
    both = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1e6
    print(f"inputs {2 * n * 8 / 1e9:.2f} GB (peak {before:.2f} GB before the calls)")
    print(f"lb_to_xy: outputs {2 * n * 8 / 1e9:.2f} GB, peak {ufunc:.2f} GB")
    print(f"forward: outputs {n * 20 / 1e9:.2f} GB more, peak {both:.2f} GB")
    del x, y, r


def measured():
    """The commit and date the figures belong to."""
    here = os.path.dirname(os.path.abspath(__file__))
    git = ["git", "-C", here]
    commit = subprocess.run(git + ["rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(git + ["diff", "--quiet"]).returncode != 0
    return f"commit {commit or 'unknown'}{'+changes' if dirty else ''}, {time.strftime('%Y-%m-%d', time.gmtime())}"


# 1 GiB: above any array of this benchmark, so freed arrays stay with the
# allocator (the defaults start at 128 KiB and trim what is freed at the
# top of the heap).
KEEP_FREED = {"MALLOC_TRIM_THRESHOLD_": str(1 << 30),
              "MALLOC_MMAP_THRESHOLD_": str(1 << 30)}


def points():
    rng = np.random.default_rng(20261214)
    lon = 117 + rng.uniform(-3, 3, N)
    lat = rng.uniform(-84, 84, N)
    x, y = vorquen.lb_to_xy(50, lon, lat)
    return lon, lat, x, y


def pyproj_transformer():
    import pyproj
    return pyproj.Transformer.from_crs(
        "+proj=longlat +ellps=krass",
        "+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000", always_xy=True)


def against_pyproj(lon, lat, x, y):
    """ns per point of the ufuncs and of pyproj, both ways."""
    t = pyproj_transformer()
    return [
        ("ufunc lb_to_xy", best_of(lambda: vorquen.lb_to_xy(50, lon, lat))),
        ("ufunc xy_to_lb", best_of(lambda: vorquen.xy_to_lb(50, x, y))),
        ("pyproj Transformer forward", best_of(lambda: t.transform(lon, lat), 3)),
        ("pyproj Transformer inverse",
         best_of(lambda: t.transform(y, x, direction="INVERSE"), 3)),
    ]


def datum_against_pyproj():
    """WGS 84 to Pulkovo 1942 zone 20 by EPSG:5044, both ways, 1 000 000
    points of zone 20 inside the operation's area: forward()/inverse() with
    datum= against pyproj's Transformer from EPSG:4326 to EPSG:28420 (whose
    pipeline PROJ takes by EPSG:5044 there)."""
    import pyproj

    rng = np.random.default_rng(20261215)
    lon, lat = rng.uniform(114.5, 119.5, N), rng.uniform(50, 56, N)
    t = pyproj.Transformer.from_crs("EPSG:4326", "EPSG:28420", always_xy=True)
    r = vorquen.forward(lon, lat, datum="pulkovo-1942")
    rows = [
        ("forward(datum=)", best_of(lambda: vorquen.forward(lon, lat, datum="pulkovo-1942"))),
        ("pyproj 4326 -> 28420", best_of(lambda: t.transform(lon, lat), 3)),
        ("inverse(datum=)", best_of(lambda: vorquen.inverse(r.x, r.y, datum="pulkovo-1942"))),
        ("pyproj 28420 -> 4326", best_of(lambda: t.transform(r.y, r.x, direction="INVERSE"), 3)),
    ]
    print(measured())
    print(f"{'WGS 84, 1 000 000 points':48} {'ns/point':>9}")
    for name, seconds in rows:
        print(f"{name:48} {seconds / N * 1e9:9.1f}")
    print(f"{'pyproj / forward(datum=)':48} {rows[1][1] / rows[0][1]:9.2f}x")
    print(f"{'pyproj / inverse(datum=)':48} {rows[3][1] / rows[2][1]:9.2f}x")


def main():
    if "--datum" in sys.argv:
        datum_against_pyproj()
        return
    if "--against-pyproj" in sys.argv:
        print(json.dumps([(name, s / N * 1e9) for name, s in against_pyproj(*points())]))
        return
    print(measured())
    if "--memory" in sys.argv:
        memory()
        return
    lon, lat, x, y = points()
    rows = []

    def add(name, seconds, points=N):
        rows.append((name, seconds / points * 1e9))

    first = against_pyproj(lon, lat, x, y)
    for name, seconds in first[:2]:
        add(name, seconds)
    # With the outputs allocated once: numpy's fresh arrays cost page faults
    # of their own, often more than the conversion.
    ox, oy = np.empty(N), np.empty(N)
    add("ufunc lb_to_xy, out= given",
        best_of(lambda: vorquen.lb_to_xy(50, lon, lat, out=(ox, oy))))
    add("ufunc xy_to_lb, out= given",
        best_of(lambda: vorquen.xy_to_lb(50, x, y, out=(ox, oy))))
    add("forward (automatic zones)", best_of(lambda: vorquen.forward(lon, lat)))
    add("inverse (automatic zones)", best_of(lambda: vorquen.inverse(x, y)))

    for name, seconds in first[2:]:
        add(name, seconds)
    kept = subprocess.run([sys.executable, os.path.abspath(__file__), "--against-pyproj"],
                          env={**os.environ, **KEEP_FREED}, capture_output=True,
                          text=True, check=True)
    for name, ns in json.loads(kept.stdout):
        rows.append((name + ", freed memory kept", ns))

    build = build_dir()
    lib_path = build and os.path.join(build, "bin", "libVorquen.so")
    if lib_path and os.path.exists(lib_path):
        lib = ctypes.CDLL(lib_path)
        fn = lib.vLBToXY
        fn.argtypes = [ctypes.c_int32, ctypes.c_double, ctypes.c_double,
                       ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
        m = 100_000  # per point, a tenth of the points is plenty

        def per_point():
            ox, oy = ctypes.c_double(), ctypes.c_double()
            for i in range(m):
                fn(50, lon[i], lat[i], ctypes.byref(ox), ctypes.byref(oy))

        add("ctypes, one point per call", best_of(per_point, 1), m)

    bench = build and os.path.join(build, "bin", "vorquen-bench")
    if bench and os.path.exists(bench):
        out = subprocess.run(
            [bench, "--benchmark_filter=Vorquen_", "--benchmark_format=json",
             "--benchmark_min_time=0.5"], capture_output=True, text=True, check=True)
        for b in json.loads(out.stdout)["benchmarks"]:
            rows.append((f"C, per call ({b['name']})", 1e9 / b["items_per_second"]))

    try:
        import dask.array as da
        import distributed
        n = 10_000_000
        dlon = 117 + da.random.RandomState(1).uniform(-3, 3, n, chunks=n // 8)
        dlat = da.random.RandomState(2).uniform(-84, 84, n, chunks=n // 8)
        dlon, dlat = dlon.persist(scheduler="sync"), dlat.persist(scheduler="sync")
        for workers in (1, 2):
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                          processes=True, host="127.0.0.1",
                                          dashboard_address=None) as cluster, \
                    distributed.Client(cluster) as client:
                a, b = client.persist([dlon, dlat])
                distributed.wait([a, b])
                # Once: dask would reuse the results of the same graph.
                seconds = best_of(lambda: distributed.wait(
                    client.compute(list(vorquen.lb_to_xy(50, a, b)))), 1)
                add(f"dask, {workers} worker process(es), 10M points", seconds, n)
    except ImportError:
        pass

    ref = dict(rows)
    print(f"{'':48} {'ns/point':>9}")
    for name, ns in rows:
        print(f"{name:48} {ns:9.1f}")
    print()
    ratios = [
        ("pyproj forward / ufunc lb_to_xy", "pyproj Transformer forward", "ufunc lb_to_xy"),
        ("pyproj inverse / ufunc xy_to_lb", "pyproj Transformer inverse", "ufunc xy_to_lb"),
        ("the same, freed memory kept: forward", "pyproj Transformer forward, freed memory kept",
         "ufunc lb_to_xy, freed memory kept"),
        ("the same, freed memory kept: inverse", "pyproj Transformer inverse, freed memory kept",
         "ufunc xy_to_lb, freed memory kept"),
        ("ufunc lb_to_xy / C per call", "ufunc lb_to_xy", "C, per call (Vorquen_Forward)"),
        ("ufunc xy_to_lb / C per call", "ufunc xy_to_lb", "C, per call (Vorquen_Inverse)"),
        ("forward / ufunc", "forward (automatic zones)", "ufunc lb_to_xy"),
        ("inverse / ufunc", "inverse (automatic zones)", "ufunc xy_to_lb"),
        ("ctypes / ufunc", "ctypes, one point per call", "ufunc lb_to_xy"),
        ("dask 1 process / 2 processes", "dask, 1 worker process(es), 10M points",
         "dask, 2 worker process(es), 10M points"),
    ]
    for label, a, b in ratios:
        if a in ref and b in ref:
            print(f"{label:48} {ref[a] / ref[b]:9.2f}x")


if __name__ == "__main__":
    main()
