// The print settings record of a file, its undoable setters, the set-up
// text check and the defaults applied to the current record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "chartsvc.h"
#include "openfile.h"
#include "pool.h"
#include "printset.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"

namespace {

// Sets up the memory pools, the undo journal and file 0 without starting the whole program. The
// teardown closes the files and frees the default set-up text before the pools go, because that
// text lives in a pool.
class PrintRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemoryInit(), 0);
    ASSERT_EQ(UndoInit(), 0);
    UndoTypeHandlerSet(kUndoKindPrintSettings, PrintSettingsUndoReplay);
    PrintWorkingValues() = PrintWorking{2, 0, 0, 0, 0};
    ASSERT_EQ(FileListReset(0), 0);   // file 0, with its records
    // Read only after FileListReset, which makes file 0 together with its settings record.
    p_ = CurrentPrintSettings();
    ASSERT_NE(p_, nullptr);
  }
  void TearDown() override {
    FileCloseAll(0);
    UndoShutdown();
    CurrentPrintSettingsSet(nullptr);
    StrFieldFree(&PrintDefaultsAddress()->setup);
    PoolsTeardown();
  }
  // Opens a command for the journal. A test calls this just before a change, so that UndoPerform
  // takes back that change and not earlier ones.
  static void BeginCommand() {
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
  }
  static std::string Setup(const PrintSettings* p) {
    // Building a std::string from a null pointer is undefined, so an absent text becomes a visible
    // word that can be compared.
    const char* t = PrintTextOf(p, kPrintTextSetup);
    return t ? t : "(null)";
  }
  PrintSettings* p_ = nullptr;
};

TEST_F(PrintRecords, ARecordIsMadeWithItsFileAndTheDefaultsApplied) {
  EXPECT_EQ(FileGetPrintSettings(0), p_);
  EXPECT_EQ(p_->made, 1);
  for (int i = 0; i < kPrintOptionCount; ++i) EXPECT_EQ(p_->options[i], i == 1 || i == 10 ? 1 : 0) << "option " << i;
  const uint16_t words[6] = {4, 76, 2, 2, 66, 76};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p_->pageWords[i], words[i]) << "word " << i;
  EXPECT_EQ(p_->pageLength, 66);
  // The unary plus makes a copy of the value, so the macro's reference does not bind to the field
  // itself.
  for (int i = 0; i < kPrintTextCount; ++i) EXPECT_EQ(+p_->texts[i], 0u);
  EXPECT_EQ(p_->name1[0], 0);
  EXPECT_EQ(p_->further, 0);
}

TEST_F(PrintRecords, SetupTextsAreCheckedBeforeAnythingIsRecorded) {
  struct Case {
    const char* text;
    int result;
    const char* kept;
  };
  // A backslash needs three digits after it: \027 passes, while \27x has only two, abc\12 ends too
  // early and a lone backslash has none. The empty text is accepted and leaves the field without a
  // text.
  const Case cases[] = {
      {"\\027", 0, "\\027"},
      {"\\027\\033E", 0, "\\027\\033E"},
      {"plain text", 0, "plain text"},
      {"\\27x", kMsgSetupStringBad, nullptr},
      {"abc\\12", kMsgSetupStringBad, nullptr},
      {"\\", kMsgSetupStringBad, nullptr},
      {"", 0, "(null)"},
  };
  for (const Case& c : cases) {
    // Freed directly, outside the journal, so that a refused text cannot be hidden by the one the
    // case before it stored.
    StrFieldFree(&p_->texts[kPrintTextSetup]);
    BeginCommand();
    const int before = UndoEntryCount();
    PrintWorkingValues().selector = kPrintTextSetup;
    EXPECT_EQ(PrintTextSet(c.text), c.result) << c.text;
    if (c.result != 0) {
      // A refused text must leave no undo entry, or a later undo would replay a change that never
      // took place.
      EXPECT_EQ(UndoEntryCount(), before) << c.text;
      EXPECT_EQ(Setup(p_), "(null)") << c.text;
    } else {
      EXPECT_EQ(Setup(p_), c.kept) << c.text;
    }
    EXPECT_EQ(SetupStringCheckUndo(c.text, 1), c.result) << c.text;
  }
  EXPECT_EQ(SetupStringValid(nullptr), 1);
}

