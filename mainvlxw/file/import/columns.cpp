// Importing a text file whose columns are lined up with blanks (a report
// printed to a file). The file is taken block by block; a block ends at a
// form feed that starts a line or at the sheet's last row. Each line of a
// block is cut into blank-separated tokens; neighbouring lines whose layouts
// score alike are merged into bands; the band whose fields best describe
// columns gives a grid of sheet columns, and a second reading of the block
// puts every line's pieces into the grid's cells.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "fileops.h"
#include "fileopen.h"
#include "mbcs.h"
#include "pointermove.h"
#include "settings.h"
#include "textimport.h"
#include "view.h"

namespace {

// TextImportColumns drives the work and reads each block twice. ColumnsBlockRead fills line
// records whose fields lie one record after the other in a shared, growing table; the band
// routines then merge records in place, marking the absorbed ones inactive. BandChoose picks the
// model record and ColumnGridBuild turns it into positions and widths, which BlockPlaceLines needs
// when it reads the lines again. TextImportState carries the line buffer, the tuning values, the
// widths and the target cell between the steps, so the settings must be loaded before anything is
// scored.
constexpr const char* kSection = "Text Import";
struct TuningKey {
  const char* key;
  int16_t dflt;
};
// TextImportSettings stores these by position and T reads them by ColumnTuningKey, so the order
// here has to be that of the enum.
constexpr TuningKey kTuning[12] = {
    {"BandBreak", 710}, {"LineCompare", 10}, {"WordCount", 1},   {"OneSpace", 2},
    {"MultiSpace", 10}, {"LeftOrRight", 15}, {"LeftAndRight", 18}, {"River", 12},
    {"Bay", -30},       {"Center", 1},       {"Overlap", -1},      {"Island", -3},
};
// Stands for a field past the end of a list; no token start is larger, so std::min picks the other
// list's field.
constexpr int32_t kNone = kFieldNone;
constexpr int kGridColumns = 256;
constexpr int kJoinWidestColumns = 511;
constexpr uint16_t kModeExpandTabs = 0;
constexpr uint8_t kKindScientific = 0x10;
constexpr uint8_t kKindBits = 0x70;
constexpr uint16_t kMinStartReset = 9999;
constexpr size_t kNumberHead = 128;

int16_t T(ColumnTuningKey k) { return TextImportState->tuning[k]; }

bool IsText(const ImportFieldRec& f) { return (f.flags & kFieldText) != 0; }
int32_t LastColumn(const ImportFieldRec& f) { return int32_t(f.start) + int32_t(f.width) - 1; }

// The pointer holds only until FieldTableGrow moves the table, so it must be fetched again after
// fields are written.
ImportFieldRec* FieldsOf(const ImportLineRec* r, const FieldTable* t) { return t->records + r->firstField; }

uint16_t NextActive(const ImportLineRec* lines, uint16_t count, uint16_t after) {
  for (uint32_t i = uint32_t(after) + 1; i < count; ++i)
    if (lines[i].active) return uint16_t(i);
  return count;
}

// The display width of a character.
int CharColumns(MbcsChar c) { return c >= 0x8000 ? 2 : 1; }

// Characters are compared upper-cased; one without an upper form stays.
MbcsChar Upper(MbcsChar c) {
  const uint16_t u = CharCodeUpper(c);
  return u == kNoUpperForm ? c : MbcsChar(u);
}

bool BlankAt(const char* p) { return *p != 0 && CharClassTest(CharAt(p), 4) != 0; }

int WriteField(ImportLineRec* record, uint16_t index, const ImportFieldRec& f, FieldTable* table) {
  while (table->capacity - record->firstField <= index)
    if (int e = FieldTableGrow(table)) return e;
  table->records[record->firstField + index] = f;
  return 0;
}

// The counter is the column after the token: start 5 and counter 9 give width 4. A two-column
// blank sets the dot flag as a full stop does, because the first join rule in BandChoose bridges a
// gap of two columns only with that flag.
void CloseToken(ImportFieldRec& f, int32_t counter, MbcsChar last, bool wideBlank) {
  f.width = uint16_t(counter - f.start);
  if (f.width == 1) f.flags |= kFieldOneWide;
  if (last == '.' || wideBlank) f.flags |= kFieldDot;
  else if (last == ':') f.flags |= kFieldColon;
}

// The first record that follows `from` and is active, or the count.
struct Walk {
  // Past the end of the list S and E give kNone, H and C give 0, so two lists of unequal length
  // can be walked together.
  const ImportFieldRec* f;
  uint16_t n;
  int32_t S(uint16_t i) const { return i < n ? int32_t(f[i].start) : kNone; }
  int32_t E(uint16_t i) const { return i < n ? std::max(LastColumn(f[i]), int32_t(f[i].start)) : kNone; }
  int H(uint16_t i) const { return i < n ? (f[i].flags >> 4) & 3 : 0; }
  int32_t C(uint16_t i) const { return i < n ? int32_t(f[i].count) : 0; }
};

bool Contains(int32_t aS, int32_t aE, int32_t bS, int32_t bE) {
  return (bS <= aS && bE >= aE) || (bS >= aS && bE <= aE);
}

int16_t Score(const ImportLineRec* a, const ImportLineRec* b, const FieldTable* t) {
  return LinePairScore(a, b, t);
}

// The pieces of the text between two display columns.
const char* SkipColumns(const char* text, int32_t columns) {
  // A wide character that straddles the wanted column is skipped whole, so the result may lie one
  // column further.
  int32_t at = 0;
  const char* p = text;
  while (*p != 0 && at < columns) {
    const char* q = p;
    at += CharColumns(CharReadNext(&q));
    p = q;
  }
  return p;
}

const char* CutColumns(const char* from, int32_t columns) {
  int32_t at = 0;
  const char* p = from;
  while (*p != 0) {
    const char* q = p;
    const int w = CharColumns(CharReadNext(&q));
    if (at + w > columns) break;
    at += w;
    p = q;
  }
  return p;
}

int32_t Columns(const char* text) {
  int32_t n = 0;
  for (const char* p = text; *p != 0;) n += CharColumns(CharReadNext(&p));
  return n;
}

// Bundles the buffers of one import. TextImportColumns frees them; the helpers only borrow them,
// though growing the table replaces its records.
struct Block {
  ImportLineRec* lines;
  FieldTable table;
  uint16_t* positions;
  unsigned startColumn;
};

// Finds the grid column for one piece of a line, stores the piece there and moves the target one
// cell on. The search starts at the target's column, so the pieces of a line go strictly
// rightwards and do not overwrite one another.
int FieldPlaceInColumn(unsigned base, const char* line, const ImportFieldRec& field, const uint16_t* positions) {
  TextImportStateRec& s = *TextImportState;
  int e = int(CellAddrColumn(s.target)) - int(base);
  if (e < 0) e = 0;
  const char* from = SkipColumns(line, field.start);
  const char* to = CutColumns(from, field.width);
  if (to == from) return 0;
  std::vector<char> piece(from, to);
  piece.push_back(0);
  char* text = piece.data();
  char* trimmed = TextTrim(text);
  if (*trimmed == 0) return 0;
  const int32_t withLead = Columns(text);
  const int32_t trimmedLength = Columns(trimmed);
  uint16_t flags = 0;
  if (withLead == int32_t(field.width)) flags |= kAlignRight;
  if (trimmed == text) flags |= kAlignLeft;
  // Twice withLead less trimmedLength is the text with its lead on both sides: width 10, withLead
  // 6 and trimmedLength 3 give 9, which is within 1 and counts as centred.
  if (std::abs(int32_t(field.width) - (2 * withLead - trimmedLength)) <= 1) flags |= kAlignCentre;
  auto middle = [&](int col) {
    return col < kGridColumns - 1 ? (int32_t(positions[col]) + int32_t(positions[col + 1]) + 1) / 2
                                  : int32_t(positions[col]) + 4;
  };
  int32_t mid = middle(e);
  const int32_t fieldMiddle = int32_t(field.start) + (int32_t(field.width) + 1) / 2;
  const bool rightOnly = (flags & (kAlignRight | kAlignLeft)) == kAlignRight;
  // With positions 0, 10 and 20, a field at 12 of width 6 has its middle at 15. It moves to column
  // 1, as 10 is not past 15 and 12 is past the midpoint 5, and stays there, as 20 is past 15. A
  // piece that is only right-aligned may move on without reaching the midpoint.
  while (e < kGridColumns - 2 && int32_t(positions[e + 1]) <= fieldMiddle &&
         (int32_t(field.start) >= mid || rightOnly)) {
    ++e;
    mid = middle(e);
  }
  if (e > kGridColumns - 1) e = kGridColumns - 1;
  const unsigned column = base + unsigned(e);
  // A piece beyond the sheet's last column is not written over column 0.
  if (column > unsigned(kColumnCount - 1)) return kMsgImportPastEdge;
  s.target = MakeCellAddr(column, CellAddrSheet(s.target), CellAddrRow(s.target));
  uint8_t kind = kImportKindLabel;
  if (int r = ImportValueStore(text, flags, s.target, &kind, 1)) return r;
  if (kind != kImportKindLabel) {
    int32_t minimum = 0;
    if ((kind & kKindBits) == kKindScientific) {
      const int32_t d = kind & 0x0F;
      minimum = d > 2 ? d + 4 : 6;
    }
    // Widths are only raised here, and only for values, to the text's length plus one or the
    // minimum; a label leaves the width as the grid set it.
    if (int32_t(s.widths[e]) < trimmedLength + 1 || int32_t(s.widths[e]) < minimum)
      s.widths[e] = uint16_t(std::max(trimmedLength + 1, minimum));
  }
  const unsigned next = base + unsigned(e) + 1;
  // The piece is already stored when this message is returned; BlockPlaceLines drops the message
  // if no field follows.
  if (next > unsigned(kColumnCount - 1)) return kMsgImportPastEdge;
  s.target = MakeCellAddr(next, CellAddrSheet(s.target), CellAddrRow(s.target));
  return 0;
}

// The best pair's merge and the rescan: *score the best remaining score,
// *merged whether two records became one; 0 or the merge's message. A score
// may be below 0 (a pair that fits badly), so it never carries the message.
int BandMergeBest(uint16_t count, uint16_t* best, Block& b, bool* merged, int16_t* score) {
  ImportLineRec* lines = b.lines;
  const uint16_t k = *best;
  *merged = false;
  *score = 0;
  uint16_t scan = count;
  const uint16_t j = k < count ? NextActive(lines, count, k) : count;
  if (k < count && lines[k].score >= T(kTuneBandBreak) && j < count) {
    if (int e = BandMergeFields(&lines[k], &lines[j], &b.table)) return e;
    *merged = true;
    // The merge has changed record k's fields, so the scores on both sides are taken again: k with
    // the next active record, and the record before with k. The next record's link must point to
    // k, as its old neighbour is no longer active.
    const uint16_t after = NextActive(lines, count, k);
    if (after < count) {
      lines[k].score = Score(&lines[k], &lines[after], &b.table);
      lines[after].previous = k;
    } else {
      // No record follows: no pair to score.
      lines[k].score = 0;
    }
    if (lines[k].previous != kFieldNone) {
      const uint16_t p = lines[k].previous;
      lines[p].score = Score(&lines[p], &lines[k], &b.table);
    }
  } else {
    // Without a merge the next search stays below k, so the caller gets a different pair or stops.
    scan = k;
  }
  // Record 0 is never the lower half of a pair, so it stays active and can serve as the starting
  // value.
  int16_t bestScore = lines[0].score;
  uint16_t bestIndex = 0;
  // A score of one and a half times BandBreak, 1065 with the default 710, is taken at once instead
  // of looking for a better one.
  const int32_t enough = int32_t(T(kTuneBandBreak)) + T(kTuneBandBreak) / 2;
  for (int32_t m = 1; m <= int32_t(scan) - 2; ++m) {
    if (lines[m].active && lines[m].score >= bestScore && FieldMaxCount(&lines[m], &b.table) > 0) {
      bestScore = lines[m].score;
      bestIndex = uint16_t(m);
    }
    if (bestScore >= enough) break;
  }
  *best = bestIndex;
  *score = bestIndex < count ? bestScore : 0;
  return 0;
}

// Merges neighbouring active records whose fields can be interleaved, whatever their score. Both
// lists are walked at once, and the records are merged only if both walks reach the end.
int BandInterleavePass(uint16_t count, Block& b) {
  ImportLineRec* lines = b.lines;
  uint16_t r = count > 0 && lines[0].active ? 0 : NextActive(lines, count, 0);
  while (r < count) {
    const uint16_t s = NextActive(lines, count, r);
    if (s >= count) break;
    const Walk R{FieldsOf(&lines[r], &b.table), lines[r].fieldCount};
    const Walk S{FieldsOf(&lines[s], &b.table), lines[s].fieldCount};
    uint16_t f = 0, k = 0;
    while (f < R.n || k < S.n) {
      const int32_t rS = R.S(f), rE = R.E(f), sS = S.S(k), sE = S.E(k);
      const int32_t rN = R.S(uint16_t(f + 1)), sN = S.S(uint16_t(k + 1));
      const int32_t rP = f > 0 ? LastColumn(R.f[f - 1]) + 1 : 0;
      const int32_t sP = k > 0 ? LastColumn(S.f[k - 1]) + 1 : 0;
      // A field fits if at least one blank column parts it from the other list's previous and next
      // fields; it may overlap the current one. With rE at 4 the next field must start at 6 or
      // later. Column 0 is let through separately, since no blank can come before it. A finished
      // list gives kNone and never fits.
      const bool rFits = (rS > sP || (rS == 0 && sP == 0)) && sN - 1 > rE;
      const bool sFits = (sS > rP || (sS == 0 && rP == 0)) && rN - 1 > sE;
      if (!rFits && !sFits) break;
      if (rFits) ++f;
      if (sFits) ++k;
    }
    if (f >= R.n && k >= S.n) {
      if (int e = BandMergeFields(&lines[r], &lines[s], &b.table)) return e;
      continue;   // the record again, with its new neighbour
    }
    r = s;
  }
  return 0;
}

// Joins words within each active record into wider fields, writes them back, and returns the index
// of the record best suited as the grid, or -1. Joined fields may interleave where the single
// words did not, which is why the caller runs BandInterleavePass again afterwards.
int BandChoose(uint16_t count, Block& b) {
  TextImportStateRec& st = *TextImportState;
  int bestScore = 0;
  int chosen = -1;
  for (uint16_t i = 0; i < count; ++i) {
    ImportLineRec& rec = b.lines[i];
    if (!rec.active || rec.fieldCount == 0) continue;
    ImportFieldRec* f = FieldsOf(&rec, &b.table);
    std::vector<ImportFieldRec> out;
    out.reserve(rec.fieldCount);
    out.push_back(f[0]);
    int h = 0;
    for (uint16_t c = 1; c < rec.fieldCount; ++c) {
      ImportFieldRec& P = out.back();
      const ImportFieldRec& C = f[c];
      const int32_t gapPC = int32_t(C.start) - (int32_t(P.start) + int32_t(P.width));
      const bool last = c + 1 >= rec.fieldCount;
      const int32_t gapCN = last ? 0 : int32_t(f[c + 1].start) - (int32_t(C.start) + int32_t(C.width));
      // Words a blank apart are taken as running text only if the second was seen on a single
      // line; a higher count hints at a column and keeps it apart.
      const bool join1 = IsText(C) && IsText(P) && C.count == 1 &&
                         (gapPC == 1 || ((P.flags & kFieldDot) && gapPC <= 2));
      const bool join2 = (last || (gapCN == 1 && IsText(f[c + 1])) || gapCN >= 2) && gapPC == 1 && IsText(P) &&
                         !(P.flags & kFieldColon) && C.count == 1;
      // A one-column text seen once is joined to whatever follows, however wide the gap.
      const bool join3 = IsText(P) && P.width == 1 && P.count == 1;
      if (join1 || join2 || join3) {
        const int32_t width = LastColumn(C) - int32_t(P.start) + 1;
        if (width > kJoinWidestColumns) continue;   // C is left out
        P.width = uint16_t(width);
        P.count = std::max(P.count, C.count);
        P.flags = uint8_t((P.flags & ~kFieldOneWide) | (C.flags & (kFieldDot | kFieldColon)));
      } else {
        out.push_back(C);
        if (C.flags & kFieldOneWide) ++h;
      }
    }
    // Joining never lengthens the list, so it fits back into the record's own place.
    std::copy(out.begin(), out.end(), f);
    rec.fieldCount = uint16_t(out.size());
    const int H = int(out.size());
    const uint16_t m = FieldMaxCount(&rec, &b.table);
    if (f[0].start < st.minStart) st.minStart = f[0].start;
    const int32_t firstLast = LastColumn(f[0]);
    // Once set, maxEnd grows only through first fields that overlap it: at 8, a first field 5..9
    // raises it to 10, while one starting at 8 changes nothing.
    if (st.maxEnd == 0 || (int32_t(st.maxEnd) > int32_t(f[0].start) && int32_t(st.maxEnd) <= firstLast))
      st.maxEnd = uint16_t(firstLast + 1);
    // The score is the number of fields, less the one-wide ones after the first, plus the rounded
    // natural logarithm of the highest count: 5 fields, 1 of them one-wide, with a highest count
    // of 20 score 4 + 3 = 7. A record whose highest count is 1 is passed over, and the first
    // record wins a tie.
    if (H != h && m > 1) {
      const int score = H - h + int(std::lround(std::log(double(m))));
      if (score > 0 && score > bestScore) {
        bestScore = score;
        chosen = i;
      }
    }
  }
  return chosen;
}

void ColumnGridBuild(const ImportLineRec* chosen, Block& b) {
  TextImportStateRec& st = *TextImportState;
  uint16_t* pos = b.positions;
  uint16_t* width = st.widths;
  const int D = DefaultColWidthGet() & 0xFF;
  if (chosen == nullptr || chosen->fieldCount == 0) {
    const int sheet = CurrentSheet();
    pos[0] = 0;
    width[0] = uint16_t(SheetColumnWidthSum(sheet, 0, 1));
    for (int k = 1; k < kGridColumns; ++k) {
      width[k] = uint16_t(SheetColumnWidthSum(sheet, k, 1));
      pos[k] = uint16_t(pos[k - 1] + width[k]);
    }
    return;
  }
  const ImportFieldRec* f = FieldsOf(chosen, &b.table);
  const int e = (st.minStart > f[0].start || LastColumn(f[0]) + 1 > int32_t(st.maxEnd)) ? 1 : 0;
  const int n = std::min(int(chosen->fieldCount), kGridColumns - e);
  for (int j = 0; j < n; ++j) {
    pos[e + j] = f[j].start;
    uint16_t w = uint16_t(f[j].width + 1);
    // Wide text is narrowed by a fifth: width 30 becomes 31 with its blank and then 25. Values
    // keep their full width.
    if (w > 25 && IsText(f[j])) w = uint16_t(w - w / 5);
    width[e + j] = w;
  }
  // Columns past the chosen fields lie the default width apart; their width of 0 stays unless
  // FieldPlaceInColumn puts a value there.
  for (int k = e + n; k < kGridColumns; ++k) {
    pos[k] = uint16_t(k > 0 ? pos[k - 1] + D : 0);
    width[k] = 0;
  }
}

// Follows the line records while reading the block again, so the caller must first set the file
// position, the line-end state and the target back to the block's start.
int BlockPlaceLines(uint16_t count, Block& b, FileHandleRec* file) {
  TextImportStateRec& s = *TextImportState;
  int result = 0;
  uint16_t current = 0;
  uint32_t lineNumber = 0;
  while (result == 0 && current < count) {
    uint16_t pageBreak = 0, length = 0;
    result = ImportLineRead(file, kImportLineMax, &pageBreak, kModeExpandTabs, nullptr, &length, s.line);
    if (result != 0 || pageBreak) break;
    if (length > 0) {
      while (current < count && uint32_t(b.lines[current].lineNumber) + b.lines[current].rows <= lineNumber)
        current = NextActive(b.lines, count, current);
      if (current >= count) break;
      const ImportLineRec& rec = b.lines[current];
      const ImportFieldRec* f = FieldsOf(&rec, &b.table);
      const size_t bytes = std::strlen(s.line);
      for (uint16_t i = 0; i < rec.fieldCount && result == 0; ++i) {
        if (bytes > f[i].start) result = FieldPlaceInColumn(b.startColumn, s.line, f[i], b.positions);
        // On a line's last field the edge message is dropped and the next line goes on; earlier in
        // a line it ends the placing.
        if (result == kMsgImportPastEdge && i + 1 == rec.fieldCount) result = 0;
      }
    }
    // Blank lines come here too and so keep their row in the sheet. The row stops at 0xFFFF.
    s.target = MakeCellAddr(b.startColumn, CellAddrSheet(s.target), std::min(CellAddrRow(s.target) + 1, 0xFFFFu));
    ++lineNumber;
  }
  return result;
}

}  // namespace

