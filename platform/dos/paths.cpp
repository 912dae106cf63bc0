// Drives mapped onto host folders, DOS names and aliases, and the resolving
// of DOS paths to host paths and back.
#include "dosint.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace windos {

namespace {

struct Config {
  std::string home;
  std::string config;
  // Indexed from 0 for A:, so C: is 2 and Z: is 25. An empty string means the drive is not mapped.
  std::array<std::string, DOS_DRIVE_COUNT> roots;
  int curDrive = 2;  // C:
  // Directory names from the root, one list per drive, so every drive keeps its own position. An
  // empty list is the root.
  std::array<std::vector<std::string>, DOS_DRIVE_COUNT> curDir;
};

std::string Trim(std::string s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Lexical clean-up of an absolute host path: no ".", no "..", no doubled or
// trailing '/'.
std::string CleanHost(const std::string& p) {
  std::vector<std::string> parts;
  size_t i = 0;
  // "/a/./b//../c/" yields the parts a and c, so "/a/c". A ".." with nothing left to remove is
  // dropped.
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& s : parts) out += "/" + s;
  // Never empty, because an empty root would read as an unmapped drive.
  return out.empty() ? "/" : out;
}

// Creates each prefix in turn: "/a/b" makes "/a", then "/a/b". mkdir fails on folders that already
// exist, and the loop simply goes on.
void MakeDirs(const std::string& path) {
  std::string cur;
  size_t i = 1;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    mkdir(cur.c_str(), 0700);
    i = j + 1;
  }
}

// Runs over the default roots already in the Config, so a line replaces one mapping and drives
// that are not listed keep theirs.
void ReadDrivesIni(Config& c) {
  std::ifstream in(c.config + "/drives.ini");
  if (!in) in.open(c.config + "/DRIVES.INI");
  if (!in) return;
  std::string line;
  bool inDrives = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Any other section header switches reading off again until the next [DRIVES].
      inDrives = UpperAnsi(line) == "[DRIVES]";
      continue;
    }
    size_t eq = line.find('=');
    if (!inDrives || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (key.size() == 2 && key[1] == ':') key.resize(1);
    if (key.size() != 1 || !isalpha(static_cast<unsigned char>(key[0]))) continue;
    int d = toupper(static_cast<unsigned char>(key[0])) - 'A';
    if (d == DOS_WINDOWS_DRIVE - 'A') continue;  // the Windows directory stays reachable
    // "D=" with no value unmaps the drive, even one mapped by default.
    if (value.empty()) {
      c.roots[d].clear();
      continue;
    }
    // "~/games" becomes the home folder plus "/games". With "/" as home that gives "//games",
    // which CleanHost folds below.
    if (value == "~") value = c.home;
    else if (value.rfind("~/", 0) == 0) value = c.home + value.substr(1);
    if (value[0] != '/') continue;  // only absolute host folders
    c.roots[d] = CleanHost(value);
  }
}

// Built once, on the first call, so later changes to the environment or drives.ini are not seen.
// The initializer must not call anything that comes back through TheConfig, which is why
// ReadDrivesIni takes the Config as an argument. It is never freed, so references handed out stay
// valid.
Config& TheConfig() {
  static Config* c = [] {
    auto* cfg = new Config;
    const char* wh = getenv("WINLAYER_HOME");
    const char* h = getenv("HOME");
    // An absolute WINLAYER_HOME decides both folders; HOME and XDG_CONFIG_HOME then have no
    // effect. A relative value is ignored.
    if (wh && *wh == '/') {
      cfg->home = CleanHost(wh);
      cfg->config = cfg->home + "/.config/vlxw";
    } else {
      if (h && *h == '/') cfg->home = CleanHost(h);
      else if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        cfg->home = CleanHost(pw->pw_dir);
      else cfg->home = "/";
      const char* xdg = getenv("XDG_CONFIG_HOME");
      if (xdg && *xdg == '/') cfg->config = CleanHost(xdg) + "/vlxw";
      else cfg->config = CleanHost(cfg->home + "/.config") + "/vlxw";
    }
    // This folder is also the root of the Windows drive, so it has to exist before paths are
    // resolved on it.
    MakeDirs(cfg->config);
    // Defaults: C: is the home folder and Z: the whole host tree. They must be set before
    // ReadDrivesIni, or they would overwrite the user's lines.
    cfg->roots[2] = cfg->home;
    cfg->roots[DOS_WINDOWS_DRIVE - 'A'] = cfg->config;
    cfg->roots[25] = "/";
    ReadDrivesIni(*cfg);
    return cfg;
  }();
  return *c;
}

