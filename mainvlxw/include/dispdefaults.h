// The defaults that new worksheet views and new sheets take from the
// settings file, the font technology decided at start-up, and the checks of
// the display options. (ViewDefaultsApply is in view.h.)
#pragma once

#include <cstdint>

// "VIEW DEFAULTS" as it is written back: six bytes, then three words.
#pragma pack(push, 1)
struct ViewDefaults {
  uint8_t gridOn;
  uint8_t worksheetFrame;
  uint8_t scrollBars;
  uint8_t worksheetTabs;
  uint8_t drawings;
  uint8_t pageBreaks;
  uint16_t gridColour;
  uint16_t screenRatio;
  uint16_t frameType;
};
#pragma pack(pop)
static_assert(sizeof(ViewDefaults) == 12);

// Frame kinds of a view.
constexpr uint8_t kFrameNone = 0, kFrameRuler = 3, kFrameStandard = 4;
// Ruler units of frame_type.
constexpr uint16_t kRulerCharacters = 1, kRulerInches = 2, kRulerCentimetres = 3, kRulerPoints = 4;

void ViewDefaultsRead(ViewDefaults* out);
// ViewDefaultsWrite: the nine keys; 0, or 9237 when a write fails.
uint16_t ViewDefaultsWrite(const ViewDefaults& record);
// ViewFrameKind: the frame kind of worksheet_frame and frame_type.
uint8_t ViewFrameKind(uint8_t worksheetFrame, uint16_t frameType);
// RulerDivisions: the pair (1/800 inch across, 1/720 inch down) of the units.
void RulerDivisions(uint16_t frameType, uint16_t out[2]);

struct StyleDefaults {
  char face[33];
  int16_t size;
  uint8_t textColour;
  uint8_t backgroundColour;
  uint8_t useWindowsColours;
};
// StyleDefaultsRead: "STYLE DEFAULTS"; 0.
uint16_t StyleDefaultsRead();
const StyleDefaults& StyleDefaultsGet();
// StyleDefaultsWrite: DefaultFont and the size of up to three digits (none
// gives 12) written back and marked changed; 0, or 9237 when a write fails.
uint16_t StyleDefaultsWrite(const char* face, const char* sizeDigits);
// Whether DefaultFont/DefaultSize changed since they were read, and the
// mark cleared once the default font was applied.
int StyleDefaultsFontChanged();
void StyleDefaultsFontApplied();
// StyleDescriptionList: the sixteen named-style descriptions of the current
// format set as a list of texts, each "n-description" (n the style number
// 1-16) ended by a zero, the list ended by an empty text; cut to the size
// (whole texts only). The number of texts, 0 without a format set.
// StyleDescriptionFind: the number 1-16 of the first style whose description
// is still that of a cleared style (text 7514), 0 when none is.
int StyleDescriptionList(char* out, int size);
int StyleDescriptionFind();
// StyleDefaultsColoursUse: the Windows colours (1) or the style defaults'
// (0) for new sheets.
void StyleDefaultsColoursUse(uint8_t windowsColours);
// StyleDefaultsApply: the style defaults (with the default font when
// `keepFont` is 0) become the working sheet's.
void StyleDefaultsApply(int keepFont);

// FontTechnologyChoose: the technology of what is present: both outline
// systems take the TT_Map value (outside 0-2: 0, and *writeBack set);
// Windows' outline fonts only 1; the other manager only 2; neither the
// value as read.
int FontTechnologyChoose(bool windowsOutline, bool otherManager, bool outlineOnly, int16_t ttMap, bool* writeBack);
// FontTechnologyRead: reads what is present and the TT_Map setting,
// writes a corrected value back, and sets the display's technology.
int FontTechnologyRead();
// DefaultPitchRead: DEFAULT_PITCH, limited to 6-24 unless 0.
int16_t DefaultPitchRead();
int16_t DefaultPitchGet();
int16_t DefaultPitchLimit(int16_t pitch);
// MeasureTextCheck: for properties 321-324 a measurement text: 9231 not a
// number, 9251 negative, 9250 above 32000, else 0.
uint16_t MeasureTextCheck(uint16_t property, const char* text);

// The display layer's start (counted: the first reads the settings and sets
// up the device table, the style defaults, the font technology, the face
// mapping and the default pitch); 0. DisplayLayerStart is the start-up's
// step with the country record's display byte; DisplayLayerEnd lets the
// next start set up again.
int DisplayStartUp();
int DisplayLayerStart(uint8_t countryByte);
void DisplayLayerEnd();
int DisplayStarted();
// The display flags byte: bit 0 started, bit 1 rows have heights of their own.
uint8_t DisplayFlagsGet();
void DisplayFlagsSet(uint8_t flags);
// The display driver's chart output operations: 1 takes the chart output
// record, 18 pumps pending output (answers 0 when nothing is left), 24 ends
// the output on an output context. DisplayDriverLoaded: 1 while the driver
// is there.
constexpr uint16_t kDisplayOpChartOutput = 1, kDisplayOpPump = 18, kDisplayOpEndOutput = 24;
int DisplayDriverLoaded();
int DisplayDriverOperation(uint16_t op, void* data);
// DisplayDriverRequest: 1 nothing; 3 with ',' the line hook, with '-' the
// direct table (the recording one with a text), the old one kept; 4 the
// direct table and the line hook; 5 the line hook. 0.
int DisplayDriverRequest(uint16_t request, char code, const char* text);
// What the start read of Windows: metric measures, the country code; and
// whether bitmap faces stand in for outline faces on screen (0: they do).
int DisplayMeasureMetric();
int16_t DisplayCountryCode();
int DisplayBitmapSubstitutesOff();
