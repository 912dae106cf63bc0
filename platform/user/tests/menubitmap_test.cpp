// Menu bitmaps: MF_BITMAP items in the bar and in a popup, and the check-mark
// bitmaps of SetMenuItemBitmaps, are drawn (counted by their colour in the
// window's pixels).
#include <gtest/gtest.h>
#include <win/gdi.h>

#include "fixture.h"

namespace {

// Puts bitmaps of one solid colour into a menu bar and a popup and counts the pixels of exactly
// that colour, so the count equals the bitmap's area when it is drawn once, whole and unscaled.
// The bar can be read after a paint flush. A popup is up only while TrackPopupMenu runs, so there
// the owner's window procedure counts on WM_ENTERIDLE, leaves the results in globals and queues
// the Escape that ends the loop.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

HBITMAP Solid(int w, int h, COLORREF c) {
  HDC screen = GetDC(0);
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, b);
  HBRUSH br = CreateSolidBrush(c);
  // RECT fields are 16 bits wide here, and braces don't allow an int to narrow without a cast.
  RECT r{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  FillRect(mem, &r, br);
  DeleteObject(br);
  // The bitmap must leave this DC before it is handed out, since it can be selected into one DC at
  // a time. The caller owns it and deletes it.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(0, screen);
  return b;
}

// With window set, coordinates start at the frame's corner and include the menu bar; otherwise
// they start at the client area. The loops run over the full window size either way. A point
// outside the DC gives CLR_INVALID, which the mask turns into white, and white is none of the
// colours counted.
int CountColour(HWND h, bool window, COLORREF c) {
  HDC dc = window ? GetWindowDC(h) : GetDC(h);
  RECT r;
  GetWindowRect(h, &r);
  int n = 0;
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) == c;
  ReleaseDC(h, dc);
  return n;
}

TEST(user_menubitmap, BarItemBitmapIsDrawn) {
  RegisterLogClass("MbWnd");
  HBITMAP pic = Solid(20, 10, kRed);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&File");
  AppendMenu(bar, MF_BITMAP, 2, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(pic)));
  HWND h = CreateWindow("MbWnd", "b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 150, 0, bar, 0, nullptr);
  ASSERT_TRUE(h);
  UserFlushPaint();
  // 20 by 10 pixels. Fewer would mean a clipped picture, more a stretched or repeated one.
  EXPECT_EQ(CountColour(h, true, kRed), 200);
  DestroyWindow(h);
  DeleteObject(pic);
}

HWND g_owner;
int g_red, g_blue, g_green;
bool g_looked;
// The popup is looked at when its loop tells the owner it is idle: it is up
// and drawn by then, whatever the clock says.
void LookAtPopup() {
  HWND popup = FindWindow("#32768", nullptr);
  if (popup) {
    UserFlushPaint();
    g_red = CountColour(popup, false, kRed);
    g_blue = CountColour(popup, false, kBlue);
    g_green = CountColour(popup, false, kGreen);
  }
  // Sent even when no popup was found, because the loop would otherwise run on until the guard
  // timer.
  UserInjectKey(VK_ESCAPE, TRUE);
  UserInjectKey(VK_ESCAPE, FALSE);
}
LRESULT CALLBACK PopupOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENTERIDLE && wp == MSGF_MENU && !g_looked) {
    // Set before looking, so that a further idle message, even one arriving during the flush,
    // doesn't count again.
    g_looked = true;
    LookAtPopup();
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST(user_menubitmap, PopupBitmapsAndCheckMarkBitmapsAreDrawn) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PopupOwnerProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "MbOwner";
  RegisterClass(&wc);
  HBITMAP pic = Solid(20, 10, kRed), on = Solid(8, 8, kBlue), off = Solid(8, 8, kGreen);
  HMENU pop = CreatePopupMenu();
  AppendMenu(pop, MF_STRING | MF_CHECKED, 10, "Checked");
  AppendMenu(pop, MF_STRING, 11, "Unchecked");
  AppendMenu(pop, MF_BITMAP, 12, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(pic)));
  // The unchecked picture comes first, then the checked one. Item 10 is checked and shows blue,
  // item 11 shows green, 8 by 8 or 64 pixels each.
  ASSERT_TRUE(SetMenuItemBitmaps(pop, 10, MF_BYCOMMAND, off, on));
  ASSERT_TRUE(SetMenuItemBitmaps(pop, 11, MF_BYCOMMAND, off, on));
  g_looked = false;
  g_owner = CreateWindow("MbOwner", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 150, 0, 0, 0, nullptr);
  ASSERT_TRUE(g_owner);
  // A hang guard only, far beyond any run.
  UINT guard = SetTimer(0, 0, 60000, [](HWND, UINT id, UINT, DWORD) {
    KillTimer(0, id);
    UserInjectKey(VK_ESCAPE, TRUE);
    UserInjectKey(VK_ESCAPE, FALSE);
  });
  TrackPopupMenu(pop, 0, 40, 40, 0, g_owner, nullptr);
  // Stops the guard before it can press Escape into a later test.
  KillTimer(0, guard);
  EXPECT_TRUE(g_looked);
  EXPECT_EQ(g_red, 200) << "the bitmap item";
  EXPECT_EQ(g_blue, 64) << "the checked item's mark";
  EXPECT_EQ(g_green, 64) << "the unchecked item's mark";
  DestroyWindow(g_owner);
  DestroyMenu(pop);
  // Menus don't own their bitmaps, so these are deleted here, after the menu that used them.
  for (HBITMAP b : {pic, on, off}) DeleteObject(b);
}

}  // namespace
