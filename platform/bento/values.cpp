// Values: their data lie in the stream as a list of segments, in value
// order. Data written to a new container go to the stream at once, at its
// current position; the segment list then says where each stretch of the
// value lies. Writing never moves the stream, so it works while the
// caller's seek handler ignores requests.
#include "internal.h"

#include <cstring>

using namespace bento;

namespace {

// Reads, writes and rearranges values whose bytes lie scattered over a stream. The entries check
// their handles first and, for a change, that the container is writable. New bytes go through
// PutData, which picks a stream position, reserves memory for the new segment list, writes, and
// then edits the list through MapChange. Deleting bytes or taking over bytes already in the stream
// edits the list alone. Reads walk the segments and, while the container is being written, put the
// stream back where they found it. The container's dataEnd marks the end of the data written and
// keeps new data off the old.
bool LiveValue(CMValueRec* v, const char* entry) {
  if (!v) {
    ReportOrphan(CM_err_NullArgument, entry);
    return false;
  }
  if (v->deleted) {
    // The record of a deleted value is still read here, so deletion must leave its memory and its
    // object link in place for the session to be found.
    Report(v->object->container->session, CM_err_Deleted, entry);
    return false;
  }
  return true;
}

CMContainerRec* ContainerOf(CMValueRec* v) { return v->object->container; }

// The segment that holds value offset `offset` (below the value's size).
uint32_t FindSegment(const CMValueRec* v, uint32_t offset) {
  // Binary search that keeps segs[lo].start <= offset, while the segment at hi, if there is one,
  // starts beyond it. With starts 0, 3 and 7, offset 5 tries index 1 (3 fits), then index 2 (7 is
  // too far), and returns 1. The value must have at least one segment.
  uint32_t lo = 0, hi = v->segCount;
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (v->segs[mid].start <= offset) lo = mid;
    else hi = mid;
  }
  return lo;
}

// A change of the segment list: the value's bytes [offset, offset + removed)
// give way to `length` bytes at stream offset `at`. The memory it needs is
// taken first (Prepare), so that once data are in the stream the change
// itself cannot fail (Apply).
struct MapChange {
  CMValueRec* v;
  uint32_t offset, removed, at, length;
  // Holds the rebuilt list between Prepare and Apply; it stays null for an append, which works in
  // v->segs itself.
  Segment* scratch = nullptr;

  // Prepare and Apply must get the same answer here, since it decides which memory was reserved.
  bool appends() const { return removed == 0 && offset == v->size; }

  bool Prepare(const char* entry) {
    CMSessionRec* s = ContainerOf(v)->session;
    if (appends())
      return Grow(s, reinterpret_cast<void**>(&v->segs), &v->segCap, v->segCount + 1, sizeof(Segment), entry);
    // A change inside one segment can split it into a left part, the new data and a right part,
    // which is two more than before.
    scratch = static_cast<Segment*>(Alloc(s, sizeof(Segment) * (static_cast<size_t>(v->segCount) + 2), entry));
    return scratch != nullptr;
  }

  void Cancel() {
    Free(ContainerOf(v)->session, scratch);
    scratch = nullptr;
  }

  // An append extends the last segment when the new bytes follow it in the stream, so a run of
  // plain writes stays one segment. Otherwise the old list is copied into scratch around the
  // change. Example: a 10-byte value at stream offset 100 gets 4 bytes at value offset 3, written
  // at 200. The copy yields (100, 3), (200, 4) and (107, 3), with starts 0, 3 and 7, and the size
  // stays 10.
  void Apply() {
    if (appends()) {
      if (length == 0) return;
      Segment* last = v->segCount ? &v->segs[v->segCount - 1] : nullptr;
      if (last && last->offset + last->length == at) last->length += length;
      else v->segs[v->segCount++] = Segment{v->size, at, length};
      v->size += length;
      return;
    }
    const uint32_t cut = offset + removed;
    uint32_t n = 0;
    auto put = [&](uint32_t streamOffset, uint32_t len) {
      if (len == 0) return;
      if (n && scratch[n - 1].offset + scratch[n - 1].length == streamOffset) scratch[n - 1].length += len;
      else scratch[n++] = Segment{0, streamOffset, len};
    };
    bool placed = false;
    for (uint32_t i = 0; i < v->segCount; ++i) {
      const Segment& sg = v->segs[i];
      const uint32_t end = sg.start + sg.length;
      if (sg.start < offset) put(sg.offset, (end < offset ? end : offset) - sg.start);
      // The new data go in once, at the first segment whose end reaches the offset, behind what is
      // kept before the change and ahead of what is kept after it.
      if (!placed && end >= offset) {
        put(at, length);
        placed = true;
      }
      if (end > cut) {
        const uint32_t from = sg.start > cut ? sg.start : cut;
        put(sg.offset + (from - sg.start), end - from);
      }
    }
    if (!placed) put(at, length);
    uint32_t start = 0;
    for (uint32_t i = 0; i < n; ++i) {
      scratch[i].start = start;
      start += scratch[i].length;
    }
    Free(ContainerOf(v)->session, v->segs);
    v->segs = scratch;
    // This is the size Prepare gave the scratch list, so it must be worked out before segCount
    // takes its new value.
    v->segCap = v->segCount + 2;
    v->segCount = n;
    v->size = start;
    scratch = nullptr;
  }
};

