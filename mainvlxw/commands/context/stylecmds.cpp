// The style macro commands behind the style dialogs: each turns its
// arguments into change pairs (a value record and a keep mask) for a font
// description, a cell style record and a drawn-object attribute record,
// and applies them to the target ranges or to the drawn selection.
#include "stylecmds.h"

#include <cstring>
#include <initializer_list>

#include "attrstore.h"
#include "chartui.h"
#include "dlgmgr.h"
#include "fmtfont.h"
#include "formatcmds.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "rangeframe.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// Each command runs in two stages: setters checks the macro arguments and records changes in
// g_run, then StyleAttrCommand decides which of its pairs to apply and to what. In a pair, a 1 bit
// in keep leaves the target's bit alone and a 0 bit takes it from value, so fields that were not
// set survive. Cells receive the font and style pairs, through eachTarget; a drawn selection
// receives the font and object pairs, but only when the command names no explicit range. The
// setters share g_run, so it must be reset before they run and applied before the next command
// starts. Outline edges are the exception: they build their own pairs and are applied from within
// setters.
constexpr uint16_t kMsgBadValue = 9324;
constexpr uint16_t kCodeBold = 7192, kCodeHAlign = 7211, kCodeHAlignNone = 7215, kCodeVAlign = 7217,
                   kCodeEdgeRight = 7222, kCodeEdgeLeft = 7223, kCodeEdgeTop = 7224, kCodeEdgeBottom = 7225,
                   kCodeEdgeAll = 7226, kCodeEdgeTopToo = 7227, kCodeEdgeLeftToo = 7228, kCodeEdges = 7220;
constexpr uint16_t kDrawFontMessage = 400, kDrawStyleMessage = 401;
constexpr int kSizeMost = 999, kAngleMost = 90;
// Highest value accepted for each byte of the object record, by byte place; ObjectAttrByteSet
// checks against it, so byte 8 takes 0 to 3 and byte 9 takes 0 to 24.
constexpr uint8_t kObjectMost[kObjectAttrBytes] = {255, 7, 7, 255, 255, 63, 255, 15, 3, 24};

template <size_t N>
struct Pair {
  // Bits meant for the target. They stay zero wherever keep has a 1, so the two arrays never claim
  // the same bit.
  uint8_t value[N];
  uint8_t keep[N];
  // Makes the pair mean "change nothing". A zero-filled pair means the opposite, since a zero keep
  // byte replaces the whole byte, so a new pair needs this call before use.
  void reset() {
    std::memset(value, 0, N);
    std::memset(keep, 0xFF, N);
  }
  // Looks at keep rather than value, because a change to zero is still a change: clearing the
  // attribute bit of code 7192 leaves value 0 but makes its keep byte 0xFE.
  bool changed() const {
    for (size_t i = 0; i < N; ++i)
      if (keep[i] != 0xFF) return true;
    return false;
  }
  // A field of `width` bits at `shift` in the little-endian word at `at`.
  void field(size_t at, unsigned shift, unsigned width, unsigned v) {
    unsigned word = unsigned(value[at]) | (at + 1 < N ? unsigned(value[at + 1]) << 8 : 0u);
    unsigned mask = unsigned(keep[at]) | (at + 1 < N ? unsigned(keep[at + 1]) << 8 : 0u);
    const unsigned bits = ((1u << width) - 1) << shift;
    word = (word & ~bits) | ((v << shift) & bits);
    mask &= ~bits;
    value[at] = uint8_t(word);
    keep[at] = uint8_t(mask);
    if (at + 1 < N) {
      value[at + 1] = uint8_t(word >> 8);
      keep[at + 1] = uint8_t(mask >> 8);
    }
  }
  // Replaces a whole byte, including any bit fields set in it earlier.
  void byte(size_t at, uint8_t v) {
    value[at] = v;
    keep[at] = 0;
  }
  // Stores the low byte first, whatever the byte order of the machine; at + 1 must still lie
  // inside the record.
  void word(size_t at, uint16_t v) {
    byte(at, uint8_t(v));
    byte(at + 1, uint8_t(v >> 8));
  }
};

struct Run {
  Pair<sizeof(FontDescription)> font;
  Pair<sizeof(StyleRecord)> style;
  Pair<kObjectAttrBytes> object;
  // Used when the family or character set argument is missing; faceDefaults overwrites both
  // defaults if the face lookup succeeds.
  uint8_t defaultFamily = 0;
  uint8_t defaultCharSet = 1;
  uint16_t keyword = 0;
  // Tells a frame colour of 0 that was asked for from the 0 that reset leaves in the object pair;
  // frameChange removes frames only when this is set.
  bool frameColourChanged = false;
};
// The pending changes of the command being run. The setters add to it without clearing it, so they
// rely on the reset at the start of StyleAttrCommand.
Run g_run;

