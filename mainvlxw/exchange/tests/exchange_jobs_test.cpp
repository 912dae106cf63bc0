// The exchange jobs that hand pasted data to the file layer's readers and
// the OLE server's deferred steps, and the ending of client conversations:
// the terminate and its wait, and what a closed file or deleted sheets
// leave of the command conversations' links.
#include <win/dde.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "exchange_fixture.h"
#include "links.h"
#include "nameitem.h"
#include "olesrv.h"
#include "openfile.h"
#include "shell.h"
#include "structedit.h"
#include "undo.h"
#include "wksread.h"

// What the file layer's readers and the OLE server saw of the program
// while their jobs ran.
struct ReaderCall {
  int reader;
  uint16_t undoState;
  bool pasteReading;
};
static std::vector<ReaderCall> g_readerCalls;

int FilePasteRead() {
  g_readerCalls.push_back({7, UndoState(), (g_exchangeFlags & kXsPasteRead) != 0});
  return 0;
}
int FilePasteReadAlt() {
  g_readerCalls.push_back({8, UndoState(), (g_exchangeFlags & kXsPasteRead) != 0});
  return 0;
}

namespace {

class Jobs : public ExchangeProgram {};

TEST_F(Jobs, PasteModesThreeAndFourRunTheFileLayersReadersWithUndoOff) {
  g_readerCalls.clear();
  ASSERT_NE(UndoState(), kUndoOff);
  for (uint16_t mode : {uint16_t(3), uint16_t(4)}) {
    ClipRequest q{};
    q.mode = mode;
    q.range = Range(Cell(0, 0), Cell(0, 0));
    ASSERT_EQ(ClipRequestQueue(&q), 0);
  }
  EXPECT_TRUE(g_readerCalls.empty());  // the requests only queue
  RunJobs();
  ASSERT_EQ(g_readerCalls.size(), 2u);
  EXPECT_EQ(g_readerCalls[0].reader, 7);
  EXPECT_EQ(g_readerCalls[1].reader, 8);
  for (const ReaderCall& c : g_readerCalls) {
    EXPECT_EQ(c.undoState, kUndoOff);
    EXPECT_TRUE(c.pasteReading);
  }
  EXPECT_NE(UndoState(), kUndoOff);
  EXPECT_FALSE(g_exchangeFlags & kXsPasteRead);
}

TEST_F(Jobs, ObjectsMarkedAsMovedAreRegisteredAgainByAJob) {
  OleServerDoc* doc = OleDocFind(CurrentFile());
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "MOVING", Cell(0, 0), Cell(0, 1), 0, nullptr), 0);
  OLECLIENT client{};
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(doc->methods->GetObject(reinterpret_cast<LPOLESERVERDOC>(doc), "MOVING", &o, &client), OLE_OK);
  auto* object = reinterpret_cast<OleServerObject*>(o);
  LinksRangeChanged(kLinkChangeMoved, 0);
  EXPECT_TRUE(ExchangeJobsEmpty()) << "nothing moved";
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "MOVING", Cell(1, 0), Cell(1, 1), kNameDefineRedefine, nullptr), 0);
  LinksRangeChanged(kLinkChangeMoved, 0);
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->kind, 12);
  EXPECT_EQ(uint32_t(object->first), uint32_t(Cell(0, 0)));
  RunJobs();
  EXPECT_EQ(uint32_t(object->first), uint32_t(Cell(1, 0))) << "registered again where it stands now";
  EXPECT_EQ(int(object->flags & kOleObjUpdatePending), 0);
  o->lpvtbl->Release(o);
}

// A server window of the test: it counts the terminates it is sent. Its
// answer stands in for another program's: posted to the client before the
// close, since the wait reads only the client window's messages.
int g_terminatesSeen = 0;
LRESULT CALLBACK ServerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DDE_TERMINATE) {
    ++g_terminatesSeen;
    return 0;
  }
  return DefWindowProc(w, msg, wp, lp);
}

