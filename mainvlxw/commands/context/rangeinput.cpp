// The range-input mode: while it lasts the cell pointer visits only the
// unprotected cells of one range. Moves (Home, End, the arrows, Ctrl+PgUp,
// Ctrl+PgDn) step from unprotected cell to unprotected cell, wrapping from
// a row's end to the next row and from the range's end to its next sheet;
// typing makes an entry in the cell under the pointer, which a move or
// Enter stores first; Enter or Escape with no entry under way ends the
// editing, and so does a request of the run it serves.
#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "command.h"
#include "inputrange.h"
#include "keyboard.h"
#include "openfile.h"
#include "pointermove.h"
#include "view.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgNotPlainRange = 9313, kMsgAllProtected = 9274, kMsgHiddenSheet = 9323;
constexpr uint8_t kLeaveRequested = 0x01, kRangeAccepted = 0x02;

struct Mode {
  bool active;
  uint8_t flags;
  unsigned c0, c1, r0, r1, s0, s1;
  uint32_t deferred;   // a move that waits for the typed entry to be stored
};
Mode g_mode{};

void BoundsOf(const RangeDesc& range) {
  RangeDesc r = range;
  RangeDescNormalize(&r);
  g_mode.c0 = CellAddrColumn(r.start);
  g_mode.c1 = CellAddrColumn(r.end);
  g_mode.r0 = CellAddrRow(r.start);
  g_mode.r1 = CellAddrRow(r.end);
  g_mode.s0 = CellAddrSheet(r.start);
  g_mode.s1 = CellAddrSheet(r.end);
}

uint64_t CellCount() {
  return uint64_t(g_mode.c1 - g_mode.c0 + 1) * (g_mode.r1 - g_mode.r0 + 1) * (g_mode.s1 - g_mode.s0 + 1);
}

bool AnyUnprotected() {
  uint32_t words[256];
  const int columns = int(g_mode.c1 - g_mode.c0 + 1);
  for (unsigned s = g_mode.s0; s <= g_mode.s1; ++s)
    for (unsigned r = g_mode.r0; r <= g_mode.r1; ++r) {
      CellAttrWordsRead(MakeCellAddr(g_mode.c0, s, r), columns, words);
      for (int c = 0; c < columns; ++c)
        if (!(words[c] & kAttrProtected)) return true;
    }
  return false;
}

bool IsMoveKey(uint32_t key) {
  switch (key) {
    case key::kHome: case 6249: case key::kEnd: case 6250: case key::kRight: case 6256: case key::kLeft:
    case 6255: case key::kDown: case 6258: case key::kUp: case 6257: case key::kCtrlPgUp: case 6265:
    case key::kCtrlPgDn: case 6266:
      return true;
    default:
      return false;
  }
}

// An entry is under way: the engine left its ready state, or the edit line
// holds what the user typed.
bool Typing() { return !ModeIsReady() || EditLineWord() != 0; }

struct Pos {
  unsigned c, r, s;
};

unsigned NextSheet(unsigned s) { return s < g_mode.s1 ? s + 1 : g_mode.s0; }
unsigned PrevSheet(unsigned s) { return s > g_mode.s0 ? s - 1 : g_mode.s1; }

// One step along the `fast` axis (lo..hi), wrapping into the next `slow`
// one (slo..shi) and, past its end, into the next sheet; Back goes the
// other way.
void Forward(unsigned& fast, unsigned lo, unsigned hi, unsigned& slow, unsigned slo, unsigned shi, unsigned& s) {
  if (++fast <= hi) return;
  fast = lo;
  if (++slow <= shi) return;
  slow = slo;
  s = NextSheet(s);
}
void Back(unsigned& fast, unsigned lo, unsigned hi, unsigned& slow, unsigned slo, unsigned shi, unsigned& s) {
  if (fast-- > lo) return;
  fast = hi;
  if (slow-- > slo) return;
  slow = shi;
  s = PrevSheet(s);
}

// One step in a direction across the range's cells, wrapping: across a row
// for Right and Left, down a column for Down and Up.
void StepRight(Pos& p) { Forward(p.c, g_mode.c0, g_mode.c1, p.r, g_mode.r0, g_mode.r1, p.s); }
void StepLeft(Pos& p) { Back(p.c, g_mode.c0, g_mode.c1, p.r, g_mode.r0, g_mode.r1, p.s); }
void StepDown(Pos& p) { Forward(p.r, g_mode.r0, g_mode.r1, p.c, g_mode.c0, g_mode.c1, p.s); }
void StepUp(Pos& p) { Back(p.r, g_mode.r0, g_mode.r1, p.c, g_mode.c0, g_mode.c1, p.s); }

CellAddr AddrOf(const Pos& p) { return MakeCellAddr(p.c, p.s, p.r); }

// From p (itself included when `withStart`), the first unprotected cell in
// the step's direction; false when the range has none.
bool Search(Pos& p, void (*step)(Pos&), bool withStart) {
  const uint64_t most = CellCount();
  if (withStart && !InputCellProtected(AddrOf(p))) return true;
  for (uint64_t n = 0; n < most; ++n) {
    step(p);
    if (!InputCellProtected(AddrOf(p))) return true;
  }
  return false;
}

