// Control objects: the control-class table with its lazy class start, the
// sending and broadcasting of dialog-manager messages, focus moves and the
// keyboard navigation between controls.
#include <win/kernel.h>
#include <win/user.h>

#include <cctype>
#include <utility>

#include "commands.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "editline.h"
#include "runloop.h"
#include "error.h"
#include "gimcombo.h"
#include "gimlist.h"
#include "gimstatic.h"
#include "linkclasses.h"
#include "listclasses.h"
#include "querycontrol.h"
#include "sortkeylist.h"
#include "gim_internal.h"
#include "mbcs.h"
#include "parsecontrols.h"
#include "wincontext.h"

namespace {

// A damaged block may link elements in a circle; walks stop after this
// many steps or levels instead of running for ever.
constexpr int kWalkLimit = 1024;
// Bounds the recursion as kWalkLimit bounds the steps: a child link leading back to its parent
// would otherwise exhaust the stack. Depth starts at 0, so levels 0 to 32 are visited and deeper
// ones count as finished.
constexpr int kDepthLimit = 32;

// Set when a class has accepted its init message, cleared when its table entry is reset or
// replaced.
bool g_started[kDlgClassCount] = {};

// The table first points each class at a stub that ends up here. The routine puts the real
// procedure into the entry, sends it the init message and then passes on the message that caused
// the start. Later messages go from the table straight to the procedure.
int32_t EntryRoutine(int n, DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                     LPARAM lParam) {
  DlgClassEntry& e = DlgClassTable[n];
  uint16_t initWord = static_cast<uint16_t>(KernelProgramInstance());
  bool initOnly = false;
  // This class is started by the init message itself, with the resource module as its init word.
  // Changing the message lets it get past the next test, and initOnly then ends the routine before
  // anything is forwarded.
  if (n == kDlgClassPanelEdit && message == kDlgClassInit) {
    initWord = static_cast<uint16_t>(ResourceModule());
    message = kDlgInitOnly;
    initOnly = true;
  }
  // A class that has not been started needs neither message: answering 0 here keeps a broadcast of
  // init or exit from starting it.
  if (message == kDlgClassInit || message == kDlgClassExit) return 0;
  if (e.procedure == nullptr) return DlgDefaultFinal(control, owner, message, extra, wParam, lParam);
  const DlgClassProc saved = e.current;
  // Replaced before the init call, so that a message the procedure sends to its own class during
  // init reaches it directly instead of starting it a second time.
  e.current = e.procedure;
  int32_t r = e.procedure(control, owner, kDlgClassInit, 0, initWord, 0);
  if (r < 0) {
    // With the stub back in place the next message tries the start again.
    e.current = saved;
    SetError(static_cast<int16_t>(r));
    return r;
  }
  g_started[n] = true;
  if (initOnly) return r;
  r = e.procedure(control, owner, message, extra, wParam, lParam);
  // kDlgHandled is an ordinary answer, not an error, and must not be recorded as one.
  if (r < 0 && r != kDlgHandled) SetError(static_cast<int16_t>(r));
  return static_cast<int16_t>(r);
}

// A class procedure has no parameter for its class number, so each number gets a function of its
// own with the number built in.
template <int N>
int32_t Stub(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  return EntryRoutine(N, c, o, m, e, w, l);
}

template <int... N>
constexpr DlgClassProc StubOf(int n, std::integer_sequence<int, N...>) {
  constexpr DlgClassProc stubs[] = {&Stub<N>...};
  return stubs[n];
}
DlgClassProc StubFor(int n) { return StubOf(n, std::make_integer_sequence<int, kDlgClassCount>{}); }

// Numbers without a case of their own are looked up through DialogClassProcOf. An entry whose
// procedure is null still works: EntryRoutine hands its messages to DlgDefaultFinal.
DlgClassProc BuiltIn(int n) {
  switch (n) {
    case 1: case 8: case 23: case 28: case 29: case 30: case 47: case 48: case 53: case 54: case 64: case 65:
      return DlgInertClassProc;
    case 26:
      return DlgInertFullClassProc;
    case kClassKeys:
      return KeyDispatcherClassProc;
    case kClassDefinitionJump:
      return DefinitionJumpClassProc;
    case kClassCommandStep:
      return CommandStepClassProc;
    case kClassRecordStep:
      return RecordStepClassProc;
    case kClassElementJump:
      return ElementJumpClassProc;
    case kClassDialogCommand:
      return DlgCommandStepClassProc;
    case kClassEdit:
      return EditClassProc;
    case kClassRangeEdit: case kClassRangeEditList:
      return RangeEditClassProc;
    case kDlgClassPanelEdit:
      return EditLineClassProc;
    case kClassList:
      return ListBoxClassProc;
    case kClassCombo:
      return ComboBoxClassProc;
    case kClassPalettePopup:
      return PalettePopupClassProc;
    case kClassSortKeyList:
      return SortKeyListClassProc;
    case kClassQueryControl:
      return QueryControlProc;
    case kClassItemList:
      return ItemListClassProc;
    case kClassScrollBar:
      return ScrollBarClassProc;
    case kClassPrinterList:
      return PrinterListClassProc;
    case kClassLinkList:
      return LinkListClassProc;
    case kClassLinkField:
      return LinkFieldClassProc;
    case kClassStatic: case kClassStaticWide:
      return DlgStaticClassProc;
    case kClassFormatLine:
      return FormatLineClassProc;
    case kClassParsePreview:
      return ParsePreviewClassProc;
    default:
      return DialogClassProcOf(n);
  }
}

void ClassTableReset();
// Lets a static object fill the class table before the program sends its first message.
struct TableInit {
  TableInit() { ClassTableReset(); }
};

// Separates errors from the two normal answers, 0 for go on and kDlgHandled for done.
bool Reportable(int32_t r) { return r != 0 && r != kDlgHandled; }

// Goes through the block offset instead of plain pointer arithmetic, so that DlgElementAt checks
// each element against the end of the block.
DlgControl* Element(DlgControl* base, int i) {
  return DlgElementAt(base, static_cast<uint16_t>(DlgOffsetOf(base) + i * static_cast<int>(sizeof(DlgControl))));
}

// Visits the elements in order, and the children of an element before the element itself. The
// first result other than 0 ends the whole walk at all levels and becomes its result; this is how
// a search stops early with kDlgHandled.
template <typename Visit>
int32_t Walk(DlgControl* elements, int count, bool children, int depth, Visit&& visit) {
  if (elements == nullptr || depth > kDepthLimit) return 0;
  if (count > kWalkLimit) count = kWalkLimit;
  for (int i = 0; i < count; ++i) {
    DlgControl* e = Element(elements, i);
    // A count that runs past the block ends the walk quietly with 0 instead of reading beyond it.
    if (e == nullptr) return 0;
    if (children && e->children != 0) {
      DlgControl* kids = DlgElementAt(e, e->children);
      if (kids != nullptr) {
        // The length of a child array is kept in the count field of its first element.
        const int32_t r = Walk(kids, kids->count, true, depth + 1, visit);
        if (r != 0) return r;
      }
    }
    const int32_t r = visit(e);
    if (r != 0) return r;
  }
  return 0;
}

// Passes the result through unchanged, so that callers can record an error and return it in one
// step.
int32_t Reported(int32_t r) {
  if (Reportable(r)) SetError(static_cast<int16_t>(r));
  return r;
}

bool Unreachable(const DlgControl* c) { return (c->flags & kDlgFlagUnreachable) != 0; }

}  // namespace