// Font record places.
constexpr size_t kFontSize = 0, kFontSecondSize = 2, kFontEscapement = 4, kFontOrientation = 6, kFontAlign = 8,
                 kFontColourGiven = 9, kFontCharSet = 10, kFontFamily = 11, kFontAttrs = 12, kFontUnderlineStyle = 13,
                 kFontClass = 15, kFontColour = 16, kFontFace = 17, kFontFaceBytes = 32;

int argInt(int n) { return int(MacroArgInteger(n)); }
bool given(int n) { return MacroArgPresent(n) != 0; }

int drawKind() { return DrawSelectionKind(CurrentSheet()); }
// For these two kinds a command without an explicit range goes to the drawn selection; for other
// kinds it goes to cell ranges.
bool drawn(int kind) { return kind == 1 || kind == 2; }

// Each target range in turn; the first error ends the work.
template <typename Routine>
int eachTarget(const RangeDesc* range, Routine routine) {
  // A null range is passed on as it is, so the choice of targets without an explicit range is left
  // to TargetRangesPrepare.
  if (int e = TargetRangesPrepare(range)) return e;
  for (int i = 0; i < TargetRangeCount(); ++i) {
    if (int e = TargetRangeSelect(i)) return e;
    // The routine gets a pointer to this local copy, which is valid only during the call.
    RangeDesc r = *TargetRangeCurrent();
    if (int e = routine(&r)) return e;
  }
  return 0;
}

// Negative style or colour means "not given". With a line switched on, giving just one of them
// changes just that one, and giving neither sets both to their defaults, style 0 and colour 1.
// Switching off clears both fields, whatever was passed.
void styleEdge(Pair<sizeof(StyleRecord)>& s, uint16_t code, int on, int style, int colour) {
  const bool applyColour = !on || colour >= 0 || style < 0;
  const bool applyStyle = !on || style >= 0 || colour < 0;
  // Colours are stored one higher, because 0 is what an edge without a line holds: colour 3
  // becomes 4.
  const unsigned colourField = on ? unsigned(colour >= 0 ? colour + 1 : 1) : 0u;
  const unsigned styleField = on ? unsigned(style >= 0 ? style : 0) : 0u;
  auto one = [&](uint16_t edge) {
    switch (edge) {
      case kCodeEdgeRight:
        if (applyStyle) s.field(8, 0, 5, styleField);
        if (applyColour) s.field(10, 4, 4, colourField);
        break;
      case kCodeEdgeLeft:
        if (applyStyle) s.field(8, 5, 5, styleField);
        if (applyColour) s.field(11, 0, 4, colourField);
        break;
      case kCodeEdgeTop:
        if (applyStyle) s.field(6, 10, 5, styleField);
        if (applyColour) s.field(10, 0, 4, colourField);
        break;
      case kCodeEdgeBottom:
        if (applyStyle) s.field(6, 5, 5, styleField);
        if (applyColour) s.field(8, 10, 4, colourField);
        break;
      default: break;
    }
  };
  // The group code sets four edges in the same pair; the two "Too" codes act exactly like the top
  // and left codes.
  if (code == kCodeEdgeAll) {
    for (uint16_t e : {kCodeEdgeBottom, kCodeEdgeTop, kCodeEdgeLeft, kCodeEdgeRight}) one(e);
  } else if (code == kCodeEdgeTopToo) {
    one(kCodeEdgeTop);
  } else if (code == kCodeEdgeLeftToo) {
    one(kCodeEdgeLeft);
  } else {
    one(code);
  }
}

}  // namespace

// ---------------------------------------------------------------- setters

int FontAttrBitSet(uint16_t code, int on) {
  // Codes 7192 to 7194 map to bits 0 to 2 of the attribute byte. The setters return 1 when they
  // accept a value and 0 when they refuse it.
  if (code < kCodeBold || code > kCodeBold + 2) return 0;
  g_run.font.field(kFontAttrs, code - kCodeBold, 1, on ? 1u : 0u);
  return 1;
}

int FontUnderlineSet(int style) {
  if (style < 0 || style > 7) return 0;
  // The attribute bit and the style byte are set together so that they agree: style 0 clears the
  // bit, 1 to 7 set it.
  g_run.font.field(kFontAttrs, 2, 1, style != 0 ? 1u : 0u);
  g_run.font.byte(kFontUnderlineStyle, uint8_t(style));
  return 1;
}

int StyleUnderlineSet(int style) {
  if (style < 0 || style > 7) return 0;
  // The top three bits of the first word, which is why a style above 7 is refused.
  g_run.style.field(0, 13, 3, unsigned(style));
  return 1;
}

