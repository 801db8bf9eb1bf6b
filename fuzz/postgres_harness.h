/* Calls the SQL functions of postgres/vorquen_pg.c as PostgreSQL's
 * function manager would, without a server: postgres_harness.c gives them
 * the few backend functions they use (memory, errors, records), and an
 * ereport(ERROR) comes back here as an error instead of ending the call. */
#ifndef VORQUEN_FUZZ_POSTGRES_HARNESS_H
#define VORQUEN_FUZZ_POSTGRES_HARNESS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The functions, in the order of pg_fuzz_functions. */
enum PgFuzzFunction {
  kPgLbToXy,
  kPgXyToLb,
  kPgForward,
  kPgInverse,
  kPgZoneOfLongitude,
  kPgZoneOfEasting,
  kPgForwardEwkb,
  kPgInverseEwkb,
  kPgForwardGeometry,
  kPgInverseGeometry,
  kPgTransform,
  kPgFunctionCount
};

/* An argument: its SQL type and value. */
enum PgFuzzType { kPgInt4, kPgFloat8, kPgBool, kPgBytes };
typedef struct PgFuzzArgument {
  enum PgFuzzType type;
  int32_t int4;
  double float8;
  int boolean;
  const uint8_t *bytes; /* bytea or geometry: the data after the length */
  size_t size;
} PgFuzzArgument;

typedef struct PgFuzzResult {
  int error;        /* the call raised an ERROR */
  char sqlstate[6]; /* its SQLSTATE */
  char message[1024];
  char hint[512];
  /* A record's fields, read as int4 and as float8. */
  int fields;
  int32_t field_int4[3];
  double field_float8[3];
  int32_t int4; /* an int4 result */
  /* A bytea or geometry result (in the call's memory). */
  const uint8_t *bytes;
  size_t size;
} PgFuzzResult;

/* Calls `function` with `n` arguments, twice on one call site (as for two
 * rows: the second call finds what the first kept in fn_extra); the
 * results go to *first and *second.  Memory lives until pg_fuzz_release. */
void pg_fuzz_call(enum PgFuzzFunction function, int n,
                  const PgFuzzArgument *arguments, PgFuzzResult *first,
                  PgFuzzResult *second);
void pg_fuzz_release(void);

#ifdef __cplusplus
}
#endif

#endif /* VORQUEN_FUZZ_POSTGRES_HARNESS_H */
