// The object store by its ordinals: files, ranges and versions over a sheet,
// scenarios, users, iterators and lists, notifications, undo snapshots,
// settings, and the byte form a file's version data is kept in.
#include "objs_fixture.h"

#include <vmcore/q7wemgr.h>

#include <cstdio>
#include <cstring>

namespace {

using objstest::Store;

// A lookup that fails names the innermost thing missing: an unknown file answers kObjsNoFile even
// when a range is asked for, and an unknown range in a known file answers kObjsNoRange.
TEST_F(Store, NotFoundAnswersItsCodeForEachKind) {
  ObjsFile* f = SalesFile();
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, "first"), 0u);
  ObjsRange* g = nullptr;
  ObjsUser* u = nullptr;
  ObjsFile* none = nullptr;
  // The lookups run while the table is being built, in the order of its rows. The last version row
  // leaves v on Q1, which the checks after the loop depend on.
  struct Case {
    const char* what;
    DWORD got;
    DWORD want;
  } cases[] = {
      {"file", findFile("C:\\OTHER.WK4", &none), kObjsNoFile},
      {"file of a range", findRangeByName("C:\\OTHER.WK4", "SALES", &g), kObjsNoFile},
      {"range", findRange(f, "COSTS", &g), kObjsNoRange},
      {"version", findVersionByName("C:\\BUDGET.WK4", "SALES", "Q2", 0, &v), kObjsNoVersion},
      {"version of a creator", findVersionByName("C:\\BUDGET.WK4", "SALES", "Q1", 99, &v), kObjsNoVersion},
      {"user", findUser("BORIS", &u, f), kObjsNoUser},
      {"found: file without regard to case", findFile("c:\\budget.wk4", &none), 0},
      {"found: version", findVersionByName("C:\\BUDGET.WK4", "sales", "Q1", 0, &v), 0},
      {"found: user", findUser("anna", &u, f), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(v->comment, "first");
  EXPECT_STREQ(userName(v->creator, f), "ANNA");
  // A version takes the current user as its creator, and name and creator together must be unique
  // in a range. The same call is therefore refused for ANNA and accepted once BORIS is the current
  // user.
  EXPECT_EQ(createVersion(v->range, "Q1", 0, nullptr, nullptr), kObjsExists) << "one name per creator";
  setCurrentUser("BORIS");
  EXPECT_EQ(createVersion(v->range, "Q1", 0, nullptr, nullptr), 0u) << "another creator may use the name";
  EXPECT_EQ(v->range->versions.size(), 2u);
}

// Follows one range through two versions: creating a version captures the cells as they stand,
// showing one writes them back, and the cells found at the first show are kept apart in unsaved.
TEST_F(Store, ShowingAVersionPutsItsCellsBackAndKeepsTheUnsavedOnes) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  ObjsVersion* q1 = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", kObjsRetainStyles, &q1, nullptr), 0u);
  // Row 1 is changed and row 2 removed between the two versions, so Q2 captures two cells where Q1
  // holds three. Later checks use that difference to tell which version is on the sheet.
  sheet.cells[{name, 1, 0, 0}] = "20";
  sheet.cells.erase({name, 2, 0, 0});
  ObjsVersion* q2 = nullptr;
  ASSERT_EQ(createVersion(q1->range, "Q2", 0, &q2, nullptr), 0u);
  EXPECT_EQ(q2->cells.size(), 2u);

  // Typed over after Q2 was captured, so this text belongs to no version. The first show has to
  // save it: unsaved then holds "typed" and "20", with no entry for the empty row 2.
  sheet.cells[{name, 0, 0, 0}] = "typed";
  ASSERT_EQ(showVersion(0, 0, q1), 0u);
  EXPECT_EQ(Cell(name, 0), "1");
  EXPECT_EQ(Cell(name, 1), "2");
  EXPECT_EQ(Cell(name, 2), "3");
  EXPECT_EQ(q1->range->current, q1);
  ASSERT_EQ(q1->range->unsaved.size(), 2u) << "what the range held before a version was shown";
  EXPECT_EQ(q1->range->unsaved[0].value, "typed");
  // Going from one version to another must not capture unsaved again. If it did, row 0 would be
  // kept as Q1's "1" and the typed text would be lost.
  ASSERT_EQ(showVersion(0, 0, q2), 0u);
  EXPECT_EQ(Cell(name, 2), "") << "a cell the version does not hold is emptied";
  EXPECT_EQ(q1->range->unsaved[0].value, "typed") << "kept from the first show";

  // With Q2 shown, row 2 is filled in again. The update with 1 as its first argument takes the
  // cells from the sheet anew, so Q2 goes from two cells to three.
  sheet.cells[{name, 2, 0, 0}] = "30";
  ASSERT_EQ(updateVersion(1, kObjsProtected, 0, "redone", q2), 0u);
  EXPECT_EQ(q2->cells.size(), 3u);
  EXPECT_EQ(q2->comment, "redone");
  // The plus hands the macro a plain integer value, so no reference is bound to the field itself.
  EXPECT_EQ(+q2->flags, kObjsProtected);
  ASSERT_EQ(updateVersion(0, 0, 8, "ignored", q2), 0u);
  EXPECT_EQ(q2->comment, "redone") << "mark 8 keeps the comment";
  EXPECT_GT(q2->modified, q2->created);

  ASSERT_EQ(deleteVersion(q2, 0, q2->range), 0u);
  EXPECT_EQ(q1->range->current, nullptr) << "the current version went";
  // The range is reached through q1, because q2 no longer stands for a version after the deletion
  // above.
  EXPECT_EQ(deleteVersion(q2, 0, q1->range), kObjsNoVersion);
}