// Writes the family and a class byte that goes with it. An argument outside the table, or code 1,
// gives family 0 and class 255 instead of an error; without an argument both are derived from the
// default family.
int FontFamilySet(int argIndex, uint8_t defaultFamily) {
  uint8_t family = 0, cls = 255;
  if (given(argIndex)) {
    static constexpr uint8_t kFamilies[][2] = {{0x50, 255}, {0, 255}, {0x30, 2}, {0x10, 1}, {0x40, 255}, {0x20, 0}};
    const int code = argInt(argIndex);
    if (code >= 0 && code <= 5 && code != 1) {
      family = kFamilies[code][0];
      cls = kFamilies[code][1];
    }
  } else {
    family = uint8_t(defaultFamily & 0xF0);
    cls = family == 0x10 ? 1 : family == 0x20 ? 0 : family == 0x30 ? 2 : 255;
  }
  // Reads the character set already in the pair, so FontCharSetSet has to run first; character set
  // 2 overrides the class found above.
  if (g_run.font.value[kFontCharSet] == 2) cls = 3;
  g_run.font.byte(kFontFamily, family);
  g_run.font.byte(kFontClass, cls);
  return 1;
}

int FontCharSetSet(int argIndex, uint8_t defaultCharSet) {
  uint8_t set = defaultCharSet;
  if (given(argIndex)) {
    static constexpr uint8_t kSets[] = {0, 255, 2, 128, 136, 129};
    const int code = argInt(argIndex);
    // An unknown code falls back to 1 and is not reported as an error.
    set = code >= 0 && code <= 5 ? kSets[code] : 1;
  }
  g_run.font.byte(kFontCharSet, set);
  return 1;
}

// Returns 0 and leaves the font pair alone when the name is missing or empty. The font commands
// ignore that result, so they can change other font fields without a face.
int FontFaceSet(int argIndex) {
  const char* text = given(argIndex) ? MacroArgString(argIndex) : nullptr;
  if (text == nullptr || text[0] == 0) return 0;
  char face[kFontFaceBytes + 1] = {};
  TextMbcsToAnsi(text, face, sizeof face);
  // Writes the full 32 bytes, so no tail of a longer old name survives. The last byte is forced to
  // zero, which limits a name to 31 bytes.
  for (size_t i = 0; i < kFontFaceBytes; ++i) g_run.font.byte(kFontFace + i, uint8_t(i + 1 < kFontFaceBytes ? face[i] : 0));
  return 1;
}

int FontSizeSet(int argIndex) {
  const int size = argInt(argIndex);
  // Does not check the range; sizeArg does that before calling. Both size fields get the same
  // number.
  g_run.font.word(kFontSize, uint16_t(size));
  g_run.font.word(kFontSecondSize, uint16_t(size));
  return 1;
}

namespace {
bool hAlignValue(uint16_t code, unsigned* v) {
  // Offsets become stored values that do not follow the same order: code 7214 is offset 3 and is
  // stored as 5. Offset 4 has no value, because callers treat that code as "leave unchanged".
  switch (code - kCodeHAlign) {
    case 0: *v = 1; return true;
    case 1: *v = 2; return true;
    case 2: *v = 3; return true;
    case 3: *v = 5; return true;
    case 5: *v = 0; return true;
    default: return false;
  }
}
}  // namespace

int StyleHAlignSet(uint16_t code) {
  if (code < kCodeHAlign || code > kCodeHAlign + 5) return 0;
  unsigned v = 0;
  // The "none" code is accepted but leaves the pair untouched, so the command succeeds without
  // changing the alignment. The field lands in bits 2 to 4 of byte 5, where StyleAttrChangeApply
  // reads it back.
  if (code != kCodeHAlignNone && hAlignValue(code, &v)) g_run.style.field(4, 10, 3, v);
  return 1;
}

int FontHAlignSet(uint16_t code) {
  if (code < kCodeHAlign || code > kCodeHAlign + 5) return 0;
  unsigned v = 0;
  // Bits 2 to 4 of the alignment byte; the orientation command uses bits 5 to 7 of the same byte,
  // so neither disturbs the other.
  if (code != kCodeHAlignNone && hAlignValue(code, &v)) g_run.font.field(kFontAlign, 2, 3, v);
  return 1;
}

int StyleVAlignSet(uint16_t code) {
  if (code < kCodeVAlign || code > kCodeVAlign + 2) return 0;
  // Stored in reverse order of the codes: 7217 gives 2 and 7219 gives 0.
  static constexpr unsigned kValues[] = {2, 1, 0};
  g_run.style.field(4, 8, 2, kValues[code - kCodeVAlign]);
  return 1;
}

