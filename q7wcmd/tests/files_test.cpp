// The file-data workers on the real core and the real persistence module:
// version data kept in a worksheet's property through a save and an open,
// files closed with and without undo, the seal and the shared save, a
// shared file opened, changed by a second process, seen by the timer and
// refreshed, and a shared file that another handle holds locked.
#include <vmcore/q7wprst.h>
#include <win/dos.h>
#include <win/kernel.h>

#include "files.h"
#include "fixture.h"
#include "prst_peer.h"

namespace wtest {
namespace {

// Runs the file commands through the dispatcher against an in-memory worksheet property and DOS
// files on drive C. SetUp adds the Disk callbacks to the host and puts capturing wrappers around
// the file workers, so a test can send a block and then read g_error, the callback log, the status
// codes and the recorded events. The callbacks take no context argument and therefore reach the
// running test through g_disk and g_sheet. A shared save needs four commands in a fixed order,
// gathered in SharedSave, and the tests of a shared file on disk build on it.
constexpr const char* kFile = "C:\\BUDGET.WK4";
constexpr const char* kShared = "C:\\BUDGET.MX4";

// Belongs to the fixture, so each test starts with no stored property, an empty log and a sheet
// user who answers yes.
struct Disk {
  std::map<std::string, std::string> property;  // by upper-cased file name
  std::vector<DWORD> status;
  // Kept in call order. The shared save test compares the whole list, so an added, dropped or
  // moved callback makes it fail.
  std::vector<std::string> log;
  // The answer that DiskConfirm gives; confirmed counts how often it was asked.
  bool confirm = true;
  WORD confirmed = 0;
};
// Set in SetUp after the core has started and cleared in TearDown. The callbacks use it without a
// null check, so they may run only between those two points.
Disk* g_disk = nullptr;

// The property name is ignored, so a file has one property here. A file with no entry answers
// kSsNoSheet and leaves out untouched, which the open command takes as a worksheet without version
// data and not as an error.
DWORD DiskReadProperty(const char* file, const char*, std::string* out) {
  auto it = g_disk->property.find(Upper(file));
  if (it == g_disk->property.end()) return kSsNoSheet;
  *out = it->second;
  return 0;
}
DWORD DiskWriteProperty(const char* file, const char*, const void* bytes, DWORD size) {
  // Stored by length and not as a C string, so zero bytes inside the version data survive.
  g_disk->property[Upper(file)].assign(static_cast<const char*>(bytes), size);
  return 0;
}
void DiskStatus(DWORD code) { g_disk->status.push_back(code); }
DWORD DiskNames(const char* file, std::vector<std::string>* out) {
  // The bar is part of the prefix, so only names of exactly this file match. The key
  // "C:\BUDGET.WK4|SALES" gives back "SALES"; names come out upper-cased and in sorted order.
  const std::string prefix = Upper(file) + "|";
  for (const auto& [k, v] : g_sheet->names)
    if (k.compare(0, prefix.size(), prefix) == 0) out->push_back(k.substr(prefix.size()));
  return 0;
}
DWORD DiskProtect(const char* kind, const char* file, WORD on) {
  // Gives lines such as "cells on C:\BUDGET.WK4", the form that the expected log in the shared
  // save test is built from.
  g_disk->log.push_back(std::string(kind) + (on ? " on " : " off ") + file);
  return 0;
}
DWORD DiskCellProtection(const char* file, WORD on) { return DiskProtect("cells", file, on); }
DWORD DiskGlobalProtection(const char* file, WORD on) { return DiskProtect("global", file, on); }
DWORD DiskSeal(const char* file, const char* text, WORD mode) {
  g_disk->log.push_back(std::string(mode == kSsSeal ? "seal " : "unseal ") + file + " " + text);
  // HostFileState answers from this flag, so a command that asks after the seal sees the new
  // state. Any mode other than kSsSeal counts as unsealing.
  g_sheet->sealed = mode == kSsSeal;
  return 0;
}
DWORD DiskUnprotect(const char*, const char* range) {
  g_disk->log.push_back(std::string("unprotect ") + range);
  return 0;
}
WORD DiskConfirm(const char*, const char* text, const char*, DWORD, HWND) {
  ++g_disk->confirmed;
  g_disk->log.push_back(std::string("confirm ") + text);
  return g_disk->confirm ? 1 : 0;
}
DWORD DiskClearUndo() {
  // Only the call is noted; the records in the sheet's undo list stay where they are.
  g_disk->log.push_back("clear undo");
  return 0;
}

std::vector<std::pair<WORD, std::string>> g_fileEvents;
DWORD RecordFileEvent(WORD id, void* p) {
  // Only event 533 has its data read as text; for the other ids the pointer is not followed. The
  // text is copied, so it can be read after the callback has returned.
  g_fileEvents.emplace_back(id, id == 533 && p ? static_cast<const char*>(p) : "");
  return 0;
}
// SetUp registers from this list and TearDown unregisters from it, so an id added here is handled
// at both ends.
constexpr WORD kFileEvents[] = {529, 532, 533, 539, 545};

class Files : public Core {
 protected:
  Disk disk;

