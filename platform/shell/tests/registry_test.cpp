// The registration database: Windows 3.1's rules for keys and values, one
// database shared by the desktop's programs, and a damaged file refused.
#include <win/dos.h>
#include <win/kernel.h>
#include <win/shellapi.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// GetWindowsDirectory gives a path without a trailing backslash, except for a drive's root, so the
// separator is added only where it is missing. The DOS path is then turned into a host path, which
// the streams and std::remove need.
std::string WinDirFile(const char* name) {
  char dos[144];
  UINT n = GetWindowsDirectory(dos, sizeof dos);
  std::string path(dos, n);
  if (path.back() != '\\') path += '\\';
  path += name;
  return DosPathToHostString(path.c_str());
}

// Binary mode keeps CR LF pairs as they are, since the tests compare exact bytes. A file that is
// not there reads as an empty string.
std::string Slurp(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces what the file held, and the stream closes on return, so the next registry call finds
// the complete bytes.
void Spit(const std::string& host, const std::string& text) {
  std::ofstream f(host, std::ios::binary);
  f << text;
}

// A failure comes back as the error number in angle brackets, so a failed query cannot pass for an
// empty value and a mismatch prints the code.
std::string Value(HKEY key, const char* sub, LONG* err = nullptr) {
  char buf[256];
  LONG size = sizeof buf;
  LONG r = RegQueryValue(key, sub, buf, &size);
  if (err) *err = r;
  return r == ERROR_SUCCESS ? std::string(buf) : "<" + std::to_string(r) + ">";
}

// Keeps the order of enumeration, which the tests compare too. Any error ends the list just as its
// end does.
std::vector<std::string> Keys(HKEY key) {
  std::vector<std::string> v;
  char name[256];
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) v.push_back(name);
  return v;
}

// Runs `body` in a child process and answers its exit status.
template <typename F>
int InChild(F body) {
  pid_t pid = fork();
  // The child leaves through _exit, so the exit handlers and buffered output it inherited from the
  // test program do not run twice.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts without a database, and without a set-aside file that an earlier test might
    // have left.
    std::remove(WinDirFile("REG.DAT").c_str());
    std::remove(WinDirFile("REG.BAD").c_str());
  }
};

// The class entries a server program writes, in its order.
const std::pair<const char*, const char*> kClassEntries[] = {
    {"VLXWorksheet", "Worksheet"},
    {"VLXWorksheet\\Insertable", nullptr},
    {"VLXWorksheet\\protocol\\StdFileEditing\\server", "C:\\VLXW\\VLXW.EXE"},
    {"VLXWorksheet\\protocol\\StdFileEditing\\verb\\0", "&Edit"},
    {"VLXWorksheet\\protocol\\StdFileEditing\\SetDataFormats", "MurexDocInfo"},
    {"VLXWorksheet\\shell\\open\\command", "C:\\VLXW\\VLXW.EXE"},
    {"VLXWorksheet\\shell\\open\\ddeexec", "[OPEN(\"%1\")]"},
    {"VLXWorksheet\\shell\\print\\command", "C:\\VLXW\\VLXW.EXE"},
    {"VLXWorksheet\\shell\\print\\ddeexec", "[PRINT(\"%1\")]"},
    {"VLXWorksheet\\shell\\print\\ddeexec\\ifexec", "[IFEXEC(\"%1\")]"},
    {".wk4", "VLXWorksheet"},
};

TEST_F(Registry, KeysWrittenByOneProgramAreReadByAnother) {
  // The writes happen in a child, so what the parent reads below must have come through the shared
  // database and not from its own memory. A failed gtest check in the child would not reach the
  // parent, hence the distinct exit codes for create, set and close.
  int rc = InChild([] {
    for (auto& [key, value] : kClassEntries) {
      HKEY k = 0;
      if (RegCreateKey(HKEY_CLASSES_ROOT, key, &k) != ERROR_SUCCESS) return 1;
      if (value && RegSetValue(k, nullptr, REG_SZ, value, std::strlen(value)) != ERROR_SUCCESS) return 2;
      if (RegCloseKey(k) != ERROR_SUCCESS) return 3;
    }
    return 0;
  });
  ASSERT_EQ(rc, 0);
  // The order is that of creation, not the alphabet: ".wk4" would sort before "VLXWorksheet".
  EXPECT_EQ(Keys(HKEY_CLASSES_ROOT), (std::vector<std::string>{"VLXWorksheet", ".wk4"}));
  for (auto& [key, value] : kClassEntries) EXPECT_EQ(Value(HKEY_CLASSES_ROOT, key), value ? value : "") << key;
  HKEY proto = 0;
  // Lookup ignores case, while enumeration gives back the spelling used at creation.
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "vlxworksheet\\PROTOCOL\\stdfileediting", &proto), ERROR_SUCCESS);
  // "verb" was never written itself; it came into being on the way to "verb\0" and takes its place
  // in the order from then.
  EXPECT_EQ(Keys(proto), (std::vector<std::string>{"server", "verb", "SetDataFormats"}));
  EXPECT_EQ(Value(proto, "Server"), "C:\\VLXW\\VLXW.EXE");
  HKEY shell = 0;
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "VLXWorksheet\\shell", &shell), ERROR_SUCCESS);
  EXPECT_EQ(Keys(shell), (std::vector<std::string>{"open", "print"}));
  EXPECT_EQ(RegCloseKey(proto), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(shell), ERROR_SUCCESS);
}

