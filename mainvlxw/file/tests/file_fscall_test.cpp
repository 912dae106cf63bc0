// The file-system call layer and the file-error classes.
#include <win/dos.h>

#include <cstring>

#include "file_fixture.h"
#include "fileerr.h"
#include "fscall.h"

using filetest::FileTest;

// Runs the Os* calls with literal arguments against files in the fixture's folder and compares
// return codes, written-back values and the files themselves. Most tests make the files they need,
// so they can run in any order. Variables passed by address are often pre-filled with a marker
// value, which shows whether a call wrote to them. The environment test relies on a variable set
// during static initialisation. The error tables at the end need no folder and use a plain TEST:
// they pass DOS error numbers through the classifier and its result on to the message lookup.
class FsCall : public FileTest {};

TEST_F(FsCall, OpenActionsOnExistingAndMissingFiles) {
  writeFile("OLD.DAT", "hello");
  // The low hex digit of the flags rules an existing file and the high digit a missing one. Thus
  // 0x11 opens OLD.DAT but creates NEW.DAT, 0x12 empties an existing file, 0x10 refuses an
  // existing file and 0x01 a missing one. A digit outside these choices, as in 0x13 or 0x21, is a
  // bad parameter and leaves the disk as it was.
  struct Case {
    const char* name;
    uint16_t flags;
    uint16_t error;
    uint16_t action;
    const char* content;   // after the open; null: no file
  } cases[] = {
      {"OLD.DAT", 0x11, 0, fs::kActionOpened, "hello"},
      {"OLD.DAT", 0x01, 0, fs::kActionOpened, "hello"},
      {"OLD.DAT", 0x12, 0, fs::kActionReplaced, ""},
      {"OLD.DAT", 0x10, fs::kErrOpenRefused, 0, "hello"},
      {"OLD.DAT", 0x13, fs::kErrBadParameter, 0, "hello"},
      {"NEW.DAT", 0x01, fs::kErrOpenRefused, 0, nullptr},
      {"NEW.DAT", 0x11, 0, fs::kActionCreated, ""},
      {"NEW.DAT", 0x21, fs::kErrBadParameter, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Both files are put back for each row, because the 0x12 row empties OLD.DAT and the 0x11 row
    // leaves a NEW.DAT that the 0x21 row expects to be missing.
    writeFile("OLD.DAT", "hello");
    std::remove(host("NEW.DAT").c_str());
    uint16_t h = 0xBEEF, action = 0;
    uint16_t e = OsOpen(dos(c.name).c_str(), &h, &action, 0, 0, c.flags, fs::kModeRwDenyAll, 0);
    EXPECT_EQ(e, c.error) << c.name << " " << c.flags;
    if (e == 0) {
      EXPECT_EQ(action, c.action) << c.name << " " << c.flags;
      EXPECT_EQ(OsClose(h), 0);
    } else {
      EXPECT_EQ(h, 0xBEEF) << "no handle is written on failure";
    }
    if (c.content) EXPECT_EQ(readFile(c.name), c.content) << c.name << " " << c.flags;
    else EXPECT_FALSE(fileExists(c.name));
  }
  uint16_t h, a;
  // Flags 0x11 succeed in the table, so the refusal here comes from the last argument, 5 instead
  // of 0.
  EXPECT_EQ(OsOpen(dos("OLD.DAT").c_str(), &h, &a, 0, 0, 0x11, fs::kModeRwDenyAll, 5), fs::kErrBadParameter);
}

TEST_F(FsCall, PhantomFloppyAndOtherDrives) {
  uint16_t h, a;
  // The layer's machine has no second diskette drive: B: would prompt.
  EXPECT_EQ(OsOpen("B:\\X.DAT", &h, &a, 0, 0, 0x01, fs::kModeReadDenyNone, 0), fs::kErrPhantomDrive);
  // A lower-case letter without a backslash is recognised as the same drive.
  EXPECT_EQ(OsPathFloppyCheck("b:X"), fs::kErrPhantomDrive);
  EXPECT_EQ(OsPathFloppyCheck("C:\\X"), 0);
  EXPECT_EQ(OsPathFloppyCheck("A:\\X"), 0);
  EXPECT_EQ(OsDelete("B:\\X", 0), fs::kErrPhantomDrive);
}

TEST_F(FsCall, FindFirstChecksItsArguments) {
  writeFile("A.TXT", "12345");
  OsFindRecord rec;
  // The handle keeps this marker even after a successful search. A count of 2 is refused, since
  // only one record per call is accepted.
  uint16_t handle = 0x1234, count = 2;
  EXPECT_EQ(OsFindFirst(dos("*.TXT").c_str(), &handle, 0, &rec, sizeof rec, &count, 0), fs::kErrBadParameter);
  // With the count now valid, the next refusal can only come from the last argument, 7.
  count = 1;
  EXPECT_EQ(OsFindFirst(dos("*.TXT").c_str(), &handle, 0, &rec, sizeof rec, &count, 7), fs::kErrBadParameter);
  EXPECT_EQ(OsFindFirst(dos("*.TXT").c_str(), &handle, 0, &rec, sizeof rec, &count, 0), 0);
  EXPECT_EQ(handle, 0x1234);
  EXPECT_EQ(count, 1);
  EXPECT_STREQ(rec.name, "A.TXT");
  EXPECT_EQ(rec.nameLength, 5);
  EXPECT_EQ(rec.size, 5u);
  EXPECT_EQ(rec.allocSize, 5u);
  EXPECT_EQ(rec.createDate, 0);
  // One file matched and FindFirst already delivered it, so the search is used up.
  EXPECT_EQ(OsFindNext(0, &rec, sizeof rec, &count), DOSERR_NO_MORE_FILES);
  count = 1;
  EXPECT_EQ(OsFindFirst(dos("NONE.TXT").c_str(), &handle, 0, &rec, sizeof rec, &count, 0), DOSERR_FILE_NOT_FOUND);
}

TEST_F(FsCall, VolumeInfoNeedsEighteenBytes) {
  OsVolumeRecord v;
  EXPECT_EQ(OsVolumeInfo(0, 1, &v, 17), fs::kErrVolume);
  EXPECT_EQ(OsVolumeInfo(0, 2, &v, 18), fs::kErrVolume);
  EXPECT_EQ(OsVolumeInfo(0, 1, &v, 18), 0);
  EXPECT_GT(v.bytesPerSector, 0);
  // Drives count from A: as 1, which makes Q: the 17th.
  EXPECT_EQ(OsVolumeInfo(17, 1, &v, 18), fs::kErrVolume);   // Q: is not mapped
}

TEST_F(FsCall, SleepTicks) {
  // Milliseconds are rounded up to ticks of 55 ms: (500 + 54) / 55 gives 10, and 1 ms still gives
  // a whole tick.
  EXPECT_EQ(OsSleepTicks(500), 10u);
  EXPECT_EQ(OsSleepTicks(1), 1u);
  // The expected value is worked out in 64 bits. In 32 bits the sum would wrap to 53 and the
  // division give 0.
  EXPECT_EQ(OsSleepTicks(0xFFFFFFFFu), uint32_t((0xFFFFFFFFull + 54) / 55));
  // On a clock that moves 55 ms per read, 500 ms pass in 10 ticks.
  WinLayerDateTime start{1994, 6, 1, 0, 10, 0, 0, 0};
  WinLayerTestSetLocalTime(&start, 55);
  EXPECT_EQ(OsSleep(0), 0);
  EXPECT_EQ(OsSleep(500), 0);
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  // Seconds and hundredths are enough because the clock starts at second 0 and stays within the
  // minute. The upper bound of 900 leaves room for a few extra clock reads beyond the 550 ms of
  // ten ticks.
  int ms = now.second * 1000 + now.hundredths * 10;
  EXPECT_GE(ms, 500);
  EXPECT_LT(ms, 900);
  // FsCall has no TearDown of its own to end the test clock, so it is ended here.
  WinLayerTestRealClock();
}

TEST_F(FsCall, CurrentDirOfTheRoot) {
  ASSERT_EQ(OsChangeDir("C:\\", 0), 0);
  char buf[64];
  uint16_t count = 99;
  EXPECT_EQ(OsCurrentDir(0, buf, &count), 0);
  EXPECT_STREQ(buf, "");
  // The count includes the terminating null, so the root's empty text counts 1.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(OsChangeDir("C:\\", 1), fs::kErrBadParameter);
}

TEST_F(FsCall, SetSizeTruncatesAndExtends) {
  writeFile("S.DAT", "0123456789");
  uint16_t h, a;
  ASSERT_EQ(OsOpen(dos("S.DAT").c_str(), &h, &a, 0, 0, 0x01, fs::kModeRwDenyAll, 0), 0);
  EXPECT_EQ(OsSetSize(h, 4), 0);
  uint32_t pos = 0;
  // A seek by 0 from the current position only reports it: cutting the file to 4 bytes left the
  // pointer at the new end.
  EXPECT_EQ(OsSeek(h, 0, 1, &pos), 0);
  EXPECT_EQ(pos, 4u);
  OsFileStatus st{};
  st.attribute = 0x77;
  EXPECT_EQ(OsFileInfo(h, 1, &st, sizeof st), 0);
  EXPECT_EQ(st.size, 4u);
  EXPECT_EQ(st.attribute, 0x77) << "the attribute is left alone";
  EXPECT_EQ(OsFileInfo(h, 2, &st, sizeof st), fs::kErrBadLevel);
  EXPECT_EQ(OsSetSize(h, 6), 0);
  EXPECT_EQ(OsCommit(h), 0);
  EXPECT_EQ(OsClose(h), 0);
  // The explicit length 6 keeps the two zero bytes of the extension in the comparison; without it
  // the string would end after "0123".
  EXPECT_EQ(readFile("S.DAT"), std::string("0123\0\0", 6));
}

TEST_F(FsCall, SearchPathTakesTheFirstDirectory) {
  makeDir("ONE");
  makeDir("TWO");
  writeFile("ONE\\F.DAT", "1");
  writeFile("TWO\\F.DAT", "2");
  std::string list = dos("ONE") + ";" + dos("TWO") + ";";
  char buf[157];
  ASSERT_EQ(OsSearchPath(0, list.c_str(), "F.DAT", buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf), dos("ONE\\F.DAT"));
  // The size passed equals the path length without its null, one byte too few. The call then
  // reports not found and does not deliver a cut path.
  EXPECT_EQ(OsSearchPath(0, list.c_str(), "F.DAT", buf, uint16_t(dos("ONE\\F.DAT").size())), fs::kErrNotFound);
  EXPECT_EQ(OsSearchPath(0, list.c_str(), "G.DAT", buf, sizeof buf), fs::kErrNotFound);
  // With 2 as first argument the second one names an environment variable that holds the list.
  EXPECT_EQ(OsSearchPath(2, "NO_SUCH_VARIABLE_HERE", "F.DAT", buf, sizeof buf), fs::kErrNotFound);
  // The current directory first.
  writeFile("F.DAT", "0");
  ASSERT_EQ(OsSearchPath(1, list.c_str(), "F.DAT", buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf), dos("F.DAT"));
  // The length includes the semicolon, so adding it to the pointer leads to the next element: 3
  // for "AB;", then 2 for "CD", then 0 at the end.
  EXPECT_EQ(OsListElement("AB;CD"), 3);
  EXPECT_EQ(OsListElement("CD"), 2);
  EXPECT_EQ(OsListElement(""), 0);
}

// The program's environment block is built once, at its first use: the
// variable must be there before any test of this process reads the block.
const bool kTestVariableSet = setenv("VLXFILETEST", "abc", 1) == 0;

TEST_F(FsCall, Environment) {
  ASSERT_TRUE(kTestVariableSet);
  const char* v = nullptr;
  EXPECT_EQ(OsEnvScan("VLXFILETEST", &v), 0);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v, "abc");
  // A name that is only the beginning of an existing one does not match, and the pointer is set to
  // null.
  EXPECT_EQ(OsEnvScan("VLXFILETES", &v), 1);
  EXPECT_EQ(v, nullptr);
  const char* env = nullptr;
  uint16_t off = 0;
  EXPECT_EQ(OsEnvProgramPath(&env, &off), 0);
  // In a DOS environment block the program path follows the last string's null, the null that ends
  // the block and a two-byte count. These two bytes are therefore the nulls at off - 4 and off -
  // 3.
  EXPECT_EQ(env[off - 4], 0);
  EXPECT_EQ(env[off - 3], 0);
  EXPECT_EQ(env[off + 1], ':') << "a full DOS path";
}

