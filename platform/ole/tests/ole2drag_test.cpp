// Drags through OLE2DRAG over a test window that exports the program's
// drag entries: this executable is the program, its exports are found by
// name. Input is scripted (injected before or during the drag), timers run
// on the test clock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/ole2drag.h>
#include <win/user.h>

namespace {

// The exported entries have fixed parameters with no room for a test's own pointer, so they leave
// what they saw in globals. SetUp clears the record before a test's drag.
std::vector<std::string> g_calls;
// Their addresses are what counts: &g_docA stands for the source's document and &g_docB for the
// target's.
int g_docA = 0, g_docB = 0;  // the documents' records
// What the menu and paste entries answer to the drag. A menu answer of 0 means dismissed, and a
// paste answer of 0 means that the target refused.
uint16_t g_menuAnswer = 0;
int g_pasteAnswer = 1;
// The arguments of the latest paste call. A type of 0 means that no paste was recorded, since the
// drops that reach the entry carry another type.
struct Pasted {
  uint16_t type = 0;
  void* doc = nullptr;
  std::string data;
  UINT format = 0;
  DWORD size = 0;
  uint16_t kind = 0;
  int16_t x = 0, y = 0;
  std::string file;
} g_pasted;
// Scroll zone of the test's feedback: y below 20, after 50 ms there.
DWORD g_zoneSince = 0;
int g_scrolls = 0;
bool g_escapeAfterScroll = false;

// Does nothing; its address serves as the outline function that a drag record and the setup
// entries hand over.
void Outline(int16_t, int16_t) {}

// Makes one line of the log: N("feedback", {1, 50, 60}) gives "feedback 1 50 60". The tests
// compare these texts literally, so the order of the numbers matters.
std::string N(const char* name, std::initializer_list<int> args) {
  std::string s = name;
  for (int a : args) s += " " + std::to_string(a);
  return s;
}

}  // namespace