// The interface hears the store's notifications through the event manager.
std::vector<std::pair<WORD, ObjsEvent>> g_events;
// Copies the event out of the caller's memory, so the test can look at it after the notification
// has returned. The callback has no parameter for a test's own data, hence the global list.
DWORD Heard(WORD id, void* p) {
  g_events.push_back({id, *static_cast<ObjsEvent*>(p)});
  return 0;
}

// Three event ids carry the store's changes. In this run 524 brings a created version, 525 the
// start of a bulk change and a removal, and 526 a change of the current version.
TEST_F(Store, NotificationsReachTheInterfacesEvents) {
  HINSTANCE em = LoadLibrary("Q7WEMGR");
  ASSERT_GE(em, 32);
  auto reg = reinterpret_cast<EmRegisterFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdRegister)));
  auto unreg = reinterpret_cast<EmUnregisterFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdUnregister)));
  for (WORD id : {524, 525, 526}) reg(id, 2, Heard);
  // The list is global and outlives a test, so it is emptied before the first event that counts.
  g_events.clear();
  auto notify = Bind<ObjsNotifyFn>(kObjsOrdNotify);
  ObjsFile* f = SalesFile();
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, nullptr), 0u);
  // Creating the version announces nothing by itself; the test sends this notification. Showing
  // and deleting do send their own, which is why four events are expected from two notify calls.
  notify(kObjsClassVersion, kObjsEventCreated, v, 0, nullptr);
  showVersion(0, 0, v);
  notify(kObjsClassFile, kObjsEventBulkStart, f, 0, nullptr);
  deleteVersion(v, 0, v->range);
  struct Want {
    WORD id;
    WORD objectClass;
    WORD change;
  } want[] = {{524, kObjsClassVersion, kObjsEventCreated},
              {526, kObjsClassVersion, kObjsEventCurrent},
              {525, kObjsClassFile, kObjsEventBulkStart},
              {525, kObjsClassVersion, kObjsEventRemoved}};
  // Must be fatal: the loop below indexes g_events by the length of want and would read past its
  // end if fewer events had come.
  ASSERT_EQ(g_events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(g_events[i].first, want[i].id) << i;
    EXPECT_EQ(g_events[i].second.objectClass, want[i].objectClass) << i;
    EXPECT_EQ(g_events[i].second.change, want[i].change) << i;
  }
  // Taken back with the same id and the same 2 they were registered with, and before the library
  // is let go. A callback left behind could still write into g_events during a later test.
  for (WORD id : {524, 525, 526}) unreg(id, 2);
  FreeLibrary(em);
}

