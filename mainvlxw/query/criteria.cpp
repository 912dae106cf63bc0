// Criteria ranges and criterion formulas compiled into criteria trees: AND
// and OR nodes over leaves of compiled criterion code whose field operands
// refer to fields of the query's tables.
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "entryparse.h"
#include "fcode.h"
#include "formula.h"
#include "mbcs.h"
#include "numfmt.h"
#include "pool.h"
#include "outside_query.h"
#include "query_internal.h"
#include "refrecord.h"
#include "slots.h"
#include "valstack.h"

// Turns criteria ranges, criterion formulas and single text criteria into postfix code over query
// fields. A literal cell becomes a field, a value and a comparison; a formula is translated
// element by element and then split at its outer AND and OR operators. Each leaf is given its
// tables, connection and kind, the inner nodes take theirs from their children, and the tree is
// then normalized; assistant mode and calls without tables leave that stage out. The current table
// list and arena live in file-level variables set by TablesScope, so the helpers have to run
// inside such a scope. Errors leave through QueryRaise, and the two Entry functions turn a
// QueryError into an error code.
uint16_t g_criteriaAssistantMode = 0;

namespace {

constexpr uint16_t kQmCriterionTooLong = 9497;
constexpr uint8_t kFcMatch = 130;
constexpr uint8_t kFcNaFn = 31;
constexpr uint8_t kFcErrFn = 32;
constexpr uint8_t kFcBlankFn = 138;
constexpr uint32_t kDateSixty = 60;

// The number of live CriteriaDepth objects. CriteriaSplit, CriteriaTablesCompute and
// CriteriaFirstTable all draw on this one counter, so the limit holds for their nesting together.
int g_depth = 0;

// The arena of the compilation running now.
uint16_t g_arenaNow = kArenaNone;

// The table list of the compilation running now (null: none, field
// operands then designate the field-name text).
QueryTable* g_tables = nullptr;
bool g_hasTables = false;

// Expects a format code already masked with kAttrFormatMask. The codes 0x75 and 0x76 lie between
// the two spans and give false.
bool IsDateFormat(uint32_t code) { return (code >= 0x72 && code <= 0x74) || (code >= 0x77 && code <= 0x7C); }

bool IsDbFunction(uint8_t c) { return (c >= 91 && c <= 97) || c == 127 || c == 133 || c == 134; }
bool IsRangeLookup(uint8_t c) {
  switch (c) {
    case 0x55: case 0x56: case 0x59: case 0x5A: case 0x62: case 0x63: case 0x64: case 0x6C: case 0x6F:
    case 0x70: case 0x73: case 0x7B: case 0x7C:
      return true;
    default:
      return false;
  }
}
bool RefusedInAggregate(uint8_t c) {
  return c == 87 || c == 88 || IsDbFunction(c) || c == 128 || c == 135 || c == 136;
}

// Sets the table list and arena for one compilation and puts the old ones back on exit, also when
// an error unwinds the stack. A compilation started in the middle of another therefore leaves the
// outer one's state as it was.
struct TablesScope {
  QueryTable* saved;
  bool savedHas;
  uint16_t savedArena;
  TablesScope(QueryTable* t, uint16_t arena) : saved(g_tables), savedHas(g_hasTables), savedArena(g_arenaNow) {
    g_tables = t;
    g_hasTables = t != nullptr;
    g_arenaNow = arena;
  }
  ~TablesScope() {
    g_tables = saved;
    g_hasTables = savedHas;
    g_arenaNow = savedArena;
  }
};

// Offsets of the elements of code up to (not including) its end element.
std::vector<uint16_t> Elements(const uint8_t* code, uint16_t length) {
  std::vector<uint16_t> out;
  const uint8_t* p = code;
  const uint8_t* end = code + length;
  while (p < end && *p != kFcEnd) {
    // A size of zero means no element could be measured before the end; without the raise below
    // the loop would stay on the same byte for ever.
    uint16_t size = CodeElementSizeIn(p, end);
    if (size == 0) QueryRaise(kQmNotAllowed);
    out.push_back(uint16_t(p - code));
    p += size;
  }
  // Running out of bytes without meeting an end element is refused, so a list that is returned
  // also tells the caller that the code is terminated.
  if (p >= end) QueryRaise(kQmNotAllowed);
  return out;
}

// Walks at most kFormulaCodeMax elements and counts the end element in the result: a lone number
// constant of 11 bytes gives 12.
uint16_t CodeLength(const uint8_t* code) {
  const uint8_t* p = code;
  for (int i = 0; i < kFormulaCodeMax && *p != kFcEnd; ++i) p = CodeElementNext(p);
  if (*p != kFcEnd) QueryRaise(kQmNotAllowed);
  return uint16_t(p - code + 1);
}

void PutReal(CriteriaLevel& out, uint8_t code, long double v) {
  uint8_t b[11];
  b[0] = code;
  CodePutReal(b + 1, v);
  out.Put(b, 11);
}

// A field operand before binding: code 12 and a record whose second far
// pointer is the field (the form the binding reads and replaces).
void PutFieldOperand(CriteriaLevel& out, QueryField* f) {
  // The record comes from the arena of the running compilation, not from the level's buffer,
  // because the finished code keeps pointing at it.
  auto* v = static_cast<FieldValue*>(QueryAllocOrRaise(g_arenaNow, sizeof(FieldValue)));
  v->attr = kAttrNotRead;
  v->field = v->boundField = PoolFarOf(f);
  v->cell = 0xFFFFFFFFu;
  out.PutFar(kFcTyped, v);
}

// The current value of a cell as a constant.
void PutCellValue(CriteriaLevel& out, CellAddr a) {
  // The push leaves one value on the stack, and each branch below has to take it off exactly once.
  CellPushValueAt(a);
  uint8_t t = VsTopType();
  // A blank cell is written as the number 0 here, whereas CriteriaNestedEvaluate keeps a blank
  // result as kFcBlankFn.
  if (t == kVsNumber || t == kVsBlank) {
    long double v = 0;
    if (t == kVsNumber) VsPopFloat10(&v); else VsDropOne();
    PutReal(out, kFcNumber, v);
  } else if (t & kVsMaskText) {
    // The text still belongs to the stack slot, so it is copied into the criterion before
    // VsDropOne.
    const char* s = static_cast<const char*>(VsPeekSlot(0));
    size_t n = s ? std::strlen(s) : 0;
    if (n > 512) n = 512;
    out.PutByte(kFcText);
    out.Put(s ? s : "", uint16_t(n));
    out.PutByte(0);
    VsDropOne();
  } else if (t == kVsErr) {
    VsDropOne();
    out.PutByte(kFcErrFn);
  } else {
    VsDropOne();
    // Every remaining value type, NA among them, becomes the NA function.
    out.PutByte(kFcNaFn);
  }
}

QueryField* FieldByName(const char* name) {
  QueryField* f = nullptr;
  // A failed lookup is raised here, so callers use the returned field without testing it.
  QueryCheck(QueryFieldFind(name, g_tables, &f, nullptr));
  return f;
}

// The field of a cell inside the data rows of one of the worksheet tables,
// with its row offset below the first data row; null when none holds it.
QueryField* FieldAtCell(CellAddr a) {
  for (QueryTable* t = g_tables; t; t = t->next) {
    if (t->kind != kTableWorksheet) continue;
    RangeDesc r = QueryTableRange(t);
    if (CellAddrSheet(a) != CellAddrSheet(r.start)) continue;
    if (CellAddrColumn(a) < CellAddrColumn(r.start) || CellAddrColumn(a) > CellAddrColumn(r.end)) continue;
    // The first row of the table holds the field names, so a cell in that row is not a data cell
    // and is passed over.
    if (CellAddrRow(a) <= CellAddrRow(r.start) || CellAddrRow(a) > CellAddrRow(r.end)) continue;
    uint16_t column = uint16_t(CellAddrColumn(a) - CellAddrColumn(r.start));
    // Counts from the first data row: with the table starting at row 4, a cell in row 7 gives 7 -
    // 4 - 1 = 2.
    uint16_t row = uint16_t(CellAddrRow(a) - CellAddrRow(r.start) - 1);
    // The field name is the label in the table's first row above the cell; any other cell type
    // there raises kQmFieldNotFound.
    CellSlot s = CellFind(MakeCellAddr(CellAddrColumn(a), CellAddrSheet(r.start), CellAddrRow(r.start)));
    if (CellSlotType(s) != kCellLabel) QueryRaise(kQmFieldNotFound);
    // The first byte of a label body is not part of the name and is skipped.
    const char* name = static_cast<const char*>(CellSlotBody(s)) + 1;
    // An existing field for the same column and row offset is used again, so repeated references
    // share one field and its flags. Computed fields, which have a formula, do not count as a
    // match.
    for (QueryField* f = t->fields; f; f = f->next)
      if (f->row == row && f->column == column && f->formula == nullptr) return f;
    QueryField* f = nullptr;
    QueryCheck(QueryFieldNew(t, 0, name, column, row, &f));
    return f;
  }
  return nullptr;
}

// True only when the whole range lies in the data rows of a single worksheet table. A range that
// takes in the field-name row, or that starts in one table and ends in another, gives false.
bool RangeInTable(const RangeDesc& d) {
  for (QueryTable* t = g_tables; t; t = t->next) {
    if (t->kind != kTableWorksheet) continue;
    RangeDesc r = QueryTableRange(t);
    if (CellAddrSheet(d.start) != CellAddrSheet(r.start) || CellAddrSheet(d.end) != CellAddrSheet(r.start)) continue;
    if (CellAddrColumn(d.start) < CellAddrColumn(r.start) || CellAddrColumn(d.end) > CellAddrColumn(r.end)) continue;
    if (CellAddrRow(d.start) <= CellAddrRow(r.start) || CellAddrRow(d.end) > CellAddrRow(r.end)) continue;
    return true;
  }
  return false;
}

bool IsNameRecord(const void* rec) {
  uint8_t k = static_cast<const uint8_t*>(rec)[0] & kRefKindMask;
  return k == kRefRangeName || k == kRefIndirect || k == kRefUndefined;
}

// The source addresses of the database @functions being evaluated inside
// criteria, each entered while its subexpression is evaluated: one that
// comes round again refers to itself through criteria.
std::vector<const uint8_t*> g_cycle;

class CriteriaCycleGuard {
 public:
  explicit CriteriaCycleGuard(const uint8_t* fn) {
    // The test comes before the push: when it raises, the destructor does not run, and g_cycle has
    // gained no entry that would need removing.
    for (const uint8_t* s : g_cycle)
      if (s == fn) QueryRaise(kQmSelfReference);
    g_cycle.push_back(fn);
  }
  // Removes the newest entry, which is this guard's own as long as guards are destroyed in the
  // reverse order of their creation.
  ~CriteriaCycleGuard() { g_cycle.pop_back(); }
  CriteriaCycleGuard(const CriteriaCycleGuard&) = delete;
  CriteriaCycleGuard& operator=(const CriteriaCycleGuard&) = delete;
};

void CriteriaCopyElement(CriteriaLevel& out, const uint8_t* p) { out.Put(p, CodeElementSize(p)); }

// Evaluates a nested database @function's subexpression now; its value
// becomes a constant of the criterion.
void CriteriaNestedEvaluate(CriteriaLevel& out, const uint8_t* start, const uint8_t* fn) {
  CriteriaCycleGuard cycle(fn);
  // Outside assistant mode the first argument has to begin with a range or a name; anything else,
  // such as a computed value, is refused.
  if (!g_criteriaAssistantMode && *start != kFcRange && *start != kFcName && *start != kFcNameAbs)
    QueryRaise(kQmNotAllowed);
  const uint8_t* after = CodeElementNext(fn);
  size_t n = size_t(after - start);
  // One byte more than the copied code is needed for the end element that makes the piece a
  // complete formula for FormulaEval.
  if (n + 1 > kCriteriaBufferBytes) QueryRaise(kQmCriterionTooLong);
  uint8_t sub[kCriteriaBufferBytes];
  std::memcpy(sub, start, n);
  sub[n] = kFcEnd;
  FormulaEval(sub);
  uint8_t t = VsTopType();
  if (t == kVsNumber) {
    long double v = 0;
    VsPopFloat10(&v);
    PutReal(out, kFcNumber, v);
  } else if (t & kVsMaskText) {
    const char* s = static_cast<const char*>(VsPeekSlot(0));
    size_t len = s ? std::strlen(s) : 0;
    if (len > 512) len = 512;
    out.PutByte(kFcText);
    out.Put(s ? s : "", uint16_t(len));
    out.PutByte(0);
    VsDropOne();
  } else if (t == kVsBlank) {
    VsDropOne();
    out.PutByte(kFcBlankFn);
  } else if (t == kVsNa) {
    VsDropOne();
    out.PutByte(kFcNaFn);
  } else {
    // The value is dropped before the raise, so the stack is left at the height it had before the
    // evaluation.
    VsDropOne();
    QueryRaise(kQmNestedErr);
  }
}

// The result of one translation. The length counts the end element, and the code lies in the
// arena, so it outlives the level it was built in.
struct Translated {
  const uint8_t* code;
  uint16_t length;
  uint8_t columnFlags;
};

// Copies source code into a criterion, turning references to the records
// being tested into field operands. Aggregate mode serves computed output
// columns.
// The state of one nested compilation.
struct CriteriaCompileContext {
  QueryTable* tables;
  uint16_t aggregate;
  uint16_t arena;
  const uint8_t* source;              // the start of the source code
  const uint8_t* current = nullptr;   // the source element being copied
  QueryField* lastField = nullptr;    // the field found last
  bool onlyFieldsSoFar = true;        // nothing but field operands and signs yet
  bool fieldEmitted = false;
};

// Works in two passes. The first marks the argument spans of database functions; the second copies
// the elements, replacing references on the way. Since the code is postfix, a function is met only
// after its arguments have already been written, which is why outAt is kept.
Translated CriteriaTranslate(const uint8_t* source, bool aggregate, uint16_t arena) {
  CriteriaCompileContext ctx{g_tables, uint16_t(aggregate ? 1 : 0), arena, source};
  CriteriaLevel out(true);
  uint16_t length = CodeLength(source);
  std::vector<uint16_t> elements = Elements(source, length);
  // The argument spans of database @functions are evaluated whole.
  std::vector<uint8_t> inDbArgs(length, 0);
  // The output length just before each source element was handled, indexed by source offset. It
  // lets the output be cut back to where an argument began, even though replaced elements change
  // in size.
  std::vector<uint16_t> outAt(length + 1, 0);
  for (uint16_t off : elements) {
    const uint8_t* p = source + off;
    if (!IsDbFunction(*p)) continue;
    const uint8_t* s = CodeOperatorArgsStart(p, ctx.source);
    for (const uint8_t* q = s; q < p; ++q) inDbArgs[size_t(q - source)] = 1;
  }
  int tables = 0;
  for (QueryTable* t = ctx.tables; t; t = t->next) ++tables;
  // An output column counts as computed unless an aggregate function over a field replaces these
  // flags further down.
  uint8_t columnFlags = ctx.aggregate ? kFieldComputed : 0;
  bool aggregateDone = false;
  for (uint16_t off : elements) {
    const uint8_t* p = source + off;
    ctx.current = p;
    uint8_t c = *p;
    outAt[off] = out.length();
    // An aggregate over a field has to be the last element: a sum of a field passes, but the same
    // sum plus 1 is refused at the next element.
    if (aggregateDone) QueryRaise(kQmNotAllowed);
    // A database function inside another one's arguments takes this path too, so it is not
    // evaluated by itself but together with the outer function.
    if (inDbArgs[off]) {
      CriteriaCopyElement(out, p);
      continue;
    }
    if (IsDbFunction(c)) {
      if (ctx.aggregate) QueryRaise(kQmNotAllowed);
      // Its arguments were copied as they stand; they give way to the
      // function's value.
      const uint8_t* s = CodeOperatorArgsStart(p, ctx.source);
      // If the first argument was written at output offset 20 and the function is reached at 47,
      // the output is cut back to 20 and the value is put there.
      out.Truncate(outAt[size_t(s - source)]);
      CriteriaNestedEvaluate(out, s, p);
      ctx.onlyFieldsSoFar = false;
      continue;
    }
    // Lookups over a range are allowed only with at most one table in the query, and not at all in
    // an output column.
    if ((IsRangeLookup(c)) && (tables > 1 || ctx.aggregate)) QueryRaise(kQmNotAllowed);
    if (c == 128 && tables > 1) QueryRaise(kQmNotAllowed);
    if (ctx.aggregate && RefusedInAggregate(c)) QueryRaise(kQmNotAllowed);
    switch (c) {
      case kFcCell: {
        uint32_t word = CodeLong(p + 1);
        CellAddr a = word & ~kRefRelMask;
        // Only a reference with a relative row can follow the record being tested. With an
        // absolute row, or outside the tables' data rows, the cell's present value is fixed into
        // the criterion as a constant.
        QueryField* f = (word & kRefRelRow) ? FieldAtCell(a) : nullptr;
        if (f) {
          // The flag marks fields used by criteria, so translating an output column does not set
          // it.
          if (!ctx.aggregate) f->flags |= kFieldInCriteria;
          PutFieldOperand(out, f);
          ctx.lastField = f;
          ctx.fieldEmitted = true;
        } else {
          PutCellValue(out, a);
          ctx.onlyFieldsSoFar = false;
        }
        break;
      }
      case kFcRange: {
        const void* rec = CodeRecord(p);
        // A name that stands for no plain range is looked up as a field name, and one that matches
        // no field raises an error.
        if (rec && IsNameRecord(rec)) {
          const char* name = RefNameText(rec);
          if (!name) QueryRaise(kQmFieldNotFound);
          QueryField* f = FieldByName(name);
          if (!ctx.aggregate) f->flags |= kFieldInCriteria;
          PutFieldOperand(out, f);
          ctx.lastField = f;
          ctx.fieldEmitted = true;
          break;
        }
        RangeDesc d{};
        if (rec) ArgRangeDesc(&d, rec);
        RangeDescNormalize(&d);
        bool rowsRelative = (d.flags & kRdStartRow) && (d.flags & kRdEndRow);
        // In an output column a range within a table's data stands for the field of its start
        // cell, so that an aggregate function has a field to work on.
        if (ctx.aggregate && (d.flags & kRdStartRow) && RangeInTable(d)) {
          QueryField* f = FieldAtCell(d.start);
          if (f) {
            PutFieldOperand(out, f);
            ctx.lastField = f;
            ctx.fieldEmitted = true;
            break;
          }
        }
        CriteriaCopyElement(out, p);
        if (rowsRelative && RangeInTable(d)) {
          if (tables > 1) QueryRaise(kQmNotAllowed);
          // The range element just copied is five bytes long, so its code byte sits at length - 5.
          // Only that byte changes; the record pointer behind it stays.
          out.buffer()[out.length() - 5] = kFcCritRange;
        }
        ctx.onlyFieldsSoFar = false;
        break;
      }
      case kFcNegate:
      // Signs leave onlyFieldsSoFar as it is, so an aggregate over a negated field is still
      // accepted.
      case kFcPlus:
        out.PutByte(c);
        break;
      default: {
        // These five codes index kAggregate directly: code 82 takes entry 2, which is 0x81.
        if (ctx.aggregate && c >= 80 && c <= 84) {
          static const uint8_t kAggregate[] = {0x21, 0x41, 0x81, 0x09, 0x11};
          int count = CodeElementArgs(p);
          // Without a field operand so far, the function works on constants and is copied like any
          // other. With one, it needs exactly one argument made of nothing but fields and signs.
          if (ctx.fieldEmitted) {
            if (count != 1 || !ctx.onlyFieldsSoFar) QueryRaise(kQmNotAllowed);
            columnFlags = kAggregate[c - 80];
            g_query.aggregateFlags |= 4;
            aggregateDone = true;
          }
        }
        CriteriaCopyElement(out, p);
        ctx.onlyFieldsSoFar = false;
        break;
      }
    }
  }
  Translated t{};
  t.code = CriteriaBufferFinish(&out, ctx.arena, &t.length);
  t.columnFlags = columnFlags;
  return t;
}

// --- literal criterion cells ---------------------------------------------------------

struct Prefix {
  uint8_t op = kFcMatch;
  bool found = false;
  bool notMatch = false;
  // Points into the text that was examined and not to a copy, so that text has to stay alive while
  // the prefix is used.
  const char* rest = nullptr;
};

// Splits a leading comparison from its value, trying the two-character operators before the single
// ones. "<=5" gives kFcLe with rest "5". "=5" keeps kFcMatch but sets found, which is what lets
// the value be read as a number.
Prefix CriteriaOperatorPrefix(const char* text) {
  Prefix p;
  p.rest = text;
  const char* q = text;
  uint16_t c0 = NextCharUpper(&q);
  const char* after = q;
  uint16_t c1 = NextCharUpper(&after);
  int taken = 0;
  if (c0 == '~') {
    p.op = kFcNe;
    p.notMatch = true;
    taken = 1;
  } else if (c0 == '<' && c1 == '=') {
    p.op = kFcLe;
    taken = 2;
  } else if (c0 == '<' && c1 == '>') {
    p.op = kFcNe;
    taken = 2;
  } else if (c0 == '<') {
    p.op = kFcLt;
    taken = 1;
  } else if (c0 == '>' && c1 == '=') {
    p.op = kFcGe;
    taken = 2;
  } else if (c0 == '>') {
    p.op = kFcGt;
    taken = 1;
  } else if (c0 == '=') {
    taken = 1;
  }
  if (taken == 0) return p;
  const char* rest = taken == 1 ? q : after;
  // An operator with nothing behind it is taken as text to match, so "<" alone looks for that
  // character. Only "~" may stand with an empty rest.
  if (*rest == 0 && !p.notMatch) return Prefix{kFcMatch, false, false, text};
  p.found = true;
  p.rest = rest;
  return p;
}

// Reads the whole text as a number, date or time; true and the value when
// one reader takes it all.
bool ReadWhole(const char* text, long double* value, bool* dated) {
  // Tries the number, date and time readers in that order. A reader that takes only part of the
  // text, say 2 of 5 characters, has still pushed a value, which is dropped before the next one
  // tries. The flag dated is written only for a date or time, so the caller has to set it to false
  // first.
  int n = int(std::strlen(text));
  if (n == 0 || n > 512) return false;
  int used = ParseNumberText(n, text);
  if (used > 0) {
    bool whole = used == n;
    if (whole) VsPopFloat10(value); else VsDropOne();
    if (whole) return true;
  }
  uint16_t code = 0;
  used = DateTextRead(text, &code);
  if (used > 0) {
    bool whole = used == n;
    if (whole) VsPopFloat10(value); else VsDropOne();
    if (whole) {
      *dated = true;
      return true;
    }
  }
  used = TimeTextRead(text, &code);
  if (used > 0) {
    bool whole = used == n;
    if (whole) VsPopFloat10(value); else VsDropOne();
    if (whole) {
      *dated = true;
      return true;
    }
  }
  return false;
}

// A text literal: at most the 512 characters a cell text holds.
void CriteriaTextLiteral(CriteriaLevel& out, const char* text) {
  size_t n = std::strlen(text);
  if (n > 512) n = 512;
  out.PutByte(kFcText);
  out.Put(text, uint16_t(n));
  out.PutByte(0);
}

void CriteriaNumberLiteral(CriteriaLevel& out, long double v, bool date) {
  // The value 60 is refused only as a date; as a plain number it passes.
  if (date && v == (long double)kDateSixty) QueryRaise(kQmDateSixty);
  PutReal(out, date ? kFcCritNumber : kFcNumber, v);
}

// The comparison after the literal: a text compared for inequality is a
// not-match ("~") or the negated match ("<>").
void CriteriaOperatorPut(CriteriaLevel& out, const Prefix& p, bool textLiteral) {
  if (textLiteral && p.op == kFcNe) {
    if (p.notMatch) {
      out.PutByte(kFcCritPattern);
    } else {
      out.PutByte(kFcMatch);
      out.PutByte(kFcNot);
    }
  } else {
    // Numbers keep the operator as it is: "<>5" ends in kFcNe, while "<>abc" takes the branch
    // above and ends in a match followed by a not.
    out.PutByte(p.op);
  }
}

// A label, number, ERR or NA cell of a criteria range: a comparison of
// the field its column heads with the value, joined to the row's other
// conditions; a cell or column that yields no condition leaves the row as
// it was.
CriteriaNode* CriteriaLiteralCompile(CellAddr cell, CellAddr header, CriteriaNode* row, uint16_t arena) {
  uint32_t word = 0;
  CellAttrWordsEffective(cell, 1, &word);
  // A date format on the criterion cell makes its number a date constant, even when the text
  // itself was read as a plain number.
  bool dateCell = IsDateFormat(word & kAttrFormatMask);
  CriteriaLevel out;
  // The literal first (into a side buffer), the field operand in front.
  std::vector<uint8_t> literal;
  uint8_t op = kFcMatch;
  bool textLiteral = false, notMatch = false;
  auto putLiteral = [&](CriteriaLevel& level) { level.Put(literal.data(), uint16_t(literal.size())); };
  {
    CriteriaLevel lit;
    CellPushValueAt(cell);
    uint8_t t = VsTopType();
    if (t == kVsNumber) {
      long double v = 0;
      VsPopFloat10(&v);
      CriteriaNumberLiteral(lit, v, dateCell);
    } else if (t & kVsMaskText) {
      const char* s = static_cast<const char*>(VsPeekSlot(0));
      std::string text = s ? s : "";
      VsDropOne();
      Prefix p = CriteriaOperatorPrefix(text.c_str());
      op = p.op;
      notMatch = p.notMatch;
      long double v = 0;
      bool dated = false;
      // The text is read as a number only after an operator other than "~". A label "12" therefore
      // stays text, while "=12" compares with the number 12.
      if (p.found && !p.notMatch && ReadWhole(p.rest, &v, &dated)) {
        CriteriaNumberLiteral(lit, v, dateCell || dated);
      } else {
        CriteriaTextLiteral(lit, p.rest);
        textLiteral = true;
      }
    } else if (t == kVsErr) {
      VsDropOne();
      lit.PutByte(kFcErrFn);
    } else if (t == kVsNa) {
      VsDropOne();
      lit.PutByte(kFcNaFn);
    } else {
      VsDropOne();
      return row;
    }
    literal.assign(lit.buffer(), lit.buffer() + lit.length());
  }
  CellSlot hs = CellFind(header);
  // The cell heading the column has to be a label, because its text is the field name; otherwise
  // the criterion adds nothing.
  if (CellSlotType(hs) != kCellLabel && CellSlotType(hs) != kCellLabelAlt) return row;
  const char* name = static_cast<const char*>(CellSlotBody(hs)) + 1;
  if (g_hasTables) {
    QueryField* f = nullptr;
    int e = QueryFieldFind(name, g_tables, &f, nullptr);
    // A heading that names no field is ignored here, while other lookup errors are raised.
    if (e == kQmFieldNotFound) return row;
    QueryCheck(e);
    f->flags |= kFieldInCriteria;
    PutFieldOperand(out, f);
  } else {
    // Without tables the operand designates the field by its name: a field
    // of no table, which the assistant's conversion looks up by that name.
    auto* v = static_cast<FieldValue*>(QueryAllocOrRaise(arena, sizeof(FieldValue)));
    auto* f = QueryNew<QueryField>(arena);
    f->name = QueryDupText(arena, name);
    v->field = PoolFarOf(f);
    out.PutFar(kFcTyped, v);
  }
  // The order is postfix: the field operand, then the literal, then the comparison.
  putLiteral(out);
  Prefix prefix;
  prefix.op = op;
  prefix.notMatch = notMatch;
  CriteriaOperatorPut(out, prefix, textLiteral);
  uint16_t length = 0;
  const uint8_t* code = CriteriaBufferFinish(&out, arena, &length);
  return CriteriaLeafAdd(row, code, length, kNodeAnd, arena);
}

// Takes the code apart from its last element, which in postfix order is the outermost operator.
// AND and OR become nodes, and anything else becomes one leaf. New conditions are attached to the
// given tree with join, and a null tree means there are none yet.
CriteriaNode* CriteriaSplit(const uint8_t* code, uint16_t length, CriteriaNode* tree, uint8_t join, uint16_t arena) {
  CriteriaDepth depth;
  std::vector<uint16_t> el = Elements(code, length);
  // Trailing plus signs do not change the value, so the search for the outermost operator passes
  // over them.
  int top = int(el.size()) - 1;
  while (top >= 0 && code[el[size_t(top)]] == kFcPlus) --top;
  if (top < 0) QueryRaise(kQmNoFieldOperand);
  const uint8_t* p = code + el[size_t(top)];
  // Copies a piece of the code and adds an end element, since each part has to be complete code of
  // its own before it is split again.
  auto copyOf = [&](const uint8_t* from, const uint8_t* to, uint16_t* n) {
    size_t len = size_t(to - from);
    auto* buf = static_cast<uint8_t*>(QueryAllocOrRaise(arena, uint32_t(len + 1)));
    std::memcpy(buf, from, len);
    buf[len] = kFcEnd;
    *n = uint16_t(len + 1);
    return buf;
  };
  switch (*p) {
    case kFcNaFn:
      // NA as the outermost element sets no condition, so the tree comes back unchanged. As one
      // side of an OR it vanishes, and the other side stands alone.
      return tree;
    case kFcParen: {
      uint16_t n = 0;
      // The parenthesis element follows what it encloses, so the code before it is the whole inner
      // expression.
      const uint8_t* inner = copyOf(code, p, &n);
      return CriteriaSplit(inner, n, tree, join, arena);
    }
    case kFcAnd:
    case kFcOr: {
      const uint8_t* scan = code;
      const uint8_t* second = CodeSecondArgStart(p, &scan);
      uint16_t n1 = 0, n2 = 0;
      const uint8_t* a = copyOf(scan, second, &n1);
      const uint8_t* b = copyOf(second, p, &n2);
      uint8_t kind = *p == kFcAnd ? kNodeAnd : kNodeOr;
      // Both sides start from an empty tree and are joined with each other first. For a row R and
      // a formula A OR B this gives R AND (A OR B), not (R AND A) OR B.
      CriteriaNode* left = CriteriaSplit(a, n1, nullptr, kind, arena);
      CriteriaNode* right = CriteriaSplit(b, n2, nullptr, kind, arena);
      return CriteriaNodeJoin(tree, CriteriaNodeJoin(left, right, kind, arena), join, arena);
    }
    default:
      return CriteriaLeafAdd(tree, code, length, join, arena);
  }
}

CriteriaNode* FormulaCellCompile(CellAddr cell, CriteriaNode* row, uint16_t arena) {
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(cell)));
  // In assistant mode the cell's code goes unchanged into a single leaf, with no fields bound and
  // no split.
  if (g_criteriaAssistantMode) {
    uint16_t n = uint16_t(FormulaCodeLength(h));
    auto* copy = static_cast<uint8_t*>(QueryAllocOrRaise(arena, n));
    std::memcpy(copy, FormulaCode(h), n);
    return CriteriaLeafAdd(row, copy, n, kNodeAnd, arena);
  }
  Translated t = CriteriaTranslate(FormulaCode(h), false, arena);
  return CriteriaSplit(t.code, t.length, row, kNodeAnd, arena);
}

