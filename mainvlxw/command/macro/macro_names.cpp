// Names in macro text: the keys' names, the word groups of keyword
// arguments, and the names of properties with the words of their values.
#include "macronames.h"

#include "macro.h"
#include "macro_internal.h"
#include "mbcs.h"
#include "ritext.h"
#include "viewkeys.h"

namespace {

// The add-in keys' availability is asked by their slot: the key code less
// this gives the slot the add-in host keeps.
constexpr uint16_t kAddinKeySlotBase = 7279;

// Packs a property into a reference: the flags go in the four bits above a number that has to stay
// below 4096, or it would run into them. Ref(450, 0x3002, 2) passes 2 * 4096 + 450 = 8642 as its
// first half. The flags are thus part of a reference's identity, and a row for the same property
// in another table must carry the same ones.
constexpr PropertyRef Ref(uint16_t number, uint16_t designator, uint16_t flags = 0) {
  return PropertyRefMake(static_cast<uint16_t>(flags << 12 | number), designator);
}

// A text of a group, at most this long, is compared.
constexpr int kGroupTextMost = 513;

// The argument types a property's value takes in macro text.
constexpr uint16_t kTypeRange = 16, kTypeReal = 4, kTypeShort = 132, kTypeWordOfGroup = 264, kTypeNumberOrText = 12,
                   kTypeText = 8;

}  // namespace

// ---- Keys.

const char* MacroKeyName(uint32_t key, int allForms) {
  // A key with anything in its upper 16 bits has no name, so the table is not searched for it.
  if (key >> 16) return nullptr;
  // With allForms zero the search starts at kMacroKeyLongForms and the entries before it are never
  // given. With allForms set it starts at 0, so a key listed in both parts gets its earlier name.
  // The first match wins in either case.
  for (int i = allForms ? 0 : kMacroKeyLongForms; i < kKeyNameCount; ++i) {
    if (MacroKeyTable[i] != key) continue;
    // An add-in key is named only while its slot is available; a table key of 7280 asks about slot
    // 7280 - 7279 = 1. An unavailable slot ends the search at once, so no later entry for the same
    // key is tried.
    if (i >= kMacroKeyAddinFirst && i <= kMacroKeyAddinLast &&
        !KeyNameAvailable(static_cast<uint16_t>(MacroKeyTable[i] - kAddinKeySlotBase)))
      return nullptr;
    // The keyword is asked by table position, not by key code, so the order of MacroKeyTable has
    // to keep step with the numbering MacroKeywordText uses.
    return MacroKeywordText(i);
  }
  return nullptr;
}

// Writes a backslash and the letter, and returns the two characters written. No terminator is
// added, so the caller ends the text itself and needs room for it. The key must be one of the 26
// codes from kKeyCtrlLetterA on: kKeyCtrlLetterA + 2 gives \C.
int CtrlLetterMacroText(uint32_t key, char* buffer) {
  buffer[0] = '\\';
  buffer[1] = static_cast<char>('A' + (key - kKeyCtrlLetterA));
  return 2;
}

// ---- Word groups.

const KeywordGroup KeywordGroupTable[kKeywordGroupCount] = {
    {7168, 6}, {7174, 2}, {7176, 7}, {7183, 9}, {7199, 6}, {7205, 6},
    {7192, 7}, {7211, 6}, {7217, 3}, {7220, 9}, {7229, 2}, {7936, 105},
    {7231, 4}, {7235, 3}, {7238, 22}, {7260, 2}, {6941, 158}, {7262, 6},
    {7268, 3}, {7273, 4}, {7277, 3}, {7280, 2}, {7282, 2}, {7284, 4},
    {7288, 2}, {7290, 8}, {7298, 2}, {7300, 4}, {7304, 2}, {7306, 2},
    {7308, 6}, {7311, 6}, {7317, 2}, {7319, 22}, {7341, 2}, {7343, 4},
    {7347, 5}, {7353, 23}, {7377, 3}, {7380, 4}, {7384, 3}, {7387, 2},
    {7390, 3}, {7393, 3}, {7396, 2}, {7398, 11}, {7424, 6}, {7430, 2},
    {7432, 2}, {7434, 4}, {7438, 7}, {7445, 5}, {7450, 2}, {7452, 2},
    {7454, 6}, {7460, 3}, {7463, 5}, {7468, 5}, {7473, 2}, {7475, 5},
    {7480, 4}, {7484, 3}, {7487, 3}, {7490, 5}, {7495, 3}, {7498, 4},
    {7352, 25}, {7502, 6}, {7508, 5}, {7353, 24}, {7516, 3}, {7519, 4},
    {7523, 3}, {7526, 9}, {7536, 3}, {7539, 2}, {7541, 4}, {7545, 3},
    {7548, 5}, {7557, 2}, {7559, 5}, {7352, 26}, {6941, 143}, {7585, 3},
    {7271, 2}, {7582, 3}, {7588, 2}, {7590, 5}, {14180, 44}, {7629, 25},
    {7654, 4}, {7658, 2}, {7398, 8}, {7660, 5}, {7665, 3}, {7668, 2},
    {7673, 2}, {7677, 2},
};