TEST(FileErrors, DosErrorToClassToMessage) {
  struct Case {
    uint16_t error, cls, message;
  } cases[] = {
      {0, 0, 0},        {2, 20, 9238},    {3, 21, 9252},    {87, 25, 10250}, {32, 24, 9266},
      {33, 24, 9266},   {111, 37, 9439},  {0x7B, 32, 9500}, {1, 22, 9439},   {4, 29, 9498},
      {5, 28, 9267},    {6, 4, 9304},     {8, 30, 9218},    {15, 2, 9438},   {18, 20, 9238},
      {19, 23, 9419},   {21, 26, 9420},   {25, 9, 9439},    {29, 7, 9237},   {30, 8, 9291},
      {35, 5, 9439},    {36, 35, 9418},   {50, 25, 10250},  {65, 35, 9418},  {66, 25, 10250},
      {73, 37, 9439},   {80, 24, 9266},   {82, 6, 9510},    {83, 26, 9420},  {107, 11, 9291},
      {110, 20, 9238},  {206, 31, 9506},  {208, 32, 9500},  {355, 35, 9418}, {7, 37, 9439},
      {39, 37, 9439},
  };
  // Error 2, for example, becomes class 20 and then message 9238; error 18 ends in the same class.
  // Error 0 must stay 0 in both steps.
  for (const Case& c : cases) {
    EXPECT_EQ(OsErrorClassify(c.error), c.cls) << c.error;
    EXPECT_EQ(OsErrorToMessage(OsErrorClassify(c.error)), c.message) << c.error;
  }
  // These arguments are classes, not DOS errors, and none of them comes out of the table above.
  // The two numberings overlap: 33 as a DOS error belongs to class 24, while class 33 has message
  // 9272.
  EXPECT_EQ(OsErrorToMessage(1), 0) << "a short read is no error to report";
  EXPECT_EQ(OsErrorToMessage(33), 9272);
  EXPECT_EQ(OsErrorToMessage(36), 9317);
  EXPECT_EQ(OsErrorToMessage(27), 9421);
  EXPECT_EQ(OsErrorToMessage(34), 9438);
  EXPECT_EQ(OsErrorToMessage(40), 9439);
}
