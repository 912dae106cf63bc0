// Cell addresses, cell slots and the layouts of cell bodies, shared by every
// subsystem that reads or writes cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pool.h"

// 32-bit cell address: row in bits 0-15 (0 to 8,191), sheet in bits 16-23,
// column in bits 24-31.
using CellAddr = uint32_t;

constexpr int kSheetCount = 256;
constexpr int kColumnCount = 256;
constexpr int kRowCount = 8192;

inline constexpr CellAddr MakeCellAddr(unsigned col, unsigned sheet, unsigned row) {
  return (CellAddr(col & 0xFF) << 24) | (CellAddr(sheet & 0xFF) << 16) | CellAddr(row & 0xFFFF);
}
inline constexpr unsigned CellAddrRow(CellAddr a) { return a & 0xFFFF; }
inline constexpr unsigned CellAddrSheet(CellAddr a) { return (a >> 16) & 0xFF; }
inline constexpr unsigned CellAddrColumn(CellAddr a) { return a >> 24; }

// A cell slot, 32 bits per present row: 0 for an empty cell; a packed
// number when the high word is 0xFFFF (no segment has that number); else the
// far form of a cell body in a pool segment (segment number, offset), whose
// type is the pool tag byte just before it. Half a native pointer per cell
// is what a sheet of numbers would otherwise pay.
using CellSlot = uint32_t;
constexpr CellSlot kCellSlotPackedHigh = 0xFFFF0000u;

inline constexpr bool CellSlotIsPacked(CellSlot s) { return (s & kCellSlotPackedHigh) == kCellSlotPackedHigh; }
inline constexpr CellSlot CellSlotFromPacked(uint16_t w) { return kCellSlotPackedHigh | w; }
inline constexpr uint16_t CellSlotPackedWord(CellSlot s) { return uint16_t(s); }
inline void* CellSlotBody(CellSlot s) { return PoolNear(s); }
inline CellSlot CellSlotFromBody(const void* body) { return PoolFarOf(body); }

// Cell types: the tag byte of a cell body (and 8 for an inline number).
enum CellType : uint8_t {
  kCellEmpty = 0,
  kCellLabel = 1,     // prefix character, text, NUL (at most 512 bytes)
  kCellFormula = 2,   // FormulaCellHeader, then the compiled code
  kCellNumber = 4,    // 10-byte real
  kCellLabelAlt = 5,  // read as a label; never created
  kCellErrNa = 6,     // 16-bit code: 192 ERR, 208 NA
  kCellNumberAlt = 7, // read as a number; never created
  kCellPacked = 8,    // slot type only
};

constexpr uint16_t kCellCodeErr = 192;
constexpr uint16_t kCellCodeNa = 208;
constexpr int kLabelBodyMax = 512;
constexpr int kNumberBodySize = 10;

// A number held in the slot itself. Bit 0 clear: the word shifted right by
// one with its sign. Bit 0 set: bits 4-15 a signed 12-bit mantissa m, bits
// 1-3 a scale k: m x 5,000, x 500, / 20, / 200, / 2,000, / 20,000, / 16,
// / 64 for k = 0 to 7. Zero is 13, never 0.
using PackedNumber16 = uint16_t;
constexpr PackedNumber16 kPackedZero = 13;

#pragma pack(push, 1)
// The cached result of a formula cell. A number is the 10-byte real. A
// special value has 0xFFFF in bytes 8-9 and its kind in byte 7 (0xC0 ERR,
// 0xD0 NA, 0xE0 string, 0 not yet computed); a string result keeps its
// size with the terminator in bytes 4-5. The pointer to a string result's
// owned copy does not fit in bytes 0-3 as a native pointer, and a field for
// it would cost every formula eight bytes for the few that yield text: the
// cell store keeps it beside the body (FormulaResultTextOf in cellstore.h).
struct FormulaCachedResult {
  uint8_t bytes[10];
};

struct FormulaCellHeader;

// A link between formula bodies, held as the body's 32-bit far form (all
// formula bodies are pool blocks) and read and written as a pointer. Bytes,
// so that the header keeps its packed layout without misaligned access.
struct FormulaLink {
  uint8_t far[4];

  FarPtr Far() const {
    FarPtr f;
    std::memcpy(&f, far, sizeof f);
    return f;
  }
  FormulaCellHeader* Get() const { return static_cast<FormulaCellHeader*>(PoolNear(Far())); }
  operator FormulaCellHeader*() const { return Get(); }
  FormulaCellHeader* operator->() const { return Get(); }
  FormulaLink& operator=(const FormulaCellHeader* h) {
    const FarPtr f = PoolFarOf(h);
    std::memcpy(far, &f, sizeof f);
    return *this;
  }
  FormulaLink& operator=(std::nullptr_t) {
    std::memset(far, 0, sizeof far);
    return *this;
  }
};

// Header of a formula body; the compiled code follows it directly.
struct FormulaCellHeader {
  FormulaLink dependent;  // natural-order bookkeeping
  FormulaCachedResult result;
  union {
    FormulaLink prev;    // previous formula of the chain
    uint32_t sequence;   // during a natural-order rebuild
  };
  FormulaLink next;
  CellAddr addr;
  uint16_t codeLengthState;  // bits 0-11 code length, 12-15 natural-order state
  uint8_t flags;
};
#pragma pack(pop)
// Its fields and nothing else: every byte here is paid once per formula.
static_assert(sizeof(FormulaCellHeader) == 29, "formula cell header has padding");

constexpr uint8_t kResultKindNone = 0;
constexpr uint8_t kResultKindErr = 0xC0;
constexpr uint8_t kResultKindNa = 0xD0;
constexpr uint8_t kResultKindString = 0xE0;

inline bool FormulaResultIsSpecial(const FormulaCachedResult& r) { return r.bytes[8] == 0xFF && r.bytes[9] == 0xFF; }
inline uint8_t FormulaResultKind(const FormulaCachedResult& r) { return r.bytes[7]; }
inline void FormulaResultSetSpecial(FormulaCachedResult& r, uint8_t kind) {
  std::memset(r.bytes, 0, sizeof r.bytes);
  r.bytes[7] = kind;
  r.bytes[8] = r.bytes[9] = 0xFF;
}
inline const uint8_t* FormulaCode(const FormulaCellHeader* h) { return reinterpret_cast<const uint8_t*>(h + 1); }
inline unsigned FormulaCodeLength(const FormulaCellHeader* h) { return h->codeLengthState & 0x0FFF; }
