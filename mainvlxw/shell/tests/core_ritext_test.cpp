// Resource text tables: loading, lookup, expansion, and refusal of damaged
// files.
#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"
#include "error.h"
#include "msgnum.h"
#include "ritext.h"
#include <win/dos.h>
#include <win/kernel.h>

#include "settings.h"

using coretest::BuildRi;
using coretest::LoadRi;
using coretest::LoadRiCurrent;

namespace {

class core_RiText : public ::testing::Test {
 protected:
  void SetUp() override {
    TextFileFreeCurrent();
  }
  void TearDown() override {
    TextFileFreeCurrent();
  }
};

// The numbers fall on four pages of 256: 0 and 2 on page 0, 300 on page 1, 513 on page 2 and 800
// on page 3. The gaps between them give undefined numbers to look up.
const std::map<int, std::string> kTexts = {
    {0, "A"}, {2, "BC"}, {300, "page one"}, {513, "page two"}, {800, "Out of memory"}};

TEST_F(core_RiText, PlainLookupAcrossPages) {
  ASSERT_EQ(LoadRiCurrent(BuildRi(kTexts)), kRiLoaded);
  for (auto& [n, t] : kTexts) EXPECT_STREQ(TextById(uint16_t(n)), t.c_str()) << n;
  EXPECT_STREQ(TextById(1), "");           // defined page, undefined number
  // Four pages cover the numbers 0 to 1023. Null means that there is no such page, while an
  // undefined number on a present page gives an empty string.
  EXPECT_EQ(TextById(1024), nullptr);      // beyond the page count
  char buf[64];
  EXPECT_EQ(MessageText(800, buf, sizeof buf), 13);
  EXPECT_STREQ(buf, "Out of memory");
  // The size includes the closing zero: 4 leaves room for "Out", 1 for nothing but the zero. The
  // answer counts the characters without it.
  EXPECT_EQ(MessageText(800, buf, 4), 3);
  EXPECT_STREQ(buf, "Out");
  EXPECT_EQ(MessageText(800, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(MessageText(5000, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(core_RiText, AbsentPageHasNoTextsOthersLoad) {
  // Page 2 holds 512 to 767. It takes no bytes in the file, so finding 800 on page 3 shows that
  // the loader passes over a zero size correctly.
  ASSERT_EQ(LoadRiCurrent(BuildRi(kTexts, false, {2})), kRiLoaded);
  EXPECT_EQ(TextById(513), nullptr);
  EXPECT_EQ(TextById(767), nullptr);
  EXPECT_STREQ(TextById(300), "page one");
  EXPECT_STREQ(TextById(800), "Out of memory");
}

TEST_F(core_RiText, CompressedTextsExpand) {
  std::map<int, std::string> texts = kTexts;
  texts[7] = "Cannot load resource file";
  auto file = BuildRi(texts, true);
  ASSERT_EQ(LoadRiCurrent(file), kRiLoaded);
  // This flag speaks of the current table, which here carries its own decoding tree.
  EXPECT_EQ(TextDecodingLoaded(), 1);
  char buf[64];
  for (auto& [n, t] : texts) {
    EXPECT_EQ(MessageText(n, buf, sizeof buf), int(t.size())) << n;
    EXPECT_EQ(std::string(buf), t) << n;
  }
  // The stored bytes stay compressed.
  EXPECT_NE(std::string(TextById(7)), "Cannot load resource file");
  // The limit applies to the expanded characters, not to the stored bytes, so the text is cut
  // exactly as a plain one would be.
  EXPECT_EQ(MessageText(7, buf, 7), 6);
  EXPECT_STREQ(buf, "Cannot");
  EXPECT_EQ(MessageText(7, buf, 1), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(core_RiText, SeparateTableLeavesCurrent) {
  ASSERT_EQ(LoadRiCurrent(BuildRi(kTexts)), kRiLoaded);
  TextTable* other = nullptr;
  // LoadRi does not make its table current, so number 0 exists twice here with different texts.
  // The caller owns the separate table and frees it.
  ASSERT_EQ(LoadRi(BuildRi({{0, "other"}}), &other), kRiLoaded);
  EXPECT_STREQ(TextByIdIn(other, 0), "other");
  EXPECT_STREQ(TextById(0), "A");
  char buf[16];
  EXPECT_EQ(MessageTextIn(other, 0, buf, sizeof buf), 5);
  TextFileFree(other);
  EXPECT_EQ(TextByIdIn(nullptr, 0), nullptr);
}

// Each file is read with its own form: a plain file beside a compressed one,
// and two compressed files with different trees.
TEST_F(core_RiText, EachTableKeepsItsOwnDecoding) {
  ASSERT_EQ(LoadRiCurrent(BuildRi(kTexts, true)), kRiLoaded);
  TextTable* plain = nullptr;
  TextTable* other = nullptr;
  ASSERT_EQ(LoadRi(BuildRi({{5, "plain text"}}), &plain), kRiLoaded);
  // The different letters lead to a different tree, so decoding with the current table's tree
  // would not give this text.
  ASSERT_EQ(LoadRi(BuildRi({{5, "zzzz qqqq"}}, true), &other), kRiLoaded);
  char buf[64];
  MessageTextIn(plain, 5, buf, sizeof buf);
  EXPECT_STREQ(buf, "plain text");
  MessageTextIn(other, 5, buf, sizeof buf);
  EXPECT_STREQ(buf, "zzzz qqqq");
  // The current table is read last, after both other files were loaded, to show that they left its
  // tree alone.
  MessageText(800, buf, sizeof buf);
  EXPECT_STREQ(buf, "Out of memory");
  TextFileFree(plain);
  TextFileFree(other);
}

TEST_F(core_RiText, ExtraTextIsReadOnce) {
  char buf[32];
  // With no extra text set the answer is 1 although the string is empty, so a caller cannot take
  // the answer for the length here.
  EXPECT_EQ(MessageText(msg::kExtraText, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  ASSERT_EQ(ErrorExtraTextSet("add-in said no"), 0);
  // This read hands out the text and uses it up; the next one is back to the empty answer of 1.
  EXPECT_EQ(MessageText(msg::kExtraText, buf, sizeof buf), 14);
  EXPECT_STREQ(buf, "add-in said no");
  EXPECT_EQ(MessageText(msg::kExtraText, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
}

// Overwrites one stored word, low byte first, which is how the cases below damage a single field
// of an otherwise valid file.
void set16(std::vector<uint8_t>& f, size_t at, int v) {
  f[at] = uint8_t(v & 0xFF);
  f[at + 1] = uint8_t(v >> 8);
}

TEST_F(core_RiText, HeaderAndLayoutErrors) {
  auto good = BuildRi(kTexts);
  auto compressed = BuildRi(kTexts, true);
  // Eight header bytes and four page sizes put the offset table of page 0 at byte 16; its first
  // word is the offset of text 0.
  size_t pagesAt = 8 + 2 * 4;   // four pages
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int status;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, kRiShortRead});
  cases.push_back({"short header", {0x9C, 0xAD, 1, 0}, kRiShortRead});
  // The header words lie at 0, 2, 4 and 6: magic, version, kind and page count. Each case starts
  // from a fresh copy, so it carries one fault alone.
  auto f = good; set16(f, 0, 1234); cases.push_back({"magic", f, kRiBadMagic});
  f = good; set16(f, 2, 2); cases.push_back({"version", f, kRiBadMagic});
  f = good; set16(f, 4, 3); cases.push_back({"kind", f, kRiBadKind});
  f = good; set16(f, 6, 0); cases.push_back({"no pages", f, kRiNoPages});
  f = good; set16(f, 6, 257); cases.push_back({"too many pages", f, kRiDamaged});
  // Ten bytes are the header and the first of the four page sizes.
  f = good; f.resize(10); cases.push_back({"short sizes", f, kRiShortRead});
  f = good; f.resize(f.size() - 1); cases.push_back({"truncated page", f, kRiShortRead});
  f = good; set16(f, pagesAt, 0xFFFF); cases.push_back({"offset beyond page", f, kRiDamaged});
  // Texts start at 512 behind the offset table, so 10 would point into the table itself.
  f = good; set16(f, pagesAt, 10); cases.push_back({"offset into table", f, kRiDamaged});
  // The word at 8 is the size of page 0, and 100 is less than the 512 bytes its offsets need.
  f = good; set16(f, 8, 100); cases.push_back({"page smaller than its table", f, kRiDamaged});
  f = compressed; f.resize(f.size() - 10); cases.push_back({"truncated tree", f, kRiShortRead});
  // The fourth byte from the end starts entry 510, in the last node. So few different letters
  // never use that node, so the loader is seen to check the whole table and not just the part a
  // text can reach.
  f = compressed; set16(f, f.size() - 4, 300); cases.push_back({"tree output beyond a byte", f, kRiDamaged});
  f = compressed; set16(f, f.size() - 4, uint16_t(-300)); cases.push_back({"tree node beyond the table", f, kRiDamaged});
  for (auto& c : cases) {
    // Starts as a non-null value, so the check below proves that a failed load itself stores null.
    TextTable* t = reinterpret_cast<TextTable*>(1);
    EXPECT_EQ(LoadRi(c.bytes, &t), c.status) << c.what;
    EXPECT_EQ(t, nullptr) << c.what;
  }
  EXPECT_EQ(TextDecodingLoaded(), 0);
}

TEST_F(core_RiText, TrailerMismatchIsPlainFile) {
  auto f = BuildRi(kTexts);
  // Four extra bytes after the last page, with a first word that is not the trailer mark. They are
  // ignored and the file counts as plain instead of damaged.
  f.push_back(0x12);
  f.push_back(0x34);
  f.push_back(0x01);
  f.push_back(0x00);
  TextTable* t = nullptr;
  ASSERT_EQ(LoadRi(f, &t), kRiLoaded);
  EXPECT_EQ(TextTableCompressed(t), 0);
  TextFileFree(t);
}

TEST_F(core_RiText, FailedLoadKeepsCurrentTable) {
  ASSERT_EQ(LoadRiCurrent(BuildRi(kTexts)), kRiLoaded);
  // Three bytes do not even fill the header. The load fails before any table is made current, so
  // the old texts stay readable.
  EXPECT_EQ(LoadRiCurrent({1, 2, 3}), kRiShortRead);
  EXPECT_STREQ(TextById(0), "A");
}

TEST_F(core_RiText, OutOfMemoryGivesStatus18) {
  auto f = BuildRi(kTexts);
  for (int n = 0; n < 4; ++n) {
    // Lets n allocations succeed and fails the next, so the four rounds break the load at four
    // different points. Each must report the same status and leave no table behind.
    KernelTestFailAllocAfter(n);
    TextTable* t = nullptr;
    EXPECT_EQ(LoadRi(f, &t), kRiNoMemory) << n;
    EXPECT_EQ(t, nullptr);
  }
  // The setting is global and would otherwise reach into later tests.
  KernelTestFailAllocAfter(-1);
}

// An expansion that never meets the end code stops at the page's end.
TEST_F(core_RiText, CompressedTextWithoutEndStopsAtPage) {
  auto f = BuildRi({{0, "abc"}}, true);
  // Page 0 holds one text at 512; overwrite its bits with all ones, which
  // follow entry 0 of the root forever only if the tree loops.
  size_t page = 8 + 2;
  // The four byte values a, b, c and 0 weigh the same and get two bits each. "abc" with its end
  // fills one byte, and the shared empty text takes another, so these two bytes are the whole body
  // of the page.
  for (size_t i = page + 512; i < page + 512 + 2; ++i) f[i] = 0xFF;
  ASSERT_EQ(LoadRiCurrent(f), kRiLoaded);
  char buf[64];
  int n = MessageText(0, buf, sizeof buf);
  // Two bytes hold 16 bits and a character uses at least one, so 16 is the upper bound whatever
  // the all-ones code stands for.
  EXPECT_LE(n, 16);
  EXPECT_EQ(int(std::strlen(buf)), n);
}

}  // namespace

namespace {

std::string dosPathOf(const std::string& host) {
  char dos[260];
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a string.
  EXPECT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0) << host;
  return dos;
}

// Files named without a directory are looked up through the settings and the program directory, so
// each test gets its own settings file. It names no personal directory, which leaves the program
// directory to be searched.
class core_RiFile : public ::testing::Test {
 protected:
  void SetUp() override {
    TextFileFreeCurrent();
    coretest::UseSettingsFile("[config]\r\n");
    TextFileProgramDirSet(dosPathOf(VLX_BIN_DIR).c_str());
  }
  void TearDown() override {
    TextFileFreeCurrent();
    // Drops the cached settings, so that the next test reads its own file and not this one's
    // values.
    IniCacheFree();
  }
};

// The file the build's resource compiler writes.
TEST_F(core_RiFile, MainFileFromTheProgramDirectory) {
  ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), kRiLoaded);
  char buf[80];
  MessageText(msg::kOutOfMemory, buf, sizeof buf);
  EXPECT_STREQ(buf, "Memory full");
  MessageText(msg::kUndoOff, buf, sizeof buf);
  EXPECT_STREQ(buf, "Undo is not available");
  EXPECT_EQ(TextDecodingLoaded(), 0);
}

TEST_F(core_RiFile, CompressedFileOfTheCompiler) {
  TextTable* t = nullptr;
  std::string path = dosPathOf(std::string(VLX_TEST_TMP) + "/COMPR.RI");
  // Loaded beside the current table: this table reports itself as compressed while the flag for
  // the current one stays 0.
  ASSERT_EQ(TextFileLoadSeparate(path.c_str(), &t), kRiLoaded);
  EXPECT_EQ(TextTableCompressed(t), 1);
  EXPECT_EQ(TextDecodingLoaded(), 0);   // the current table is not touched
  char buf[80];
  MessageTextIn(t, msg::kManyHookErrors, buf, sizeof buf);
  EXPECT_STREQ(buf, "Several add-ins reported errors");
  MessageTextIn(t, 11520, buf, sizeof buf);
  EXPECT_STREQ(buf, "Tarso Velox Release 5");
  TextFileFree(t);
}

TEST_F(core_RiFile, PersonalDirectoryComesFirst) {
  auto bytes = BuildRi({{9218, "personal copy"}});
  // Same file name as in the program directory but a different text for 9218, so the text found
  // tells which copy was loaded.
  coretest::WriteTempFile("Z5WTXT1.RI", std::string(bytes.begin(), bytes.end()));
  // Rewrites the test's settings file, now with a personal directory. This has to happen before
  // the load, which takes the directory from there.
  coretest::UseSettingsFile("[directories]\r\npersonal=" + dosPathOf(coretest::HomeDir()) + "\r\n");
  ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), kRiLoaded);
  EXPECT_STREQ(TextById(9218), "personal copy");
  // A separate file named without a directory is searched the same way.
  TextTable* t = nullptr;
  // The lower-case name must find the same file, as DOS names do not depend on case.
  ASSERT_EQ(TextFileLoadSeparate("z5wtxt1.ri", &t), kRiLoaded);
  TextFileFree(t);
}

TEST_F(core_RiFile, MissingAndTruncatedFiles) {
  EXPECT_EQ(LoadMainTextFile("NOSUCH.RI"), kRiNotFound);
  TextTable* t = nullptr;
  EXPECT_EQ(TextFileLoadSeparate("C:\\NOSUCH.RI", &t), kRiNotFound);
  auto bytes = BuildRi({{9218, "Memory full"}, {300, "x"}});
  std::string name = coretest::TestFileName("RI");
  // The last three bytes belong to the final page, whose recorded size then promises more than the
  // file holds.
  coretest::WriteTempFile(name, std::string(bytes.begin(), bytes.end() - 3));
  EXPECT_EQ(TextFileLoadSeparate(dosPathOf(coretest::HomeDir() + "/" + name).c_str(), &t),
            kRiShortRead);
  EXPECT_EQ(t, nullptr);
}

}  // namespace
