// Finding how a text file is laid out: the first lines are counted for
// commas, tabs, semicolons and gaps between words, and the separator that
// stands out per line is the import type; a file that shows none is read by
// its columns.
#include <cstring>

#include "fileerr.h"
#include "filehandle.h"
#include "fileopen.h"
#include "pathobj.h"
#include "ritext.h"

namespace {

// Settles the import type of a text file. A type that already names a layout is kept, while the
// other three lead to a sample being read. The chosen type is stored first, and the answer then
// comes from TextImportTypeAndSeparator, which also supplies the separator.
constexpr uint16_t kTextFileExtension = 3338;
constexpr uint16_t kPieceBytes = 514;
constexpr unsigned kEnoughLines = 10;

}  // namespace

uint16_t TextImportDetect(const char* name, const char** separator) {
  if (separator != nullptr) *separator = nullptr;
  const uint16_t current = TextImportTypeGet(0);
  if (current != kTextImportLines && current != kTextImportNumbers && current != kTextImportAuto)
    return TextImportTypeAndSeparator(separator);
  char ext[16] = "";
  MessageText(kTextFileExtension, ext, sizeof ext);
  PathObj path;
  FileHandleRec file;
  FileHandleSetClosed(&file);
  if (name == nullptr || PathApplyExtension(name, &path, ext, 1) != 0 || FileOpenRead(&path, &file, 0) != 0) {
    TextImportTypeSet(nullptr, current, 0);
    return TextImportTypeAndSeparator(separator);
  }
  unsigned commas = 0, tabs = 0, semicolons = 0, returns = 0, gaps = 0, pieces = 0;
  uint8_t previous = 0;
  uint8_t piece[kPieceBytes];
  const uint32_t h = FileHandleValue(&file);
  while (returns + pieces < kEnoughLines) {
    uint16_t got = 0;
    const int e = FileReadRaw(h, kPieceBytes, piece, &got);
    // A short read may still have brought bytes, so they are counted before the loop ends.
    if (e != 0 && e != fc::kShortRead) break;
    if (got == 0) break;
    ++pieces;
    for (uint16_t i = 0; i < got && piece[i] != 0; ++i) {
      const uint8_t b = piece[i];
      switch (b) {
        case ';': ++semicolons; break;
        case '\t': ++tabs; break;
        case ',': ++commas; break;
        case '\r': ++returns; break;
        case ' ':
          // A run of blanks counts once, and blanks after a separator not at all.
          if (previous != ' ' && previous != ',' && previous != '\t' && previous != ';') ++gaps;
          break;
        default: break;
      }
      previous = b;
    }
    if (e == fc::kShortRead) break;
  }
  FileHandleClose(&file);
  // Pieces count as lines too, so one piece with 4 returns makes 5: 10 commas average 2 and choose
  // comma, while 4 average 0 and leave columns.
  const unsigned n = returns + pieces;
  uint16_t type = kTextImportColumns;
  if (n > 0) {
    const unsigned c = commas / n, t = tabs / n, s = semicolons / n, w = gaps / n;
    // On a tie comma wins over tab, and tab over semicolon.
    if (c >= w && c >= t && c >= s && c >= 1) type = kTextImportComma;
    else if (t >= c && t >= w && t >= s && t >= 1) type = kTextImportTab;
    else if (s >= w && s >= t && s >= c && s >= 1) type = kTextImportSemicolon;
  }
  TextImportTypeSet(nullptr, type, 0);
  return TextImportTypeAndSeparator(separator);
}
