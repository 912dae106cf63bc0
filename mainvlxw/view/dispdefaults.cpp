// The view and style defaults of the settings file, the font technology in
// use and the default pitch. Settings values are outside data: a number out
// of its range takes the default (or the limit), a text is cut to its
// buffer.
#include <win/kernel.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dispdefaults.h"
#include "fonttable.h"
#include "settings.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr const char* kViewSection = "VIEW DEFAULTS";
constexpr const char* kStyleSection = "STYLE DEFAULTS";
constexpr uint16_t kMsgWriteFailed = 9237;
constexpr uint16_t kMsgNotNumber = 9231, kMsgNegative = 9251, kMsgTooLarge = 9250;
constexpr int16_t kPitchLow = 6, kPitchHigh = 24;
constexpr int16_t kTechnologyDefault = 3;

// ViewDefaultsRead uses these values field by field, both as the default for the lookup and in
// place of a value out of range; only the frame type falls back on a literal 0 there.
constexpr ViewDefaults kViewBuiltIn{1, 4, 1, 1, 1, 1, 95, 87, 0};

StyleDefaults g_style{"", 0, 255, 15, 1};
// Set by StyleDefaultsWrite and cleared once the font has been applied; StyleDefaultsRead leaves
// it alone, so reading the settings does not by itself cause a font change.
bool g_fontChanged = false;
constexpr int kSizeDigits = 3;
constexpr uint16_t kOptionDefaultFace = 161, kOptionSheetBackground = 623, kOptionSheetText = 624,
                   kOptionDefaultSize = 626;
constexpr int16_t kSizeWithoutDigits = 12;
int16_t g_pitch = 0;

// The range is tested on the 16-bit value, before narrowing: 300 gives dflt, where a bare cast
// would give 44.
uint8_t ByteSetting(const char* section, const char* key, uint8_t dflt) {
  const int16_t v = IniGetInt(section, key, dflt);
  return v >= 0 && v <= 255 ? static_cast<uint8_t>(v) : dflt;
}

// Only 0 and 1 count; a 2 is not taken as "on" but gives dflt.
uint8_t SwitchSetting(const char* key, uint8_t dflt) {
  const int16_t v = IniGetInt(kViewSection, key, dflt);
  return v == 0 || v == 1 ? static_cast<uint8_t>(v) : dflt;
}

}  // namespace

void ViewDefaultsRead(ViewDefaults* out) {
  ViewDefaults& d = *out;
  d.gridOn = SwitchSetting("grid_on", kViewBuiltIn.gridOn);
  d.worksheetFrame = ByteSetting(kViewSection, "worksheet_frame", kViewBuiltIn.worksheetFrame);
  d.scrollBars = SwitchSetting("scroll_bars", kViewBuiltIn.scrollBars);
  d.worksheetTabs = SwitchSetting("worksheet_tabs", kViewBuiltIn.worksheetTabs);
  d.drawings = SwitchSetting("drawings", kViewBuiltIn.drawings);
  d.pageBreaks = SwitchSetting("pagebreaks", kViewBuiltIn.pageBreaks);
  d.gridColour = ByteSetting(kViewSection, "grid_color", static_cast<uint8_t>(kViewBuiltIn.gridColour));
  const int16_t ratio = IniGetInt(kViewSection, "screen_ratio", static_cast<int16_t>(kViewBuiltIn.screenRatio));
  d.screenRatio = ratio > 0 ? static_cast<uint16_t>(ratio) : kViewBuiltIn.screenRatio;
  // Only negative values are replaced. A large type is kept as read, and ViewFrameKind and
  // RulerDivisions each deal with it in their own way.
  const int16_t type = IniGetInt(kViewSection, "frame_type", 0);
  d.frameType = type >= 0 ? static_cast<uint16_t>(type) : 0;
}

// Stops at the first key that cannot be written; the keys before it stay written.
uint16_t ViewDefaultsWrite(const ViewDefaults& d) {
  const struct {
    const char* key;
    uint16_t value;
  } keys[] = {
      {"grid_on", d.gridOn},           {"worksheet_frame", d.worksheetFrame}, {"scroll_bars", d.scrollBars},
      {"worksheet_tabs", d.worksheetTabs}, {"drawings", d.drawings},       {"pagebreaks", d.pageBreaks},
      {"grid_color", d.gridColour},    {"screen_ratio", d.screenRatio},     {"frame_type", d.frameType},
  };
  for (const auto& k : keys)
    if (!IniPutInt(kViewSection, k.key, k.value)) return kMsgWriteFailed;
  return 0;
}

