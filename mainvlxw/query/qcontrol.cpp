// The query control: the criteria library's editor inside a query dialog,
// and the moves of each change between the editor, the companions (field,
// operator and value boxes), the criteria tree and the assistant's query.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "addinprop.h"
#include "commands.h"
#include "defblock.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtfont.h"
#include "mbcs.h"
#include "querycontrol.h"
#include "querywin.h"
#include "qwin_internal.h"

uint32_t QueryCurrentTree = 0;
uint8_t QueryValueListFilled = 0;

namespace {

constexpr char kAreaClass[] = "VLXQueryArea";
constexpr uint16_t kMsgElementOf = 2045;
constexpr uint16_t kMsgEditOf = 2137, kMsgRefreshEdit = 2091, kMsgValueState = 2139, kMsgSelection = 2068;
constexpr uint16_t kDialogAlt = 619;
constexpr uint16_t kPropFieldValue = 386, kPropAskFlag = 16;
constexpr uint16_t kItemQuery = 12, kItemFieldValue = 14;
constexpr uint16_t kNoteCurrent = 15, kNoteEdited = 18, kNoteKeepA = 2501, kNoteKeepB = 2502;
constexpr uint16_t kOptionNoValues = 0x04;
constexpr int kOrdOptionsGet = 16, kOrdQueryText = 38, kOrdTableClose = 44, kOrdItemGet = 18, kOrdValues = 14,
              kOrdFieldHandle = 68, kOrdFieldState = 110, kOrdQuerySet = 76, kOrdRecordCriteria = 35,
              kOrdListRelease = 12;
constexpr int kQueryTextBytes = 513, kValueListBytes = 3072;
constexpr uint16_t kFieldTextMax = 687, kOperatorMax = 3, kValueTextMax = 511;

bool g_registered = false;

QueryControlData* DataOf(DlgControl* c) {
  if (c == nullptr) return nullptr;
  uint16_t at;
  std::memcpy(&at, reinterpret_cast<const uint8_t*>(c) + 50, 2);
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(c, &size);
  if (base == nullptr || at == 0 || uint32_t(at) + sizeof(QueryControlData) > size) return nullptr;
  return reinterpret_cast<QueryControlData*>(base + at);
}
uint8_t Flags(const DlgControl* c) { return reinterpret_cast<const uint8_t*>(c)[52]; }
bool Inactive(const DlgControl* c) { return (Flags(c) & kQueryInactive) != 0; }
bool EditsQuery(const DlgControl* c) { return (Flags(c) & kQueryEditsQuery) != 0; }

DlgControl* Element(DlgControl* c, uint16_t offset) { return offset != 0 ? DlgElementAt(c, offset) : nullptr; }
int32_t To(DlgControl* target, uint16_t message, uint16_t w = 0, LPARAM l = 0) {
  return target != nullptr ? DlgSend(target, DlgOwnerWindow(target), message, 0, w, l) : 0;
}
void TextOf(DlgControl* c, char* out, uint16_t max) {
  out[0] = '\0';
  To(c, WM_GETTEXT, static_cast<uint16_t>(max + 1), reinterpret_cast<LPARAM>(out));
  out[max] = '\0';
}

uint16_t DialogNumber(DlgControl* c) {
  DlgHeader* h = DlgHeaderOf(c);
  return h != nullptr ? h->dialogNumber : 0;
}
uint16_t QueryFlag(DlgControl* c) { return DialogNumber(c) == kDialogAlt ? 0 : 1; }

// --- the companions -----------------------------------------------------------

void QueryCompanionsClear(QueryControlData* d, DlgControl* c) {
  for (uint16_t off : {d->fieldBox, d->operatorBox, d->valueBox}) {
    DlgControl* box = Element(c, off);
    To(box, CB_SETCURSEL, 0xFFFF);
    To(box, kDlgBecameCurrent);
    To(box, kDlgUpdate);
  }
  QueryValueListFilled = 0;
}

void QueryCompanionsReset(QueryControlData* d, DlgControl* c, int32_t except) {
  if (except != 0) {
    DlgControl* box = Element(c, d->fieldBox);
    To(box, CB_SETCURSEL, 0);
    To(box, kDlgBecameCurrent);
    To(box, kDlgUpdate);
  }
  if (except != 1) {
    DlgControl* box = Element(c, d->operatorBox);
    To(box, CB_SETCURSEL, 0);
    To(box, kDlgBecameCurrent);
    To(box, kDlgUpdate);
  }
  if (except != 2) {
    DlgControl* box = Element(c, d->valueBox);
    if (box != nullptr) DlgControlIndexCall(box);
    To(box, kDlgBecameCurrent);
    To(box, kDlgUpdate);
  }
}

void QueryCompanionsEnable(QueryControlData* d, DlgControl* c, uint16_t enable, bool withQueryOnly) {
  for (uint16_t off : {d->fieldBox, d->operatorBox, d->valueBox, d->further[0], d->further[1], d->further[2]})
    To(Element(c, off), kDlgEnable, enable);
  if (withQueryOnly && EditsQuery(c)) To(Element(c, d->queryOnly), kDlgEnable, enable);
}

uint32_t FieldHandle(DlgControl* fieldBox) {
  const int32_t selection = To(fieldBox, kMsgSelection);
  uint32_t handle = 0;
  if (QaCall(kOrdFieldHandle, static_cast<int16_t>(selection), &handle) != 0) return 0;
  return handle;
}

void QueryValueStateUpdate(QueryControlData* d, DlgControl* c) {
  DlgControl* value = Element(c, d->valueBox);
  const int32_t edit = To(value, kMsgEditOf);
  if (edit != 0) To(reinterpret_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(edit))), kMsgRefreshEdit);
  if (EditsQuery(c)) {
    To(value, kMsgValueState, 1);
    return;
  }
  if (d->valueFlag != 0) return;
  const uint32_t handle = FieldHandle(Element(c, d->fieldBox));
  uint16_t out = 0;
  QaCall(kOrdFieldState, handle, uint16_t(0), uint16_t(2), &out);
  QaCall(kOrdFieldState, handle, uint16_t(0), uint16_t(32), &out);
}