  void SetUp() override {
    // Has to come first: it fills the host, loads the event manager and copies the worker table,
    // and the lines below add to all three.
    Core::SetUp();
    g_disk = &disk;
    g_fileEvents.clear();
    host.readProperty = DiskReadProperty;
    host.writeProperty = DiskWriteProperty;
    host.fileStatus = DiskStatus;
    host.rangeNames = DiskNames;
    host.setCellProtection = DiskCellProtection;
    host.setGlobalProtection = DiskGlobalProtection;
    host.seal = DiskSeal;
    host.unprotectRange = DiskUnprotect;
    host.confirm = DiskConfirm;
    host.clearUndo = DiskClearUndo;
    // A command code becomes a table index by subtracting kVqCmdFirst. The reference lets each
    // line below replace an entry in the fixture's own copy of the table.
    auto at = [&](WORD code) -> CmdWorker& { return table[code - kVqCmdFirst]; };
    // The member must match the worker's signature: CaptureS wraps workers that take the session,
    // Capture those that do not. A command that is not wrapped, such as 0x0A1E, still runs, but
    // leaves g_error as Run cleared it.
    at(0x0A02).withSession = CaptureS<CMDIFILEOPENWORKER>;
    at(0x0A03).withoutSession = Capture<CMDIFILESAVEWORKER>;
    at(0x0A05).withSession = CaptureS<CMDICLOSEALLWORKER>;
    at(0x0A09).withSession = CaptureS<CMDIFILECLOSEWORKER>;
    at(0x0A0A).withoutSession = Capture<CMDIFILECHECKWORKER>;
    at(0x0A14).withoutSession = Capture<CMDIDISCARDPENDINGWORKER>;
    at(0x0A18).withoutSession = Capture<CMDIREFRESHWORKER>;
    at(0x0A1C).withoutSession = Capture<CMDISEALWORKER>;
    at(0x0A1D).withoutSession = Capture<CMDISHAREDOPENWORKER>;
    at(0x0A21).withSession = CaptureS<CMDISEALCHECKWORKER>;
    at(0x0A25).withoutSession = Capture<CMDISHAREDCOMMITWORKER>;
    at(0x0A27).withSession = CaptureS<CMDISAVESHAREDWORKER>;
    at(0x0A2B).withSession = CaptureS<CMDISHAREDLOADWORKER>;
    auto reg = reinterpret_cast<EmRegisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdRegister)));
    for (WORD id : kFileEvents) reg(id, 1, RecordFileEvent);
    // The result is not checked, because the directory may be there already from an earlier test.
    DosMakeDirectory("C:\\TMP");
    // A DOS environment block ends with an empty string. The written zero ends the TEMP entry and
    // the literal's own zero ends the block.
    KernelTestSetDOSEnvironment("TEMP=C:\\TMP\0");
    CmdFilesReset();
  }
  void TearDown() override {
    CmdFilesReset();
    KernelTestSetDOSEnvironment(nullptr);
    // Handles below 32 are load errors. TearDown also runs after a failed SetUp, so the handle may
    // not be usable; when it is, the events must be unregistered before Core::TearDown frees the
    // library.
    if (emgr >= 32)
      if (auto unreg = reinterpret_cast<EmUnregisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdUnregister))))
        for (WORD id : kFileEvents) unreg(id, 1);
    // Removes the shared file and the .MXL file beside it, so that the next test's shared save
    // starts without them.
    for (const char* f : {kShared, "C:\\BUDGET.MXL"}) DosDeleteFile(f);
    g_disk = nullptr;
    Core::TearDown();
  }

  // A block of `code` whose slot 1 is the file type (with its second word).
  CommandControlBlock* Typed(WORD code, const char* file, WORD type, WORD second = 0) {
    CommandControlBlock* b = Block(code, {{0, file}}, {{1, type}});
    // Block sets only an integer's first word, so the second one is written to the slot directly.
    b->slots[1].value2 = second;
    return b;
  }
  // The default type 4098 is the one with which a .WK4 file carries version data; with 4096 the
  // open command looks for none.
  DWORD Opened(const char* file, WORD type = 4098) {
    CommandControlBlock* b = Typed(0x0A02, file, type);
    const DWORD r = Run(b);
    Release(b);
    return r;
  }
  // Searches all events since SetUp, as the list is not cleared within a test. To show that a
  // command posted an event, check first that it was not there before.
  bool Posted(WORD id) const {
    for (const auto& e : g_fileEvents)
      if (e.first == id) return true;
    return false;
  }
  std::string SlotText(CommandControlBlock* b, WORD i) {
    // Returns a copy, so the text can still be used after the block is released. A slot without
    // text gives an empty string.
    const char* t = Text(b, i);
    return t ? t : "";
  }
  void PutFile(const char* dos, const std::string& bytes) {
    WORD h = 0;
    ASSERT_EQ(DosCreateFile(dos, 0, &h), 0);
    DWORD done = 0;
    DosWriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done);
    DosCloseFile(h);
  }
  bool Exists(const char* dos) {
    WORD attr = 0;
    // Any error counts as absent, not only a missing file.
    return DosGetFileAttributes(dos, &attr) == 0;
  }

  // Seals the file, lets the sheet save the worksheet to the temporary
  // name, writes the version data to the shared file and commits it.
  void SharedSave() {
    CommandControlBlock* seal = Block(0x0A1C, {{0, kFile}, {1, kShared}, {2, "hush"}});
    ASSERT_EQ(Run(seal), 0u);
    // The seal command answers in slot 0, where it replaces the worksheet's name with that of the
    // temporary copy. The name must be read before the block is released.
    const std::string local = SlotText(seal, 0);
    Release(seal);
    // An unchanged slot would mean that no temporary name was given, and PutFile would then write
    // over the worksheet's own name.
    ASSERT_NE(local, kFile);
    PutFile(local.c_str(), "the worksheet");
    ASSERT_EQ(Go(0x0A03, {{0, kFile}, {1, local.c_str()}}), 0u);
    ASSERT_EQ(Go(0x0A25, {{0, kFile}}), 0u);
    ASSERT_EQ(Go(0x0A27, {{0, kFile}}, {{1, 3}}, kCcbPerform), 0u);
    EXPECT_FALSE(Exists(local.c_str())) << "the local copy goes with the shared save";
  }
};

