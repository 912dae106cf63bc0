// Stand-in for the translator library: no translator is bound, so no
// foreign record type is claimed.
#include "filerec_neighbours.h"

FILEREC_STANDIN int XlTranslatorMayClaim(uint16_t, uint16_t* claim) {
  if (claim) *claim = 0;
  return 1;
}