DlgClassEntry DlgClassTable[kDlgClassCount + 1];
// Has to stay below DlgClassTable: objects in one file are initialized in the order of their
// definition, and the table must be ready before it is filled.
static TableInit g_tableInit;

namespace {
void ClassTableReset() {
  for (int n = 0; n < kDlgClassCount; ++n) {
    DlgClassTable[n].procedure = BuiltIn(n);
    DlgClassTable[n].current = StubFor(n);
    g_started[n] = false;
  }
  // The extra entry with a null current ends the loop in DlgClassBroadcast.
  DlgClassTable[kDlgClassCount] = DlgClassEntry{nullptr, nullptr};
}
}  // namespace

void DialogManagerReset() {
  ClassTableReset();
  DialogWindowsReset();
}

// Returns the procedure that was installed before, so that a caller can put it back. The entry
// gets its stub again, and the new procedure therefore receives its own init message with its
// first use. The old one is sent no exit message here.
DlgClassProc DlgClassProcSet(int n, DlgClassProc procedure) {
  if (n < 0 || n >= kDlgClassCount) return nullptr;
  const DlgClassProc old = DlgClassTable[n].procedure;
  DlgClassTable[n].procedure = procedure;
  DlgClassTable[n].current = StubFor(n);
  g_started[n] = false;
  return old;
}

