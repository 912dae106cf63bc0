// Resources of a loaded module (RCTEST.DLL and the damaged RCBAD.DLL, built
// in tools/rc/tests): finding, loading, handlers, strings and raw bytes.
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The test modules live in the program directory of the build; the test
// runner does not always pass it on.
const bool kProgramDirSet = setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0) == 0;

// Loads RCTEST.DLL afresh for each test and frees it afterwards, so resource handles found in one
// test must not be kept for another. Module handles below 32 are error codes of LoadLibrary.
class ModuleResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set during static initialization, with overwrite 0, so a value already in
    // the environment wins. This line stops the test when setenv itself failed.
    ASSERT_TRUE(kProgramDirSet);
    mod_ = LoadLibrary("rctest.dll");
    ASSERT_GE(mod_, 32) << "RCTEST.DLL must be built into the program directory";
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so an error code from
    // LoadLibrary must be kept away from FreeLibrary.
    if (mod_ >= 32) FreeLibrary(mod_);
  }
  // Zero lies in the error range, so TearDown skips FreeLibrary when SetUp stops before the load.
  HINSTANCE mod_ = 0;
};

TEST_F(ModuleResources, FindByNumberNameAndType) {
  struct Case {
    const char* name;
    const char* type;
    bool found;
  };
  // An integer and its "#n" spelling name the same entry, for types as well as names: "#5" is
  // RT_DIALOG. Names match as a whole and without regard to case. Number 0, values above 65535 and
  // trailing characters after the digits find nothing. String resources are found by block, id /
  // 16 + 1, so id 65535 lies in block 4096.
  const Case cases[] = {
      {MAKEINTRESOURCE(258), RT_DIALOG, true},
      {"#258", RT_DIALOG, true},
      {MAKEINTRESOURCE(258), "#5", true},
      {MAKEINTRESOURCE(258), RT_MENU, false},
      {"PrintDlgBox", RT_DIALOG, true},
      {"printdlgbox", RT_DIALOG, true},
      {"PRINTDLGBOX", RT_DIALOG, true},
      {"PrintDlg", RT_DIALOG, false},
      {MAKEINTRESOURCE(406), RT_MENU, true},
      {MAKEINTRESOURCE(407), RT_ACCELERATOR, true},
      {MAKEINTRESOURCE(1133), RT_RCDATA, true},
      {MAKEINTRESOURCE(1133), "#10", true},
      {MAKEINTRESOURCE(5), RT_STRING, true},  // strings 64-79
      {MAKEINTRESOURCE(4096), RT_STRING, true},  // string 65535
      {MAKEINTRESOURCE(4100), MAKEINTRESOURCE(400), true},
      {"#4100", "#400", true},
      {MAKEINTRESOURCE(1), "TLIST", true},
      {MAKEINTRESOURCE(1), "tList", true},
      {"CONFIG", "SPM", true},
      {"config", "spm", true},
      {MAKEINTRESOURCE(2), "EMPTYTYPE", true},
      {MAKEINTRESOURCE(0), RT_RCDATA, false},
      {nullptr, RT_RCDATA, false},
      {"", RT_DIALOG, false},
      {"#0", RT_DIALOG, false},
      {"#65536", RT_DIALOG, false},
      {"#258x", RT_DIALOG, false},
      {"#", RT_DIALOG, false},
      {MAKEINTRESOURCE(258), "", false},
      {MAKEINTRESOURCE(1), "TLISTS", false},
  };
  for (const auto& c : cases) {
    const HRSRC r = FindResource(mod_, c.name, c.type);
    // An integer resource is no readable pointer, so it is turned into decimal text before it is
    // streamed; the null name prints as 0 the same way.
    EXPECT_EQ(r != 0, c.found) << (IS_INTRESOURCE(c.name) ? std::to_string(RESOURCE_ID(c.name)) : c.name) << " / "
                               << (IS_INTRESOURCE(c.type) ? std::to_string(RESOURCE_ID(c.type)) : c.type);
  }
}

TEST_F(ModuleResources, SameResourceSameHandle) {
  const HRSRC a = FindResource(mod_, MAKEINTRESOURCE(258), RT_DIALOG);
  // RT_DIALOG is type 5, so both arguments are spelled differently here and still have to reach
  // the entry of the first call.
  EXPECT_EQ(FindResource(mod_, "#258", MAKEINTRESOURCE(5)), a);
  const HRSRC b = FindResource(mod_, "PrintDlgBox", RT_DIALOG);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  // Two zeros would be equal too, hence the two checks before this one. The dialog found by name
  // is a separate entry from number 258.
  EXPECT_NE(a, b);
}