extern "C" {
// Besides logging, this plays a program that scrolls near its top edge. The first call with y
// below 20 notes the time, and a call more than 50 ms later counts a scroll and starts the time
// afresh. Zero in g_zoneSince means that the pointer is outside the zone.
WINLAYER_API void OLEQSPDRAGFEEDBACK(int16_t x, int16_t y, uint16_t, Ole2DragRecord* rec, uint16_t type) {
  g_calls.push_back(N("feedback", {type, x, y}));
  ASSERT_TRUE(rec);
  if (type == kOleFeedbackLeave) return;
  if (y < 20) {
    DWORD now = GetTickCount();
    if (!g_zoneSince) g_zoneSince = now;
    else if (now - g_zoneSince > 50) {
      ++g_scrolls;
      g_zoneSince = now;
      // Injected from inside the drag's own callback, so the drag ends by itself once the second
      // scroll is reached; comparing with == keeps the key to one press per count.
      if (g_escapeAfterScroll && g_scrolls == 2) UserInjectKey(VK_ESCAPE, TRUE);
    }
  } else {
    g_zoneSince = 0;
  }
}
WINLAYER_API void* OLEQSPSETUPRANGEFEEDBACK(uint16_t sheet, int16_t x, int16_t y, uint16_t col, uint16_t row) {
  g_calls.push_back(N("setup range", {sheet, x, y, col, row}));
  return reinterpret_cast<void*>(&Outline);
}
WINLAYER_API void* OLEQSPSETUPBOXFEEDBACK(uint16_t sheet, int16_t x, int16_t y, int16_t w, int16_t h) {
  g_calls.push_back(N("setup box", {sheet, x, y, w, h}));
  return reinterpret_cast<void*>(&Outline);
}
WINLAYER_API void OLEQSPSETUPSELFEEDBACK(uint16_t sheet, int16_t x, int16_t y) {
  g_calls.push_back(N("setup sel", {sheet, x, y}));
}
WINLAYER_API int OLENEEDTOSWITCHWINDOWS(int16_t, int16_t) { return 0; }
WINLAYER_API void OLESETCURSOR(int16_t, int16_t, uint16_t cursor, uint16_t, uint16_t) {
  g_calls.push_back(N("cursor", {cursor}));
}
WINLAYER_API void OLEDRAGSCROLLINIT() { g_calls.push_back("scroll init"); }
WINLAYER_API void OLETABFORWARD(HWND, int16_t x, int16_t y, void*) { g_calls.push_back(N("tab forward", {x, y})); }
// The last number logged is 1 when the document is the target's, so "tab init 1 1" reads as
// switched on with the right document.
WINLAYER_API void OLE2INITIALIZETABSCROLL(HWND, int on, void* doc) {
  g_calls.push_back(N("tab init", {on, doc == &g_docB}));
}
WINLAYER_API void OLE2TABSCROLL(HWND, int16_t x, int16_t y) { g_calls.push_back(N("tab scroll", {x, y})); }
// The entry takes y before x, but the log puts x first like the other lines. The drop tests use
// different values for the two, so a swap would show.
WINLAYER_API uint16_t OLEGETDROPTYPEFROMMENU(uint16_t, uint16_t, int16_t y, int16_t x, HWND, uint16_t flags) {
  g_calls.push_back(N("menu", {x, y, flags}));
  return g_menuAnswer;
}
// size is the room in buf on entry and the name's length, without its ending zero, on return. Only
// g_docA gets the source's name, so the file seen at the paste tells which document was asked.
WINLAYER_API int OLEGETDOCNAME(void* doc, char* buf, uint16_t* size) {
  const char* name = doc == &g_docA ? "C:\\SOURCE.WK4" : "C:\\TARGET.WK4";
  std::strncpy(buf, name, *size);
  *size = static_cast<uint16_t>(std::strlen(name));
  return 0;
}
// Walks the formats by handing back the one before: 0 gives Native, Native gives ObjectLink, and
// ObjectLink gives 0, the end.
WINLAYER_API UINT OLECOREENUMFORMATS(UINT prev, uint16_t) {
  UINT native = RegisterClipboardFormat("Native"), link = RegisterClipboardFormat("ObjectLink");
  if (prev == 0) return native;
  if (prev == native) return link;
  return 0;
}
WINLAYER_API uint16_t OLECORERENDEROBJ(HANDLE* out, const void*, UINT format, int16_t, void*) {
  // The link text has zeros inside, so its length is given: 4 letters and a zero, 13 characters of
  // path and a zero, then 2 for the cell make 21. Without it the string would end after VLXW.
  std::string text = format == RegisterClipboardFormat("Native") ? std::string("native cells")
                                                                 : std::string("VLXW\0C:\\SOURCE.WK4\0A1", 21);
  // The block is handed to the caller and not freed here; the drop test checks that it is gone
  // after the drag.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size()));
  std::memcpy(GlobalLock(h), text.data(), text.size());
  GlobalUnlock(h);
  *out = h;
  return 0;
}
WINLAYER_API int OLEPASTEDRAGOBJ(uint16_t type, void* doc, HANDLE data, UINT format, DWORD size, const void*,
                                 uint16_t kind, DWORD point, DWORD, const char* file) {
  g_pasted.type = type;
  g_pasted.doc = doc;
  g_pasted.format = format;
  g_pasted.size = size;
  g_pasted.kind = kind;
  // The point comes packed with x in the low word and y in the high word; the signed casts keep
  // negative coordinates negative.
  g_pasted.x = static_cast<int16_t>(LOWORD(point));
  g_pasted.y = static_cast<int16_t>(HIWORD(point));
  g_pasted.file = file ? file : "";
  g_pasted.data.clear();
  if (data) {
    // Copies the bytes now, as the block does not belong to this entry, and takes the block's size
    // as the length so that zeros inside the data are kept.
    g_pasted.data.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
    GlobalUnlock(data);
  }
  return g_pasteAnswer;
}
}

