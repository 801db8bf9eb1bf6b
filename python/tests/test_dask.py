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


def test_every_operand_combination_numpy_ufuncs_take():
    lon = 117 + np.linspace(-2.9, 2.9, 20000)
    lat = np.linspace(-80, 80, 20000)
    ex, ey = vorquen.lb_to_xy(50, lon, lat)
    cases = [
        (da.from_array(lon, chunks=7000), da.from_array(lat, chunks=3333)),
        (da.from_array(lon, chunks=7000), lat),
        (lon, da.from_array(lat, chunks=3333)),
    ]
    for a, b in cases:
        x, y = vorquen.lb_to_xy(50, a, b)
        assert isinstance(x, da.Array)
        assert same_bits(x.compute(), ex) and same_bits(y.compute(), ey)
        r = vorquen.forward(a, b)
        assert same_bits(r.x.compute(), vorquen.forward(lon, lat).x)
    # Broadcasting a row of longitudes against a column of latitudes.
    x, _ = vorquen.lb_to_xy(50, da.from_array(lon[:6], chunks=4), lat[:5, None])
    assert same_bits(x.compute(), vorquen.lb_to_xy(50, lon[:6], lat[:5, None])[0])


def test_dask_dataframe_columns():
    dd = pytest.importorskip("dask.dataframe")
    pd = pytest.importorskip("pandas")
    df = pd.DataFrame({"lon": 117 + np.linspace(-3, 3, 1000), "lat": np.linspace(0, 60, 1000)})
    ddf = dd.from_pandas(df, npartitions=4)
    expected = vorquen.forward(df["lon"].to_numpy(), df["lat"].to_numpy())
    # Arrays of unknown chunk sizes from the same partitions.
    x, _ = vorquen.lb_to_xy(50, ddf["lon"].to_dask_array(), ddf["lat"].to_dask_array())
    ex, _ = vorquen.lb_to_xy(50, df["lon"].to_numpy(), df["lat"].to_numpy())
    assert same_bits(x.compute(), ex)
    # The Series themselves: lazy dask Series, partition by partition.
    r = vorquen.forward(ddf["lon"], ddf["lat"])
    assert isinstance(r.x, dd.Series)
    assert same_bits(r.x.compute().to_numpy(), expected.x)
    assert (r.zone.compute().to_numpy() == expected.zone).all()
    out = ddf.assign(x=r.x, y=r.y).compute()
    assert same_bits(out["y"].to_numpy(), expected.y)


def test_to_frame_stays_lazy_and_computes_once():
    dd = pytest.importorskip("dask.dataframe")
    pd = pytest.importorskip("pandas")
    partitions_run = []

    def counted(part):
        partitions_run.append(len(part))
        return part

    df = pd.DataFrame({"lon": [118.0, 119.0, 120.5, 121.0], "lat": [40.0] * 4})
    ddf = dd.from_pandas(df, npartitions=2).map_partitions(counted)
    frame = vorquen.forward(ddf["lon"], ddf["lat"]).to_frame()
    assert isinstance(frame, dd.DataFrame)
    before = len(partitions_run)
    computed = frame.compute()
    assert len(partitions_run) - before == 2  # each partition once
    expected = vorquen.forward(df["lon"], df["lat"]).to_frame()
    assert same_bits(computed["x"], expected["x"]) and (computed["zone"] == expected["zone"]).all()
    # From dask arrays too; nullable inputs declare the Float64 they hold.
    arrays = vorquen.forward(da.from_array(df["lon"].to_numpy(), chunks=3), 40.0).to_frame()
    assert same_bits(arrays.compute()["y"], expected["y"])
    nullable = dd.from_pandas(df.astype("Float64"), npartitions=2)
    r = vorquen.forward(nullable["lon"], nullable["lat"])
    assert r.x.dtype == "Float64" and r.x.compute().dtype == "Float64"


def test_to_frame_of_scalars_and_of_two_dimensions():
    assert vorquen.forward(118.0, 40.0).to_frame()["zone"].tolist() == [50]
    with pytest.raises(ValueError, match="one-dimensional results, not 2-dimensional"):
        vorquen.forward(np.full((2, 2), 118.0), 40.0).to_frame()


def test_out_and_where_are_refused_when_called():
    lon = da.from_array(np.full(10, 118.0), chunks=5)
    with pytest.raises(TypeError, match=r"lb_to_xy\(\): out= does not work on dask"):
        vorquen.lb_to_xy(50, lon, lon, out=(np.empty(10), np.empty(10)))
    with pytest.raises(TypeError, match="where= does not work on dask"):
        vorquen.xy_to_lb(50, lon, lon, where=True)
    with pytest.raises(TypeError, match="errcheck"):
        vorquen.forward(lon, lon, errcheck=True)


def test_a_dask_zone_array_stays_lazy():
    lon = da.from_array(np.full(10, 118.0), chunks=5)
    lat = da.from_array(np.full(10, 40.0), chunks=5)
    zone = da.from_array(np.array([50] * 9 + [61], dtype=np.int64), chunks=5)
    r = vorquen.forward(lon, lat, zone=zone)   # no error yet: nothing computed
    assert isinstance(r.zone, da.Array)
    with pytest.raises(ValueError, match=r"forward\(\): zone 61 is outside 1..60"):
        r.x.compute()
    with pytest.raises(TypeError, match="zone must be an integer"):
        vorquen.forward(lon, lat, zone=zone.astype(float))
