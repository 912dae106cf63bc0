// The registration database: one text file, REG.DAT in the Windows
// directory, read afresh by every call so that the desktop's programs see
// each other's keys at once.
//
// The file is ours: a first line "VLXREG 1", then one line per key, its path
// from the classes root, a tab and its value, each with '%', tab, CR, LF and
// the other control bytes written as %XX. Parents come before their
// children and children keep the order they were made in, which is the
// order RegEnumKey gives.
//
// Readers hold a shared lock on the folder's lock file, a change holds it
// exclusively from its read to the rename of the new file, so two programs
// changing keys at once both keep their change. A file that does not read
// as above is refused with ERROR_BADDB and moved aside to REG.BAD, so that
// the next change starts a sound database instead of building on it.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/shellapi.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char kHeader[] = "VLXREG 1";
constexpr char kFileName[] = "REG.DAT";
constexpr char kAsideName[] = "REG.BAD";
constexpr char kLockName[] = "REG.LCK";
// Far beyond what programs write here; a larger file is not a database.
constexpr size_t kFileMax = 1 << 20;

struct Key {
  std::string name;
  std::string value;
  std::vector<std::unique_ptr<Key>> children;
};

using Path = std::vector<std::string>;

std::mutex gMu;                    // the handle table and this program's turns
std::map<HKEY, Path> gHandles;     // open keys by handle, as paths from the root
HKEY gNextHandle = 0x100;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

Key* Child(Key* k, const std::string& name) {
  for (auto& c : k->children)
    if (SameName(c->name, name)) return c.get();
  return nullptr;
}

std::string HostInWinDir(const char* name) {
  char dir[DOS_MAX_PATH + 1];
  UINT n = GetWindowsDirectory(dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return {};
  std::string dos(dir, n);
  if (dos.back() != '\\') dos += '\\';
  dos += name;
  WORD err = 0;
  std::string host = DosPathToHostString(dos.c_str(), &err);
  return err == 0 ? host : std::string();
}

// --- the file's text -------------------------------------------------------

void Escape(const std::string& s, std::string& out) {
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size()) return false;
      auto digit = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      char d = char(hi * 16 + lo);
      if (d == '\0') return false;   // a NUL would end the text early
      out += d;
      i += 2;
    } else if (c < 0x20) {
      return false;
    } else {
      out += char(c);
    }
  }
  return true;
}

void Write(const Key& k, const std::string& prefix, std::string& out) {
  for (const auto& c : k.children) {
    std::string path = prefix.empty() ? std::string() : prefix + "\\";
    std::string name;
    Escape(c->name, name);
    path += name;
    out += path;
    out += '\t';
    Escape(c->value, out);
    out += "\r\n";
    Write(*c, path, out);
  }
}

// Parses the file's bytes into root. False when they are not a database.
bool Parse(const std::string& data, Key& root) {
  root.children.clear();
  if (data.empty()) return true;
  size_t start = 0;
  bool first = true;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) return false;   // every line ends
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    std::string line = data.substr(start, stop - start);
    start = end + 1;
    if (first) {
      if (line != kHeader) return false;
      first = false;
      continue;
    }
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return false;
    std::string value;
    if (!Unescape(line.substr(tab + 1), value)) return false;
    std::string pathText = line.substr(0, tab);
    Key* parent = &root;
    size_t p = 0;
    for (;;) {
      size_t slash = pathText.find('\\', p);
      std::string part = pathText.substr(p, slash == std::string::npos ? std::string::npos : slash - p);
      std::string name;
      if (part.empty() || !Unescape(part, name) || name.find('\\') != std::string::npos) return false;
      Key* c = Child(parent, name);
      if (slash == std::string::npos) {
        if (c != nullptr) return false;   // a key listed twice
        auto k = std::make_unique<Key>();
        k->name = name;
        k->value = value;
        parent->children.push_back(std::move(k));
        break;
      }
      if (c == nullptr) return false;     // a child before its parent
      parent = c;
      p = slash + 1;
    }
  }
  return !first;
}

// --- one call's view of the database ----------------------------------------

