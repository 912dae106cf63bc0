// The assistant's window: the current query at a glance (its table and
// output, the fields with the ones shown marked, which criteria it has,
// its sort keys and record limit), repainted whenever the view is
// refreshed.
#include <dqa/dqaquery.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kClass[] = "Z5WDQAQuery";
constexpr char kTitle[] = "Data Query Assistant";
constexpr int kWidth = 320, kHeight = 160;
constexpr int kMargin = 6;

// Zero while there is no window. WindowProc clears it when the user closes the window,
// DqaWindowClose when the module does.
HWND g_window = 0;
bool g_registered = false;

// Asks DqaWindowLines for the text at each paint and keeps no copy, so invalidating the window is
// enough to bring it up to date.
void Paint(HWND h) {
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(h, &ps);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int step = tm.tmHeight + tm.tmExternalLeading;
  SetBkMode(dc, TRANSPARENT);
  int y = kMargin;
  for (const std::string& line : DqaWindowLines()) {
    TextOut(dc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
    y += step;
  }
  EndPaint(h, &ps);
}

LRESULT WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      if (h == g_window) g_window = 0;
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

// Stars the fields that are in the shown list too, matching by exact name: NAME, CITY and AMOUNT
// with CITY not shown give "Fields: NAME*, CITY, AMOUNT*".
std::string FieldsLine() {
  const std::vector<std::string> all = DqaFieldNames(false);
  const std::vector<std::string> shown = DqaFieldNames(true);
  if (all.empty()) return "Fields: (none)";
  std::string line = "Fields:";
  const char* sep = " ";
  for (const std::string& n : all) {
    bool out = false;
    for (const std::string& s : shown) out = out || s == n;
    line += sep + n + (out ? "*" : "");
    sep = ", ";
  }
  return line;
}

}  // namespace

std::vector<std::string> DqaWindowLines() {
  const DqaQueryView q = DqaQueryNow();
  std::vector<std::string> lines;
  // The name is dereferenced unchecked and so must not be null, while table and output may be.
  if (*q.name != '\0') lines.push_back(std::string("Name: ") + q.name);
  lines.push_back(std::string("Table: ") + (q.table ? q.table : "(none)"));
  lines.push_back(std::string("Output: ") + (q.output ? q.output : "(none)"));
  lines.push_back(FieldsLine());
  std::string criteria = "Criteria:";
  if (q.recordCriterion) criteria += " records";
  if (q.groupCriterion) criteria += q.recordCriterion ? ", groups" : " groups";
  if (!q.recordCriterion && !q.groupCriterion) criteria += " (none)";
  lines.push_back(criteria);
  std::string sort = "Sort:";
  const char* sep = " ";
  for (uint16_t i = 0; i < kDqaSortLevels; ++i) {
    // A level whose field is 0 is empty and is skipped, but later levels still count. A direction
    // other than 'D' reads as ascending.
    if (q.sortField[i] == 0) continue;
    sort += sep + DqaFieldName(q.sortField[i]) + (q.sortDirection[i] == 'D' ? " descending" : " ascending");
    sep = ", ";
  }
  // The separator still starts with a space only if no key was added, since the first key turns it
  // into ", ".
  if (*sep == ' ') sort += " (none)";
  lines.push_back(sort);
  // The longest text, "Records: at most 4294967295", takes 27 characters and the terminator.
  char limit[32];
  if (q.recordLimit) std::snprintf(limit, sizeof limit, "Records: at most %u", unsigned{q.recordLimit});
  else std::snprintf(limit, sizeof limit, "Records: all");
  lines.push_back(limit);
  return lines;
}

HWND DqaWindowShow() {
  if (g_window != 0 && IsWindow(g_window)) {
    ShowWindow(g_window, SW_SHOWNORMAL);
    InvalidateRect(g_window, nullptr, TRUE);
    return g_window;
  }
  if (!g_registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    // A failed registration leaves the flag false, so the next call tries again.
    g_registered = RegisterClass(&wc) != 0;
    if (!g_registered) return 0;
  }
  // If creation fails this stores 0, which DqaRequest reports as kDqaOutOfMemory.
  g_window = CreateWindow(kClass, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_VISIBLE, 40, 40,
                          kWidth, kHeight, 0, 0, 0, nullptr);
  return g_window;
}

// Only marks the window for repainting; the text is drawn when WM_PAINT is handled. Without a
// window it does nothing.
void DqaWindowRefresh() {
  if (g_window != 0 && IsWindow(g_window)) InvalidateRect(g_window, nullptr, TRUE);
}

HWND DqaWindowHandle() { return g_window; }

void DqaWindowClose() {
  // The window has to go first, because a class cannot be unregistered while a window of it
  // exists.
  if (g_window != 0 && IsWindow(g_window)) DestroyWindow(g_window);
  g_window = 0;
  // The class's procedure lives in this module, which may be unloaded next.
  if (g_registered) UnregisterClass(kClass, 0);
  g_registered = false;
}
