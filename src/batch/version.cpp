// The extended library's version at run time (the library Vorquen keeps
// its two exports and carries none).  VORQUEN_VERSION_TEXT is the build's
// VERSION, given by the build system.
#include "vorquen_batch.h"

extern "C" VORQUEN_BATCH_API const char* vBatchVersion(void) {
  return VORQUEN_VERSION_TEXT;
}
