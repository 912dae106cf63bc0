// Running the current query: the retriever resolves the query's tables,
// works out and prepares its output range and hands the program's query
// engine a state record naming the input ranges, the output range and the
// criteria; afterwards it fits the output to the rows written, writes the
// heading row, puts the remembered cell formats back and sorts the output.
#include <cstdio>
#include <cstring>

#include "dcl.h"

namespace {

// Query services and their arguments by action.
constexpr uint16_t kKindExtract = 10, kArgExtract = 2;
// Each pair is a service number and the argument sent with it. kindOf picks the pair for an
// action, so the two numbers of a pair have to change together.
constexpr uint16_t kKindUnique = 11, kArgUnique = 4;
constexpr uint16_t kKindFind = 12, kArgFind = 1;
constexpr uint16_t kKindDelete = 13, kArgDelete = 3;
constexpr uint16_t kKindCollect = 17, kArgCollect = 4;
constexpr uint16_t kKindSample = 18, kArgSample = 2;
// records() sets the first mode for each run. runModify switches the held state to the second just
// before an update, and an append keeps the first.
constexpr uint8_t kStateMode = 3, kStateModeUpdate = 4;
// Results of the query services.
constexpr uint16_t kResultReported = 3;
// An extract that matches nothing still counts as done: interpret() returns 0 for it and leaves a
// warning in the engine's error.
constexpr uint16_t kResultNoneFound = 9226;
constexpr uint16_t kResultComputed = 9257;
constexpr uint16_t kResultRefused = 9300;
constexpr uint16_t kResultFieldA = 9445;
constexpr uint16_t kResultFieldB = 9446;
// interpret() takes this as success for a find; for the other actions it falls through to the
// general failure.
constexpr uint16_t kResultNoFind = 65535;
// Record cursor actions.
constexpr uint16_t kCursorClose = 0, kCursorNext = 2, kCursorTo = 4;
// Last-action flags.
constexpr uint8_t kLastNoneOrProtected = 0x01;
// Set by extractFlags when the output shows fewer columns than the query has fields.
constexpr uint8_t kLastFewerColumns = 0x02;
// Cell attributes of an old output and of remembered words.
constexpr uint32_t kResetMask = 6015, kResetValue = 127;
constexpr uint32_t kApplyMask = 1919;
constexpr size_t kAggregateRoom = 738;

// Both corners belong to a box, so rows 5 to 10 and rows 10 to 12 overlap in row 10. The sheet
// test compares the sheets of the start corners. A box without an address overlaps nothing, so
// callers may pass unset ranges.
bool boxesOverlap(uint32_t as, uint32_t ae, uint32_t bs, uint32_t be) {
  if (as == kDclNoAddr || bs == kDclNoAddr) return false;
  return DclAddrSheet(as) == DclAddrSheet(bs) && DclAddrColumn(as) <= DclAddrColumn(be) &&
         DclAddrColumn(bs) <= DclAddrColumn(ae) && DclAddrRow(as) <= DclAddrRow(be) && DclAddrRow(bs) <= DclAddrRow(ae);
}

// A named reference for the box in the file of its first sheet.
const void* makeNamed(DclEngine* e, DclQueryRec* q, uint32_t start, uint32_t end, const char* name) {
  // This buffer holds a made-up name when the caller gives none. It must live until the reference
  // has been made, which is why it is declared outside the if.
  char hidden[16];
  if (name == nullptr) {
    DclTempRangeName(e, q, hidden, sizeof hidden);
    name = hidden;
  }
  const auto file = static_cast<int16_t>(DclHost<hs::kFileBySheet>(DclAddrSheet(start)));
  void* made = nullptr;
  // The host takes the end address before the start address. A nonzero result becomes null here,
  // so callers have to test the reference before they use it.
  const auto r = static_cast<uint16_t>(DclHost<hs::kRangeRefMakeAddrsIn>(file, &made, end, start, name));
  return r == 0 ? made : nullptr;
}

// Positions count from 1 and 0 means the field is not shown. With 3 columns, positions 1 to 3 pass
// while 0 and 4 do not.
bool fieldInOutput(const DclFieldRec* f, uint16_t columns) {
  return f->previewPosition != 0 && f->previewPosition <= columns;
}

// Both end columns count, so columns 2 to 5 give 4. Without an address the answer is 0, and then
// no field passes fieldInOutput.
uint16_t outputColumns(const DclQueryRec* q) {
  const uint32_t s = DclRefStart(q->outputRange), e = DclRefEnd(q->outputRange);
  if (s == kDclNoAddr) return 0;
  return static_cast<uint16_t>(DclAddrColumn(e) - DclAddrColumn(s) + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Headings of the output.

uint16_t DclHeadingGet(DclEngine* e, DclQueryRec* q, uint16_t column, char* text, size_t size) {
  // Emptied before the address test, so that a caller with room for text finds a terminated string
  // even when the call fails.
  if (size > 0) text[0] = '\0';
  const uint32_t start = DclRefStart(q->outputRange);
  if (start == kDclNoAddr) return DclFail(e, dclcode::kNoSuchField);
  // The column is the sheet's own column, not a position within the output; readHeadings converts
  // before it calls.
  const uint32_t cell = DclAddr(column, DclAddrSheet(start), DclAddrRow(start));
  // An unreadable heading counts as an empty one.
  if (DclCellGetText(e, cell, text, size) != 0) {
    text[0] = '\0';
    DclEngineSetError(e, 0);
  }
  return 0;
}

uint16_t DclHeadingSet(DclEngine* e, DclQueryRec* q, uint16_t column, const char* text) {
  const uint32_t start = DclRefStart(q->outputRange);
  if (start == kDclNoAddr) return DclFail(e, dclcode::kNoSuchField);
  const uint32_t cell = DclAddr(column, DclAddrSheet(start), DclAddrRow(start));
  // A refused entry shows as -1 at once. Other errors have to be fetched with the call below,
  // after the store.
  if (static_cast<int16_t>(DclHost<hs::kCellEntryStore>(cell, text != nullptr ? text : "")) == -1)
    return DclFail(e, dclcode::kProtectedCell);
  const auto error = static_cast<uint16_t>(DclHost<hs::kCellEntryTakeError>());
  // A protected cell is reported as a protected source, with the host's own code kept as the
  // second value. Other host codes pass through as both values.
  return error != 0 ? DclFail(e, error == dclcode::kProtectedCell ? dclcode::kSourceProtected : error, error) : 0;
}

namespace {

// Turns headings that were changed on the sheet into field aliases. The output range must be
// current, so DclOutputUpdate renews its binding before calling this.
uint16_t readHeadings(DclEngine* e, DclQueryRec* q) {
  const uint16_t columns = outputColumns(q);
  const uint32_t start = DclRefStart(q->outputRange);
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if (!fieldInOutput(f, columns)) continue;
    char heading[kDclRefText] = {};
    // Positions start at 1, hence the minus one: with the output starting in column 4, position 2
    // is read from column 5.
    DclHeadingGet(e, q, static_cast<uint16_t>(DclAddrColumn(start) + f->previewPosition - 1), heading, sizeof heading);
    // A heading that was blanked, or that can't be read, removes the alias, so the field goes back
    // to its own name.
    if (heading[0] == '\0') {
      DclStrFree(f->alias);
      f->alias = nullptr;
      f->status &= ~kFieldAliased;
      continue;
    }
    char ref[kDclRefText] = {};
    const char* against = f->alias;
    // Without an alias the heading is compared with the field's reference text, which is what
    // writeHeadings puts there for a plain field. An untouched heading therefore does not become
    // an alias.
    if (against == nullptr && DclFieldRefText(f, f->form, ref, sizeof ref) == 0) against = ref;
    if (against != nullptr && std::strcmp(against, heading) == 0) continue;
    // The copy is made before the old alias is freed, so running out of memory leaves the field as
    // it was.
    char* copy = DclStrDup(heading);
    if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    DclStrFree(f->alias);
    f->alias = copy;
    f->status |= kFieldAliased;
  }
  // The headings have now been taken over. The flag stays set when memory runs out above, so a
  // later call reads them again; outputReady sets it anew for each heading row it writes.
  q->state &= static_cast<uint8_t>(~kQueryStateReadHeadings);
  return 0;
}

// Saves two attribute words per field, one for the heading cell and one for the first data cell,
// for applyFormats to put back after a later run.
void rememberFormats(DclQueryRec* q) {
  // applyFormats sets this option once it has formatted an output, so formats are taken once per
  // formatted output.
  if ((q->options & kQueryOptRenewFormats) == 0) return;
  const uint16_t columns = outputColumns(q);
  const uint32_t start = DclRefStart(q->outputRange), end = DclRefEnd(q->outputRange);
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    // formatFlag marks the fields that were in the output when applyFormats last ran. A field
    // shown only since then has no column of its own to read and keeps its earlier words.
    if (f->formatFlag == 0 || f->work == nullptr || !fieldInOutput(f, columns)) continue;
    const auto column = static_cast<uint16_t>(DclAddrColumn(start) + f->previewPosition - 1);
    const uint32_t head = DclAddr(column, DclAddrSheet(start), DclAddrRow(start));
    uint32_t words[2] = {};
    const void* style = nullptr;
    const void* font = nullptr;
    uint16_t sizes[2] = {};
    // The first word lies deepest and the host's form does not read it.
    DclHost<hs::kCellStyleAndFont>(uint16_t{0}, head, int32_t{1}, &words[0], &style, &font,
                                   static_cast<uint16_t*>(sizes));
    // With a heading row alone there is no data cell to read. The second word stays 0, which
    // applyFormats takes as nothing to apply.
    if (DclAddrRow(end) > DclAddrRow(start))
      DclHost<hs::kCellStyleAndFont>(uint16_t{0}, head + 1, int32_t{1}, &words[1], &style, &font,
                                     static_cast<uint16_t*>(sizes));
    // The work area must have room for two 32-bit words; applyFormats reads them back in the same
    // order.
    std::memcpy(f->work, words, sizeof words);
  }
  // Cleared so that a second call before the next run does not replace the saved words.
  q->options &= static_cast<uint8_t>(~kQueryOptRenewFormats);
}

}  // namespace

// Brings the query record in line with the sheet. The binding is renewed first because the
// headings and formats are read at the address it yields.
uint16_t DclOutputUpdate(DclEngine* e, DclQueryRec* q) {
  uint16_t r = DclRenewOutputBinding(e, q, nullptr);
  if (r != 0) return r;
  // A query that has not produced an output yet has nothing to read, which is not an error.
  if (q->outputRange == nullptr) return 0;
  if ((q->state & kQueryStateReadHeadings) != 0 && (r = readHeadings(e, q)) != 0) return r;
  rememberFormats(q);
  return 0;
}

namespace {

// The heading row; with `second` only fields with an alias, computed and
// aggregated fields, so that an alias replaces the name written first.
uint16_t writeHeadings(DclEngine* e, DclQueryRec* q, const void* output, bool second) {
  if (DclRefKind(output) == kRefKindOutside) return DclFail(e, dclcode::kMoveFailed);
  const uint32_t start = DclRefStart(output), end = DclRefEnd(output);
  if (start == kDclNoAddr) return DclFail(e, dclcode::kNoSuchField);
  // Columns count from 0, so one shown field still fits when the output starts in the last column,
  // and two do not.
  if (DclAddrColumn(start) + q->shownCount > kDclLastColumn + 1) return DclFail(e, dclcode::kMoveFailed);
  const auto columns = static_cast<uint16_t>(DclAddrColumn(end) - DclAddrColumn(start) + 1);
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if (f->previewPosition == 0 || f->previewPosition > columns) continue;
    const bool computed = (f->status & kFieldComputed) != 0;
    const bool aggregated = (f->status & kFieldAggregated) != 0 && f->aggregate != nullptr;
    char text[kAggregateRoom] = {};
    // Plain fields without an alias are skipped in this pass, as their name from the first pass is
    // already right.
    if (second) {
      if (f->alias != nullptr) std::snprintf(text, sizeof text, "%s", f->alias);
      else if (computed) std::snprintf(text, sizeof text, "%s", f->name != nullptr ? f->name : "");
      else if (aggregated) std::snprintf(text, sizeof text, "%s", f->aggregate);
      else continue;
    } else if (computed) {
      std::snprintf(text, sizeof text, "%s", f->name != nullptr ? f->name : "");
    } else if (aggregated && f->table != nullptr && f->table->rangeKind == kRefKindFileRange) {
      // For a table that is a file range the aggregate's text is used as it stands, with no field
      // reference put into it.
      std::snprintf(text, sizeof text, "%s", f->aggregate);
    } else if (aggregated) {
      char name[kDclRefText] = {};
      DclFieldRefText(f, f->form, name, sizeof name);
      // Only the part before the bracket is kept and the field's current reference goes inside: an
      // aggregate SUM(AMOUNT) whose field reads B becomes SUM(B). Without a bracket the whole text
      // is taken as the function.
      const char* open = std::strchr(f->aggregate, '(');
      const int head = open != nullptr ? static_cast<int>(open - f->aggregate) : static_cast<int>(std::strlen(f->aggregate));
      std::snprintf(text, sizeof text, "%.*s(%s)", head, f->aggregate, name);
    } else {
      DclFieldRefText(f, f->form, text, sizeof text);
    }
    const uint32_t cell = DclAddr(static_cast<uint16_t>(DclAddrColumn(start) + f->previewPosition - 1),
                                  DclAddrSheet(start), DclAddrRow(start));
    if (static_cast<int16_t>(DclHost<hs::kCellEntryStore>(cell, static_cast<const char*>(text))) == -1)
      return DclFail(e, dclcode::kSourceProtected, dclcode::kProtectedCell);
    const auto error = static_cast<uint16_t>(DclHost<hs::kCellEntryTakeError>());
    // Only a protected cell stops the row here. Other entry errors are taken from the host and
    // dropped, and the loop goes on to the next heading.
    if (error == dclcode::kProtectedCell) return DclFail(e, dclcode::kSourceProtected, error);
  }
  return 0;
}

// Puts back what rememberFormats saved, at the columns the fields have now, so a format follows
// its field when the field changes position.
void applyFormats(DclQueryRec* q) {
  const void* out = q->outputRange;
  const uint32_t start = DclRefStart(out), end = DclRefEnd(out);
  if (start == kDclNoAddr) return;
  const auto columns = static_cast<uint16_t>(DclAddrColumn(end) - DclAddrColumn(start) + 1);
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if (f->work == nullptr || f->previewPosition == 0 || f->previewPosition > columns) continue;
    const auto column = static_cast<uint16_t>(DclAddrColumn(start) + f->previewPosition - 1);
    uint32_t words[2] = {};
    std::memcpy(words, f->work, sizeof words);
    // The saved data format is applied only where there are data rows and the field is computed,
    // aggregated or from one of these three table kinds. Other fields get just their heading
    // format back.
    const bool formatData = DclAddrRow(end) > DclAddrRow(start) &&
                            ((f->status & (kFieldComputed | kFieldAggregated)) != 0 ||
                             (f->table != nullptr && (f->table->rangeKind == kTableKindRangeSeven ||
                                                      f->table->rangeKind == kTableKindRangeEight ||
                                                      f->table->rangeKind == kTableKindOutside)));
    // Part 0 is the heading cell. Part 1 runs from the row below it to the last row of the output,
    // all with the one word saved from the first data cell.
    for (int part = 0; part < 2; ++part) {
      if (part == 1 && !formatData) break;
      // Zero means no format was saved, for example because the earlier output had no data row.
      if (words[part] == 0) continue;
      RangeDesc d{};
      const uint32_t from = DclAddr(column, DclAddrSheet(start), static_cast<uint16_t>(DclAddrRow(start) + part));
      const uint32_t to = part == 0 ? from : DclAddr(column, DclAddrSheet(start), DclAddrRow(end));
      DclHost<hs::kMakeRangeDesc>(static_cast<void*>(&d), from, to);
      DclHost<hs::kRangeChangeAttrs>(static_cast<const void*>(&d), kApplyMask, words[part]);
    }
  }
  // From here on the sheet carries the formats, so the next rememberFormats may read them again,
  // changes made by hand included.
  q->options |= kQueryOptRenewFormats;
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    // Set for fields inside the output and cleared for the rest, so that rememberFormats does not
    // read a column that belongs to another field.
    f->formatFlag = f->previewPosition != 0 && f->previewPosition <= columns ? 1 : 0;
  }
}

