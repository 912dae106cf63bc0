// Menu states, the remembered items and their places with and without a
// maximised child, the nested disabling of the menu bar, the quick menu's
// right button and F1 help in the message hook, the menu services with
// their command entries, and the recent-files list.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gim_fixture.h"
#include "menus.h"
#include "menus_internal.h"
#include "settings.h"

namespace {

// Kept at file scope because FrameProc, a plain window procedure, has to hand the MDI client's
// handle to DefFrameProc with each message. SetUp can fill it in only after the frame exists,
// since the frame is the client's parent.
HWND g_client = 0;
std::vector<std::pair<uint16_t, uint32_t>> g_context;   // (message, wParam) the context procedure saw

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, m, w, l); }
// DefMDIChildProc, not DefWindowProc, must see the child's messages: together with DefFrameProc it
// puts a maximised child's system menu at the front of the frame's bar. That extra item moves the
// bar's own items one place to the right, which several tests rely on.
LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

// Answers 0 to each message and drops the instance and the lParam, so tests can check only the
// message number and its wParam.
int32_t Recorder(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM) {
  g_context.emplace_back(message, wParam);
  return 0;
}

// The zeroed buffer makes a failed read, or a separator, come back as an empty string. Texts
// longer than 127 characters are cut.
std::string Text(HMENU menu, int position) {
  char buffer[128] = {};
  GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

// GetMenuState gives all bits set for an id that is not in the menu, so an absent item also reads
// as grayed.
bool Grayed(HMENU menu, uint16_t id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// The frame of the menu tests: a frame with menu 2720, its MDI client, the
// application definition with the base menu definition bound to the menu,
// and a context using that menu (by id 406) with an active instance.
class Menus : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    MenusReset();
    g_context.clear();
    // Each test gets a settings file named after itself, and a copy left by an earlier run is
    // deleted, so no test reads values that another one saved.
    const std::string host = std::string(VLX_TEST_TMP) + "/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI";
    std::filesystem::remove(host);
    char dos[260];
    ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
    SettingsFilePathSet(dos);
    // Drops settings cached from another file, so that reads from here on use the path just set.
    IniCacheFree();

    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = Module();
    wc.lpszClassName = "GimMenuFrame";
    RegisterClass(&wc);
    // The same structure is registered twice; only the procedure and the class name differ between
    // frame and child.
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "GimMenuChild";
    RegisterClass(&wc);
    bar = LoadMenu(Module(), MAKEINTRESOURCE(2720));
    ASSERT_NE(bar, 0);
    frame = CreateWindow("GimMenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, bar, Module(),
                         nullptr);
    ASSERT_NE(frame, 0);
    // Without a maximised child the bar is File 0, Edit 1, View 2, Window 3, Help 4, so position 3
    // is the Window menu, where MDI lists the children. Their ids start at 901; the ninth is 909,
    // and 910 is the entry for more windows.
    CLIENTCREATESTRUCT ccs{GetSubMenu(bar, 3), 901};
    g_client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame, 0,
                            Module(), &ccs);
    ASSERT_NE(g_client, 0);

    uint8_t* app = nullptr;
    ASSERT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &app), 0);
    ASSERT_EQ(FrameRecordInit(frame, g_client), 0);
    base = DefinitionAppSub(kAppSubMenu);
    ASSERT_NE(base, nullptr);
    MenuDescriptorsBind(base, bar, 0);
    // The module handle goes in the high word and the context's definition id, 2741, in the low
    // word. Recorder becomes its procedure, which is how the tests see what the context is told.
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | 2741, Recorder);
    ASSERT_NE(context, nullptr);
    // The context must use the very menu that stands in the frame, not a second copy; otherwise
    // changes made through the context's records would not show in the bar the tests read.
    ASSERT_EQ(context->menu, bar);
    MenuDescriptorsOwnerSet(base, context);
    CommandIdRangeFree(context, kFreeIdsFirst, kFreeIdsCount);
    instance = ContextInstanceCreate(context);
    ASSERT_NE(instance, nullptr);
    // The instance is made the active one by writing the frame record directly, with its own
    // context in effect. No activation message is sent, so Recorder's list is not filled by one
    // here.
    FrameRec()->active = instance;
    instance->inEffect = context;
    file = MenuRecFind(context, kPopupFile);
    ASSERT_NE(file, nullptr);
    // Position 0 is File only because no child is maximised yet.
    ASSERT_EQ(file->menu, GetSubMenu(bar, 0));
  }
  void TearDown() override {
    // Cleared before the context is destroyed, so the frame record does not go on naming an
    // instance of a context that has gone.
    FrameRec()->active = nullptr;
    ContextDestroy(context);
    MenusReset();
    // The base menu definition's lists go with the interface (as at its shutdown).
    MenuDefinitionListsFree(base);
    // Destroying the frame also destroys its client window and the menu attached to it, so neither
    // is freed separately. It must come before the classes are unregistered, because
    // UnregisterClass fails while a window of the class exists.
    if (frame != 0 && IsWindow(frame)) DestroyWindow(frame);
    UnregisterClass("GimMenuFrame", Module());
    UnregisterClass("GimMenuChild", Module());
    IniCacheFree();
    GimTest::TearDown();
  }
  // Returns the new sheet, or 0 if MDI could not create it, so callers check the handle first.
  // Afterwards the child's system menu stands at position 0 of the bar: View, at 2 before, is then
  // at 3.
  HWND ChildMaximisedNew() {
    MDICREATESTRUCT mc{"GimMenuChild", "Sheet", Module(), 0, 0, 200, 150, WS_MAXIMIZE, 0};
    const HWND child = static_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    SendMessage(g_client, WM_MDIMAXIMIZE, child, 0);
    return child;
  }
  std::vector<std::string> FileItems() {
    std::vector<std::string> v;
    for (int p = 0; p < GetMenuItemCount(file->menu); ++p) v.push_back(Text(file->menu, p));
    return v;
  }
  // Loads the text as the cached settings without writing it to the test's file, so a later write
  // lands in a file that does not hold these keys. A failed assertion here leaves only this
  // helper; the test itself carries on.
  static void Settings(const char* text) { ASSERT_EQ(IniCacheFromBytes(text, std::strlen(text)), 1); }

  // Owned by the frame while it is attached there.
  HMENU bar = 0;
  HWND frame = 0;
  uint8_t* base = nullptr;
  WindowContext* context = nullptr;
  ZCO_TOOLINST* instance = nullptr;
  // The context's own record for the File pop-up, looked up once in SetUp; tests use it but do not
  // free it.
  MenuRec* file = nullptr;
};

