// The file dialogs' name services: completion by the type's extension and
// the type of an extension, the search of a name typed without one, the
// probe answers of the check before opening or saving, the network-name
// refusal, and the filter and type-list set-up.
#include <gtest/gtest.h>

#include <win/commdlg.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "events.h"
#include "addinhost.h"
#include "filedlg.h"
#include "fileread_fixture.h"
#include "filesave.h"
#include "openfile.h"
#include "slots.h"
#include "wksread.h"

namespace {

// Base for the tests below that need no OK message; FileDialogSelection builds on it and adds a
// request of its own.
class FileDialogNames : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    // The flag is a global that a multiple selection raises, so it is lowered here to keep one
    // test from deciding the next.
    FileMultiOpenFlag = 0;
    FileIoStateReset();
  }
};

}  // namespace

TEST_F(FileDialogNames, CompletionAndTheTypeOfAnExtension) {
  // The type passed in is only a fallback: BOOK.TXT asked for as a worksheet comes out as text,
  // while the unknown QQQ keeps the type given. The shared store is stricter and replaces QQQ by
  // STR. A dot in a directory, as in C:\A.B\BOOK, does not count as an extension, but a final dot
  // does, and nothing is added after it.
  struct Case {
    const char* name;
    uint16_t type;
    const char* completed;
    uint16_t outType;
  } cases[] = {
      {"BOOK", kTypeWorksheet, "BOOK.VW4", kTypeWorksheet},
      {"BOOK", kTypeWorksheetPlain, "BOOK.VW3", kTypeWorksheetPlain},
      {"BOOK", kTypeAll, "BOOK", kTypeAll},
      {"BOOK", 12, "BOOK.VW4", 12},
      {"BOOK.", kTypeWorksheet, "BOOK.", kTypeWorksheet},
      {"C:\\A.B\\BOOK", kTypeWorksheet, "C:\\A.B\\BOOK.VW4", kTypeWorksheet},
      {"BOOK.VW2", kTypeAll, "BOOK.VW2", kTypeWorksheetOlder},
      {"BOOK.vwf", kTypeAll, "BOOK.vwf", 3},
      {"BOOK.TXT", kTypeWorksheet, "BOOK.TXT", kTypeText},
      {"BOOK.DB", kTypeAll, "BOOK.DB", kTypeDatabaseToo},
      {"BOOK.QQQ", kTypeWorksheet, "BOOK.QQQ", kTypeWorksheet},
      {"BOOK.QQQ", kTypeSharedStore, "BOOK.STR", kTypeSharedStore},
  };
  for (const Case& c : cases) {
    char out[kDlgNameBytes];
    // No case expects 99, so a completion that left the type unwritten would fail the comparison.
    uint16_t type = 99;
    ASSERT_EQ(FileDialogNameComplete(c.name, c.type, out, &type, 1), 0) << c.name;
    EXPECT_EQ(std::string(out), c.completed) << c.name << " type " << c.type;
    EXPECT_EQ(type, c.outType) << c.name << " type " << c.type;
  }
}

TEST_F(FileDialogNames, ATooLongNameIsRefusedNotCut) {
  // As many characters as the field has bytes, which leaves no room for the closing zero.
  const std::string longName(kDlgNameBytes, 'A');
  // Filled beforehand, so that the empty text found after the refusal must come from the call
  // itself.
  char out[kDlgNameBytes] = "old";
  uint16_t type = 0;
  EXPECT_EQ(FileDialogNameComplete(longName.c_str(), kTypeWorksheet, out, &type, 1), 9333);
  EXPECT_EQ(out[0], 0);
  // One byte less fits the field, but not with an extension added: the
  // name is kept as typed rather than losing its end.
  const std::string justFits(kDlgNameBytes - 1, 'B');
  // The status is 0 here, not 9333: a missing extension is no error as long as the typed name
  // itself fits.
  ASSERT_EQ(FileDialogNameComplete(justFits.c_str(), kTypeWorksheet, out, &type, 1), 0);
  EXPECT_EQ(std::string(out), justFits);
}

