// The set-up of a query: the query range settings, the checks of the
// input, criteria and output references before anything is written, the
// tables, the output field list, the criteria tree and the record source.
#include <cstring>

#include "arena.h"
#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "fcode.h"
#include "formula.h"
#include "mbcs.h"
#include "nameitem.h"
#include "openfile.h"
#include "outside.h"
#include "query_internal.h"
#include "recalc.h"
#include "refrecord.h"
#include "valstack.h"
#include "view.h"

namespace {

// The settings hold at most 32 inputs; the array and the loop in QueryRangesSet both use this
// bound.
constexpr int kInputsMax = 32;
// The limit for the list that a QueryState brings, counted with its first input. QuerySetup's
// array has one slot more for the closing null.
constexpr int kStateInputsMax = 255;

// A setting keeps a descriptor by value and any other reference as the
// record it names (a range name's record lives as long as its name).
struct RefSetting {
  // Filled only when the reference is a descriptor; otherwise ref points outside this record.
  RangeDesc desc;
  // Points at desc of the same record after Keep has copied a descriptor. A plain struct copy
  // would therefore still point into the old record, so settings are filled in place through Keep
  // and are copied only when empty.
  const void* ref;
};
RefSetting g_inputs[kInputsMax];
int g_inputCount = 0;
RefSetting g_criteria{};
RefSetting g_output{};

// The descriptor is copied because the caller's own may be short-lived, while the setting has to
// last until a later query. A null reference is stored as null, which Missing later reports.
void Keep(RefSetting& s, const void* ref) {
  if (ref && ValueTag(ref) == kRefDesc) {
    std::memcpy(&s.desc, ref, sizeof s.desc);
    s.ref = &s.desc;
  } else {
    s.ref = ref;
  }
}

// This is a list of exceptions: a kind that is not named here counts as needing an output, and so
// would a newly added one.
bool OutputNeeded(uint16_t k) {
  return !(k == kQueryFind || k == kQueryDelete || k == kQueryFindRange || k == kQueryFindRecord ||
           k == kQueryDeleteRecord);
}
// For these kinds QuerySetup skips the checks of the criteria range and compiles the tree from the
// criterion record instead.
bool CriteriaFromRecordKind(uint16_t k) {
  return k == kQueryExtractRecord || k == kQueryUniqueRecord || k == kQueryFindRecord || k == kQueryDeleteRecord ||
         k == kQueryModifyExtractRecord || k == kQueryModifyReplaceRecord || k == kQueryDeliverValues ||
         k == kQueryDeliverFirst;
}
// For these kinds QuerySetup opens the output with QueryPlanBuild instead of PlainCursor, allows
// one input only and prepares both cursors.
bool WritesBack(uint16_t k) {
  return k == kQueryModifyReplace || k == kQueryModifyInsert || k == kQueryModifyReplaceRecord;
}
bool FindKind(uint16_t k) { return k == kQueryFind || k == kQueryFindRange || k == kQueryFindRecord; }
bool Delivers(uint16_t k) { return k == kQueryDeliverValues || k == kQueryDeliverFirst; }

// A descriptor with either corner at 0xFFFFFFFF counts as missing, just like a null or invalid
// reference. Callers run this before they use ValueTag or the range functions on a reference that
// may be null.
bool Missing(const void* ref) {
  if (!ref) return true;
  uint8_t k = ValueTag(ref);
  if (k == kRefInvalid) return true;
  if (k == kRefDesc) {
    RangeDesc d;
    std::memcpy(&d, ref, sizeof d);
    return d.start == 0xFFFFFFFFu || d.end == 0xFFFFFFFFu;
  }
  return false;
}

// The caller passes the code to report for a missing reference, so one check serves input,
// criteria and output.
int RangeCheck(const void* ref, int missing) {
  if (Missing(ref)) return missing;
  uint8_t k = ValueTag(ref);
  // Value names and undefined names pass here without a sheet count. An undefined input is still
  // refused later, by QueryInputValidate.
  if (k == kRefValueName || k == kRefUndefined) return 0;
  if (ArgSheetCount(ref) > 1) return kQmSeveralSheets;
  return 0;
}

bool ElsewhereOrUnresolved(const void* ref) { return RefIsExternal(ref) || ValueTag(ref) == kRefUndefined; }

// The quick key of a field name: the sum of its upper-cased characters.
uint32_t QuickKey(CellAddr a) {
  CellSlot s = CellFind(a);
  uint8_t t = CellSlotType(s);
  // A cell that holds no label gets key 0, so two such headings always have equal keys and go on
  // to the full comparison.
  if (t != kCellLabel && t != kCellLabelAlt) return 0;
  const char* p = static_cast<const char*>(CellSlotBody(s)) + 1;
  uint32_t key = 0;
  // The sum ignores the order of the characters, so AB and BA share a key. Equal keys only mean
  // that the names may be equal; different keys spare the slower comparison. The limit of 512
  // characters bounds the work on a long label.
  for (int i = 0; *p && i < 512; ++i) key += NextCharUpper(&p);
  return key;
}

}  // namespace

