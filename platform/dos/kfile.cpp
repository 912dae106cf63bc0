// KERNEL file entries over the DOS services: OpenFile, the _l and _h
// routines, temporary files and drive types.
#include "dosint.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace windos;

// The mutex is recursive, so an entry here can hold the lock over several DOS calls that each take
// it again. Being a named local, the guard lasts to the end of the enclosing block.
#define DOS_LOCKED std::lock_guard<std::recursive_mutex> dos_guard_(StateLock())

namespace {

// 0x73 keeps bits 0-1 (access) and 4-6 (share), which OpenCommon splits again. The OF_ action
// flags must not reach it, since they are no part of a DOS open mode.
constexpr BYTE kModeBits = 0x73;  // access and share bits of an OF_ style

// Tested before a handle is narrowed to WORD. Without it 0x10005 would become 5 and reach some
// other open file.
bool ValidHandle(HFILE h) { return h >= 0 && h <= 0xFFFF; }

// The DOS path of the program's folder ("" when no drive reaches it).
std::string ProgramDir() {
  // The environment value is taken as the folder itself, while the link names the executable and
  // loses its last part.
  std::string host;
  if (const char* p = getenv("WINLAYER_PROGRAM_DIR"); p && *p) {
    host = p;
  } else {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    host = buf;
    // "/opt/app/prog" becomes "/opt/app"; a program directly in the root keeps "/" rather than an
    // empty string.
    host.resize(host.rfind('/') == 0 ? 1 : host.rfind('/'));
  }
  char dos[DOS_MAX_PATH];
  if (DosPathFromHost(host.c_str(), dos, sizeof dos)) return {};
  return dos;
}

std::string Join(std::string dir, const std::string& name) {
  // An empty folder leaves the name bare, so it resolves against the current directory.
  if (dir.empty()) return name;
  if (dir.back() != '\\') dir += '\\';
  return dir + name;
}

bool IsFile(const std::string& dos) {
  Resolved r;
  return Resolve(dos.c_str(), false, &r) == 0 && r.exists && !r.isDir;
}

// Puts the code both in the caller's structure and in the extended error. `of` must not be null.
HFILE OfFail(OFSTRUCT* of, WORD err) {
  of->nErrCode = err;
  Fail(err);
  return HFILE_ERROR;
}

}  // namespace

