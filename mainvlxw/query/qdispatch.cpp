// Query commands: the dispatch of a query request with its events, the run
// of a query (record loop, find, delete) and its end, which closes every
// cursor and frees the query's arenas whatever happened before.
#include <cstring>

#include "addinhost.h"
#include "addinsvc.h"
#include "arena.h"
#include "attrstore.h"
#include "currency.h"
#include "entryparse.h"
#include "events.h"
#include "fcode.h"
#include "formula.h"
#include "nameitem.h"
#include "numfmt.h"
#include "openfile.h"
#include "ritext.h"
#include "query_internal.h"
#include "valstack.h"

namespace {

constexpr uint16_t kDeliverTextMax = 511;
constexpr CellAddr kNoCell = 0xFFFFFFFFu;
constexpr uint16_t kOpDeliverAll = 3;
constexpr uint16_t kOpDeliverFirst = 4;
constexpr uint16_t kMsgErrText = 1804;
constexpr uint16_t kMsgNaText = 1805;

uint16_t EventOf(uint16_t kind) {
  switch (kind) {
    case kQueryExtract: case kQueryExtractRecord: return kEventQueryExtract;
    case kQueryFind: case kQueryFindRange: case kQueryFindRecord: return kEventQueryFind;
    case kQueryUnique: case kQueryUniqueRecord: return kEventQueryUnique;
    case kQueryDelete: case kQueryDeleteRecord: return kEventQueryDelete;
    case kQueryModifyExtract: case kQueryModifyExtractRecord: return kEventQueryModifyExtract;
    case kQueryModifyReplace: case kQueryModifyReplaceRecord: return kEventQueryModifyReplace;
    case kQueryModifyInsert: return kEventQueryModifyInsert;
    default: return 0;
  }
}

bool RecordLoopKind(uint16_t k) {
  return k == kQueryExtract || k == kQueryUnique || k == kQueryExtractByText || k == kQueryExtractRecord ||
         k == kQueryUniqueRecord || k == kQueryDeliverValues || k == kQueryDeliverFirst;
}

// The number format a delivered number is written in: the sheet default
// reads as general, the partial dates and the short international date are
// written in full, so that the receiver can read the date back; a currency
// is the source sheet's, or the default one when the value came from no
// cell.
uint32_t DeliverFormat(const FieldValue* v, uint16_t* currency) {
  uint32_t code = v->attr == kAttrNotRead ? uint32_t(kNumFmtGeneral) : (v->attr & kAttrFormatMask);
  if (code == kNumFmtSheetDefault) code = kNumFmtGeneral;
  else if (code == kNumFmtDateDM || code == kNumFmtDateMY) code = kNumFmtDateDMY;
  else if (code == kNumFmtIntlDateShort) code = kNumFmtIntlDate;
  *currency = v->cell != kNoCell ? SheetDefaultCurrencyGet(int(CellAddrSheet(v->cell)))
                                 : uint16_t(CurrencyDefaultIndex());
  return code;
}

// Hands the value of the delivered field (or formula) to the caller's
// routine as text; 9226 ends the loop when the routine wants no more or
// kind 18 has its first value.
int ValueDeliver(uint16_t kind, QueryState* state, char* text) {
  // The delivered field or formula is the entry the set-up made first;
  // the fields a formula or the criteria read are added after it.
  FieldValue* v = &g_query.input->fields->first->v;
  if ((v->flags & 0xFC) != 0) {
    const uint8_t* code = nullptr;
    std::memcpy(&code, v->value, sizeof code);
    FormulaEval(code);
  } else {
    if (v->type == 0) return kQmFieldNoValue;
    VsPushTyped(v->type, v->value);
  }
  uint8_t type = VsTopType();
  text[0] = 0;
  if (type == kVsNumber) {
    uint16_t currency = 0;
    const uint32_t format = DeliverFormat(v, &currency);
    // A field as wide as the text may be, so that no number turns into the
    // overflow marks of a narrow cell.
    ValueFormatToText(FormatWords(kDeliverTextMax, kDeliverTextMax),
                      FormatWords(currency, static_cast<uint16_t>(format & 0xFFFF)), 0, nullptr, 0, text, 0, nullptr,
                      nullptr);
  } else if (type & kVsMaskText) {
    const char* s = static_cast<const char*>(VsPeekSlot(0));
    size_t n = s ? std::strlen(s) : 0;
    if (n > kDeliverTextMax) {
      VsDropOne();
      return kQmOutputFull;
    }
    std::memcpy(text, s ? s : "", n + 1);
    VsDropOne();
    // The receiver reads an unquoted number-like text as a number.
    if (n && n + 2 <= kDeliverTextMax && !(n >= 2 && text[0] == '"' && text[n - 1] == '"') &&
        EntryStartsValue(uint8_t(text[0]))) {
      uint32_t format = 0;
      const int used = TextToNumberFmt(text, int(n), &format);
      if (used > 0) VsDropOne();
      if (used == int(n)) {
        std::memmove(text + 1, text, n);
        text[0] = '"';
        text[n + 1] = '"';
        text[n + 2] = 0;
      }
    }
    if (v->attr != kAttrNotRead && (v->attr & kAttrFormatMask) == kNumFmtHidden) text[0] = 0;
  } else if (type == kVsErr || type == kVsNa) {
    VsDropOne();
    const char* word = TextById(type == kVsErr ? kMsgErrText : kMsgNaText);
    if (!word) return kQmNoMemory;
    text[0] = '@';
    std::strncpy(text + 1, word, kDeliverTextMax - 1);
    text[kDeliverTextMax] = 0;
  } else {
    VsDropOne();
  }
  if (!text[0]) return 0;
  // The caller's record sits in a pool block (2-byte aligned): read by copy.
  const void* block = state ? PoolNear(state->criterion) : nullptr;
  if (!block) return kQmOutputFull;
  CriterionRecordRec copy;
  std::memcpy(&copy, block, sizeof copy);
  const CriterionRecordRec* rec = &copy;
  if (!rec->routine) return kQmOutputFull;
  // The delivering operations pass the text, its value type (the second
  // argument's low word) and the continue flag through the routine every
  // criteria operation uses.
  int16_t more = 1;
  rec->routine(rec->context, 0, kind == kQueryDeliverFirst ? kOpDeliverFirst : kOpDeliverAll,
               reinterpret_cast<uintptr_t>(text), uintptr_t(type), reinterpret_cast<uintptr_t>(&more));
  if (!more || kind == kQueryDeliverFirst) return kQmOutputFull;
  return 0;
}

int DeleteEach(int32_t* count) {
  QueryCursor* in = g_query.input;
  for (;;) {
    int e = in->ops->next(in);
    if (e) return e;
    e = in->ops->deleteCurrent(in);
    if (e) return e;
    ++*count;
  }
}

}  // namespace

