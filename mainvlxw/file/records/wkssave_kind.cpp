// Choosing the kind a save writes, and the database-table extensions.
#include <cstring>

#include "mbcs.h"
#include "pathobj.h"
#include "filerec_neighbours.h"
#include "ritext.h"
#include "wkscipher.h"
#include "wkssave.h"

namespace {

bool extensionIs(const char* ext, int text) {
  char t[64] = "";
  if (MessageText(text, t, sizeof t) <= 0) return false;
  return StrCompareNoCase(ext, t) == 0;
}

// Strips a trailing keyword text from the name; true when it was there.
bool stripKeyword(char* name, int text) {
  char t[64] = "";
  int n = MessageText(text, t, sizeof t);
  size_t len = std::strlen(name);
  // The length test keeps the compare from starting before the buffer: a 10-byte name and a 3-byte
  // text compare from offset 7, and the name is cut there.
  if (n <= 0 || size_t(n) > len) return false;
  if (StrCompareNoCase(name + len - size_t(n), t) != 0) return false;
  name[len - size_t(n)] = 0;
  return true;
}

}  // namespace

int FileExtIsDatabaseTable(const PathObj* path) {
  char ext[kPathTextMax + 1] = "";
  PathGetPart(ext, path, kPartExt);
  const char* e = ext[0] == '.' ? ext + 1 : ext;
  return (extensionIs(e, 3399) || extensionIs(e, 3400)) ? 1 : 0;
}

int FileSaveKindSet(const char* name, uint16_t fileType) {
  // Cleared before anything can fail, so an error return leaves no keyword from an earlier call.
  g_commandNameKeywordWord = 0;
  char text[kPathTextMax + 64];
  size_t len = std::strlen(name);
  // A length equal to the buffer is refused too, since the copy below includes the terminator.
  if (len >= sizeof text) return 9333;
  std::memcpy(text, name, len + 1);
  int keyword = 0;
  // At most one keyword is cut, and it must go before parsing or it would count as part of the
  // path.
  if (stripKeyword(text, 3372)) keyword = 1;
  else if (stripKeyword(text, 3369)) keyword = 2;

  PathObj own{}, path{};
  if (int e = PathFromText(&own, text)) return e;
  char dir[kPathTextMax + 1] = "";
  PathGetDirText(dir, &own, 1);
  uint16_t kind = 0;
  if (int e = PathParsePattern(&path, text, dir[0] ? dir : nullptr, &kind)) return e;
  if (keyword == 1) g_commandNameKeywordWord = 2;
  if (keyword == 2) g_commandNameKeywordWord = g_commandPromptFlag ? 0 : 1;
  // Pattern kind 3 leaves here with the keyword word set but the three kind globals below
  // unchanged.
  if (kind == 3) return 0;

  char ext[kPathTextMax + 1] = "";
  PathGetPart(ext, &path, kPartExt);
  const char* e = ext[0] == '.' ? ext + 1 : ext;
  char def[16] = "";
  if (!e[0]) {
    MessageText(3331, def, sizeof def);
    e = def;
  }
  uint16_t fileKind;
  // The extension outranks fileType, which counts only when no text matches: then 8 gives plain, 9
  // older and any other value container.
  if (extensionIs(e, 3329)) fileKind = kWksKindOlder;
  else if (extensionIs(e, 3330)) fileKind = kWksKindPlain;
  else if (extensionIs(e, 3331)) fileKind = kWksKindContainer;
  else fileKind = fileType == 8 ? kWksKindPlain : fileType == 9 ? kWksKindOlder : kWksKindContainer;
  g_wksSave.fileKind = fileKind;
  g_wksContainerFlag = fileKind == kWksKindContainer ? 1 : 0;
  g_wksCipherFileKind = fileKind;
  return 0;
}
