// Painting (directly and through the picture cache), the drawn area,
// cropping, the default menu and message handlers and the message entry.
#include "tls_fixture.h"

#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

namespace {

// A COLORREF keeps red in its lowest byte (0x00BBGGRR), so 0x000000FF is red and not blue.
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kGrey = 0x00808080;

// A memory context of 100 by 100 pixels filled with grey, standing for the
// host's window.
struct Canvas {
  // The members are initialised in the order they are declared, and each handle feeds the next.
  // The bitmap is made from the screen context because a new memory context holds a monochrome
  // bitmap, and one compatible with that would have no colours.
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 100);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Canvas() { Clear(); }
  // The old bitmap is selected back first, because GDI does not delete a bitmap that is still
  // selected into a context. The screen context was borrowed with GetDC, so it is released and not
  // deleted.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
  }
  void Clear() {
    // FillRect leaves out the right and bottom edges, so this covers pixels 0 to 99 in both
    // directions.
    RECT all{0, 0, 100, 100};
    HBRUSH grey = CreateSolidBrush(kGrey);
    FillRect(dc, &all, grey);
    DeleteObject(grey);
  }
  // Keep x and y within 0 to 99: outside the bitmap GetPixel answers CLR_INVALID, which this mask
  // would turn into kWhite.
  COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

// The picture is deliberately smaller than the rectangle. It covers (10, 10)-(40, 30), which
// leaves a strip to the right and below, where (50, 35) lies. That pixel shows whether only the
// picture was painted or the whole rectangle.
class PaintTest : public ToolsTest {
 protected:
  // A tool instance placed at (10, 10)-(60, 40) with a picture of 30 by 20
  // that paints red, drawing into the canvas.
  OBTKINSTANCE Placed() {
    OpenWithTool();
    OBTKINSTANCE i = NewTool();
    Tool().paintColour = kRed;
    i->rect = {10, 10, 60, 40};
    i->scaleX = 30;
    i->scaleY = 20;
    i->device[0] = i->device[1] = canvas_.dc;
    return i;
  }
  // GoogleTest runs TearDown before it destroys the fixture's members, so the context stored in
  // the instances' device fields stays valid through TearDown.
  Canvas canvas_;
};

}  // namespace

// The area starts at the rectangle's left and top plus the point, and extends by scaleX and scaleY
// towards the rectangle's other corner. In the second case left is 10 + 5 = 15 and right 15 + 30 =
// 45, top is 10 - 3 = 7 and bottom 7 + 20 = 27. In the third, right is smaller than left, so the
// width is subtracted: 60 - 30 = 30.
TEST_F(PaintTest, TheDrawnAreaRunsTheWayTheRectangleRuns) {
  struct Case {
    ObtkRect16 rect;
    ObtkPoint16 point;
    ObtkRect16 drawn;
  } cases[] = {
      {{10, 10, 60, 40}, {0, 0}, {10, 10, 40, 30}},
      {{10, 10, 60, 40}, {5, -3}, {15, 7, 45, 27}},
      {{60, 10, 10, 40}, {0, 0}, {60, 10, 30, 30}},   // right < left: to the left
      {{10, 40, 60, 10}, {0, 0}, {10, 40, 40, 20}},   // bottom < top: upwards
  };
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  i->scaleX = 30;
  i->scaleY = 20;
  for (const Case& c : cases) {
    i->rect = c.rect;
    i->point = c.point;
    ObtkRect16 d = ObtkDrawnArea(i);
    EXPECT_EQ(d.left, c.drawn.left);
    EXPECT_EQ(d.top, c.drawn.top);
    EXPECT_EQ(d.right, c.drawn.right);
    EXPECT_EQ(d.bottom, c.drawn.bottom);
  }
}

