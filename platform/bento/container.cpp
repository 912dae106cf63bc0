// Containers: opening through the stream handlers of a type name, the label,
// closing, and the stream access every value operation goes through.
#include "internal.h"

#include <cstring>
#include <new>

namespace bento {

// Positions are absolute from the start of the stream. The limit of 0x7FFFFFFF keeps the cast
// below from turning negative, and both handlers must exist because the move is confirmed by
// asking for the position again.
bool StreamSeek(CMContainerRec* c, uint32_t pos, const char* entry) {
  // A seek handler may answer success without moving (the caller's does so
  // while it writes into a value), so the position is checked.
  uint32_t now = 0;
  // One branch serves two failures: a missing handler gives CM_err_NoHandler, while a position
  // past the limit gives CM_err_BadSeek.
  if (!c->seek || !c->tell || pos > kMaxStreamPos) {
    Report(c->session, c->seek && c->tell ? CM_err_BadSeek : CM_err_NoHandler, entry);
    return false;
  }
  if (c->seek(c->ref, static_cast<int32_t>(pos), kCMSeekSet) != 0) {
    Report(c->session, CM_err_BadSeek, entry);
    return false;
  }
  now = c->tell(c->ref);
  if (now != pos) {
    Report(c->session, CM_err_BadSeek, entry);
    return false;
  }
  return true;
}

bool StreamTell(CMContainerRec* c, uint32_t* pos, const char* entry) {
  if (!c->tell) {
    Report(c->session, CM_err_NoHandler, entry);
    return false;
  }
  *pos = c->tell(c->ref);
  return true;
}

// Reads exactly size bytes or fails; a short read is an error even at the end of the stream. The
// caller picks the error number, so the same routine can report whatever the damage means at that
// point. A size of 0 succeeds without calling the handler, though the handler must still exist.
bool StreamRead(CMContainerRec* c, void* buffer, uint32_t size, CMErrorNbr error, const char* entry) {
  if (!c->read) {
    Report(c->session, CM_err_NoHandler, entry);
    return false;
  }
  auto* p = static_cast<uint8_t*>(buffer);
  while (size) {
    // The handler is never asked for more than kChunk bytes. A read of 70000 bytes goes out as
    // 32768, 32768 and 4464.
    const uint32_t n = size < kChunk ? size : kChunk;
    if (c->read(c->ref, p, 1, n) != n) {
      Report(c->session, error, entry);
      return false;
    }
    p += n;
    size -= n;
  }
  return true;
}

// Mirrors StreamRead, but also tells the caller how far it got. After a failure, written counts
// only the chunks the handler took whole: if the second chunk of a 70000-byte write fails, it is
// 32768, even if part of that chunk reached the stream.
bool StreamWrite(CMContainerRec* c, const void* buffer, uint32_t size, uint32_t* written, CMErrorNbr error,
                 const char* entry) {
  *written = 0;
  if (!c->write) {
    Report(c->session, CM_err_NoHandler, entry);
    return false;
  }
  auto* p = static_cast<const uint8_t*>(buffer);
  while (size) {
    const uint32_t n = size < kChunk ? size : kChunk;
    if (c->write(c->ref, p, 1, n) != n) {
      Report(c->session, error, entry);
      return false;
    }
    p += n;
    size -= n;
    *written += n;
  }
  return true;
}

// Walks the links rather than the records, so the first container needs no special case. A
// container that isn't in the list is left alone.
void UnlinkContainer(CMContainerRec* c) {
  for (CMContainerRec** p = &c->session->containers; *p; p = &(*p)->next) {
    if (*p == c) {
      *p = c->next;
      return;
    }
  }
}

// Frees the memory only: it neither closes the stream nor takes the container out of the session's
// list, so callers do both first. Every object and value handle of the container is dead
// afterwards.
void FreeContainer(CMContainerRec* c) {
  CMSessionRec* s = c->session;
  // The list head moves on before the object is freed, because the link lives in the record being
  // freed. FreeObject takes the values still attached to the object with it.
  while (CMObjectRec* o = c->first) {
    c->first = o->next;
    FreeObject(s, o);
  }
  while (CMObjectRec* o = c->deadObjects) {
    c->deadObjects = o->nextDead;
    FreeObject(s, o);
  }
  // Deleted values were unlinked from their objects when they were killed, so FreeObject didn't
  // reach them and they are freed here, once.
  while (CMValueRec* v = c->deadValues) {
    c->deadValues = v->nextDead;
    FreeValue(s, v);
  }
  Free(s, c->typeName);
  c->~CMContainerRec();
  Free(s, c);
}

}  // namespace bento

