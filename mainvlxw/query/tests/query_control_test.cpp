// The query control (class 74) in the started program: created in a
// dialog's window with its companions, it puts the criteria library's
// editor into its area, inserts conditions made of the companions, shows
// the current condition in them, fills the value box from the assistant,
// and answers its tree and criteria. The dialog's block is made here.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "defblock.h"
#include "dlgmgr.h"
#include "gim_internal.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "querycontrol.h"
#include "querywin.h"
#include "qwin_internal.h"

namespace {

// --- the recording assistant ----------------------------------------------------
std::vector<int> g_calls;
// Zero means the assistant has no criteria, and the control then builds its first condition from
// the companions.
uint32_t g_criteria = 0;
std::vector<std::string> g_values = {"n1", "n2", "n3"};

uint16_t RecordGet(uint32_t* g) {
  // Each logged number is the ordinal under which Resolve hands out the function, so tests can
  // count calls by ordinal.
  g_calls.push_back(35);
  *g = g_criteria;
  return 0;
}
// Selection 1 gives field 8 and any other gives 7. Name turns 7 into AMOUNT and the rest into
// NAME, so the two functions must be changed together.
uint16_t Handle(int16_t selection, uint32_t* h) {
  g_calls.push_back(68);
  *h = selection == 1 ? 8 : 7;
  return 0;
}
uint16_t Values(int16_t, char** list, uint16_t) {
  g_calls.push_back(14);
  size_t i = 0;
  // The strings are copied with strdup because Release frees them one by one; the null after the
  // last tells it where to stop.
  for (const std::string& v : g_values) list[i++] = strdup(v.c_str());
  list[i] = nullptr;
  return 0;
}
uint16_t Release(char** list) {
  g_calls.push_back(12);
  for (char** p = list; *p; ++p) {
    std::free(*p);
    *p = nullptr;
  }
  return 0;
}
uint16_t Options(uint16_t* w, uint16_t*) {
  *w = 0;
  return 0;
}
uint16_t State(uint32_t, uint16_t, uint16_t, uint16_t* out) {
  g_calls.push_back(110);
  *out = 0;
  return 0;
}
uint16_t Name(uint32_t field, char* text, uint16_t size, uint16_t) {
  std::snprintf(text, size, "%s", field == 7 ? "AMOUNT" : "NAME");
  return 0;
}

// Loaded in SetUp and used both by Resolve and by the test that builds a criteria grid.
HINSTANCE g_crit = 0;
void* Resolve(int library, int ordinal) {
  if (library == kLibraryCriteria) return reinterpret_cast<void*>(GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)));
  switch (ordinal) {
    case 12: return reinterpret_cast<void*>(&Release);
    case 14: return reinterpret_cast<void*>(&Values);
    case 16: return reinterpret_cast<void*>(&Options);
    case 35: return reinterpret_cast<void*>(&RecordGet);
    case 52: return reinterpret_cast<void*>(&Name);
    case 68: return reinterpret_cast<void*>(&Handle);
    case 110: return reinterpret_cast<void*>(&State);
    default: return nullptr;
  }
}

// --- companions that keep what they are sent --------------------------------------
struct Box {
  std::string text;
  int selection = 0;
  // -1 means no enabling message has arrived yet, which keeps that state apart from 0 and 1.
  int enabled = -1;
  std::vector<std::string> items;
  std::vector<std::string> selected;   // CB_SELECTSTRING
};
// Keyed by control id: 301 is the field box, 302 the operator box and 303 the value box.
std::map<uint16_t, Box> g_boxes;
constexpr int kBoxClass = 73;

int32_t BoxProc(DlgControl* c, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (c == nullptr) return 0;
  Box& b = g_boxes[c->id];
  switch (message) {
    case WM_GETTEXT: std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", b.text.c_str()); return 0;
    case WM_SETTEXT: b.text = reinterpret_cast<const char*>(lParam); return 0;
    case 2068: case CB_GETCURSEL: return b.selection;
    case 2071: b.enabled = wParam; return 0;
    case CB_RESETCONTENT: b.items.clear(); return 0;
    case CB_ADDSTRING: b.items.emplace_back(reinterpret_cast<const char*>(lParam)); return int32_t(b.items.size() - 1);
    case CB_SELECTSTRING: {
      const std::string s = reinterpret_cast<const char*>(lParam);
      // The request is logged before the search, so a test sees what was asked for even when no
      // item matches.
      b.selected.push_back(s);
      for (size_t i = 0; i < b.items.size(); ++i)
        if (b.items[i] == s) {
          b.text = s;
          return int32_t(i);
        }
      // An empty list answers 0 and not -1, so a box whose items a test never filled does not look
      // like a failed selection.
      return b.items.empty() ? 0 : -1;
    }
    default: return 0;
  }
}