TEST_F(PaintTest, ThePrintFlagPaintsEveryPhaseDirectly) {
  OBTKINSTANCE i = Placed();
  // This has to succeed before painting starts: without the flag, OBTKPAINT goes through the
  // picture cache and phase 0 would not reach the server. An accepted property answers 2 here, not
  // 1.
  ASSERT_EQ(OBTKSETINSTANCELONGPROPERTY(i, kObtkPropPrintFlag, 1), 2);
  // Larger than the instance's rectangle on purpose. A right edge of 100 in lastPaintArea can then
  // only come from this argument, since the rectangle ends at 60.
  ObtkRect16 area{0, 0, 100, 100};
  for (uint16_t phase = 0; phase <= 2; ++phase) ASSERT_EQ(OBTKPAINT(i, &area, phase), 1);
  EXPECT_EQ(Tool().paintPhases[0], 1);
  EXPECT_EQ(Tool().paintPhases[1], 1);
  EXPECT_EQ(Tool().paintPhases[2], 1);
  EXPECT_EQ(Tool().lastPaintArea.right, 100) << "the area goes to the server";
  EXPECT_EQ(i->pictureCache, nullptr);
  EXPECT_EQ(canvas_.At(20, 20), kRed);
  // (50, 35) is inside the rectangle but beyond the picture's corner at (40, 30). The same pixel
  // turns white when the cache does the painting.
  EXPECT_EQ(canvas_.At(50, 35), kGrey) << "directly, nothing is drawn outside the picture";
}

// Phase 1 does all the work here: if the cache is not valid, it takes the server through phases 0,
// 1 and 2 on a bitmap of its own and then copies that bitmap to the device. One filling therefore
// adds 3 to calls[kTPaint], and the counts 3 and 6 below stand for one and two fillings.
TEST_F(PaintTest, TheCacheDrawsOnlyInPhaseOneAndPaintsTheServerOnce) {
  OBTKINSTANCE i = Placed();
  ASSERT_EQ(OBTKPAINT(i, &i->rect, 0), 1);
  EXPECT_EQ(Tool().calls[kTPaint], 0) << "phase 0 through the cache draws nothing";
  EXPECT_EQ(canvas_.At(20, 20), kGrey);

  ASSERT_EQ(OBTKPAINT(i, &i->rect, 1), 1);
  EXPECT_EQ(Tool().paintPhases[0], 1);
  EXPECT_EQ(Tool().paintPhases[1], 1);
  EXPECT_EQ(Tool().paintPhases[2], 1);
  EXPECT_NE(Tool().lastPaintDc, canvas_.dc) << "the server drew into the cache's bitmap";
  ASSERT_NE(i->pictureCache, nullptr);
  EXPECT_EQ(i->pictureCache->width, 30);
  EXPECT_EQ(i->pictureCache->height, 20);
  EXPECT_EQ(session_->instanceList->next, i->pictureCache) << "the cache is in front of the list";
  EXPECT_EQ(canvas_.At(10, 10), kRed);
  // The last pixel of the picture: 10 + 30 - 1 = 39 across and 10 + 20 - 1 = 29 down.
  EXPECT_EQ(canvas_.At(39, 29), kRed);
  EXPECT_EQ(canvas_.At(50, 35), kWhite) << "the rest of the rectangle has the background colour";
  EXPECT_EQ(canvas_.At(5, 5), kGrey) << "outside the rectangle nothing is drawn";
  EXPECT_EQ(canvas_.At(61, 20), kGrey);

  ASSERT_EQ(OBTKPAINT(i, &i->rect, 2), 1);
  // The canvas is made grey again so that red at (20, 20) proves the bitmap was copied once more,
  // while the unchanged call count proves the server was not asked.
  canvas_.Clear();
  ASSERT_EQ(OBTKPAINT(i, &i->rect, 1), 1);
  EXPECT_EQ(Tool().calls[kTPaint], 3) << "a valid cache is copied without the server";
  EXPECT_EQ(canvas_.At(20, 20), kRed);

  // A new picture identity (value 23 of the active server) is painted anew.
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  Tool().version = 5;
  ASSERT_EQ(OBTKPAINT(i, &i->rect, 1), 1);
  EXPECT_EQ(Tool().calls[kTPaint], 6);
  EXPECT_EQ(i->pictureCache->value23, 5u);
  // The instance's own place is put back after the cache was filled.
  EXPECT_EQ(i->rect.left, 10);
  EXPECT_EQ(i->device[1], canvas_.dc);

  // A bigger picture makes a new bitmap.
  i->scaleX = 40;
  // With scaleX 40 the picture covers x from 10 to 49, so (45, 20), which lay outside the old
  // picture, is now red.
  ASSERT_EQ(OBTKPAINT(i, &i->rect, 1), 1);
  EXPECT_EQ(i->pictureCache->width, 40);
  EXPECT_EQ(canvas_.At(45, 20), kRed);
}