using namespace bento;

namespace {

// Asks the meta-handler for one operation. A null answer is stored as it is, and the openers then
// decide which operations they can't do without.
template <typename T>
T Handler(CMMetaHandler meta, const char* op) {
  return reinterpret_cast<T>(meta(op));
}

// A container record with the stream handlers of typeName; null (reported)
// when the type name has no meta-handler or memory runs out.
CMContainerRec* NewContainer(CMSessionRec* s, const char* typeName, const char* entry) {
  CMMetaHandler meta = nullptr;
  for (MetaEntry* e = s->metas; e; e = e->next)
    if (std::strcmp(e->typeName, typeName) == 0) meta = e->handler;
  if (!meta) {
    Report(s, CM_err_NoHandler, entry);
    return nullptr;
  }
  void* p = Alloc(s, sizeof(CMContainerRec), entry);
  if (!p) return nullptr;
  // The field defaults matter here: with all lists empty and ref null, Discard can be called on
  // the record at any later point.
  auto* c = new (p) CMContainerRec;
  c->session = s;
  c->meta = meta;
  c->typeName = CopyText(s, typeName, entry);
  // Without its name the container owns nothing else yet, so the record is released directly
  // instead of through FreeContainer.
  if (!c->typeName) {
    c->~CMContainerRec();
    Free(s, c);
    return nullptr;
  }
  c->open = Handler<CMOpenHandler>(meta, CMOpenOpType);
  c->close = Handler<CMCloseHandler>(meta, CMCloseOpType);
  c->flush = Handler<CMFlushHandler>(meta, CMFlushOpType);
  c->seek = Handler<CMSeekHandler>(meta, CMSeekOpType);
  c->tell = Handler<CMTellHandler>(meta, CMTellOpType);
  c->read = Handler<CMReadHandler>(meta, CMReadOpType);
  c->write = Handler<CMWriteHandler>(meta, CMWriteOpType);
  c->sizeOf = Handler<CMSizeHandler>(meta, CMSizeOpType);
  c->readLabel = Handler<CMReadLabelHandler>(meta, CMReadLblOpType);
  c->writeLabel = Handler<CMWriteLabelHandler>(meta, CMWriteLblOpType);
  c->nameOf = Handler<CMContainerNameHandler>(meta, CMContainerNameOpType);
  c->extract = Handler<CMExtractDataHandler>(meta, CMExtractDataOpType);
  c->format = Handler<CMFormatDataHandler>(meta, CMFormatDataOpType);
  return c;
}

// Called last by both openers, once nothing can fail any more. Discard relies on this, since it
// frees the record without unlinking it.
void Link(CMContainerRec* c) {
  c->next = c->session->containers;
  c->session->containers = c;
}

// Frees a container that never became open; its stream is closed when it
// was opened.
void Discard(CMContainerRec* c, bool streamOpen) {
  if (streamOpen && c->close) c->close(c->ref);
  FreeContainer(c);
}

// Shared by both entries for new containers. Nothing is written here; the contents and the label
// follow when the container is closed.
CMContainerRec* OpenNew(CMSessionRec* s, CMRefCon attributes, const char* typeName, CMGeneration generation,
                        CMContainerFlags containerFlags, const char* entry) {
  if (!s || !typeName) {
    if (s) Report(s, CM_err_NullArgument, entry);
    else ReportOrphan(CM_err_NullArgument, entry);
    return nullptr;
  }
  CMContainerRec* c = NewContainer(s, typeName, entry);
  if (!c) return nullptr;
  // Checked before the stream is opened, hence the false passed to Discard. Open, close and flush
  // may be missing.
  if (!c->tell || !c->write || !c->writeLabel) {
    Report(s, CM_err_NoNewContainer, entry);
    Discard(c, false);
    return nullptr;
  }
  // Without an open handler the caller's attributes serve as the stream reference themselves.
  c->ref = c->open ? c->open(attributes, "wb") : attributes;
  c->writing = true;
  c->generation = generation;
  c->flags = containerFlags;
  // Counted in units of 1024 bytes, so 32768 becomes 32.
  c->bufferSize = kChunk / 1024;
  // The data begins wherever the stream stands after opening, which need not be 0.
  c->dataStart = c->tell(c->ref);
  if (c->dataStart > kMaxStreamPos) {
    Report(s, CM_err_NoNewContainer, entry);
    Discard(c, true);
    return nullptr;
  }
  c->dataEnd = c->dataStart;
  Link(c);
  return c;
}

}  // namespace

