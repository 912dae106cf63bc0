// The criteria library's criteria trees: the conditions of a criterion as a
// list of nodes (the nodes of a row joined by AND, a node that begins a row
// joined to the rows before by OR), each with its two display texts, its
// operator and its record; a tree loads a grid and is written out into a
// new one. A tree made with a window has an editor: a child window listing
// the conditions, the current one marked; a click makes a condition
// current and tells the parent, and a double click opens the condition's
// value for editing in place.
#include <dqa/z5wdcrit.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

struct Node {
  uint32_t tree = 0;
  std::string first;
  std::string op;
  std::string second;
  uint32_t record = 0;   // a one-cell grid holding the node's record
};

struct Tree {
  uint16_t mode = 1;
  HWND editor = 0;
  HFONT font = 0;
  HFONT currentFont = 0;
  std::vector<uint32_t> nodes;   // in order
  uint32_t current = 0;
  uint32_t criteria = 0;
};

std::map<uint32_t, Tree>& trees() {
  static std::map<uint32_t, Tree> t;
  return t;
}
std::map<uint32_t, Node>& nodes() {
  static std::map<uint32_t, Node> n;
  return n;
}
// Trees and nodes are numbered from one counter, so that a handle names
// one or the other.
uint32_t g_lastHandle = 0x00A00000;
constexpr char kEditorClass[] = "Z5WDCRITEditor";
bool g_editorClass = false;

// The one value being edited in place: the edit control over its line and
// the node it belongs to. Only one editor has the focus at a time.
struct InPlace {
  HWND edit = 0;
  uint32_t node = 0;
  WNDPROC oldProc = nullptr;
};
InPlace g_inPlace;

Tree* treeOf(uint32_t h) {
  auto it = trees().find(h);
  return it == trees().end() ? nullptr : &it->second;
}
Node* nodeOf(uint32_t h) {
  auto it = nodes().find(h);
  return it == nodes().end() ? nullptr : &it->second;
}

bool rowStart(const Node& n) {
  CritCell c{};
  return CritCellRead(n.record, 1, 1, &c) == 0 && (c.firstWord & kCritNodeRowStart) != 0;
}

std::string nodeLine(const Node& n, uint16_t mode) {
  std::string op = n.op;
  if (mode == kCritTextCStyle && op == "<>") op = "!=";
  return n.first + op + n.second;
}

void editorRefresh(const Tree& t) {
  if (t.editor != 0 && IsWindow(t.editor)) InvalidateRect(t.editor, nullptr, TRUE);
}

uint32_t treeOfEditor(HWND h) {
  for (const auto& [id, t] : trees())
    if (t.editor == h) return id;
  return 0;
}

void editorPaint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const Tree* t = treeOf(treeOfEditor(h));
  if (t != nullptr) {
    RECT client{};
    GetClientRect(h, &client);
    HGDIOBJ old = t->font ? SelectObject(dc, t->font) : 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int step = tm.tmHeight + tm.tmExternalLeading;
    int y = 2;
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < t->nodes.size(); ++i) {
      const Node* n = nodeOf(t->nodes[i]);
      if (n == nullptr) continue;
      std::string line = (i == 0 ? std::string() : rowStart(*n) ? "OR " : "AND ") + nodeLine(*n, 0);
      const bool current = t->nodes[i] == t->current;
      if (current && t->currentFont) SelectObject(dc, t->currentFont);
      TextOut(dc, 4, y, line.c_str(), static_cast<int>(line.size()));
      if (current) {
        RECT r{client.left, static_cast<int16_t>(y), client.right, static_cast<int16_t>(y + step)};
        InvertRect(dc, &r);
        if (t->font) SelectObject(dc, t->font);
      }
      y += step;
    }
    if (old) SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