// Where new data go: the stream's current position, unless the stream was
// moved back into data already written, which must not be overwritten.
bool WritePosition(CMContainerRec* c, uint32_t size, uint32_t* pos, const char* entry) {
  if (!StreamTell(c, pos, entry)) return false;
  if (*pos < c->dataEnd) {
    if (!StreamSeek(c, c->dataEnd, entry)) {
      Report(c->session, CM_err_CantWrite, entry);
      return false;
    }
    *pos = c->dataEnd;
  }
  if (static_cast<uint64_t>(*pos) + size > kMaxStreamPos) {
    Report(c->session, CM_err_ValueTooBig, entry);
    return false;
  }
  return true;
}

// Puts size bytes into the stream and the value's map at offset, replacing
// `removed` bytes of the value there.
void PutData(CMValueRec* v, const void* buffer, uint32_t offset, uint32_t removed, uint32_t size,
             const char* entry) {
  // The position is settled and the memory reserved before a byte is written, so a failure up to
  // there leaves the value as it was.
  CMContainerRec* c = ContainerOf(v);
  uint32_t pos = 0;
  if (!WritePosition(c, size, &pos, entry)) return;
  MapChange change{v, offset, removed, pos, size};
  if (!change.Prepare(entry)) return;
  uint32_t written = 0;
  // What counts is written, not the call's result, since a write that fails may still have put
  // some bytes in the stream.
  StreamWrite(c, buffer, size, &written, CM_err_WriteFailed, entry);
  if (written == 0) return change.Cancel();
  // A write that stopped part way keeps what did reach the stream.
  if (written < size) {
    change.length = written;
    // No more old bytes give way than new ones arrived: if 3 of 8 replacing bytes were written, 3
    // are swapped and the other 5 keep their old content. As written is above zero here, a
    // replacement cannot turn into an append.
    if (change.removed > written) change.removed = written;
  }
  change.Apply();
  if (pos + written > c->dataEnd) c->dataEnd = pos + written;
}

bool ValueData(CMValueRec* v, const char* entry) {
  return LiveValue(v, entry) && Writable(ContainerOf(v), entry);
}

// A null property or type matches everything, which is how the counting and walking entries leave
// a filter out.
bool Matches(const CMValueRec* v, CMObjectRec* property, CMObjectRec* type) {
  return (!property || v->property == property) && (!type || v->type == type);
}

// An object holds at most one value for a pair of property and type. Callers about to change a
// value pass it as except, so that it does not count as its own duplicate.
CMValueRec* Find(CMObjectRec* o, CMObjectRec* property, CMObjectRec* type, const CMValueRec* except) {
  for (CMValueRec* v = o->firstValue; v; v = v->next)
    if (v != except && v->property == property && v->type == type) return v;
  return nullptr;
}

// An object handle given with a property or type must be live, of the right
// kind and of the container in question.
bool Usable(CMObjectRec* o, Kind kind, CMContainerRec* c, const char* entry) {
  if (!LiveObject(o, entry)) return false;
  if (o->kind != kind) {
    Report(c->session, CM_err_NullArgument, entry);
    return false;
  }
  if (o->container != c) {
    Report(c->session, CM_err_WrongContainer, entry);
    return false;
  }
  return true;
}

CMValueRec* NewValue(CMObjectRec* o, CMObjectRec* property, CMObjectRec* type, const char* entry) {
  if (!LiveObject(o, entry)) return nullptr;
  CMContainerRec* c = o->container;
  if (!Usable(property, Kind::Property, c, entry) || !Usable(type, Kind::Type, c, entry) || !Writable(c, entry))
    return nullptr;
  if (Find(o, property, type, nullptr)) {
    Report(c->session, CM_err_DuplicateName, entry);
    return nullptr;
  }
  CMValueRec* v = AllocValue(o, entry);
  if (!v) return nullptr;
  v->property = property;
  v->type = type;
  v->generation = c->generation;
  return v;
}

}  // namespace

CM_API CMCount CMCOUNTVALUES(CMObject object, CMProperty property, CMType type) {
  if (!LiveObject(object, "CMCountValues")) return 0;
  CMCount n = 0;
  for (CMValueRec* v = object->firstValue; v; v = v->next)
    if (Matches(v, property, type)) ++n;
  return n;
}