// The extension is looked at first: .MX4 gives 2 even with type 0. Otherwise type, second word and
// command decide together: type 4096 gives 255 for command 0x0A02 but 3 for 0x0A2B, and type 4098
// drops from 1 to 255 once the second word is 1. The last row shows that MX4 in a directory name
// does not count as an extension.
TEST_F(Files, TheFileNameAndTypeSayWhereTheVersionDataIs) {
  struct Case {
    const char* name;
    WORD type, second, command;
    BYTE kind;
  } cases[] = {
      {"C:\\BUDGET.MX4", 0, 0, 0x0A02, 2},
      {"C:\\budget.mx4", 4098, 0, 0x0A03, 2},  // the extension's case does not matter
      {"C:\\BUDGET.WK4", 4098, 0, 0x0A02, 1},
      {"C:\\BUDGET.WK4", 4098, 1, 0x0A02, 255},
      {"C:\\BUDGET.WK4", 4096, 0, 0x0A02, 255},
      {"C:\\BUDGET.WK4", 4096, 0, 0x0A2B, 3},
      {"C:\\BUDGET.WK4", 4096, 2, 0x0A2C, 255},
      {"C:\\MX4.DIR\\BUDGET", 4096, 0, 0x0A02, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CMDIISSHAREDFILE(c.name, c.second, c.type, c.command), c.kind);
  }
}

