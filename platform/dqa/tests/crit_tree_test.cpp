// Criteria trees: conditions as nodes, loaded from a grid and written out
// into a new one, walked and edited; the editor window of a tree.
#include <dqa/z5wdcrit.h>
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Only the pointer is kept. A null text is fine where the caller replaces the second operand
// before using the cell.
CritCell valueCell(uint32_t field, const char* op, const char* text) {
  CritCell c{};
  c.firstKind = kOperandField;
  c.first.field = field;
  std::strncpy(c.op, op, sizeof c.op - 1);
  c.secondKind = kOperandText;
  c.second.data = text;
  return c;
}

// Holds one tree and up to two grids, where a zero handle means nothing to release. A test that
// destroys its tree itself must set the member back to 0, or teardown destroys it a second time
// and fails.
class Tree : public ::testing::Test {
 protected:
  void TearDown() override {
    if (tree != 0) {
      EXPECT_EQ(CritTreeDestroy(tree), 0);
    }
    // Iterates over addresses because CritCriteriaFree takes a pointer to the handle.
    for (uint32_t* g : {&grid, &back}) {
      if (*g != 0) {
        EXPECT_EQ(CritCriteriaFree(g), 0);
      }
    }
    EXPECT_EQ(CritLiveTrees(), 0u);
    EXPECT_EQ(CritLiveGrids(), 0u);
  }
  // Row 1: field 7 > 2 AND field 8 = "n3"; row 2: field 7 < 1.
  void makeGrid() {
    ASSERT_EQ(CritGridCreate(2, 2, &grid, 0), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CritGridAddColumn(grid, 0), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CritGridAddRow(grid, 0), 0);
    // Column 2 of row 2 is left empty on purpose: three cells in a two by two grid show how a gap
    // is handled.
    CritCell a = valueCell(7, ">", "2"), b = valueCell(8, "=", "\"n3\""), c = valueCell(7, "<", "1");
    ASSERT_EQ(CritCellStore(grid, 1, 1, &a), 0);
    ASSERT_EQ(CritCellStore(grid, 2, 1, &b), 0);
    ASSERT_EQ(CritCellStore(grid, 1, 2, &c), 0);
  }
  // Passing the tree as its own starting point yields the first node, and 0 ends the walk. The cap
  // of 10 turns a chain that loops into a wrong count instead of a hang.
  std::vector<uint32_t> walk() {
    std::vector<uint32_t> out;
    for (uint32_t n = CritNodeNext(tree, tree); n != 0 && out.size() < 10; n = CritNodeNext(n, tree)) out.push_back(n);
    return out;
  }
  // Uses EXPECT because an ASSERT cannot return from a function with a result; on failure the
  // caller compares whatever the buffer holds.
  std::string text(uint16_t mode = 0) {
    char buf[256] = {};
    EXPECT_EQ(CritTreeText(tree, mode, buf, sizeof buf), 0);
    return buf;
  }
  uint32_t tree = 0, grid = 0, back = 0;
};

