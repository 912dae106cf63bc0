// Document information in the container of a kind-4098 file: saved with
// the records and read back field for field; what the reader makes of
// missing and damaged values; the warning of a kind that keeps none; one
// text peeked at from a file on disk; the tools attached for the objects of
// other programs.
#include <gtest/gtest.h>
#include <win/dos.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datestamp.h"
#include "addinhost.h"
#include "addinprop.h"
#include "cellwrite.h"
#include "docinfo.h"
#include "file_neighbours.h"
#include "filebento_fixture.h"
#include "filebento_read.h"
#include "fileread_fixture.h"
#include "openfile.h"
#include "wkscipher.h"
#include "wksread.h"
#include "wkssave.h"

using namespace bentotest;

namespace {

constexpr const char* kUser = "Ann Tester";
// Global, so it outlives a test: SetUp clears it, and a test that reads twice clears it in
// between. Names stay in the order of the calls.
std::vector<std::string> g_attached;

}  // namespace

// The property service answers the user name; the tools attached are
// recorded.
int PropertyDispatch(uint16_t property, uint16_t object, void* out, uint16_t* status, int16_t, size_t size) {
  if (status != nullptr) *status = 0;
  // The answer is 0 either way, so only the status word tells a served property from an unserved
  // one. The name takes 11 bytes with its ending zero, which the 16 asked for here cover.
  if (property != kPropertyUserName || object != kPropertyObjectUser || size < 16) {
    if (status != nullptr) *status = kPropStatusUnserved;
    return 0;
  }
  std::strcpy(static_cast<char*>(out), kUser);
  return 0;
}
int ToolAttachNamed(const char* toolName) {
  g_attached.push_back(toolName);
  return 0;
}

namespace {

// Low byte first, whatever the host's order: word(1) is the bytes 01 00. The braces build the
// string from two characters, so a zero byte is kept and does not end it.
std::string word(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string dword(uint32_t v) { return word(uint16_t(v)) + word(uint16_t(v >> 16)); }
// A missing text becomes a visible word, so that comparing lists tells a null text from an empty
// one.
std::string text(const char* t) { return t ? t : "<null>"; }

class DocInfo : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    SessionUp();
    // The fixed clock, 17 May 1994 at 10:30:15, is what the tests expect back as the revision
    // time.
    WinLayerDateTime t{1994, 5, 17, 0, 10, 30, 15, 0};
    WinLayerTestSetLocalTime(&t, 0);
    g_attached.clear();
    // One sheet with one label gives the save a record; the word "kept" is later searched for in
    // the file's bytes.
    ASSERT_EQ(SheetRunInsert(0, 1), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'kept", 0), 0);
  }
  void TearDown() override {
    SessionDown();
    WksPasswordClear();
    WinLayerTestRealClock();
    ReadTest::TearDown();
  }
  DocInfoBlock& block() { return *DocInfoRecord(file_); }
  // Takes the stored id of a text, not its place in the block: id 9 lies in slot 5 and id 5 in
  // slot 6. An id outside the list gives null, just as an absent text does.
  const char* field(int id) {
    static const int kOrder[kDocInfoTexts] = {0, 1, 2, 3, 4, 9, 5};
    for (int i = 0; i < kDocInfoTexts; ++i)
      if (kOrder[i] == id) return block().texts[i];
    return nullptr;
  }
  // Run between a save and a read, so that whatever the block then holds must have come from the
  // read and not from before it.
  void emptyBlock() {
    for (int id : {0, 1, 2, 3, 4, 9, 5}) ASSERT_EQ(DocInfoStoreText(file_, id, nullptr), 0);
    block().revisions = 0;
    block().created = block().revised = block().opened = {};
    block().editMinutes = 0;
  }
  int save(const std::string& name, uint16_t kind = kWksKindContainer) {
    PathObj p = path(name);
    return WksSaveToPath(file_, &p, kind);
  }
  // Reads the file into the open file the way the open path does and takes
  // the container's objects while it is still open.
  int readBack(const std::string& name) {
    FileHandleRec h;
    int r = 0;
    // -1 means the file could not be read as the current one at all; otherwise the result of
    // reading the records is passed on.
    if (!ReadAsCurrent(path(name), file_, &h, &r)) return -1;
    // Must come before EndCurrentRead, while the container is still there to take objects from.
    // Its result is not passed on: the tests look at the block instead.
    if (CurrentContainer) DocInfoOpenObjects();
    EndCurrentRead(&h);
    return r;
  }
  // A bare container of the values, its document information read into
  // the open file.
  void readValues(const std::vector<StoredValue>& values) {
    PathObj p = path("BARE.WK4");
    ASSERT_NO_FATAL_FAILURE(WriteContainer(p, "", values));
    OpenCurrent(p, false);
    // Opened directly, because BentoReadContainerOpen answers 9236 for a container without the
    // records' value, and these hold only the values given.
    CurrentContainer = CMOPENCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0);
    ASSERT_NE(CurrentContainer, nullptr);
    FileIoStateReset();
    g_wksRead.targetFile = file_;
    // Holds for every list of values passed in: damaged or missing document information is not an
    // error of the read.
    EXPECT_EQ(DocInfoOpenObjects(), 0);
    CloseCurrent();
  }
  std::string peek(const std::string& name, int fieldIndex, int size) {
    // One byte more than the size told to DocInfoPeek, all filled with '#'. An untouched buffer
    // comes back as '#' signs, and the bounded length search copes with a buffer that has no zero.
    std::vector<char> b(size_t(size) + 1, '#');
    PathObj p = path(name);
    DocInfoPeek(&p, fieldIndex, b.data(), size);
    return std::string(b.data(), strnlen(b.data(), b.size()));
  }
};

