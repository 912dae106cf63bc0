// The properties of the selection: what each object and the selection
// offer, the uniformity test the property dialogs open with, and changes
// of fonts, line, fill and frame attributes, arrowheads, placement and
// button records applied to every selected object and to group members.
#include "objprops.h"

#include <cstring>

#include "fmtstate.h"
#include "fonttable.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"
#include "objselect.h"
#include "packedlink.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// Keep every bit, set none, nothing seen.
PropertyEditState Fresh() {
  // The zero fill must come first, since the lines after it overwrite the fields whose neutral
  // value is not zero. With every keep mask at 0xFF and every set byte at 0, the merge in
  // ApplyAttrs and ApplyFont gives (x & 0xFF) | 0 = x, so applying a fresh state leaves attributes
  // and fonts as they were.
  PropertyEditState e;
  std::memset(&e, 0, sizeof e);
  std::memset(e.attrKeep.bytes, 0xFF, sizeof e.attrKeep.bytes);
  e.attrKeep.arrowheads = 1;
  std::memset(e.fontKeep, 0xFF, sizeof e.fontKeep);
  e.button.style = -1;
  e.firstValue = -1;
  return e;
}
// The one editing state that the uniformity test, the apply functions and the dialogs share.
// PropertyUniform clears just firstValue and firstText in it; masks, set bits and the button
// record stay until PropertyEditReset.
PropertyEditState g_edit = Fresh();

constexpr uint8_t kSubEmbedA = 0x11, kSubEmbedB = 0x12;
constexpr uint8_t kSubLineForbidden = 13;   // a shape of many points without outline attributes
// The arrowhead values 0-3 as end-flag bits 0-1.
constexpr uint8_t kArrowheadBits[4] = {0, 1, 2, 3};
// The placement values 0 and 1 as placement modes.
constexpr uint8_t kPlacementModes[2] = {1, 2};
constexpr uint8_t kFontStyleMask = 0x07, kFontBoldStyle = 0x01, kFontItalicStyle = 0x02;
constexpr uint8_t kFontLayoutBits = 0x1C;

bool Locked(const DrawObject* o) { return (o->flags & kDrawLocked) != 0; }

// For a line shape the second objectBox value holds line details instead of a coordinate, with the
// end flags in its low byte. Callers check kCapArrowheads or the object's kind before trusting the
// result.
uint8_t EndFlags(const DrawObject* o) {
  int16_t details;
  std::memcpy(&details, &o->objectBox[1], sizeof details);
  return uint8_t(details & 0xFF);
}

bool Embedded(const DrawObject* o) {
  // The top bit of subKind is not part of the sub-kind number: 0x91 & 0x7F gives 0x11, which still
  // counts as embedded.
  const uint8_t sub = uint8_t(o->subKind & 0x7F);
  return o->kind == kDrawEmbedded && (sub == kSubEmbedA || sub == kSubEmbedB);
}

// Looks the group's record up on the sheet the group is placed on, and on the current sheet's
// display record when that sheet has none. Null means neither record exists or the id is not
// found.
DrawGroupRec* GroupOf(DrawObject* group) {
  SheetDisplayRec* d = SheetDisplayRecord(group->placement.sheet);
  if (d == nullptr) d = CurrentDisplayRecord();
  if (d == nullptr) return nullptr;
  uint16_t id;
  std::memcpy(&id, &DrawGroupTailOf(group)->groupId, sizeof id);
  return DrawObjectFindById(d, id);
}

// Every member of a group, nested groups not entered; a group whose record
// cannot be found has none.
template <typename F>
void EachMember(DrawObject* group, F&& f) {
  DrawGroupRec* g = GroupOf(group);
  if (g == nullptr) return;
  // The next link is read after f has run, so f may change a member but must not unlink or free
  // it.
  for (DrawObject* m = LinkLoad(&g->members); m != nullptr; m = LinkLoad(&m->next)) f(m);
}

