// Resource text files: the message texts of the program, looked up by number.
//
// A file holds up to 256 pages of 256 texts; text n lies in page n >> 8. The
// main file "Z5WTXT1.RI" is loaded whole at start-up into the current table;
// other files load into tables of their own. Files may store their texts
// compressed with a decoding tree that the file carries; MessageText expands
// them with the tree of the text's own file. Every offset and every tree entry of a file is checked when it is
// loaded, so that lookups never read outside the loaded pages.
#pragma once

#include <cstdint>

constexpr uint16_t kRiMagic = 44444;
constexpr uint16_t kRiTrailerMark = 44446;
constexpr int kRiMaxPages = 256;
constexpr int kRiPageTexts = 256;
constexpr int kRiPageHeader = 2 * kRiPageTexts;  // offset table of a page
constexpr int kRiTreeBytes = 1024;

// Load status (RiLoadStatus).
enum : int {
  kRiLoaded = 0,
  kRiNotFound = 4,
  kRiShortRead = 8,
  kRiBadMagic = 15,   // wrong magic or version
  kRiBadKind = 16,
  kRiNoPages = 17,
  kRiNoMemory = 18,
  kRiDamaged = 19,    // page count, offsets or decoding tree out of range
};

struct TextTable;   // a loaded file; opaque

// Source of the bytes of a file: reads up to n bytes into buf, answers the
// count read (short at the end) or a negative file-layer status.
struct RiSource {
  int (*read)(void* context, void* buf, int n);
  void* context;
};

// TextFileProgramDirSet: the program directory (DOS path) in which files are
// looked for after the personal directory; by default the directory of the
// program's module file.
void TextFileProgramDirSet(const char* dir);
// LoadMainTextFile: loads the file into the current table, replacing (and
// freeing) a table that was current. Answers the load status; on failure the
// current table is unchanged.
int LoadMainTextFile(const char* name);
// TextFileLoadSeparate: loads a file into a table of its own in *out (null on
// failure); the current table stays. Answers the load status. Host service 489.
int TextFileLoadSeparate(const char* name, TextTable** out);
// TextFileLoadFrom: loads from a byte source (the loaders above open the file
// and call this). Answers the status; *out is null on failure.
int TextFileLoadFrom(const RiSource& source, TextTable** out);

// TextById: address of text n of the current table; null when its page is
// absent or the text has no entry. The address stays valid until the table is
// freed. Host service 943.
const char* TextById(uint16_t n);
// TextByIdIn: the same in a given table (null table: null). Host service 488.
const char* TextByIdIn(const TextTable* table, uint16_t n);
// TextFileFree: frees a separate table (null: nothing). Host service 490.
void TextFileFree(TextTable* table);
// TextFileFreeCurrent: frees the current table (shutdown).
void TextFileFreeCurrent();
// TextTableCurrent: the current table, null when none.
TextTable* TextTableCurrent();
// TextTableMakeCurrent: makes a loaded table current, freeing the previous one.
void TextTableMakeCurrent(TextTable* table);
// TextTableGeneration: a count that changes whenever the current table is
// replaced or freed, for those who keep what they took from its texts.
unsigned TextTableGeneration();

// MessageText: copies text n into the buffer (size >= 1), terminated,
// expanding it when its file carried a decoding table; answers the length. A text
// that does not exist gives an empty text and 0. n = -2 copies the pending
// extra error text (never expanded) and clears it; with none it stores an
// empty text and answers 1. Host service 944.
int MessageText(int n, char* buffer, int size);
// MessageTextIn: MessageText of a given table (n >= 0).
int MessageTextIn(const TextTable* table, uint16_t n, char* buffer, int size);

// TextDecodingLoaded: 1 when the current table's file stores its texts
// compressed. TextTableCompressed: the same for a given table.
int TextDecodingLoaded();
int TextTableCompressed(const TextTable* table);

// ResourceModuleHandle: the resource module "z5wheap.dll" (0 before it is
// loaded).
uintptr_t ResourceModuleHandle();