// A worksheetFrame of 0 wins over any frame type. Otherwise a type outside the ruler range gets
// the standard frame.
uint8_t ViewFrameKind(uint8_t worksheetFrame, uint16_t frameType) {
  if (worksheetFrame == 0) return kFrameNone;
  return frameType >= kRulerCharacters && frameType <= kRulerPoints ? kFrameRuler : kFrameStandard;
}

void RulerDivisions(uint16_t frameType, uint16_t out[2]) {
  // One row for each frame type from 0; a type past kRulerPoints uses row 0. kRulerPoints must not
  // exceed 4, or the index would run past the five rows.
  static constexpr uint16_t kPairs[5][2] = {{800, 720}, {80, 120}, {800, 720}, {315, 283}, {133, 120}};
  const uint16_t i = frameType <= kRulerPoints ? frameType : 0;
  out[0] = kPairs[i][0];
  out[1] = kPairs[i][1];
}

// Reads the settings afresh on each call, so values written since the last one take effect here.
void ViewDefaultsApply(WindowDisplayOptions* o) {
  if (o == nullptr) return;
  ViewDefaults d;
  ViewDefaultsRead(&d);
  o->gridFlags = static_cast<uint8_t>((d.gridOn ? kGridLines : 0) | (d.pageBreaks ? kGridPageBreaks : 0));
  o->frameKind = ViewFrameKind(d.worksheetFrame, d.frameType);
  o->scrollBarsShown = d.scrollBars;
  o->tabsShown = d.worksheetTabs;
  o->objectsShown = d.drawings;
  o->gridColour = static_cast<uint8_t>(d.gridColour);
  o->zoom = o->zoomCopy = d.screenRatio;
  o->frameType = d.frameType;
  // The options record is packed: its pair need not sit on a word boundary.
  uint16_t frameSize[2];
  RulerDivisions(d.frameType, frameSize);
  std::memcpy(o->frameSize, frameSize, sizeof frameSize);
}

// ---------------------------------------------------------------- style defaults

uint16_t StyleDefaultsRead() {
  StyleDefaults s{};
  IniGetString(kStyleSection, "DefaultFont", "", s.face, sizeof s.face);
  s.face[sizeof s.face - 1] = 0;
  const int16_t size = IniGetInt(kStyleSection, "DefaultSize", 0);
  // A size of 0 means none is set: StyleDefaultsApply then leaves the size option as it is.
  s.size = size >= 0 ? size : 0;
  s.textColour = ByteSetting(kStyleSection, "text_color", 255);
  s.backgroundColour = ByteSetting(kStyleSection, "background_color", 15);
  const int16_t windows = IniGetInt(kStyleSection, "use_windows_colors", 1);
  s.useWindowsColours = windows == 0 ? 0 : 1;
  g_style = s;
  return 0;
}

const StyleDefaults& StyleDefaultsGet() { return g_style; }

// The record in memory changes first, then the file. If a write fails, the new face and size still
// hold for this session and the font still counts as changed.
uint16_t StyleDefaultsWrite(const char* face, const char* sizeDigits) {
  std::strncpy(g_style.face, face != nullptr ? face : "", sizeof g_style.face - 1);
  g_style.face[sizeof g_style.face - 1] = 0;
  // The size comes from a dialog field: up to three digits count.
  int16_t size = 0;
  int digits = 0;
  // Reading stops at the first character that is not a digit: "1234" gives 123 and "10.5" gives
  // 10. A null or empty text, or "abc", has no digits and gives 12, while "0" has one and stays 0.
  for (const char* p = sizeDigits; p != nullptr && digits < kSizeDigits && std::isdigit(static_cast<unsigned char>(*p));
       ++p, ++digits)
    size = static_cast<int16_t>(size * 10 + (*p - '0'));
  if (digits == 0) size = kSizeWithoutDigits;
  g_style.size = size;
  g_fontChanged = true;
  if (!IniPutString(kStyleSection, "DefaultFont", g_style.face)) return kMsgWriteFailed;
  if (!IniPutInt(kStyleSection, "DefaultSize", static_cast<uint16_t>(size))) return kMsgWriteFailed;
  return 0;
}

int StyleDefaultsFontChanged() { return g_fontChanged ? 1 : 0; }
void StyleDefaultsFontApplied() { g_fontChanged = false; }

