// Versioned cells copied into another file: the ranges they hold get their
// names there and their versions, a sealed destination takes no name, a
// range of another size takes no versions.
#include "fixture.h"

namespace wtest {
namespace {

// Checks the copy-cells worker against a spreadsheet host whose name callbacks are replaced here.
// The fixture gives the source file one named range, SALES, with version Q1, and prepares a copy
// record. A test adjusts that record, runs the command through Copy, and looks at the names,
// versions and counters that result.
constexpr const char* kSource = "C:\\BUDGET.WK4";
constexpr const char* kDest = "C:\\PLAN.WK4";
constexpr const char* kSealed = "C:\\SEALED.WK4";

// The sheet keeps its names under keys of the form "FILE|NAME", so the names of one file are those
// with its prefix, handed back without it.
DWORD CopyNames(const char* file, std::vector<std::string>* out) {
  const std::string prefix = Upper(file) + "|";
  for (const auto& [k, v] : g_sheet->names)
    if (k.compare(0, prefix.size(), prefix) == 0) out->push_back(k.substr(prefix.size()));
  return 0;
}
DWORD CopyDefine(const char* file, const char* name, const ObjsAddress* where) {
  // Makes one file behave as sealed: defining a name there fails with 22, and other files go to
  // the normal host.
  if (Upper(file) == kSealed) return 22;
  return HostDefine(file, name, where);
}

class Copying : public Core {
 protected:
  // Indexed by merge reason; the record points here, so a test can read what the worker counted.
  WORD counters[kMergeReasons] = {};
  SsCopyRecord record{};

  void SetUp() override {
    Core::SetUp();
    host.rangeNames = CopyNames;
    host.defineName = CopyDefine;
    auto at = [&](WORD code) -> CmdWorker& { return table[code - kVqCmdFirst]; };
    at(0x0A2A).withSession = CaptureS<CMDICOPYCELLSWORKER>;
    // SALES covers rows 2 to 3 and columns 1 to 2, well inside the copied block of rows and
    // columns 0 to 9.
    Name(kSource, "SALES", 2, 0, 1, 3, 0, 2);
    ASSERT_EQ(CreateVersion(kSource, "SALES", "Q1"), 0u);
    record.sourceFile = kSource;
    record.destinationFile = kDest;
    record.block = ObjsAddress{0, 0, 0, 9, 0, 9, 0};
    record.sourceStart = ObjsAddress{0, 0, 0, 0, 0, 0, 0};
    record.destinationStart = ObjsAddress{10, 0, 5, 10, 0, 5, 0};
    record.counters = counters;
  }
  DWORD Copy() {
    CommandControlBlock* b = Block(0x0A2A);
    b->slots[0].data = &record;
    const DWORD r = Run(b);
    // The record belongs to the fixture, so it is taken out of the slot before the block is
    // released.
    b->slots[0].data = nullptr;
    Release(b);
    return r;
  }
};

TEST_F(Copying, TheWholeBlockBringsItsRangesNamesAndVersions) {
  record.wholeBlock = 1;
  ASSERT_EQ(Copy(), 0u);
  auto it = sheet.names.find(Key(kDest, "SALES"));
  ASSERT_NE(it, sheet.names.end()) << "the name is defined in the destination";
  // The block moves from row 0, column 0 to row 10, column 5, so SALES starts at row 2 + 10 = 12
  // and spans columns 1 + 5 = 6 to 2 + 5 = 7.
  EXPECT_EQ(it->second.firstRow, 12);
  EXPECT_EQ(it->second.firstCol, 6);
  EXPECT_EQ(it->second.lastCol, 7);
  EXPECT_NE(Version(kDest, "SALES", "Q1"), nullptr);
}

TEST_F(Copying, ASealedDestinationTakesNoRangeName) {
  record.wholeBlock = 1;
  record.destinationFile = kSealed;
  EXPECT_NE(Copy(), 0u) << "the worker answers 22; the dispatcher hands back the shown message's value";
  EXPECT_EQ(g_error.code, 835u);
  EXPECT_EQ(sheet.shown.back(), "Cannot create named range for versioning in a sealed file.");
  EXPECT_EQ(File(kSealed), nullptr);
}

TEST_F(Copying, ANamedRangeOfAnotherSizeTakesNoVersions) {
  record.destinationRange = "SALES";
  // One cell here against two rows by two columns in the source, so the version is not copied and
  // one mismatch is counted.
  Name(kDest, "SALES", 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(Copy(), 0u);
  EXPECT_EQ(counters[kMergeOtherSize], 1);
  EXPECT_EQ(Version(kDest, "SALES", "Q1"), nullptr);
  EXPECT_EQ(File(kDest), nullptr) << "no file object is left for nothing";

  // Now two by two like the source. The position does not matter, only the size does.
  Name(kDest, "SALES", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(Copy(), 0u);
  EXPECT_NE(Version(kDest, "SALES", "Q1"), nullptr);
  EXPECT_EQ(UndoOf(13).size(), 1u);
}

TEST_F(Copying, AnUnknownSourceCopiesNothing) {
  record.sourceFile = "C:\\NONE.WK4";
  record.wholeBlock = 1;
  EXPECT_EQ(Copy(), 0u);
  EXPECT_EQ(g_error.code, 0u);
  EXPECT_EQ(File(kDest), nullptr);
}

}  // namespace
}  // namespace wtest
