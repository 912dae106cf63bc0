// Path objects: parsing under the file-name rules, parts, comparison and
// the moves between the program's character set and the native one.
#include "pathobj.h"

#include <cstring>

#include "fileerr.h"
#include "fscall.h"
#include "mbcs.h"
#include "pathobj_internal.h"
#include "workdir.h"

namespace {

// Turns file-name text into a path object, one text with an offset and a length for drive,
// directory, name and extension, and edits it by those parts. PathParse scans the text, fills gaps
// from the caller's defaults and hands the pieces to PathBuild, which lays them end to end;
// check83 closes the parse. In mode 1 the directory is proved by making it current, reading it
// back and restoring the old one, so the current drive and directory change for a moment. Path
// text is converted to the native set before a system call, and names coming back are converted
// the other way.
uint16_t g_nameMode = kNameModeCut;

constexpr uint16_t kMsgNameTooLong = 9333;
constexpr uint16_t kMsgDirTooLong = 9506;
constexpr uint16_t kMsgDriveTooLong = 9536;
constexpr uint16_t kMsgNameRefused = 9505;
constexpr uint16_t kMsgExtRefused = 9507;
constexpr uint16_t kTextKeywordEnd = 3369;     // ends the name and the scan
constexpr uint16_t kTextKeywordLast = 3372;    // a keyword after the last space

bool isSep(char c) { return c == '\\' || c == '/'; }

// The 8.3 check, last step of every parse.
int check83(PathObj* obj) {
  // Drive and directory limits are errors in both name modes; only the name and extension can be
  // cut. The object is already filled when a message comes back, so callers must go by the result
  // and not by the text.
  if (obj->driveLen > 2) return kMsgDriveTooLong;
  if (obj->dirLen > kPathDirMax) return kMsgDirTooLong;
  // The extension limit is 4 because its dot is counted. In cut mode "~:LONGFILENAME.TEXT", held
  // as "~:\LONGFILENAME.TEXT" with lengths 12 and 5, becomes "~:\LONGFILE.TEX": the extension
  // start moves from 15 to 11 and the terminator lands at 15.
  if (obj->nameLen > 8 || obj->extLen > 4) {
    if (g_nameMode == kNameModeRefuse) return obj->nameLen > 8 ? kMsgNameRefused : kMsgExtRefused;
    char name[157], ext[157];
    uint16_t nl = obj->nameLen > 8 ? 8 : obj->nameLen;
    uint16_t el = obj->extLen > 4 ? 4 : obj->extLen;
    // Both parts are saved first because the extension moves left and may overlap its old place; a
    // name one byte too long shifts it by just one.
    std::memcpy(name, obj->text + obj->nameOff, nl);
    std::memcpy(ext, obj->text + obj->extOff, el);
    std::memcpy(obj->text + obj->nameOff, name, nl);
    std::memcpy(obj->text + obj->nameOff + nl, ext, el);
    obj->nameLen = nl;
    obj->extOff = uint16_t(obj->nameOff + nl);
    obj->extLen = el;
    obj->text[obj->extOff + el] = 0;
  }
  return 0;
}

// Special names ("~:..."): drive "~:", directory to the last separator.
int parseSpecial(const char* src, PathObj* out) {
  const char* body = src + 2;
  size_t n = std::strlen(body);
  long lastSep = -1, lastDot = -1;
  for (const char* p = body; *p;) {
    long i = long(p - body);
    // A separator forgets the dot seen so far, so a dot inside a directory name is not taken for
    // the start of the extension.
    if (isSep(*p)) { lastSep = i; lastDot = -1; }
    else if (*p == '.') lastDot = i;
    CharSkip(&p);
  }
  size_t dirLen = size_t(lastSep + 1);
  const char* name = body + dirLen;
  size_t restLen = n - dirLen;
  // A bare name gets the root as its directory: "~:X.Y" is stored as "~:\X.Y". With nothing after
  // "~:" the directory stays empty.
  bool addSep = dirLen == 0 && restLen > 0;
  size_t total = 2 + dirLen + (addSep ? 1 : 0) + restLen;
  if (total > size_t(kPathTextMax)) return kMsgNameTooLong;
  // lastDot counts from the start of body, so the directory length comes off. For
  // "~:\A.B\NAME.TXT" lastDot is 9 and dirLen 5, which gives a name of 4 bytes and leaves ".TXT"
  // as the extension.
  size_t nameLen = lastDot >= 0 ? size_t(lastDot) - dirLen : restLen;
  if (int e = PathBuild(out, "~:", 2, addSep ? "\\" : body, addSep ? 1 : uint16_t(dirLen), name,
                        uint16_t(nameLen), name + nameLen, uint16_t(restLen - nameLen)))
    return e;
  return check83(out);
}

// Mode 1: the object made absolute and proved against the file system.
int makeAbsolute(PathObj* obj) {
  // Special names have no place in the file system to prove, so they pass unchanged.
  if (obj->text[0] == '~') return 0;
  PathObj copy;
  PathCopy(&copy, obj);
  PathObj cur;
  if (int c = PathFromCurrentDir(&cur)) return OsErrorToMessage(uint16_t(c));
  char name[157];
  uint16_t nameLen = uint16_t(obj->nameLen + obj->extLen);
  std::memcpy(name, obj->text + obj->nameOff, nameLen);
  char drive[3] = {0, 0, 0};
  char dir[157];
  uint16_t dirLen = obj->dirLen;
  std::memcpy(dir, obj->text + obj->dirOff, dirLen);
  if (obj->driveLen == 2) {
    std::memcpy(drive, obj->text, 2);
  } else {
    // Without a drive the current one is used, and without a directory the current one too. A
    // drive given alone keeps dirLen at 0: for "D:X.TXT" PathMakeCurrent then just selects D: and
    // the read-back supplies that drive's own directory.
    std::memcpy(drive, cur.text, 2);
    if (dirLen == 0) {
      dirLen = cur.dirLen;
      std::memcpy(dir, cur.text + cur.dirOff, dirLen);
    }
  }
  PathObj target;
  if (PathBuild(&target, drive, 2, dir, dirLen, "", 0, "", 0)) return kMsgNameTooLong;
  // The target drive's own current directory changes on the way; it is
  // put back with the current drive's.
  PathObj targetDriveDir;
  // The mask 0xDF clears the lower-case bit, so "c:" and "C:" count as the same drive.
  bool otherDrive = (drive[0] & 0xDF) != (cur.text[0] & 0xDF);
  bool haveOther = false;
  if (otherDrive && obj->driveLen == 2) {
    char buf[DOS_CURDIR_BYTES];
    uint16_t cnt = 0;
    // Drives are numbered from 1, so 'D' gives 4; a letter outside A to Z fails the range test and
    // no directory is saved for it.
    uint16_t d = uint16_t((drive[0] & 0xDF) - 'A' + 1);
    if (d >= 1 && d <= 26 && OsCurrentDir(d, buf, &cnt) == 0) {
      char t[160];
      t[0] = drive[0];
      t[1] = ':';
      t[2] = '\\';
      std::strcpy(t + 3, buf);
      size_t l = std::strlen(t);
      // An empty buf means the root, where "D:\" already ends in a separator; adding one more
      // would double it.
      if (buf[0]) { t[l] = '\\'; t[l + 1] = 0; }
      haveOther = PathBuild(&targetDriveDir, t, 2, t + 2, uint16_t(std::strlen(t + 2)), "", 0, "", 0) == 0;
    }
  }
  int c = PathMakeCurrent(&target);
  PathObj resolved;
  if (c == 0) c = PathFromCurrentDir(&resolved);
  // Order matters: the resolved directory has been read by now, the other drive's directory goes
  // back first, and cur comes last because PathMakeCurrent also selects the drive. Both steps run
  // after a failure too, since a failed PathMakeCurrent may already have switched drives.
  if (haveOther) PathMakeCurrent(&targetDriveDir);
  PathMakeCurrent(&cur);
  if (c != 0) {
    PathCopy(obj, &copy);
    return OsErrorToMessage(uint16_t(c));
  }
  const char* ext = name + obj->nameLen;
  // Drive and directory come from the system's answer, the name and extension from the object as
  // parsed. At C:\WORK, "SUB\X.TXT" becomes "C:\WORK\SUB\X.TXT".
  if (PathBuild(obj, resolved.text, resolved.driveLen, resolved.text + resolved.dirOff, resolved.dirLen, name,
                obj->nameLen, ext, obj->extLen)) {
    PathCopy(obj, &copy);
    return kMsgNameTooLong;
  }
  return 0;
}

}  // namespace