// Checks that the first row of the range can serve as field names: each column needs a cell there
// and no two may compare equal. Only that row is looked at. The result is 0 or the error code, and
// nothing is raised by this function itself.
int QueryInputValidate(const void* input) {
  uint8_t k = ValueTag(input);
  // A value name is accepted without looking at cells, since the loop below needs a cell range.
  if (k == kRefValueName) return 0;
  if (k == kRefUndefined) return kQmUndefinedName;
  RangeDesc r{};
  ArgRangeDesc(&r, input);
  // The column count below is an unsigned subtraction, so the corners have to be in order first.
  // Columns 1 to 3 then give 3 - 1 + 1 = 3.
  RangeDescNormalize(&r);
  unsigned columns = CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1;
  uint32_t keys[kColumnCount];
  for (unsigned c = 0; c < columns; ++c) {
    CellAddr a = MakeCellAddr(CellAddrColumn(r.start) + c, CellAddrSheet(r.start), CellAddrRow(r.start));
    if (CellFind(a) == 0) return kQmBadFieldNames;
    keys[c] = QuickKey(a);
    // Each heading is compared with the earlier ones only, which covers each pair once: three
    // columns need at most 1 + 2 = 3 tests.
    for (unsigned j = 0; j < c; ++j) {
      if (keys[j] != keys[c]) continue;
      CellPushValueAt(MakeCellAddr(CellAddrColumn(r.start) + j, CellAddrSheet(r.start), CellAddrRow(r.start)));
      CellPushValueAt(a);
      // The comparison leaves its two operands on the value stack, so they are dropped before the
      // result is tested; the early return would otherwise leave them behind.
      int cmp = VsCompare(0);
      VsDropTwo();
      if (cmp == 0) return kQmBadFieldNames;
    }
  }
  return 0;
}

// A null argument leaves that setting as it was, so the three can be set separately. A given input
// list replaces the old one as a whole, and an empty list sets the count to 0.
int QueryRangesSet(const void* const* inputs, const void* criteria, const void* output) {
  if (inputs) {
    int n = 0;
    for (; inputs[n] && n < kInputsMax; ++n) Keep(g_inputs[n], inputs[n]);
    g_inputCount = n;
  }
  if (criteria) Keep(g_criteria, criteria);
  if (output) Keep(g_output, output);
  return 0;
}

// The room counts the closing null: with room for 4, at most 3 inputs are handed out. The pointers
// may lead into the settings themselves, so their contents change with the next set or clear.
int QueryRangesGet(const void** inputs, int room, const void** criteria, const void** output) {
  if (inputs && room > 0) {
    int n = 0;
    for (; n < g_inputCount && n < room - 1; ++n) inputs[n] = g_inputs[n].ref;
    inputs[n] = nullptr;
  }
  if (criteria) *criteria = g_criteria.ref;
  if (output) *output = g_output.ref;
  return 0;
}

// Old input entries stay in the array but are out of reach, because readers go by the count.
void QueryRangesClear() {
  g_inputCount = 0;
  g_criteria = RefSetting{};
  g_output = RefSetting{};
}