// ---------------------------------------------------------------- remembered places

TEST_F(Menus, AnItemRemovedWithAMaximisedChildComesBackInItsPlace) {
  const HWND child = ChildMaximisedNew();
  ASSERT_NE(child, 0);
  // The high word of the answer tells whether the active child is maximised. The positions below
  // hold only if it is.
  ASSERT_EQ(HIWORD(static_cast<uint32_t>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0))), 1);
  // The bar: the child's system menu, File, Edit, View, Window, Help, restore.
  const HMENU view = GetSubMenu(bar, 3);
  ASSERT_EQ(Text(bar, 3), "&View");
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(bar, 3), 502), 1);
  EXPECT_EQ(RemovedItemPosition(bar, 502), 2);   // as if no system menu stood in the bar
  EXPECT_NE(Text(bar, 3), "&View");
  ASSERT_EQ(MenuItemRestore(bar, 502, 1), 1);
  EXPECT_EQ(Text(bar, 3), "&View");
  // Comparing the handle shows that the same pop-up came back, not merely an item with the same
  // text.
  EXPECT_EQ(GetSubMenu(bar, 3), view);

  // Removed while maximised, put back after the child was restored: at 2.
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(bar, 3), 502), 1);
  // Restoring the child takes its system menu out of the bar, so the remembered place 2 is now
  // also the real position. Had 3 been stored, View would land behind Window.
  SendMessage(g_client, WM_MDIRESTORE, child, 0);
  ASSERT_EQ(HIWORD(static_cast<uint32_t>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0))), 0);
  ASSERT_EQ(MenuItemRestore(bar, 502, 1), 1);
  EXPECT_EQ(Text(bar, 2), "&View");
  // Each successful restore forgets its entry, so none is left after the two rounds.
  EXPECT_EQ(RemovedItemCount(), 0);
}

TEST_F(Menus, RemovedPositionsFollowDeletionsAndInsertionsInFront) {
  const HMENU m = CreatePopupMenu();
  for (uint16_t id = 1; id <= 6; ++id) AppendMenu(m, MF_STRING, 100 + id, ("Item" + std::to_string(id)).c_str());
  // A record built by hand around a menu the context does not know, so that the delete, remove and
  // insert services can work on it.
  MenuRec rec{0, m, FarRefOf(context)};
  // Remember three items: 102 at 1, 104 at 2, 106 at 3 (each after the one before went).
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(m, 1), 102), 1);
  // With 102 gone the menu reads 101, 103, 104, 105, 106, so 104 is at 2. Once it goes too, 106 is
  // at 3, and 101, 103, 105 remain.
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(m, 2), 104), 1);
  ASSERT_EQ(MenuItemRemoveRemember(MenuItemAt(m, 3), 106), 1);
  EXPECT_EQ(RemovedItemPosition(m, 104), 2);
  EXPECT_EQ(RemovedItemPosition(m, 106), 3);
  // The same item twice is remembered once.
  EXPECT_EQ(MenuItemRemoveRemember(MenuItemAt(m, 0), 102), 0);
  // Deleting the item at 1 (103) moves the places behind it down by one.
  ASSERT_EQ(MenuItemDelete(&rec, MenuByPosition(1)), 0);
  // Place 1 is where the deletion happened, not behind it, so 102 keeps it. 104 goes from 2 to 1
  // and 106 from 3 to 2; two removed items may therefore share one place.
  EXPECT_EQ(RemovedItemPosition(m, 102), 1);
  EXPECT_EQ(RemovedItemPosition(m, 104), 1);
  EXPECT_EQ(RemovedItemPosition(m, 106), 2);
  // Taking an item out and then deleting another keeps them consistent.
  ASSERT_EQ(MenuItemRemove(&rec, MenuByPosition(0)), 0);   // 101 out, kept by its owner
  EXPECT_EQ(RemovedItemPosition(m, 106), 1);
  // Inserting in front of a place moves it up.
  MenuItemDesc d{};
  ASSERT_EQ(MenuItemDescMake(context, &d, 4700, 0, 0, nullptr, nullptr, 0), 0);
  MenuRec* address = &rec;
  ASSERT_EQ(MenuItemInsert(context, &address, MenuByPosition(0), "New", &d), 0);
  EXPECT_EQ(RemovedItemPosition(m, 106), 2);
  EXPECT_EQ(RemovedItemPosition(m, 102), 1);
  // The menu now holds 4700 and 105, so place 2 is its end and 106 is appended there.
  ASSERT_EQ(MenuItemRestore(m, 106, 1), 1);
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(m, 2)), 106);
  DestroyMenu(m);
}