// The last step of the extract, modify, update and append paths, run even when the service failed,
// as long as the query has an output.
void finishOutput(DclEngine* e, DclQueryRec* q) {
  if (q->outputRange == nullptr) return;
  // The result is not used: a heading that can't be replaced does not alter the outcome of the
  // run.
  writeHeadings(e, q, q->outputRange, true);
  if (e->linkValue != 0)
    for (DclLinkBlock* b = q->links; b != nullptr; b = b->next)
      for (const DclLinkEntry& entry : b->entries)
        if (entry.id != 0)
          DclHost<hs::kServerItemUpdate>(entry.id, q->outputRange, uint16_t{0}, static_cast<uint16_t>(entry.flag));
  // Formats come last, since they cover the range as it stands after fitting, sorting and the
  // alias headings.
  applyFormats(q);
}

// ---------------------------------------------------------------------------
// Preparing the output range.

uint16_t prepareOutput(DclEngine* e, DclQueryRec* q) {
  // Works out the largest box the output may fill and stores it as the prepared range. The checks
  // that fail return before the table's range is replaced.
  DclTableRec* out = q->outputTable;
  if (out == nullptr || out->rangeValue == nullptr) return DclFail(e, dclcode::kNoSuchField);
  const void* ref = out->rangeValue;
  const uint32_t s0 = DclRefStart(ref), e0 = DclRefEnd(ref);
  if (s0 == kDclNoAddr || e0 == kDclNoAddr) return DclFail(e, dclcode::kNoSuchField);
  const uint16_t sheet = DclAddrSheet(s0), firstRow = DclAddrRow(s0), firstColumn = DclAddrColumn(s0);
  uint16_t lastColumn = 0;
  // A single cell only marks the corner, and the width comes from the shown fields: column 2 with
  // 3 fields ends in column 4.
  if (s0 == e0) {
    if (q->shownCount == 0 || firstColumn + q->shownCount - 1 > kDclLastColumn) return DclFail(e, dclcode::kMoveFailed);
    lastColumn = static_cast<uint16_t>(firstColumn + q->shownCount - 1);
  } else {
    lastColumn = DclAddrColumn(e0);
    // A range wider than the shown fields is narrowed to them. A narrower one keeps its width, and
    // the fields beyond it are left out of the output.
    if (q->shownCount > 0 && lastColumn - firstColumn + 1 > q->shownCount)
      lastColumn = static_cast<uint16_t>(firstColumn + q->shownCount - 1);
  }
  // The heading row is tested cell by cell over the final width, whether or not the row limit is
  // on.
  for (uint16_t c = firstColumn; c <= lastColumn; ++c)
    if (DclHost<hs::kCellCheckProtected>(DclAddr(c, sheet, firstRow)) != 0) return DclFail(e, dclcode::kSourceProtected);
  const bool limitOn = (q->state & kQueryStateLimitOn) != 0;
  // Without the limit only the range as given is tested. With it, the test waits until the limited
  // range has been made.
  if (!limitOn && DclAddrRow(e0) > firstRow && DclHost<hs::kRangeCheckProtected>(ref) != 0)
    return DclFail(e, dclcode::kSourceProtected);
  uint16_t lastRow = kDclLastRow;
  // The limit counts data rows below the heading: heading row 10 and limit 20 end in row 30. A
  // limit that would pass the sheet's last row is dropped and the output runs to that last row.
  if (limitOn && q->rowLimit != kDclRowLimit && firstRow + q->rowLimit <= kDclLastRow)
    lastRow = static_cast<uint16_t>(firstRow + q->rowLimit);
  // Whatever lies in the way below the first row ends the output above it.
  const uint32_t boxStart = DclAddr(firstColumn, sheet, static_cast<uint16_t>(firstRow + 1));
  // lastRow is captured by reference, so each range found shrinks the box that later ones are
  // tested against, and the nearest one below decides.
  auto inWay = [&](const void* other) {
    const uint32_t os = DclRefStart(other), oe = DclRefEnd(other);
    if (!boxesOverlap(boxStart, DclAddr(lastColumn, sheet, lastRow), os, oe)) return;
    // With the heading in row 4 and something starting in row 20, the output ends in row 19.
    // Ranges that start at or above the heading row are left to the overlap tests further down.
    if (DclAddrRow(os) > firstRow && DclAddrRow(os) - 1 < lastRow) lastRow = static_cast<uint16_t>(DclAddrRow(os) - 1);
  };
  for (uint16_t i = 0; i < e->queryCount; ++i) {
    DclQueryRec* other = e->queryTable[i];
    if (other == q || other->outputRange == nullptr || (other->state & kQueryStateDeleted) != 0) continue;
    // The other query's range may have moved since its own run, so its address is renewed first.
    // An error from that belongs to the other query and is cleared.
    DclRenewOutputBinding(e, other, nullptr);
    DclEngineSetError(e, 0);
    inWay(other->outputRange);
  }
  for (const DclTableRec* t = q->firstTable; t != nullptr; t = t->next)
    if (t->rangeValue != nullptr && t->rangeKind != kTableKindOutside) inWay(t->rangeValue);
  // At least one data row has to fit below the heading.
  if (lastRow <= firstRow) return DclFail(e, dclcode::kOverlapsOutput);
  const uint32_t start = DclAddr(firstColumn, sheet, firstRow), end = DclAddr(lastColumn, sheet, lastRow);
  const void* prepared = ref;
  // The given reference is reused when it already is a file range with exactly these corners.
  // Otherwise a new one is made.
  if (!(DclRefKind(ref) == kRefKindFileRange && s0 == start && e0 == end)) {
    const char* keep = nullptr;
    // A range set as the output table keeps its name. If the reference is the output of the
    // previous run, keep stays null and makeNamed makes up a name.
    if (ref != q->outputRange) keep = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kRefNameText>(ref)));
    // The name is copied first because a new reference is about to be made under the same name.
    char name[kDclFileNameText] = {};
    if (keep != nullptr) std::snprintf(name, sizeof name, "%s", keep);
    prepared = makeNamed(e, q, start, end, keep != nullptr ? name : nullptr);
    if (prepared == nullptr) return DclFail(e, dclcode::kNoSuchField);
  }
  // This is the test put off above: with the limit on, the whole limited range has to be free of
  // protection.
  if (limitOn && DclHost<hs::kRangeCheckProtected>(prepared) != 0) return DclFail(e, dclcode::kSourceProtected);
  // Shortening can't clear an input that reaches the heading row or lies beside it in the same
  // columns, so the final box is compared again. Three table kinds are exempt.
  for (const DclTableRec* t = q->firstTable; t != nullptr; t = t->next)
    if (t->rangeValue != nullptr && t->rangeKind != kTableKindRangeSeven && t->rangeKind != kTableKindRangeEight &&
        t->rangeKind != kTableKindOutside && boxesOverlap(start, end, DclRefStart(t->rangeValue), DclRefEnd(t->rangeValue)))
      return DclFail(e, dclcode::kOverlapsInput);
  // The same test against the other queries' outputs, whose bindings the loop above has already
  // renewed.
  for (uint16_t i = 0; i < e->queryCount; ++i) {
    const DclQueryRec* other = e->queryTable[i];
    if (other == q || other->outputRange == nullptr || (other->state & kQueryStateDeleted) != 0) continue;
    if (boxesOverlap(start, end, DclRefStart(other->outputRange), DclRefEnd(other->outputRange)))
      return DclFail(e, dclcode::kOverlapsOutput);
  }
  // The former range goes only once the new one has passed.
  if (prepared != ref && DclRefKind(ref) == kRefKindFileRange && ref != q->outputRange)
    DclHost<hs::kNameItemUndefine>(ref);
  // The table record and the run fields now hold the same reference. outputReady and fitOutput
  // replace both together, and code added here has to do the same.
  out->rangeValue = prepared;
  DclRun(e)->prepared = prepared;
  return 0;
}