StoredValue marker() { return {kDocInfoProperty, kDocInfoType, word(1), true}; }
// The length is given apart from the bytes, so that a case can claim more than it stores.
StoredValue textValue(const char* property, uint16_t id, uint16_t length, const std::string& bytes) {
  return {property, kDocInfoType, word(id) + word(length) + bytes, false};
}
// The whole value is 14 bytes: 4 of id and length, then 4 of date and 6 of time. The length 10
// used by the callers counts only what follows the first 4.
std::string stampData(uint16_t id, uint16_t length, uint32_t date, uint16_t h, uint16_t m, uint16_t s) {
  return word(id) + word(length) + dword(date) + word(h) + word(m) + word(s);
}

TEST_F(DocInfo, EveryFieldSavesAndReadsBack) {
  // Both are longer than the block's room, so they must come back cut to 256 and 2048 characters.
  const std::string comments(300, 'c'), revisions(2100, 'r');
  ASSERT_EQ(DocInfoSetText(file_, 0, comments.c_str()), 0);
  ASSERT_EQ(DocInfoSetText(file_, 1, "Budget"), 0);
  ASSERT_EQ(DocInfoSetText(file_, 2, "Planning"), 0);
  ASSERT_EQ(DocInfoSetText(file_, 3, "money, year"), 0);
  ASSERT_EQ(DocInfoSetText(file_, 4, revisions.c_str()), 0);
  ASSERT_EQ(DocInfoSetText(file_, 9, "Bob Author"), 0);
  block().revisions = 4;
  block().created = {DateSerialOf(1990, 3, 2), 8, 9, 10};
  block().editMinutes = 77;
  DocInfoStamp(&block(), 11);
  // Setting the texts may have marked the file changed; cleared here, the flag checked below
  // speaks for the save alone.
  FileResetChanged(file_);

  ASSERT_EQ(save("ALL.WK4"), 0);
  EXPECT_EQ(+block().revisions, 5);
  EXPECT_EQ(FileIsChanged(file_), 0) << "storing the last revisor is no change of the file";
  EXPECT_STREQ(field(5), kUser);
  EXPECT_STREQ(field(9), "Bob Author") << "a later save keeps the stored author";
  // Taken after the save, because the save itself fills in the last revisor (id 5).
  std::vector<std::string> before;
  for (int id : {0, 1, 2, 3, 4, 9, 5}) before.push_back(text(field(id)));
  const DocInfoTime created = block().created;

  emptyBlock();
  ASSERT_EQ(readBack("ALL.WK4"), 0);
  std::vector<std::string> after;
  for (int id : {0, 1, 2, 3, 4, 9, 5}) after.push_back(text(field(id)));
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::strlen(field(0)), 256u);
  EXPECT_EQ(std::strlen(field(4)), 2048u);
  EXPECT_EQ(+block().revisions, 5);
  EXPECT_EQ(std::memcmp(&block().created, &created, sizeof created), 0);
  uint16_t ymd[3], hms[3];
  DocInfoGetRevised(file_, ymd, hms);
  EXPECT_EQ(ymd[0], 1994);
  EXPECT_EQ(ymd[1], 5);
  EXPECT_EQ(ymd[2], 17);
  EXPECT_EQ(hms[0], 10);
  EXPECT_EQ(hms[1], 30);
  EXPECT_EQ(hms[2], 15);
  EXPECT_EQ(+block().editMinutes, 77u);
  EXPECT_EQ(+block().opened.date, DateSerialOf(1994, 5, 17));
  EXPECT_TRUE(g_attached.empty());
  // Saved again, the count read goes up by one.
  ASSERT_EQ(save("ALL.WK4"), 0);
  // The second save has already left 6 in the block; zeroing it proves that the 6 checked below
  // was read from the file.
  block().revisions = 0;
  ASSERT_EQ(readBack("ALL.WK4"), 0);
  EXPECT_EQ(+block().revisions, 6);
  // And the file's records are whole after their container's objects.
  EXPECT_NE(readFile("ALL.WK4").find("kept"), std::string::npos);
}

