// Kind-4098 worksheets saved through the save walk into their container and
// read back through it; damaged and lengthened containers; the extended
// objects of other programs kept across a read and a save.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "argref.h"
#include "arith.h"
#include "filebento_fixture.h"
#include "filebento_read.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "charset.h"
#include "fileread_fixture.h"
#include "fileread_password.h"
#include "fileopen.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "rangedesc.h"
#include "recalc.h"
#include "sortorders.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

using namespace bentotest;
using readtest::CellSnapshot;
using readtest::ReadTest;

namespace {

uint16_t word(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

class Container : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    SessionUp();
  }
  void TearDown() override {
    SessionDown();
    WksPasswordClear();
    ReadTest::TearDown();
  }
  // Two sheets of labels, numbers and a formula, with a range name; with
  // many rows the file passes 4 KB.
  void build(unsigned rows = 8) {
    ASSERT_EQ(SheetRunInsert(0, 1), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'left", 0), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 0), "^centred text", 0), 0);
    long double third = 1.0L / 3, big = 1.5e300L;
    VsPushFloat10(&third);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 1)), 0);
    VsPushFloat10(&big);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(2, 1, 3)), 0);
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 3), "+A2*2", &pos), 0);
    for (unsigned r = 8; r < rows; ++r) {
      char text[40];
      std::snprintf(text, sizeof text, "'row %u of the long column", r);
      ASSERT_EQ(CellPutLabel(MakeCellAddr(4, 1, r), text, 0), 0);
    }
    RangeDesc box;
    MakeRangeDesc(&box, MakeCellAddr(0, 1, 2), MakeCellAddr(3, 1, 7));
    ASSERT_NE(NameItemCreateRange(kRefRangeName, "SALES", file_, &box), nullptr);
  }
  void clearSheet() {
    readtest::ClearCells();
    NameDictFree(&g_rangeNameDict);
  }
  // Reads the file into the open file as the current worksheet file, the
  // way the open path does (a reservation handle: read and write).
  int readBack(const std::string& name, FileHandleRec* keep = nullptr) {
    FileHandleRec h;
    int r = 0;
    if (!ReadAsCurrent(path(name), file_, &h, &r)) return -1;
    if (keep) {
      *keep = h;
      return r;
    }
    FileHandleCloseReserve(&h);
    EXPECT_EQ(CurrentContainer, nullptr);
    FileHandleSetClosed(&CurrentFileHandle);
    return r;
  }
  int save(const std::string& name, uint16_t kind = 4098) {
    PathObj p = path(name);
    return WksSaveToPath(file_, &p, kind);
  }
};

TEST_F(Container, SavedFileIsRecordsThenContainerAndReadsBack) {
  build();
  auto before = CellSnapshot(2);
  ASSERT_EQ(save("RT.WK4"), 0);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(BentoErrorClass, 0);
  const std::string b = readFile("RT.WK4");
  ASSERT_GT(b.size(), 30u + 24u);
  // The header record first, of kind 4098.
  EXPECT_EQ(word(b, 0), 0);
  EXPECT_EQ(word(b, 2), 26);
  EXPECT_EQ(word(b, 4), 4098);
  // The records run on from offset 0 to the end record, whole.
  size_t at = 0;
  bool ended = false;
  while (at + 4 <= b.size() && !ended) {
    ended = word(b, at) == 1;
    at += 4 + word(b, at + 2);
  }
  ASSERT_TRUE(ended);
  // The label ends the file; the table of contents lies between the
  // records and the label.
  BentoLabel l = LabelOf(b);
  EXPECT_EQ(std::memcmp(l.magic, "\xA4\x43\x4D\xA5\x48\x64\x72\xD7", 8), 0);
  EXPECT_EQ(l.majorVersion, kCMMajorVersion);
  EXPECT_GE(l.tocOffset, at);
  EXPECT_EQ(uint64_t(l.tocOffset) + l.tocSize, b.size() - 24);
  clearSheet();
  ASSERT_TRUE(CellSnapshot(2).empty());
  ASSERT_EQ(readBack("RT.WK4"), 0);
  EXPECT_EQ(CellSnapshot(2), before);
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("SALES", file_, &found), 1);
  // Nothing of the read is left on the disk: the file is as it was saved.
  EXPECT_EQ(readFile("RT.WK4"), b);
}

