// The field exchange with the groupware product: a data block handed to an
// embedded worksheet's object imports the groupware document's items and
// the fields of the worksheet's field table, and each rendering of the
// object's native data writes the worksheet's side back.
#include <family/z5wfldx.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/ole.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cellwrite.h"
#include "command.h"
#include "exchange_fixture.h"
#include "nameitem.h"
#include "olesrv.h"
#include "openfile.h"
#include "sheetedit.h"
#include "shell.h"
#include "slots.h"
#include "tabstrip.h"
#include "valstack.h"

namespace {

// The groupware product's side of the library: it makes the documents and
// reads what the worksheet wrote.
struct Groupware {
  // Stays 0 until the fixture's SetUp has loaded the library; the methods below look their
  // functions up through it, so none of them may be called earlier.
  HINSTANCE lib = 0;
  // Looks a library function up by ordinal on each call. The caller pairs the ordinal with its
  // function type by hand and nothing checks the pair, so a wrong one calls a function with the
  // wrong arguments. The result is called without a null test.
  template <typename Fn>
  Fn at(int ordinal) {
    return reinterpret_cast<Fn>(GetProcAddress(lib, MAKEINTRESOURCE(ordinal)));
  }
  uint16_t newDoc() { return at<FldxDocNewFn>(2)(); }
  void freeDoc(uint16_t d) { at<FldxDocFreeFn>(3)(d); }
  void setTextItem(uint16_t d, uint16_t item, const char* t) { at<FldxSetTextItemFn>(5)(d, item, t); }
  std::string textItem(uint16_t d, uint16_t item) {
    char b[kFldxItemTextMax] = "";
    return at<FldxGetTextItemFn>(10)(d, item, b, sizeof b) ? b : "<none>";
  }
  // A failed read gives -1, so a stored -1 cannot be told from a missing item.
  int32_t numberItem(uint16_t d, uint16_t item) {
    int32_t v = -1;
    return at<FldxGetNumberItemFn>(4)(d, item, &v) == 0 ? v : -1;
  }
  // 0 stands for a field that could not be read; the tests use it to show that a field was not
  // made in the target.
  uint16_t type(uint16_t d, const char* name) {
    uint16_t t = 0;
    return at<FldxFieldTypeFn>(16)(d, name, &t) == 0 ? t : 0;
  }
  // The library's status is not looked at here; v starts at -1 so that a call that writes nothing
  // does not look like a stored 0.
  double number(uint16_t d, const char* name) {
    double v = -1;
    at<FldxGetNumberFn>(17)(d, name, &v);
    return v;
  }
  void setNumber(uint16_t d, const char* name, double v) { at<FldxSetNumberFn>(18)(d, name, v); }
  std::string text(uint16_t d, const char* name) {
    char b[kFldxFieldTextMax] = "";
    return at<FldxGetTextFn>(11)(d, name, b, sizeof b) ? b : "<none>";
  }
  void setText(uint16_t d, const char* name, const char* t) { at<FldxSetTextFn>(6)(d, name, t); }
  // The arguments run from seconds up to the year, the reverse of what time() gives back. Years
  // count from 1900, so 24, 12, 126 is 24 December 2026.
  void setTime(uint16_t d, const char* name, int s, int m, int h, int day, int mo, int y) {
    const int16_t extra = 0;
    at<FldxSetTimeFn>(20)(d, name, int16_t(s), int16_t(m), int16_t(h), int16_t(day), int16_t(mo), int16_t(y), &extra);
  }
  std::vector<int> time(uint16_t d, const char* name) {
    int16_t s, m, h, day, mo, y, extra;
    if (at<FldxGetTimeFn>(19)(d, name, &s, &m, &h, &day, &mo, &y, &extra) != 0) return {};
    return {y, mo, day, h, m, s};
  }
  void setNumbers(uint16_t d, const char* name, std::vector<double> v) {
    at<FldxSetNumberListFn>(22)(d, name, uint16_t(v.size()), v.data());
  }
  // The library hands over a global block that the caller must free. The numbers are copied out
  // while the block is locked, because the pointer is no use after the unlock and free.
  std::vector<double> numbers(uint16_t d, const char* name) {
    uint16_t n = 0;
    HGLOBAL h = 0;
    if (at<FldxGetNumberListFn>(21)(d, name, &n, &h) != 0) return {};
    const auto* p = static_cast<const double*>(GlobalLock(h));
    std::vector<double> v(p, p + n);
    GlobalUnlock(h);
    GlobalFree(h);
    return v;
  }
  // The first entry goes through the set call and the rest are appended, so the order of v is
  // kept. An empty v makes no call at all and leaves the field as it was.
  void setTexts(uint16_t d, const char* name, const std::vector<std::string>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (i == 0) at<FldxTextListSetFn>(26)(d, name, v[i].c_str(), uint16_t(v[i].size()));
      else at<FldxTextListAppendFn>(27)(d, name, v[i].c_str(), uint16_t(v[i].size()), 1);
    }
  }
  std::vector<std::string> texts(uint16_t d, const char* name) {
    std::vector<std::string> v;
    const int n = at<FldxTextListCountFn>(24)(d, name);
    for (int i = 0; i < n; ++i) {
      char b[kFldxFieldTextMax] = "";
      at<FldxTextListEntryFn>(25)(d, name, uint16_t(i), b, sizeof b);
      v.push_back(b);
    }
    return v;
  }
  void setTimes(uint16_t d, const char* name, std::vector<FldxTimeEntry> v) {
    at<FldxSetTimeListFn>(29)(d, name, uint16_t(v.size()), v.data());
  }
  // The block of entries belongs to the caller, as in numbers(): copied under the lock, then
  // unlocked and freed.
  std::vector<FldxTimeEntry> times(uint16_t d, const char* name) {
    uint16_t n = 0;
    HGLOBAL h = 0;
    if (at<FldxGetTimeListFn>(28)(d, name, &n, &h) != 0) return {};
    const auto* p = static_cast<const FldxTimeEntry*>(GlobalLock(h));
    std::vector<FldxTimeEntry> v(p, p + n);
    GlobalUnlock(h);
    GlobalFree(h);
    return v;
  }
  // Sets what the library answers when asked whether it is ready. With 0 the next data block is
  // refused; a test that goes on to a working exchange has to set 1 again.
  void ready(int answer) { at<FldxReadySetFn>(13)(int16_t(answer)); }
};

