// The parts of the save that other pieces of the file layer own: the
// automatic save's name dialog and the outside spreadsheet translator.
// Until they are there, the save of an untitled file by the automatic save
// is cancelled and the translator's kinds are not written.
#include "filesave.h"
#include "standin.h"
#include "filerec_neighbours.h"

VLX_STANDIN(file) int AutoSaveAskName(int16_t, PathObj*) { return kMsgNamingCancelled; }
VLX_STANDIN(file) int TranslatorFileWrite(const PathObj*, uint16_t) { return kMsgTypeNotSaved; }

// No translator library is bound, so no foreign record type is claimed.
VLX_STANDIN(file) int XlTranslatorMayClaim(uint16_t, uint16_t* claim) {
  if (claim) *claim = 0;
  return 1;
}