// The range sort's settings go with the file: the data range and the keys
// as hidden names, the keys' orders as the order list, for both kinds.
TEST_F(Container, SortSettingsSurviveASaveAndARead) {
  build();
  struct Key {
    const char* name;
    CellAddr start, end;
  } names[] = {
      {"\x19" "DS0", MakeCellAddr(0, 0, 1), MakeCellAddr(3, 0, 6)},
      {"\x19\x01XS", MakeCellAddr(2, 0, 1), MakeCellAddr(2, 0, 1)},
      {"\x19\x02XS", MakeCellAddr(0, 0, 4), MakeCellAddr(0, 0, 4)},
      {"\x19\x03XS", MakeCellAddr(3, 0, 1), MakeCellAddr(3, 0, 1)},
  };
  const std::vector<int> orders = {1, 0, 1};
  for (uint16_t kind : {uint16_t(4096), uint16_t(4098)}) {
    for (const Key& k : names) {
      RangeDesc d;
      MakeRangeDesc(&d, k.start, k.end);
      ASSERT_NE(NameItemCreateRange(kRefRangeName, k.name, file_, &d), nullptr);
    }
    for (size_t i = 0; i < orders.size(); ++i)
      ASSERT_EQ(SortOrderSetByCode(int(i) + 1, uint8_t(orders[i]), file_), 0);
    const std::string name = kind == 4096 ? "SORT.WK3" : "SORT.WK4";
    ASSERT_EQ(save(name, kind), 0) << kind;
    clearSheet();
    ASSERT_EQ(SortOrderListClear(file_), 0);
    ASSERT_EQ(readBack(name), 0) << kind;
    uint8_t got[kSortKeysMax];
    const int n = SortOrderEntries(file_, got, kSortKeysMax);
    EXPECT_EQ(std::vector<int>(got, got + n), orders) << kind;
    for (const Key& k : names) {
      NameItemData* found = nullptr;
      ASSERT_EQ(RangeNameFind(k.name, file_, &found), 1) << kind << " " << int(k.name[1]);
      RangeDesc d{};
      ASSERT_EQ(ArgToRange(found, &d, 0), 0);
      const CellAddr start = d.start, end = d.end;  // packed fields, copied out
      EXPECT_EQ(start, k.start) << kind << " " << int(k.name[1]);
      EXPECT_EQ(end, k.end) << kind << " " << int(k.name[1]);
    }
    // Saved again as read, the same list goes out.
    const std::string again = "AGAIN" + name.substr(4);
    ASSERT_EQ(save(again, kind), 0);
    clearSheet();
    ASSERT_EQ(SortOrderListClear(file_), 0);
    ASSERT_EQ(readBack(again), 0) << kind;
    EXPECT_EQ(SortOrderEntries(file_, got, kSortKeysMax), int(orders.size())) << kind;
    clearSheet();
    ASSERT_EQ(SortOrderListClear(file_), 0);
  }
}

TEST_F(Container, ProtectedFileReadsAfterThePasswordCheck) {
  ASSERT_NO_FATAL_FAILURE(readtest::PutProtectedSheet(file_, "tiger"));
  ASSERT_EQ(save("PW.WK4"), 0);
  const std::string b = readFile("PW.WK4");
  EXPECT_EQ(b.find("secret data"), std::string::npos);
  EXPECT_EQ(std::memcmp(LabelOf(b).magic, CM_LABEL_MAGIC, 8), 0);

  clearSheet();
  WksPasswordClear();
  PathObj p = path("PW.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileOpenReserve(&p, &h, 0), 0);
  CurrentFileHandle = h;
  PathCopy(&CurrentFilePath, &p);
  WksHeaderInfo info{};
  ASSERT_NO_FATAL_FAILURE(readtest::ReadProtectedHeader(&h, file_, &info));
  ASSERT_NE(CurrentContainer, nullptr);
  ASSERT_NO_FATAL_FAILURE(readtest::UnlockAndReadRecords(&h, info, "lion", "tiger"));
  FileHandleCloseReserve(&h);
  EXPECT_EQ(CurrentContainer, nullptr);
  FileHandleSetClosed(&CurrentFileHandle);
  readtest::ExpectProtectedSheet(file_);
}

// Bytes after the label: the label is found near the end and the file is
// cut after it; then the container opens.
TEST_F(Container, BytesAfterTheLabelAreCutOff) {
  build(300);
  auto before = CellSnapshot(2, 300);
  ASSERT_EQ(save("TAIL.WK4"), 0);
  const std::string saved = readFile("TAIL.WK4");
  ASSERT_GT(saved.size(), 4096u);
  for (size_t extra : {size_t(1), size_t(100), size_t(5000)}) {
    writeFile("TAIL.WK4", saved + std::string(extra, '\x11'));
    clearSheet();
    ASSERT_EQ(readBack("TAIL.WK4"), 0) << extra;
    EXPECT_EQ(CellSnapshot(2, 300), before) << extra;
    EXPECT_EQ(readFile("TAIL.WK4"), saved) << extra;
  }
}

// Nothing is read from a kind-4098 file whose container cannot be found or
// opened; the worksheet already open keeps what it had, and the file is
// left as it was.
TEST_F(Container, MissingOrDamagedContainerIsRefused) {
  build(300);
  ASSERT_EQ(save("GOOD.WK4"), 0);
  const std::string good = readFile("GOOD.WK4");
  ASSERT_GT(good.size(), 4096u);
  const BentoLabel l = LabelOf(good);
  std::string badMagic = good;
  badMagic[good.size() - 24] = 'X';
  std::string badToc = good;
  const uint32_t far = uint32_t(good.size() + 1000);
  std::memcpy(&badToc[good.size() - 8], &far, 4);
  std::string cutToc = good.substr(0, l.tocOffset) + good.substr(good.size() - 24);
  std::string noContainer = good.substr(0, l.tocOffset);
  readtest::WksBuilder w;
  w.header(4098, 0).record(22, readtest::Bytes{}.w(0).u8(0).u8(0).text("'bare")).end();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"label 64 KB and more before the end", good + std::string(70000, '\x22')},
      {"label without its magic", badMagic},
      {"table of contents past the end", badToc},
      {"table of contents missing", cutToc},
      {"no container at all", noContainer},
      {"records only", w.str()},
  };
  clearSheet();
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'already here", 0), 0);
  const auto open = CellSnapshot(2, 300);
  for (const Case& c : cases) {
    writeFile("BAD.WK4", c.bytes);
    EXPECT_EQ(readBack("BAD.WK4"), 9236) << c.what;
    EXPECT_EQ(CurrentContainer, nullptr) << c.what;
    EXPECT_EQ(CellSnapshot(2, 300), open) << c.what;
    EXPECT_EQ(readFile("BAD.WK4"), c.bytes) << c.what;
  }
}

