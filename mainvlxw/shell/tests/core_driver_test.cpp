// core_Driver binding by name and ordinal, events 480 and 488, and the country
// driver Z5WUSF.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include <win/dos.h>
#include <string>

#include "core_fixture.h"
#include "country.h"
#include "driver.h"
#include "mbcs.h"
#include "events.h"
#include "msgnum.h"
#include "settings.h"

namespace {

int g_answer = 0;
int g_calls = 0;
// In phase 0, before the operation, it gives the test's chosen answer; in a later phase it hands
// back the block's own value and so leaves the result as it was.
int dispatcher(EventRecord* r) {
  ++g_calls;
  return r->block->phase == 0 ? g_answer : r->block->value;
}

class core_Driver : public ::testing::Test {
 protected:
  void useSettings(const std::string& text) {
    coretest::UseSettingsFile(text);
  }
  void SetUp() override {
    // Settings without a [COUNTRY] section make the binding fall back on the driver table's
    // default name.
    useSettings("[config]\r\n");
    HookDispatcherSet(nullptr);
    g_answer = 0;
    g_calls = 0;
  }
  void TearDown() override {
    // The dispatcher goes first, so that a test's hook cannot answer for the unbinding that
    // follows.
    HookDispatcherSet(nullptr);
    CountryDriverUnbind();
    IniCacheFree();
  }
};

TEST_F(core_Driver, CountryDriverFromDefaultName) {
  ASSERT_EQ(CountryDriverBind(), 0);
  DllOps* ops = DriverOpsAddress(kOpsCountry);
  ASSERT_NE(ops, nullptr);
  EXPECT_NE(ops->module, 0);
  for (int i = 0; i < kCountryEntries; ++i) EXPECT_NE(ops->entry[i], nullptr) << i + 1;
  const CountryDriver* d = CountryDriverCurrent();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->record, nullptr);
  EXPECT_STREQ(d->record->currencySymbol, "$");
  EXPECT_EQ(d->record->nativeGroup & 0xFF, 1);
  EXPECT_EQ(d->record->leadBytes[0], 0);
  EXPECT_NE(CountryKeyboardTable(), nullptr);
  // The driver's own answers for the native characters.
  EXPECT_EQ(d->caseMap(0xE9, 1), 0xC9);   // é -> É
  // Mode 1 maps to upper case and mode 2 to lower.
  EXPECT_EQ(d->caseMap(0xC9, 2), 0xE9);
  EXPECT_EQ(d->caseMap(0xDF, 9), 0xDF);   // ß has no single-byte upper form
  EXPECT_NE(d->classTest(1, 0xE9), 0);
  EXPECT_NE(d->classTest(32, 0xE9), 0);
  EXPECT_EQ(d->classTest(16, 0xE9), 0);
  EXPECT_NE(d->classTest(4, 0xA0), 0);
  // By byte value 'a' (0x61) would follow 'A' (0x41) and give 1; -1 shows that case does not
  // decide here, but c before d.
  EXPECT_EQ(d->collate("abc", "ABD", 0), -1);
  EXPECT_EQ(d->collate("b", "A", 0), 1);
  // 1 means a match, 0 none. The pattern needs exactly one character after the C: "abcxd" has two,
  // "abbbcd" has one.
  EXPECT_EQ(d->wildcard("A*C?", "abcxd"), 0);
  EXPECT_EQ(d->wildcard("A*C?", "abbbcd"), 1);
  char out[8];
  EXPECT_EQ(d->intoMbcs(d->nativeTable(0), "\x82x", out, sizeof out), 1);   // CP437 é
  EXPECT_STREQ(out, "\xE9x");
  EXPECT_EQ(d->outOfMbcs(d->nativeTable(0), "\xE9", out, sizeof out), 1);
  EXPECT_STREQ(out, "\x82");
  // A room of 4 holds three characters and the terminating zero; the cut text is still terminated,
  // and 0 reports that it did not fit.
  EXPECT_EQ(d->intoMbcs(d->ansiTable(), "toolong", out, 4), 0);
  EXPECT_STREQ(out, "too");
  // The character services now use the driver.
  EXPECT_EQ(CharCaseMap(0xE9, 1), 0xC9u);
  EXPECT_NE(CharClassTest(0xE9, 1), 0);
  EXPECT_NE(StrCompareWildcard("A?C", "abc"), 0);
  char ansi[8];
  TextAnsiToMbcs("\xE9t\xE9", ansi, sizeof ansi);
  EXPECT_STREQ(ansi, "\xE9t\xE9");   // the native group is Windows-1252
  EXPECT_EQ(CountryDriverUnbind(), 0);
  EXPECT_EQ(CountryDriverCurrent(), nullptr);
  EXPECT_EQ(CharCaseMap(0xE9, 1), 0xE9u);   // without a driver: unchanged
}

TEST_F(core_Driver, MissingOrdinalGives9222WithEarlierEntries) {
  // The name is cut to 8 characters: CORETST7EXTRA names CORETST7.
  useSettings("[COUNTRY]\r\nDRIVER=CORETST7EXTRA\r\n");
  DllOps ops = {kCountryEntries, {}, 0};
  // CORETST7 has no ordinal 7, so entries 0 to 5 are filled and the rest stay null. The module
  // stays loaded after this failure, and the caller must still unbind it.
  EXPECT_EQ(LoadDriver(&ops, kDriverCountry), msg::kLibraryMissing);
  EXPECT_NE(ops.module, 0);
  for (int i = 0; i < 6; ++i) EXPECT_NE(ops.entry[i], nullptr) << i + 1;
  for (int i = 6; i < kCountryEntries; ++i) EXPECT_EQ(ops.entry[i], nullptr) << i + 1;
  EXPECT_EQ(DllUnbind(&ops), 0);
  EXPECT_EQ(ops.module, 0);
}

