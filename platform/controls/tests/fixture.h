// Shared helpers of the controls' tests.
#pragma once
#include <win/win.h>

#include <string>

// Dispatches every waiting message, `rounds` times.
void Pump(int rounds = 3);
// Queues key presses as if typed: down and up of each virtual key.
void Press(BYTE vk);
void PressWith(BYTE modifier, BYTE vk);
// Queues the characters of a text (TranslateMessage is not involved).
void Type(const char* s);
// A top-level window to own dialogs in tests.
HWND TestOwner();
// Text of a window.
std::string Text(HWND h);
