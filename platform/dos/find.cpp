// Find first / find next (4Eh/4Fh) over the find area set by 1Ah.
//
// The reserved 21 bytes of the find area hold the search as DOS keeps it:
// byte 0 the drive (1 = A), bytes 1-11 the pattern in its 11-character
// padded form, byte 12 the attribute mask, bytes 13-14 the index of the next
// entry, bytes 15-18 the number of the layer's search record (which keeps
// the folder listing taken at find first).
#include "dosint.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace windos {
namespace {

constexpr size_t kMaxSearches = 64;  // DOS has no find-close: old searches are dropped

struct Search {
  std::string hostDir;
  std::vector<FolderEntry> entries;  // "." and ".." first in a subfolder
};

struct FindState {
  DosFindArea own{};
  void* dta = &own;
  DWORD nextId = 1;
  std::map<DWORD, Search> searches;
};
FindState& TheFind() {
  static FindState* s = new FindState;
  return *s;
}

// The 11-character padded form of a name or pattern: name in 8, extension
// in 3, '*' filling the rest of its part with '?'.
std::string Padded(const std::string& upper) {
  std::string out(11, ' ');
  if (upper == "." || upper == "..") {
    out.replace(0, upper.size(), upper);
    return out;
  }
  size_t dot = upper.find('.');
  std::string base = upper.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string{} : upper.substr(dot + 1);
  auto fill = [&](const std::string& part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t k = i; k < width; ++k) out[at + k] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool Matches(const std::string& padPattern, const std::string& dosName) {
  std::string n = Padded(dosName);
  for (size_t i = 0; i < 11; ++i)
    if (padPattern[i] != '?' && padPattern[i] != n[i]) return false;
  return true;
}

// Fills the find area with the next matching entry from `index` on; 0 or 18.
WORD Advance(DosFindArea* area, const Search& s, const std::string& pattern, BYTE mask, size_t index) {
  for (size_t i = index; i < s.entries.size(); ++i) {
    const FolderEntry& e = s.entries[i];
    if (!Matches(pattern, e.dos)) continue;
    std::string host = e.dos == "." ? s.hostDir : e.dos == ".." ? std::string() : JoinHost(s.hostDir, e.host);
    if (e.dos == "..") {
      size_t slash = s.hostDir.rfind('/');
      host = slash == 0 ? "/" : s.hostDir.substr(0, slash);
    }
    struct stat st{};
    if (stat(host.c_str(), &st) != 0) continue;  // gone since the listing
    BYTE attr = HostAttributes(host, st);
    // Hidden, system and folder entries need their bits in the mask;
    // read-only and archive never hide an entry.
    if (attr & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY) & ~mask) continue;
    area->attribute = attr;
    DosFromTime(st.st_mtime, &area->time, &area->date);
    area->size = S_ISDIR(st.st_mode) ? 0 : static_cast<DWORD>(st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : st.st_size);
    std::memset(area->name, 0, sizeof area->name);
    std::memcpy(area->name, e.dos.data(), std::min<size_t>(e.dos.size(), 12));
    WORD next = static_cast<WORD>(std::min<size_t>(i + 1, 0xFFFF));
    std::memcpy(&area->reserved[13], &next, 2);
    return 0;
  }
  WORD end = 0xFFFF;
  std::memcpy(&area->reserved[13], &end, 2);
  return 18;
}

}  // namespace
}  // namespace windos

using namespace windos;

WINLAYER_API void DosSetDta(void* dta) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  FindState& f = TheFind();
  f.dta = dta ? dta : &f.own;
}

WINLAYER_API void* DosGetDta() {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  return TheFind().dta;
}

WINLAYER_API WORD DosFindFirst(const char* pattern, WORD attrMask) {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  FindState& f = TheFind();
  auto* area = static_cast<DosFindArea*>(f.dta);
  std::memset(area, 0, sizeof *area);
  Resolved r;
  if (WORD e = Resolve(pattern, true, &r)) return Fail(e);
  if (r.isRoot) return Fail(3);
  BYTE mask = static_cast<BYTE>(attrMask);
  if (mask == DOS_ATTR_VOLUME) return Fail(18);  // no volume labels here
  bool wild = r.lastDos.find_first_of("*?") != std::string::npos;
  Search s;
  s.hostDir = r.hostDir;
  if (!r.dirs.empty()) {
    s.entries.push_back({"", ".", true});
    s.entries.push_back({"", "..", true});
  }
  std::vector<FolderEntry> listed;
  if (!ListFolder(r.hostDir, &listed)) return Fail(3);
  s.entries.insert(s.entries.end(), listed.begin(), listed.end());
  std::string pad = Padded(r.lastDos);
  area->reserved[0] = static_cast<BYTE>(r.drive + 1);
  std::memcpy(&area->reserved[1], pad.data(), 11);
  area->reserved[12] = mask;
  DWORD id = f.nextId++;
  if (f.nextId == 0) f.nextId = 1;
  std::memcpy(&area->reserved[15], &id, 4);
  WORD e = Advance(area, s, pad, mask, 0);
  if (e) return Fail(wild ? 18 : 2);
  f.searches.emplace(id, std::move(s));
  while (f.searches.size() > kMaxSearches) f.searches.erase(f.searches.begin());
  return 0;
}

WINLAYER_API WORD DosFindNext() {
  std::lock_guard<std::recursive_mutex> g(StateLock());
  FindState& f = TheFind();
  auto* area = static_cast<DosFindArea*>(f.dta);
  DWORD id = 0;
  WORD next = 0;
  std::memcpy(&id, &area->reserved[15], 4);
  std::memcpy(&next, &area->reserved[13], 2);
  auto it = f.searches.find(id);
  if (it == f.searches.end() || next == 0xFFFF) return Fail(18);
  std::string pad(reinterpret_cast<const char*>(&area->reserved[1]), 11);
  WORD e = Advance(area, it->second, pad, area->reserved[12], next);
  if (e) {
    f.searches.erase(it);
    return Fail(18);
  }
  return 0;
}
