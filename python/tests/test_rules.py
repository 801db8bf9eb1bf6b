"""forward() and inverse() with the tool's zone rules, the zone ufuncs at
their edges, errcheck, pandas."""

import numpy as np
import pytest

import vorquen
from conftest import same_bits


@pytest.mark.parametrize("lon,zone", [
    (-180.0, 1), (180.0, 1), (179.999, 60), (-174.0, 2), (-0.5, 30), (0.0, 31),
    (114.0, 50), (119.999999, 50), (120.0, 51), (539.5, 60), (-1e-300, 30),
    (np.nan, 0), (np.inf, 0),
])
def test_zone_of_longitude(lon, zone):
    assert vorquen.zone_of_longitude(lon) == zone


@pytest.mark.parametrize("y,zone", [
    (20585396.0, 50), (500000.0, 30), (-1.0, 29), (-28999999.0, 1),
    (30999999.5, 60), (-29000001.0, 0), (31000000.0, 0), (np.nan, 0),
])
def test_zone_of_easting(y, zone):
    assert vorquen.zone_of_easting(y) == zone


def test_forward_picks_the_zone_of_the_wrapped_longitude():
    lon = np.array([118.0, 180.0, 190.0, -180.0, 539.5])
    lat = np.array([40.0, 10.0, 10.0, 10.0, 10.0])
    r = vorquen.forward(lon, lat)
    assert r.zone.tolist() == [50, 1, 2, 1, 60]
    wrapped = np.array([118.0, -180.0, -170.0, -180.0, 179.5])
    x, y = vorquen.lb_to_xy(r.zone, wrapped, lat)
    assert same_bits(r.x, x) and same_bits(r.y, y)


def test_inverse_reads_the_zone_from_the_easting():
    r = vorquen.inverse([4430086.414, 1000.0], [20585396.049, 500000.0])
    assert r.zone.tolist() == [50, 30]
    lon, lat = vorquen.xy_to_lb(r.zone, [4430086.414, 1000.0], [20585396.049, 500000.0])
    assert same_bits(r.lon, lon) and same_bits(r.lat, lat)


def test_given_zone_takes_longitudes_as_they_are():
    r = vorquen.forward(-179.0, 10.0, zone=60)
    x, y = vorquen.lb_to_xy(60, -179.0, 10.0)
    assert same_bits(r.x, x) and same_bits(r.y, y) and r.zone == 60
    with pytest.raises(ValueError, match="outside 1..60"):
        vorquen.forward(118.0, 40.0, zone=61)
    with pytest.raises(TypeError):
        vorquen.inverse(0.0, 20500000.0, zone=50.0)


def test_refused_points_are_nan_or_errors():
    pole = vorquen.lb_to_xy(50, 117.0, 90.0)[0]
    fwd = vorquen.forward([118.0, 118.0, np.nan, 118.0], [40.0, 95.0, 40.0, -np.inf])
    assert np.isfinite(fwd.x[0]) and np.isnan(fwd.x[1:]).all() and fwd.zone.tolist() == [50, 0, 0, 0]
    inv = vorquen.inverse([1000.0, 1000.0, np.nextafter(pole, 2 * pole), pole],
                          [20500000.0, 61e6, 20500000.0, 20500000.0])
    assert np.isnan(inv.lon[1:3]).all() and np.isfinite(inv.lat[[0, 3]]).all()
    cases = [
        (lambda: vorquen.forward([118.0, 118.0], [40.0, 95.0], errcheck=True),
         "point 1: .* latitude 95.0 is outside -90..90"),
        (lambda: vorquen.forward([[118.0], [np.nan]], 40.0, errcheck=True),
         r"point \(1, 0\): .* NaN or infinite"),
        (lambda: vorquen.inverse([0.0, 0.0], [20500000.0, 61e6], errcheck=True),
         "point 1: .* easting 61000000.0 has no zone"),
        (lambda: vorquen.inverse(2e7, 20500000.0, errcheck=True),
         "point 0: .* northing 20000000.0 lies beyond the pole"),
    ]
    for call, message in cases:
        with pytest.raises(ValueError, match=message):
            call()


def test_pandas_columns():
    pd = pytest.importorskip("pandas")
    df = pd.DataFrame({"lon": [118.0, 117.25], "lat": [40.0, 39.875]})
    # Columns as numpy views: no copy of the inputs.
    lon, lat = df["lon"].to_numpy(), df["lat"].to_numpy()
    assert np.shares_memory(lon, df["lon"].values)
    r = vorquen.forward(lon, lat)
    df["x"], df["y"] = r.x, r.y
    # Series in, Series out (pandas wants every argument a Series then).
    x, y = vorquen.lb_to_xy(pd.Series(50, index=df.index), df["lon"], df["lat"])
    assert isinstance(x, pd.Series)
    assert same_bits(df["x"].to_numpy(), x.to_numpy()) and same_bits(r.y, y.to_numpy())