// DriveRoot returns a reference, so its "no such drive" answer needs an object that outlives the
// call.
const std::string kEmpty;

}  // namespace

// Guards the Config and the listing cache. Resolve and the listing functions do not take it
// themselves, so their callers must hold it; being recursive, it may be taken again by the thread
// that has it.
std::recursive_mutex& StateLock() {
  static std::recursive_mutex mu;
  return mu;
}

const std::string& DriveRoot(int d) {
  if (d < 0 || d >= DOS_DRIVE_COUNT) return kEmpty;
  return TheConfig().roots[d];
}
bool DriveMapped(int d) { return !DriveRoot(d).empty(); }
const std::string& HomeFolder() { return TheConfig().home; }
const std::string& ConfigFolder() {
  const std::string& c = TheConfig().config;
  struct stat st{};
  if (stat(c.c_str(), &st) != 0) MakeDirs(c);  // removed while running: make it again
  return c;
}
int CurrentDrive() { return TheConfig().curDrive; }
void SetCurrentDrive(int d) { TheConfig().curDrive = d; }
// The index is not checked here, unlike in DriveRoot: d must be from 0 to DOS_DRIVE_COUNT - 1.
const std::vector<std::string>& CurrentDir(int d) { return TheConfig().curDir[d]; }
void SetCurrentDir(int d, std::vector<std::string> dir) { TheConfig().curDir[d] = std::move(dir); }

// ----- names -----

unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // In Windows-1252 these letters lie 32 above their capitals, as 0xE9 does above 0xC9. 0xF7 is
  // the division sign and has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // Letters outside the regular block. For 0xFF, subtracting 32 would give 0xDF, the sharp s,
  // instead of Y with diaeresis.
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

std::string UpperAnsi(std::string_view s) {
  std::string out(s);
  for (auto& ch : out) ch = static_cast<char>(UpperAnsi(static_cast<unsigned char>(ch)));
  return out;
}

bool DosNameChar(unsigned char c) {
  // Refuses controls and the space. Zero must be caught here, since strchr would find it as the
  // string's terminator.
  if (c < 0x21 || c == 0x7F) return false;
  return !strchr("\"*+,./:;<=>?[\\]|", c);
}

// Tells whether a host name can serve as a DOS name unchanged. It refuses what is too long where
// Normalize83 cuts it. "a.b.c" fails because its extension, "b.c", holds a dot.
bool Fits83(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is not a host name DOS shows
  for (unsigned char c : base) if (!DosNameChar(c)) return false;
  for (unsigned char c : ext) if (!DosNameChar(c)) return false;
  return true;
}

// Cuts a typed name to 8.3: "longfilename.text" gives "longfile.tex" in cut and "LONGFILE.TEX" in
// upper. The first is used to name new host files, the second to match listings. Neither is
// written on failure.
bool Normalize83(std::string_view typed, bool wild, std::string* upper, std::string* cut) {
  if (typed.empty() || typed == "." || typed == "..") return false;
  size_t dot = typed.find('.');
  std::string_view base = typed.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : typed.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return false;
  auto ok = [wild](unsigned char c) { return DosNameChar(c) || (wild && (c == '*' || c == '?')); };
  for (unsigned char c : base) if (!ok(c)) return false;
  for (unsigned char c : ext) if (!ok(c)) return false;
  // A name with no base, such as ".TXT", passes only as a wildcard pattern.
  if (base.empty() && !(wild && !ext.empty())) return false;
  std::string b(base.substr(0, 8)), e(ext.substr(0, 3));
  // An empty extension loses its dot, so "NAME." means "NAME".
  std::string c = e.empty() ? b : b + "." + e;
  if (cut) *cut = c;
  if (upper) *upper = UpperAnsi(c);
  return true;
}