// A condition made of the companions, inserted before (0) or after the
// current node.
int QueryNodeInsert(QueryControlData* d, DlgControl* c, uint16_t position) {
  char field[kNodeTextBytes] = {}, op[4] = {}, typed[kTextValueBytes] = {}, value[kTextValueBytes] = {};
  DlgControl* fieldBox = Element(c, d->fieldBox);
  TextOf(fieldBox, field, kFieldTextMax);
  TextOf(Element(c, d->operatorBox), op, kOperatorMax);
  TextOf(Element(c, d->valueBox), typed, kValueTextMax);
  TextAnsiToMbcs(typed, value, sizeof value);
  CriteriaNodeRecord r{};
  r.firstKind = kValueField;
  r.first.field = FieldHandle(fieldBox);
  std::memcpy(r.op, op, sizeof r.op - 1);
  r.secondKind = kValueText;
  r.secondWord = static_cast<uint16_t>(std::strlen(value));
  r.second.data = value;
  char shownField[kNodeTextBytes] = {}, shownValue[kNodeTextBytes] = {};
  TextMbcsToAnsi(field, shownField, sizeof shownField);
  TextMbcsToAnsi(value, shownValue, sizeof shownValue);
  const uint32_t tree = d->tree;
  return CritCall(kCrNodeInsert, position, TreeCurrent(tree), static_cast<const char*>(shownField),
                  static_cast<const char*>(op), static_cast<const char*>(shownValue),
                  static_cast<const CriteriaNodeRecord*>(&r), kNodeRecordWire);
}

