// The engine's services the reader calls that the engine does not give yet
// (column run reservation, links to other files, names a file defines).
// Each answers as its absence would, or keeps what it is given so that a
// read can be checked.
#include "argref.h"
#include "cellstore.h"
#include "msgnum.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "refrecord.h"
#include "standin.h"

VLX_STANDIN(engine) ColumnDesc* ColumnStorageGet(unsigned sheet, unsigned column) {
  return CellColumnDescCreate(sheet, column);
}

// The cell store makes a column's row blocks as cells arrive: a run needs
// no storage ahead of them.
VLX_STANDIN(engine) int ColumnRunReserve(unsigned, unsigned, unsigned, unsigned) { return 0; }

VLX_STANDIN(engine) void ExtRefsRefresh(int16_t, int) {}

VLX_STANDIN(engine) int ReadPostProcess(int16_t, uint16_t, uint16_t) { return 0; }

VLX_STANDIN(engine) int CallerRangeDefine(int16_t file, const char* name, CellAddr start, CellAddr end) {
  RangeDesc r;
  MakeRangeDesc(&r, start, end);
  NameItemData* item = nullptr;
  return RangeRefMake(&item, &r, file, name);
}

VLX_STANDIN(engine) int NameUsedUndefined(int16_t, const char* name, const char* text) {
  NameItemData* item = NameRefForText(name);
  if (!item) return msg::kOutOfMemory;
  return text ? NameItemSetText(item, text) : 0;
}

VLX_STANDIN(engine) int AliasDefine(int16_t file, const char* name, const char* refText) {
  return RangeRefAliasText(file, refText, name) ? 0 : 9236;
}

