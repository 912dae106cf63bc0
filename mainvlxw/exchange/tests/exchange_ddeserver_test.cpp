// The DDE server in the started program, spoken to by a client window of
// this process: initiates, the System topic, advise, request, poke and
// execute, and what the server gives back of every refused message.
#include <win/dde.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "command.h"
#include "cellstore.h"
#include "chartpaste.h"
#include "drawobj.h"
#include "ddeserver.h"
#include "exchange_fixture.h"
#include "hostgate.h"
#include "hs_exchange.h"
#include "links.h"
#include "nameitem.h"
#include "openfile.h"
#include "ritext.h"
#include "sheetedit.h"
#include "shell.h"
#include "tasks.h"

// The chart layer's answers for this test: the untitled file has the named
// charts "SALES" (graph 3) and "HIDDEN" (graph 4, withheld from serving);
// what the server tells a served chart's drawn object is kept.
struct AttrCall {
  int16_t file;
  std::string name;
  uint16_t code, value;
};
static std::vector<AttrCall> g_attrCalls;
int ChartFindByName(const char* name, int16_t file, RangeDesc* range, uint8_t* kind) {
  if (file != 0 || !name) return 0;
  const std::string n = name;
  const int graph = n == "SALES" ? 3 : n == "HIDDEN" ? 4 : 0;
  if (graph && range) MakeRangeDesc(range, MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 9));
  if (graph && kind) *kind = 1;
  return graph;
}
uint16_t ChartServeFlags(const char* name, int16_t) {
  return name && std::string(name) == "HIDDEN" ? kChartNotServed : 0;
}
int FileObjectAttrSet(int16_t file, const char* name, uint16_t code, uint16_t value) {
  g_attrCalls.push_back({file, name ? name : "", code, value});
  return 0;
}

namespace {

struct Got {
  UINT msg;
  HWND from;
  WORD lo, hi;
};
std::vector<Got> g_got;

LRESULT CALLBACK ClientProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST) {
    g_got.push_back({msg, static_cast<HWND>(wp), LOWORD(LPARAM32(lp)), HIWORD(LPARAM32(lp))});
    return 0;
  }
  return DefWindowProc(w, msg, wp, lp);
}

std::string AtomName(ATOM a) {
  char b[300] = "";
  GlobalGetAtomName(a, b, sizeof b);
  return b;
}

std::string DataText(WORD h) {
  std::string s;
  const auto* p = static_cast<const char*>(GlobalLock(h));
  if (p && GlobalSize(h) > 4) s.assign(p + 4);
  if (p) GlobalUnlock(h);
  return s;
}

class DdeServer : public ::testing::Test {
 protected:
  void SetUp() override { Start("[config]\r\nUNDO=1\r\n"); }
  void Start(const std::string& ini) {
    ExchangeProgramStart(ini);
    DdeSettingsForget();
    LinkTablesReset();
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = ClientProc;
      wc.hInstance = KernelProgramInstance();
      wc.lpszClassName = "DdeTestClient";
      registered = RegisterClass(&wc) != 0;
    }
    client_ = CreateWindow("DdeTestClient", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, KernelProgramInstance(), nullptr);
    other_ = CreateWindow("DdeTestClient", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, KernelProgramInstance(), nullptr);
    g_got.clear();
  }
  void TearDown() override {
    // A conversation still open waits for the client's terminate: the test
    // clock lets that wait end at once.
    WinLayerTestSetTicks(1000, 5000);
    DdeServerConvsClose(-1);
    WinLayerTestRealClock();
    DestroyWindow(client_);
    DestroyWindow(other_);
    Pump();
    LinkTablesReset();
    ExchangeProgramEnd();
    DdeSettingsForget();
  }
  static void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
  }
  // The acknowledgements of an initiate: the server window of each topic.
  std::vector<std::pair<HWND, std::string>> Initiate(const char* app, const char* topic) {
    ATOM a = app ? GlobalAddAtom(app) : 0;
    ATOM t = topic ? GlobalAddAtom(topic) : 0;
    g_got.clear();
    SendMessage(g_frameHandles.frame, WM_DDE_INITIATE, client_, MAKELONG(a, t));
    if (a) GlobalDeleteAtom(a);
    if (t) GlobalDeleteAtom(t);
    std::vector<std::pair<HWND, std::string>> out;
    for (const Got& g : g_got)
      if (g.msg == WM_DDE_ACK) {
        out.push_back({g.from, AtomName(g.hi)});
        GlobalDeleteAtom(g.lo);
        GlobalDeleteAtom(g.hi);
      }
    g_got.clear();
    return out;
  }
  HWND Open(const char* topic) {
    auto acks = Initiate("VLXW", topic);
    return acks.size() == 1 ? acks[0].first : HWND(0);
  }
  static HGLOBAL Block(WORD flags, WORD format, const std::string& data) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(4 + data.size() + 1));
    auto* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, &flags, 2);
    std::memcpy(p + 2, &format, 2);
    std::memcpy(p + 4, data.c_str(), data.size() + 1);
    GlobalUnlock(h);
    return h;
  }
  // Posts the message from `from` and answers what came back.
  std::vector<Got> Say(HWND server, UINT msg, WORD lo, WORD hi, HWND from = 0) {
    g_got.clear();
    PostMessage(server, msg, from ? from : client_, MAKELONG(lo, hi));
    Pump();
    return g_got;
  }
  HWND client_ = 0, other_ = 0;
};