int lineStep(HWND h, const Tree& t) {
  HDC dc = GetDC(h);
  HGDIOBJ old = t.font ? SelectObject(dc, t.font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  return std::max(1, tm.tmHeight + tm.tmExternalLeading);
}

// The width of the start of a line up to its value, in the editor's font.
int valueOffset(HWND h, const Tree& t, size_t at) {
  const Node* n = nodeOf(t.nodes[at]);
  if (n == nullptr) return 4;
  const std::string head = (at == 0 ? std::string() : rowStart(*n) ? "OR " : "AND ") + n->first + n->op;
  HDC dc = GetDC(h);
  HGDIOBJ old = t.font ? SelectObject(dc, t.font) : 0;
  SIZE sz{};
  GetTextExtentPoint(dc, head.c_str(), static_cast<int>(head.size()), &sz);
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  return 4 + sz.cx;
}

// The line under a point of the editor, or -1.
int lineAt(HWND h, const Tree& t, LPARAM lp) {
  const int y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
  const int at = (y - 2) / lineStep(h, t);
  if (y < 2 || at < 0 || static_cast<size_t>(at) >= t.nodes.size()) return -1;
  return at;
}

void notifyCurrent(HWND h) {
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, kCritNoteCurrent));
}

// Ends the edit in place: with keep, the text becomes the node's value (a
// text value, whatever the value was before), the editor is repainted and
// its parent told which node was edited, so that it can give the value a
// buffer of its own. The state is taken first: destroying the edit control
// moves the focus, and that must not end the edit twice.
uint16_t inPlaceEnd(bool keep) {
  InPlace ended = g_inPlace;
  g_inPlace = InPlace{};
  if (ended.edit == 0) return 0;
  std::string text;
  if (keep && IsWindow(ended.edit)) {
    char buf[kCritNodeValueText] = {};
    GetWindowText(ended.edit, buf, static_cast<int>(sizeof buf));
    text = buf;
  }
  HWND editor = IsWindow(ended.edit) ? GetParent(ended.edit) : 0;
  if (IsWindow(ended.edit)) DestroyWindow(ended.edit);
  Node* n = nodeOf(ended.node);
  if (!keep || n == nullptr) return 0;
  CritCell c{};
  if (uint16_t r = CritCellRead(n->record, 1, 1, &c)) return r;
  std::string previous = std::move(n->second);
  n->second = std::move(text);
  c.secondKind = kOperandText;
  c.secondWord = 0;
  c.second.data = n->second.c_str();
  if (uint16_t r = CritCellStore(n->record, 1, 1, &c)) {
    n->second = std::move(previous);
    return r;
  }
  if (Tree* t = treeOf(n->tree)) editorRefresh(*t);
  if (editor != 0)
    if (HWND parent = GetParent(editor))
      SendMessage(parent, WM_COMMAND, kCritNoteEdited, static_cast<LPARAM>(ended.node));
  return 0;
}

LRESULT inPlaceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC old = g_inPlace.oldProc;
  if (h == g_inPlace.edit) {
    if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
      inPlaceEnd(wp == VK_RETURN);
      return 0;
    }
    if (msg == WM_KILLFOCUS) {
      const LRESULT r = CallWindowProc(old, h, msg, wp, lp);
      inPlaceEnd(true);
      return r;
    }
  }
  return old != nullptr ? CallWindowProc(old, h, msg, wp, lp) : DefWindowProc(h, msg, wp, lp);
}

// Opens the value of the node on a line of the editor in an edit control
// over the value's place.
void inPlaceBegin(HWND h, Tree& t, size_t at) {
  inPlaceEnd(true);
  Node* n = nodeOf(t.nodes[at]);
  if (n == nullptr) return;
  RECT client{};
  GetClientRect(h, &client);
  const int step = lineStep(h, t);
  const int x = std::min<int>(valueOffset(h, t, at), std::max<int>(4, client.right - 40));
  const int y = 2 + static_cast<int>(at) * step;
  // The border sits around the line, so that the text stays where it was.
  HWND edit = CreateWindow("edit", n->second.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, x - 2,
                           y - 2, std::max(40, client.right - x), step + 4, h, 0, 0, nullptr);
  if (edit == 0) return;
  if (t.font) SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(t.font), 0);
  SendMessage(edit, EM_LIMITTEXT, kCritNodeValueText - 1, 0);
  g_inPlace.edit = edit;
  g_inPlace.node = t.nodes[at];
  g_inPlace.oldProc = SetWindowProc(edit, &inPlaceProc);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SetFocus(edit);
}

