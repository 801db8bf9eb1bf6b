/* The vorquen PostgreSQL extensions: SQL functions around the library's
 * conversions, the zone rules shared with the tool, and the geometry
 * functions of vorquen_postgis, which read and write PostGIS's stored
 * geometries directly.  Every function is immutable, strict and parallel
 * safe: no state, no allocation beyond the result.  No function looks up
 * another by name: nothing depends on the caller's search_path. */
// clang-format off
#include "postgres.h"  // first, as PostgreSQL requires
// clang-format on

#include <math.h>

#include "access/htup_details.h"
#include "fmgr.h"
#include "funcapi.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "vorquen.h"
#include "vorquen_bridge.h"

PG_MODULE_MAGIC;

/* The (a, b) or (zone, a, b) record a function returns.  Its descriptor
 * is looked up once per call site (the catalog lookup costs more than the
 * conversion) and kept in the call site's memory. */
static Datum return_record(FunctionCallInfo fcinfo, int n,
                           const Datum *values) {
  TupleDesc desc = (TupleDesc)fcinfo->flinfo->fn_extra;
  bool nulls[3] = {false, false, false};

  if (desc == NULL) {
    MemoryContext old = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);

    if (get_call_result_type(fcinfo, NULL, &desc) != TYPEFUNC_COMPOSITE)
      ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                      errmsg("function returning a record called in a context "
                             "that cannot accept one")));
    desc = BlessTupleDesc(CreateTupleDescCopy(desc));
    MemoryContextSwitchTo(old);
    fcinfo->flinfo->fn_extra = desc;
  }
  Assert(desc->natts == n);
  return HeapTupleGetDatum(heap_form_tuple(desc, (Datum *)values, nulls));
}

static Datum pair(FunctionCallInfo fcinfo, double a, double b) {
  Datum values[2] = {Float8GetDatum(a), Float8GetDatum(b)};
  return return_record(fcinfo, 2, values);
}

PG_FUNCTION_INFO_V1(vorquen_lb_to_xy);
Datum vorquen_lb_to_xy(PG_FUNCTION_ARGS) {
  double x, y;
  vLBToXY(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2), &x, &y);
  return pair(fcinfo, x, y);
}

PG_FUNCTION_INFO_V1(vorquen_xy_to_lb);
Datum vorquen_xy_to_lb(PG_FUNCTION_ARGS) {
  double lon, lat;
  vXYToLB(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2), &lon,
          &lat);
  return pair(fcinfo, lon, lat);
}

/* A given zone: 1..60, as the tool's --zone. */
static int32 given_zone(FunctionCallInfo fcinfo, int argument) {
  int32 zone;
  char error[128];

  if (PG_NARGS() <= argument) return 0;
  zone = PG_GETARG_INT32(argument);
  if (!vorquen_valid_zone(zone, error, sizeof error))
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", error)));
  return zone;
}

/* The limits of the rules from the optional arguments from `argument`
 * on: max_offset, then easting_without_prefix. */
