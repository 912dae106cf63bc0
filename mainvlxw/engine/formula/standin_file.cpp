// Least forms of the file layer's services for the formula layer: the load
// state of the external-form import (no file is being loaded, no list is in
// use, texts are in the program's own character set), and a range of another
// file mapped through that file's sheet span when it is open.
#include <cstring>

#include "extfile.h"
#include "feval_neighbours.h"
#include "formula_fileload.h"
#include "standin.h"

VLX_STANDIN(file) ChainList* LoadFixupList = nullptr;

VLX_STANDIN(file) uint8_t g_loadFixupListInUse = 0;

VLX_STANDIN(file) uint8_t g_fileLoadCollectingNames = 0;

VLX_STANDIN(file) uint8_t g_refSheetRelativeOption = 0;

VLX_STANDIN(file) int ExtRangeMap(RangeDesc* range, int16_t file) {
  int last = 0;
  int first = ExtFileSheetSpan(file, &last);
  // A file that is not open keeps its own sheet numbers in its linked-file
  // record: nothing to move (what its file on disk holds is not known here).
  if (first < 0) return 1;
  uint8_t span = uint8_t(last - first);
  unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  if (span < s0 || span < s1) return 0;
  range->start = MakeCellAddr(CellAddrColumn(range->start), s0 + unsigned(first), CellAddrRow(range->start));
  range->end = MakeCellAddr(CellAddrColumn(range->end), s1 + unsigned(first), CellAddrRow(range->end));
  return 1;
}