TEST_F(DdeServer, AnEmptyTopicAnswersSystemAndEveryFileEachWithItsWindow) {
  auto acks = Initiate("VLXW", nullptr);
  ASSERT_EQ(acks.size(), 2u);  // System and the untitled file
  EXPECT_EQ(acks[0].second, "System");
  EXPECT_NE(acks[0].first, acks[1].first);
  EXPECT_EQ(Initiate("vlxw", "system").size(), 1u);  // atoms compare without case
  EXPECT_EQ(Initiate(nullptr, "System").size(), 1u);  // any application
  EXPECT_TRUE(Initiate("Other", "System").empty());
  EXPECT_TRUE(Initiate("VLXW", "NoSuchFile").empty());
}

TEST_F(DdeServer, WithServerOffNoInitiateIsAnswered) {
  TearDown();
  Start("[config]\r\nUNDO=1\r\n[DDE]\r\nServerOff=1\r\n");
  EXPECT_EQ(DdeSettingsGet().serverOff, 1);
  EXPECT_EQ(DdeSettingsGet().termTimeout, 15000);
  EXPECT_TRUE(Initiate("VLXW", nullptr).empty());
}

TEST_F(DdeServer, TheSystemTopicAnswersItsItemsInTextOnly) {
  HWND s = Open("System");
  ASSERT_NE(s, HWND(0));
  auto got = Say(s, WM_DDE_REQUEST, kCfText, GlobalAddAtom("sysitems"));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].msg, WM_DDE_DATA);
  EXPECT_EQ(DataText(got[0].lo), "SysItems\tTopics\tFormats\tRangeNames\tSelection\tStatus\r\n");
  GlobalFree(got[0].lo);
  GlobalDeleteAtom(got[0].hi);
  got = Say(s, WM_DDE_REQUEST, kCfText, GlobalAddAtom("Topics"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(DataText(got[0].lo).rfind("System\t", 0), 0u);
  GlobalFree(got[0].lo);
  GlobalDeleteAtom(got[0].hi);
  // The range names of the files, the status word and the formats.
  ASSERT_EQ(RangeNameDefine(0, "PRICES", Cell(0, 0), Cell(1, 1), 0, nullptr), 0);
  const std::string names = DdeSystemItemText("RangeNames");
  EXPECT_NE(names.find("Untitled\tPRICES\t"), std::string::npos) << names;
  EXPECT_EQ(names.find('\x19'), std::string::npos);  // no hidden name
  EXPECT_EQ(DdeSystemItemText("status"), "Ready\r\n");
  const std::string formats = DdeSystemItemText("Formats");
  EXPECT_LT(formats.size(), 989u + 64);
  EXPECT_NE(formats.find("Text"), std::string::npos);
  EXPECT_EQ(DdeSystemItemText("Nothing"), "");
  for (auto [format, item] : {std::pair<WORD, const char*>{kCfText, "NotAnItem"}, {kCfBitmap, "Topics"}}) {
    got = Say(s, WM_DDE_REQUEST, format, GlobalAddAtom(item));
    ASSERT_EQ(got.size(), 1u) << item;
    EXPECT_EQ(got[0].msg, WM_DDE_ACK);
    EXPECT_EQ(got[0].lo, kDdeAckNegative);
    GlobalDeleteAtom(got[0].hi);
  }
}

TEST_F(DdeServer, ASecondAdviseOfTheSameItemAndFormatIsRefusedTheFirstKept) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  const UINT blocks = KernelDdeShareBlocks();
  HGLOBAL first = Block(0, kCfText, "");
  auto got = Say(s, WM_DDE_ADVISE, first, GlobalAddAtom("A1..B2"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckPositive);  // the options block is the server's and freed
  GlobalDeleteAtom(got[0].hi);
  HGLOBAL second = Block(0, kCfText, "");
  got = Say(s, WM_DDE_ADVISE, second, GlobalAddAtom("a1..b2"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckNegative);
  GlobalDeleteAtom(got[0].hi);
  GlobalFree(second);  // a refused block stays the client's
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  ASSERT_NE(DdeServerConvHead(), nullptr);
  DdeServerConv* c = DdeServerConvHead();
  while (c && c->serverWindow != s) c = c->next;
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->firstItem, nullptr);
  EXPECT_EQ(c->firstItem->next, nullptr);
  // A change of the cells sends the item again through one job.
  PutLabel(Cell(0, 0), "changed");
  Recalc();
  ServerItemChanged(c->firstItem->id);
  int sends = 0;
  for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next) sends += j->kind == 6;
  EXPECT_EQ(sends, 1);  // merged: one waits per item and format
  RunJobs();
  Pump();
  bool data = false;
  for (const Got& g : g_got)
    if (g.msg == WM_DDE_DATA) {
      data = true;
      EXPECT_EQ(DataText(g.lo).rfind("changed", 0), 0u);
      GlobalFree(g.lo);
      GlobalDeleteAtom(g.hi);
    }
  EXPECT_TRUE(data);
  // Unadvise of everything.
  got = Say(s, WM_DDE_UNADVISE, 0, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckPositive);
  EXPECT_EQ(c->firstItem, nullptr);
}

