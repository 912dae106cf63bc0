// Profile (INI) files with Windows' rules.
//
// Each call reads the file afresh, so programs that share a file (WIN.INI
// above all) see each other's writes at once. A write rewrites the whole
// file into a temporary file beside it and renames that over the old one:
// readers see the old file or the new one, never half of either. Writers of
// one folder take turns under a lock on the folder.
#include <win/kernel.h>

#include "kansi.h"
#include "kdos.h"
#include "spool.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::mutex gWriteMu;  // one writer of this program at a time

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The host path of a profile file name: without a path part it is in the
// Windows directory.
bool resolve(const char* file, std::string& host) {
  if (!file || !*file) return false;
  const std::string name(file);
  if (name.find_first_of("\\/:") == std::string::npos) return kdos::HostInWindowsDir(name, host);
  return kdos::HostFromDos(name, host);
}

// Reads the file's lines (CRLF or LF). A missing file has none.
bool readLines(const std::string& host, Lines& lines) {
  lines.clear();
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return errno == ENOENT;
  std::string data;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  // A DOS end-of-file mark ends the text.
  const size_t eof = data.find('\x1A');
  if (eof != std::string::npos) data.resize(eof);
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    // A NUL ends the line's text, as it ends a string for the callers.
    const size_t nul = data.find('\0', start);
    if (nul < stop) stop = nul;
    lines.emplace_back(data, start, stop - start);
    start = end + 1;
  }
  return true;
}

bool writeLines(const std::string& host, const Lines& lines) {
  std::string data;
  for (const std::string& l : lines) {
    data += l;
    data += "\r\n";
  }
  const size_t cut = host.rfind('/');
  const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : host.substr(0, cut));
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  flock(dirFd, LOCK_EX);
  mode_t mode = 0666;
  struct stat st;
  if (stat(host.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const std::string temp = host + ".~" + std::to_string(getpid()) + "~";
  bool ok = false;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd >= 0) {
    size_t done = 0;
    while (done < data.size()) {
      const ssize_t w = write(fd, data.data() + done, data.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ok = done == data.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), host.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
  }
  flock(dirFd, LOCK_UN);
  close(dirFd);
  return ok;
}

// The section name of a header line "[name]", or false.
bool headerName(const std::string& line, std::string_view& name) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  const size_t close = t.find(']');
  name = trim(close == std::string_view::npos ? t : t.substr(0, close));
  return true;
}

// The key and value of an entry line "key=value", or false.
bool entry(const std::string& line, std::string_view& key, std::string_view& value) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(t.substr(0, eq));
  value = trim(t.substr(eq + 1));
  return true;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Index of the first header of `section`, or lines.size().
size_t findSection(const Lines& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (headerName(lines[i], name) && kansi::EqualNoCase(name, section)) return i;
  }
  return lines.size();
}

size_t sectionEnd(const Lines& lines, size_t header) {
  std::string_view name;
  size_t i = header + 1;
  while (i < lines.size() && !headerName(lines[i], name)) ++i;
  return i;
}

// Index of the entry `key` in the section starting at `header`, or npos.
size_t findKey(const Lines& lines, size_t header, std::string_view key) {
  const size_t end = sectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (entry(lines[i], k, v) && kansi::EqualNoCase(k, key)) return i;
  }
  return std::string::npos;
}

int copyValue(std::string_view v, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t n = v.size() < static_cast<size_t>(size - 1) ? v.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, v.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Names, each NUL-ended, and one more NUL; a list that does not fit is cut
// and ended by two NULs.
int copyList(const std::vector<std::string>& names, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string list;
  for (const std::string& n : names) {
    list += n;
    list.push_back('\0');
  }
  const size_t room = static_cast<size_t>(size);
  if (list.size() + 1 <= room) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    if (list.empty() && room > 1) buffer[1] = 0;
    return static_cast<int>(list.size());
  }
  if (room < 2) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, list.data(), room - 2);
  buffer[room - 2] = 0;
  buffer[room - 1] = 0;
  return size - 2;
}

void addUnique(std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names)
    if (kansi::EqualNoCase(n, name)) return;
  names.emplace_back(name);
}

enum class Part { Section, Key, Value };

// Text that would change the file's structure (split a line, end a header
// early, or turn a key into a comment or header) cannot be written.
bool writable(const char* s, Part part) {
  if (!s) return true;
  for (const char* p = s; *p; ++p) {
    if (*p == '\r' || *p == '\n' || *p == '\x1A') return false;
    if (part == Part::Key && *p == '=') return false;
    if (part == Part::Section && *p == ']') return false;
  }
  if (part == Part::Key) {
    const std::string_view k = trim(s);
    if (k.empty() || k.front() == ';' || k.front() == '[') return false;
  }
  return true;
}

}  // namespace