TEST_F(FileDialogNames, ANameWithoutExtensionIsSoughtByTheWorksheetKinds) {
  FileDialogRequest q{};
  q.fileType = kTypeAll;
  // The check reaches the request through this global. The request lives on the stack, so the
  // pointer has to be cleared again before the test returns.
  g_fileDialogCurrent = &q;
  const std::string report = dos("REPORT");
  // Nothing there: every extension tried, then 9238.
  EXPECT_EQ(FileExistsCheck(report.c_str(), 0), kMsgNoSuchFile);
  struct Step {
    const char* file;
  } steps[] = {{"REPORT.VW1"}, {"REPORT.VW2"}, {"REPORT.VW3"}, {"REPORT.VW4"}};
  // Each file made takes precedence over those made before it.
  for (const Step& s : steps) {
    // The files pile up: in the last round VW1 to VW4 all exist and VW4 must win. They are still
    // there for the name with the final dot, so its refusal shows that no extension was tried for
    // it.
    writeFile(s.file, "x");
    // Puts back the bare name with its closing zero. Otherwise the find of the round before would
    // still stand in the field, and a call that wrote nothing would leave a name that looks
    // searched for.
    std::memcpy(q.chosenName, report.c_str(), report.size() + 1);
    EXPECT_EQ(FileExistsCheck(report.c_str(), 1), 0) << s.file;
    EXPECT_EQ(std::string(q.chosenName), dos(s.file));
  }
  // A final dot is checked as typed.
  EXPECT_EQ(FileExistsCheck((report + ".").c_str(), 0), kMsgNoSuchFile);
  g_fileDialogCurrent = nullptr;
}

TEST_F(FileDialogNames, ProbeAnswers) {
  // Codes 0, 5, 32 and 33 mean that a file is there: fine for opening, 9533 for saving. Code 2 is
  // the reverse, 9238 for opening and 0 for saving. The others refuse both ways, and only 87 has a
  // different message for each.
  struct Case {
    uint16_t code;
    int open, save;
  } cases[] = {{0, 0, 9533},    {5, 0, 9533},    {32, 0, 9533},   {33, 0, 9533},   {2, 9238, 0},
               {3, 9252, 9252}, {15, 9438, 9438}, {34, 9438, 9438}, {21, 9420, 9420}, {87, 9236, 9237}};
  for (const Case& c : cases) {
    // The second argument is 0 for opening and 1 for saving, as in FileNameCheckOnDisk.
    EXPECT_EQ(FileNameProbeAnswer(c.code, 0), c.open) << c.code;
    EXPECT_EQ(FileNameProbeAnswer(c.code, 1), c.save) << c.code;
  }
}

TEST_F(FileDialogNames, CheckOnDisk) {
  writeFile("THERE.VW4", "x");
  EXPECT_EQ(FileNameCheckOnDisk(dos("THERE.VW4").c_str(), 1), kMsgFileExists);
  EXPECT_EQ(FileNameCheckOnDisk(dos("THERE.VW4").c_str(), 0), 0);
  EXPECT_EQ(FileNameCheckOnDisk(dos("NEW.VW4").c_str(), 1), 0);
  EXPECT_EQ(FileNameCheckOnDisk(dos("NEW.VW4").c_str(), 0), kMsgNoSuchFile);
  // A missing directory is told apart from a missing file: NEW.VW4 alone may be saved, but under
  // NODIR it gets 9252, the answer that code 3 has in the probe table.
  EXPECT_EQ(FileNameCheckOnDisk(dos("NODIR\\NEW.VW4").c_str(), 1), 9252);
  // A name beyond the name field is refused, never cut into another name.
  EXPECT_EQ(FileNameCheckOnDisk(std::string(200, 'A').c_str(), 1), 9333);
}