int DlgClassStarted(int n) { return n >= 0 && n < kDlgClassCount && g_started[n] ? 1 : 0; }

// ---------------------------------------------------------------- elements

DlgControl* DlgElementAt(const void* inBlock, uint16_t offset) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(inBlock, &size);
  // A link can carry flag bits beside the offset; only the masked part says where the element
  // lies. Offset 0 stands for no element.
  const uint16_t off = static_cast<uint16_t>(offset & kDlgLinkMask);
  // The complete record must fit, not just its first byte, since callers read all its fields
  // without further checks.
  if (base == nullptr || off == 0 || static_cast<uint32_t>(off) + sizeof(DlgControl) > size) return nullptr;
  return reinterpret_cast<DlgControl*>(base + off);
}

// The word at byte 54 of the element gives the offset of a table of 16-bit links. With the table
// at 300, link 3 is the word at 306, and the block must have at least 308 bytes.
DlgControl* DlgLinkedElement(const DlgControl* c, int n) {
  if (c == nullptr || n < 0) return nullptr;
  const uint16_t table = DlgElementWord(c, 54);
  if (table == 0) return nullptr;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(c, &size);
  if (base == nullptr || table + 2u * n + 2u > size) return nullptr;
  return DlgElementAt(c, DefWord(base, size, table + 2u * n));
}

// The reverse of DlgElementAt. It answers 0 for an address outside a known block, which
// DlgElementAt in turn takes as no element.
uint16_t DlgOffsetOf(const void* element) {
  uint8_t* base = DefinitionBlockOf(element, nullptr);
  return base == nullptr ? 0 : static_cast<uint16_t>(static_cast<const uint8_t*>(element) - base);
}

DlgHeader* DlgHeaderOf(const DlgControl* control) {
  if (control == nullptr) return nullptr;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(control, &size);
  const uint16_t off = control->header;
  // The offset is used without a mask here, unlike an element link, and the whole header has to
  // lie inside the block.
  if (base == nullptr || off == 0 || static_cast<uint32_t>(off) + sizeof(DlgHeader) > size) return nullptr;
  return reinterpret_cast<DlgHeader*>(base + off);
}

// The header stores a far reference rather than a native pointer, so it has to be translated at
// each use. Null comes back when the control has no valid header.
WindowContext* DlgContextOf(const DlgControl* control) {
  DlgHeader* h = DlgHeaderOf(control);
  return h != nullptr ? static_cast<WindowContext*>(FarRefNear(h->context)) : nullptr;
}

HWND DlgOwnerWindow(const DlgControl* control) { return ContextWindow(DlgContextOf(control)); }

DlgControl* DlgTopElements(DlgHeader* header, int* count) {
  *count = 0;
  if (header == nullptr) return nullptr;
  DlgControl* top = DlgElementAt(header, header->topArray);
  if (top != nullptr) *count = header->topCount;
  return top;
}

// Asks the controls themselves through a broadcast: lParam points to found, where the matching
// control leaves its address, and kDlgHandled ends the search.
DlgControl* DlgControlById(DlgHeader* header, uint16_t id) {
  int count = 0;
  DlgControl* top = DlgTopElements(header, &count);
  DlgControl* found = nullptr;
  if (top == nullptr) return nullptr;
  const int32_t r = DlgBroadcast(top, count, ContextWindow(static_cast<WindowContext*>(FarRefNear(header->context))),
                                 kDlgFindById, 0, id, reinterpret_cast<LPARAM>(&found));
  // An error also stops the broadcast, so found counts only together with kDlgHandled.
  return r == kDlgHandled ? found : nullptr;
}

