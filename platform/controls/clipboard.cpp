// The clipboard, shared by the programs of one desktop.
//
// The desktop service of the window half carries messages between programs
// but keeps no clipboard, so the clipboard lives in a small store of its
// own: a private folder (mode 0700, owned by this user) beside the desktop's
// socket, named after the same WINLAYER_DESKTOP, holding a state file and
// one data file per rendered format, under an advisory lock. Window handles
// are desktop-wide, so WM_RENDERFORMAT, WM_DESTROYCLIPBOARD and the viewer
// chain's messages reach the owner and viewers in other programs through
// SendMessage. CF_TEXT is also given to, and taken from, the host desktop's
// clipboard when a display is in use.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win/dos.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ctl_internal.h"

namespace {

constexpr UINT kGmemMoveable = 0x0002, kGmemDdeShare = 0x2000;
constexpr size_t kMaxFormats = 256;
constexpr size_t kMaxData = 16u << 20;  // one format's data at most

struct Format {
  UINT id;
  bool delayed;
};

// A program is known by its process and when that started: process numbers
// come round again, and a state file outlives the programs that wrote it.
struct Shared {
  uint32_t seq = 0;
  HWND owner = 0;
  int ownerPid = 0;
  uint64_t ownerStart = 0;
  HWND open = 0;
  int openPid = 0;
  uint64_t openStart = 0;
  HWND viewer = 0;
  std::vector<Format> formats;
};

std::string SafeName(const char* s) {
  std::string r;
  for (const char* p = s; p && *p && r.size() < 40; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_' || *p == '.') r += *p;
  return r;
}

bool PrivateDir(const std::string& d) {
  struct stat st{};
  if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return lstat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077);
}

// The store's folder; empty when no private folder can be had.
const std::string& StoreDir() {
  static std::string dir = [] {
    std::string base;
    const char* x = getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (x && *x && stat(x, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077)) {
      base = x;
    } else {
      base = "/tmp/vlxw-" + std::to_string(getuid());
      if (!PrivateDir(base)) return std::string();
    }
    std::string name = "vlxw-clipboard";
    if (const char* d = getenv("WINLAYER_DESKTOP"); d && *d) name += "-" + SafeName(d);
    std::string full = base + "/" + name;
    return PrivateDir(full) ? full : std::string();
  }();
  return dir;
}

// Holds the store's lock for one operation.
class Lock {
 public:
  Lock() {
    if (StoreDir().empty()) return;
    fd_ = open((StoreDir() + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~Lock() {
    if (fd_ >= 0) {
      flock(fd_, LOCK_UN);
      close(fd_);
    }
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// When a process started (clock ticks since boot); 0 when it is not there.
uint64_t ProcessStart(int pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold anything; the fields follow its end.
  size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 1));
  std::string field;
  for (int k = 3; k <= 22 && rest >> field; ++k)
    if (k == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

uint64_t OurStart() {
  static const uint64_t start = ProcessStart(getpid());
  return start;
}

// Whether the program that wrote `pid` and `start` still runs. A window
// handle it left behind names nothing once it has gone, even when a window
// of a later program (of this one, with its number again) has the same.
bool Alive(int pid, uint64_t start) {
  if (pid <= 0 || !(kill(pid, 0) == 0 || errno == EPERM)) return false;
  return ProcessStart(pid) == start;
}

// Reads a state file. It is written by any program of the desktop, so it
// is read as text that may be damaged anywhere.
Shared ParseState(std::istream& in) {
  Shared s;
  std::string key;
  while (in >> key) {
    if (key == "seq") in >> s.seq;
    else if (key == "owner") in >> s.owner >> s.ownerPid;
    else if (key == "ownerstart") in >> s.ownerStart;
    else if (key == "open") in >> s.open >> s.openPid;
    else if (key == "openstart") in >> s.openStart;
    else if (key == "viewer") in >> s.viewer;
    else if (key == "fmt") {
      unsigned id = 0, d = 0;
      in >> id >> d;
      if (id && id <= 0xFFFF && s.formats.size() < kMaxFormats) s.formats.push_back({static_cast<UINT>(id), d != 0});
    } else {
      break;  // a damaged state file reads as far as it is sound
    }
  }
  if (s.openPid && !Alive(s.openPid, s.openStart)) s.open = 0, s.openPid = 0, s.openStart = 0;
  // An owner that went without its window being destroyed (it ended or
  // broke off) takes what it only offered with it, as a destroyed one does.
  if (s.ownerPid && !Alive(s.ownerPid, s.ownerStart)) {
    std::vector<Format> kept;
    for (auto& f : s.formats)
      if (!f.delayed) kept.push_back(f);
    s.formats = kept;
    s.owner = 0, s.ownerPid = 0, s.ownerStart = 0;
  }
  return s;
}

Shared Load() {
  std::ifstream in(StoreDir() + "/state");
  return ParseState(in);
}

void Save(const Shared& s) {
  std::string tmp = StoreDir() + "/state.new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "seq " << s.seq << "\nowner " << s.owner << ' ' << s.ownerPid << "\nownerstart " << s.ownerStart
        << "\nopen " << s.open << ' ' << s.openPid << "\nopenstart " << s.openStart << "\nviewer " << s.viewer << '\n';
    for (auto& f : s.formats) out << "fmt " << f.id << ' ' << (f.delayed ? 1 : 0) << '\n';
  }
  rename(tmp.c_str(), (StoreDir() + "/state").c_str());
}

std::string DataPath(UINT fmt) { return StoreDir() + "/d" + std::to_string(fmt); }

bool WriteData(UINT fmt, const std::vector<BYTE>& bytes) {
  std::string tmp = DataPath(fmt) + ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return rename(tmp.c_str(), DataPath(fmt).c_str()) == 0;
}

bool ReadData(UINT fmt, std::vector<BYTE>* out) {
  int fd = open(DataPath(fmt).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxData) {
    close(fd);
    return false;
  }
  out->resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out->size()) {
    ssize_t n = read(fd, out->data() + done, out->size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  out->resize(done);
  return true;
}

Format* FindFormat(Shared& s, UINT fmt) {
  for (auto& f : s.formats)
    if (f.id == fmt) return &f;
  return nullptr;
}

// This program's side: whether it has the clipboard open, and the handles
// it has handed out or been given, freed when the clipboard changes.
struct Local {
  bool open = false;
  HWND openWnd = 0;
  bool changed = false;
  uint32_t seenSeq = 0;
  std::map<UINT, HANDLE> given;   // handles passed to SetClipboardData
  std::map<UINT, HANDLE> handed;  // handles answered by GetClipboardData
};
Local g_local;

bool IsGdiFormat(UINT f) { return f == CF_BITMAP || f == CF_DSPBITMAP || f == CF_PALETTE; }

void FreeHandle(UINT fmt, HANDLE h) {
  if (!h) return;
  if (IsGdiFormat(fmt)) {
    DeleteObject(h);
  } else if (fmt == CF_METAFILEPICT || fmt == CF_DSPMETAFILEPICT) {
    if (auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h))) {
      DeleteMetaFile(mp->hMF);
      GlobalUnlock(h);
    }
    GlobalFree(h);
  } else {
    GlobalFree(h);
  }
}

void DropHanded() {
  for (auto& [f, h] : g_local.handed) FreeHandle(f, h);
  g_local.handed.clear();
}

// The bytes a handle of a format stands for.
bool Serialize(UINT fmt, HANDLE h, std::vector<BYTE>* out) {
  if (IsGdiFormat(fmt)) {
    if (fmt == CF_PALETTE) {
      PALETTEENTRY pe[256];
      UINT n = GetPaletteEntries(h, 0, 256, pe);
      out->assign(reinterpret_cast<BYTE*>(pe), reinterpret_cast<BYTE*>(pe) + n * sizeof(PALETTEENTRY));
      return n > 0;
    }
    size_t n = GdiWriteBmpFile(h, 24, nullptr, 0);
    if (!n) return false;
    out->resize(n);
    return GdiWriteBmpFile(h, 24, out->data(), n) == n;
  }
  if (fmt == CF_METAFILEPICT || fmt == CF_DSPMETAFILEPICT) {
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h));
    if (!mp) return false;
    size_t n = GdiGetMetaFileBytes(mp->hMF, nullptr, 0);
    out->resize(sizeof(METAFILEPICT) + n);
    std::memcpy(out->data(), mp, sizeof(METAFILEPICT));
    GdiGetMetaFileBytes(mp->hMF, out->data() + sizeof(METAFILEPICT), n);
    GlobalUnlock(h);
    return true;
  }
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  if (!p) return false;
  DWORD n = GlobalSize(h);
  out->assign(p, p + n);
  GlobalUnlock(h);
  return true;
}

HANDLE Deserialize(UINT fmt, const std::vector<BYTE>& b) {
  if (fmt == CF_BITMAP || fmt == CF_DSPBITMAP) return GdiLoadBmpFile(b.data(), b.size());
  if (fmt == CF_PALETTE) {
    size_t n = std::min<size_t>(b.size() / sizeof(PALETTEENTRY), 256);
    if (!n) return 0;
    std::vector<BYTE> lp(4 + n * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(n);
    std::memcpy(pal->palPalEntry, b.data(), n * sizeof(PALETTEENTRY));
    return CreatePalette(pal);
  }
  if (fmt == CF_METAFILEPICT || fmt == CF_DSPMETAFILEPICT) {
    if (b.size() < sizeof(METAFILEPICT)) return 0;
    METAFILEPICT mp;
    std::memcpy(&mp, b.data(), sizeof mp);
    mp.hMF = GdiMetaFileFromBytes(b.data() + sizeof mp, b.size() - sizeof mp);
    if (!mp.hMF) return 0;
    HGLOBAL g = GlobalAlloc(kGmemMoveable | kGmemDdeShare, sizeof mp);
    if (auto* p = static_cast<METAFILEPICT*>(GlobalLock(g))) {
      *p = mp;
      GlobalUnlock(g);
    }
    return g;
  }
  HGLOBAL g = GlobalAlloc(kGmemMoveable | kGmemDdeShare, static_cast<DWORD>(std::max<size_t>(b.size(), 1)));
  if (!g) return 0;
  if (BYTE* p = static_cast<BYTE*>(GlobalLock(g))) {
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    GlobalUnlock(g);
  }
  return g;
}

bool HostClipboard() {
  const char* hl = getenv("WINLAYER_HEADLESS");
  if (hl && *hl && std::strcmp(hl, "0") != 0) return false;
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void ToHost(const std::vector<BYTE>& text) {
  if (!HostClipboard()) return;
  std::string s(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), text.size()));
  std::string u = WinAnsiToUtf8(s);
  // Line ends of the host desktop are bare LFs.
  std::string out;
  for (size_t i = 0; i < u.size(); ++i)
    if (!(u[i] == '\r' && i + 1 < u.size() && u[i + 1] == '\n')) out += u[i];
  SDL_SetClipboardText(out.c_str());
}

bool FromHost(std::vector<BYTE>* out) {
  if (!HostClipboard() || !SDL_HasClipboardText()) return false;
  char* t = SDL_GetClipboardText();
  if (!t) return false;
  std::string u = t;
  SDL_free(t);
  if (u.size() > kMaxData) u.resize(kMaxData);
  std::string a = Utf8ToWinAnsi(u);
  std::string crlf;
  for (char c : a) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  out->assign(crlf.begin(), crlf.end());
  out->push_back(0);
  return true;
}

void SendDraw(HWND viewer) {
  if (viewer && IsWindow(viewer)) SendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0);
}

bool OpenByUs(const Shared& s) { return g_local.open && s.openPid == getpid(); }

// While a window of this program owns the clipboard, its destruction first
// asks it to render every format it only offered (WM_RENDERALLFORMATS);
// what it still leaves unrendered is dropped with it.
HHOOK g_cbt = 0;
LRESULT OwnerWatch(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_DESTROYWND) {
    HWND dying = static_cast<HWND>(wp);
    bool delayed = false;
    {
      Lock lk;
      Shared s = Load();
      if (s.owner == dying && s.ownerPid == getpid())
        for (auto& f : s.formats) delayed = delayed || f.delayed;
    }
    if (delayed) SendMessage(dying, WM_RENDERALLFORMATS, 0, 0);
    Lock lk;
    Shared s = Load();
    if (s.owner == dying && s.ownerPid == getpid()) {
      std::vector<Format> kept;
      for (auto& f : s.formats)
        if (!f.delayed) kept.push_back(f);
      s.formats = kept;
      s.owner = 0;
      Save(s);
    }
  }
  return CallNextHookEx(g_cbt, code, wp, lp);
}

}  // namespace