TEST_F(ModuleResources, LoadLockSizeAndFree) {
  const HRSRC r = FindResource(mod_, MAKEINTRESOURCE(258), RT_DIALOG);
  ASSERT_NE(r, 0);
  const BYTE* stored;
  DWORD size;
  ASSERT_TRUE(ResourceBytes(mod_, RT_DIALOG, MAKEINTRESOURCE(258), &stored, &size));
  EXPECT_EQ(SizeofResource(mod_, r), size);
  // The terms follow the 16-bit dialog template: style, item count, four coordinates, menu, class,
  // caption, then point size and font name, which are there because the style has DS_SETFONT; the
  // last three belong to the single control. Together they make 47 bytes.
  EXPECT_EQ(size, 4u + 1 + 8 + 1 + 1 + 6 + 2 + 5 + 15 + 3 + 1);

  const HGLOBAL h = LoadResource(mod_, r);
  ASSERT_NE(h, 0);
  const auto* p = static_cast<const BYTE*>(LockResource(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, stored, size), 0);
  EXPECT_NE(p, stored) << "a loaded resource is a copy in a global block";
  DWORD style;
  // Copied out with memcpy because a byte pointer gives no promise of DWORD alignment.
  std::memcpy(&style, p, 4);
  // WS_POPUP, WS_CAPTION, DS_MODALFRAME (0x80) and DS_SETFONT (0x40). The lowest byte is stored
  // first, so the template begins with 0xC0, which the handler test relies on.
  EXPECT_EQ(style, 0x80C000C0u);
  EXPECT_EQ(GlobalHandle(p), h);
  UnlockResource(h);

  // The use count goes from 1 to 2 here, so it takes two calls of FreeResource to release the
  // block. FreeResource answers FALSE on success and TRUE when there was nothing to free.
  EXPECT_EQ(LoadResource(mod_, r), h) << "loaded again: the same block, one use more";
  EXPECT_FALSE(FreeResource(h));
  EXPECT_NE(GlobalSize(h), 0u) << "still in use once";
  EXPECT_FALSE(FreeResource(h));
  EXPECT_TRUE(FreeResource(h)) << "not a loaded resource any more";

  // After the last use is gone the same HRSRC can be loaded again. The new handle is not compared
  // with the old one, since handle values may be reused.
  const HGLOBAL h2 = LoadResource(mod_, r);
  ASSERT_NE(h2, 0);
  EXPECT_FALSE(FreeResource(h2));
}

TEST_F(ModuleResources, BadHandlesAndModules) {
  const HRSRC r = FindResource(mod_, MAKEINTRESOURCE(1133), RT_RCDATA);
  ASSERT_NE(r, 0);
  EXPECT_EQ(LoadResource(mod_, 0), 0);
  EXPECT_EQ(LoadResource(mod_, static_cast<HRSRC>(0xFFFF)), 0);
  EXPECT_EQ(SizeofResource(mod_, 0), 0u);
  // r is valid for mod_, so the refusal can come only from the other module instance.
  EXPECT_EQ(LoadResource(KernelProgramInstance(), r), 0) << "a handle belongs to its module";
  EXPECT_EQ(LockResource(0), nullptr);
  EXPECT_TRUE(FreeResource(0));
  EXPECT_TRUE(FreeResource(GlobalAlloc(GMEM_MOVEABLE, 4))) << "a block that is no resource is not freed";
}

TEST_F(ModuleResources, EmptyResourceStillLoads) {
  const HRSRC r = FindResource(mod_, MAKEINTRESOURCE(2), "EMPTYTYPE");
  ASSERT_NE(r, 0);
  EXPECT_EQ(SizeofResource(mod_, r), 0u);
  const HGLOBAL h = LoadResource(mod_, r);
  ASSERT_NE(h, 0);
  // A resource of 0 bytes must still give a handle and an address, or callers would take it for a
  // failed load.
  EXPECT_NE(LockResource(h), nullptr);
  UnlockResource(h);
  EXPECT_FALSE(FreeResource(h));
}

HGLOBAL ModalFrameOff(HGLOBAL mem, HINSTANCE module, HRSRC res);
// Must hold the replaced handler before a dialog is loaded, because ModalFrameOff calls it without
// a check.
RSRCHDLRPROC previousHandler = nullptr;
int handlerCalls = 0;

