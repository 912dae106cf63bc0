// Fields of the current query: lookup, names and reference texts, the
// preview positions, sort order, aliases, aggregates and computed fields.
#include <cstdio>
#include <cstring>

#include "dcl.h"

namespace {

// Walks the linked list itself, because fieldCount can be out of date right after a field was
// appended or removed.
uint16_t listCount(const DclQueryRec* q) {
  uint16_t n = 0;
  for (const DclFieldRec* f = q->fieldList; f != nullptr; f = f->next) ++n;
  return n;
}

// Renumbers every field in list order, so a field's index is its slot in the array. The array must
// have room for the whole list, since nothing is checked here.
void fillArray(DclQueryRec* q, DclFieldRec** array) {
  uint16_t n = 0;
  for (DclFieldRec* f = q->fieldList; f != nullptr; f = f->next) {
    f->index = n;
    array[n++] = f;
  }
  q->fieldCount = n;
}

// A field counts as shown when it has the shown bit and neither the hidden nor the delete-later
// bit. The delete paths use this to decide whether shownCount has to drop.
bool isShown(const DclFieldRec* f) {
  return (f->status & kFieldShown) != 0 && (f->status & (kFieldHidden | kFieldDeleteLater)) == 0;
}

}  // namespace

// Brings fieldArray, fieldCount and each index back in step with the list, so it has to run after
// an append or a removal.
uint16_t DclFieldArrayRebuild(DclQueryRec* q) {
  const uint16_t n = listCount(q);
  if (n <= q->fieldCount && q->fieldArray != nullptr) {
    // Never larger than before: rebuilt in place, so it cannot fail.
    fillArray(q, q->fieldArray);
  } else {
    // The larger array is obtained before the old one is released. On failure the old array and
    // count stay as they were, and DclFieldAdd can undo its append.
    auto* array = static_cast<DclFieldRec**>(DclAlloc(sizeof(DclFieldRec*) * n));
    if (array == nullptr) return dclcode::kOutOfMemory;
    DclFree(q->fieldArray);
    q->fieldArray = array;
    fillArray(q, array);
  }
  // An empty query keeps no array. The next field then takes the allocating branch, as its count
  // of 1 is above 0.
  if (q->fieldCount == 0) {
    DclFree(q->fieldArray);
    q->fieldArray = nullptr;
  }
  return 0;
}

// Releases what the record owns but not the record itself, which the list functions handle. The
// pointers are cleared so that no freed text or code stays reachable through the field.
void DclFieldFree(DclFieldRec* f) {
  DclStrFree(f->name);
  DclStrFree(f->alias);
  DclStrFree(f->aggregate);
  DclStrFree(f->sample);
  DclFree(f->compiled);
  DclFree(f->work);
  f->name = f->alias = f->aggregate = f->sample = nullptr;
  f->compiled = f->work = nullptr;
}

void DclFieldsFreeAll(DclQueryRec* q) {
  // The fields' own texts and buffers go first, because this walk needs the list records that the
  // next line gives up.
  for (DclFieldRec* f = q->fieldList; f != nullptr; f = f->next) DclFieldFree(f);
  DclListFreeAll(q->fieldList);
  q->fieldList = nullptr;
  DclFree(q->fieldArray);
  q->fieldArray = nullptr;
  q->fieldCount = 0;
  q->shownCount = 0;
}