int PathBuild(PathObj* obj, const char* drive, uint16_t dl, const char* dir, uint16_t dirl, const char* name,
              uint16_t nl, const char* ext, uint16_t el) {
  // The sum is taken in size_t, so four 16-bit lengths cannot wrap round and slip under the limit.
  size_t total = size_t(dl) + dirl + nl + el;
  if (total > size_t(kPathTextMax)) return kMsgNameTooLong;
  // The text is put together in a local buffer and copied at the end, so an argument may point
  // into the object being built.
  char text[157];
  std::memcpy(text, drive, dl);
  std::memcpy(text + dl, dir, dirl);
  std::memcpy(text + dl + dirl, name, nl);
  std::memcpy(text + dl + dirl + nl, ext, el);
  text[total] = 0;
  obj->driveOff = 0;
  obj->driveLen = dl;
  obj->dirOff = dl;
  obj->dirLen = dirl;
  // Parts lie back to back and an empty part still gets a valid offset; other methods read name
  // and extension as one run. "C:", "\DOC\", "A" and ".TXT" give the offsets 0, 2, 7 and 8.
  obj->nameOff = uint16_t(dl + dirl);
  obj->nameLen = nl;
  obj->extOff = uint16_t(dl + dirl + nl);
  obj->extLen = el;
  std::memcpy(obj->text, text, total + 1);
  return 0;
}