// ---------------------------------------------------------------- state tables

TEST_F(Menus, ConditionsMatchByMaskSelectorAndStateWord) {
  uint8_t* table = Block(2730);
  ASSERT_NE(table, nullptr);
  struct Case {
    uint16_t context, extra, general;
    std::set<uint16_t> grayed;
  } cases[] = {
      {0, 0, 0, {101}},                       // mask 0 always matches
      {0x0080, 0, 0, {101, 102}},             // 0xFF80: any bit of the context word
      {0x0100, 0, 0, {101, 102}},             // any other mask needs all its bits
      {0x0300, 0, 0, {101, 102, 103}},
      {0x0010, 0, 0, {101}},                  // selectors 1 and 3 look elsewhere
      {0, 0x0010, 0, {101, 104}},             // selector 1: the extra word
      {0, 0, 0x0010, {101, 105}},             // selector 3: the general word
      {0, 0, 0x0100, {101, 106}},             // 0xFF80 with selector 3: any bit of the general word
  };
  for (const Case& c : cases) {
    // New menus for each case, because graying stays on the items and would carry over into the
    // next case's set.
    const HMENU menuBar = CreateMenu();
    const HMENU popup = CreatePopupMenu();
    const HMENU seps = CreatePopupMenu();
    for (uint16_t id = 101; id <= 106; ++id) AppendMenu(popup, MF_STRING, id, "x");
    AppendMenu(menuBar, MF_POPUP, popup, "A");
    AppendMenu(menuBar, MF_POPUP, seps, "B");
    EXPECT_EQ(MenuDescriptorsBind(table, menuBar, 0), 3);
    // The structure takes the general word first, then context, then extra, while the cases list
    // context, extra, general. For {0, 0x0010, 0} the extra word must get 0x0010, or selector 1
    // would find nothing.
    MenuStates() = MenuStateWords{c.general, c.context, c.extra, 1};
    const uint16_t group = StateGroupOf(table, popup);
    // Group 0 means that the table has no group for the pop-up, and applying it would prove
    // nothing.
    ASSERT_NE(group, 0);
    MenuStateApply(table, group);
    std::set<uint16_t> grayed;
    for (uint16_t id = 101; id <= 106; ++id)
      if (Grayed(popup, id)) grayed.insert(id);
    EXPECT_EQ(grayed, c.grayed) << "context " << c.context << " extra " << c.extra << " general " << c.general;
    // Destroying the bar destroys the two pop-ups attached to it as well.
    DestroyMenu(menuBar);
  }
}

// Separators share id 0 and cannot be told apart by command, so the state table counts them within
// their pop-up instead: 1 for the first, 2 for the second.
TEST_F(Menus, ASeparatorIsMatchedByItsOrdinal) {
  uint8_t* table = Block(2730);
  const HMENU menuBar = CreateMenu();
  const HMENU popup = CreatePopupMenu();
  const HMENU seps = CreatePopupMenu();
  AppendMenu(menuBar, MF_POPUP, popup, "A");
  AppendMenu(menuBar, MF_POPUP, seps, "B");
  AppendMenu(seps, MF_STRING, 201, "one");
  AppendMenu(seps, MF_SEPARATOR, 0, nullptr);
  AppendMenu(seps, MF_STRING, 202, "two");
  AppendMenu(seps, MF_SEPARATOR, 0, nullptr);
  AppendMenu(seps, MF_STRING, 203, "three");
  MenuDescriptorsBind(table, menuBar, 0);
  MenuStates() = MenuStateWords{0, 0, 0, 1};
  MenuStateApply(table, StateGroupOf(table, seps));
  ASSERT_EQ(GetMenuItemCount(seps), 4);
  EXPECT_NE(GetMenuState(seps, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);   // the first stays
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(seps, 2)), 202);
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(seps, 3)), 203);       // the second went
  // The removed separator is remembered under its ordinal, 2, with the place it had: 201,
  // separator, 202, separator gives position 3.
  EXPECT_EQ(RemovedItemPosition(seps, 2), 3);
  DestroyMenu(menuBar);
}