constexpr uint16_t kBlockId = 2991;
// Byte offsets into the block. The four elements follow one another 56 bytes apart, 76, 132, 188
// and 244, and the control's data comes last at 300.
constexpr uint16_t kHeader = 24, kQuery = 76, kField = 132, kOperator = 188, kValue = 244, kData = 300;
constexpr uint16_t kBlockSize = kData + sizeof(QueryControlData);
// Source hands out a pointer into this vector, so it has to outlive the call and must be filled
// before the block is asked for.
std::vector<uint8_t> g_block;

bool Source(HINSTANCE, uint16_t id, const uint8_t** data, uint32_t* size) {
  if (id != kBlockId) return false;
  *data = g_block.data();
  *size = static_cast<uint32_t>(g_block.size());
  return true;
}

// Copying the bytes works at any offset, whatever its alignment.
void Word(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

std::vector<uint8_t> MakeBlock(uint8_t flags) {
  std::vector<uint8_t> b(kBlockSize, 0);
  Word(b, 12, kQuery);
  DlgHeader h{};
  h.dialogNumber = 663;
  h.flags = 0x0010;
  // The four elements are found from the offset of the first, so they must stay adjacent and in
  // this order.
  h.topCount = 4;
  h.topArray = kQuery;
  std::memcpy(&b[kHeader], &h, sizeof h);
  auto element = [&](uint16_t at, uint8_t cls, uint16_t id) {
    DlgControl c{};
    c.classNumber = cls;
    c.header = kHeader;
    c.id = id;
    std::memcpy(&b[at], &c, sizeof c);
  };
  element(kQuery, kClassQueryControl, 300);
  // The flag byte and the data offset go in after element(), whose copy of a mostly zero
  // DlgControl could overwrite them.
  b[kQuery + 52] = flags;
  Word(b, kQuery + 50, kData);
  element(kField, kBoxClass, 301);
  element(kOperator, kBoxClass, 302);
  element(kValue, kBoxClass, 303);
  QueryControlData d{};
  // The control finds its companions through these block offsets, not through their ids.
  d.fieldBox = kField;
  d.operatorBox = kOperator;
  d.valueBox = kValue;
  std::memcpy(&b[kData], &d, sizeof d);
  return b;
}

class QueryControl : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    g_crit = LoadLibrary("Z5WDCRIT");
    // LoadLibrary reports failure as a value below 32, not just as zero.
    ASSERT_GE(g_crit, HINSTANCE(32));
    CriteriaLibraryResolverSet(Resolve);
    previous_ = DlgClassProcSet(kBoxClass, BoxProc);
    // The logs and boxes are globals, so what an earlier test left in them is dropped here.
    g_calls.clear();
    g_boxes.clear();
    g_criteria = 0;
    g_block = MakeBlock(0);
    DefinitionSourceSet(Source);
    uint8_t* block = nullptr;
    ASSERT_EQ(DefinitionBlockGet(KernelProgramInstance(), kBlockId, &block, nullptr), 0);
    // Both pointers lead into the block returned by the call above. A later change to g_block
    // alone is not a change to this element.
    control = reinterpret_cast<DlgControl*>(block + kQuery);
    data = reinterpret_cast<QueryControlData*>(block + kData);
    parent_ = CreateWindow("static", "Query", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, 0, 0, 0, nullptr);
    area_ = CreateWindow("static", "", WS_CHILD | WS_VISIBLE, 10, 10, 280, 100, parent_, 0, 0, nullptr);
    // No dialog is opened here, so the test gives the control its window itself.
    control->window = area_;
  }
  void TearDown() override {
    // The control frees its data first, while its window, its block and the criteria library are
    // all still there. The library is let go only after the resolver that looks into it has been
    // removed.
    Send(kDlgFreeData);
    if (parent_ != 0) DestroyWindow(parent_);
    DefinitionBlocksRelease(nullptr);
    DefinitionSourceSet(nullptr);
    DlgClassProcSet(kBoxClass, previous_);
    CriteriaLibraryResolverSet(nullptr);
    FreeLibrary(g_crit);
    QueryProgram::TearDown();
  }
  int32_t Send(uint16_t m, uint16_t w = 0, LPARAM l = 0) { return DlgSend(control, parent_, m, 0, w, l); }
  uint32_t Tree() {
    // Starting from 0 lets a caller tell that the control has no tree.
    uint32_t tree = 0;
    Send(kQueryTree, 0, reinterpret_cast<LPARAM>(&tree));
    return tree;
  }
  // Every node as "first op second".
  std::vector<std::string> Nodes() {
    std::vector<std::string> out;
    const uint32_t tree = Tree();
    // Passing 0 gives the first node, and 0 comes back after the last.
    for (uint32_t n = TreeNext(0, tree); n != 0; n = TreeNext(n, tree)) {
      char first[kNodeTextBytes] = {}, op[4] = {}, second[kNodeTextBytes] = {};
      NodeRead(n, first, op, second, nullptr);
      out.push_back(std::string(first) + " " + op + " " + second);
    }
    return out;
  }
  // The selection decides the field, not the text: 0 leads to field 7, AMOUNT, and 1 to field 8,
  // NAME. Text and selection therefore have to agree.
  void Companions(const char* field, int selection, const char* op, const char* value) {
    g_boxes[301].text = field;
    g_boxes[301].selection = selection;
    g_boxes[302].text = op;
    g_boxes[303].text = value;
  }
  DlgClassProc previous_ = nullptr;
  DlgControl* control = nullptr;
  QueryControlData* data = nullptr;
  HWND parent_ = 0, area_ = 0;
};