TEST_F(core_Driver, NamesThatLeaveTheProgramDirectoryAreRefused) {
  // A name must be bare: parent, drive and root paths, an extension, an empty name and a blank
  // inside are all refused, and no module is left in the record.
  const char* names[] = {"..\\Z5WUSF", "C:Z5WUSF", "\\Z5WUSF", "/tmp/x", "Z5WUSF.DLL", "", "A B"};
  for (const char* n : names) {
    DllOps ops = {kCountryEntries, {}, 0};
    EXPECT_EQ(DllBindByName(&ops, n), msg::kLibraryMissing) << n;
    EXPECT_EQ(ops.module, 0) << n;
  }
  DllOps ops = {kCountryEntries, {}, 0};
  EXPECT_EQ(DllBindFound(&ops, "..\\Z5WUSF"), msg::kLibraryMissing);
  // A well-formed name without a library gives the same message as a refused one.
  EXPECT_EQ(DllBindByName(&ops, "NOSUCH"), msg::kLibraryMissing);
}

TEST_F(core_Driver, FoundAndAsNamedForms) {
  DllOps ops = {kCountryEntries, {}, 0};
  // This form takes the bare name in either case, whereas DllBindAsNamed below takes the file name
  // with its extension, which DllBindByName refuses.
  EXPECT_EQ(DllBindFound(&ops, "z5wusf"), 0);
  EXPECT_EQ(DllUnbind(&ops), 0);
  ops = {kCountryEntries, {}, 0};
  EXPECT_EQ(DllBindAsNamed(&ops, "Z5WUSF.DLL"), 0);
  EXPECT_EQ(DllUnbind(&ops), 0);
}

TEST_F(core_Driver, HookThatBindsTheLibrary) {
  HookDispatcherSet(dispatcher);
  HookBitsOr(kEventLibraryLoad, 3);
  // Answer 1 says that the hook has done the binding: the result is success, yet no module is
  // recorded.
  g_answer = 1;
  DllOps ops = {kCountryEntries, {}, 0};
  EXPECT_EQ(DllBindByName(&ops, "Z5WUSF"), 0);
  EXPECT_EQ(ops.module, 0);   // nothing was loaded
  // Another nonzero answer is passed to the caller as the error number.
  g_answer = 9300;
  EXPECT_EQ(DllBindByName(&ops, "Z5WUSF"), 9300);
  // Answer 0 lets the normal load go on, so this call really loads the library, and the unload
  // checks below have a module to work on.
  g_answer = 0;
  g_calls = 0;
  EXPECT_EQ(DllBindByName(&ops, "Z5WUSF"), 0);
  EXPECT_EQ(g_calls, 2);   // before and after
  HookBitsOr(kEventLibraryUnload, 2);
  g_answer = 1;
  EXPECT_EQ(DllUnbind(&ops), 0);
  EXPECT_NE(ops.module, 0);   // the hook did it
  // With the bit cleared the hook is no longer asked, and the second unbind really releases the
  // module that the first one left.
  HookBitsClear(kEventLibraryUnload, 2);
  EXPECT_EQ(DllUnbind(&ops), 0);
  EXPECT_EQ(ops.module, 0);
}

TEST_F(core_Driver, OpsByKind) {
  EXPECT_EQ(DriverOpsAddress(2), nullptr);
  EXPECT_EQ(DriverOpsAddress(kOpsDisplay), nullptr);
  DllOps display = {28, {}, 0};
  DriverOpsRegister(kOpsDisplay, &display);
  EXPECT_EQ(DriverOpsAddress(kOpsDisplay), &display);
  // The registry keeps the address it is given, so the local record must be taken out before it
  // goes out of scope.
  DriverOpsRegister(kOpsDisplay, nullptr);
  ASSERT_NE(DriverEntryAt(kDriverCountry), nullptr);
  EXPECT_STREQ(DriverEntryAt(kDriverCountry)->section, "COUNTRY");
  EXPECT_STREQ(DriverEntryAt(kDriverCountry)->module, "Z5WUSF");
  EXPECT_EQ(DriverEntryAt(2), nullptr);
}

}  // namespace

namespace {

// The personal directory is searched before the program directory.
TEST_F(core_Driver, FoundPrefersThePersonalDirectory) {
  // CORETST7 is planted in the personal directory under the country driver's name. As the program
  // directory's Z5WUSF binds completely, a failure to bind shows that the personal copy was taken.
  std::ifstream in(std::string(VLX_BIN_DIR) + "/CORETST7.DLL", std::ios::binary);
  std::ofstream(coretest::HomeDir() + "/Z5WUSF.DLL", std::ios::binary) << in.rdbuf();
  char dos[260];
  // The setting holds a DOS path, so the host's directory name is converted first.
  ASSERT_EQ(DosPathFromHost(coretest::HomeDir().c_str(), dos, sizeof dos), 0);
  useSettings(std::string("[directories]\r\npersonal=") + dos + "\r\n");
  DllOps ops = {kCountryEntries, {}, 0};
  EXPECT_EQ(DllBindFound(&ops, "Z5WUSF"), msg::kLibraryMissing);   // the copy lacks ordinal 7
  EXPECT_NE(ops.module, 0);
  // The failed bind left the copy loaded; it is released before its file is removed, and the file
  // goes so that later searches of this directory do not find it.
  DllUnbind(&ops);
  std::remove((coretest::HomeDir() + "/Z5WUSF.DLL").c_str());
}

}  // namespace