TEST_F(Registry, WindowsRulesForKeysAndValues) {
  HKEY a = 0, b = 0, c = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Alpha", &a), ERROR_SUCCESS);
  // Relative to an open key, with the key's own value when no subkey is named.
  EXPECT_EQ(RegSetValue(a, "Beta\\Gamma", REG_SZ, "deep", 0), ERROR_SUCCESS);
  // The length passed is 0, yet the whole text is stored: a string value is measured by its NUL.
  EXPECT_EQ(RegSetValue(a, "", REG_SZ, "top", 0), ERROR_SUCCESS);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "ALPHA"), "top");
  EXPECT_EQ(Value(a, "beta\\gamma"), "deep");
  EXPECT_EQ(Value(a, "Beta"), "");   // a key made on the way has an empty value
  ASSERT_EQ(RegOpenKey(a, "Beta", &b), ERROR_SUCCESS);
  EXPECT_EQ(Keys(b), std::vector<std::string>{"Gamma"});
  // Missing keys, wrong types, unknown handles, the root.
  LONG err = 0;
  Value(HKEY_CLASSES_ROOT, "Nothing", &err);
  EXPECT_EQ(err, ERROR_BADKEY);
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Nothing", &c), ERROR_BADKEY);
  EXPECT_EQ(RegSetValue(a, "X", 3, "bin", 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValue(a, "X", REG_SZ, nullptr, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, nullptr, REG_SZ, "root", 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
  // Here err only serves as the size argument; the code checked is the one returned.
  EXPECT_EQ(RegQueryValue(0x7777, "X", nullptr, &err), ERROR_BADKEY);
  // Index 5 is also past the last key, so the missing buffer must be noticed before the index.
  EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 5, nullptr, 10), ERROR_INVALID_PARAMETER);
  // Values cut to the buffer; a null buffer asks the size.
  LONG size = 0;
  EXPECT_EQ(RegQueryValue(a, "Beta\\Gamma", nullptr, &size), ERROR_SUCCESS);
  // Four letters of "deep" and the NUL.
  EXPECT_EQ(size, 5);
  char small[3];
  size = sizeof small;
  EXPECT_EQ(RegQueryValue(a, "Beta\\Gamma", small, &size), ERROR_SUCCESS);
  // Three bytes hold "de" and its NUL. The call still succeeds, and the size tells the bytes
  // stored (3), not the 5 that the whole value needs.
  EXPECT_STREQ(small, "de");
  EXPECT_EQ(size, 3);
  char name[4];
  EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Alp");
  EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 1, name, sizeof name), ERROR_BADKEY);
  // Delete takes the subtree; open handles to it then name nothing.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "alpha\\BETA"), ERROR_SUCCESS);
  // b was opened on Alpha\Beta before the deletion, so the handle is still open but its key is
  // gone.
  Value(b, nullptr, &err);
  EXPECT_EQ(err, ERROR_BADKEY);
  EXPECT_EQ(RegDeleteKey(a, "Beta"), ERROR_BADKEY);
  EXPECT_EQ(Keys(a), std::vector<std::string>{});
  // A handle whose key was deleted still has to be closed, and can be closed just once.
  EXPECT_EQ(RegCloseKey(b), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(b), ERROR_BADKEY);
  EXPECT_EQ(RegCloseKey(a), ERROR_SUCCESS);
}

TEST_F(Registry, ValuesKeepEveryByte) {
  const std::string tricky = "a%b\tc\r\nd\x01\xE9\xFF\\e";
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "K\x01y", REG_SZ, tricky.c_str(), 0), ERROR_SUCCESS);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "K\x01y"), tricky);
  EXPECT_EQ(Keys(HKEY_CLASSES_ROOT), std::vector<std::string>{"K\x01y"});
  // The file is one line a key.
  std::string file = Slurp(WinDirFile("REG.DAT"));
  // Percent, tab, CR, LF and the control byte are written as % and two hex digits, in names as in
  // values. A raw tab parts name from value and a raw CR LF ends the line, so neither may appear
  // unescaped. The backslash and the bytes E9 and FF stay as they are.
  EXPECT_EQ(file, "VLXREG 1\r\nK%01y\ta%25b%09c%0D%0Ad%01\xE9\xFF\\e\r\n");
}

