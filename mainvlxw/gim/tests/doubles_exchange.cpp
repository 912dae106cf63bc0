// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "exchange.h"
#include "standin.h"

VLX_TEST_DOUBLE int ClipMarkActive() { return 0; }

VLX_TEST_DOUBLE void ClipMarkSet(int) {}

VLX_TEST_DOUBLE int ClipboardHoldsText() { return 0; }

VLX_TEST_DOUBLE uint16_t EditCommandsAvailable(const RangeDesc*) { return 0; }

// Without the link layer no link is found and no format is a picture.
#include "links.h"
VLX_TEST_DOUBLE uint16_t LinkFindByName(const char*, int16_t, LinkConv** conv, LinkRec** link) {
  if (conv != nullptr) *conv = nullptr;
  if (link != nullptr) *link = nullptr;
  return 0;
}
VLX_TEST_DOUBLE int ClipFormatIsPicture(const char*, uint16_t) { return 0; }

// Without the OLE server no file is one of its documents.
VLX_TEST_DOUBLE int OleServerDocumentIs(int) { return 0; }
VLX_TEST_DOUBLE int OleEmbeddedDocumentIs(int) { return 0; }
VLX_TEST_DOUBLE int OleEmbeddedName(int, int, char* out, int size) {
  if (out != nullptr && size > 0) out[0] = 0;
  return 0;
}
