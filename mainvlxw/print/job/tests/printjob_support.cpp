/*
 * Supplies the print engine with a sheet held in maps and a device that writes its calls down as
 * text. Both are reached by plain function pointers, which carry no object, so the functions find
 * their data through the static current pointers that install sets. The engine's questions about
 * cells go through kFakeOps to the maps, and its drawing goes through the DeviceOps hooks to the
 * calls list, which joined turns into one string. PrintFixtureSet adds the format set and its
 * print ranges, and makes that set the current one for as long as it lives.
 */
#include "printjob_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fonttable.h"

FakeSheet* FakeSheet::current = nullptr;
LogDevice* LogDevice::current = nullptr;

namespace {

FakeSheet& fs() { return *FakeSheet::current; }

// A sheet outside 0 to sheets - 1 is refused with 1 and not recorded, so selected lists just the
// accepted sheets in the order they were asked for.
int fakeSelect(int sheet) {
  if (sheet < 0 || sheet >= fs().sheets) return 1;
  fs().selected.push_back(sheet);
  return 0;
}
int fakeHidden(int sheet) { return fs().hidden.count(sheet) ? 1 : 0; }
// Widths are in characters; fakeTextRoom turns them into page units with PrintScaleUnits. A column
// without an entry has the sheet's default width.
int fakeWidth(int sheet, int column) {
  auto it = fs().widths.find({sheet, column});
  return it == fs().widths.end() ? fs().defaultWidth : it->second;
}
uint16_t fakeHeight(int sheet, int row) {
  auto it = fs().heights.find({sheet, row});
  return it == fs().heights.end() ? fs().defaultHeight : it->second;
}
// The text handed out points into the map's own string, so it holds only until that cell's text is
// changed or the cell is removed. A missing cell is answered as all zero bytes, which leaves its
// text pointer null.
void fakeCell(int sheet, int column, int row, PrintCell* out) {
  auto it = fs().cells.find({sheet, column, row});
  if (it == fs().cells.end()) {
    std::memset(out, 0, sizeof *out);
    return;
  }
  *out = it->second.cell;
  out->text = it->second.text.c_str();
}
int fakeHasRecord(int sheet) { return sheet < fs().sheets ? 1 : 0; }
const uint8_t* fakeBits(int sheet) { return sheet >= 0 && sheet < kSheetCount ? fs().breakBits[sheet] : nullptr; }
const char* fakeZero(int) { return fs().zero; }
// Only the bits under kRowHeightPoints are answered here, while fakeHeight returns its value
// whole.
int fakeDefaultRow() { return fs().defaultHeight & kRowHeightPoints; }

// The room of a text: its own width and the empty cells after it.
int16_t fakeTextRoom(int sheet, int column, int row, int16_t width) {
  int room = width;
  // The walk ends at the first cell present in the map, even one without text, or at the sheet's
  // last column.
  for (int c = column + 1; c < kColumnCount && !fs().cells.count({sheet, c, row}); ++c)
    room += PrintScaleUnits(int16_t(fakeWidth(sheet, c)));
  // The sum is kept in an int because many wide columns can pass 16 bits; it is capped at 32767
  // before it is narrowed.
  return int16_t(std::min(room, 32767));
}
// A value too wide for its characters shows as stars.
void fakeValueText(int sheet, int column, int row, int width, char* out, int size) {
  auto it = fs().cells.find({sheet, column, row});
  std::string text = it == fs().cells.end() ? "" : it->second.text;
  // A text of five characters in a width of three becomes "***". A negative width counts as zero
  // and gives an empty text.
  if (int(text.size()) > width) text.assign(size_t(std::max(width, 0)), '*');
  std::snprintf(out, size_t(size), "%s", text.c_str());
}

// The entries are matched by position, so their order must follow the members of PrintSheetOps.
const PrintSheetOps kFakeOps = {fakeSelect, fakeHidden, fakeWidth, fakeHeight, fakeCell, fakeHasRecord,
                                fakeBits,   fakeZero,   fakeDefaultRow, fakeTextRoom, fakeValueText,
                                nullptr};  // the tests set the working sheet themselves

void log(const std::string& s) {
  // With no device current the call is dropped, so a hook that only logs can run without one.
  if (LogDevice::current) LogDevice::current->calls.push_back(s);
}
std::string n(int v) { return std::to_string(v); }

// There is room for one saved table. A second install before remove would save the recording hooks
// over the real ones.
DeviceOps g_saved;

}  // namespace