// Creates a field at the end of the list. Only name, key, table and form are filled in here;
// preview position, status and the query's shownCount are the caller's task. On failure *made is
// null and the list is as before.
uint16_t DclFieldAdd(DclEngine* e, DclQueryRec* q, DclTableRec* table, const char* name, uint16_t form,
                     DclFieldRec** made) {
  if (made != nullptr) *made = nullptr;
  auto* f = static_cast<DclFieldRec*>(DclAlloc(sizeof(DclFieldRec)));
  char* copy = DclStrDup(name);
  // Either allocation may have failed, so both results are released together.
  if (f == nullptr || copy == nullptr) {
    DclFree(f);
    DclStrFree(copy);
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  f->name = copy;
  f->nameKey = DclNameKey(copy);
  f->table = table;
  f->form = form;
  // The field joins the list before the rebuild, because the rebuild counts the list to find the
  // size it needs.
  q->fieldList = static_cast<decltype(q->fieldList)>(DclListAppend(q->fieldList, f));
  if (DclFieldArrayRebuild(q) != 0) {
    DclStrFree(copy);
    // Taking the field out again keeps the list equal to the array, which a failed rebuild left
    // unchanged.
    q->fieldList = static_cast<decltype(q->fieldList)>(DclListRemove(q->fieldList, f));
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  if (made != nullptr) *made = f;
  return 0;
}

// Turns a caller's handle into a field of the current query. The handle is the record's address
// and is compared with the array entries without being dereferenced, so a handle to a purged field
// that matches no entry ends in kFieldNotInQuery.
uint16_t DclFieldLookup(DclEngine* e, DclHandle h, DclQueryRec** q, DclFieldRec** f) {
  *f = nullptr;
  *q = e->queryCount > 0 ? e->current : nullptr;
  if (*q == nullptr || h == nullptr) return DclFail(e, dclcode::kFieldNotInQuery);
  for (uint16_t i = 0; i < (*q)->fieldCount; ++i)
    if ((*q)->fieldArray[i] == h) {
      *f = (*q)->fieldArray[i];
      return 0;
    }
  return DclFail(e, dclcode::kFieldNotInQuery);
}

// Finds the column where the output starts; false means the query has no output range or the host
// reports no start for it.
bool DclOutputFirstColumn(DclEngine*, DclQueryRec* q, uint16_t* column) {
  if (q->outputRange == nullptr) return false;
  const auto start = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(q->outputRange));
  // All bits set stands for no start. Otherwise the column is in the top byte: 0x03000005 gives
  // column 3.
  if (start == 0xFFFFFFFFu) return false;
  *column = static_cast<uint16_t>(start >> 24);
  return true;
}

namespace {

// Whether the output would pass the last column with one more shown field.
bool pastLastColumn(DclEngine* e, DclQueryRec* q) {
  uint16_t first = 0;
  // The next field would land in column first + shownCount. With first 3 and four shown fields,
  // columns 3 to 6 are taken and 7 is tested. Without an output position there is no limit to
  // pass.
  return DclOutputFirstColumn(e, q, &first) && first + q->shownCount > kDclLastColumn;
}

// Maps a preview position, which counts from 1, to an output column: first column 3 and position 2
// give column 4. Position 0 means the field is not in the preview and has no column.
bool outputColumn(DclEngine* e, DclQueryRec* q, const DclFieldRec* f, uint16_t* column) {
  uint16_t first = 0;
  if (!DclOutputFirstColumn(e, q, &first) || f->previewPosition == 0) return false;
  *column = static_cast<uint16_t>(first + f->previewPosition - 1);
  return true;
}

// The correlation name takes precedence over the table's own text. A field without a table yields
// an empty part.
const char* tablePart(const DclTableRec* t) {
  if (t == nullptr) return "";
  return t->correlation[0] != '\0' ? t->correlation : t->tableText;
}

// Appends a text within the buffer; false when it does not fit with the
// terminating zero.
bool append(char* buffer, size_t size, size_t* at, const char* text, size_t length) {
  // The extra 1 is the terminating zero. With size 8 and 3 characters written, a text of 4 fits
  // exactly and one of 5 is refused, leaving buffer and position unchanged.
  if (*at + length + 1 > size) return false;
  std::memcpy(buffer + *at, text, length);
  *at += length;
  buffer[*at] = '\0';
  return true;
}

bool append(char* buffer, size_t size, size_t* at, const char* text) {
  // The scan stops at the buffer size. A longer text then reports a length equal to size, which
  // the overload above refuses.
  return append(buffer, size, at, text, strnlen(text, size));
}

// Renews a computed field's name from its expression.
uint16_t renewComputedName(DclEngine* e, DclQueryRec* q, DclFieldRec* f) {
  // The compiled code is the source of truth, and the name is only its current text. It is rebuilt
  // on request because the fields and tables it refers to may have changed their texts.
  char text[kDclRefText] = {};
  const uint16_t r = DclDecompileWorker(e, q, f->compiled, text, sizeof text);
  if (r != 0) return DclFail(e, r);
  // An unchanged text keeps the old string, so a pointer handed out earlier by DCLGETFIELDNAME
  // stays valid. A changed text frees that string.
  if (f->name != nullptr && std::strcmp(f->name, text) == 0) return 0;
  char* copy = DclStrDup(text);
  if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory);
  DclStrFree(f->name);
  f->name = copy;
  // The key must follow the name, because DCLGETFIELDHANDLE compares keys before it compares
  // texts.
  f->nameKey = DclNameKey(copy);
  return 0;
}

// These three are the tests passed to DclExprSearch. This one matches a single field by address,
// given as the context; the other two ignore the context and look at status bits.
bool usesField(const DclFieldRec* f, const void* context) { return f == context; }
bool hasAggregate(const DclFieldRec* f, const void*) { return (f->status & kFieldAggregated) != 0; }
// The stricter test for queries with the unique option, where an expression may not use hidden or
// delete-later fields either.
bool aggregateOrHidden(const DclFieldRec* f, const void*) {
  return (f->status & (kFieldAggregated | kFieldHidden | kFieldDeleteLater)) != 0;
}

// Searches every computed field of the query (but `skip`) for a field that
// `match` accepts: 11347 when a search fails, `hit` when one is used.
uint16_t searchComputed(DclEngine* e, DclQueryRec* q, const DclFieldRec* skip, DclFieldMatch match,
                        const void* context, uint16_t hit) {
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    const DclFieldRec* c = q->fieldArray[i];
    // `skip` lets a field be deleted although its own expression would match. Fields that are not
    // computed have no code to search.
    if (c == skip || (c->status & kFieldComputed) == 0) continue;
    bool used = false;
    const uint16_t r = DclExprSearch(e, q, c->compiled, 0, match, context, &used);
    if (r != 0) return DclFail(e, dclcode::kSearchFailed, r);
    // The first user found ends the search, since one is enough to refuse the caller's change.
    if (used) return DclFail(e, hit);
  }
  return 0;
}