CriteriaNode* CriteriaRowCompile(const RangeDesc& r, unsigned rowOffset, uint16_t arena) {
  // Stays null when no cell in the row yields a condition; CriteriaNodeJoin then leaves the row
  // out of the tree.
  CriteriaNode* row = nullptr;
  unsigned columns = CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1;
  for (unsigned c = 0; c < columns; ++c) {
    CellAddr a = MakeCellAddr(CellAddrColumn(r.start) + c, CellAddrSheet(r.start), CellAddrRow(r.start) + rowOffset);
    CellAddr header = MakeCellAddr(CellAddrColumn(r.start) + c, CellAddrSheet(r.start), CellAddrRow(r.start));
    CellSlot s = CellFind(a);
    switch (CellSlotType(s)) {
      case kCellEmpty:
        break;
      case kCellFormula:
        row = FormulaCellCompile(a, row, arena);
        break;
      default:
        row = CriteriaLiteralCompile(a, header, row, arena);
        break;
    }
  }
  return row;
}

}  // namespace

// --- levels, depth --------------------------------------------------------------------

CriteriaDepth::CriteriaDepth() {
  if (++g_depth > kCriteriaDepthMax) {
    // The destructor does not run for an object whose constructor raises, so the count is taken
    // back here.
    --g_depth;
    QueryRaise(kQmTooDeep);
  }
}
CriteriaDepth::~CriteriaDepth() { --g_depth; }

