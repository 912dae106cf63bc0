// What commands, macros, DDE and OLE code use of the data exchange layer to
// start other programs, bring windows forward, move and size them, run a DOS
// command, play a sound and sound the beep.
#pragma once

#include <cstdint>

// The window-state keywords of WindowShowState.
constexpr uint16_t kKeywordMinimize = 4061, kKeywordMaximize = 4062, kKeywordRestore = 4063;
// A position or size half that keeps the window's current value.
constexpr int16_t kKeepHalf = -32768;
// WinExec's refusal of a program the user did not agree to start.
constexpr unsigned kExecRefused = 5;

// AppLaunch: starts a program, or activates a running one whose title
// begins with `title`; 0, 9218, 9333, 9552 or 9553.
int AppLaunch(const char* command, int minimised, uint16_t show, const char* title);
// AppActivate: the top-level window whose title begins with the text; 0 or
// 9552.
int AppActivate(const char* title);
// WindowShowState: minimises, maximises or restores the frame (frame
// non-zero) or the active document window; 9581 for another keyword.
int WindowShowState(int frame, uint16_t keyword);
// WindowMoveSize: the position (x low, y high) and size (width low, height
// high); a half of kKeepHalf keeps the current value. 0.
int WindowMoveSize(int frame, uint32_t position, uint32_t size);
// DocWindowActivate: a document window by number (-1: by name); 0, 9287,
// 9581 or 9582.
int DocWindowActivate(const char* name, int16_t number);
// RunDosCommand: the command through the DOS command interpreter, waiting
// until its window closes or is left; 0, 9376 or 9377.
int RunDosCommand(const char* command, int16_t* result);
// The help request of the window services (UiService 109): the help file
// (null: the current one), the WinHelp command and its data.
struct HelpRequest {
  const char* file;
  uint16_t command;
  uint32_t data;
};
// HelpRequestService: passes the request to WinHelp; its answer, 0 when
// there is no request or no frame to own the help window.
int HelpRequestService(const HelpRequest* request);
// PlaySoundFile: the multimedia module's answer, 1 when it is missing.
int PlaySoundFile(const char* name);
// HostBeep (host service 16): the default beep; 0.
int HostBeep(uint16_t, uint16_t);
// DosVersionText: text 7105 and the DOS version into the buffer; its
// length, 0 when the buffer is too small.
int DosVersionText(char* buffer, int size);