WINLAYER_API BOOL OpenClipboard(HWND owner) {
  Lock lk;
  if (!lk.ok()) return FALSE;
  Shared s = Load();
  if (s.openPid && s.openPid != getpid()) return FALSE;
  if (g_local.open) return FALSE;
  if (s.seq != g_local.seenSeq) {
    DropHanded();
    g_local.seenSeq = s.seq;
  }
  s.open = owner;
  s.openPid = getpid();
  s.openStart = OurStart();
  Save(s);
  g_local.open = true;
  g_local.openWnd = owner;
  g_local.changed = false;
  return TRUE;
}

WINLAYER_API BOOL CloseClipboard() {
  HWND viewer = 0;
  {
    Lock lk;
    Shared s = Load();
    if (!OpenByUs(s)) return FALSE;
    s.open = 0;
    s.openPid = 0;
    s.openStart = 0;
    Save(s);
    g_local.open = false;
    if (g_local.changed) viewer = s.viewer;
  }
  if (g_local.changed) {
    g_local.changed = false;
    SendDraw(viewer);
  }
  return TRUE;
}

WINLAYER_API BOOL EmptyClipboard() {
  HWND oldOwner;
  {
    Lock lk;
    Shared s = Load();
    if (!OpenByUs(s)) return FALSE;
    oldOwner = s.owner;
  }
  // The old owner frees what it rendered, in its own program.
  if (oldOwner && IsWindow(oldOwner)) SendMessage(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
  Lock lk;
  Shared s = Load();
  for (auto& f : s.formats) unlink(DataPath(f.id).c_str());
  s.formats.clear();
  s.owner = g_local.openWnd;
  s.ownerPid = getpid();
  s.ownerStart = OurStart();
  ++s.seq;
  Save(s);
  for (auto& [f, h] : g_local.given) FreeHandle(f, h);
  g_local.given.clear();
  DropHanded();
  g_local.seenSeq = s.seq;
  g_local.changed = true;
  if (!g_cbt && s.owner) g_cbt = SetWindowsHookEx(WH_CBT, OwnerWatch, 0, UserCurrentTask());
  return TRUE;
}

WINLAYER_API HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!format) return 0;
  Lock lk;
  Shared s = Load();
  // The owner may render without opening, while answering WM_RENDERFORMAT.
  bool owner = s.ownerPid == getpid();
  if (!OpenByUs(s) && !owner) return 0;
  Format* f = FindFormat(s, format);
  if (!f) {
    if (s.formats.size() >= kMaxFormats) return 0;
    s.formats.push_back({format, true});
    f = &s.formats.back();
  }
  if (!data) {
    f->delayed = true;
    unlink(DataPath(format).c_str());
    Save(s);
    g_local.changed = true;
    return 0;
  }
  std::vector<BYTE> bytes;
  if (!Serialize(format, data, &bytes) || bytes.size() > kMaxData || !WriteData(format, bytes)) return 0;
  f->delayed = false;
  Save(s);
  auto old = g_local.given.find(format);
  if (old != g_local.given.end() && old->second != data) FreeHandle(format, old->second);
  g_local.given[format] = data;
  g_local.changed = true;
  if (format == CF_TEXT) ToHost(bytes);
  return data;
}