// A scenario refers to versions by file, range and version name. The test builds one over two
// ranges, walks it with iterators, then deletes a referenced version to see what showing still
// does.
TEST_F(Store, ScenariosShowWhatTheyStillReference) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  // COSTS is a single cell in row 5, clear of the rows 0 to 2 that SALES covers, so the two ranges
  // can be changed and shown independently.
  sheet.names[{name, "COSTS"}] = ObjsAddress{5, 0, 1, 5, 0, 1, 0};
  sheet.cells[{name, 5, 0, 1}] = "cost";
  ObjsVersion *sales = nullptr, *costs = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Best", 0, &sales, nullptr), 0u);
  ASSERT_EQ(createRangeVersion(f, "COSTS", "Best", 0, &costs, nullptr), 0u);
  ObjsScenario* s = nullptr;
  ASSERT_EQ(createScenario(f, "Plan", &s, "the plan", 0, 1), 0u);
  EXPECT_TRUE(s->protect);
  ASSERT_EQ(addReference(name, "SALES", "Best", 0, 0, 1, s), 0u);
  ASSERT_EQ(addReference(name, "COSTS", "Best", 0, 1, 1, s), 0u);
  // A reference is checked when it is added: a version that does not exist is refused and the list
  // stays at two entries.
  EXPECT_EQ(addReference(name, "COSTS", "Worst", 0, 2, 1, s), kObjsNoVersion);
  ASSERT_EQ(s->references.size(), 2u);

  ObjsIterator it;
  auto iterInit = Bind<ObjsIterInitFn>(kObjsOrdIterInit);
  auto iterRanges = Bind<ObjsIterOfFn>(kObjsOrdIterScenarioRanges);
  auto iterChildren = Bind<ObjsIterChildrenFn>(kObjsOrdIterChildren);
  auto next = Bind<ObjsIterNextFn>(kObjsOrdIterNext);
  iterInit(&it);
  EXPECT_EQ(next(&it), nullptr) << "nothing under way";
  // The ranges come in the order their references were added. The same iterator is then started
  // again for the file's children without another iterInit.
  ASSERT_EQ(iterRanges(s, 0, &it), 0u);
  EXPECT_EQ(next(&it), sales->range);
  EXPECT_EQ(next(&it), costs->range);
  EXPECT_EQ(next(&it), nullptr);
  ASSERT_EQ(iterChildren(f, kObjsIterRanges, 0, &it), 0u);
  int ranges = 0;
  while (next(&it)) ++ranges;
  EXPECT_EQ(ranges, 2);

  // Both ranges are overwritten first, so that a "1" back in row 0 can have come only from showing
  // the scenario.
  sheet.cells[{name, 5, 0, 1}] = "changed";
  sheet.cells[{name, 0, 0, 0}] = "changed";
  ASSERT_EQ(deleteVersion(costs, 0, costs->range), 0u);
  // A missing version does not stop the rest: SALES is shown, the scenario becomes the file's
  // current one, and the code still reports the gap. Callers must not read a nonzero code as
  // nothing done.
  EXPECT_EQ(showScenario(s), kObjsNoVersion) << "a referenced version is gone";
  EXPECT_EQ(Cell(name, 0), "1") << "the rest is shown";
  EXPECT_EQ(f->currentScenario, s);
  ObjsScenario* found = nullptr;
  EXPECT_EQ(findScenario(f, "Plan", s->index, &found), 0u);
  // Name and index must both match, so the right name with the next index finds nothing.
  EXPECT_EQ(findScenario(f, "Plan", WORD(s->index + 1), &found), kObjsNoScenario);
}

// A list keeps the pointers it is given and hands the same ones back, counted from 0. With two
// entries, position 2 is past the end and reads as null.
TEST_F(Store, ListsHoldWhatIsAppended) {
  auto create = Bind<ObjsListCreateFn>(kObjsOrdListCreate);
  auto append = Bind<ObjsListAppendFn>(kObjsOrdListAppend);
  auto at = Bind<ObjsListAtFn>(kObjsOrdListAt);
  auto count = Bind<ObjsListCountFn>(kObjsOrdListCount);
  ObjsList* list = nullptr;
  ASSERT_EQ(create(0, 0, 16, &list), 0u);
  int a = 1, b = 2;
  append(list, &a);
  append(list, &b);
  EXPECT_EQ(count(list), 2);
  EXPECT_EQ(at(list, 1), &b);
  EXPECT_EQ(at(list, 2), nullptr);
  // Built by the caller and not by the store's create, so append refuses it; a list has to come
  // from create before it can be used.
  ObjsList foreign;
  EXPECT_EQ(append(&foreign, &a), kObjsBadArgument) << "not a list of the store";
}

// The snapshot must be taken while the version still exists, since it writes down the name,
// comment, flags, cells and whether the version was current. Restoring rebuilds the version from
// that record alone.
TEST_F(Store, AnUndoSnapshotBringsADeletedVersionBack) {
  ObjsFile* f = SalesFile();
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", kObjsHidden, &v, "kept"), 0u);
  // Makes the version current before the snapshot, so that the restored one can be checked for
  // having become current again.
  ASSERT_EQ(showVersion(0, 0, v), 0u);
  auto snapshot = Bind<ObjsUndoSnapshotFn>(kObjsOrdUndoSnapshot);
  auto restore = Bind<ObjsRestoreSnapshotFn>(kObjsOrdRestoreSnapshot);
  ASSERT_EQ(snapshot(kObjsSnapVersionDeleted, f->name.c_str(), "SALES", nullptr, v), 0u);
  ASSERT_EQ(sheet.undo.size(), 1u) << "posted through the sheet's undo";
  // Read out before the deletion, as v can no longer be followed to its range afterwards.
  ObjsRange* g = v->range;
  ASSERT_EQ(deleteVersion(v, 0, g), 0u);
  const std::string& rec = sheet.undo[0];
  ASSERT_EQ(restore(rec.data(), WORD(rec.size())), 0u);
  ObjsVersion* back = nullptr;
  ASSERT_EQ(findVersion(g, "Q1", 0, &back), 0u);
  EXPECT_EQ(back->comment, "kept");
  EXPECT_EQ(+back->flags, kObjsHidden);
  EXPECT_EQ(back->cells.size(), 3u);
  EXPECT_EQ(g->current, back) << "it was current";
  EXPECT_EQ(restore(rec.data(), WORD(rec.size())), kObjsExists) << "already back";
  // Cuts of nothing, three bytes and all but the last byte. Any nonzero code passes here, because
  // the version is already back and the test does not fix which refusal comes first.
  for (size_t cut : {size_t{0}, size_t{3}, rec.size() - 1}) {
    EXPECT_NE(restore(rec.data(), WORD(cut)), 0u) << "a record cut at " << cut;
  }
}