TEST_F(PaintTest, AFailingServerLeavesTheCacheEmptyAndTheEntryFails) {
  OBTKINSTANCE i = Placed();
  // A code other than zero makes the server's paint call fail. The cache entry itself stays
  // attached to the instance, only without a bitmap, so code that finds pictureCache set must
  // still check the bitmap.
  Tool().code[kTPaint] = 3;
  EXPECT_EQ(OBTKPAINT(i, &i->rect, 1), 0);
  ASSERT_NE(i->pictureCache, nullptr);
  EXPECT_EQ(i->pictureCache->bitmap, 0) << "the half-made bitmap is dropped";
  // The instance's rectangle is put back on the failing path too, not only after a successful
  // filling.
  EXPECT_EQ(i->rect.left, 10);
}

TEST_F(PaintTest, TheCacheGoesWithItsInstanceAndWithTheSession) {
  OBTKINSTANCE i = Placed();
  // The second instance is set up by hand, because Placed would open the session a second time.
  OBTKINSTANCE j = NewTool();
  j->rect = i->rect;
  j->scaleX = 30;
  j->scaleY = 20;
  j->device[0] = j->device[1] = canvas_.dc;
  ASSERT_EQ(OBTKPAINT(i, &i->rect, 1), 1);
  ASSERT_EQ(OBTKPAINT(j, &j->rect, 1), 1);
  ASSERT_NE(i->pictureCache, nullptr);
  ASSERT_EQ(OBTKDESTROYINSTANCE(i), 1);
  int entries = 0;
  // The list is circular and session_->instanceList is its head, which is not counted. Two
  // instances with a cache each make four entries, and destroying i takes away two of them.
  for (ObtkListNode* n = session_->instanceList->next; n != session_->instanceList; n = n->next) ++entries;
  EXPECT_EQ(entries, 2) << "the other instance and its cache";
  // Closing the session destroys j's cache and j whatever their order.
}

