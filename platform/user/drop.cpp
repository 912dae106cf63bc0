// Files dropped on a window: the desktop's drops (and a test's) become
// WM_DROPFILES posted to the window under the point that accepts files, or
// to its nearest ancestor that does.
//
// The drop handle is a global block, the receiver's to end with DragFinish:
//   WORD  offset of the names from the block's start
//   POINT the point in the receiver's client coordinates
//   WORD  1 when the point lies outside the receiver's client area
//   the names, each a DOS path ending in NUL, then one more NUL.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/shellapi.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "user_impl.h"

namespace {

#pragma pack(push, 1)
struct DropHead {
  WORD namesOffset;
  POINT pt;
  WORD nonClient;
};
#pragma pack(pop)
static_assert(sizeof(DropHead) == 8, "drop block header");

// The names of a drop block, or false when the handle is no drop block.
bool DropNames(HDROP drop, std::vector<std::string>& names, DropHead& head) {
  names.clear();
  DWORD size = GlobalSize(drop);
  if (size < sizeof(DropHead) + 1) return false;
  const auto* b = static_cast<const char*>(GlobalLock(drop));
  if (b == nullptr) return false;
  std::memcpy(&head, b, sizeof head);
  bool ok = head.namesOffset >= sizeof(DropHead) && head.namesOffset < size;
  for (DWORD i = ok ? head.namesOffset : size; i < size;) {
    const void* end = std::memchr(b + i, '\0', size - i);
    if (end == nullptr) {
      ok = false;
      break;
    }
    size_t n = static_cast<const char*>(end) - (b + i);
    if (n == 0) break;
    names.emplace_back(b + i, n);
    i += DWORD(n + 1);
  }
  GlobalUnlock(drop);
  return ok;
}

// The window that takes a drop at a screen point: the deepest visible
// window there, then up its parents to the first that accepts files.
HWND DropTarget(POINT screen) {
  HWND h = WindowFromPoint(screen);
  while (h != 0) {
    if (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return h;
    h = GetParent(h);
  }
  return 0;
}

}  // namespace

namespace user {

HWND DropDosFiles(POINT screen, const std::vector<std::string>& dosPaths) {
  if (dosPaths.empty()) return 0;
  HWND target = DropTarget(screen);
  if (target == 0) return 0;
  std::string names;
  for (const auto& p : dosPaths) {
    names += p;
    names += '\0';
  }
  names += '\0';
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(sizeof(DropHead) + names.size()));
  if (h == 0) return 0;
  auto* b = static_cast<char*>(GlobalLock(h));
  if (b == nullptr) {
    GlobalFree(h);
    return 0;
  }
  DropHead head{};
  head.namesOffset = sizeof(DropHead);
  head.pt = screen;
  ScreenToClient(target, &head.pt);
  RECT rc;
  GetClientRect(target, &rc);
  bool inside = head.pt.x >= rc.left && head.pt.x < rc.right && head.pt.y >= rc.top && head.pt.y < rc.bottom;
  head.nonClient = inside ? 0 : 1;
  std::memcpy(b, &head, sizeof head);
  std::memcpy(b + sizeof head, names.data(), names.size());
  GlobalUnlock(h);
  if (!PostMessage(target, WM_DROPFILES, h, 0)) {
    GlobalFree(h);
    return 0;
  }
  return target;
}

HWND DropHostFiles(POINT screen, const std::vector<std::string>& hostPaths) {
  std::vector<std::string> dos;
  for (const auto& p : hostPaths) {
    char d[DOS_MAX_PATH + 1];
    // A file outside every drive of the layer cannot be named to the program.
    if (DosPathFromHost(p.c_str(), d, sizeof d) == 0) dos.emplace_back(d);
  }
  return DropDosFiles(screen, dos);
}

}  // namespace user

void DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  LONG ex = GetWindowLong(window, GWL_EXSTYLE);
  ex = accept ? (ex | LONG(WS_EX_ACCEPTFILES)) : (ex & ~LONG(WS_EX_ACCEPTFILES));
  SetWindowLong(window, GWL_EXSTYLE, ex);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR name, UINT size) {
  std::vector<std::string> names;
  DropHead head{};
  if (!DropNames(drop, names, head)) return 0;
  if (index == 0xFFFF) return UINT(names.size());
  if (index >= names.size()) return 0;
  const std::string& n = names[index];
  if (name == nullptr) return UINT(n.size());
  if (size == 0) return 0;
  size_t copy = n.size() < size_t(size) - 1 ? n.size() : size_t(size) - 1;
  std::memcpy(name, n.data(), copy);
  name[copy] = '\0';
  return UINT(copy);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::vector<std::string> names;
  DropHead head{};
  if (!DropNames(drop, names, head)) return FALSE;
  if (point != nullptr) *point = head.pt;
  return head.nonClient == 0;
}

void DragFinish(HDROP drop) {
  std::vector<std::string> names;
  DropHead head{};
  if (DropNames(drop, names, head)) GlobalFree(drop);
}

HWND WinLayerTestDropFiles(HWND window, int x, int y, const char* const* hostPaths, int count) {
  POINT pt{int16_t(x), int16_t(y)};
  if (window != 0) ClientToScreen(window, &pt);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i)
    if (hostPaths[i] != nullptr) paths.emplace_back(hostPaths[i]);
  return user::DropHostFiles(pt, paths);
}