// A setting has one of two types, and the reader learns which from the type it gets back: an
// integer arrives as the bytes of a LONG in the value buffer, a text as a terminated string.
TEST_F(Store, SettingsReadAsIntegersOrTexts) {
  auto read = Bind<ObjsReadSettingFn>(kObjsOrdReadSetting);
  auto write = Bind<ObjsWriteSettingFn>(kObjsOrdWriteSetting);
  // 60000 does not fit a signed 16-bit integer, where it would turn into -5536, so the row also
  // checks that the number keeps its full width.
  ASSERT_EQ(write("TIMERINTERVAL", 60000), 0u);
  // The store's own write call takes a number, so the text setting is put straight into the
  // settings file through the profile API.
  ASSERT_TRUE(WritePrivateProfileString(kObjsSettingsSection, "LODESMUREX", "yes", kObjsSettingsFile));
  struct Case {
    const char* key;
    DWORD result;
    WORD type;
    LONG number;
    const char* text;
  } cases[] = {
      {"TIMERINTERVAL", 0, kObjsSettingInteger, 60000, nullptr},
      {"LODESMUREX", 0, kObjsSettingText, 0, "yes"},
      {"NOSUCHKEY", 1, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    ObjsSettingKey key{1, c.key};
    WORD type = 0;
    char value[32] = {};
    EXPECT_EQ(read(0, 0, &key, &type, value, sizeof value), c.result) << c.key;
    EXPECT_EQ(type, c.type) << c.key;
    if (c.type == kObjsSettingInteger) {
      LONG n = 0;
      // The number is copied out bytewise, because a char array need not be aligned for a LONG.
      std::memcpy(&n, value, sizeof n);
      EXPECT_EQ(n, c.number);
    }
    if (c.text) {
      EXPECT_STREQ(value, c.text);
    }
  }
}

TEST_F(Store, PersistenceIsRegisteredOnce) {
  auto get = Bind<ObjsGetPersistenceFn>(kObjsOrdGetPersistence);
  auto set = Bind<ObjsSetPersistenceFn>(kObjsOrdSetPersistence);
  // Both start out nonzero, so the 0 and null checked below prove that get writes its results even
  // when nothing is registered.
  HINSTANCE m = 1;
  void* itf = &m;
  ASSERT_EQ(get(&m, &itf), 0u);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(itf, nullptr) << "none registered";
  // The addresses of these locals are handed to the store, so the last call of the test withdraws
  // them before they go out of scope.
  int table = 0, block = 0;
  set(&table, 77, &block);
  get(&m, &itf);
  EXPECT_EQ(m, 77);
  EXPECT_EQ(itf, &table);
  set(nullptr, 0, nullptr);
}

// Saves a file's data, loads it into a second file and compares the two, then feeds damaged forms
// to that same second file. Loading has to be all or nothing: refused bytes leave the objects
// already held untouched.
TEST_F(Store, AFilesVersionDataReadsBackEqualAndDamagedBytesChangeNothing) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", kObjsRetainStyles | kObjsProtected, &v, "one"), 0u);
  ASSERT_EQ(showVersion(0, 0, v), 0u);
  ObjsScenario* s = nullptr;
  ASSERT_EQ(createScenario(f, "Plan", &s, nullptr, 1, 0), 0u);
  ASSERT_EQ(addReference(name, "SALES", "Q1", 0, 0, 1, s), 0u);
  std::string bytes;
  ASSERT_EQ(saveFile(f, &bytes), 0u);

  ObjsFile* copy = nullptr;
  ASSERT_EQ(createFile("C:\\COPY.WK4", &copy, kObjsFileRead), 0u);
  ASSERT_EQ(loadFile(copy, bytes.data(), DWORD(bytes.size())), 0u);
  // The two files have different names and still compare equal, so the comparison covers what they
  // hold and not what they are called.
  EXPECT_EQ(compareFiles(f, copy), 0u) << "equal object by object";
  ASSERT_EQ(copy->ranges.size(), 1u);
  // Links between objects must be rebuilt on loading: the range points to the file it was loaded
  // into, and its current version is the copy's own object, not one of the source file.
  EXPECT_EQ(copy->ranges[0]->file, copy);
  EXPECT_EQ(copy->ranges[0]->current, copy->ranges[0]->versions[0]);

  // Every cut and a changed count or length are refused; the file keeps
  // what it held.
  std::vector<std::string> damaged;
  // Cuts at 0, 7, 14 and so on, staying below the full length. The whole data is thus not among
  // the damaged forms, and the step keeps their number small.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) damaged.push_back(bytes.substr(0, cut));
  // One byte too many is damage as well, so the reader has to end exactly at the last byte.
  damaged.push_back(bytes + "x");
  std::string wrongMagic = bytes;
  wrongMagic[0] = 'X';
  damaged.push_back(wrongMagic);
  std::string hugeCount = bytes;
  // Both bytes set to 0xFF make the count 65535, far more ranges than the data can hold, so the
  // reader has to notice that the bytes run out.
  hugeCount[14] = char(0xFF), hugeCount[15] = char(0xFF);  // the range count
  damaged.push_back(hugeCount);
  // copy still holds the good data in every round, so a load that changed something before
  // refusing would show up in the comparison.
  for (const std::string& d : damaged) {
    EXPECT_EQ(loadFile(copy, d.data(), DWORD(d.size())), kObjsDamaged) << d.size();
    EXPECT_EQ(compareFiles(f, copy), 0u) << "left as it was";
  }
  EXPECT_EQ(destroyFile(copy), 0u);
  EXPECT_EQ(destroyFile(copy), kObjsNoFile);
}

}  // namespace