LRESULT editorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      editorPaint(h);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Tree* t = treeOf(treeOfEditor(h));
      if (t == nullptr) return 0;
      // A click anywhere in the list ends an edit in place.
      inPlaceEnd(true);
      t = treeOf(treeOfEditor(h));
      if (t == nullptr) return 0;
      const int at = lineAt(h, *t, lp);
      if (at < 0) return 0;
      const bool changed = t->current != t->nodes[static_cast<size_t>(at)];
      t->current = t->nodes[static_cast<size_t>(at)];
      editorRefresh(*t);
      if (changed || msg == WM_LBUTTONDOWN) notifyCurrent(h);
      if (msg == WM_LBUTTONDBLCLK) {
        t = treeOf(treeOfEditor(h));
        if (t != nullptr && static_cast<size_t>(at) < t->nodes.size()) inPlaceBegin(h, *t, static_cast<size_t>(at));
      }
      return 0;
    }
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

// The record a node keeps: the caller's, or texts on both sides.
uint16_t recordStore(Node& n, const CritCell* rec) {
  CritCell c{};
  if (rec != nullptr) {
    c = *rec;
  } else {
    c.firstKind = kOperandText;
    c.first.data = n.first.c_str();
    std::strncpy(c.op, n.op.c_str(), sizeof c.op - 1);
    c.secondKind = kOperandText;
    c.second.data = n.second.c_str();
  }
  if (n.record == 0) {
    uint16_t r = CritGridCreate(1, 1, &n.record, 0);
    if (r == 0) r = CritGridAddColumn(n.record, 0);
    if (r == 0) r = CritGridAddRow(n.record, 0);
    if (r != 0) {
      CritGridDestroy(&n.record);
      return r;
    }
  }
  return CritCellStore(n.record, 1, 1, &c);
}

void nodeFree(uint32_t h) {
  Node* n = nodeOf(h);
  if (n == nullptr) return;
  // A node that goes takes its edit in place with it.
  if (g_inPlace.node == h) inPlaceEnd(false);
  CritGridDestroy(&n->record);
  nodes().erase(h);
}

bool copyText(char* to, const std::string& from, size_t size) {
  if (to == nullptr) return true;
  if (from.size() >= size) return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

bool takeText(std::string* to, const char* from, size_t size) {
  if (from == nullptr) return true;
  const size_t n = strnlen(from, size);
  if (n >= size) return false;
  to->assign(from, n);
  return true;
}

}  // namespace

