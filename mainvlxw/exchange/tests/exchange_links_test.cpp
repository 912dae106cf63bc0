// The link tables in the started program: names, ids and their hidden range
// names, destinations that a write over their first cell ends, and the file
// records read back within their length.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>
#include <win/shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "cellwrite.h"
#include "fileopen.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "wkssave.h"
#include "exchange_fixture.h"
#include "links.h"
#include "nameitem.h"
#include "wksread.h"
#include "formula.h"
#include "recalc.h"
#include "valstack.h"

namespace {

class Links : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    LinkTablesReset();
    g_wksRead.targetFile = 0;
  }
  void TearDown() override {
    LinkTablesReset();
    ExchangeProgram::TearDown();
  }
  int Create(const char* name, const char* app = "Other", const char* topic = "Book", const char* item = "R1C1",
             const char* format = nullptr) {
    LinkConv* conv = nullptr;
    LinkRec* link = nullptr;
    return LinkCreate(&conv, &link, nullptr, 0, kLinkAutomatic, format, item, topic, app, name);
  }
  static LinkRec* Find(const char* name) {
    LinkRec* link = nullptr;
    return LinkFindByName(name, 0, nullptr, &link) ? link : nullptr;
  }
  static bool HiddenNameExists(char letter, uint16_t id) {
    char name[10];
    LinkHiddenName(name, letter, id);
    NameItemData* item = nullptr;
    return RangeNameFind(name, 0, &item) != 0;
  }
};

TEST_F(Links, NamesAreCheckedInOrderAndKeptInCapitals) {
  struct Case {
    const char* name;
    const char* app;
    const char* topic;
    const char* item;
    const char* format;
    int result;
  } cases[] = {
      {"fifteen_letters", "Other", "Book", "R1C1", nullptr, 0},
      {"sixteen_letters_", "Other", "Book", "R1C1", nullptr, 9561},
      {"FIFTEEN_letters", "Other", "Book", "R2C2", nullptr, 9561},  // taken, in other letters
      {"", "", "Book", "R1C1", nullptr, 9556},
      {"", "Other", "", "R1C1", nullptr, 9556},
      {"", "Other", "Book", "", nullptr, 9556},
      {"", "MYVLXWCOPY", "Book", "R1C1", nullptr, 9556},  // our own service name, any case
      {"", "vlxworksheet", "Book", "R1C1", nullptr, 9556},
      {"x", "Other", "Book", "R1C1", "NoSuchFormat", 9548},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Create(c.name, c.app, c.topic, c.item, c.format), c.result) << c.name << "/" << c.app;
  LinkRec* link = Find("fifteen_letters");
  ASSERT_NE(link, nullptr);
  EXPECT_STREQ(link->name, "FIFTEEN_LETTERS");
  EXPECT_STREQ(link->formatName, "Text");  // no format: text
  EXPECT_EQ(link->flags & kLinkDeleteOnOverwrite, kLinkDeleteOnOverwrite);
  EXPECT_EQ(link->valueSize, kLinkValueTextSize);
}

TEST_F(Links, IdsAreTheSmallestFreeAndComeBackWithTheirHiddenNames) {
  ASSERT_EQ(Create("A"), 0);
  ASSERT_EQ(Create("B", "Other", "Book", "R2C2"), 0);
  EXPECT_EQ(Find("A")->id, 1);
  EXPECT_EQ(Find("B")->id, 2);
  RangeDesc d = Range(Cell(1, 1), Cell(2, 2));
  ASSERT_EQ(LinkDestinationSet("A", &d, 0, 0, 0), 0);
  EXPECT_TRUE(HiddenNameExists('D', 1));
  char name[10];
  LinkHiddenName(name, 'D', 1);
  EXPECT_STREQ(name, "\x19" "DDED0001");

  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  ASSERT_TRUE(LinkFindById(1, 0, &conv, &link));
  ASSERT_EQ(LinkDelete(conv, link, 1, 0), 0);
  EXPECT_FALSE(HiddenNameExists('D', 1));
  EXPECT_EQ(LinkNextId(0), 1);
  ASSERT_EQ(Create("C"), 0);
  EXPECT_EQ(Find("C")->id, 1);
  ASSERT_EQ(LinkDestinationSet("C", &d, 0, 0, 0), 0);
  EXPECT_TRUE(HiddenNameExists('D', 1));
  // Both links share one conversation; the last one gone frees it.
  EXPECT_EQ(LinkConvHead()->next, nullptr);
}