void CriteriaBufferOpen(CriteriaLevel* level, bool counted) {
  if (counted && DbNestingCount >= kCriteriaLevelsMax) QueryRaise(kQmNestingDeep);
  level->buffer_ = static_cast<uint8_t*>(MemAlloc(kCriteriaBufferBytes));
  if (!level->buffer_) QueryRaise(kQmNoMemory);
  // Counted only once the allocation has succeeded, so neither raise above leaves a nesting level
  // behind.
  if (counted) ++DbNestingCount;
  level->counted_ = counted;
}

void CriteriaBufferRelease(CriteriaLevel* level) {
  if (level->buffer_) MemFree(level->buffer_, kCriteriaBufferBytes);
  // Clearing the pointer here and the flag below makes a second release do nothing.
  level->buffer_ = nullptr;
  if (level->counted_ && DbNestingCount > 0) --DbNestingCount;
  level->counted_ = false;
}

const uint8_t* CriteriaBufferFinish(CriteriaLevel* level, uint16_t arena, uint16_t* length) {
  // There is room for this byte because Put always leaves one free.
  level->buffer_[level->length_++] = kFcEnd;
  auto* code = static_cast<uint8_t*>(QueryAllocOrRaise(arena, level->length_));
  std::memcpy(code, level->buffer_, level->length_);
  *length = level->length_;
  return code;
}

