/*
 * Packs one short alias into a checksummed block of bytes, unpacks it again, and moves the block
 * to and from disk. Reading takes the file into a bounded buffer and leaves all judgement to
 * AliasDecode. Writing checks the length, since AliasEncode does not, and replaces the old file
 * only once the new one is complete.
 */
#include "aliasfile.h"

#include <cstdio>
#include <cstring>

#include "fnv1a.h"

namespace {

constexpr char kMagic[8] = {'Z', 'K', 'V', 'A', 'L', 'I', 'A', 'S'};
constexpr uint16_t kVersion = 1;
constexpr size_t kAliasMax = 128;
constexpr size_t kFileMax = 8 + 2 + 2 + kAliasMax + 4;

using family::Fnv1a;

// Low byte first: the bytes 3, 0 make 3.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool AliasDecode(const uint8_t* data, size_t size, std::string* alias) {
  if (data == nullptr || size < 8 + 2 + 2 + 1 + 4 || size > kFileMax) return false;
  if (std::memcmp(data, kMagic, 8) != 0 || Word(data + 8) != kVersion) return false;
  size_t n = Word(data + 10);
  // The size must match exactly, so trailing bytes are refused: an alias of 3 bytes needs a file
  // of 19.
  if (n == 0 || n > kAliasMax || size != 12 + n + 4) return false;
  for (size_t i = 0; i < n; ++i)
    if (data[12 + i] < 32) return false;
  const uint8_t* c = data + 12 + n;
  uint32_t sum = c[0] | (c[1] << 8) | (c[2] << 16) | (static_cast<uint32_t>(c[3]) << 24);
  if (sum != Fnv1a(data + 12, n)) return false;
  // Assigned only after every check, so a refused file leaves the caller's string alone.
  alias->assign(reinterpret_cast<const char*>(data + 12), n);
  return true;
}

std::string AliasEncode(const std::string& alias) {
  std::string out(kMagic, 8);
  size_t n = alias.size();
  out += static_cast<char>(kVersion & 0xFF);
  out += static_cast<char>(kVersion >> 8);
  out += static_cast<char>(n & 0xFF);
  out += static_cast<char>(n >> 8);
  out += alias;
  uint32_t sum = Fnv1a(reinterpret_cast<const uint8_t*>(alias.data()), n);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((sum >> (8 * i)) & 0xFF);
  return out;
}

bool AliasFileRead(const std::string& path, std::string* alias) {
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  // The one byte beyond the largest valid file makes a longer file fail the size check instead of
  // being cut to fit.
  uint8_t buf[kFileMax + 1];
  size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  return AliasDecode(buf, n, alias);
}

bool AliasFileWrite(const std::string& path, const std::string& alias) {
  if (alias.empty() || alias.size() > kAliasMax) return false;
  std::string bytes = AliasEncode(alias);
  std::string tmp = path + ".new";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the expression so that it happens even after a failed write; it can
  // itself fail when it flushes.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
