// The package's declarations as a TypeScript application uses them,
// checked by tsc --strict (web.types): every function, option and field.
import {
  batchKernel, DEFAULT_MAX_OFFSET, forward, fromWgs84, inverse, lbToXy, operations, toWgs84,
  version, xyToLb, zoneOfEasting, zoneOfLongitude,
} from "vorquen";

const one: { x: number; y: number; zone: number } = forward(118, 40, { zone: 50 });
// Numbers with heights in an array give arrays.
const heightsOnly: Float64Array | undefined = forward(37.6, 55.7, { datum: "pulkovo-1942", height: [150] }).height;
const many = forward(Float64Array.of(118), [40], { datum: "pulkovo-1942", height: [150] });
const northings: Float64Array = many.x;
const zones: Int32Array = many.zone;
const heights: Float64Array | undefined = many.height;
const back = inverse(many.x, many.y, {
  zone: zones, max_offset: DEFAULT_MAX_OFFSET, easting_without_prefix: false,
  helmert: [23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22], convention: "coordinate-frame",
  outside_area: false, errcheck: true,
});
const lons: Float64Array = back.lon;
const plain: number = lbToXy(50, 118, 40).x + xyToLb(50, one.x, one.y).lat;
const into: Float64Array = lbToXy(50, [118], [40], { out: [new Float64Array(1), new Float64Array(1)] }).y;
const moved: Float64Array = fromWgs84([37.6], [55.7], { operation: 5044 }).lon;
const again: number = toWgs84(37.6, 55.7, { datum: "pulkovo-1942" }).lat;
const codes: number[] = operations().map((op) => op.epsg);
const kernel: string = batchKernel();
const zone: number = zoneOfLongitude(118) + zoneOfEasting(20585396);
const release: string = version;
console.log(northings, heights, heightsOnly, lons, plain, into, moved, again, codes, kernel, zone,
  release);