uint32_t CritTreeCreate(HWND window, HFONT font, HFONT currentFont, const RECT* rect) {
  try {
    const uint32_t h = ++g_lastHandle;
    Tree& t = trees()[h];
    t.font = font;
    t.currentFont = currentFont;
    if (window != 0) {
      if (!g_editorClass) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &editorProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kEditorClass;
        g_editorClass = RegisterClass(&wc) != 0;
      }
      RECT r = rect != nullptr ? *rect : RECT{0, 0, 200, 100};
      t.editor = g_editorClass ? CreateWindow(kEditorClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, r.left, r.top,
                                              r.right - r.left, r.bottom - r.top, window, 0, 0, nullptr)
                               : 0;
      if (t.editor == 0) {
        trees().erase(h);
        return 0;
      }
    }
    return h;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

uint16_t CritTreeDestroy(uint32_t tree) {
  Tree* t = treeOf(tree);
  if (t == nullptr) return kCritBadCell;
  if (const Node* n = nodeOf(g_inPlace.node); n != nullptr && n->tree == tree) inPlaceEnd(false);
  t = treeOf(tree);
  for (uint32_t n : t->nodes) nodeFree(n);
  if (t->editor != 0 && IsWindow(t->editor)) DestroyWindow(t->editor);
  trees().erase(tree);
  // The editor's procedure lives in this library, which may be freed once
  // no tree is left: its class goes with the last tree.
  if (trees().empty() && g_editorClass) {
    UnregisterClass(kEditorClass, 0);
    g_editorClass = false;
  }
  return 0;
}

uint16_t CritTreeMode(uint32_t tree, uint16_t mode) {
  Tree* t = treeOf(tree);
  if (t == nullptr) return 0;
  const uint16_t previous = t->mode;
  t->mode = mode;
  return previous;
}

uint16_t CritNodeInsert(uint16_t position, uint32_t at, const char* first, const char* op, const char* second,
                        const CritCell* record, uint16_t size) {
  if (record != nullptr && size < kCritCellWireSize) return kCritBadCell;
  uint32_t treeId = treeOf(at) != nullptr ? at : 0;
  if (Node* n = nodeOf(at)) treeId = n->tree;
  Tree* t = treeOf(treeId);
  if (t == nullptr) return kCritBadCell;
  Node fresh;
  fresh.tree = treeId;
  if (!takeText(&fresh.first, first, kCritNodeTextSize) || !takeText(&fresh.op, op, sizeof(CritCell{}.op)) ||
      !takeText(&fresh.second, second, kCritNodeTextSize))
    return kCritBadCell;
  try {
    const uint32_t h = ++g_lastHandle;
    Node& n = nodes()[h] = std::move(fresh);
    if (uint16_t r = recordStore(n, record)) {
      nodeFree(h);
      return r;
    }
    auto where = t->nodes.end();
    if (at == treeId) {
      where = position == 0 ? t->nodes.begin() : t->nodes.end();
    } else {
      where = std::find(t->nodes.begin(), t->nodes.end(), at);
      if (position != 0 && where != t->nodes.end()) ++where;
    }
    t->nodes.insert(where, h);
    t->current = h;
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  editorRefresh(*t);
  return 0;
}

uint16_t CritNodeRead(uint32_t node, char* first, char* op, char* second, CritCell* record, uint16_t size) {
  const Node* n = nodeOf(node);
  if (n == nullptr || (record != nullptr && size < kCritCellWireSize)) return kCritBadCell;
  if (!copyText(first, n->first, kCritNodeTextSize) || !copyText(op, n->op, sizeof(CritCell{}.op)) ||
      !copyText(second, n->second, kCritNodeTextSize))
    return kCritBadCell;
  if (record != nullptr) return CritCellRead(n->record, 1, 1, record);
  return 0;
}

uint16_t CritNodeWrite(uint32_t node, const char* first, const char* op, const char* second, const CritCell* record,
                       uint16_t size) {
  Node* n = nodeOf(node);
  if (n == nullptr || (record != nullptr && size < kCritCellWireSize)) return kCritBadCell;
  Node edited = *n;
  if (!takeText(&edited.first, first, kCritNodeTextSize) || !takeText(&edited.op, op, sizeof(CritCell{}.op)) ||
      !takeText(&edited.second, second, kCritNodeTextSize))
    return kCritBadCell;
  if (record != nullptr)
    if (uint16_t r = CritCellStore(n->record, 1, 1, record)) return r;
  n->first = std::move(edited.first);
  n->op = std::move(edited.op);
  n->second = std::move(edited.second);
  if (Tree* t = treeOf(n->tree)) editorRefresh(*t);
  return 0;
}

uint16_t CritNodeDelete(uint32_t node) {
  Node* n = nodeOf(node);
  if (n == nullptr) return kCritBadCell;
  Tree* t = treeOf(n->tree);
  if (t != nullptr) {
    auto it = std::find(t->nodes.begin(), t->nodes.end(), node);
    if (it != t->nodes.end()) it = t->nodes.erase(it);
    if (t->current == node) t->current = it != t->nodes.end() ? *it : t->nodes.empty() ? 0 : t->nodes.back();
    editorRefresh(*t);
  }
  nodeFree(node);
  return 0;
}

uint16_t CritNodeDeleteCurrent(uint32_t tree) {
  Tree* t = treeOf(tree);
  if (t == nullptr || t->current == 0) return kCritBadCell;
  return CritNodeDelete(t->current);
}

uint16_t CritTreeAttach(uint32_t tree, uint32_t criteria) {
  Tree* t = treeOf(tree);
  if (t == nullptr) return kCritBadCell;
  t->criteria = criteria;
  return 0;
}

uint16_t CritTreeLoad(uint32_t tree, uint32_t criteria) {
  Tree* t = treeOf(tree);
  if (t == nullptr) return kCritBadCell;
  uint16_t cells = 0, columns = 0, rows = 0, w4 = 0, w5 = 0;
  if (uint16_t r = CritGridSize(criteria, &cells, &columns, &rows, &w4, &w5)) return r;
  for (uint32_t n : t->nodes) nodeFree(n);
  t->nodes.clear();
  t->current = 0;
  t->criteria = criteria;
  for (uint16_t row = 1; row <= rows; ++row) {
    bool first = true;
    for (uint16_t c = 1; c <= columns; ++c) {
      uint16_t word = 0, present = 0;
      if (CritCellPresent(criteria, c, row, &word, &present) != 0 || !present) continue;
      CritCell cell{};
      if (uint16_t r = CritCellRead(criteria, c, row, &cell)) return r;
      cell.firstWord = static_cast<uint16_t>(first && row > 1 ? cell.firstWord | kCritNodeRowStart
                                                              : cell.firstWord & ~kCritNodeRowStart);
      first = false;
      if (uint16_t r = CritNodeInsert(1, tree, "", cell.op, "", &cell, kCritCellWireSize)) return r;
    }
  }
  t = treeOf(tree);
  t->current = t->nodes.empty() ? 0 : t->nodes.front();
  editorRefresh(*t);
  return 0;
}

uint16_t CritTreeText(uint32_t tree, uint16_t mode, char* out, uint16_t size) {
  const Tree* t = treeOf(tree);
  if (t == nullptr || out == nullptr || size == 0) return kCritBadCell;
  std::string text;
  for (size_t i = 0; i < t->nodes.size(); ++i) {
    const Node* n = nodeOf(t->nodes[i]);
    if (n == nullptr) continue;
    if (i > 0) text += rowStart(*n) ? " #OR# " : " #AND# ";
    text += nodeLine(*n, mode);
  }
  // The text is cut to the caller's room, its terminator included.
  const size_t len = std::min<size_t>(text.size(), size - 1u);
  std::memcpy(out, text.data(), len);
  out[len] = '\0';
  return 0;
}

uint16_t CritNodeSelect(uint32_t node) {
  const Node* n = nodeOf(node);
  Tree* t = n ? treeOf(n->tree) : nullptr;
  if (t == nullptr) return kCritBadCell;
  t->current = node;
  editorRefresh(*t);
  return 0;
}

uint32_t CritTreeCurrent(uint32_t tree) {
  const Tree* t = treeOf(tree);
  return t != nullptr && t->current != 0 ? t->current : tree;
}

uint16_t CritTreeToCriteria(uint32_t tree, uint32_t* criteria) {
  const Tree* t = treeOf(tree);
  if (t == nullptr || criteria == nullptr) return kCritBadCell;
  *criteria = 0;
  // Rows of the nodes, each starting where a node begins a row.
  std::vector<std::vector<uint32_t>> rows;
  for (uint32_t h : t->nodes) {
    const Node* n = nodeOf(h);
    if (n == nullptr) continue;
    if (rows.empty() || rowStart(*n)) rows.emplace_back();
    rows.back().push_back(h);
  }
  size_t columns = 0;
  for (const auto& r : rows) columns = std::max(columns, r.size());
  uint32_t grid = 0;
  uint16_t e = CritGridCreate(static_cast<uint16_t>(rows.size()), static_cast<uint16_t>(columns), &grid, 0);
  for (size_t i = 0; e == 0 && i < columns; ++i) e = CritGridAddColumn(grid, 0);
  for (size_t i = 0; e == 0 && i < rows.size(); ++i) e = CritGridAddRow(grid, 0);
  for (size_t r = 0; e == 0 && r < rows.size(); ++r)
    for (size_t c = 0; e == 0 && c < rows[r].size(); ++c) {
      CritCell cell{};
      e = CritCellRead(nodeOf(rows[r][c])->record, 1, 1, &cell);
      cell.firstWord = static_cast<uint16_t>(cell.firstWord & ~kCritNodeRowStart);
      if (e == 0) e = CritCellStore(grid, static_cast<uint16_t>(c + 1), static_cast<uint16_t>(r + 1), &cell);
    }
  if (e != 0) {
    if (grid != 0) CritGridDestroy(&grid);
    return e;
  }
  *criteria = grid;
  return 0;
}

uint16_t CritCriteriaFree(uint32_t* criteria) { return CritGridDestroy(criteria); }

uint16_t CritNodeValues(uint32_t node, uint32_t, CritCell* record) {
  const Node* n = nodeOf(node);
  if (n == nullptr || record == nullptr) return kCritBadCell;
  // The caller's value buffers (by kind: text 513, code 1,101 bytes) are
  // filled; field values give their handles.
  void* firstBuffer = const_cast<void*>(record->first.data);
  void* secondBuffer = const_cast<void*>(record->second.data);
  CritCell stored{};
  if (uint16_t r = CritCellRead(n->record, 1, 1, &stored)) return r;
  auto fillSide = [](uint8_t kind, uint16_t word, const CritOperand& from, void* buffer, CritOperand* to) {
    if (kind == kOperandField) {
      to->field = from.field;
      return true;
    }
    if (kind == kOperandNone) return true;
    if (buffer == nullptr || from.data == nullptr) return false;
    const size_t n = kind == kOperandCode ? word : std::strlen(static_cast<const char*>(from.data)) + 1;
    if (n > (kind == kOperandCode ? kCritCellBytes : kCritNodeValueText)) return false;
    std::memcpy(buffer, from.data, n);
    to->data = buffer;
    return true;
  };
  CritCell out = stored;
  if (!fillSide(stored.firstKind, stored.firstWord, stored.first, firstBuffer, &out.first) ||
      !fillSide(stored.secondKind, stored.secondWord, stored.second, secondBuffer, &out.second))
    return kCritBadCell;
  out.firstWord = static_cast<uint16_t>(out.firstWord & ~kCritNodeRowStart);
  *record = out;
  return 0;
}

uint32_t CritNodeNext(uint32_t previous, uint32_t tree) {
  const Tree* t = treeOf(tree);
  if (t == nullptr || t->nodes.empty()) return 0;
  if (previous == 0 || previous == tree) return t->nodes.front();
  auto it = std::find(t->nodes.begin(), t->nodes.end(), previous);
  if (it == t->nodes.end() || ++it == t->nodes.end()) return 0;
  return *it;
}

uint16_t CritInPlaceEnd(uint16_t keep) { return inPlaceEnd(keep != 0); }

uint32_t CritInPlaceNode() { return g_inPlace.edit != 0 ? g_inPlace.node : 0; }

HWND CritInPlaceEdit() { return g_inPlace.edit; }

uint16_t CritTreeWriteOut(uint32_t tree) {
  // The editor changes nothing in place: the nodes hold every edit already.
  return treeOf(tree) != nullptr ? 0 : kCritBadCell;
}

HWND CritTreeEditor(uint32_t tree) {
  const Tree* t = treeOf(tree);
  return t ? t->editor : 0;
}

size_t CritLiveTrees() { return trees().size(); }