// The version manager's add-in answers event 728 with its six store
// entries and its data directory; a store name is asked of its name test.
struct StoreAnswer {
  // What the name test will return, set by the test before it asks.
  uint32_t test = 0;
  std::vector<std::string> asked;
};
// Global because StoreNameTest is called through a bare function pointer and has no other way to
// reach the test's data.
StoreAnswer g_store;
// The tools attached and the events raised, in their order.
std::vector<std::string> g_steps;
// Defined outside the unnamed namespace so that the code under test links to it. It attaches
// nothing and only logs the call, which makes the order against event 728 visible.
int ToolAttachNamed(const char* tool) {
  g_steps.push_back(std::string("attach ") + tool);
  return 0;
}
// Logs the name together with the mode, so a test can check both what was asked and how. The error
// is set to 0, which leaves the returned value alone to decide the answer.
uint32_t StoreNameTest(const char* name, uint32_t* error, uint16_t mode) {
  g_store.asked.push_back(std::string(name) + " " + std::to_string(mode));
  *error = 0;
  return g_store.test;
}
int StoreDispatcher(EventRecord* record) {
  if (record->block->event != 728) return 0;
  g_steps.push_back("event 728");
  // Has to match the block the raiser of event 728 passes, member by member, because the
  // dispatcher writes through it.
  struct Block {
    uint16_t word;
    void* entries[6];
    char dataDirectory[128];
  };
  // The record hands its arguments over as const, yet the answer to this event is written into the
  // caller's block, hence the cast.
  auto* b = static_cast<Block*>(const_cast<void*>(record->args));
  for (void*& e : b->entries) e = nullptr;
  // Only the fourth entry is supplied, the one the name check calls; the other five stay null.
  b->entries[3] = reinterpret_cast<void*>(&StoreNameTest);
  // Fills the directory to 127 characters and a zero, the longest text the field can hold.
  std::memset(b->dataDirectory, 'd', sizeof b->dataDirectory - 1);
  b->dataDirectory[sizeof b->dataDirectory - 1] = 0;
  return 0;
}

TEST_F(FileDialogNames, StoreNamesAreAskedOfTheVersionManagersNameTest) {
  const std::string name = "~:\\SERVER\\BUDGET.MX4";
  EXPECT_EQ(FileNameCheckOnDisk(name.c_str(), 1), 9406) << "no store to ask: refused";
  EXPECT_EQ(FileNameCheckOnDisk(name.c_str(), 0), kMsgNoSuchFile);
  // The earlier dispatcher is kept and put back at the end, and the bits of event 728 are cleared
  // with it, so that later tests do not reach this store.
  HookDispatcher before = HookDispatcherSet(&StoreDispatcher);
  HookBitsOr(728, 2);
  // For saving, 0 from the name test means the name is taken, 6 that it is free and 8 a refusal.
  // For opening, 0 lets the name through and 8 becomes the missing-file message.
  struct Case {
    int save;
    uint32_t test;
    int answer;
  } cases[] = {{1, 0, kMsgFileExists}, {1, 6, 0}, {1, 8, 9406}, {0, 0, 0}, {0, 8, kMsgNoSuchFile}};
  for (const Case& c : cases) {
    g_store = StoreAnswer{c.test, {}};
    EXPECT_EQ(FileNameCheckOnDisk(name.c_str(), c.save), c.answer) << c.save << " " << c.test;
    // Comparing the whole list also proves that the store is asked exactly once per check, with
    // the save flag passed on as the mode.
    EXPECT_EQ(g_store.asked, (std::vector<std::string>{name + " " + std::to_string(c.save)}));
  }
  // The version manager's add-in is attached before it is asked.
  g_steps.clear();
  // The answer does not matter here, only the steps logged on the way; the list was emptied first
  // because the loop above filled it too.
  FileNameCheckOnDisk(name.c_str(), 0);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"attach Version Manager", "event 728"}));
  HookBitsClear(728, 2);
  HookDispatcherSet(before);
}

TEST_F(FileDialogNames, NetworkNamesAreRefused) {
  // The answer is yes or no, not a message number. Two leading backslashes make a network name; a
  // single one is the root of the current drive and passes.
  EXPECT_EQ(FileNameUncCheck("\\\\server\\share\\BOOK.VW4"), 1);
  EXPECT_EQ(FileNameUncCheck("C:\\BOOK.VW4"), 0);
  EXPECT_EQ(FileNameUncCheck("\\BOOK.VW4"), 0);
}