TEST_F(PrintRecords, UndoOfEachSetterRestoresTheOldValue) {
  struct Case {
    const char* what;
    std::function<int()> set;
    std::function<int()> read;
  };
  PrintWorking& w = PrintWorkingValues();
  // The setters take most of their input from the shared working record: pending is the new value,
  // fieldIndex the page word and selector the choice. Option 3 starts at 0 and has to change with
  // selector 0, so the stored value is not the selector itself.
  const Case cases[] = {
      {"page length", [&] { w.pending = 50; return PrintPageLengthSetUndo(); }, [&] { return int(p_->pageLength); }},
      {"left margin", [&] { w.fieldIndex = 0; w.pending = 9; return PrintMarginSetUndo(); },
       [&] { return int(p_->pageWords[0]); }},
      {"bottom margin", [&] { w.fieldIndex = 3; w.pending = 7; return PrintMarginSetUndo(); },
       [&] { return int(p_->pageWords[3]); }},
      {"option 12", [&] { return PrintOptionSetUndo(12, 5); }, [&] { return int(p_->options[12]); }},
      {"option 4", [&] { w.selector = 3; return PrintOption4Set(); }, [&] { return int(p_->options[4]); }},
      {"option 3", [&] { w.selector = 0; return PrintOption3Set(); }, [&] { return int(p_->options[3]); }},
      {"set-up text", [&] { w.selector = 2; return PrintTextSet("\\027"); },
       [&] { return PrintTextOf(p_, kPrintTextSetup) ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    const int old = c.read();
    BeginCommand();
    ASSERT_EQ(c.set(), 0) << c.what;
    // Without this check a setter that does nothing would pass, as the value would also equal the
    // old one after the undo. The page length, for example, goes from 66 to 50 and back to 66.
    EXPECT_NE(c.read(), old) << c.what;
    EXPECT_EQ(UndoPerform(), 0) << c.what;
    EXPECT_EQ(c.read(), old) << c.what;
  }
  // With undo off the value is stored and nothing can bring it back.
  UndoClear(kUndoOff);
  w.pending = 40;
  EXPECT_EQ(PrintPageLengthSetUndo(), 0);
  EXPECT_EQ(p_->pageLength, 40);
}

// Undoing a change made in another file brings that file's settings back
// as the current ones, so the next change and its undo stay in one file.
TEST_F(PrintRecords, UndoInAnotherFileMakesThatFilesSettingsCurrent) {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  // Must follow the memset, which would overwrite the closed mark.
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  int16_t other = -1;
  // FileRecordCreate answers a status and not the new id, so the list is searched for the record
  // that is not file 0.
  for (OpenFileRec* r = OpenFileList; r != nullptr; r = r->next)
    if (r->id != 0) other = r->id;
  ASSERT_GE(other, 0);
  auto* mine = static_cast<PrintSettings*>(FileGetPrintSettings(0));
  auto* theirs = static_cast<PrintSettings*>(FileGetPrintSettings(other));
  ASSERT_NE(mine, theirs);
  const uint16_t mineBefore = mine->pageLength, theirsBefore = theirs->pageLength;
  PrintWorking& w = PrintWorkingValues();
  GraphSetCurrentFile(0);
  BeginCommand();
  w.pending = 50;
  ASSERT_EQ(PrintPageLengthSetUndo(), 0);
  EXPECT_EQ(mine->pageLength, 50);
  // The other file is made current between the change and its undo. The undo has to find file 0 by
  // its entry and not by what is current, and then make it current again.
  GraphSetCurrentFile(other);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(mine->pageLength, mineBefore);
  EXPECT_EQ(CurrentSettingsFile(), 0);
  EXPECT_EQ(CurrentPrintSettings(), mine);
  // The next change goes into the same file as its undo entry.
  BeginCommand();
  w.pending = 44;
  ASSERT_EQ(PrintPageLengthSetUndo(), 0);
  EXPECT_EQ(mine->pageLength, 44);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(mine->pageLength, mineBefore);
  EXPECT_EQ(theirs->pageLength, theirsBefore);
}

TEST_F(PrintRecords, ASetupTextComesBackWhenTheNewOneIsUndone) {
  PrintWorking& w = PrintWorkingValues();
  w.selector = kPrintTextSetup;
  // Stored before BeginCommand, so the undo below goes back to this text and not to an empty
  // field.
  ASSERT_EQ(PrintTextSet("\\001"), 0);
  BeginCommand();
  ASSERT_EQ(PrintTextSet("\\002"), 0);
  EXPECT_EQ(Setup(p_), "\\002");
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Setup(p_), "\\001");
  // Clearing the journal must not free the text that the undo put back: the field owns it again.
  UndoClear(kUndoIdle);
  EXPECT_EQ(Setup(p_), "\\001");
}

// The left margin and page length from the defaults are in place although the call answers an
// error, so a failure does not roll back the steps before it. The marking mode and selector, set
// here to 1 and 3, have to come back even then.
TEST_F(PrintRecords, ApplyStopsAtTheFirstFailureAndRestoresTheMarkingMode) {
  PrintDefaults* d = PrintDefaultsAddress();
  d->left = 11;
  d->pageLength = 60;
  // A bad set-up text in the defaults fails the last step only.
  const char bad[] = "\\9x";
  // The field holds a far pointer to pool memory, so the text is copied there with its terminator.
  // TearDown frees it.
  char* copy = static_cast<char*>(PoolAlloc(kPoolGeneral, sizeof bad, 20));
  ASSERT_NE(copy, nullptr);
  std::memcpy(copy, bad, sizeof bad);
  d->setup = PoolFarOf(copy);
  PrintWorkingValues().markMode = 1;
  PrintWorkingValues().selector = 3;
  EXPECT_EQ(PrintSettingsApply(), kMsgSetupStringBad);
  EXPECT_EQ(p_->pageWords[0], 11);
  EXPECT_EQ(p_->pageLength, 60);
  EXPECT_EQ(PrintWorkingValues().markMode, 1);
  EXPECT_EQ(PrintWorkingValues().selector, 3);
  // The defaults outlive the test, and neither SetUp nor TearDown resets these two numbers. Other
  // tests expect 4 and 66.
  d->left = 4;
  d->pageLength = 66;
}

TEST_F(PrintRecords, TextFields) {
  FarPtr field = 0;
  BeginCommand();
  const int before = UndoEntryCount();
  // Clearing an empty field has nothing to keep and records nothing.
  EXPECT_EQ(StrFieldClear(&field), 0);
  EXPECT_EQ(UndoEntryCount(), before);
  ASSERT_EQ(StrFieldSet(&field, "abc"), 0);
  ASSERT_NE(field, 0u);
  EXPECT_STREQ(static_cast<char*>(PoolNear(field)), "abc");
  ASSERT_EQ(StrFieldSet(&field, ""), 0);
  EXPECT_EQ(field, 0u);
  ASSERT_EQ(StrFieldSet(&field, "xyz"), 0);
  // Clearing a field that has a text hands that text to the journal for a later undo. This is the
  // one entry counted below; the three StrFieldSet calls add none.
  EXPECT_EQ(StrFieldClear(&field), 0);
  EXPECT_EQ(field, 0u);
  EXPECT_EQ(UndoEntryCount(), before + 1);   // the text waits in the journal
  PrintWorkingValues().selector = 2;
  EXPECT_EQ(PrintFieldIndexSelect(), 7);
}

// The text goes through the cache, the configuration and then the defaults. A bad set-up text is
// dropped on the way, but the start still succeeds and the margin of 6 from the same section is
// used.
TEST_F(PrintRecords, ASetupTextFromTheSettingsFileIsCheckedBeforeItIsKept) {
  struct Case {
    const char* ini;
    const char* kept;
  };
  const Case cases[] = {
      {"[config]\r\nSETUP_STRING=\\027\r\nLEFT_MARGIN=6\r\n", "\\027"},
      {"[config]\r\nSETUP_STRING=\\27x\r\nLEFT_MARGIN=6\r\n", nullptr},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the good text of the first one cannot pass for a kept text in the
    // second.
    StrFieldFree(&PrintDefaultsAddress()->setup);
    ASSERT_EQ(IniCacheFromBytes(c.ini, uint32_t(std::strlen(c.ini))), 1);
    ConfigLoadSave(1);
    ASSERT_EQ(PrintSettingsInit(), 0) << c.ini;
    const char* kept = static_cast<const char*>(PoolNear(PrintDefaultsAddress()->setup));
    if (c.kept) {
      ASSERT_NE(kept, nullptr);
      EXPECT_STREQ(kept, c.kept);
      EXPECT_EQ(Setup(p_), c.kept);
    } else {
      EXPECT_EQ(kept, nullptr);
    }
    EXPECT_EQ(PrintDefaultsAddress()->left, 6);
    EXPECT_EQ(p_->pageWords[0], 6);
  }
  IniCacheFree();
  PrintDefaultsAddress()->left = 4;
}

}  // namespace
