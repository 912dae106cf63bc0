// Control objects: their texts, the blocks they own, and the host services
// through which add-ins and macros read, change, make and remove buttons and
// text blocks.
#include "ctlobject.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "fmtstate.h"
#include "inplace.h"
#include "objects_internal.h"
#include "objlist.h"
#include "objname.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Each break is a two-byte pair. The second byte is read only after the first matched, so a test
// at the terminating zero does not read past it.
bool IsCr(const char* p) { return p[0] == kMbcsGroup && p[1] == kMbcsCr; }
bool IsLf(const char* p) { return p[0] == kMbcsGroup && p[1] == kMbcsLf; }

}  // namespace

// Works in place, since the text can only get shorter. With each return or line feed being one
// pair, "ab" CR CR LF "cd" becomes "abcd", while a single CR LF stays as a hard break. Null gives
// a shared static empty string, which the caller must not free.
char* TextSoftBreaksStrip(char* text) {
  static char empty[1] = {0};
  if (text == nullptr) return empty;
  char* out = text;
  for (const char* p = text; *p != 0;) {
    if (IsCr(p) && p[2] != 0 && IsCr(p + 2)) {
      // A soft break: the run of returns and line feeds it starts goes.
      while (*p != 0 && (IsCr(p) || IsLf(p))) p += 2;
      continue;
    }
    *out++ = *p++;
  }
  *out = 0;
  return text;
}

// Unlike TextSoftBreaksStrip this keeps a wrapped line's break, as a plain CR LF. The output is
// cut at size - 1 bytes to leave room for the zero, and the count returned leaves that zero out.
int ControlTextHard(const char* text, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  int n = 0;
  for (const char* p = text; p != nullptr && *p != 0 && n < size - 1;) {
    // Of a pair of returns the first is dropped: CR CR LF reads CR LF.
    if (IsCr(p) && p[2] != 0 && IsCr(p + 2)) {
      p += 2;
      continue;
    }
    out[n++] = *p++;
  }
  out[n] = 0;
  return n;
}

// Returns 0 or a message number. Null text is stored as an empty string, and an object of another
// kind is left alone with 0 returned.
int ControlObjectTextSet(DrawObject* o, const char* text) {
  if (o == nullptr || o->kind != kDrawControl) return 0;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // The allocator takes a 16-bit size, so the limit is tested before the cast: with the two
  // closing zeros, the longest text accepted is 65518 bytes.
  if (length + 2 > 0xFFF0) return kMsgNoMemoryText;
  char* copy = static_cast<char*>(FmtAllocJournaled(uint16_t(length + 2)));
  if (copy == nullptr) return kMsgNoMemoryText;
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = copy[length + 1] = 0;
  ControlTail* t = ControlTailOf(o);
  char* old = t->text;
  // The new block is filled and linked before the old one is released, so text may point into the
  // object's present text.
  FmtSetPtrJournaled(reinterpret_cast<void**>(&t->text), copy);
  if (old != nullptr) FmtBlockRelease(old);
  // This sets the mark even when TextBlockLayout stores its own result, which is why
  // TextBlockPaint clears the mark after the layout and not before it.
  if (o->subKind == kSubTextBlock) TextBlockReformatMark(o);
  return 0;
}

// Each pointer is cleared before its block is released, so the record does not point at a released
// block and a second call finds nothing to free.
void ControlObjectBlocksFree(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl) return;
  InPlaceForget(o);
  ControlTail* t = ControlTailOf(o);
  if (char* text = t->text) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&t->text), nullptr);
    FmtBlockRelease(text);
  }
  if (uint8_t* data = t->data) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&t->data), nullptr);
    FmtBlockRelease(data);
  }
}

// Only asks for a layout; TextBlockPaint does it at the next screen painting when no text block is
// being typed into. The sub-kind test matters because WindowObjectPosition uses the same byte to
// remember that a child window has been shown.
void TextBlockReformatMark(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl || o->subKind != kSubTextBlock) return;
  uint8_t one = 1;
  FmtSetBytesJournaled(&ControlTailOf(o)->reformat, &one, 1);
}

// ---------------------------------------------------------------- host services