TEST_F(FileDialogNames, ExtensionReplaceAndAppendName) {
  struct Case {
    const char* name;
    const char* ext;
    const char* out;
  } cases[] = {{"BOOK", "VW4", "BOOK.VW4"}, {"BOOK.TXT", "VW4", "BOOK.VW4"}, {"C:\\A.B\\BOOK", "VW4", "C:\\A.B\\BOOK.VW4"},
               {"BOOK.", "VW4", "BOOK.VW4"}};
  for (const Case& c : cases) {
    char n[kDlgNameBytes];
    // The name is edited in place, so it needs a buffer of the full field size rather than the
    // literal.
    std::strcpy(n, c.name);
    ASSERT_EQ(PathExtensionReplace(n, c.ext), 0);
    EXPECT_EQ(std::string(n), c.out);
  }
  char full[kDlgNameBytes];
  std::memset(full, 'A', sizeof full - 1);
  full[sizeof full - 1] = 0;
  EXPECT_EQ(PathExtensionReplace(full, "VW4"), 9333);
  // The refused name keeps its full length: nothing is cut off to make room for the extension.
  EXPECT_EQ(std::strlen(full), size_t(kDlgNameBytes - 1));

  char dir[kDlgNameBytes] = "C:\\T";
  EXPECT_EQ(PathAppendName(dir, "*.VWT", sizeof dir), 1);
  EXPECT_EQ(std::string(dir), "C:\\T\\*.VWT");
  char root[kDlgNameBytes] = "C:\\";
  EXPECT_EQ(PathAppendName(root, "X", sizeof root), 1);
  EXPECT_EQ(std::string(root), "C:\\X");
  char empty[kDlgNameBytes] = "";
  // An empty or null directory gives 0 instead of a name without a place.
  EXPECT_EQ(PathAppendName(empty, "X", sizeof empty), 0);
  EXPECT_EQ(PathAppendName(nullptr, "X", 10), 0);
}

TEST_F(FileDialogNames, FilterSeparatorIsTheLastCharacter) {
  char f[kDlgFilterBytes] = "Worksheets|*.vw4|All files|*.*|";
  int n = FileDialogFilterSplit(f, sizeof f);
  // The count covers the separators: 10+1 for Worksheets, 5+1 for *.vw4, 9+1 for All files and 3+1
  // for *.* make 31. The texts therefore start at 0, 11, 17 and 27, and the last separator at 30
  // becomes a zero in front of the closing one, the double zero that ends a filter list.
  EXPECT_EQ(n, 31);
  EXPECT_EQ(std::string(f), "Worksheets");
  EXPECT_EQ(std::string(f + 11), "*.vw4");
  EXPECT_EQ(std::string(f + 17), "All files");
  EXPECT_EQ(std::string(f + 27), "*.*");
  EXPECT_EQ(f[30], 0);
  char none[kDlgFilterBytes] = "";
  EXPECT_EQ(FileDialogFilterSplit(none, sizeof none), 0);
}

TEST_F(FileDialogNames, TypeLists) {
  uint16_t list[kDlgTypeListEntries];
  int16_t def = 0;
  FileDialogTypeList(kDlgOpen, 0, list, &def);
  const uint16_t open[kDlgTypeListEntries] = {0, 18, 2, 3, 4, 5, 6, 20, 19, 0, 0, 0};
  // Compares the whole array, so the entries behind the last type used must be right as well.
  EXPECT_EQ(std::memcmp(list, open, sizeof list), 0);
  EXPECT_EQ(def, -1);
  FileDialogTypeList(kDlgSaveAs, 1, list, &def);
  const uint16_t save[kDlgTypeListEntries] = {7, 8, 9, 18, 1, 2, 17, 4, 20, 19, 7, 7};
  EXPECT_EQ(std::memcmp(list, save, sizeof list), 0);
  // The default is a position in the list, not a type: entry 4 of the save list is type 1, and in
  // the next list type 1 stands at entry 2.
  EXPECT_EQ(def, 4);
  FileDialogTypeList(kDlgOpenToo, 1, list, &def);
  EXPECT_EQ(list[2], 1);
  EXPECT_EQ(def, 2);
  FileDialogTypeList(kDlgBrowseAddin, 0, list, &def);
  EXPECT_EQ(list[0], 11);
  FileDialogTypeList(kDlgBrowseTemplate, 0, list, &def);
  EXPECT_EQ(list[0], 18);
}