WINLAYER_API HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
  DOS_LOCKED;
  if (!of) return HFILE_ERROR;
  std::string name;
  // The stored path is copied before szPathName is rewritten below, and strnlen bounds it in case
  // the array has no terminator.
  if (style & OF_REOPEN) name.assign(of->szPathName, strnlen(of->szPathName, sizeof of->szPathName));
  else if (fileName) name = fileName;
  of->cBytes = sizeof(OFSTRUCT);
  of->fFixedDisk = 1;
  of->nErrCode = 0;
  std::string path = name;
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  // Only a bare name is searched for; one with a drive or folder already says where it lies.
  if ((style & OF_SEARCH) && !(style & (OF_REOPEN | OF_CREATE)) && bare && !name.empty()) {
    char win[8];
    GetWindowsDirectory(win, sizeof win);
    std::string found;
    std::string prog = ProgramDir();
    // The program's folder, the Windows directory, then the current one.
    const std::string places[] = {prog.empty() ? std::string(win) : prog, std::string(win), std::string()};
    for (const std::string& dir : places) {
      std::string cand = Join(dir, name);
      if (IsFile(cand)) {
        found = cand;
        break;
      }
    }
    // The caller still gets the full path the name would have in the current directory, along with
    // the error.
    if (found.empty()) {
      Resolved r;
      WORD e = Resolve(name.c_str(), false, &r);
      std::string text = e ? name : DosText(r);
      snprintf(of->szPathName, sizeof of->szPathName, "%s", text.c_str());
      return OfFail(of, e ? e : 2);
    }
    path = found;
  }
  Resolved r;
  if (WORD e = Resolve(path.c_str(), false, &r)) {
    snprintf(of->szPathName, sizeof of->szPathName, "%s", path.c_str());
    return OfFail(of, e);
  }
  std::string full = DosText(r);
  // A cut path could name a different file, so one that does not fit with its terminator is
  // refused.
  if (full.size() >= sizeof of->szPathName) return OfFail(of, 3);
  snprintf(of->szPathName, sizeof of->szPathName, "%s", full.c_str());
  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) {
    if (WORD e = DosDeleteFile(full.c_str())) return OfFail(of, e);
    // Success only, not a handle; nothing is open here.
    return 1;
  }
  BYTE mode = static_cast<BYTE>(style & kModeBits);
  WORD h = 0;
  if (style & OF_CREATE) {
    // This empties an existing file and opens it read/write in compatibility mode, whatever the
    // style asked.
    if (WORD e = DosCreateFile(full.c_str(), 0, &h)) return OfFail(of, e);
    if (mode != (DOS_ACCESS_READWRITE | DOS_SHARE_COMPAT)) {
      // Reopen so that the asked access and sharing apply.
      DosCloseFile(h);
      if (WORD e = DosOpenFile(full.c_str(), mode, &h)) return OfFail(of, e);
    }
  } else if (WORD e = DosOpenFile(full.c_str(), mode, &h)) {
    return OfFail(of, e);
  }
  WORD t = 0, d = 0;
  DosGetFileTime(h, &t, &d);
  // Bytes 0-1 receive the packed DOS time, bytes 2-3 the date.
  memcpy(&of->reserved[0], &t, 2);
  memcpy(&of->reserved[2], &d, 2);
  // The number returned is then already closed, and tells the caller only that the open succeeded.
  if (style & OF_EXIST) DosCloseFile(h);
  return h;
}

WINLAYER_API HFILE _lopen(LPCSTR path, int mode) {
  WORD h = 0;
  if (DosOpenFile(path, static_cast<BYTE>(mode & kModeBits), &h)) return HFILE_ERROR;
  return h;
}

WINLAYER_API HFILE _lcreat(LPCSTR path, int attr) {
  // _lcreat numbers its attributes 0 to 3; they are not DOS attribute bits.
  static constexpr WORD kAttr[4] = {0, DOS_ATTR_READONLY, DOS_ATTR_HIDDEN, DOS_ATTR_SYSTEM};
  WORD h = 0;
  // Numbers outside 0 to 3 create a plain file. With read-only the returned handle can still
  // write, as the permission changes after the open.
  if (DosCreateFile(path, attr >= 0 && attr <= 3 ? kAttr[attr] : 0, &h)) return HFILE_ERROR;
  return h;
}

WINLAYER_API UINT _lread(HFILE file, void* buffer, UINT count) {
  if (!ValidHandle(file)) return static_cast<UINT>(HFILE_ERROR);
  DWORD done = 0;
  // Fewer bytes than asked, or 0, means the end of the file and is not an error.
  if (DosReadFile(static_cast<WORD>(file), buffer, count, &done)) return static_cast<UINT>(HFILE_ERROR);
  return static_cast<UINT>(done);
}

WINLAYER_API UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  if (!ValidHandle(file)) return static_cast<UINT>(HFILE_ERROR);
  DWORD done = 0;
  // A count of 0 sets the file's length to the current position. A full disk gives a short count,
  // not HFILE_ERROR, so callers must compare the two.
  if (DosWriteFile(static_cast<WORD>(file), buffer, count, &done)) return static_cast<UINT>(HFILE_ERROR);
  return static_cast<UINT>(done);
}

WINLAYER_API LONG _hread(HFILE file, void* buffer, LONG count) {
  // A negative count would turn into a huge DWORD.
  if (!ValidHandle(file) || count < 0) return -1;
  DWORD done = 0;
  if (DosReadFile(static_cast<WORD>(file), buffer, static_cast<DWORD>(count), &done)) return -1;
  return static_cast<LONG>(done);
}

