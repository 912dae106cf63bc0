// The evaluation core of the database @functions: their arguments become a
// table list, a one-field list and a criteria tree, and the run walks the
// matching records handing each non-blank field value to the @function's
// step routine. Every failure turns into the @function's ERR: no message
// number leaves a formula.
#include <cstring>

#include "arena.h"
#include "argref.h"
#include "fcode.h"
#include "formula.h"
#include "openfile.h"
#include "query_internal.h"
#include "query_work.h"
#include "refrecord.h"
#include "valstack.h"

uint8_t DbNestingCount = 0;

namespace {

constexpr uint16_t kQmBadFieldArgument = 9482;
constexpr size_t kTableNameMax = 16;
constexpr int kOrdTableByName = 104;
constexpr int kInputsMax = 32;
// Entries the run step needs above the arguments: the three results, the
// value handed to the step and the step's own work.
constexpr int kStackRoom = 6;

// The scratch arena of the outermost database @function (16 = none).
uint16_t g_dbArena = kArenaNone;
// Set while a run walks its records.
uint16_t g_dbRunning = 0;

// The argument step's failures are all ERR; this carries them to the end.
struct DbFail {};

bool IsRangeType(uint8_t t) { return (t & ~kVsFromCell) == kVsRange; }

// The query assistant's table of the name, in the file of the formula's
// cell (ordinal 104); null when the name is too long or names none.
const void* TableByName(const char* name) {
  if (!name || strnlen(name, kTableNameMax + 1) > kTableNameMax) return nullptr;
  using Resolve = uint16_t (*)(const char*, int16_t, const void**);
  auto resolve = reinterpret_cast<Resolve>(CriteriaLibraryEntry(kLibraryAssistant, kOrdTableByName));
  const void* ref = nullptr;
  if (!resolve || resolve(name, FileBySheet(int(CellAddrSheet(EvalCellAddress()))), &ref) != 0) return nullptr;
  return ref;
}

// A name for the field argument on top: its value as a text, a column's
// name, or the first field for a blank. `left` counts the arguments still
// on the stack.
const char* FieldNameOf(QueryTable* tables, int inputs, char* buffer, size_t room, int& left) {
  uint8_t t = uint8_t(VsTopType() & ~kVsFromCell);
  if (IsRangeType(t)) {
    // A range stands for its first cell's value.
    void* ref = VsPeekSlot(0);
    if (!ref) throw DbFail{};
    CellAddr first = ArgRangeStart(ref);
    VsDropOne();
    CellPushValueAt(first);
    t = uint8_t(VsTopType() & ~kVsFromCell);
    if (IsRangeType(t)) throw DbFail{};
  }
  if (t & kVsMaskText) {
    const char* s = static_cast<const char*>(VsPeekSlot(0));
    size_t n = s ? std::strlen(s) : 0;
    if (n >= room) throw DbFail{};
    std::memcpy(buffer, s ? s : "", n + 1);
    VsDropOne();
    --left;
    return buffer;
  }
  int index = -1;
  if (t == kVsNumber) {
    // A column number names a column of the one worksheet input only.
    if (inputs != 1 || tables->kind != kTableWorksheet) throw DbFail{};
    long double x = 0;
    VsPopFloat10(&x);
    --left;
    if (!(x >= 0 && x < kColumnCount)) throw DbFail{};
    index = int(x);
  } else if (t == kVsBlank) {
    VsDropOne();
    --left;
    index = 0;
  } else {
    throw DbFail{};
  }
  const char* name = nullptr;
  if (QueryTableOpsOf(tables)->fieldName(tables, index, &name) || !name) throw DbFail{};
  return name;
}

// The code of a formula criterion: the last argument of this occurrence of
// a database @function in the code being evaluated, copied into the
// buffer and ended.
bool CriterionCodeCopy(uint8_t* out) {
  // The evaluation running names the code; outside one, the condition
  // that the grid conversion is compiling.
  const uint8_t* code = EvalCurrentCode() ? EvalCurrentCode() : g_query.dbFunctionCode;
  const uint16_t wanted = EvalDatabaseCount();
  if (!code || wanted == 0) return false;
  uint16_t seen = 0;
  int guard = 0;
  for (const uint8_t* p = code; *p != kFcEnd && guard < kFormulaCodeMax; p = CodeElementNext(p), ++guard) {
    if (!AtFunctionIsDatabase(*p) || ++seen != wanted) continue;
    const uint8_t* start = CodeArgsStart(1, p, code);
    if (!start || start >= p) return false;
    size_t n = size_t(p - start);
    if (n + 1 > kCriteriaBufferBytes) return false;
    std::memcpy(out, start, n);
    out[n] = kFcEnd;
    return true;
  }
  return false;
}

void NestingEnd() {
  if (DbNestingCount > 0) --DbNestingCount;
  if (DbNestingCount == 0 && g_dbArena != kArenaNone) {
    WorkBuffersReleaseIn(g_dbArena);
    ArenaClose(g_dbArena);
    g_dbArena = kArenaNone;
  }
}

// The borrowed pointers that the argument step leaves for the run.
void PushPointer(const void* p) { VsPushStringRef(static_cast<const char*>(p)); }
void* PopPointer() {
  void* p = VsPeekSlot(0);
  VsDropOne();
  return p;
}

}  // namespace

