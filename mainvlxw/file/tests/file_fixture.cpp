/*
 * Gives each test an empty directory of its own on drive C:, made current, with the texts loaded
 * and the file list reset; afterwards all files are closed and the directory is left. Test names
 * are relative to that directory. Most helpers go straight to the host's files, so they check
 * results independently of the file layer, while openAndRead goes through its open and read calls.
 */
#include "file_fixture.h"

#include <win/dos.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "filehandle.h"
#include "fscall.h"
#include "openfile.h"
#include "ritext.h"
#include "undo.h"
#include "workdir.h"

namespace filetest {

namespace {
// Runs during static initialization, before any test; the final 0 keeps values already set in the
// environment.
const bool g_environment = [] {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_TEST_TMP, 0);
  return true;
}();
}  // namespace

// Loads once per process: after a success, later calls return at once whatever name they pass.
void LoadTestTexts(const char* riName) {
  static bool loaded = false;
  if (loaded) return;
  TextTable* t = nullptr;
  std::string p = std::string(VLX_BIN_DIR) + "/" + riName;
  char dosPath[200] = "";
  ASSERT_EQ(DosPathFromHost(p.c_str(), dosPath, sizeof dosPath), 0);
  ASSERT_EQ(TextFileLoadSeparate(dosPath, &t), 0) << dosPath;
  TextTableMakeCurrent(t);
  loaded = true;
}

void FileTest::SetUp() {
  (void)g_environment;
  LoadTestTexts(textsFile());
  // The remainder has at most seven digits, so with the T the name fits the eight characters of a
  // DOS name.
  std::string name = "T" + std::to_string(getpid() % 10000000);
  dir_ = "C:\\" + name + "\\";
  std::string h = DosPathToHostString("C:\\");
  std::string full = h + "/" + name;
  std::string cmd = "rm -rf '" + full + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  ASSERT_EQ(OsSelectDrive(3), 0);
  // The closing backslash is cut off for the directory change.
  ASSERT_EQ(OsChangeDir(dir_.substr(0, dir_.size() - 1).c_str(), 0), 0);
  WorkDirStartup(dir_.c_str(), dir_.c_str(), "");
  ASSERT_EQ(FileListReset(0), 0);
}

void FileTest::TearDown() {
  FileCloseAll(0);
  OsChangeDir("C:\\", 0);
}

std::string FileTest::host(const std::string& name) const { return DosPathToHostString(dos(name).c_str()); }

void FileTest::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream f(host(name), std::ios::binary);
  f << content;
}

std::string FileTest::readFile(const std::string& name) const {
  std::ifstream f(host(name), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string FileTest::openAndRead(const std::string& name) const {
  PathObj p = path(name);
  FileHandleRec h;
  FileHandleSetClosed(&h);
  // A failed open gives a marker, distinct from the empty string of an empty file.
  if (FileOpenRead(&p, &h, 0) != 0) return "<none>";
  std::string all;
  char block[512];
  for (;;) {
    uint16_t got = 0;
    int r = FileRead(FileHandleValue(&h), block, sizeof block, &got);
    // Bytes are kept before the result is tested, so a partial read still counts.
    all.append(block, got);
    if (r != 0 || got == 0) break;
  }
  FileHandleClose(&h);
  return all;
}

bool FileTest::fileExists(const std::string& name) const {
  struct stat st;
  std::string h = host(name);
  return !h.empty() && stat(h.c_str(), &st) == 0;
}

void FileTest::makeDir(const std::string& name) const {
  ASSERT_EQ(DosMakeDirectory(dos(name).c_str()), 0);
}

PathObj FileTest::path(const std::string& name) const {
  PathObj p;
  EXPECT_EQ(PathFromText(&p, dos(name).c_str()), 0) << name;
  return p;
}

}  // namespace filetest