TEST_F(Registry, DamagedFileIsRefusedAndKeptAside) {
  const std::string damaged[] = {
      "REGEDIT4\r\nA\tx\r\n",          // not ours
      "VLXREG 1\r\nA\\B\tx\r\n",        // a child before its parent
      "VLXREG 1\r\nA\tx\r\na\ty\r\n",   // one key twice (case-blind)
      "VLXREG 1\r\nA\t%0\r\n",          // a cut escape
      "VLXREG 1\r\nA\t%00\r\n",         // a NUL in a value
      "VLXREG 1\r\nA%5CB\tx\r\n",       // a backslash inside a name
      "VLXREG 1\r\nA\tx",               // the last line cut
      "VLXREG 1\r\nA\tx\x02y\r\n",      // a bare control byte
      "VLXREG 1\r\n\tx\r\n",            // a key without a name
      std::string("VLXREG 1\r\n") + std::string(1 << 20, 'a') + "\tx\r\n",   // far too large
  };
  for (const std::string& bytes : damaged) {
    // Only the first 24 bytes, or the megabyte-long name would fill the log.
    SCOPED_TRACE(bytes.substr(0, 24));
    Spit(WinDirFile("REG.DAT"), bytes);
    LONG err = 0;
    Value(HKEY_CLASSES_ROOT, "A", &err);
    EXPECT_EQ(err, ERROR_BADDB);
    // The set-aside copy must match on every round, so each refused file replaces the one before
    // it.
    EXPECT_EQ(Slurp(WinDirFile("REG.BAD")), bytes);
    // The next change starts a sound database.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A", REG_SZ, "fresh", 0), ERROR_SUCCESS);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "A"), "fresh");
    std::remove(WinDirFile("REG.DAT").c_str());
  }
}

TEST_F(Registry, ProgramsChangingKeysAtOnceKeepEveryChange) {
  constexpr int kEach = 40;
  // The tag keeps the two sets of names apart (a0 to a39, b0 to b39), so neither writer overwrites
  // the other's keys and a missing one means a lost change.
  auto writer = [](char tag) {
    return [tag] {
      for (int i = 0; i < kEach; ++i) {
        std::string key = std::string(1, tag) + std::to_string(i);
        if (RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, key.c_str(), 0) != ERROR_SUCCESS) return 1;
      }
      return 0;
    };
  };
  // Forked by hand because InChild waits for its child: the first writer has to be running while
  // the second one works.
  pid_t a = fork();
  if (a == 0) _exit(writer('a')());
  EXPECT_EQ(InChild(writer('b')), 0);
  int status = 0;
  waitpid(a, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // 80 keys. Fewer would mean that one program saved over a state the other had just changed.
  EXPECT_EQ(Keys(HKEY_CLASSES_ROOT).size(), size_t(2 * kEach));
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "a17"), "a17");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "b39"), "b39");
}

TEST_F(Registry, ModuleExportsTheEntriesByOrdinal) {
  HINSTANCE shell = LoadLibrary("SHELL.DLL");
  // Values below 32 are LoadLibrary's error codes, not module handles.
  ASSERT_GE(shell, HINSTANCE(32));
  using Set = LONG (*)(HKEY, LPCSTR, DWORD, LPCSTR, DWORD);
  using Query = LONG (*)(HKEY, LPCSTR, LPSTR, LONG*);
  // One entry is fetched by ordinal and the other by name; writing "M" through the first and
  // reading "m" through the second shows that both reach the same database.
  auto set = reinterpret_cast<Set>(GetProcAddress(shell, MAKEINTRESOURCE(5)));
  auto query = reinterpret_cast<Query>(GetProcAddress(shell, "RegQueryValue"));
  ASSERT_TRUE(set && query);
  EXPECT_EQ(set(HKEY_CLASSES_ROOT, "M", REG_SZ, "by ordinal", 0), ERROR_SUCCESS);
  char buf[32];
  LONG size = sizeof buf;
  EXPECT_EQ(query(HKEY_CLASSES_ROOT, "m", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "by ordinal");
  // These are only checked to resolve; none of them is called.
  for (int ord : {1, 2, 3, 4, 6, 7, 9, 11, 12, 13})
    EXPECT_NE(GetProcAddress(shell, MAKEINTRESOURCE(ord)), nullptr) << ord;
  FreeLibrary(shell);
}

}  // namespace