TEST_F(QueryControl, CreatingWithoutCriteriaStartsWithTheCompanionsCondition) {
  Companions("AMOUNT", 0, ">", "2");
  ASSERT_EQ(Send(kDlgApply), 0);
  ASSERT_NE(Tree(), 0u);
  EXPECT_EQ(QueryCurrentTree, Tree());
  EXPECT_NE(GetWindow(area_, GW_CHILD), HWND(0)) << "the editor sits in the control's area";
  EXPECT_EQ(Nodes(), std::vector<std::string>{"AMOUNT > 2"});
  // Word 0 of 2136 inserts one more from the companions, after the current.
  Companions("NAME", 1, "<>", "n5");
  EXPECT_EQ(Send(kQueryNodeCommand, kQueryNodeInsert, 1), 0);
  EXPECT_EQ(Nodes(), (std::vector<std::string>{"AMOUNT > 2", "NAME <> n5"}));
  CriteriaNodeRecord r{};
  // The inserted node has become the current one, so it is the node read here.
  ASSERT_EQ(NodeRead(TreeCurrent(Tree()), nullptr, nullptr, nullptr, &r), 0);
  EXPECT_EQ(int(r.firstKind), int(kValueField));
  EXPECT_EQ(uint32_t(r.first.field), 8u) << "the field comes from the field box's selection";
  EXPECT_EQ(int(r.secondKind), int(kValueText));
  EXPECT_EQ(Send(kQueryTree, 0, 0), 0) << "a current node";
  const std::string shot = std::string(VLX_TEST_TMP) + "/query_control.png";
  // Pending painting is done now, so that the picture taken next shows the windows drawn.
  UpdateWindow(parent_);
  EXPECT_TRUE(UserCaptureWindowPng(parent_, shot.c_str()));
}

TEST_F(QueryControl, TheCurrentConditionShowsInTheCompanionsAndTheirChangesGoBack) {
  Companions("AMOUNT", 0, ">", "2");
  ASSERT_EQ(Send(kDlgApply), 0);
  // The field box needs its items before the node is shown, or the name could not be found in the
  // list.
  g_boxes[301].items = {"AMOUNT", "NAME"};
  EXPECT_EQ(Send(kQueryShowNode, 0, 0), 0);
  EXPECT_EQ(g_boxes[301].selected.back(), "AMOUNT");
  EXPECT_EQ(g_boxes[302].selected.back(), ">");
  EXPECT_EQ(g_boxes[303].text, "2");
  EXPECT_EQ(g_boxes[301].enabled, 1);
  // The operator box changed: the node takes its text.
  g_boxes[302].text = ">=";
  // A first argument of 1 carries a change back into the node, and the second says which box
  // changed: 1 the operator, 2 the value. After both steps "AMOUNT > 2" reads "AMOUNT >= 4".
  EXPECT_EQ(Send(kQueryShowNode, 1, 1), 0);
  // The value box changed.
  g_boxes[303].text = "4";
  EXPECT_EQ(Send(kQueryShowNode, 1, 2), 0);
  EXPECT_EQ(Nodes(), std::vector<std::string>{"AMOUNT >= 4"});
  // Deleting the only node leaves the companions cleared and disabled.
  EXPECT_EQ(Send(kQueryNodeCommand, kQueryNodeDelete, 0), 1);
  EXPECT_TRUE(Nodes().empty());
  EXPECT_EQ(g_boxes[301].enabled, 0);
}

