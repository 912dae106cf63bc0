// The file layer's reads and writes of the current file diverted into the
// value of a real container on it, and the container closed with the file.
#include <cstring>
#include <string>

#include "filebento_fixture.h"
#include "fileerr.h"
#include "openfile.h"

using namespace bentotest;

namespace {

class Diversion : public BentoTest {};

TEST_F(Diversion, WritesAndReadsGoThroughTheValue) {
  PathObj p = path("C.VW4");
  OpenCurrent(p, true);
  const uint32_t rv = FileHandleValue(&CurrentFileHandle);
  ASSERT_EQ(BentoSaveContainerOpen(), 0);
  uint16_t put = 0;
  EXPECT_EQ(FileWrite(rv, "hello", 5, &put), 0);
  EXPECT_EQ(put, 5);
  EXPECT_EQ(FileWrite(rv, " world", 6, &put), 0);
  EXPECT_EQ(CurrentValuePosition, 11u);
  EXPECT_EQ(ContainerWriteBusy, 0);
  EXPECT_EQ(CMGETVALUESIZE(CurrentValue), 11u);
  // Another handle is not diverted.
  FileHandleRec other;
  FileHandleSetClosed(&other);
  PathObj op = path("O.DAT");
  ASSERT_EQ(FileCreateExclusive(&op, &other), 0);
  EXPECT_EQ(FileWrite(FileHandleValue(&other), "plain", 5, &put), 0);
  FileHandleClose(&other);
  EXPECT_EQ(readFile("O.DAT"), "plain");
  // Reading the value back from a position inside it.
  CurrentValuePosition = 6;
  char buf[16] = {};
  uint16_t got = 0;
  EXPECT_EQ(FileRead(rv, buf, 3, &got), 0);
  EXPECT_EQ(std::string(buf, 3), "wor");
  EXPECT_EQ(CurrentValuePosition, 9u);
  // 10 asked with 2 left: 1 and the 2.
  EXPECT_EQ(FileRead(rv, buf, 10, &got), fc::kShortRead);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(std::string(buf, 2), "ld");
  EXPECT_EQ(CurrentValuePosition, 11u);
  // Closing the record closes the container: the label ends the file.
  CloseCurrent();
  const std::string b = readFile("C.VW4");
  ASSERT_GE(b.size(), 11u + 24u);
  EXPECT_EQ(b.substr(0, 11), "hello world");
  EXPECT_EQ(std::memcmp(LabelOf(b).magic, CM_LABEL_MAGIC, 8), 0);
}

// The record stays open when only its container is closed; the open file at
// the current path loses its container words.
TEST_F(Diversion, ContainerClosedAloneAndWithTheFile) {
  PathObj p = path("K.VW4");
  OpenCurrent(p, true);
  FileOpenDesc desc{};
  PathCopy(&desc.path, &p);
  desc.containerWord1 = 11;
  desc.containerWord2 = 22;
  ASSERT_EQ(FileRecordCreate(&desc, 1), 0);
  int16_t id = -1;
  PathObj probe;
  PathCopy(&probe, &p);
  ASSERT_TRUE(FileFindByPath(&probe, &id));
  ASSERT_EQ(BentoSaveContainerOpen(), 0);
  const uint32_t rv = FileHandleValue(&CurrentFileHandle);
  EXPECT_EQ(FileWrite(rv, "abc", 3, nullptr), 0);
  FileHandleRec elsewhere;
  FileHandleSetClosed(&elsewhere);
  FileContainerClose(&elsewhere);   // not the record it sits on
  ASSERT_NE(CurrentContainer, nullptr);
  FileContainerClose(&CurrentFileHandle);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(CurrentValue, nullptr);
  EXPECT_EQ(CurrentValueObject, nullptr);
  EXPECT_EQ(CurrentValueType, nullptr);
  EXPECT_FALSE(FileHandleIsClosed(&CurrentFileHandle));
  const OpenFileRec* r = FileLookup(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(+r->containerWord1, 0u);
  EXPECT_EQ(+r->containerWord2, 0u);
  // Writes now reach the file itself, after the label.
  uint32_t end = 0;
  ASSERT_EQ(FileTell(rv, &end), 0);
  EXPECT_EQ(FileWrite(rv, "tail", 4, nullptr), 0);
  CloseCurrent();
  const std::string b = readFile("K.VW4");
  EXPECT_EQ(b.substr(0, 3), "abc");
  EXPECT_EQ(b.size(), end + 4);
  EXPECT_EQ(b.substr(end), "tail");
  EXPECT_EQ(std::memcmp(LabelOf(b.substr(0, end)).magic, CM_LABEL_MAGIC, 8), 0);
}

// A write the library refuses (here: into a container opened for reading)
// closes the container at once and answers the class of its error; later
// writes go to the file.
TEST_F(Diversion, FailedWriteClosesTheContainer) {
  WriteContainer(path("R.VW4"), "", {{"VW3 Property", "VW3", "stored"}});
  const std::string before = readFile("R.VW4");
  OpenCurrent(path("R.VW4"), false);
  ASSERT_EQ(BentoReadContainerOpen(&CurrentFileHandle), 0);
  const uint32_t rv = FileHandleValue(&CurrentFileHandle);
  uint16_t put = 9;
  const int r = FileWrite(rv, "xx", 2, &put);
  EXPECT_NE(r, 0);
  EXPECT_EQ(r, BentoErrorClass);
  EXPECT_EQ(put, 0);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(CurrentValue, nullptr);
  EXPECT_EQ(ContainerWriteBusy, 0);
  EXPECT_EQ(FileSeek(rv, 0, 2), 0);
  EXPECT_EQ(FileWrite(rv, "zz", 2, nullptr), 0);
  CloseCurrent();
  EXPECT_EQ(readFile("R.VW4"), before + "zz");
}

// A read with no value open (the property was absent) moves nothing.
TEST_F(Diversion, ReadWithoutAValue) {
  WriteContainer(path("N.VW4"), "", {{"VW3 Property", "VW3", "stored"}});
  OpenCurrent(path("N.VW4"), false);
  ASSERT_EQ(BentoReadContainerOpen(&CurrentFileHandle), 0);
  ASSERT_EQ(BentoOpenValue("VW3", "Absent", 1), 1);
  char buf[4];
  uint16_t got = 7;
  EXPECT_EQ(FileRead(FileHandleValue(&CurrentFileHandle), buf, 4, &got), fc::kShortRead);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(CurrentValuePosition, 0u);
  EXPECT_EQ(BentoReadValueData(buf, 0, 4), 0u);
}

// Opening for reading: the records' value must be there.
TEST_F(Diversion, ReadOpenNeedsTheRecordsValue) {
  struct Case {
    const char* name;
    std::string content;
    bool container;
    int want;
  } cases[] = {
      {"GOOD.VW4", "", true, 0},
      {"NONE.VW4", std::string(100, 'x'), false, 9236},
      {"TINY.VW4", "ab", false, 9236},
      {"EMPTY.VW4", "", false, 9236},
  };
  for (const Case& c : cases) {
    if (c.container)
      WriteContainer(path(c.name), c.content, {{"VW3 Property", "VW3", "r"}});
    else
      writeFile(c.name, c.content);
    OpenCurrent(path(c.name), false);
    EXPECT_EQ(BentoReadContainerOpen(&CurrentFileHandle), c.want) << c.name;
    EXPECT_EQ(CurrentContainer != nullptr, c.want == 0) << c.name;
    EXPECT_EQ(CurrentValuePosition, 0u);
    CloseCurrent();
  }
  WriteContainer(path("OTHER.VW4"), "", {{"Some Property", "VW3", "r"}});
  OpenCurrent(path("OTHER.VW4"), false);
  EXPECT_EQ(BentoReadContainerOpen(&CurrentFileHandle), 9236);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(CurrentValue, nullptr);
}

}  // namespace
