"""forward() and inverse() on pandas Series (nullable dtypes too) and
xarray DataArrays: the same bits as on arrays, the index or coordinates
kept, NA for missing and refused points in nullable results."""

import numpy as np
import pytest

import vorquen
from conftest import same_bits

pd = pytest.importorskip("pandas")

LON = [118.0, 123.5, 130.0, 117.2]
LAT = [40.0, 41.0, 40.0, -30.0]


def test_series_in_series_out_with_the_index():
    index = pd.Index(["a", "b", "c", "d"], name="station")
    lon, lat = pd.Series(LON, index=index), pd.Series(LAT, index=index)
    r = vorquen.forward(lon, lat, zone=pd.Series([50, 51, 50, 50], index=index))
    expected = vorquen.forward(np.array(LON), np.array(LAT), zone=[50, 51, 50, 50])
    for got, want in zip(r, expected):
        assert isinstance(got, pd.Series) and got.index.equals(index)
        assert np.array_equal(got.to_numpy(), want, equal_nan=True)
    assert r.zone.tolist() == [50, 51, 0, 50] and r.zone.dtype == np.int32
    assert r.easting is r.y and r.northing is r.x
    frame = r.to_frame()
    assert list(frame.columns) == ["x", "y", "zone"] and frame.index.equals(index)
    back = vorquen.inverse(r.x, r.y)
    assert isinstance(back.lon, pd.Series) and back.lon.name == "lon"
    # A DataFrame's columns, and a scalar zone.
    df = pd.DataFrame({"lon": LON, "lat": LAT})
    r = vorquen.forward(df.lon, df.lat, zone=50)
    assert same_bits(r.x, vorquen.forward(np.array(LON), np.array(LAT), zone=50).x)


def test_nullable_dtypes_give_na_for_missing_and_refused_points():
    lon = pd.Series([118.0, None, 130.0, 117.2], dtype="Float64")
    lat = pd.Series(LAT, dtype="Float64")
    r = vorquen.forward(lon, lat, zone=50)
    assert str(r.x.dtype) == "Float64"
    assert r.x.isna().tolist() == [False, True, True, False]
    assert r.zone.tolist() == [50, 0, 0, 50]
    assert r.x[0] == vorquen.lb_to_xy(50, 118.0, 40.0)[0]
    # A nullable zone with NA: that point is missing, the others converted.
    zone = pd.Series([50, pd.NA, 50, 50], dtype="Int32")
    r = vorquen.forward(pd.Series(LON), pd.Series(LAT), zone=zone)
    assert r.x.isna().tolist() == [False, True, True, False]
    # errcheck names the refused point by its label; missing ones are not
    # errors.
    labelled = pd.Series([118.0, None, 130.0], index=["p", "q", "r"], dtype="Float64")
    with pytest.raises(ValueError, match=r"forward\(\): point 'r' \(lon=130.0, lat=40.0\)"):
        vorquen.forward(labelled, pd.Series([40.0, 40.0, 40.0], index=["p", "q", "r"]),
                        zone=50, errcheck=True)


def test_series_with_different_indexes_are_an_error():
    with pytest.raises(ValueError, match="different indexes"):
        vorquen.forward(pd.Series([118.0], index=[1]), pd.Series([40.0], index=[2]))


def test_data_arrays_keep_their_coordinates():
    xr = pytest.importorskip("xarray")
    lon = xr.DataArray(np.array([[118.0, 119.0], [120.5, 116.0]]), dims=("row", "col"),
                       coords={"row": [10, 20]})
    lat = xr.DataArray(np.array([40.0, 41.0]), dims="col")
    r = vorquen.forward(lon, lat, zone=50)
    assert isinstance(r.x, xr.DataArray) and r.x.dims == ("row", "col")
    assert r.x.coords["row"].values.tolist() == [10, 20] and r.x.name == "x"
    expected = vorquen.forward(lon.values, lat.values, zone=50)
    assert same_bits(r.x.values, expected.x) and (r.zone.values == expected.zone).all()
    with pytest.raises(ValueError, match=r"point \(1, 0\)"):
        vorquen.forward(lon.values + [[0, 0], [4, 0]], lat.values, zone=50, errcheck=True)
    da = pytest.importorskip("dask.array")
    lazy = lon.copy(data=da.from_array(lon.values, chunks=1))
    r = vorquen.forward(lazy, lat, zone=50)
    assert isinstance(r.x.data, da.Array)
    assert same_bits(r.x.values, expected.x)
    # Units for what the outputs are, not the inputs' attributes.
    lon.attrs["units"] = "degrees_east"
    r = vorquen.forward(lon, lat, zone=50)
    assert (r.x.attrs, r.y.attrs, r.zone.attrs) == ({"units": "m"}, {"units": "m"}, {})
    back = vorquen.inverse(r.x, r.y)
    assert back.lon.attrs == {"units": "degrees_east"} and back.lat.attrs == {
        "units": "degrees_north"}
