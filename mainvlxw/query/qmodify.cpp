// The modify commands: an extract whose records are kept as copies, so
// that the edited output can later be written back over exactly the
// records it came from (replace), or the output's records added to the
// table (insert), or the edit dropped (cancel); and the state records
// through which callers drive them.
#include <cstring>

#include "arena.h"
#include "argref.h"
#include "commands.h"
#include "events.h"
#include "openfile.h"
#include "query_internal.h"
#include "query_work.h"
#include "valstack.h"
#include "viewstate.h"

namespace {


void CountersClear() { g_query.recordsCounted = 0; }

int CodeSet(uint16_t code) { return FileSetRec33Value(CurrentFile(), code); }

uint16_t PointingCode() { return PointingDialogGet() ? kLastQueryModifyPointing : kLastQueryModifyExtract; }

// Extract opens the set on a work table, which makes this cast valid.
WorkCursor* Set() { return reinterpret_cast<WorkCursor*>(g_query.modifySet); }

// Opens the query arena of a modify command.
int ArenaStart() {
  uint16_t arena = ArenaOpen();
  if (arena == kArenaNone) return kQmNoMemory;
  g_query.arena = arena;
  return 0;
}

// An empty or null list counts as blank.
bool AllBlank(const FieldValueList* list) {
  for (const FieldValueNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->v.type != kVsBlank && n->v.type != 0) return false;
  return true;
}

// Sends each record both to the output and to a set of copies, against which Replace later checks
// the table. A complete run ends with kQmEndOfRecords, not 0. The state is used only if it carries
// a criteria record.
int Extract(uint16_t code, QueryState* state) {
  uint16_t kind = kQueryModifyExtract;
  if (state && state->criteriaKind == kQsCriteriaRecord) kind = kQueryModifyExtractRecord;
  else state = nullptr;
  CountersClear();
  if (int e = CodeSet(code)) return e;
  if (int e = ArenaStart()) return e;
  // The copies of an earlier extract go before the new query is set up; only one set exists at a
  // time.
  g_query.modifyExtractActive = 0;
  QueryModifyRecordSetRelease();
  int32_t count = 0;
  int result = QuerySetup(kind, g_query.arena, state);
  if (result == 0) {
    try {
      // The copies get an arena of their own, because they must last until the replace, long after
      // the query's arena has served its purpose.
      uint16_t arena = ArenaOpen();
      if (arena == kArenaNone) QueryRaise(kQmNoMemory);
      g_query.modifyArena = arena;
      QueryCursor* in = g_query.input;
      QueryCursor* out = g_query.output;
      FieldValueList* fields = out->fields;
      QueryTable* table = WorkTableCreate(fields, arena);
      if (!table) {
        ArenaClose(arena);
        QueryRaise(kQmNoMemory);
      }
      QueryCursor* set = nullptr;
      int e = QueryCursorOpen(table, fields, nullptr, 0, &set);
      // Until modifySet holds the cursor, no later step would release the buffer and the arena, so
      // both are given back by hand before the error is raised.
      if (e) {
        WorkBufferRelease(WorkTableBuffer(table));
        ArenaClose(arena);
        QueryRaise(e);
      }
      // The copies outlive the query: off the open-cursor list and off the
      // query's page chain.
      QueryCursorUnlink(set);
      WorkBufferUnlink(set);
      g_query.modifySet = set;
      QueryCheck(set->ops->begin(set));
      QueryCheck(out->ops->bracket(out, 0));
      int loop = 0;
      for (;;) {
        // The order matters: the input fills the shared fields, and both appends take the record
        // from there. A record is counted only after both have succeeded, so the count matches the
        // copies.
        loop = in->ops->next(in);
        if (loop) break;
        loop = out->ops->append(out);
        if (loop) break;
        loop = set->ops->append(set);
        if (loop) break;
        ++count;
        // Set by the first record, so an extract that finds nothing leaves no edit to replace, and
        // its empty set is released at the end.
        g_query.modifyExtractActive = 1;
      }
      out->ops->bracket(out, 1);
      result = loop;
      if (loop == kQmEndOfRecords && g_query.modifyExtractActive) {
        // The output's field list belongs to the query, so the set gets a copy of it in its own
        // arena before the query is finished.
        FieldValueList* copy = nullptr;
        QueryCheck(FieldValueListCopy(arena, &copy, fields));
        QueryCheck(set->ops->close(set));
        set->fields = copy;
        // The copy holds the same entries in the same order: the slots
        // found for the output's list stay right for it.
        Set()->slotsFor = copy;
        // A field-name row alone grows to the records it received, so that
        // the replace reads exactly those.
        if (g_query.outputUnbounded && g_query.outputRef)
          QueryCheck(RangeRefResize(const_cast<void*>(g_query.outputRef), count, 0));
      }
    } catch (const QueryError& err) {
      result = err.code;
    }
  }
  if (state) state->recordCount = uint16_t(count);
  g_query.recordsCounted = count;
  if (result != 0 && result != kQmEndOfRecords) g_query.modifyExtractActive = 0;
  // The count is kept across QueryFinish, so that callers read this command's number whatever the
  // finish does to the field. Replace and Insert do the same.
  const int32_t counted = g_query.recordsCounted;
  result = QueryFinish(result);
  g_query.recordsCounted = counted;
  if (!g_query.modifyExtractActive) QueryModifyRecordSetRelease();
  return result;
}

// The edited records are read from the output through a list of the
// output's own fields; the input writes each from its entry there.
struct ReplaceLists {
  // The two lists run in step, entry by entry: edited is what the output cursor reads into, and
  // writes is what the input cursor writes from.
  FieldValueList* edited;
  FieldValueList* writes;
};

ReplaceLists ReplaceListsMake(FieldValueList* fields, QueryTable* inputTable, QueryTable* outputTable, uint16_t arena) {
  ReplaceLists l{FieldValueListNew(arena), FieldValueListNew(arena)};
  if (!l.edited || !l.writes) QueryRaise(kQmNoMemory);
  for (FieldValueNode* n = fields->first; n; n = n->next) {
    const QueryField* f = FieldValueField(&n->v);
    if (!f || !f->name) QueryRaise(kQmRecordsChanged);
    // The same field in the table and in the output, by its name.
    QueryField* inField = nullptr;
    QueryField* outField = nullptr;
    if (QueryFieldFindIn(f->name, 0, inputTable, &inField) != 0 || !inField ||
        QueryFieldFindIn(f->name, 0, outputTable, &outField) != 0 || !outField)
      QueryRaise(kQmRecordsChanged);
    // The table's cursor reads each record into the entry.
    n->v.boundField = PoolFarOf(inField);
    FieldValue* e = FieldValueAppend(l.edited, outField);
    FieldValue* w = FieldValueAppend(l.writes, inField);
    if (!e || !w) QueryRaise(kQmNoMemory);
    e->flags = uint8_t(e->flags & ~0xFC);
    w->flags = uint8_t((w->flags & ~0xFC) | kFieldBound);
    // Links the written entry to the edited one, so reading the next output record is enough to
    // supply the values for the replace.
    l.writes->last->source = e;
  }
  return l;
}

// Runs three cursors in step: the table read anew, the copies from the extract, and the edited
// output. The records must come in the same number and order as in the extract; anything else ends
// with kQmRecordsChanged.
int Replace(uint16_t code, QueryState* state) {
  CountersClear();
  if (int e = CodeSet(code)) return e;
  if (!g_query.modifyExtractActive || !g_query.modifySet) return kQmReplaceNotActive;
  if (int e = ArenaStart()) return e;
  uint16_t kind = kQueryModifyReplace;
  if (state && state->criteriaKind == kQsReplaceAsked) {
    state->criteriaKind = kQsCriteriaRecord;
    kind = kQueryModifyReplaceRecord;
  } else {
    state = nullptr;
  }
  int32_t count = 0;
  int result = QuerySetup(kind, g_query.arena, state);
  // Here the setup's end of records means there is nothing to work on. It is changed to an error,
  // because the same code marks success after the loop.
  if (result == kQmEndOfRecords) {
    result = kQmNoFields;
    g_query.modifyExtractActive = 0;
  }
  QueryCursor* in = g_query.input;
  if (result == 0) {
    try {
      QueryCursor* set = g_query.modifySet;
      FieldValueList* fields = in->fields;
      FieldValueList* copies = set->fields;
      // The copies are compared with the table's fields by position, so both lists must have
      // equally many entries.
      if (!fields || !copies || fields->count != copies->count) QueryRaise(kQmRecordsChanged);
      // The copies are linked to the fields of this query.
      for (FieldValueNode *n = fields->first, *m = copies->first; n && m; n = n->next, m = m->next) {
        m->v.field = n->v.field;
        m->v.boundField = n->v.boundField;
      }
      QueryCheck(QueryTableOpsOf(set->tables)->prepareOutput(set));
      QueryCheck(WorkCursorRewind(Set()));
      QueryCheck(in->ops->begin(in));
      if (!(QueryTableCapabilities(in->tables) & kCapReplace)) QueryRaise(kQmCannotDelete);
      // The edited records come from the output through its own fields.
      if (!g_query.output) QueryRaise(kQmRecordsChanged);
      QueryTable* outTable = g_query.output->tables;
      ReplaceLists lists = ReplaceListsMake(fields, in->tables, outTable, g_query.arena);
      QueryCheck(QueryTableOpsOf(in->tables)->prepareOutput(in));
      {
        // The global is cleared before the old cursor is destroyed, so it never points at a dead
        // one. The output table and the lists were taken from it beforehand, as they are needed to
        // open its successor.
        QueryCursor* old = g_query.output;
        g_query.output = nullptr;
        if (old->begun) old->ops->close(old);
        old->ops->destroy(old);
      }
      QueryCursor* out = nullptr;
      QueryCheck(QueryCursorOpen(outTable, lists.edited, nullptr, 0, &out));
      g_query.output = out;
      QueryCheck(QueryTableOpsOf(outTable)->prepareOutput(out));
      QueryCheck(out->ops->begin(out));
      int loop = 0;
      for (;;) {
        loop = in->ops->next(in);
        if (loop) break;
        loop = set->ops->next(set);
        // The table has more records than were extracted. Without this change of code, the early
        // end of the copies would pass for a normal finish.
        if (loop == kQmEndOfRecords) loop = kQmRecordsChanged;
        if (loop) break;
        g_query.insideReplace = 1;
        // The record is written only if every field still equals the copy, that is, if the table
        // was not changed since the extract.
        for (int i = 0; i < fields->count; ++i)
          if (!FieldValuesEqualAt(fields, i, copies)) loop = kQmRecordsChanged;
        if (!loop) loop = out->ops->next(out);
        if (loop == kQmEndOfRecords) loop = kQmRecordsChanged;
        if (!loop) {
          // The input normally reads into fields; for the write it is switched to the list linked
          // to the edited entries, then switched back before the next read.
          in->fields = lists.writes;
          loop = in->ops->replace(in);
          in->fields = fields;
        }
        g_query.insideReplace = 0;
        if (loop) break;
        ++count;
      }
      result = loop;
      if (loop == kQmEndOfRecords) {
        // Every copy and every edited record must have been used.
        int more = set->ops->next(set);
        if (more == 0) result = kQmRecordsChanged;
        else if (more != kQmEndOfRecords) result = more;
        if (result == kQmEndOfRecords) {
          // Rows left blank after the edited records are no records.
          do more = out->ops->next(out);
          while (more == 0 && AllBlank(lists.edited));
          if (more == 0) result = kQmRecordsChanged;
          else if (more != kQmEndOfRecords) result = more;
        }
      }
    } catch (const QueryError& err) {
      result = err.code;
    }
    // An error thrown inside the loop skips the reset there, so the flag is cleared once more.
    g_query.insideReplace = 0;
  }
  // From here the edit is over, whether the replace succeeded or not; another one is refused until
  // a new extract sets the flag.
  g_query.modifyExtractActive = 0;
  g_query.recordsCounted = count;
  if (state) state->recordCount = uint16_t(count);
  if (g_query.currentState && g_query.currentState->criteriaKind == kQsCriteriaRecord) g_query.currentState = nullptr;
  const int32_t counted = g_query.recordsCounted;
  result = QueryFinish(result);
  g_query.recordsCounted = counted;
  return result;
}

// The direction is reversed: the output range is read and its records are appended to the input
// table.
int Insert(uint16_t code, QueryState* state) {
  if (state && state->criteriaKind != kQsInsert) state = nullptr;
  CountersClear();
  if (int e = CodeSet(code)) return e;
  if (int e = ArenaStart()) return e;
  int32_t count = 0;
  int result = QuerySetup(kQueryModifyInsert, g_query.arena, state);
  if (result == 0) {
    try {
      QueryCursor* in = g_query.input;
      QueryCursor* out = g_query.output;
      if (!(QueryTableCapabilities(in->tables) & kCapInsert)) QueryRaise(kQmCannotDelete);
      QueryCheck(out->ops->begin(out));
      int loop = 0;
      for (;;) {
        loop = out->ops->next(out);
        if (loop) break;
        // A blank row is skipped, not taken as the end, so records below a gap are still added.
        if (AllBlank(out->fields)) continue;
        loop = in->ops->append(in);
        if (loop) break;
        ++count;
      }
      result = loop;
    } catch (const QueryError& err) {
      result = err.code;
    }
  }
  // An insert also ends a pending extract, so no replace can follow it.
  g_query.modifyExtractActive = 0;
  g_query.recordsCounted = count;
  if (state) state->recordCount = uint16_t(count);
  const int32_t counted = g_query.recordsCounted;
  result = QueryFinish(result);
  g_query.recordsCounted = counted;
  return result;
}

// Runs a modify command through the dispatch, for its events.
int Dispatch(uint16_t kind, QueryState* state) { return QueryDispatch(QueryRequest(kind, PointingCode()), state); }

}  // namespace

