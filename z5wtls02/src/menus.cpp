// The menu choices of the session, class menu texts, the default menu
// and message handlers, the message entry and the clipboard availability
// tests.
#include "tls.h"

#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

namespace {

// Menu texts are at most 63 characters.
constexpr size_t kMenuTextMax = 63;

uint16_t AnyAccepts(OBTKSESSION session, int kind) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    for (ObtkClassOrFilter* e = ObtkNextEntry(session, nullptr); e != nullptr; e = ObtkNextEntry(session, e))
      if (e->Kind() == kObtkKindClass && e->Accepts(kind, nullptr, nullptr)) return 1;
    return 0;
  });
}

}  // namespace

uint16_t OBTKENUMMENUCHOICES(OBTKSESSION session, OBTKCLASS* cursor) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (cursor == nullptr) ObtkFail(session, kObtkErrGeneral);
    std::vector<std::string> names = ObtkSplit(session->menuChoices);
    size_t start = 0;
    if (*cursor != nullptr) {
      start = names.size();
      for (size_t k = 0; k < names.size(); ++k)
        if (ObtkSameName(names[k], (*cursor)->name)) {
          start = k + 1;
          break;
        }
    }
    for (size_t k = start; k < names.size(); ++k)
      if (ObtkClassOrFilter* e = ObtkFindByName(session, names[k])) {
        *cursor = e;
        return 1;
      }
    *cursor = nullptr;
    return 0;
  });
}

uint16_t OBTKCLASSMENUTEXT(OBTKCLASS entry, char* buffer) {
  return ObtkGuard<uint16_t>(entry != nullptr ? entry->session : nullptr, 0, [&]() -> uint16_t {
    if (buffer == nullptr) ObtkFail(entry->session, kObtkErrGeneral);
    std::string text;
    if (entry->Kind() == kObtkKindClass && !static_cast<ObtkClass*>(entry)->IsOle1())
      text = static_cast<ObtkToolClass*>(entry)->menuText;
    size_t n = text.size() < kMenuTextMax ? text.size() : kMenuTextMax;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
  });
}

uint16_t OBTKISCLIPAVAILABLE(OBTKSESSION session) { return AnyAccepts(session, kObtkCreateClipboard); }

uint16_t OBTKISLINKAVAILABLE(OBTKSESSION session) { return AnyAccepts(session, kObtkCreateLinkClipboard); }

// ---------------------------------------------------------------------------
// The default menu handler
// ---------------------------------------------------------------------------

namespace {

constexpr ObtkPropertyId kProp28 = 28;
constexpr UINT kAtTheEnd = 0xFFFF;

// The position of `popup` in `menu`, or -1.
int PopupPosition(HMENU menu, HMENU popup) {
  int count = GetMenuItemCount(menu);
  for (int k = 0; k < count; ++k)
    if (GetSubMenu(menu, k) == popup) return k;
  return -1;
}

// Inserts the request's popup (a new one when it gives none) with its text
// into `menu`, before `before` or at the end when that is 0.
uint32_t InsertPopup(const ObtkMenuRequest& r, HWND window, HMENU menu, HMENU before) {
  HMENU popup = r.idOrPopup;
  bool made = false;
  if (popup == 0) {
    popup = CreatePopupMenu();
    if (popup == 0) return 0;
    made = true;
  }
  UINT position = kAtTheEnd;
  bool placed = true;
  if (before != 0) {
    int at = PopupPosition(menu, before);
    if (at < 0)
      placed = false;
    else
      position = static_cast<UINT>(at);
  }
  if (!placed || !InsertMenu(menu, position, MF_BYPOSITION | MF_POPUP, popup, r.text)) {
    if (made) DestroyMenu(popup);
    return 0;
  }
  DrawMenuBar(window);
  return popup;
}

uint32_t RemovePopup(const ObtkMenuRequest& r, HWND window, HMENU menu) {
  int at = PopupPosition(menu, r.idOrPopup);
  if (at < 0 || !DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION)) return 0;
  DrawMenuBar(window);
  return 1;
}

uint32_t MenuAnswer(BOOL previous) { return static_cast<int>(previous) == -1 ? 0 : 1; }

