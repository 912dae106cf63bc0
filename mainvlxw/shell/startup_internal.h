// State of the start-up shared by its steps and the teardown.
#pragma once

#include "dispdefaults.h"

#include "shell.h"

#include <cstdint>

struct StartupContext {
  HINSTANCE instance;
  const char* environment;
  int argc;
  char** argv;
  int nCmdShow;
  ArgVector vector;
  SwitchResults switches;
  DWORD windowsVersion;
  DWORD freeAtFinish;
  uint8_t displayByte;
  char initialDirs[6][kDirText];
  char defaultExt[8][7];
  char personalDir[158];
  char fileBeforeMapping[kCmdLineBuffer];
  uint16_t fileMapped;
  uint16_t autoloadDone;
};
extern StartupContext g_startup;

// Services of other subsystems that start-up calls (least forms in
// standin_<owner>.cpp where the owner is not built).
int AutoStartFileExists();
void NetworkNameMap(char* file, int room, char* before, uint16_t* mapped);
void UndoEnableFromSetting();
int OleServerRegister(uint16_t embedding);
int PreloaderPresent();
int HelpFileIsSet();
int OleServerClosed();
int OleServerClose(int flag);
void OleServerCloseDocument(int result);
int FilesHaveUnsavedChanges();
void WinIniStateRead();
// The interface option byte: bit 0 a WIN.INI state, bit 1 the 3-D control library.
uint8_t& InterfaceOptionByte();
void MailLayerEnd();
void FrameRelayout();
int FrameMinimisedAtStart();
void FrameMinimisedAtStartSet(int v);
void* ClassicScreenRecord();
void ClassicCellSize(int* width, int* height);
// ClassicScreenBlank: the character window's client painted blank and its
// character grid cleared (the window is shown afresh).
void ClassicScreenBlank();

// ClipboardSettingsInit: stage 110: callbacks, built-in formats, texts and the
// priority orders; 0.
int ClipboardSettingsInit();
// ClipboardPriorityRead: reorders format list `list` by the comma-separated
// names of [Clipboard] `key`; names not found are skipped.
void ClipboardPriorityRead(int list, const char* key);

// The shell's wiring: the error dialogs (wiring_errors.cpp), the file
// layer's start-up (wiring_file.cpp) and the number format list's end.
struct ErrorUi;
const ErrorUi* WiringErrorUi();
int WiringFileStartup(const char* startupDir, const char* programDir, const char* personalDir);
void NumberFormatListFree();