TEST_F(PaintTest, DraggingWhileCroppingMovesThePointAndTellsTheHost) {
  OBTKINSTANCE i = Placed();
  i->point = {10, 10};
  int told = 0;
  ObtkPoint16 toldPoint{};
  // For this request b carries the address of the new point as an integer. The point is copied out
  // during the call, so the test does not depend on how long the caller keeps it.
  Host().onRequest = [&](void*, int16_t request, intptr_t, intptr_t b) -> int32_t {
    if (request == kObtkRequestPointChanged) {
      ++told;
      std::memcpy(&toldPoint, reinterpret_cast<void*>(b), sizeof toldPoint);
    }
    return 1;
  };
  ASSERT_EQ(OBTKSTARTCROPPING(i), 1);
  EXPECT_EQ(ObtkCropButtonDown(i, {0, 0}), 0) << "outside the rectangle";
  EXPECT_EQ(i->mouseDown, 0);
  // No button is held and the position is outside the rectangle, so the move is not handled. The
  // last move of this test, inside the rectangle, answers 1 even without a button.
  EXPECT_EQ(ObtkCropMove(i, {0, 0}), 0);

  EXPECT_EQ(ObtkCropButtonDown(i, {20, 20}), 1);
  EXPECT_EQ(i->mouseDown, 1);
  // The point follows the mouse: from (20, 20) to (25, 17) is +5 and -3, which takes the point
  // from (10, 10) to (15, 7).
  EXPECT_EQ(ObtkCropMove(i, {25, 17}), 1);
  EXPECT_EQ(i->point.x, 15);
  EXPECT_EQ(i->point.y, 7);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(toldPoint.x, 15);
  ASSERT_NE(i->pictureCache, nullptr) << "the drag draws from the cache";
  EXPECT_EQ(ObtkCropMove(i, {26, 17}), 1);
  EXPECT_EQ(told, 2) << "once per move";
  EXPECT_EQ(ObtkCropButtonUp(i), 1);
  EXPECT_EQ(i->mouseDown, 0);
  EXPECT_EQ(ObtkCropMove(i, {30, 30}), 1) << "inside: the cross cursor, nothing moved";
  EXPECT_EQ(told, 2);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

TEST_F(PaintTest, MessagesGoToCroppingThenToAnOpenServer) {
  OBTKINSTANCE i = Placed();
  MSG down{};
  down.message = WM_LBUTTONDOWN;
  ASSERT_EQ(OBTKSTARTCROPPING(i), 1);
  // Parks the real cursor outside (10, 10)-(60, 40), so the answer does not depend on where the
  // pointer happened to be when the test started.
  SetCursorPos(500, 500);
  EXPECT_EQ(OBTKMESSAGE(i, &down), 0) << "outside the rectangle, not open";
  ASSERT_EQ(OBTKOPEN(i, 0, 0), 1);
  // Cropping is still on, but it declines a press outside the rectangle, and the message then
  // passes on to the open server.
  EXPECT_EQ(OBTKMESSAGE(i, &down), 55) << "an open instance gets the library's answer";
  ASSERT_EQ(OBTKSTOPCROPPING(i), 1);
  MSG key{};
  key.message = WM_KEYDOWN;
  EXPECT_EQ(OBTKMESSAGE(i, &key), 55);
  ASSERT_EQ(OBTKCLOSE(i), 1);
  EXPECT_EQ(OBTKMESSAGE(i, &key), 0);
}

TEST_F(PaintTest, TheDefaultMessageHandlerCropsMovesAndRepaints) {
  OBTKINSTANCE i = Placed();
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestStartCropping, 0, 0), 1);
  EXPECT_EQ(i->cropping, 1);
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestStopCropping, 0, 0), 1);
  EXPECT_EQ(i->cropping, 0);

  ObtkPoint16 p{3, 4};
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestPointChanged, 0, reinterpret_cast<intptr_t>(&p)), 1);
  EXPECT_EQ(i->point.x, 3);
  EXPECT_EQ(i->point.y, 4);
  EXPECT_EQ(Tool().calls[kTPaint], 0) << "A = 0 does not paint";
  // With A = 1 the point is set and the instance painted at once. The three calls are one filling
  // of the cache, and (13, 14) is the picture's new top left pixel: 10 + 3 and 10 + 4.
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestPointChanged, 1, reinterpret_cast<intptr_t>(&p)), 1);
  EXPECT_EQ(Tool().calls[kTPaint], 3);
  EXPECT_EQ(canvas_.At(13, 14), kRed);

  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestRepaint, 0, 0), 1);
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, kObtkRequestSetProperty28, 9, 0), 1);
  EXPECT_EQ(OBTKDEFAULTMESSAGEHANDLER(i, 77, 0, 0), 0) << "not a request of the handler";
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

namespace {

// The handler takes the host's routines as bare function pointers, which cannot carry captures, so
// they talk to the test through these globals.
uint32_t gInsertAnswer = 0;
uint16_t gInsertKind = 0;
uint32_t HostInsert(uint16_t kind, const char*, uint16_t) {
  gInsertKind = kind;
  return gInsertAnswer;
}
// Answering the kind makes the return value prove both that the routine ran and what it was given:
// 301 goes in and 301 comes out.
uint32_t HostRemove(uint16_t kind, uint16_t) { return kind; }

}  // namespace

