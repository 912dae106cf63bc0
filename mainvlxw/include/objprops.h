// The properties of the drawing layer's selection: which property groups and
// commands an object and a selection offer, whether the selected objects
// share a value, and changes applied to every selected object (the members
// of groups too) through the format journal.
#pragma once

#include <cstdint>

#include "ctlobject.h"
#include "drawobj.h"
#include "fmtfont.h"

// Property messages.
constexpr uint16_t kPropertyFont = 400, kPropertyAttrs = 401, kPropertyPlacement = 402, kPropertyButton = 403;
// Font types of 400.
constexpr uint16_t kFontTypeFace = 0, kFontTypeSize = 1, kFontTypeStyled = 2, kFontTypeBold = 3,
                   kFontTypeItalic = 4, kFontTypeReserved = 5, kFontTypeReserved2 = 6, kFontTypeUnderline = 7,
                   kFontTypeLayout = 8;
// Attribute types of 401: the eight attribute bytes in order, then the
// arrowheads.
constexpr uint16_t kAttrTypeArrowheads = 8;
// Button types of 403.
constexpr uint16_t kButtonTypeStyle = 0, kButtonTypeData = 1, kButtonTypeText = 2;

// Property bits of one object.
constexpr uint16_t kCapOutline = 0x0001, kCapArrowheads = 0x0002, kCapFill = 0x0004, kCapFrame = 0x0008,
                   kCapTextFont = 0x0010, kCapTextBlock = 0x0040, kCapButton = 0x0080, kCapEmbedded = 0x0100,
                   kCapButtonFree = 0x0200, kCapEmbeddedFree = 0x0400;
// Command bits (the high word of mode 1).
constexpr uint16_t kCmdLocked = 0x1800, kCmdUnlocked = 0x3D20, kCmdTextFont = 0x0008, kCmdAttributes = 0x0010,
                   kCmdFlip = 0x0040, kCmdRotate = 0x0080, kCmdAllLocked = 0x4000, kCmdSeveral = 0x0004,
                   kCmdGroups = 0x8004, kCmdNotEmbedded = 0x0C00;
constexpr int kCapsProperties = 2, kCapsCommands = 1, kCapsBoth = 3;

// ObjectCapabilities: the property bits in the low word (modes 1, 2 and 3)
// and the command bits in the high word (modes 1 and 3).
uint32_t ObjectCapabilities(DrawObject* object, int mode);
// SelectionCapabilities: the same over the selected objects of the current
// layer, locked ones included.
uint32_t SelectionCapabilities(int mode);

// What a change sets and what a uniformity test found. The two 10-byte
// attribute blocks are the property exchange's: the set bits of the eight
// attribute bytes and the arrowhead value; the keep masks and the
// arrowheads-unchanged flag.
#pragma pack(push, 1)
struct PropertyAttrBlock {
  uint8_t bytes[8];
  uint8_t arrowheads;     // set block: the value 0-3; mask block: non-zero leaves them
  uint8_t spare;
};
struct PropertyEditState {
  PropertyAttrBlock attrSet, attrKeep;
  uint8_t fontSet[sizeof(FontDescription)], fontKeep[sizeof(FontDescription)];
  uint8_t placement;      // 0 stretch between anchors, 1 hang from the start anchor
  ButtonRequest button;
  int16_t firstValue;     // -1 none seen yet
  const char* firstText;
};
#pragma pack(pop)
static_assert(sizeof(PropertyAttrBlock) == 10);
PropertyEditState& PropertyEdit();
// PropertyEditReset: keep every bit, set none, nothing seen.
void PropertyEditReset();

// PropertyUniform: 0 when every selected object that has the property holds
// the same value (kept as the first-seen value), -1 when two differ.
int PropertyUniform(uint16_t message, uint16_t type);
// PropertyApplySelection: the message applied to every selected object;
// flag 1 hides the handles first and refreshes the selection after, flag 2
// marks every changed object for redraw. Answers how many changed.
constexpr int kApplyHandles = 1, kApplyRedraw = 2;
int PropertyApplySelection(uint16_t message, int flags);
// The per-object steps (groups: every member, recursively): 1 when the
// object's value differs from the first seen; 1 when the object changed.
int PropertyDiffers(DrawObject* object, uint16_t message, uint16_t type);
int PropertyApplyOne(DrawObject* object, uint16_t message, int flags);