// A save while another file is current with its container open (a read
// not finished) writes a container of its own and gives the other back.
TEST_F(Container, SaveLeavesTheCurrentFilesContainerAlone) {
  build();
  auto before = CellSnapshot(2);
  ASSERT_EQ(save("FIRST.WK4"), 0);
  FileHandleRec h;
  ASSERT_EQ(readBack("FIRST.WK4", &h), 0);
  CMContainer open = CurrentContainer;
  CMValue value = CurrentValue;
  ASSERT_NE(open, nullptr);
  CurrentValuePosition = 26;
  ASSERT_EQ(save("SECOND.WK4"), 0);
  EXPECT_EQ(CurrentContainer, open);
  EXPECT_EQ(CurrentValue, value);
  EXPECT_EQ(CurrentValuePosition, 26u);
  EXPECT_EQ(FileHandleValue(&CurrentFileHandle), FileHandleValue(&h));
  FileHandleCloseReserve(&h);
  FileHandleSetClosed(&CurrentFileHandle);
  clearSheet();
  ASSERT_EQ(readBack("SECOND.WK4"), 0);
  EXPECT_EQ(CellSnapshot(2), before);
}

TEST_F(Container, WithoutASessionNothingIsSaved) {
  build();
  BentoSessionEnd();
  EXPECT_EQ(save("NO.WK4"), 9237);
  EXPECT_FALSE(fileExists("NO.WK4"));
  EXPECT_FALSE(fileExists("NO.$NW"));
  EXPECT_EQ(CurrentContainer, nullptr);
  // A kind-4096 file needs none.
  EXPECT_EQ(save("NO.WK3", 4096), 0);
}