namespace {

// The fuzz corpus' seed is a whole file's data, so that the fuzzer starts
// from bytes that read.
TEST_F(Store, TheCorpusSeedReads) {
  // Opened as binary, because newline translation on Windows would alter the data and spoil the
  // byte comparison at the end.
  FILE* in = std::fopen(VLX_TEST_DATA "/fuzz/objs_corpus/file_one_range", "rb");
  ASSERT_NE(in, nullptr);
  std::string bytes;
  char buf[512];
  // Appends just the n bytes a read gave, since the last block is usually short, and stops when a
  // read gives 0.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
  std::fclose(in);
  ObjsFile* f = nullptr;
  ASSERT_EQ(createFile("C:\\SEED.WK4", &f, kObjsFileRead), 0u);
  ASSERT_EQ(loadFile(f, bytes.data(), DWORD(bytes.size())), 0u);
  ASSERT_EQ(f->ranges.size(), 1u);
  EXPECT_EQ(f->ranges[0]->versions[0]->comment, "first");
  EXPECT_EQ(f->scenarios[0]->references[0].range, "SALES");
  std::string again;
  ASSERT_EQ(saveFile(f, &again), 0u);
  // The seed must be exactly what saveFile writes. After a change to the byte form the seed has to
  // be made anew, even if the old one can still be read.
  EXPECT_EQ(again, bytes) << "written back byte for byte";
}

}  // namespace

namespace {

// The rows build on one another: each starts from the extent the row before it left, so they
// cannot be reordered or taken out singly. A refused step must leave extent and cells as they
// were.
TEST_F(Store, ARangesExtentGrowsShrinksAndMovesWithinTheSheet) {
  ObjsFile* f = SalesFile();
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, nullptr), 0u);
  ObjsRange* g = v->range;
  auto grow = Bind<ObjsGrowRangeFn>(kObjsOrdGrowRange);
  auto shrink = Bind<ObjsShrinkRangeFn>(kObjsOrdShrinkRange);
  auto move = Bind<ObjsMoveRangeFn>(kObjsOrdMoveRange);
  auto extent = Bind<ObjsRangeExtentFn>(kObjsOrdRangeExtent);
  enum Op { kGrow, kShrink, kMove };
  // SALES starts as rows 0 to 2. Growing by 2 makes the last row 4; 4 + 8190 = 8194 is past the
  // sheet. Moving by 10 gives rows 10 to 14, and 10 - 11 = -1 is refused. Shrinking by 4 leaves
  // row 10 alone, and with it one of the three cells.
  struct Case {
    const char* what;
    Op op;
    int rows, cols;
    DWORD result;
    WORD firstRow, lastRow;
    BYTE lastCol;
    size_t cells;  // of the version
  } cases[] = {
      {"grow by two rows and a column", kGrow, 2, 1, 0, 0, 4, 1, 3},
      {"past the last row", kGrow, 8190, 0, kObjsBadArgument, 0, 4, 1, 3},
      {"move down ten rows", kMove, 10, 0, 0, 10, 14, 1, 3},
      {"move above the first row", kMove, -11, 0, kObjsBadArgument, 10, 14, 1, 3},
      {"shrink by four rows: the cells beyond go", kShrink, 4, 0, 0, 10, 10, 1, 1},
      {"shrink to nothing", kShrink, 1, 0, kObjsBadArgument, 10, 10, 1, 1},
  };
  for (const Case& c : cases) {
    // Growing and shrinking take unsigned counts, moving takes signed distances. The table keeps
    // plain ints so that one column can serve both, with the cast made here.
    DWORD r = c.op == kGrow ? grow(g, WORD(c.rows), WORD(c.cols), 0)
              : c.op == kShrink ? shrink(g, WORD(c.rows), WORD(c.cols), 0)
                                : move(g, SHORT(c.rows), SHORT(c.cols), 0);
    EXPECT_EQ(r, c.result) << c.what;
    ObjsAddress a{};
    ASSERT_EQ(extent(g, &a), 0u);
    EXPECT_EQ(+a.firstRow, c.firstRow) << c.what;
    EXPECT_EQ(+a.lastRow, c.lastRow) << c.what;
    EXPECT_EQ(+a.lastCol, c.lastCol) << c.what;
    EXPECT_EQ(v->cells.size(), c.cells) << c.what;
  }
}