// ---------------------------------------------------------------------------
// The run.

const void** inputList(DclQueryRec* q) {
  // One slot more than there are tables, for the closing null: two tables need three slots. The
  // caller frees the list but not the ranges in it, which still belong to the table records.
  auto** list = static_cast<const void**>(DclAlloc(sizeof(void*) * (q->tableCount + 1u)));
  if (list == nullptr) return nullptr;
  uint16_t n = 0;
  // The count also bounds the loop, so a chain longer than tableCount can't write past the list.
  for (const DclTableRec* t = q->firstTable; t != nullptr && n < q->tableCount; t = t->next) list[n++] = t->rangeValue;
  list[n] = nullptr;
  return list;
}

// Drops the records an extract for modify left for a later update or append. The pointers are
// cleared so that a repeated call frees nothing twice.
void heldFree(DclEngine* e) {
  DclRunFields* run = DclRun(e);
  DclFree(run->heldInputs);
  DclFree(run->heldState);
  DclFree(run->heldCallback);
  run->heldInputs = nullptr;
  run->heldState = nullptr;
  run->heldCallback = nullptr;
}

// What a query service's result comes to.
uint16_t interpret(DclEngine* e, DclQueryRec* q, uint16_t code, uint16_t result, uint8_t flags) {
  // ok decides what is returned, while error is recorded either way. That is how a result can
  // succeed and still leave a warning.
  bool ok = false;
  uint16_t error = 0, second = 0;
  // When set, the flags of the previous action stay in the query record.
  bool keepFlags = false;
  switch (result) {
    case 0: ok = true; break;
    case kResultReported: error = dclcode::kQueryReported; break;
    case kResultNoneFound:
      ok = true;
      error = dclcode::kNoRecordsWarning;
      second = result;
      flags |= kLastNoneOrProtected;
      break;
    case kResultComputed:
      error = dclcode::kSearchFailed;
      keepFlags = true;
      break;
    case dclcode::kProtectedCell:
      // Protected cells are recorded as an error but fail only an update; for the other actions
      // the call still returns 0.
      ok = code != kActUpdate;
      error = dclcode::kSourceProtected;
      second = result;
      flags |= kLastNoneOrProtected;
      break;
    case kResultRefused: error = dclcode::kSearchFailed; break;
    case kResultFieldA:
    case kResultFieldB:
      ok = true;
      error = dclcode::kFieldShown;
      second = result;
      break;
    case kResultNoFind:
      if (code == kActFind) {
        ok = true;
        break;
      }
      [[fallthrough]];
    default:
      // Running out of records is the normal end of a find, since runFind steps the cursor until
      // nothing is left.
      if (code == kActFind && result == dclcode::kNoMoreRecords) {
        ok = true;
        break;
      }
      error = dclcode::kFieldNotInQuery;
      second = result;
      keepFlags = true;
      break;
  }
  if (!keepFlags) q->lastAction = flags;
  // Flags are reported even without an error, so a complete extract with fewer columns still tells
  // the engine about it.
  if (error != 0 || flags != 0) DclEngineSetError(e, error, flags, second);
  if (ok) return 0;
  return error != 0 ? error : dclcode::kFieldNotInQuery;
}

