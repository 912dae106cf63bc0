// The style attribute commands: fonts, colours, patterns, alignment, edge
// lines and range frames of cells, or the attributes of the drawn
// selection. The setters answer 1 for an accepted argument and 0 for one
// out of range (the command then fails with 9324); the commands 0 or a
// message number.
#pragma once

#include <cstdint>

#include "rangedesc.h"

constexpr uint16_t kKwFont = 3762, kKwFontAttr = 3763, kKwStyleReset = 3764, kKwOrientation = 3765,
                   kKwFontSize = 3766, kKwFontFace = 3767, kKwFontColour = 3768, kKwColourFirst = 3769,
                   kKwColourSecond = 3770, kKwPattern = 3771, kKwHAlign = 3772, kKwHAlignToo = 3773, kKwVAlign = 3774,
                   kKwEdges = 3775, kKwFontAttrToo = 3776, kKwFrame = 3777, kKwObjectLines = 3779,
                   kKwObjectLinesShort = 3780, kKwColours = 3781;
// The drawn-object attribute record: line style, colour and width, the two
// interior colours, the pattern, the range frame's type and colour + 1, two
// further line attributes.
constexpr unsigned kObjectAttrBytes = 10;

// StyleAttrCommand: the style command of the keyword, with the arguments
// of the running keyword.
int StyleAttrCommand(uint16_t id);

int FontAttrBitSet(uint16_t code, int on);
int FontUnderlineSet(int style);
int StyleUnderlineSet(int style);
int FontFamilySet(int argIndex, uint8_t defaultFamily);
int FontCharSetSet(int argIndex, uint8_t defaultCharSet);
int FontFaceSet(int argIndex);
int FontSizeSet(int argIndex);
int StyleHAlignSet(uint16_t code);
int FontHAlignSet(uint16_t code);
int StyleVAlignSet(uint16_t code);
int StyleEdgeLineSet(uint16_t code, int on, int style, int colour);
int StyleColorFirstSet(int colour);
int StyleColorSecondSet(int colour);
int StylePatternSet(int pattern);
int FontColorSet(int colour);
int FrameTypeSet(int type);
int FrameColorSet(int colour);
int ObjectAttrByteSet(int at, int argIndex);

// The apply steps over the target ranges (range null), or the drawn
// selection for kinds 1 and 2 without a range.
int FontChangeApply(int kind, const RangeDesc* range);
int StyleAttrChangeApply(int kind, const RangeDesc* range, bool objectPair);
int PendingAttrApplyTargets(int kind, const RangeDesc* range);
int EdgeOutlineApply(int kind, const RangeDesc* range, int on, int style, int colour, int width);

// What the style commands ask of other layers: the drawing layer takes a
// change pair for its selection (message 400 a font pair, 401 an object
// pair). The range frames over a range are read and set by the drawing
// layer's frame services (rangeframe.h).
int DrawSelectionPairApply(uint16_t message, const uint8_t* value, const uint8_t* keep, unsigned size);
