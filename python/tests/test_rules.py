"""forward() and inverse() with the tool's zone rules, the zone ufuncs at
their edges, errcheck, pandas."""

import numpy as np
import pytest

import vorquen
from conftest import call_c, same_bits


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
    r = vorquen.inverse([4430086.414, 1000.0], [20585396.049, 1500000.0])
    assert r.zone.tolist() == [50, 31]
    lon, lat = vorquen.xy_to_lb(r.zone, [4430086.414, 1000.0], [20585396.049, 1500000.0])
    assert same_bits(r.lon, lon) and same_bits(r.lat, lat)
    # Zone 30's million is an easting without its prefix, unless the zone is given.
    assert vorquen.inverse(1000.0, 500000.0).zone == 0
    assert vorquen.inverse(1000.0, 500000.0, zone=30).zone == 30


def test_inverse_longitudes_past_180_are_wrapped():
    r = vorquen.inverse(1000000.0, 30990000.0)
    lon, lat = vorquen.xy_to_lb(60, 1000000.0, 30990000.0)
    assert lon > 180 and r.lon == lon - 360 and same_bits(r.lat, lat)


def test_given_zone_takes_longitudes_near_its_meridian():
    r = vorquen.forward([-179.0, 181.0], [10.0, 10.0], zone=60)
    x, y = vorquen.lb_to_xy(60, 181.0, 10.0)
    assert same_bits(r.x, [x, x]) and same_bits(r.y, [y, y])
    assert r.zone.tolist() == [60, 60] and r.zone.flags.writeable
    with pytest.raises(ValueError, match="outside 1..60"):
        vorquen.forward(118.0, 40.0, zone=61)
    with pytest.raises(TypeError):
        vorquen.inverse(0.0, 20500000.0, zone=50.0)


def test_refused_points_are_nan_and_zone_0():
    pole = vorquen.lb_to_xy(50, 117.0, 90.0)[0]
    fwd = vorquen.forward([118.0, 118.0, np.nan, 118.0, 118.0],
                          [40.0, 95.0, 40.0, -np.inf, 40.0], zone=[50, 50, 50, 50, 20])
    assert np.isfinite(fwd.x[0]) and np.isnan(fwd.x[1:]).all()
    assert fwd.zone.tolist() == [50, 0, 0, 0, 0]
    inv = vorquen.inverse([1000.0, 1000.0, np.nextafter(pole, 2 * pole), 1000.0],
                          [20500000.0, 61e6, 20500000.0, 1500000.0])
    assert np.isfinite(inv.lat[[0, 3]]).all() and np.isnan(inv.lon[1:3]).all()
    assert inv.zone.tolist() == [50, 0, 0, 31]


@pytest.mark.parametrize("lat", [90.0, -90.0, 89.9999999, -89.9999999])
def test_every_point_forward_gives_at_a_pole_converts_back(lat):
    # The inverse angle factor puts the pole a hair past 90 degrees; the
    # rules bring it back onto the pole.  (Within the zone's own 3 degrees:
    # a centimetre from the pole the inverse longitude may be anything,
    # and past the limit it is refused.)
    lon = np.array([114.0, 117.0, 119.99])
    r = vorquen.forward(lon, lat, zone=50)
    back = vorquen.inverse(r.x, r.y, zone=50)
    assert (back.zone == 50).all()
    assert (np.abs(back.lat) <= 90).all()
    assert np.allclose(back.lat, lat, rtol=0, atol=2e-7)