uint16_t kindOf(uint16_t code, uint16_t* argument) {
  switch (code) {
    case kActExtract: *argument = kArgExtract; return kKindExtract;
    case kActExtractUnique: *argument = kArgUnique; return kKindUnique;
    case kActFind: *argument = kArgFind; return kKindFind;
    case kActDelete: *argument = kArgDelete; return kKindDelete;
    case kActCollect: *argument = kArgCollect; return kKindCollect;
    case kActSample: *argument = kArgSample; return kKindSample;
    // Append, update and extract for modify have no pair here; runModify reaches the host through
    // other calls.
    default: *argument = 0; return 0;
  }
}

// The state and callback records of a run; false when memory is short.
bool records(DclEngine* e, DclQueryRec* q, const void** inputs, const void* output, uint32_t criteria, uint32_t join,
             DclQueryState** state, DclQueryCallback** callback) {
  (void)q;
  *state = static_cast<DclQueryState*>(DclAlloc(sizeof(DclQueryState)));
  *callback = static_cast<DclQueryCallback*>(DclAlloc(sizeof(DclQueryCallback)));
  // Both allocations are tested together, so either failure frees the two and the caller has
  // nothing to clean up but its input list.
  if (*state == nullptr || *callback == nullptr) {
    DclFree(*state);
    DclFree(*callback);
    *state = nullptr;
    *callback = nullptr;
    return false;
  }
  (*callback)->criteria = criteria;
  (*callback)->joinCriteria = join;
  (*callback)->engine = e;
  (*callback)->fieldCallback = &DclFieldRefCallback;
  (*state)->inputs = inputs;
  (*state)->output = output;
  (*state)->mode = kStateMode;
  (*state)->callback = *callback;
  // The state points to the callback record and to the caller's input list, so all three must live
  // until the service has finished. The caller frees them.
  return true;
}