TEST_F(Links, OverwritingADestinationsFirstCellDeletesTheLinkAnotherCellDoesNot) {
  ASSERT_EQ(Create("A"), 0);
  RangeDesc d = Range(Cell(1, 1), Cell(2, 3));
  ASSERT_EQ(LinkDestinationSet("A", &d, 0, 0, 0), 0);
  EXPECT_TRUE(LinkDestFirstCellIn(&d));
  RangeDesc second = Range(Cell(2, 3), Cell(2, 3));
  EXPECT_FALSE(LinkDestFirstCellIn(&second));
  PutLabel(Cell(2, 3), "other cell");
  ASSERT_NE(Find("A"), nullptr);
  // With the setting off the first cell is only a cell.
  g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksDeleteOverwritten);
  PutLabel(Cell(1, 1), "kept");
  ASSERT_NE(Find("A"), nullptr);
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksDeleteOverwritten);
  PutLabel(Cell(1, 1), "first cell");
  EXPECT_EQ(Find("A"), nullptr);
  EXPECT_FALSE(HiddenNameExists('D', 1));
}

TEST_F(Links, ACutOverADestinationsFirstCellIsRefused) {
  ASSERT_EQ(Create("A"), 0);
  RangeDesc d = Range(Cell(1, 1), Cell(2, 2));
  ASSERT_EQ(LinkDestinationSet("A", &d, 0, 0, 0), 0);
  auto cut = [](const RangeDesc& r) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.clearFlags = kClearContents;
    q.range = r;
    const int e = ClipRequestQueue(&q);
    ExchangeJobsClear();
    return e;
  };
  EXPECT_EQ(cut(Range(Cell(0, 0), Cell(1, 1))), 9479);
  EXPECT_EQ(cut(Range(Cell(2, 2), Cell(3, 3))), 0);  // another cell of it
  ASSERT_NE(Find("A"), nullptr);
}

TEST_F(Links, ADestinationHoldingAnothersFirstCellIsRefused) {
  ASSERT_EQ(Create("A"), 0);
  ASSERT_EQ(Create("B", "Other", "Book", "R2C2"), 0);
  RangeDesc a = Range(Cell(1, 1), Cell(2, 2));
  RangeDesc b = Range(Cell(0, 0), Cell(3, 3));
  ASSERT_EQ(LinkDestinationSet("A", &a, 0, 0, 0), 0);
  EXPECT_EQ(LinkDestinationSet("A", &b, 0, 0, 0), 9580);  // has one already
  EXPECT_EQ(LinkDestinationSet("B", &b, 0, 0, 0), 9580);  // holds A's first cell
  EXPECT_EQ(LinkDestinationSet("NOBODY", &b, 0, 0, 0), 9561);
  RangeDesc partly = Range(Cell(2, 2), Cell(5, 5));
  EXPECT_TRUE(LinkDestinationsHit(&partly, 0));
  EXPECT_FALSE(LinkDestinationsHit(&b, 0));  // contains it whole
}

// The records a file keeps for its links, as the file writer writes them.
std::vector<std::vector<uint8_t>> KeptLinkRecords() {
  std::vector<std::vector<uint8_t>> out;
  FormatKeptRecordsEach(
      0,
      [](void* user, const uint8_t* data, uint16_t length) {
        uint16_t type = 0;
        std::memcpy(&type, data, 2);
        if (type == kRecLink || type == kRecLinkDest)
          static_cast<std::vector<std::vector<uint8_t>>*>(user)->emplace_back(data, data + length);
        return 0;
      },
      &out);
  return out;
}