namespace {

constexpr int kLeft = 100, kTop = 100;  // the target window on the screen

// The drag's input, given one step at a time by a timer of the test while
// the drag runs (moves given at once would be one move, as in Windows).
struct Step {
  UINT msg;  // a mouse message, or WM_KEYDOWN / WM_KEYUP
  int x, y;  // client point of the target, or the key
};
std::vector<Step> g_script;
size_t g_next = 0;

// Plays one step per timer tick and does nothing once the script has run out, so a drag that needs
// no more input can go on resting.
void PlayStep(HWND, UINT, UINT, DWORD) {
  if (g_next >= g_script.size()) return;
  const Step& s = g_script[g_next++];
  // For a key step x holds the virtual key and y is unused. Mouse steps are moved to the screen:
  // 50,60 in the script becomes 150,160.
  if (s.msg == WM_KEYDOWN || s.msg == WM_KEYUP) UserInjectKey(static_cast<BYTE>(s.x), s.msg == WM_KEYDOWN);
  else UserInjectMouse(kLeft + s.x, kTop + s.y, s.msg);
}

class Ole2Drag : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DragTarget";
    RegisterClass(&wc);
    // The target covers 100 to 300 both ways, and the source starts at 400 across, so they do not
    // overlap. The script point 300,300 is 400,400 on the screen, outside both.
    target = CreateWindow("DragTarget", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, 200, 200, 0, 0, 0, nullptr);
    source = CreateWindow("DragTarget", "", WS_POPUP | WS_VISIBLE, 400, 100, 100, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(target && source);
    ASSERT_EQ(OLE2REGISTERDRAGDROP(&g_docB, target, &targetReg), 1);
    ASSERT_EQ(OLE2REGISTERDRAGDROP(&g_docA, source, &sourceReg), 1);
    rec = {};
    rec.kind = kOleDragRange;
    rec.document = &g_docA;
    rec.fileId = 1;
    rec.sheet = 3;
    // The setup entry is given the extent, not the corners: 3 - 1 = 2 columns and 9 - 5 = 4 rows,
    // the "2 4" at the end of the expected lines.
    bounds[0] = 1, bounds[2] = 5;   // column 1, row 5 ...
    bounds[4] = 3, bounds[6] = 9;   // ... to column 3, row 9
    rec.bounds = bounds;
    rec.feedback = reinterpret_cast<void*>(&Outline);
    // Parks the pointer at the screen's corner, away from both windows, and pumps the move before
    // the log is cleared, so that the place where an earlier test left it has no effect.
    UserInjectMouse(0, 0, WM_MOUSEMOVE);
    Pump();
    g_calls.clear();
    g_pasted = {};
    g_menuAnswer = 0;
    g_pasteAnswer = 1;
    g_zoneSince = 0;
    g_scrolls = 0;
    g_escapeAfterScroll = false;
    blocks = KernelDdeShareBlocks();
  }
  void TearDown() override {
    EXPECT_EQ(OLE2REVOKEDRAGDROP(targetReg), 1);
    EXPECT_EQ(OLE2REVOKEDRAGDROP(sourceReg), 1);
    EXPECT_EQ(Ole2DragTestRegistrations(), 0u);
    DestroyWindow(target);
    DestroyWindow(source);
    EXPECT_EQ(KernelDdeShareBlocks(), blocks);
    // Run leaves the test clock on, so the real one comes back here, also after a test that failed
    // midway.
    WinLayerTestRealClock();
  }
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  void MoveTo(int x, int y) { g_script.push_back({WM_MOUSEMOVE, x, y}); }
  void Key(BYTE vk, bool down) { g_script.push_back({static_cast<UINT>(down ? WM_KEYDOWN : WM_KEYUP), vk, 0}); }
  void Button(UINT msg, int x, int y) { g_script.push_back({msg, x, y}); }
  // Runs the drag with the script played on the test clock.
  DWORD Run() {
    g_next = 0;
    // The clock starts at 100000 and moves 3 ms per reading, so time passes as the drag looks at
    // it and the 10 ms timer comes due without real waiting.
    WinLayerTestSetTicks(100000, 3);
    UINT timer = SetTimer(source, 9, 10, PlayStep);
    // 77 is none of the results the tests expect, so a drag that left the result unwritten would
    // be noticed.
    DWORD result = 77;
    // Returns when the drag is over. The script's timer has to be served while this call runs,
    // since nothing else gives the drag its input.
    OLE2DRAGDROP(&rec, &result);
    KillTimer(source, timer);
    g_script.clear();
    return result;
  }
  // The setup and feedback calls, without the repeats of a resting
  // pointer (a move to the point of the call before), which the timer
  // makes as often as the clock allows.
  std::vector<std::string> Feedbacks() const {
    // Takes the last two numbers with the space before them: "feedback 3 55 65" gives " 55 65".
    auto point = [](const std::string& c) {
      size_t a = c.rfind(' '), b = c.rfind(' ', a - 1);
      return c.substr(b);
    };
    std::vector<std::string> v;
    for (auto& c : g_calls) {
      if (c.rfind("feedback", 0) != 0 && c.rfind("setup", 0) != 0) continue;
      // Compares with the last line kept, whatever its type, so a move at the very point of the
      // enter is dropped as well.
      if (c.rfind("feedback 3 ", 0) == 0 && !v.empty() && point(v.back()) == point(c)) continue;
      v.push_back(c);
    }
    return v;
  }
  HWND target = 0, source = 0;
  void* targetReg = nullptr;
  void* sourceReg = nullptr;
  Ole2DragRecord rec{};
  uint8_t bounds[8] = {};
  UINT blocks = 0;
};