namespace {

constexpr uint16_t kToolButtons = 115, kToolTextBlocks = 116;
constexpr int kEnumSlack = 512;
constexpr int kRedrawRowsAround = 5;
constexpr int kButtonPadding = 12, kButtonLeast = 100;
constexpr int kNameField = int(sizeof(TextObjectCursor::name));

// The sub-kind a tool code names, 0 for any other code.
uint8_t SubKindOfTool(uint16_t tool) {
  return tool == kToolButtons ? kSubButton : tool == kToolTextBlocks ? kSubTextBlock : 0;
}

// Number and tool code must both fit. An unknown tool code gives null without a search.
DrawObject* FindControl(uint16_t number, uint16_t tool) {
  const uint8_t sub = SubKindOfTool(tool);
  if (sub == 0) return nullptr;
  DrawObject* o = DrawObjectFindByNumber(number, sub);
  return o != nullptr && o->kind == kDrawControl ? o : nullptr;
}

// Journaling held off for the services that work without undo.
struct JournalHeld {
  // Read by the member initializer, which runs before the constructor body switches journaling
  // off. Restoring the earlier value rather than "on" lets holders nest.
  int was = FormatJournalSwitchGet();
  JournalHeld() { FormatJournalSwitch(0); }
  ~JournalHeld() { FormatJournalSwitch(was); }
};

// A start row of 0xFFFF means no limit. Otherwise the object must lie wholly inside: one covering
// rows 3 to 8 is not in a range of rows 5 to 10.
bool InRange(const RangeBounds& r, const DrawObject* o) {
  if (r.startRow == 0xFFFF) return true;
  RangeBounds c;
  ObjectCellRange(&c, o);
  return c.startRow >= r.startRow && c.endRow <= r.endRow && c.startColumn >= r.startColumn &&
         c.endColumn <= r.endColumn && c.startSheet >= r.startSheet && c.endSheet <= r.endSheet;
}

// The control object's new box (layer units) from service coordinates.
void BoxFromService(DrawObject* o, int left, int top, int width, int height) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const int x = m.xc + ServiceUnitsToLayer(left), y = m.yc + ServiceUnitsToLayer(top);
  const int w = ServiceUnitsToLayer(width), h = ServiceUnitsToLayer(height);
  const int16_t box[4] = {0, 0, int16_t(w), int16_t(h)};
  std::memcpy(o->objectBox, box, sizeof box);
  const int16_t at[4] = {int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
  std::memcpy(o->box, at, sizeof at);
}

// The object comes back unlinked and without a sub-kind; the caller links and adds it. The serial
// is what WindowObjectMove later searches by. The selection is dropped only once the allocation
// has succeeded.
DrawObject* ControlNew(SheetDisplayRec* d) {
  DrawObject* o = DrawObjectAlloc(kControlRecordSize);
  if (o == nullptr) return nullptr;
  o->kind = kDrawControl;
  ControlTailOf(o)->serial = ObjectSerialCounter++;
  for (DrawObject* x = d->objects; x != nullptr; x = x->next) x->flags = uint8_t(x->flags & ~kDrawSelected);
  return o;
}

}  // namespace

// Each call returns the next matching object's buffer size, and 0 when there are no more. The
// cursor carries the position between calls, so its current object must still be in the list when
// the next call follows its next link.
int TextObjectsEnum(TextObjectCursor* c) {
  if (c == nullptr) return 0;
  drawobj::WorkSheetKept kept;
  if (c->restart == 0) {
    int first = CurrentSheet(), last = first;
    // Scope 0 walks every sheet of the file, any other value the current sheet only.
    if (c->scope == 0) FileSheetRange(&first, &last);
    c->firstSheet = int16_t(first);
    c->lastSheet = int16_t(last);
    c->record = nullptr;
    c->object = nullptr;
    c->restart = 1;
  }
  RangeBounds range;
  std::memcpy(&range, c->range, sizeof range);
  for (int s = c->firstSheet; s <= c->lastSheet; ++s) {
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (d == nullptr) continue;
    DrawObject* o = d->objects;
    // Resume after the object given last; sheets before its own were finished by earlier calls.
    if (c->record == d && c->object != nullptr) o = c->object->next;
    else if (c->record != nullptr && s < c->record->sheet) continue;
    for (; o != nullptr; o = o->next) {
      if (o->kind != kDrawControl || (o->flags & kDrawLocked) || !InRange(range, o)) continue;
      const char* text = ControlTailOf(o)->text;
      const size_t length = text != nullptr ? std::strlen(text) : 0;
      if (length + kEnumSlack > 0xFFF0) continue;
      // The buffer has 512 bytes beyond the text, and bufferSize counts them: a text of 20 bytes
      // gets 532. The cursor's previous buffer is freed only after the new one is ready.
      char* buffer = static_cast<char*>(DispBlockAlloc(uint32_t(length + kEnumSlack)));
      if (buffer == nullptr) return 0;
      std::memcpy(buffer, text != nullptr ? text : "", length + 1);
      TextSoftBreaksStrip(buffer);
      if (c->buffer != nullptr) DispBlockFree(c->buffer);
      c->buffer = buffer;
      c->bufferSize = uint16_t(length + kEnumSlack);
      c->record = d;
      c->object = o;
      WorkSheetSelect(s);
      const char* name = DrawObjectName(o);
      std::memset(c->name, 0, sizeof c->name);
      // The field was zeroed and its last byte is not written, so a long name is cut but still
      // terminated.
      if (name != nullptr) std::strncpy(c->name, name, kNameField - 1);
      return c->bufferSize;
    }
    // With the position forgotten, the next sheet starts at the head of its own list.
    c->object = nullptr;
    c->record = nullptr;
  }
  c->restart = 0;
  return 0;
}

