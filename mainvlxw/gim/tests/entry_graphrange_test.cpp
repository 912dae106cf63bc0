// The graph menu in the started program, its keys typed as a user types
// them: a PIC file placed over A1..D12 as a graph and painted there, moved
// (and refused past the sheet's last column), made opaque, hidden and shown,
// zoomed over the whole window until a key, gone to and removed; free names
// for graphs of one source; the picture-file name limit. Then the classic
// prompts of the graph-edit menu: the colour chooser and the number list.
// The frame is captured for a look (CHART_CAPTURE_KEEP=1 keeps the
// pictures).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "chartframe.h"
#include "classicpanel.h"
#include "drawobj.h"
#include "addinhost.h"
#include "error.h"
#include "events.h"
#include "graphcmds.h"
#include "keyboard.h"
#include "namedobj.h"
#include "objplace.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "picture_files.h"
#include "program_keys.h"
#include "sheetdisp.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"

// The display layer's text prompt (displayer.h, whose key names clash with
// the dialog manager's here).
char* PromptChoice(int useBuffer, int maxLength, const char* prompt, char* buffer, int size);

// The add-in host's prompt service is not built: the named-object prompt
// of the formatting module is answered here through the engine's own text
// prompt, so that its answer is typed as the rest is.
int AddinHostRequest(HostEnvRecord*, void* request, AddinModuleDesc*) {
  auto* p = static_cast<NamedObjectPrompt*>(request);
  if (p->kind != kNamedPromptKind) return -1;
  char answer[kNamedAnswerMax] = {};
  const char* text = p->text;
  if (PromptChoice(0, kNamedAnswerMax - 1, text != nullptr ? text : "", answer, int(sizeof answer)) == nullptr)
    return kPromptCancelled;
  p->answerKind = 0;
  std::snprintf(p->answer, sizeof p->answer, "%s", answer);
  return 0;
}

namespace {

using namespace picture_files;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(240); }
} g_guard;

std::vector<uint16_t> g_shown;
int Record(const ErrorShowRequest* r) {
  g_shown.push_back(r->message);
  return 1;
}
const ErrorUi kRecorded = {Record, nullptr, nullptr, nullptr, nullptr};

bool Shown(uint16_t message) {
  for (uint16_t m : g_shown)
    if (m == message) return true;
  return false;
}

std::string Capture(HWND w, const char* name) {
  const std::string path = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(w, path.c_str())) << path;
  return path;
}
void Drop(const std::string& path) {
  if (std::getenv("CHART_CAPTURE_KEEP") == nullptr) unlink(path.c_str());
}

// Red pixels in a client rectangle of a window.
int RedIn(HWND w, RECT r) {
  HDC dc = GetDC(w);
  int red = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      if ((c & 0xFF) > 160 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100) ++red;
    }
  ReleaseDC(w, dc);
  return red;
}
HWND AreaOf(HWND sheet) {
  WindowRec* r = WindowRecOf(sheet);
  return r != nullptr && r->children != nullptr && r->children->area ? r->children->area : sheet;
}
RECT ClientOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