// Besides the result code the service leaves its findings in the state, such as the rows written
// or the record found, so callers read those before freeing it.
uint16_t dispatch(uint16_t code, DclQueryState* state) {
  uint16_t argument = 0;
  const uint16_t kind = kindOf(code, &argument);
  return static_cast<uint16_t>(DclHost<hs::kQueryDispatch>(kind, argument, static_cast<void*>(state)));
}

// Step 2 of an extract: the prepared range cut to its heading row when it
// runs to the last row, the old output read back and cleared, and the
// heading row written. False when the run is to stop.
bool outputReady(DclEngine* e, DclQueryRec* q, uint16_t code, uint16_t* error) {
  // Needs the prepared range that prepareOutput has just stored.
  DclRunFields* run = DclRun(e);
  const void* prepared = run->prepared;
  const uint32_t start = DclRefStart(prepared), end = DclRefEnd(prepared);
  // A range open to the bottom of the sheet is handed over as its heading row alone. fitOutput
  // recognises it by its extent of 0 and extends it to the rows written.
  if (DclAddrRow(end) == kDclLastRow) {
    const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kRefNameText>(prepared)));
    char keep[kDclFileNameText] = {};
    if (name != nullptr) std::snprintf(keep, sizeof keep, "%s", name);
    const void* cut = makeNamed(e, q, start, DclAddr(DclAddrColumn(end), DclAddrSheet(start), DclAddrRow(start)),
                                name != nullptr ? keep : nullptr);
    if (cut == nullptr) {
      *error = DclFail(e, dclcode::kNoSuchField);
      return false;
    }
    prepared = run->prepared = cut;
    q->outputTable->rangeValue = cut;
  }
  if (DclHost<hs::kRangeCheckProtected>(prepared) != 0) {
    *error = DclFail(e, dclcode::kSourceProtected);
    // With the row limit on, a protected range ends the run. Without it the run goes on with no
    // heading written, and afterService deals with the service's own protected result.
    return (q->state & kQueryStateLimitOn) == 0;
  }
  if (q->outputRange != nullptr) {
    // The old headings have to be read before the erase below, or names typed over them would be
    // lost.
    if ((q->state & kQueryStateReadHeadings) != 0) readHeadings(e, q);
    // Append and update leave the old output in place; the extracts replace it.
    if (code != kActAppend && code != kActUpdate) {
      DclHost<hs::kRangeErase>(q->outputRange);
      // The formats must be saved before the attribute change below resets them.
      rememberFormats(q);
      RangeDesc d{};
      DclHost<hs::kMakeRangeDesc>(static_cast<void*>(&d), DclRefStart(q->outputRange), DclRefEnd(q->outputRange));
      DclHost<hs::kRangeChangeAttrs>(static_cast<const void*>(&d), kResetMask, kResetValue);
    }
  }
  // The next run or DclOutputUpdate will read this heading row back and pick up whatever was
  // changed in it by then.
  q->state |= kQueryStateReadHeadings;
  // The first pass leaves aliases out, so the service meets the fields' own names; finishOutput
  // puts the aliases in afterwards.
  const uint16_t r = writeHeadings(e, q, prepared, false);
  if (r != 0) {
    *error = r;
    return false;
  }
  return true;
}

