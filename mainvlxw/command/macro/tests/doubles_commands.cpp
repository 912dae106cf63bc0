// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include <cctype>
#include <cstring>
#include "attrstore.h"
#include "cellwrite.h"
#include "commands.h"
#include "inputrange.h"
#include "macro.h"
#include "macrokw.h"
#include "ritext.h"
#include "valstack.h"

// Without the message layer no error branch is set, and no message is
// shown: the reader ends the run itself.
VLX_TEST_DOUBLE MacroErrorState g_macroErrors = {0, 0, 0, 0, kNoAddress, kNoAddress, nullptr, nullptr};
VLX_TEST_DOUBLE int MessageShow(uint16_t, int) { return 0; }
// The counted loop's counter store, through the engine's own writers.
VLX_TEST_DOUBLE int MacroCellStoreTop(CellAddr cell) {
  if (const uint16_t r = CellCheckProtected(cell)) {
    VsDropOne();
    return r;
  }
  if (VsTopType() & kVsMaskText) {
    VsDropOne();
    VsPushErr();
  }
  return CellPutStackValue(cell);
}
// The keyword handlers the sheet and data commands build: each keeps what
// it was given and does nothing, like the commands not built yet.
#define MACRO_HANDLER_DOUBLE(index, name) \
  VLX_TEST_DOUBLE int name() { return MacroKeywordCallRecord(index); }
MACRO_BUILT_HANDLERS(MACRO_HANDLER_DOUBLE)
#undef MACRO_HANDLER_DOUBLE
// Without the input-range runs a run's frame resumes nothing, and nothing
// waits when a macro ends.
VLX_TEST_DOUBLE int MacroFormClose() { return 0; }
VLX_TEST_DOUBLE void InputRangeAbandon() {}
VLX_TEST_DOUBLE void MacroInteractionAbandon() {}
VLX_TEST_DOUBLE int RangeDescAdjust(RangeDesc*) { return 0; }