void TextImportSettings(TextImportStateRec* state) {
  for (int i = 0; i < 12; ++i) state->tuning[i] = IniGetInt(kSection, kTuning[i].key, kTuning[i].dflt);
}

// Adds one step of zeroed records. On failure the old table is left as it was and still belongs to
// the caller; on success earlier pointers into it are dead.
int FieldTableGrow(FieldTable* table) {
  const uint32_t capacity = table->capacity + kFieldTableStep;
  if (capacity > kFieldTableMax) return kMsgImportNoMemory;
  auto* grown = new (std::nothrow) ImportFieldRec[capacity]();
  if (grown == nullptr) return kMsgImportNoMemory;
  if (table->records != nullptr) std::memcpy(grown, table->records, size_t(table->capacity) * sizeof *grown);
  delete[] table->records;
  table->records = grown;
  table->capacity = capacity;
  if (TextImportState != nullptr) TextImportState->fieldCapacity = capacity;
  return 0;
}

uint16_t FieldMaxCount(const ImportLineRec* record, const FieldTable* table) {
  uint16_t m = 0;
  const ImportFieldRec* f = FieldsOf(record, table);
  for (uint16_t i = 0; i < record->fieldCount; ++i) m = std::max(m, f[i].count);
  return m;
}

// Measures fields in display columns, not bytes, and writes them from the record's firstField on.
// The table may move meanwhile, so pointers into it must not be kept across the call.
int LineTokenize(ImportLineRec* record, const char* text, FieldTable* table) {
  int32_t counter = 0;
  uint16_t index = 0;
  bool inToken = false;
  ImportFieldRec token{};
  MbcsChar last = 0;
  const char* p = text;
  while (*p != 0) {
    const char* at = p;
    const MbcsChar raw = CharReadNext(&p);
    const int w = CharColumns(raw);
    const bool blank = CharClassTest(raw, 4) != 0;
    const MbcsChar c = Upper(raw);
    if (inToken) {
      if (blank) {
        CloseToken(token, counter, last, w == 2);
        if (int e = WriteField(record, index++, token, table)) return e;
        inToken = false;
      } else {
        last = c;
      }
    } else if (!blank) {
      token = ImportFieldRec{};
      token.count = 1;
      token.start = uint16_t(std::min<int32_t>(counter, kNone));
      // A lone line agrees with itself, so these three flags start set; BandMergeFields keeps them
      // only while both sides have them.
      token.flags = kFieldSameStart | kFieldContains | kFieldSameEnd;
      // The number reader sees the token's start only: a long line is not
      // read again for every token.
      char head[kNumberHead + 1];
      const size_t headBytes = strnlen(at, kNumberHead);
      std::memcpy(head, at, headBytes);
      head[headBytes] = 0;
      uint8_t kind = kImportKindLabel;
      const int n = ImportNumberRead(0, &kind, head);
      // A number counts only if a blank or the end of the text follows it; otherwise the whole
      // token is text.
      if (n > 0 && kind != kImportKindLabel && kind != kImportKindPartial && (at[n] == 0 || BlankAt(at + n))) {
        // The number's bytes and nothing more.
        token.kind = kind;
        int32_t columns = w;
        const char* q = p;
        while (q < at + n) columns += CharColumns(CharReadNext(&q));
        MbcsChar end = c;
        for (const char* r = at; r < at + n;) end = Upper(CharReadNext(&r));
        p = at + n;
        // The number is stepped over whole, and its columns are added here because the continue
        // passes by the addition at the loop's end.
        counter += columns;
        last = end;
        inToken = true;
        continue;
      }
      token.kind = kImportKindLabel;
      token.flags |= kFieldText;
      inToken = true;
      last = c;
    }
    counter += w;
  }
  if (inToken) {
    CloseToken(token, counter, last, false);
    if (int e = WriteField(record, index++, token, table)) return e;
  }
  // This closing record is not counted in fieldCount, so the next line's first field is written
  // over it.
  ImportFieldRec end{};
  end.start = kFieldNone;
  end.width = kFieldNone;
  if (int e = WriteField(record, index, end, table)) return e;
  record->fieldCount = index;
  return 0;
}