namespace {

// The alias parts of a host name: the valid characters of its name (before
// the last dot) and of its extension, upper-cased.
void AliasParts(const std::string& ansi, std::string* base, std::string* ext) {
  // Without this, ".profile" would be all extension. Skipping the leading dots makes it the base
  // "PROFILE". A name of dots only ends up as "_".
  size_t start = ansi.find_first_not_of('.');
  std::string s = start == std::string::npos ? std::string{} : ansi.substr(start);
  size_t dot = s.rfind('.');
  std::string b = dot == std::string::npos ? s : s.substr(0, dot);
  std::string e = dot == std::string::npos ? std::string{} : s.substr(dot + 1);
  base->clear();
  ext->clear();
  // Invalid characters are dropped, not replaced: "My File.tar.gz" gives "MYFILETAR" and "GZ". The
  // base is not shortened here; the alias loop does that when it knows the number's length.
  for (unsigned char c : b) if (DosNameChar(c)) base->push_back(static_cast<char>(UpperAnsi(c)));
  for (unsigned char c : e)
    if (DosNameChar(c) && ext->size() < 3) ext->push_back(static_cast<char>(UpperAnsi(c)));
  if (base->empty()) *base = "_";
}

}  // namespace

namespace {

// Listings of recent folders. A listing is reused only while the folder's
// change time is unchanged and lies more than two seconds before the
// listing was taken: a later change then always moves the change time, even
// on file systems whose clock steps coarsely.
struct CachedListing {
  // Device and inode show when the same path has come to name a different folder.
  dev_t dev = 0;
  ino_t ino = 0;
  timespec ctime{};
  timespec mtime{};
  // Value of g_listingClock at the last use; the entry with the lowest one is evicted first.
  uint64_t used = 0;
  Listing entries;
};
constexpr size_t kCachedFolders = 32;
std::map<std::string, CachedListing>& ListingCache() {
  static auto* c = new std::map<std::string, CachedListing>;
  return *c;
}
uint64_t g_listingClock = 0;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool ListFolderUncached(const std::string& hostDir, std::vector<FolderEntry>* out);

}  // namespace

Listing ListFolderShared(const std::string& hostDir) {
  struct stat st{};
  // The times are taken before the folder is read. A change during the read then leaves older
  // times in the cache, and the next call reads again.
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto& cache = ListingCache();
  auto it = cache.find(hostDir);
  if (it != cache.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
      SameTime(it->second.ctime, st.st_ctim) && SameTime(it->second.mtime, st.st_mtim)) {
    it->second.used = ++g_listingClock;
    return it->second.entries;
  }
  auto fresh = std::make_shared<std::vector<FolderEntry>>();
  if (!ListFolderUncached(hostDir, fresh.get())) return nullptr;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Whole seconds are compared: a folder changed at second 100 counts as settled from second 103
  // on. A change time in the future is never settled.
  bool settled = st.st_ctim.tv_sec + 2 < now.tv_sec && st.st_mtim.tv_sec + 2 < now.tv_sec;
  // The caller still gets this listing, but it is not kept, and an outdated entry for the folder
  // goes too.
  if (!settled) {
    if (it != cache.end()) cache.erase(it);
    return fresh;
  }
  // Only a new path can grow the map, so refreshing an existing entry evicts nothing.
  if (cache.size() >= kCachedFolders && it == cache.end()) {
    auto oldest = cache.begin();
    for (auto c = cache.begin(); c != cache.end(); ++c)
      if (c->second.used < oldest->second.used) oldest = c;
    cache.erase(oldest);
  }
  CachedListing& c = cache[hostDir];
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.ctime = st.st_ctim;
  c.mtime = st.st_mtim;
  c.used = ++g_listingClock;
  // Cache and callers share one vector, so a listing still in use survives eviction.
  c.entries = fresh;
  return fresh;
}

