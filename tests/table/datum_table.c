/* Reproduces the stored table of the datum step (tests/data/datum_points.txt,
 * read from standard input) through the extended library's C interface,
 * as a host program calls it: each row's inputs through vDatumOperation
 * and vBatchFromWgs84 or vBatchToWgs84, printed in the table's own format,
 * every number as the hexadecimal bits of its double.  The output equals
 * the input on every platform whose build is right (Linux, and Windows
 * under Wine, VorquenBatch.dll linked by its import library).
 *
 * A row: kind, EPSG code, three inputs, three outputs:
 *   W  WGS 84 lon, lat, h  ->  datum lon, lat, h
 *   w  the same with no height in (NULL: height 0), the height out given
 *   D  datum lon, lat, h   ->  WGS 84 lon, lat, h
 *   d  the same with no height */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "vorquen_datum.h"

/* A double from 16 hexadecimal digits of its bits, or 0 for anything
 * else: read by hand, since not every C runtime's scanf takes 64-bit hex. */
static int from_hex(const char *text, double *value) {
  uint64_t bits = 0;
  int i;
  if (strlen(text) != 16) return 0;
  for (i = 0; i < 16; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) return 0;
    bits = bits << 4 | (uint64_t)digit;
  }
  memcpy(value, &bits, sizeof *value);
  return 1;
}

static void print_hex(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  printf(" %08lx%08lx", (unsigned long)(bits >> 32),
         (unsigned long)(bits & 0xffffffffu));
}

int main(void) {
  char kind, field[6][32];
  long epsg;
  int row = 0;
  while (scanf(" %c %ld %31s %31s %31s %31s %31s %31s", &kind, &epsg, field[0],
               field[1], field[2], field[3], field[4], field[5]) == 8) {
    const int flat = kind == 'w' || kind == 'd';
    const int to_datum = kind == 'W' || kind == 'w';
    double in[3], out[3] = {0, 0, 0};
    vDatumShift shift;
    int i;
    ++row;
    for (i = 0; i < 3; ++i) {
      if (!from_hex(field[i], &in[i])) {
        fprintf(stderr, "row %d: input %d is not 16 hexadecimal digits\n", row,
                i + 1);
        return 1;
      }
    }
    if (!strchr("WwDd", kind) || !vDatumOperation((int32_t)epsg, &shift)) {
      fprintf(stderr, "row %d: kind %c or EPSG:%ld unknown\n", row, kind, epsg);
      return 1;
    }
    (to_datum ? vBatchFromWgs84 : vBatchToWgs84)(1, &shift, &in[0], &in[1],
                                                 flat ? NULL : &in[2], &out[0],
                                                 &out[1], &out[2]);
    printf("%c %ld", kind, epsg);
    for (i = 0; i < 3; ++i) print_hex(in[i]);
    for (i = 0; i < 3; ++i) print_hex(out[i]);
    printf("\n");
  }
  if (!feof(stdin) || row == 0) {
    fprintf(stderr, "row %d: not a row of the datum table\n", row + 1);
    return 1;
  }
  return 0;
}