// The item to show comes before the item to hide, and the result is 1 if the menu changed and 0 if
// it was already right. Both items use position 1, since the hidden one comes back where the shown
// one stood.
TEST_F(Menus, AnItemSwapShowsOneOfTwoInOnePlace) {
  const HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 300, "before");
  AppendMenu(m, MF_STRING, 301, "Show titles");
  AppendMenu(m, MF_STRING, 302, "Hide titles");
  AppendMenu(m, MF_STRING, 303, "after");
  // Show 301, hide 302: neither remembered, the item at 1 is 301, so 302 goes.
  EXPECT_EQ(MenuItemSwap(MenuItemAt(m, 1), 301, 302), 1);
  ASSERT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(m, 1)), 301);
  // Asked again: the wanted state holds.
  EXPECT_EQ(MenuItemSwap(MenuItemAt(m, 1), 301, 302), 0);
  // The other way round: 301 out, 302 back in its place with its text.
  EXPECT_EQ(MenuItemSwap(MenuItemAt(m, 1), 302, 301), 1);
  ASSERT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(m, 1)), 302);
  EXPECT_EQ(Text(m, 1), "Hide titles");
  // The item now hidden has to be remembered at the shared place, or the next swap could not bring
  // it back there.
  EXPECT_EQ(RemovedItemPosition(m, 301), 1);
  DestroyMenu(m);
}

// ---------------------------------------------------------------- the menu bar

