// OLE 1 client objects: the tests are the host of an instance whose class
// is the test server OLETSRV of the registration database, started as a
// second program as a user's would be.
#include "tls_fixture.h"

#include <bento/cm.h>
#include <poll.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/ole.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "memstream.h"

namespace {

constexpr char kClass[] = "VlxTestObject";

// Empties the message queue and returns as soon as nothing is waiting; it does not wait for a
// message to arrive.
void Pump() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Looks through all the requests recorded so far, not just the newest. A test that waits for a
// second notice of the same kind has to clear the list first.
bool Saw(int16_t request) {
  const std::vector<int16_t>& r = Host().requests;
  return std::find(r.begin(), r.end(), request) != r.end();
}

// Pumps until the host has been sent `request` (the server's notice comes
// as a message).
void WaitForRequest(int16_t request) {
  // With no descriptors to watch, poll is just a 2 ms pause. There is no time limit, so wait for a
  // request that the server is sure to cause.
  for (Pump(); !Saw(request); Pump()) poll(nullptr, 0, 2);
}

// The server's picture (a black box) drawn into the drawn area, the
// picture of 60 by 60 placed 20 pixels into the rectangle: the grey around
// it stays.
void ExpectTheBox(OBTKINSTANCE i) {
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  i->rect = {0, 0, 100, 100};
  // At 60 by 60 from (20, 20) the picture covers 20 up to 80 in both directions. The pixel at 50
  // is therefore inside it, while those at 10 and 90 lie on either side.
  i->scaleX = i->scaleY = 60;
  i->point = {20, 20};
  i->device[0] = i->device[1] = dc;
  ASSERT_EQ(OBTKSETINSTANCELONGPROPERTY(i, kObtkPropPrintFlag, 1), 2);
  // The three phases make up one drawing, so the pixels are read after the last of them.
  for (uint16_t phase = 0; phase <= 2; ++phase) EXPECT_EQ(OBTKPAINT(i, &i->rect, phase), 1) << OBTKERROR(i->session);
  EXPECT_EQ(GetPixel(dc, 50, 50) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(dc, 10, 10) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(GetPixel(dc, 90, 90) & 0xFFFFFF, 0x808080u);
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  // The device context is gone by now, and the instance must not keep its handle.
  i->device[0] = i->device[1] = 0;
}

class Ole1Test : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ASSERT_TRUE(DesktopConnected());
    setenv("WINLAYER_EXEC_ALLOW", VLX_OLE_TEST_SERVER, 1);
    // The registry entries must stand before Open, which loads the OLE 1 servers as the session is
    // made.
    Registry(kClass, "Test object");
    Registry((std::string(kClass) + "\\protocol\\StdFileEditing\\server").c_str(), VLX_OLE_TEST_SERVER);
    Registry(".vto", kClass);
    Open(kObtkLoadOle1Servers);
    ASSERT_NE(session_, nullptr);
    document_ = OBTKDOCOPEN(session_, "VlxClient", "Book1");
    ASSERT_NE(document_, 0u);
    link_ = ObtkLinkValue{document_, nullptr, nullptr};
  }
  void TearDown() override {
    // Every object goes before the document does.
    for (ObtkListNode* n = session_->instanceList->next; n != session_->instanceList;) {
      auto* e = static_cast<ObtkEntry*>(n);
      // Moves on before destroying, since the node is no longer valid afterwards. Entries of
      // another kind stay in the list.
      n = n->next;
      if (e->Kind() == 1) OBTKDESTROYINSTANCE(static_cast<ObtkInstance*>(e));
    }
    EXPECT_EQ(OBTKDOCCLOSE(session_, document_), 1);
    ToolsTest::TearDown();
    unsetenv("WINLAYER_EXEC_ALLOW");
  }
  // What the host sets before it activates an object: its name and the
  // client document.
  void Prepare(OBTKINSTANCE i, const char* name = "Obj1") {
    // The link is passed by reference, and link_ is a member so that it stays valid for the whole
    // test.
    ObtkPropRecord list[] = {{kObtkPropText, 0, 0, OBTKFARREF(name)},
                             {kObtkPropLink, 0, 0, OBTKFARREF(&link_)},
                             {0, 0, 0, 0}};
    ASSERT_EQ(OBTKINSTANCEPROPERTYSET(i, list), 2);
  }
  OBTKINSTANCE NewObject() {
    OBTKCLASS cls = OBTKGETCLASSWITHNAME(session_, kClass);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_NE(cls, nullptr);
    OBTKINSTANCE i = OBTKCREATENEW(session_, cls);
    EXPECT_NE(i, nullptr);
    Prepare(i);
    return i;
  }
  uint32_t document_ = 0;
  ObtkLinkValue link_{};
};

}  // namespace

