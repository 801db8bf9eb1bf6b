"""The ufuncs on dask arrays: lazy, chunk by chunk, and across a
dask.distributed cluster of two worker processes, equal to the local result
to the bit."""

import numpy as np
import pytest

import vorquen
from conftest import same_bits

da = pytest.importorskip("dask.array")


def test_lazy_on_dask_arrays():
    lon = da.from_array(117 + np.linspace(-2.9, 2.9, 1000), chunks=100)
    lat = da.from_array(np.linspace(-80, 80, 1000), chunks=100)
    x, y = vorquen.lb_to_xy(50, lon, lat)
    assert isinstance(x, da.Array) and x.chunks == lon.chunks
    ex, ey = vorquen.lb_to_xy(50, lon.compute(), lat.compute())
    assert same_bits(x.compute(), ex) and same_bits(y.compute(), ey)
    r = vorquen.forward(lon, lat)
    assert isinstance(r.zone, da.Array) and (r.zone.compute() == 50).all()
    back = vorquen.inverse(r.x, r.y)
    assert isinstance(back.lon, da.Array)
    assert np.max(np.abs(back.lat.compute() - lat.compute())) < 2e-7


def test_dask_dataframe_map_partitions():
    dd = pytest.importorskip("dask.dataframe")
    pd = pytest.importorskip("pandas")
    df = pd.DataFrame({"lon": 117 + np.linspace(-3, 3, 100), "lat": np.linspace(0, 60, 100)})
    ddf = dd.from_pandas(df, npartitions=4)

    def convert(part):
        r = vorquen.forward(part["lon"].to_numpy(), part["lat"].to_numpy())
        return part.assign(x=r.x, y=r.y, zone=r.zone)

    out = ddf.map_partitions(convert).compute()
    ex = vorquen.forward(df["lon"].to_numpy(), df["lat"].to_numpy())
    assert same_bits(out["x"].to_numpy(), ex.x)


def test_distributed_cluster_of_two_processes():
    distributed = pytest.importorskip("distributed")
    n, chunk = 10_000_000, 1_000_000
    lon = 117 + da.random.RandomState(1).uniform(-3, 3, n, chunks=chunk)
    lat = da.random.RandomState(2).uniform(-80, 80, n, chunks=chunk)
    local = vorquen.lb_to_xy(50, lon.compute(), lat.compute())
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        x, y = client.compute(vorquen.lb_to_xy(50, lon, lat), sync=True)
    assert same_bits(x, local[0]) and same_bits(y, local[1])
