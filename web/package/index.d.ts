// Type declarations for vorquen.  Units: decimal degrees for lon/lat
// (east and north positive), metres for x (northing), y (zone-prefixed
// easting) and heights; zones count like UTM (zone 50: central meridian
// 117° E, which Pulkovo 1942 and Beijing 1954 call zone 20).

/** Coordinates: one number, or one per point (other typed arrays and
 * arrays of numbers are copied into a Float64Array). */
export type Coordinates = number | Float64Array | ArrayLike<number>;

/** The datum step's options: the points are WGS 84 where any is given.
 * Every option is strict, as Python's is (a boolean is true or false, a
 * number a number, never a string or a BigInt); only the object's own
 * properties are options, and null leaves out those whose Python default
 * is None (zone, height, datum, operation, helmert, convention). */
export interface DatumOptions {
  /** Pulkovo 1942 takes EPSG:5044 unless `operation` names another;
   * Beijing 1954 has no default (EPSG gives only regional operations). */
  datum?: "pulkovo-1942" | "beijing-1954";
  /** The EPSG code of the transformation to WGS 84: one that
   * `operations()` lists, with its datum, area of use and accuracy. */
  operation?: number;
  /** Parameters of your own from the Krassovsky datum to WGS 84: TX, TY,
   * TZ (metres), RX, RY, RZ (arc-seconds), DS (parts per million); needs
   * `convention`.  A RangeError refuses any beyond those of every datum
   * transformation: translations beyond 3000 m, rotations beyond 80
   * arc-seconds, a scale difference beyond 300 ppm. */
  helmert?: ArrayLike<number>;
  /** The rotations' sign convention of `helmert` (EPSG methods 9606 and
   * 9607); there is no default. */
  convention?: "position-vector" | "coordinate-frame";
  /** Apply a named operation outside its area of use too. */
  outside_area?: boolean;
  /** Ellipsoidal heights (m) moved by the datum step (which they need):
   * above WGS 84 into forward(), above the Krassovsky ellipsoid into
   * inverse(); the result then has a `height` field on the other
   * ellipsoid.  Without it height 0 goes in and none comes out. */
  height?: Coordinates;
}

export interface ForwardOptions extends DatumOptions {
  /** Zone 1..60 for every point or one per point; by default each point
   * takes the zone of its longitude. */
  zone?: number | ArrayLike<number>;
  /** Degrees (0..9) from the central meridian beyond which a point is
   * refused; 4.5 by default (the series within 2 mm of the exact
   * projection). */
  max_offset?: number;
  /** Throw a RangeError naming the first refused point and why, instead of
   * NaN and zone 0. */
  errcheck?: boolean;
}

export interface InverseOptions extends ForwardOptions {
  /** With a zone: the eastings carry no zone prefix (500 000 m on the
   * central meridian).  Such an easting names no zone, so the zone must be
   * one a Pulkovo 1942 or Beijing 1954 system uses: in zones 3..31 it is
   * refused as a number of their count (their zone 7 is zone 37 here). */
  easting_without_prefix?: boolean;
}

/** Numbers for numbers in; arrays for an array among the inputs. */
export interface ForwardResult<F = number, Z = number> {
  /** Northing, metres north of the equator (NaN where refused). */
  x: F;
  /** Zone-prefixed easting in metres (NaN where refused). */
  y: F;
  /** The point's zone, 0 where refused. */
  zone: Z;
  /** Height above the Krassovsky ellipsoid (m), where heights were given. */
  height?: F;
}

export interface InverseResult<F = number, Z = number> {
  /** Longitude in [-180, 180), decimal degrees (NaN where refused). */
  lon: F;
  /** Latitude, decimal degrees (NaN where refused). */
  lat: F;
  /** The point's zone, 0 where refused. */
  zone: Z;
  /** Height above the WGS 84 ellipsoid (m), where heights were given. */
  height?: F;
}

/** Longitude and latitude to Gauss-Krüger x and y by the zone rules. */
export function forward(lon: number, lat: number,
                        options?: ForwardOptions & { height?: number }): ForwardResult;
export function forward(lon: Coordinates, lat: Coordinates,
                        options?: ForwardOptions): ForwardResult<Float64Array, Int32Array>;

/** Gauss-Krüger x and y to longitude and latitude by the zone rules. */
export function inverse(x: number, y: number,
                        options?: InverseOptions & { height?: number }): InverseResult;
export function inverse(x: Coordinates, y: Coordinates,
                        options?: InverseOptions): InverseResult<Float64Array, Int32Array>;

