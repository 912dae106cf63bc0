// Least forms of mail, routing and embedded documents: no mail library,
// no embedded documents.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void MailDialogItemFill(void*, void*) {}
VLX_STANDIN(exchange) int EmbeddedDocsClose(int16_t, int) { return 0; }
VLX_STANDIN(exchange) void EmbeddedDocsUpdate(int16_t) {}
VLX_STANDIN(exchange) int MailAvailable(DlgCommandArgs*) { return 0; }
VLX_STANDIN(exchange) int MailAvailableBit() { return 0; }
VLX_STANDIN(exchange) int MailSendFile() { return 9590; }
VLX_STANDIN(exchange) int DrawSelectionSimple() { return 0; }
VLX_STANDIN(exchange) int MailDialogCommand(DlgCommandArgs*, uint16_t) { return 9590; }
VLX_STANDIN(exchange) int RangeRoutingStart() { return 9590; }
VLX_STANDIN(exchange) int MailSelectionTest() { return 0; }
VLX_STANDIN(exchange) int MailStateTest() { return 0; }
// Without picture links none can be made over a range.
VLX_STANDIN(exchange) int PictureLinkCreate(const char*, const char*, const char*, const char*, const RangeDesc*, int,
                                            int) {
  return 9555;
}
