// Text typed at ready as the entry of the cell under the pointer. A file of
// its own: a program that answers it differently links without this one.
#include "cellentry.h"
#include "view.h"

int TypedEntryStore(const char* text) {
  const int r = CellEntryStore(text, CellPointerAddress());
  const int16_t error = CellEntryTakeError();
  if (r != 0 || error != 0) return 1;
  CellEntryAfter();
  return 0;
}
