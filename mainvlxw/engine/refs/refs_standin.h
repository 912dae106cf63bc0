// Controls of the stand-ins of neighbouring layers (standin_<owner>.cpp), for
// tests only: the open files the file layer would report, the external-file
// table, and what the stand-ins were asked to do.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct StandInFile {
  int16_t id;         // >= 0 an open file; < 0 an external file
  int first;          // first global sheet (external: sheets it has, from 0)
  int last;
  const char* path;   // the text inside "<<" ">>"
  int16_t openId;     // an external file that is open: its open id, else -1
};
// StandInFilesSet: the table (copied); null or 0 restores one file 0 with
// sheets 0-255 named "FILE0001.VW5".
void StandInFilesSet(const StandInFile* files, int n);
void StandInCurrentFileSet(int16_t id);
void StandInReset();

struct StandInCounters {
  int retouched;         // FormulaRetouch calls
  int touched;           // RefRecordTouched calls
  int windowsInvalidated;
  int linksChanged;
  int linkedRequired;
  int linkedReleased;
  int fileChanged;
};
extern StandInCounters g_standIn;