CriteriaLevel::CriteriaLevel(bool counted) { CriteriaBufferOpen(this, counted); }

// Only shortens: a length at or beyond the current one changes nothing.
void CriteriaLevel::Truncate(uint16_t n) {
  if (n < length_) length_ = n;
}

CriteriaLevel::~CriteriaLevel() { CriteriaBufferRelease(this); }

void CriteriaLevel::Put(const void* bytes, uint16_t n) {
  // Room is kept for the end element.
  if (uint32_t(length_) + n + 1 > kCriteriaBufferBytes) QueryRaise(kQmCriterionTooLong);
  std::memcpy(buffer_ + length_, bytes, n);
  length_ = uint16_t(length_ + n);
}

void CriteriaLevel::PutFar(uint8_t code, const void* record) {
  uint8_t b[5];
  b[0] = code;
  CodePutLong(b + 1, PoolFarOf(record));
  Put(b, 5);
}

// --- trees -------------------------------------------------------------------------------

CriteriaNode* CriteriaNodeJoin(CriteriaNode* a, CriteriaNode* b, uint8_t kind, uint16_t arena) {
  // A missing side gives back the other one, so nodes made here have two children and null can
  // stand for "no condition" all through the compilation.
  if (!a) return b;
  if (!b) return a;
  auto* n = QueryNew<CriteriaNode>(arena);
  n->kind = kind;
  n->left = a;
  n->right = b;
  return n;
}

