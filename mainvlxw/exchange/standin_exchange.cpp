// The formats of the copy and paste lists whose writers, parsers and
// renderers are not built yet: each renders and accepts nothing, so the
// format is simply not offered with data; the drawing recorder's pictures,
// the link layer's destinations and the OLE server's documents likewise.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) int ClipTextWrite(void*, uint16_t) { return 0; }
VLX_STANDIN(exchange) int ClipTextParse(void*, uint16_t) { return 9548; }
VLX_STANDIN(exchange) int ClipRtfWrite(void*, uint16_t) { return 0; }
VLX_STANDIN(exchange) int ClipPictureRender(void*, uint16_t) { return 0; }
VLX_STANDIN(exchange) int ClipPictureAccept(void*, uint16_t) { return 9548; }
VLX_STANDIN(exchange) int ClipWorksheetRender(void*, uint16_t) { return 0; }
VLX_STANDIN(exchange) int ClipWorksheetAccept(void*, uint16_t) { return 9548; }
VLX_STANDIN(exchange) int ClipOlderWorksheetAccept(void*, uint16_t) { return 9548; }
VLX_STANDIN(exchange) int ClipGraphRender(void*, uint16_t) { return 0; }
VLX_STANDIN(exchange) int ClipGraphAccept(void*, uint16_t) { return 9548; }
VLX_STANDIN(exchange) int ExchangePictureRecord(uint16_t, const RangeDesc*, uint32_t* length) {
  *length = 0;  // nothing is drawn over the sheet: the picture is empty
  return 0;
}
VLX_STANDIN(exchange) int LinkDestFirstCellIn(const RangeDesc*) { return 0; }
VLX_STANDIN(exchange) int OleServerReleaseFile(int) { return 0; }