// Many statuses share a number, and two besides OLE_OK count as no error. The -3 is none of the
// named statuses and shows that an unknown one gives 12.
TEST(Ole1Status, EveryStatusHasItsErrorNumber) {
  struct Case {
    OLESTATUS status;
    uint16_t error;
  } cases[] = {
      {OLE_OK, 0},           {OLE_WAIT_FOR_RELEASE, 0}, {OLE_WARN_DELETE_DATA, 0},  {OLE_BUSY, 14},
      {OLE_ERROR_MEMORY, 3}, {OLE_ERROR_HANDLE, 3},     {OLE_ERROR_STREAM, 7},      {OLE_ERROR_TEMPLATE, 7},
      {OLE_ERROR_DRAW, 11},  {OLE_ERROR_REQUEST_PICT, 11}, {OLE_ERROR_ABORT, 13},  {OLE_ERROR_FORMAT, 10},
      {OLE_ERROR_STATIC_FROM_OTHER_OS, 10}, {OLE_ERROR_PROTOCOL, 1}, {OLE_ERROR_NOT_OPEN, 1},
      {OLE_ERROR_CLASS, 15}, {OLE_ERROR_BLANK, 12},     {OLE_ERROR_LAUNCH, 12},     {-3, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(ObtkOleError(c.status), c.error) << c.status;
}

TEST_F(Ole1Test, TheInternalClassAndOtherFormatsDoNotAcceptTheClipboard) {
  auto* internal = static_cast<ObtkClass*>(OBTKGETCLASSWITHNAME(session_, "OLE1"));
  auto* server = static_cast<ObtkClass*>(OBTKGETCLASSWITHNAME(session_, kClass));
  ASSERT_NE(internal, nullptr);
  ASSERT_NE(server, nullptr);
  // The clipboard is emptied and kept open during the checks, so that neither its earlier contents
  // nor another program can change the answers.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  EXPECT_FALSE(internal->Accepts(kObtkCreateClipboard, nullptr, nullptr));
  EXPECT_FALSE(server->Accepts(kObtkCreateClipboard, "Text", nullptr)) << "not an OLE format";
  EXPECT_FALSE(server->Accepts(kObtkCreateClipboard, nullptr, nullptr)) << "nothing on the clipboard";
  EXPECT_EQ(OBTKISCLIPAVAILABLE(session_), 0);
  CloseClipboard();
}

TEST_F(Ole1Test, ANewObjectIsMadeSizedPaintedOpenedClonedAndLetGo) {
  OBTKINSTANCE i = NewObject();
  ASSERT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(i->state, kObtkStateActive);
  EXPECT_TRUE(Saw(kObtkRequestWaitBegins));
  EXPECT_TRUE(Saw(kObtkRequestWaitEnded));
  ASSERT_NE(i->cls, nullptr);
  EXPECT_EQ(i->cls->name, "OLE1") << "an active object belongs to the internal class";
  EXPECT_EQ(OBTKINSTANCEGETCLASS(i), OBTKGETCLASSWITHNAME(session_, kClass)) << "the server's class, from OwnerLink";
  EXPECT_EQ(OBTKCONNECTEDTOSERVER(i), 1);

  int16_t w = 0, h = 0;
  ASSERT_EQ(OBTKSIZE(i, &w, &h), 1);
  // The height follows the same rule: 1,270 HIMETRIC times 1440 / 2540 give 720.
  EXPECT_EQ(w, 1440) << "2,540 HIMETRIC are an inch";
  EXPECT_EQ(h, 720);
  ExpectTheBox(i);

  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, kObtkPropValue23), 1);
  ObtkPropRecord option[] = {{0xF010, 0, 0, 3}, {0, 0, 0, 0}};
  EXPECT_EQ(OBTKINSTANCEPROPERTYSET(i, option), 5) << "no such update option";

  // Verb 1 changes the object: the change counter goes up and the host is
  // asked to repaint.
  Host().requests.clear();
  ASSERT_EQ(OBTKOPEN(i, 0, 1), 1) << OBTKERROR(session_);
  EXPECT_EQ(i->state, kObtkStateOpen);
  WaitForRequest(kObtkRequestRepaint);
  EXPECT_EQ(OBTKGETINSTANCELONGPROPERTY(i, kObtkPropValue23), 2);

  // A clone carries the object's stored form and draws without asking.
  OBTKINSTANCE c = OBTKCLONE(i);
  ASSERT_NE(c, nullptr) << OBTKERROR(session_);
  EXPECT_EQ(c->creationKind, kObtkCreateStream);
  ASSERT_NE(c->storage, nullptr);
  c->storage->Open(kObtkOpenRead);
  EXPECT_GT(c->storage->Size(), 0u);
  c->storage->Close();
  // The clone belongs to the same client document as its source, which still exists, so it gets a
  // name of its own.
  Prepare(c, "Obj2");
  ASSERT_EQ(OBTKACTIVATE(c), 1) << OBTKERROR(session_);
  EXPECT_EQ(OBTKINSTANCEGETCLASS(c), OBTKGETCLASSWITHNAME(session_, kClass));
  ExpectTheBox(c);

  // Goes down step by step, from open to active to created. The count of 2 reached above has to
  // survive in the instance once the server part is gone.
  ASSERT_EQ(OBTKCLOSE(i), 1) << OBTKERROR(session_);
  ASSERT_EQ(OBTKTERMINATE(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(i->state, kObtkStateCreated);
  EXPECT_EQ(i->value23, 2u) << "the change counter is kept";
  ASSERT_EQ(OBTKDESTROYINSTANCE(i), 1);
  ASSERT_EQ(OBTKDESTROYINSTANCE(c), 1);
}

TEST_F(Ole1Test, ANewObjectClosedUnchangedIsGoneAndAChangedOneIsClosed) {
  OBTKINSTANCE fresh = NewObject();
  // Opening activates the object as well, so no separate activation is needed.
  ASSERT_EQ(OBTKOPEN(fresh, 0, 3), 1) << OBTKERROR(session_);  // the server closes it unchanged
  WaitForRequest(kObtkRequestClosedNew);
  EXPECT_FALSE(Saw(kObtkRequestClosedChanged));
  ASSERT_EQ(OBTKDESTROYINSTANCE(fresh), 1);

  // The list still holds the closed-new request of the first object, which would make the check
  // for its absence below fail.
  Host().requests.clear();
  OBTKINSTANCE changed = NewObject();
  ASSERT_EQ(OBTKOPEN(changed, 0, 1), 1) << OBTKERROR(session_);
  WaitForRequest(kObtkRequestRepaint);
  ASSERT_EQ(OBTKOPEN(changed, 0, 3), 1) << OBTKERROR(session_);
  WaitForRequest(kObtkRequestClosedChanged);
  EXPECT_FALSE(Saw(kObtkRequestClosedNew));
  // The server closed the object by itself, and its notice alone took the state from open back to
  // active; the host did not call OBTKCLOSE.
  EXPECT_EQ(changed->state, kObtkStateActive);
  ASSERT_EQ(OBTKDESTROYINSTANCE(changed), 1);
}

TEST_F(Ole1Test, AnObjectStoredInAContainerComesBackAndDraws) {
  bentotest::ResetCounters();
  CMSession bento = bentotest::StartSession();
  ASSERT_NE(bento, nullptr);
  // Declared in this scope because the container reads and writes it until it is closed at the
  // end.
  bentotest::MemStream stream;
  CMContainer container = _CMOPENNEWCONTAINER(bento, &stream, "VW3", 0, 1, 0, 0);
  ASSERT_NE(container, nullptr);
  CMObject object = CMNEWOBJECT(container);

  OBTKINSTANCE i = NewObject();
  ASSERT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  ASSERT_EQ(OBTKOPEN(i, 0, 1), 1) << OBTKERROR(session_);
  // The change must have arrived from the server before the object is saved.
  WaitForRequest(kObtkRequestRepaint);
  ASSERT_EQ(OBTKSAVETOBENTO(i, container, object), 1) << OBTKERROR(session_);
  // The original goes before the stored one is read, so nothing can be borrowed from it and its
  // name is free again.
  ASSERT_EQ(OBTKDESTROYINSTANCE(i), 1);

  OBTKINSTANCE back = OBTKCREATEFROMBENTO(session_, container, object);
  ASSERT_NE(back, nullptr);
  Prepare(back);
  ASSERT_EQ(OBTKACTIVATE(back), 1) << OBTKERROR(session_);
  // No class was given when the object was created from the container; it was found from what was
  // stored.
  EXPECT_EQ(OBTKINSTANCEGETCLASS(back), OBTKGETCLASSWITHNAME(session_, kClass));
  EXPECT_EQ(OBTKCONNECTEDTOSERVER(back), 0) << "a stored object draws without its server";
  ExpectTheBox(back);
  // The object goes first, then the container it was read from, and the session that owns the
  // container last.
  ASSERT_EQ(OBTKDESTROYINSTANCE(back), 1);
  CMCLOSECONTAINER(container);
  CMENDSESSION(bento, 0);
}