// Collects the kCap bits one object offers. A group offers the union of what its members offer,
// less the bits that make sense for a single object, so a set bit on a group means at least one
// member has the property.
uint16_t PropertyBits(DrawObject* o, int depth) {
  uint16_t bits = 0;
  switch (o->kind) {
    case kDrawLineShape: {
      // Two points give an outline, and more than two give outline and fill unless the sub-kind
      // forbids it. An open line of two points thus ends up with kCapOutline and kCapArrowheads,
      // while a closed shape loses the arrowheads.
      const int points = LineShapePointCount(o);
      if (points == 2) bits |= kCapOutline;
      if (points > 2 && o->subKind != kSubLineForbidden) bits |= kCapOutline | kCapFill;
      if (!(EndFlags(o) & kLineClosed)) bits |= kCapArrowheads;
      if (o->subKind == kLineSubKindBox) bits |= kCapFrame;
      break;
    }
    case kDrawChart: bits |= kCapOutline | kCapFill | kCapFrame; break;
    case kDrawControl:
      if (o->subKind == kSubButton) {
        bits |= kCapTextFont | kCapButton;
        if (!Locked(o)) bits |= kCapButtonFree;
      } else {
        bits |= kCapOutline | kCapFill | kCapFrame;
        if (o->subKind == kSubTextBlock) bits |= kCapTextFont | kCapTextBlock;
      }
      break;
    case kDrawEmbedded:
      bits |= kCapOutline | kCapFill | kCapFrame;
      if (Embedded(o)) {
        bits |= kCapEmbedded;
        if (!Locked(o)) bits |= kCapEmbeddedFree;
      }
      break;
    case kDrawGroup: {
      // Bounds the recursion through nested groups; a group at the limit offers nothing.
      if (depth >= kDrawGroupDepthMax) break;
      int buttons = 0;
      EachMember(o, [&](DrawObject* m) {
        const uint16_t b = PropertyBits(m, depth + 1);
        if (b & kCapButtonFree) ++buttons;
        bits |= b;
      });
      bits &= uint16_t(~kCapEmbeddedFree);
      // The bit survives when just one member offers it, because a button's own record can be
      // edited for one button at a time. Two unlocked buttons directly in the group make the count
      // 2 and clear it.
      if (buttons >= 2) bits &= uint16_t(~kCapButtonFree);
      break;
    }
    default: break;   // map objects and range frames offer nothing
  }
  return bits;
}

// Whether the object takes a transformation mode (the eligibility test of
// the drag, asked for that mode).
bool Takes(DrawObject* o, uint8_t mode) {
  // The eligibility test works on the global transformation mode, so the mode is swapped in for
  // the call and put back before returning; otherwise asking about flipping would change the drag
  // mode.
  const uint8_t kept = TransformMode();
  TransformModeSet(mode);
  const bool r = TransformEligible(o) != 0;
  TransformModeSet(kept);
  return r;
}

uint16_t CommandBits(DrawObject* o, uint16_t properties) {
  // A locked object yields this one bit and no other command. As SelectionCapabilities combines
  // the bits with OR, a mixed selection can carry both kCmdLocked and kCmdUnlocked.
  if (Locked(o)) return kCmdLocked;
  uint16_t bits = kCmdUnlocked;
  if (properties & kCapTextFont) bits |= kCmdTextFont;
  if (properties & (kCapOutline | kCapFill | kCapFrame)) bits |= kCmdAttributes;
  if (Takes(o, kTransformFlipX)) bits |= kCmdFlip;
  if (Takes(o, kTransformRotate)) bits |= kCmdRotate;
  return bits;
}

// The walk over the selection includes locked objects for its duration.
struct LockedWalk {
  // The initializer runs before the constructor body, so this holds the flags from before the
  // walk. The destructor restores them on early returns too, such as the one in PropertyUniform,
  // and nested walks unwind correctly.
  uint8_t was = LayerWalkFlags();
  LockedWalk() { LayerWalkFlagsSet(uint8_t(was | kWalkLocked)); }
  ~LockedWalk() { LayerWalkFlagsSet(was); }
};

// ----------------------------------------------------------------- fonts

// The font table's record of the object's face: a built-in face's bold and
// italic numbers share the plain one's record.
const FontDescription* FontRecordOf(const DrawObject* o) {
  const int n = DrawTextBlockFont(o);
  return FontRecordById(n < kFontFirstFree ? (n & ~(kFontBoldBit | kFontItalicBit)) : n);
}

