// ZKVUNMG1: the user's name for the version manager and the shared files:
// the alias the user gave, kept in a small file of the user's, else the
// login name of this machine's account, both in the Windows character set.
#include <family/zkvunmg1.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <iconv.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aliasfile.h"

namespace {

// Reports a user name to callers and lets them set or drop an alias that overrides the account's
// name. AliasPath builds the one file path that UNSInit, UNSGetUserName and UNSSetAliasName share,
// so an alias written by one call is found by the next. No name is held in memory: the file is
// read again on each request, and LoginName is the fallback when that read fails.
std::string AliasPath() {
  char dir[1024];
  size_t n = DosWindowsDirectoryHost(dir, sizeof dir);
  if (n == 0) return {};
  return std::string(dir, n) + "/" + UNS_ALIAS_FILE;
}

// The login name as Windows-1252; characters it lacks become '?'.
std::string LoginName() {
  const char* name = nullptr;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr && pw->pw_name[0] != 0)
    name = pw->pw_name;
  // The environment is consulted just when the account entry gives no name; an empty LOGNAME still
  // falls through to USER.
  if (name == nullptr) name = std::getenv("LOGNAME");
  if (name == nullptr || name[0] == 0) name = std::getenv("USER");
  if (name == nullptr) return {};
  std::string in(name, strnlen(name, 254));
  std::string out;
  iconv_t cd = iconv_open("CP1252", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter each byte above 127 becomes its own '?', so a two-byte letter gives two.
    for (char c : in) out += (static_cast<unsigned char>(c) < 128) ? c : '?';
    return out;
  }
  char* src = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buf[256];
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1) && left > 0) {
      // A character Windows-1252 lacks, or broken UTF-8: one '?' for the
      // whole sequence.
      out += '?';
      ++src;
      --left;
      while (left > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
        ++src;
        --left;
      }
      // Puts the converter back in its initial state before it resumes after the skipped sequence.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  if (out.size() > 254) out.resize(254);
  return out;
}

int16_t UNSInit(void* record) {
  if (record == nullptr) return kUnsBadArgument;
  UnsInitRecord r{};
  r.size = kUnsInitSize;
  r.version = 1;
  std::string alias;
  r.hasAlias = AliasFileRead(AliasPath(), &alias) ? 1 : 0;
  std::memcpy(r.service, "User Name Service", sizeof "User Name Service");
  // Copies the whole structure, so the caller's record must have room for sizeof(UnsInitRecord)
  // bytes.
  std::memcpy(record, &r, sizeof r);
  return 0;
}

int16_t UNSGetUserName(char* buffer) {
  if (buffer == nullptr) return kUnsBadArgument;
  // Clearing the full buffer first supplies the terminator, since the copy below adds none.
  std::memset(buffer, 0, kUnsNameSize);
  std::string name;
  if (!AliasFileRead(AliasPath(), &name)) name = LoginName();
  if (name.empty()) return kUnsNoName;
  std::memcpy(buffer, name.data(), name.size() < 254 ? name.size() : 254);
  buffer[kUnsNameFlagAt] = 0;
  buffer[kUnsNameFlagAt + 1] = 0;
  return 0;
}

int16_t UNSSetAliasName(const char* alias) {
  if (alias == nullptr) return kUnsBadArgument;
  // Looking one past the limit tells a name of exactly kUnsAliasMax from a longer one without
  // reading further.
  size_t n = strnlen(alias, kUnsAliasMax + 1);
  if (n > kUnsAliasMax) return kUnsBadArgument;
  std::string path = AliasPath();
  if (path.empty()) return kUnsWriteFailed;
  // An empty alias deletes the file, which brings the login name back; success is returned even if
  // no file existed.
  if (n == 0) {
    std::remove(path.c_str());
    return 0;
  }
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(alias[i]) < 32) return kUnsBadArgument;
  return AliasFileWrite(path, std::string(alias, n)) ? 0 : kUnsWriteFailed;
}

int16_t UNSTerm(void* record) {
  if (record != nullptr) std::memset(record, 0, kUnsTermSize);
  return 0;
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, UNSInit)
  WINLAYER_EXPORT(2, UNSGetUserName)
  WINLAYER_EXPORT(3, UNSSetAliasName)
  WINLAYER_EXPORT(4, UNSTerm)
WINLAYER_EXPORTS_END