// Walks both lines from left to right, adding points where edges and gaps line up and taking them
// off where they clash. With the default settings two lines with a single field at 0..4 give a
// step of (18 + 1) * 10 * 2 = 380, a mean of 190 over 2 fields and an extent of 20, so the score
// is 20 + 2 + 950 + 100 = 1072.
int16_t LinePairScore(const ImportLineRec* upper, const ImportLineRec* lower, const FieldTable* table) {
  const Walk A{FieldsOf(upper, table), upper->fieldCount};
  const Walk B{FieldsOf(lower, table), lower->fieldCount};
  const int32_t island = T(kTuneIsland), center = T(kTuneCenter), overlap = T(kTuneOverlap);
  int32_t sum = 0;
  uint16_t i = 0, j = 0;
  while (i < A.n || j < B.n) {
    const int32_t aS = A.S(i), aE = A.n > i ? LastColumn(A.f[i]) : kNone;
    const int32_t bS = B.S(j), bE = B.n > j ? LastColumn(B.f[j]) : kNone;
    const int32_t aN = A.S(uint16_t(i + 1)), bN = B.S(uint16_t(j + 1));
    int32_t gap = std::max(aS, bS) - std::min(aE, bE) - 1;
    bool F = false, R = false, G = false;
    int H = 0;
    int32_t I = 0;
    int32_t base;
    if (gap > 0) {
      base = island;
      F = true;
      G = std::min(aN, bN) == std::max(aS, bS);
      H = bE < aE ? A.H(uint16_t(i + 1)) : B.H(uint16_t(j + 1));
    } else {
      // A positive d means blank columns run down through both lines after the two fields; ends or
      // following starts that line up raise the value.
      const int32_t d = std::min(aN, bN) - std::max(aE, bE) - 1;
      F = d > 0;
      if (F) {
        gap = d;
        R = aE == bE;
        G = aN == bN;
        H = bE < aE ? A.H(uint16_t(i + 1)) : B.H(uint16_t(j + 1));
      } else {
        // Here a field on one line blocks the gap that follows the shorter field on the other. If
        // H is 0 the penalty grows with the shorter field's count, up to ten times.
        gap = std::min(aN, bN) - std::min(aE, bE) - 1;
        if (bE > aE) {
          H = A.H(uint16_t(i + 1));
          I = A.C(i);
        } else {
          H = B.H(uint16_t(j + 1));
          I = B.C(j);
        }
      }
      base = Contains(aS, aE, bS, bE) ? center : overlap;
    }
    int32_t value;
    if (F && R && G) value = T(kTuneLeftAndRight);
    else if (F && (R || G)) value = T(kTuneLeftOrRight);
    else if (F) value = T(kTuneRiver);
    else value = H == 0 ? int32_t(T(kTuneBay)) * std::min<int32_t>(I, 10) : T(kTuneBay);
    const int32_t multiplier = gap > 1 ? T(kTuneMultiSpace) : H == 2 ? 1 : T(kTuneOneSpace);
    int32_t step = (value + base) * multiplier;
    if (aE == bE) step *= 2;
    sum += step;
    // The field that ends first is left behind, and equal ends move both on. The kNone of a
    // finished list lets the other one run out.
    const bool advanceA = bE >= aE, advanceB = bE <= aE;
    if (advanceA) ++i;
    if (advanceB) ++j;
  }
  const int32_t l = int32_t(A.n) + int32_t(B.n);
  if (l == 0) return 999;
  double D;
  if (A.n == 0 || B.n == 0) {
    D = 2.0;
  } else {
    const int32_t sA = A.f[0].start, eA = LastColumn(A.f[A.n - 1]);
    const int32_t sB = B.f[0].start, eB = LastColumn(B.f[B.n - 1]);
    double D0;
    if (sA == sB && eA == eB) D0 = 5.0;
    else if (sA == sB || eA == eB) D0 = 4.0;
    else if ((sA < sB && eA > eB) || (sB < sA && eB > eA)) D0 = 3.0;
    else if (eB >= sA && eA >= sB) D0 = 1.0;
    else D0 = 0.0;
    D = D0 * double(std::min(eA, eB) - std::max(sA, sB)) / double(eA - sA + eB - sB + 2);
  }
  const int32_t extent = int32_t(double(T(kTuneLineCompare)) * D + 0.5);
  const int16_t stepMean = int16_t(int16_t(sum) / int16_t(l));
  return int16_t(extent + int32_t(T(kTuneWordCount)) * l + 5 * int32_t(stepMean) + 100);
}

