/* The backend's side of the calls into vorquen_pg.c, as little of it as
 * the functions use: palloc and friends from one list freed after each
 * input, ereport's error data kept and ERROR turned into a jump back to
 * the caller, and records whose fields are kept for the fuzzer to read. */
// clang-format off
#include "postgres.h"  // first, as PostgreSQL requires
// clang-format on

#include "postgres_harness.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "access/htup_details.h"
#include "fmgr.h"
#include "funcapi.h"
#include "miscadmin.h"

/* PostgreSQL's port.h names its own printf here: the C library's does as
 * well for the formats the functions use. */
#undef vsnprintf

Datum vorquen_lb_to_xy(PG_FUNCTION_ARGS);
Datum vorquen_xy_to_lb(PG_FUNCTION_ARGS);
Datum vorquen_forward(PG_FUNCTION_ARGS);
Datum vorquen_inverse(PG_FUNCTION_ARGS);
Datum vorquen_zone_of_longitude(PG_FUNCTION_ARGS);
Datum vorquen_zone_of_easting(PG_FUNCTION_ARGS);
Datum vorquen_forward_ewkb(PG_FUNCTION_ARGS);
Datum vorquen_inverse_ewkb(PG_FUNCTION_ARGS);
Datum vorquen_forward_geometry(PG_FUNCTION_ARGS);
Datum vorquen_inverse_geometry(PG_FUNCTION_ARGS);
Datum vorquen_transform(PG_FUNCTION_ARGS);

/* Each function and what it returns: a record of that many fields, an
 * int4 (-1), or a varlena (0). */
static const struct {
  PGFunction function;
  int fields;
} functions[kPgFunctionCount] = {{vorquen_lb_to_xy, 2},
                                 {vorquen_xy_to_lb, 2},
                                 {vorquen_forward, 3},
                                 {vorquen_inverse, 3},
                                 {vorquen_zone_of_longitude, -1},
                                 {vorquen_zone_of_easting, -1},
                                 {vorquen_forward_ewkb, 0},
                                 {vorquen_inverse_ewkb, 0},
                                 {vorquen_forward_geometry, 0},
                                 {vorquen_inverse_geometry, 0},
                                 {vorquen_transform, 0}};

/* --- memory: everything allocated lives until pg_fuzz_release --- */

MemoryContext CurrentMemoryContext = NULL;
volatile sig_atomic_t InterruptPending = false;

static void **blocks;
static size_t block_count, block_room;

static void *keep(void *p) {
  if (p == NULL) abort();
  if (block_count == block_room) {
    block_room = block_room ? 2 * block_room : 64;
    blocks = realloc(blocks, block_room * sizeof *blocks);
    if (blocks == NULL) abort();
  }
  blocks[block_count++] = p;
  return p;
}

void *palloc(Size size) { return keep(calloc(1, size ? size : 1)); }
void *palloc_extended(Size size, int flags) {
  (void)flags;
  return palloc(size);
}
void *MemoryContextAlloc(MemoryContext context, Size size) {
  (void)context;
  return palloc(size);
}
/* Freed with the rest after the input. */
void pfree(void *pointer) { (void)pointer; }

void pg_fuzz_release(void) {
  for (size_t i = 0; i < block_count; ++i) free(blocks[i]);
  block_count = 0;
}

void ProcessInterrupts(void) {}

/* Arguments as they arrive: in memory already, never toasted. */
struct varlena *pg_detoast_datum(struct varlena *datum) {
  return datum;
}
struct varlena *pg_detoast_datum_packed(struct varlena *datum) {
  return datum;
}

/* --- errors --- */

static PgFuzzResult *reporting; /* the call's result, while it runs */
static sigjmp_buf *error_exit;
static int error_level;

bool errstart_cold(int elevel, const char *domain) {
  (void)domain;
  error_level = elevel;
  return true;
}

int errcode(int sqlerrcode) {
  for (int i = 0; i < 5; ++i)
    reporting->sqlstate[i] = PGUNSIXBIT(sqlerrcode >> (6 * i));
  reporting->sqlstate[5] = '\0';
  return 0;
}