CriteriaNode* CriteriaLeafAdd(CriteriaNode* tree, const uint8_t* code, uint16_t length, uint8_t join, uint16_t arena) {
  auto* n = QueryNew<CriteriaNode>(arena);
  n->code = code;
  n->codeLength = length;
  if (g_criteriaAssistantMode || !g_hasTables) {
    n->kind = kLeafOneTable;
  } else {
    // Raises when the leaf holds neither a field operand nor a criteria range, so a purely
    // constant condition is refused.
    CriteriaLeafTables(n);
    CriteriaLeafClassify(n);
  }
  return CriteriaNodeJoin(tree, n, join, arena);
}

// Gives null for any element that is not a field operand, which the callers use as their test for
// one.
QueryField* CriteriaOperandField(const uint8_t* e) {
  switch (*e) {
    case kFcTyped: {
      auto* v = static_cast<FieldValue*>(PoolNear(CodeLong(e + 1)));
      return v ? FieldValueField(v) : nullptr;
    }
    case kFcCritField: {
      struct Operand {
        void* first;
        QueryField* field;
      };
      Operand o{};
      const void* rec = PoolNear(CodeLong(e + 1));
      if (!rec) return nullptr;
      // The struct mirrors the first two members of the record. Copying them out avoids relying on
      // the record's alignment.
      std::memcpy(&o, rec, sizeof o);
      return o.field;
    }
    default:
      return nullptr;
  }
}