WINLAYER_API LONG _hwrite(HFILE file, const void* buffer, LONG count) {
  if (!ValidHandle(file) || count < 0) return -1;
  DWORD done = 0;
  if (DosWriteFile(static_cast<WORD>(file), buffer, static_cast<DWORD>(count), &done)) return -1;
  return static_cast<LONG>(done);
}

WINLAYER_API LONG _llseek(HFILE file, LONG offset, int origin) {
  // Checked before the cast to BYTE, which would turn an origin of 256 into 0.
  if (!ValidHandle(file) || origin < 0 || origin > 2) return HFILE_ERROR;
  DWORD pos = 0;
  if (DosSeekFile(static_cast<WORD>(file), offset, static_cast<BYTE>(origin), &pos)) return HFILE_ERROR;
  return static_cast<LONG>(pos);
}

WINLAYER_API HFILE _lclose(HFILE file) {
  if (!ValidHandle(file) || DosCloseFile(static_cast<WORD>(file))) return HFILE_ERROR;
  return 0;
}

WINLAYER_API BYTE GetTempDrive(BYTE) { return static_cast<BYTE>(DOS_WINDOWS_DRIVE); }

WINLAYER_API UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  DOS_LOCKED;
  std::string dir;
  if (drive & TF_FORCEDRIVE) {
    int letter = toupper(drive & 0x7F);
    // An unmapped or invalid letter leaves `dir` empty and falls through to the TEMP folder.
    if (letter >= 'A' && letter <= 'Z' && DriveMapped(letter - 'A')) dir = std::string(1, static_cast<char>(letter)) + ":\\";
  }
  if (dir.empty()) {
    std::string host = ConfigFolder() + "/TEMP";
    mkdir(host.c_str(), 0700);
    dir = std::string(1, DOS_WINDOWS_DRIVE) + ":\\TEMP\\";
  }
  std::string pre;
  // Three characters at most, so "~", prefix and four hex digits fit the eight of a DOS name:
  // "doc" with 0x1F gives ~DOC001F.TMP.
  for (const char* p = prefix; p && *p && pre.size() < 3; ++p) pre += static_cast<char>(UpperAnsi(static_cast<unsigned char>(*p)));
  auto nameFor = [&](UINT n) {
    char num[8];
    snprintf(num, sizeof num, "%04X", static_cast<unsigned>(n));
    return dir + "~" + pre + num + ".TMP";
  };
  // With a number given, the name is only built; no file is created or looked for.
  if (unique != 0) {
    std::string s = nameFor(unique);
    if (tempFileName) memcpy(tempFileName, s.c_str(), s.size() + 1);
    return unique;
  }
  UINT n = static_cast<UINT>(WinLayerTickCount() & 0xFFFF);
  for (unsigned tries = 0; tries < 0xFFFF; ++tries, ++n) {
    // 0 is skipped because it is the failure result.
    if (n == 0) n = 1;
    std::string s = nameFor(n);
    WORD h = 0;
    // Creating fails with 80 when the name exists, so testing and claiming a name are one step.
    // Other errors would recur with the next number and end the search.
    WORD e = DosCreateNewFile(s.c_str(), 0, &h);
    if (e == 80) continue;
    if (e) return 0;
    // The empty file stays behind to hold the name.
    DosCloseFile(h);
    if (tempFileName) memcpy(tempFileName, s.c_str(), s.size() + 1);
    return n;
  }
  return 0;
}

WINLAYER_API UINT GetDriveType(int drive) {
  DOS_LOCKED;
  // Drives count from 0 for A; an unmapped one gives 0.
  return drive >= 0 && drive < DOS_DRIVE_COUNT && DriveMapped(drive) ? DRIVE_FIXED : 0;
}