TEST_F(FileDialogNames, RememberedDirectories) {
  FileDialogDirRemember(kDlgBrowseAddin, "C:\\ADDINS\\ONE.ADN");
  EXPECT_EQ(std::string(AddinDirText), "C:\\ADDINS");
  FileDialogDirRemember(kDlgBrowseTemplate, "C:\\TPL\\A.VWT");
  EXPECT_EQ(std::string(TemplateDirText), "C:\\TPL");
  // A name without a backslash has no directory part, so the remembered text ends up empty rather
  // than holding the name.
  FileDialogDirRemember(kDlgOpen, "NOSLASH");
  EXPECT_EQ(std::string(FileDialogDirText), "");
}

namespace {

// The OK message of a file dialog, as the platform sends it once the user
// chose: its structure's buffer holds one full path, or the directory and
// the names separated by blanks.
class FileDialogSelection : public FileDialogNames {
 protected:
  void SetUp() override {
    FileDialogNames::SetUp();
    char name[kDlgNameBytes] = "", nameOnly[kDlgNameBytes] = "", directory[kDlgNameBytes] = "";
    std::memset(&q_, 0, sizeof q_);
    FileDialogSetup(&q_, kDlgOpen, name, nameOnly, directory, nullptr);
    // FileDialogHook gets no request as an argument and finds it here, so this must be set before
    // ok() is called.
    g_fileDialogCurrent = &q_;
  }
  // The per-name records belong to whoever made the request, so they are freed here, with the size
  // of the type they hold. Unused slots are null and skipped. The base class is torn down last.
  void TearDown() override {
    for (int i = 0; i < kDlgPerNameRecords; ++i) {
      FileDialogResult* r = nullptr;
      // The slot is copied out bytewise, so reading the pointer does not depend on how the field
      // is aligned.
      std::memcpy(&r, &q_.perName[i], sizeof r);
      if (r) MemFree(r, sizeof(FileDialogResult));
    }
    g_fileDialogCurrent = nullptr;
    FileMultiOpenFlag = 0;
    FileDialogNames::TearDown();
  }
  // Plays the platform's part. A result of 0 lets the dialog close, 1 keeps it open.
  UINT ok(const std::string& selection) {
    buffer_.assign(selection.begin(), selection.end());
    // The added zeros end the text and leave slack behind it, as in a buffer larger than the
    // selection.
    buffer_.resize(selection.size() + 64, 0);
    OPENFILENAME o{};
    o.lpstrFile = buffer_.data();
    o.nMaxFile = DWORD(buffer_.size());
    return FileDialogHook(0, q_.okMessage, 0, reinterpret_cast<LPARAM>(&o));
  }
  FileDialogResult* record(int i) {
    FileDialogResult* r = nullptr;
    std::memcpy(&r, &q_.perName[i], sizeof r);
    return r;
  }
  // Leaves off the last character of dir_, giving the form in which a multiple selection puts the
  // directory before its names.
  std::string directory() const { return dir_.substr(0, dir_.size() - 1); }
  FileDialogRequest q_;
  std::vector<char> buffer_;
};

std::string Upper(std::string s) {
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // hold.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST_F(FileDialogSelection, EachNameGetsItsOwnCheckedRecord) {
  for (const char* f : {"A.VW4", "B.VW4", "C.VW4"}) writeFile(f, "x");
  ASSERT_EQ(ok(directory() + " a.vw4 b.vw4 c.vw4"), 0u);
  // The plus makes a temporary of the value, so the macro does not bind a reference to the
  // request's field itself.
  ASSERT_EQ(+q_.selectionCount, 3);
  EXPECT_EQ(FileMultiOpenFlag, 1);
  const char* names[] = {"A.VW4", "B.VW4", "C.VW4"};
  for (int i = 0; i < 3; ++i) {
    FileDialogResult* r = record(i);
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(Upper(r->name), Upper(dos(names[i]))) << i;
    EXPECT_EQ(+r->importType, 9);
    // Only the first file follows the default variant; those after it are opened with variant 1.
    EXPECT_EQ(+r->openVariant, i == 0 ? FileOpenVariantDefault() : 1) << i;
  }
  EXPECT_EQ(record(3), nullptr);
}

TEST_F(FileDialogSelection, OneRefusedNameRefusesTheWholeSelection) {
  // The first name passes its own check, so the refusal of the second must also take back what was
  // kept for the first.
  writeFile("A.VW4", "x");
  writeFile("C.VW4", "x");
  // The second is not there: nothing is kept and the dialog stays open.
  EXPECT_EQ(ok(directory() + " a.vw4 gone.vw4 c.vw4"), 1u);
  EXPECT_EQ(+q_.selectionCount, 0);
  EXPECT_EQ(FileMultiOpenFlag, 0);
  for (int i = 0; i < kDlgPerNameRecords; ++i) EXPECT_EQ(record(i), nullptr) << i;
}

TEST_F(FileDialogSelection, FortyNamesTakeThirtyThree) {
  std::string selection = directory();
  for (int i = 0; i < 40; ++i) {
    const std::string n = "F" + std::to_string(i) + ".VW4";
    // All forty exist, so none can be refused for being missing and only the number of records
    // limits the selection.
    writeFile(n, "x");
    selection += " " + n;
  }
  ASSERT_EQ(ok(selection), 0u);
  // The surplus is dropped without a message. Counting starts at F0, so 33 records end with F32,
  // and F33 to F39 are left out.
  EXPECT_EQ(+q_.selectionCount, kDlgPerNameRecords);
  EXPECT_NE(record(kDlgPerNameRecords - 1), nullptr);
  EXPECT_EQ(Upper(record(32)->name), Upper(dos("F32.VW4")));
}

TEST_F(FileDialogSelection, OneFullPathIsTheChosenName) {
  writeFile("ONE.VW4", "x");
  ASSERT_EQ(ok(dos("ONE.VW4")), 0u);
  EXPECT_EQ(+q_.selectionCount, 1);
  EXPECT_EQ(FileMultiOpenFlag, 0);
  EXPECT_EQ(std::string(q_.chosenName), dos("ONE.VW4"));
  // A single name uses no per-name record; it travels in the request's own field.
  EXPECT_EQ(record(0), nullptr);
  // A missing file is refused.
  EXPECT_EQ(ok(dos("NONE.VW4")), 1u);
  // The count was 1 from the accepted name, so the refusal has to reset it and not merely leave it
  // alone.
  EXPECT_EQ(+q_.selectionCount, 0);
}

TEST_F(FileDialogNames, SaveDialogControlsFollowTheType) {
  HWND d = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(d, HWND(0));
  // The order matches the columns of on[] below, which are compared by index.
  const int ids[] = {113, 118, 119, 120};
  for (int id : ids)
    ASSERT_NE(CreateWindow(id == 113 || id == 120 ? "EDIT" : "BUTTON", "", WS_CHILD | (id == 119 ? BS_CHECKBOX : 0),
                           0, 0, 20, 10, d, HMENU(id), 0, nullptr),
              HWND(0));
  FileDialogRequest q{};
  q.kind = kDlgSaveAs;
  q.worksheetContext = 1;
  // The request holds the window handle in 16 bits.
  q.dialogWindow = uint16_t(d);
  g_fileDialogCurrent = &q;
  const struct {
    uint16_t type;
    uint16_t worksheet;
    bool on[4];  // 113, 118, 119, 120
  } cases[] = {
      {4, 1, {false, false, false, false}}, {2, 1, {false, false, true, true}},
      {7, 1, {true, true, true, true}},     {7, 0, {true, true, false, false}},
      {8, 1, {false, true, true, true}},    {18, 1, {true, false, false, false}},
      {19, 1, {false, false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.worksheet);
    q.worksheetContext = c.worksheet;
    q.rangeWanted = 0;
    // Controls disabled in the round before are enabled again, so a disabled one found below is
    // the work of this call.
    for (int id : ids) EnableWindow(GetDlgItem(d, id), TRUE);
    FileDialogControlsEnable(c.type);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, ids[i])) != 0, c.on[i]) << ids[i];
  }
  // A database table is saved from its range: the box is checked.
  EXPECT_EQ(+q.rangeWanted, 1);
  // This relies on type 19 being the last case: the loop set rangeWanted to 0 just before, so both
  // the field and the check mark come from that call.
  EXPECT_EQ(IsDlgButtonChecked(d, 119), 1u);
  g_fileDialogCurrent = nullptr;
  DestroyWindow(d);
}