TEST_F(Ole2Drag, EnteringMovingAndLeavingCallTheFeedbackInOrderAndEscapeCancels) {
  MoveTo(50, 60);
  MoveTo(55, 65);
  MoveTo(70, 80);
  MoveTo(300, 300);  // out of every target
  MoveTo(60, 60);
  Key(VK_ESCAPE, true);
  // The leave carries the last point inside, 70 80, not the 300 300 that caused it. Coming back in
  // sets the outline up again, and Escape produces a leave of its own before the drag returns 0.
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Feedbacks(), (std::vector<std::string>{
                             "setup range 3 50 60 2 4", "feedback 1 50 60", "feedback 3 55 65", "feedback 3 70 80",
                             "feedback 2 70 80", "setup range 3 60 60 2 4", "feedback 1 60 60", "feedback 2 60 60"}));
  EXPECT_EQ(static_cast<void*>(rec.feedback), reinterpret_cast<void*>(&Outline));
  EXPECT_EQ(g_pasted.type, 0);
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(Ole2Drag, APointerRestingInTheScrollZoneScrollsAfterTheDelayOnTheTestClock) {
  g_escapeAfterScroll = true;
  MoveTo(50, 10);  // 10 pixels inside the top: the zone of the test's feedback
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(g_scrolls, 2);
  // Every repeat is a move at the resting point.
  size_t moves = 0;
  for (auto& c : g_calls) moves += c == "feedback 3 50 10";
  // The entering call starts the zone's time, and a scroll needs a later call, so two scrolls take
  // at least two moves.
  EXPECT_GE(moves, 2u);
}

// The first fields are what the case sets up: keys, button, kind of drag and the two answers.
// result is what the source gets back and type what the paste entry sees; they differ for the
// refused drop, 0 against 5.
struct DropCase {
  const char* name;
  bool ctrl, shift, right;
  uint16_t kind;
  uint16_t menu;
  int pasteAnswer;
  DWORD result;
  uint16_t type;
  const char* data;
};