CM_API CMValue CMUSEVALUE(CMObject object, CMProperty property, CMType type) {
  constexpr const char* kEntry = "CMUseValue";
  if (!LiveObject(object, kEntry)) return nullptr;
  if (!property || !type) {
    Report(object->container->session, CM_err_NullArgument, kEntry);
    return nullptr;
  }
  return Find(object, property, type, nullptr);
}

// A null currValue starts at the object's first value; otherwise the walk goes on after currValue,
// which must belong to this object. A null property visits each value.
CM_API CMValue CMGETNEXTVALUE(CMObject object, CMProperty property, CMValue currValue) {
  constexpr const char* kEntry = "CMGetNextValue";
  if (!LiveObject(object, kEntry)) return nullptr;
  CMValueRec* v = object->firstValue;
  if (currValue) {
    if (!LiveValue(currValue, kEntry)) return nullptr;
    if (currValue->object != object) {
      Report(object->container->session, CM_err_WrongContainer, kEntry);
      return nullptr;
    }
    v = currValue->next;
  }
  while (v && !Matches(v, property, nullptr)) v = v->next;
  return v;
}

CM_API CMValue _CMNEWVALUE(CMObject object, CMProperty property, CMType type, uint32_t) {
  return NewValue(object, property, type, "_CMNewValue");
}

CM_API CMValue CMVNEWVALUE(CMObject object, CMProperty property, CMType type, va_list) {
  // Plain types take no initialisation data, so the list is not read.
  return NewValue(object, property, type, "CMVNewValue");
}

CM_API CMValue CMGETBASEVALUE(CMValue value) {
  // Values are never layered over another value here.
  LiveValue(value, "CMGetBaseValue");
  return nullptr;
}

CM_API CMSize CMGETVALUESIZE(CMValue value) { return LiveValue(value, "CMGetValueSize") ? value->size : 0; }

// Returns the number of bytes delivered, which falls short of maxSize at the end of the value or
// when a seek or read fails. A start at or past the end gives 0 without an error.
CM_API CMSize CMREADVALUEDATA(CMValue value, void* buffer, CMSize offset, CMSize maxSize) {
  constexpr const char* kEntry = "CMReadValueData";
  if (!LiveValue(value, kEntry)) return 0;
  CMContainerRec* c = ContainerOf(value);
  if (!buffer && maxSize) {
    Report(c->session, CM_err_NullArgument, kEntry);
    return 0;
  }
  if (offset >= value->size || maxSize == 0) return 0;
  uint32_t want = value->size - offset;
  if (want > maxSize) want = maxSize;
  // A container being written keeps its stream where the next data go.
  uint32_t resume = 0;
  if (c->writing && !StreamTell(c, &resume, kEntry)) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  for (uint32_t i = FindSegment(value, offset); done < want && i < value->segCount; ++i) {
    const Segment& sg = value->segs[i];
    // Just the first segment can be entered part way. With starts 0, 3 and 7, reading 4 bytes from
    // offset 5 takes 2 bytes at position 2 of the second segment, then 2 at position 0 of the
    // third.
    const uint32_t at = offset + done - sg.start;
    uint32_t n = sg.length - at;
    if (n > want - done) n = want - done;
    if (!StreamSeek(c, sg.offset + at, kEntry) || !StreamRead(c, out + done, n, CM_err_ReadFailed, kEntry)) break;
    done += n;
  }
  if (c->writing) StreamSeek(c, resume, kEntry);
  return done;
}

CM_API void CMWRITEVALUEDATA(CMValue value, const void* buffer, CMSize offset, CMSize size) {
  constexpr const char* kEntry = "CMWriteValueData";
  if (!ValueData(value, kEntry)) return;
  CMSessionRec* s = ContainerOf(value)->session;
  // Writing may start at the end, which appends, but not beyond it, as that would leave a gap with
  // no data.
  if (offset > value->size) return Report(s, CM_err_BadWriteOffset, kEntry);
  if (size == 0) return;
  if (!buffer) return Report(s, CM_err_NullArgument, kEntry);
  if (static_cast<uint64_t>(offset) + size > 0xFFFFFFFFu) return Report(s, CM_err_ValueTooBig, kEntry);
  // Bytes inside the value are replaced and the rest extend it: 5 bytes at offset 8 of a 10-byte
  // value replace 2 and bring it to 13.
  const uint32_t overlap = value->size - offset;
  PutData(value, buffer, offset, overlap < size ? overlap : size, size, kEntry);
}