// The same snapshot call serves two cases, told apart by its third argument: 1 before a change,
// whose restore writes into the living scenario, and 0 before a deletion, whose restore makes the
// scenario again.
TEST_F(Store, AScenarioSnapshotRestoresADeletedOrChangedScenario) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, nullptr), 0u);
  ObjsScenario* s = nullptr;
  ASSERT_EQ(createScenario(f, "Plan", &s, "before", 0, 0), 0u);
  ASSERT_EQ(addReference(name, "SALES", "Q1", 0, 0, 1, s), 0u);
  auto snapshot = Bind<ObjsScenarioSnapshotFn>(kObjsOrdScenarioSnapshot);
  auto restore = Bind<ObjsRestoreSnapshotFn>(kObjsOrdRestoreSnapshot);
  auto deleteScenario = Bind<ObjsDeleteScenarioFn>(kObjsOrdDeleteScenario);
  // Kept aside because s is gone after the deletion, and the restored scenario must be found under
  // its old index.
  WORD index = s->index;

  ASSERT_EQ(snapshot(name, nullptr, 1, s), 0u);  // changed
  s->comment = "after";
  s->hidden = true;
  s->references.clear();
  // The newest record is the last one in the sheet's undo list, so back() must be read before
  // another snapshot is posted.
  ASSERT_EQ(restore(sheet.undo.back().data(), WORD(sheet.undo.back().size())), 0u);
  EXPECT_EQ(s->comment, "before");
  EXPECT_FALSE(s->hidden);
  EXPECT_EQ(s->references.size(), 1u);

  ASSERT_EQ(snapshot(name, nullptr, 0, s), 0u);  // deleted
  ASSERT_EQ(deleteScenario(s, f), 0u);
  ASSERT_EQ(restore(sheet.undo.back().data(), WORD(sheet.undo.back().size())), 0u);
  ObjsScenario* back = nullptr;
  ASSERT_EQ(findScenario(f, "Plan", index, &back), 0u);
  EXPECT_EQ(back->file, f);
  EXPECT_EQ(back->references.size(), 1u);
}

}  // namespace

namespace {

// Merging copies a version into another file's range whole, so that a
// second merge finds it there already.
TEST_F(Store, AVersionCopiedIntoAnotherRangeIsWholeAndOnlyOnce) {
  ObjsFile* source = SalesFile("C:\\SOURCE.WK4");
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(source, "SALES", "Q1", kObjsRetainStyles, &v, "merged one"), 0u);
  ObjsFile* dest = nullptr;
  ASSERT_EQ(createFile("C:\\DEST.WK4", &dest, kObjsFileMake), 0u);
  auto createRange = Bind<ObjsCreateRangeFn>(kObjsOrdCreateRange);
  auto copy = Bind<ObjsCopyVersionFn>(kObjsOrdCopyVersion);
  ObjsRange* g = nullptr;
  ASSERT_EQ(createRange(dest, "SALES", &v->range->extent, &g), 0u);
  ObjsRange* again = nullptr;
  // The name is matched without regard to case. Along with the refusal the call hands out the
  // range already there, so a merge can go on with it.
  EXPECT_EQ(createRange(dest, "sales", &v->range->extent, &again), kObjsExists);
  EXPECT_EQ(again, g);
  ObjsVersion* c = nullptr;
  ASSERT_EQ(copy(v, g, kObjsMerged, &c), 0u);
  EXPECT_EQ(c->range, g);
  // The flag passed in is added to the version's own flags and does not replace them.
  EXPECT_EQ(+c->flags, kObjsRetainStyles | kObjsMerged);
  EXPECT_EQ(c->comment, "merged one");
  EXPECT_EQ(c->cells.size(), 3u);
  // Creator and time of change are carried over, not set anew, so the copy still tells who made
  // the version and when it last changed.
  EXPECT_EQ(c->creator, v->creator);
  EXPECT_EQ(c->modified, v->modified);
  // The caller may pass null when it does not want the new version. The refusal leaves the range
  // with its one version.
  EXPECT_EQ(copy(v, g, kObjsMerged, nullptr), kObjsExists);
  EXPECT_EQ(g->versions.size(), 1u);

  auto option = Bind<ObjsSetFileOptionFn>(kObjsOrdSetFileOption);
  ASSERT_EQ(option(nullptr, dest, 3), 0u);
  EXPECT_EQ(dest->option, 3u);
}

std::vector<WORD> g_shown;
// Keeps just the event id, which is enough to count how often a show was announced.
DWORD Shown(WORD id, void*) {
  g_shown.push_back(id);
  return 0;
}