namespace {
uint32_t ConnectionOf(const QueryTable* t) {
  if (!t) return 0;
  // All worksheet tables share one connection value, so conditions across several of them still
  // count as being on a single connection.
  return t->kind == kTableWorksheet ? kWorksheetConnection : OutsideTableConnection(t);
}
}  // namespace

void CriteriaLeafTables(CriteriaNode* leaf) {
  leaf->firstTable = leaf->secondTable = nullptr;
  leaf->connection = 0;
  bool any = false, range = false, many = false, connectionSet = false;
  const uint8_t* end = leaf->code + leaf->codeLength;
  for (const uint8_t* p = leaf->code; p < end && *p != kFcEnd; p = CodeElementNext(p)) {
    // A criteria range counts as an operand although it names no table, so a leaf with only such a
    // range is accepted.
    if (*p == kFcCritRange) range = true;
    QueryField* f = CriteriaOperandField(p);
    if (!f) continue;
    QueryTable* t = f->table;
    uint32_t conn = ConnectionOf(t);
    if (!connectionSet) {
      leaf->connection = conn;
      connectionSet = true;
    } else if (leaf->connection != conn) {
      // Zero means that the operands do not share one connection.
      leaf->connection = 0;
    }
    if (!any) {
      leaf->firstTable = t;
      any = true;
    } else if (!many && t != leaf->firstTable && t != leaf->secondTable) {
      if (!leaf->secondTable) leaf->secondTable = t;
      else many = true;
    }
  }
  // A null first table beside a set second one marks more than two tables. Operands from A, B and
  // A leave A and B; adding C leaves null and B.
  if (many) leaf->firstTable = nullptr;
  if (!any && !range) QueryRaise(kQmNoFieldOperand);
}