// The object's font description, with a built-in face's bold and italic
// bits carried into its style byte.
bool FontOf(const DrawObject* o, FontDescription* out) {
  const int n = DrawTextBlockFont(o);
  const FontDescription* r = FontRecordOf(o);
  if (r == nullptr) return false;
  std::memcpy(out, r, sizeof *out);
  if (n < kFontFirstFree) {
    // The record belongs to the plain face, so its bold and italic bits say nothing about this
    // object; they are replaced by those in the font number. ApplyFont relies on this to keep an
    // object bold when another part of the font changes.
    out->style = uint8_t(out->style & ~(kFontBoldStyle | kFontItalicStyle));
    if (n & kFontBoldBit) out->style |= kFontBoldStyle;
    if (n & kFontItalicBit) out->style |= kFontItalicStyle;
  }
  return true;
}

int16_t FontValue(const DrawObject* o, const FontDescription& f, uint16_t type) {
  const int n = DrawTextBlockFont(o);
  const bool builtIn = n < kFontFirstFree;
  switch (type) {
    case kFontTypeSize: return int16_t(f.size);
    case kFontTypeStyled:
      return builtIn ? int16_t((n & (kFontBoldBit | kFontItalicBit)) != 0) : int16_t((f.style & kFontStyleMask) != 0);
    case kFontTypeBold: return builtIn ? int16_t((n & kFontBoldBit) != 0) : int16_t((f.style & kFontBoldStyle) != 0);
    case kFontTypeItalic:
      return builtIn ? int16_t((n & kFontItalicBit) != 0) : int16_t((f.style & kFontItalicStyle) != 0);
    case kFontTypeReserved:
    case kFontTypeReserved2: return f.reserved[0];
    case kFontTypeUnderline: return f.underlineStyle;
    // The layout bits are reported in place, not shifted down: flags of 0x3F give 0x1C.
    case kFontTypeLayout: return int16_t(f.flags & kFontLayoutBits);
    // Compare treats -1 as nothing seen yet, so an unknown type never counts as a difference.
    default: return -1;
  }
}

// ----------------------------------------------------------------- tests

bool HasFor(uint16_t caps, uint16_t message, uint16_t type) {
  switch (message) {
    case kPropertyFont: return (caps & kCapTextFont) != 0;
    case kPropertyAttrs:
      // Attribute bytes 0-2 belong to the outline, 3-5 to the fill and 6-7 to the frame.
      // ApplyAttrs uses the same split, so the two must change together.
      if (type <= 2) return (caps & kCapOutline) != 0;
      if (type <= 5) return (caps & kCapFill) != 0;
      if (type <= 7) return (caps & kCapFrame) != 0;
      return type == kAttrTypeArrowheads && (caps & kCapArrowheads) != 0;
    case kPropertyPlacement: return true;
    case kPropertyButton: return (caps & kCapButton) != 0;
    default: return false;
  }
}

// Texts are compared up to the longest a face name or a button's block
// holds unterminated.
constexpr size_t kTextCompareMax = 0xFFF0;
bool SameText(const char* a, const char* b, size_t n = kTextCompareMax) {
  // A null text equals only another null one; null and an empty string count as different.
  if (a == nullptr || b == nullptr) return a == b;
  return std::strncmp(a, b, n) == 0;
}

// A value against the first seen: the first is kept (and, for the
// attributes, written into the set bits of its type).
int Compare(int16_t value, uint16_t message, uint16_t type) {
  // The first value seen becomes the reference and every later one is tested against it: 5, 5, 7
  // gives 0, 0, 1. PropertyUniform must have reset firstValue to -1 before the walk.
  if (g_edit.firstValue == -1) {
    g_edit.firstValue = value;
    if (message == kPropertyAttrs) {
      if (type == kAttrTypeArrowheads) g_edit.attrSet.arrowheads = uint8_t(value);
      else if (type < 8) g_edit.attrSet.bytes[type] = uint8_t(value);
    }
    return 0;
  }
  return g_edit.firstValue != value ? 1 : 0;
}

int CompareText(const char* text, size_t n = kTextCompareMax) {
  if (g_edit.firstValue == -1) {
    // Any value other than -1 marks that a text has been seen. The mark is needed because
    // firstText may itself be null. The pointer is kept, not a copy, so the text must outlive the
    // walk.
    g_edit.firstValue = 0;
    g_edit.firstText = text;
    return 0;
  }
  return SameText(g_edit.firstText, text, n) ? 0 : 1;
}

