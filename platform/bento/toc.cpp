// The table of contents: how a container's objects, properties, types and
// values are written after its data, and how they are read back. The layout
// is in README.md. Every number read is checked before it is used: counts
// against the bytes left, indexes against the objects, segments against the
// stream's data.
#include "internal.h"

#include <algorithm>
#include <cstring>

namespace bento {

namespace {

constexpr uint32_t kTocTag = 0x434F5442u;  // "BTOC" in stored order
constexpr uint32_t kTocVersion = 1;
constexpr uint32_t kTocHeaderSize = 20;
constexpr uint32_t kMaxToc = 16u << 20;
constexpr uint32_t kMaxName = 0xFFFF;
// The fewest bytes an object, a value, a segment and a reference take.
constexpr uint32_t kMinObject = 16;
constexpr uint32_t kMinValue = 24;
constexpr uint32_t kSegmentSize = 8;
constexpr uint32_t kReferenceSize = 8;

const char* const kWriteEntry = "CMCloseContainer";
const char* const kReadEntry = "CMOpenContainer";

struct Writer {
  CMContainerRec* c;
  uint8_t* p;
  void u32(uint32_t v) {
    if (c->format) {
      c->format(c->ref, p, 4, &v);
    } else {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      p[3] = static_cast<uint8_t>(v >> 24);
    }
    p += 4;
  }
  void bytes(const void* data, uint32_t n) {
    if (n) std::memcpy(p, data, n);
    p += n;
  }
};

struct Reader {
  CMContainerRec* c;
  const uint8_t* p;
  const uint8_t* end;
  uint32_t left() const { return static_cast<uint32_t>(end - p); }
  bool u32(uint32_t* v) {
    if (left() < 4) return false;
    if (c->extract) {
      uint32_t native = 0;
      c->extract(c->ref, p, 4, &native);
      *v = native;
    } else {
      *v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
    }
    p += 4;
    return true;
  }
  // A count of items of at least `each` bytes that can still fit.
  bool count(uint32_t* v, uint32_t each) { return u32(v) && *v <= left() / each; }
};

uint64_t TocSize(CMContainerRec* c) {
  uint64_t size = kTocHeaderSize;
  for (CMObjectRec* o = c->first; o; o = o->next) {
    size += kMinObject + (o->name ? std::strlen(o->name) : 0) + 4ull * o->baseCount;
    for (CMValueRec* v = o->firstValue; v; v = v->next)
      size += kMinValue + static_cast<uint64_t>(kSegmentSize) * v->segCount +
              static_cast<uint64_t>(kReferenceSize) * v->refCount;
  }
  return size;
}

bool Fail(CMContainerRec* c, CMErrorNbr error) {
  Report(c->session, error, kReadEntry);
  return false;
}

// Orders the (object, property, type) triples of all values so that a
// repeated pair of one object shows as neighbours.
struct Triple {
  uint32_t object, property, type;
  bool operator<(const Triple& o) const {
    if (object != o.object) return object < o.object;
    if (property != o.property) return property < o.property;
    return type < o.type;
  }
};

bool NameLess(const CMObjectRec* a, const CMObjectRec* b) { return std::strcmp(a->name, b->name) < 0; }

// Reads one object's record into o (already in the container's walk).
bool ReadObject(Reader& r, CMContainerRec* c, CMObjectRec* o, CMObjectRec** objects, uint32_t count) {
  CMSessionRec* s = c->session;
  uint32_t kind = 0, nameLength = 0;
  if (!r.u32(&kind) || kind > 2 || !r.u32(&nameLength)) return Fail(c, CM_err_BadToc);
  o->kind = static_cast<Kind>(kind);
  if ((o->kind == Kind::Plain) != (nameLength == 0) || nameLength > kMaxName || nameLength > r.left())
    return Fail(c, CM_err_BadToc);
  if (nameLength) {
    if (std::memchr(r.p, 0, nameLength)) return Fail(c, CM_err_BadToc);
    o->name = static_cast<char*>(Alloc(s, nameLength + 1, kReadEntry));
    if (!o->name) return false;
    std::memcpy(o->name, r.p, nameLength);
    o->name[nameLength] = 0;
    r.p += nameLength;
  }
  uint32_t baseCount = 0;
  if (!r.count(&baseCount, 4) || (baseCount && o->kind != Kind::Type)) return Fail(c, CM_err_BadToc);
  if (baseCount) {
    o->bases = static_cast<CMObjectRec**>(Alloc(s, sizeof(CMObjectRec*) * baseCount, kReadEntry));
    if (!o->bases) return false;
    o->baseCap = baseCount;
    for (uint32_t i = 0; i < baseCount; ++i) {
      uint32_t index = 0;
      r.u32(&index);
      if (index >= count || objects[index] == o) return Fail(c, CM_err_BadToc);
      for (uint32_t j = 0; j < o->baseCount; ++j)
        if (o->bases[j] == objects[index]) return Fail(c, CM_err_BadToc);
      o->bases[o->baseCount++] = objects[index];
    }
  }
  uint32_t valueCount = 0;
  if (!r.count(&valueCount, kMinValue)) return Fail(c, CM_err_BadToc);
  for (uint32_t i = 0; i < valueCount; ++i) {
    uint32_t property = 0, type = 0, generation = 0, size = 0, segCount = 0;
    if (!r.u32(&property) || !r.u32(&type) || !r.u32(&generation) || !r.u32(&size) || property >= count ||
        type >= count || !r.count(&segCount, kSegmentSize))
      return Fail(c, CM_err_BadToc);
    CMValueRec* v = AllocValue(o, kReadEntry);
    if (!v) return false;
    v->property = objects[property];
    v->type = objects[type];
    v->generation = generation;
    if (segCount) {
      v->segs = static_cast<Segment*>(Alloc(s, sizeof(Segment) * segCount, kReadEntry));
      if (!v->segs) return false;
      v->segCap = segCount;
    }
    uint64_t total = 0;
    for (uint32_t k = 0; k < segCount; ++k) {
      uint32_t offset = 0, length = 0;
      r.u32(&offset);
      r.u32(&length);
      if (length == 0 || static_cast<uint64_t>(offset) + length > c->streamLimit ||
          static_cast<uint64_t>(offset) + length > kMaxStreamPos)
        return Fail(c, CM_err_BadToc);
      v->segs[v->segCount++] = Segment{static_cast<uint32_t>(total), offset, length};
      total += length;
      if (total > size) return Fail(c, CM_err_BadToc);
    }
    if (total != size) return Fail(c, CM_err_BadToc);
    v->size = size;
    uint32_t refCount = 0;
    if (!r.count(&refCount, kReferenceSize)) return Fail(c, CM_err_BadToc);
    if (refCount) {
      v->refs = static_cast<Reference*>(Alloc(s, sizeof(Reference) * refCount, kReadEntry));
      if (!v->refs) return false;
      v->refCap = refCount;
    }
    for (uint32_t k = 0; k < refCount; ++k) {
      uint32_t key = 0, index = 0;
      r.u32(&key);
      r.u32(&index);
      if (key == 0 || index >= count) return Fail(c, CM_err_BadToc);
      v->refs[v->refCount++] = Reference{key, objects[index]};
    }
  }
  return true;
}

// The checks that need every object read: kinds of the properties, types
// and base types that records name, one value per property and type of an
// object, and one object per global name.
bool CheckObjects(CMContainerRec* c, CMObjectRec** objects, uint32_t count, uint32_t values) {
  CMSessionRec* s = c->session;
  uint32_t named = 0;
  for (uint32_t i = 0; i < count; ++i) {
    CMObjectRec* o = objects[i];
    if (o->name) objects[named++] = o;  // the front of the array is done with
    for (uint32_t j = 0; j < o->baseCount; ++j)
      if (o->bases[j]->kind != Kind::Type) return Fail(c, CM_err_BadToc);
    for (CMValueRec* v = o->firstValue; v; v = v->next)
      if (v->property->kind != Kind::Property || v->type->kind != Kind::Type) return Fail(c, CM_err_BadToc);
  }
  std::sort(objects, objects + named, NameLess);
  for (uint32_t i = 1; i < named; ++i)
    if (std::strcmp(objects[i - 1]->name, objects[i]->name) == 0) return Fail(c, CM_err_BadToc);
  if (values == 0) return true;
  auto* triples = static_cast<Triple*>(Alloc(s, sizeof(Triple) * values, kReadEntry));
  if (!triples) return false;
  uint32_t n = 0;
  for (CMObjectRec* o = c->first; o; o = o->next)
    for (CMValueRec* v = o->firstValue; v; v = v->next) triples[n++] = Triple{o->index, v->property->index, v->type->index};
  std::sort(triples, triples + n);
  bool unique = true;
  for (uint32_t i = 1; i < n && unique; ++i)
    unique = triples[i - 1].object != triples[i].object || triples[i - 1].property != triples[i].property ||
             triples[i - 1].type != triples[i].type;
  Free(s, triples);
  return unique || Fail(c, CM_err_BadToc);
}

}  // namespace

bool WriteContents(CMContainerRec* c) {
  CMSessionRec* s = c->session;
  c->writing = false;  // whatever happens, the contents are written once
  uint32_t index = 0;
  for (CMObjectRec* o = c->first; o; o = o->next) o->index = index++;
  const uint64_t size = TocSize(c);
  if (size > kMaxToc) {
    Report(s, CM_err_TocWrite, kWriteEntry);
    return false;
  }
  auto* buffer = static_cast<uint8_t*>(Alloc(s, static_cast<size_t>(size), kWriteEntry));
  if (!buffer) return false;
  Writer w{c, buffer};
  w.u32(kTocTag);
  w.u32(kTocVersion);
  w.u32(c->generation);
  w.u32(c->flags);
  w.u32(index);
  for (CMObjectRec* o = c->first; o; o = o->next) {
    const uint32_t nameLength = o->name ? static_cast<uint32_t>(std::strlen(o->name)) : 0;
    w.u32(static_cast<uint32_t>(o->kind));
    w.u32(nameLength);
    w.bytes(o->name, nameLength);
    w.u32(o->baseCount);
    for (uint32_t i = 0; i < o->baseCount; ++i) w.u32(o->bases[i]->index);
    uint32_t values = 0;
    for (CMValueRec* v = o->firstValue; v; v = v->next) ++values;
    w.u32(values);
    for (CMValueRec* v = o->firstValue; v; v = v->next) {
      w.u32(v->property->index);
      w.u32(v->type->index);
      w.u32(v->generation);
      w.u32(v->size);
      w.u32(v->segCount);
      for (uint32_t i = 0; i < v->segCount; ++i) {
        w.u32(v->segs[i].offset);
        w.u32(v->segs[i].length);
      }
      w.u32(v->refCount);
      for (uint32_t i = 0; i < v->refCount; ++i) {
        w.u32(v->refs[i].key);
        w.u32(v->refs[i].object->index);
      }
    }
  }

  // The table follows the data. The stream is normally still where the last
  // value write left it; when it was moved back into the data, it goes to
  // the data's end first rather than overwrite it.
  bool ok = true;
  uint32_t pos = 0;
  ok = StreamTell(c, &pos, kWriteEntry);
  if (ok && pos < c->dataEnd) {
    ok = StreamSeek(c, c->dataEnd, kWriteEntry);
    pos = c->dataEnd;
  }
  if (ok && static_cast<uint64_t>(pos) + size > kMaxStreamPos) {
    Report(s, CM_err_TocWrite, kWriteEntry);
    ok = false;
  }
  uint32_t written = 0;
  if (ok) ok = StreamWrite(c, buffer, static_cast<uint32_t>(size), &written, CM_err_TocWrite, kWriteEntry);
  Free(s, buffer);
  if (!ok) return false;
  c->writeLabel(c->ref, reinterpret_cast<const uint8_t*>(CM_LABEL_MAGIC), static_cast<uint16_t>(c->flags),
                c->bufferSize, kCMMajorVersion, kCMMinorVersion, pos, static_cast<uint32_t>(size));
  return true;
}

bool ReadContents(CMContainerRec* c, uint32_t tocOffset, uint32_t tocSize) {
  CMSessionRec* s = c->session;
  if (tocSize < kTocHeaderSize || tocSize > kMaxToc) return Fail(c, CM_err_BadToc);
  if (!StreamSeek(c, tocOffset, kReadEntry)) return false;
  auto* buffer = static_cast<uint8_t*>(Alloc(s, tocSize, kReadEntry));
  if (!buffer) return false;
  bool ok = StreamRead(c, buffer, tocSize, CM_err_TocRead, kReadEntry);
  Reader r{c, buffer, buffer + tocSize};
  uint32_t tag = 0, version = 0, count = 0;
  if (ok) {
    r.u32(&tag);
    r.u32(&version);
    r.u32(&c->generation);
    r.u32(&c->flags);
    ok = r.count(&count, kMinObject) && count <= kMaxObjects && tag == kTocTag && version == kTocVersion;
    if (!ok) Fail(c, CM_err_BadToc);
  }
  CMObjectRec** objects = nullptr;
  if (ok && count) {
    objects = static_cast<CMObjectRec**>(Alloc(s, sizeof(CMObjectRec*) * count, kReadEntry));
    ok = objects != nullptr;
  }
  // Every object exists before any is read, so records may name objects
  // that come later (an object made before the property it uses).
  for (uint32_t i = 0; ok && i < count; ++i) {
    objects[i] = NewObject(c, Kind::Plain, nullptr, kReadEntry);
    ok = objects[i] != nullptr;
    if (ok) objects[i]->index = i;
  }
  uint32_t values = 0;
  for (uint32_t i = 0; ok && i < count; ++i) {
    ok = ReadObject(r, c, objects[i], objects, count);
    for (CMValueRec* v = ok ? objects[i]->firstValue : nullptr; v; v = v->next) ++values;
  }
  if (ok && r.left() != 0) ok = Fail(c, CM_err_BadToc);
  if (ok) ok = CheckObjects(c, objects, count, values);
  Free(s, objects);
  Free(s, buffer);
  return ok;
}

}  // namespace bento