// Placement in the preview: before a given field, or at the end as the
// query's last field number.
void place(DclQueryRec* q, DclFieldRec* f, DclFieldRec* before) {
  // A `before` that is the field itself, or that has no preview position, cannot mark a place, so
  // the field then goes to the end.
  if (before != nullptr && before != f && before->previewPosition != 0) {
    const uint16_t at = before->previewPosition;
    for (uint16_t i = 0; i < q->fieldCount; ++i) {
      DclFieldRec* g = q->fieldArray[i];
      // Opens a gap at the wanted position. Placing before position 2 moves 2 and 3 to 3 and 4,
      // and the new field takes 2.
      if (g != f && g->previewPosition >= at) g->previewPosition = static_cast<uint16_t>(g->previewPosition + 1);
    }
    f->previewPosition = at;
    return;
  }
  // The end position is read from shownCount, while lastField holds the field's array index and
  // not its preview position.
  f->previewPosition = q->shownCount;
  q->lastField = f->index;
}

}  // namespace

// Writes the field's reference in one of three forms: the name alone, table.name, or the file text
// followed by table.name. Another form gives an empty text and success.
uint16_t DclFieldRefText(DclFieldRec* f, uint16_t form, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return dclcode::kBufferSmall;
  buffer[0] = '\0';
  size_t at = 0;
  const char* name = f->name != nullptr ? f->name : "";
  bool fits = true;
  switch (form) {
    case kFormName:
      fits = append(buffer, size, &at, name);
      break;
    case kFormFileTableName:
    case kFormTableName:
      if (form == kFormFileTableName && f->table != nullptr) {
        char file[kDclFileNameText] = {};
        DclHost<hs::kFileNameText>(f->table->fileId, static_cast<uint16_t>(1), static_cast<uint16_t>(1), file,
                                   static_cast<uint16_t>(sizeof file));
        // Ends the text even if the host filled the whole array, because append reads it as a
        // zero-terminated string.
        file[sizeof file - 1] = '\0';
        fits = append(buffer, size, &at, file);
      }
      // The chain stops at the first part that does not fit, so later parts cannot be appended
      // after a missing one.
      fits = fits && append(buffer, size, &at, tablePart(f->table)) && append(buffer, size, &at, ".", 1) &&
             append(buffer, size, &at, name);
      break;
    default:
      break;
  }
  if (!fits) {
    // A reference cut off halfway could name something else, so the caller gets an empty text
    // along with the error.
    buffer[0] = '\0';
    return dclcode::kBufferSmall;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Iterators and lists.

uint16_t DCLGETFIRSTFIELD(DclSession* s, DclHandle table, DclEntry* entry) {
  DCL_ENGINE(s);
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  // The table layer hands out no list of a table's own fields.
  if (table != nullptr || q == nullptr) return DclIterFirst(s, &s->fields, nullptr, 0, entry);
  return DclIterFirst(s, &s->fields, reinterpret_cast<void**>(q->fieldArray), q->fieldCount, entry);
}

uint16_t DCLGETNEXTFIELD(DclSession* s, DclHandle, DclEntry* entry) {
  DCL_ENGINE(s);
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  if (q == nullptr) return DclIterNext(s, &s->fields, nullptr, 0, entry);
  // The array and count are passed afresh on each step, because adding a field may have replaced
  // the array since the last call.
  return DclIterNext(s, &s->fields, reinterpret_cast<void**>(q->fieldArray), q->fieldCount, entry);
}

uint16_t DCLGETFIRSTPREVIEWFIELD(DclSession* s, DclEntry* entry) {
  DCL_ENGINE(s);
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  if (q == nullptr) return DclIterFirst(s, &s->previewFields, nullptr, 0, entry);
  // Walks the same array as the plain field iterator, with a separate position in the session so
  // the two can be interleaved. The array is in list order, not preview order, and still holds
  // hidden fields.
  return DclIterFirst(s, &s->previewFields, reinterpret_cast<void**>(q->fieldArray), q->fieldCount, entry);
}

uint16_t DCLGETNEXTPREVIEWFIELD(DclSession* s, DclEntry* entry) {
  DCL_ENGINE(s);
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  if (q == nullptr) return DclIterNext(s, &s->previewFields, nullptr, 0, entry);
  return DclIterNext(s, &s->previewFields, reinterpret_cast<void**>(q->fieldArray), q->fieldCount, entry);
}

uint16_t DCLGETPREVIEWFIELDLIST(DclSession* s, uint16_t* count, DclHandle** array) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) {
    if (count != nullptr) *count = q->fieldCount;
    // Hands out the query's own array, not a copy. The caller must not free it, and it is good
    // only until a field is added or the query's fields are freed. Hidden fields are in it and in
    // the count.
    if (array != nullptr) *array = reinterpret_cast<DclHandle*>(q->fieldArray);
  }
  return DclFinishExport(s, r);
}