TEST_F(Tree, AGridLoadsAsRowsOfNodesAndWritesOutTheSame) {
  makeGrid();
  tree = CritTreeCreate(0, 0, 0, nullptr);
  ASSERT_NE(tree, 0u);
  EXPECT_EQ(CritTreeCurrent(tree), tree) << "no node: the tree itself";
  ASSERT_EQ(CritTreeLoad(tree, grid), 0);
  const std::vector<uint32_t> nodes = walk();
  // One node per filled cell, row by row: (1,1), (2,1), (1,2). The empty cell makes none.
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(CritTreeCurrent(tree), nodes[0]);
  // The display texts are the caller's to give.
  const char* names[] = {"AMOUNT", "NAME", "AMOUNT"};
  const char* values[] = {"2", "\"n3\"", "1"};
  // The null operator leaves the one loaded from the grid in place, so the text below shows >, =
  // and < without their being written here.
  for (size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(CritNodeWrite(nodes[i], names[i], nullptr, values[i], nullptr, 0), 0);
  // Conditions of one row are joined by AND, and a new row starts with OR.
  EXPECT_EQ(text(), "AMOUNT>2 #AND# NAME=\"n3\" #OR# AMOUNT<1");
  CritCell rec{};
  char op[4] = {};
  ASSERT_EQ(CritNodeRead(nodes[1], nullptr, op, nullptr, &rec, sizeof rec), 0);
  EXPECT_STREQ(op, "=");
  EXPECT_EQ(+rec.first.field, 8u);
  EXPECT_STREQ(static_cast<const char*>(rec.second.data), "\"n3\"");
  // This creates a second grid, separate from the one loaded; teardown frees it through back.
  ASSERT_EQ(CritTreeToCriteria(tree, &back), 0);
  uint16_t cells = 0, columns = 0, rows = 0, w4 = 0, w5 = 0;
  ASSERT_EQ(CritGridSize(back, &cells, &columns, &rows, &w4, &w5), 0);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 2);
  for (auto [c, r, field, o] : std::vector<std::tuple<uint16_t, uint16_t, uint32_t, std::string>>{
           {1, 1, 7, ">"}, {2, 1, 8, "="}, {1, 2, 7, "<"}}) {
    CritCell cell{};
    ASSERT_EQ(CritCellRead(back, c, r, &cell), 0);
    EXPECT_EQ(+cell.first.field, field);
    EXPECT_EQ(std::string(cell.op), o);
    // The row start bit must not reach the written cells, whose row number already says where they
    // belong.
    EXPECT_EQ(cell.firstWord & kCritNodeRowStart, 0);
  }
  uint16_t word = 0, present = 9;
  ASSERT_EQ(CritCellPresent(back, 2, 2, &word, &present), 0);
  EXPECT_EQ(present, 0);
}

TEST_F(Tree, NodesAreInsertedEditedAndDeletedAroundTheCurrentOne) {
  tree = CritTreeCreate(0, 0, 0, nullptr);
  // A first argument of 1 inserts after the given node and 0 before it; the tree itself serves as
  // the anchor while it has no nodes. The new node becomes current, which is how its handle is
  // obtained. A, then B after A, then C before A gives C, A, B.
  ASSERT_EQ(CritNodeInsert(1, tree, "A", ">", "1", nullptr, 0), 0);
  const uint32_t a = CritTreeCurrent(tree);
  ASSERT_EQ(CritNodeInsert(1, a, "B", "<>", "2", nullptr, 0), 0);
  const uint32_t b = CritTreeCurrent(tree);
  ASSERT_EQ(CritNodeInsert(0, a, "C", "=", "3", nullptr, 0), 0);
  EXPECT_EQ(text(), "C=3 #AND# A>1 #AND# B<>2");
  // The mode changes only how the operator is spelled: <> becomes != in the text, while the node
  // keeps its own.
  EXPECT_EQ(text(kCritTextCStyle), "C=3 #AND# A>1 #AND# B!=2");
  // Null parts stay as they were; the mode answers the previous one.
  ASSERT_EQ(CritNodeWrite(b, nullptr, "<", nullptr, nullptr, 0), 0);
  EXPECT_EQ(text(), "C=3 #AND# A>1 #AND# B<2");
  EXPECT_EQ(CritTreeMode(tree, 3), 1);
  EXPECT_EQ(CritTreeMode(tree, 2), 3);
  ASSERT_EQ(CritNodeSelect(a), 0);
  // Deleting A from C, A, B leaves C, B with B current.
  ASSERT_EQ(CritNodeDeleteCurrent(tree), 0);
  EXPECT_EQ(CritTreeCurrent(tree), b) << "the next node becomes current";
  ASSERT_EQ(CritNodeDelete(b), 0);
  EXPECT_EQ(text(), "C=3");
  // B was the last node, so deleting it made the one before it, C, current; this call therefore
  // removes C and empties the tree.
  ASSERT_EQ(CritNodeDeleteCurrent(tree), 0);
  EXPECT_EQ(CritTreeCurrent(tree), tree);
  EXPECT_TRUE(walk().empty());
  // With no nodes the current handle is the tree itself, which this call does not delete.
  EXPECT_EQ(CritNodeDeleteCurrent(tree), kCritBadCell);
  EXPECT_EQ(CritNodeRead(a, nullptr, nullptr, nullptr, nullptr, 0), kCritBadCell) << "a deleted node";
}