int StyleEdgeLineSet(uint16_t code, int on, int style, int colour) {
  if (code < kCodeEdgeRight || code > kCodeEdgeLeftToo) return 0;
  styleEdge(g_run.style, code, on, style, colour);
  return 1;
}

// Records the colour for cells and for drawn objects at once; StyleAttrCommand later applies the
// pair that suits the target. In the style record, a flag bit in byte 4 is set along with the
// colour byte.
int StyleColorFirstSet(int colour) {
  if (colour < 0 || colour > 255) return 0;
  g_run.style.byte(2, uint8_t(colour));
  g_run.style.field(4, 1, 1, 1);
  g_run.object.byte(3, uint8_t(colour));
  return 1;
}

int StyleColorSecondSet(int colour) {
  if (colour < 0 || colour > 255) return 0;
  g_run.style.byte(3, uint8_t(colour));
  g_run.style.field(4, 0, 1, 1);
  g_run.object.byte(4, uint8_t(colour));
  return 1;
}

int StylePatternSet(int pattern) {
  if (pattern < 0 || pattern > 63) return 0;
  // Six bits above the two colour flags of byte 4, so pattern and colours can be set in any order.
  g_run.style.field(4, 2, 6, unsigned(pattern));
  g_run.object.byte(5, uint8_t(pattern));
  return 1;
}

int FontColorSet(int colour) {
  if (colour < 0 || colour > 255) return 0;
  g_run.font.byte(kFontColour, uint8_t(colour));
  g_run.font.field(kFontColourGiven, 0, 1, 1);
  return 1;
}

int FrameTypeSet(int type) {
  if (type < 0 || type > 255) return 0;
  g_run.object.byte(6, uint8_t(type));
  return 1;
}

int FrameColorSet(int colour) {
  if (colour < 0 || colour > 15) return 0;
  // Stored one higher so that 0 stays free to mean "remove the frame"; colour 0 becomes 1.
  g_run.object.byte(7, uint8_t(colour + 1));
  g_run.frameColourChanged = true;
  return 1;
}

int ObjectAttrByteSet(int at, int argIndex) {
  const int v = argInt(argIndex);
  // The place is checked before kObjectMost is indexed with it; limits are inclusive.
  if (at < 0 || at >= int(kObjectAttrBytes) || v < 0 || v > kObjectMost[at]) return 0;
  g_run.object.byte(size_t(at), uint8_t(v));
  return 1;
}

// ---------------------------------------------------------------- apply

int FontChangeApply(int kind, const RangeDesc* range) {
  // The pair's byte arrays are read as font records, so the kFont places must match the layout of
  // FontDescription. RangeApplyFontChange takes keep before value, while DrawSelectionPairApply
  // takes value before keep.
  const auto* keep = reinterpret_cast<const FontDescription*>(g_run.font.keep);
  const auto* set = reinterpret_cast<const FontDescription*>(g_run.font.value);
  if (range == nullptr && drawn(kind))
    return DrawSelectionPairApply(kDrawFontMessage, g_run.font.value, g_run.font.keep, sizeof g_run.font.value);
  return eachTarget(range, [&](const RangeDesc* r) -> int {
    if (int e = RangeApplyFontChange(r, keep, set)) return e;
    CellStyleRedraw(r);
    return 0;
  });
}

namespace {
StyleRecord asStyle(const uint8_t* bytes) {
  StyleRecord s;
  std::memcpy(s.b, bytes, sizeof s.b);
  return s;
}

// The range frames over a range: removed, changed or made.
int frameChange(const RangeDesc* r) {
  RangeFrameObjectRequest q{};
  q.start = r->start;
  q.end = r->end;
  // Removal comes first: a stored colour of 0 can come only from switching the frame off, since
  // FrameColorSet stores at least 1.
  if (g_run.frameColourChanged && g_run.object.value[7] == 0) {
    q.colour = kFrameRemoveExact;
    return RangeFrameObjectRemove(&q);
  }
  // Where frames exist, the request keeps what the lookup filled in and takes over just the fields
  // the command set.
  if (RangeFrameObjectGet(&q, 7) == 0 && q.count > 0) {
    if (g_run.object.keep[6] == 0) q.style = g_run.object.value[6];
    if (g_run.object.keep[7] == 0) q.colour = g_run.object.value[7];
    return RangeFrameObjectSet(&q);
  }
  // No frame was found, or the lookup failed: a new one is made, with style 255 and colour 1 for
  // whatever was not given.
  q.style = g_run.object.keep[6] == 0 ? g_run.object.value[6] : 255;
  q.colour = g_run.object.keep[7] == 0 ? g_run.object.value[7] : 1;
  return RangeFrameObjectSet(&q);
}
}  // namespace