// The older worksheet kind holds one sheet: a file of more sheets is not
// served in it.
TEST_F(DdeServer, TheOlderWorksheetFormatIsRefusedForAFileOfSeveralSheets) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  uint16_t vw1 = 0;
  ASSERT_EQ(ClipFormatByName("Vw1", &vw1, kCopyList), 0);
  auto advise = [&](const char* item) {
    HGLOBAL options = Block(0, vw1, "");
    auto got = Say(s, WM_DDE_ADVISE, options, GlobalAddAtom(item));
    EXPECT_EQ(got.size(), 1u);
    if (got.empty()) return WORD(0);
    GlobalDeleteAtom(got[0].hi);
    if (got[0].lo != kDdeAckPositive) GlobalFree(options);
    return got[0].lo;
  };
  EXPECT_EQ(advise("A1"), kDdeAckPositive) << "one sheet";
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  ASSERT_EQ(FileSheetCount(0), 2);
  EXPECT_EQ(advise("A2"), kDdeAckNegative) << "two sheets";
}

TEST_F(DdeServer, TheDataRetrieverUpdatesAndRemovesItemsThroughService1188) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  auto got = Say(s, WM_DDE_ADVISE, Block(0, kCfText, ""), GlobalAddAtom("A1"));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].lo, kDdeAckPositive);
  GlobalDeleteAtom(got[0].hi);
  DdeServerConv* c = DdeServerConvHead();
  while (c && c->serverWindow != s) c = c->next;
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->firstItem, nullptr);
  const uint16_t id = c->firstItem->id;
  ExchangeJobsClear();
  // An update without a range sends the item again.
  HostCall(HostServiceDirect, int16_t(hs::kServerItemUpdate), id, static_cast<const void*>(nullptr), uint16_t(0),
           uint16_t(0));
  int sends = 0;
  for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next) sends += j->kind == 6;
  EXPECT_EQ(sends, 1);
  ExchangeJobsClear();
  HostCall(HostServiceDirect, int16_t(hs::kServerItemUpdate), uint16_t(0), static_cast<const void*>(nullptr),
           uint16_t(1), uint16_t(0));
  EXPECT_NE(c->firstItem, nullptr);  // id 0 is no item
  HostCall(HostServiceDirect, int16_t(hs::kServerItemUpdate), id, static_cast<const void*>(nullptr), uint16_t(1),
           uint16_t(0));
  EXPECT_EQ(c->firstItem, nullptr);
  // The state bit of service 1201 answers the old bit.
  EXPECT_EQ(HostCall(HostServiceDirect, int16_t(hs::kLinkStateBit32Set), 1), 0u);
  EXPECT_EQ(HostCall(HostServiceDirect, int16_t(hs::kLinkStateBit32Set), 0), 1u);
}