// An unknown mode falls back to cutting, so g_nameMode holds one of two values.
void FileNameModeSet(uint16_t mode) { g_nameMode = mode == kNameModeRefuse ? kNameModeRefuse : kNameModeCut; }
uint16_t FileNameMode() { return g_nameMode; }

int PathParse(int mode, uint16_t* keywordFlag, const char* defExt, const char* defDir, const char* src,
              PathObj* out) {
  PathClear(out);
  // Null or empty text is no error: the object is left empty, the defaults are not applied and
  // mode 1 does not touch the file system.
  if (src == nullptr || src[0] == 0) return 0;
  if (src[0] == '~' && src[1] == ':') return parseSpecial(src, out);

  long lastDot = -1, lastSep = -1, lastSpace = -1;
  bool colon = false;
  uint16_t flag = 0;
  long end = long(std::strlen(src));
  for (const char* p = src; *p;) {
    long i = long(p - src);
    char c = *p;
    // A new directory level cancels the dot and the space seen so far, so only those in the last
    // component can start an extension or a keyword.
    if (isSep(c)) {
      lastSep = i;
      lastDot = -1;
      lastSpace = -1;
    } else if (c == '.') {
      // The last dot wins, so "A.B.C" splits into "A.B" and ".C". A colon counts as the drive mark
      // only in second place.
      lastDot = i;
    } else if (c == ':' && i == 1) {
      colon = true;
    } else if (c == ' ') {
      lastSpace = i;
      const char* cur = p;
      if (StrPrefixText(kTextKeywordEnd, &cur) == 0) {
        flag = 2;
        // Stopping here keeps separators, dots and spaces that follow the keyword from being read
        // as parts of the name.
        break;
      }
    }
    // The step is CharSkip and not one byte, as the text is in the program's multi-byte set.
    CharSkip(&p);
  }
  // Only the last space is tried for the second keyword. Without a match the space belongs to the
  // name and lastSpace is dropped, so from here on a valid lastSpace means a keyword was found.
  if (lastSpace >= 0 && flag != 2) {
    const char* cur = src + lastSpace;
    if (StrPrefixText(kTextKeywordLast, &cur) == 0) flag = 1;
    else lastSpace = -1;
  }
  if (flag != 0) end = lastSpace;
  // The caller's flag is written only when a keyword was found; the caller must set it beforehand.
  if (keywordFlag && lastSpace >= 0) *keywordFlag = flag;
  // A dot at or after the cut belongs to the keyword text, not to the name.
  if (lastDot >= end) lastDot = -1;

  // Defaults: up to the first ':' the drive, the rest the directory.
  const char* dDrive = "";
  size_t dDriveLen = 0;
  const char* dDir = "";
  if (defDir) {
    const char* c = std::strchr(defDir, ':');
    if (c) {
      dDrive = defDir;
      dDriveLen = size_t(c - defDir + 1);
      dDir = c + 1;
    } else {
      dDir = defDir;
    }
  }
  long bodyStart = colon ? 2 : 0;
  // Keeps the name length from going negative, which would become a huge size_t below.
  if (bodyStart > end) bodyStart = end;
  char drive[157];
  size_t driveLen;
  if (colon) {
    std::memcpy(drive, src, 2);
    driveLen = 2;
  } else {
    driveLen = dDriveLen < sizeof drive ? dDriveLen : 0;
    std::memcpy(drive, dDrive, driveLen);
  }
  char dir[320];
  size_t dirLen = 0;
  long nameStart = bodyStart;
  if (lastSep >= bodyStart) {
    dirLen = size_t(lastSep + 1 - bodyStart);
    if (dirLen > 300) return kMsgNameTooLong;
    std::memcpy(dir, src + bodyStart, dirLen);
    nameStart = lastSep + 1;
  } else if (!colon) {
    dirLen = std::strlen(dDir);
    if (dirLen > 300) return kMsgNameTooLong;
    std::memcpy(dir, dDir, dirLen);
  }
  long nameEnd = lastDot >= nameStart ? lastDot : end;
  size_t nameLen = size_t(nameEnd - nameStart);
  // A default directory may come without its closing separator; it is added only when a name
  // follows, so the two do not run together.
  if (dirLen > 0 && !isSep(dir[dirLen - 1]) && nameLen > 0) dir[dirLen++] = '\\';
  if (nameLen > 8) return kMsgNameTooLong;
  char ext[320];
  size_t extLen = 0;
  // The dot is part of the extension. A closing dot counts as an extension of length 1 and so
  // holds off the default: "X." stays "X." even with defExt "TXT". The default itself is passed
  // without its dot.
  if (lastDot >= nameStart) {
    extLen = size_t(end - lastDot);
    if (extLen > 300) return kMsgNameTooLong;
    std::memcpy(ext, src + lastDot, extLen);
  } else if (defExt) {
    size_t n = std::strlen(defExt);
    if (n > 300) return kMsgNameTooLong;
    ext[0] = '.';
    std::memcpy(ext + 1, defExt, n);
    extLen = n + 1;
  }
  if (driveLen + dirLen + nameLen + extLen >= 157) return kMsgNameTooLong;
  if (int e = PathBuild(out, drive, uint16_t(driveLen), dir, uint16_t(dirLen), src + nameStart, uint16_t(nameLen),
                        ext, uint16_t(extLen)))
    return e;
  // This runs before check83, so the directory limit is applied to the full resolved directory and
  // not to the shorter one typed.
  if (mode == 1) {
    if (int e = makeAbsolute(out)) return e;
  }
  return check83(out);
}