// ---------------------------------------------------------------- sending

int32_t DlgSend(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                LPARAM lParam) {
  // The class number comes from the definition block and is checked before it indexes the table. A
  // bad number looks to the caller like a message nobody handled.
  if (control == nullptr || control->classNumber >= kDlgClassCount) return 0;
  return DlgClassTable[control->classNumber].current(control, owner, message, extra, wParam, lParam);
}

int32_t DlgSendFar(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                   void* farPointer) {
  return DlgSend(control, owner, message, extra, wParam, reinterpret_cast<LPARAM>(farPointer));
}

int32_t DlgClassCall(int classNumber, DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam) {
  if (classNumber < 0 || classNumber >= kDlgClassCount) return 0;
  return DlgClassTable[classNumber].current(control, owner, message, extra, wParam, lParam);
}

int32_t DlgClassCallService(int classNumber, uint16_t controlLow, uint16_t controlHigh, HWND owner,
                            uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  // The control arrives as two 16-bit halves of a far reference: low 0x0010 and high 0x1234 give
  // 0x12340010.
  const FarRef ref = (FarRef(controlHigh) << 16) | controlLow;
  return DlgClassCall(classNumber, static_cast<DlgControl*>(FarRefNear(ref)), owner, message, extra, wParam,
                      lParam);
}

// Includes the children of each element; DlgArraySend stays on the one level.
int32_t DlgBroadcast(DlgControl* elements, int count, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam) {
  return Reported(Walk(elements, count, true, 0,
                       [&](DlgControl* e) { return DlgSend(e, owner, message, extra, wParam, lParam); }));
}

int32_t DlgBroadcastCall(DlgControl* elements, int count, DlgWalkProc procedure, uint16_t word1,
                         uint16_t word2) {
  return Reported(Walk(elements, count, true, 0, [&](DlgControl* e) { return procedure(e, word1, word2); }));
}

int32_t DlgArraySend(DlgControl* elements, int count, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam) {
  return Reported(Walk(elements, count, false, 0,
                       [&](DlgControl* e) { return DlgSend(e, owner, message, extra, wParam, lParam); }));
}

// Calls each class once without a control. A class still on its stub is started by this, except by
// the init and exit messages, which EntryRoutine treats separately. The first result other than 0
// keeps the message from the remaining classes.
int32_t DlgClassBroadcast(HWND owner, uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  for (int n = 0; DlgClassTable[n].current != nullptr; ++n) {
    const int32_t r = DlgClassTable[n].current(nullptr, owner, message, extra, wParam, lParam);
    if (r != 0) return r;
  }
  return 0;
}

// ---------------------------------------------------------------- focus

void DlgSetCurrent(WindowContext* context, DlgControl* control) {
  // A null control clears the current element; the DlgSend after it then does nothing.
  if (context != nullptr) context->currentElement = control;
  DlgSend(control, ContextWindow(context), kDlgBecameCurrent, 0, 0, reinterpret_cast<LPARAM>(control));
}