// Gives the caller a copy of its own to change, leaving the cached listing alone.
bool ListFolder(const std::string& hostDir, std::vector<FolderEntry>* out) {
  Listing l = ListFolderShared(hostDir);
  if (!l) {
    out->clear();
    return false;
  }
  *out = *l;
  return true;
}

namespace {

bool ListFolderUncached(const std::string& hostDir, std::vector<FolderEntry>* out) {
  out->clear();
  DIR* d = opendir(hostDir.c_str());
  if (!d) return false;
  std::vector<std::pair<std::string, unsigned char>> names;
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    names.emplace_back(e->d_name, e->d_type);
  }
  closedir(d);
  // readdir promises no order. Sorting makes the same set of names yield the same aliases on each
  // read.
  std::sort(names.begin(), names.end());
  // DOS names already given out in this folder, shared by both passes to keep them unique.
  std::set<std::string> taken;
  out->resize(names.size());
  // Aliases wait until every fitting name is placed, so a host file really called "LONGFI~1" keeps
  // its name.
  std::vector<size_t> needAlias;
  for (size_t i = 0; i < names.size(); ++i) {
    FolderEntry& fe = (*out)[i];
    fe.host = names[i].first;
    unsigned char t = names[i].second;
    if (t == DT_DIR) {
      fe.isDir = true;
    } else if (t == DT_UNKNOWN || t == DT_LNK) {
      // stat follows links, so a link to a folder counts as a directory. A dangling link fails
      // here and stays a plain file.
      struct stat st{};
      fe.isDir = stat(JoinHost(hostDir, fe.host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // Of names differing only in case, the first in byte order wins: "README" keeps its name and
    // "readme" becomes "README~1".
    std::string ansi = Utf8ToWinAnsi(fe.host);
    // A name holding a character Windows-1252 lacks converts with '?', which
    // Fits83 refuses, so it gets an alias.
    if (Fits83(ansi) && WinAnsiToUtf8(ansi) == fe.host && taken.insert(UpperAnsi(ansi)).second)
      fe.dos = UpperAnsi(ansi);
    else
      needAlias.push_back(i);
  }
  // The next number to try per alias stem, so a folder of many similar long
  // names costs no more than one pass.
  std::map<std::string, unsigned> nextNumber;
  for (size_t i : needAlias) {
    FolderEntry& fe = (*out)[i];
    std::string base, ext;
    AliasParts(Utf8ToWinAnsi(fe.host), &base, &ext);
    unsigned& next = nextNumber[base.substr(0, 6) + "." + ext];
    if (next == 0) next = 1;
    for (unsigned n = next; n < 1000000; ++n) {
      std::string num = "~";  // appended: GCC 12 warns falsely on "~" + string
      num += std::to_string(n);
      // The stem shrinks as the number grows, to stay within 8 characters: "LONGFI~1", then
      // "LONGF~10". Shortened stems from different groups can meet, so each candidate is still
      // checked against taken.
      std::string cand = base.substr(0, std::min<size_t>(6, 8 - num.size())) + num;
      if (!ext.empty()) cand += "." + ext;
      if (taken.insert(cand).second) {
        fe.dos = cand;
        next = n + 1;
        break;
      }
    }
  }
  return true;
}

}  // namespace

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// ----- resolving -----

WORD Resolve(const char* dosPath, bool wild, Resolved* out) {
  *out = Resolved{};
  // A null path acts as an empty one and resolves to the current directory.
  std::string_view p(dosPath ? dosPath : "");
  int drive = CurrentDrive();
  if (p.size() >= 2 && p[1] == ':') {
    unsigned char l = static_cast<unsigned char>(p[0]);
    if (!isalpha(l)) return 15;
    drive = toupper(l) - 'A';
    p.remove_prefix(2);
  }
  if (!DriveMapped(drive)) return 15;
  out->drive = drive;
  std::vector<std::string> typed;  // names from the root, as written
  bool absolute = !p.empty() && (p[0] == '\\' || p[0] == '/');
  // "C:X" starts from that drive's own current directory, "C:\X" from its root.
  if (!absolute) typed = CurrentDir(drive);
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view part = p.substr(i, j - i);
    // Advanced before the continues below, which would otherwise repeat the same part forever.
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (typed.empty()) return 3;  // never above the drive's root
      typed.pop_back();
      continue;
    }
    typed.emplace_back(part);
  }
  std::string host = DriveRoot(drive);
  // The root has no last name, so lastDos and hostName stay empty and users must look at isRoot.
  if (typed.empty()) {
    out->isRoot = out->exists = out->isDir = true;
    out->hostDir = out->host = host;
    return 0;
  }
  // Every name but the last must be an existing directory. Names are matched against the listing's
  // DOS names, so a long host folder is reached by its alias, in any letter case.
  for (size_t k = 0; k + 1 < typed.size(); ++k) {
    std::string upper;
    if (!Normalize83(typed[k], false, &upper, nullptr)) return 3;
    Listing l = ListFolderShared(host);
    if (!l) return 3;
    const auto& entries = *l;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const FolderEntry& e) { return e.dos == upper; });
    if (it == entries.end() || !it->isDir) return 3;
    // host collects the real spelling while dirs collects the DOS one.
    host = JoinHost(host, it->host);
    out->dirs.push_back(upper);
  }
  out->hostDir = host;
  const std::string& last = typed.back();
  // With wild the last name is a pattern: only the folder is resolved, and exists, host and
  // hostName are left unset.
  if (wild) {
    if (!Normalize83(last, true, &out->lastDos, &out->lastTyped)) return 3;
    return 0;
  }
  if (!Normalize83(last, false, &out->lastDos, &out->lastTyped)) return 3;
  Listing l = ListFolderShared(host);
  if (!l) return 3;
  const auto& entries = *l;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const FolderEntry& e) { return e.dos == out->lastDos; });
  // A missing last name is no error: the result is 0 with exists false, and host names the file
  // that could be created, in the typed letter case but cut to 8.3.
  if (it != entries.end()) {
    out->exists = true;
    out->isDir = it->isDir;
    out->hostName = it->host;
  } else {
    out->hostName = WinAnsiToUtf8(out->lastTyped);
  }
  out->host = JoinHost(host, out->hostName);
  return 0;
}