CM_API CMContainer CMOPENCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                   CMContainerUseMode) {
  constexpr const char* kEntry = "CMOpenContainer";
  if (!session || !typeName) {
    if (session) Report(session, CM_err_NullArgument, kEntry);
    else ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  CMContainerRec* c = NewContainer(session, typeName, kEntry);
  if (!c) return nullptr;
  // Reading needs a different set of handlers from writing: the size and the label reader in place
  // of write and writeLabel.
  if (!c->seek || !c->tell || !c->read || !c->sizeOf || !c->readLabel) {
    Report(session, CM_err_NoHandler, kEntry);
    Discard(c, false);
    return nullptr;
  }
  c->ref = c->open ? c->open(attributes, "rb") : attributes;

  // A stream shorter than a label can't hold one, and the subtraction for streamLimit further down
  // depends on this check.
  const uint32_t size = c->sizeOf(c->ref);
  if (size < kCMLabelSize) {
    Report(session, CM_err_NoLabel, kEntry);
    Discard(c, true);
    return nullptr;
  }
  // The handler leaves its outputs alone when there is no label to read, so
  // a magic that stays all zero means no label at all.
  uint8_t magic[8] = {};
  uint16_t flags = 0, bufferSize = 0, major = 0, minor = 0;
  uint32_t tocOffset = 0, tocSize = 0;
  c->readLabel(c->ref, magic, &flags, &bufferSize, &major, &minor, &tocOffset, &tocSize);
  static const uint8_t kZero[8] = {};
  if (std::memcmp(magic, kZero, 8) == 0) {
    Report(session, CM_err_NoLabel, kEntry);
    Discard(c, true);
    return nullptr;
  }
  if (std::memcmp(magic, CM_LABEL_MAGIC, 8) != 0) {
    Report(session, CM_err_BadMagic, kEntry);
    Discard(c, true);
    return nullptr;
  }
  if (major != kCMMajorVersion) {
    Report(session, CM_err_BadVersion, kEntry);
    Discard(c, true);
    return nullptr;
  }
  c->bufferSize = bufferSize;
  c->majorVersion = major;
  c->minorVersion = minor;
  // The label takes up the last kCMLabelSize bytes, so the table and all value data must end
  // before it. Set before ReadContents runs, so the limit is already in the record.
  c->streamLimit = size - kCMLabelSize;
  // The sum is taken in 64 bits because two 32-bit values can wrap: 0xFFFFFFF0 + 0x20 would come
  // to 0x10 and pass the test.
  if (static_cast<uint64_t>(tocOffset) + tocSize > c->streamLimit) {
    Report(session, CM_err_BadToc, kEntry);
    Discard(c, true);
    return nullptr;
  }
  // ReadContents has already reported its failure, so none is added here. Objects it managed to
  // create are freed by Discard.
  if (!ReadContents(c, tocOffset, tocSize)) {
    Discard(c, true);
    return nullptr;
  }
  // The label supplies the low 16 bits; the upper 16 stay as ReadContents left them.
  c->flags = (c->flags & ~0xFFFFu) | flags;
  Link(c);
  return c;
}

// The use mode and the last argument are ignored. This entry and CMVOpenNewContainer differ only
// in the name they report errors under.
CM_API CMContainer _CMOPENNEWCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                       CMContainerUseMode, CMGeneration generation,
                                       CMContainerFlags containerFlags, uint32_t) {
  return OpenNew(session, attributes, typeName, generation, containerFlags, "_CMOpenNewContainer");
}