int DiffersOne(DrawObject* o, uint16_t message, uint16_t type) {
  // An object without the property counts as no difference, so in a selection of lines and buttons
  // the fonts are compared among the buttons alone.
  if (!HasFor(PropertyBits(o, 0), message, type)) return 0;
  switch (message) {
    case kPropertyFont: {
      FontDescription f;
      if (!FontOf(o, &f)) return 0;
      if (type == kFontTypeFace) {
        // The face's text lives in the font table; the comparison needs
        // only the first one's address to stay valid for the walk.
        const FontDescription* r = FontRecordOf(o);
        return r != nullptr ? CompareText(r->face, sizeof r->face) : 0;
      }
      return Compare(FontValue(o, f, type), message, type);
    }
    case kPropertyAttrs:
      if (type == kAttrTypeArrowheads) return Compare(int16_t(EndFlags(o) & 0x03), message, type);
      // HasFor has already limited type to 0-7 here, which keeps the index within the eight
      // attribute bytes.
      return Compare(o->attrs[type], message, type);
    case kPropertyPlacement:
      // The mode is reduced to 1 for hanging and 0 for the rest, so two different modes that do
      // not hang count as equal.
      return Compare(int16_t((o->placement.mode & kPlaceModeMask) == kPlaceHang ? 1 : 0), message, type);
    case kPropertyButton: {
      ControlTail* t = ControlTailOf(o);
      if (type == kButtonTypeStyle) {
        const int r = Compare(t->buttonStyle, message, type);
        // On a difference the field goes back to its fresh value of -1, so the record does not
        // carry one button's style as if all shared it. The data and label pointers are cleared
        // below for the same reason.
        if (r) g_edit.button.style = -1;
        return r;
      }
      char* text;
      uint8_t* data;
      // The pointers are copied out bytewise, which works whatever their alignment inside the
      // record.
      std::memcpy(&text, &t->text, sizeof text);
      std::memcpy(&data, &t->data, sizeof data);
      const int r = CompareText(type == kButtonTypeData ? reinterpret_cast<const char*>(data) : text);
      if (r && type == kButtonTypeData) g_edit.button.data = nullptr;
      if (r && type == kButtonTypeText) g_edit.button.label = nullptr;
      return r;
    }
    default: return 0;
  }
}

// ----------------------------------------------------------------- changes

bool ApplyFont(DrawObject* o) {
  FontDescription f;
  if (!FontOf(o, &f)) return false;
  uint8_t* b = reinterpret_cast<uint8_t*>(&f);
  // Merges byte by byte: the keep mask retains old bits, then the set bits are added. To turn bold
  // on, a style byte of 0x02 with keep 0xFE and set 0x01 becomes 0x03, so italic survives.
  for (size_t i = 0; i < sizeof f; ++i) b[i] = uint8_t((b[i] & g_edit.fontKeep[i]) | g_edit.fontSet[i]);
  const int n = FontFindOrAdd(&f, false);
  if (n < 0) return false;   // the table cannot take it: the old font stays
  ControlTail* t = ControlTailOf(o);
  const uint16_t number = uint16_t(n);
  // An unchanged font number ends here, so neither the journal nor the redraw is touched for
  // nothing.
  if (number == uint16_t(DrawTextBlockFont(o))) return false;
  FmtSetBytesJournaled(&t->font, &number, sizeof number);
  // A text block lays out its own lines, which depend on the font, so it must be marked for
  // reformatting.
  if (o->subKind == kSubTextBlock) TextBlockReformatMark(o);
  return true;
}

bool ApplyAttrs(DrawObject* o) {
  const uint16_t caps = PropertyBits(o, 0);
  uint8_t attrs[8];
  std::memcpy(attrs, o->attrs, sizeof attrs);
  for (int i = 0; i < 8; ++i) {
    const uint16_t need = i <= 2 ? kCapOutline : i <= 5 ? kCapFill : kCapFrame;
    if (!(caps & need)) continue;
    // Only bytes whose part the object offers are merged, so a fill change leaves a plain
    // two-point line alone. For example 0x25 with keep 0xF0 and set 0x03 becomes 0x23.
    attrs[i] = uint8_t((attrs[i] & g_edit.attrKeep.bytes[i]) | g_edit.attrSet.bytes[i]);
  }
  bool changed = false;
  if (std::memcmp(attrs, o->attrs, sizeof attrs) != 0) {
    FmtSetBytesJournaled(o->attrs, attrs, sizeof attrs);
    changed = true;
  }
  // Unlike the byte masks this is a switch: 0 replaces the arrowheads, and the fresh value 1 keeps
  // them.
  if (g_edit.attrKeep.arrowheads == 0 && (caps & kCapArrowheads)) {
    int16_t details;
    std::memcpy(&details, &o->objectBox[1], sizeof details);
    // Just the two end bits are replaced; the other detail bits are carried over. Details of
    // 0x0106 with arrowhead value 1 become 0x0105.
    const int16_t now = int16_t((details & ~0x03) | kArrowheadBits[g_edit.attrSet.arrowheads & 0x03]);
    if (now != details) {
      FmtSetBytesJournaled(&o->objectBox[1], &now, sizeof now);
      changed = true;
    }
  }
  return changed;
}