// A file with the extended objects of other programs beside its records:
// read, then saved, it keeps them unchanged, and no property of another
// name.
TEST_F(Container, ExtendedObjectsSurviveReadThenSave) {
  build();
  auto before = CellSnapshot(2);
  PathObj p = path("EXT.WK4");
  OpenCurrent(p, true);
  ASSERT_EQ(WksSaveStateForFile(file_, 4098), 0);
  ASSERT_EQ(FileWriteBuffered(&CurrentFileHandle, WksSaveWalkEntry), 0);
  ASSERT_NE(CurrentContainer, nullptr);
  const std::string payload("\x01\x02kept\0bytes", 12);
  struct Extra {
    const char* property;
    const char* type;
    std::string data;
  } extras[] = {{"Tarso:ExtendedObject:xyz", kExtendedObjectType, payload},
                {"Other:Program:Thing", kExtendedObjectType, "not kept"},
                {"Tarso:ExtendedObject:abc", "Tarso:Type:Else", "other type"}};
  for (const Extra& e : extras) {
    CMObject o = CMNEWOBJECT(CurrentContainer);
    CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(CurrentContainer, e.property),
                            CMREGISTERTYPE(CurrentContainer, e.type), 1);
    ASSERT_NE(v, nullptr);
    CMWRITEVALUEDATA(v, e.data.data(), 0, CMSize(e.data.size()));
  }
  CloseCurrent();

  clearSheet();
  FileHandleRec h;
  ASSERT_EQ(readBack("EXT.WK4", &h), 0);
  ASSERT_EQ(ExtendedObjectsRead(), 0);
  FileHandleCloseReserve(&h);
  FileHandleSetClosed(&CurrentFileHandle);
  ASSERT_NE(ExtendedObjectList, nullptr);
  EXPECT_STREQ(ExtendedObjectList->propertyName, "Tarso:ExtendedObject:xyz");
  EXPECT_EQ(ExtendedObjectList->next, nullptr);
  EXPECT_EQ(CellSnapshot(2), before);
  // The file's record keeps them, as the open hands them over.
  FileLookup(file_)->extendedObjects = ExtendedObjectList;
  ExtendedObjectList = nullptr;

  ASSERT_EQ(save("EXT2.WK4"), 0);
  clearSheet();
  ASSERT_EQ(readBack("EXT2.WK4", &h), 0);
  EXPECT_EQ(CellSnapshot(2), before);
  ASSERT_EQ(BentoOpenValue(kExtendedObjectType, "Tarso:ExtendedObject:xyz", 1), 0);
  std::string back(CMGETVALUESIZE(CurrentValue), '\0');
  EXPECT_EQ(BentoReadValueData(back.data(), 0, CMSize(back.size())), back.size());
  EXPECT_EQ(back, payload);
  EXPECT_EQ(BentoOpenValue(kExtendedObjectType, "Other:Program:Thing", 1), 1);
  EXPECT_EQ(BentoOpenValue("Tarso:Type:Else", "Tarso:ExtendedObject:abc", 1), 1);
  FileHandleCloseReserve(&h);
  FileHandleSetClosed(&CurrentFileHandle);
}

// Opened in the program, a file keeps the extended objects it came with in
// its own record: its saves write them back, another file's save does not
// take them.
TEST_F(Container, AnOpenedFileKeepsItsExtendedObjectsForItsOwnSaves) {
  build();
  OpenCurrent(path("EXT.WK4"), true);
  ASSERT_EQ(WksSaveStateForFile(file_, 4098), 0);
  ASSERT_EQ(FileWriteBuffered(&CurrentFileHandle, WksSaveWalkEntry), 0);
  ASSERT_NE(CurrentContainer, nullptr);
  const std::string payload("other\0program", 13);
  CMObject o = CMNEWOBJECT(CurrentContainer);
  CMValue v = _CMNEWVALUE(o, CMREGISTERPROPERTY(CurrentContainer, "Tarso:ExtendedObject:xyz"),
                          CMREGISTERTYPE(CurrentContainer, kExtendedObjectType), 1);
  ASSERT_NE(v, nullptr);
  CMWRITEVALUEDATA(v, payload.data(), 0, CMSize(payload.size()));
  CloseCurrent();
  clearSheet();

  const std::string name = dos("EXT.WK4");
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  PathObj p = path("EXT.WK4");
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&p, &id), 1);
  const auto* list = static_cast<const ExtendedObjectNode*>(FileLookup(id)->extendedObjects);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->propertyName, "Tarso:ExtendedObject:xyz");
  EXPECT_EQ(list->next, nullptr);
  EXPECT_EQ(ExtendedObjectList, nullptr) << "no list is left current for the next save";

  PathObj out = path("OUT.WK4"), mine = path("MINE.WK4");
  ASSERT_EQ(WksSaveToPath(id, &out, 4098), 0);
  ASSERT_EQ(WksSaveToPath(file_, &mine, 4098), 0);
  ASSERT_EQ(FileRecordRemove(id, 0), 0);
  struct Case {
    const char* file;
    bool kept;
  } cases[] = {{"OUT.WK4", true}, {"MINE.WK4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    clearSheet();
    FileHandleRec h;
    ASSERT_EQ(readBack(c.file, &h), 0);
    if (c.kept) {
      ASSERT_EQ(BentoOpenValue(kExtendedObjectType, "Tarso:ExtendedObject:xyz", 1), 0);
      std::string back(CMGETVALUESIZE(CurrentValue), '\0');
      EXPECT_EQ(BentoReadValueData(back.data(), 0, CMSize(back.size())), back.size());
      EXPECT_EQ(back, payload);
    } else {
      EXPECT_EQ(BentoOpenValue(kExtendedObjectType, "Tarso:ExtendedObject:xyz", 1), 1);
    }
    FileHandleCloseReserve(&h);
    FileHandleSetClosed(&CurrentFileHandle);
  }
}

}  // namespace