class Database {
 public:
  // Takes the folder's lock (exclusive for a change) and reads the file.
  LONG Open(bool change) {
    host_ = HostInWinDir(kFileName);
    std::string lock = HostInWinDir(kLockName);
    if (host_.empty() || lock.empty()) return ERROR_CANTOPEN;
    lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return ERROR_CANTOPEN;
    while (flock(lockFd_, change ? LOCK_EX : LOCK_SH) != 0)
      if (errno != EINTR) return ERROR_CANTOPEN;
    FILE* f = std::fopen(host_.c_str(), "rb");
    if (f == nullptr) return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
    std::string data;
    char buf[8192];
    size_t n;
    bool tooBig = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      if (data.size() + n > kFileMax) {
        tooBig = true;
        break;
      }
      data.append(buf, n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return ERROR_CANTREAD;
    if (tooBig || !Parse(data, root_)) {
      root_.children.clear();
      std::string aside = HostInWinDir(kAsideName);
      if (!aside.empty()) std::rename(host_.c_str(), aside.c_str());
      return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
  }

  ~Database() {
    if (lockFd_ >= 0) close(lockFd_);   // closing drops the lock
  }

  // Writes the whole database by a temporary file, flushed and renamed over
  // the old one: readers see the old file or the new one, never half.
  LONG Save() {
    std::string data = kHeader;
    data += "\r\n";
    Write(root_, std::string(), data);
    std::string temp = host_ + ".~" + std::to_string(getpid()) + "~";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return ERROR_CANTWRITE;
    size_t done = 0;
    while (done < data.size()) {
      ssize_t w = write(fd, data.data() + done, data.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += size_t(w);
    }
    bool ok = done == data.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), host_.c_str()) == 0;
    if (!ok) {
      unlink(temp.c_str());
      return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
  }

  Key* Find(const Path& path) {
    Key* k = &root_;
    for (const auto& part : path) {
      k = Child(k, part);
      if (k == nullptr) return nullptr;
    }
    return k;
  }

  Key* Make(const Path& path) {
    Key* k = &root_;
    for (const auto& part : path) {
      Key* c = Child(k, part);
      if (c == nullptr) {
        auto made = std::make_unique<Key>();
        made->name = part;
        c = made.get();
        k->children.push_back(std::move(made));
      }
      k = c;
    }
    return k;
  }

  bool Remove(const Path& path) {
    if (path.empty()) return false;
    Path parentPath(path.begin(), path.end() - 1);
    Key* parent = Find(parentPath);
    if (parent == nullptr) return false;
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
      if (SameName((*it)->name, path.back())) {
        parent->children.erase(it);
        return true;
      }
    }
    return false;
  }

 private:
  std::string host_;
  int lockFd_ = -1;
  Key root_;
};

// The path of an open key followed by subKey; false for an unknown handle.
// Empty parts (a leading, trailing or doubled backslash) name nothing.
bool Resolve(HKEY key, LPCSTR subKey, Path& path) {
  if (key == HKEY_CLASSES_ROOT) {
    path.clear();
  } else {
    auto it = gHandles.find(key);
    if (it == gHandles.end()) return false;
    path = it->second;
  }
  if (subKey == nullptr) return true;
  const char* p = subKey;
  while (*p != '\0') {
    const char* e = std::strchr(p, '\\');
    size_t n = e != nullptr ? size_t(e - p) : std::strlen(p);
    if (n > 0) path.emplace_back(p, n);
    if (e == nullptr) break;
    p = e + 1;
  }
  return true;
}

HKEY NewHandle(const Path& path) {
  while (gHandles.count(gNextHandle) != 0 || gNextHandle <= HKEY_CLASSES_ROOT) ++gNextHandle;
  HKEY h = gNextHandle++;
  gHandles[h] = path;
  return h;
}

void CopyCut(const std::string& text, LPSTR out, size_t size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

LONG OpenOrCreate(HKEY key, LPCSTR subKey, PHKEY result, bool create) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(gMu);
  Path path;
  if (!Resolve(key, subKey, path)) return ERROR_BADKEY;
  Database db;
  LONG r = db.Open(create);
  if (r != ERROR_SUCCESS) return r;
  if (db.Find(path) == nullptr) {
    if (!create) return ERROR_BADKEY;
    db.Make(path);
    if ((r = db.Save()) != ERROR_SUCCESS) return r;
  }
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return OpenOrCreate(key, subKey, result, false); }

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) { return OpenOrCreate(key, subKey, result, true); }

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> g(gMu);
  return gHandles.erase(key) != 0 ? ERROR_SUCCESS : ERROR_BADKEY;
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  std::lock_guard<std::mutex> g(gMu);
  Path path;
  if (!Resolve(key, subKey, path)) return ERROR_BADKEY;
  if (path.empty()) return ERROR_ACCESS_DENIED;   // the root stays
  Database db;
  LONG r = db.Open(true);
  if (r != ERROR_SUCCESS) return r;
  if (!db.Remove(path)) return ERROR_BADKEY;
  return db.Save();
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR value, DWORD) {
  if (type != REG_SZ || value == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(gMu);
  Path path;
  if (!Resolve(key, subKey, path)) return ERROR_BADKEY;
  if (path.empty()) return ERROR_ACCESS_DENIED;   // the root has no value
  Database db;
  LONG r = db.Open(true);
  if (r != ERROR_SUCCESS) return r;
  db.Make(path)->value = value;
  return db.Save();
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size) {
  if (size == nullptr || (value != nullptr && *size <= 0)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(gMu);
  Path path;
  if (!Resolve(key, subKey, path)) return ERROR_BADKEY;
  Database db;
  LONG r = db.Open(false);
  if (r != ERROR_SUCCESS) return r;
  Key* k = db.Find(path);
  if (k == nullptr || path.empty()) return ERROR_BADKEY;
  if (value == nullptr) {
    *size = LONG(k->value.size() + 1);
    return ERROR_SUCCESS;
  }
  CopyCut(k->value, value, size_t(*size));
  *size = LONG(std::strlen(value) + 1);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
  if (name == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(gMu);
  Path path;
  if (!Resolve(key, nullptr, path)) return ERROR_BADKEY;
  Database db;
  LONG r = db.Open(false);
  if (r != ERROR_SUCCESS) return r;
  Key* k = db.Find(path);
  if (k == nullptr || index >= k->children.size()) return ERROR_BADKEY;
  CopyCut(k->children[index]->name, name, size);
  return ERROR_SUCCESS;
}
