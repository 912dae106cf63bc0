// Sessions: the caller's memory and error handlers, the meta-handlers
// registered by type name, message inserts and data packets.
#include "internal.h"

#include <cstring>
#include <new>

namespace bento {
namespace {

// Every live session, newest first. The library is used from one thread.
CMSessionRec* gSessions = nullptr;

}  // namespace

// Works with a null session or a missing report handler by doing nothing, so callers need no check
// of their own. The entry name travels as the only insert, and the typed null after it ends the
// variable argument list.
void Report(CMSessionRec* session, CMErrorNbr error, const char* entry) {
  if (session && session->report) session->report(error, entry, static_cast<const char*>(nullptr));
}

// With no usable handle the report goes to the newest live session: if A was started before B, B
// gets it, whichever was meant. With no session alive it is dropped.
void ReportOrphan(CMErrorNbr error, const char* entry) { Report(gSessions, error, entry); }

void* Alloc(CMSessionRec* session, size_t size, const char* entry) {
  // Refused before the cast to CMSize, so that a size such as 0x100000001 cannot reach the handler
  // cut down to 1.
  if (size > 0xFFFFFFFFu) {
    Report(session, CM_err_NoMemory, entry);
    return nullptr;
  }
  // An empty request still asks for one byte, so a null result means failure and nothing else.
  void* p = session->alloc(static_cast<CMSize>(size ? size : 1));
  if (!p) Report(session, CM_err_NoMemory, entry);
  return p;
}

// The block must come from the same session, since each session brings its own pair of memory
// handlers.
void Free(CMSessionRec* session, void* p) {
  if (p) session->free(p);
}

// The caller owns the copy and gives it back with Free on the same session. Null means no memory,
// which Alloc has already reported.
char* CopyText(CMSessionRec* session, const char* text, const char* entry) {
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(Alloc(session, n + 1, entry));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// Makes room for at least `need` elements by doubling, starting at 4: capacity 8 with need 9 gives
// 16, with need 40 gives 40. On failure the array and capacity stay as they were. On success the
// array may have moved, so pointers into it must be fetched again; the added elements are
// uninitialised.
bool Grow(CMSessionRec* session, void** array, uint32_t* cap, uint32_t need, size_t elementSize,
          const char* entry) {
  if (need <= *cap) return true;
  uint64_t want = *cap ? static_cast<uint64_t>(*cap) * 2 : 4;
  if (want < need) want = need;
  // Doubling 0x80000000 no longer fits 32 bits. The clamp cannot fall below `need`, which is
  // itself a 32-bit number.
  if (want > 0xFFFFFFFFu) want = 0xFFFFFFFFu;
  void* grown = Alloc(session, static_cast<size_t>(want * elementSize), entry);
  if (!grown) return false;
  if (*array) {
    std::memcpy(grown, *array, *cap * elementSize);
    Free(session, *array);
  }
  *array = grown;
  *cap = static_cast<uint32_t>(want);
  return true;
}

}  // namespace bento

using namespace bento;

namespace {

// Containers go first, then the meta-handler entries, and the session record last, because
// releasing the others still uses its handlers.
void EndSession(CMSessionRec* s, bool closeContainers) {
  // The head is read anew on each turn, so the loop relies on UnlinkContainer to take `c` off this
  // list.
  while (CMContainerRec* c = s->containers) {
    // Contents are written before flush and close. Without closeContainers both writing and
    // flushing are skipped, but the close handler still runs.
    if (closeContainers && c->writing) WriteContents(c);
    UnlinkContainer(c);
    if (closeContainers && c->flush) c->flush(c->ref);
    if (c->close) c->close(c->ref);
    FreeContainer(c);
  }
  while (MetaEntry* e = s->metas) {
    s->metas = e->next;
    Free(s, e->typeName);
    Free(s, e);
  }
  for (CMSessionRec** p = &gSessions; *p; p = &(*p)->next) {
    if (*p == s) {
      *p = s->next;
      break;
    }
  }
  // The handler is copied out because the record holding it is destroyed before its memory is
  // released.
  CMFreeMemoryHandler free = s->free;
  s->~CMSessionRec();
  free(s);
}

MetaEntry* FindMeta(CMSessionRec* s, const char* typeName) {
  for (MetaEntry* e = s->metas; e; e = e->next)
    if (std::strcmp(e->typeName, typeName) == 0) return e;
  return nullptr;
}

// One insert of a message: "^n" with n a digit stands for insert n.
int HighestInsert(const char* text) {
  // Stays -1 when the text names no insert, so the caller's loop from 0 to the result reads none.
  int highest = -1;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '9') {
      const int n = p[1] - '0';
      if (n > highest) highest = n;
      // Steps over the digit as well. Only one digit counts: "^12" is insert 1 followed by the
      // character 2.
      ++p;
    }
  }
  return highest;
}

}  // namespace