bool QueryModifyExtractIsLast() {
  uint16_t code = QueryLastCodeGet();
  return code == kLastQueryModifyExtract || code == kLastQueryModifyPointing;
}

uint16_t QueryLastCodeGet() { return FileGetRec33Value(CurrentFile()); }

int QueryFindStateAnswer() { return QueryLastCodeGet() == kLastQueryFind ? 0 : 2; }

int QueryModifyStateAnswer() {
  uint16_t c = QueryLastCodeGet();
  if (c == kLastQueryDelete) return 2;
  if (c == kLastQueryModifyExtract) return 0;
  return -1;
}

int QueryDispatch(uint32_t request, QueryState* state) {
  uint16_t kind = uint16_t(request >> 16);
  uint16_t code = uint16_t(request);
  if (kind < kQueryExtract || kind > kQueryDeliverFirst || kind == 15) return kQmUnsupported;
  if (kind == kQueryExtractByText || kind == kQueryDeliverValues || kind == kQueryDeliverFirst)
    return QueryExecute(kind, code, state);
  uint16_t event = EventOf(kind);
  if (event == 0) return QueryExecute(kind, code, state);
  int before = RaiseEvent(event, state);
  if (before == 1) return 0;
  if (before != 0) return before;
  int result = QueryExecute(kind, code, state);
  return RaiseEventAfter(event, result, state);
}

