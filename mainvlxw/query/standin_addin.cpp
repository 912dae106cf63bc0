// Least form of the add-in host's value formatter that the query engine's
// value delivery uses: without it nothing is formatted.
#include "addinhost.h"
#include "standin.h"
#include "valstack.h"

VLX_STANDIN(addin) int ValueFormatToText(uint32_t, uint16_t, char* out, uint16_t size) {
  VsDropOne();
  if (out && size) out[0] = 0;
  return -1;
}