// Asks the meta-handler for the three session handlers. Allocation and release are required,
// reporting is optional. Failures after that go straight to the new report handler, as no session
// record exists yet to report through.
CM_API CMSession CMSTARTSESSION(CMMetaHandler metaHandler, CMRefCon sessionRefCon) {
  if (!metaHandler) {
    ReportOrphan(CM_err_NullArgument, "CMStartSession");
    return nullptr;
  }
  auto report = reinterpret_cast<CMReportErrorHandler>(metaHandler(CMReportErrorOpType));
  auto alloc = reinterpret_cast<CMAllocMemoryHandler>(metaHandler(CMAllocMemoryOpType));
  auto free = reinterpret_cast<CMFreeMemoryHandler>(metaHandler(CMFreeMemoryOpType));
  if (!alloc || !free) {
    if (report) report(CM_err_NoHandler, "CMStartSession", static_cast<const char*>(nullptr));
    return nullptr;
  }
  void* p = alloc(sizeof(CMSessionRec));
  if (!p) {
    if (report) report(CM_err_NoMemory, "CMStartSession", static_cast<const char*>(nullptr));
    return nullptr;
  }
  // Built inside memory from the caller's handler, which is why EndSession calls the destructor
  // and the free handler instead of using delete.
  auto* s = new (p) CMSessionRec;
  s->meta = metaHandler;
  s->refCon = sessionRefCon;
  s->report = report;
  s->alloc = alloc;
  s->free = free;
  s->next = gSessions;
  gSessions = s;
  return s;
}

CM_API void CMENDSESSION(CMSession session, CMBoolean closeOpenContainers) {
  if (!session) return ReportOrphan(CM_err_NullArgument, "CMEndSession");
  EndSession(session, closeOpenContainers != 0);
}

CM_API void CMABORTSESSION(CMSession session) {
  if (!session) return ReportOrphan(CM_err_NullArgument, "CMAbortSession");
  EndSession(session, false);
}

CM_API CMRefCon CMGETSESSIONREFCON(CMContainer container) {
  if (!container) {
    ReportOrphan(CM_err_NullArgument, "CMGetSessionRefCon");
    return nullptr;
  }
  return container->session->refCon;
}

CM_API void CMSETSESSIONREFCON(CMContainer container, CMRefCon refCon) {
  if (!container) return ReportOrphan(CM_err_NullArgument, "CMSetSessionRefCon");
  container->session->refCon = refCon;
}

// Returns the handler registered before. Null therefore stands for a first registration as well as
// for a failure, which is also reported. A null metaHandler removes the entry; removing an unknown
// name is no error.
CM_API CMMetaHandler CMSETMETAHANDLER(CMSession session, const char* typeName, CMMetaHandler metaHandler) {
  if (!session || !typeName) {
    if (session) Report(session, CM_err_NullArgument, "CMSetMetaHandler");
    else ReportOrphan(CM_err_NullArgument, "CMSetMetaHandler");
    return nullptr;
  }
  MetaEntry* e = FindMeta(session, typeName);
  if (e) {
    CMMetaHandler old = e->handler;
    if (metaHandler) {
      e->handler = metaHandler;
    } else {
      for (MetaEntry** p = &session->metas; *p; p = &(*p)->next) {
        if (*p == e) {
          *p = e->next;
          break;
        }
      }
      Free(session, e->typeName);
      Free(session, e);
    }
    return old;
  }
  if (!metaHandler) return nullptr;
  e = static_cast<MetaEntry*>(Alloc(session, sizeof(MetaEntry), "CMSetMetaHandler"));
  if (!e) return nullptr;
  // The entry keeps its own copy of the name, so the caller's string need not live on. It is
  // linked only once complete, so a failure here leaves the list untouched.
  e->typeName = CopyText(session, typeName, "CMSetMetaHandler");
  if (!e->typeName) {
    Free(session, e);
    return nullptr;
  }
  e->handler = metaHandler;
  e->next = session->metas;
  session->metas = e;
  return nullptr;
}