TEST_F(Menus, NestedDisablingCountsRequestsAndKeepsExemptItems) {
  const int n = GetMenuItemCount(bar);
  // Compares both bits exactly, so disabled without grayed differs from disabled with grayed.
  // Help, at 4, is left out because it is exempt and keeps its own state.
  auto allState = [&](UINT want) {
    for (int p = 0; p < n; ++p)
      if (p != 4 && (GetMenuState(bar, static_cast<UINT>(p), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != want)
        return false;
    return true;
  };
  // The exemption has to be in place before the first request, so that disabling passes Help by.
  MenuBarItemExempt(MenuItemAt(bar, 4), 1);   // Help stays as it is
  EXPECT_EQ(MenuBarEnableNested(2, 0), 0);
  EXPECT_EQ(MenuBarEnableNested(2, 0), 0);
  EXPECT_EQ(MenuBarNesting(), 2);
  EXPECT_TRUE(allState(MF_DISABLED));
  EXPECT_EQ(GetMenuState(bar, 4, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
  // A request of 0 takes back one earlier request, not all of them: the count goes from 2 to 1 and
  // the bar keeps its state until it reaches 0.
  EXPECT_EQ(MenuBarEnableNested(0, 0), 0);   // one of two: still disabled
  EXPECT_EQ(MenuBarState(), 2);
  EXPECT_TRUE(allState(MF_DISABLED));
  EXPECT_EQ(MenuBarEnableNested(0, 0), 0);
  EXPECT_EQ(MenuBarState(), 0);
  EXPECT_TRUE(allState(0));
  // A surplus release must not take the count below 0, or the next disabling request would be
  // cancelled out.
  EXPECT_EQ(MenuBarEnableNested(0, 0), 0);   // at 0: nothing
  EXPECT_EQ(MenuBarNesting(), 0);
  EXPECT_EQ(MenuBarState(), 0);

  // 3 then 2: the bar stays grayed and disabled.
  MenuBarEnableNested(3, 0);
  // The weaker request 2 still counts but does not lighten state 3, so two releases are needed
  // before the items are enabled.
  MenuBarEnableNested(2, 0);
  EXPECT_EQ(MenuBarState(), 3);
  EXPECT_TRUE(allState(MF_GRAYED | MF_DISABLED));
  MenuBarEnableNested(0, 0);
  MenuBarEnableNested(0, 0);
  EXPECT_TRUE(allState(0));
}

TEST_F(Menus, AFrameWithoutAMenuRefusesTheBarRequests) {
  SetMenu(frame, 0);
  // Both the window's menu and the one noted in the frame record are cleared, so the request finds
  // no bar by either way.
  FrameRec()->currentMenu = 0;
  EXPECT_EQ(MenuBarEnableNested(2, 0), kMenuRefused);
  // Attached again so that the bar is destroyed with the frame in TearDown.
  SetMenu(frame, bar);
}

// ---------------------------------------------------------------- the quick menu and F1

class QuickMenuHook : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Module();
    // The name of the class that Windows uses for its pop-up menu windows, so the hook can take
    // this window for an open menu without a real menu loop running.
    wc.lpszClassName = "32768";
    RegisterClass(&wc);
    // Covers x 100 to 219 and y 100 to 259. The starting point 110, 110 and the short drags from
    // it lie inside.
    menuWindow = CreateWindow("32768", "", WS_POPUP | WS_VISIBLE, 100, 100, 120, 160, 0, 0, Module(), nullptr);
    // Fixes the clock, so the times given to Filter are exact distances from the start and the 200
    // ms limit can be tested to the millisecond.
    WinLayerTestSetTicks(50000, 0);
    QuickMenuState& q = QuickMenu();
    q.flags = kQuickTracked | kQuickDragArmed;
    q.x = 110;
    q.y = 110;
    q.time = GetTickCount();
  }
  void TearDown() override {
    QuickMenu().flags = 0;
    if (menuWindow != 0) DestroyWindow(menuWindow);
    UnregisterClass("32768", Module());
    WinLayerTestRealClock();
    Menus::TearDown();
  }
  // Passes one message to the hook as the menu's own loop would, stamped a given number of
  // milliseconds after the quick menu opened. The hook rewrites the message in place, so the
  // message number left in the structure is the result.
  UINT Filter(UINT message, WPARAM wParam, int x, int y, uint32_t later) {
    MSG m{};
    m.message = message;
    m.wParam = wParam;
    m.lParam = MAKELPARAM(x, y);
    m.time = static_cast<DWORD>(QuickMenu().time + later);
    MenuMessageFilterHook(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&m));
    return m.message;
  }
  HWND menuWindow = 0;
};

TEST_F(QuickMenuHook, ReleasingTheRightButtonWithoutAPressChoosesNothing) {
  // This is the release of the click that opened the menu. It stays a right-button message, which
  // the menu does not take as a choice, even 500 ms later. After a press inside the menu, both
  // press and release are turned into left-button messages.
  EXPECT_EQ(Filter(WM_RBUTTONUP, 0, 112, 112, 500), static_cast<UINT>(WM_RBUTTONUP));
  EXPECT_EQ(Filter(WM_RBUTTONDOWN, MK_RBUTTON, 112, 112, 600), static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(Filter(WM_RBUTTONUP, 0, 112, 112, 700), static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(QuickMenuHook, DraggingChoosesOnlyFarEnoughAndLateEnough) {
  struct Case {
    int dx, dy;
    uint32_t later;
    WPARAM buttons;
    bool chooses;
  } cases[] = {
      {4, 0, 500, MK_RBUTTON, false},   // 4 pixels is not more than 4
      {5, 0, 500, MK_RBUTTON, true},
      {0, -5, 500, MK_RBUTTON, true},
      {5, 0, 200, MK_RBUTTON, false},   // not later than 200 ms
      {5, 0, 201, MK_RBUTTON, true},
      {5, 0, 500, 0, false},            // the button is not held
  };
  for (const Case& c : cases) {
    // A drag that chooses changes these flags, so each case has to arm them again.
    QuickMenu().flags = kQuickTracked | kQuickDragArmed;
    QuickMenu().time = GetTickCount();
    const UINT got = Filter(WM_MOUSEMOVE, c.buttons, 110 + c.dx, 110 + c.dy, c.later);
    EXPECT_EQ(got == WM_LBUTTONDOWN, c.chooses) << c.dx << "," << c.dy << " after " << c.later;
    if (c.chooses) {
      // Disarming makes one drag choose only once; further moves are not turned into presses.
      EXPECT_EQ(QuickMenu().flags & kQuickDragArmed, 0);
      EXPECT_NE(QuickMenu().flags & kQuickRightAsLeft, 0);
    }
  }
  // Outside the menu window nothing is chosen.
  QuickMenu().flags = kQuickTracked | kQuickDragArmed;
  // The distance and the 500 ms would both be enough, so only the position, outside the window's
  // 220 by 260 corner, can be the reason for leaving the message alone.
  EXPECT_EQ(Filter(WM_MOUSEMOVE, MK_RBUTTON, 400, 400, 500), static_cast<UINT>(WM_MOUSEMOVE));
}

TEST_F(Menus, F1InAMenuAsksTheTopicOfTheSelectedItem) {
  Settings("[FILES]\r\nLastOpen1=C:\\A.VW4\r\n");
  // The recent-file items have no ids until the list is built, so the base has to be read
  // afterwards.
  ASSERT_EQ(RecentFilesMenuBuild(), 0);
  const uint16_t recent = RecentFilesIdBase();
  ASSERT_NE(recent, 0);
  struct Case {
    uint16_t selected, topic;
  } cases[] = {{901, 749},    {905, 749},  {909, 749}, {910, 740}, {1025, 1025}, {recent, 750},
               {static_cast<uint16_t>(recent + 4), 750}};
  for (const Case& c : cases) {
    g_context.clear();
    // Set directly rather than through WM_MENUSELECT, so only the step from selected id to topic
    // is tested. Window-list ids 901 to 909 share topic 749, and 1025 is its own topic. Only one
    // recent file is listed, yet base + 4 still gives 750: the range covers all five possible ids.
    MenuLoop().selectedId = c.selected;
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_F1;
    MenuMessageFilterHook(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&m));
    ASSERT_EQ(g_context.size(), 1u) << c.selected;
    EXPECT_EQ(g_context[0].first, kCtxHelp);
    EXPECT_EQ(g_context[0].second, c.topic) << c.selected;
  }
  // Nothing selected: no help.
  g_context.clear();
  MenuLoop().selectedId = 0;
  MSG m{};
  m.message = WM_KEYDOWN;
  m.wParam = VK_F1;
  MenuMessageFilterHook(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&m));
  EXPECT_TRUE(g_context.empty());
}

TEST_F(Menus, TheMenuLoopPromptsInTheCaptionAndRestoresIt) {
  FrameMenuMessage(WM_ENTERMENULOOP, 0, 0);
  EXPECT_EQ(MenuLoop().inLoop, 1);
  // The text goes into the kept slot, which outlives the prompts of the menu loop.
  CaptionTextSet(1 | 4, "Kept text", 1);
  // In this form of the message the item id is in wParam, the flags are in the low word of lParam
  // and the menu handle is in the high word.
  FrameMenuMessage(WM_MENUSELECT, 1025, MAKELPARAM(0, file->menu));
  EXPECT_EQ(MenuLoop().selectedId, 1025);
  ASSERT_FALSE(g_context.empty());
  EXPECT_EQ(g_context.back().first, 10);
  EXPECT_EQ(g_context.back().second, 1025u);
  FrameMenuMessage(WM_MENUSELECT, 910, MAKELPARAM(0, file->menu));
  // The id of the entry for more windows is not stored as such; its help topic takes its place.
  EXPECT_EQ(MenuLoop().selectedId, kTopicWindowMore);
  FrameMenuMessage(WM_EXITMENULOOP, 0, 0);
  EXPECT_EQ(MenuLoop().inLoop, 0);
  // Leaving the loop clears the selection, so a later F1 does not ask for help on an old item.
  EXPECT_EQ(MenuLoop().selectedId, 0);
  // The kept slot-2 text is drawn again in preference to slot 1.
  ASSERT_NE(CaptionTextDrawn(), nullptr);
  EXPECT_STREQ(CaptionTextDrawn(), "Kept text");
  // A null text empties the kept slot. With no prompt left in the other slot, there is nothing to
  // draw.
  CaptionTextSet(4, nullptr, 1);
  EXPECT_EQ(CaptionTextDrawn(), nullptr);
  EXPECT_EQ(CaptionTextShown(), 0);
}

TEST_F(Menus, APromptIsDrawnOverTheFramesCaption) {
  // A fixed size, with pending messages handled before the prompt is drawn, keeps the picture
  // comparable with the stored one and stops a late repaint from covering the prompt.
  MoveWindow(frame, 0, 0, 480, 200, TRUE);
  Pump();
  CaptionTextSet(1, "Opens a worksheet file", 1);
  EXPECT_EQ(CaptionTextShown(), 1);
  EXPECT_TRUE(MatchesGolden(frame, "caption_prompt"));
  CaptionTextSet(0, nullptr, 1);
  EXPECT_EQ(CaptionTextShown(), 0);
}

// ---------------------------------------------------------------- records and services

TEST_F(Menus, RecordsStandInTheDefinitionSizes) {
  EXPECT_EQ(sizeof(MenuRec), 8u);
  EXPECT_EQ(sizeof(MenuItemDesc), 16u);
  // The bar is no pop-up, but it resolves to the id of the context's menu.
  EXPECT_EQ(MenuIdOfPopup(context, bar), 406);
  EXPECT_EQ(MenuIdOfPopup(context, file->menu), kPopupFile);
  EXPECT_EQ(MenuRecOwner(file), context);
  MenuRec* got = ContextMenuGet(instance);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->menu, bar);
}

TEST_F(Menus, CommandEntriesStaySortedAndAnInsertAtTheCountAppends) {
  for (uint16_t id : {6000, 4600, 5000}) {
    MenuItemDesc d{};
    ASSERT_EQ(MenuItemDescMake(context, &d, id, kDescActionContext, 0, "prompt", nullptr, 77), 0);
    MenuRec* address = file;
    // Read again on each pass because every insert raises it. A position equal to the count means
    // the end, so the menu keeps the order 6000, 4600, 5000 while the entry list is sorted by id.
    const uint16_t count = MenuItemCount(file);
    ASSERT_EQ(MenuItemInsert(context, &address, MenuByPosition(count), ("Item " + std::to_string(id)).c_str(), &d), 0);
    EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(file->menu, GetMenuItemCount(file->menu) - 1)), id);
  }
  std::vector<uint16_t> ids;
  for (DlgListNode* n = MenuDefinitionEntries(context->menuDefinition)->first; n != nullptr; n = n->next)
    ids.push_back(MenuCommandEntryId(n));
  EXPECT_EQ(ids, (std::vector<uint16_t>{4600, 5000, 6000}));
  // Deleting an item takes its entry with it.
  ASSERT_EQ(MenuItemDelete(file, MenuByCommand(5000)), 0);
  ids.clear();
  for (DlgListNode* n = MenuDefinitionEntries(context->menuDefinition)->first; n != nullptr; n = n->next)
    ids.push_back(MenuCommandEntryId(n));
  EXPECT_EQ(ids, (std::vector<uint16_t>{4600, 6000}));
  EXPECT_EQ(MenuItemDelete(file, MenuByCommand(5000)), kMenuRefused);
}