// The current condition shown in the companions, or a companion's change
// written to it.
int QueryControlShowNode(QueryControlData* d, DlgControl* c, uint16_t change, LPARAM which) {
  const uint32_t tree = d->tree;
  const uint32_t node = TreeCurrent(tree);
  DlgControl* fieldBox = Element(c, d->fieldBox);
  DlgControl* operatorBox = Element(c, d->operatorBox);
  DlgControl* valueBox = Element(c, d->valueBox);
  if (node == tree || node == 0) {
    if (change == 1) {
      QueryCompanionsReset(d, c, static_cast<int32_t>(which));
      QueryNodeInsert(d, c, 1);
      QueryCompanionsEnable(d, c, 1, false);
      QueryValueStateUpdate(d, c);
      return 0;
    }
    QueryCompanionsClear(d, c);
    QueryCompanionsEnable(d, c, 0, true);
    return 1;
  }
  char first[kNodeTextBytes] = {}, op[4] = {}, second[kNodeTextBytes] = {};
  CriteriaNodeRecord r{};
  if (NodeRead(node, first, op, second, &r) != 0) return kQwRefused;
  if (change != 1) {
    QueryCompanionsEnable(d, c, 1, false);
    To(fieldBox, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(first));
    To(fieldBox, kDlgUpdate);
    To(operatorBox, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(op));
    To(operatorBox, kDlgUpdate);
    To(valueBox, CB_RESETCONTENT);
    To(valueBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(second));
    To(valueBox, kDlgUpdate);
    QueryValueListFilled = 0;
    QueryValueStateUpdate(d, c);
    return 0;
  }
  char text[kNodeTextBytes] = {}, value[kTextValueBytes] = {};
  switch (which) {
    case 0: {
      TextOf(fieldBox, text, kFieldTextMax);
      r.firstKind = kValueField;
      r.first.field = FieldHandle(fieldBox);
      // The chosen field's own value item becomes the condition's value.
      char item[kNodeTextBytes] = {};
      const int32_t selection = To(fieldBox, kMsgSelection);
      QaCall(kOrdItemGet, kItemFieldValue, static_cast<int16_t>(selection), static_cast<char*>(item),
             uint16_t(kNodeTextBytes));
      // A field's value item may be longer than a typed value's room: it is cut there.
      const size_t whole = strnlen(item, sizeof value - 1);
      std::memcpy(value, item, whole);
      value[whole] = 0;
      r.secondKind = kValueText;
      r.secondWord = static_cast<uint16_t>(std::strlen(value));
      r.second.data = value;
      std::snprintf(first, sizeof first, "%s", text);
      std::snprintf(second, sizeof second, "%s", value);
      QueryValueListFilled = 0;
      break;
    }
    case 1:
      TextOf(operatorBox, op, kOperatorMax);
      std::memset(r.op, 0, sizeof r.op);
      std::memcpy(r.op, op, std::strlen(op));
      break;
    case 2:
      TextOf(valueBox, text, kValueTextMax);
      if (r.secondKind == kValueField) {
        r.second.field = FieldHandle(valueBox);
      } else {
        TextAnsiToMbcs(text, value, sizeof value);
        r.secondKind = kValueText;
        r.secondWord = static_cast<uint16_t>(std::strlen(value));
        r.second.data = value;
      }
      std::snprintf(second, sizeof second, "%s", text);
      break;
    default: return 0;
  }
  return NodeWrite(node, first, op, second, &r) != 0 ? kQwRefused : 0;
}

// --- the editor area ------------------------------------------------------------

// The editor areas: the control of each subclassed window and the
// procedure it had.
struct Area {
  HWND window;
  DlgControl* control;
  WNDPROC old;
};
constexpr int kAreasMax = 8;
Area g_areas[kAreasMax] = {};
Area* AreaOf(HWND w) {
  for (Area& a : g_areas)
    if (a.window == w && w != 0) return &a;
  return nullptr;
}
DlgControl* ControlOfWindow(HWND w) {
  const Area* a = AreaOf(w);
  return a != nullptr ? a->control : nullptr;
}

