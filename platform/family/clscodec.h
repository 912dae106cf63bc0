// The character sets of the class library and the conversion of texts
// between them, without the library's contexts (so that the fuzz target and
// the tests reach it directly).
#pragma once
#include <family/z54cls.h>

#include <cstddef>
#include <cstdint>

namespace cls {

constexpr BYTE kGroupAnsi = 1;

struct Side {
  int16_t set;   // a set of the table, or kClsSetProgram
  BYTE group;    // the program's native group when set is kClsSetProgram
};

struct SetDef {
  int16_t set;
  BYTE group;              // its group in the program's set
  bool multiByte;
  const char* name;
  const char* iconvName;
  const uint8_t* dosHigh;  // the country driver's table of bytes 128-255, or null
};

// The sets with their names, as the library's set table.
const ClsSetInfo* SetTable(size_t* count);
const SetDef* FindSet(int16_t set);
bool KnownGroup(BYTE group);

// Convert: the text from one side's set into the other's, NUL-ended within
// `capacity` bytes; *len the bytes written without the NUL. 0, kClsErrBroken
// (the text is not valid in its set; what came before is written) or
// kClsErrNoRoom (what fitted is written).
int16_t Convert(Side from, Side to, const char* text, char* out, size_t capacity, size_t* len);
// CharLength: bytes of the character at p (0 at the terminator); never past
// the terminator.
size_t CharLength(Side side, const char* p);
// Search: the first place of `pattern` in `text` (kClsSearch* modes); an
// empty pattern is not found.
const char* Search(Side side, const char* text, const char* pattern, WORD mode);

}  // namespace cls