// Appends a stretch of the stream to the value without copying it. Here offset is a stream
// position, not a place in the value.
CM_API void CMDEFINEVALUEDATA(CMValue value, CMSize offset, CMSize size) {
  constexpr const char* kEntry = "CMDefineValueData";
  if (!ValueData(value, kEntry) || size == 0) return;
  CMContainerRec* c = ContainerOf(value);
  // The stretch must already be in the stream: below what was written, or
  // below the stream's position.
  uint32_t pos = 0;
  if (!StreamTell(c, &pos, kEntry)) return;
  const uint32_t limit = pos > c->dataEnd ? pos : c->dataEnd;
  if (static_cast<uint64_t>(offset) + size > limit) return Report(c->session, CM_err_BadWriteOffset, kEntry);
  if (static_cast<uint64_t>(value->size) + size > 0xFFFFFFFFu) return Report(c->session, CM_err_ValueTooBig, kEntry);
  MapChange change{value, value->size, 0, offset, size};
  if (change.Prepare(kEntry)) change.Apply();
}

CM_API void CMINSERTVALUEDATA(CMValue value, const void* buffer, CMSize offset, CMSize size) {
  constexpr const char* kEntry = "CMInsertValueData";
  if (!ValueData(value, kEntry)) return;
  CMSessionRec* s = ContainerOf(value)->session;
  if (offset > value->size) return Report(s, CM_err_BadWriteOffset, kEntry);
  if (size == 0) return;
  if (!buffer) return Report(s, CM_err_NullArgument, kEntry);
  if (static_cast<uint64_t>(value->size) + size > 0xFFFFFFFFu) return Report(s, CM_err_ValueTooBig, kEntry);
  PutData(value, buffer, offset, 0, size, kEntry);
}

// The segment list changes and the bytes stay in the stream. The size is cut to what is left, so a
// large one deletes to the end.
CM_API void CMDELETEVALUEDATA(CMValue value, CMSize startOffset, CMSize size) {
  constexpr const char* kEntry = "CMDeleteValueData";
  if (!ValueData(value, kEntry)) return;
  if (startOffset >= value->size || size == 0) return;
  const uint32_t left = value->size - startOffset;
  MapChange change{value, startOffset, size < left ? size : left, 0, 0};
  if (change.Prepare(kEntry)) change.Apply();
}

CM_API void CMMOVEVALUE(CMValue value, CMObject object, CMProperty property) {
  constexpr const char* kEntry = "CMMoveValue";
  if (!ValueData(value, kEntry)) return;
  CMContainerRec* c = ContainerOf(value);
  if (!LiveObject(object, kEntry) || !Usable(property, Kind::Property, c, kEntry)) return;
  if (object->container != c) return Report(c->session, CM_err_WrongContainer, kEntry);
  if (Find(object, property, value->type, value)) return Report(c->session, CM_err_DuplicateName, kEntry);
  UnlinkValue(value);
  value->property = property;
  AttachValue(object, value);
}

// Null out pointers are skipped, so a caller may ask for just what it wants. For a null or deleted
// value none of them is written.
CM_API void CMGETVALUEINFO(CMValue value, CMContainer* container, CMObject* object, CMProperty* property,
                           CMType* type, CMGeneration* generation) {
  if (!LiveValue(value, "CMGetValueInfo")) return;
  if (container) *container = ContainerOf(value);
  if (object) *object = value->object;
  if (property) *property = value->property;
  if (type) *type = value->type;
  if (generation) *generation = value->generation;
}

CM_API void CMSETVALUETYPE(CMValue value, CMType type) {
  constexpr const char* kEntry = "CMSetValueType";
  if (!ValueData(value, kEntry)) return;
  CMContainerRec* c = ContainerOf(value);
  if (!Usable(type, Kind::Type, c, kEntry) || type == value->type) return;
  if (Find(value->object, value->property, type, value)) return Report(c->session, CM_err_DuplicateName, kEntry);
  value->type = type;
}

CM_API void CMSETVALUEGENERATION(CMValue value, CMGeneration generation) {
  if (ValueData(value, "CMSetValueGeneration")) value->generation = generation;
}

CM_API CMContainer CMGETVALUECONTAINER(CMValue value) {
  return LiveValue(value, "CMGetValueContainer") ? ContainerOf(value) : nullptr;
}

CM_API CMRefCon CMGETVALUEREFCON(CMValue value) {
  return LiveValue(value, "CMGetValueRefCon") ? value->refCon : nullptr;
}

CM_API void CMSETVALUEREFCON(CMValue value, CMRefCon refCon) {
  if (LiveValue(value, "CMSetValueRefCon")) value->refCon = refCon;
}

CM_API void CMDELETEVALUE(CMValue value) {
  if (ValueData(value, "CMDeleteValue")) KillValue(value);
}

CM_API void CMRELEASEVALUE(CMValue value) {
  // Values stay valid until their container is closed.
  if (!value) ReportOrphan(CM_err_NullArgument, "CMReleaseValue");
}