int QueryRangesOverlap(const void* a, const void* b) {
  if (!a || !b || Missing(a) || Missing(b)) return 0;
  bool ta = ValueTag(a) == kRefValueName, tb = ValueTag(b) == kRefValueName;
  // Two cell references are compared by their cells; the rest of the function deals with value
  // names.
  if (!ta && !tb) return RangesOverlap(a, b);
  // A cell range and a value name are treated as never overlapping.
  if (ta != tb) return 0;
  // Two names of one outside table.
  const auto* ia = static_cast<const NameItemData*>(a);
  const auto* ib = static_cast<const NameItemData*>(b);
  if (!ia->record || !ib->record) return 0;
  const OutsideTableRec* x = OutsideTableOfReference(ia->record->start);
  // The null test on x matters: two names that both lead to no table would otherwise compare equal
  // and count as an overlap.
  return x && x == OutsideTableOfReference(ib->record->start) ? 1 : 0;
}

namespace {

QueryTable* TableOver(const void* ref, uint16_t arena) {
  // QueryTableListBuild takes a list closed by null, so the single reference is wrapped in one.
  const void* refs[2] = {ref, nullptr};
  QueryTable* t = nullptr;
  QueryCheck(QueryTableListBuild(refs, arena, &t));
  return t;
}

// A cursor without criteria on the first table, begun: the output of most
// kinds, the insert target of kind 6.
QueryCursor* PlainCursor(QueryTable* tables, FieldValueList* fields, bool output) {
  if (tables->kind == kTableWork) QueryRaise(kQmUnsupported);
  // The flag is set only around the two calls that open and begin the cursor. It is cleared before
  // each QueryCheck, because a raise there would leave it set for the next query.
  g_query.outputOpening = output ? 1 : 0;
  QueryCursor* c = nullptr;
  int e = QueryCursorOpen(tables, fields, nullptr, 0, &c);
  g_query.outputOpening = 0;
  QueryCheck(e);
  if (!c) QueryRaise(kQmEndOfRecords);
  g_query.outputOpening = output ? 1 : 0;
  e = c->ops->begin(c);
  g_query.outputOpening = 0;
  QueryCheck(e);
  return c;
}

// Every field of the table's field-name row, in order.
FieldValueList* EveryField(QueryTable* t, uint16_t arena) {
  FieldValueList* list = FieldValueListNew(arena);
  if (!list) QueryRaise(kQmNoMemory);
  // Names are asked for by position until the table reports no more, and each name is then looked
  // up to get its field.
  const QueryTableOps* ops = QueryTableOpsOf(t);
  for (int i = 0; i < kColumnCount; ++i) {
    const char* name = nullptr;
    if (int e = ops->fieldName(t, i, &name)) {
      if (t->kind != kTableWorksheet) {
        if (e == kQmFieldNotFound) break;
        QueryRaise(e);
      }
      // For a worksheet a failed name does not end the list, since later columns may still have
      // one. The end is known from the width: a range of 3 columns has a difference of 2, so
      // position 3 stops the loop.
      RangeDesc r = QueryTableRange(t);
      if (i > int(CellAddrColumn(r.end) - CellAddrColumn(r.start))) break;
      continue;
    }
    QueryField* f = nullptr;
    QueryCheck(QueryFieldFindIn(name, 0, t, &f));
    f->flags |= kFieldBound;
    if (!FieldValueAppend(list, f)) QueryRaise(kQmNoMemory);
  }
  if (list->count == 0) QueryRaise(kQmNoFields);
  return list;
}

// The first table decides which fields are listed; the second is the one they are matched against.
// QuerySetup swaps the two for kQueryModifyInsert.
FieldValueList* BuildOutputList(QueryTable* outputTable, QueryTable* match, uint16_t arena) {
  FieldValueList* list = FieldValueListNew(arena);
  if (!list) QueryRaise(kQmNoMemory);
  QueryCheck(QueryTableOpsOf(outputTable)->buildFieldList(outputTable, match, list));
  return list;
}

// The delivered field of kinds 17 and 18: a field of the inputs, or for
// kind 18 a formula computed per record.
FieldValueList* ValueFieldBuild(uint16_t kind, const char* text, QueryTable* inputs, uint16_t arena) {
  FieldValueList* list = FieldValueListNew(arena);
  if (!list) QueryRaise(kQmNoMemory);
  QueryField* f = nullptr;
  // A field name is tried first, so a text that is both a field name and a valid formula is taken
  // as the field.
  int e = text ? QueryFieldFind(text, inputs, &f, nullptr) : kQmFieldNotFound;
  if (e == 0) {
    f->flags |= kFieldBound;
    if (!FieldValueAppend(list, f)) QueryRaise(kQmNoMemory);
    return list;
  }
  // Only kQueryDeliverFirst goes on to a formula, and only if the name was not found; another
  // lookup error is not hidden by compiling the text.
  if (kind == kQueryDeliverValues || e != kQmFieldNotFound) QueryRaise(kQmNotAllowed);
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  int c = FormulaCompile(text, CellPointerAddress(), code, &read, &length, 0);
  // Negative results of the compiler are turned into a query error, while positive ones are passed
  // on as they are.
  if (c != 0) QueryRaise(c < 0 ? kQmNotAllowed : c);
  uint8_t flags = 0;
  const uint8_t* column = CriteriaColumnTranslate(code, inputs, arena, &length, &flags);
  // The operands of the compiled formula are released once the translated column exists; from here
  // on only column is used.
  FormulaFreeOperands(int(CellAddrSheet(CellPointerAddress())), code);
  QueryField* cf = nullptr;
  const char name[3] = {25, '0', 0};
  QueryCheck(QueryFieldNew(inputs, 0, name, 0, 0, &cf));
  cf->flags = flags;
  cf->formula = column;
  FieldValue* v = FieldValueAppend(list, cf);
  if (!v) QueryRaise(kQmNoMemory);
  v->flags = flags;
  // The value bytes hold the pointer to the translated formula, not a value. QueryPlanBuild copies
  // it out again for entries whose flags have a bit of 0xFC, to find and bind the fields that the
  // formula reads.
  std::memcpy(v->value, &column, sizeof column);
  return list;
}

}  // namespace