int QueryExecute(uint16_t kind, uint16_t code, QueryState* state) {
  if (kind == kQueryModifyExtract || kind == kQueryModifyExtractRecord || kind == kQueryModifyReplace ||
      kind == kQueryModifyReplaceRecord || kind == kQueryModifyInsert)
    return QueryModifyExecute(kind, code, state);
  const bool byText = kind == kQueryExtractByText;
  g_query.recordsCounted = 0;
  uint16_t nestedSaved = g_query.nestedUse;
  if (!byText && kind != kQueryDeliverValues && kind != kQueryDeliverFirst) {
    int e = FileSetRec33Value(CurrentFile(), code);
    if (e) return e;
  }
  g_query.countOnly = 0;
  g_query.outputName[0] = 0;
  if (state) {
    g_query.countOnly = state->countOnly;
  } else if (kind == kQueryFindRange || kind == kQueryFindRecord) {
    return kQmNeedsRecord;
  }
  uint16_t arena = ArenaOpen();
  if (arena == kArenaNone) return kQmNoMemory;
  g_query.arena = arena;
  int32_t count = 0;
  char* text = nullptr;
  int result = QuerySetup(kind, arena, state);
  if (result == 0) {
    try {
      if (RecordLoopKind(kind)) {
        if (kind == kQueryDeliverValues || kind == kQueryDeliverFirst) {
          text = static_cast<char*>(QueryAllocOrRaise(arena, kDeliverTextMax + 1));
        }
        QueryCursor* in = g_query.input;
        QueryCursor* out = g_query.output;
        if (out) QueryCheck(out->ops->bracket(out, 0));
        int loop = 0;
        for (;;) {
          loop = in->ops->next(in);
          if (loop) break;
          if (text) {
            loop = ValueDeliver(kind, state, text);
            if (loop) break;
            ++count;
            continue;
          }
          uint16_t write = 1;
          if (!in->collapses) {
            loop = QueryGroupStep(arena, kind, &write);
            if (loop) break;
          }
          if (write) {
            if (!g_query.countOnly && out) {
              loop = out->ops->append(out);
              if (loop) break;
            }
            ++count;
          } else if ((kind == kQueryExtractRecord || kind == kQueryUniqueRecord) && g_query.groupWritten) {
            ++count;
            g_query.groupWritten = 0;
          }
        }
        if (out) out->ops->bracket(out, 1);
        int flush = QueryGroupFlush(loop);
        if ((kind == kQueryExtractRecord || kind == kQueryUniqueRecord) && g_query.groupWritten) {
          ++count;
          g_query.groupWritten = 0;
        }
        result = (loop == 0 || loop == kQmEndOfRecords) ? flush : loop;
      } else if (kind == kQueryFind || kind == kQueryFindRange || kind == kQueryFindRecord) {
        QueryCursor* c = g_query.input;
        g_query.savedFind = c;
        QueryCursorUnlink(c);
        g_query.input = nullptr;
        result = c->ops->next(c);
        // Kinds 8 and 12 tell the caller which range the find walks.
        if (result == 0 && state && kind != kQueryFind && c->tables && c->tables->source &&
            PoolOfBlock(c->tables->source) != 0)
          state->foundRange = PoolFarOf(c->tables->source);
        if (result == 0) QueryFindModeEnter(kind);
        if (result != 0) {
          // Nothing shown: the cursor goes back to be released.
          QueryCursorRelink(c);
          g_query.savedFind = nullptr;
        }
      } else if (kind == kQueryDelete || kind == kQueryDeleteRecord) {
        QueryCursor* in = g_query.input;
        QueryCheck(in->ops->bracket(in, 0));
        uint16_t caps = QueryTableCapabilities(in->tables);
        if (caps & kCapDeleteAll) {
          g_query.recordsCounted = -1;
          result = in->ops->deleteAll(in);
        } else if (caps & kCapDeleteCurrent) {
          result = DeleteEach(&count);
        } else {
          result = kQmCannotDelete;
        }
        in->ops->bracket(in, 1);
      }
    } catch (const QueryError& e) {
      result = e.code;
    }
  }
  if (state) state->recordCount = uint16_t(count);
  if (g_query.recordsCounted != -1) g_query.recordsCounted = count;
  int32_t counted = g_query.recordsCounted;
  result = QueryFinish(result);
  g_query.recordsCounted = counted;
  if (byText) g_query.nestedUse = nestedSaved;
  return result;
}

