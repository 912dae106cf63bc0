// The container of a worksheet file being saved.
#include "bento.h"

int BentoSaveContainerOpen() {
  CurrentContainer = BentoSessionHandle
                         ? _CMOPENNEWCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0, 1, 0, 0)
                         : nullptr;
  if (!CurrentContainer) return kMsgBentoWrite;
  // A value that cannot be made leaves no current value: the first record
  // written then fails and ends the save.
  BentoOpenValue(kBentoTypeName, kBentoRecordsProperty, 0);
  CurrentValuePosition = 0;
  return 0;
}