// The server reports to its client through this table. The answer is 1 to each notification, and
// the table is global so that it outlives the client records that point to it.
int CallBack(LPOLECLIENT, OLE_NOTIFICATION, LPOLEOBJECT) { return 1; }
OLECLIENTVTBL g_clientTable{CallBack};

// Takes the year first, counted from 1900. Hours, minutes and seconds of -1 mark a date without a
// time; 0, 0, 0 would be midnight. The braces zero whatever the assignments do not set.
FldxTimeEntry Entry(int y, int mo, int d, int h, int m, int s) {
  FldxTimeEntry e{};
  e.year = int16_t(y);
  e.month = int16_t(mo);
  e.day = int16_t(d);
  e.hours = int16_t(h);
  e.minutes = int16_t(m);
  e.seconds = int16_t(s);
  return e;
}

// Reads a cell through the value stack: the push is matched by one pop, so the stack is left as it
// was found.
double Number(CellAddr a) {
  CellPushValueAt(a);
  double v = -1;
  VsPopFloat8(&v);
  return v;
}

// Gives each test a running program, an empty source and target document, and an object of the
// current file. A test lays out a field table, fills the source, calls Begin() to import and,
// where it checks the way back, Native() to write the target.
class FieldExchange : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    // The command engine comes to ready as the program's loop runs.
    for (int i = 0; i < 5; ++i) YieldLoop(0, 1);
    ASSERT_TRUE(ModeIsReady());
    // The library must be loaded before newDoc(), which looks its function up in it. LoadLibrary
    // reports failure as a value below 32, so a test against 0 would not be enough.
    gw.lib = LoadLibrary("Z5WFLDX.DLL");
    ASSERT_GE(gw.lib, HINSTANCE(32));
    source = gw.newDoc();
    target = gw.newDoc();
    ASSERT_TRUE(source && target);
    doc = OleDocFind(CurrentFile());
    ASSERT_NE(doc, nullptr) << "the current file is a document of the server from the start";
    client.lpvtbl = &g_clientTable;
    ASSERT_EQ(doc->methods->GetObject(reinterpret_cast<LPOLESERVERDOC>(doc), "", &object, &client), OLE_OK);
  }
  void TearDown() override {
    // The object goes first, as its release ends an exchange that still uses the two documents;
    // the library goes after them, because freeDoc() calls into it. A test that releases the
    // object itself must set the pointer to null or take a new one, or it is released twice here.
    if (object) object->lpvtbl->Release(object);
    gw.freeDoc(source);
    gw.freeDoc(target);
    FreeLibrary(gw.lib);
    ExchangeProgram::TearDown();
  }
  // The field table: names in column A from row 1 on, value cells beside.
  void Table(const std::vector<std::string>& names, unsigned columns = 2) {
    for (unsigned r = 0; r < names.size(); ++r) PutLabel(Cell(0, r), names[r].c_str());
    // Cells are given as column, row, both from 0: seven names and two columns make A1..B7. The
    // list must not be empty, since the last row is its size less 1.
    ASSERT_EQ(RangeNameDefine(CurrentFile(), "FIELDTABLE", Cell(0, 0), Cell(columns - 1, unsigned(names.size()) - 1), 0,
                              nullptr),
              0);
  }
  // Builds the data block that starts an exchange. The document handles lie at 306 and 308, so 310
  // bytes is the least that holds both. The block is not freed here; it is handed on to SetData.
  HGLOBAL Block(uint16_t w44 = 0, uint16_t w48 = 0x48, size_t size = 310) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, DWORD(size));
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    // Words that do not fit are left out instead of being written past the end: at size 300
    // neither document handle is stored, as 306 + 2 is already beyond it.
    auto put = [&](size_t at, uint16_t w) {
      if (at + 2 <= size) std::memcpy(p + at, &w, 2);
    };
    put(44, w44);
    put(48, w48);
    put(306, source);
    put(308, target);
    GlobalUnlock(h);
    return h;
  }
  // The import has run by the time this returns, so a test can check the cells and the target
  // document straight away.
  OLESTATUS Begin(HGLOBAL block) { return object->lpvtbl->SetData(object, OleDocInfoFormat(), block); }
  // The rendered data is thrown away; what the tests want is its side effect, the worksheet's
  // values written to the target document.
  OLESTATUS Native() {
    HANDLE h = 0;
    const OLESTATUS st = object->lpvtbl->GetData(object, RegisterClipboardFormat("Native"), &h);
    if (h) GlobalFree(h);
    return st;
  }

  Groupware gw;
  uint16_t source = 0, target = 0;
  OleServerDoc* doc = nullptr;
  OLECLIENT client{};
  LPOLEOBJECT object = nullptr;
};