TEST_F(Menus, APositionInTheBarNamesTheSameItemWithOrWithoutAMaximisedChild) {
  MenuRec* barRec = ContextMenuGet(instance);
  ASSERT_NE(barRec, nullptr);
  char text[32];
  ASSERT_EQ(MenuItemTextGet(barRec, MenuByPosition(2), sizeof text, text), 0);
  EXPECT_STREQ(text, "&View");
  const HWND child = ChildMaximisedNew();
  ASSERT_NE(child, 0);
  ASSERT_EQ(MenuItemTextGet(barRec, MenuByPosition(2), sizeof text, text), 0);
  EXPECT_STREQ(text, "&View");
  int position = -1;
  ASSERT_EQ(MenuItemLocate(barRec, MenuByPosition(2), &position), 0);
  // Callers count from File as 0, so 2 stays View; the service adds one for the child's system
  // menu before it touches the real bar.
  EXPECT_EQ(position, 3);
}

TEST_F(Menus, AnAddInsTextIsShownAsItIs) {
  // Percent signs are ordinary characters here. If the text were used as a format string, %s and
  // %n would be read as arguments.
  ASSERT_EQ(MenuItemTextSet(file, MenuByCommand(1025), "100%s %d %n"), 0);
  char text[32];
  ASSERT_EQ(MenuItemTextGet(file, MenuByCommand(1025), sizeof text, text), 0);
  EXPECT_STREQ(text, "100%s %d %n");
  EXPECT_EQ(MenuItemTextSet(file, MenuByCommand(4999), "x"), kMenuRefused);
}