void FakeSheet::label(int sheet, int column, int row, char prefix, const std::string& text) {
  Cell& c = cells[{sheet, column, row}];
  c.cell.kind = kContentLabel;
  c.cell.prefix = prefix;
  c.text = text;
}

// The value and the text shown are set apart from each other: nothing here formats the number, so
// a test gives both.
void FakeSheet::number(int sheet, int column, int row, double value, const std::string& text, uint8_t flags) {
  Cell& c = cells[{sheet, column, row}];
  c.cell.kind = kContentNumber;
  c.cell.value = value;
  c.cell.flags = flags;
  c.text = text;
}

void FakeSheet::error(int sheet, int column, int row, uint8_t flags) {
  Cell& c = cells[{sheet, column, row}];
  c.cell.kind = kContentErr;
  c.cell.flags = flags;
  c.text = "ERR";
}

// Asking for the style of a missing cell creates it. A cell made that way is blank, yet it ends
// the room that fakeTextRoom counts for a text to its left.
PrintCellStyle& FakeSheet::style(int sheet, int column, int row) { return cells[{sheet, column, row}].cell.style; }

// Only the pointer is kept, so the sheet has to outlive the jobs that read it.
void FakeSheet::install() {
  current = this;
  PrintSheetOpsSet(&kFakeOps);
}