std::string DosText(const Resolved& r) {
  std::string s(1, static_cast<char>('A' + r.drive));
  s += ":";
  for (auto& d : r.dirs) s += "\\" + d;
  if (!r.isRoot) s += "\\" + r.lastDos;
  if (r.isRoot) s += "\\";
  return s;
}

// notFound lets the caller choose what ENOENT means, such as 2 for a file or 3 for a path.
// Unlisted errors become 5, access denied.
WORD FromErrno(int e, WORD notFound) {
  switch (e) {
    case ENOENT: return notFound;
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return 5;
    case EEXIST: return 80;
    case ENOTEMPTY: return 5;
    case EMFILE: case ENFILE: return 4;
    case ENOSPC: case EDQUOT: return 39;
    case EBADF: return 6;
    case ENAMETOOLONG: return 3;
    case EXDEV: return 17;
    case EAGAIN: return 33;
    case EIO: return 29;
    default: return 5;
  }
}

}  // namespace windos

using namespace windos;

WINLAYER_API WORD DosPathToHost(const char* dosPath, char* host, size_t hostSize) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  Resolved r;
  if (WORD e = Resolve(dosPath, false, &r)) return e;
  // The extra byte is the terminator. On failure the buffer is left untouched.
  if (r.host.size() + 1 > hostSize) return 3;
  memcpy(host, r.host.c_str(), r.host.size() + 1);
  return 0;
}

