// Fuzz target: any bytes as a worksheet file, read the four ways a worksheet
// file is read: opened whole into an empty worksheet, combined (copied,
// added or subtracted) into what the open left, searched for a named range
// and read as the source range of a link. Every read must end with 0 or a
// message, never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "combine.h"
#include "recalc.h"
#include "filehandle.h"
#include "namedict.h"
#include "openfile.h"
#include "valstack.h"
#include "wksread.h"

// The program's transfer flags (bit 3: the caller reads on after the
// records).
extern uint16_t g_exchangeFlags;

namespace {

// The reader reads a memory image in place of a file, from its start.
void imageFrom(const uint8_t* data, size_t size) {
  FileMemImage = {};
  FileMemImage.mode = 1;
  FileMemImage.base = const_cast<uint8_t*>(data);
  FileMemImage.limit = uint32_t(size);
  FileMemImage.end = uint32_t(size);
}

// A worksheet of its own for every input: the last input's cells, names,
// attributes and sheets go.
int16_t freshWorksheet() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  AttrStoreReset();
  FormatKeptRecordsFree(0);
  StyleTableFree(static_cast<StyleTable*>(FileGetFormatTable(0)));
  FileSetFormatTable(0, nullptr);
  FileCloseAll(0);
  NameDictFree(&g_rangeNameDict);
  FileListReset(0);
  CellStoreInit();
  ValueStackInit();
  FileOpenDesc desc{};
  FileHandleSetClosed(&desc.reserveHandle);
  if (FileRecordCreate(&desc, 1) != 0) return -1;
  return CurrentFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    ArithModeSelect(0);
    ValueStackInit();
    CellStoreInit();
    CellWritersInit();
    return true;
  }();
  (void)ready;
  if (size > 200000) return 0;
  const int16_t file = freshWorksheet();
  if (file < 0) return 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);

  // Opened. Half the inputs leave the image just after their last record.
  imageFrom(data, size);
  g_exchangeFlags = (size & 1) ? kTransferReadsOn : 0;
  WksReadFile(&h, file, 0, 3);
  g_exchangeFlags = 0;

  // Combined into the cells the open left, at C4, whole or a part given by
  // its address or by a name the file may define.
  static const uint16_t kKinds[] = {kCombineCopy, kCombineAdd, kCombineSubtract};
  static const char* const kSources[] = {nullptr, "B2..D9", "SALES"};
  imageFrom(data, size);
  FileIoStateReset();
  g_wksRead.target = MakeCellAddr(2, 0, 3);
  FileHandleSetClosed(&CurrentFileHandle);
  if (FileReadHeader(&CurrentFileHandle, 1, &g_wksHeaderLast) == 0)
    CombineCore(kKinds[(size >> 1) % 3], 0, kSources[(size >> 2) % 3]);

  // The source range of a link: the cells of A1..J20 on the first two
  // sheets.
  imageFrom(data, size);
  FileIoStateReset();
  g_wksRead.targetFile = file;
  g_wksRead.sheetCount = 2;
  WksHeaderInfo info{};
  if (FileReadHeader(&h, 1, &info) == 0) {
    g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
    WksReadLinkedRange(&h, MakeCellAddr(0, 0, 0), MakeCellAddr(9, 1, 19), 1);
  }
  FileMemImage = {};
  return 0;
}