Pos PointerPos() {
  const CellAddr at = CellPointerAddress();
  Pos p{CellAddrColumn(at), CellAddrRow(at), CellAddrSheet(at)};
  const bool inside = p.c >= g_mode.c0 && p.c <= g_mode.c1 && p.r >= g_mode.r0 && p.r <= g_mode.r1 &&
                      p.s >= g_mode.s0 && p.s <= g_mode.s1;
  return inside ? p : Pos{g_mode.c0, g_mode.r0, g_mode.s0};
}

void Finish() {
  g_mode.active = false;
  g_mode.flags = 0;
  g_mode.deferred = 0;
  InputRangeEnd();
}

}  // namespace

bool InputCellProtected(CellAddr a) {
  uint32_t w = 0;
  CellAttrWordsRead(a, 1, &w);
  return (w & kAttrProtected) != 0;
}

int RangeInputBegin(const RangeDesc& range) {
  if (range.type != kRangeDescType || range.start == kNoAddress) return kMsgNotPlainRange;
  if (FileBySheet(int(CellAddrSheet(range.start))) != FileBySheet(int(CellAddrSheet(range.end))))
    return kMsgNotPlainRange;
  const Mode kept = g_mode;
  BoundsOf(range);
  bool ok = AnyUnprotected();
  int r = ok ? 0 : kMsgAllProtected;
  for (unsigned s = g_mode.s0; r == 0 && s <= g_mode.s1; ++s)
    if (SheetHiddenTest(int(s))) r = kMsgHiddenSheet;
  if (r != 0) {
    g_mode = kept;
    return r;
  }
  g_mode.active = true;
  g_mode.flags = kRangeAccepted;
  g_mode.deferred = 0;
  return 0;
}

void RangeInputStart(const RangeDesc& range, int fresh) {
  BoundsOf(range);
  g_mode.active = true;
  g_mode.flags = static_cast<uint8_t>(g_mode.flags & ~kLeaveRequested);
  if (fresh) {
    CellTopLeftSetAt(MakeCellAddr(g_mode.c0, g_mode.s0, g_mode.r0));
    InputRangeMove(key::kHome);
  }
}

void RangeInputBounds(const RangeDesc& range) { BoundsOf(range); }

void RangeInputEndRequest() {
  if (g_mode.active) g_mode.flags |= kLeaveRequested;
}

bool RangeInputActive() { return g_mode.active; }

void RangeInputAbandon() { g_mode = Mode{}; }

uint32_t RangeInputStep() {
  if (!g_mode.active) return 0;
  if (g_mode.flags & kLeaveRequested) {
    Finish();
    return 0;
  }
  const uint32_t key = g_mode.deferred;
  g_mode.deferred = 0;
  // An entry that did not store (a formula in error) keeps the pointer
  // where it is: the move is dropped.
  return Typing() ? 0 : key;
}

int InputRangeMove(uint32_t key) {
  Pos p = PointerPos();
  bool found = false;
  switch (key) {
    case key::kHome: case 6249:
      p = Pos{g_mode.c0, g_mode.r0, p.s};
      found = Search(p, StepRight, true);
      break;
    case key::kEnd: case 6250:
      p = Pos{g_mode.c1, g_mode.r1, p.s};
      found = Search(p, StepLeft, true);
      break;
    case key::kRight: case 6256: found = Search(p, StepRight, false); break;
    case key::kLeft: case 6255: found = Search(p, StepLeft, false); break;
    case key::kDown: case 6258: found = Search(p, StepDown, false); break;
    case key::kUp: case 6257: found = Search(p, StepUp, false); break;
    case key::kCtrlPgUp: case 6265:
    case key::kCtrlPgDn: case 6266: {
      const bool next = key == key::kCtrlPgUp || key == 6265;
      for (unsigned n = 0; n <= g_mode.s1 - g_mode.s0 && !found; ++n) {
        p.s = next ? NextSheet(p.s) : PrevSheet(p.s);
        // The same cell on that sheet, else its sheet's first unprotected one.
        Pos q = p;
        if (!InputCellProtected(AddrOf(q))) {
          found = true;
          break;
        }
        q = Pos{g_mode.c0, g_mode.r0, p.s};
        for (uint64_t k = 0, most = uint64_t(g_mode.c1 - g_mode.c0 + 1) * (g_mode.r1 - g_mode.r0 + 1); k < most; ++k) {
          if (!InputCellProtected(AddrOf(q))) {
            p = q;
            found = true;
            break;
          }
          StepRight(q);
        }
      }
      break;
    }
    default:
      return 0;
  }
  if (found && AddrOf(p) != CellPointerAddress()) CellPointerGoTo(AddrOf(p));
  return 1;
}

uint32_t RangeInputKey(uint32_t key) {
  if (!g_mode.active || key == 0) return 0;
  const bool typing = Typing();
  if (IsMoveKey(key)) {
    if (typing) {
      // The entry is stored (as Enter stores it) before the pointer moves.
      g_mode.deferred = key;
      return key::kEnter;
    }
    InputRangeMove(key);
    return 0;
  }
  if (typing) return key;
  switch (key) {
    case key::kEnter:
    case key::kEsc:
      Finish();
      return 0;
    case key::kDel:
    case key::kF2:
    case key::kPrintable:
      return key;
    default:
      break;
  }
  // Characters start an entry in the cell; the menu's slash and the other
  // command keys would take the pointer out of the range.
  if (key >= 32 && key < key::kFirstSpecial && key != 127 && key != '/') return key;
  ErrorBeep();
  return 0;
}
