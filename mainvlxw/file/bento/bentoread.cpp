// The container of a worksheet file being read. Alone in its file: the
// readers' own tests link a stand-in that reads the records from the file
// itself, and this definition is only taken where it is linked whole.
#include "bento.h"

int BentoReadContainerOpen(FileHandleRec*) {
  CurrentContainer = BentoSessionHandle ? CMOPENCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0) : nullptr;
  CurrentValuePosition = 0;
  if (!CurrentContainer) return kMsgBentoRead;
  // A container without the records' value is as damaged as one that will
  // not open: nothing is left open, so that the label can be looked for.
  if (BentoOpenValue(kBentoTypeName, kBentoRecordsProperty, 1) != 0) {
    CMContainer c = CurrentContainer;
    CurrentContainer = nullptr;
    CurrentValue = nullptr;
    CurrentValueType = nullptr;
    CMCLOSECONTAINER(c);
    return kMsgBentoRead;
  }
  return 0;
}