TEST_F(DdeServer, AFormatChangeOverATextItemSendsNothingABitmapItemIsResent) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  for (WORD format : {WORD(kCfText), WORD(kCfBitmap)}) {
    auto got = Say(s, WM_DDE_ADVISE, Block(0, format, ""), GlobalAddAtom("A1"));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].lo, kDdeAckPositive) << format;
    GlobalDeleteAtom(got[0].hi);
  }
  ExchangeJobsClear();
  RangeBounds bounds{0, 0, 0, 3, 0, 3};
  LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&bounds));
  std::vector<uint16_t> formats;
  for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next)
    if (j->kind == 6) formats.push_back(j->format);
  EXPECT_EQ(formats, std::vector<uint16_t>{kCfBitmap});
  ExchangeJobsClear();
}

// The drawing layer's changes are gathered while it works and reach the
// items once the program is idle again, merged into one range.
TEST_F(DdeServer, DeferredDrawingChangesReachTheItemsWhenIdle) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  for (const char* item : {"A1", "H20"}) {
    auto got = Say(s, WM_DDE_ADVISE, Block(0, kCfBitmap, ""), GlobalAddAtom(item));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].lo, kDdeAckPositive) << item;
    GlobalDeleteAtom(got[0].hi);
  }
  ExchangeJobsClear();
  auto sent = [] {
    size_t n = 0;
    for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next) n += j->kind == 6;
    return n;
  };
  const RangeBounds first{0, 0, 0, 1, 0, 1}, second{6, 0, 18, 7, 0, 19};   // A1..B2 and G19..H20
  EXPECT_EQ(LinksChangeDefer(kLinkChangeDrawn, &first, 0, 0), 0) << "nothing was pending";
  EXPECT_EQ(LinksChangeDefer(kLinkChangeDrawn, &second, 0, 0), 1);
  EXPECT_TRUE(g_linkStateFlags & kLinksChangePending);
  EXPECT_EQ(sent(), 0u) << "nothing goes out while the change is pending";
  LinksIdleStep();
  EXPECT_FALSE(g_linkStateFlags & kLinksChangePending);
  EXPECT_EQ(sent(), 2u) << "both items lie in the merged range";
  ExchangeJobsClear();
  LinksIdleStep();
  EXPECT_EQ(sent(), 0u) << "a change goes out once";
  // Without merging, a change with nothing pending replaces nothing: only
  // its own range counts.
  EXPECT_EQ(LinksChangeDefer(kLinkChangeDrawn, &first, 0, 0), 0);
  LinksIdleStep();
  EXPECT_EQ(sent(), 1u);
  ExchangeJobsClear();
}

