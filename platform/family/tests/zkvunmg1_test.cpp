// The user name service: where it is found, the login name, the alias kept
// across loads, and an alias file that is damaged.
#include <family/zkvunmg1.h>
#include <win/dos.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "aliasfile.h"
#include "testkit.h"

namespace {

// The program's way: "Program Path" of "User Name Service", else the
// program directory.
HINSTANCE LoadUserNameService() {
  char dir[128];
  std::string path = "ZKVUNMG1.DLL";
  // The count of characters copied: 0 means no entry or an empty one, which also keeps back()
  // below from being called on an empty string.
  if (GetPrivateProfileString("User Name Service", "Program Path", "", dir, sizeof dir, "TARSO.INI") > 0) {
    std::string p = dir;
    if (p.back() != '\\') p += '\\';
    p += "ZKVUNMG1.DLL";
    // Only a path whose file can be read is taken; otherwise the bare name stays and LoadLibrary
    // does its own search.
    if (!DosPathToHostString(p.c_str()).empty() && access(DosPathToHostString(p.c_str()).c_str(), R_OK) == 0)
      path = p;
  }
  return LoadLibrary(path.c_str());
}

std::string AliasFileHost() {
  char dir[1024];
  size_t n = DosWindowsDirectoryHost(dir, sizeof dir);
  return std::string(dir, n) + "/" + UNS_ALIAS_FILE;
}

// Loads and initialises the service afresh for each test. The alias file is outside the module and
// survives between tests, so a test sets or removes the alias it depends on.
class UserName : public ::testing::Test {
 protected:
  void SetUp() override { Load(); }
  void TearDown() override {
    if (module > 32) FreeLibrary(module);
  }
  void Load() {
    module = LoadUserNameService();
    ASSERT_GT(module, 32);
    init = reinterpret_cast<UnsInitFn>(GetProcAddress(module, UNS_ENTRY_INIT));
    get = reinterpret_cast<UnsGetUserNameFn>(GetProcAddress(module, UNS_ENTRY_GET_USER_NAME));
    set = reinterpret_cast<UnsSetAliasNameFn>(GetProcAddress(module, UNS_ENTRY_SET_ALIAS_NAME));
    term = reinterpret_cast<UnsTermFn>(GetProcAddress(module, UNS_ENTRY_TERM));
    ASSERT_TRUE(init && get && set && term);
    uint8_t rec[kUnsInitSize];
    ASSERT_EQ(init(rec), 0);
  }
  void Reload() {
    uint8_t rec[kUnsTermSize];
    // The service is ended while its code is still loaded; Load() then fetches the entry pointers
    // again, since the old ones died with the module.
    term(rec);
    FreeLibrary(module);
    Load();
  }
  std::string Name() {
    char buf[kUnsNameSize + 16];
    // The 16 bytes past kUnsNameSize are guards: any that no longer holds 0x5A shows a write
    // beyond the name block.
    std::memset(buf, 0x5A, sizeof buf);
    EXPECT_EQ(get(buf), 0);
    EXPECT_EQ(buf[kUnsNameFlagAt], 0);
    EXPECT_EQ(buf[kUnsNameFlagAt + 1], 0);
    for (size_t i = kUnsNameSize; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0x5A) << "written past the buffer at " << i;
    // Bounded by the flag's position, so a name filling its whole field without a terminator is
    // still read correctly.
    return std::string(buf, strnlen(buf, kUnsNameFlagAt));
  }
  static std::string Login() { return getpwuid(getuid())->pw_name; }
  HINSTANCE module = 0;
  UnsInitFn init = nullptr;
  UnsGetUserNameFn get = nullptr;
  UnsSetAliasNameFn set = nullptr;
  UnsTermFn term = nullptr;
};

TEST(UserNameSearch, TakenFromTheProgramPathOfItsSectionElseTheProgramDirectory) {
  std::string dir = FamilyCopyToFolder("ZKVUNMG1.DLL", "uns");
  WritePrivateProfileString("User Name Service", "Program Path", dir.c_str(), "TARSO.INI");
  HINSTANCE m = LoadUserNameService();
  ASSERT_GT(m, 32);
  EXPECT_EQ(ModulePath(m), dir + "\\ZKVUNMG1.DLL");
  FreeLibrary(m);
  // A folder without the library must not stop the load; the search falls back to the bare name.
  WritePrivateProfileString("User Name Service", "Program Path", "C:\\NOWHERE", "TARSO.INI");
  m = LoadUserNameService();
  ASSERT_GT(m, 32);
  EXPECT_EQ(ModulePath(m).find(dir), std::string::npos);
  FreeLibrary(m);
}

TEST_F(UserName, WithoutAnAliasTheLoginNameAnswers) {
  // No reload follows, so the service has to notice the missing file at the next question.
  std::remove(AliasFileHost().c_str());
  EXPECT_EQ(Name(), Login());
  UnsInitRecord rec{};
  ASSERT_EQ(init(&rec), 0);
  EXPECT_EQ(rec.size, kUnsInitSize);
  EXPECT_EQ(rec.hasAlias, 0);
  EXPECT_STREQ(rec.service, "User Name Service");
}

TEST_F(UserName, TheAliasAnswersOnceSetAndIsKeptForTheNextLoad) {
  ASSERT_EQ(set("Pat \xC9vora"), 0);
  EXPECT_EQ(Name(), "Pat \xC9vora");
  Reload();
  EXPECT_EQ(Name(), "Pat \xC9vora");
  // An empty alias is accepted and takes the alias away, so the login name answers again.
  ASSERT_EQ(set(""), 0);
  EXPECT_EQ(Name(), Login());
}

TEST_F(UserName, AliasesThatCannotBeKeptAreRefusedAndChangeNothing) {
  ASSERT_EQ(set("Kept"), 0);
  std::string longest(kUnsAliasMax, 'a');
  std::string tooLong(kUnsAliasMax + 1, 'b');
  struct Case {
    const char* alias;
    int16_t answer;
    std::string name;
  } cases[] = {
      {tooLong.c_str(), kUnsBadArgument, "Kept"},
      {"tab\there", kUnsBadArgument, "Kept"},
      {nullptr, kUnsBadArgument, "Kept"},
      {longest.c_str(), 0, longest},
  };
  // The rows run in order on one service: after each refusal "Kept" must still answer, and only
  // the last row, exactly kUnsAliasMax long, replaces it.
  for (const Case& c : cases) {
    EXPECT_EQ(set(c.alias), c.answer);
    EXPECT_EQ(Name(), c.name);
  }
  EXPECT_EQ(get(nullptr), kUnsBadArgument);
}

TEST_F(UserName, ADamagedAliasFileGivesTheLoginName) {
  // Each variant below starts from this valid file and spoils one thing, so a pass cannot come
  // from another check.
  std::string good = AliasEncode("Pat");
  std::string badSum = good;
  badSum.back() ^= 1;
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string badVersion = good;
  badVersion[8] = 2;
  std::string zeroLength = good;
  zeroLength[10] = 0;
  std::string hugeLength = good;
  hugeLength[10] = static_cast<char>(0xFF);
  // With the byte before, low byte first, this claims a length of 0x7FFF = 32767, far more than
  // the file holds.
  hugeLength[11] = 0x7F;
  // Encoded like a good file, so only the control character in the text itself is there to be
  // refused.
  std::string control = AliasEncode("P\x01t");
  const std::string damaged[] = {"",        good.substr(0, 13), good + "x", badSum,  badMagic,
                                 badVersion, zeroLength,        hugeLength, control, std::string(4096, 'Z')};
  for (const std::string& bytes : damaged) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // Name() asks.
    std::ofstream(AliasFileHost(), std::ios::binary) << bytes;
    EXPECT_EQ(Name(), Login());
  }
  // The intact file must work again, which shows the damaged ones left nothing behind.
  std::ofstream(AliasFileHost(), std::ios::binary) << good;
  EXPECT_EQ(Name(), "Pat");
}

}  // namespace