// A group number at or past the count gives null, which TextGroupFind turns into -1.
const KeywordGroup* KeywordGroupEntry(uint16_t group) {
  return group < kKeywordGroupCount ? &KeywordGroupTable[group] : nullptr;
}

// Returns the word's position in its group, counted from 0, or -1 for a null text, an unknown
// group or no match. Group 1 is {7174, 2}, so its words are texts 7174 and 7175, and a match with
// the second returns 1.
int TextGroupFind(const char* text, uint16_t group) {
  const KeywordGroup* g = KeywordGroupEntry(group);
  if (text == nullptr || g == nullptr) return -1;
  char word[kGroupTextMost + 1];
  // The position follows the message number, not the count of words found: a skipped text still
  // uses up its place, and the words after it keep their values.
  for (int position = 0; position < g->count; ++position) {
    // A text the file lacks (or an empty one) names no value: an empty
    // word must not pick an unnamed choice.
    if (MessageText(g->first + position, word, sizeof word) <= 0) continue;
    // Case is ignored, and when two words of a group are equal the earlier position is the answer.
    if (StrCompareNoCase(word, text) == 0) return position;
  }
  return -1;
}

// ---- Property names.

const PropertyRef PropertyNameTable[kPropertyNameCount] = {
    Ref(450, 0x3002, 2), Ref(449, 0x3101, 1), Ref(817, 0x6000, 5), Ref(464, 0x3115, 1), Ref(257, 0x4000, 2), Ref(260, 0x4000),
    Ref(259, 0x4000, 4), Ref(454, 0x3106, 1), Ref(455, 0x3007, 2), Ref(451, 0x3103, 1), Ref(452, 0x3004, 2), Ref(453, 0x3005, 3),
    Ref(472, 0x3116, 1), Ref(473, 0x3017, 2), Ref(770, 0x6002, 4), Ref(458, 0x300A, 3), Ref(456, 0x3108, 1), Ref(457, 0x3009, 2),
    Ref(819, 0x600B), Ref(475, 0x301C), Ref(467, 0x311B), Ref(461, 0x3012, 2), Ref(459, 0x3110, 1), Ref(461, 0x3012, 2),
    Ref(462, 0x3013, 3), Ref(459, 0x3110, 1), Ref(460, 0x3011, 5), Ref(461, 0x3012, 2), Ref(462, 0x3013, 3), Ref(463, 0x3014, 4),
    Ref(459, 0x3110, 1), Ref(460, 0x3011, 5), Ref(461, 0x3012, 2), Ref(462, 0x3013, 3), Ref(463, 0x3014, 4), Ref(459, 0x3110, 1),
    Ref(471, 0x311E), Ref(5, 0x2000), Ref(4, 0x2000, 1), Ref(814, 0x6000, 2), Ref(782, 0x6000), Ref(1035, 0x6002),
    Ref(1036, 0x6002, 2), Ref(901, 0x6800), Ref(908, 0x6800), Ref(613, 0x5813), Ref(1153, 0x6800), Ref(612, 0x5808),
    Ref(1165, 0x6800), Ref(1166, 0x6800), Ref(35, 0x200A, 1), Ref(34, 0x2006, 1), Ref(36, 0x2012, 1), Ref(1154, 0x6800),
    Ref(32, 0x2009, 1), Ref(25, 0x2005, 1), Ref(33, 0x2011, 1), Ref(328, 0xA810), Ref(325, 0xA810), Ref(326, 0xA810),
    Ref(327, 0xA810), Ref(1601, 0x7900), Ref(449, 0x3800), Ref(450, 0x3800), Ref(1028, 0x6002), Ref(1055, 0x6002),
    Ref(1054, 0x6002), Ref(588, 0x5011), Ref(1029, 0x6002), Ref(1063, 0x6002, 1), Ref(1064, 0x6002, 1), Ref(1057, 0x6002, 1),
    Ref(1061, 0x6002, 1), Ref(786, 0x6010), Ref(3, 0x2000), Ref(773, 0x6006), Ref(783, 0x600D), Ref(774, 0x6007),
    Ref(785, 0x600F), Ref(775, 0x6009), Ref(784, 0x600E), Ref(781, 0x6000), Ref(577, 0x5001), Ref(769, 0x6002),
    Ref(587, 0x500F), Ref(1030, 0x6002), Ref(39, 0x2000), Ref(50, 0x2000), Ref(622, 0x5812), Ref(1163, 0x6800),
    Ref(1052, 0x6002), Ref(1164, 0x6800), Ref(906, 0x6800), Ref(1161, 0x6800), Ref(1162, 0x6800), Ref(1159, 0x6800),
    Ref(1168, 0x6800), Ref(1051, 0x6002), Ref(1160, 0x6800), Ref(584, 0x5005), Ref(780, 0x600C), Ref(627, 0x5806),
    Ref(1033, 0x6002), Ref(628, 0x5807), Ref(583, 0x5004), Ref(585, 0x500D), Ref(586, 0x500E), Ref(772, 0x6005),
    Ref(623, 0x580B), Ref(578, 0x5002), Ref(1169, 0x6800), Ref(161, 0x2800), Ref(626, 0x5809), Ref(776, 0x600A),
    Ref(1060, 0x6002), Ref(580, 0x500A), Ref(823, 0x6004), Ref(1031, 0x6002), Ref(1, 0x2000), Ref(625, 0x580B),
    Ref(1025, 0x6002), Ref(631, 0x5800), Ref(624, 0x580B), Ref(1170, 0x6800), Ref(162, 0x2800), Ref(334, 0xA800),
    Ref(335, 0xA800), Ref(632, 0x5800), Ref(163, 0x2800), Ref(333, 0xA800), Ref(164, 0x2800), Ref(834, 0x600A),
    Ref(634, 0x580B), Ref(909, 0x6800), Ref(837, 0x6000), Ref(41, 0x2000), Ref(42, 0x2000), Ref(43, 0x2000),
    Ref(44, 0x2000), Ref(51, 0x2000), Ref(839, 0x6000), Ref(838, 0x6000), Ref(841, 0x6000), Ref(474, 0x3000),
    Ref(16, 0x2000), Ref(818, 0x6000), Ref(629, 0x5800), Ref(630, 0x5800), Ref(40, 0x2000), Ref(40, 0x2000),
    Ref(261, 0x4000), Ref(262, 0x4000), Ref(47, 0x2000), Ref(589, 0x5000), Ref(263, 0x4000), Ref(590, 0x5000),
    Ref(264, 0x4000), Ref(59, 0x2000),
};

