// What the print job asks of the printer and the outside world, in one
// table: the printer device layer and the file system by default; tests put
// a pseudo printer in.
#pragma once
#include <win/wintypes.h>

#include <cstdint>

#include "pagesettings.h"

struct PrintJobSeams {
  HDC (*dcCreate)(PageSettings* page, const char* port);
  int (*dcDelete)(HDC dc);
  HDC (*infoContext)(PageSettings* page);
  int (*pageMetrics)(HDC dc, PageSettings* page);
  int (*makesCopies)();
  int (*abortOpen)(HDC dc);
  int (*startDoc)(HDC dc);
  int (*endDoc)(HDC dc);
  int (*close)(HDC dc);
  int (*aborted)();
  int (*deviceInstall)(HDC dc);   // the device and the printer's page hooks; 0 done
  void (*deviceRemove)();
  int (*fileExists)(const char* name);
  int (*fileTestOpen)(const char* name);
  void (*fileDiscard)(const char* name);
  void (*message)(uint16_t message, uint16_t helpTopic);
  char* (*promptFileName)(char* buffer, int size);
  int (*menu)(const struct PanelMenuItem* menu);
  // The recording device of a picture: selected (0 done) and given back.
  int (*recorderSelect)();
  void (*recorderRemove)();
};
// PrintJobSeamsSet: null puts the defaults back.
void PrintJobSeamsSet(const PrintJobSeams* seams);