CM_API CMContainer CMVOPENNEWCONTAINER(CMSession session, CMRefCon attributes, const char* typeName,
                                       CMContainerUseMode, CMGeneration generation,
                                       CMContainerFlags containerFlags, va_list) {
  return OpenNew(session, attributes, typeName, generation, containerFlags, "CMVOpenNewContainer");
}

// The contents are written while the stream and all records still exist, then the stream is
// flushed and closed, and the memory goes last. A failure in WriteContents doesn't stop the
// closing.
CM_API void CMCLOSECONTAINER(CMContainer container) {
  if (!container) return ReportOrphan(CM_err_NullArgument, "CMCloseContainer");
  if (container->writing) WriteContents(container);
  UnlinkContainer(container);
  if (container->flush) container->flush(container->ref);
  if (container->close) container->close(container->ref);
  FreeContainer(container);
}

// Drops a container without writing its table or label and without flushing. Bytes already sent to
// the stream are not taken back.
CM_API void CMABORTCONTAINER(CMContainer container) {
  if (!container) return ReportOrphan(CM_err_NullArgument, "CMAbortContainer");
  UnlinkContainer(container);
  if (container->close) container->close(container->ref);
  FreeContainer(container);
}

// Each output may be null to skip it. The buffer for the type name must hold the whole name with
// its terminator, and the one for the magic needs 9 bytes, 8 plus the closing zero.
CM_API void CMGETCONTAINERINFO(CMContainer container, CMGeneration* generation, uint16_t* bufferSize,
                               CMContainerFlags* containerFlags, char* typeName, char* magicBytes) {
  if (!container) return ReportOrphan(CM_err_NullArgument, "CMGetContainerInfo");
  if (generation) *generation = container->generation;
  if (bufferSize) *bufferSize = container->bufferSize;
  if (containerFlags) *containerFlags = container->flags;
  if (typeName) std::strcpy(typeName, container->typeName);
  if (magicBytes) {
    std::memcpy(magicBytes, CM_LABEL_MAGIC, 8);
    magicBytes[8] = 0;
  }
}

CM_API CMSession CMGETSESSION(CMContainer container) {
  if (!container) {
    ReportOrphan(CM_err_NullArgument, "CMGetSession");
    return nullptr;
  }
  return container->session;
}

// The stream's own name comes first, and the type name stands in when there is no handler or it
// answers null. The type name belongs to the container and goes away with it.
CM_API const char* CMRETURNCONTAINERNAME(CMContainer container) {
  if (!container) {
    ReportOrphan(CM_err_NullArgument, "CMReturnContainerName");
    return nullptr;
  }
  if (container->nameOf)
    if (const char* name = container->nameOf(container->ref)) return name;
  return container->typeName;
}

// Asks the meta-handler afresh rather than using the stored handlers, so operations the container
// keeps no field for can be looked up too.
CM_API CMHandlerAddr CMGETOPERATION(CMContainer container, const char* operationType) {
  if (!container || !operationType) {
    if (container) Report(container->session, CM_err_NullArgument, "CMGetOperation");
    else ReportOrphan(CM_err_NullArgument, "CMGetOperation");
    return nullptr;
  }
  return container->meta(operationType);
}