WINLAYER_API HANDLE GetClipboardData(UINT format) {
  HWND owner = 0;
  bool delayed = false, present = false;
  {
    Lock lk;
    Shared s = Load();
    if (!OpenByUs(s)) return 0;
    if (Format* f = FindFormat(s, format)) {
      present = true;
      delayed = f->delayed;
    }
    owner = s.owner;
  }
  if (auto it = g_local.handed.find(format); it != g_local.handed.end() && !delayed) return it->second;
  if (auto it = g_local.given.find(format); it != g_local.given.end() && !delayed) return it->second;
  if (present && delayed) {
    if (!owner || !IsWindow(owner)) return 0;
    SendMessage(owner, WM_RENDERFORMAT, format, 0);
  }
  std::vector<BYTE> bytes;
  {
    Lock lk;
    Shared s = Load();
    Format* f = FindFormat(s, format);
    bool have = f && !f->delayed && ReadData(format, &bytes);
    if (!have) {
      if (format == CF_OEMTEXT || format == CF_TEXT) {
        // Text in the other character set is made on request, as in Windows.
        UINT other = format == CF_TEXT ? CF_OEMTEXT : CF_TEXT;
        Format* o = FindFormat(s, other);
        if (o && !o->delayed && ReadData(other, &bytes)) {
          bytes.push_back(0);
          std::vector<BYTE> conv(bytes.size());
          if (format == CF_OEMTEXT)
            AnsiToOemBuff(reinterpret_cast<LPCSTR>(bytes.data()), reinterpret_cast<LPSTR>(conv.data()), static_cast<UINT>(bytes.size()));
          else
            OemToAnsiBuff(reinterpret_cast<LPCSTR>(bytes.data()), reinterpret_cast<LPSTR>(conv.data()), static_cast<UINT>(bytes.size()));
          bytes.swap(conv);
          have = true;
        }
      }
      if (!have && format == CF_TEXT && s.formats.empty()) have = FromHost(&bytes);
      if (!have) return 0;
    }
  }
  HANDLE h = Deserialize(format, bytes);
  if (h) {
    auto old = g_local.handed.find(format);
    if (old != g_local.handed.end()) FreeHandle(format, old->second);
    g_local.handed[format] = h;
  }
  return h;
}