// Fills g_query with an input cursor and, where the kind has one, an output cursor. References are
// settled first, then checked, then turned into tables, field list, criteria tree and cursors.
// Helpers raise QueryError, which ends up as the return value; 0 means success.
int QuerySetup(uint16_t kind, uint16_t arena, QueryState* state) {
  const bool output = OutputNeeded(kind);
  const bool fromRecordKind = CriteriaFromRecordKind(kind);
  // For all but the find kinds this is the caller's own arena, so arena and fieldArena below are
  // then the same.
  g_query.secondArena = arena;
  int result = 0;
  try {
    // The recalculation comes before any cell is read, so headings and criteria are taken from
    // current values.
    RecalcNow(0);
    if (MacroRunning()) g_query.nestedUse = 1;
    g_query.nestedUseSaved = g_query.nestedUse;
    g_query.modifyExtractActive = 0;
    g_query.kind = kind;
    g_query.criteriaFromRecord = 0;

    // The stored settings are the defaults; the parts that state supplies replace them one by one
    // below.
    const void* first = g_inputCount ? g_inputs[0].ref : nullptr;
    const void* criteria = g_criteria.ref;
    const void* out = g_output.ref;
    const char* criterionText = nullptr;
    const void* criterionRecord = nullptr;
    const char* deliveredField = nullptr;
    // The caller's list of far pointers sits in a pool block (2-byte aligned):
    // its entries are read by copy.
    const uint8_t* stateInputs = nullptr;
    auto inputAt = [&](int i) {
      FarPtr p;
      std::memcpy(&p, stateInputs + i * sizeof(FarPtr), sizeof p);
      return p;
    };
    if (state) {
      stateInputs = static_cast<const uint8_t*>(PoolNear(state->inputs));
      if (stateInputs) first = PoolNear(inputAt(0));
      switch (state->criteriaKind) {
        case kQsCriteriaRange:
          criteria = PoolNear(state->criterion);
          break;
        case kQsCriteriaText:
          criterionText = static_cast<const char*>(PoolNear(state->criterion));
          g_query.criteriaFromRecord = 1;
          criteria = nullptr;
          break;
        case kQsCriteriaRecord:
          criterionRecord = PoolNear(state->criterion);
          // This makes fromRecord true even for a kind that normally reads a criteria range, so
          // the range checks are skipped along with the null criteria.
          g_query.criteriaFromRecord = 1;
          criteria = nullptr;
          break;
        default:
          break;
      }
      if (state->output) {
        if (Delivers(kind)) {
          // For the delivering kinds the output member carries the text of a field or formula, not
          // a range. The first input stands in as the output reference so that the common checks
          // have something to work on; the overlap test leaves these kinds out.
          out = first;
          deliveredField = static_cast<const char*>(PoolNear(state->output));
        } else {
          out = PoolNear(state->output);
        }
      }
    }
    const bool fromRecord = fromRecordKind || g_query.criteriaFromRecord;
    QueryCheck(RangeCheck(first, kQmInputMissing));
    if (kind != kQueryModifyInsert && !fromRecord) {
      QueryCheck(RangeCheck(criteria, kQmCriteriaMissing));
      // The tag is read only after RangeCheck has ruled out a null reference.
      uint8_t ck = ValueTag(criteria);
      if (ck == kRefOtherFileName || ck == kRefOtherFileRange || ck == kRefValueName) QueryRaise(kQmCriteriaRefKind);
    }
    if (output) QueryCheck(RangeCheck(out, kQmOutputMissing));
    // Kinds differ in which side has to be a range of the right sort. The replacing kinds are
    // checked on both sides, which is why their case falls through to the test of the input.
    switch (kind) {
      case kQueryExtract: case kQueryUnique: case kQueryModifyExtract: case kQueryExtractRecord:
      case kQueryUniqueRecord: case kQueryModifyExtractRecord:
        if (ElsewhereOrUnresolved(out)) QueryRaise(kQmNotPlain);
        break;
      case kQueryFind: case kQueryFindRange: case kQueryFindRecord:
        if (ArgIsNotPlainRange(first)) QueryRaise(kQmFindNeedsRange);
        break;
      case kQueryModifyReplace: case kQueryModifyReplaceRecord:
        if (ArgIsNotPlainRange(out)) QueryRaise(kQmNotPlain);
        [[fallthrough]];
      case kQueryDelete: case kQueryModifyInsert: case kQueryDeleteRecord:
        if (ElsewhereOrUnresolved(first)) QueryRaise(kQmNotPlain);
        break;
      default:
        break;
    }
    if (output && !Delivers(kind) && QueryRangesOverlap(out, first)) QueryRaise(kQmOutputOverlapsInput);
    if (kind != kQueryModifyInsert && !fromRecord) {
      if (output && QueryRangesOverlap(criteria, out)) QueryRaise(kQmCriteriaOverlapsOutput);
      g_query.criteriaStart = ArgRangeStart(criteria);
    }
    QueryCheck(QueryInputValidate(first));

    // The input list: the first input and the further ones.
    const void* inputs[kStateInputsMax + 1];
    int count = 0;
    inputs[count++] = first;
    for (int i = 1; i < kStateInputsMax; ++i) {
      const void* ref = nullptr;
      // A list in state replaces the stored inputs completely; the two are never mixed. The list
      // ends at its first null entry.
      if (stateInputs) {
        if (!inputAt(i)) break;
        ref = PoolNear(inputAt(i));
      } else {
        if (i >= g_inputCount) break;
        ref = g_inputs[i].ref;
      }
      if (Missing(ref)) QueryRaise(kQmInputMissing);
      // Further inputs are only for kinds that read and write elsewhere. A kind without an output,
      // one that writes back, or a modify extract is refused as soon as a second input turns up.
      if (!output || WritesBack(kind) || kind == kQueryModifyExtract || kind == kQueryModifyExtractRecord)
        QueryRaise(kQmOneInputOnly);
      QueryCheck(RangeCheck(ref, kQmInputMissing));
      QueryCheck(QueryInputValidate(ref));
      if (output && !Delivers(kind) && QueryRangesOverlap(out, ref)) QueryRaise(kQmOutputOverlapsInput);
      inputs[count++] = ref;
    }
    inputs[count] = nullptr;

    if (FindKind(kind)) {
      g_query.secondArena = ArenaOpen();
      if (g_query.secondArena == kArenaNone) QueryRaise(kQmNoMemory);
      // The cursor of a find outlives the query: its tables, criteria and
      // fields live in the second arena, which find mode keeps.
      arena = g_query.secondArena;
    }
    // Read after the find kinds have switched arenas, so their field list goes into the arena that
    // outlives the query.
    const uint16_t fieldArena = g_query.secondArena;
    QueryTable* inputTables = nullptr;
    QueryCheck(QueryTableListBuild(inputs, arena, &inputTables));
    QueryTable* outputTables = inputTables;
    // Delivering kinds have no output table of their own and keep the input tables here.
    if (output) outputTables = Delivers(kind) ? inputTables : TableOver(out, arena);
    g_query.outputRef = out;
    if (output && !Missing(out)) g_query.outputStart = ArgRangeStart(out);

    FieldValueList* fields = nullptr;
    // An insert moves records the other way: the input table is the target, so its fields make up
    // the list and are matched against the output range.
    if (kind == kQueryModifyInsert) fields = BuildOutputList(inputTables, outputTables, fieldArena);
    else if (kind == kQueryExtractByText) fields = EveryField(inputTables, fieldArena);
    else if (Delivers(kind)) fields = ValueFieldBuild(kind, deliveredField, inputTables, fieldArena);
    else fields = BuildOutputList(outputTables, inputTables, fieldArena);
    if (fields->count == 0) QueryRaise(kQmNoFields);
    g_query.outputForeign = outputTables->foreignColumns;

    CriteriaNode* tree = nullptr;
    if (kind == kQueryExtractByText) {
      if (!criterionText) QueryRaise(kQmCriteriaShape);
      uint8_t code[kFormulaCodeMax];
      uint16_t read = 0, length = 0;
      int c = FormulaCompile(criterionText, CellPointerAddress(), code, &read, &length, 0);
      if (c == -1) QueryRaise(kQmCriteriaShape);
      QueryCheck(c);
      // The guard exists only once the formula has compiled. Its destructor releases the operands
      // also when CriteriaFormulaCompile raises.
      struct Free {
        uint8_t* code;
        ~Free() { FormulaFreeOperands(int(CellAddrSheet(CellPointerAddress())), code); }
      } release{code};
      tree = CriteriaFormulaCompile(code, inputTables, arena);
    } else if (kind != kQueryModifyInsert) {
      if (fromRecord) tree = CriteriaGridToTree(criterionRecord, inputTables, arena);
      else tree = CriteriaRangeCompile(criteria, inputTables, arena);
    }
    if (kind == kQueryModifyInsert) {
      // The insert target needs no criteria, so it gets a plain cursor without the output flag.
      g_query.input = PlainCursor(inputTables, fields, false);
    } else {
      if (!WritesBack(kind)) {
        // Two blocks per input with a minimum of three: one input asks for 3, two ask for 4, five
        // ask for 10.
        int blocks = count * 2 < 3 ? 3 : count * 2;
        if (LargeBuffersAdd(blocks) == 0) QueryRaise(kQmNoMemory);
      }
      bool unique = kind == kQueryUnique || kind == kQueryUniqueRecord || kind == kQueryDeliverValues;
      // The plan also binds the criteria's operands to entries of fields and may add entries for
      // fields that only the criteria use. A null result means that there is nothing to read.
      g_query.input = QueryPlanBuild(inputTables, fields, tree, unique ? 1 : 0, nullptr, arena);
      if (!g_query.input) QueryRaise(kQmEndOfRecords);
    }

    if (kind == kQueryExtractByText) {
      if (Missing(out)) QueryRaise(kQmOutputMissing);
      // A single cell as output only marks the top left corner. It is widened to one column per
      // entry of fields, cut off at the last column of the sheet: 4 fields from column 2 give
      // columns 2 to 5.
      if (ArgIsSingleCell(out)) {
        CellAddr s = ArgRangeStart(out);
        unsigned last = CellAddrColumn(s) + fields->count - 1;
        if (last > kColumnCount - 1u) last = kColumnCount - 1u;
        RangeDesc box;
        MakeRangeDesc(&box, s, MakeCellAddr(last, CellAddrSheet(s), CellAddrRow(s)));
        char name[16] = {0};
        TempNameMake(name);
        NameItemData* item = nullptr;
        if (RangeRefMake(&item, &box, CurrentFile(), name) != 0 || !item) QueryRaise(kQmNotAllowed);
        std::memcpy(g_query.outputName, name, sizeof g_query.outputName);
        g_query.outputNameItem = item;
        // From here on the temporary name stands for the output, so the erase, the headings and
        // the new table all use the widened row.
        out = item;
        g_query.outputRef = out;
      }
      // The old contents go before the headings are written; the other order would wipe the
      // headings.
      if (RangeErase(out) != 0) QueryRaise(kQmNotAllowed);
      RangeDesc o{};
      ArgRangeDesc(&o, out);
      RangeDescNormalize(&o);
      unsigned columns = CellAddrColumn(o.end) - CellAddrColumn(o.start) + 1;
      unsigned c = 0;
      // The narrower side decides: 5 fields and 3 columns give 3 headings, and the remaining
      // fields do not reach the output.
      for (FieldValueNode* n = fields->first; n && c < columns; n = n->next, ++c) {
        const QueryField* f = FieldValueField(&n->v);
        CellAddr a = MakeCellAddr(CellAddrColumn(o.start) + c, CellAddrSheet(o.start), CellAddrRow(o.start));
        if (CellPutLabel(a, f->name, '\'') != 0) QueryRaise(kQmNotAllowed);
      }
      // The output's own field list, matched against the input again.
      outputTables = TableOver(out, arena);
      FieldValueList* rebuilt = BuildOutputList(outputTables, inputTables, fieldArena);
      // The input cursor reads into the entries the criteria were bound
      // to; each output entry writes the value of the entry of its field.
      for (FieldValueNode* n = rebuilt->first; n; n = n->next) {
        const auto* in = static_cast<const QueryField*>(PoolNear(n->v.boundField));
        // Entries are matched by field pointer, not by name. The stored source points into the
        // fields list, so that list has to live as long as the rebuilt one; both are built in
        // fieldArena.
        for (FieldValueNode* m = fields->first; m && in; m = m->next)
          if (FieldValueField(&m->v) == in) n->source = &m->v;
      }
      // Reading goes through the entries the criteria were bound to; the
      // output writes from its own entries, filled from them per record.
      g_query.groupWritten = 0;
      g_query.outputForeign = outputTables->foreignColumns;
      g_query.output = PlainCursor(outputTables, rebuilt, true);
      g_query.output->fields = rebuilt;
      // The operations are chosen by the cursor's own table rather than by inputTables, because
      // QueryPlanBuild can return the cursor of WorkTableSource instead of the one it opened on
      // the input.
      QueryCheck(QueryTableOpsOf(g_query.input->tables)->prepareOutput(g_query.input));
      // Leaves here because the output cursor is already in place; the branch below would open
      // another one over fields.
      return 0;
    }
    if (output) {
      // The same flag makes QueryPlanBuild deliver a copy through WorkTableSource, and the kinds
      // that write back do not accept it.
      if (WritesBack(kind) && (g_query.aggregateFlags & 4)) QueryRaise(kQmNotAllowed);
      if (WritesBack(kind)) {
        // The output is read as a source of its own here, with no criteria and no removal of
        // duplicates.
        QueryCursor* c = QueryPlanBuild(outputTables, fields, nullptr, 0, nullptr, arena);
        if (!c) QueryRaise(kQmNoFields);
        g_query.output = c;
      } else if (!Delivers(kind)) {
        g_query.output = PlainCursor(outputTables, fields, true);
      }
      QueryCheck(QueryTableOpsOf(g_query.input->tables)->prepareOutput(g_query.input));
      if (WritesBack(kind) && g_query.output) QueryCheck(QueryTableOpsOf(outputTables)->prepareOutput(g_query.output));
      return 0;
    }
    // Reached by the kinds without an output: only the input cursor has to be prepared.
    QueryCheck(QueryTableOpsOf(g_query.input->tables)->prepareOutput(g_query.input));
  } catch (const QueryError& e) {
    // The raised code becomes the result. Members of g_query that were set before the raise keep
    // their values.
    result = e.code;
  }
  return result;
}
