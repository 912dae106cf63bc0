// Working directories and default extensions: the program-wide settings
// that complete file names typed without a directory or extension.
//
// Seven directory slots of 158 bytes hold drive and directory texts; the
// working directory D1 (with its trailing backslash) is the default
// directory of every completion. Changes record undo entries.
#pragma once

#include <cstdint>

constexpr int kDirSlotBytes = 158;
constexpr int kExtensionBytes = 7;
enum DirSlot : int {
  kDirDefault = 0,    // D0 stored default directory
  kDirWorking = 1,    // D1 working directory
  kDirStartup = 2,    // D2
  kDirOther = 3,      // D3
  kDirProgram = 4,    // D4
  kDirPersonal = 5,   // D5 (may be empty)
  kDirWorkingCopy = 6 // D6
};

// WorkDirStartup: the start-up, program and personal directories (drive and
// directory texts; null leaves a slot empty); D0, D1 and D6 start as the
// start-up directory. The extensions are read from [config]
// "write_extension" and "read_extension" (defaults texts 3338 and 3331).
// Registers the undo replays of this layer.
void WorkDirStartup(const char* startupDir, const char* programDir, const char* personalDir);
// FileUndoInit: registers the replays of every undo kind of the file layer
// (called by WorkDirStartup; again after the journal was re-opened).
void FileUndoInit();

// DirSet: mode 'M' (relative to D0; sets D0 too) or 'N'; 0 or a message.
// Host services 992 ('M'), 991 ('N').
int DirSet(const char* text, int mode);
int DirSetOther(const char* text);
// Directory texts without the trailing backslash (a root keeps its own).
void DirGetText(char* out, int slot);
void DirGetWorking(char* out);
void DirGetDefault(char* out);   // host service 995
void DirGetOther(char* out);     // host service 993
// DirExists and relatives: 0 or a message; the current directory is kept.
int DirExists(const char* text);                       // host service 24
int DirExistsFrom(const char* base, const char* text);
int DirCheckFromDefault(const char* text);             // host service 990
int DirCheckFromOther(const char* text);

void SaveExtensionGet(char* out);   // host service 996
void ListExtensionGet(char* out);   // host service 998
const char* ListExtensionAddress();
const char* SaveExtensionAddress();
int SaveExtensionSet(const char* text);   // host service 997
int ListExtensionSet(const char* text);   // host service 999
int ExtensionValidate(const char* text);  // host service 994: 0 or 9537

const char* ProgramDirText();    // D4, host service 257
const char* PersonalDirText();   // D5, 259
const char* WorkingDirText();    // D1, 260
const char* OtherDirText();      // D3, 258
const char* StartupDirText();    // D2, 366
void ProgramDirCopy(char* out);  // 210

struct PathObj;
int PathFindInProgramDirs(PathObj* path);
int PathFindFile(PathObj* path);
int PathFindOrStartup(PathObj* path);   // host service 544

// FilePatternText: D1, the name of text 3349 and the extension.
void FilePatternText(char* out, const char* ext);
void FilePatternList(char* out);
void FilePatternImport(char* out);
void FilePatternAll(char* out);
void FilePatternFormat(char* out);
// FormatFileExtensionText: the message number of the format side files' extension
// that the file patterns and the file tables use.
uint16_t FormatFileExtensionText();
