// Time to read a full sheet of cell records (numbers, small numbers,
// labels and formulas) from a worksheet image, in records per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "recalc.h"
#include "fcode.h"
#include "filehandle.h"
#include "formula.h"
#include "valstack.h"
#include "wksread.h"

namespace {

constexpr unsigned kColumns = 256;
constexpr unsigned kRows = 8192;

struct Image {
  std::vector<uint8_t> bytes;
  size_t records = 0;
  // Appends the type and the length, both low byte first, and then the data: type 24 with 6 bytes
  // starts 18 00 06 00. The length does not count the four header bytes. A null pointer is fine
  // when the length is 0, as in the closing record.
  void record(uint16_t type, const void* data, uint16_t length) {
    uint8_t h[4] = {uint8_t(type), uint8_t(type >> 8), uint8_t(length), uint8_t(length >> 8)};
    bytes.insert(bytes.end(), h, h + 4);
    auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + length);
    ++records;
  }
};

// A full sheet: every column of every row; one cell in 16 a formula, one
// in 8 a label, the rest numbers, a quarter of them small.
const Image& fullSheet() {
  static Image image = [] {
    Image m;
    uint8_t header[26] = {};
    header[0] = 0x00; header[1] = 0x10;   // 4096
    header[2] = 4;
    header[8] = 0xFF; header[9] = 0x1F; header[11] = 0xFF;
    header[14] = 32; header[16] = 1; header[17] = 8;
    m.record(0, header, 26);
    uint8_t code[kFormulaCodeMax], ext[2048];
    uint16_t read = 0, length = 0;
    // Compiled and exported once, for column 2 of row 0, and the same bytes then go into each
    // formula record.
    FormulaCompile("+A1*2+B1", MakeCellAddr(2, 0, 0), code, &read, &length, 0);
    uint16_t extSize = sizeof ext;
    FormulaCodeExportCode(code, length, ext, &extSize, 0, kExportFile);
    for (unsigned r = 0; r < kRows; ++r)
      for (unsigned c = 0; c < kColumns; ++c) {
        uint8_t d[2048];
        CellAddr a = MakeCellAddr(c, 0, r);
        // Each cell record starts with its four-byte address, so the contents begin at d + 4.
        std::memcpy(d, &a, 4);
        unsigned n = r * kColumns + c;
        // This test must come before the one for n % 4 == 1, which 5 also meets. Of every 16
        // cells, 1 is a formula, 2 are labels, 3 are packed numbers and 10 are ten-byte numbers.
        if (n % 16 == 5) {
          // Ten zero bytes fill the place between the address and the code, which therefore starts
          // at 14.
          std::memset(d + 4, 0, 10);
          std::memcpy(d + 14, ext, extSize);
          m.record(25, d, uint16_t(14 + extSize));
        } else if (n % 8 == 3) {
          std::string t = "'row " + std::to_string(r);
          std::memcpy(d + 4, t.c_str(), t.size() + 1);
          // The length takes in the closing zero: 'row 7 has 6 characters, so the record is 4 + 6
          // + 1 = 11 bytes.
          m.record(22, d, uint16_t(4 + t.size() + 1));
        } else if (n % 4 == 1) {
          uint16_t w = EncodePackedNumber((long double)(n % 1000));
          std::memcpy(d + 4, &w, 2);
          m.record(24, d, 6);
        } else {
          long double v = n / 7.0L;
          // Only the 10 bytes that carry the value are copied, as a long double usually takes up
          // more room in memory.
          std::memcpy(d + 4, &v, 10);
          m.record(23, d, 14);
        }
      }
    m.record(1, nullptr, 0);
    return m;
  }();
  return image;
}

void BM_ReadFullSheet(benchmark::State& state) {
  ArithModeSelect(0);
  ValueStackInit();
  CellStoreInit();
  CellWritersInit();
  const Image& m = fullSheet();
  for (auto _ : state) {
    state.PauseTiming();
    CellStoreClearAll();
    g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
    g_formulaCount = 0;
    CellStoreInit();
    // The image is set up afresh each round so that reading starts at its first byte. The handle
    // below stays closed, because the records come from this memory and not from a file.
    FileMemImage = {};
    FileMemImage.mode = 1;
    FileMemImage.base = const_cast<uint8_t*>(m.bytes.data());
    FileMemImage.limit = uint32_t(m.bytes.size());
    FileMemImage.end = FileMemImage.limit;
    FileHandleRec h;
    FileHandleSetClosed(&h);
    state.ResumeTiming();
    int r = WksReadFile(&h, 0, 0, 1);
    if (r) state.SkipWithError(("read failed: " + std::to_string(r)).c_str());
  }
  // Drops the pointer into the image, so that later file calls do not go on reading from memory.
  FileMemImage = {};
  state.counters["records/s"] =
      benchmark::Counter(double(m.records) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(m.bytes.size());
}
BENCHMARK(BM_ReadFullSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