WINLAYER_API UINT EnumClipboardFormats(UINT format) {
  Lock lk;
  Shared s = Load();
  if (!OpenByUs(s)) return 0;
  bool next = format == 0;
  for (auto& f : s.formats) {
    if (next) return f.id;
    if (f.id == format) next = true;
  }
  return 0;
}

WINLAYER_API int CountClipboardFormats() {
  Lock lk;
  return static_cast<int>(Load().formats.size());
}

WINLAYER_API UINT RegisterClipboardFormat(LPCSTR name) {
  if (!name || !*name) return 0;
  // The desktop's global atoms give every program the same number (0xC000..).
  ATOM a = GlobalAddAtom(name);
  return a >= 0xC000 ? a : 0;
}

WINLAYER_API int GetClipboardFormatName(UINT format, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  buf[0] = 0;
  if (format < 0xC000) return 0;
  return static_cast<int>(GlobalGetAtomName(static_cast<ATOM>(format), buf, max));
}

WINLAYER_API BOOL IsClipboardFormatAvailable(UINT format) {
  Shared s;
  {
    Lock lk;
    s = Load();
  }
  if (FindFormat(s, format)) return TRUE;
  if (format == CF_OEMTEXT && FindFormat(s, CF_TEXT)) return TRUE;
  if (format == CF_TEXT && FindFormat(s, CF_OEMTEXT)) return TRUE;
  if (format == CF_TEXT && s.formats.empty() && HostClipboard() && SDL_HasClipboardText()) return TRUE;
  return FALSE;
}