// The handler of a dialog library: the previous handler loads, then the
// template's DS_MODALFRAME is cleared in the loaded copy.
HGLOBAL ModalFrameOff(HGLOBAL mem, HINSTANCE module, HRSRC res) {
  ++handlerCalls;
  const HGLOBAL h = previousHandler(mem, module, res);
  // A failed load is handed on as 0 without touching memory.
  if (h) {
    auto* p = static_cast<BYTE*>(LockResource(h));
    // DS_MODALFRAME is bit 7 of the style's lowest byte, the first byte in memory: 0xC0 & ~0x80
    // leaves 0x40.
    p[0] = static_cast<BYTE>(p[0] & ~0x80);
    UnlockResource(h);
  }
  return h;
}

TEST_F(ModuleResources, ReplaceableDialogHandler) {
  // The answer is the handler being replaced. It is not null although nothing was installed
  // before, since the built-in handler counts as one.
  previousHandler = SetResourceHandler(mod_, RT_DIALOG, ModalFrameOff);
  ASSERT_NE(previousHandler, nullptr);
  handlerCalls = 0;

  const HRSRC r = FindResource(mod_, MAKEINTRESOURCE(258), RT_DIALOG);
  const HGLOBAL h = LoadResource(mod_, r);
  ASSERT_NE(h, 0);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(static_cast<const BYTE*>(LockResource(h))[0], 0x40) << "DS_MODALFRAME cleared, DS_SETFONT kept";
  UnlockResource(h);
  const BYTE* stored;
  DWORD size;
  ASSERT_TRUE(ResourceBytes(mod_, RT_DIALOG, MAKEINTRESOURCE(258), &stored, &size));
  EXPECT_EQ(stored[0], 0xC0) << "the module's own bytes are untouched";
  // The last use has to go before the next dialog load. Otherwise LoadResource would return this
  // same block, with 0x40 in its first byte, and run no handler.
  EXPECT_FALSE(FreeResource(h));

  const HGLOBAL d = LoadResource(mod_, FindResource(mod_, MAKEINTRESOURCE(1133), RT_RCDATA));
  EXPECT_EQ(handlerCalls, 1) << "other types keep the built-in handler";
  FreeResource(d);

  // Puts the built-in handler back and checks that the replacement was the one in force. The HRSRC
  // found earlier stays valid across the change.
  EXPECT_EQ(SetResourceHandler(mod_, RT_DIALOG, previousHandler), ModalFrameOff);
  const HGLOBAL h2 = LoadResource(mod_, r);
  EXPECT_EQ(static_cast<const BYTE*>(LockResource(h2))[0], 0xC0);
  UnlockResource(h2);
  FreeResource(h2);
  EXPECT_EQ(handlerCalls, 1);
}

TEST_F(ModuleResources, LoadString) {
  struct Case {
    UINT id;
    int size;
    int answer;
    const char* text;
  };
  // String id is entry id % 16 of block id / 16 + 1: 78 is entry 14 of block 5, and 1000 would be
  // in block 63, which does not exist. Answers count the bytes copied without the terminator.
  const Case cases[] = {
      {1, 100, 3, "one"},
      {1, 3, 2, "on"},     // at most size - 1 bytes, always terminated
      {1, 1, 0, ""},
      {15, 100, 7, "fifteen"},  // the last of block 1
      {16, 100, 7, "sixteen"},  // the first of block 2
      {17, 100, 0, ""},         // defined empty
      {2, 100, 0, ""},          // missing in a block that exists
      {78, 100, 33, "Memory full loading resource file"},
      {65535, 100, 4, "last"},
      {65535, 4, 3, "las"},
      {1000, 100, 0, ""},       // no such block
  };
  for (const auto& c : cases) {
    char buf[100];
    // With no zero byte in the buffer beforehand, a call that forgets the terminator cannot pass
    // as an empty string.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadString(mod_, c.id, buf, c.size), c.answer) << c.id << "/" << c.size;
    EXPECT_STREQ(buf, c.text) << c.id << "/" << c.size;
  }
  char untouched[2] = {'#', '#'};
  // With size 0 there is no room even for the terminator, so the buffer stays as it was.
  EXPECT_EQ(LoadString(mod_, 1, untouched, 0), 0);
  EXPECT_EQ(untouched[0], '#');
  EXPECT_EQ(LoadString(mod_, 1, nullptr, 10), 0);
}

