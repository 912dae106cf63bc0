// The user at the next dialog a test's command shows: what they do once it
// is up, run from the first message the dialog's loop takes. A dialog
// nobody answers is cancelled, so that no test hangs.
#pragma once

#include <win/user.h>

#include <functional>
#include <utility>

namespace dialogtest {

inline std::function<void(HWND)> user;
inline int dialogs = 0;
inline HHOOK hook = 0;
inline HWND answered = 0;
inline HWND (*shown)() = nullptr;

inline LRESULT CALLBACK UserAtTheDialog(int code, WPARAM wParam, LPARAM lParam) {
  const HWND dialog = shown != nullptr ? shown() : 0;
  if (dialog != 0 && dialog != answered) {
    answered = dialog;
    ++dialogs;
    std::function<void(HWND)> act = std::move(user);
    user = nullptr;
    if (act) act(dialog);
    else PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

// Watches for the dialog `window` answers, from a fresh start.
inline void Watch(HWND (*window)()) {
  user = nullptr;
  dialogs = 0;
  answered = 0;
  shown = window;
  hook = SetWindowsHookEx(WH_GETMESSAGE, UserAtTheDialog, 0, UserCurrentTask());
}

inline void Unwatch() {
  UnhookWindowsHookEx(hook);
  hook = 0;
  shown = nullptr;
}

}  // namespace dialogtest