WINLAYER_API int GetPriorityClipboardFormat(const UINT* formats, int count) {
  Lock lk;
  Shared s = Load();
  if (s.formats.empty()) return 0;
  for (int i = 0; formats && i < count; ++i)
    if (FindFormat(s, formats[i])) return static_cast<int>(formats[i]);
  return -1;
}

WINLAYER_API HWND GetClipboardOwner() {
  Lock lk;
  Shared s = Load();
  return s.owner && IsWindow(s.owner) ? s.owner : 0;
}

WINLAYER_API HWND GetOpenClipboardWindow() {
  Lock lk;
  return Load().open;
}

WINLAYER_API HWND SetClipboardViewer(HWND hwnd) {
  HWND old;
  {
    Lock lk;
    Shared s = Load();
    old = s.viewer;
    s.viewer = hwnd;
    Save(s);
  }
  SendDraw(hwnd);
  return old;
}

WINLAYER_API HWND GetClipboardViewer() {
  Lock lk;
  return Load().viewer;
}

WINLAYER_API BOOL ChangeClipboardChain(HWND remove, HWND next) {
  HWND viewer;
  {
    Lock lk;
    Shared s = Load();
    viewer = s.viewer;
    if (viewer == remove) {
      s.viewer = next;
      Save(s);
      return TRUE;
    }
  }
  if (!viewer || !IsWindow(viewer)) return FALSE;
  return SendMessage(viewer, WM_CHANGECBCHAIN, remove, MAKELPARAM(next, 0)) ? TRUE : FALSE;
}

// The fuzz target's entry: state-file bytes read as Load reads the file.
WINLAYER_API void CtlFuzzClipboardState(const void* data, size_t size) {
  std::istringstream in(std::string(static_cast<const char*>(data), size));
  Shared s = ParseState(in);
  for (const Format& f : s.formats) (void)FindFormat(s, f.id);
}