// Puts the union of both field lists in the upper record. Single fields 0..5 and 3..8 become one
// field 0..8 of width 9 with their counts added: it stays open when the first ends and closes once
// nothing overlaps the second.
int BandMergeFields(ImportLineRec* upper, ImportLineRec* lower, FieldTable* table) {
  const Walk A{FieldsOf(upper, table), upper->fieldCount};
  const Walk B{FieldsOf(lower, table), lower->fieldCount};
  std::vector<ImportFieldRec> out;
  out.reserve(size_t(A.n) + B.n);
  bool open = false;
  ImportFieldRec cur{};
  uint16_t i = 0, j = 0;
  int32_t aE = 0, bE = 0;
  while (i < A.n || j < B.n) {
    const int32_t aS = A.S(i), bS = B.S(j);
    aE = A.E(i);
    bE = B.E(j);
    const ImportFieldRec none{};
    const ImportFieldRec& fa = i < A.n ? A.f[i] : none;
    const ImportFieldRec& fb = j < B.n ? B.f[j] : none;
    if (!open) {
      open = true;
      cur = ImportFieldRec{};
      cur.start = uint16_t(std::min(aS, bS));
      uint8_t flags;
      // A field that ends at least one blank column before the other line's field stands alone and
      // keeps its own kind and count.
      if (aE + 1 < bS) {
        cur.kind = fa.kind;
        cur.count = fa.count;
        flags = fa.flags & 0x30;
      } else if (bE + 1 < aS) {
        cur.kind = fb.kind;
        cur.count = fb.count;
        flags = fb.flags & 0x30;
      } else {
        cur.kind = uint8_t(fa.kind & fb.kind);
        cur.count = uint16_t(fa.count + fb.count);
        flags = uint8_t(fa.flags & fb.flags & 0x30);
      }
      uint8_t same = 0;
      if (aS == bS) same |= kFieldSameStart;
      if (aE == bE) same |= kFieldSameEnd;
      if (Contains(aS, aE, bS, bE)) same |= kFieldContains;
      same &= uint8_t(fa.flags & fb.flags & 0x07);
      cur.flags = uint8_t(flags | same | ((fa.flags | fb.flags) & 0xC0));
    }
    if (aE + 1 < bS || bE + 1 < aS || aE == bE) {
      cur.width = uint16_t(std::min(aE, bE) - int32_t(cur.start) + 1);
      out.push_back(cur);
      open = false;
    }
    const bool advanceA = bE >= aE, advanceB = bE <= aE;
    if (advanceA) ++i;
    if (advanceB) ++j;
  }
  if (open) {
    cur.width = uint16_t(std::max<int32_t>(std::min(aE, bE) - int32_t(cur.start) + 1, 1));
    out.push_back(cur);
  }
  // The merged list takes the place of the upper record's fields and of
  // those it absorbed, which follow them in the table.
  const uint32_t room = lower->firstField + lower->fieldCount - upper->firstField;
  if (out.size() > room) out.resize(room);
  std::copy(out.begin(), out.end(), FieldsOf(upper, table));
  // The rows must cover the absorbed lines too, because BlockPlaceLines finds a line's record by
  // them.
  upper->rows = uint16_t(upper->rows + lower->rows);
  upper->fieldCount = uint16_t(out.size());
  lower->active = 0;
  return 0;
}

