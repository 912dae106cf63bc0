// The spreadsheet side by its ordinals and entries, over a recording host
// that stands where the add-in interface will: every operation without a
// host, the sheet's services through it, the add-in's start without the
// rest of the version manager, the program's events, the object store's
// cells and the persistence module's worksheet data through it.
#include <gtest/gtest.h>
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wprst.h>
#include <vmcore/q7wss.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the host was asked, one line per call, and the sheet it answers from.
struct Recording {
  // Kept in call order, since tests compare the whole list. A host function that starts or stops
  // recording changes what they must expect.
  std::vector<std::string> calls;
  std::map<std::string, ObjsAddress> names;      // range name -> address
  std::map<std::pair<WORD, BYTE>, WORD> locked;  // (row, col) -> protection
  // Filled and emptied by the add-in through HRegister and HUnregister. A test raises an event by
  // calling the stored handler as the program would.
  std::map<WORD, DWORD (*)(WORD, void*)> events;
  // Keyed by file and property joined with a bar, such as "C:\\A.WK4|" and then the property's
  // name.
  std::map<std::string, std::string> properties;
  WORD undo = kSsUndoKept;
};
// The host's entries are plain function pointers with no context argument, so they reach the
// current test's recording through this. It is set from SetUp to the end of TearDown, and a host
// call outside that span would go through null.
Recording* g_rec = nullptr;

void Call(std::string s) { g_rec->calls.push_back(std::move(s)); }

DWORD HUndoState(WORD* s) {
  Call("undoState");
  *s = g_rec->undo;
  return 0;
}
DWORD HPostUndo(const void*, WORD size) {
  Call("postUndo " + std::to_string(size));
  return 0;
}
DWORD HFileState(const char* f, WORD* s) {
  Call(std::string("fileState ") + f);
  *s = kSsNotSealed;
  return 0;
}
DWORD HRangeAddress(const char*, const char* r, ObjsAddress* out) {
  auto it = g_rec->names.find(r);
  // 7 is an arbitrary error that the cell walk test expects to get back unchanged for the name
  // NONE.
  if (it == g_rec->names.end()) return 7;
  *out = it->second;
  return 0;
}
DWORD HRangeNames(const char*, std::vector<std::string>* out) {
  // The map is sorted, so names come out alphabetically whatever order a test added them in: COSTS
  // before SALES.
  for (auto& [n, a] : g_rec->names) out->push_back(n);
  return 0;
}
DWORD HSeal(const char* f, const char* text, WORD mode) {
  // The one place where the seal's text is recorded. The seal test searches every other line for
  // it.
  Call(std::string("seal ") + f + " " + std::to_string(mode) + " [" + text + "]");
  return 0;
}
DWORD HSetGlobal(const char* f, WORD on) {
  Call(std::string("global ") + f + " " + std::to_string(on));
  return 0;
}
DWORD HCells(const char* f, const ObjsAddress* a, std::vector<SsCell>* out) {
  // Row by row, and by column within a row: A1..B2 gives 0,0 then 0,1 then 1,0 then 1,1. The walk
  // test depends on this order. The sheet is left at 0.
  for (WORD r = a->firstRow; r <= a->lastRow; ++r)
    for (BYTE c = a->firstCol; c <= a->lastCol; ++c) out->push_back(SsCell{f, r, 0, c});
  return 0;
}
// A cell that no test has locked answers 0, unprotected. Each question is recorded, which shows
// how far a walk went.
DWORD HCellProtection(const SsCell* c, WORD* p) {
  auto it = g_rec->locked.find({c->row, c->col});
  *p = it == g_rec->locked.end() ? 0 : it->second;
  Call("protection " + std::to_string(c->row) + "," + std::to_string(c->col));
  return 0;
}
DWORD HRecordMacro(WORD k, const char* text, WORD) {
  Call("record " + std::to_string(k) + " " + text);
  return 0;
}
DWORD HReadCells(const char*, const ObjsAddress*, WORD, std::vector<ObjsCell>* out) {
  Call("readCells");
  // One fixed cell whatever the address, so a test that reads through here should name a range of
  // a single cell.
  ObjsCell c{};
  c.kind = 6;
  c.value = "from the sheet";
  out->push_back(c);
  return 0;
}
DWORD HReadProperty(const char* f, const char* p, std::string* out) {
  auto it = g_rec->properties.find(std::string(f) + "|" + p);
  // The error for an absent property is what the persistence module turns into kPrstNoData.
  if (it == g_rec->properties.end()) return 1;
  *out = it->second;
  return 0;
}
DWORD HWriteProperty(const char* f, const char* p, const void* b, DWORD n) {
  // Stored by length, so that zero bytes inside the version data survive.
  g_rec->properties[std::string(f) + "|" + p].assign(static_cast<const char*>(b), n);
  return 0;
}
DWORD HRegister(WORD e, DWORD (*h)(WORD, void*)) {
  // One handler for each event: a second registration replaces the first.
  g_rec->events[e] = h;
  return 0;
}
DWORD HUnregister(WORD e) {
  g_rec->events.erase(e);
  return 0;
}