TEST_F(Files, VersionDataGoesIntoTheWorksheetAndComesBackWhenItOpens) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  ASSERT_EQ(Go(0x0A03, {{0, kFile}}, {}, kCcbPerform, 0x0002), 0u);
  ASSERT_EQ(disk.property.count(Upper(kFile)), 1u) << "the save wrote the worksheet's property";
  // Empties the object store, as the next line confirms, so the version found after the open can
  // only have come from the stored property.
  ASSERT_EQ(Go(0x0A1E), 0u);
  ASSERT_EQ(File(kFile), nullptr);
  // Drops the records of the create, so that those looked up below belong to the open.
  sheet.undo.clear();

  EXPECT_EQ(Opened(kFile), 0u);
  EXPECT_EQ(g_error.code, 0u);
  ASSERT_NE(Version(kFile, "SALES", "Q1"), nullptr);
  EXPECT_TRUE(Posted(532));
  bool fileEvent = false;
  // Event 524 is recorded by the base fixture in g_events, not in g_fileEvents.
  for (const Event& e : g_events) fileEvent |= e.id == 524;
  EXPECT_TRUE(fileEvent);
  auto reads = UndoOf(15);
  ASSERT_EQ(reads.size(), 1u);
  // Undoing the read drops the file object it made.
  EXPECT_EQ(Undo(reads[0]), 0u);
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Files, APlainWorksheetOpensWithNoVersionDataAndNoError) {
  EXPECT_EQ(Opened(kFile), 0u);
  EXPECT_EQ(g_error.code, 0u);
  EXPECT_EQ(File(kFile), nullptr);
  // No message box was shown: a missing property is an ordinary case and not worth a word to the
  // user.
  EXPECT_TRUE(sheet.shown.empty());
  // No version data at all for a type that carries none.
  EXPECT_EQ(Opened(kFile, 4096), 0u);
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Files, AFileCommandWithoutAFileNameFailsWith819) {
  for (WORD code : {WORD(0x0A02), WORD(0x0A03), WORD(0x0A09), WORD(0x0A0A), WORD(0x0A18)}) {
    SCOPED_TRACE(code);
    // The block is kept instead of sent through Go, because the mark on slot 0 has to be read
    // after the run.
    CommandControlBlock* b = Block(code);
    Run(b);
    EXPECT_EQ(g_error.code, 819u);
    EXPECT_EQ(b->slots[0].state & kCcbWrong, kCcbWrong);
    Release(b);
  }
}

TEST_F(Files, DamagedVersionDataIsReportedAndLeavesNoFileObject) {
  // Put into the map directly, without a save, so the read succeeds and the failure comes from the
  // contents.
  disk.property[Upper(kFile)] = "not the store's bytes";
  Opened(kFile);
  EXPECT_EQ(g_error.code, kPrstDamaged);
  EXPECT_EQ(g_error.args, std::vector<std::string>{kFile});
  EXPECT_EQ(File(kFile), nullptr);
  // Tracking of new versions is turned back on after the failed read.
  ASSERT_FALSE(g_fileEvents.empty());
  EXPECT_EQ(g_fileEvents.back().first, 532);
}