// The enumeration leaves its last buffer with the cursor, so the caller ends with this. Clearing
// the pointer makes a repeated call do nothing.
int TextObjectBufferFree(TextObjectCursor* c) {
  if (c != nullptr && c->buffer != nullptr) {
    DispBlockFree(c->buffer);
    c->buffer = nullptr;
    c->bufferSize = 0;
  }
  return 0;
}

// Needs a cursor that TextObjectsEnum has filled. The buffer came without soft breaks, and a text
// block is marked to be wrapped afresh.
int TextObjectTextSet(TextObjectCursor* c) {
  if (c == nullptr || c->object == nullptr || c->buffer == nullptr) return 0;
  ControlObjectTextSet(c->object, c->buffer);
  DisplayRecordInvalidate(c->record, 3);
  return 0;
}

int TextBlockCreate(const TextBlockRequest* q) {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (q == nullptr || d == nullptr) return 0;
  JournalHeld held;
  // From here every path must reach LayerLeave, so a failed allocation falls through with number 0
  // instead of returning.
  LayerEnter(d, kLayerTake, 0);
  DrawObject* o = ControlNew(d);
  int number = 0;
  if (o != nullptr) {
    o->attrs[4] = q->fillColour;
    o->attrs[5] = q->fillPattern;
    o->attrs[3] = q->fillBackground;
    o->attrs[7] = q->frameStyle;
    o->attrs[6] = q->frameColour;
    // Set directly, because ControlObjectTextSet marks only objects that already have the text
    // block sub-kind, and this one gets it later.
    ControlTailOf(o)->reformat = 1;
    ControlTailOf(o)->font = 0;   // no font table is looked up by name yet: the system font
    BoxFromService(o, q->left, q->top, q->right - q->left, q->bottom - q->top);
    ControlObjectTextSet(o, q->text != nullptr ? q->text : "");
    int16_t box[4];
    // The requested box is saved across DrawObjectLink and put back, so that DrawObjectAdd sees it
    // whatever linking does to the record.
    std::memcpy(box, o->box, sizeof box);
    DrawObjectLink(o, 0, 0);
    std::memcpy(o->box, box, sizeof box);
    DrawObjectAdd(o, kSubTextBlock, 1);
    number = o->number;
  }
  LayerLeave(0, 0);
  return number;
}

int ButtonObjectCreate(const ButtonRequest* q, int x, int top, int bottom) {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (q == nullptr || d == nullptr) return 0;
  JournalHeld held;
  LayerEnter(d, kLayerTake, 0);
  DrawObject* o = ControlNew(d);
  int number = 0;
  if (o != nullptr) {
    o->attrs[0] = kButtonLineColour;
    // As wide as the label and its padding, at least the least width.
    int width = kButtonLeast;
    if (q->label != nullptr) {
      HDC dc = GetDC(0);
      HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
      SIZE size{};
      GetTextExtentPoint(dc, q->label, int(std::strlen(q->label)), &size);
      SelectObject(dc, old);
      ReleaseDC(0, dc);
      // A label 150 pixels wide gives 162; one of 60 would give 72 and gets 100. BoxFromService
      // then scales the result like any other service width.
      width = std::max(kButtonLeast, kButtonPadding + int(size.cx));
    }
    BoxFromService(o, x, top, width, bottom - top);
    int16_t box[4];
    std::memcpy(box, o->box, sizeof box);
    DrawObjectLink(o, 0, 0);
    std::memcpy(o->box, box, sizeof box);
    DrawObjectAdd(o, kSubButton, 1);
    // The record is the button's property 403: style, label and data.
    ButtonRecordApply(o, q);
    number = o->number;
  }
  LayerLeave(0, 0);
  return number;
}