TEST_F(FileDialogSelection, TheIntoCurrentButtonTakesAnExistingNameAndOpensNothing) {
  writeFile("PART.VW4", "x");
  const struct {
    const char* name;
    uint16_t closed;
    bool taken;
  } cases[] = {{"PART.VW4", 1, true}, {"GONE.VW4", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that the name taken from PART.VW4 cannot be mistaken for one taken from GONE.VW4.
    DialogNameText[0] = 0;
    q_.closedByCommand = 0;
    // Set anew for each name because the hook lowers it again, whether or not the name was taken.
    q_.intoCurrentFile = 1;
    EXPECT_EQ(ok(dos(c.name)), 1u) << "the platform's dialog does not close on its own";
    // The hook's result is 1 in both cases, so this field is what tells a finished dialog from a
    // refused name.
    EXPECT_EQ(+q_.closedByCommand, c.closed);
    EXPECT_EQ(Upper(DialogNameText), c.taken ? Upper(dos(c.name)) : std::string());
    EXPECT_EQ(+q_.intoCurrentFile, 0);
    EXPECT_EQ(+q_.selectionCount, 0) << "nothing is left for the caller to open";
    EXPECT_EQ(record(0), nullptr);
  }
}

TEST_F(FileDialogSelection, TheInformationLineEndsWithTheSizeAndItsUnit) {
  std::strcpy(q_.sizeUnit, "bytes");
  FileStatRec info{};
  info.size = 1234;
  info.year = 126, info.month = 12, info.day = 28;
  char line[100];
  FileInfoLine(&info, line, sizeof line);
  const std::string text(line);
  ASSERT_GE(text.size(), 12u);
  // Two blanks, four digits, a blank and the five letters of the unit make the twelve characters
  // compared. The date before them is left out of the comparison.
  EXPECT_EQ(text.substr(text.size() - 12), "  1234 bytes") << text;
  char cut[8];
  FileInfoLine(&info, cut, sizeof cut);
  EXPECT_EQ(std::strlen(cut), 7u) << "cut to its buffer";
}

TEST_F(FileDialogSelection, ARangeToSaveMustBeAPlainRangeOfThisFile) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"A1..B2", 0}, {"A1", 0}, {"A1..B2 and more", 9323}, {"", 9323}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The check takes its text from the current request, which the fixture has set to q_. One cell
    // counts as a range; an empty text and anything after the range do not.
    std::strcpy(q_.rangeText, c.text);
    EXPECT_EQ(FileDialogRangeCheck(), c.want);
  }
}