// The index is signed, so one below zero is refused as well as one past the end; PropertyArgTypeOf
// relies on the null for both.
const PropertyRef* PropertyNameEntry(int index) {
  return index >= 0 && index < kPropertyNameCount ? &PropertyNameTable[index] : nullptr;
}

// Pairs a property with the group its value words come from, an index into KeywordGroupTable. The
// reference has to match the one in PropertyNameTable, flags included: property 770 has flags 4 in
// both, and with other flags here its group 10 would not be found and PropertyArgTypeOf would fall
// back to group 0.
const PropertyValueGroup PropertyValueGroups[kPropertyValueGroupCount] = {
    {Ref(1035, 0x6002), 0}, {Ref(1036, 0x6002, 2), 0}, {Ref(1028, 0x6002), 0}, {Ref(1029, 0x6002), 0},
    {Ref(1063, 0x6002, 1), 0}, {Ref(1064, 0x6002, 1), 0}, {Ref(1030, 0x6002), 0}, {Ref(786, 0x6010), 15},
    {Ref(773, 0x6006), 23}, {Ref(783, 0x600D), 24}, {Ref(774, 0x6007), 25}, {Ref(785, 0x600F), 26},
    {Ref(775, 0x6009), 27}, {Ref(784, 0x600E), 28}, {Ref(781, 0x6000), 29}, {Ref(769, 0x6002), 30},
    {Ref(618, 0x5800), 0}, {Ref(1161, 0x6800), 0}, {Ref(1162, 0x6800), 0}, {Ref(780, 0x600C), 31},
    {Ref(1033, 0x6002), 0}, {Ref(800, 0x6000), 14}, {Ref(1060, 0x6002), 0}, {Ref(776, 0x600A), 14},
    {Ref(834, 0x600A), 88}, {Ref(823, 0x6004), 85}, {Ref(1031, 0x6002), 0}, {Ref(1025, 0x6002), 0},
    {Ref(770, 0x6002, 4), 10}, {Ref(814, 0x6000, 2), 20}, {Ref(782, 0x6000), 52}, {Ref(901, 0x6800), 53},
    {Ref(908, 0x6800), 54}, {Ref(1153, 0x6800), 0}, {Ref(1166, 0x6800), 0}, {Ref(772, 0x6005), 55},
    {Ref(1051, 0x6002), 0}, {Ref(1052, 0x6002), 0}, {Ref(1164, 0x6800), 0}, {Ref(1154, 0x6800), 0},
    {Ref(819, 0x600B), 95}, {Ref(1159, 0x6800), 0}, {Ref(1054, 0x6002), 0}, {Ref(1163, 0x6800), 0},
    {Ref(16, 0x2000), 56}, {Ref(818, 0x6000), 51}, {Ref(1168, 0x6800), 0}, {Ref(1160, 0x6800), 0},
    {Ref(1169, 0x6800), 0}, {Ref(1165, 0x6800), 0}, {Ref(1055, 0x6002), 0}, {Ref(817, 0x6000, 5), 73},
    {Ref(1057, 0x6002, 1), 0}, {Ref(1061, 0x6002, 1), 0}, {Ref(906, 0x6800), 80}, {Ref(1170, 0x6800), 84},
    {Ref(333, 0xA800), 87}, {Ref(909, 0x6800), 90}, {Ref(837, 0x6000), 52}, {Ref(839, 0x6000), 88},
    {Ref(838, 0x6000), 91}, {Ref(841, 0x6000), 97},
};