TEST_F(Tree, TextsAndValuesAreFilledWithinTheirRoom) {
  tree = CritTreeCreate(0, 0, 0, nullptr);
  // Exactly kCritNodeTextSize characters leave no room for the terminator, so the text is one byte
  // too long.
  const std::string longText(kCritNodeTextSize, 'x');
  EXPECT_EQ(CritNodeInsert(1, tree, longText.c_str(), "=", "1", nullptr, 0), kCritBadCell);
  EXPECT_EQ(CritNodeInsert(1, tree, "A", "=", "1", nullptr, 0), 0);
  const uint32_t a = CritTreeCurrent(tree);
  EXPECT_EQ(CritNodeInsert(1, a, "B", "=", "1", nullptr, kCritCellWireSize - 1), 0) << "no record: no size";
  CritCell small{};
  EXPECT_EQ(CritNodeRead(a, nullptr, nullptr, nullptr, &small, kCritCellWireSize - 1), kCritBadCell);
  EXPECT_EQ(CritNodeInsert(5, 0xBAD, "A", "=", "1", nullptr, 0), kCritBadCell);
  // A code value goes into the caller's 1,101-byte buffer; a text into 513.
  const uint8_t code[] = {1, 2, 3};
  CritCell withCode = valueCell(9, "=", nullptr);
  withCode.secondKind = kOperandCode;
  withCode.secondWord = sizeof code;
  withCode.second.data = code;
  ASSERT_EQ(CritNodeWrite(a, nullptr, nullptr, nullptr, &withCode, sizeof withCode), 0);
  std::vector<uint8_t> buffer(1101, 0);
  CritCell rec{};
  // The pointer is input here: it names the buffer that receives the code bytes, and it must still
  // be the same after the call.
  rec.second.data = buffer.data();
  ASSERT_EQ(CritNodeValues(a, 0, &rec), 0);
  EXPECT_EQ(static_cast<const void*>(rec.second.data), static_cast<const void*>(buffer.data()));
  EXPECT_EQ(buffer[2], 3);
  EXPECT_EQ(+rec.first.field, 9u);
  // Clearing the record also drops the buffer pointer, which is what the next call has to refuse.
  rec = CritCell{};
  EXPECT_EQ(CritNodeValues(a, 0, &rec), kCritBadCell) << "a code value without a buffer";
  char out[8] = {};
  ASSERT_EQ(CritTreeText(tree, 0, out, sizeof out), 0);
  // Eight bytes hold seven characters and the terminator: a longer text is cut to fit and the call
  // still succeeds.
  EXPECT_EQ(std::strlen(out), sizeof out - 1);
}

// The window an editor sits in: the test's class, grey, 260 by 100.
HWND HostWindow(WNDCLASS* wc, const char* name) {
  // The caller sets the window procedure, and any extra window bytes, before calling. Each test
  // passes its own class name, as a class stays registered after its window is gone.
  wc->hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc->lpszClassName = name;
  RegisterClass(wc);
  return CreateWindow(name, "criteria", WS_POPUP | WS_VISIBLE, 0, 0, 260, 100, 0, 0, 0, nullptr);
}