bool ApplyPlacement(DrawObject* o) {
  if (o->kind == kDrawMap || o->kind == kDrawRangeFrame) return false;
  const uint8_t mode = kPlacementModes[g_edit.placement ? 1 : 0];
  if ((o->placement.mode & kPlaceModeMask) == mode) return false;
  // The old placement must reach the journal before the call below changes it in place.
  FmtJournalSaveBytes(&o->placement, sizeof o->placement);
  if (!DrawObjectPlacementModeSet(o, g_edit.placement ? 1 : 0)) return false;
  // The anchors are derived again from the object's box once the new mode is accepted; a refused
  // mode leaves before this.
  DrawObjectAnchorsFromBox(o);
  return true;
}

bool ApplyButton(DrawObject* o) {
  if (o->kind != kDrawControl || o->subKind != kSubButton) return false;
  // ButtonRecordApply reports success as 0, which is turned into true for changed.
  return ButtonRecordApply(o, &g_edit.button) == 0;
}

}  // namespace

PropertyEditState& PropertyEdit() { return g_edit; }

// Assigns into the same object, so a reference obtained from PropertyEdit stays valid and sees the
// fresh values.
void PropertyEditReset() { g_edit = Fresh(); }

uint32_t ObjectCapabilities(DrawObject* o, int mode) {
  if (o == nullptr) return 0;
  const uint16_t properties = PropertyBits(o, 0);
  uint16_t commands = 0;
  if (mode & kCapsCommands) commands = CommandBits(o, properties);
  // Properties take the low 16 bits and commands the high 16: 0x0003 and 0x0010 give 0x00100003.
  // Without kCapsCommands the high half is 0.
  return uint32_t(properties) | (uint32_t(commands) << 16);
}

// Combines the bits of all selected objects with OR, then corrects those that depend on how many
// objects there are. An empty selection gives 0.
uint32_t SelectionCapabilities(int mode) {
  LockedWalk walk;
  uint16_t properties = 0, commands = 0;
  int selected = 0, locked = 0, visible = 0, visibleGroups = 0, buttons = 0;
  bool embedded = false, embeddedInGroup = false;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) {
    const uint32_t c = ObjectCapabilities(o, mode);
    const uint16_t p = uint16_t(c & 0xFFFF);
    if (p & kCapButtonFree) ++buttons;
    if (Embedded(o)) embedded = true;
    if (o->kind == kDrawGroup && (p & kCapEmbedded)) embeddedInGroup = true;
    properties |= p;
    commands |= uint16_t(c >> 16);
    ++selected;
    if (Locked(o)) ++locked;
    if (DrawObjectVisible(o)) {
      ++visible;
      if (o->kind == kDrawGroup) ++visibleGroups;
    }
  }
  // A group that still offers the bit counts as one button, so selecting it beside a lone unlocked
  // button makes two and clears the bit.
  if (buttons != 1) properties &= uint16_t(~kCapButtonFree);
  if (selected != 1) properties &= uint16_t(~kCapEmbeddedFree);
  if (mode & kCapsCommands) {
    // The count is tested first because an empty selection would otherwise satisfy 0 == 0.
    if (selected > 0 && locked == selected) commands |= kCmdAllLocked;
    if (visible > 1) commands |= kCmdSeveral;
    // Hidden objects do not count: one visible group beside a hidden line still sets the bit.
    if (visible > 0 && visibleGroups == visible) commands |= kCmdGroups;
    if ((embedded && selected > 1) || embeddedInGroup) commands &= uint16_t(~kCmdNotEmbedded);
  }
  return uint32_t(properties) | (uint32_t(commands) << 16);
}