// With undo available a close only marks the file object and posts a record of kind 9; undoing the
// record clears the mark on the same object, so f stays valid up to the discard. After that f must
// not be used.
TEST_F(Files, AClosedFileIsKeptForUndoOrDropped) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  ASSERT_EQ(Go(0x0A09, {{0, kFile}}), 0u);
  ObjsFile* f = File(kFile);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->closed);
  auto closes = UndoOf(9);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(Undo(closes[0]), 0u);
  EXPECT_FALSE(f->closed);

  // The discard drops closed files for good.
  ASSERT_EQ(Go(0x0A09, {{0, kFile}}), 0u);
  ASSERT_EQ(Go(0x0A14), 0u);
  EXPECT_EQ(File(kFile), nullptr);

  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  // HostUndoState now reports that undo is not kept. The close then has nothing to hold the object
  // for and drops it at once.
  sheet.undoKept = false;
  ASSERT_EQ(Go(0x0A09, {{0, kFile}}), 0u);
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Files, CloseAllKeepsEveryFileMarkedOrUndoRecordsOnTheFirstPass) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  Name("C:\\OTHER.WK4", "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  ASSERT_EQ(CreateVersion("C:\\OTHER.WK4", "SALES", "Q1"), 0u);
  // Clears the records of the two creates, leaving only what the close posts.
  sheet.undo.clear();
  // The first pass posts one record for each of the two files and closes neither. The run with the
  // perform flag marks them, and the last run, with undo off, removes them.
  ASSERT_EQ(Go(0x0A05, {}, {}, kCcbFirstPass), 0u);
  EXPECT_EQ(UndoOf(9).size(), 2u);
  EXPECT_FALSE(File(kFile)->closed);
  ASSERT_EQ(Go(0x0A05), 0u);
  EXPECT_TRUE(File(kFile)->closed);
  EXPECT_TRUE(File("C:\\OTHER.WK4")->closed);
  sheet.undoKept = false;
  ASSERT_EQ(Go(0x0A05), 0u);
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Files, CheckingAnUnknownFileIsAnErrorOnlyWithoutPerform) {
  CommandControlBlock* b = Block(0x0A0A, {{0, kFile}});
  // Flags of 0 leave out kCcbPerform; the same command with that flag, sent through Go below,
  // passes over the missing file in silence.
  Run(b, 0);
  EXPECT_EQ(g_error.code, kObjsNoFile);
  EXPECT_EQ(sheet.shown.back(), "File does not exist");
  Release(b);
  EXPECT_EQ(Go(0x0A0A, {{0, kFile}}), 0u);
  EXPECT_EQ(g_error.code, 0u);
}

// The checks come in order: a file that is not shared gives 811, a shared one with nothing new
// gives 814, and a file the store does not know gives kObjsNoFile.
TEST_F(Files, RefreshNeedsASharedFileWithNewVersions) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  Go(0x0A18, {{0, kFile}});
  EXPECT_EQ(g_error.code, 811u);
  EXPECT_EQ(sheet.shown.back(), std::string("File '") + kFile + "' is not a shared file");
  // Set on the object by hand, so the check for new versions is reached without making a shared
  // file.
  File(kFile)->shared = true;
  Go(0x0A18, {{0, kFile}});
  EXPECT_EQ(g_error.code, 814u);
  Go(0x0A18, {{0, "C:\\NONE.WK4"}});
  EXPECT_EQ(g_error.code, kObjsNoFile);
}

TEST_F(Files, ASealedFileIsNotSealedAgain) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  sheet.sealed = true;
  EXPECT_EQ(Go(0x0A1C, {{0, kFile}, {1, kShared}, {2, "hush"}}), 0u);
  // A file that is already sealed is no error: the command returns 0, reports status 797 and
  // touches neither protection nor seal, so the log stays empty.
  EXPECT_EQ(disk.status, std::vector<DWORD>{797});
  EXPECT_TRUE(disk.log.empty());
  // Every argument is needed.
  CommandControlBlock* b = Block(0x0A1C, {{0, kFile}, {1, kShared}});
  Run(b);
  EXPECT_EQ(g_error.code, kCmdBadParameters);
  EXPECT_EQ(b->slots[2].state & kCcbWrong, kCcbWrong);
  Release(b);
}