static VorquenLimits given_limits(FunctionCallInfo fcinfo, int argument) {
  VorquenLimits limits = vorquen_default_limits();

  if (PG_NARGS() > argument) {
    char error[128];

    limits.max_offset = PG_GETARG_FLOAT8(argument);
    if (!vorquen_valid_max_offset(limits.max_offset, error, sizeof error))
      ereport(ERROR,
              (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", error)));
  }
  if (PG_NARGS() > argument + 1)
    limits.easting_without_prefix = PG_GETARG_BOOL(argument + 1);
  return limits;
}

/* The error for a point the rules refuse: its SQLSTATE and reason. */
static void refuse(const char *sqlstate, const char *error) {
  ereport(ERROR, (errcode(MAKE_SQLSTATE(sqlstate[0], sqlstate[1], sqlstate[2],
                                        sqlstate[3], sqlstate[4])),
                  errmsg("%s", error)));
}

/* (zone, a, b) by the zone rules, forward or inverse; an error for a
 * refused point. */
static Datum by_rules(FunctionCallInfo fcinfo, int forward) {
  const double a = PG_GETARG_FLOAT8(0), b = PG_GETARG_FLOAT8(1);
  const int32 given = given_zone(fcinfo, 2);
  const VorquenLimits limits = given_limits(fcinfo, 3);
  int32 zone = 0;
  double r1, r2;
  char sqlstate[6], error[512];
  Datum values[3];

  if (!(forward ? vorquen_rules_forward(a, b, given, limits, &zone, &r1, &r2,
                                        sqlstate, error, sizeof error)
                : vorquen_rules_inverse(a, b, given, limits, &zone, &r1, &r2,
                                        sqlstate, error, sizeof error)))
    refuse(sqlstate, error);
  values[0] = Int32GetDatum(zone);
  values[1] = Float8GetDatum(r1);
  values[2] = Float8GetDatum(r2);
  return return_record(fcinfo, 3, values);
}

PG_FUNCTION_INFO_V1(vorquen_forward);
Datum vorquen_forward(PG_FUNCTION_ARGS) { return by_rules(fcinfo, 1); }

PG_FUNCTION_INFO_V1(vorquen_inverse);
Datum vorquen_inverse(PG_FUNCTION_ARGS) { return by_rules(fcinfo, 0); }

PG_FUNCTION_INFO_V1(vorquen_zone_of_longitude);
Datum vorquen_zone_of_longitude(PG_FUNCTION_ARGS) {
  char error[128];
  const int32 zone =
      vorquen_rules_zone_of_longitude(PG_GETARG_FLOAT8(0), error, sizeof error);

  if (zone == 0)
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", error)));
  PG_RETURN_INT32(zone);
}

PG_FUNCTION_INFO_V1(vorquen_zone_of_easting);
Datum vorquen_zone_of_easting(PG_FUNCTION_ARGS) {
  const double y = PG_GETARG_FLOAT8(0);
  char error[128];
  const int32 zone = vorquen_rules_zone_of_easting(y, error, sizeof error);

  if (zone == 0)
    ereport(ERROR, (errcode(isfinite(y) ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                        : ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("%s", error)));
  PG_RETURN_INT32(zone);
}

/* EWKB in, EWKB out: the geometry transformed in one zone. */
static Datum transform_ewkb(FunctionCallInfo fcinfo, int forward) {
  bytea *in = PG_GETARG_BYTEA_PP(0);
  const size_t n = VARSIZE_ANY_EXHDR(in);
  bytea *out = (bytea *)palloc(VARHDRSZ + n + 4);
  size_t out_n = 0;
  char sqlstate[6], error[640];

  if (vorquen_transform_ewkb((const uint8_t *)VARDATA_ANY(in), n, forward,
                             given_zone(fcinfo, 1), given_limits(fcinfo, 2),
                             (uint8_t *)VARDATA(out), &out_n, sqlstate, error,
                             sizeof error) != 0)
    refuse(sqlstate, error);
  SET_VARSIZE(out, VARHDRSZ + out_n);
  PG_RETURN_BYTEA_P(out);
}

PG_FUNCTION_INFO_V1(vorquen_forward_ewkb);
Datum vorquen_forward_ewkb(PG_FUNCTION_ARGS) {
  return transform_ewkb(fcinfo, 1);
}

PG_FUNCTION_INFO_V1(vorquen_inverse_ewkb);
Datum vorquen_inverse_ewkb(PG_FUNCTION_ARGS) {
  return transform_ewkb(fcinfo, 0);
}

/* Memory for the nesting of deep collections: NULL rather than an error
 * when there is none, so that the C++ side reports it. */
static void *allocate_or_null(void *arg, size_t bytes) {
  (void)arg;
  return palloc_extended(bytes, MCXT_ALLOC_NO_OOM);
}

/* How many vertices between two chances for a cancel or a timeout. */
#define VERTICES_PER_STEP 8192

/* A stored geometry transformed, every vertex in one zone (given, or 0
 * for the geometry's own); an error for malformed input, a foreign SRID
 * or a refused vertex.  Memory: the result and a constant. */
static struct varlena *transform_geometry(FunctionCallInfo fcinfo,
                                          struct varlena *in, int forward,
                                          int32 zone, VorquenLimits limits) {
  const size_t n = VARSIZE(in) - VARHDRSZ;
  struct varlena *out =
      (struct varlena *)palloc(VARHDRSZ + vorquen_geometry_capacity(n));
  VorquenGeometryJob *job;
  int state;

  /* The job's room (some 30 kB, most of it for a chunk of vertices) is
   * the call site's, allocated once: a geometry of one point costs no
   * more than its conversion and its result. */
  if (fcinfo->flinfo->fn_extra == NULL)
    fcinfo->flinfo->fn_extra = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt,
                                                  vorquen_geometry_job_size());
  job = vorquen_geometry_begin(
      fcinfo->flinfo->fn_extra, (const uint8_t *)VARDATA(in), n, forward, zone,
      limits, (uint8_t *)VARDATA(out), allocate_or_null, NULL);
  while ((state = vorquen_geometry_step(job, VERTICES_PER_STEP)) == 1)
    CHECK_FOR_INTERRUPTS();
  if (state != 0) {
    const char *sqlstate;
    const char *error = vorquen_geometry_error(job, &sqlstate);
    refuse(sqlstate, error);
  }
  SET_VARSIZE(out, VARHDRSZ + vorquen_geometry_size(job));
  return out;
}

static Datum geometry_by_rules(FunctionCallInfo fcinfo, int forward) {
  struct varlena *in = PG_DETOAST_DATUM(PG_GETARG_DATUM(0));
  struct varlena *out = transform_geometry(
      fcinfo, in, forward, given_zone(fcinfo, 1), given_limits(fcinfo, 2));

  PG_FREE_IF_COPY(in, 0);
  PG_RETURN_POINTER(out);
}

PG_FUNCTION_INFO_V1(vorquen_forward_geometry);
Datum vorquen_forward_geometry(PG_FUNCTION_ARGS) {
  return geometry_by_rules(fcinfo, 1);
}

PG_FUNCTION_INFO_V1(vorquen_inverse_geometry);
Datum vorquen_inverse_geometry(PG_FUNCTION_ARGS) {
  return geometry_by_rules(fcinfo, 0);
}

/* WGS 84's SRID, the other side of the datum step. */
#define WGS84_SRID 4326

/* The error for SRIDs vorquen_transform does not take, in the words of
 * vorquen_srid_error. */
static void refuse_srids(VorquenSridError kind, int32 a, int32 b) {
  char error[320], hint[320];

  vorquen_srid_error(kind, a, b, error, sizeof error, hint, sizeof hint);
  ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", error),
                  hint[0] != '\0' ? errhint("%s", hint) : 0));
}