// Step 4 of an extract: the output fitted to the heading row and one row
// per record written.
uint16_t fitOutput(DclEngine* e, DclQueryRec* q, uint16_t written) {
  // Replaces the prepared range by one that ends at the last row written and makes it the query's
  // output.
  DclRunFields* run = DclRun(e);
  q->lastWritten = written;
  const void* prepared = run->prepared;
  const uint32_t start = DclRefStart(prepared), end = DclRefEnd(prepared);
  // The number of data rows: a range from row 4 to row 10 has an extent of 6.
  const auto extent = static_cast<uint16_t>(DclAddrRow(end) - DclAddrRow(start));
  const void* fitted = prepared;
  // With the heading in row 4 and 3 rows written, the new range ends in row 7. A range filled
  // exactly is kept as it is, and an extent of 0 is the cut range that has to grow.
  if (written < extent || extent == 0) {
    const uint32_t last = DclAddr(DclAddrColumn(end), DclAddrSheet(start), static_cast<uint16_t>(DclAddrRow(start) + written));
    fitted = makeNamed(e, q, start, last, nullptr);
    if (fitted == nullptr) return DclFail(e, dclcode::kNoSuchField);
  }
  DclTableRec* out = q->outputTable;
  // The old name is removed only after the new range exists, and not when both are the same
  // reference.
  if (out->rangeValue != nullptr && out->rangeValue != fitted && DclRefKind(out->rangeValue) == kRefKindFileRange)
    DclHost<hs::kNameItemUndefine>(out->rangeValue);
  q->outputRange = fitted;
  DclFillTableRecord(e, out, fitted);
  DclEngineSetError(e, 0);
  // Set again after the record has been filled, so that the table is certain to hold the fitted
  // reference whatever the fill did.
  out->rangeValue = fitted;
  // sortOutput uses this file number to go to the output's file, so it has to be set before the
  // sort.
  out->fileId = static_cast<int16_t>(DclHost<hs::kFileBySheet>(DclAddrSheet(start)));
  run->prepared = fitted;
  return 0;
}

// Looks at the fitted output, so fitOutput has to run first. Five fields in a three-column output
// raise the flag, as does a query that shows only some of its fields.
uint8_t extractFlags(const DclQueryRec* q) {
  return outputColumns(q) < q->fieldCount || q->shownCount < q->fieldCount ? kLastFewerColumns : 0;
}

uint16_t sortOutput(DclEngine* e, DclQueryRec* q);

uint16_t afterService(DclEngine* e, DclQueryRec* q, uint16_t code, uint16_t result, uint16_t written) {
  uint16_t fit = 0;
  // A protected range without the limit, and nothing written, means no output was produced. The
  // query then keeps its earlier output range.
  if (!(result == dclcode::kProtectedCell && (q->state & kQueryStateLimitOn) == 0 && written == 0))
    fit = fitOutput(e, q, written);
  // Runs even when the fitting failed, so that the action's flags are still recorded; the fitting
  // error is returned just after.
  const uint16_t r = interpret(e, q, code, result, extractFlags(q));
  if (fit != 0) return fit;
  // Sorting waits for the fitted range, whose rows it covers, and its result becomes that of the
  // whole run.
  if (r == 0 && written > 0 && (q->state & kQueryStateSorted) != 0) return sortOutput(e, q);
  return r;
}