// SALES has no versions here, so no range would stay open after sealing, and the user is asked. A
// no still returns 0, with status 815 and the sheet unsealed; a yes goes on to seal.
TEST_F(Files, SealingWithNoRangeOpenToVersionsAsksFirst) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  disk.confirm = false;
  EXPECT_EQ(Go(0x0A1C, {{0, kFile}, {1, kShared}, {2, "hush"}}), 0u);
  EXPECT_EQ(disk.confirmed, 1);
  EXPECT_EQ(disk.status, std::vector<DWORD>{815});
  EXPECT_FALSE(sheet.sealed);
  disk.confirm = true;
  EXPECT_EQ(Go(0x0A1C, {{0, kFile}, {1, kShared}, {2, "hush"}}), 0u);
  EXPECT_EQ(disk.confirmed, 2);
  EXPECT_TRUE(sheet.sealed);
}

TEST_F(Files, ASharedSaveSealsWritesCommitsAndUnseals) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  Name(kFile, "LOCKED", 10, 0, 0, 12, 0, 0);
  // The tuple is row, sheet, column, so this is the first cell of LOCKED.
  sheet.protectedCells.insert({10, 0, 0});
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  SharedSave();
  EXPECT_EQ(disk.confirmed, 0) << "a range with versions stays open";
  // LOCKED has no versions and so gets no unprotect line; SALES has one and does. The first five
  // entries lead up to the seal, with global protection off while cells are changed and on again
  // before sealing. The last three take the seal and the protection back and clear undo.
  const std::vector<std::string> expected = {
      std::string("global off ") + kFile, std::string("cells on ") + kFile, "unprotect SALES",
      std::string("global on ") + kFile,  std::string("seal ") + kFile + " hush",
      std::string("unseal ") + kFile + " hush", std::string("global off ") + kFile, "clear undo"};
  EXPECT_EQ(disk.log, expected);
  EXPECT_TRUE(Exists(kShared));
  // Saving to a shared file does not turn the worksheet's own object into a shared one.
  EXPECT_FALSE(File(kFile)->shared);
  EXPECT_TRUE(g_error.code == 0);
}

TEST_F(Files, ASharedFileOpensSeesAnotherProcessesVersionsAndRefreshes) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  SharedSave();
  ASSERT_EQ(Go(0x0A1E), 0u);

  // The dash in slot 0 only holds the place: the command overwrites it with the name of the local
  // copy it makes.
  CommandControlBlock* open = Block(0x0A1D, {{0, "-"}, {1, kShared}});
  ASSERT_EQ(Run(open), 0u);
  const std::string local = SlotText(open, 0);
  Release(open);
  ASSERT_TRUE(Exists(local.c_str())) << local;
  // The sheet keeps range names by file, and the local copy has a new name, so SALES must be
  // defined again before its versions are loaded.
  Name(local.c_str(), "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(Opened(local.c_str(), 4098), 0u);
  ObjsFile* f = File(local.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->shared);
  ASSERT_NE(Version(local.c_str(), "SALES", "Q1"), nullptr);

  // Called by hand, so the test does not depend on a running timer. This first call shows that an
  // unchanged shared file posts nothing.
  CMDITIMERCALLBACK();
  EXPECT_FALSE(Posted(533)) << "nothing new yet";
  ASSERT_EQ(RunPrstPeer({"commit", kShared}), 0);
  CMDITIMERCALLBACK();
  ASSERT_TRUE(Posted(533));
  // The timer only sets the mark and posts the event. The other process's version stays out of the
  // store until the refresh.
  EXPECT_TRUE(f->newVersions);
  EXPECT_EQ(Version(local.c_str(), "SALES", "Peer"), nullptr);

  ASSERT_EQ(Go(0x0A18, {{0, local.c_str()}}), 0u);
  EXPECT_EQ(g_error.code, 0u);
  EXPECT_NE(Version(local.c_str(), "SALES", "Peer"), nullptr);
  EXPECT_TRUE(Posted(545));
  // A refresh clears the mark on the same object, which is why f may still be used and why a
  // second refresh ends with 814.
  EXPECT_FALSE(f->newVersions);
  Go(0x0A18, {{0, local.c_str()}});
  EXPECT_EQ(g_error.code, 814u);
  DosDeleteFile(local.c_str());
}

