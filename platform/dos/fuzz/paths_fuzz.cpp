// DOS path text and host names come from outside (command lines, settings,
// dialogs, other programs): the conversions, the path resolver and the
// search pattern reader must take any bytes. The first byte picks the
// entry; nothing here writes to the disk.
#include <win/dos.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

bool StartsWithRoot(const std::string& host, int drive) {
  char root[4096];
  if (DosDriveRootHost(drive, root, sizeof root)) return false;
  size_t n = strlen(root);
  if (strcmp(root, "/") == 0) return !host.empty() && host[0] == '/';
  return host.compare(0, n, root) == 0 && (host.size() == n || host[n] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string z(text.c_str());  // as a zero-terminated argument
  switch (data[0] % 4) {
    case 0: {
      // Every Windows-1252 text survives a trip through UTF-8; any bytes
      // convert to Windows-1252 without overrunning a short buffer.
      Check(Utf8ToWinAnsi(WinAnsiToUtf8(text)) == text);
      char small[7];
      size_t n = Utf8ToWinAnsi(text.data(), text.size(), small, sizeof small);
      Check(memchr(small, 0, sizeof small) != nullptr && (n >= sizeof small || small[n] == '\0'));
      n = WinAnsiToUtf8(text.data(), text.size(), small, sizeof small);
      Check(memchr(small, 0, sizeof small) != nullptr && (n >= sizeof small || small[n] == '\0'));
      break;
    }
    case 1: {
      WORD err = 0;
      std::string host = DosPathToHostString(z.c_str(), &err);
      Check(err == 0 || err == 3 || err == 15);
      if (err == 0) {
        int drive = z.size() >= 2 && z[1] == ':' ? (z[0] & 0xDF) - 'A' + 1 : DosGetCurrentDrive() + 1;
        Check(StartsWithRoot(host, drive));  // never outside the drive
        Check(host.find("/../") == std::string::npos);
      }
      break;
    }
    case 2: {
      DosFindArea area{};
      DosSetDta(&area);
      WORD e = DosFindFirst(z.c_str(), data[0] & 0x16);
      for (int i = 0; e == 0 && i < 50; ++i) {
        Check(area.name[12] == '\0' && strlen(area.name) <= 12);
        e = DosFindNext();
      }
      DosSetDta(nullptr);
      break;
    }
    default: {
      char dos[DOS_MAX_PATH];
      if (DosPathFromHost(z.c_str(), dos, sizeof dos) == 0) Check(strlen(dos) < DOS_MAX_PATH && dos[1] == ':');
      break;
    }
  }
  return 0;
}