void Pump() {
  MSG m;
  for (int i = 0; i < 200 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
}

class Conversations : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = ServerProc;
      wc.hInstance = KernelProgramInstance();
      wc.lpszClassName = "LinkTestServer";
      RegisterClass(&wc);
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "LinkTestClient";
      registered = RegisterClass(&wc) != 0;
    }
    g_terminatesSeen = 0;
  }
  void TearDown() override {
    LinkTablesReset();
    if (server_ && IsWindow(server_)) DestroyWindow(server_);
    if (other_ && IsWindow(other_)) DestroyWindow(other_);
    ExchangeProgram::TearDown();
  }
  // A command conversation connected to the test's server, with one link
  // whose macro and destination lie on the given sheets.
  LinkConv* Connected(uint16_t macroSheet, uint16_t destSheet) {
    LinkConv* c = LinkConvCreate("App", "Topic", 1);
    if (!c) return nullptr;
    server_ = CreateWindow("LinkTestServer", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, KernelProgramInstance(), nullptr);
    c->clientWindow = CreateWindow("LinkTestClient", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, KernelProgramInstance(),
                                   nullptr);
    c->serverWindow = server_;
    if (!other_)
      other_ = CreateWindow("LinkTestServer", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, KernelProgramInstance(), nullptr);
    LinkRec* l = LinkRecCreate(c, 0, "SPECIAL", "A1", nullptr, 0, kLinkAutomatic);
    if (!l) return c;
    const RangeDesc macro = Range(Cell(0, 0, macroSheet), Cell(0, 0, macroSheet));
    const RangeDesc dest = Range(Cell(2, 0, destSheet), Cell(3, 4, destSheet));
    LinkMacroSetInline(l, &macro);
    LinkDestSetInline(l, &dest);
    auto* a = new LinkAdviseRec{nullptr, GlobalAddAtom("A1"), kCfText};
    c->advises = a;
    return c;
  }
  HWND server_ = 0, other_ = 0;
};

TEST_F(Conversations, ClosingSendsTheTerminateAndWaitsForTheServersAnswer) {
  LinkConv* c = Connected(0, 0);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->firstLink, nullptr);
  const HWND client = c->clientWindow;
  PostMessage(client, WM_DDE_TERMINATE, other_, 0);  // not the server's: no answer
  PostMessage(client, WM_DDE_TERMINATE, server_, 0);
  WinLayerTestSetTicks(1000, 1000);
  const int e = LinkConvClose(c);
  WinLayerTestRealClock();
  EXPECT_EQ(e, 0);
  Pump();
  EXPECT_EQ(g_terminatesSeen, 1);
  EXPECT_FALSE(IsWindow(client));  // the conversation's window goes
  EXPECT_EQ(c->clientWindow, 0);
  EXPECT_EQ(c->serverWindow, 0);
  EXPECT_EQ(c->advises, nullptr);
  EXPECT_EQ(c->firstLink, nullptr);  // a command conversation's links go with it
  EXPECT_EQ(GlobalFindAtom("A1"), 0);  // the advise's atom was given back
  LinkConvFree(c);
}

TEST_F(Conversations, AServerThatDoesNotAnswerInTimeGives9579) {
  LinkConv* c = Connected(0, 0);
  ASSERT_NE(c, nullptr);
  const HWND client = c->clientWindow;
  WinLayerTestSetTicks(1000, 1000);  // 15 reads of the clock pass the time-out
  EXPECT_EQ(LinkConvClose(c), kXmsgTerminateTimeout);
  WinLayerTestRealClock();
  Pump();
  EXPECT_EQ(g_terminatesSeen, 1);
  EXPECT_FALSE(IsWindow(client));
  LinkConvFree(c);
}