// Holds are counted. Two holds and one release leave the count at 1, so the show stays silent; the
// second release ends the hold, and the surplus third must not carry the count below zero or
// disturb later shows.
TEST_F(Store, HeldRangeUpdatesShowVersionsSilently) {
  HINSTANCE em = LoadLibrary("Q7WEMGR");
  ASSERT_GE(em, 32);
  auto reg = reinterpret_cast<EmRegisterFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdRegister)));
  auto unreg = reinterpret_cast<EmUnregisterFn>(GetProcAddress(em, MAKEINTRESOURCE(kEmOrdUnregister)));
  reg(526, 2, Shown);
  g_shown.clear();
  auto hold = Bind<ObjsHoldRangeUpdatesFn>(kObjsOrdHoldRangeUpdates);
  ObjsFile* f = SalesFile();
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, nullptr), 0u);
  hold(1);
  hold(1);
  ASSERT_EQ(showVersion(0, 0, v), 0u);
  hold(0);
  ASSERT_EQ(showVersion(0, 0, v), 0u);
  EXPECT_TRUE(g_shown.empty()) << "held twice, let go once";
  hold(0);
  hold(0);
  ASSERT_EQ(showVersion(0, 0, v), 0u);
  // Exactly one event: the two silent shows are not announced afterwards when the hold ends.
  EXPECT_EQ(g_shown, (std::vector<WORD>{526}));
  unreg(526, 2);
  FreeLibrary(em);
}

}  // namespace

namespace {

// The interface groups by the day of the last change, asks whether an
// iteration gives an object, and leaves reports out of a file opened for
// reading.
TEST_F(Store, DaysOfChangeIterationMembersAndWritableFiles) {
  ObjsFile* f = SalesFile();
  ObjsVersion *a = nullptr, *b = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "A", 0, &a, nullptr), 0u);
  ASSERT_EQ(createVersion(a->range, "B", kObjsHidden, &b, nullptr), 0u);
  auto day = Bind<ObjsChangeDayFn>(kObjsOrdChangeDay);
  // Times are in seconds and a day has 86400. A modified time of 0 falls back to the created time:
  // 3 * 86400 + 5 is day 3. Otherwise modified wins, and 7 * 86400 - 1 is still day 6.
  struct Day {
    DWORD created, modified, want;
  } days[] = {{86400 * 3 + 5, 0, 3}, {86400 * 3 + 5, 86400 * 7 - 1, 6}, {0, 0, 0}};
  for (const Day& d : days) {
    a->created = d.created;
    a->modified = d.modified;
    EXPECT_EQ(day(a), d.want) << d.created << " " << d.modified;
  }
  EXPECT_EQ(day(nullptr), 0u);

  auto iter = Bind<ObjsIterOfFn>(kObjsOrdIterVersions);
  auto has = Bind<ObjsIterHasFn>(kObjsOrdIterHas);
  ObjsIterator it;
  // The filter given at the start also governs the membership question, so a version in the range
  // can still be answered with 0.
  ASSERT_EQ(iter(a->range, kObjsShowVisible, &it), 0u);
  EXPECT_EQ(has(&it, a), 1);
  EXPECT_EQ(has(&it, b), 0) << "a hidden version is filtered out";
  EXPECT_EQ(has(nullptr, a), 0);

  auto writable = Bind<ObjsFileWritableFn>(kObjsOrdFileWritable);
  EXPECT_EQ(writable(f), 1);
  ObjsFile* read = nullptr;
  ASSERT_EQ(createFile("C:\\READ.WK4", &read, kObjsFileRead), 0u);
  EXPECT_EQ(writable(read), 0);
  EXPECT_EQ(writable(nullptr), 0);
}

// The visible and hidden bits choose which versions come at all, and the other bits narrow that
// choice. A filter of 0 lets everything through.
TEST_F(Store, IterationsGiveWhatTheShownCodeLetsThrough) {
  ObjsFile* f = SalesFile();
  ObjsVersion *plain = nullptr, *hidden = nullptr, *locked = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Plain", 0, &plain, nullptr), 0u);
  ObjsRange* g = plain->range;
  ASSERT_EQ(createVersion(g, "Hidden", kObjsHidden, &hidden, nullptr), 0u);
  ASSERT_EQ(createVersion(g, "Locked", kObjsProtected, &locked, nullptr), 0u);
  // Makes this version both unread and protected, while plain is made current just below, so the
  // narrowing bits have something to match.
  locked->unread = true;
  ASSERT_EQ(showVersion(0, 0, plain), 0u);
  auto iter = Bind<ObjsIterOfFn>(kObjsOrdIterVersions);
  auto next = Bind<ObjsIterNextFn>(kObjsOrdIterNext);
  struct Case {
    WORD filter;
    std::vector<ObjsVersion*> want;
  } cases[] = {
      {0, {plain, hidden, locked}},
      {kObjsShowVisible, {plain, locked}},  // "All"
      {kObjsShowHidden, {hidden}},
      {kObjsShowVisible | kObjsShowUnread, {locked}},
      {kObjsShowVisible | kObjsShowProtected, {locked}},
      {kObjsShowVisible | kObjsShowCurrent, {plain}},
      {kObjsShowHidden | kObjsShowCurrent, {}},
  };
  for (const Case& c : cases) {
    ObjsIterator it;
    ASSERT_EQ(iter(g, c.filter, &it), 0u);
    std::vector<ObjsVersion*> got;
    while (void* o = next(&it)) got.push_back(static_cast<ObjsVersion*>(o));
    EXPECT_EQ(got, c.want) << "filter " << c.filter;
  }
}

}  // namespace