TEST_F(Tree, TheEditorListsTheConditionsAndAClickMakesOneCurrent) {
  WNDCLASS wc{};
  // A lambda converts to a window procedure only if it captures nothing, so the result is left in
  // the window's extra bytes. This notification code arrives in the high word of lParam.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND && HIWORD(LPARAM32(l)) == kCritNoteCurrent) SetWindowLong(h, 0, 1);
    return DefWindowProc(h, m, w, l);
  };
  // Room for the one long that the procedure sets at offset 0; it starts at zero, so 1 means the
  // notification came.
  wc.cbWndExtra = 4;
  HWND host = HostWindow(&wc, "CritTreeHost");
  ASSERT_NE(host, 0);
  RECT area{4, 4, 250, 90};
  tree = CritTreeCreate(host, 0, 0, &area);
  ASSERT_NE(tree, 0u);
  HWND editor = CritTreeEditor(tree);
  ASSERT_NE(editor, 0);
  EXPECT_EQ(GetParent(editor), host);
  makeGrid();
  ASSERT_EQ(CritTreeLoad(tree, grid), 0);
  const std::vector<uint32_t> nodes = walk();
  const char* names[] = {"AMOUNT", "NAME", "AMOUNT"};
  const char* values[] = {"2", "\"n3\"", "1"};
  for (size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(CritNodeWrite(nodes[i], names[i], nullptr, values[i], nullptr, 0), 0);
  // Painting both windows now makes the capture show the conditions, as no message loop runs here
  // to do it.
  UpdateWindow(host);
  UpdateWindow(editor);
  EXPECT_TRUE(UserCaptureWindowPng(host, (std::string(VLX_TEST_TMP) + "/crit_editor.png").c_str()));
  // A click on the third line.
  HDC dc = GetDC(editor);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(editor, dc);
  // Lines start 2 pixels down and count from 0; the extra pixel lands inside the line. With a line
  // height of 16, the third line gives 2 + 32 + 1 = 35.
  const int y = 2 + 2 * (tm.tmHeight + tm.tmExternalLeading) + 1;
  SendMessage(editor, WM_LBUTTONDOWN, 0, MAKELPARAM(5, y));
  EXPECT_EQ(CritTreeCurrent(tree), nodes[2]);
  EXPECT_EQ(GetWindowLong(host, 0), 1) << "the parent is told";
  EXPECT_EQ(CritTreeDestroy(tree), 0);
  tree = 0;
  EXPECT_FALSE(IsWindow(editor));
  // The editor's class goes with the last tree and comes back with the next.
  WNDCLASS info{};
  EXPECT_FALSE(GetClassInfo(0, "Z5WDCRITEditor", &info));
  tree = CritTreeCreate(host, 0, 0, &area);
  EXPECT_NE(CritTreeEditor(tree), 0);
  // The editor is a child of the host and goes with it, so teardown then destroys a tree whose
  // window no longer exists.
  DestroyWindow(host);
}

// How an edit in place of a condition's value ends, and what is left.
struct InPlaceCase {
  // Names the case in failure traces and also selects the branch that ends the edit.
  const char* how;
  bool kept;
};