// With objectPair set, cell ranges get a frame change and their styles are left alone; a drawn
// selection gets the object pair whatever the flag says.
int StyleAttrChangeApply(int kind, const RangeDesc* range, bool objectPair) {
  if (range == nullptr && drawn(kind))
    return DrawSelectionPairApply(kDrawStyleMessage, g_run.object.value, g_run.object.keep, sizeof g_run.object.value);
  return eachTarget(range, [&](const RangeDesc* r) -> int {
    if (objectPair) return frameChange(r);
    const unsigned alignKept = (unsigned(g_run.style.keep[5]) >> 2) & 7;
    // Zero means the three alignment bits are being replaced, so the label prefixes of the cells
    // must change with the style. This also holds for a style reset, whose alignment of 0 gives
    // the apostrophe.
    if (alignKept == 0) {
      const unsigned align = (unsigned(g_run.style.value[5]) >> 2) & 7;
      // Command argument 1, for example, is stored as 2 and gives the double quote. A stored 5 has
      // no prefix, so labels keep theirs.
      const uint8_t prefix = align <= 1 ? '\'' : align == 2 ? '"' : align == 3 ? '^' : 0;
      if (prefix != 0) {
        // The prefix must be loaded first, because RangeSetLabelAlignment is given only the range.
        LabelPrefixStep(prefix);
        if (int e = RangeSetLabelAlignment(r)) return e;
      }
    }
    if (int e = RangeApplyStyle(r, asStyle(g_run.style.keep), asStyle(g_run.style.value))) return e;
    CellStyleRedraw(r);
    return 0;
  });
}

int PendingAttrApplyTargets(int kind, const RangeDesc* range) {
  // Pending attributes apply to cells, so a drawn selection is passed over without an error.
  if (range == nullptr && drawn(kind)) return 0;
  return eachTarget(range, [](const RangeDesc* r) { return RangeApplyPendingAttrs(r); });
}

// For cells, draws the line around the outside of each range instead of on the edges of each cell.
// It uses its own pairs and does not touch g_run; width matters for drawn objects only.
int EdgeOutlineApply(int kind, const RangeDesc* range, int on, int style, int colour, int width) {
  if (range == nullptr && drawn(kind)) {
    Pair<kObjectAttrBytes> o;
    o.reset();
    // Style takes precedence: a colour given together with a style is not sent to the drawn
    // selection.
    if (style >= 0) o.byte(0, uint8_t(on ? style : 0));
    else if (colour >= 0) o.byte(1, uint8_t(on ? colour : 0));
    if (width >= 0) o.byte(2, uint8_t(on ? width : 0));
    return DrawSelectionPairApply(kDrawStyleMessage, o.value, o.keep, sizeof o.value);
  }
  return eachTarget(range, [&](const RangeDesc* r) -> int {
    // One strip per side. For B2:D5 these are D2:D5 right, B2:B5 left, B2:D2 top and B5:D5 bottom.
    // A corner such as D2 is in two strips, and the keep mask lets the second leave the first's
    // line in place. Each strip runs through the sheets of the range.
    for (int i = 0; i < 4; ++i) {
      Pair<sizeof(StyleRecord)> s;
      s.reset();
      // Relies on the codes for right, left, top and bottom being consecutive and in the same
      // order as the switch below.
      styleEdge(s, uint16_t(kCodeEdgeRight + i), on, style, colour);
      RangeDesc edge = *r;
      const unsigned c0 = CellAddrColumn(r->start), c1 = CellAddrColumn(r->end);
      const unsigned r0 = CellAddrRow(r->start), r1 = CellAddrRow(r->end);
      const unsigned s0 = CellAddrSheet(r->start), s1 = CellAddrSheet(r->end);
      switch (i) {
        case 0: MakeRangeDesc(&edge, MakeCellAddr(c1, s0, r0), MakeCellAddr(c1, s1, r1)); break;
        case 1: MakeRangeDesc(&edge, MakeCellAddr(c0, s0, r0), MakeCellAddr(c0, s1, r1)); break;
        case 2: MakeRangeDesc(&edge, MakeCellAddr(c0, s0, r0), MakeCellAddr(c1, s1, r0)); break;
        default: MakeRangeDesc(&edge, MakeCellAddr(c0, s0, r1), MakeCellAddr(c1, s1, r1)); break;
      }
      if (int e = RangeApplyStyle(&edge, asStyle(s.keep), asStyle(s.value))) return e;
    }
    CellStyleRedraw(r);
    return 0;
  });
}