LRESULT CALLBACK QueryCriteriaAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ControlOfWindow(window);
  QueryControlData* d = DataOf(c);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window, &ps);
      if (c != nullptr && !Inactive(c) && d != nullptr && d->excludeWindow != 0 && IsWindow(d->excludeWindow)) {
        RECT client{}, away{};
        GetClientRect(window, &client);
        GetWindowRect(d->excludeWindow, &away);
        POINT corners[2] = {{away.left, away.top}, {away.right, away.bottom}};
        ScreenToClient(window, &corners[0]);
        ScreenToClient(window, &corners[1]);
        const HRGN all = CreateRectRgn(client.left, client.top, client.right, client.bottom);
        const HRGN hole = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        CombineRgn(all, all, hole, RGN_DIFF);
        SelectClipRgn(dc, all);
        DeleteObject(hole);
        DeleteObject(all);
      }
      RECT r{};
      GetClientRect(window, &r);
      const HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
      const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
      SelectObject(dc, oldBrush);
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (c != nullptr && d != nullptr && HIWORD(lParam) == kNoteCurrent) {
        if (d->pending) return 0;
        if (!Inactive(c)) QueryControlProc(c, DlgOwnerWindow(c), kQueryShowNode, 0, 0, 0);
        if (c->triggerCount != 0) DlgTriggerFire(c, kDlgEventRun);
        return 0;
      }
      if (c != nullptr && d != nullptr && HIWORD(lParam) == kNoteEdited) {
        // The value edited in place is held by the library: the node takes
        // a buffer of its own.
        const uint32_t node = static_cast<uint32_t>(wParam);
        char second[kNodeTextBytes] = {};
        CriteriaNodeRecord r{};
        char value[kTextValueBytes] = {};
        bool ok = NodeRead(node, nullptr, nullptr, second, &r) == 0;
        if (ok && r.secondKind == kValueText && r.second.data != nullptr) {
          std::snprintf(value, sizeof value, "%s", static_cast<const char*>(r.second.data));
          r.second.data = value;
          ok = NodeWrite(node, nullptr, nullptr, nullptr, &r) == 0;
        }
        if (!ok) CritCall(kCrNodeDeleteCurrent, d->tree);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      return SendMessage(GetParent(window), message, wParam, lParam);
    case kMsgElementOf:
      return c != nullptr ? static_cast<LRESULT>(FarRefOf(c)) : 0;
    case WM_NCDESTROY:
      if (Area* a = AreaOf(window)) {
        const WNDPROC old = a->old;
        *a = Area{};
        SetWindowProc(window, old);
        return old != nullptr ? CallWindowProc(old, window, message, wParam, lParam) : 0;
      }
      break;
    default:
      break;
  }
  const Area* a = AreaOf(window);
  if (a != nullptr && a->old != nullptr && a->old != QueryCriteriaAreaProc) return CallWindowProc(a->old, window, message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

void Subclass(HWND w, DlgControl* c) {
  if (Area* a = AreaOf(w)) {
    a->control = c;
    return;
  }
  for (Area& a : g_areas)
    if (a.window == 0) {
      a = Area{w, c, SetWindowProc(w, QueryCriteriaAreaProc)};
      return;
    }
}

int Register(HINSTANCE instance) {
  if (g_registered) return 0;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = QueryCriteriaAreaProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kAreaClass;
  if (!RegisterClass(&wc)) return -1;
  g_registered = true;
  return 0;
}

// --- the control's steps ---------------------------------------------------------

int QueryControlCreate(DlgControl* c, QueryControlData* d) {
  DlgHeader* h = DlgHeaderOf(c);
  HWND w = c->window;
  if (w == 0 && h != nullptr && h->window != 0) w = GetDlgItem(h->window, c->id);
  if (w == 0) return 0;
  c->window = w;
  Subclass(w, c);
  if (Inactive(c) || d == nullptr) return 0;
  RECT client{};
  GetClientRect(w, &client);
  const uint32_t tree = CriteriaEditorWindow(w, &client);
  if (tree == 0) return kQwOutOfMemory;
  d->tree = tree;
  QueryCurrentTree = d->tree;
  if (d->pending) {
    QueryCompanionsEnable(d, c, 0, true);
    return 0;
  }
  uint32_t criteria = 0;
  if (QaCall(kOrdRecordCriteria, &criteria) == 0 && criteria != 0) {
    d->criteria = criteria;
    TreeMode(tree, kTreeConverting);
    CritCall(kCrTreeLoad, tree, criteria);
    CriteriaTreeLoad(tree, criteria);
    TreeMode(tree, kTreeEditing);
    QueryControlProc(c, DlgOwnerWindow(c), kQueryShowNode, 0, 0, 0);
  } else {
    QueryNodeInsert(d, c, 1);
    QueryValueStateUpdate(d, c);
  }
  return 0;
}

void ValueFlagSet(DlgControl* c, QueryControlData* d) {
  if (c->flags & (0x200 | 0x400)) {
    d->valueFlag = 0;
  } else {
    uint16_t options = 0, mask = 0;
    QaCall(kOrdOptionsGet, &options, &mask);
    d->valueFlag = (options & kOptionNoValues) ? 0 : 1;
  }
}

int QueryControlRefresh(DlgControl* c, QueryControlData* d) {
  if (EditsQuery(c)) {
    char text[kQueryTextBytes] = {};
    const uint16_t status = (Flags(c) & kQueryPropertyFlag) ? kPropAskFlag : 0;
    if (PropertyGet(kPropFieldValue, 0, text, sizeof text, status) == 0) {
      text[kQueryTextBytes - 1] = '\0';
      if (QaCall(kOrdQueryText, static_cast<const char*>(text), QueryFlag(c)) != 0) {
        d->pending = 1;
      } else {
        d->pending = 0;
        DlgControlIndexCall(Element(c, d->fieldBox));
        DlgControlIndexCall(Element(c, d->operatorBox));
        QueryCompanionsReset(d, c, -1);
      }
    } else {
      if (QaCall(kOrdQueryText, "", QueryFlag(c)) == 0) QaCall(kOrdTableClose, uint16_t(0));
      d->pending = 1;
    }
  }
  ValueFlagSet(c, d);
  QueryValueListFilled = 0;
  return 0;
}

int QueryControlApply(DlgControl* c, QueryControlData* d, DlgControl* from) {
  DlgHeader* h = DlgHeaderOf(c);
  if (h != nullptr && h->flagWord == 2) return 0;
  char text[kQueryTextBytes] = {}, item[kQueryTextBytes] = {};
  QaCall(kOrdItemGet, kItemQuery, int16_t(-1), static_cast<char*>(item), uint16_t(kQueryTextBytes));
  DlgValueBlock block = {item, static_cast<uint16_t>(std::strlen(item)), text, kQueryTextBytes};
  To(from, 2081, 0, reinterpret_cast<LPARAM>(&block));
  text[kQueryTextBytes - 1] = '\0';
  int r = 0;
  if (d->pending) {
    r = QaCall(kOrdQueryText, static_cast<const char*>(text), QueryFlag(c));
    if (r != 0) {
      SetErrorMessage(static_cast<uint16_t>(r), nullptr);
    } else {
      QueryCompanionsEnable(d, c, 1, true);
      DlgControlIndexCall(Element(c, d->fieldBox));
      DlgControlIndexCall(Element(c, d->operatorBox));
      QueryCompanionsReset(d, c, -1);
      QueryNodeInsert(d, c, 1);
      d->pending = 0;
    }
  } else {
    r = QaCall(kOrdQuerySet, static_cast<const char*>(text), QueryFlag(c));
    if (r != 0) SetErrorMessage(static_cast<uint16_t>(r), nullptr);
  }
  if (r == 0) QueryValueStateUpdate(d, c);
  QueryValueListFilled = 0;
  return r;
}

// The tree goes with the dialog; a control that edits the query itself
// lets the assistant close its table.
void QueryControlFree(DlgControl* c, QueryControlData* d) {
  if (EditsQuery(c) && !d->pending) QaCall(kOrdTableClose, uint16_t(0));
  if (d->tree != 0) CritCall(kCrTreeDestroy, d->tree);
  if (QueryCurrentTree == d->tree) QueryCurrentTree = 0;
  d->tree = 0;
}

}  // namespace