TEST_F(Ole2Drag, ADropRendersTheSourcesDataAndHandsItToTheTarget) {
  const DropCase cases[] = {
      {"copy", true, false, false, kOleDragRange, 0, 1, 1, 1, "native cells"},
      {"move", false, false, false, kOleDragRange, 0, 1, 5, 5, "native cells"},
      {"link inside the program", true, true, false, kOleDragRange, 0, 1, 128, 128, ""},
      {"objects", false, false, false, kOleDragObjects, 0, 1, 16, 16, ""},
      {"menu link", false, false, true, kOleDragRange, 8, 1, 8, 8, ""},
      {"menu dismissed", false, false, true, kOleDragRange, 0, 1, 0, 0, ""},
      {"refused by the target", false, false, false, kOleDragRange, 0, 0, 0, 5, "native cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so the record and the answers are set afresh for each
    // case.
    g_calls.clear();
    g_pasted = {};
    g_menuAnswer = c.menu;
    g_pasteAnswer = c.pasteAnswer;
    rec.kind = c.kind;
    if (c.ctrl) UserInjectKey(VK_CONTROL, TRUE);
    if (c.shift) UserInjectKey(VK_SHIFT, TRUE);
    // The keys are pumped through before the drag starts, so that they already count as held at
    // its first step.
    Pump();
    // Tells the drag which button holds it; the script must let go of the same one to drop.
    rec.keys = c.right ? MK_RBUTTON : MK_LBUTTON;
    MoveTo(40, 30);
    MoveTo(42, 33);
    Button(c.right ? WM_RBUTTONUP : WM_LBUTTONUP, 42, 33);
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(g_pasted.type, c.type);
    if (c.type) {
      EXPECT_EQ(g_pasted.doc, &g_docB);
      EXPECT_EQ(g_pasted.x, 42);
      EXPECT_EQ(g_pasted.y, 33);
      EXPECT_EQ(g_pasted.kind, c.kind);
      EXPECT_EQ(g_pasted.file, "C:\\SOURCE.WK4");
      // The link's bytes have zeros inside, which the table's plain string cannot hold, so this
      // case is compared with a string of given length.
      if (std::strcmp(c.name, "menu link") == 0) {
        EXPECT_EQ(g_pasted.format, RegisterClipboardFormat("ObjectLink"));
        EXPECT_EQ(g_pasted.data, std::string("VLXW\0C:\\SOURCE.WK4\0A1", 21));
      } else {
        EXPECT_EQ(g_pasted.data, c.data);
        EXPECT_EQ(g_pasted.size, std::strlen(c.data));
      }
    }
    if (c.right) {
      EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "menu 42 33 8"), g_calls.end());
    }
    // Released before the next case, whose result would otherwise depend on keys still held.
    if (c.ctrl) UserInjectKey(VK_CONTROL, FALSE);
    if (c.shift) UserInjectKey(VK_SHIFT, FALSE);
    Pump();
    EXPECT_EQ(KernelDdeShareBlocks(), blocks) << "the rendered block is freed once";
  }
}

TEST_F(Ole2Drag, TabStripsAndTheirScrollAreasGetTheirOwnEntries) {
  // The strip and its scroll area lie side by side at the target's lower edge. Their entries get
  // points of their own windows: 20,170 is 20,20 in the strip, and 125,172 is 25,22 in the scroll
  // area.
  HWND tabs = CreateWindow("DragTarget", "", WS_CHILD | WS_VISIBLE, 0, 150, 100, 50, target, 0, 0, nullptr);
  HWND scroller = CreateWindow("DragTarget", "", WS_CHILD | WS_VISIBLE, 100, 150, 100, 50, target, 0, 0, nullptr);
  void* tabReg = nullptr;
  void* scrollReg = nullptr;
  ASSERT_EQ(OLE2REGISTERTABWINDOW(tabs, &tabReg, &g_docB), 1);
  ASSERT_EQ(OLE2REGTABSCRLWINDOW(scroller, &scrollReg, &g_docB), 1);
  MoveTo(10, 160);
  MoveTo(20, 170);
  MoveTo(120, 170);
  MoveTo(125, 172);
  MoveTo(50, 50);
  Key(VK_ESCAPE, true);
  EXPECT_EQ(Run(), 0u);
  std::vector<std::string> tabCalls;
  for (auto& c : g_calls)
    if (c.rfind("tab", 0) == 0) tabCalls.push_back(c);
  // In this order, with the repeats of a resting pointer in between: the
  // strip's moves between its enter and leave, the scroll area's after.
  const std::vector<std::string> order{"tab init 1 1", "tab forward 20 20", "tab init 0 1", "tab scroll 25 22"};
  // Looks for the expected lines as a sequence with gaps: `at` moves on only when the next one
  // turns up, and lines in between are passed over.
  size_t at = 0;
  for (auto& c : tabCalls)
    if (at < order.size() && c == order[at]) ++at;
  EXPECT_EQ(at, order.size()) << ::testing::PrintToString(tabCalls);
  // From the strip's leave on, no move may be forwarded to it. The order check above has already
  // made sure that the leave is there.
  auto leave = std::find(tabCalls.begin(), tabCalls.end(), "tab init 0 1");
  EXPECT_TRUE(std::none_of(leave, tabCalls.end(), [](auto& c) { return c.rfind("tab forward", 0) == 0; }));
  EXPECT_EQ(OLE2REVOKETABDROP(tabReg), 1);
  EXPECT_EQ(OLE2REVOKETABDROP(tabReg), 0);
  EXPECT_EQ(OLE2REVOKETABSCRLDROP(scrollReg), 1);
  DestroyWindow(tabs);
  DestroyWindow(scroller);
}