// ---------------------------------------------------------------- the command

namespace {

// The underline style of the font commands: 0 when the bit was just
// cleared, else the style argument plus 1 (1 without it).
int underline(int kind, bool on, int styleArg) {
  int style = 0;
  if (on) {
    style = given(styleArg) ? argInt(styleArg) + 1 : 1;
    // Argument 6 becomes 7 and is the highest accepted; 7 would become 8, which does not fit the
    // three-bit field.
    if (style < 0 || style > 7) return kMsgBadValue;
  }
  // Drawn objects carry underlining in the font, cells in the style record.
  if (drawn(kind)) return FontUnderlineSet(style) ? 0 : kMsgBadValue;
  if (!StyleUnderlineSet(style)) return kMsgBadValue;
  // The cell's font is not changed for underlining.
  g_run.font.keep[kFontAttrs] |= 4;
  // Undoes what FontAttrBitSet recorded just before. Otherwise the font pair would count as
  // changed, and the cells' fonts would be altered too.
  g_run.font.value[kFontAttrs] &= uint8_t(~4);
  return 0;
}

int sizeArg(int n) {
  // A missing size is no error and leaves the font's size unchanged.
  if (!given(n)) return 0;
  const int size = argInt(n);
  if (size < 0 || size > kSizeMost) return kMsgBadValue;
  FontSizeSet(n);
  return 0;
}

void faceDefaults(int faceArg) {
  const char* face = MacroArgString(faceArg);
  if (face == nullptr) return;
  char buffer[kFontFaceBytes] = {};
  // Copies at most 31 bytes into a zeroed buffer, so the name is always terminated.
  std::strncpy(buffer, face, sizeof buffer - 1);
  uint8_t family = 0, charSet = 1;
  // If the lookup fails, the defaults stay as Run sets them: family 0 and character set 1.
  if (FontFaceLookup(buffer, &charSet, &family)) {
    g_run.defaultFamily = uint8_t(family & 0xF0);
    g_run.defaultCharSet = charSet;
  }
}

// The setters of one keyword; 0 or 9324. The explicit range's argument
// place comes back in *rangeAt (-1 none).
int setters(uint16_t id, int kind, int* rangeAt, bool* pending, int* immediate, bool* done) {
  // Turns a setter's 1 or 0 into the command's 0 or error number. Callers pass -1 for a missing
  // argument, which the setters refuse.
  auto need = [](int ok) { return ok ? 0 : int(kMsgBadValue); };
  *rangeAt = -1;
  switch (id) {
    case kKwFont: {
      *rangeAt = 5;
      // The face is looked up only if it has to supply a missing family or character set.
      if ((!given(7) || !given(8)) && given(0)) faceDefaults(0);
      FontFaceSet(0);
      if (int e = sizeArg(1)) return e;
      for (int i = 0; i < 3; ++i)
        if (given(2 + i) && !FontAttrBitSet(uint16_t(kCodeBold + i), argInt(2 + i) != 0)) return kMsgBadValue;
      if (given(4))
        if (int e = underline(kind, argInt(4) != 0, 6)) return e;
      // Character set before family, because FontFamilySet reads it. Both are written even without
      // arguments, so this command always changes the font pair.
      FontCharSetSet(8, g_run.defaultCharSet);
      FontFamilySet(7, g_run.defaultFamily);
      return 0;
    }
    case kKwFontAttr: case kKwFontAttrToo: {
      *rangeAt = 2;
      const int attribute = given(0) ? argInt(0) : -1;
      // Only the lowest bit counts: 3 switches on, while 2 or a missing argument switches off.
      const bool on = given(1) && (argInt(1) & 1) != 0;
      if (attribute < 0 || attribute > 2 || !FontAttrBitSet(uint16_t(kCodeBold + attribute), on)) return kMsgBadValue;
      if (attribute == 2) return underline(kind, on, 3);
      return 0;
    }
    case kKwStyleReset:
      *rangeAt = 0;
      // With keep zero and value still zero from the reset, both records are replaced by zeros.
      std::memset(g_run.font.keep, 0, sizeof g_run.font.keep);
      std::memset(g_run.style.keep, 0, sizeof g_run.style.keep);
      return 0;
    case kKwOrientation: {
      *rangeAt = 2;
      const int mode = given(0) ? argInt(0) : 0;
      if (mode < 0 || mode > 4) return kMsgBadValue;
      static constexpr int kAngles[] = {0, 0, 90, 270, 45};
      int angle = kAngles[mode];
      // An angle argument is read only in mode 4, where it must be 1 to 90; without it the angle
      // is 45.
      if (mode == 4 && given(1)) {
        angle = argInt(1);
        if (angle < 1 || angle > kAngleMost) return kMsgBadValue;
      }
      g_run.font.field(kFontAlign, 5, 3, unsigned(mode));
      // Angles are stored in tenths of a degree, so 45 becomes 450. The mode is stored beside them
      // in the alignment byte.
      g_run.font.word(kFontEscapement, uint16_t(angle * 10));
      g_run.font.word(kFontOrientation, uint16_t(angle * 10));
      return 0;
    }
    case kKwFontSize:
      *rangeAt = 1;
      return sizeArg(0);
    case kKwFontFace:
      *rangeAt = 1;
      if ((!given(2) || !given(3)) && given(0)) faceDefaults(0);
      FontFaceSet(0);
      FontCharSetSet(3, g_run.defaultCharSet);
      FontFamilySet(2, g_run.defaultFamily);
      return 0;
    case kKwFontColour: *rangeAt = 1; return need(FontColorSet(given(0) ? argInt(0) : -1));
    case kKwColourFirst: *rangeAt = 1; return need(StyleColorFirstSet(given(0) ? argInt(0) : -1));
    case kKwColourSecond: *rangeAt = 1; return need(StyleColorSecondSet(given(0) ? argInt(0) : -1));
    case kKwPattern: *rangeAt = 1; return need(StylePatternSet(given(0) ? argInt(0) : -1));
    case kKwHAlign: case kKwHAlignToo: {
      *rangeAt = 1;
      const int a = given(0) ? argInt(0) : -1;
      if (a < 0 || a > 5) return kMsgBadValue;
      RangeDesc r;
      // A drawn selection takes its alignment from the font pair, unless an explicit range sends
      // the command to cells.
      if (drawn(kind) && !MacroArgRange(1, &r)) return need(FontHAlignSet(uint16_t(kCodeHAlign + a)));
      if (!StyleHAlignSet(uint16_t(kCodeHAlign + a))) return kMsgBadValue;
      if (given(2)) g_run.style.field(6, 3, 1, argInt(2) != 0 ? 1u : 0u);
      if (given(3)) g_run.style.field(6, 0, 1, argInt(3) != 0 ? 1u : 0u);
      // The keep test confirms that this command wrote to the byte. The zeros below change the
      // font pair, so the cells then get both a font and a style change.
      if ((g_run.style.value[6] & 1) && g_run.style.keep[6] != 0xFF) {
        // Flag B ends any rotation of the text.
        g_run.font.word(kFontEscapement, 0);
        g_run.font.word(kFontOrientation, 0);
      }
      return 0;
    }
    case kKwVAlign: {
      *rangeAt = 1;
      const int a = given(0) ? argInt(0) : -1;
      if (a < 0 || a > 2) return kMsgBadValue;
      return need(StyleVAlignSet(uint16_t(kCodeVAlign + a)));
    }
    case kKwEdges: {
      *rangeAt = 2;
      const int selector = given(0) ? argInt(0) : -1;
      const int on = given(1) ? argInt(1) : 0;
      const int style = given(3) ? argInt(3) : -1;
      const int colour = given(4) ? argInt(4) : -1;
      // Only upper limits are checked for style and colour, since -1 stands for a missing
      // argument.
      if (style > 15 || colour > 7 || selector < 0 || selector > 8) return kMsgBadValue;
      // Selectors 0 and 1 outline the range at once; done tells StyleAttrCommand to return that
      // result and skip its own apply steps.
      if (selector <= 1) {
        RangeDesc r;
        const bool explicitRange = MacroArgRange(2, &r);
        *immediate = EdgeOutlineApply(kind, explicitRange ? &r : nullptr, on, style, colour, -1);
        *done = true;
        return 0;
      }
      // Selectors 2 to 8 give codes 7222 to 7228, the span StyleEdgeLineSet accepts; selector 6 is
      // the code for four edges.
      return need(StyleEdgeLineSet(uint16_t(kCodeEdges + selector), on, style, colour));
    }
    case kKwFrame: {
      *rangeAt = 3;
      if (given(0) && argInt(0) != 0) {
        if (given(1) && !FrameTypeSet(argInt(1))) return kMsgBadValue;
        if (given(2) && !FrameColorSet(argInt(2))) return kMsgBadValue;
      } else {
        // Written directly because FrameColorSet cannot store 0; together with the flag it makes
        // frameChange remove the frames.
        g_run.object.byte(7, 0);
        g_run.frameColourChanged = true;
        FrameTypeSet(255);
      }
      return 0;
    }
    case kKwObjectLines: {
      // Object byte for each argument in turn: the fourth argument goes to byte 8, not 3. No range
      // place is set, so these values reach only a drawn selection.
      static constexpr int kBytes[] = {0, 1, 2, 8, 9};
      for (int i = 0; i < 5; ++i)
        if (given(i) && !ObjectAttrByteSet(kBytes[i], i)) return kMsgBadValue;
      return 0;
    }
    case kKwObjectLinesShort:
      for (int i = 0; i < 3; ++i)
        if (given(i) && !ObjectAttrByteSet(i, i)) return kMsgBadValue;
      return 0;
    case kKwColours: {
      *rangeAt = 5;
      if (given(0) && !StyleColorSecondSet(argInt(0))) return kMsgBadValue;
      if (given(1) && !StylePatternSet(argInt(1))) return kMsgBadValue;
      if (given(2) && !StyleColorFirstSet(argInt(2))) return kMsgBadValue;
      if (given(3) && !FontColorSet(argInt(3))) return kMsgBadValue;
      if (given(4)) {
        // Loads the step here; the pending flag makes StyleAttrCommand apply it to the target
        // cells.
        FormatStepLoad(argInt(4) != 0 ? FormatStep::Modifier8On : FormatStep::Modifier8Off);
        *pending = true;
      }
      return 0;
    }
    default: return kMsgBadValue;
  }
}

}  // namespace