void CriteriaLeafClassify(CriteriaNode* leaf) {
  std::vector<QueryTable*> seen;
  int operands = 0;
  bool onlyEquiParts = true, has217 = false;
  const uint8_t* last = nullptr;
  const uint8_t* end = leaf->code + leaf->codeLength;
  auto* code = const_cast<uint8_t*>(leaf->code);
  for (uint8_t* p = code; p < end && *p != kFcEnd; p = const_cast<uint8_t*>(CodeElementNext(p))) {
    last = p;
    // A leaf whose comparison was already changed to kFcCritEq is recognised as an equi-join when
    // it is classified again.
    if (*p == kFcCritEq) has217 = true;
    QueryField* f = CriteriaOperandField(p);
    if (f) {
      ++operands;
      bool known = false;
      for (QueryTable* t : seen) known = known || t == f->table;
      if (!known) seen.push_back(f->table);
    } else if (*p != kFcPlus && *p != kFcParen && *p != kFcEq) {
      // Anything besides fields, plus signs, parentheses and equals rules out an equi-join: A.x =
      // B.y qualifies, but A.x = B.y + 1 ends as kLeafTwoTables.
      onlyEquiParts = false;
    }
  }
  size_t n = seen.size();
  if (n == 1) {
    leaf->kind = kLeafOneTable;
  } else if (n > 2) {
    leaf->kind = kLeafManyTables;
  } else if (has217) {
    leaf->kind = kLeafEquiJoin;
  } else if (last && *last == kFcEq && onlyEquiParts && operands == 2) {
    *const_cast<uint8_t*>(last) = kFcCritEq;
    // The closing equals in the leaf's own code has just been replaced by kFcCritEq, so the code
    // and the kind agree from here on.
    leaf->kind = kLeafEquiJoin;
  } else {
    leaf->kind = kLeafTwoTables;
  }
}

void CriteriaLeafReclassify(CriteriaNode* leaf) {
  // Tables and connection are always worked out afresh, but the kind only if it was
  // kLeafManyTables; other kinds stand.
  CriteriaLeafTables(leaf);
  if (leaf->kind == kLeafManyTables) CriteriaLeafClassify(leaf);
}

void CriteriaTablesCompute(CriteriaNode* n) {
  if (!n || CriteriaIsLeaf(n)) return;
  CriteriaDepth depth;
  // The children come first, because a node's tables and connection are derived from theirs;
  // leaves already got their own in CriteriaLeafAdd.
  CriteriaTablesCompute(n->left);
  CriteriaTablesCompute(n->right);
  const CriteriaNode* a = n->left;
  const CriteriaNode* b = n->right;
  if (!a || !b) {
    const CriteriaNode* only = a ? a : b;
    if (only) {
      n->connection = only->connection;
      n->firstTable = only->firstTable;
      n->secondTable = only->secondTable;
    }
    return;
  }
  n->connection = a->connection == b->connection ? a->connection : 0;
  // Two children with at most two tables each give four entries at most. With A and B on the left
  // and B on the right, the duplicate is skipped and A and B remain.
  QueryTable* u[4];
  int k = 0;
  bool many = (a->firstTable == nullptr && a->secondTable != nullptr) ||
              (b->firstTable == nullptr && b->secondTable != nullptr);
  for (QueryTable* t : {a->firstTable, a->secondTable, b->firstTable, b->secondTable}) {
    if (!t) continue;
    bool dup = false;
    for (int i = 0; i < k; ++i) dup = dup || u[i] == t;
    if (!dup) u[k++] = t;
  }
  if (many || k > 2) {
    n->firstTable = n->secondTable = nullptr;
  } else {
    n->firstTable = k > 0 ? u[0] : nullptr;
    n->secondTable = k > 1 ? u[1] : nullptr;
  }
}

// Searches from left to right and returns the table of the first field operand, or null when no
// table is found.
QueryTable* CriteriaFirstTable(const CriteriaNode* n) {
  CriteriaDepth depth;
  if (!n) return nullptr;
  if (CriteriaIsLeaf(n)) {
    const uint8_t* end = n->code + n->codeLength;
    for (const uint8_t* p = n->code; p < end && *p != kFcEnd; p = CodeElementNext(p))
      if (QueryField* f = CriteriaOperandField(p)) return f->table;
    return nullptr;
  }
  if (QueryTable* t = CriteriaFirstTable(n->left)) return t;
  return CriteriaFirstTable(n->right);
}

int CriteriaLeafCount(const CriteriaNode* n) {
  if (!n) return 0;
  if (CriteriaIsLeaf(n)) return 1;
  return CriteriaLeafCount(n->left) + CriteriaLeafCount(n->right);
}