TEST_F(Files, ASharedFileLockedByAnotherHandleIsReportedInUse) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  SharedSave();
  WORD lock = 0;
  // Opened with deny-none sharing, so the command can still open the file and meets the byte lock
  // itself.
  ASSERT_EQ(DosOpenFile("C:\\BUDGET.MXL", DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &lock), 0);
  // DOS error 1 means that the function is not supported, so there is no lock to test. The handle
  // is closed first, because the skip leaves the test at once.
  if (DosLockRegion(lock, 0, 1) == 1) {
    DosCloseFile(lock);
    GTEST_SKIP() << "the file system keeps no locks";
  }
  ASSERT_EQ(Go(0x0A1E), 0u);
  Go(0x0A1D, {{0, "-"}, {1, kShared}});
  EXPECT_EQ(g_error.code, kPrstInUse);
  EXPECT_EQ(g_error.args, std::vector<std::string>{kShared});
  EXPECT_EQ(sheet.shown.back(), "Shared file is in use by another process");
  DosUnlockRegion(lock, 0, 1);
  DosCloseFile(lock);
  // Once the lock is gone the open goes through.
  CommandControlBlock* open = Block(0x0A1D, {{0, "-"}, {1, kShared}});
  EXPECT_EQ(Run(open), 0u);
  // The name is read from the block, so the local copy has to be deleted before the block is
  // released.
  DosDeleteFile(SlotText(open, 0).c_str());
  Release(open);
}

TEST_F(Files, ASharedFileCannotBeSealedOrUnsealedAndTheSecondPassFollows) {
  Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "SALES", "Q1"), 0u);
  File(kFile)->shared = true;
  // A shared file is refused on the first pass with 832. The second pass carries the refused flag
  // and must return 0 without recording another error.
  EXPECT_EQ(Go(0x0A21, {{0, kFile}}, {{1, 0}}, kCcbPerform | kCcbFirstPass), kCmdRefused);
  EXPECT_EQ(g_error.code, 832u);
  // The second pass after the refusal does nothing.
  EXPECT_EQ(Go(0x0A21, {{0, kFile}}, {{1, 0}}, kCcbPerform | kCcbSecondPassRefused), 0u);
  EXPECT_EQ(g_error.code, 0u);
  // Sealing a plain file marks ranges with protected cells.
  File(kFile)->shared = false;
  sheet.protectedSheets = {0};
  // Row 0, column 0 of sheet 0 lies inside SALES, so the seal check marks that range. The call
  // with 0 takes the mark away again.
  sheet.protectedCells.insert({0, 0, 0});
  EXPECT_EQ(Go(0x0A21, {{0, kFile}}, {{1, 1}}), 0u);
  EXPECT_TRUE(Range(kFile, "SALES")->protectedCells);
  EXPECT_EQ(Go(0x0A21, {{0, kFile}}, {{1, 0}}), 0u);
  EXPECT_FALSE(Range(kFile, "SALES")->protectedCells);
}

TEST_F(Files, TemporaryNamesAreNewFilesInTheDirectory) {
  char name[kObjsLocalNameBytes] = {};
  ASSERT_EQ(CMDITEMPNAME("C:\\TMP", name, ".SU4", sizeof name), 0u);
  std::string n = name;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(n.rfind("C:\\TMP\\$LH", 0), 0u) << n;
  EXPECT_EQ(n.substr(n.size() - 4), ".SU4");
  // Keeps the name within DOS's eight characters: a path of 19 characters less 7 for the directory
  // and 4 for the extension leaves 8, the longest allowed.
  EXPECT_LE(n.size() - std::strlen("C:\\TMP\\") - 4, 8u);
  // The file is created so that the name is really taken when the second one is asked for.
  PutFile(name, "x");
  char other[kObjsLocalNameBytes] = {};
  ASSERT_EQ(CMDITEMPNAME("C:\\TMP", other, ".SU4", sizeof other), 0u);
  EXPECT_STRNE(name, other) << "a taken name is not given again";
  DosDeleteFile(name);
  // A directory that is not there gives way to the temporary drive's root.
  ASSERT_EQ(CMDITEMPNAME("C:\\NOWHERE\\AT\\ALL", other, ".SU4", sizeof other), 0u);
  EXPECT_EQ(std::string(other).find("NOWHERE"), std::string::npos) << other;
}

}  // namespace
}  // namespace wtest