uint32_t HandleMenu(uint32_t type, const ObtkMenuRequest* r, HWND window, HMENU bar, HMENU before, FARPROC insert,
                    FARPROC remove) {
  if ((type >> 16) != 0 || r == nullptr) return 0;
  switch (type) {
    case kObtkMenuInsert:
      switch (r->itemKind) {
        case kObtkMenuBarPopup:
          return InsertPopup(*r, window, bar, before);
        case kObtkMenuString:
        case kObtkMenuString2:
          return InsertMenu(r->menu, kAtTheEnd, MF_BYPOSITION, r->idOrPopup, r->text) ? 1 : 0;
        case kObtkMenuPopup:
          return InsertPopup(*r, window, r->menu, 0);
        case kObtkMenuSeparator:
          return AppendMenu(r->menu, MF_SEPARATOR, 0, nullptr) ? 1 : 0;
        default:
          return insert != nullptr
                     ? reinterpret_cast<ObtkMenuInsertFn>(insert)(r->itemKind, r->text, r->idOrPopup)
                     : 0;
      }
    case kObtkMenuRemove:
      switch (r->itemKind) {
        case kObtkMenuBarPopup:
          return RemovePopup(*r, window, bar);
        case kObtkMenuPopup:
          return RemovePopup(*r, window, r->menu);
        default:
          return remove != nullptr ? reinterpret_cast<ObtkMenuRemoveFn>(remove)(r->itemKind, r->idOrPopup) : 0;
      }
    case kObtkMenuEnable:
      return MenuAnswer(EnableMenuItem(bar, r->idOrPopup, MF_ENABLED));
    case kObtkMenuDisable:
      return MenuAnswer(EnableMenuItem(bar, r->idOrPopup, MF_DISABLED | MF_GRAYED));
    case kObtkMenuCheck:
      return MenuAnswer(CheckMenuItem(bar, r->idOrPopup, MF_CHECKED));
    case kObtkMenuUncheck:
      return MenuAnswer(CheckMenuItem(bar, r->idOrPopup, MF_UNCHECKED));
    case kObtkMenuRename:
      return ModifyMenu(bar, r->idOrPopup, MF_BYCOMMAND | MF_STRING, r->idOrPopup, r->text) ? 1 : 0;
    default:
      return 0;
  }
}

// The mouse position in the instance's logical units.
ObtkPoint16 MousePosition(const ObtkInstance* i) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(i->device[4], &p);
  DPtoLP(i->device[0], &p, 1);
  return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

}  // namespace

uint32_t OBTKDEFAULTMENUMESSAGEHANDLER(OBTKINSTANCE instance, uint32_t type, void* request, HWND window,
                                       HMENU menuBar, HMENU before, FARPROC insert, FARPROC remove, uint16_t,
                                       uint16_t) {
  return ObtkGuard<uint32_t>(ObtkSessionOf(instance), 0, [&]() -> uint32_t {
    return HandleMenu(type, static_cast<const ObtkMenuRequest*>(request), window, menuBar, before, insert, remove);
  });
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

int32_t OBTKMESSAGE(OBTKINSTANCE instance, const MSG* message) {
  return ObtkGuard<int32_t>(ObtkSessionOf(instance), 0, [&]() -> int32_t {
    if (message == nullptr) ObtkFail(instance->session, kObtkErrGeneral);
    if (instance->cropping) {
      uint16_t took = 0;
      switch (message->message) {
        case WM_LBUTTONDOWN:
          took = ObtkCropButtonDown(instance, MousePosition(instance));
          break;
        case WM_LBUTTONUP:
          took = ObtkCropButtonUp(instance);
          break;
        case WM_MOUSEMOVE:
          took = ObtkCropMove(instance, MousePosition(instance));
          break;
        default:
          break;
      }
      if (took) return 1;
    }
    if (instance->state == kObtkStateOpen) return instance->Server().Message(*message);
    return 0;
  });
}

uint16_t OBTKDEFAULTMESSAGEHANDLER(OBTKINSTANCE instance, int16_t request, intptr_t a, intptr_t b) {
  return ObtkGuard<uint16_t>(ObtkSessionOf(instance), 0, [&]() -> uint16_t {
    ObtkInstance* i = instance;
    switch (request) {
      case kObtkRequestStopCropping:
        i->cropping = 0;
        return 1;
      case kObtkRequestStartCropping:
        i->cropping = 1;
        return 1;
      case kObtkRequestPointChanged: {
        const void* p = reinterpret_cast<const void*>(b);
        if (p == nullptr) ObtkFail(i->session, kObtkErrGeneral);
        std::memcpy(&i->point, p, sizeof i->point);
        if (a != 0) {
          const ObtkRect16 rect = i->rect;
          for (uint16_t phase = 0; phase <= 2; ++phase) ObtkPaint(i, rect, phase, false);
        }
        return 1;
      }
      case kObtkRequestRepaint: {
        ObtkRect16 r = i->rect;
        if (b != 0) std::memcpy(&r, reinterpret_cast<const void*>(b), sizeof r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        LPtoDP(i->device[0], corners, 2);
        RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        InvalidateRect(i->device[4], &device, TRUE);
        return 1;
      }
      case kObtkRequestSetProperty28: {
        ObtkPropRecord list[2] = {{kProp28, 0, 0, static_cast<uint32_t>(a)}, {0, 0, 0, 0}};
        ObtkInstanceProperties(i, list, true);
        return 1;
      }
      default:
        return 0;
    }
  });
}
