// A program with drop targets that exports none of the drag entries: a drag
// over its own window must call nothing of it and take no drop. Exits 0
// when the drag ended with result 0 and nothing was called.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/ole2drag.h>
#include <win/user.h>

#include <cstdio>

namespace {

struct Step {
  UINT msg;
  int x, y;
};
const Step kScript[] = {{WM_MOUSEMOVE, 140, 140}, {WM_MOUSEMOVE, 150, 160}, {WM_LBUTTONUP, 150, 160}};
size_t g_next = 0;

void PlayStep(HWND, UINT, UINT, DWORD) {
  if (g_next < sizeof kScript / sizeof kScript[0]) {
    const Step& s = kScript[g_next++];
    UserInjectMouse(s.x, s.y, s.msg);
  }
}

}  // namespace

int main() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BareTarget";
  RegisterClass(&wc);
  HWND target = CreateWindow("BareTarget", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0, 0, nullptr);
  HWND tabs = CreateWindow("BareTarget", "", WS_CHILD | WS_VISIBLE, 0, 150, 100, 50, target, 0, 0, nullptr);
  int docA = 0, docB = 0;
  void* reg = nullptr;
  void* tabReg = nullptr;
  if (!target || !OLE2REGISTERDRAGDROP(&docB, target, &reg) || !OLE2REGISTERTABWINDOW(tabs, &tabReg, &docB)) return 2;
  uint8_t bounds[8] = {1, 0, 5, 0, 3, 0, 9, 0};
  Ole2DragRecord rec{};
  rec.kind = kOleDragRange;
  rec.document = &docA;
  rec.bounds = bounds;
  WinLayerTestSetTicks(100000, 3);
  SetTimer(target, 9, 10, PlayStep);
  DWORD result = 77;
  OLE2DRAGDROP(&rec, &result);
  std::printf("result %lu\n", static_cast<unsigned long>(result));
  OLE2REVOKETABDROP(tabReg);
  OLE2REVOKEDRAGDROP(reg);
  DestroyWindow(target);
  return result == 0 ? 0 : 1;
}
