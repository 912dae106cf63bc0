// The hidden credits window: a full-screen white pop-up over which small
// sprites move along scripted paths while text panes show their lines,
// paragraph by paragraph or scrolling upwards. Everything it shows comes
// from resources of the module it is given: the thread list "TLIST" 1, one
// script "THREAD" per thread, sprite strips "SPM" and scrambled text blocks
// of the type "CREDTEXT". Each thread is a small interpreter stepped by a
// 100 ms timer; the window runs its own message loop until a key, a click
// or the end of every thread.
#pragma once

#include <win/win.h>

#include <cstdint>

constexpr char kCreditsClass[] = "VLXR4EasterEgg";
constexpr char kCreditsTextClass[] = "VLXR4TextInfo";
constexpr char kCreditsTextType[] = "CREDTEXT";
constexpr UINT kCreditsTimer = 1;
constexpr UINT kCreditsTickMs = 100;
// Scrambled texts: the first byte is the marker, the bytes up to the
// closing marker are combined with the mask.
constexpr uint8_t kCreditsMarker = 0x7F, kCreditsMask = 0xA5;

// Thread flags.
constexpr uint16_t kThreadError = 0x01, kThreadGliding = 0x02, kThreadDrawn = 0x04, kThreadHidden = 0x08,
                   kThreadFinished = 0x10, kThreadTextOpen = 0x20, kThreadGlidingToThread = 0x40,
                   kThreadRepeating = 0x80;

struct CreditsSprite {
  uint16_t id;
  uint16_t frameCount;
  uint16_t frameDelay;     // ticks per frame
  int16_t delayCountdown;
  uint16_t frame;
  uint16_t previousFrame;
  HDC memory;              // holds the strip
  int16_t frameWidth;
  int16_t frameHeight;
  HBITMAP strip;
  HGDIOBJ previousBitmap;  // what the memory context held before
};

struct CreditsTextPane {
  HWND window;
  RECT client;             // origin 0, 0
  RECT line;               // the line at the bottom of the pane
  int16_t lineHeight;      // text height + external leading + descent
  int16_t scrolled;        // pixels scrolled since the last line
  int16_t lastBottom;      // bottom of the last line drawn
  char* text;              // the loaded, unscrambled text
  const char* next;        // the next block
  uint32_t textBytes;
};

struct CreditsThread {
  CreditsThread* prev;
  CreditsThread* next;
  uint16_t id;
  CreditsSprite* sprite;   // null: none
  int32_t countdown;       // ticks until the script runs again
  uint16_t glideSteps;
  const uint16_t* start;
  const uint16_t* current;
  const uint16_t* restart;
  uint32_t scriptWords;    // the script's length, which no instruction may pass
  HGLOBAL script;
  int16_t x, y;
  int32_t velocityX, velocityY;        // 16.16 fixed point
  int32_t accumulatorX, accumulatorY;  // 16.16 fixed point
  int16_t anchorX, anchorY;
  CreditsTextPane* pane;   // null: none
  uint16_t repeat;
  uint16_t flags;
};

struct CreditsWindowRecord {
  HINSTANCE module;
  HWND window;
  CreditsThread* first;
  CreditsThread* last;
  int16_t width, height;
  uint16_t threads;
  uint16_t finished;
  uint16_t flags;          // bit 0: every thread has finished
  DWORD lastTick;          // the tick clock when the threads last stepped
};

// CreditsWindowRun: shows the animation over the window's client area and
// returns when it ends. Nothing happens under Windows versions before 3.10
// or when the animation cannot be loaded.
void CreditsWindowRun(HINSTANCE module, HWND window);

// The steps of the run, for those that drive the show themselves:
// CreditsWindowOpen registers the classes, makes, maximises and shows the
// pop-up, disables the window's top-level ancestor and sets the timer; 0
// when nothing is shown (everything undone). *timerSet tells whether the
// timer could be set. CreditsWindowLoop runs the message loop until
// WM_QUIT. CreditsWindowClose takes it all down again.
HWND CreditsWindowOpen(HINSTANCE module, HWND window, bool* timerSet);
void CreditsWindowLoop();
void CreditsWindowClose(HINSTANCE module, HWND window, HWND popup);

// The pop-up's record (null for any other window).
CreditsWindowRecord* CreditsRecordOf(HWND popup);
CreditsThread* CreditsThreadById(CreditsWindowRecord* record, uint16_t id);
// CreditsTextUnscramble: a scrambled block made plain in place; answers
// the offset where the text starts (1 for a scrambled block, else 0).
uint32_t CreditsTextUnscramble(char* text, uint32_t size);

// The exported window procedures.
extern "C" LRESULT R4EGG_WND(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT R4EGG_TEXT_WND(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