// A named chart is served in picture formats only, and only when its chart
// allows it; its changes come through the broadcast's graph kinds.
TEST_F(DdeServer, ANamedChartIsServedAsAPictureItem) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  g_attrCalls.clear();
  struct Case {
    const char* item;
    WORD format;
    WORD answer;
  } cases[] = {
      {"Object SALES", kCfText, kDdeAckNegative},      // not a picture format
      {"Object NOSUCH", kCfBitmap, kDdeAckNegative},   // no such chart
      {"Object HIDDEN", kCfBitmap, kDdeAckNegative},   // withheld by its chart
      {"Query SALES", kCfBitmap, kDdeAckNegative},     // no query tables are served
      {"object SALES", kCfBitmap, kDdeAckPositive},
  };
  for (const Case& c : cases) {
    HGLOBAL options = Block(0, c.format, "");
    auto got = Say(s, WM_DDE_ADVISE, options, GlobalAddAtom(c.item));
    ASSERT_EQ(got.size(), 1u) << c.item;
    EXPECT_EQ(got[0].lo, c.answer) << c.item;
    GlobalDeleteAtom(got[0].hi);
    if (c.answer == kDdeAckNegative) GlobalFree(options);
  }
  const DdeServerConv* conv = DdeServerConvHead();
  while (conv && conv->serverWindow != s) conv = conv->next;
  ASSERT_NE(conv, nullptr);
  ASSERT_NE(conv->firstItem, nullptr);
  const DdeAdviseItem* item = conv->firstItem;
  EXPECT_EQ(item->kind, kItemGraphKind);
  EXPECT_EQ(item->graph, 3);
  EXPECT_TRUE(item->flags & kItemGraph);
  EXPECT_EQ(item->watch, nullptr);  // the chart reports its changes itself
  ASSERT_EQ(g_attrCalls.size(), 1u);
  EXPECT_EQ(g_attrCalls[0].name, "SALES");
  EXPECT_EQ(g_attrCalls[0].code, 1);
  EXPECT_EQ(g_attrCalls[0].value, item->id);

  // A cell change does not resend a chart; its graph's change does, and
  // another graph's does not.
  ExchangeJobsClear();
  RangeBounds bounds{0, 0, 0, 3, 0, 9};
  LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&bounds));
  EXPECT_TRUE(ExchangeJobsEmpty());
  LinksRangeChanged(kLinkChangeGraph, 5);
  EXPECT_TRUE(ExchangeJobsEmpty());
  LinksRangeChanged(kLinkChangeGraph, 3);
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->kind, 6);
  EXPECT_EQ(ExchangeJobHead()->format, kCfBitmap);
  ExchangeJobsClear();

  // A deleted graph drops its item and the chart is told.
  LinksRangeChanged(kLinkChangeGraphDeleted, 3);
  EXPECT_EQ(conv->firstItem, nullptr);
  ASSERT_EQ(g_attrCalls.size(), 2u);
  EXPECT_EQ(g_attrCalls[1].code, 1);
  EXPECT_EQ(g_attrCalls[1].value, 0);
}

// A request for a chart is queued as a graph item's send; without a
// picture of the chart nothing can be rendered and the answer is negative.
TEST_F(DdeServer, AChartRequestIsRenderedLaterAsAGraphItem) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  ExchangeJobsClear();
  auto got = Say(s, WM_DDE_REQUEST, kCfText, GlobalAddAtom("Object SALES"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckNegative);  // a chart is no text
  GlobalDeleteAtom(got[0].hi);
  // Straight from the window procedure: the request only queues.
  g_got.clear();
  const ATOM item = GlobalAddAtom("Object SALES");
  DdeServerWndProc(s, WM_DDE_REQUEST, client_, MAKELONG(kCfBitmap, item));
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->kind, 6);
  EXPECT_EQ(ExchangeJobHead()->itemKind, kItemGraphKind);
  EXPECT_EQ(ExchangeJobHead()->graph, 3);
  Pump();
  RunJobs();
  Pump();
  ASSERT_EQ(g_got.size(), 1u);
  EXPECT_EQ(g_got[0].msg, WM_DDE_ACK);
  EXPECT_EQ(g_got[0].lo, kDdeAckNegative);
  GlobalDeleteAtom(g_got[0].hi);
}