int QueryFinish(int result) {
  uint16_t code = QueryLastCodeGet();
  // A group buffer left by a loop that did not reach its flush dies here,
  // with the texts it owns, before its arena does.
  if (g_query.groupBuffer) QueryGroupFlush(kQmUnsupported);
  g_query.aggregateFlags = 0;
  g_query.outputOpening = 0;
  g_query.outputUnbounded = 0;
  if (result == kQmEndOfRecords) result = code == kLastQueryFind ? 2 : 0;
  if (!g_query.nestedUseSaved) g_query.nestedUse = 0;
  if (QueryCursor* out = g_query.output) {
    int e = out->begun ? out->ops->close(out) : 0;
    out->ops->destroy(out);
    if (result == 0) result = e;
  }
  if (QueryCursor* in = g_query.input) {
    if (in->begun) in->ops->close(in);
    in->ops->destroy(in);
  }
  g_query.output = g_query.input = nullptr;
  if (result != 0) OutsideChangesEnd(0);
  else if (!g_query.nestedUse && !g_query.modifyExtractActive) OutsideChangesEnd(1);
  int released = 0;
  if (!g_query.modifyExtractActive) released = QueryModifyRecordSetRelease();
  int e = QueryCursorsRelease();
  if (!released) released = e;
  e = WorkTablesRelease();
  if (!released) released = e;
  LargeBuffersRelease();
  // A find that stays in find mode keeps its cursor data in the second arena.
  if (g_query.secondArena != kArenaNone && g_query.secondArena != g_query.arena && !g_query.savedFind)
    ArenaClose(g_query.secondArena);
  if (!g_query.savedFind) g_query.secondArena = kArenaNone;
  ArenaClose(g_query.arena);
  g_query.arena = kArenaNone;
  if (g_query.outputName[0]) {
    if (g_query.outputNameItem) NameItemDrop(static_cast<NameItemData*>(g_query.outputNameItem));
    g_query.outputNameItem = nullptr;
    g_query.outputName[0] = 0;
  }
  g_query.outputRef = nullptr;
  return result ? result : released;
}

// --- menu commands ---------------------------------------------------------------------

int QueryFindCommand() { return QueryDispatch(QueryRequest(kQueryFind, kLastQueryFind), nullptr); }
int QueryExtractCommand() { return QueryDispatch(QueryRequest(kQueryExtract, kLastQueryExtract), nullptr); }
int QueryUniqueCommand() { return QueryDispatch(QueryRequest(kQueryUnique, kLastQueryUnique), nullptr); }
int QueryDeleteCommand() { return QueryDispatch(QueryRequest(kQueryDelete, kLastQueryDelete), nullptr); }

int QueryReset() {
  int before = RaiseEvent(kEventQueryReset, nullptr);
  if (before == 1) return 0;
  if (before != 0) return before;
  g_query.recordsCounted = 0;
  QueryRangesClear();
  int result = FileSetRec33Value(CurrentFile(), kLastQueryNone);
  QueryModifyCancel();
  return RaiseEventAfter(kEventQueryReset, result, nullptr);
}

int QueryRepeatLast() {
  switch (QueryLastCodeGet()) {
    case kLastQueryExtract: return QueryExtractCommand();
    case kLastQueryUnique: return QueryUniqueCommand();
    case kLastQueryFind: case kLastQueryDelete: case kLastQueryModifyExtract: return 2;
    default: return -1;
  }
}
