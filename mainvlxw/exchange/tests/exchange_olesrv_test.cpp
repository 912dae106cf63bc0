// The program as the OLE 1 server "VLXWorksheet": a client of the OLE
// library creates, edits and closes embedded worksheets; the server's
// objects render their ranges into every format they list.
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/ole.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "exchange_fixture.h"
#include "filedlg.h"
#include "filehandle.h"
#include "linksvc.h"
#include "olesrv.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "sheetedit.h"
#include "shell.h"
#include "valstack.h"

namespace {

// Registering a name that is already registered returns the same id, so calling this again is
// cheap to reason about and its result compares equal to the formats the server lists.
UINT NativeFormat() { return RegisterClipboardFormat("Native"); }

int g_closes = 0;  // WM_CLOSE posted to the frame by the server's Exit

// Messages run as the main loop runs them, except the frame's close that
// the server's Exit asks for: the test program is not to end.
void Pump() {
  // PeekMessage does not block, so a call ends once the queue is empty. The limit of 200 also ends
  // it when handlers keep posting new messages.
  MSG m;
  for (int i = 0; i < 200 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_CLOSE && m.hwnd == g_frameHandles.frame) {
      ++g_closes;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// For calls that answered OLE_WAIT_FOR_RELEASE. Client and server both run in this program, so the
// conversation moves on only while messages are pumped here. The result is the error of the
// finished call, which may differ from what the call itself returned.
OLESTATUS Wait(LPOLEOBJECT o) {
  for (int i = 0; i < 1000 && OleQueryReleaseStatus(o) == OLE_BUSY; ++i) Pump();
  return OleQueryReleaseError(o);
}

std::vector<OLE_NOTIFICATION> g_notices;
// The nonzero return tells the library to carry on when the notification is a query, such as
// whether to go on painting or retrying.
int CallBack(LPOLECLIENT, OLE_NOTIFICATION n, LPOLEOBJECT) {
  g_notices.push_back(n);
  return 1;
}
OLECLIENTVTBL g_clientTable{CallBack};

OleServerDoc* EmbeddedDoc() {
  // A released document can still be in the list, so the flag is tested as well as the kind. Null
  // means that no embedded document is being served.
  for (OleServerDoc* d = OleServerDocs(); d; d = d->next)
    if (d->kind == kOleDocEmbedded && !d->released) return d;
  return nullptr;
}

// GlobalSize may exceed the size asked for at allocation, so the string can have extra bytes at
// its end; callers compare a prefix. The handle is not freed here.
std::string Bytes(HANDLE h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

class OleServer : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_closes = 0;
    g_notices.clear();
    ASSERT_EQ(OleServerRegistered(), 1);
    // The command engine comes to ready as the program's loop runs.
    for (int i = 0; i < 5; ++i) YieldLoop(0, 1);
    ASSERT_TRUE(ModeIsReady());
    doc = OleDocFind(CurrentFile());
    ASSERT_NE(doc, nullptr);
    client.lpvtbl = &g_clientTable;
  }
  void TearDown() override {
    // Objects go before the base fixture is torn down, so that Release still finds the document
    // and file they belong to.
    for (LPOLEOBJECT o : objects) o->lpvtbl->Release(o);
    ExchangeProgram::TearDown();
  }
  // Calls the server's method table directly, without the client library, so the status comes back
  // at once and no messages need pumping. Objects obtained with OLE_OK are remembered for
  // TearDown; the caller must not release them itself.
  LPOLEOBJECT Object(const char* item, OLESTATUS* st = nullptr) {
    LPOLEOBJECT o = nullptr;
    // The cast relies on the library's document structure lying at the very start of OleServerDoc.
    // The object is given the address of the fixture's client, which therefore has to outlive it.
    const OLESTATUS r = doc->methods->GetObject(reinterpret_cast<LPOLESERVERDOC>(doc), item, &o, &client);
    if (st) *st = r;
    if (r == OLE_OK) objects.push_back(o);
    return o;
  }
  std::vector<UINT> Formats(LPOLEOBJECT o) {
    std::vector<UINT> v;
    // Enumeration starts with 0, passes the last format back to get the next, and ends when 0 is
    // returned. The limit of 64 stops a list that runs in a circle.
    for (UINT f = o->lpvtbl->EnumFormats(o, 0); f && v.size() < 64; f = o->lpvtbl->EnumFormats(o, f)) v.push_back(f);
    return v;
  }

  OleServerDoc* doc = nullptr;
  OLECLIENT client{};
  std::vector<LPOLEOBJECT> objects;
};

TEST_F(OleServer, AClientCreatesEditsClosesAndReopensAnEmbeddedWorksheet) {
  const int16_t own = CurrentFile();
  LHCLIENTDOC book = 0;
  ASSERT_EQ(OleRegisterClientDoc("Client", "Book", 0, &book), OLE_OK);
  OLECLIENT c{&g_clientTable};
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreate("StdFileEditing", &c, "VLXWorksheet", book, "Sheet1", &o, olerender_none, 0),
            OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  OleServerDoc* embedded = EmbeddedDoc();
  ASSERT_NE(embedded, nullptr) << "Create starts an embedded document";
  const int16_t file = embedded->fileId;
  EXPECT_NE(file, own);
  EXPECT_NE(FileIsEmbeddedDoc(file), 0);
  EXPECT_EQ(FileIsEmbeddedDoc(own), 0) << "a file served under its own name is no embedded document";
  HANDLE native = 0;
  // OLE_OK, as opposed to OLE_WARN_DELETE_DATA, means that the library keeps the handle, so it is
  // read here and not freed.
  ASSERT_EQ(OleGetData(o, NativeFormat(), &native), OLE_OK);
  OleNativeHeader head{};
  ASSERT_GE(GlobalSize(native), sizeof head);
  std::memcpy(&head, GlobalLock(native), sizeof head);
  GlobalUnlock(native);
  EXPECT_EQ(int(head.version), 1024);
  // The image follows the header directly and fills the rest of the block, so its recorded size
  // must be the block's size less the header.
  EXPECT_EQ(uint32_t(head.imageSize), uint32_t(GlobalSize(native) - sizeof head));

  // The worksheet changes; the client's update brings its data over.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, unsigned(FileFirstSheet(file)), 0), "kept", '\''), 0);
  ASSERT_EQ(CellPutNumber(MakeCellAddr(1, unsigned(FileFirstSheet(file)), 1), 17), 0);
  ASSERT_EQ(OleUpdate(o), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);

  // The library accepts the request and the server's refusal of verb 1 arrives later, as the
  // release error. The same holds for the text passed to OleSetData below.
  ASSERT_EQ(OleActivate(o, 1, TRUE, FALSE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  EXPECT_EQ(Wait(o), OLE_ERROR_DOVERB);
  ASSERT_EQ(OleActivate(o, 0, TRUE, TRUE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  EXPECT_EQ(Wait(o), OLE_OK);
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 4);
  std::memcpy(GlobalLock(text), "abc", 4);
  GlobalUnlock(text);
  ASSERT_EQ(OleSetData(o, CF_TEXT, text), OLE_WAIT_FOR_RELEASE);
  EXPECT_EQ(Wait(o), OLE_ERROR_FORMAT);

  // Closing ends the embedded file; the client keeps the native data.
  ASSERT_EQ(OleClose(o), OLE_WAIT_FOR_RELEASE);
  EXPECT_EQ(Wait(o), OLE_OK);
  // The client's call may be finished while messages are still queued, so a few more rounds run
  // before the file and its document are expected to be gone.
  for (int i = 0; i < 5; ++i) Pump();
  EXPECT_EQ(FileLookup(file), nullptr);
  EXPECT_EQ(EmbeddedDoc(), nullptr);

  // Activating it again edits a new document made from that data.
  ASSERT_EQ(OleActivate(o, 0, TRUE, FALSE, 0, nullptr), OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  OleServerDoc* again = EmbeddedDoc();
  ASSERT_NE(again, nullptr);
  const unsigned sheet = unsigned(FileFirstSheet(again->fileId));
  EXPECT_EQ(CellShown(MakeCellAddr(0, sheet, 0)), "kept");
  // The push leaves the cell's value on the value stack and the pop below takes it off again, so
  // the stack ends as it began.
  CellPushValueAt(MakeCellAddr(1, sheet, 1));
  double v = 0;
  VsPopFloat8(&v);
  EXPECT_DOUBLE_EQ(v, 17);

  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  // Wait does not fit here: the object itself goes away, and OLE_ERROR_OBJECT, the status of an
  // invalid object, is the sign that it has.
  for (int i = 0; i < 1000 && OleQueryReleaseStatus(o) != OLE_ERROR_OBJECT; ++i) Pump();
  for (int i = 0; i < 5; ++i) Pump();
  EXPECT_EQ(EmbeddedDoc(), nullptr) << "letting go closes the embedded document";
  EXPECT_EQ(g_closes, 0) << "the program still serves its own file";
  // The library refuses to revoke a client document that still has objects, so this comes after
  // the release has finished.
  EXPECT_EQ(OleRevokeClientDoc(book), OLE_OK);
}

TEST_F(OleServer, AnObjectRendersItsRangeInTheFormatsItLists) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(1, 0), "b");
  PutLabel(Cell(0, 1), "c");
  PutLabel(Cell(1, 1), "d");
  LPOLEOBJECT o = Object("A1..B2");
  ASSERT_NE(o, nullptr);
  const std::vector<UINT> formats = Formats(o);
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.front(), NativeFormat());
  EXPECT_EQ(formats.size(), size_t(OLECOREFORMATS(0)));
  for (UINT f : formats) {
    char name[64] = "";
    GetClipboardFormatName(f, name, sizeof name);
    SCOPED_TRACE(std::to_string(f) + " " + name);
    HANDLE h = 0;
    // The handle starts at 0 for each format and is freed at the end of the round if the server
    // filled it in, since a direct call leaves the data with the caller.
    const OLESTATUS st = o->lpvtbl->GetData(o, f, &h);
    if (f == OleGroupwareFormat()) {
      EXPECT_EQ(st, OLE_ERROR_CLIPBOARD) << "no exchange is active for the object";
    } else if (f == NativeFormat()) {
      ASSERT_EQ(st, OLE_OK);
      OleNativeHeader head{};
      std::memcpy(&head, GlobalLock(h), sizeof head);
      GlobalUnlock(h);
      EXPECT_EQ(int(head.flags), kNativeHasRange | kNativeHasName);
      EXPECT_EQ(uint32_t(head.first), uint32_t(Cell(0, 0)));
      EXPECT_EQ(uint32_t(head.last), uint32_t(Cell(1, 1)));
      EXPECT_STREQ(head.item, "A1..B2");
    } else if (f == CF_TEXT) {
      ASSERT_EQ(st, OLE_OK);
      // Tabs part the columns and CR LF ends each row: "a", tab, "b", CR, LF makes 5 bytes, and
      // two rows make the 10 compared.
      EXPECT_EQ(Bytes(h).substr(0, 10), std::string("a\tb\r\nc\td\r\n"));
    } else if (f == RegisterClipboardFormat("OwnerLink") || f == RegisterClipboardFormat("ObjectLink")) {
      EXPECT_EQ(st, OLE_ERROR_CLIPBOARD) << "an untitled file cannot be linked to";
    } else if (std::string(name) == "Vw1") {
      EXPECT_EQ(st, OLE_ERROR_MEMORY) << "the older kind's range writer is not part of the program";
    } else {
      EXPECT_TRUE(st == OLE_OK || st == OLE_ERROR_CLIPBOARD) << st;
    }
    if (h) GlobalFree(h);
  }
}

TEST_F(OleServer, AFileOfSeveralSheetsLeavesOutTheOlderWorksheetFormat) {
  LPOLEOBJECT o = Object("");
  ASSERT_NE(o, nullptr);
  const UINT older = RegisterClipboardFormat("Vw1");
  std::vector<UINT> formats = Formats(o);
  EXPECT_NE(std::find(formats.begin(), formats.end(), older), formats.end());
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  // The same object is asked again, so the list has to follow the file's present number of sheets
  // and not the number when the object was made.
  formats = Formats(o);
  EXPECT_EQ(std::find(formats.begin(), formats.end(), older), formats.end());
  EXPECT_EQ(formats.size() + 1, size_t(OLECOREFORMATS(0)));
}

TEST_F(OleServer, RenderingTheNativeDataLeavesTheFileAsChangedAsItWas) {
  PutLabel(Cell(0, 0), "edited");
  ASSERT_NE(FileIsChanged(CurrentFile()), 0);
  const DocInfoBlock* info = DocInfoRecord(CurrentFile());
  ASSERT_NE(info, nullptr);
  // The count is copied before rendering because info points at the live record, which is read
  // again afterwards.
  const uint16_t revisions = info->revisions;
  LPOLEOBJECT o = Object("A1");
  ASSERT_NE(o, nullptr);
  HANDLE h = 0;
  ASSERT_EQ(o->lpvtbl->GetData(o, NativeFormat(), &h), OLE_OK);
  GlobalFree(h);
  EXPECT_NE(FileIsChanged(CurrentFile()), 0) << "the user's edit still asks to be saved";
  EXPECT_EQ(int(info->revisions), int(revisions));
}

TEST_F(OleServer, ASingleCellStandsForTheBlockOfDataStartingAtIt) {
  for (unsigned r = 0; r < 40; ++r)
    for (unsigned c = 0; c < 20; ++c) ASSERT_EQ(CellPutNumber(Cell(c, r), r * 100 + c), 0);
  ASSERT_EQ(CellPointerGoTo(Cell(0, 0)), 0);
  LPOLEOBJECT o = Object("");
  ASSERT_NE(o, nullptr);
  RangeDesc r{};
  ASSERT_TRUE(OleObjRange(reinterpret_cast<OleServerObject*>(o), &r));
  EXPECT_EQ(uint32_t(r.start), uint32_t(Cell(0, 0)));
  // The data fills columns 0 to 19 and rows 0 to 39, yet the range stops at column 15, row 30. The
  // block is thus limited to 16 columns by 31 rows.
  EXPECT_EQ(uint32_t(r.end), uint32_t(Cell(15, 30)));
}

TEST_F(OleServer, RoutinesAnswerTheirStatusCodes) {
  OLESTATUS st = OLE_OK;
  EXPECT_EQ(Object("NOSUCHNAME", &st), nullptr);
  EXPECT_EQ(st, OLE_ERROR_NAME);
  LPOLEOBJECT o = Object("");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->lpvtbl->DoVerb(o, 1, TRUE, FALSE), OLE_ERROR_DOVERB);
  EXPECT_EQ(o->lpvtbl->DoVerb(o, 0, FALSE, FALSE), OLE_OK);
  EXPECT_EQ(o->lpvtbl->QueryProtocol(o, "StdFileEditing"), static_cast<void*>(o));
  EXPECT_EQ(o->lpvtbl->QueryProtocol(o, "Static"), nullptr);
  EXPECT_EQ(o->lpvtbl->SetBounds(o, nullptr), OLE_OK);
  HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
  EXPECT_EQ(o->lpvtbl->SetData(o, NativeFormat(), junk), OLE_ERROR_POKE_NATIVE) << "damaged native data";
  auto* d = reinterpret_cast<LPOLESERVERDOC>(doc);
  EXPECT_EQ(doc->methods->Execute(d, 0), OLE_ERROR_COMMAND);
  EXPECT_EQ(doc->methods->SetDocDimensions(d, nullptr), OLE_OK);
  EXPECT_EQ(g_oleServerMethods.Execute(nullptr, 0), OLE_ERROR_COMMAND);
  // Exit hides the frame and asks it to close.
  EXPECT_EQ(g_oleServerMethods.Exit(nullptr), OLE_OK);
  EXPECT_FALSE(IsWindowVisible(g_frameHandles.frame));
  MSG m;
  // The close message is taken off the queue without being dispatched, so the frame survives; it
  // is then shown again because Exit hid it.
  EXPECT_TRUE(PeekMessage(&m, g_frameHandles.frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  ShowWindow(g_frameHandles.frame, SW_SHOW);
}

TEST_F(OleServer, DocumentsOfOneClientDocumentAreNumbered) {
  OleServerDoc* second = OleDocCreate(CurrentFile(), kOleDocEmbedded);
  ASSERT_NE(second, nullptr);
  auto* d = reinterpret_cast<LPOLESERVERDOC>(doc);
  ASSERT_EQ(doc->methods->SetHostNames(d, "Writer", "Letter"), OLE_OK);
  ASSERT_EQ(second->methods->SetHostNames(reinterpret_cast<LPOLESERVERDOC>(second), "Writer", "Letter"), OLE_OK);
  // Both documents serve the same file and name the same client document, so they are numbered in
  // the order of the SetHostNames calls: 1, then 2.
  EXPECT_EQ(int(doc->instance), 1);
  EXPECT_EQ(int(second->instance), 2);
  char name[64] = "";
  GlobalGetAtomName(second->clientDocAtom, name, sizeof name);
  EXPECT_STREQ(name, "Letter");
  OleDocRelease(second);
}

TEST_F(OleServer, AClientLinksToARangeOfAFileTheServerOpens) {
  char root[4096];
  ASSERT_EQ(DosDriveRootHost(3, root, sizeof root), 0);
  PutLabel(Cell(0, 0), "linked");
  ASSERT_EQ(FileSaveAsCommand("C:\\LINKSRC.VW4", kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  {
    // Saving leaves the current file open as LINKSRC. The copy under another name is a file the
    // program does not have open, so the link makes the server open it.
    std::ifstream in(std::string(root) + "/LINKSRC.VW4", std::ios::binary);
    std::ofstream out(std::string(root) + "/LINKED.VW4", std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(out.good());
  }
  LHCLIENTDOC book = 0;
  ASSERT_EQ(OleRegisterClientDoc("Client", "Book", 0, &book), OLE_OK);
  OLECLIENT c{&g_clientTable};
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreateLinkFromFile("StdFileEditing", &c, "VLXWorksheet", "C:\\LINKED.VW4", "A1..A2", book, "Link1", &o,
                                  olerender_format, CF_TEXT),
            OLE_WAIT_FOR_RELEASE);
  ASSERT_EQ(Wait(o), OLE_OK);
  PathObj path{};
  int16_t file = -1;
  ASSERT_EQ(PathFromText(&path, "C:\\LINKED.VW4"), 0);
  ASSERT_EQ(FileFindByPath(&path, &file), 1) << "Open opens the file";
  OleServerDoc* d = OleDocFind(file);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(int(d->kind), int(kOleDocNamed));
  EXPECT_EQ(FileIsEmbeddedDoc(file), 0);
  HANDLE text = 0;
  ASSERT_EQ(OleGetData(o, CF_TEXT, &text), OLE_OK);
  EXPECT_EQ(Bytes(text).substr(0, 6), "linked");
  // A change the broadcast reports reaches the client, outside the change.
  PutLabel(MakeCellAddr(0, unsigned(FileFirstSheet(file)), 0), "changed");
  // Earlier notices from making the link are dropped, so an OLE_CHANGED found below must come from
  // this change.
  g_notices.clear();
  LinksRangeChanged(kLinkChangeAll, 0);
  EXPECT_TRUE(g_notices.empty());
  // The broadcast has only noted the change so far. Running the jobs sends it, and the pumping
  // after that carries it to the client's callback.
  RunJobs();
  for (int i = 0; i < 5; ++i) Pump();
  EXPECT_NE(std::find(g_notices.begin(), g_notices.end(), OLE_CHANGED), g_notices.end());
  ASSERT_EQ(OleGetData(o, CF_TEXT, &text), OLE_OK);
  EXPECT_EQ(Bytes(text).substr(0, 7), "changed");
  ASSERT_EQ(OleRelease(o), OLE_WAIT_FOR_RELEASE);
  for (int i = 0; i < 1000 && OleQueryReleaseStatus(o) != OLE_ERROR_OBJECT; ++i) Pump();
  EXPECT_EQ(OleRevokeClientDoc(book), OLE_OK);
}

}  // namespace