TEST_F(Links, SavedRecordsReadBackIntoTheSameLinks) {
  ASSERT_EQ(Create("PRICES", "Other", "Book", "R1C1:R2C2"), 0);
  ASSERT_EQ(Create("ONE", "Other", "Sheet2", "A1"), 0);
  RangeDesc d = Range(Cell(1, 1), Cell(2, 2));
  ASSERT_EQ(LinkDestinationSet("PRICES", &d, 6, 0, 0), 0);
  ASSERT_EQ(LinksSave(0), 0);
  ASSERT_EQ(LinksSave(0), 0);  // saving again replaces, never doubles
  auto records = KeptLinkRecords();
  ASSERT_EQ(records.size(), 3u);  // two links, one destination
  LinkTablesReset();
  for (const auto& r : records) EXPECT_EQ(LinkRecordRead(r.data(), uint16_t(r.size())), 0);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  ASSERT_EQ(LinkFindByName("prices", 0, &conv, &link), 1);
  EXPECT_STREQ(conv->application, "Other");
  EXPECT_STREQ(conv->topic, "Book");
  EXPECT_STREQ(link->item, "R1C1:R2C2");
  EXPECT_EQ(link->pasteOptions, 6);
  EXPECT_EQ(link->flags & (kLinkDestSet | kLinkDestValid), kLinkDestSet | kLinkDestValid);
  ASSERT_EQ(LinkFindByName("ONE", 0, &conv, &link), 2);
  EXPECT_STREQ(conv->topic, "Sheet2");
  // A record read twice names a link that exists.
  EXPECT_EQ(LinkRecordRead(records[0].data(), uint16_t(records[0].size())), 9236);
}

// An application that the registration database names as a class is an
// object's server: its link takes a picture format only.
TEST_F(Links, AnApplicationRegisteredAsAClassMakesAnObjectLink) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "PaintClass", REG_SZ, "Paint Picture", 0), ERROR_SUCCESS);
  EXPECT_EQ(Create("OBJTEXT", "PaintClass", "Book", "R1C1", "Text"), 9548);
  EXPECT_EQ(Create("OBJPIC", "PaintClass", "Book", "R1C1", "Picture"), 0);
  EXPECT_EQ(Create("PLAIN", "Other", "Book", "R1C1", "Text"), 0) << "an application of no class takes any format";
}

TEST_F(Links, AnOpenedFilesLinksComeBackWithoutTheirSessionOptions) {
  ASSERT_EQ(Create("PRICES", "Other", "Book", "R1C1:R2C2"), 0);
  ASSERT_EQ(Create("PIC", "Other", "Sheet2", "A1", "Picture"), 0);
  RangeDesc d = Range(Cell(1, 1), Cell(2, 2));
  ASSERT_EQ(LinkDestinationSet("PRICES", &d, 0x0F, 0, 0), 0);
  RangeDesc p = Range(Cell(4, 4), Cell(5, 5));
  ASSERT_EQ(LinkDestinationSet("PIC", &p, 0x0F, 0, 0), 0);
  // A folder of its own under the layer's drive C.
  char host[512];
  std::snprintf(host, sizeof host, "%s/LNK%05d", DosPathToHostString("C:\\").c_str(), int(getpid() % 100000));
  ASSERT_TRUE(mkdir(host, 0755) == 0 || errno == EEXIST);
  std::snprintf(host + std::strlen(host), 64, "/L.VW4");
  char dos[260];
  ASSERT_EQ(DosPathFromHost(host, dos, sizeof dos), 0);
  PathObj path;
  ASSERT_EQ(PathFromText(&path, dos), 0);
  ASSERT_EQ(WksSaveToPath(0, &path, 4096), 0);
  LinkTablesReset();
  ASSERT_EQ(FileProbeByName(dos), 0);
  const int opened = FileOpenAfter(dos, nullptr);
  FileOpenCurrentClose();
  ASSERT_EQ(opened, 0);
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&path, &id), 1);
  ASSERT_NE(id, 0);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  // A picture link only loses the options of the session it was saved in;
  // a destination whose first cell lost the link formula gets it back with
  // the options reset.
  ASSERT_NE(LinkFindByName("PIC", id, &conv, &link), 0);
  EXPECT_EQ(link->pasteOptions, 0x06);
  ASSERT_NE(LinkFindByName("PRICES", id, &conv, &link), 0);
  EXPECT_EQ(link->pasteOptions, 0);
  EXPECT_EQ(g_linkStateFlags & kLinksBulk, 0) << "the bulk refresh ends with the load";
  EXPECT_NE(g_linkStateFlags & kLinksAfterFileOp, 0) << "an open marks the file operation";
  ASSERT_EQ(LinkDelete(conv, link, 1, 0), 0);
  EXPECT_EQ(g_linkStateFlags & kLinksAfterFileOp, 0) << "a deleted link ends the mark";
  unlink(host);
  *std::strrchr(host, '/') = 0;
  rmdir(host);
}