TEST_F(Conversations, AClosedFileOrDeletedSheetsInvalidateTheRangesOnThem) {
  struct Case {
    uint16_t macroSheet, destSheet;
    int mode;
    uint16_t first, last;
    uint8_t validLeft;
  } cases[] = {
      {0, 0, kReleaseFile, 0, 0, 0},
      {0, 0, kReleaseSheets, 1, 3, kLinkMacroValid | kLinkDestValid},
      {0, 2, kReleaseSheets, 1, 3, kLinkMacroValid},
      {2, 0, kReleaseSheets, 2, 2, kLinkDestValid},
  };
  for (const Case& k : cases) {
    LinkTablesReset();
    LinkConv* c = Connected(k.macroSheet, k.destSheet);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->firstLink, nullptr);
    const uint8_t valid = kLinkMacroValid | kLinkDestValid;
    ASSERT_EQ(c->firstLink->flags & valid, valid);
    LinkConvsReleaseFile(k.mode, 0, k.first, k.last);
    EXPECT_EQ(c->firstLink->flags & valid, k.validLeft) << k.macroSheet << " " << k.destSheet << " " << k.mode;
    EXPECT_EQ(c->firstLink->flags & (kLinkMacroSet | kLinkDestSet), kLinkMacroSet | kLinkDestSet);
    WinLayerTestSetTicks(1000, 5000);
    LinkConvClose(c);
    WinLayerTestRealClock();
    LinkConvFree(c);
    DestroyWindow(server_);
    server_ = 0;
  }
}

TEST_F(Conversations, ReleasingAFileTouchesOnlyTheLinksOfCommandConversations) {
  LinkConv* c = Connected(0, 0);
  ASSERT_NE(c, nullptr);
  ExchangeReleaseFile(0);
  ASSERT_NE(LinkConvHead(), nullptr);  // still there: only its links' ranges changed
  EXPECT_EQ(c->firstLink->flags & (kLinkMacroValid | kLinkDestValid), 0);
  WinLayerTestSetTicks(1000, 1000);
  LinkConvClose(c);
  WinLayerTestRealClock();
  LinkConvFree(c);
}

// At shutdown the command conversations are ended and freed with their
// links, not just looked through.
TEST_F(Conversations, AtShutdownCommandConversationsAreClosedAndFreed) {
  LinkConv* c = Connected(0, 0);
  ASSERT_NE(c, nullptr);
  LinkConv* links = LinkConvCreate("Other", "Topic", 0);  // a link conversation stays
  ASSERT_NE(links, nullptr);
  const HWND client = c->clientWindow;
  const uint8_t savedFlags = ShellFlags;
  ShellFlags = uint8_t(ShellFlags | kShellShutdown);
  WinLayerTestSetTicks(1000, 5000);
  LinkConvsReleaseFile(kReleaseFile, 0);
  WinLayerTestRealClock();
  ShellFlags = savedFlags;
  EXPECT_FALSE(IsWindow(client));
  ASSERT_EQ(LinkConvHead(), links);
  EXPECT_EQ(links->next, nullptr);
  Pump();
  EXPECT_EQ(g_terminatesSeen, 1);
  LinkConvFree(links);
}

// Rows inserted above a command link's ranges move them; deleting the rows
// they stand on leaves them invalid.
TEST_F(Conversations, CommandLinkRangesFollowRowEdits) {
  LinkConv* c = Connected(0, 0);  // macro at A1, destination C1..D5
  ASSERT_NE(c, nullptr);
  LinkRec* l = c->firstLink;
  auto rows = [](unsigned from, unsigned to) {
    const RangeDesc s = Range(Cell(0, from), Cell(255, 8191)), d = Range(Cell(0, to), Cell(255, 8191));
    return StructEditRun(&s, &d, to > from ? kEditRowsInserted : kEditRowsDeleted);
  };
  ASSERT_EQ(rows(0, 2), 0);  // two rows inserted at row 1
  EXPECT_EQ(+l->destInline.start, Cell(2, 2));
  EXPECT_EQ(+l->destInline.end, Cell(3, 6));
  EXPECT_EQ(+l->macroInline.start, Cell(0, 2));
  EXPECT_EQ(+l->flags & (kLinkMacroValid | kLinkDestValid), kLinkMacroValid | kLinkDestValid);
  ASSERT_EQ(rows(4, 0), 0);  // rows 1 to 4 deleted: the macro's cell goes
  EXPECT_FALSE(l->flags & kLinkMacroValid);
  WinLayerTestSetTicks(1000, 5000);
  LinkConvClose(c);
  WinLayerTestRealClock();
  LinkConvFree(c);
}

}  // namespace