WINLAYER_API int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size,
                                         LPCSTR file) {
  if (!buffer || size <= 0) return 0;
  std::string host;
  Lines lines;
  if (!resolve(file, host) || !readLines(host, lines)) lines.clear();

  if (!section) {
    std::vector<std::string> names;
    for (const std::string& l : lines) {
      std::string_view name;
      if (headerName(l, name)) addUnique(names, name);
    }
    return copyList(names, buffer, size);
  }
  const size_t header = findSection(lines, trim(section));
  if (!key) {
    std::vector<std::string> names;
    if (header < lines.size()) {
      const size_t end = sectionEnd(lines, header);
      for (size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (entry(lines[i], k, v)) addUnique(names, k);
      }
    }
    return copyList(names, buffer, size);
  }
  if (header < lines.size()) {
    const size_t at = findKey(lines, header, trim(key));
    if (at != std::string::npos) {
      std::string_view k, v;
      entry(lines[at], k, v);
      return copyValue(unquote(v), buffer, size);
    }
  }
  std::string_view d = def ? def : "";
  while (!d.empty() && isBlank(d.back())) d.remove_suffix(1);
  return copyValue(d, buffer, size);
}

WINLAYER_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(def);
  // A value no one can mistake for a number marks a missing key.
  static const char kMissing[] = "\x01";
  char value[64];
  GetPrivateProfileString(section, key, kMissing, value, sizeof value, file);
  if (std::strcmp(value, kMissing) == 0) return static_cast<UINT>(def);
  const char* p = value;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  uint32_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + static_cast<uint32_t>(*p - '0');
  return static_cast<UINT>(negative ? 0u - n : n);
}

WINLAYER_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section) return !key && !value;  // all NULL: flush, and nothing waits for one
  if (!writable(section, Part::Section) || !writable(key, Part::Key) || !writable(value, Part::Value)) return FALSE;
  std::string host;
  if (!resolve(file, host)) return FALSE;

  std::lock_guard<std::mutex> lock(gWriteMu);
  Lines lines;
  if (!readLines(host, lines)) return FALSE;
  const std::string_view sec = trim(section);
  size_t header = findSection(lines, sec);

  if (!key) {
    // Every copy of the section goes, so that none shows through later.
    bool changed = false;
    while (header < lines.size()) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                  lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(lines, header)));
      changed = true;
      header = findSection(lines, sec);
    }
    return changed ? writeLines(host, lines) : TRUE;
  }

  const std::string_view k = trim(key);
  if (!value) {
    if (header == lines.size()) return TRUE;
    bool changed = false;
    for (size_t at; (at = findKey(lines, header, k)) != std::string::npos;) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
      changed = true;
    }
    return changed ? writeLines(host, lines) : TRUE;
  }

  if (header == lines.size()) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    std::string heading = "[";  // appended: GCC 12 warns falsely on "[" + string
    heading += sec;
    heading += ']';
    lines.push_back(heading);
    lines.push_back(std::string(k) + "=" + value);
    return writeLines(host, lines);
  }
  const size_t at = findKey(lines, header, k);
  if (at != std::string::npos) {
    std::string_view oldKey, oldValue;
    entry(lines[at], oldKey, oldValue);
    std::string line = std::string(oldKey) + "=" + value;
    if (line == lines[at]) return TRUE;
    lines[at] = std::move(line);
    return writeLines(host, lines);
  }
  // After the section's last line that is not blank.
  size_t insert = sectionEnd(lines, header);
  while (insert > header + 1 && trim(lines[insert - 1]).empty()) --insert;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), std::string(k) + "=" + value);
  return writeLines(host, lines);
}

namespace {

// A queue name that can stand as a WIN.INI key and as a port in a
// "devices" value.
bool iniName(const std::string& n) { return n.find_first_of("=[];,\"") == std::string::npos; }

// A Windows directory whose WIN.INI names no printers gets those of this
// machine, as Setup would have installed them: a PostScript printer that
// prints to files and one on each host print queue, the default one (or
// the file printer) as the default printer. It happens only while WIN.INI
// has no [devices] at all, so the user's own entries are never touched.
void printersInstall() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string host;
  Lines lines;
  if (!resolve("WIN.INI", host) || !readLines(host, lines)) return;
  if (findSection(lines, "devices") != lines.size()) return;
  const std::string fileKey = "PostScript Printer";
  WritePrivateProfileString("devices", fileKey.c_str(), "PSCRIPT,FILE:", "WIN.INI");
  std::string device = fileKey + ",PSCRIPT,FILE:";
  const std::string preferred = spool::DefaultQueue();
  for (const std::string& q : spool::QueueNames()) {
    if (!iniName(q)) continue;
    WritePrivateProfileString("devices", q.c_str(), ("PSCRIPT," + q + ":").c_str(), "WIN.INI");
    if (q == preferred) device = q + ",PSCRIPT," + q + ":";
  }
  char now[256] = "";
  GetPrivateProfileString("windows", "device", "", now, sizeof now, "WIN.INI");
  if (!now[0]) WritePrivateProfileString("windows", "device", device.c_str(), "WIN.INI");
}

bool namesPrinters(LPCSTR section) {
  return section && (strcasecmp(section, "devices") == 0 || strcasecmp(section, "windows") == 0);
}

}  // namespace

WINLAYER_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size) {
  if (namesPrinters(section)) printersInstall();
  return GetPrivateProfileString(section, key, def, buffer, size, "WIN.INI");
}

WINLAYER_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int def) {
  return GetPrivateProfileInt(section, key, def, "WIN.INI");
}

WINLAYER_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}