TEST(Ole2DragRegistration, ARegistrationNeedsAWindowAndIsRevokedOnce) {
  // Starts as a value that is not null, so the check below shows that a refused registration
  // clears the place.
  void* place = reinterpret_cast<void*>(1);
  int doc = 0;
  EXPECT_EQ(OLE2REGISTERDRAGDROP(&doc, 0x7777, &place), 0);
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(OLE2REGISTERDRAGDROP(&doc, 0, nullptr), 0);
  EXPECT_EQ(OLE2REVOKEDRAGDROP(nullptr), 0);
  EXPECT_EQ(Ole2DragTestRegistrations(), 0u);
  DWORD result = 5;
  // Without a record there is nothing to drag, yet the result must still be written: the 5 becomes
  // 0.
  OLE2DRAGDROP(nullptr, &result);
  EXPECT_EQ(result, 0u);
}

}  // namespace

namespace {

// ------------------------------------------------------------------ another program
// The same executable as a second program: it registers a window of its
// own and logs what its entries are called with.

constexpr UINT kPeerQuit = WM_USER + 9;
// The peer's window begins where the target's ends, at 300,300, so a point in it lies over neither
// window of the first program.
constexpr int kPeerLeft = 300, kPeerTop = 300;

std::string PeerLogPath() {
  const char* home = getenv("WINLAYER_HOME");
  return std::string(home ? home : ".") + "/dragpeer.log";
}

// The name's prefix keeps this out of a normal run, and the variable makes it skip when disabled
// tests are run without SpawnPeer. SpawnPeer's filter repeats the name, so both must change
// together.
TEST(Ole2DragPeer, DISABLED_Program) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  // Ends the peer when its parent dies, as its message loop would otherwise go on waiting for
  // kPeerQuit.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DragPeerTarget";
  RegisterClass(&wc);
  HWND w = CreateWindow("DragPeerTarget", "", WS_POPUP, kPeerLeft, kPeerTop, 150, 150, 0, 0, 0, nullptr);
  void* reg = nullptr;
  ASSERT_EQ(OLE2REGISTERDRAGDROP(&g_docB, w, &reg), 1);
  g_menuAnswer = kOleDropCopy;
  // Shown last, since the first program takes a visible window as the sign that the peer is ready
  // for the drag; the registration and the menu's answer must be in place by then.
  ShowWindow(w, SW_SHOW);
  UINT blocks = KernelDdeShareBlocks();
  MSG m;
  while (GetMessage(&m, 0, 0, 0) && m.message != kPeerQuit) DispatchMessage(&m);
  // Written only after the quit message, so the first program has to wait for the peer's exit
  // before it reads the log.
  if (FILE* f = fopen(PeerLogPath().c_str(), "w")) {
    for (auto& c : g_calls) fprintf(f, "%s\n", c.c_str());
    fprintf(f, "pasted %d %s %s %d %d %d\n", g_pasted.type, g_pasted.data.c_str(), g_pasted.file.c_str(), g_pasted.x,
            g_pasted.y, g_pasted.doc == &g_docB);
    fprintf(f, "blocks %d\n", KernelDdeShareBlocks() == blocks);
    fclose(f);
  }
  OLE2REVOKEDRAGDROP(reg);
  DestroyWindow(w);
}

