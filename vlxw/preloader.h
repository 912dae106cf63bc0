// The preloader: the program the user starts. It hands a file to a running
// main program, or shows the start-up picture, starts MAINVLXW and waits
// until it runs.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

constexpr UINT kPreloaderOpenFileMessage = 1124;   // PreloaderOpenFileMessage
constexpr int kLogoWidth = 540;
constexpr int kLogoHeight = 310;

// PreloaderMain: the entry (instance, previous instance, command line, show
// state); the previous instance is not used. Returns the exit code.
int PreloaderMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show);

extern "C" LRESULT PL_MAINWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// PreloaderMakeAbsolute: when the command line (taken as one file name) is
// relative and names an existing file or directory of the current
// directory, rewrites it to "dir\name" in place (room for `size` bytes) and
// answers it; else answers null and leaves it.
char* PreloaderMakeAbsolute(char* cmdLine, int size);
// PreloaderHasSwitch: 1 when one of strings 25-28 occurs anywhere in the
// upper-cased command line.
int PreloaderHasSwitch(HINSTANCE instance, const char* cmdLine);
// PreloaderRemoveDue: whether the picture goes now.
bool PreloaderRemoveDue(bool loaded, DWORD startTick, DWORD now);
// PreloaderIsDisketteSize: the drive sizes of diskettes.
bool PreloaderIsDisketteSize(DWORD bytes);
// PreloaderMainCommandLine: "%s %s " from the main program path and the
// command line, then "-d ", the starting directory and one blank.
void PreloaderMainCommandLine(char* out, int size, const char* mainPath, const char* cmdLine, const char* startDir);
// PreloaderExec: starts the main program by its command line (WinExec: the
// first word a DOS path). Above 32 on success, else WinExec's error.
UINT PreloaderExec(const char* cmdLine, int show);