// --- compilation entries ---------------------------------------------------------------

CriteriaNode* CriteriaRangeCompile(const void* range, QueryTable* tables, uint16_t arena) {
  TablesScope scope(tables, arena);
  RangeDesc r{};
  ArgRangeDesc(&r, range);
  // A range with both ends at this value designates no cells, and it is refused before
  // normalizing.
  if (r.start == 0xFFFFFFFFu && r.end == 0xFFFFFFFFu) QueryRaise(kQmCriteriaShape);
  RangeDescNormalize(&r);
  // The range has to lie on one sheet and have at least one row below its headings.
  if (CellAddrSheet(r.start) != CellAddrSheet(r.end) || CellAddrRow(r.end) == CellAddrRow(r.start))
    QueryRaise(kQmCriteriaShape);
  CriteriaNode* tree = nullptr;
  unsigned rows = CellAddrRow(r.end) - CellAddrRow(r.start) + 1;
  // Row 0 holds the headings, so conditions start at 1. Cells within a row are joined by AND, and
  // the rows with each other by OR.
  for (unsigned i = 1; i < rows; ++i) {
    CriteriaNode* row = CriteriaRowCompile(r, i, arena);
    tree = CriteriaNodeJoin(tree, row, kNodeOr, arena);
  }
  // Without tables, or for the assistant, the leaves carry no table data, so the tree is returned
  // as it was built.
  if (g_criteriaAssistantMode || !tables) return tree;
  CriteriaTablesCompute(tree);
  return CriteriaNormalize(tree, arena);
}

CriteriaNode* CriteriaFormulaCompile(const uint8_t* code, QueryTable* tables, uint16_t arena) {
  TablesScope scope(tables, arena);
  Translated t = CriteriaTranslate(code, false, arena);
  CriteriaNode* tree = CriteriaSplit(t.code, t.length, nullptr, kNodeAnd, arena);
  if (g_criteriaAssistantMode || !tables) return tree;
  CriteriaTablesCompute(tree);
  return CriteriaNormalize(tree, arena);
}

// Translates in aggregate mode and returns flat code instead of a tree. The two outputs are
// written only on success, since an error leaves by exception.
const uint8_t* CriteriaColumnTranslate(const uint8_t* source, QueryTable* tables, uint16_t arena, uint16_t* length,
                                       uint8_t* columnFlags) {
  TablesScope scope(tables, arena);
  Translated t = CriteriaTranslate(source, true, arena);
  *length = t.length;
  *columnFlags = t.columnFlags;
  return t.code;
}

const uint8_t* CriteriaTextCompile(const char* text, const char* fieldName, uint16_t kind, uint16_t* length,
                                   QueryTable* tables, uint16_t arena) {
  TablesScope scope(tables, arena);
  Prefix p = CriteriaOperatorPrefix(text ? text : "");
  CriteriaLevel lit;
  bool textLiteral = false;
  bool done = false;
  // A number is tried only behind an operator other than "~"; without one, the text is compared as
  // text even when kind says number.
  if (kind == kCriteriaValueNumber && p.found && !p.notMatch) {
    const int n = int(std::strlen(p.rest));
    uint32_t format = 0x7F;
    const int used = n > 0 && n <= 512 ? TextToNumberFmt(p.rest, n, &format) : 0;
    if (used > 0) {
      // The reader has to take the whole text and leave a number; otherwise its value is dropped
      // and the text is used as it stands.
      if (used == n && (VsTopType() & kVsNumber)) {
        if (IsDateFormat(format & kAttrFormatMask)) {
          long double v = 0;
          VsPopFloat10(&v);
          CriteriaNumberLiteral(lit, v, true);
        } else {
          // The number as the general format writes it, read again.
          long double typed = 0;
          VsPopFloat10(&typed);
          // The value was popped only to keep a copy, and it goes back on the stack for
          // VsFormatGeneral.
          VsPushFloat10(&typed);
          char general[512] = {0};
          const int m = VsFormatGeneral(general);
          long double v = 0;
          // If the formatted text cannot be read back completely, the number as first read is
          // used.
          if (m <= 0 || ParseNumberTextTo(m, general, &v) != m) v = typed;
          CriteriaNumberLiteral(lit, v, false);
        }
        done = true;
      } else {
        VsDropOne();
      }
    }
  }
  if (!done) {
    // The NA and ERR kinds apply only when no comparison was given, with "~" counting as none;
    // ">x" of either kind becomes a text literal.
    if ((!p.found || p.notMatch) && kind == kCriteriaValueNa) {
      lit.PutByte(kFcNaFn);
    } else if ((!p.found || p.notMatch) && kind == kCriteriaValueErr) {
      lit.PutByte(kFcErrFn);
    } else {
      CriteriaTextLiteral(lit, p.rest);
      textLiteral = true;
    }
  }
  QueryField* f = nullptr;
  // An unknown field name raises an error here, unlike in CriteriaLiteralCompile, which leaves
  // such a cell out.
  QueryCheck(QueryFieldFind(fieldName ? fieldName : "", tables, &f, nullptr));
  f->flags |= kFieldInCriteria;
  CriteriaLevel out;
  PutFieldOperand(out, f);
  out.Put(lit.buffer(), lit.length());
  CriteriaOperatorPut(out, p, textLiteral);
  return CriteriaBufferFinish(&out, arena, length);
}

CriteriaNode* CriteriaRangeCompileEntry(const void* range, QueryTable* tables, uint16_t arena, int* err) {
  *err = 0;
  // Only QueryError is caught. A null result does not by itself mean failure: without tables, a
  // range of empty cells gives null with err 0, so callers have to look at err.
  try {
    return CriteriaRangeCompile(range, tables, arena);
  } catch (const QueryError& e) {
    *err = e.code;
    return nullptr;
  }
}

CriteriaNode* CriteriaFormulaCompileEntry(const uint8_t* code, QueryTable* tables, uint16_t arena, int* err) {
  *err = 0;
  // As with the range entry, err tells failure from an empty result: without tables, a formula
  // that is just NA gives null with err 0.
  try {
    return CriteriaFormulaCompile(code, tables, arena);
  } catch (const QueryError& e) {
    *err = e.code;
    return nullptr;
  }
}