int QueryModifyExecute(uint16_t kind, uint16_t code, QueryState* state) {
  // Without a state of its own the command uses the current one. The state functions below rely on
  // this: they set currentState and then dispatch with null.
  QueryState* current = state ? state : g_query.currentState;
  switch (kind) {
    case kQueryModifyExtract:
    case kQueryModifyExtractRecord:
      return Extract(code, current);
    case kQueryModifyReplace:
    case kQueryModifyReplaceRecord:
      return Replace(code, current);
    case kQueryModifyInsert:
      return Insert(code, current);
    default:
      return kQmUnsupported;
  }
}

int QueryModifyRecordSetRelease() {
  QueryCursor* set = g_query.modifySet;
  // modifyArena counts only while a set exists, so without one there is no arena to close either.
  if (!set) return 0;
  g_query.modifySet = nullptr;
  if (set->fields) FieldValueListFree(set->fields);
  set->ops->destroy(set);
  // Closed last, because the table and the copied field list lie in this arena.
  ArenaClose(g_query.modifyArena);
  g_query.modifyArena = 0;
  return 0;
}

void QueryModifyCancel() {
  // The file's last-query code is reset only if it belongs to a modify extract; that of another
  // command stays.
  if (QueryModifyExtractIsLast()) FileSetRec33Value(CurrentFile(), kLastQueryNone);
  g_query.modifyExtractActive = 0;
  QueryModifyRecordSetRelease();
}