int PathSetParts(PathObj* obj, const char* name, const char* defDir, const char* defExt) {
  return PathParse(0, nullptr, defExt, defDir, name, obj);
}
// Differs from PathSetParts by mode 1: the directory must exist, and the object comes back
// absolute. Both take the directory ahead of the extension, the reverse of PathParse.
int PathMergeParts(PathObj* obj, const char* name, const char* defDir, const char* defExt) {
  return PathParse(1, nullptr, defExt, defDir, name, obj);
}
int PathFromText(PathObj* obj, const char* text) { return PathParse(0, nullptr, nullptr, nullptr, text, obj); }

int PathParsePattern(PathObj* obj, const char* text, const char* defDir, uint16_t* kind) {
  int e = PathParse(1, nullptr, nullptr, defDir, text, obj);
  // Set before the error return, so a caller that passes kind finds 0 in it after a failure.
  if (kind) *kind = 0;
  if (e) return e;
  bool wild = false;
  for (uint16_t i = 0; i < obj->nameLen + obj->extLen; ++i) {
    char c = obj->text[obj->nameOff + i];
    if (c == '?' || c == '*') wild = true;
  }
  // A lone dot counts as no name: "C:\DOC\." is reduced to "C:\DOC\" and gets kind 3, as does a
  // name with a wildcard.
  bool bare = obj->nameLen == 0 && (obj->extLen == 0 || obj->extLen == 1);
  if (bare && obj->extLen == 1) {
    obj->text[obj->extOff] = 0;
    obj->extLen = 0;
  }
  if (kind && (wild || bare)) *kind = 3;
  return 0;
}

