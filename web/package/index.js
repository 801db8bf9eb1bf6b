// Vorquen: Gauss-Krüger coordinates on the Krassovsky 1940 ellipsoid in 6°
// zones, with the datum step from and to WGS 84, the same bits as the C
// library on every platform.  The WebAssembly module is inside
// vorquen-wasm.mjs (no file to fetch), instantiated once at import.
import createVorquenModule from "./vorquen-wasm.mjs";
import { makeVorquen } from "./api.js";

const vorquen = makeVorquen(await createVorquenModule());

export const {
  forward,
  inverse,
  operations,
  fromWgs84,
  toWgs84,
  lbToXy,
  xyToLb,
  batchKernel,
  zoneOfLongitude,
  zoneOfEasting,
  parseAngle,
  formatAngle,
  DEFAULT_MAX_OFFSET,
  WIDEST_MAX_OFFSET,
} = vorquen;

// The package's version, the project's VERSION (filled in by the build).
export const version = "@PROJECT_VERSION@";
