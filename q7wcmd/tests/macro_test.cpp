// The version manager's macro commands on the real core: the sheet's
// request made into the command's block and run, the manager window's
// commands posted, and the request's errors.
#include <cstring>

#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\BUDGET.WK4";

// Keys in the sheet's name table are the upper-cased file, a bar and the range, so
// "C:\BUDGET.WK4|SALES" yields "SALES". The bar belongs to the prefix so that a file whose name
// merely starts another file's name does not match. Names are appended to the caller's vector, and
// a file without names still returns 0.
DWORD SheetNames(const char* file, std::vector<std::string>* out) {
  const std::string prefix = Upper(file) + "|";
  for (const auto& [k, v] : g_sheet->names)
    if (k.compare(0, prefix.size(), prefix) == 0) out->push_back(k.substr(prefix.size()));
  return 0;
}

std::vector<WORD> g_manager;
// Keeps the first word of each event's data in g_manager, in order of arrival; an event without
// data is recorded as 0.
DWORD RecordManager(WORD, void* p) {
  WORD w = 0;
  if (p) std::memcpy(&w, p, sizeof w);
  g_manager.push_back(w);
  return 0;
}

class Macros : public Core {
 protected:
  // The request persists between Macro calls, so a test changes just the fields that differ and
  // earlier names, comments and flags stay in force.
  SsMacroRequest request{};

  void SetUp() override {
    Core::SetUp();
    host.rangeNames = SheetNames;
    g_manager.clear();
    auto at = [&](WORD code) -> CmdWorker& { return table[code - kVqCmdFirst]; };
    // The worker goes into the entry without a session because the session travels inside the
    // request.
    at(0x0A1F).withoutSession = Capture<CMDIMACROWORKER>;
    auto reg = reinterpret_cast<EmRegisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdRegister)));
    reg(538, 1, RecordManager);
    request.session = Session();
    std::strcpy(request.file, kFile);
    // Zero is a real sharing value, so a cleared request would ask for it; kSsNotGiven marks the
    // fields as left out.
    request.retainStyles = request.sharing = kSsNotGiven;
    Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  }
  // The registration made in SetUp is taken back with the same pair, 538 and 1, before the base
  // class shuts down, since the lookup still needs emgr.
  void TearDown() override {
    if (auto unreg = reinterpret_cast<EmUnregisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdUnregister))))
      unreg(538, 1);
    Core::TearDown();
  }
  // The request type goes in slot 0 and the request itself in slot 2. Slot 2 is emptied before
  // Release because the request is a member of the fixture and not the block's to free.
  DWORD Macro(WORD type, WORD flags = kCcbPerform) {
    CommandControlBlock* b = Block(0x0A1F, {}, {{0, type}});
    b->slots[2].data = &request;
    const DWORD r = Run(b, flags);
    b->slots[2].data = nullptr;
    Release(b);
    return r;
  }
  void Names(const char* range, const char* version) {
    std::strcpy(request.range, range);
    std::strcpy(request.version, version);
  }
};

TEST_F(Macros, CreateVersionKeepsTheDefaultSharingWhenNoneIsGiven) {
  Names("SALES", "Q1");
  std::strcpy(request.comment, "from a macro");
  ASSERT_EQ(Macro(7), 0u);
  ObjsVersion* v = Version(kFile, "SALES", "Q1");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->flags & (kObjsHidden | kObjsProtected), 0);
  EXPECT_EQ(v->comment, "from a macro");

  Names("SALES", "Q2");
  // Sharing 2 sets both the hidden and the protected flag, while sharing 1, used in later tests,
  // sets protected alone.
  request.sharing = 2;
  request.retainStyles = 1;
  ASSERT_EQ(Macro(7), 0u);
  v = Version(kFile, "SALES", "Q2");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->flags & (kObjsHidden | kObjsProtected | kObjsRetainStyles),
            kObjsHidden | kObjsProtected | kObjsRetainStyles);
}

TEST_F(Macros, ARangeReferenceThatNamesNoRangeIsRefused) {
  Names("NONE", "Q1");
  Macro(7);
  EXPECT_EQ(g_error.code, 7564u);
  EXPECT_EQ(sheet.shown.back(), "You must supply a range name");
  // The refusal comes before anything is stored, so the file has no record afterwards.
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Macros, ShowAndDeleteFindTheVersionByItsCreator) {
  Names("SALES", "Q1");
  ASSERT_EQ(Macro(7), 0u);
  ASSERT_EQ(Macro(13), 0u);
  // An unknown creator is reported as 820 even though range and version exist. Once ANN's version
  // is deleted, the same request without a creator gives 816, the error for the missing version.
  std::strcpy(request.versionCreator, "NOBODY");
  Macro(8);
  EXPECT_EQ(g_error.code, 820u);
  std::strcpy(request.versionCreator, "ANN");
  ASSERT_EQ(Macro(8), 0u);
  EXPECT_EQ(Version(kFile, "SALES", "Q1"), nullptr);
  request.versionCreator[0] = 0;
  Macro(13);
  EXPECT_EQ(g_error.code, 816u);
}