void DbQueryFinish() { NestingEnd(); }

void DbQueryPrepare(int n, int twoArgs) {
  if (n < 2 || n > VsDepth() || VsDepth() + kStackRoom > kVsCapacity) {
    VsDropManyPushErr(n < 0 ? 0 : (n > VsDepth() ? VsDepth() : n));
    return;
  }
  if (g_dbArena == kArenaNone) {
    g_dbArena = ArenaOpen();
    if (g_dbArena == kArenaNone) {
      DbNestingCount = 0;
      VsDropManyPushErr(n);
      return;
    }
  }
  const uint16_t arena = g_dbArena;
  int left = n;
  const uint16_t nestedSaved = g_query.nestedUse;
  try {
    // The criterion: a range stays a criteria range; any other value
    // stands for the formula written in its place.
    void* criteriaRange = nullptr;
    bool formulaCriterion = false;
    if (!twoArgs) {
      if (IsRangeType(VsTopType())) {
        criteriaRange = VsPopRange();
        --left;
        if (!criteriaRange || ValueTag(criteriaRange) == kRefValueName || ArgSheetCount(criteriaRange) != 1 ||
            RefIsExternal(criteriaRange))
          throw DbFail{};
      } else {
        VsDropOne();
        --left;
        formulaCriterion = true;
      }
    }
    // The inputs lie below the field, the first deepest.
    const int inputs = left - 1;
    if (inputs < 1 || inputs > kInputsMax) throw DbFail{};
    const void* refs[kInputsMax + 1] = {};
    for (int i = 0; i < inputs; ++i) {
      const int depth = left - 1 - i;
      const uint8_t t = uint8_t(g_vsTypes[g_vsTop + depth] & ~kVsFromCell);
      void* slot = VsPeekSlot(depth);
      // A table named by text (at most 16 characters) is resolved by the
      // query assistant into the reference that stands for the input.
      if (t & kVsMaskText) {
        slot = const_cast<void*>(TableByName(static_cast<const char*>(slot)));
        if (!slot) throw DbFail{};
      } else if (!IsRangeType(t) || !slot) {
        throw DbFail{};
      }
      if (ValueTag(slot) == kRefValueName || ArgSheetCount(slot) != 1) throw DbFail{};
      if (QueryInputValidate(slot) != 0) throw DbFail{};
      refs[i] = slot;
    }
    QueryTable* tables = nullptr;
    if (QueryTableListBuild(refs, arena, &tables) != 0 || !tables) throw DbFail{};
    char name[kLabelBodyMax + 1];
    const char* fieldName = FieldNameOf(tables, inputs, name, sizeof name, left);
    VsDropMany(inputs);
    left = 0;
    QueryField* field = nullptr;
    if (QueryFieldFind(fieldName, tables, &field, nullptr) != 0 || !field) throw DbFail{};
    FieldValueList* fields = FieldValueListNew(arena);
    if (!fields) throw DbFail{};
    field->flags |= kFieldBound;
    if (!FieldValueAppend(fields, field)) throw DbFail{};

    // No database @function ends pending outside changes.
    g_query.nestedUse = 1;
    CriteriaNode* tree = nullptr;
    try {
      if (criteriaRange) {
        tree = CriteriaRangeCompile(criteriaRange, tables, arena);
      } else if (formulaCriterion) {
        CriteriaLevel buffer;
        if (!CriterionCodeCopy(buffer.buffer())) throw DbFail{};
        tree = CriteriaFormulaCompile(buffer.buffer(), tables, arena);
      }
    } catch (const QueryError&) {
      throw DbFail{};
    }
    g_query.nestedUse = nestedSaved;
    PushPointer(fields);
    PushPointer(tree);
    PushPointer(tables);
  } catch (const DbFail&) {
    g_query.nestedUse = nestedSaved;
    VsDropManyPushErr(left);
  } catch (const QueryError&) {
    g_query.nestedUse = nestedSaved;
    VsDropManyPushErr(left);
  }
}