TEST_F(FileDialogSelection, SaveDialogsCheckTheRangeBeforeTheNameLeaves) {
  FileDialogRequest save{};
  char name[kDlgNameBytes] = "", nameOnly[kDlgNameBytes] = "", directory[kDlgNameBytes] = "";
  FileDialogSetup(&save, kDlgSaveAs, name, nameOnly, directory, nullptr);
  g_fileDialogCurrent = &save;
  // No such file is written, so the question about overwriting cannot be what keeps the dialog
  // open.
  const std::string target = dos("OUT.VW4");
  struct Case {
    uint16_t type;
    uint16_t rangeWanted;
    const char* range;
    int want;
    uint16_t closed;
  };
  const Case cases[] = {
      {19, 0, "", 1, 0},         // a database table needs its range
      {7, 1, "A1..B2", 1, 0},    // a worksheet range waits for its options (no template here: none)
      {7, 1, "A1 B2", 1, 0},     // not a range: refused, nothing extracted
      {7, 0, "", 0, 0},          // the whole file: the name leaves
      {2, 1, "A1..B2", 0, 0},    // a text takes the range along
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.rangeWanted);
    save.fileType = c.type;
    save.rangeWanted = c.rangeWanted;
    std::strcpy(save.rangeText, c.range);
    save.closedByCommand = 0;
    // 1 keeps the dialog open and 0 lets the name leave. Type 7 shows both: 1 with a range wanted,
    // 0 without.
    EXPECT_EQ(FileDialogValidate(target.c_str()), c.want);
    EXPECT_EQ(+save.closedByCommand, c.closed);
  }
  // The local request is about to go out of scope, so the global is pointed back at the fixture's.
  g_fileDialogCurrent = &q_;
}