int StyleAttrCommand(uint16_t id) {
  g_run = Run{};
  // Run{} leaves the keep masks zero, which would mean "replace everything", so the three resets
  // must follow it.
  g_run.font.reset();
  g_run.style.reset();
  g_run.object.reset();
  g_run.keyword = id;
  const int kind = drawKind();
  int rangeAt = -1, immediate = 0;
  bool pending = false, done = false;
  // The arguments are checked before the apply steps below, so a bad value returns here with none
  // of them run.
  if (int e = setters(id, kind, &rangeAt, &pending, &immediate, &done)) return e;
  if (done) return immediate;
  RangeDesc r;
  const bool explicitRange = rangeAt >= 0 && MacroArgRange(rangeAt, &r);
  const RangeDesc* range = explicitRange ? &r : nullptr;
  if (pending)
    if (int e = PendingAttrApplyTargets(kind, range)) return e;
  if (g_run.font.changed())
    if (int e = FontChangeApply(kind, range)) return e;
  const bool frames = id == kKwFrame;
  if (frames) return StyleAttrChangeApply(kind, range, true);
  // Cells, or an explicit range even while an object is selected, take the style pair; the object
  // pair below needs a drawn selection and no explicit range. A colour command fills both pairs
  // but applies one.
  if (g_run.style.changed() && ((!drawn(kind) || explicitRange)))
    return StyleAttrChangeApply(kind, range, false);
  if (g_run.object.changed() && drawn(kind) && !explicitRange) return StyleAttrChangeApply(kind, nullptr, true);
  return 0;
}