int PropertyDiffers(DrawObject* o, uint16_t message, uint16_t type) {
  if (o == nullptr) return 0;
  if (o->kind != kDrawGroup) return DiffersOne(o, message, type);
  int differs = 0;
  EachMember(o, [&](DrawObject* m) {
    // EachMember cannot be stopped early, so the members after the first difference are passed
    // over without comparing them.
    if (!differs) differs = PropertyDiffers(m, message, type);
  });
  return differs;
}

// Returns -1 at the first difference and 0 otherwise. 0 also covers a selection in which no object
// has the property; firstValue still being -1 tells that case apart.
int PropertyUniform(uint16_t message, uint16_t type) {
  g_edit.firstValue = -1;
  g_edit.firstText = nullptr;
  LockedWalk walk;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o))
    if (PropertyDiffers(o, message, type)) return -1;
  return 0;
}

int PropertyApplyOne(DrawObject* o, uint16_t message, int flags) {
  if (o == nullptr) return 0;
  bool changed = false;
  if (o->kind == kDrawGroup && message == kPropertyPlacement) {
    // A group hangs from its cells as one object: its members have no
    // anchors of their own.
    changed = ApplyPlacement(o);
  } else if (o->kind == kDrawGroup) {
    // The |= form evaluates the call for each member; a short-circuiting || would stop applying
    // after the first member that changed.
    EachMember(o, [&](DrawObject* m) { changed |= PropertyApplyOne(m, message, flags) != 0; });
  } else {
    const uint16_t caps = PropertyBits(o, 0);
    switch (message) {
      case kPropertyFont: changed = (caps & kCapTextFont) && ApplyFont(o); break;
      case kPropertyAttrs: changed = ApplyAttrs(o); break;
      case kPropertyPlacement: changed = ApplyPlacement(o); break;
      case kPropertyButton: changed = ApplyButton(o); break;
      default: break;
    }
  }
  // For a group this marks the group itself as well, after its changed members were marked in
  // their own calls.
  if (changed && (flags & kApplyRedraw)) o->flags |= kDrawRedraw;
  return changed ? 1 : 0;
}

// Returns the number of selected objects that changed, a group counting as one however many
// members were altered.
int PropertyApplySelection(uint16_t message, int flags) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  LockedWalk walk;
  if ((flags & kApplyHandles) && HandlesDrawable()) {
    // The handles go before the objects change under them; the refresh
    // after draws them where the objects now are.
    for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) {
      if (o->drawnState == 0) continue;
      // Toggling with the state the handles were drawn in takes them off again; drawnState is then
      // cleared so the refresh does not take them for still drawn.
      ObjectHandlesToggle(o, o->drawnState);
      o->drawnState = 0;
    }
  }
  int changed = 0;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o))
    changed += PropertyApplyOne(o, message, flags);
  if (d != nullptr && changed != 0) DisplayRecordInvalidate(d, 2);
  // Runs even when nothing changed, since the handles may have been removed above.
  if (flags & kApplyHandles) DrawHandlesRefresh(1);
  return changed;
}

// The high half of property is the message and the low half the type. A mixed property or one that
// no object has passes 1 to LayerLeave, and out is left untouched.
int DrawPropertyGet(uint32_t property, void* out) {
  const uint16_t message = uint16_t(property >> 16), type = uint16_t(property & 0xFFFF);
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  // This exit comes before LayerEnter, so it owes no LayerLeave; every later path must go through
  // the one at the end.
  if (d == nullptr || out == nullptr) return 1;
  LayerEnter(d, kLayerTake, 0);
  int r = PropertyUniform(message, type) != 0 ? 1 : 0;
  // No selected object has the property: nothing to tell.
  if (r == 0 && g_edit.firstValue == -1) r = 1;
  if (r == 0) {
    if (message == kPropertyFont && type == kFontTypeFace) {
      char* face = static_cast<char*>(out);
      std::memset(face, 0, kFontFaceSize);
      // The buffer was zeroed over kFontFaceSize bytes and one fewer is copied, so the name is
      // terminated even when the face fills its field. The caller must provide kFontFaceSize
      // bytes.
      if (g_edit.firstText != nullptr) std::memcpy(face, g_edit.firstText, kFontFaceSize - 1);
    } else {
      std::memcpy(out, &g_edit.firstValue, sizeof g_edit.firstValue);
    }
  }
  return LayerLeave(r, 0);
}