// The colours are set on each call unless the Windows colours are in use; the font is set only
// after a change.
void StyleDefaultsApply(int keepFont) {
  const StyleDefaults& d = g_style;
  if (!d.useWindowsColours) {
    DisplayOptionSet(&d.textColour, 0, kOptionSheetText);
    DisplayOptionSet(&d.backgroundColour, 0, kOptionSheetBackground);
  }
  // With keepFont the flag stays set, so a later call without it can still apply the new font.
  if (keepFont || !g_fontChanged) return;
  if (d.face[0] != 0) DisplayOptionSet(d.face, 0, kOptionDefaultFace);
  // The option is passed as one byte, while three typed digits can reach 999; a cast of 300 would
  // set 44.
  if (d.size > 0 && d.size <= 255) {
    const uint8_t size = static_cast<uint8_t>(d.size);
    DisplayOptionSet(&size, 0, kOptionDefaultSize);
  }
  g_fontChanged = false;
}

// Changes the record in memory only; the options follow at the next StyleDefaultsApply.
void StyleDefaultsColoursUse(uint8_t windowsColours) { g_style.useWindowsColours = windowsColours != 0 ? 1 : 0; }

// ---------------------------------------------------------------- font technology

int FontTechnologyChoose(bool windowsOutline, bool otherManager, bool outlineOnly, int16_t ttMap, bool* writeBack) {
  if (writeBack != nullptr) *writeBack = false;
  // Only when both are present and outlineOnly is off does ttMap decide. The default of 3 is out
  // of range here, so it becomes 0 and the caller is asked to store that.
  if (windowsOutline && otherManager && !outlineOnly) {
    if (ttMap < 0 || ttMap > 2) {
      if (writeBack != nullptr) *writeBack = true;
      return 0;
    }
    return ttMap;
  }
  if (windowsOutline) return 1;
  if (otherManager) return 2;
  // With neither present, ttMap is returned without a range test, so 3 stays 3.
  return ttMap;
}

int FontTechnologyRead() {
  const int16_t ttMap = IniGetInt("TTMAPPING", "TT_Map", kTechnologyDefault);
  char atm[8];
  GetPrivateProfileString("Settings", "ATM", "Off", atm, sizeof atm, "ATM.INI");
  // Only the length is looked at: "On" has two characters, "Off" three.
  const bool other = std::strlen(atm) == 2;
  const DWORD version = GetVersion();
  // The low byte of the version is the major number and the next byte the minor one. Windows 3.0
  // has no TrueType, so the TTEnable entry, taken as 1 when missing, must not count there.
  const bool windows30 = (version & 0xFF) == 3 && ((version >> 8) & 0xFF) == 0;
  const bool outline = GetProfileInt("TrueType", "TTEnable", 1) != 0 && !windows30;
  const bool only = GetProfileInt("TrueType", "TTOnly", 0) != 0;
  bool writeBack = false;
  const int technology = FontTechnologyChoose(outline, other, only, ttMap, &writeBack);
  if (writeBack) IniPutInt("TTMAPPING", "TT_Map", static_cast<uint16_t>(technology));
  FontTechnologySet(technology);
  return technology;
}

// 0 is kept as a value of its own instead of being raised to the lower limit: 0 stays 0, 3 becomes
// 6 and 30 becomes 24.
int16_t DefaultPitchLimit(int16_t pitch) {
  if (pitch == 0) return 0;
  return pitch < kPitchLow ? kPitchLow : pitch > kPitchHigh ? kPitchHigh : pitch;
}

int16_t DefaultPitchRead() {
  g_pitch = DefaultPitchLimit(IniGetInt("DEFAULT_PITCH", "pitch", 0));
  return g_pitch;
}

// Gives 0 until DefaultPitchRead has run.
int16_t DefaultPitchGet() { return g_pitch; }

// ---------------------------------------------------------------- option checks

uint16_t MeasureTextCheck(uint16_t property, const char* text) {
  // Other properties pass with any text, even a null one, as this test comes first.
  if (property < 321 || property > 324) return 0;
  if (text == nullptr) return kMsgNotNumber;
  while (*text == ' ') ++text;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod leaves end at the start when it finds no number, which also catches an empty text.
  if (end == text) return kMsgNotNumber;
  while (*end == ' ') ++end;
  // Only the first character after the number and its blanks is tested: "2.5 cm" passes, "5%" does
  // not.
  if (*end != 0 && !std::isalpha(static_cast<unsigned char>(*end))) return kMsgNotNumber;
  if (v < 0) return kMsgNegative;
  // The limit applies to the number as typed, whatever unit follows; 32000 itself is accepted.
  if (v > 32000) return kMsgTooLarge;
  return 0;
}