uint16_t DCLOPENFIELDLIST(DclSession* s, DclHandle) { return DclEnter(s) != nullptr ? kDclOk : kDclFailed; }
uint16_t DCLCLOSEFIELDLIST(DclSession* s, DclHandle) { return DclEnter(s) != nullptr ? kDclOk : kDclFailed; }

// ---------------------------------------------------------------------------
// One field's name, status and positions.

namespace {
// Common frame of the calls that take one field: enter the session, find the field in the current
// query, run the action, and pass its code to DclFinishExport. The action runs only with a valid
// query and field, and reports success as 0.
template <class F>
uint16_t onField(DclSession* s, DclHandle field, F f) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclQueryRec* q = nullptr;
  DclFieldRec* rec = nullptr;
  uint16_t r = DclFieldLookup(e, field, &q, &rec);
  if (r == 0) r = f(e, q, rec);
  return DclFinishExport(s, r);
}
}  // namespace

uint16_t DCLGETFIELDNAME(DclSession* s, DclHandle field, const char** text) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    // A computed field's stored name may lag behind its expression, so it is renewed before the
    // pointer is given out. The text stays owned by the field.
    if ((f->status & kFieldComputed) != 0) {
      const uint16_t r = renewComputedName(e, q, f);
      if (r != 0) return r;
    }
    if (text != nullptr) *text = f->name != nullptr ? f->name : "";
    return 0;
  });
}

uint16_t DCLGETFIELDSTATUS(DclSession* s, DclHandle field, uint32_t* status) {
  return onField(s, field, [&](DclEngine*, DclQueryRec*, DclFieldRec* f) -> uint16_t {
    if (status != nullptr) *status = f->status;
    return 0;
  });
}

uint16_t DCLGETFIELDPREVIEWNUM(DclSession* s, DclHandle field, uint16_t* position) {
  return onField(s, field, [&](DclEngine*, DclQueryRec*, DclFieldRec* f) -> uint16_t {
    if (position != nullptr) *position = f->previewPosition;
    return 0;
  });
}

uint16_t DCLSETFIELDPREVIEWNUM(DclSession* s, DclHandle field, uint16_t position) {
  return onField(s, field, [&](DclEngine*, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    // Sets this one position and moves no other field, so a caller that rearranges several fields
    // has to keep the positions distinct.
    f->previewPosition = position;
    // A hidden field that gets a position becomes shown and is counted. Position 0 neither hides a
    // field nor lowers the count.
    if (position != 0 && (f->status & kFieldHidden) != 0) {
      f->status = (f->status & ~kFieldHidden) | kFieldShown;
      q->shownCount = static_cast<uint16_t>(q->shownCount + 1);
    }
    return 0;
  });
}

// Marks a field for deletion but leaves it in the list. All the checks that can refuse come before
// the first change, so a refused call leaves positions, status and count alone.
uint16_t DCLSETFIELDDELETELATER(DclSession* s, DclHandle field) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    if ((f->status & kFieldComputed) != 0) {
      const uint16_t r = DclCriteriaUseField(e, q, f);
      if (r != 0) return DclFail(e, r);
    }
    if ((q->options & kQueryOptUnique) != 0) {
      // The field's own expression is skipped; any other computed field that uses it blocks the
      // deletion.
      const uint16_t r = searchComputed(e, q, f, usesField, f, dclcode::kUsedByComputed);
      if (r != 0) return r;
    }
    const uint16_t r = DclOutputUpdate(e, q);
    if (r != 0) return DclFail(e, r);
    const uint16_t at = f->previewPosition;
    // Closes the gap: deleting position 2 of 1 to 4 turns 3 and 4 into 2 and 3. A field at
    // position 0 ends the loop at once, as otherwise every position would drop.
    for (uint16_t i = 0; i < q->fieldCount && at != 0; ++i) {
      DclFieldRec* g = q->fieldArray[i];
      if (g->previewPosition > at) g->previewPosition = static_cast<uint16_t>(g->previewPosition - 1);
    }
    // Read before the flag is set, because isShown is false afterwards. For the same reason a
    // second call does not lower the count again.
    const bool wasShown = isShown(f);
    f->previewPosition = 0;
    f->status |= kFieldDeleteLater;
    if (wasShown && q->shownCount > 0) q->shownCount = static_cast<uint16_t>(q->shownCount - 1);
    return 0;
  });
}

uint16_t DCLCLRFIELDDELETELATER(DclSession* s, DclHandle field) {
  return onField(s, field, [&](DclEngine*, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    // Without this test a repeated call would count the field twice. The old preview position is
    // not restored and stays 0 until it is set or the field is inserted again.
    if ((f->status & kFieldDeleteLater) == 0) return 0;
    f->status &= ~kFieldDeleteLater;
    if ((f->status & kFieldHidden) == 0) q->shownCount = static_cast<uint16_t>(q->shownCount + 1);
    return 0;
  });
}

uint16_t DCLSETLASTFIELDNUM(DclSession* s, uint16_t number) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  // The number is a field index, the same value that place and DCLREORDERTWOFIELDS store here. It
  // is not checked against the field count.
  if (r == 0) q->lastField = number;
  return DclFinishExport(s, r);
}