int errmsg(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vsnprintf(reporting->message, sizeof reporting->message, fmt, args);
  va_end(args);
  return 0;
}

int errhint(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vsnprintf(reporting->hint, sizeof reporting->hint, fmt, args);
  va_end(args);
  return 0;
}

void errfinish(const char *filename, int lineno, const char *funcname) {
  (void)filename;
  (void)lineno;
  (void)funcname;
  if (error_level >= ERROR) siglongjmp(*error_exit, 1);
}

/* --- records --- */

static int record_fields; /* of the function being called */

TypeFuncClass get_call_result_type(FunctionCallInfo fcinfo, Oid *type,
                                   TupleDesc *desc) {
  (void)fcinfo;
  if (type) *type = InvalidOid;
  if (desc) {
    *desc = palloc(offsetof(struct TupleDescData, attrs));
    (*desc)->natts = record_fields;
  }
  return TYPEFUNC_COMPOSITE;
}
TupleDesc BlessTupleDesc(TupleDesc desc) { return desc; }
TupleDesc CreateTupleDescCopy(TupleDesc desc) { return desc; }

HeapTuple heap_form_tuple(TupleDesc desc, Datum *values, bool *isnull) {
  HeapTuple tuple = palloc(sizeof(HeapTupleData));
  (void)isnull;
  reporting->fields = desc->natts;
  for (int i = 0; i < desc->natts; ++i) {
    reporting->field_int4[i] = DatumGetInt32(values[i]);
    reporting->field_float8[i] = DatumGetFloat8(values[i]);
  }
  tuple->t_data = palloc(sizeof(HeapTupleHeaderData));
  return tuple;
}
Datum HeapTupleHeaderGetDatum(HeapTupleHeader tuple) {
  return PointerGetDatum(tuple);
}

/* --- calls --- */

static void call(FunctionCallInfo fcinfo, enum PgFuzzFunction function,
                 PgFuzzResult *result) {
  sigjmp_buf here;
  Datum value;

  memset(result, 0, sizeof *result);
  reporting = result;
  record_fields = functions[function].fields;
  error_exit = &here;
  if (sigsetjmp(here, 0) != 0) {
    result->error = 1;
    return;
  }
  fcinfo->isnull = false;
  value = functions[function].function(fcinfo);
  if (functions[function].fields < 0) {
    result->int4 = DatumGetInt32(value);
  } else if (functions[function].fields == 0) {
    struct varlena *out = (struct varlena *)DatumGetPointer(value);
    result->bytes = (const uint8_t *)VARDATA(out);
    result->size = VARSIZE(out) - VARHDRSZ;
  }
}

void pg_fuzz_call(enum PgFuzzFunction function, int n,
                  const PgFuzzArgument *arguments, PgFuzzResult *first,
                  PgFuzzResult *second) {
  FmgrInfo flinfo;
  FunctionCallInfo fcinfo = palloc(SizeForFunctionCallInfo(n));

  memset(&flinfo, 0, sizeof flinfo);
  flinfo.fn_nargs = (short)n;
  flinfo.fn_strict = true;
  InitFunctionCallInfoData(*fcinfo, &flinfo, n, InvalidOid, NULL, NULL);
  for (int i = 0; i < n; ++i) {
    const PgFuzzArgument *a = &arguments[i];
    Datum d = (Datum)0;

    switch (a->type) {
      case kPgInt4:
        d = Int32GetDatum(a->int4);
        break;
      case kPgFloat8:
        d = Float8GetDatum(a->float8);
        break;
      case kPgBool:
        d = BoolGetDatum(a->boolean != 0);
        break;
      case kPgBytes: {
        struct varlena *v = palloc(VARHDRSZ + a->size);
        SET_VARSIZE(v, VARHDRSZ + a->size);
        if (a->size) memcpy(VARDATA(v), a->bytes, a->size);
        d = PointerGetDatum(v);
        break;
      }
    }
    fcinfo->args[i].value = d;
    fcinfo->args[i].isnull = false;
  }
  call(fcinfo, function, first);
  call(fcinfo, function, second);
}