// Counts how often the arguments were fetched. The test sets it to 0 first because it outlives a
// single test.
int g_argsTaken = 0;
// Left out of RecordingHost on purpose: the test first needs a host that has no macro run, then
// adds this entry.
DWORD HMacroArgs(SsMacroArgs* out) {
  ++g_argsTaken;
  out->file = "C:\\A.WK4";
  out->range = "SALES";
  out->name = "V1";
  return 0;
}

SsHost RecordingHost() {
  // Entries not set below stay null and stand for services this sheet does not offer. Tests that
  // need more fill them in before binding.
  SsHost h{};
  h.undoState = HUndoState;
  h.postUndo = HPostUndo;
  h.fileState = HFileState;
  h.rangeAddress = HRangeAddress;
  h.rangeNames = HRangeNames;
  h.seal = HSeal;
  h.setGlobalProtection = HSetGlobal;
  h.cells = HCells;
  h.cellProtection = HCellProtection;
  h.recordMacro = HRecordMacro;
  h.readCells = HReadCells;
  h.readProperty = HReadProperty;
  h.writeProperty = HWriteProperty;
  h.registerEvent = HRegister;
  h.unregisterEvent = HUnregister;
  return h;
}

// Loads the library by name for each test, with a new recording and host every time. The library
// answers as if no sheet were there until a test calls bind(&host), so tests for both states share
// this fixture.
struct Ss : ::testing::Test {
  HINSTANCE module = 0;
  Recording rec;
  SsHost host = RecordingHost();
  SsBindHostFn bind = nullptr;
  // Looks up an entry by ordinal. The function returns a value, so it can only use EXPECT: after a
  // failed lookup the caller still gets the null pointer.
  template <typename F>
  F Bind(WORD ordinal) {
    auto f = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    EXPECT_NE(f, nullptr) << ordinal;
    return f;
  }
  template <typename F>
  F Named(const char* name) {
    auto f = reinterpret_cast<F>(GetProcAddress(module, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  void SetUp() override {
    // Set before the library loads, so that any host call finds a recording.
    g_rec = &rec;
    module = LoadLibrary("Q7WSS");
    ASSERT_GE(module, 32);
    bind = Named<SsBindHostFn>("SsBindHost");
  }
  void TearDown() override {
    if (module >= 32) {
      // The order matters: the add-in ends while the host is still bound, so it can unregister its
      // events, then the host is unbound, then the library is freed. AdnTerminate must also stand
      // being called without AdnInitialize, and a second time.
      Named<SsAddinEntryFn>("AdnTerminate")(nullptr);
      bind(nullptr);
      FreeLibrary(module);
    }
    // Last, because ending the add-in still calls host functions that use the recording.
    g_rec = nullptr;
  }
};

// A cell walk's callback as the command processor's protection test is:
// on while the cell is unprotected.
WORD g_lastProtection = 0;
// Must be set before a walk reaches a cell. The test without a host leaves it unset, since there
// the walk ends before its callback is called.
SsCellProtectionFn g_protection = nullptr;
WORD Unprotected(const SsCell* cell, void*) {
  // Cleared first, so that the value of the cell before cannot decide this one. A failed query
  // counts as protected and stops the walk: 1 goes on, 0 stops.
  g_lastProtection = 0;
  return g_protection(cell, &g_lastProtection) == 0 && g_lastProtection == 0 ? 1 : 0;
}

TEST_F(Ss, WithoutAHostEveryOperationAnswersTheSheetsAbsence) {
  // The outputs start with values that the checks below would notice, such as "x" and 7, so an
  // operation that leaves them alone is caught.
  WORD w = 9;
  char text[16] = "x";
  char file[kSsFileNameBytes] = "x";
  DWORD d = 7;
  ObjsAddress a{0, 0, 0, 1, 0, 1, 0};
  // The calls are made while the table is built, in its order, and the loop merely compares. What
  // needs a sheet answers kSsNoSheet, while undo state, recording and the like answer 0 so that
  // their callers carry on. A null file name gives kObjsBadArgument even here, so arguments are
  // checked before the host.
  struct Case {
    const char* what;
    DWORD got;
    DWORD want;
  } cases[] = {
      {"file state", Bind<SsFileStateFn>(kSsOrdFileState)(nullptr, "C:\\A.WK4", &w), kSsNoSheet},
      {"range names", Bind<SsRangeNameCountFn>(kSsOrdRangeNameCount)(nullptr, "C:\\A.WK4", &w), kSsNoSheet},
      {"cell walk", Bind<SsCellWalkFn>(kSsOrdCellWalk)(nullptr, "C:\\A.WK4", &a, 4, 2, 1, Unprotected, nullptr),
       kSsNoSheet},
      {"seal", Bind<SsSealFn>(kSsOrdSeal)(nullptr, "C:\\A.WK4", "secret", kSsSeal), kSsNoSheet},
      {"define", Bind<SsDefineNameFn>(kSsOrdDefineName)(nullptr, "C:\\A.WK4", "N", &a), kSsNoSheet},
      {"undo state", Bind<SsUndoStateFn>(kSsOrdUndoState)(nullptr, &w), 0},
      {"record", Bind<SsRecordMacroFn>(kSsOrdRecordMacro)(3, "text", 0), 0},
      {"to core", Bind<SsConvertFn>(kSsOrdToCore)("abc", text, sizeof text), 0},
      {"confirm", Bind<SsConfirmFn>(kSsOrdConfirm)(0, 1004, 307, 821, 7551, 8134, 0), 0},
      {"macro running", Bind<SsMacroRunningFn>(kSsOrdMacroRunning)(), 0},
      {"bad arguments", Bind<SsFileStateFn>(kSsOrdFileState)(nullptr, nullptr, &w), kObjsBadArgument},
      {"select", Bind<SsRangeActionFn>(kSsOrdSelectRange)(nullptr, "C:\\A.WK4", "N"), kSsNoSheet},
      {"go to", Bind<SsRangeActionFn>(kSsOrdGoToRange)(nullptr, "C:\\A.WK4", "N"), kSsNoSheet},
      {"lookup", Bind<SsLookupRangeFn>(kSsOrdLookupRange)(nullptr, "C:\\A.WK4", "N", &a, file), kSsNoSheet},
      {"current file", Bind<SsCurrentFileFn>(kSsOrdCurrentFile)(file), kSsNoSheet},
      {"date", Bind<SsDateValueFn>(kSsOrdDateValue)("12/31/92", &d), 1},
      {"label", Bind<SsPutLabelFn>(kSsOrdPutLabel)(nullptr, "C:\\A.WK4", &a, "x"), kSsNoSheet},
      {"clear", Bind<SsClearRangeFn>(kSsOrdClearRange)(nullptr, "C:\\A.WK4", &a), kSsNoSheet},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_STREQ(text, "abc") << "without the sheet's conversion the text goes across as it is";
  EXPECT_STREQ(file, "") << "nothing found leaves no name behind";
  // A date that cannot be read gives 0 along with its error, not the old value.
  EXPECT_EQ(d, 0u);
}

TEST_F(Ss, NamesAndCellWalksGoThroughTheHost) {
  bind(&host);
  rec.names["SALES"] = ObjsAddress{0, 0, 0, 1, 0, 1, 0};
  rec.names["COSTS"] = ObjsAddress{5, 0, 0, 5, 0, 0, 0};
  WORD n = 0;
  ASSERT_EQ(Bind<SsRangeNameCountFn>(kSsOrdRangeNameCount)(nullptr, "C:\\A.WK4", &n), 0u);
  EXPECT_EQ(n, 2);
  char name[176];
  auto nameAt = Bind<SsRangeNameFn>(kSsOrdRangeName);
  // Names count from 1 in the order the host lists them, here sorted, so the first is COSTS
  // although SALES was added first.
  ASSERT_EQ(nameAt(nullptr, "C:\\A.WK4", 1, name), 0u);
  EXPECT_STREQ(name, "COSTS");
  EXPECT_EQ(nameAt(nullptr, "C:\\A.WK4", 3, name), kObjsNoRange) << "names count from 1 to n";
  EXPECT_EQ(nameAt(nullptr, "C:\\A.WK4", 0, name), kObjsNoRange);
  WORD defined = 0;
  ASSERT_EQ(Bind<SsNameDefinedFn>(kSsOrdNameDefined)(nullptr, "C:\\A.WK4", "sales", &defined), 0u);
  EXPECT_EQ(defined, 1) << "names match without regard to case";
  // A sheet that cannot say where a name leads keeps it in its file.
  ObjsAddress at{};
  char file[kSsFileNameBytes] = {};
  ASSERT_EQ(Bind<SsLookupRangeFn>(kSsOrdLookupRange)(nullptr, "C:\\A.WK4", "COSTS", &at, file), 0u);
  EXPECT_STREQ(file, "C:\\A.WK4");
  EXPECT_EQ(at.firstRow, 5);

  // The walk stops at the first protected cell, in row order.
  g_protection = Bind<SsCellProtectionFn>(kSsOrdCellProtection);
  auto walk = Bind<SsCellWalkNamedFn>(kSsOrdCellWalkNamed);
  EXPECT_EQ(walk(nullptr, "C:\\A.WK4", "SALES", 4, 2, 1, Unprotected, nullptr), 0u) << "every cell seen";
  // This locks the third of the four cells. The walk asks about 0,0 and 0,1 and stops at 1,0, so
  // 1,1 must not appear in the calls.
  rec.locked[{1, 0}] = 1;
  rec.calls.clear();
  EXPECT_EQ(walk(nullptr, "C:\\A.WK4", "SALES", 4, 2, 1, Unprotected, nullptr), kSsWalkStopped);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"protection 0,0", "protection 0,1", "protection 1,0"}));
  EXPECT_EQ(walk(nullptr, "C:\\A.WK4", "NONE", 4, 2, 1, Unprotected, nullptr), 7u) << "the host's error";
}

TEST_F(Ss, TheSealTextReachesTheSealAndNothingElse) {
  bind(&host);
  auto seal = Bind<SsSealFn>(kSsOrdSeal);
  auto global = Bind<SsSetProtectionFn>(kSsOrdSetGlobalProtection);
  auto record = Bind<SsRecordMacroFn>(kSsOrdRecordMacro);
  ASSERT_EQ(global(nullptr, "C:\\A.WK4", 0), 0u);
  ASSERT_EQ(seal(nullptr, "C:\\A.WK4", "open sesame", kSsSeal), 0u);
  record(7, "SALES;\"V1\"", 0);
  ASSERT_EQ(seal(nullptr, "C:\\A.WK4", "open sesame", kSsUnseal), 0u);
  // This mode must be refused before the host is asked. The count of two seal calls below would
  // show a third.
  EXPECT_EQ(seal(nullptr, "C:\\A.WK4", "open sesame", 2), kObjsBadArgument) << "only seal and unseal";
  int seen = 0;
  for (const std::string& c : rec.calls) {
    bool hasText = c.find("open sesame") != std::string::npos;
    // True when the line starts with "seal ": rfind from position 0 can match at the start alone.
    if (c.rfind("seal ", 0) == 0) {
      EXPECT_TRUE(hasText);
      ++seen;
    } else {
      EXPECT_FALSE(hasText) << c;
    }
  }
  EXPECT_EQ(seen, 2);
}

TEST_F(Ss, TheAddInStartsWithoutTheRestOfTheVersionManagerAndAnswersTheProgramsEvents) {
  bind(&host);
  EXPECT_EQ(Named<SsAddinEntryFn>("AdnVersion")(nullptr), kSsAddinVersion);
  EXPECT_EQ(Named<SsAddinEntryFn>("AdnPreinit")(nullptr), 0u);
  ASSERT_EQ(Named<SsAddinEntryFn>("AdnInitialize")(nullptr), 0u) << "what is missing is left out";
  for (WORD e : {kSsEventUserName, kSsEventUserAlias, kSsEventStoreEntries}) ASSERT_TRUE(rec.events.count(e)) << e;

  // The length covers just the first five characters of "Chris Alias", so a handler that read up
  // to the terminator would give the whole text.
  SsUserAliasEvent alias{"Chris Alias", 5};
  ASSERT_EQ(rec.events[kSsEventUserAlias](kSsEventUserAlias, &alias), 0u);
  char name[129] = "";
  SsUserNameEvent user{name, sizeof name};
  ASSERT_EQ(rec.events[kSsEventUserName](kSsEventUserName, &user), 0u);
  EXPECT_STREQ(name, "Chris") << "the alias, by its length";

  SsStoreBlock store{};
  ASSERT_EQ(rec.events[kSsEventStoreEntries](kSsEventStoreEntries, &store), 0u);
  // The block is filled by the handler, and each entry is called directly below, so a null one
  // must stop the test here.
  ASSERT_TRUE(store.servers && store.directories && store.databases && store.nameTest && store.databaseInfo &&
              store.errorText);
  EXPECT_STREQ(store.dataDirectory, kSsStoreDirectory);
  // The data directory's shared files and folders.
  DosMakeDirectory("W:\\MX4\\TEAM");
  WORD h = 0;
  ASSERT_EQ(DosCreateFile("W:\\MX4\\BUDGET.MX4", 0, &h), 0);
  // Closed at once: the listing needs just the name in the directory.
  DosCloseFile(h);
  DWORD error = 0;
  std::vector<std::string> listed;
  auto add = [](void* ctx, const char* n) { static_cast<std::vector<std::string>*>(ctx)->push_back(n); };
  ASSERT_EQ(store.databases("", "", "*.MX4", add, &listed, &error), 0u);
  EXPECT_EQ(listed, (std::vector<std::string>{"BUDGET.MX4"}));
  listed.clear();
  ASSERT_EQ(store.directories("", "", add, &listed, &error), 0u);
  // The folder alone: neither the shared file beside it nor the "." and ".." entries may be
  // listed.
  EXPECT_EQ(listed, (std::vector<std::string>{"TEAM"}));
  listed.clear();
  EXPECT_NE(store.directories("", "..", add, &listed, &error), 0u) << "nothing above the data directory";
  EXPECT_TRUE(listed.empty());
  WORD ini = 0;
  // A matching file one level above the data directory. Without it an empty list would prove
  // nothing, since a listing that did climb would find no file either.
  ASSERT_EQ(DosCreateFile("W:\\OUTSIDE.MX4", 0, &ini), 0);
  DosCloseFile(ini);
  EXPECT_NE(store.databases("", "..", "*.MX4", add, &listed, &error), 0u);
  EXPECT_TRUE(listed.empty());
  // Mode 0 asks about a name that should exist, mode 1 prepares a new one. NEW.MX4 in mode 1 is
  // prepared and yet fails in mode 0 right after, so preparing leaves no file behind. The last
  // case enters a real folder and then climbs two levels, from W:\\MX4\\TEAM to W:\\, and must
  // fail as the plain ".." does.
  struct Case {
    const char* name;
    WORD mode;
    DWORD want;
  } cases[] = {{"BUDGET.MX4", 0, kSsStoreExists},
               {"TEAM", 0, kSsStoreIsDirectory},
               {"NEW.MX4", 1, kSsStorePrepared},
               {"NEW.MX4", 0, kSsStoreFailed},
               {"NOWHERE\\NEW.MX4", 1, kSsStoreFailed},
               {"", 0, kSsStoreFailed},
               {"..\\WIN.INI", 0, kSsStoreFailed},
               {"TEAM\\..\\..\\WIN.INI", 1, kSsStoreFailed}};
  for (const Case& c : cases) EXPECT_EQ(store.nameTest(c.name, &error, c.mode), c.want) << c.name << " " << c.mode;

  ASSERT_EQ(Named<SsAddinEntryFn>("AdnTerminate")(nullptr), 0u);
  // Handlers left registered would point into the library after it is freed.
  EXPECT_TRUE(rec.events.empty()) << "the handlers are gone";
}

TEST_F(Ss, TheObjectStoreReadsTheSheetThroughTheAddIn) {
  bind(&host);
  // The add-in has to be started before the object store asks for cells, as the store reaches the
  // sheet through it.
  ASSERT_EQ(Named<SsAddinEntryFn>("AdnInitialize")(nullptr), 0u);
  rec.names["SALES"] = ObjsAddress{0, 0, 0, 0, 0, 0, 0};
  HINSTANCE objs = LoadLibrary("Q7WOBJS");
  ASSERT_GE(objs, 32);
  auto createFile = reinterpret_cast<ObjsCreateFileFn>(GetProcAddress(objs, MAKEINTRESOURCE(kObjsOrdCreateFile)));
  auto createRangeVersion =
      reinterpret_cast<ObjsCreateRangeVersionFn>(GetProcAddress(objs, MAKEINTRESOURCE(kObjsOrdCreateRangeVersion)));
  auto destroy = reinterpret_cast<ObjsDestroyFileFn>(GetProcAddress(objs, MAKEINTRESOURCE(kObjsOrdDestroyFile)));
  ObjsFile* f = nullptr;
  ASSERT_EQ(createFile("C:\\A.WK4", &f, kObjsFileMake), 0u);
  ObjsVersion* v = nullptr;
  // The test passes no cells. The one found in the version below can only have come through the
  // host's readCells.
  ASSERT_EQ(createRangeVersion(f, "SALES", "V1", 0, &v, nullptr), 0u);
  ASSERT_EQ(v->cells.size(), 1u);
  EXPECT_EQ(v->cells[0].value, "from the sheet");

  // Version data kept in the worksheet: written and read back through the
  // worksheet's property.
  HINSTANCE prst = LoadLibrary(kPrstModule);
  ASSERT_GE(prst, 32);
  PrstInterface table{};
  PrstInterface* psm = nullptr;
  ASSERT_EQ(reinterpret_cast<PrstInitFn>(GetProcAddress(prst, kPrstInitName))(&psm, &table), 0u);
  DWORD h = 0;
  // With a worksheet there is no path to give: the data goes under the name of the file object,
  // which is why the property's key starts with C:\\A.WK4.
  ASSERT_EQ(psm->create(nullptr, kPrstKindWorksheet, 1, 0, 0, f, &h), 0u);
  ASSERT_EQ(rec.properties.count(std::string("C:\\A.WK4|") + kSsVersionProperty), 1u);
  ObjsFile* g = nullptr;
  // A second file object under another name, so the range counted below has to come from the
  // property and not from `f`.
  ASSERT_EQ(createFile("C:\\COPY.WK4", &g, kObjsFileRead), 0u);
  DWORD h2 = 0;
  ASSERT_EQ(psm->open("C:\\A.WK4", kPrstKindWorksheet, 1, 0, 0, g, &h2), 0u);
  ASSERT_EQ(psm->read(&h2, 0, g, 0, 0, 0), 0u);
  EXPECT_EQ(g->ranges.size(), 1u);
  EXPECT_EQ(psm->open("C:\\B.WK4", kPrstKindWorksheet, 1, 0, 0, g, &h2), kPrstNoData) << "no property: no data";
  // Destroyed while its library is still loaded, since the call goes into that library.
  destroy(f);
  FreeLibrary(prst);
  FreeLibrary(objs);
}

TEST_F(Ss, AnAddInsVersionRunsThroughTheCommandProcessor) {
  bind(&host);
  ASSERT_EQ(Named<SsAddinEntryFn>("AdnInitialize")(nullptr), 0u);
  auto handler = Named<SsAllMacrosHandlerFn>("ALLMACROSHANDLER");
  // Any macro number but the known one is refused, before the command processor comes into it.
  EXPECT_EQ(handler(nullptr, 5, kSsVersionArgs), kObjsBadArgument);
  HINSTANCE cmd = LoadLibrary("Q7WCMD");
  // The command processor may not be there to load. The handler then has its own answer, and
  // nothing further can be tested.
  if (cmd < 32) {
    EXPECT_EQ(handler(nullptr, kSsMacroVersion, kSsVersionArgs), kSsUnreachable);
    return;
  }
  // The load above was just a probe. It is given back so that the handler has to load the library
  // for itself.
  FreeLibrary(cmd);
  EXPECT_EQ(handler(nullptr, kSsMacroVersion, kSsVersionArgs), kObjsBadArgument)
      << "no run to read the arguments of";
  host.macroArgs = HMacroArgs;
  // Bound again so that the entry just added takes effect.
  bind(&host);
  g_argsTaken = 0;
  // The sheet names no such range: the command processor's answer, 7564
  // "You must supply a range name", comes back as it is.
  EXPECT_EQ(handler(nullptr, kSsMacroVersion, kSsVersionArgs), 7564u) << "the command processor's result, handed back";
  // The arguments are fetched once for a run. A second fetch could meet a run that has moved on.
  EXPECT_EQ(g_argsTaken, 1);
}

}  // namespace