TEST_F(ModuleResources, RawBytesForTheLoaders) {
  const BYTE* data;
  DWORD size;
  ASSERT_TRUE(ResourceBytes(mod_, RT_RCDATA, MAKEINTRESOURCE(1133), &data, &size));
  EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{2, 0, 1, 2}));
  ASSERT_TRUE(ResourceBytes(mod_, "SPM", "Config", &data, &size));
  // The length comes from size, as raw resource data need not end in a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "named in a named type");
  const HRSRC r = FindResource(mod_, MAKEINTRESOURCE(407), RT_ACCELERATOR);
  ASSERT_TRUE(ResourceHandleBytes(mod_, r, &data, &size));
  // One accelerator entry of 5 bytes: flags 0x81 (last entry, virtual key), key 0x0070 (F1) and
  // command 0x0384, which is 900, the words with their low byte first.
  EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{0x81, 0x70, 0x00, 0x84, 0x03}));
  // data and size still hold the accelerator's values here, so the next two checks prove that a
  // failed lookup resets both.
  EXPECT_FALSE(ResourceBytes(mod_, RT_RCDATA, MAKEINTRESOURCE(9999), &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

// Works without the fixture because the module has to be unloaded in the middle of the test.
TEST(ResourcesAcrossUnload, HandlesDieWithTheModuleButCopiesStay) {
  const HINSTANCE m = LoadLibrary("RCTEST.DLL");
  ASSERT_GE(m, 32);
  const HRSRC r = FindResource(m, MAKEINTRESOURCE(1133), RT_RCDATA);
  const HGLOBAL h = LoadResource(m, r);
  ASSERT_NE(h, 0);
  FreeLibrary(m);
  EXPECT_EQ(LoadResource(m, r), 0);
  EXPECT_EQ(SizeofResource(m, r), 0u);
  // LoadResource made a copy in a global block, which outlives the module and is still released
  // with FreeResource.
  const auto* p = static_cast<const BYTE*>(LockResource(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 2);
  UnlockResource(h);
  EXPECT_FALSE(FreeResource(h));

  const HINSTANCE again = LoadLibrary("RCTEST.DLL");
  ASSERT_GE(again, 32);
  // The lookup is repeated because r died with the first load, even though the same file is loaded
  // again.
  const HRSRC r2 = FindResource(again, MAKEINTRESOURCE(1133), RT_RCDATA);
  ASSERT_NE(r2, 0);
  EXPECT_EQ(SizeofResource(again, r2), 4u);
  FreeLibrary(again);
}

TEST(ResourcesDamaged, NothingOutsideTheBlobIsRead) {
  const HINSTANCE m = LoadLibrary("RCBAD.DLL");
  ASSERT_GE(m, 32);
  EXPECT_EQ(FindResource(m, MAKEINTRESOURCE(1), RT_RCDATA), 0) << "data beyond the blob";
  const BYTE* data;
  DWORD size;
  // A damaged entry is left out by itself; its intact neighbour in the same module can still be
  // read.
  ASSERT_TRUE(ResourceBytes(m, RT_RCDATA, MAKEINTRESOURCE(2), &data, &size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(data[0], 0x12);
  // Larger than the 255 bytes a one-byte string length can announce, so the empty answers do not
  // come from a small buffer.
  char buf[300];
  EXPECT_EQ(LoadString(m, 0, buf, sizeof buf), 0);
  EXPECT_EQ(LoadString(m, 1, buf, sizeof buf), 0) << "a string longer than its block";
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(m, 5, buf, sizeof buf), 0) << "past the end of the block";
  EXPECT_EQ(FindResource(m, MAKEINTRESOURCE(3), "ABC"), 0) << "a type name without terminator";
  FreeLibrary(m);
}

TEST(ResourcesNone, ModuleWithoutResources) {
  // Starts with text so that the empty string below shows that LoadString wrote a terminator even
  // without a module.
  char buf[8] = "x";
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(1), RT_STRING), 0);
  EXPECT_EQ(LoadString(0, 1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(SetResourceHandler(0, RT_DIALOG, nullptr), nullptr);
  // The value is above the error range, so it looks like a handle, yet no module is loaded under
  // it.
  EXPECT_EQ(FindResource(static_cast<HINSTANCE>(0x7FFF), MAKEINTRESOURCE(1), RT_STRING), 0);
}

}  // namespace