uint16_t runExtract(DclEngine* e, DclQueryRec* q, uint16_t code) {
  const void** inputs = inputList(q);
  if (inputs == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  uint16_t error = 0;
  if (!outputReady(e, q, code, &error)) {
    DclFree(inputs);
    return error;
  }
  DclQueryState* state = nullptr;
  DclQueryCallback* callback = nullptr;
  if (!records(e, q, inputs, DclRun(e)->prepared, q->criteria, q->joinCriteria, &state, &callback)) {
    DclFree(inputs);
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  const uint16_t result = dispatch(code, state);
  // Reads the row count from the state, so it has to come before the records are freed.
  const uint16_t r = afterService(e, q, code, result, state->written);
  DclFree(state);
  DclFree(callback);
  DclFree(inputs);
  // Comes after the sort, which ran inside afterService, and also after a failed service.
  finishOutput(e, q);
  return r;
}

uint16_t runModify(DclEngine* e, DclQueryRec* q, uint16_t code) {
  DclRunFields* run = DclRun(e);
  uint16_t error = 0;
  if (!outputReady(e, q, code, &error)) return error;
  if (code == kActExtractForModify) {
    // Records of an earlier extract for modify are dropped first, as there is one set per engine.
    heldFree(e);
    const void** inputs = inputList(q);
    DclQueryState* state = nullptr;
    DclQueryCallback* callback = nullptr;
    if (inputs == nullptr || !records(e, q, inputs, run->prepared, q->criteria, q->joinCriteria, &state, &callback)) {
      DclFree(inputs);
      return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    }
    // From here the engine's run fields own the three records. They stay allocated after this call
    // because a later update or append works on them, and heldFree releases them.
    run->heldInputs = inputs;
    run->heldState = state;
    run->heldCallback = callback;
    const auto result = static_cast<uint16_t>(DclHost<hs::kQueryStateRun>(static_cast<void*>(state)));
    const uint16_t r = afterService(e, q, code, result, state->written);
    // afterService may have replaced the prepared range by a fitted one, so the held state is
    // pointed at the range that is now the output.
    state->output = q->outputRange;
    finishOutput(e, q);
    return r;
  }
  // An update or an append needs what the extract for modify left.
  if (run->heldInputs == nullptr || run->heldState == nullptr) return DclFail(e, dclcode::kFieldNotInQuery);
  uint16_t result = 0;
  if (code == kActUpdate) {
    run->heldState->mode = kStateModeUpdate;
    result = static_cast<uint16_t>(DclHost<hs::kQueryStateActionA>());
  } else {
    result = static_cast<uint16_t>(DclHost<hs::kQueryStateActionB>());
  }
  // Released whether or not the action worked, so another update or append needs a new extract for
  // modify first.
  heldFree(e);
  const uint16_t r = interpret(e, q, code, result, 0);
  finishOutput(e, q);
  return r;
}

uint16_t runFind(DclEngine* e, DclQueryRec* q, uint16_t code) {
  const void** inputs = inputList(q);
  if (inputs == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  DclQueryState* state = nullptr;
  DclQueryCallback* callback = nullptr;
  // A find or delete writes no output, so the state gets a null range and prepareOutput is not
  // called for them.
  if (!records(e, q, inputs, nullptr, q->criteria, q->joinCriteria, &state, &callback)) {
    DclFree(inputs);
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  uint16_t result = 0;
  if (code == kActFind) {
    // The selection is emptied first, so that in the end it holds only the records found.
    DclHost<hs::kSelectionClearEntry>();
    result = dispatch(code, state);
    if (result == 0 || result == dclcode::kNoMoreRecords) {
      RangeDesc record{};
      // Starts from the first record the service found; the cursor calls below move this
      // description on from record to record.
      DclHost<hs::kMakeRangeDesc>(static_cast<void*>(&record), DclRefStart(state->found), DclRefEnd(state->found));
      result = static_cast<uint16_t>(DclHost<hs::kDbCursorMove>(static_cast<void*>(&record), kCursorTo));
      DclHost<hs::kCellPointerGoTo>(record.start);
      // Each pass adds the current record to the selection and steps to the next. The loop ends
      // when the cursor gives a nonzero result, usually that no records are left.
      while (result == 0) {
        if (DclHost<hs::kSelectionRangeAdd>(static_cast<const void*>(&record)) != 0) {
          // A record that can't be added ends the search as if no more were found, so the find
          // still succeeds with the part selected so far.
          result = dclcode::kNoMoreRecords;
          break;
        }
        result = static_cast<uint16_t>(DclHost<hs::kDbCursorMove>(static_cast<void*>(&record), kCursorNext));
      }
      if (result == dclcode::kNoMoreRecords)
        DclHost<hs::kDbCursorMove>(static_cast<void*>(&record), kCursorClose);
    }
  } else {
    result = dispatch(code, state);
  }
  DclFree(state);
  DclFree(callback);
  DclFree(inputs);
  return interpret(e, q, code, result, 0);
}

// ---------------------------------------------------------------------------
// Sorting the output by the fields' sort keys, the user's sort settings
// kept and put back around it.

constexpr uint16_t kTextAscending = 1603, kTextDescending = 1604;

// The host takes the sort order as the first character of its own text for it, so the order is
// looked up instead of fixed here: a text starting with A gives 65. A missing text gives 0.
uint32_t orderWord(uint16_t text) {
  const auto* t = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kTextById>(text)));
  return t != nullptr ? static_cast<uint8_t>(t[0]) : 0;
}

// Notes the user's sort range and keys and then resets them, so that sortOutput starts with no
// keys. False means they could not all be noted.
bool saveSettings(DclEngine* e) {
  DclRunFields* run = DclRun(e);
  const void* data = nullptr;
  DclHost<hs::kSortDataRangeGet>(&data);
  // Without a data range nothing is saved or reset, and savedKeys stays null, which
  // restoreSettings checks.
  if (data == nullptr) return true;
  run->sortStart = DclRefStart(data);
  run->sortEnd = DclRefEnd(data);
  uint32_t order = 0;
  const void* key = nullptr;
  DclHost<hs::kSortKeyGet>(uint16_t{2}, &order, &key);
  // Without a second key just one slot is kept; otherwise the host's extra key number gives the
  // count.
  const auto keys = static_cast<uint16_t>(key == nullptr ? 1 : DclHost<hs::kSortNextExtraKeyGet>() + 1);
  run->savedKeys = static_cast<DclSavedSortKey*>(DclAlloc(sizeof(DclSavedSortKey) * keys));
  if (run->savedKeys == nullptr) return false;
  run->savedKeyCount = keys;
  for (uint16_t n = 1; n <= keys; ++n) {
    key = nullptr;
    if (DclHost<hs::kSortKeyGet>(n, &order, &key) != 0) return false;
    DclSavedSortKey& saved = run->savedKeys[n - 1];
    // Addresses are kept in place of the references themselves; restoreSettings makes new
    // references from them.
    saved.start = DclRefStart(key);
    saved.end = DclRefEnd(key);
    saved.number = n;
    saved.order = static_cast<uint16_t>(order);
  }
  DclHost<hs::kSortResetCommand>();
  return true;
}

void restoreSettings(DclEngine* e, DclQueryRec* q) {
  DclRunFields* run = DclRun(e);
  // Removes the keys and range set for the output, so that none of them mixes with the user's.
  DclHost<hs::kSortResetCommand>();
  for (uint16_t i = 0; i < run->savedKeyCount; ++i) {
    const DclSavedSortKey saved = run->savedKeys[i];
    // A slot whose key had no address is passed over. The others keep their own numbers, so a gap
    // among the keys stays a gap.
    if (saved.start == kDclNoAddr) continue;
    const void* key = makeNamed(e, q, saved.start, saved.end, nullptr);
    if (key != nullptr) DclHost<hs::kSortKeySet>(key, static_cast<uint32_t>(saved.order), saved.number);
  }
  // savedKeys is null when there was no sort range to save, so in that case none is set.
  if (run->sortStart != kDclNoAddr && run->savedKeys != nullptr) {
    const void* data = makeNamed(e, q, run->sortStart, run->sortEnd, nullptr);
    if (data != nullptr) DclHost<hs::kSortDataRangeSet>(data, uint16_t{0});
  }
  DclFree(run->savedKeys);
  run->savedKeys = nullptr;
  run->savedKeyCount = 0;
  run->sortStart = run->sortEnd = 0;
}

uint16_t sortOutput(DclEngine* e, DclQueryRec* q) {
  const uint32_t start = DclRefStart(q->outputRange), end = DclRefEnd(q->outputRange);
  // A heading row alone has nothing to sort.
  if (start == kDclNoAddr || DclAddrRow(end) <= DclAddrRow(start)) return 0;
  // The sort settings are handled with the output's file current, so the user's file is noted here
  // and gone back to at the end.
  const auto current = static_cast<int16_t>(DclHost<hs::kCurrentFile>());
  DclHost<hs::kFileGoTo>(q->outputTable->fileId);
  const bool saved = saveSettings(e);
  uint16_t r = saved ? 0 : DclFail(e, dclcode::kSortFailed);
  bool any = false;
  for (uint16_t i = 0; i < q->fieldCount && r == 0; ++i) {
    const DclFieldRec* f = q->fieldArray[i];
    // A field needs both a sort position and a place in the output, as its key is a cell of its
    // output column.
    if (f->sortPosition == 0 || f->previewPosition == 0) continue;
    // The key cell is the first data cell of the field's column: an output starting at column 2,
    // row 4 and a field in position 3 give column 4, row 5.
    const uint32_t cell = DclAddr(static_cast<uint16_t>(DclAddrColumn(start) + f->previewPosition - 1),
                                  DclAddrSheet(start), static_cast<uint16_t>(DclAddrRow(start) + 1));
    const void* key = makeNamed(e, q, cell, cell, nullptr);
    const uint32_t order = orderWord(f->sortDirection == 'A' ? kTextAscending : kTextDescending);
    // A reference that could not be made is treated as lack of memory and ends the loop through r.
    const auto set = static_cast<uint16_t>(key != nullptr ? DclHost<hs::kSortKeySet>(key, order, f->sortPosition)
                                                          : dclcode::kHostOutOfMemory);
    if (set != 0) r = DclFail(e, dclcode::kSortFailed, set);
    any = true;
  }
  if (r == 0 && any) {
    // The range starts one row below the heading, so the names stay on top.
    const void* data = makeNamed(e, q, DclAddr(DclAddrColumn(start), DclAddrSheet(start), static_cast<uint16_t>(DclAddrRow(start) + 1)),
                                 end, nullptr);
    const auto set = static_cast<uint16_t>(data != nullptr ? DclHost<hs::kSortDataRangeSet>(data, uint16_t{1})
                                                           : dclcode::kHostOutOfMemory);
    if (set != 0) r = DclFail(e, dclcode::kSortFailed, set);
  }
  // The user's settings go back even after a failed sort, and before the file is changed back,
  // since they were read with the output's file current.
  if (saved) restoreSettings(e, q);
  DclHost<hs::kFileGoTo>(current);
  return r;
}

}  // namespace

void DclRunRelease(DclEngine* e) { heldFree(e); }

// Runs a service on ranges the caller supplies, without preparing, fitting or sorting an output.
// The input list remains the caller's, and only the two records made here are freed.
uint16_t DclRunQuery(DclEngine* e, DclQueryRec* q, const void** inputs, const void* output, uint32_t criteria,
                     uint32_t join, uint16_t code) {
  DclQueryState* state = nullptr;
  DclQueryCallback* callback = nullptr;
  if (!records(e, q, inputs, output, criteria, join, &state, &callback))
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  const uint16_t result = dispatch(code, state);
  DclFree(state);
  DclFree(callback);
  return interpret(e, q, code, result, 0);
}

uint16_t DclRunAction(DclEngine* e, uint16_t code) {
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return r;
  if ((q->options & kQueryOptUnique) != 0 && code != kActUpdate) code = kActExtractUnique;
  switch (code) {
    case kActExtract:
    case kActExtractUnique:
    case kActExtractForModify:
    case kActAppend:
    case kActUpdate:
      // The order matters: prepareOutput compares the output with the ranges of the tables, so
      // these must be resolved and the output's address renewed before it.
      if ((r = DclResolveTables(e, q, kResolveInputs)) != 0) return r;
      if ((r = DclRenewOutputBinding(e, q, nullptr)) != 0) return r;
      if ((r = prepareOutput(e, q)) != 0) return r;
      if (code == kActExtract || code == kActExtractUnique) {
        r = runExtract(e, q, code);
        // A successful extract replaces the output, so records held for an update or append no
        // longer match it and are dropped. A failed one leaves them.
        if (r == 0) heldFree(e);
        return r;
      }
      return runModify(e, q, code);
    case kActFind:
    case kActDelete:
      r = DclResolveTables(e, q, kResolveInputs);
      if (r == 0) r = runFind(e, q, code);
      // Find and delete end a pending modify whatever their result.
      heldFree(e);
      return r;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// The action exports.

namespace {
// With recordAlways the caller gets only kDclOk or kDclFailed, and zeros are passed to
// DclRecordError; otherwise DclFinishExport turns the result into the answer.
uint16_t action(DclSession* s, uint16_t code, bool recordAlways) {
  DCL_ENGINE(s);
  const uint16_t r = DclRunAction(e, code);
  if (recordAlways) {
    DclRecordError(s, 0, 0, 0);
    return r == 0 ? kDclOk : kDclFailed;
  }
  return DclFinishExport(s, r);
}
}  // namespace

uint16_t DCLDOEXTRACT(DclSession* s, uint16_t) { return action(s, kActExtract, true); }
uint16_t DCLDOEXTRACTFORMODIFY(DclSession* s, uint16_t) { return action(s, kActExtractForModify, true); }
uint16_t DCLDOFIND(DclSession* s, uint16_t) { return action(s, kActFind, false); }
uint16_t DCLDODELETE(DclSession* s, uint16_t) { return action(s, kActDelete, false); }
uint16_t DCLDOUPDATE(DclSession* s, uint16_t) { return action(s, kActUpdate, false); }
uint16_t DCLDOAPPEND(DclSession* s, uint16_t, uint16_t, uint16_t) { return action(s, kActAppend, false); }

// Each test runs only while r is still 0, so the first failure decides the error reported. Nothing
// is updated here.
uint16_t DCLCANIDOUPDATE(DclSession* s, uint16_t* answer, uint16_t) {
  DCL_ENGINE(s);
  // The answer is 0 until all tests have passed, so a caller that ignores the return value does
  // not read a stale yes.
  if (answer != nullptr) *answer = 0;
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0 && q->tableCount > 1) r = DclFail(e, dclcode::kManyTables);
  // The tests below read the first table without checking it again, so this one has to stay ahead
  // of them.
  if (r == 0 && q->firstTable == nullptr) r = DclFail(e, dclcode::kNoSuchField);
  // Resolving comes before the tests of kind and protection, which need the table's current range.
  if (r == 0) r = DclResolveTables(e, q, kResolveInputs);
  if (r == 0 && (q->firstTable->rangeKind == kTableKindRangeSeven || q->firstTable->rangeKind == kTableKindRangeEight))
    r = DclFail(e, dclcode::kFirstTableKind);
  if (r == 0 && q->firstTable->rangeKind != kTableKindOutside &&
      DclHost<hs::kRangeCheckProtected>(q->firstTable->rangeValue) != 0)
    r = DclFail(e, dclcode::kSourceProtected);
  if (r == 0 && answer != nullptr) *answer = 1;
  return DclFinishExport(s, r);
}