int PathSetAsDirectory(PathObj* obj, const char* text) {
  // Success is 1 here and any failure 0, the opposite of the parsing methods.
  if (PathParse(0, nullptr, nullptr, nullptr, text, obj) != 0) return 0;
  uint16_t fileLen = uint16_t(obj->nameLen + obj->extLen);
  if (fileLen == 0) return 1;
  char dir[200];
  // Name and extension directly follow the directory in the text, so one copy takes all three:
  // "C:\DOC\SUB" gives the directory "\DOC\SUB\" and an empty name.
  std::memcpy(dir, obj->text + obj->dirOff, obj->dirLen + fileLen);
  uint16_t dl = uint16_t(obj->dirLen + fileLen);
  if (obj->nameLen > 0) dir[dl++] = '\\';
  char drive[3];
  std::memcpy(drive, obj->text, obj->driveLen);
  return PathBuild(obj, drive, obj->driveLen, dir, dl, "", 0, "", 0) == 0 ? 1 : 0;
}

int PathSetDirectoryFrom(const char* text, PathObj* obj) {
  // Parsing into a second object leaves obj as it was when the text is refused. Only the drive and
  // directory are taken, so "C:\DOC" yields just "C:\"; a directory must end in a separator to
  // count whole.
  PathObj from;
  if (int e = PathParse(0, nullptr, nullptr, nullptr, text, &from)) return e;
  char file[157];
  uint16_t nl = obj->nameLen, el = obj->extLen;
  std::memcpy(file, obj->text + obj->nameOff, size_t(nl) + el);
  return PathBuild(obj, from.text, from.driveLen, from.text + from.dirOff, from.dirLen, file, nl, file + nl, el);
}

int PathSetComponents(PathObj* obj, const char* name, const char* ext, int replace) {
  char nm[157], ex[160];
  uint16_t nl = obj->nameLen, el = obj->extLen;
  std::memcpy(nm, obj->text + obj->nameOff, nl);
  std::memcpy(ex, obj->text + obj->extOff, el);
  // Without replace only an empty part is filled. A null argument leaves its part alone, while an
  // empty string with replace clears it.
  if (name && (replace || nl == 0)) {
    size_t n = std::strlen(name);
    if (n > 156) n = 156;
    std::memcpy(nm, name, n);
    nl = uint16_t(n);
  }
  if (ext && (replace || el == 0)) {
    size_t n = std::strlen(ext);
    if (n > 150) n = 150;
    if (n == 0) {
      el = 0;
    } else {
      // The extension is passed without its dot; 150 bytes plus the dot fit ex. The 8.3 limits are
      // not applied to the new parts here.
      ex[0] = '.';
      std::memcpy(ex + 1, ext, n);
      el = uint16_t(n + 1);
    }
  }
  char head[157];
  std::memcpy(head, obj->text, size_t(obj->driveLen) + obj->dirLen);
  PathBuild(obj, head, obj->driveLen, head + obj->driveLen, obj->dirLen, nm, nl, ex, el);
  return 0;
}