// A save is a file operation too: until a link is deleted, undoing a
// destination's removal updates the link at once.
TEST_F(Links, ASavedFileMarksTheFileOperation) {
  char dos[32];
  std::snprintf(dos, sizeof dos, "C:\\LS%05d.VW4", int(getpid() % 100000));
  const std::string host = DosPathToHostString(dos);
  std::remove(host.c_str());
  std::vector<int16_t> before;
  for (OpenFileRec* f = OpenFileList; f; f = f->next) before.push_back(f->id);
  ASSERT_EQ(FileNewAfter(dos), 0);
  int16_t id = -1;
  for (OpenFileRec* f = OpenFileList; f; f = f->next)
    if (std::find(before.begin(), before.end(), f->id) == before.end()) id = f->id;
  ASSERT_GE(id, 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, unsigned(FileFirstSheet(id)), 0), "kept", '\''), 0);
  g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksAfterFileOp);
  ASSERT_EQ(FileSaveOne(id), 0);
  EXPECT_NE(g_linkStateFlags & kLinksAfterFileOp, 0);
  std::remove(host.c_str());
}

std::vector<uint8_t> Record19000(uint16_t id, const std::vector<std::string>& texts) {
  std::vector<uint8_t> r = {0x38, 0x4A, uint8_t(id), uint8_t(id >> 8), 0, 0};
  for (const std::string& t : texts) {
    const uint16_t n = uint16_t(t.size() + 1);
    r.push_back(uint8_t(n));
    r.push_back(uint8_t(n >> 8));
    r.insert(r.end(), t.begin(), t.end());
    r.push_back(0);
  }
  return r;
}

TEST_F(Links, DamagedRecordsStopTheLoadAndAreNotReadPastTheirEnd) {
  const std::vector<uint8_t> good = Record19000(7, {"N", "App", "Top", "It", "Text"});
  ASSERT_EQ(good.size(), 6u + 2 * 5 + 2 + 4 + 4 + 3 + 5);
  std::vector<uint8_t> runsPast = good;
  runsPast[6] = 40;  // the name's count beyond the record
  std::vector<uint8_t> noNul = good;
  noNul[9] = 'x';  // the name's NUL
  std::vector<uint8_t> zeroCount = Record19000(7, {"", "App", "Top", "It", "Text"});
  zeroCount[6] = 0;
  const std::vector<uint8_t> shortest(good.begin(), good.begin() + 20);
  const std::vector<uint8_t> destAlone = {0x39, 0x4A, 9, 0, 0, 0};
  std::vector<uint8_t> destLong = {0x39, 0x4A, 7, 0, 0, 0, 0};
  std::vector<uint8_t> destShort = {0x39, 0x4A, 7, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"under 21 bytes", shortest},       {"a count running past", runsPast}, {"a text without its NUL", noNul},
      {"a count of 0", zeroCount},        {"19001 before its 19000", destAlone},
  };
  for (const Case& c : cases) {
    // Each record in a block of its own size: nothing beyond is read.
    std::vector<uint8_t> exact(c.bytes);
    exact.shrink_to_fit();
    EXPECT_EQ(LinkRecordRead(exact.data(), uint16_t(exact.size())), 9236) << c.what;
  }
  EXPECT_EQ(LinkConvHead(), nullptr);
  ASSERT_EQ(LinkRecordRead(good.data(), uint16_t(good.size())), 0);
  EXPECT_EQ(LinkRecordRead(destLong.data(), uint16_t(destLong.size())), 9236);
  EXPECT_EQ(LinkRecordRead(destShort.data(), uint16_t(destShort.size())), 9236);
  LinkRecordFields f;
  ASSERT_EQ(LinkRecordParse(good.data(), uint16_t(good.size()), &f), 0);
  EXPECT_EQ(f.id, 7);
  EXPECT_EQ(f.texts[1], "App");
  EXPECT_EQ(f.texts[4], "Text");
}