WINLAYER_API WORD DosPathFromHost(const char* hostPath, char* dos, size_t dosSize) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  if (!hostPath || !*hostPath) return 3;
  std::string abs = hostPath;
  // A relative host path starts at the process's working directory, not at the DOS current
  // directory.
  if (abs[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 3;
    abs = std::string(cwd) + "/" + abs;
  }
  abs = CleanHost(abs);
  auto under = [](const std::string& path, const std::string& root) {
    if (root == "/") return true;
    // The character after the root must be '/', or the root "/data/a" would claim "/data/ab".
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
  };
  int best = -1;
  for (int d = 0; d < DOS_DRIVE_COUNT; ++d) {
    const std::string& root = DriveRoot(d);
    if (root.empty() || !under(abs, root)) continue;
    // The deepest root wins, so a file under home is named on C: although Z: holds it too. For
    // equal roots the lowest letter stays.
    if (best < 0 || root.size() > DriveRoot(best).size()) best = d;
  }
  if (best < 0) return 3;
  const std::string& root = DriveRoot(best);
  std::string rest = root == "/" ? abs.substr(1) : abs.substr(root.size());
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  std::string out(1, static_cast<char>('A' + best));
  out += ":";
  std::string dir = root;
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string name;
    if (Listing l = ListFolderShared(dir)) {
      auto it = std::find_if(l->begin(), l->end(), [&](const FolderEntry& e) { return e.host == parts[k]; });
      if (it != l->end()) name = it->dos;
    }
    if (name.empty()) {
      // Only the last name may be missing. It is then cut to 8.3, as Resolve does for a new file;
      // a missing folder ends the search.
      if (k + 1 != parts.size()) return 3;
      if (!Normalize83(Utf8ToWinAnsi(parts[k]), false, &name, nullptr)) return 3;
    }
    out += "\\" + name;
    dir = JoinHost(dir, parts[k]);
  }
  if (parts.empty()) out += "\\";
  if (out.size() + 1 > dosSize || out.size() + 1 > DOS_MAX_PATH) return 3;
  memcpy(dos, out.c_str(), out.size() + 1);
  return 0;
}

// Drives count from 1 here, so 3 is C:. Zero becomes -1, which DriveRoot answers with an empty
// root, giving error 15.
WINLAYER_API WORD DosDriveRootHost(int drive, char* host, size_t hostSize) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  const std::string& r = DriveRoot(drive - 1);
  if (r.empty() || r.size() + 1 > hostSize) return 15;
  memcpy(host, r.c_str(), r.size() + 1);
  return 0;
}

WINLAYER_API size_t DosWindowsDirectoryHost(char* host, size_t hostSize) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  const std::string& c = ConfigFolder();
  // Zero means the buffer is too small; otherwise the length comes back without the terminator.
  if (c.size() + 1 > hostSize) return 0;
  memcpy(host, c.c_str(), c.size() + 1);
  return c.size();
}

namespace {
UINT CopyAnswer(const char* text, LPSTR buffer, UINT size) {
  size_t n = strlen(text);
  // The three-character answer returns 3 when it fits, but 4, the size needed with its terminator,
  // when it does not. A result below size therefore means success.
  if (!buffer || n + 1 > size) return static_cast<UINT>(n + 1);
  memcpy(buffer, text, n + 1);
  return static_cast<UINT>(n);
}
}  // namespace

WINLAYER_API UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  // Called only for its side effect of making the folder again if it has gone.
  ConfigFolder();
  const char text[] = {DOS_WINDOWS_DRIVE, ':', '\\', 0};
  return CopyAnswer(text, buffer, size);
}

WINLAYER_API UINT GetSystemDirectory(LPSTR buffer, UINT size) { return GetWindowsDirectory(buffer, size); }