TEST_F(FieldExchange, ADataBlockImportsTheDocumentAndEveryFieldOfTheTable) {
  Table({"Amount", "When", "Title", "Items", "Numbers", "Locked", "Dates"});
  // A value cell whose label reads as a range sends the field to that range, so Items goes to
  // D1..D5 and the label itself stays.
  PutLabel(Cell(1, 3), "D1..D5");
  PutLabel(Cell(1, 4), "E1..E3");
  ASSERT_EQ(CellPutFormulaText(Cell(1, 5), "1+1", nullptr), 0);
  PutLabel(Cell(1, 6), "F1..F2");
  // The cells are filled beforehand so that the erasing of those beyond the end of a list can be
  // seen; the 9 in E3 does the same for Numbers.
  for (unsigned r = 0; r < 5; ++r) PutLabel(Cell(3, r), "x");
  ASSERT_EQ(CellPutNumber(Cell(4, 2), 9), 0);
  gw.setTextItem(source, 1720, "Quarterly");
  gw.setTextItem(source, 1712, "budget");
  gw.setNumber(source, "Amount", 42.5);
  gw.setTime(source, "When", 30, 15, 10, 24, 12, 126);
  gw.setText(source, "Title", "Hello");
  gw.setTexts(source, "Items", {"a", "b", "c"});
  gw.setNumbers(source, "Numbers", {1, 2});
  gw.setNumber(source, "Locked", 7);
  // The second entry's date is no date: it comes across as 1, 1, 1.
  gw.setTimes(source, "Dates", {Entry(126, 1, 2, -1, -1, -1), Entry(126, 2, 30, 6, 0, 0)});

  ASSERT_EQ(Begin(Block()), OLE_OK);

  EXPECT_DOUBLE_EQ(Number(Cell(1, 0)), 42.5);
  // The day number of 24 December 2026 is 46380, and 10:15:30 is 36930 seconds of 86400, about
  // 0.4274 of a day.
  EXPECT_NEAR(Number(Cell(1, 1)), 46380 + (10 * 3600 + 15 * 60 + 30) / 86400.0, 1e-9);
  EXPECT_EQ(CellShown(Cell(1, 2)), "Hello");
  // A three-entry list over five cells fills three and erases two.
  EXPECT_EQ(CellShown(Cell(3, 0)), "a");
  EXPECT_EQ(CellShown(Cell(3, 2)), "c");
  // Class 0 is an empty cell; the old "x" must be gone, not just hidden.
  EXPECT_EQ(CellContentClass(Cell(3, 3)), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 4)), 0);
  EXPECT_DOUBLE_EQ(Number(Cell(4, 1)), 2);
  EXPECT_EQ(CellContentClass(Cell(4, 2)), 0);
  EXPECT_EQ(CellContentClass(Cell(1, 5)), 3) << "a formula is never overwritten";
  EXPECT_DOUBLE_EQ(Number(Cell(5, 0)), 46024);
  // The day count gives 1900 a 29 February and so 366 days, which makes 1 January 1901 day 367.
  // The entry's time survives its bad date: 6 hours are 0.25.
  EXPECT_NEAR(Number(Cell(5, 1)), 367.25, 1e-9) << "1, 1, 1 is the first of January 1901";
  const DocInfoBlock* info = DocInfoRecord(CurrentFile());
  ASSERT_NE(info, nullptr);
  ASSERT_NE(static_cast<const char*>(info->texts[1]), nullptr);
  EXPECT_STREQ(info->texts[1], "Quarterly");
  ASSERT_NE(static_cast<const char*>(info->texts[3]), nullptr);
  EXPECT_STREQ(info->texts[3], "budget");

  // The target document gets what the source held.
  EXPECT_EQ(gw.textItem(target, 1720), "Quarterly");
  EXPECT_EQ(gw.textItem(target, 1712), "budget");
  EXPECT_DOUBLE_EQ(gw.number(target, "Amount"), 42.5);
  EXPECT_EQ(gw.time(target, "When"), (std::vector<int>{126, 12, 24, 10, 15, 30}));
  EXPECT_EQ(gw.text(target, "Title"), "Hello");
  EXPECT_EQ(gw.texts(target, "Items"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(gw.numbers(target, "Numbers"), (std::vector<double>{1, 2}));
  // The formula kept its cell from being changed, but the field is still copied from source to
  // target.
  EXPECT_DOUBLE_EQ(gw.number(target, "Locked"), 7);
  const std::vector<FldxTimeEntry> dates = gw.times(target, "Dates");
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(int(dates[1].year), 1);
  EXPECT_EQ(int(dates[1].month), 1);
  EXPECT_EQ(int(dates[1].day), 1);
  EXPECT_EQ(int(dates[1].hours), 6);
}

TEST_F(FieldExchange, AFieldTheSourceLacksEndsTheImport) {
  Table({"Amount", "Missing", "Later"});
  gw.setNumber(source, "Amount", 1);
  // The source does hold Later, so its empty cell and its absence from the target can come only
  // from the import having stopped at Missing, one row above.
  gw.setNumber(source, "Later", 3);
  ASSERT_EQ(Begin(Block()), OLE_OK);
  EXPECT_DOUBLE_EQ(Number(Cell(1, 0)), 1);
  EXPECT_EQ(CellContentClass(Cell(1, 2)), 0) << "rows after a missing field are not looked at";
  EXPECT_EQ(gw.type(target, "Later"), 0);
}

TEST_F(FieldExchange, TheTargetIsTheNamedRangeOfTheSameFileOrElseTheValueCell) {
  Table({"Named", "Number", "Elsewhere"});
  PutLabel(Cell(1, 0), "D4");
  ASSERT_EQ(CellPutNumber(Cell(1, 1), 5), 0);
  // Names a range, but in another file; the field then falls back to the value cell and overwrites
  // this label.
  PutLabel(Cell(1, 2), "<<OTHER.VW4>>A1");
  for (const char* n : {"Named", "Number", "Elsewhere"}) gw.setText(source, n, "T");
  ASSERT_EQ(Begin(Block()), OLE_OK);
  EXPECT_EQ(CellShown(Cell(3, 3)), "T");
  EXPECT_EQ(CellShown(Cell(1, 0)), "D4");
  EXPECT_EQ(CellShown(Cell(1, 1)), "T") << "a number in the value cell makes the cell itself the target";
  EXPECT_EQ(CellShown(Cell(1, 2)), "T") << "a range of another file is no target";
}

TEST_F(FieldExchange, ATableOfThreeColumnsExchangesNothing) {
  Table({"Amount", "Other"}, 3);
  gw.setNumber(source, "Amount", 4);
  // The block is still accepted: a table of the wrong width is no error, the fields are just
  // passed over.
  ASSERT_EQ(Begin(Block()), OLE_OK);
  EXPECT_EQ(CellContentClass(Cell(1, 0)), 0);
  EXPECT_EQ(gw.type(target, "Amount"), 0);
}

TEST_F(FieldExchange, RenderingTheNativeDataWritesTheWorksheetBack) {
  // More sheets than the one that gets a name, so that PageTitles below has some to leave out.
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(SheetNameSet(1, "Sales", 1, 0), 1);
  Table({"Amount", "Noon", "Empty", "Title", "Days"});
  ASSERT_EQ(CellPutNumber(Cell(1, 0), 12.25), 0);
  ASSERT_EQ(CellPutNumber(Cell(1, 1), 0.5), 0);
  PutLabel(Cell(1, 2), "F1..F3");
  PutLabel(Cell(1, 3), "Report");
  PutLabel(Cell(1, 4), "G1..G3");
  ASSERT_EQ(CellPutNumber(Cell(6, 0), 46388), 0);
  ASSERT_EQ(CellPutNumber(Cell(6, 1), 46389.75), 0);
  // The source gets Amount alone. The import therefore stops at Noon, the second row, and the
  // cells set above keep their values for the way back; the target's other fields can then be set
  // by hand after Begin().
  gw.setNumber(source, "Amount", 12.25);
  ASSERT_EQ(Begin(Block()), OLE_OK);
  // Fields the target holds keep their type; the others take it from the cells.
  gw.setTime(target, "Noon", 0, 0, 0, 1, 1, 100);
  gw.setNumbers(target, "Empty", {5, 6});
  gw.setTimes(target, "Days", {Entry(100, 1, 1, -1, -1, -1)});
  ASSERT_EQ(DocInfoSetText(CurrentFile(), 2, "Subject"), 0);

  ASSERT_EQ(Native(), OLE_OK);

  EXPECT_EQ(gw.textItem(target, 1718), "VLXWorksheet");
  EXPECT_EQ(gw.numberItem(target, 1708), 3);
  const int32_t bytes = gw.numberItem(target, 1710);
  EXPECT_GT(bytes, 0);
  // Kilobytes rounded to the nearest: 1500 bytes give 2012 / 1024 = 1, and 1536 give 2048 / 1024 =
  // 2.
  EXPECT_EQ(gw.numberItem(target, 1714), (bytes + 512) / 1024);
  EXPECT_EQ(gw.textItem(target, 1711), "Subject");
  EXPECT_EQ(gw.numberItem(target, 1706), 0);
  EXPECT_EQ(gw.texts(target, "PageTitles"), std::vector<std::string>{"Sales"})
      << "sheets known only by their letters are left out";
  EXPECT_EQ(gw.type(target, "Created"), kFldxTime);
  EXPECT_DOUBLE_EQ(gw.number(target, "Amount"), 12.25);
  // 0.5 is noon of no date.
  EXPECT_EQ(gw.time(target, "Noon"), (std::vector<int>{1, 1, 1, 12, 0, 0}));
  // A number list over cells without a value is the single number 0.
  EXPECT_EQ(gw.type(target, "Empty"), kFldxNumber);
  EXPECT_DOUBLE_EQ(gw.number(target, "Empty"), 0);
  EXPECT_EQ(gw.text(target, "Title"), "Report");
  const std::vector<FldxTimeEntry> days = gw.times(target, "Days");
  // G3 is empty and adds no entry. 46388 is 1 January 2027 at midnight; 46389.75 is the day after
  // at 0.75 * 24 = 18 hours, in year 127.
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(int(days[0].hours), -1) << "midnight where the list had a date alone stays a date";
  EXPECT_EQ(int(days[1].year), 127);
  EXPECT_EQ(int(days[1].hours), 18);
}

TEST_F(FieldExchange, OneExchangeAtATimeAndItEndsWithItsObject) {
  ASSERT_EQ(Begin(Block(0, 0x1234)), OLE_OK);
  uint16_t word = 0;
  // The word handed back is the one the block carried at offset 48.
  EXPECT_EQ(FieldExchangeActiveFor(-1, &word), 1);
  EXPECT_EQ(word, 0x1234);
  EXPECT_EQ(Begin(Block()), OLE_ERROR_FORMAT) << "a second block is refused while one is active";
  HANDLE h = 0;
  ASSERT_EQ(object->lpvtbl->GetData(object, OleGroupwareFormat(), &h), OLE_OK);
  ASSERT_EQ(GlobalSize(h), DWORD(kFldxDocInfoSize));
  FldxDocInfo info{};
  // The groupware format gives a copy the caller frees; it names the target, the document the
  // worksheet's side is written to.
  std::memcpy(&info, GlobalLock(h), sizeof info);
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(int(info.document), int(target));
  EXPECT_STREQ(info.mark, "Z5WFLDX");
  object->lpvtbl->Release(object);
  // Keeps TearDown from releasing the object a second time.
  object = nullptr;
  EXPECT_EQ(FieldExchangeActiveFor(-1, &word), 0);
  EXPECT_EQ(FieldExchangeStateExists(), 1) << "the library stays loaded";
  EXPECT_EQ(FieldExchangeTarget(), 0);
}

TEST_F(FieldExchange, ARefusingLibraryOrABlockTooShortLeavesNothingBehind) {
  gw.ready(0);
  EXPECT_EQ(Begin(Block()), OLE_ERROR_FORMAT);
  EXPECT_EQ(FieldExchangeStateExists(), 0);
  gw.ready(1);
  // The library is willing again, so this refusal comes from the length alone. The full block that
  // follows is accepted, which shows that neither refusal left an exchange active.
  EXPECT_EQ(Begin(Block(0, 0, 300)), OLE_ERROR_FORMAT);
  EXPECT_EQ(FieldExchangeObject(), nullptr);
  ASSERT_EQ(Begin(Block()), OLE_OK);
  EXPECT_NE(FieldExchangeObject(), nullptr);
}

TEST_F(FieldExchange, NoMemoryForTheBuffersRefusesTheBlock) {
  ASSERT_EQ(Begin(Block()), OLE_OK);  // the library is loaded
  // The release ends the first exchange but leaves the library loaded, so the failing allocation
  // below meets the exchange's buffers and not the loading. A new object is needed for the second
  // block.
  object->lpvtbl->Release(object);
  ASSERT_EQ(doc->methods->GetObject(reinterpret_cast<LPOLESERVERDOC>(doc), "", &object, &client), OLE_OK);
  gw.setTextItem(source, 1720, "Quarterly");
  MemTestFailAllocAfter(0);
  // The status is kept and checked later, so that allocation works again before the checks and
  // TearDown run.
  const OLESTATUS st = Begin(Block());
  MemTestFailAllocAfter(-1);
  EXPECT_EQ(st, OLE_ERROR_FORMAT);
  EXPECT_EQ(gw.textItem(target, 1720), "<none>");
  EXPECT_EQ(FieldExchangeObject(), reinterpret_cast<OleServerObject*>(object)) << "the object stays recorded";
}

TEST_F(FieldExchange, AFreshDocumentForgetsItsRevisions) {
  DocInfoBlock* info = DocInfoRecord(CurrentFile());
  ASSERT_NE(info, nullptr);
  // Values other than 0, so that the zeros expected below must come from the import.
  info->revisions = 7;
  info->editMinutes = 30;
  // The 2 goes to offset 44 of the block and marks the document as fresh; the other tests leave 0
  // there.
  ASSERT_EQ(Begin(Block(2)), OLE_OK);
  EXPECT_EQ(int(info->revisions), 0);
  EXPECT_EQ(int(info->editMinutes), 0);
  EXPECT_NE(uint32_t(info->created.date), 0u);
}

}  // namespace