uint16_t DCLGETLASTFIELDNUM(DclSession* s, uint16_t* number) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0 && number != nullptr) *number = q->lastField;
  return DclFinishExport(s, r);
}

uint16_t DCLREORDERTWOFIELDS(DclSession* s, DclHandle first, DclHandle second) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  DclFieldRec* a = nullptr;
  DclFieldRec* b = nullptr;
  uint16_t r = DclFieldLookup(e, first, &q, &a);
  if (r == 0) r = DclFieldLookup(e, second, &q, &b);
  // Both fields are looked up and the output update has succeeded before anything is swapped, so a
  // failure leaves both positions alone. The swap does not touch list order or indexes.
  if (r == 0) r = DclOutputUpdate(e, q);
  if (r != 0) return DclFinishExport(s, DclFail(e, r));
  const uint16_t p = a->previewPosition;
  a->previewPosition = b->previewPosition;
  b->previewPosition = p;
  if (q->lastField == b->index) q->lastField = a->index;
  return kDclOk;
}

// ---------------------------------------------------------------------------
// Sort order.

uint16_t DCLGETFIELDSORTINFO(DclSession* s, DclHandle field, uint8_t* direction, uint16_t* position) {
  // Cleared before the lookup, so the caller reads zeros whenever the call fails.
  if (direction != nullptr) *direction = 0;
  if (position != nullptr) *position = 0;
  return onField(s, field, [&](DclEngine* e, DclQueryRec*, DclFieldRec* f) -> uint16_t {
    if ((f->status & kFieldShown) == 0 || (f->status & kFieldSorted) == 0)
      return DclFail(e, dclcode::kBadSortPosition);
    if (direction != nullptr) *direction = f->sortDirection;
    if (position != nullptr) *position = f->sortPosition;
    return 0;
  });
}

namespace {
constexpr uint16_t kSortPositions = 255;
constexpr uint8_t kAscending = 'A';
constexpr uint8_t kDescending = 'D';
}  // namespace

uint16_t DCLSETFIELDSORTINFO(DclSession* s, DclHandle field, uint16_t direction, uint16_t position) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    if (position > kSortPositions) return DclFail(e, dclcode::kBadSortPosition);
    // The direction letter travels in the high byte and the low byte must be zero: 0x4100 is
    // ascending, 0x4400 descending, and 0x0041 is refused. A zero direction passes, which clearing
    // needs.
    const auto dir = static_cast<uint8_t>(direction >> 8);
    if ((direction & 0xFF) != 0 || (dir != 0 && dir != kAscending && dir != kDescending))
      return DclFail(e, dclcode::kBadSortDirection);
    if (position != 0) {
      // A field that already has a sort place must first be cleared with position 0. Moving it
      // directly would leave a gap where it was.
      if (f->sortPosition != 0) return DclFail(e, dclcode::kBadSortPosition);
      // Sort places are filled without gaps: place 3 is accepted only while some field holds place
      // 2. Place 1 needs no predecessor.
      bool previous = position == 1;
      DclFieldRec* holder = nullptr;
      for (uint16_t i = 0; i < q->fieldCount; ++i) {
        DclFieldRec* g = q->fieldArray[i];
        if (g->sortPosition == position - 1) previous = true;
        if (g->sortPosition == position) holder = g;
      }
      if (!previous) return DclFail(e, dclcode::kBadSortPosition);
      // The field that held this place drops out of the sort; it is not pushed to the next place.
      if (holder != nullptr) {
        holder->sortPosition = 0;
        holder->status &= ~kFieldSorted;
      }
      f->sortPosition = position;
      f->sortDirection = dir;
      f->status |= kFieldSorted;
      q->state |= kQueryStateSorted;
      return 0;
    }
    // Clearing a field that holds no place moves no other field.
    const uint16_t at = f->sortPosition;
    for (uint16_t i = 0; i < q->fieldCount && at != 0; ++i) {
      DclFieldRec* g = q->fieldArray[i];
      // Fields behind the cleared one move up: clearing place 1 of 1, 2 and 3 leaves 1 and 2.
      if (g->sortPosition > at) g->sortPosition = static_cast<uint16_t>(g->sortPosition - 1);
    }
    f->sortPosition = 0;
    f->sortDirection = 0;
    f->status &= ~kFieldSorted;
    // The state bit speaks for the whole query, so it is cleared only when no field has a sort
    // place left.
    bool sorted = false;
    for (uint16_t i = 0; i < q->fieldCount; ++i) sorted = sorted || q->fieldArray[i]->sortPosition != 0;
    if (!sorted) q->state &= static_cast<uint8_t>(~kQueryStateSorted);
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Aliases and aggregates.