// The handlers take no parameters, because StyleAttrCommand reads its arguments through the
// MacroArg functions; each one just fixes the keyword.
#define STYLE_HANDLER(id, name) \
  int name() { return StyleAttrCommand(id); }
STYLE_HANDLER(kKwFont, MacroKwStyleFontAll)
STYLE_HANDLER(kKwFontAttr, MacroKwStyleFontAttribute)
STYLE_HANDLER(kKwStyleReset, MacroKwStyleReset)
STYLE_HANDLER(kKwOrientation, MacroKwStyleOrientation)
STYLE_HANDLER(kKwFontSize, MacroKwStyleFontSize)
STYLE_HANDLER(kKwFontFace, MacroKwStyleFontFace)
STYLE_HANDLER(kKwFontColour, MacroKwStyleTextColor)
STYLE_HANDLER(kKwColourFirst, MacroKwStyleBackgroundColor)
STYLE_HANDLER(kKwColourSecond, MacroKwStylePatternColor)
STYLE_HANDLER(kKwPattern, MacroKwStylePattern)
STYLE_HANDLER(kKwHAlign, MacroKwStyleAlignHorizontal)
STYLE_HANDLER(kKwHAlignToo, MacroKwStyleAlignHorizontalAlt)
STYLE_HANDLER(kKwVAlign, MacroKwStyleAlignVertical)
STYLE_HANDLER(kKwEdges, MacroKwStyleLines)
STYLE_HANDLER(kKwFontAttrToo, MacroKwStyleFontAttributeAlt)
STYLE_HANDLER(kKwFrame, MacroKwStyleFrame)
STYLE_HANDLER(kKwObjectLines, MacroKwStyleObjectLines)
STYLE_HANDLER(kKwObjectLinesShort, MacroKwStyleObjectLinesShort)
STYLE_HANDLER(kKwColours, MacroKwStyleColors)
#undef STYLE_HANDLER
