// Window contexts: every window that takes commands is bound to an
// instance of a context, through which its commands, system commands and
// the modal message filter pass.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct ZCO_TOOLINST;
struct WindowContext;

enum : uint16_t {
  kContextWorksheet = 401, kContextDataQuery = 410, kContextDrawing = 412, kContextChart = 414,
  kContextTranscript = 1600,
};

ZCO_TOOLINST* ContextInstanceCreate(WindowContext* context);
LPARAM WindowContextBind(HWND window, ZCO_TOOLINST* instance);
ZCO_TOOLINST* WindowContextOf(HWND window);
void ContextInstanceDestroy(ZCO_TOOLINST* instance);
int ContextInstanceActivate(ZCO_TOOLINST* instance);
// ContextById: the context made from definition `id`, null when none.
WindowContext* ContextById(uint16_t id);
int ContextCommandRun(ZCO_TOOLINST* instance, int16_t id, uint16_t code, HWND control);
int SystemCommandFilter(ZCO_TOOLINST* instance, uint16_t command);

// The modal message filter.
constexpr uint16_t kFilterOff = 0, kFilterDialog = 1, kFilterDefinition = 4, kFilterScroll = 8,
                   kFilterAll = 16, kFilterMdiChild = 32;
uint16_t MessageFilterMode();
int MessageFilterCheck(int code, HWND window, WPARAM wParam, LPARAM lParam);

// Other parts of the chrome called by name.
// MenuLoopMessage: the menu state service for a window's menu messages.
void MenuLoopMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// PanelTextSet: the control panel's text.
void PanelTextSet(const char* text);
// OdpButtonSetup: an owner-drawn button with its two bitmaps.
void OdpButtonSetup(HWND button, uint16_t bitmapUp, uint16_t bitmapDown);
// EditLineEndRequest: asks the edit line to finish its entry.
void EditLineEndRequest(int how);
// ContextRunResultClear: the stored result of the context run loop becomes 0.
void ContextRunResultClear();
