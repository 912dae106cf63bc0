// What the printer layer's parts share.
#pragma once
#include <win/gdi.h>

#include <cstdint>

namespace printer {

struct PrinterState {
  HINSTANCE module = 0;
  int iniChanged = 0;
  int listStale = 0;
  char* list = nullptr;  // 16-bit byte count, then the specs
  uint32_t listCapacity = 0;
  int ownPostScript = 1;
  int slowPostScript = 0;
  int driverCopies = 0;
  HWND abortDialog = 0;
  int userAborted = 0;
  int screenBlanked = 0;
  HDC jobDc = 0;
};
extern PrinterState g_state;

void copyText(char* out, int size, const char* in);
void report(int on, uint16_t message);
const char* connector();
const char* noPort();
void infoContextDrop();
void listsFree();

}  // namespace printer

// The printer list block: built from WIN.INI "devices"; the byte count, or
// -1 without devices, 0 when memory is short.
int PrinterListBuild();
void PrinterListFree();
// PrinterPortEntries: the specs of every port of one device into out.
int PrinterPortEntries(const char* device, char* out, int size);