// Reads one block into line records and returns 0, or the reader's code when a read or a later
// step stops it. *resume is set only together with *pageBreak and tells where the next block
// begins.
int ColumnsBlockRead(FileHandleRec* file, ImportLineRec* lines, FieldTable* table, uint32_t* rowCounter,
                     uint16_t* records, bool* pageBreak, uint32_t* resume, bool* readLines) {
  TextImportStateRec& s = *TextImportState;
  uint16_t t = 0;
  uint32_t lineNumber = 0;
  int pass = 0;
  *pageBreak = false;
  *readLines = false;
  while (!*pageBreak && pass == 0 && *rowCounter < uint32_t(kImportLastRow) + 1) {
    uint16_t pb = 0, length = 0;
    uint32_t lineStart = 0;
    pass = ImportLineRead(file, kImportLineMax, &pb, kModeExpandTabs, &lineStart, &length, s.line);
    if (pass != 0) break;
    if (pb) {
      *pageBreak = true;
      *resume = lineStart;
      break;
    }
    *readLines = true;
    if (length == 0) {
      // An empty line belongs to the record above it; before the first record it only moves
      // lineNumber on.
      if (t > 0) lines[t - 1].rows = uint16_t(lines[t - 1].rows + 1);
    } else if (t < kLineTableRecords) {
      ImportLineRec& rec = lines[t];
      rec.previous = t > 0 ? uint16_t(t - 1) : kFieldNone;
      rec.firstField = t > 0 ? lines[t - 1].firstField + lines[t - 1].fieldCount : 0;
      rec.score = 0;
      rec.active = 1;
      rec.fieldCount = 0;
      rec.lineNumber = uint16_t(lineNumber);
      rec.rows = 1;
      if ((pass = LineTokenize(&rec, s.line, table)) != 0) break;
      ImportLineRec* kept = &rec;
      // A line laid out as the one before only adds a row to it.
      if (t > 0 && lines[t - 1].fieldCount == rec.fieldCount &&
          std::memcmp(FieldsOf(&lines[t - 1], table), FieldsOf(&rec, table),
                      sizeof(ImportFieldRec) * rec.fieldCount) == 0) {
        ImportLineRec& prev = lines[t - 1];
        prev.rows = uint16_t(prev.rows + 1);
        ImportFieldRec* f = FieldsOf(&prev, table);
        for (uint16_t i = 0; i < prev.fieldCount; ++i) f[i].count = uint16_t(f[i].count + 1);
        // The slot is cleared and t stays, so the next line takes the same slot and the same place
        // in the table.
        std::memset(&rec, 0, sizeof rec);
        kept = &prev;
      } else {
        ++t;
      }
      // Keeps at least one free field behind the used ones, where the next line's firstField will
      // point.
      if (kept->firstField + kept->fieldCount >= table->capacity)
        if ((pass = FieldTableGrow(table)) != 0) break;
    }
    ++lineNumber;
    ++*rowCounter;
    if (*rowCounter > uint32_t(kImportLastRow)) {
      // The next block begins after this line's whole line end.
      if ((pass = ImportLineEndSettle(file)) != 0) break;
      *pageBreak = true;
      *resume = ImportFilePos();
    }
  }
  *records = t;
  return pass;
}