TEST_F(Macros, AnUpdateKeepsTheFlagsAndAnInformationChangeProtects) {
  Names("SALES", "Q1");
  request.retainStyles = 1;
  ASSERT_EQ(Macro(7), 0u);
  request.retainStyles = kSsNotGiven;
  ASSERT_EQ(Macro(14), 0u);
  ObjsVersion* v = Version(kFile, "SALES", "Q1");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->flags & (kObjsRetainStyles | kObjsProtected), kObjsRetainStyles);
  request.sharing = 1;
  ASSERT_EQ(Macro(11), 0u);
  // The information change sets the protected flag and leaves the styles flag from the creation
  // alone, on the same version object.
  EXPECT_EQ(v->flags & (kObjsRetainStyles | kObjsHidden | kObjsProtected), kObjsRetainStyles | kObjsProtected);
  // A protected version is not updated from a macro.
  request.sharing = kSsNotGiven;
  EXPECT_NE(Macro(14), 0u);
  EXPECT_EQ(sheet.shown.back().find("Q1") != std::string::npos, true) << sheet.shown.back();
}

TEST_F(Macros, AScenarioIsMadeShownAndDeleted) {
  Names("PLAN", "");
  request.sharing = 1;
  ASSERT_EQ(Macro(2), 0u);
  ASSERT_EQ(File(kFile)->scenarios.size(), 1u);
  EXPECT_TRUE(File(kFile)->scenarios[0]->protect);
  ASSERT_EQ(Macro(6), 0u);
  Names("NONE", "");
  Macro(3);
  EXPECT_EQ(g_error.code, 818u);
}

TEST_F(Macros, AScenariosSharingAndVersionsChangeFromAMacro) {
  Names("SALES", "Q1");
  ASSERT_EQ(Macro(7), 0u);
  Names("PLAN", "");
  ASSERT_EQ(Macro(2), 0u);
  ObjsScenario* s = File(kFile)->scenarios[0];
  // Put the range's version into the scenario.
  SsMacroRequest version{};
  std::strcpy(version.range, "SALES");
  std::strcpy(version.version, "Q1");
  // The request holds a pointer to this local, which has to stay alive through the later calls of
  // types 1 and 5.
  request.versionRequest = &version;
  ASSERT_EQ(Macro(1), 0u);
  ASSERT_EQ(s->references.size(), 1u);

  request.sharing = 1;
  std::strcpy(request.comment, "checked");
  ASSERT_EQ(Macro(4), 0u);
  EXPECT_TRUE(s->protect);
  EXPECT_FALSE(s->hidden);
  EXPECT_EQ(s->comment, "checked");
  EXPECT_TRUE(s->modifiedMark);
  // A protected scenario keeps its versions.
  Macro(5);
  EXPECT_EQ(g_error.code, 830u);
  // An explicit 0 lifts the protection, which lets the same type 5 request that just failed with
  // 830 succeed.
  request.sharing = 0;
  ASSERT_EQ(Macro(4), 0u);
  // Emptied so that the single snapshot counted below comes from the removal and not from the
  // earlier changes.
  sheet.undo.clear();
  ASSERT_EQ(Macro(5), 0u);
  EXPECT_TRUE(s->references.empty());
  EXPECT_EQ(UndoOf(kObjsSnapScenarioChanged).size(), 1u) << "the scenario as it was, for undo";
  Macro(5);
  EXPECT_EQ(g_error.code, 813u);
  EXPECT_EQ(g_error.args, (std::vector<std::string>{"SALES", "PLAN"}));
}

TEST_F(Macros, TheManagerWindowsCommandsArePostedWhileItIsThere) {
  // The word in request.show is what the manager receives, so the recorder holds exactly one 2.
  request.show = 2;
  ASSERT_EQ(Macro(0), 0u);
  EXPECT_EQ(g_manager, std::vector<WORD>{2});
  // Copying the index needs the manager's library.
  Macro(9);
  EXPECT_EQ(g_error.code, 807u);
  EXPECT_EQ(g_manager.size(), 1u);
}

TEST_F(Macros, UnknownTypesAndUnperformedBlocksAreMacroErrors) {
  Macro(15);
  EXPECT_EQ(g_error.code, 806u);
  // Type 7 is a known type, but without kCcbPerform in the flags it ends in the same error as the
  // unknown type 15.
  Macro(7, 0);
  EXPECT_EQ(g_error.code, 806u);
}

}  // namespace
}  // namespace wtest