TEST_F(DdeServer, TheSelectionItemNamesTheFileAndTheSelectedCells) {
  const std::string text = DdeSystemItemText("Selection");
  ASSERT_EQ(text.rfind("Untitled\t", 0), 0u) << text;
  EXPECT_EQ(text.find("<<"), std::string::npos);  // no file part in the address
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(DdeServer, APokeIntoProtectedCellsIsRefusedAndPastesNothing) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  const UINT blocks = KernelDdeShareBlocks();
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  HGLOBAL poke = Block(0, kCfText, "42");
  auto got = Say(s, WM_DDE_POKE, poke, GlobalAddAtom("B2"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckNegative);
  GlobalDeleteAtom(got[0].hi);
  GlobalFree(poke);
  EXPECT_TRUE(ExchangeJobsEmpty());
  RunJobs();
  EXPECT_EQ(CellSlotType(CellFind(Cell(1, 1))), 0);
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
  got = Say(s, WM_DDE_POKE, Block(DDE_FRELEASE, kCfText, "42"), GlobalAddAtom("B2"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckPositive);  // released by the server
  GlobalDeleteAtom(got[0].hi);
  RunJobs();
  EXPECT_NE(CellSlotType(CellFind(Cell(1, 1))), 0);
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
}

TEST_F(DdeServer, OnlyTheConversationsOwnClientIsServed) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  const UINT blocks = KernelDdeShareBlocks();
  ATOM item = GlobalAddAtom("OnlyForThisTest");
  auto got = Say(s, WM_DDE_POKE, Block(0, kCfText, "1"), item, other_);
  EXPECT_TRUE(got.empty());  // no answer, and what it carried is given up
  EXPECT_EQ(GlobalFindAtom("OnlyForThisTest"), 0);
  EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  EXPECT_TRUE(ExchangeJobsEmpty());
  got = Say(s, WM_DDE_TERMINATE, 0, 0, other_);
  EXPECT_TRUE(got.empty());
  ASSERT_NE(DdeServerConvHead(), nullptr);
  // The client's own terminate ends it.
  got = Say(s, WM_DDE_TERMINATE, 0, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, WM_DDE_TERMINATE);
  EXPECT_FALSE(IsWindow(s));
}

TEST_F(DdeServer, ClosingTheFileEndsItsConversationsAfterTheTerminateWait) {
  HWND s = Open("Untitled");
  ASSERT_NE(s, HWND(0));
  WinLayerTestSetTicks(1000, 1000);  // the wait reads the clock: 15 reads
  DdeServerConvsClose(0);
  WinLayerTestRealClock();
  EXPECT_FALSE(IsWindow(s));
  EXPECT_EQ(DdeServerConvHead(), nullptr);
  Pump();
  ASSERT_FALSE(g_got.empty());
  EXPECT_EQ(g_got.back().msg, WM_DDE_TERMINATE);
}

TEST_F(DdeServer, AnExecuteWhileJobsWaitIsAnsweredBusy) {
  HWND s = Open("System");
  ASSERT_NE(s, HWND(0));
  ExchangeJob* job = ExchangeJobNew();
  job->kind = 15;  // a job nobody runs
  ExchangeJobQueue(job);
  HGLOBAL command = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 32);
  std::strcpy(static_cast<char*>(GlobalLock(command)), "[run(\"x\")]");
  GlobalUnlock(command);
  auto got = Say(s, WM_DDE_EXECUTE, 0, command);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lo, kDdeAckBusy);
  EXPECT_EQ(got[0].hi, command);
  ExchangeJobsClear();
  GlobalFree(command);
}

TEST_F(DdeServer, AnExecuteRunsItsLinesAsAMacroAndIsAcknowledgedAtTheirEnd) {
  HWND s = Open("System");
  ASSERT_NE(s, HWND(0));
  for (int i = 0; i < 20 && !ModeIsReady(); ++i) {
    RequestTask4();
    YieldLoop(0, 1);
  }
  ASSERT_TRUE(ModeIsReady());
  HGLOBAL command = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 64);
  std::strcpy(static_cast<char*>(GlobalLock(command)), "[run(\"'hello~\")][foo(1)]");
  GlobalUnlock(command);
  auto got = Say(s, WM_DDE_EXECUTE, 0, command);
  for (int i = 0; i < 20 && got.empty(); ++i) {
    YieldLoop(0, 1);
    Pump();
    got = g_got;
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, WM_DDE_ACK);
  EXPECT_EQ(got[0].lo, kDdeAckExecuted);
  EXPECT_EQ(got[0].hi, command);  // the command block stays the client's
  EXPECT_EQ(g_ddePendingExecute.server, 0);
  EXPECT_NE(CellSlotType(CellFind(Cell(0, 0))), 0);  // the one line ran
  GlobalFree(command);
}