namespace {

// The first argument of the snapshot chooses what is recorded: 0 the extent alone, 1 the whole
// range with its versions and cells. Another value is refused, as the last check shows.
TEST_F(Store, RangeSnapshotsBringAnExtentOrAWholeRangeBack) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, "kept"), 0u);
  ObjsRange* g = v->range;
  auto snapshot = Bind<ObjsRangeSnapshotFn>(kObjsOrdRangeSnapshot);
  auto restore = Bind<ObjsRestoreSnapshotFn>(kObjsOrdRestoreSnapshot);
  auto grow = Bind<ObjsGrowRangeFn>(kObjsOrdGrowRange);
  auto deleteRange = Bind<ObjsDeleteRangeFn>(kObjsOrdDeleteRange);

  ASSERT_EQ(snapshot(0, g), 0u);
  // A copy of the record, so it stays usable while further snapshots are added to the sheet's
  // list.
  std::string extent = sheet.undo.back();
  // The last row goes from 2 to 7, and restoring the extent has to bring it back to 2.
  ASSERT_EQ(grow(g, 5, 0, 0), 0u);
  ASSERT_EQ(restore(extent.data(), WORD(extent.size())), 0u);
  EXPECT_EQ(+g->extent.lastRow, 2);

  ASSERT_EQ(snapshot(1, g), 0u);
  std::string whole = sheet.undo.back();
  ASSERT_EQ(deleteRange(f, g), 0u);
  ObjsRange* back = nullptr;
  ASSERT_EQ(findRange(f, "SALES", &back), kObjsNoRange);
  // The range is gone at this point, so the refusal can come only from the record itself. The full
  // restore that follows would answer kObjsExists if a cut record had left a partly built range
  // behind.
  for (size_t cut : {size_t{4}, whole.size() / 2, whole.size() - 1}) {
    EXPECT_EQ(restore(whole.data(), WORD(cut)), kObjsDamaged) << "cut at " << cut;
  }
  ASSERT_EQ(restore(whole.data(), WORD(whole.size())), 0u);
  ASSERT_EQ(findRange(f, "SALES", &back), 0u);
  ASSERT_EQ(back->versions.size(), 1u);
  EXPECT_EQ(back->versions[0]->comment, "kept");
  EXPECT_EQ(back->versions[0]->cells.size(), 3u);
  EXPECT_EQ(restore(whole.data(), WORD(whole.size())), kObjsExists);
  EXPECT_EQ(snapshot(2, back), kObjsBadArgument);
}

// The update returns how many references it dealt with over the file's scenarios, here one in A
// and one in B. Its steps depend on each other, since the deletion looks for the name the renaming
// gave.
TEST_F(Store, ReferencesFollowARenamedRangeAndGoWithADeletedOne) {
  const char* name = "C:\\BUDGET.WK4";
  ObjsFile* f = SalesFile(name);
  ObjsVersion* v = nullptr;
  ASSERT_EQ(createRangeVersion(f, "SALES", "Q1", 0, &v, nullptr), 0u);
  ObjsScenario *a = nullptr, *b = nullptr;
  ASSERT_EQ(createScenario(f, "A", &a, nullptr, 0, 0), 0u);
  ASSERT_EQ(createScenario(f, "B", &b, nullptr, 0, 0), 0u);
  ASSERT_EQ(addReference(name, "SALES", "Q1", 0, 0, 1, a), 0u);
  ASSERT_EQ(addReference(name, "SALES", "Q1", 0, 0, 1, b), 0u);
  auto update = Bind<ObjsUpdateReferencesFn>(kObjsOrdUpdateReferences);
  // A range that merely became undefined keeps its references: the count is 0, and the renaming
  // that follows still finds both.
  EXPECT_EQ(update(kObjsRefsUndefined, name, "SALES", nullptr), 0);
  EXPECT_EQ(update(kObjsRefsRenamed, name, "sales", "TAKINGS"), 2);
  EXPECT_EQ(a->references[0].range, "TAKINGS");
  EXPECT_EQ(update(kObjsRefsDeleted, name, "TAKINGS", nullptr), 2);
  EXPECT_TRUE(a->references.empty());
  EXPECT_TRUE(b->references.empty());
}

}  // namespace
