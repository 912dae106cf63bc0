// Path objects: every file name of the program travels as a PathObj, the
// path text with the offset and length of its drive, directory, name and
// extension, parsed under the 8.3 file-name rules (a 64-character directory,
// 156 characters in all) with default drive, directory and extension.
//
// Texts are in the program's multi-byte set; PathToNativeText converts to
// the set the operating system uses. A text beginning "~:" is a special name
// that lives on no disk. Results: 0 or a message number unless stated; the
// file-system routines answer file-error classes (fileerr.h).
#pragma once

#include <cstdint>

constexpr int kPathTextMax = 156;      // bytes of text, terminator apart
constexpr int kPathDirMax = 64;
constexpr int kPathNativeMax = 519;

#pragma pack(push, 1)
struct PathObj {                       // 173 bytes
  uint16_t driveOff, driveLen;
  uint16_t dirOff, dirLen;             // with its separators
  uint16_t nameOff, nameLen;
  uint16_t extOff, extLen;             // with the dot; 0 when none
  char text[157];
};
struct FileStatRec {                   // 41 bytes
  char name[24];                       // a directory gets '\', a name without dot gets '.'
  uint32_t size;
  uint16_t year;                       // year - 1900
  uint16_t month, day, hour, minute, second;
  uint8_t attribute;
};
#pragma pack(pop)
static_assert(sizeof(PathObj) == 173 && sizeof(FileStatRec) == 41);

// Parts of PathGetPart.
enum : int { kPartWhole = 0, kPartNameExt = 1, kPartName = 2, kPartExt = 3 };

// File-name modes (host service 143): kNameModeRefuse refuses names beyond
// the 8.3 form (9505 for the name, 9507 for the extension); kNameModeCut
// cuts them. The mode starts as kNameModeCut.
constexpr uint16_t kNameModeRefuse = 26;
constexpr uint16_t kNameModeCut = 2;
void FileNameModeSet(uint16_t mode);
uint16_t FileNameMode();

// PathParse: mode 0 plain, 1 made absolute against the current directory.
// *keywordFlag (may be null) gets 1 or 2 when a keyword of texts 3372 or
// 3369 follows the name after a space. Defaults may be null. Answers 0,
// 9333 (name or text too long), 9506 (directory too long), 9536 (drive part
// too long), 9505/9507 (refusing mode), or in mode 1 the message of the
// file system's failure; the object is then empty or as far as parsed.
int PathParse(int mode, uint16_t* keywordFlag, const char* defExt, const char* defDir, const char* source,
              PathObj* out);
int PathSetParts(PathObj* obj, const char* name, const char* defDir, const char* defExt);
int PathMergeParts(PathObj* obj, const char* name, const char* defDir, const char* defExt);
int PathFromText(PathObj* obj, const char* text);
// PathParsePattern: mode 1; *kind 3 when the name holds wildcards or both
// name and extension are empty, else 0.
int PathParsePattern(PathObj* obj, const char* text, const char* defDir, uint16_t* kind);
// PathSetAsDirectory: name and extension become the last directory level;
// 1, or 0 when the parse failed.
int PathSetAsDirectory(PathObj* obj, const char* text);
int PathSetDirectoryFrom(const char* text, PathObj* obj);
int PathSetComponents(PathObj* obj, const char* name, const char* ext, int replace);
// PathGetPart / PathGetDirText: 1, or 0 for a null buffer. The buffer takes
// 157 bytes; PathGetDirText writes at most 131 characters.
int PathGetPart(char* out, const PathObj* obj, int part);
int PathGetDirText(char* out, const PathObj* obj, int keepSeparator);
void PathClear(PathObj* obj);
void PathCopy(PathObj* dest, const PathObj* source);
uint16_t PathByteSize(const PathObj* obj);
int PathIsEmpty(const PathObj* obj);
int PathEqual(const PathObj* a, const PathObj* b);
int PathIsDefaultName(const PathObj* obj);
int PathToParentDir(PathObj* obj);
int PathApplyExtension(const char* text, PathObj* obj, const char* ext, int given);
// PathToNativeText: into a buffer of kPathNativeMax + 1 bytes; 1 when every
// character became one byte.
int PathToNativeText(char* out, const char* text);
int PathTextNormalize(char* text);
// File-system routines: 0 or a file-error class.
int PathFromCurrentDir(PathObj* obj);
int PathMakeCurrent(const PathObj* obj);
int PathExists(const PathObj* obj);
int PathStatInfo(FileStatRec* out, const PathObj* obj);
// FileStatToRecord: a find entry (name in the native set) into the record.
struct OsFindRecord;
void FileStatToRecord(FileStatRec* out, const OsFindRecord* entry);
// FindDateRepair: a month of 0 or above 12 becomes 1 (in the packed date).
uint16_t FindDateRepair(uint16_t date);

// PathResolve: a typed text parsed against a directory into a path object;
// 0 and result 0 for a file name, 3 for a pattern or a bare directory.
int PathResolve(const char* text, const char* directory, PathObj* path, int* result);