uint16_t DCLGETFIELDALIAS(DclSession* s, DclHandle field, const char** text) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    uint16_t column = 0;
    char heading[kDclRefText] = {};
    // The heading in the output wins over the stored alias, so text typed over a heading is picked
    // up here. If the field has no output column or the heading cannot be read, the stored alias
    // is used as it is.
    if (outputColumn(e, q, f, &column) && DclHeadingGet(e, q, column, heading, sizeof heading) == 0) {
      heading[sizeof heading - 1] = '\0';
      // An emptied heading removes the alias, and the call then ends in kNoAlias below.
      if (heading[0] == '\0') {
        DclStrFree(f->alias);
        f->alias = nullptr;
        f->status &= ~kFieldAliased;
      } else {
        char ref[kDclRefText] = {};
        const char* against = f->alias;
        // Without an alias the heading is compared with the field's reference text. A plain
        // heading such as T.NAME therefore does not turn into an alias, while any other text does.
        if (against == nullptr && DclFieldRefText(f, f->form, ref, sizeof ref) == 0) against = ref;
        if (against == nullptr || std::strcmp(against, heading) != 0) {
          char* copy = DclStrDup(heading);
          // The copy comes before the old alias is freed, so running out of memory loses nothing.
          if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
          DclStrFree(f->alias);
          f->alias = copy;
          f->status |= kFieldAliased;
        }
      }
    }
    if (f->alias == nullptr) return DclFail(e, dclcode::kNoAlias);
    if (text != nullptr) *text = f->alias;
    return 0;
  });
}

uint16_t DCLSETFIELDALIAS(DclSession* s, DclHandle field, const char* text, uint16_t flag) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    char ref[kDclRefText - 1] = {};
    if (text != nullptr && text[0] != '\0') {
      // The copy is made before the old alias goes, so a short heap keeps it.
      char* copy = DclStrDup(text);
      if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
      DclStrFree(f->alias);
      f->alias = copy;
      f->status |= kFieldAliased;
    } else {
      // With the alias gone, the reference text is what the output heading should fall back to, so
      // it is prepared for the write below.
      DclFieldRefText(f, f->form, ref, sizeof ref);
      DclStrFree(f->alias);
      f->alias = nullptr;
      f->status &= ~kFieldAliased;
    }
    uint16_t column = 0;
    // The heading is written only on request and only if the field has an output column. The alias
    // is already stored by then and stays so even if this write fails.
    if (flag != 0 && outputColumn(e, q, f, &column)) {
      const uint16_t r = DclHeadingSet(e, q, column, f->alias != nullptr ? f->alias : ref);
      if (r != 0) return DclFail(e, r);
    }
    return 0;
  });
}

uint16_t DCLGETFIELDAGGREGATE(DclSession* s, DclHandle field, const char** text) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec*, DclFieldRec* f) -> uint16_t {
    if (f->aggregate == nullptr || (f->status & kFieldAggregated) == 0) return DclFail(e, dclcode::kNoAggregate);
    if (text != nullptr) *text = f->aggregate;
    return 0;
  });
}

uint16_t DCLSETFIELDAGGREGATE(DclSession* s, DclHandle field, const char* text) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    if ((q->options & kQueryOptUpdateSource) != 0) return DclFail(e, dclcode::kUpdatesSource);
    // No field is skipped, so any computed field using this one blocks the change. The search also
    // runs when an empty text is given to remove the aggregate.
    const uint16_t r = searchComputed(e, q, nullptr, usesField, f, dclcode::kUsesAggregate);
    if (r != 0) return r;
    if (text != nullptr && text[0] != '\0') {
      char* copy = DclStrDup(text);
      if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
      DclStrFree(f->aggregate);
      f->aggregate = copy;
      f->status |= kFieldAggregated;
    } else {
      DclStrFree(f->aggregate);
      f->aggregate = nullptr;
      f->status &= ~kFieldAggregated;
    }
    return 0;
  });
}

