// Test doubles of the file layer's services (it sits above this library): a
// table of open files and external files, each a run of sheets with a path,
// that the tests set.
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>
#include "mbcs.h"
#include "msgnum.h"
#include "openfile.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "standin.h"

namespace {
// One entry of the file table. An id of 0 or more is an open file, whose first and last are
// inclusive numbers in one sheet numbering shared by the open files; a negative id is an external
// file, whose sheets count from 0 when ExtFileRefIntern adds it. openId links an external file to
// the open file of the same path, or is -1.
struct File {
  int16_t id;
  int first, last;
  std::string path;
  int16_t openId;
};
// The table starts with file 0 over sheets 0 to 255, so a test that sets nothing still has a
// current file. Adding to or clearing the vector can invalidate a pointer got from Find.
std::vector<File>& Files() {
  static std::vector<File> files{{0, 0, 255, "FILE0001.VW5", -1}};
  return files;
}
int16_t g_current = 0;

const File* Find(int16_t id) {
  for (const File& f : Files())
    if (f.id == id) return &f;
  return nullptr;
}
}  // namespace

// Replaces the whole table. The paths are copied into strings, so the caller's array may go away
// afterwards; a null array or a count of 0 or less brings back the starting table.
void StandInFilesSet(const StandInFile* files, int n) {
  Files().clear();
  if (files == nullptr || n <= 0) {
    Files().push_back({0, 0, 255, "FILE0001.VW5", -1});
    return;
  }
  for (int i = 0; i < n; ++i)
    Files().push_back({files[i].id, files[i].first, files[i].last, files[i].path ? files[i].path : "",
                       files[i].openId});
}
void StandInCurrentFileSet(int16_t id) { g_current = id; }
void StandInReset() {
  StandInFilesSet(nullptr, 0);
  g_current = 0;
  g_standIn = {};
}

VLX_TEST_DOUBLE int16_t CurrentFile() { return g_current; }

VLX_TEST_DOUBLE int ExtFileIdValid(int16_t id) { return id < 0 && Find(id) != nullptr ? 1 : 0; }

VLX_TEST_DOUBLE int ExtFileIsOpen(int16_t id) {
  const File* f = Find(id);
  return f && f->openId >= 0 ? 1 : 0;
}

VLX_TEST_DOUBLE int ExtFileMarkNotLoaded(int16_t) { return 0; }

VLX_TEST_DOUBLE int16_t ExtFileOpenId(int16_t id) {
  const File* f = Find(id);
  return f ? f->openId : int16_t(-1);
}

// Finds or adds an external file by path, ignoring case, so asking twice for one path gives the
// same id.
VLX_TEST_DOUBLE int ExtFileRefIntern(const PathObj* path, int16_t* id) {
  const char* text = reinterpret_cast<const char*>(path) + 16;
  for (const File& f : Files()) {
    if (f.id < 0 && strcasecmp(f.path.c_str(), text) == 0) {
      *id = f.id;
      return 0;
    }
  }
  // The new id lies one below the lowest in use: with only file 0 the result is -3, and with -3
  // and -5 present it is -6.
  int16_t lowest = -2;
  for (const File& f : Files())
    if (f.id <= lowest) lowest = int16_t(f.id - 1);
  if (lowest == -2) lowest = -3;   // -1 and -2 mean "none" and "any file"
  int16_t openId = -1;
  for (const File& f : Files())
    if (f.id >= 0 && strcasecmp(f.path.c_str(), text) == 0) openId = f.id;
  int first = 0, last = 255;
  // An external file that is also open takes that file's sheet count, renumbered from 0: sheets 4
  // to 6 become 0 to 2. The span is read before push_back, which may move the entries.
  if (const File* o = openId >= 0 ? Find(openId) : nullptr) last = o->last - o->first;
  Files().push_back({lowest, first, last, text, openId});
  *id = lowest;
  return 0;
}

VLX_TEST_DOUBLE int ExtFileSheetSpan(int16_t id, int* last) {
  const File* f = Find(id);
  if (f == nullptr || id >= 0) {
    if (last) *last = 0;
    return -1;
  }
  if (last) *last = f->last;
  return f->first;
}

// External files are passed over because their sheets count from 0 and would collide with those of
// the open files.
VLX_TEST_DOUBLE int16_t FileBySheet(int sheet) {
  for (const File& f : Files())
    if (f.id >= 0 && sheet >= f.first && sheet <= f.last) return f.id;
  return -1;
}

VLX_TEST_DOUBLE int FileFirstSheet(int16_t id) {
  const File* f = Find(id);
  return f && id >= 0 ? f->first : 0;
}

VLX_TEST_DOUBLE int FileIdExists(int16_t id) { return id >= 0 && Find(id) != nullptr ? 1 : 0; }

VLX_TEST_DOUBLE int FileSheetRun(int16_t id, int* last) {
  const File* f = id >= 0 ? Find(id) : nullptr;
  if (last) *last = f ? f->last : 0;
  return f ? f->first : 0;
}

VLX_TEST_DOUBLE int FileLastSheet(int16_t id) {
  const File* f = Find(id);
  return f && id >= 0 ? f->last : 0;
}

// The text is cut to fit, and the result is the length really written. An unknown file gives an
// empty text, or bare brackets when they are asked for.
VLX_TEST_DOUBLE int FileNameText(int16_t id, int, int withBrackets, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  const File* f = Find(id);
  std::string t = f ? f->path : std::string();
  if (withBrackets) t = "<<" + t + ">>";
  std::snprintf(out, size_t(size), "%s", t.c_str());
  return int(std::strlen(out));
}

VLX_TEST_DOUBLE int FileSetChanged(int16_t, uint16_t) {
  ++g_standIn.fileChanged;
  return 0;
}

// The path object of the stand-in is the text itself in the 173-byte block.
VLX_TEST_DOUBLE int PathFromText(PathObj* path, const char* text) {
  // The text starts at byte 16 of 173, which leaves 156 characters and the closing zero that
  // memset supplies. A refused text leaves the path untouched.
  if (text == nullptr || text[0] == 0 || std::strlen(text) > 156) return msg::kNoDirectory;
  std::memset(path, 0, kPathObjSize);
  std::memcpy(reinterpret_cast<char*>(path) + 16, text, std::strlen(text));
  return 0;
}

// Linked files: only counted.
VLX_TEST_DOUBLE int LinkedFileRequire(int16_t) {
  ++g_standIn.linkedRequired;
  return 0;
}

VLX_TEST_DOUBLE void LinkedFileReleaseAt(uint16_t) { ++g_standIn.linkedReleased; }

VLX_TEST_DOUBLE int LinkedFileNeedRange(int16_t, const void*, uint16_t, uint16_t* number) {
  ++g_standIn.linkedRequired;
  if (number) *number = 0;
  return 0;
}

VLX_TEST_DOUBLE int LinkedFileNamesLoad(int16_t) { return 0; }

VLX_TEST_DOUBLE void* ArgLinkedFile(const void*) { return nullptr; }

// Sheet names of files that are not loaded.
VLX_TEST_DOUBLE const char* ExtSheetName(int16_t, int) { return nullptr; }

VLX_TEST_DOUBLE int ExtSheetFindByName(const char* text, int16_t file) {
  for (int s = 0; s < 256; ++s) {
    const char* name = ExtSheetName(file, s);
    if (name && StrCompareNoCase(name, text) == 0) return s;
  }
  return -1;
}