TEST_F(Links, CreationAndDeletionAreUndoneByTheirJournalEntries) {
  ASSERT_EQ(Create("A"), 0);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  ASSERT_TRUE(LinkFindById(1, 0, &conv, &link));
  // Undo kind 87's entry re-creates the link with its id and texts.
  const char* texts[] = {"A", "Other", "Book", "R1C1", "Text"};
  std::vector<uint8_t> entry(16);
  const uint16_t head[3] = {0, 0, 1};
  std::memcpy(entry.data(), head, sizeof head);
  for (int i = 0; i < 5; ++i) {
    const uint16_t at = uint16_t(entry.size());
    std::memcpy(entry.data() + 6 + 2 * i, &at, 2);
    entry.insert(entry.end(), texts[i], texts[i] + std::strlen(texts[i]) + 1);
  }
  ASSERT_EQ(LinkDelete(conv, link, 1, 0), 0);
  EXPECT_EQ(Find("A"), nullptr);
  ASSERT_EQ(LinkRestore(entry.data(), uint16_t(entry.size()), 0), 0);
  ASSERT_NE(Find("A"), nullptr);
  EXPECT_EQ(Find("A")->id, 1);
  // An offset outside the entry is refused.
  entry[6] = 0xF0;
  EXPECT_EQ(LinkRestore(entry.data(), uint16_t(entry.size()), 0), 9236);
}

TEST_F(Links, CommandLinksKeepTheirMacroAndDestinationCheckedApart) {
  LinkConv* conv = LinkConvCreate("Other", "Book", 1);
  ASSERT_NE(conv, nullptr);
  LinkRec* link = LinkRecCreate(conv, 0, "SPECIAL", "R1C1", nullptr, 0, kLinkAutomatic);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->flags, kLinkDeleteOnOverwrite);
  EXPECT_EQ(link->valueText, nullptr);
  // A destination without a macro on a sheet that is gone.
  RangeDesc gone = Range(Cell(0, 0, 200), Cell(0, 0, 200));
  LinkDestSetInline(link, &gone);
  LinksRevalidate();
  EXPECT_EQ(link->flags & kLinkDestValid, 0);
  RangeDesc here = Range(Cell(0, 0), Cell(1, 1));
  LinkMacroSetInline(link, &here);
  LinksRevalidate();
  EXPECT_EQ(link->flags & kLinkMacroValid, kLinkMacroValid);
  // A range found invalid (its file closed) is not made valid again.
  LinkConvsReleaseFile(kReleaseFile, 0);
  EXPECT_EQ(link->flags & kLinkMacroValid, 0);
  LinksRevalidate();
  EXPECT_EQ(link->flags & kLinkMacroValid, 0);
  // Command conversations are invisible to the file's lookups.
  EXPECT_EQ(LinkFindByName("SPECIAL", 0, nullptr, nullptr), 0);
  EXPECT_EQ(LinkConvFindByWindow(0, 1), conv);
}