uint16_t DCLCLEARFIELDAGGREGATE(DclSession* s, DclHandle field) {
  // Removes the aggregate without the option check and search that DCLSETFIELDAGGREGATE makes
  // first.
  return onField(s, field, [&](DclEngine*, DclQueryRec*, DclFieldRec* f) -> uint16_t {
    DclStrFree(f->aggregate);
    f->aggregate = nullptr;
    f->status &= ~kFieldAggregated;
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Lookup by name and reference texts.

uint16_t DCLGETFIELDHANDLE(DclSession* s, DclHandle table, const char* name, DclHandle* field) {
  DCL_ENGINE(s);
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  if (q == nullptr || name == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  // The key is computed once and filters out most fields cheaply. DclSameName still decides, since
  // different names may share a key.
  const uint32_t key = DclNameKey(name);
  for (DclFieldRec* f = q->fieldList; f != nullptr; f = f->next) {
    if (table != nullptr && f->table != table) continue;
    if (f->nameKey != key || f->name == nullptr || !DclSameName(f->name, name)) continue;
    // Without a table, the first field of that name settles the result. If its form carries a
    // table part, the call fails here and does not go on to later fields of the same name.
    if (table == nullptr && f->form != kFormName) return DclFinishExport(s, DclFail(e, dclcode::kFieldNeedsTable));
    if (field != nullptr) *field = f;
    return kDclOk;
  }
  return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
}

uint16_t DCLGETQUALIFIEDFIELDNAME(DclSession* s, DclHandle field, char* buffer, uint16_t size, uint8_t form) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclQueryRec* q = nullptr;
  DclFieldRec* f = nullptr;
  uint16_t r = DclFieldLookup(e, field, &q, &f);
  // From here on the plain code is returned, 0 for success, and not the result of DclFinishExport
  // as in most other calls.
  if (r != 0) return r;
  if (buffer == nullptr || size == 0) return dclcode::kBufferSmall;
  // A computed field is written as its expression whatever form is asked for, as no single table
  // qualifies it.
  if ((f->status & kFieldComputed) != 0) {
    r = renewComputedName(e, q, f);
    if (r != 0) return r;
    size_t at = 0;
    buffer[0] = '\0';
    // append writes nothing when the text is too long, so the buffer then keeps the empty string
    // set above.
    return append(buffer, size, &at, f->name != nullptr ? f->name : "") ? 0 : dclcode::kBufferSmall;
  }
  // The form asked for is used for this text only: the field keeps its own.
  uint16_t use = f->form;
  switch (form) {
    case 0: use = kFormFileTableName; break;
    case 2: use = kFormName; break;
    case 4: use = kFormTableName; break;
    default: break;
  }
  return DclFieldRefText(f, use, buffer, size);
}

// ---------------------------------------------------------------------------
// The preview.

uint16_t DCLINSERTPREVIEWFIELD(DclSession* s, DclHandle field, DclHandle before) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    DclFieldRec* b = nullptr;
    if (before != nullptr) {
      DclQueryRec* bq = nullptr;
      const uint16_t r = DclFieldLookup(e, before, &bq, &b);
      if (r != 0) return r;
    }
    // Tested while shownCount still excludes this field, because the check itself allows for one
    // more.
    if (pastLastColumn(e, q)) return DclFail(e, dclcode::kOutputPastColumn);
    f->status &= ~(kFieldHidden | kFieldDeleteLater);
    if (f->previewPosition != 0) return DclFail(e, dclcode::kFieldShown);
    const uint16_t r = DclOutputUpdate(e, q);
    if (r != 0) return DclFail(e, r);
    // Raised before place, which takes shownCount as the end position: with three fields shown,
    // the new one becomes number 4.
    q->shownCount = static_cast<uint16_t>(q->shownCount + 1);
    place(q, f, b);
    f->status |= kFieldShown;
    return 0;
  });
}

uint16_t DCLDELETEPREVIEWFIELD(DclSession* s, DclHandle field) {
  return onField(s, field, [&](DclEngine* e, DclQueryRec* q, DclFieldRec* f) -> uint16_t {
    const bool replaying = DclHost<hs::kUndoReplaying>() != 0;
    // The output update is left out only while an undo is being replayed and the query is already
    // marked as changed in its output; in all other cases it must succeed first.
    if (!(replaying && (q->state & kQueryStateOutputChanged) != 0)) {
      const uint16_t r = DclOutputUpdate(e, q);
      if (r != 0) return DclFail(e, r);
    }
    // Only positions behind this field's close up; a field without one
    // moves nothing.
    const uint16_t at = f->previewPosition;
    const uint16_t sortAt = f->sortPosition;
    for (uint16_t i = 0; i < q->fieldCount; ++i) {
      DclFieldRec* g = q->fieldArray[i];
      // Preview and sort places close up independently. Removing a field with preview position 2
      // and no sort place shifts preview positions 3 and up, and leaves the sort order alone.
      if (at != 0 && g->previewPosition > at) g->previewPosition = static_cast<uint16_t>(g->previewPosition - 1);
      if (sortAt != 0 && g->sortPosition > sortAt) g->sortPosition = static_cast<uint16_t>(g->sortPosition - 1);
    }
    // Has to be read before the status changes below, or the count would not drop.
    const bool wasShown = isShown(f);
    f->previewPosition = 0;
    f->sortPosition = 0;
    f->sortDirection = 0;
    if (wasShown && q->shownCount > 0) q->shownCount = static_cast<uint16_t>(q->shownCount - 1);
    // The field is hidden, not freed: its handle stays valid and it can be inserted again. Hidden
    // computed fields go when DCLPURGECOMPUTEDCOLUMNS runs.
    f->status = (f->status & ~(kFieldShown | kFieldSorted)) | kFieldHidden;
    return 0;
  });
}