CM_API CMMetaHandler CMGETMETAHANDLER(CMSession session, const char* typeName) {
  if (!session || !typeName) {
    if (session) Report(session, CM_err_NullArgument, "CMGetMetaHandler");
    else ReportOrphan(CM_err_NullArgument, "CMGetMetaHandler");
    return nullptr;
  }
  MetaEntry* e = FindMeta(session, typeName);
  return e ? e->handler : nullptr;
}

CM_API void* CMMALLOC(CMSize size, CMSession session) {
  if (!session) {
    ReportOrphan(CM_err_NullArgument, "CMMalloc");
    return nullptr;
  }
  return Alloc(session, size, "CMMalloc");
}

CM_API void CMFREE(void* pointer, CMSession session) {
  if (!session) return ReportOrphan(CM_err_NullArgument, "CMFree");
  Free(session, pointer);
}

CM_API void _CMERROR(CMSession session, CMErrorNbr errorNumber, ...) {
  va_list inserts;
  va_start(inserts, errorNumber);
  CMVERROR(session, errorNumber, inserts);
  va_end(inserts);
}

// The list must end with a null pointer if it has fewer than four texts, because reading stops
// only at a null or after the fourth.
CM_API void CMVERROR(CMSession session, CMErrorNbr errorNumber, va_list inserts) {
  if (!session) return ReportOrphan(CM_err_NullArgument, "CMVError");
  if (!session->report) return;
  // The inserts end with a null pointer; at most four are passed on.
  const char* texts[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int i = 0; i < 4; ++i) {
    texts[i] = va_arg(inserts, const char*);
    if (!texts[i]) break;
  }
  session->report(errorNumber, texts[0], texts[1], texts[2], texts[3], static_cast<const char*>(nullptr));
}

CM_API char* _CMADDMSGINSERTS(char* msgString, CMSize maxLength, ...) {
  va_list inserts;
  va_start(inserts, maxLength);
  char* result = CMVADDMSGINSERTS(msgString, maxLength, inserts);
  va_end(inserts);
  return result;
}

// maxLength counts the terminator. Inserts carry no count, so the caller must pass every one up to
// the highest digit used: "^2" alone needs three.
CM_API char* CMVADDMSGINSERTS(char* msgString, CMSize maxLength, va_list inserts) {
  if (!msgString || maxLength == 0) {
    ReportOrphan(CM_err_NullArgument, "CMVAddMsgInserts");
    return msgString;
  }
  // Read exactly as many inserts as the text refers to, then build the text
  // in place from a copy of the original.
  const char* texts[10] = {};
  const int highest = HighestInsert(msgString);
  for (int i = 0; i <= highest; ++i) texts[i] = va_arg(inserts, const char*);
  const size_t original = std::strlen(msgString);
  // An insert may be longer than its two-character mark and would overwrite text not yet read,
  // hence the copy. If there is no memory for it, the message stays unchanged.
  char* source = new (std::nothrow) char[original + 1];
  if (!source) return msgString;
  std::memcpy(source, msgString, original + 1);
  size_t out = 0;
  auto put = [&](char ch) {
    // Keeps one byte for the terminator: with maxLength 10 at most nine characters are stored and
    // the rest is dropped.
    if (out + 1 < maxLength) msgString[out++] = ch;
  };
  for (const char* p = source; *p; ++p) {
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '9') {
      // A null insert leaves its mark replaced by nothing.
      if (const char* t = texts[p[1] - '0'])
        for (; *t; ++t) put(*t);
      ++p;
    } else {
      put(*p);
    }
  }
  msgString[out] = 0;
  delete[] source;
  return msgString;
}

CM_API CMCount _CMSCANDATAPACKET(CMType type, void* dataPacket, ...) {
  va_list params;
  va_start(params, dataPacket);
  const CMCount n = CMVSCANDATAPACKET(type, dataPacket, params);
  va_end(params);
  return n;
}

// The result is 0 on every path and the parameters are never read. Bad arguments only add a
// report, to the type's own session when the handle is an object of another kind.
CM_API CMCount CMVSCANDATAPACKET(CMType type, void* dataPacket, va_list) {
  // The library's types carry no initialisation format, so a packet holds
  // nothing to scan.
  if (!type || !dataPacket) ReportOrphan(CM_err_NullArgument, "CMVScanDataPacket");
  else if (type->kind != Kind::Type) Report(type->container->session, CM_err_NullArgument, "CMVScanDataPacket");
  return 0;
}