TEST_F(DocInfo, FirstSaveMakesTheUserTheAuthor) {
  ASSERT_EQ(save("NEW.WK4"), 0);
  EXPECT_STREQ(field(9), kUser);
  EXPECT_STREQ(field(5), kUser);
  EXPECT_EQ(+block().revisions, 1);
  emptyBlock();
  ASSERT_EQ(readBack("NEW.WK4"), 0);
  EXPECT_STREQ(field(9), kUser);
  EXPECT_STREQ(field(5), kUser);
  EXPECT_EQ(field(1), nullptr) << "empty texts are not stored";
}

TEST_F(DocInfo, KindWithoutContainerWarnsOnlyForTheTextsItLoses) {
  struct Case {
    int type;
    uint16_t expected;
  } cases[] = {{0, 9539}, {1, 9539}, {2, 9539}, {3, 9539}, {4, 9539}, {9, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    emptyBlock();
    ASSERT_EQ(DocInfoStoreText(file_, c.type, "something"), 0);
    EXPECT_EQ(save("PLAIN.WK3", kWksKindPlain), c.expected);
    EXPECT_TRUE(fileExists("PLAIN.WK3")) << "the save itself succeeded";
    // A save without a container does not count as a revision.
    EXPECT_EQ(+block().revisions, 0);
  }
  // The warning is the one save's: the next save starts without it.
  emptyBlock();
  EXPECT_EQ(save("PLAIN.WK3", kWksKindPlain), 0);
}

TEST_F(DocInfo, NoContainerOpenFailsTheWrite) {
  // DocInfoWrite takes no arguments and works from the state of the save, so that is set up first;
  // only the container is then lacking.
  WksSaveStateForFile(file_, kWksKindContainer);
  CurrentContainerForget();
  EXPECT_EQ(DocInfoWrite(), kMsgBentoWrite);
}

TEST_F(DocInfo, MissingAuthorAndRevisionDateTakeTheirDefaults) {
  ASSERT_EQ(DocInfoStoreText(file_, 9, "Old Author"), 0);
  // Old values are put in beforehand, so that the test sees them replaced and not merely left: the
  // author becomes a single space, the revision time that of the file on disk.
  block().revised = {DateSerialOf(2000, 1, 1), 1, 2, 3};
  readValues({marker(), textValue(kDocInfoTitleProperty, 1, 5, "Title")});
  EXPECT_STREQ(field(1), "Title");
  EXPECT_STREQ(field(9), " ");
  uint16_t d[3], t[3];
  FileGetDiskDate(file_, d);
  FileGetDiskTime(file_, t);
  // The disk date counts its years from 1900, so 94 stands for 1994.
  EXPECT_EQ(+block().revised.date, DateSerialOf(1900 + d[0], d[1], d[2]));
  EXPECT_EQ(+block().revised.hour, t[0]);
}

TEST_F(DocInfo, DamagedValuesAreCutOrLeftAlone) {
  struct Case {
    const char* what;
    std::vector<StoredValue> values;
    const char* title;        // expected title, null for none
    uint32_t createdDate;     // expected creation date serial
    uint16_t count;           // expected revision count
  };
  // A date that is neither zero nor one stored by a case, so a creation date left alone differs
  // from one cleared or read.
  const uint32_t keep = DateSerialOf(1991, 1, 1);
  // A title claiming 60000 bytes but holding 5 gives those 5. A creation date cut to 9 bytes ends
  // inside the hour, and the old date stays whole rather than half replaced. A count needs all 6
  // bytes: with 4, the preset 3 remains.
  const std::vector<Case> cases = {
      {"length past the data", {marker(), textValue(kDocInfoTitleProperty, 1, 60000, "Short")}, "Short", keep, 3},
      {"length past the field", {marker(), textValue(kDocInfoTitleProperty, 1, 3000, std::string(3000, 't'))},
       nullptr, keep, 3},
      {"header cut short", {marker(), {kDocInfoTitleProperty, kDocInfoType, "\x01", false}}, nullptr, keep, 3},
      {"zero in the text", {marker(), textValue(kDocInfoTitleProperty, 1, 5, std::string("ab\0cd", 5))}, "ab", keep,
       3},
      {"creation date too short",
       {marker(), {kDocInfoCreationDateProperty, kDocInfoType, stampData(7, 10, 5, 1, 2, 3).substr(0, 9), false}},
       nullptr, keep, 3},
      {"creation date whole",
       {marker(), {kDocInfoCreationDateProperty, kDocInfoType, stampData(7, 10, 12345, 1, 2, 3), false}}, nullptr,
       12345, 3},
      {"count too short", {marker(), {kDocInfoRevisionsCountProperty, kDocInfoType, word(12) + word(2), false}},
       nullptr, keep, 3},
      {"count whole", {marker(), {kDocInfoRevisionsCountProperty, kDocInfoType, word(12) + word(2) + word(9), false}},
       nullptr, keep, 9},
      {"no marker: nothing is read", {textValue(kDocInfoTitleProperty, 1, 5, "Title")}, nullptr, keep, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyBlock();
    block().revisions = 3;
    block().created.date = keep;
    ASSERT_NO_FATAL_FAILURE(readValues(c.values));
    // Picked out by its description, so the text here must match the one in the table. The table's
    // null title does not mean absent for this case: 3000 characters are cut to 256.
    if (std::string(c.what) == "length past the field") {
      ASSERT_NE(field(1), nullptr);
      EXPECT_EQ(std::strlen(field(1)), 256u) << "the block keeps no more than its room";
    } else if (c.title) {
      EXPECT_STREQ(field(1), c.title);
    } else {
      EXPECT_EQ(field(1), nullptr);
    }
    EXPECT_EQ(+block().created.date, c.createdDate);
    EXPECT_EQ(+block().revisions, c.count);
  }
}

TEST_F(DocInfo, ToolsAreAttachedForTheObjectsOfOtherPrograms) {
  readValues({{kVersionManagerProperty, kVersionManagerType, "x", true},
              {kRangeRoutingProperty, kRangeRoutingType, "y", true}});
  EXPECT_EQ(g_attached, (std::vector<std::string>{kVersionManagerTool, kRangeRoutingTool}));
  // Null, not the single space a missing author gets: without the marker not even the defaults are
  // set.
  EXPECT_STREQ(field(9), nullptr) << "without its object the document information is not read";
  g_attached.clear();
  readValues({marker()});
  EXPECT_TRUE(g_attached.empty());
}

TEST_F(DocInfo, PeekReadsOneTextOfAFileOnDisk) {
  ASSERT_EQ(DocInfoSetText(file_, 1, "Quarterly figures"), 0);
  ASSERT_EQ(save("PEEK.WK4"), 0);
  writeFile("JUNK.WK4", std::string(200, 'j'));
  // Size counts the ending zero: 10 leaves room for the 9 letters of "Quarterly", and 1 for the
  // zero alone. An absent text, a missing file and a junk file give an empty text, but field 6 and
  // size 0 leave the buffer untouched, hence the 258 and the single '#'.
  struct Case {
    const char* file;
    int field;
    int size;
    std::string expected;
  } cases[] = {
      {"PEEK.WK4", 1, 257, "Quarterly figures"},
      {"PEEK.WK4", 1, 10, "Quarterly"},
      {"PEEK.WK4", 1, 1, ""},
      {"PEEK.WK4", 5, 257, kUser},
      {"PEEK.WK4", 0, 257, ""},
      {"MISSING.WK4", 1, 257, ""},
      {"JUNK.WK4", 1, 257, ""},
      {"PEEK.WK4", 6, 257, std::string(258, '#')},
      {"PEEK.WK4", 1, 0, "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.field) + " " + std::to_string(c.size));
    EXPECT_EQ(peek(c.file, c.field, c.size), c.expected);
    // Checked after the failing cases too: a peek must leave neither an error nor an open
    // container behind for the next file operation.
    EXPECT_EQ(BentoErrorClass, 0);
    EXPECT_EQ(CurrentContainer, nullptr);
  }
}

}  // namespace
