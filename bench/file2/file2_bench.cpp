// The save walk over a full sheet: 256 columns by 8,192 rows of packed and
// 10-byte numbers, labels and formulas, written through the output block
// into a file (and, for the walk alone, into a hook that takes the bytes).
#include <benchmark/benchmark.h>

#include <win/dos.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "formula.h"
#include "fullsheet.h"
#include "fscall.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wkssave.h"
#include "workdir.h"

namespace {

int16_t g_file = 0;
std::string g_dir;

// Both flags are kept because a failed build must go on reporting failure: done is set first, and
// ok turns true only after the last cell, so a later call returns the first outcome without trying
// again.
bool buildSheet() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  benchsheet::UseHeadlessLayer(VLX_BENCH_HOME);
  ArithModeSelect(0);
  ValueStackInit();
  NameDictInit();
  NameItemUndoInit();
  CellWritersInit();
  CellStoreInit();
  std::string host = DosPathToHostString("C:\\") + "/FR2BENCH";
  mkdir(host.c_str(), 0755);
  // The closing backslash lets the save benchmark append a bare file name to this string.
  g_dir = "C:\\FR2BENCH\\";
  OsSelectDrive(3);
  OsChangeDir("C:\\FR2BENCH", 0);
  WorkDirStartup(g_dir.c_str(), g_dir.c_str(), "");
  if (FileListReset(0) != 0) return false;
  g_file = CurrentFile();
  uint8_t code[kFormulaCodeMax];
  uint16_t length = 0, read = 0;
  for (unsigned c = 0; c < benchsheet::kColumns; ++c) {
    for (unsigned r = 0; r < benchsheet::kRows; ++r) {
      CellAddr a = MakeCellAddr(c, 0, r);
      // The columns take turns, so each of the four kinds fills 64 columns, or 524,288 cells.
      switch (c % 4) {
        // The mask keeps the value within 0 to 1023, so row 1024 starts again at 0.
        case 0: VsPushShort(int16_t(r & 0x3FF)); CellPutStackNumber(a); break;
        case 1: {
          // Steps of an eighth are exact in binary: column 5, row 2 gives 2.625.
          long double v = r + 0.125L * c;
          VsPushFloat10(&v);
          CellPutStackNumber(a);
          break;
        }
        case 2: CellPutLabel(a, "Item label", '\''); break;
        default:
          // The text is compiled anew for each cell, because the address is an input to the
          // compiler. The formula must be stored before its result is set, and the row number
          // stands in for a calculated result, so no recalculation is needed.
          if (FormulaCompile("A1*2+B1", a, code, &read, &length, 0) != 0) return false;
          if (FormulaCellStore(0, a, code, length, 0) != 0) return false;
          VsPushShort(int16_t(r));
          FormulaResultSet(a);
          break;
      }
    }
  }
  ok = true;
  return ok;
}

// Steps from header to header: two bytes of type, then two of length, low byte first. Length bytes
// 0E 00 move p on by 4 + 14 = 18. The loop ends when fewer than four bytes are left, so a stray
// tail is not counted.
uint64_t countRecords(const std::string& bytes) {
  uint64_t n = 0;
  for (size_t p = 0; p + 4 <= bytes.size(); ++n) p += 4 + (uint8_t(bytes[p + 2]) | (uint8_t(bytes[p + 3]) << 8));
  return n;
}

void BM_SaveFullSheetToFile(benchmark::State& state) {
  if (!buildSheet()) {
    state.SkipWithError("the sheet could not be built");
    return;
  }
  PathObj path{};
  PathFromText(&path, (g_dir + "FULL.WK3").c_str());
  for (auto _ : state) {
    if (int e = WksSaveToPath(g_file, &path, kWksKindPlain)) {
      state.SkipWithError(("save failed: " + std::to_string(e)).c_str());
      return;
    }
  }
  // The file is read back after the timed loop, so counting its records adds nothing to the save
  // time. Each round writes the same path, so this is the last save.
  std::ifstream f(DosPathToHostString((g_dir + "FULL.WK3").c_str()), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  uint64_t records = countRecords(bytes);
  state.counters["bytes"] = double(bytes.size());
  state.counters["records"] = double(records);
  state.counters["records_per_s"] = benchmark::Counter(double(records) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
  state.SetLabel("256 x 8192 cells: packed and 10-byte numbers, labels, formulas");
}
BENCHMARK(BM_SaveFullSheetToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

uint64_t g_hookBytes = 0;
// Returning 1 in phase 0 of a record write tells the caller that the bytes were taken, and here
// they are only added up. Other events get 0 in phase 0, and in later phases the value already in
// the block is passed back unchanged.
int takeBytes(EventRecord* r) {
  if (r->block->event == kEventRecordWrite && r->block->phase == 0) {
    g_hookBytes += static_cast<const WksWriteEventArgs*>(r->args)->count;
    return 1;
  }
  return r->block->phase ? r->block->value : 0;
}
int walkOnly(FileHandleRec* h) { return WksSaveWalk(h); }

void BM_SaveWalkOnly(benchmark::State& state) {
  if (!buildSheet()) {
    state.SkipWithError("the sheet could not be built");
    return;
  }
  HookDispatcherSet(takeBytes);
  HookBitsOr(kEventRecordWrite, 2);
  // The handle is marked closed and is not opened here, since the hook takes the bytes in place of
  // a file.
  FileHandleRec h{};
  FileHandleSetClosed(&h);
  for (auto _ : state) {
    // Cleared each round so that the total is that of one walk, which is multiplied by the
    // iterations below.
    g_hookBytes = 0;
    WksSaveStateForFile(g_file, kWksKindPlain);
    WksPasswordStateLoad(g_file);
    if (int e = FileWriteBuffered(&h, walkOnly)) {
      // A break rather than a return, so that the dispatcher is still removed after a failed walk.
      state.SkipWithError(("walk failed: " + std::to_string(e)).c_str());
      break;
    }
  }
  HookDispatcherSet(nullptr);
  state.counters["bytes"] = double(g_hookBytes);
  state.SetBytesProcessed(int64_t(g_hookBytes) * state.iterations());
  state.SetLabel("the walk through the output block, bytes taken by an event-544 hook");
}
BENCHMARK(BM_SaveWalkOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