int32_t DbQueryWalk(DbStepRoutine step) {
  auto* tables = static_cast<QueryTable*>(PopPointer());
  auto* tree = static_cast<CriteriaNode*>(PopPointer());
  auto* fields = static_cast<FieldValueList*>(PopPointer());
  const int depth = VsDepth();   // the running result is on top
  const uint16_t running = g_dbRunning;
  g_dbRunning = 1;
  const uint16_t kind = g_query.kind;
  const uint16_t nestedSaved = g_query.nestedUse;
  const uint16_t queryArena = g_query.arena;
  const uint16_t secondArena = g_query.secondArena;
  const bool insideQuery = queryArena != kArenaNone;
  QueryCursor* const openBefore = g_query.openCursors;
  // Values read while no query runs keep their texts in the nesting arena.
  if (!insideQuery) g_query.arena = g_query.secondArena = g_dbArena;
  int32_t count = 0;
  int result = 0;
  QueryCursor* source = nullptr;
  try {
    if (!tables || !fields || !fields->first || g_dbArena == kArenaNone) QueryRaise(kQmUnsupported);
    int tableCount = 0;
    for (QueryTable* t = tables; t; t = t->next) ++tableCount;
    if (LargeBuffersAdd(tableCount * 2 < 3 ? 3 : tableCount * 2) == 0) QueryRaise(kQmNoMemory);
    g_query.nestedUse = 1;
    g_query.kind = kQueryExtract;
    source = QueryPlanBuild(tables, fields, tree, 0, nullptr, g_dbArena);
    if (source) {
      QueryCheck(source->ops->bracket(source, 0));
      QueryCheck(QueryTableOpsOf(source->tables)->prepareOutput(source));
      FieldValue* v = &fields->first->v;
      for (;;) {
        int e = source->ops->next(source);
        if (e == kQmEndOfRecords) break;
        QueryCheck(e);
        uint8_t t = uint8_t(v->type & ~kVsFromCell);
        if (t == 0 || t == kVsBlank) continue;
        ++count;
        if (t & kVsMaskText) {
          const char* s = nullptr;
          std::memcpy(&s, v->value, sizeof s);
          VsPushStringCopy(s ? s : "");
        } else {
          VsPushTyped(t, v->value);
        }
        if (step) step();
        if (VsDepth() != depth) QueryRaise(kQmUnsupported);
      }
      source->ops->bracket(source, 1);
    }
  } catch (const QueryError& e) {
    result = e.code;
  }
  if (source) {
    if (source->begun) source->ops->close(source);
    source->ops->destroy(source);
  }
  // A roll-back would end an enclosing macro's or query's changes too.
  if (result != 0 && !nestedSaved) OutsideChangesEnd(0);
  if (!g_query.modifyExtractActive) QueryModifyRecordSetRelease();
  // Only the cursors this run opened are given back: an enclosing query's
  // stay open.
  while (g_query.openCursors && g_query.openCursors != openBefore) {
    QueryCursor* c = g_query.openCursors;
    QueryCursorUnlink(c);
    c->ops->destroy(c);
  }
  if (!insideQuery) {
    WorkBuffersReleaseIn(g_dbArena);
    LargeBuffersRelease();
    g_query.arena = queryArena;
    g_query.secondArena = secondArena;
  }
  g_query.nestedUse = nestedSaved;
  NestingEnd();
  g_query.kind = kind;
  g_dbRunning = running;
  if (result != 0) {
    while (VsDepth() > depth - 1 && VsDepth() > 0) VsDropOne();
    VsPushErr();
    return 1;
  }
  return count;
}