uint32_t CriteriaEditorWindow(HWND window, const RECT* rect) {
  FontDescription normal{};
  normal.size = 8;
  std::snprintf(normal.face, sizeof normal.face, "%s", "HELV");
  FontDescription current = normal;
  current.style |= kFontBold;
  const HDC dc = GetDC(window);
  int failed = 0;
  const HFONT font = FontCreateFromDesc(&normal, dc, &failed);
  const HFONT bold = FontCreateFromDesc(&current, dc, &failed);
  if (dc != 0) ReleaseDC(window, dc);
  return TreeCreate(window, font, bold, rect);
}

int32_t QueryControlProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                         LPARAM lParam) {
  switch (message) {
    case kDlgClassInit: return Register(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      if (g_registered) UnregisterClass(kAreaClass, static_cast<HINSTANCE>(wParam));
      g_registered = false;
      return 0;
    default: break;
  }
  QueryControlData* d = DataOf(c);
  if (c == nullptr || d == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  const bool inactive = Inactive(c);
  switch (message) {
    case kDlgPrepare: {
      if (inactive) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      const int r = wParam == 0 ? QueryControlRefresh(c, d) : QueryControlApply(c, d, reinterpret_cast<DlgControl*>(lParam));
      DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      return r == kQwOutOfMemory ? -1 : 0;
    }
    case kDlgFreeData:
      QueryControlFree(c, d);
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    case kDlgApply: {
      const int r = QueryControlCreate(c, d);
      if (r != 0) return r == kQwOutOfMemory ? -1 : r;
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kQueryTree: {
      if (inactive) return 0;
      if (lParam != 0) *reinterpret_cast<uint32_t*>(lParam) = d->tree;
      return TreeCurrent(d->tree) == d->tree ? 1 : 0;
    }
    case kQueryCriteria:
      if (inactive) return 0;
      if (lParam != 0) *reinterpret_cast<uint32_t*>(lParam) = d->criteria;
      return d->criteria != 0 ? 1 : 0;
    case kQueryShowNode:
      if (inactive || d->pending) return 0;
      return QueryControlShowNode(d, c, wParam, lParam);
    case kQueryNodeCommand:
      if (inactive) return 0;
      if (wParam == kQueryNodeInsert) return QueryNodeInsert(d, c, static_cast<uint16_t>(lParam));
      if (wParam == kQueryNodeDelete) {
        const uint32_t node = TreeCurrent(d->tree);
        if (node != d->tree) CriteriaTreeReset(d->tree, node, 1);
        if (TreeCurrent(d->tree) == d->tree && EditsQuery(c)) To(Element(c, d->queryOnly), kDlgEnable, 0);
        return QueryControlProc(c, owner, kQueryShowNode, 0, 0, 0);
      }
      if (wParam == kQueryNodesClear) {
        CriteriaTreeReset(d->tree, 0, 1);
        QueryCompanionsClear(d, c);
        QueryCompanionsEnable(d, c, 0, false);
      }
      return 0;
    case kDlgForgetWindow: return 0;
    case kQueryInPlaceEnd: CritCall(kCrInPlaceEnd, wParam); return 0;
    default: return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  }
}

void QueryControlTreeSet(DlgControl* control, uint32_t tree) {
  QueryControlData* d = DataOf(control);
  if (d == nullptr) return;
  if (d->tree != 0 && d->tree != tree) CritCall(kCrTreeDestroy, d->tree);
  d->tree = tree;
  QueryCurrentTree = tree;
}

int QueryValueListFill(DlgControl* valueBox) {
  if (QueryValueListFilled == 1 || valueBox == nullptr) return 0;
  // The dialog's field box: its first item of type 5.
  DlgHeader* h = DlgHeaderOf(valueBox);
  int count = 0;
  DlgControl* top = h != nullptr ? DlgTopElements(h, &count) : nullptr;
  int16_t selection = -1;
  for (int i = 0; top != nullptr && i < count; ++i) {
    DlgControl* e = DlgElementAt(top, static_cast<uint16_t>(DlgOffsetOf(top) + i * int(sizeof(DlgControl))));
    if (e != nullptr && e->classNumber == 5) {
      selection = static_cast<int16_t>(To(e, CB_GETCURSEL));
      break;
    }
  }
  const uint32_t tree = QueryCurrentTree;
  const uint32_t node = TreeCurrent(tree);
  char kept[kNodeTextBytes] = {};
  if (node == tree || NodeRead(node, nullptr, nullptr, kept, nullptr) != 0) return kQwOutOfMemory;
  char* list[kValueListBytes / sizeof(char*) + 1] = {};
  int r = QaCall(kOrdValues, selection, static_cast<char**>(list), uint16_t(kValueListBytes));
  bool added = false;
  for (size_t i = 0; r == 0 && i < kValueListBytes / sizeof(char*) && list[i] != nullptr; ++i) {
    if (!added) To(valueBox, CB_RESETCONTENT);
    if (To(valueBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list[i])) < 0) r = kQwOutOfMemory;
    added = true;
  }
  if (added && To(valueBox, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(kept)) < 0)
    To(valueBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept));
  if (list[0] != nullptr) QaCall(kOrdListRelease, static_cast<char**>(list));
  QueryValueListFilled = 1;
  return r;
}

int QueryValueEditChanged(DlgControl* valueBox) {
  const uint32_t tree = QueryCurrentTree;
  const uint32_t node = TreeCurrent(tree);
  if (tree == 0 || node == tree) return 0;
  CriteriaNodeRecord r{};
  if (NodeRead(node, nullptr, nullptr, nullptr, &r) != 0) return -1;
  if (r.secondKind != kValueText && r.secondKind != kValueCode) return 0;
  char typed[kTextValueBytes] = {}, value[kTextValueBytes] = {};
  TextOf(valueBox, typed, kValueTextMax);
  TextAnsiToMbcs(typed, value, sizeof value);
  r.secondKind = kValueText;
  r.secondWord = static_cast<uint16_t>(std::strlen(value));
  r.second.data = value;
  return NodeWrite(node, nullptr, nullptr, typed, &r) != 0 ? -1 : 0;
}