// A partial update: style -1, a null label or null data leave that part as it is, while an empty
// label clears the text. If the label fails, the style is already changed and the data is not
// touched.
int ButtonRecordApply(DrawObject* o, const ButtonRequest* q) {
  if (o == nullptr || q == nullptr || o->kind != kDrawControl || o->subKind != kSubButton) return 0;
  ControlTail* t = ControlTailOf(o);
  if (q->style != -1) {
    const uint8_t style = uint8_t(q->style);
    FmtSetBytesJournaled(&t->buttonStyle, &style, 1);
  }
  if (q->label != nullptr)
    if (int r = ControlObjectTextSet(o, q->label)) return r;
  if (q->data != nullptr) {
    // The attached data block is the button's copy of the caller's.
    const uint16_t length = q->dataLength;
    // At least two zeroed bytes are allocated, so data of length 0 still gets a block.
    auto* data = static_cast<uint8_t*>(FmtAllocJournaled(uint16_t(std::max<int>(2, length))));
    if (data == nullptr) return kMsgNoMemoryText;
    std::memset(data, 0, std::max<int>(2, length));
    if (length != 0) std::memcpy(data, q->data, length);
    uint8_t* old = t->data;
    FmtSetPtrJournaled(reinterpret_cast<void**>(&t->data), data);
    if (old != nullptr) FmtBlockRelease(old);
  }
  return 0;
}

// Label and data point at the object's own blocks, not copies. They hold only until the text or
// data is next replaced or freed.
int ButtonRecordRead(const DrawObject* o, ButtonRequest* out) {
  if (o == nullptr || out == nullptr || o->kind != kDrawControl || o->subKind != kSubButton) return -1;
  const ControlTail* t = ControlTailOf(o);
  out->style = t->buttonStyle;
  out->label = t->text;
  out->data = t->data;
  out->dataLength = t->data != nullptr ? DispBlockSize(t->data) : 0;
  return 0;
}

// Soft breaks are read as hard ones, so the caller gets the lines as laid out, cut to length - 1
// bytes.
int ControlObjectTextGet(uint16_t number, uint16_t tool, char* buffer, int length) {
  DrawObject* o = FindControl(number, tool);
  if (o == nullptr || buffer == nullptr || length <= 0) return -1;
  ControlTextHard(ControlTailOf(o)->text, buffer, length);
  return 0;
}

int ControlObjectDelete(uint16_t number, uint16_t tool) {
  DrawObject* o = FindControl(number, tool);
  if (o == nullptr) return -1;
  SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet);
  if (d == nullptr) return -1;
  JournalHeld held;
  LayerEnter(d, kLayerTake, 0);
  RangeBounds r;
  // The cells are worked out and marked before DrawObjectRemove, while the object can still be
  // asked. Rows are widened by five and clamped: 3 to 8 becomes 0 to 13.
  ObjectCellRange(&r, o);
  RangeDesc marked{};
  const unsigned sheet = o->placement.sheet;
  const int first = std::max(0, int(r.startRow) - kRedrawRowsAround);
  const int last = std::min(int(kAnchorLastRow), int(r.endRow) + kRedrawRowsAround);
  marked.start = MakeCellAddr(r.startColumn, sheet, unsigned(first));
  marked.end = MakeCellAddr(r.endColumn, sheet, unsigned(last));
  RangeMarkChanged(&marked);
  DrawObjectRemove(d, o);
  LayerLeave(0, 0);
  return 0;
}

int ControlObjectShowCurrent(uint16_t number, uint16_t tool) {
  DrawObject* o = FindControl(number, tool);
  if (o == nullptr) return -1;
  SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet);
  if (d == nullptr) return -1;
  LayerEnter(d, kLayerTake, 0);
  DrawSelectionEvaluate(1);
  DisplayRecordInvalidate(d, 3);
  LayerLeave(0, 0);
  return 0;
}

// Returns -1 if no control object has the serial or the range is null.
int WindowObjectMove(uint16_t serial, const RangeBounds* range) {
  int first, last;
  FileSheetRange(&first, &last);
  DrawObject* o = nullptr;
  SheetDisplayRec* d = nullptr;
  // The inner break leaves one sheet's list only; the test on o ends the walk over the sheets.
  for (int s = first; s <= last && o == nullptr; ++s) {
    SheetDisplayRec* r = SheetDisplayRecord(s);
    for (DrawObject* x = r != nullptr ? r->objects : nullptr; x != nullptr; x = x->next)
      if (x->kind == kDrawControl && ControlTailOf(x)->serial == serial) {
        o = x;
        d = r;
        break;
      }
  }
  if (o == nullptr || range == nullptr) return -1;
  JournalHeld held;
  LayerEnter(d, kLayerTake, 0);
  AttrBlockInit(o->transform);
  // Only the object's place changes here. The live child window follows when WindowObjectPosition
  // next reads the object's box.
  DrawObjectPlaceOnRange(range, o, 0);
  DisplayRecordInvalidate(d, 3);
  LayerLeave(0, 0);
  return 0;
}