TEST_F(Menus, ADescriptionOwnsItsTextsAndActionBlockUntilFreed) {
  const int live = DlgBlockLive();
  MenuItemDesc d{};
  ASSERT_EQ(MenuItemDescMakeWith(&d, 4800, kDescActionText | kDescChecked, "first", "second", 0, "{BEEP}"), 0);
  EXPECT_EQ(d.flags & 0xFF00, kDescOwnAction);   // the action kind moves into the block
  EXPECT_NE(d.flags & kDescOwnTexts, 0);
  EXPECT_NE(d.flags & kDescWithAction, 0);
  EXPECT_NE(d.flags & kDescChecked, 0);
  // With its own action block, the description's data refers to that block, and the block in turn
  // refers to the text. The pointer must not be used once the description is freed.
  auto* block = static_cast<MenuActionBlock*>(FarRefNear(d.data));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->flags & kDescActionText, kDescActionText);
  EXPECT_STREQ(static_cast<const char*>(FarRefNear(block->data)), "{BEEP}");
  EXPECT_STREQ(static_cast<const char*>(FarRefNear(d.prompt)), "first");
  // Four blocks: the action block, its text, and the two strings "first" and "second".
  EXPECT_EQ(DlgBlockLive(), live + 4);
  MenuItemDescFree(context, &d);
  EXPECT_EQ(DlgBlockLive(), live);
  EXPECT_EQ(d.flags & kDescOwnAction, 0);
  EXPECT_NE(d.flags & kDescActionFreed, 0);
  EXPECT_EQ(d.prompt, 0u);
  // Memory short part-way: nothing made is kept.
  DlgHeapFailAfter(2);
  EXPECT_EQ(MenuItemDescMakeWith(&d, 4801, kDescActionText, "first", "second", 0, "{BEEP}"), -1);
  DlgHeapFailAfter(-1);
  EXPECT_EQ(DlgBlockLive(), live);
}

TEST_F(Menus, MenusAreMadeOfTheTwoKindsOnly) {
  MenuRec* r = nullptr;
  EXPECT_EQ(MenuCreate('x', 7, 0, &r), kMenuRefused);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(MenuCreate(')', 7, 0, &r), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 7);
  EXPECT_EQ(r->owner, 0u);
  EXPECT_TRUE(IsMenu(r->menu));
  EXPECT_EQ(MenuDestroy(r), 0);
  EXPECT_FALSE(IsMenu(r->menu));
  // MenuDestroy ends the menu but leaves its record, so the record can still be read above and has
  // to be freed here.
  DlgBlockFree(r);
}

// ---------------------------------------------------------------- recent files

TEST_F(Menus, RecentFilesMoveUpAndTheFifthDrops) {
  Settings("[FILES]\r\nLastOpen1=C:\\W\\A.VW4\r\nLastOpen2=C:\\W\\B.VW4\r\nLastOpen3=C:\\W\\C.VW4\r\n"
           "LastOpen4=C:\\W\\D.VW4\r\nLastOpen5=C:\\W\\E.VW4\r\n");
  const int before = GetMenuItemCount(file->menu);
  ASSERT_EQ(RecentFilesMenuBuild(), 0);
  EXPECT_EQ(RecentFilesActive(), 1);
  EXPECT_EQ(RecentFilesShown(), 5);
  // One separator and five files. The separator stands at the old count, so file n is at before +
  // n.
  ASSERT_EQ(GetMenuItemCount(file->menu), before + 6);
  EXPECT_NE(GetMenuState(file->menu, static_cast<UINT>(before), MF_BYPOSITION) & MF_SEPARATOR, 0u);
  auto labels = [&]() {
    std::vector<std::string> v;
    for (int p = before + 1; p < GetMenuItemCount(file->menu); ++p) v.push_back(Text(file->menu, p));
    return v;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"&1 A.VW4", "&2 B.VW4", "&3 C.VW4", "&4 D.VW4", "&5 E.VW4"}));
  // Each item's command id is the id base and its index; its prompt the full path.
  EXPECT_EQ(static_cast<uint16_t>(GetMenuItemID(file->menu, before + 3)), RecentFilesIdBase() + 2);
  // The absent "recfiles" was read as 6 and written back as 5.
  EXPECT_EQ(IniGetInt("FILES", "recfiles", 0), 5);

  // The match ignores case, so C moves from third to first rather than being added again. A and B
  // move down one; D and E keep their places.
  ASSERT_EQ(RecentFileAdd("c:\\w\\c.vw4"), 0);   // the third, named in other letters
  EXPECT_EQ(labels(), (std::vector<std::string>{"&1 C.VW4", "&2 A.VW4", "&3 B.VW4", "&4 D.VW4", "&5 E.VW4"}));
  ASSERT_EQ(RecentFileAdd("C:\\W\\F.VW4"), 0);   // new: the fifth drops
  EXPECT_EQ(labels(), (std::vector<std::string>{"&1 F.VW4", "&2 C.VW4", "&3 A.VW4", "&4 B.VW4", "&5 D.VW4"}));
  EXPECT_EQ(GetMenuItemCount(file->menu), before + 6);
  ASSERT_EQ(RecentFileAdd("C:\\W\\F.VW4"), 0);   // already first: nothing changes
  EXPECT_EQ(labels()[0], "&1 F.VW4");

  // The argument 1 asks for the list to be saved as it is taken out of the menu, which the keys
  // read below confirm.
  ASSERT_EQ(RecentFilesMenuRemove(1), 0);
  EXPECT_EQ(RecentFilesActive(), 0);
  EXPECT_EQ(GetMenuItemCount(file->menu), before);
  char value[160];
  IniGetString("FILES", "LastOpen1", "", value, sizeof value);
  EXPECT_STREQ(value, "C:\\W\\F.VW4");
  IniGetString("FILES", "LastOpen5", "", value, sizeof value);
  EXPECT_STREQ(value, "C:\\W\\D.VW4");
}