// Group 0 is a real answer that many rows give, so a property without a row is told apart by -1;
// callers must test for a negative value, not for zero.
int PropertyValueGroupOf(PropertyRef reference) {
  for (const PropertyValueGroup& v : PropertyValueGroups) {
    if (v.reference == reference) return v.group;
  }
  return -1;
}

// Derives the argument type from the reference's family, with the word group added where the value
// is a word. An index outside the name table counts as text.
uint16_t PropertyArgTypeOf(int index) {
  const PropertyRef* entry = PropertyNameEntry(index);
  if (entry == nullptr) return kTypeText;
  switch (PropertyRefFamily(*entry)) {
    case 3:
    case 7:
      return kTypeRange;
    case 4:
      return kTypeReal;
    case 5:
      return kTypeShort;
    case 6: {
      // A state without a group of its own takes the pair words of group 0.
      const int group = PropertyValueGroupOf(*entry);
      // The group is carried above the low nine bits, which hold 264: group 10 gives 264 + 512 *
      // 10 = 5384, and dividing by 512 gives back 10 with 264 left over. Groups up to 127 fit in
      // the 16 bits; 128 would wrap round to 264 and read as group 0.
      return static_cast<uint16_t>(kTypeWordOfGroup + 512 * (group < 0 ? 0 : group));
    }
    case 10:
      return kTypeNumberOrText;
    // A family without a case of its own takes its value as plain text, the same type an unknown
    // index gets.
    default:
      return kTypeText;
  }
}

// Answers for the property at g_macro.optionIndex, so that index must be set before the type is
// asked.
uint16_t PropertyArgType() { return PropertyArgTypeOf(g_macro.optionIndex); }