TEST_F(PaintTest, TheDefaultMenuHandlerCarriesOutMenuRequests) {
  OBTKINSTANCE i = Placed();
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, file, "&File"));
  // The request is taken by value, so its address is valid for the whole call and a change made to
  // it cannot reach the next one.
  auto handle = [&](uint32_t type, ObtkMenuRequest r, HMENU before = 0) {
    return OBTKDEFAULTMENUMESSAGEHANDLER(i, type, &r, 0, bar, before, reinterpret_cast<FARPROC>(&HostInsert),
                                         reinterpret_cast<FARPROC>(&HostRemove), 0, 0);
  };

  // A new popup before File.
  uint32_t popup = handle(kObtkMenuInsert, {kObtkMenuBarPopup, 0, "&Object", 0}, file);
  ASSERT_NE(popup, 0u);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  // Position 0 shows that the popup went in front of File, which moved to position 1.
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  // A submenu that is not in the bar: nothing inserted.
  HMENU stray = CreatePopupMenu();
  EXPECT_EQ(handle(kObtkMenuInsert, {kObtkMenuBarPopup, 0, "&Lost", 0}, stray), 0u);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  DestroyMenu(stray);

  // The handle comes back as 32 bits but is passed on as 16. It serves as the target menu when
  // items are inserted, and in the id's place when the popup is removed.
  auto menu = static_cast<uint16_t>(popup);
  EXPECT_EQ(handle(kObtkMenuInsert, {kObtkMenuString, 501, "&Edit", menu}), 1u);
  EXPECT_EQ(handle(kObtkMenuInsert, {kObtkMenuSeparator, 0, nullptr, menu}), 1u);
  EXPECT_EQ(handle(kObtkMenuInsert, {kObtkMenuString2, 502, "&Open", menu}), 1u);
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 2), 502);

  EXPECT_EQ(handle(kObtkMenuDisable, {0, 501, nullptr, 0}), 1u);
  // The state is looked up through the bar although the item is in the popup: with MF_BYCOMMAND
  // Windows searches submenus as well. Both flags are compared, so an item that is only greyed
  // would not pass.
  EXPECT_EQ(GetMenuState(bar, 501, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(handle(kObtkMenuEnable, {0, 501, nullptr, 0}), 1u);
  EXPECT_EQ(handle(kObtkMenuCheck, {0, 502, nullptr, 0}), 1u);
  EXPECT_EQ(GetMenuState(bar, 502, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(handle(kObtkMenuUncheck, {0, 502, nullptr, 0}), 1u);
  EXPECT_EQ(handle(kObtkMenuCheck, {0, 999, nullptr, 0}), 0u) << "no such item";
  EXPECT_EQ(handle(kObtkMenuRename, {0, 502, "&Play", 0}), 1u);
  char text[32] = "";
  GetMenuString(bar, 502, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Play");

  gInsertAnswer = 77;
  EXPECT_EQ(handle(kObtkMenuInsert, {300, 1, "x", 0}), 77u) << "the host's own item kinds";
  EXPECT_EQ(gInsertKind, 300);
  EXPECT_EQ(handle(kObtkMenuRemove, {301, 1, nullptr, 0}), 301u);
  // The type has to be compared in full: cut to 16 bits, 0x10001 would read as 1.
  EXPECT_EQ(handle(0x10001, {kObtkMenuBarPopup, 0, "&Wide", 0}), 0u) << "a type with a high word does nothing";
  EXPECT_EQ(GetMenuItemCount(bar), 2);

  EXPECT_EQ(handle(kObtkMenuRemove, {kObtkMenuBarPopup, menu, nullptr, 0}), 1u);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(handle(kObtkMenuRemove, {kObtkMenuBarPopup, menu, nullptr, 0}), 0u) << "no longer there";
  // Destroying the bar also destroys the File popup attached to it. The stray menu above was
  // attached to nothing and needed its own DestroyMenu.
  DestroyMenu(bar);
}

TEST_F(PaintTest, OnlyOle1ClassesOfferLinks) {
  // Called for its effect on the session: the tool class is loaded and has a live instance, and
  // the answer is still 0.
  OBTKINSTANCE i = Placed();
  (void)i;
  EXPECT_EQ(OBTKISLINKAVAILABLE(session_), 0) << "a tool class never links";
}