// Keeps a fixed order: focus out to the old control, change of the current element, focus in to
// the new one, activation, and last the note to the old control. An error at one step is recorded
// and ends the move there.
int32_t DlgFocusMove(WindowContext* context, DlgControl* from, DlgControl* to, bool activate) {
  if (to == nullptr) return 0;
  const HWND owner = ContextWindow(context);
  if (from == to && !activate) return 0;
  DlgControl* old = nullptr;
  if (from != to) {
    DlgHeader* h = DlgHeaderOf(to);
    const bool takesFocus = (to->state & kDlgStateTakesFocus) != 0;
    // The context's current element and the header's focused one are separate. Moving to a control
    // that takes no focus changes only the first, and the focused control keeps its focus.
    if (takesFocus && h != nullptr) {
      DlgControl* focused = DlgElementAt(h, h->focused);
      if (focused != nullptr && focused != to) {
        const int32_t r = DlgSend(focused, owner, kDlgFocusOut, 0, 0, reinterpret_cast<LPARAM>(focused));
        // Nothing has been stored yet, so a control that fails to give up the focus keeps it and
        // stays current.
        if (Reportable(r)) return Reported(r);
        old = focused;
      }
    }
    DlgSetCurrent(context, to);
    if (takesFocus && h != nullptr) {
      // Stored before the message goes out, so that code running during kDlgFocusIn already finds
      // the new focused element. An error from that message does not take the change back.
      h->focused = DlgOffsetOf(to);
      const int32_t r = DlgSend(to, owner, kDlgFocusIn, 0, 0, reinterpret_cast<LPARAM>(to));
      if (Reportable(r)) return Reported(r);
    }
  }
  if (activate) {
    const int32_t r = DlgSend(to, owner, kDlgActivate, 0, 0, 0);
    if (Reportable(r)) return Reported(r);
  }
  // Set only when another control really gave up the focus, so a plain activation sends no note.
  if (old != nullptr) {
    const int32_t r = DlgSend(old, owner, kDlgNotify, 0, kDlgNoteMoved, reinterpret_cast<LPARAM>(to));
    if (Reportable(r)) return Reported(r);
  }
  UpdateTaskRequest();
  return 0;
}

// Two parallel tables of 16-bit words serve the search: the keys, ended by 0, and the links to
// their controls. A key at index 3 stands 6 bytes into the first table and its link 6 bytes into
// the second.
DlgControl* DlgMnemonicFind(DlgHeader* header, uint16_t key, bool* activate) {
  if (activate != nullptr) *activate = false;
  if (header == nullptr || key == 0) return nullptr;
  // Only single-byte characters are mapped; larger key codes are compared as they are.
  if (key < 256) key = static_cast<uint16_t>(CharCaseMap(key, 2));
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(header, &size);
  if (base == nullptr || header->mnemonicKeys == 0) return nullptr;
  for (uint32_t i = 0; i < kWalkLimit; ++i) {
    const uint32_t at = header->mnemonicKeys + 2 * i;
    if (at + 2 > size) return nullptr;
    const uint16_t k = DefWord(base, size, at);
    if (k == 0) return nullptr;
    if (k == key) {
      const uint32_t linkAt = header->mnemonicControls + 2 * i;
      if (header->mnemonicControls == 0 || linkAt + 2 > size) return nullptr;
      const uint16_t link = DefWord(base, size, linkAt);
      if (activate != nullptr) *activate = (link & kDlgLinkActivate) != 0;
      return DlgElementAt(header, link);
    }
  }
  return nullptr;
}

// Steps from group to group until it finds a reachable element. Whenever a step leads nowhere, the
// control passed in is returned, so the caller sees no move.
DlgControl* DlgTabGroupStep(DlgHeader* header, DlgControl* control, int forward) {
  if (header == nullptr || control == nullptr) return control;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(header, &size);
  const HWND owner = DlgOwnerWindow(control);
  DlgControl* p = control;
  for (int step = 0; step < kWalkLimit; ++step) {
    // Each round reads the group number from the element tried last, which is how unreachable ones
    // are passed over.
    const uint8_t g = forward ? p->nextGroup : p->prevGroup;
    const uint32_t at = header->tabGroups + 2u * g;
    if (header->tabGroups == 0 || at + 2 > size) return control;
    DlgControl* q = DlgElementAt(header, DefWord(base, size, at));
    if (q == nullptr) return control;
    DlgControl* found = nullptr;
    DlgControl* members = DlgElementAt(q, q->members);
    const int32_t r =
        members != nullptr
            ? DlgArraySend(members, q->count, owner, kDlgWhichMember, 0, 0, reinterpret_cast<LPARAM>(&found))
            : 0;
    // The member that answers is taken only if it names the same next group as the group's own
    // element q; otherwise q itself is the candidate.
    p = r == kDlgHandled && found != nullptr && found->nextGroup == q->nextGroup ? found : q;
    // Coming back to the starting control ends the search even if that control is unreachable
    // itself.
    if (!Unreachable(p) || p == control) return p;
  }
  return control;
}