/* A geometry between WGS 84 (SRID 4326) and a Gauss-Krueger zone of
 * Pulkovo 1942 or Beijing 1954, the SRID of one given and of the other
 * the target: the datum step by the operation argument (argument 2) or
 * the datum's default, applied outside its area of use only where
 * argument 3 says so, and the zone rules in the zone of the projected
 * SRID. */
static Datum wgs84_transform(FunctionCallInfo fcinfo, struct varlena *in,
                             int32 source) {
  const int forward = source == WGS84_SRID;
  const int32 target = PG_NARGS() > 1 ? PG_GETARG_INT32(1) : 0;
  const int32 projected = forward ? target : source;
  const int32 operation = PG_NARGS() > 2 ? PG_GETARG_INT32(2) : 0;
  VorquenLimits limits = vorquen_default_limits();
  int32 zone = 0;
  const int datum = vorquen_srid_datum(projected, &zone);
  char error[640];

  limits.by_srids = 1;

  if (PG_NARGS() == 1) refuse_srids(VORQUEN_SRID_NEEDS_TARGET, 0, 0);
  if (datum == 0 || zone == 0)
    refuse_srids(VORQUEN_SRID_NOT_A_ZONE, projected, 0);
  limits.outside_area = PG_NARGS() > 3 && PG_GETARG_BOOL(3);
  if (!vorquen_datum_operation(datum, PG_NARGS() > 2 ? &operation : NULL,
                               limits.outside_area, &limits.datum_operation,
                               error, sizeof error))
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", error)));
  PG_RETURN_POINTER(transform_geometry(fcinfo, in, forward, zone, limits));
}

/* The geometry to the given SRID, or without one the geographic SRID to
 * the Gauss-Krueger one of its datum and zone and back; the direction, the
 * zone and the datum all follow from the SRIDs.  A zone-to-zone
 * transformation goes through longitude and latitude; WGS 84 to and from
 * a zone goes through the datum step (wgs84_transform). */
PG_FUNCTION_INFO_V1(vorquen_transform);
Datum vorquen_transform(PG_FUNCTION_ARGS) {
  struct varlena *in = PG_DETOAST_DATUM(PG_GETARG_DATUM(0));
  const int32 source = vorquen_geometry_srid((const uint8_t *)VARDATA(in),
                                             VARSIZE(in) - VARHDRSZ);
  VorquenLimits limits = vorquen_default_limits();
  int32 source_zone, target_zone = 0;
  const int datum = vorquen_srid_datum(source, &source_zone);
  struct varlena *out = in;

  /* The SRIDs decide: zones 1 and 2 of Pulkovo 1942 are EPSG's 28431 and
   * 28432, past 180 degrees. */
  limits.by_srids = 1;
  if (source == WGS84_SRID ||
      (PG_NARGS() > 1 && PG_GETARG_INT32(1) == WGS84_SRID))
    return wgs84_transform(fcinfo, in, source);
  if (PG_NARGS() > 2)
    refuse_srids(VORQUEN_SRID_OPERATION_NEEDS_WGS84, source,
                 PG_GETARG_INT32(1));
  if (datum == 0) refuse_srids(VORQUEN_SRID_NOT_KRASSOVSKY, source, 0);
  if (PG_NARGS() > 1) {
    const int32 target = PG_GETARG_INT32(1);

    if (vorquen_srid_datum(target, &target_zone) != datum)
      refuse_srids(VORQUEN_SRID_OTHER_DATUM, target, source);
  }
  if (PG_NARGS() == 1 || source_zone != target_zone) {
    if (source_zone != 0) out = transform_geometry(fcinfo, out, 0, 0, limits);
    if (PG_NARGS() == 1 ? source_zone == 0 : target_zone != 0)
      out = transform_geometry(fcinfo, out, 1, target_zone, limits);
  }
  PG_RETURN_POINTER(out);
}
