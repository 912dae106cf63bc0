// Shared helpers of the window half's tests: a window class that records
// the messages it gets, and a bounded pump.
#pragma once
#include <win/user.h>

#include <string>
#include <vector>

struct Rec {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Every message a LogProc window got, in order.
extern std::vector<Rec> g_log;

// Records the message (unless it is the hit-test and cursor chatter), then
// hands it to DefWindowProc.
LRESULT LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// Registers `name` with LogProc (idempotent within a process).
void RegisterLogClass(const char* name, UINT style = 0, int wndExtra = 0);
// The message numbers g_log holds for one window (all windows when 0).
std::vector<UINT> MessagesOf(HWND h);

// The runtime-folder path of a desktop's files, without ".sock" / ".lock".
std::string DesktopFilesBase(const char* desktop);

// Dispatches everything queued (including the paints and due timers it
// makes), `rounds` times over; never waits.
void Pump(int rounds = 1);
// Pumps until `done` holds or `ms` pass; answers done().
template <typename F>
bool PumpUntil(F done, int ms);

#include <chrono>
#include <thread>
template <typename F>
bool PumpUntil(F done, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