TEST_F(DdeServer, EveryRefusalGivesBackOrFreesWhatTheMessageCarried) {
  HWND system = Open("System");
  HWND file = Open("Untitled");
  ASSERT_NE(system, HWND(0));
  ASSERT_NE(file, HWND(0));
  const UINT blocks = KernelDdeShareBlocks();
  struct Case {
    const char* what;
    HWND server;
    UINT msg;
    bool block;          // the low word is a block of this format
    WORD format;
    const char* item;
    bool answered;       // a negative acknowledgement hands the atom back
  } cases[] = {
      {"advise on System", system, WM_DDE_ADVISE, true, kCfText, "Topics", true},
      {"advise in no copy-list format", file, WM_DDE_ADVISE, true, 0x7FFF, "A1", true},
      {"advise of no range", file, WM_DDE_ADVISE, true, kCfText, "no such name", true},
      {"request of no range", file, WM_DDE_REQUEST, false, kCfText, "no such name", true},
      {"request in no copy-list format", file, WM_DDE_REQUEST, false, 0x7FFF, "A1", true},
      {"poke on System", system, WM_DDE_POKE, true, kCfText, "A1", true},
      {"poke in no paste-list format", file, WM_DDE_POKE, true, 0x7FFF, "A1", true},
      {"unadvise of nothing", file, WM_DDE_UNADVISE, false, kCfText, "A1", true},
  };
  for (const Case& c : cases) {
    const ATOM atom = GlobalAddAtom(c.item);
    HGLOBAL h = c.block ? Block(0, c.format, "1") : 0;
    auto got = Say(c.server, c.msg, c.block ? WORD(h) : c.format, atom);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].msg, WM_DDE_ACK) << c.what;
    EXPECT_EQ(got[0].lo, kDdeAckNegative) << c.what;
    EXPECT_EQ(got[0].hi, atom) << c.what;
    GlobalDeleteAtom(got[0].hi);
    EXPECT_EQ(GlobalFindAtom(c.item), 0) << c.what;  // nothing kept a reference
    if (h) GlobalFree(h);  // a refused block is the client's again
    EXPECT_EQ(KernelDdeShareBlocks(), blocks) << c.what;
    EXPECT_TRUE(ExchangeJobsEmpty()) << c.what;
  }
  // Messages from a window that has no conversation are not answered.
  for (UINT msg : {UINT(WM_DDE_ADVISE), UINT(WM_DDE_POKE), UINT(WM_DDE_REQUEST), UINT(WM_DDE_UNADVISE)}) {
    const ATOM atom = GlobalAddAtom("from elsewhere");
    const bool block = msg == WM_DDE_ADVISE || msg == WM_DDE_POKE;
    auto got = Say(file, msg, block ? WORD(Block(0, kCfText, "1")) : WORD(kCfText), atom, other_);
    EXPECT_TRUE(got.empty()) << msg;
    EXPECT_EQ(GlobalFindAtom("from elsewhere"), 0) << msg;
    EXPECT_EQ(KernelDdeShareBlocks(), blocks) << msg;
  }
}

TEST(DdeExecuteText, CommandsBecomeMacroLines) {
  struct Case {
    const char* text;
    int refused;
    std::vector<std::string> lines;
  } cases[] = {
      {"[run(\"x\")][foo(1)]", 0, {"x"}},
      {"[RUN(a,\"b,c\")][Macro(\"say \"\"hi\"\"\")]", 0, {"a,b,c", "say \"hi\""}},
      {"[run()]", 0, {""}},
      {"[foo(1)]", 1, {}},
      {"run(\"x\")", 1, {}},
      {"[run(\"x\")", 1, {}},
      {"[run(\"x\"]", 1, {}},
      {"[run(\"x\"y)]", 1, {}},
      {"[elevenchars(1)]", 1, {}},
      {"[tencharsss(1)][run(1)]", 0, {"1"}},
      // A fault after a good command refuses the whole text.
      {"[run(1)][x", 1, {}},
      {"[macro(\"say \"\"hi\"\"\",2)][r", 1, {}},
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(DdeExecuteParse(c.text, uint32_t(std::strlen(c.text) + 1), &lines), c.refused) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  // A line is cut to 513 characters; the text is read within its block.
  std::string longArg = "[run(" + std::string(600, 'a') + ")]";
  std::vector<std::string> lines;
  ASSERT_EQ(DdeExecuteParse(longArg.c_str(), uint32_t(longArg.size()), &lines), 0);
  EXPECT_EQ(lines[0].size(), 513u);
  const char unended[] = {'[', 'r', 'u', 'n', '(', '1', ')', ']', '[', 'x'};
  EXPECT_EQ(DdeExecuteParse(unended, sizeof unended, &lines), 1);
}

}  // namespace