/** Where lbToXy and xyToLb write: two Float64Arrays with one value per
 * point (the inputs themselves, either way round, for a conversion in
 * place), which the result then holds; without out, new arrays.  They may
 * lie over the inputs in any way (the results are those of separate
 * arrays), but not over each other (a RangeError). */
export interface PlainOptions {
  out?: [Float64Array, Float64Array];
}
/** vLBToXY itself: any 32-bit zone, nothing checked. */
export function lbToXy(zone: number, lon: number, lat: number): { x: number; y: number };
export function lbToXy(zone: number, lon: Coordinates, lat: Coordinates,
                       options?: PlainOptions): { x: Float64Array; y: Float64Array };
/** vXYToLB itself: any 32-bit zone, nothing checked. */
export function xyToLb(zone: number, x: number, y: number): { lon: number; lat: number };
export function xyToLb(zone: number, x: Coordinates, y: Coordinates,
                       options?: PlainOptions): { lon: Float64Array; lat: Float64Array };

/** The batch kernel the module runs: "simd128" (WebAssembly SIMD, two
 * points an instruction, the same bits), as vBatchKernel names the native
 * one. */
export function batchKernel(): string;

/** The zone the tool gives a longitude: floor((L + 180) / 6) + 1 after
 * bringing L into [-180, 180); 0 for NaN or infinity. */
export function zoneOfLongitude(lon: number): number;
/** The zone in the millions of an easting: floor(y / 1e6) + 30; 0 outside
 * 1..60. */
export function zoneOfEasting(y: number): number;

/** An EPSG operation of the datum step, with its area of use (degrees,
 * EPSG's bounding box) and accuracy (metres). */
export interface Operation {
  epsg: number;
  name: string;
  datum: "pulkovo-1942" | "beijing-1954";
  accuracy: number;
  area: string;
  south: number;
  west: number;
  north: number;
  east: number;
}
export interface DatumStepOptions extends DatumOptions {
  /** Throw a RangeError naming the first refused point. */
  errcheck?: boolean;
}
/** The datum step alone: WGS 84 longitude and latitude (and height) to the
 * Krassovsky datum; NaN where the step refuses the point (outside a named
 * operation's area of use, tested in WGS 84; a height beyond 100 km). */
export function fromWgs84(lon: number, lat: number, options: DatumStepOptions & { height?: number }):
  { lon: number; lat: number; height?: number };
export function fromWgs84(lon: Coordinates, lat: Coordinates, options: DatumStepOptions):
  { lon: Float64Array; lat: Float64Array; height?: Float64Array };
/** The datum step alone, from the Krassovsky datum to WGS 84. */
export function toWgs84(lon: number, lat: number, options: DatumStepOptions & { height?: number }):
  { lon: number; lat: number; height?: number };
export function toWgs84(lon: Coordinates, lat: Coordinates, options: DatumStepOptions):
  { lon: Float64Array; lat: Float64Array; height?: Float64Array };

/** The operations `operation` may name. */
export function operations(): readonly Operation[];

/**
 * The package's version, "major.minor.patch": the library's, as `vorquen
 * --version` and Python's `vorquen.__version__` give it.
 */
export const version: string;

/** 4.5 degrees. */
export const DEFAULT_MAX_OFFSET: number;
/** 9 degrees. */
export const WIDEST_MAX_OFFSET: number;

/** Options of parseAngle: `axis` refuses the other axis's hemisphere and an
 * angle beyond 180° or 90°; `triplets` reads blank-separated "55 45 21.3",
 * `ddmmss` reads 55.4521 as 55°45′21″ (neither is ever guessed);
 * `decimal_comma` reads "21,3". */
export interface AngleOptions {
  axis?: "lon" | "lat" | null;
  triplets?: boolean;
  ddmmss?: boolean;
  decimal_comma?: boolean;
}

/** The degrees of an angle as people type it and instruments write it
 * (55°45′21.3″N, 55:45:21.3, N55°45.355', 55°N, с.ш. and в.д.
 * hemispheres, or a plain decimal); an array of strings gives a
 * Float64Array.  Throws a RangeError naming the element and what is wrong
 * at which character. */
export function parseAngle(text: string, options?: AngleOptions): number;
export function parseAngle(text: readonly string[], options?: AngleOptions): Float64Array;

/** An angle in degrees, minutes and seconds with `decimals` (0 to 9,
 * default 2) decimals of seconds, rounded once to the nearest: "37°37′04.10″E"
 * with axis "lon", N or S with "lat", a minus sign with none. */
export function formatAngle(degrees: number,
                            options?: { axis?: "lon" | "lat" | null; decimals?: number }): string;
export function formatAngle(degrees: readonly number[] | Float64Array,
                            options?: { axis?: "lon" | "lat" | null; decimals?: number }): string[];