TEST_F(Tree, ADoubleClickEditsAConditionsValueInPlace) {
  // Static because the window procedure captures nothing and could not reach an ordinary local. It
  // outlives each case, so the loop resets it.
  static uint32_t edited = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Here the code is the whole of wParam and lParam carries the node, unlike the notification of
    // a new current node.
    if (m == WM_COMMAND && w == kCritNoteEdited) edited = static_cast<uint32_t>(l);
    return DefWindowProc(h, m, w, l);
  };
  HWND host = HostWindow(&wc, "CritInPlaceHost");
  ASSERT_NE(host, 0);
  RECT area{4, 4, 250, 90};
  tree = CritTreeCreate(host, 0, 0, &area);
  ASSERT_NE(tree, 0u);
  HWND editor = CritTreeEditor(tree);
  makeGrid();
  ASSERT_EQ(CritTreeLoad(tree, grid), 0);
  const std::vector<uint32_t> nodes = walk();
  ASSERT_EQ(nodes.size(), 3u);
  const char* names[] = {"AMOUNT", "NAME", "AMOUNT"};
  const char* values[] = {"2", "\"n3\"", "1"};
  for (size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(CritNodeWrite(nodes[i], names[i], nullptr, values[i], nullptr, 0), 0);
  HDC dc = GetDC(editor);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(editor, dc);
  const int step = tm.tmHeight + tm.tmExternalLeading;
  // Lines count from 0, so lineY(1) falls on the second condition, nodes[1].
  auto lineY = [&](int line) { return static_cast<WORD>(2 + line * step + 1); };

  const InPlaceCase cases[] = {
      {"enter", true}, {"escape", false}, {"ordinal keeps", true}, {"ordinal drops", false}, {"click elsewhere", true},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.how);
    edited = 0;
    // A case that keeps its edit leaves "n4" behind; without this reset the next one would not
    // start from "n3".
    ASSERT_EQ(CritNodeWrite(nodes[1], nullptr, nullptr, "\"n3\"", nullptr, 0), 0);
    SendMessage(editor, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, lineY(1)));
    EXPECT_EQ(CritTreeCurrent(tree), nodes[1]);
    ASSERT_EQ(CritInPlaceNode(), nodes[1]);
    HWND edit = CritInPlaceEdit();
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(GetParent(edit), editor);
    char shown[64] = {};
    GetWindowText(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "\"n3\"") << "the edit starts from the value";
    if (std::string(c.how) == "enter") {
      UpdateWindow(host);
      UpdateWindow(editor);
      UpdateWindow(edit);
      EXPECT_TRUE(UserCaptureWindowPng(host, (std::string(VLX_TEST_TMP) + "/crit_inplace.png").c_str()));
    }
    // Changes only the edit control; the node keeps its old value until the edit ends.
    SetWindowText(edit, "\"n4\"");
    const std::string how = c.how;
    if (how == "enter") {
      // Sent straight to the control, so the key takes effect before the call returns and needs
      // neither focus nor a message loop.
      SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
    } else if (how == "escape") {
      SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (how == "ordinal keeps") {
      EXPECT_EQ(CritInPlaceEnd(1), 0);
    } else if (how == "ordinal drops") {
      EXPECT_EQ(CritInPlaceEnd(0), 0);
    } else {
      // A click on another line of the editor ends the edit and keeps the new text.
      SendMessage(editor, WM_LBUTTONDOWN, 0, MAKELPARAM(5, lineY(2)));
    }
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(CritInPlaceNode(), 0u);
    char second[kCritNodeTextSize] = {};
    CritCell rec{};
    ASSERT_EQ(CritNodeRead(nodes[1], nullptr, nullptr, second, &rec, kCritCellWireSize), 0);
    EXPECT_STREQ(second, c.kept ? "\"n4\"" : "\"n3\"");
    EXPECT_EQ(edited, c.kept ? nodes[1] : 0u) << "the parent is told of a kept edit only";
    if (c.kept) {
      // A kept edit must reach the stored record as well as the display text, or a grid written
      // from the tree would carry the old value.
      EXPECT_EQ(rec.secondKind, kOperandText);
      EXPECT_STREQ(static_cast<const char*>(rec.second.data), "\"n4\"");
      EXPECT_EQ(rec.firstKind, kOperandField) << "the field side stays";
      EXPECT_EQ(+rec.first.field, 8u);
    }
  }
  EXPECT_EQ(CritInPlaceEnd(1), 0) << "nothing is being edited";
  // A condition deleted while its value is edited takes the edit with it;
  // so does the tree.
  SendMessage(editor, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, lineY(0)));
  HWND edit = CritInPlaceEdit();
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(CritNodeDelete(nodes[0]), 0);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(CritInPlaceNode(), 0u);
  SendMessage(editor, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, lineY(0)));
  edit = CritInPlaceEdit();
  ASSERT_TRUE(IsWindow(edit));
  // Destroyed with the edit still open, to show that the tree closes it and clears the in-place
  // node.
  EXPECT_EQ(CritTreeDestroy(tree), 0);
  tree = 0;
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(CritInPlaceNode(), 0u);
  DestroyWindow(host);
}

}  // namespace