pid_t SpawnPeer() {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VLX_PEER", "1", 1);
    execl("/proc/self/exe", "peer", "--gtest_filter=Ole2DragPeer.DISABLED_Program", "--gtest_also_run_disabled_tests",
          static_cast<char*>(nullptr));
    // Reached only when exec failed. _exit leaves without running the exit handlers copied from
    // the parent, and 127 tells the failure apart from a test result.
    _exit(127);
  }
  return pid;
}

// Gives the lines without their newlines, or an empty list when there is no log, which then fails
// the comparison.
std::vector<std::string> PeerLog() {
  std::vector<std::string> v;
  if (FILE* f = fopen(PeerLogPath().c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      std::string s = line;
      if (!s.empty() && s.back() == '\n') s.pop_back();
      v.push_back(s);
    }
    fclose(f);
  }
  return v;
}

TEST_F(Ole2Drag, ADropOnAnotherProgramsWindowIsTakenByThatProgram) {
  ASSERT_TRUE(DesktopConnected());
  // A log left by an earlier run must not be taken for this peer's.
  remove(PeerLogPath().c_str());
  pid_t pid = SpawnPeer();
  ASSERT_GT(pid, 0);
  HWND peer;
  // Its window once it shows; the wait ends when the peer ends first.
  while (!(peer = FindWindow("DragPeerTarget", nullptr)) || !IsWindowVisible(peer)) {
    int status;
    // With WNOHANG waitpid returns 0 while the peer lives and its pid once it has ended, so a peer
    // that fails early stops the wait instead of leaving it without an end.
    ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << "the peer ended";
    Pump();
    poll(nullptr, 0, 5);
  }
  // A drag of the right button: the other program's drop menu chooses.
  rec.keys = MK_RBUTTON;
  // Both are 300 - 100 = 200. The script point 250,250 becomes 350,350 on the screen, which is
  // 50,50 in the peer's window.
  int x0 = kPeerLeft - kLeft, y0 = kPeerTop - kTop;  // the peer's window, in the script's points
  MoveTo(x0 + 50, y0 + 50);
  MoveTo(x0 + 60, y0 + 65);
  Button(WM_RBUTTONUP, x0 + 60, y0 + 65);
  // The right button leaves the choice to the peer's menu entry, so its answer must travel back to
  // this program as the drag's result.
  EXPECT_EQ(Run(), kOleDropCopy);
  EXPECT_TRUE(g_calls.empty()) << "this program's entries are not called for the other's window";
  PostMessage(peer, kPeerQuit, 0, 0);
  int status = -1;
  waitpid(pid, &status, 0);
  // The peer is a test run itself, so an exit status of 0 also says that its own assertions held.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> log = PeerLog();
  // Its own outline first (the drag comes from elsewhere), then the feedback.
  std::vector<std::string> expected{"setup range 3 50 50 2 4", "feedback 1 50 50", "feedback 3 60 65",
                                    "feedback 2 60 65", "menu 60 65 8", "pasted 1 native cells C:\\SOURCE.WK4 60 65 1",
                                    "blocks 1"};
  // Keeps the kinds of line that are compared and folds neighbouring equal ones, because a resting
  // pointer repeats its move as often as time allows.
  std::vector<std::string> got;
  for (auto& l : log)
    if (l.rfind("setup", 0) == 0 || l.rfind("feedback", 0) == 0 || l.rfind("pasted", 0) == 0 ||
        l.rfind("blocks", 0) == 0 || l.rfind("menu", 0) == 0)
      if (got.empty() || got.back() != l) got.push_back(l);
  EXPECT_EQ(got, expected);
}

}  // namespace

namespace {

TEST(Ole2DragBare, AProgramWithoutTheDragEntriesIsNeverCalledAndTakesNoDrop) {
  pid_t pid = fork();
  if (pid == 0) {
    // Runs a separate program, as this executable exports the entries and cannot play one without
    // them. Its verdict is the exit status: 0 passes, and the 127 of a failed start does not.
    execl(VLX_OLE_DRAG_BARE, "OLEDRAGB", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = -1;
  waitpid(pid, &status, 0);
  // False when a signal ended the program, which is told apart here from an ordinary exit with a
  // failure.
  ASSERT_TRUE(WIFEXITED(status)) << "it crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