TEST_F(QueryControl, TheValueBoxIsFilledOnceUntilTheCompanionsChange) {
  Companions("NAME", 1, "=", "n2");
  ASSERT_EQ(Send(kDlgApply), 0);
  // Going back by the control's own offset reaches the start of the block, and the value box lies
  // 244 bytes from there.
  DlgControl* value = reinterpret_cast<DlgControl*>(reinterpret_cast<uint8_t*>(control) - kQuery + kValue);
  // Creating the control may already have called the assistant, so counting starts afresh.
  g_calls.clear();
  EXPECT_EQ(QueryValueListFill(value), 0);
  EXPECT_EQ(g_boxes[303].items, g_values);
  EXPECT_EQ(g_boxes[303].selected.back(), "n2") << "the node's value is selected";
  EXPECT_EQ(QueryValueListFilled, 1);
  // The second call succeeds without asking for the values again, so ordinal 14 is logged once.
  EXPECT_EQ(QueryValueListFill(value), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 14), 1) << "filled once";
  // Typing in the value box changes the node's value.
  g_boxes[303].text = "n3";
  // The typed text goes into the current node: "NAME = n2" becomes "NAME = n3".
  EXPECT_EQ(QueryValueEditChanged(value), 0);
  EXPECT_EQ(Nodes(), std::vector<std::string>{"NAME = n3"});
}

TEST_F(QueryControl, TheAssistantsCriteriaAreLoadedWithTheirFieldsNamed) {
  // A grid of one condition: field 8 = "n4".
  uint32_t grid = 0;
  // The grid is built with the library's own functions, fetched by ordinal; each call casts the
  // result to the signature it needs.
  auto crit = [](int ordinal) { return GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)); };
  ASSERT_EQ(reinterpret_cast<uint16_t (*)(uint16_t, uint16_t, uint32_t*, uint32_t)>(crit(1))(1, 1, &grid, 0), 0);
  reinterpret_cast<uint16_t (*)(uint32_t, uint32_t)>(crit(3))(grid, 0);
  reinterpret_cast<uint16_t (*)(uint32_t, uint32_t)>(crit(5))(grid, 0);
  CriteriaNodeRecord cell{};
  cell.firstKind = kValueField;
  cell.first.field = 8;
  std::strcpy(cell.op, "=");
  cell.secondKind = kValueText;
  cell.secondWord = 2;
  cell.second.data = const_cast<char*>("n4");
  // Row and column count from 1, so 1, 1 is the single cell of this grid.
  ASSERT_EQ(reinterpret_cast<uint16_t (*)(uint32_t, uint16_t, uint16_t, const CriteriaNodeRecord*)>(crit(11))(
                grid, 1, 1, &cell),
            0);
  // The handle must be in place before the control is created, since that is when the criteria are
  // loaded. Field 8 then shows as NAME through the assistant's Name function.
  g_criteria = grid;
  ASSERT_EQ(Send(kDlgApply), 0);
  EXPECT_EQ(Nodes(), std::vector<std::string>{"NAME = n4"});
  uint32_t criteria = 0;
  EXPECT_EQ(Send(kQueryCriteria, 0, reinterpret_cast<LPARAM>(&criteria)), 1);
  EXPECT_EQ(criteria, grid);
  // The control lets go of its data before the test frees the grid it was loaded from. TearDown
  // sends the same message again, so it has to bear being repeated.
  Send(kDlgFreeData);
  reinterpret_cast<uint16_t (*)(uint32_t*)>(crit(2))(&grid);
}

TEST_F(QueryControl, AnInactiveControlOnlyTakesItsWindow) {
  // SetUp has already fetched the block, so the flag is also copied into the live element, at the
  // same offset 52 that MakeBlock uses.
  g_block[kQuery + 52] = kQueryInactive;
  std::memcpy(reinterpret_cast<uint8_t*>(control) + 52, &g_block[kQuery + 52], 1);
  ASSERT_EQ(Send(kDlgApply), 0);
  EXPECT_EQ(Tree(), 0u);
  EXPECT_EQ(Send(kQueryTree, 0, 0), 0);
  // With no criteria the answer is 0, where a control loaded from a grid answers 1.
  EXPECT_EQ(Send(kQueryCriteria, 0, 0), 0);
}

}  // namespace