// What the version manager's interface asks of the sheet answers in its
// least form without one: texts pass, dates and addresses are formatted
// here, nothing is found.
TEST_F(Ss, TheInterfacesOrdinalsGiveTheirLeastAnswersWithoutASheet) {
  char date[kSsDateTextBytes] = "x", time[kSsDateTextBytes] = "x";
  Bind<SsDateTextFn>(kSsOrdDateText)(1700000000u, date);  // 2023-11-14 22:13:20
  // 1700000000 is 19675 whole days and 80000 seconds, and 80000 seconds is 22 hours, 13 minutes
  // and 20 seconds. No time zone is applied.
  Bind<SsDateTextFn>(kSsOrdTimeText)(1700000000u, time);
  EXPECT_STREQ(date, "11/14/2023");
  EXPECT_STREQ(time, "22:13:20");
  // Zero is a date like any other, the first day of the count, and not a sign for no date.
  Bind<SsDateTextFn>(kSsOrdDateText)(0, date);
  EXPECT_STREQ(date, "01/01/1970");

  // Rows, sheets and columns count from 0 in the address. The text adds 1 to the row and writes
  // sheet and column in letters: 25 is Z, 26 AA, 27 AB and 255 IV. An address whose two corners
  // are the same is written as one cell, without the dots.
  struct Address {
    ObjsAddress a;
    const char* text;
  } addresses[] = {
      {{0, 0, 0, 4, 1, 2, 0}, "A:A1..B:C5"},
      {{8191, 255, 255, 8191, 255, 255, 0}, "IV:IV8192"},
      {{9, 26, 27, 9, 26, 27, 0}, "AA:AB10"},
  };
  for (const Address& c : addresses) {
    char text[kSsAddressTextBytes] = "x";
    EXPECT_EQ(Bind<SsAddressTextFn>(kSsOrdAddressText)(nullptr, "C:\\A.WK4", &c.a, 21, text), 0u);
    EXPECT_STREQ(text, c.text);
  }

  char filtered[kSsFilterTextBytes] = "x";
  EXPECT_EQ(Bind<SsInputFilterFn>(kSsOrdInputFilter)('a', filtered), 1) << "every character goes through";
  EXPECT_STREQ(filtered, "");
  // The last argument turns case off: with 1 "Sales" equals "SALES", with 0 it does not.
  EXPECT_EQ(Bind<SsCompareTextFn>(kSsOrdCompareText)("Sales", "SALES", 1), 0);
  EXPECT_NE(Bind<SsCompareTextFn>(kSsOrdCompareText)("Sales", "SALES", 0), 0);
  EXPECT_LT(Bind<SsCompareTextFn>(kSsOrdCompareText)("a", "b", 1), 0);
  char name[] = "budget 1";
  // The size is 9 for eight characters and the terminator.
  Bind<SsNormaliseFn>(kSsOrdNormalise)(name, 9);
  EXPECT_STREQ(name, "budget 1") << "without the sheet's rules a text stays";
  EXPECT_EQ(Bind<SsHitTestFn>(kSsOrdHitTest)(0, 0x84, 0, 0, 12), 12u) << "the default answer stands";

  // The mode byte a wait cursor saves and sets comes back as it was.
  auto mode = Bind<SsWordFn>(kSsOrdModeByte);
  auto setMode = Bind<SsSetModeByteFn>(kSsOrdSetModeByte);
  // Read before it is changed and put back at the end, the way a wait cursor uses the pair. 0 and
  // 7 are tried to show that a set value is what comes back.
  WORD saved = mode();
  setMode(0);
  EXPECT_EQ(mode(), 0);
  setMode(7);
  EXPECT_EQ(mode(), 7);
  setMode(saved);

  // Dates compared on the arithmetic stack: the one pushed first against
  // the last.
  auto push = Bind<SsPushDateFn>(kSsOrdPushDate);
  auto compare = Bind<SsCompareTopFn>(kSsOrdCompareTop);
  auto drop = Bind<SsDropFn>(kSsOrdDrop);
  // The sign is that of the first date less the last: 200 then 100 gives 1.
  struct Pair {
    DWORD first, last;
    SHORT want;
  } pairs[] = {{200, 100, 1}, {100, 200, -1}, {5, 5, 0}};
  for (const Pair& p : pairs) {
    push(p.first);
    push(p.last);
    EXPECT_EQ(compare(), p.want) << p.first << " " << p.last;
    // Both dates are removed by the caller, so that each pair is compared alone. The empty stack
    // after the loop relies on this too.
    drop(2);
  }
  EXPECT_EQ(compare(), 0) << "nothing left to compare";

  WORD registration = 0;
  EXPECT_EQ(Bind<SsRegisterUiFn>(kSsOrdRegisterUi)(1, &registration), 0u);
  EXPECT_NE(registration, 0);
  EXPECT_NE(Bind<SsDialogBrushFn>(kSsOrdDialogBrush)(), HBRUSH(0));

  // Filled beforehand so that the checks after the loop can tell an output that was cleared from
  // one left alone. Three of the calls below write to this text.
  char text[176] = "x";
  ObjsAddress where{};
  WORD count = 9;
  // Most answers mean absence or 0. The changed-range question answers 1, so without a sheet the
  // caller rebuilds its list instead of trusting an old one.
  struct Case {
    const char* what;
    DWORD got, want;
  } cases[] = {
      {"range at the pointer", Bind<SsRangeAtPointerFn>(kSsOrdRangeAtPointer)(nullptr, "C:\\A.WK4", text),
       kObjsNoRange},
      {"selection", Bind<SsSelectionFn>(kSsOrdSelection)(nullptr, "C:\\A.WK4", &where), kSsNoSheet},
      {"selection text", Bind<SsSelectionTextFn>(kSsOrdSelectionText)(nullptr, "C:\\A.WK4", text), kSsNoSheet},
      {"clear selection", Bind<SsFileActionFn>(kSsOrdClearSelection)(nullptr, "C:\\A.WK4"), kSsNoSheet},
      {"current range", Bind<SsRangeActionFn>(kSsOrdSetCurrentRange)(nullptr, "C:\\A.WK4", "N"), kSsNoSheet},
      {"other files", Bind<SsFileCountFn>(kSsOrdOtherFileCount)(&count), kSsNoSheet},
      {"range text", Bind<SsRangeTextFn>(kSsOrdRangeText)(nullptr, "C:\\A.WK4", "N", 21, text), kSsNoSheet},
      {"can start a command", Bind<SsWordFn>(kSsOrdCanCommand)(), 0},
      {"busy", Bind<SsWordFn>(kSsOrdBusyState)(), 0},
      {"window state", Bind<SsWordFn>(kSsOrdWindowState)(), 0},
      {"sound", Bind<SsWordFn>(kSsOrdNotifySound)(), 0},
      {"a changed range rebuilds", Bind<SsWordFn>(kSsOrdRangesChanged)(), 1},
      {"host value", Bind<SsHostValueFn>(kSsOrdHostValue1)(1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_STREQ(text, "");
  EXPECT_EQ(count, 0);
}

// The sheet's answers reach the interface through the host, cut to the
// interface's buffers; hosted dialogs call back under their own handle.
std::vector<std::string>* g_open = nullptr;
// Copies the list of the running test. The pointer leads to a local of that test, so this may be
// called only while it is set.
DWORD HOpenFiles(std::vector<std::string>* out) {
  *out = *g_open;
  return 0;
}
DWORD HCurrentFile(char* out, WORD size) {
  lstrcpyn(out, "C:\\BUDGET.WK4", size);
  return 0;
}
DWORD HCellText(const char*, const ObjsAddress*, char* out, WORD size) {
  // Fills the whole buffer and writes no terminator, so the end of the text has to be the
  // library's work.
  std::memset(out, 'L', size);  // a long label: the library cuts it
  return 0;
}
// Puts the ordinal into the answer, so a value shows which entry asked: ordinal 390 with 1 gives
// 3901.
DWORD HHostValue(WORD ordinal, WORD which) { return ordinal * 10u + which; }
// A null text cannot be joined here, so the library has to pass an empty one in its place.
void HStatus(const char* text) { Call(std::string("status ") + text); }
// Calls back before it returns, so the registered callback must already be reachable during the
// open. The instance is made from the handle so that the test can see which handle arrived.
DWORD HDialogOpen(DWORD h, WORD dialog, DWORD* instance, SsDialogCallbackFn callback) {
  *instance = 40 + h;
  Call("open " + std::to_string(dialog) + " answer " + std::to_string(callback(4, 1, 2)));
  return 0;
}
// The host calls with 4, 1 and 2, which gives 4 * 100 + 1 + 2 = 403, the answer in the recorded
// line.
DWORD DialogCallbackOfTest(WORD code, DWORD a, DWORD b) { return code * 100 + a + b; }

TEST_F(Ss, TheInterfacesOrdinalsReachTheSheetThroughTheHost) {
  // The current file is C:\\BUDGET.WK4 in capitals and stands here in small letters, in the
  // middle, so leaving it out also moves the numbers of those after it.
  std::vector<std::string> open{"C:\\NOTES.WK4", "c:\\budget.wk4", "C:\\PLAN.WK4"};
  g_open = &open;
  host.openFiles = HOpenFiles;
  host.currentFile = HCurrentFile;
  host.cellText = HCellText;
  host.hostValue = HHostValue;
  host.statusText = HStatus;
  host.dialogOpen = HDialogOpen;
  bind(&host);
  rec.names["SALES"] = ObjsAddress{1, 0, 1, 3, 0, 2, 0};

  WORD count = 0;
  EXPECT_EQ(Bind<SsFileCountFn>(kSsOrdOtherFileCount)(&count), 0u);
  EXPECT_EQ(count, 2) << "the current file is left out, whatever its case";
  char file[157] = {};
  auto other = Bind<SsFileNameFn>(kSsOrdOtherFile);
  // Numbers count from 1 over the files that remain: NOTES is 1 and PLAN is 2. Number 3 is past
  // the end although three files are open.
  EXPECT_EQ(other(2, file), 0u);
  EXPECT_STREQ(file, "C:\\PLAN.WK4");
  EXPECT_EQ(other(3, file), kObjsNoFile);

  char text[kSsAddressTextBytes] = {};
  EXPECT_EQ(Bind<SsRangeTextFn>(kSsOrdRangeText)(nullptr, "C:\\BUDGET.WK4", "SALES", 21, text), 0u);
  EXPECT_STREQ(text, "A:B2..A:C4");

  // One byte more than the size passed below. The mark in it shows whether anything was written
  // past the caller's 16 bytes.
  char label[17];
  label[16] = '#';
  ObjsAddress cell{0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bind<SsCellTextFn>(kSsOrdCellText)(nullptr, "C:\\BUDGET.WK4", &cell, label, 16), 0u);
  EXPECT_EQ(std::strlen(label), 15u) << "the label is cut within the caller's 16 bytes";
  EXPECT_EQ(label[16], '#');

  struct Value {
    WORD ordinal;
    DWORD want;
  } values[] = {{kSsOrdHostValue1, 3901}, {kSsOrdHostValue2, 3911}, {kSsOrdHostQuery1, 5501}, {kSsOrdHostQuery2, 5511}};
  for (const Value& v : values) EXPECT_EQ(Bind<SsHostValueFn>(v.ordinal)(1), v.want) << v.ordinal;

  // The second call passes null and must reach the host as an empty text, recorded as "status "
  // with nothing after it.
  Bind<SsStatusTextFn>(kSsOrdStatusText)("New versions: SALES");
  Bind<SsStatusTextFn>(kSsOrdStatusText)(nullptr);

  DWORD handle = 0, instance = 0;
  EXPECT_EQ(Bind<SsDialogRegisterFn>(kSsOrdDialogRegister)(1, &handle, DialogCallbackOfTest), 0u);
  EXPECT_EQ(Bind<SsDialogOpenFn>(kSsOrdDialogOpen)(handle, 2100, &instance), 0u);
  // The host must be given the handle that registration returned: 40 is what HDialogOpen adds to
  // it.
  EXPECT_EQ(instance, 40 + handle);
  Bind<SsDialogUnregisterFn>(kSsOrdDialogUnregister)(handle);
  EXPECT_EQ(Bind<SsDialogOpenFn>(kSsOrdDialogOpen)(handle, 2100, &instance), kObjsBadArgument)
      << "a removed registration opens nothing";
  // The refused open is not among the calls, so it was stopped before the host.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"status New versions: SALES", "status ", "open 2100 answer 403"}));
  // The vector it points to ends with this test.
  g_open = nullptr;
}