int PathGetPart(char* out, const PathObj* obj, int part) {
  if (out == nullptr) return 0;
  uint16_t off = 0, len = 0;
  switch (part) {
    // The whole text can take kPathTextMax bytes plus the terminator, and out must have room for
    // that.
    case kPartWhole: off = 0; len = uint16_t(obj->extOff + obj->extLen); break;
    case kPartNameExt: off = obj->nameOff; len = uint16_t(obj->nameLen + obj->extLen); break;
    case kPartName: off = obj->nameOff; len = obj->nameLen; break;
    case kPartExt:
      // The dot is left out, so ".TXT" gives "TXT". A missing extension or an unknown part gives
      // an empty string and still returns 1.
      if (obj->extLen > 0) { off = uint16_t(obj->extOff + 1); len = uint16_t(obj->extLen - 1); }
      break;
    default: break;
  }
  if (off + len > kPathTextMax) len = 0;
  std::memcpy(out, obj->text + off, len);
  out[len] = 0;
  return 1;
}

int PathGetDirText(char* out, const PathObj* obj, int keepSeparator) {
  if (out == nullptr) return 0;
  uint16_t len = uint16_t(obj->driveLen + obj->dirLen);
  // The root keeps its separator, since "C:" alone would mean the drive's current directory:
  // "C:\DOC\" becomes "C:\DOC", but "C:\" stays.
  if (!keepSeparator && obj->dirLen > 1 && isSep(obj->text[len - 1])) --len;
  if (len > 131) len = 131;
  std::memcpy(out, obj->text, len);
  out[len] = 0;
  return 1;
}

void PathClear(PathObj* obj) { std::memset(obj, 0, sizeof *obj); }

void PathCopy(PathObj* dest, const PathObj* source) {
  if (dest == source) return;
  // The 16 bytes are what stands ahead of the text, and PathByteSize counts the same number; a
  // change to that part of the object must reach both. Bytes behind the copied terminator keep
  // their old content, so objects cannot be compared as raw memory.
  std::memcpy(dest, source, 16);
  size_t n = std::strlen(source->text);
  if (n > kPathTextMax) n = kPathTextMax;
  std::memcpy(dest->text, source->text, n);
  dest->text[n] = 0;
}

uint16_t PathByteSize(const PathObj* obj) { return uint16_t(16 + std::strlen(obj->text) + 1); }
int PathIsEmpty(const PathObj* obj) { return obj->text[0] == 0 ? 1 : 0; }

int PathEqual(const PathObj* a, const PathObj* b) {
  auto same = [&](uint16_t ao, uint16_t al, uint16_t bo, uint16_t bl) {
    return al == bl && std::memcmp(a->text + ao, b->text + bo, al) == 0;
  };
  // A part missing on either side matches anything, and bytes are compared with case. So "A:X"
  // equals "X" and "X" equals "B:X", yet "A:X" and "B:X" differ: the result cannot serve for
  // sorting or grouping.
  if (a->driveLen && b->driveLen && !same(a->driveOff, a->driveLen, b->driveOff, b->driveLen)) return 0;
  if (a->dirLen && b->dirLen && !same(a->dirOff, a->dirLen, b->dirOff, b->dirLen)) return 0;
  if (a->nameLen && b->nameLen &&
      !same(a->nameOff, uint16_t(a->nameLen + a->extLen), b->nameOff, uint16_t(b->nameLen + b->extLen)))
    return 0;
  // A directory alone does not equal a file in it: "C:\DOC\" against "C:\DOC\X.TXT" gives 0.
  bool af = a->nameLen + a->extLen > 0, bf = b->nameLen + b->extLen > 0;
  return af == bf ? 1 : 0;
}

int PathIsDefaultName(const PathObj* obj) {
  const char* n = obj->text + obj->nameOff;
  if (obj->nameLen != 8 || std::memcmp(n, "FILE", 4) != 0) return 0;
  for (int i = 4; i < 8; ++i)
    if (n[i] < '0' || n[i] > '9') return 0;
  // The length test keeps the reads of e[0] and e[1] inside the extension. Only those two letters
  // count, so "FILE0001.VWX" passes as well as "FILE0001.VW".
  if (obj->extLen < 3) return 0;
  const char* e = obj->text + obj->extOff + 1;
  return ((e[0] == 'V' && e[1] == 'W') || (e[0] == 'W' && e[1] == 'K')) ? 1 : 0;
}