uint16_t DCLCREATECOMPUTEDFIELD(DclSession* s, const char* expression, DclHandle before, DclHandle* field) {
  // Everything that can fail comes before the field exists: checks, compiling, the expression
  // search and both buffers. DclFieldAdd is the last such step and undoes itself, so the single
  // failure branch has just the two buffers to release.
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  DclFieldRec* b = nullptr;
  if (before != nullptr) {
    DclQueryRec* bq = nullptr;
    r = DclFieldLookup(e, before, &bq, &b);
    if (r != 0) return DclFinishExport(s, r);
  }
  if ((q->options & kQueryOptUpdateSource) != 0) return DclFinishExport(s, DclFail(e, dclcode::kUpdatesSource));
  if (pastLastColumn(e, q)) return DclFinishExport(s, DclFail(e, dclcode::kOutputPastColumn));
  auto* code = static_cast<uint8_t*>(DclAlloc(kDclComputedCode));
  if (code == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory));
  uint16_t length = 0;
  r = DclCompileWorker(e, q, expression != nullptr ? expression : "", code, &length);
  if (r == 0) {
    bool used = false;
    const bool unique = (q->options & kQueryOptUnique) != 0;
    // An expression may not build on an aggregated field. With the unique option, hidden and
    // delete-later fields are refused as well.
    r = DclExprSearch(e, q, code, 0, unique ? aggregateOrHidden : hasAggregate, nullptr, &used);
    if (r != 0) r = DclFail(e, dclcode::kSearchFailed, r);
    else if (used) r = DclFail(e, dclcode::kUsesAggregate);
  } else {
    DclFail(e, r);
  }
  DclFieldRec* f = nullptr;
  // Allocated only if all went well so far; otherwise it stays null and the first error code is
  // kept.
  auto* work = static_cast<uint8_t*>(r == 0 ? DclAlloc(8) : nullptr);
  if (r == 0 && work == nullptr) r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  // The expression as typed serves as the first name, until renewComputedName replaces it with the
  // text made from the compiled code.
  if (r == 0) r = DclFieldAdd(e, q, q->firstTable, expression != nullptr ? expression : "", kFormName, &f);
  if (r != 0) {
    DclFree(code);
    DclFree(work);
    return DclFinishExport(s, r);
  }
  // The field now owns both buffers, and DclFieldFree releases them. None of the remaining steps
  // can fail.
  f->work = work;
  f->previewPosition = q->fieldCount;
  f->status |= kFieldShown;
  place(q, f, b);
  // searchComputed and renewComputedName read `compiled` for any field with this bit, so bit and
  // code have to be set together.
  f->status |= kFieldComputed;
  f->compiled = code;
  if (field != nullptr) *field = f;
  return kDclOk;
}

uint16_t DCLPURGECOMPUTEDCOLUMNS(DclSession* s) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = DclOutputUpdate(e, q);
  if (r != 0) return DclFinishExport(s, DclFail(e, r));
  DclFieldRec* last = q->fieldList;
  while (last != nullptr && last->next != nullptr) last = last->next;
  for (DclFieldRec* f = last; f != nullptr;) {
    // The walk runs from the tail, and the link is read first because the record may be gone after
    // the removal.
    DclFieldRec* previous = f->previous;
    if ((f->status & kFieldComputed) != 0 && (f->status & kFieldHidden) != 0) {
      // The owned texts and buffers are released while the record is still in the list, as
      // DclListRemove is given only the record.
      DclFieldFree(f);
      q->fieldList = static_cast<decltype(q->fieldList)>(DclListRemove(q->fieldList, f));
    }
    f = previous;
  }
  // Indexes and the array still include the removed fields until this runs.
  DclFieldArrayRebuild(q);
  return kDclOk;
}

// ---------------------------------------------------------------------------
// Column names of a table.

uint16_t DCLCREATEFIELDLIST(DclSession* s, DclTableRec* table, char*** array, uint16_t* count) {
  DCL_ENGINE(s);
  // Set first, so that a failed call or a table without columns leaves the caller with no array
  // and a count of 0.
  if (array != nullptr) *array = nullptr;
  if (count != nullptr) *count = 0;
  if (table == nullptr || array == nullptr || count == nullptr)
    return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  uint16_t n = 0;
  uint16_t r = 0;
  // An outside table is asked through the table layer, while for the other kinds the host counts
  // the columns of the range.
  if (table->rangeKind == kTableKindOutside) r = DclTableColumnCount(e, table, &n);
  else n = static_cast<uint16_t>(DclHost<hs::kArgColumnCount>(table->rangeValue));
  if (r != 0) return DclFinishExport(s, DclFail(e, r));
  if (n == 0) return kDclOk;
  auto* list = static_cast<char**>(DclAlloc(sizeof(char*) * n));
  if (list == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory));
  // Column numbers start at 1, and the two flags mark the first and last column. For three columns
  // the calls get 1 with first set, 2 with neither, and 3 with last set; a single column has both
  // set.
  for (uint16_t i = 0; i < n && r == 0; ++i) {
    list[i] = static_cast<char*>(DclAlloc(kDclRefText));
    if (list[i] == nullptr) r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    else if ((r = DclTableColumnHeading(e, table, static_cast<uint16_t>(i + 1), i == 0, i + 1 == n, list[i],
                                        kDclRefText)) != 0)
      DclFail(e, r);
  }
  if (r != 0) {
    for (uint16_t i = 0; i < n; ++i) DclFree(list[i]);
    DclFree(list);
    return DclFinishExport(s, r);
  }
  *array = list;
  *count = n;
  return kDclOk;
}

// Counterpart of DCLCREATEFIELDLIST, whose array and texts belong to the caller. The count must be
// the one returned there: a smaller one leaks texts and a larger one reads past the array.
uint16_t DCLKILLFIELDLIST(DclSession* s, char** array, uint16_t count) {
  DCL_ENGINE(s);
  (void)e;
  if (array == nullptr) return kDclOk;
  for (uint16_t i = 0; i < count; ++i) DclFree(array[i]);
  DclFree(array);
  return kDclOk;
}
