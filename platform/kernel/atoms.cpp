// Local and global atoms.
//
// Both kinds share one table type; the global atoms go through a backend the
// desktop service may replace, so that the programs of one desktop share
// them (DDE and the start-up handshake pass global atoms between programs).
#include <win/kernel.h>

#include "kansi.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kMaxAtomName = 255;
constexpr ATOM kFirstStringAtom = MAXINTATOM;

class AtomTable {
 public:
  ATOM add(const char* name) {
    std::lock_guard<std::mutex> lock(mu_);
    const std::string key = fold(name);
    auto it = byName_.find(key);
    if (it != byName_.end()) {
      ++entries_[static_cast<size_t>(it->second - kFirstStringAtom)].refs;
      return it->second;
    }
    ATOM atom = freeSlot();
    if (!atom) return 0;
    Entry& e = entries_[static_cast<size_t>(atom - kFirstStringAtom)];
    e.name = name;
    e.refs = 1;
    byName_[key] = atom;
    return atom;
  }

  ATOM find(const char* name) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = byName_.find(fold(name));
    return it == byName_.end() ? 0 : it->second;
  }

  ATOM remove(ATOM atom) {
    std::lock_guard<std::mutex> lock(mu_);
    Entry* e = entry(atom);
    if (!e) return atom;
    if (--e->refs == 0) {
      byName_.erase(fold(e->name.c_str()));
      e->name.clear();
      free_.push_back(atom);
    }
    return 0;
  }

  UINT name(ATOM atom, char* buffer, int size) {
    std::lock_guard<std::mutex> lock(mu_);
    Entry* e = entry(atom);
    if (!e) return 0;
    return copyOut(e->name, buffer, size);
  }

  static UINT copyOut(const std::string& s, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const size_t n = s.size() < static_cast<size_t>(size - 1) ? s.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
  }

 private:
  struct Entry {
    std::string name;
    unsigned refs = 0;
  };

  static std::string fold(const char* name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(kansi::Lower(static_cast<unsigned char>(c)));
    return key;
  }

  Entry* entry(ATOM atom) {
    if (atom < kFirstStringAtom) return nullptr;
    const size_t slot = static_cast<size_t>(atom - kFirstStringAtom);
    if (slot >= entries_.size()) return nullptr;
    Entry& e = entries_[slot];
    return e.refs ? &e : nullptr;
  }

  // Freed atoms are reused oldest first, so a stale atom is rarely
  // mistaken for a new one soon after.
  ATOM freeSlot() {
    if (!free_.empty()) {
      const ATOM atom = free_.front();
      free_.pop_front();
      return atom;
    }
    if (entries_.size() >= kStringAtoms) return 0;
    entries_.emplace_back();
    return static_cast<ATOM>(kFirstStringAtom + entries_.size() - 1);
  }

  static constexpr size_t kStringAtoms = 0x10000 - kFirstStringAtom;
  std::mutex mu_;
  std::vector<Entry> entries_;
  std::deque<ATOM> free_;
  std::unordered_map<std::string, ATOM> byName_;
};

AtomTable& localAtoms() {
  static AtomTable* t = new AtomTable;
  return *t;
}

AtomTable& globalAtoms() {
  static AtomTable* t = new AtomTable;
  return *t;
}

ATOM defaultGlobalAdd(const char* name) { return globalAtoms().add(name); }
ATOM defaultGlobalFind(const char* name) { return globalAtoms().find(name); }
ATOM defaultGlobalRemove(ATOM atom) { return globalAtoms().remove(atom); }
UINT defaultGlobalName(ATOM atom, char* buffer, int size) { return globalAtoms().name(atom, buffer, size); }

constexpr GlobalAtomBackend kDefaultBackend = {defaultGlobalAdd, defaultGlobalFind, defaultGlobalRemove,
                                               defaultGlobalName};

std::mutex gBackendMu;
GlobalAtomBackend gBackend = kDefaultBackend;

GlobalAtomBackend backend() {
  std::lock_guard<std::mutex> lock(gBackendMu);
  return gBackend;
}

// What a name stands for before any table is asked.
enum class NameKind { Bad, Integer, String };

NameKind classify(const char* name, ATOM* integer) {
  if (!name) return NameKind::Bad;
  if (IS_INTRESOURCE(name)) {
    *integer = RESOURCE_ID(name);
    return *integer != 0 && *integer < MAXINTATOM ? NameKind::Integer : NameKind::Bad;
  }
  const size_t len = std::strlen(name);
  if (len == 0 || len > kMaxAtomName) return NameKind::Bad;
  if (name[0] == '#' && len > 1) {
    unsigned value = 0;
    size_t i = 1;
    for (; i < len && name[i] >= '0' && name[i] <= '9' && value < MAXINTATOM; ++i)
      value = value * 10 + static_cast<unsigned>(name[i] - '0');
    if (i == len) {
      *integer = static_cast<ATOM>(value);
      return value != 0 && value < MAXINTATOM ? NameKind::Integer : NameKind::Bad;
    }
  }
  return NameKind::String;
}

UINT integerName(ATOM atom, char* buffer, int size) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "#" + string.
  std::string name = "#";
  name += std::to_string(atom);
  return AtomTable::copyOut(name, buffer, size);
}

template <typename AddFn>
ATOM addWith(const char* name, AddFn add) {
  ATOM integer = 0;
  switch (classify(name, &integer)) {
    case NameKind::Bad: return 0;
    case NameKind::Integer: return integer;
    case NameKind::String: return add(name);
  }
  return 0;
}

}  // namespace

WINLAYER_API ATOM AddAtom(LPCSTR name) {
  return addWith(name, [](const char* n) { return localAtoms().add(n); });
}

WINLAYER_API ATOM FindAtom(LPCSTR name) {
  return addWith(name, [](const char* n) { return localAtoms().find(n); });
}

WINLAYER_API ATOM DeleteAtom(ATOM atom) {
  if (atom == 0) return 0;
  if (atom < MAXINTATOM) return 0;
  return localAtoms().remove(atom);
}

WINLAYER_API UINT GetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (atom == 0) return 0;
  if (atom < MAXINTATOM) return integerName(atom, buffer, size);
  return localAtoms().name(atom, buffer, size);
}

WINLAYER_API BOOL InitAtomTable(int) { return TRUE; }

WINLAYER_API ATOM GlobalAddAtom(LPCSTR name) {
  return addWith(name, [](const char* n) { return backend().add(n); });
}

WINLAYER_API ATOM GlobalFindAtom(LPCSTR name) {
  return addWith(name, [](const char* n) { return backend().find(n); });
}

WINLAYER_API ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom == 0) return 0;
  if (atom < MAXINTATOM) return 0;
  return backend().remove(atom);
}

WINLAYER_API UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (atom == 0) return 0;
  if (atom < MAXINTATOM) return integerName(atom, buffer, size);
  return backend().getName(atom, buffer, size);
}

WINLAYER_API void KernelSetGlobalAtomBackend(const GlobalAtomBackend* b) {
  std::lock_guard<std::mutex> lock(gBackendMu);
  gBackend = (b && b->add && b->find && b->remove && b->getName) ? *b : kDefaultBackend;
}