int PathToParentDir(PathObj* obj) {
  const char* d = obj->text + obj->dirOff;
  int seps = 0;
  for (uint16_t i = 0; i < obj->dirLen; ++i)
    if (isSep(d[i])) ++seps;
  // Two separators are needed for a level to drop; "\" and "DOC\" stay as they are and give 0.
  if (seps < 2) return 0;
  int cut = obj->dirLen - 1;  // the trailing separator
  // Without a closing separator cut starts one past the end, so the first step back lands on the
  // last byte. For "\DOC\SUB\" cut goes from 8 down to 4, and cut + 1 keeps the 5 bytes "\DOC\".
  if (!isSep(d[cut])) ++cut;
  do --cut;
  while (cut > 0 && !isSep(d[cut]));
  char head[157], file[157];
  uint16_t nl = obj->nameLen, el = obj->extLen;
  std::memcpy(head, obj->text, size_t(obj->driveLen) + obj->dirLen);
  std::memcpy(file, obj->text + obj->nameOff, size_t(nl) + el);
  PathBuild(obj, head, obj->driveLen, head + obj->driveLen, uint16_t(cut + 1), file, nl, file + nl, el);
  return 1;
}

int PathApplyExtension(const char* text, PathObj* obj, const char* ext, int given) {
  const char* dir = WorkingDirText();
  // With given set, ext is just the default for the parse and the file need not exist.
  if (given) return PathSetParts(obj, text, dir, ext);
  const char* pattern = ListExtensionAddress();
  char tries[4][8];
  int count = 0;
  bool wild = pattern[0] && (std::strpbrk(pattern + 1, "*?") != nullptr);
  if (wild) {
    // The candidates are tried in this order and the first existing file wins. After 9238 the
    // object holds the last one tried.
    static const uint16_t kTexts[4] = {3331, 3330, 3329, 3328};
    for (uint16_t t : kTexts) MessageTextCopy(t, tries[count++], sizeof tries[0]);
  } else {
    std::strncpy(tries[0], pattern, 7);
    tries[0][7] = 0;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    if (PathSetParts(obj, text, dir, tries[i]) != 0) return 9304;
    int c = PathExists(obj);
    if (c == 0) return 0;
    // Only "not found" moves on to the next extension; any other error ends the search at once.
    if (c != fc::kNotFound) return OsErrorToMessage(uint16_t(c));
  }
  return 9238;
}

int PathToNativeText(char* out, const char* text) {
  int ok = TextMbcsToNative(XlatTableCurrent(), text, out, kPathNativeMax + 1);
  if (!ok) return 0;
  // The text counts as converted only if it has one native byte for each character; a character
  // lost or widened on the way changes the count and gives 0.
  return int(std::strlen(out)) == StrCharCount(text) ? 1 : 0;
}

int PathTextNormalize(char* text) {
  char native[kPathNativeMax + 1];
  // The text goes to the native set and back in place, so the buffer must hold 157 bytes. If the
  // first half fails, it is unchanged.
  if (!PathToNativeText(native, text)) return 0;
  return TextNativeToMbcs(XlatTableCurrent(), native, text, 157) ? 1 : 0;
}

int PathFromCurrentDir(PathObj* obj) {
  uint16_t drive = 0;
  uint32_t map = 0;
  OsCurrentDrive(&drive, &map);
  char dir[DOS_CURDIR_BYTES];
  uint16_t cnt = 0;
  if (uint16_t e = OsCurrentDir(drive, dir, &cnt)) return OsErrorClassify(e);
  char native[DOS_CURDIR_BYTES + 8];
  native[0] = char('A' + drive - 1);
  native[1] = ':';
  native[2] = '\\';
  std::strcpy(native + 3, dir);
  size_t l = std::strlen(native);
  // The directory comes without a leading or closing separator: drive 3 with "WORK" gives
  // "C:\WORK\", and an empty one, the root, gives "C:\" with nothing added.
  if (dir[0]) { native[l++] = '\\'; native[l] = 0; }
  char text[157];
  if (!TextNativeToMbcs(XlatTableCurrent(), native, text, sizeof text)) return fc::kBadName;
  PathClear(obj);
  if (PathBuild(obj, text, 2, text + 2, uint16_t(std::strlen(text + 2)), "", 0, "", 0)) return fc::kBadName;
  return 0;
}

