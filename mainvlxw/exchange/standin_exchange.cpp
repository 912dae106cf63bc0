// The services of the copy and paste lists that are not built yet: the
// drawing recorder's pictures.
#include "exchange.h"
#include "msgnum.h"
#include "links.h"
#include "standin.h"

VLX_STANDIN(exchange) int ExchangePictureRecord(uint16_t, const RangeDesc*, uint32_t* length) {
  *length = 0;  // nothing is drawn over the sheet: the picture is empty
  return 0;
}

// The link formula is not built: no formula is written (so none is found in
// a destination).
VLX_STANDIN(exchange) int LinkFormulaWrite(LinkRec*, const RangeDesc*) { return 0; }
VLX_STANDIN(exchange) int LinkFormulaHolds(const LinkRec*, CellAddr) { return 0; }

