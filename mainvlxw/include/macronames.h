// Names in macro text besides the keywords: the names of keys, the word
// groups that keyword arguments are looked up in, the names of properties
// with the groups that name their values, and the stores of a macro
// command's result into a cell. The names themselves are message texts;
// the tables here give their numbers.
#pragma once

#include <cstdint>

#include "addinprop.h"
#include "celltypes.h"

struct MacroArgEntry;

// ---- Keys.

// MacroKeyTable (macro.h): the key code of each key name, entry k named by
// text 3585 + k. Entries 0-5 are long forms of keys named again at 30-36.
constexpr int kMacroKeyLongForms = 6;
// Entries 53-55 name keys that exist only while their add-in serves them.
constexpr int kMacroKeyAddinFirst = 53, kMacroKeyAddinLast = 55;

// MacroKeyName: the name of a key (high word 0); with allForms set the
// long forms of entries 0-5 are found first, else the lookup starts at
// entry 6. Null for a key without a name or one not available now.
const char* MacroKeyName(uint32_t key, int allForms);
// CtrlLetterMacroText: a backslash and the letter of Ctrl+A .. Ctrl+Z
// (keys 6184-6209) into the buffer, not terminated; answers 2.
int CtrlLetterMacroText(uint32_t key, char* buffer);
constexpr uint32_t kKeyCtrlLetterA = 6184, kKeyCtrlLetterZ = 6209;

// ---- Word groups.

#pragma pack(push, 1)
struct KeywordGroup {
  uint16_t first;   // the id of the group's first text
  uint16_t count;
};
#pragma pack(pop)
static_assert(sizeof(KeywordGroup) == 4, "first text, count");
constexpr int kKeywordGroupCount = 98;
extern const KeywordGroup KeywordGroupTable[kKeywordGroupCount];

// KeywordGroupEntry: the group's pair; null for a group outside the table.
const KeywordGroup* KeywordGroupEntry(uint16_t group);
// TextGroupFind: the position (0 .. count - 1) of the first text of the
// group equal to the text without regard to case, or -1.
int TextGroupFind(const char* text, uint16_t group);

// Groups the program looks words up in by number.
constexpr uint16_t kGroupPropertyNames = 16;   // all property names
constexpr uint16_t kGroupSetOptions = 82;      // SET's options: the first 143 names

// ---- Property names.

constexpr int kPropertyNameCount = 158;
constexpr uint16_t kTextPropertyNameFirst = 6941;
// Entry i of PropertyNameTable is named by text 6941 + i; its reference
// carries a flag field in the property word's top four bits (the macro
// argument index of PropertyDispatch).
extern const PropertyRef PropertyNameTable[kPropertyNameCount];
// PropertyNameEntry: the entry's reference; null outside the table.
const PropertyRef* PropertyNameEntry(int index);

#pragma pack(push, 1)
struct PropertyValueGroup {
  PropertyRef reference;   // with its flags
  uint16_t group;          // the word group naming the values 0, 1, 2 ...
};
#pragma pack(pop)
static_assert(sizeof(PropertyValueGroup) == 6, "reference, group");
constexpr int kPropertyValueGroupCount = 62;
extern const PropertyValueGroup PropertyValueGroups[kPropertyValueGroupCount];

// PropertyValueGroupOf: the group that names the reference's values; -1
// when the reference is not in PropertyValueGroups.
int PropertyValueGroupOf(PropertyRef reference);
// PropertyArgType: the macro argument type of the value of the property
// that SET's option (the entry the macro reader kept) names: a range for
// families 3 and 7, a real for 4, a 16-bit number for 5, a word of the
// value group for 6, a number or text for 10, a text otherwise.
uint16_t PropertyArgType();
// The type for a given entry (the routine above for the kept one).
uint16_t PropertyArgTypeOf(int index);

// ---- Cell stores of macro commands (9284 on a protected cell).

// MacroCellStoreLabel (interactcmds.h): the text as a label with "'".
// MacroCellStoreTop (commands.h): the value on top of the value stack.
// MacroCellStoreArg: an argument of the running command: a text as a
// label, ERR and NA as themselves, any number as a 10-byte real.
int MacroCellStoreArg(CellAddr cell, const MacroArgEntry* entry);
