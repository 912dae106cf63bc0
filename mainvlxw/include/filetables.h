// Tables of files written into a range of the worksheet (the files of a
// directory by type, the open files, the files the current file links to),
// and the 71-character lines of the classic file list.
#pragma once

#include <cstdint>

#include "chain.h"

#pragma pack(push, 1)
// One file the current file's formulas refer to (175 bytes).
struct LinkedFileEntry {
  char path[157];
  uint32_t size;
  uint16_t date[3];            // year - 1900, month, day
  uint16_t time[3];            // hour, minute, second
  int16_t status;              // 0 current, -1 nothing known, else the last refresh's message
};
#pragma pack(pop)
static_assert(sizeof(LinkedFileEntry) == 175);

constexpr int16_t kLinkedStatusUnknown = -1;
// The kinds of FileTableFiles.
constexpr int kFileTableLinked = 0;
constexpr int kFileTableOpen = 1;
constexpr int kFileListLineLength = 71;

// Each answers 0 or a message number: 9218 no memory, 9305 the range is no
// range or the table would pass the sheet's last row, a listing's failure.
// The range is a reference record (a range argument or a prompt's).
int FileTableWorksheets(const void* range, const char* name);
int FileTableTextFiles(const void* range, const char* name);
int FileTableFormatFiles(const void* range, const char* name);
int FileTableAllFiles(const void* range, const char* name);
int FileTableOpenFiles(const void* range);
int FileTableLinkedFiles(const void* range);
// FileTableDirectory: the files and then the subdirectories of the name
// completed with the extension (a name ending in a slash lists all of the
// directory), one row each: name, date serial, time fraction, size (text
// 3341 for a directory).
int FileTableDirectory(const void* range, const char* name, const char* extension);
// FileTableFiles: kind 0 the linked files, 1 the open files; else 9219.
int FileTableFiles(int kind, const void* range);
// LinkedFilesCollect: one entry per external file of the current file's
// formulas, each path once; 0 or 9218.
int LinkedFilesCollect(ChainList* list, uint16_t slot);
// The lines of the classic file list: entry `index` of a list of directory
// entries or of linked-file entries into `out` (72 bytes); answer 71.
int FileListLineDirectory(ChainList* list, uint16_t slot, int index, char out[72]);
int FileListLineLinked(ChainList* list, uint16_t slot, int index, char out[72]);