TEST_F(Menus, RecfilesTwoShowsAndSavesTwo) {
  Settings("[FILES]\r\nrecfiles=2\r\nLastOpen1=C:\\A.VW4\r\nLastOpen2=C:\\B.VW4\r\nLastOpen3=C:\\C.VW4\r\n"
           "LastOpen4=C:\\D.VW4\r\nLastOpen5=C:\\E.VW4\r\n");
  const int before = GetMenuItemCount(file->menu);
  ASSERT_EQ(RecentFilesMenuBuild(), 0);
  EXPECT_EQ(RecentFilesShown(), 2);
  EXPECT_EQ(GetMenuItemCount(file->menu), before + 3);
  EXPECT_EQ(Text(file->menu, before + 2), "&2 B.VW4");
  // With room for two, NEW goes first, A becomes second and B drops out.
  ASSERT_EQ(RecentFileAdd("C:\\NEW.VW4"), 0);
  ASSERT_EQ(RecentFilesMenuRemove(1), 0);
  char value[160];
  IniGetString("FILES", "LastOpen1", "", value, sizeof value);
  EXPECT_STREQ(value, "C:\\NEW.VW4");
  IniGetString("FILES", "LastOpen2", "", value, sizeof value);
  EXPECT_STREQ(value, "C:\\A.VW4");
  // Writes go to the file (the copy read above was only a cache): only the
  // first two keys were written.
  IniGetString("FILES", "LastOpen3", "", value, sizeof value);
  EXPECT_STREQ(value, "");
}

// The label takes what follows the last backslash, in capitals, and doubles each ampersand so that
// it shows as a character and not as a shortcut mark. X&&Y thus becomes X&&&&Y; only the mark
// before the number stays single.
TEST(RecentFileLabels, NameOnlyInCapitalsWithAmpersandsDoubled) {
  struct Case {
    int number;
    const char* path;
    const char* label;
  } cases[] = {
      {1, "C:\\WORK\\A&B.VW4", "&1 A&&B.VW4"},
      {2, "c:\\work\\budget.vw4", "&2 BUDGET.VW4"},
      {3, "PLAIN.VW4", "&3 PLAIN.VW4"},
      {4, "C:\\&&\\X&&Y", "&4 X&&&&Y"},
      {5, "C:\\100%s\\%N.VW4", "&5 %N.VW4"},
  };
  for (const Case& c : cases) {
    char label[400];
    char prompt[kRecentPath];
    // No size is passed for the prompt, so its buffer must hold kRecentPath characters.
    RecentFileLabel(c.number, c.path, label, sizeof label, prompt);
    EXPECT_STREQ(label, c.label) << c.path;
  }
  char label[400];
  char prompt[kRecentPath];
  RecentFileLabel(1, "c:\\dir\\a.vw4", label, sizeof label, prompt);
  EXPECT_STREQ(prompt, "C:\\DIR\\A.VW4");
}

TEST_F(Menus, StoredPathsAreCutAndEmptyKeysSkipped) {
  const std::string longPath = "C:\\" + std::string(300, 'X');
  const std::string text = "[FILES]\r\nLastOpen1=\r\nLastOpen2=" + longPath + "\r\nLastOpen3=C:\\B.VW4\r\n";
  Settings(text.c_str());
  ASSERT_EQ(RecentFilesMenuBuild(), 0);
  EXPECT_EQ(RecentFilesShown(), 2);
  ASSERT_NE(RecentFileEntry(0), nullptr);
  // The path has 303 characters and is cut to leave room for the final zero. The empty LastOpen1
  // takes no place, so LastOpen2 becomes entry 0 and LastOpen3 entry 1.
  EXPECT_EQ(std::strlen(RecentFileEntry(0)), static_cast<size_t>(kRecentPath - 1));
  EXPECT_STREQ(RecentFileEntry(1), "C:\\B.VW4");
}

TEST_F(Menus, WithoutAFilePopupTheListIsRefused) {
  MenuRec* bare = MenuRecFind(context, kPopupFile);
  ASSERT_NE(bare, nullptr);
  bare->id = 599;   // no pop-up 500 any more
  EXPECT_EQ(RecentFilesMenuBuild(), kMenuRefused);
  EXPECT_EQ(RecentFilesActive(), 0);
  // This is the same record the fixture holds, so its id is put back before TearDown.
  bare->id = kPopupFile;
}

}  // namespace