// The text a data link's formula shows: kept in a buffer of 20 bytes that
// grows for a longer text; an empty text is one blank.
TEST_F(Links, AValueTextGrowsItsBufferAndAnEmptyOneIsABlank) {
  ASSERT_EQ(Create("PRICE"), 0);
  LinkRec* link = Find("PRICE");
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->valueText, nullptr);
  EXPECT_EQ(link->valueSize, 20);
  ASSERT_TRUE(LinkValueTextSet(link, "12.5"));
  EXPECT_STREQ(link->valueText, "12.5");
  EXPECT_EQ(link->valueSize, 20);
  const std::string longer(40, 'x');
  ASSERT_TRUE(LinkValueTextSet(link, longer.c_str()));
  EXPECT_EQ(link->valueText, longer);
  EXPECT_GE(link->valueSize, 41);
  ASSERT_TRUE(LinkValueTextSet(link, ""));
  EXPECT_STREQ(link->valueText, " ");
  // A picture link shows no text.
  ASSERT_EQ(Create("CHART", "Other", "Book", "R1C1", "Bitmap"), 0);
  LinkRec* picture = Find("CHART");
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(LinkValueTextSet(picture, "x"));
}

TEST_F(Links, HugeMovesAndTheStateBitOfService1201) {
  char a[8] = "abcdefg", b[8] = "ABCDEFG";
  HugeMemMove(a + 1, a, 5);
  EXPECT_STREQ(a, "aabcdeg");
  HugeMemSwap(a, b, 3);
  EXPECT_STREQ(b, "aabDEFG");
  EXPECT_EQ(HugeStrLen(b), 7u);
  EXPECT_EQ(LinkStateBit32Set(1), 0);
  EXPECT_EQ(LinkStateBit32Set(0), 1);
  EXPECT_EQ(g_linkStateFlags & kLinksBit32, 0);
}

}  // namespace

namespace {

// The type of the value a cell shows, through the value stack.
uint8_t ShownType(CellAddr a) {
  CellPushByAddress(a);
  const uint8_t t = uint8_t(VsTopType() & ~kVsFromCell);
  VsDropOne();
  return t;
}

void PutFormulaText(CellAddr a, const char* text) {
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(a, text, &at), 0) << text;
  Recalc();
}

// The link formula makes the link whose destination starts at its cell
// (no value yet: NA), keeps it while its settings stay, replaces it under
// the same name when they change, and a formula with the link @function
// twice makes none (ERR).
TEST_F(Links, ALinkFormulaOwnsTheLinkAtItsCell) {
  const CellAddr b2 = Cell(1, 1);
  PutFormulaText(b2, "@DDELINK(\"Other\";\"Book\";\"R1C1\")");
  EXPECT_EQ(ShownType(b2), kVsNa);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  ASSERT_EQ(LinkFindAtCell(b2, 0, &conv, &link), 1);
  const std::string name = link->name;
  EXPECT_FALSE(name.empty());
  EXPECT_STREQ(link->item, "R1C1");
  EXPECT_STREQ(conv->application, "Other");
  const uint16_t id = link->id;
  // Evaluated again unchanged: the same link.
  ASSERT_EQ(RecalcNow(1), 0);
  LinkRec* again = nullptr;
  ASSERT_EQ(LinkFindAtCell(b2, 0, nullptr, &again), 1);
  EXPECT_EQ(again->id, id);
  EXPECT_EQ(again, link);
  // Another item: a new link under the old name.
  PutFormulaText(b2, "@DDELINK(\"Other\";\"Book\";\"R2C2\")");
  LinkRec* replaced = nullptr;
  ASSERT_EQ(LinkFindAtCell(b2, 0, nullptr, &replaced), 1);
  EXPECT_STREQ(replaced->item, "R2C2");
  EXPECT_EQ(std::string(replaced->name), name);
  int count = 0;
  for (LinkConv* c = LinkConvHead(); c; c = c->next)
    for (LinkRec* l = c->firstLink; l; l = l->next) count += l->file == 0;
  EXPECT_EQ(count, 1);
  // Two uses in one formula: no link formula.
  const CellAddr d4 = Cell(3, 3);
  PutFormulaText(d4, "@DDELINK(\"Other\";\"Book\";\"R3C3\")+@DDELINK(\"Other\";\"Book\";\"R4C4\")");
  EXPECT_EQ(ShownType(d4), kVsErr);
  EXPECT_EQ(LinkFindAtCell(d4, 0, nullptr, nullptr), 0);
}

}  // namespace