@pytest.mark.parametrize("call,message", [
    (lambda: vorquen.forward([118.0, 118.0], [40.0, 95.0], errcheck=True),
     r"forward\(\): point 1 \(lon=118.0, lat=95.0\): latitude 95 is outside -90..90"),
    (lambda: vorquen.forward([[118.0], [np.inf]], 40.0, errcheck=True),
     r"point \(1, 0\) \(lon=inf, lat=40.0\): longitude inf"),
    # A zone broadcast against the points names the right point.
    (lambda: vorquen.forward([[118.0], [119.0], [120.0]], [[40.0], [95.0], [41.0]],
                             zone=[50, 51], errcheck=True),
     r"point \(0, 1\) \(lon=118.0, lat=40.0\) in zone 51: longitude 118 lies 5\u00b0 from the "
     r"central meridian of zone 51"),
    (lambda: vorquen.forward(118.0, 40.0, zone=20, errcheck=True),
     "which Pulkovo 1942 and Beijing 1954 call zone 20"),
    (lambda: vorquen.forward(121.6, 0.0, zone=50, errcheck=True),
     "lies 4.6\u00b0 from the central meridian of zone 50"),
    (lambda: vorquen.forward(119.5, 40.0, max_offset=2, errcheck=True),
     r"beyond the limit of 2\u00b0 \(max_offset\)"),
    (lambda: vorquen.inverse([0.0, 0.0], [20500000.0, 61e6], errcheck=True),
     "inverse\\(\\): point 1 .*: easting 61000000 has no zone"),
    (lambda: vorquen.inverse(4e6, 99e6, zone=50, errcheck=True),
     "names no zone from 1 to 60 in its millions, not the given zone 50"),
    (lambda: vorquen.inverse(4430086.414, 585396.049, zone=50, errcheck=True),
     "needs easting_without_prefix=True"),
    (lambda: vorquen.inverse(4430086.414, 585396.049, errcheck=True),
     r"carries no zone prefix: .* give the point's zone \(zone\) with "
     r"easting_without_prefix=True or, for a point of zone 30 itself, zone 30"),
    (lambda: vorquen.inverse(4430086.414, 20585396.049, zone=20, errcheck=True),
     "zone 20 of Pulkovo 1942 and Beijing 1954 is zone 50 here"),
    # Without a prefix nothing in the easting names the zone: their zone 7.
    (lambda: vorquen.inverse(6182360.56, 413220.0, zone=7, easting_without_prefix=True,
                             errcheck=True),
     r"point 0 \(x=6182360.56, y=413220.0\) in zone 7: easting 413220 read without a zone "
     r"prefix in the given zone 7, where no Pulkovo 1942 or Beijing 1954 system lies .*: "
     r"zone 7 of Pulkovo 1942 and Beijing 1954 is zone 37 here; for a point of zone 7 "
     r"itself, give the easting with the zone prefix, -22586780, without "
     r"easting_without_prefix=True$"),
    # A zone per point names the right one.
    (lambda: vorquen.inverse([6182360.56, 6182360.56], [413220.0, 413220.0], zone=[37, 31],
                             easting_without_prefix=True, errcheck=True),
     r"point 1 .* in zone 31: .*zone 31 of Pulkovo 1942 and Beijing 1954 is zone 1 here"),
    (lambda: vorquen.inverse(2e7, 20500000.0, errcheck=True),
     "point 0 .*: northing 20000000 lies beyond the pole"),
    (lambda: vorquen.inverse(10002137.4, 20500100.0, errcheck=True),
     "the inverse series diverge here"),
])
def test_errcheck_names_the_point_and_the_reason(call, message):
    with pytest.raises(ValueError, match=message):
        call()


# Eastings without a prefix in every zone: refused exactly in the zones no
# Pulkovo 1942 or Beijing 1954 system uses (3..31: 168 W to 6 E), else the
# library's point of the prefixed easting; the same for a zone per point.
ZONES_WITHOUT_SYSTEMS = range(3, 32)


def test_eastings_without_prefix_in_every_zone(clib):
    zones = np.arange(1, 61, dtype=np.int32)
    x = np.full(60, 6182360.56)
    E = np.full(60, 413220.0)
    r = vorquen.inverse(x, E, zone=zones, easting_without_prefix=True)
    refused = np.isin(zones, ZONES_WITHOUT_SYSTEMS)
    assert (r.zone == np.where(refused, 0, zones)).all()
    assert np.isnan(r.lon[refused]).all() and np.isnan(r.lat[refused]).all()
    lon, lat = call_c(clib.vXYToLB, zones, x, (zones - 30) * 1e6 + E)
    assert same_bits(r.lon[~refused], lon[~refused]) and same_bits(r.lat[~refused], lat[~refused])
    for zone in (7, 30, 31):
        with pytest.raises(ValueError, match=f"in the given zone {zone}, where no Pulkovo"):
            vorquen.inverse(6182360.56, 413220.0, zone=zone, easting_without_prefix=True,
                            errcheck=True)


def test_options():
    r = vorquen.forward(121.6, 40.0, zone=50, max_offset=5.0)
    x, y = vorquen.lb_to_xy(50, 121.6, 40.0)
    assert same_bits(r.x, x) and same_bits(r.y, y)
    r = vorquen.inverse(4430086.414, 585396.049, zone=50, easting_without_prefix=True)
    lon, lat = vorquen.xy_to_lb(50, 4430086.414, 20585396.049)
    assert same_bits(r.lon, lon) and same_bits(r.lat, lat) and r.zone == 50
    for bad in (-1.0, 9.5, np.nan):
        with pytest.raises(ValueError, match="max_offset"):
            vorquen.forward(118.0, 40.0, max_offset=bad)
    with pytest.raises(ValueError, match="needs a zone"):
        vorquen.inverse(0.0, 500000.0, easting_without_prefix=True)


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