RangeBounds RangeOf(const char* name) {
  RangeBounds b{};
  const NamedDisplayObject* g = NamedObjectFind(name);
  EXPECT_NE(g, nullptr) << name;
  if (g != nullptr) {
    EXPECT_TRUE(GraphRangeOf(g, &b)) << name;
  }
  return b;
}
::testing::AssertionResult Is(const RangeBounds& b, int c0, int r0, int c1, int r1) {
  if (b.startColumn == c0 && b.startRow == r0 && b.endColumn == c1 && b.endRow == r1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "range " << int(b.startColumn) << "," << b.startRow << " .. "
                                       << int(b.endColumn) << "," << b.endRow;
}

// The graph menu with its keys waiting in the queue: letters choose items,
// texts are typed into the prompts, each answer ends with Enter.
int MenuWith(std::initializer_list<const char*> steps) {
  for (const char* s : steps) {
    if (std::strlen(s) == 1) {
      Press(BYTE(s[0]));
    } else if (std::strcmp(s, "\\n") == 0) {
      Press(VK_RETURN);
    } else if (std::strcmp(s, "\\e") == 0) {
      Press(VK_ESCAPE);
    } else {
      Type(s);
    }
  }
  // The menu reads its keys as a panel prompt inside a command does.
  PanelMenuKeysSet(PanelKeyWait);
  const int r = GraphMenuRun();
  PanelMenuKeysSet(nullptr);
  Settle();
  return r;
}

// While zoom waits for its key, the worksheet window is captured and its
// red measured: every key read is offered to event 283 first.
constexpr uint16_t kEventKeyBefore = 283;
struct ZoomWatch {
  static inline int red = -1;
  static inline std::string picture;
  static int Hook(EventRecord* record) {
    if (record->block->event != kEventKeyBefore || record->block->phase != 0 || red >= 0) return 0;
    if (!GraphWindowTaken()) return 0;
    const HWND area = AreaOf(ActiveSheet());
    UserFlushPaint();
    red = RedIn(area, ClientOf(area));
    picture = Capture(g_frameHandles.frame, "graphzoom");
    return 0;
  }
};

// Scripted keys for the classic prompts.
std::deque<uint32_t> g_keys;
int g_beeps = 0;
std::string g_palettePicture;
uint32_t NextKey() {
  if (g_palettePicture.empty() && g_frameHandles.classic) {
    UserFlushPaint();
    g_palettePicture = Capture(g_frameHandles.classic, "graphpalette");
  }
  if (g_keys.empty()) return key::kEsc;
  const uint32_t k = g_keys.front();
  g_keys.pop_front();
  return k;
}
const PanelPromptSeams kScripted = {NextKey,
                                    [](const char*, char*, int, int) -> char* { return nullptr; },
                                    [] { ++g_beeps; },
                                    [](const char*, void**) -> void** { return nullptr; },
                                    []() -> uint16_t { return 0; },
                                    [](int) {}};

TEST(EntryGraphRange, TheGraphMenuPlacesMovesHidesZoomsAndRemovesGraphsInRanges) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const ErrorUi* before = ErrorUiSet(&kRecorded);
  const std::string pic = WritePicture("CROSS.PIC", PicFile());
  ASSERT_LE(pic.size(), size_t(kGraphFileNameMax));
  const HWND sheet = ActiveSheet();
  const HWND area = AreaOf(sheet);

  SCOPED_TRACE("add a PIC file over A1..D12");
  EXPECT_EQ(MenuWith({"A", "P", pic.c_str(), "\\n", "A1..D12", "\\n"}), 0);
  NamedDisplayObject* g = NamedObjectFind("CROSS.PIC");
  ASSERT_NE(g, nullptr) << "named by the file without its directory";
  ASSERT_NE(g->shownBy, nullptr);
  EXPECT_EQ(int(g->graphType), int(kGraphPictureFile));
  EXPECT_TRUE(Is(RangeOf("CROSS.PIC"), 0, 0, 3, 11));
  EXPECT_EQ(GraphFindAtCell(2, 5, nullptr), g);
  EXPECT_EQ(GraphFindAtCell(4, 5, nullptr), nullptr);
  const RangeBounds whole{0, 0, 0, 3, 0, 11};
  EXPECT_EQ(GraphFindByRange(&whole, 0), g);
  Repaint(sheet);
  const int redShown = RedIn(area, ClientOf(area));
  EXPECT_GT(redShown, 400) << "the triangle is painted in its range";
  Drop(Capture(g_frameHandles.frame, "graphrange"));

  SCOPED_TRACE("move it to F3: it keeps its rows and columns");
  EXPECT_EQ(MenuWith({"M", "CROSS.PIC", "\\n", "F3", "\\n"}), 0);
  EXPECT_TRUE(Is(RangeOf("CROSS.PIC"), 5, 2, 8, 13));
  SCOPED_TRACE("a move past column IV is refused");
  g_shown.clear();
  EXPECT_EQ(MenuWith({"M", "CROSS.PIC", "\\n", "IU1", "\\n"}), 0);
  EXPECT_TRUE(Shown(kMsgGraphPastSheet));
  EXPECT_TRUE(Is(RangeOf("CROSS.PIC"), 5, 2, 8, 13)) << "nothing changed";
  SCOPED_TRACE("another range");
  EXPECT_EQ(MenuWith({"S", "CROSS.PIC", "\\n", "B2..E20", "\\n"}), 0);
  EXPECT_TRUE(Is(RangeOf("CROSS.PIC"), 1, 1, 4, 19));

  SCOPED_TRACE("opaque, then hidden and shown again");
  EXPECT_EQ(MenuWith({"O", "Y", "CROSS.PIC", "\\n"}), 0);
  EXPECT_NE(g->flags & kGraphFlagOpaque, 0);
  EXPECT_EQ(MenuWith({"D", "H", "CROSS.PIC", "\\n"}), 0);
  EXPECT_NE(g->flags & kNamedFlagContentsHidden, 0);
  Repaint(sheet);
  EXPECT_EQ(RedIn(area, ClientOf(area)), 0) << "a hidden graph shows its frame only";
  EXPECT_EQ(MenuWith({"D", "S", "CROSS.PIC", "\\n"}), 0);
  EXPECT_EQ(g->flags & kNamedFlagContentsHidden, 0);
  Repaint(sheet);
  EXPECT_GT(RedIn(area, ClientOf(area)), 400);
  EXPECT_EQ(MenuWith({"C", "N", "CROSS.PIC", "\\n"}), 0);
  EXPECT_NE(g->flags & kGraphFlagSyncOff, 0);

  SCOPED_TRACE("zoom over the whole window until a key");
  const HookDispatcher previous = HookDispatcherSet(ZoomWatch::Hook);
  ASSERT_EQ(HookBitsOr(kEventKeyBefore, 2), 1);
  EXPECT_EQ(MenuWith({"Z", "CROSS.PIC", "\\n", " "}), 0);
  HookDispatcherSet(previous);
  EXPECT_GT(ZoomWatch::red, redShown) << "the zoomed graph fills more of the window";
  EXPECT_FALSE(GraphWindowTaken());
  if (!ZoomWatch::picture.empty()) Drop(ZoomWatch::picture);

  SCOPED_TRACE("a picture file viewed over the whole window until a key");
  Repaint(sheet);
  const int redBefore = RedIn(area, ClientOf(area));
  EXPECT_EQ(MenuWith({"V", "P", pic.c_str(), "\\n", " "}), 0);
  EXPECT_FALSE(GraphWindowTaken()) << "the window is given back";
  Repaint(sheet);
  EXPECT_EQ(RedIn(area, ClientOf(area)), redBefore) << "the sheet paints as before";

  SCOPED_TRACE("go to it, then remove it");
  EXPECT_EQ(MenuWith({"G", "CROSS.PIC", "\\n"}), 0);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1));
  EXPECT_EQ(MenuWith({"R", "CROSS.PIC", "\\n"}), 0);
  EXPECT_EQ(NamedObjectFind("CROSS.PIC"), nullptr);
  Repaint(sheet);
  EXPECT_EQ(RedIn(area, ClientOf(area)), 0);

  SCOPED_TRACE("graphs of one source take free names");
  int column = 10;
  for (const char* want : {"SALES", "SALES.1", "SALES.2"}) {
    const RangeBounds r{uint8_t(column), 0, 30, uint8_t(column + 1), 0, 35};
    column += 2;
    NamedDisplayObject* made = nullptr;
    EXPECT_EQ(GraphAddOnRange(kGraphNamedChart, "SALES", &r, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, want);
  }

  SCOPED_TRACE("a search without a range goes on inside the range searched last");
  {
    const RangeBounds around{9, 0, 29, 16, 0, 36};
    EXPECT_EQ(GraphFindByRange(&around, 1), nullptr) << "no graph is placed over exactly that range";
    std::vector<std::string> inside;
    while (NamedDisplayObject* o = GraphFindByRange(nullptr, 1)) inside.push_back(o->name);
    EXPECT_EQ(inside, (std::vector<std::string>{"SALES", "SALES.1", "SALES.2"}));
    const RangeBounds cell{13, 0, 31, 13, 0, 31};
    NamedDisplayObject* holding = GraphFindByRange(&cell, 0);
    ASSERT_NE(holding, nullptr);
    EXPECT_STREQ(holding->name, "SALES.1") << "a single cell finds the graph that holds it";
    EXPECT_EQ(GraphFindByRange(nullptr, 0), nullptr) << "the search was not kept";
  }

  SCOPED_TRACE("a picture-file name of 66 characters is asked again");
  g_shown.clear();
  const std::string tooLong = "C:\\" + std::string(59, 'X') + ".PIC";
  ASSERT_EQ(tooLong.size(), 66u);
  EXPECT_EQ(MenuWith({"A", "P", tooLong.c_str(), "\\n", "\\e", "\\e", "\\e"}), kMenuAgain);
  EXPECT_TRUE(Shown(kMsgGraphFileNameLong));

  SCOPED_TRACE("the colour chooser");
  PanelPromptSeamsSet(&kScripted);
  // The chooser runs from the classic graph-edit menu, over the classic
  // window.
  ClassicWindowShow(1);
  Settle();
  struct Case {
    std::vector<uint32_t> keys;
    int initial, answer, beeps;
  };
  const Case cases[] = {
      {{'2', '2', '4', key::kEnter}, 0, 223, 0},
      {{'2', '2', '5', key::kEnter}, 0, 21, 1},     // 225 is refused: 22 stays
      {{'0', key::kEnter}, 5, 5, 1},                // 0 beeps; the cursor cell
      {{key::kRight, key::kDown, key::kEnter}, 0, 17, 0},
      {{key::kUp, key::kEnter}, 0, 208, 0},          // up wraps over the 14 rows
      {{key::kLeft, key::kEnter}, 0, 15, 0},         // left wraps over the 16 columns
      {{key::kEnd, key::kEnter}, 0, 223, 0},
      {{key::kEnd, key::kHome, key::kEnter}, 9, 0, 0},
      {{key::kDown, key::kEnter}, 0, -1, 0},         // cell 16 chooses no colour
      {{'5', key::kEsc, key::kEsc}, 0, -2, 0},       // Esc clears the digits, then cancels
      {{'5', '1', key::kBackspace, key::kEnter}, 0, 4, 0},
      {{'x', key::kEnter}, 3, 3, 1},
  };
  for (const Case& c : cases) {
    g_keys.assign(c.keys.begin(), c.keys.end());
    g_beeps = 0;
    EXPECT_EQ(ColourPaletteChoose(c.initial), c.answer) << "case " << (&c - cases);
    EXPECT_EQ(g_beeps, c.beeps) << "case " << (&c - cases);
    EXPECT_TRUE(g_keys.empty()) << "case " << (&c - cases);
  }
  EXPECT_EQ(PanelLineCount(), kClassicPanelLines) << "the classic window's size is given back";
  ClassicWindowShow(0);
  if (!g_palettePicture.empty()) Drop(g_palettePicture);

  SCOPED_TRACE("the number list");
  g_keys = {'1', ',', '2', ';', '3', key::kEnter};
  EXPECT_EQ(PanelNumberListRead(kTextGraphRangeAsk), kPanelKeyEnter);
  EXPECT_STREQ(PanelNumberListText(), "1,2;3");
  g_keys = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', key::kBackspace, ' '};
  g_beeps = 0;
  EXPECT_EQ(PanelNumberListRead(kTextGraphRangeAsk), kPanelKeyEnter);
  EXPECT_STREQ(PanelNumberListText(), "123456789") << "the eleventh digit beeped, Backspace took the tenth";
  EXPECT_EQ(g_beeps, 1);
  g_keys = {'4', key::kLeft, '7', 'x', key::kEsc};
  g_beeps = 0;
  EXPECT_EQ(PanelNumberListRead(kTextGraphRangeAsk), kPanelKeyEscape);
  EXPECT_STREQ(PanelNumberListText(), "7") << "an arrow cleared the list";
  EXPECT_EQ(g_beeps, 1);
  PanelPromptSeamsSet(nullptr);

  SCOPED_TRACE("the classic screen as the chart engine draws there");
  ASSERT_EQ(ClassicGraphScreenBegin(0), 0);
  NamedDisplayObject* screen = ClassicGraphScreenObject();
  ASSERT_NE(screen, nullptr);
  EXPECT_STREQ(screen->name, "GRAPH");
  int16_t x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  ClassicGraphAreaSize(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, kClassicColumns - 1);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, PanelLineCount() - 1);
  EXPECT_EQ(ClassicGraphScreenEnd(0), 0);
  ASSERT_EQ(ClassicGraphScreenBegin(0), 0);
  EXPECT_EQ(ClassicGraphScreenObject(), screen) << "made once";
  EXPECT_EQ(ClassicGraphScreenEnd(0), 0);
  EXPECT_EQ(ClassicGraphTextFit("Sales", 1 << 14, 10), -1) << "wider than the screen";
  EXPECT_EQ(ClassicGraphTextFit(std::string(513, 'x').c_str(), 1, 1), -1) << "longer than 512 bytes";
  const int32_t fit = ClassicGraphTextFit("Sales", 0, 0);
  EXPECT_EQ(fit & 0xFFFF, 1) << "at least 1";
  EXPECT_EQ((fit >> 16) & 0xFFFF, 1);

  ErrorUiSet(before);
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("pf" + std::to_string(getpid())));
  ViewProgramEnd();
}

}  // namespace