// Repeats reading, merging, choosing and placing for each block. A result of 1 marks a normal end,
// not a failure, so the last block is still placed. Errors leave the loop by break, so the buffers
// are released and the file is closed at the bottom in either case.
int TextImportColumns(FileHandleRec* file) {
  TextImportStateRec& s = *TextImportState;
  CharsetSelect(TextImportCharSetGet(1));
  s.target = CellPointerAddress();
  const unsigned startColumn = CellAddrColumn(s.target);
  uint32_t rowCounter = CellAddrRow(s.target);
  auto* lines = new (std::nothrow) ImportLineRec[kLineTableRecords]();
  auto* positions = new (std::nothrow) uint16_t[kGridColumns]();
  auto* widths = new (std::nothrow) uint16_t[kGridColumns]();
  Block b{lines, FieldTable{nullptr, 0}, positions, startColumn};
  int result = 0;
  if (lines == nullptr || positions == nullptr || widths == nullptr || FieldTableGrow(&b.table) != 0)
    result = kMsgImportNoMemory;
  s.widths = widths;
  if (result == 0) TextImportSettings(&s);
  bool firstBlock = true;
  bool readLines = false;   // the block before read at least one line
  uint32_t resume = 0;
  while (result == 0) {
    if (!firstBlock) {
      rowCounter = 0;
      std::memset(b.table.records, 0, size_t(b.table.capacity) * sizeof *b.table.records);
      // A new sheet is begun only if the block before held a line, so form feeds in a row add no
      // empty sheets.
      if (readLines) {
        if ((result = ImportNextSheet(&s.target)) != 0) break;
        s.target = MakeCellAddr(startColumn, CellAddrSheet(s.target), 0);
      }
      if ((result = ImportFileSeek(file, resume)) != 0) break;
    }
    const uint32_t blockStart = ImportFilePos();
    // The second reading of the block starts as the first did.
    const uint8_t lineEndAtStart = ImportLineEndGet();
    const uint32_t firstRow = firstBlock ? CellAddrRow(CellPointerAddress()) : 0;
    std::memset(lines, 0, sizeof(ImportLineRec) * kLineTableRecords);
    // First pass: the block's lines into records.
    uint16_t t = 0;
    bool pageBreak = false;   // the block ends at a form feed or the last row
    const int pass = ColumnsBlockRead(file, lines, &b.table, &rowCounter, &t, &pageBreak, &resume, &readLines);
    if (pass != 0 && pass != 1) {
      result = pass;
      break;
    }
    if (t > 0) {
      for (uint16_t i = 0; i + 1 < t; ++i) lines[i].score = LinePairScore(&lines[i], &lines[i + 1], &b.table);
      int16_t bestScore = 0;
      uint16_t best = 0;
      for (uint16_t i = 0; i + 1 < t; ++i)
        if (i + 2 < t && lines[i].score >= bestScore) {
          bestScore = lines[i].score;
          best = i;
        }
      for (;;) {
        bool merged = false;
        const uint16_t before = best;
        int16_t score = 0;
        if ((result = BandMergeBest(t, &best, b, &merged, &score)) != 0) break;
        if (score < T(kTuneBandBreak)) break;
        // A best pair that cannot merge and comes back unchanged ends the
        // merging.
        if (!merged && best == before) break;
      }
      if (result != 0) break;
      // BandChoose lowers minStart and raises maxEnd from these values, so they are set anew for
      // each block.
      s.minStart = kMinStartReset;
      s.maxEnd = 0;
      if ((result = BandInterleavePass(t, b)) != 0) break;
      const int chosen = BandChoose(t, b);
      if ((result = BandInterleavePass(t, b)) != 0) break;
      ColumnGridBuild(chosen >= 0 ? &lines[chosen] : nullptr, b);
    }
    // Second pass: the pieces into the grid's cells.
    if ((result = ImportFileSeek(file, blockStart)) != 0) break;
    ImportLineEndSet(lineEndAtStart);
    s.target = MakeCellAddr(startColumn, CellAddrSheet(s.target), firstRow);
    const int placed = BlockPlaceLines(t, b, file);
    if (placed != 0 && placed != 1) {
      result = placed;
      break;
    }
    ImportColumnWidthsApply(startColumn, widths);
    // Taken only now, so that an end met in the first pass stops the loop after the block has been
    // placed.
    result = pass;
    firstBlock = false;
  }
  delete[] lines;
  delete[] positions;
  delete[] widths;
  delete[] b.table.records;
  s.widths = nullptr;
  // The normal end is passed on as 0 for the closing; a failure to close then takes the place of
  // the 1.
  const int closed = FileCloseAfterRead(result == 1 ? 0 : result, file);
  return closed == 0 && result == 1 ? 1 : closed;
}