int QueryModifyExtractCommand() { return Dispatch(kQueryModifyExtract, nullptr); }
int QueryModifyReplaceCommand() { return Dispatch(kQueryModifyReplace, nullptr); }
int QueryModifyInsertCommand() { return Dispatch(kQueryModifyInsert, nullptr); }
int QueryModifyCancelCommand() {
  QueryModifyCancel();
  return 0;
}

int QueryStateRun(QueryState* state) {
  if (!state) return kQmNeedsRecord;
  g_query.currentState = state;
  int result = Dispatch(kQueryModifyExtract, nullptr);
  // The state is looked up again, as the command may have cleared it. It stays current only if it
  // still carries a criteria record, and is then marked as extracted for the steps that follow.
  if (g_query.currentState && g_query.currentState->criteriaKind == kQsCriteriaRecord)
    g_query.currentState->criteriaKind = kQsExtracted;
  else
    g_query.currentState = nullptr;
  return result;
}

// Works with the current state, such as the one QueryStateRun left in place.
int QueryStateActionA() { return Dispatch(kQueryModifyReplace, nullptr); }
int QueryStateActionB() { return Dispatch(kQueryModifyInsert, nullptr); }

int QueryStateReplace(QueryState* state) {
  if (!state) return kQmNeedsRecord;
  g_query.currentState = state;
  int result = Dispatch(kQueryModifyReplace, nullptr);
  g_query.currentState = nullptr;
  return result;
}

int QueryModifyInsertWith(QueryState* state) {
  if (!state) return kQmNeedsRecord;
  // The earlier current state is put back afterwards, whereas QueryStateReplace leaves none.
  QueryState* saved = g_query.currentState;
  g_query.currentState = state;
  int result = Dispatch(kQueryModifyInsert, nullptr);
  g_query.currentState = saved;
  return result;
}
