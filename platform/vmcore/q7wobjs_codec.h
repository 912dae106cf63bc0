// The store's byte forms: a file's version data as the persistence module
// keeps it, and the snapshot records of undo. Little-endian; texts are a
// 16-bit length and their bytes; every count and length is checked against
// its limit and the bytes left before it is used.
#pragma once
#include <vmcore/q7wobjs.h>

#include <cstring>
#include <string>
#include <vector>

namespace objs {

// Limits of what a reader accepts.
constexpr size_t kMaxRanges = 8192;
constexpr size_t kMaxVersions = 4096;
constexpr size_t kMaxScenarios = 4096;
constexpr size_t kMaxReferences = 4096;
constexpr size_t kMaxCells = 65536;
constexpr size_t kMaxText = 1024;

class Writer {
 public:
  void Byte(BYTE b) { out_.push_back(static_cast<char>(b)); }
  void Word(WORD w) {
    Byte(LOBYTE(w));
    Byte(HIBYTE(w));
  }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const std::string& s) {
    size_t n = s.size() < kMaxText ? s.size() : kMaxText;
    Word(static_cast<WORD>(n));
    out_.append(s, 0, n);
  }
  void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  Reader(const void* p, size_t n) : p_(static_cast<const BYTE*>(p)), n_(p ? n : 0) {}
  bool ok() const { return ok_; }
  size_t left() const { return n_ - at_; }
  BYTE Byte() {
    if (!Need(1)) return 0;
    return p_[at_++];
  }
  WORD Word() {
    BYTE lo = Byte();
    return static_cast<WORD>(lo | (Byte() << 8));
  }
  DWORD Dword() {
    WORD lo = Word();
    return lo | (static_cast<DWORD>(Word()) << 16);
  }
  std::string Text(size_t max) {
    size_t n = Word();
    if (n > max || !Need(n)) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_ + at_), n);
    at_ += n;
    return s;
  }
  bool Raw(void* out, size_t n) {
    if (!Need(n)) return false;
    std::memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
  }
  // A count that is at most `max` and for which at least `minEach` bytes
  // each are left.
  size_t Count(size_t max, size_t minEach) {
    size_t n = Word();
    if (n > max || n * minEach > left()) {
      ok_ = false;
      return 0;
    }
    return n;
  }
  void Fail() { ok_ = false; }

 private:
  bool Need(size_t n) {
    if (!ok_ || n > left()) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const BYTE* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

// User names stand for user ids in the byte forms, so that what one process
// wrote reads the same in another.
struct Users {
  virtual ~Users() = default;
  virtual std::string NameOf(WORD id) const = 0;
  virtual WORD IdOf(const std::string& name) = 0;
};

void PutCells(Writer& w, const std::vector<ObjsCell>& cells);
bool GetCells(Reader& r, std::vector<ObjsCell>* cells);
void PutVersion(Writer& w, const ObjsVersion& v, const Users& users);
bool GetVersion(Reader& r, ObjsVersion* v, Users& users);
void PutScenario(Writer& w, const ObjsScenario& s, const Users& users);
bool GetScenario(Reader& r, ObjsScenario* s, Users& users);

// The version data of a file, and its reading back into an empty file
// object (false: the bytes are damaged; what was read is left for the caller
// to drop).
constexpr char kFileMagic[4] = {'V', 'M', 'O', 'B'};
constexpr WORD kFileFormat = 1;
std::string SaveFile(const ObjsFile& f, const Users& users);
bool LoadFile(const void* bytes, size_t size, ObjsFile* f, Users& users);
void FreeContent(ObjsFile* f);

}  // namespace objs