// Saves the whole table and then replaces its hooks one by one. The lambdas capture nothing, since
// they must convert to plain function pointers; they reach the counters through current. Hooks
// that log nothing still answer 0, so the engine's calls to them succeed without adding lines.
void LogDevice::install() {
  current = this;
  g_saved = Ops();
  DeviceOps& o = Ops();
  o.windowBegin = [] { return 0; };
  o.graphicsInit = [](int16_t, int16_t, int16_t) { return 0; };
  o.graphicsReset = [](int16_t keep) { log("reset " + n(keep)); return 0; };
  o.graphicsSave = [] { log("save"); return 0; };
  o.graphicsRestore = [] { log("restore"); return 0; };
  o.rectMap = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) {
    log("rectmap " + n(a) + " " + n(b) + " " + n(c) + " " + n(d) + " " + n(f));
    return 0;
  };
  o.kindChoose = [] { return 0; };
  o.translate = [](int16_t dx, int16_t dy) { log("translate " + n(dx) + " " + n(dy)); return 0; };
  o.scale = [](int16_t a, int16_t b, int16_t c, int16_t d) {
    log("scale " + n(a) + " " + n(b) + " " + n(c) + " " + n(d));
    return 0;
  };
  o.concat = [](const int32_t*) { return 0; };
  o.clipRestore = [] { log("cliprestore"); return 0; };
  o.clipSet = [](int16_t a, int16_t b, int16_t c, int16_t d) {
    log("clip " + n(a) + " " + n(b) + " " + n(c) + " " + n(d));
    return 0;
  };
  o.chartOp = [](int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.rectangle = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) {
    log("rect " + n(a) + " " + n(b) + " " + n(c) + " " + n(d) + " " + n(f));
    return 0;
  };
  o.arrowhead = [](int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.point = [](int16_t, int16_t) { return 0; };
  o.curveTo = [](int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.unitSize = [](int16_t, int16_t) { return 0; };
  o.lineUnit = [] { log("lineunit"); return 0; };
  o.marker = [](int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.text = [](int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign, int16_t width,
              int16_t, int16_t attrs, char* text) {
    log("text f" + n(font) + " " + n(x) + "," + n(y) + " c" + n(colour) + " j" + n(just) + " v" + n(valign) + " w" +
        n(width) + " a" + n(attrs) + " '" + text + "'");
    return 0;
  };
  o.pageBegin = [](const char*, const uint8_t*, int16_t w, int16_t h) {
    ++current->pageBegins;
    log("pagebegin " + n(w) + " " + n(h));
    return 0;
  };
  o.pageEnd = [] {
    ++current->pageEnds;
    log("pageend");
    // The answer is the test's to choose, so a case can make the end of a page report something
    // other than 0.
    return current->pageEndAnswer;
  };
  o.documentEnd = [] {
    ++current->documentEnds;
    log("docend");
    return 0;
  };
  o.pathNew = [] { return 0; };
  o.pathPaint = [](int16_t) { return 0; };
  o.pathClose = [] { return 0; };
  o.moveTo = [](int16_t x, int16_t y) { log("move " + n(x) + "," + n(y)); return 0; };
  o.lineTo = [](int16_t x, int16_t y) { log("line " + n(x) + "," + n(y)); return 0; };
  // Attribute changes are recorded only while logAttributes is set, which lets a case keep them
  // out of the lines it compares.
  o.setBackground = [](int16_t c) { if (current->logAttributes) log("bg " + n(c)); return 0; };
  o.setFill = [](int16_t c) { if (current->logAttributes) log("fill " + n(c)); return 0; };
  o.setPattern = [](int16_t p) { if (current->logAttributes) log("pattern " + n(p)); return 0; };
  o.setLine = [](int16_t c) { if (current->logAttributes) log("linecolour " + n(c)); return 0; };
  o.setLineStyle = [](int16_t s) { if (current->logAttributes) log("linestyle " + n(s)); return 0; };
  o.setLineWidth = [](int16_t) { return 0; };
  o.kindSelect = [](int16_t) { return 0; };
  o.axisSet = [](int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.axisDefault = [](int16_t) { return 0; };
  o.fontDefine = [](int16_t e, int16_t size, int16_t second, int16_t cls, const char* face) {
    log("font " + n(e) + " " + n(size) + " " + n(second) + " " + n(cls) + " '" + (face ? face : "") + "'");
    return 0;
  };
  o.picture = [](int16_t, const void*, uint32_t) { return 0; };
  o.drawOp = [](int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; };
  o.object = [](int16_t, const void*, uint32_t) { return 0; };
}

void LogDevice::remove() {
  Ops() = g_saved;
  current = nullptr;
}

// The filter is a prefix, not a whole word: "rect" also picks up the "rectmap" lines, while an
// empty filter takes every call.
std::string LogDevice::joined(const std::string& filter) const {
  std::string out;
  for (const std::string& c : calls)
    if (filter.empty() || c.rfind(filter, 0) == 0) out += c + "\n";
  return out;
}

PrintFixtureSet::PrintFixtureSet() {
  FormatSetInit(&set);
  // The list holds pointers into this vector; reserving the full number up front keeps them from
  // moving while ranges are added.
  ranges.reserve(kPrintRangesMax);
  set.printRanges = list;
  CurrentFormatSet = &set;
  FormatDefaultsCopy();
}

PrintFixtureSet::~PrintFixtureSet() {
  PageBreakListsFree();
  // The display keeps state per format set once a page has ended; making and
  // freeing a font table lets it drop that state.
  set.fontTable = nullptr;
  // The font table pointer is cleared first, so the table made and freed here is a new one.
  if (FontTableCreate(&set)) FontTableFree(&set);
  CurrentFormatSet = nullptr;
}

// Each corner is given as column, sheet, row, so (0, 0, 0, 3, 0, 120) is columns A to D, rows 1 to
// 121 of the first sheet.
void PrintFixtureSet::addRange(int c0, int s0, int r0, int c1, int s1, int r1) {
  RangeDesc d{kRangeDescType, kRdBuilt, MakeCellAddr(unsigned(c0), unsigned(s0), unsigned(r0)),
              MakeCellAddr(unsigned(c1), unsigned(s1), unsigned(r1))};
  ranges.push_back(d);
  for (size_t i = 0; i < ranges.size(); ++i) list[i] = &ranges[i];
  // The list ends with a null entry, for which the array has one place more than kPrintRangesMax;
  // adding more ranges than that would run past it.
  list[ranges.size()] = nullptr;
}