int PathMakeCurrent(const PathObj* obj) {
  if (obj->driveLen > 0) {
    // The drive is selected before the directory is looked at, so a later failure leaves the new
    // drive current. Results are fc codes, not message numbers.
    if (obj->driveLen != 2) return fc::kBadDriveForm;
    char l = char(obj->text[0] & 0xDF);
    if (l < 'A' || l > 'Z' || obj->text[1] != ':') return fc::kBadDriveLetter;
    if (uint16_t e = OsSelectDrive(uint16_t(l - 'A' + 1))) return OsErrorClassify(e);
  }
  if (obj->dirLen == 0) return 0;
  char mb[160];
  uint16_t n = uint16_t(obj->driveLen + obj->dirLen);
  std::memcpy(mb, obj->text, n);
  // The closing separator is dropped before the change, except for the root, where it is the whole
  // directory.
  if (obj->dirLen > 1 && isSep(mb[n - 1])) --n;
  mb[n] = 0;
  char native[kPathNativeMax + 1];
  if (!PathToNativeText(native, mb)) return fc::kBadName;
  uint16_t e = OsChangeDir(native, 0);
  if (e == 0) return 0;
  OsFindRecord rec;
  uint16_t one = 1;
  // After a failed change the same name is looked up once more, to tell a file standing in the
  // directory's place from a missing directory; the bit 0x10 marks a directory.
  if (OsFindFirst(native, nullptr, 0x10, &rec, sizeof rec, &one, 0) == 0 && !(rec.attribute & 0x10))
    return fc::kDirIsFile;
  return OsErrorClassify(e);
}

int PathExists(const PathObj* obj) {
  // Special names are reported as existing without asking the system. For others 0 means found.
  if (obj->text[0] == '~') return 0;
  FileStatRec rec;
  return PathStatInfo(&rec, obj);
}

int PathStatInfo(FileStatRec* out, const PathObj* obj) {
  char native[kPathNativeMax + 1];
  if (!PathToNativeText(native, obj->text)) return fc::kBadName;
  OsFindRecord rec;
  uint16_t one = 1;
  if (uint16_t e = OsFindFirst(native, nullptr, 0, &rec, sizeof rec, &one, 0)) return OsErrorClassify(e);
  FileStatToRecord(out, &rec);
  return 0;
}

uint16_t FindDateRepair(uint16_t date) {
  uint16_t month = (date >> 5) & 15;
  // Months 0 and 13 to 15 become 1, while the year and day bits stay: a date of 0 turns into
  // 0x0020, month 1 and still day 0.
  if (month == 0 || month > 12) date = uint16_t((date & ~(15u << 5)) | (1u << 5));
  return date;
}

void FileStatToRecord(FileStatRec* out, const OsFindRecord* entry) {
  std::memset(out, 0, sizeof *out);
  char name[40];
  if (!TextNativeToMbcs(XlatTableCurrent(), entry->name, name, 22)) name[0] = 0;
  name[21] = 0;
  size_t n = std::strlen(name);
  // Directories end in a separator and plain names hold at least one dot: "DOC" becomes "DOC\" and
  // "README" becomes "README.". The cut to 21 bytes above leaves room for the added byte.
  if (entry->attribute & 0x10) name[n++] = '\\';
  else if (!std::strchr(name, '.')) name[n++] = '.';
  name[n] = 0;
  std::memcpy(out->name, name, n + 1);
  out->size = entry->size;
  uint16_t date = FindDateRepair(entry->writeDate);
  uint16_t time = entry->writeTime;
  // The date counts years from 1980, the record from 1900: 0x1A8F gives 93, month 4, day 15.
  // Seconds are stored halved, so time 0x73CA gives 14:30:20.
  out->year = uint16_t((date >> 9) + 80);
  out->month = (date >> 5) & 15;
  out->day = date & 31;
  out->hour = time >> 11;
  out->minute = (time >> 5) & 63;
  out->second = uint16_t((time & 31) * 2);
  out->attribute = uint8_t(entry->attribute);
}