// Null means the key moves nothing. The control itself can also come back, from arrows or tabs
// that find no other place to go.
DlgControl* DlgKeyTarget(DlgControl* control, uint16_t key, bool* activate) {
  bool act = false;
  if (activate != nullptr) *activate = false;
  if (control == nullptr) return nullptr;
  DlgHeader* h = DlgHeaderOf(control);
  DlgControl* result = nullptr;
  if (key == kKeyUp || key == kKeyLeft || key == kKeyDown || key == kKeyRight) {
    const bool back = key == kKeyUp || key == kKeyLeft;
    // Left and up follow prev, right and down follow next, so one loop serves both directions.
    auto linkOf = [back](const DlgControl* c) { return back ? c->prev : c->next; };
    uint16_t link = linkOf(control);
    result = control;
    for (int step = 0; step < kWalkLimit; ++step) {
      // A chain that ends before a usable control leaves the focus where it was: from A over an
      // unreachable B to C gives C, but with no link behind B it gives A, without activation.
      if ((link & kDlgLinkMask) == 0) { result = control; act = false; break; }
      DlgControl* reached = DlgElementAt(control, link);
      if (reached == nullptr) { result = control; act = false; break; }
      // Taken from the last link followed, so when controls are skipped the link that leads to the
      // target decides.
      act = (link & kDlgLinkActivate) != 0;
      if (reached == control) { result = control; break; }
      const bool skip = Unreachable(reached) || (reached->styleA & kDlgStyleANoArrows) != 0;
      if (!skip) { result = reached; break; }
      link = linkOf(reached);
    }
  } else if (key == kKeyTab || key == kKeyTab2) {
    result = DlgTabGroupStep(h, control, 1);
  } else if (key == kKeyShiftTab || key == kKeyBackTab) {
    result = DlgTabGroupStep(h, control, 0);
  } else if (key == kKeyEnter) {
    result = DlgElementAt(control, control->enter);
    act = (control->enter & kDlgLinkActivate) != 0;
  } else if (key == kKeyAltSpace) {
    // The system menu opens inside this call; null afterwards keeps the key from moving the focus
    // as well.
    if (h != nullptr && h->window != 0) SendMessage(h->window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return nullptr;
  } else {
    if (key == kKeyAltF4) key = kKeyEscape;
    const uint8_t high = static_cast<uint8_t>(key >> 8);
    const bool plain = high != 0x18 && high != 0x1B && high != 0x1C;
    // The character belongs to a control that takes typing, so it is not looked up as a mnemonic.
    if (plain && (control->flags & kDlgFlagTakesChars) != 0) return nullptr;
    if (high == 0x1B || high == 0x1C) {
      const uint8_t c = static_cast<uint8_t>(key & 0xFF);
      // The high byte is dropped for digits and capital letters, so that they match the plain
      // character in the key table: 0x1B41 becomes 0x41, the letter A.
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) key = c;
    }
    result = DlgMnemonicFind(h, key, &act);
  }
  if (result == nullptr || Unreachable(result)) return nullptr;
  if (activate != nullptr) *activate = act;
  return result;
}

int32_t DlgFocusByKey(DlgControl* control, int noMove, uint16_t key) {
  bool act = false;
  DlgControl* target = noMove ? nullptr : DlgKeyTarget(control, key, &act);
  // A key that leads back to the same control counts as no move, even if its link asks for
  // activation.
  if (target == control) target = nullptr;
  if (target == nullptr) return 0;
  WindowContext* ctx = DlgContextOf(control);
  // The move starts from the context's current element, which need not be the control that
  // received the key.
  return DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : nullptr, target, act);
}

// ---------------------------------------------------------------- inert classes

int32_t DlgInertClassProc(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  // The queue runs in addition to the default handling; the message still goes on to it.
  if (m == kDlgRunStep) ContextOpQueueRun();
  return DlgDefaultFinal(c, o, m, e, w, l);
}

int32_t DlgInertFullClassProc(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  if (m == kDlgRunStep) ContextOpQueueRun();
  return DlgDefaultProc(c, o, m, e, w, l);
}
