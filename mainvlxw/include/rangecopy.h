// The range copy and move engine and the plain forms of the copy and move
// commands that the paste and the add-ins call.
#pragma once

#include <cstdint>

#include "celladdr.h"

struct LinkedFileRecord;
struct RangeDesc;

// A cell address as column, row and sheet, for the walks over blocks of
// cells that the copy and the transpose make.
struct CellTriple {
  int v[3];
};
inline CellTriple CellTripleOf(CellAddr a) {
  return {{int(CellAddrColumn(a)), int(CellAddrRow(a)), int(CellAddrSheet(a))}};
}
inline CellAddr CellTripleAddr(const CellTriple& t) {
  return MakeCellAddr(unsigned(t.v[0]), unsigned(t.v[2]), unsigned(t.v[1]));
}
// The corners put in order along each axis.
inline void CellTripleOrder(CellTriple& s, CellTriple& e) {
  for (int d = 0; d < 3; ++d)
    if (s.v[d] > e.v[d]) {
      const int t = s.v[d];
      s.v[d] = e.v[d];
      e.v[d] = t;
    }
}

// LinkedCellCopy: one cell of a file that is not open, its value read from
// the linked file's private cells, stored at `to` (an empty cell erases it).
int LinkedCellCopy(LinkedFileRecord* linked, CellAddr from, CellAddr to);

// Flags of RangeCopyMove. A copy takes the cells' contents only with
// kCopyContents and their attributes only with either attribute bit (every
// caller passes both); a move always moves the cells and takes their
// attributes with them when asked, unless kCopyMoveNoAttributes is set too.
constexpr uint16_t kCopyAttributesOnly = 0x01;
constexpr uint16_t kCopyMove = 0x04;
constexpr uint16_t kCopyValuesOnly = 0x10;
constexpr uint16_t kCopyContents = 0x40;
constexpr uint16_t kCopyAttributes = 0x80;
constexpr uint16_t kCopyAttributes2 = 0x1000;
constexpr uint16_t kCopyWithAttributes = kCopyAttributes | kCopyAttributes2;
constexpr uint16_t kCopyMoveNoAttributes = 0x100;
// The commands' flag sets.
constexpr uint16_t kFlagsCopyCells = 4290;
constexpr uint16_t kFlagsCopyValues = 4306;
constexpr uint16_t kFlagsMove = 4324;
constexpr uint16_t kFlagsCopyAndClearStyle = 0x1002;

constexpr uint16_t kMsgPastRows = 9249;
constexpr uint16_t kMsgNotPlainRange = 9313;
constexpr uint16_t kMsgCopyPastColumns = 9478;
constexpr uint16_t kMsgMoveIntoOtherFile = 9492;

// RangeCopyMove: copies or moves the source range onto the destination
// (a single position of the source repeats over the destination); every
// check comes before any change. Both are argument records: a RangeDesc, a
// range record, a name or an indirect record, each taken as the range it
// stands for. A source in a file that is not open is copied (its values)
// through its linked-file record: 9484 when that file cannot be read, 9305
// when it has no record; it cannot be moved and nothing is copied into
// such a file (9313). 0 or a message number.
int RangeCopyMove(const void* source, const void* dest, uint16_t flags);
// CopyFileBaseSet / CopyFileBaseEnd: the cross-file state of a copy into
// another open file.
void CopyFileBaseSet(int destSheet, int16_t sourceFile);
void CopyFileBaseEnd();
// The plain forms: events 136 (138 for values, after a pending
// recalculation) or 137 around the engine. A copy refuses a destination
// that is not a plain range with 9313; a move answers the conversion's
// message for either argument. Host services 815, 816, 730, 745, 731.
int RangeCopyEx(const void* source, const void* dest, uint16_t flags);
int RangeMoveEx(const void* source, const void* dest, uint16_t flags);
int RangeCopyCells(const void* source, const void* dest);
int RangeCopyValues(const void* source, const void* dest);
int RangeMove(const void* source, const void* dest);
// RangeCopyAndClearStyle: the source's attributes copied onto the target
// (flags 0x1002, no contents) and, when that went through and clear is set,
// the source's styles cleared. 0 or a message number.
int RangeCopyAndClearStyle(const RangeDesc* source, const RangeDesc* target, int clear);
