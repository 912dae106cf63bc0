// Instances: creation, finding the server, the states and the server
// operations behind them, properties, cloning, the data context, storing
// data and destruction.
#include "tls.h"

#include <win/gdi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

// Every live instance record, so that what a library hands back as its
// instance is checked before it is used.
struct LiveSet {
  std::mutex lock;
  std::unordered_set<const void*> records;
};

// Kept in the module itself: a host that releases the manager gets its
// memory back with it.
LiveSet& Live() {
  static LiveSet set;
  return set;
}

}  // namespace

bool ObtkIsLiveInstance(const void* p) {
  if (p == nullptr) return false;
  LiveSet& l = Live();
  std::lock_guard<std::mutex> hold(l.lock);
  return l.records.count(p) != 0;
}

ObtkSessionRec* ObtkSessionOf(ObtkInstance* instance) {
  return ObtkIsLiveInstance(instance) ? instance->session : nullptr;
}

int32_t ObtkTellHost(ObtkInstance* instance, int16_t request, intptr_t a, intptr_t b) {
  ObtkSessionRec* s = instance->session;
  return s->hostCallback != nullptr ? s->hostCallback(instance, request, a, b) : 0;
}

ObtkPictureCache::~ObtkPictureCache() {
  if (bitmap != 0) DeleteObject(bitmap);
  if (owner != nullptr && owner->pictureCache == this) owner->pictureCache = nullptr;
}

ObtkInstance::ObtkInstance(ObtkSessionRec* s) {
  session = s;
  LiveSet& l = Live();
  std::lock_guard<std::mutex> hold(l.lock);
  l.records.insert(this);
}

ObtkInstance::~ObtkInstance() {
  {
    LiveSet& l = Live();
    std::lock_guard<std::mutex> hold(l.lock);
    l.records.erase(this);
  }
  ObtkHeapFree(extra);
  extra = nullptr;
  delete pictureCache;
  pictureCache = nullptr;
  ObtkReleaseStorage(storage);
  storage = nullptr;
  ObtkReleaseStorage(secondStorage);
  secondStorage = nullptr;
  if (data != 0) ObtkHostFree(session, this, data);
  data = 0;
  ObtkHeapFree(filterContext);
  filterContext = nullptr;
}

// ---------------------------------------------------------------------------
// Finding the server
// ---------------------------------------------------------------------------

ObtkServer& ObtkInstance::Server() {
  if (server) return *server;
  ObtkSessionRec* s = session;
  switch (creationKind) {
    case kObtkCreateNew:
      if (cls == nullptr) ObtkFail(s, kObtkErrNoClass);
      break;
    case kObtkCreateFile:
    case kObtkCreateStream: {
      // Each filter runs at most once in one search, so that filters whose
      // outputs lead back to each other cannot walk for ever.
      std::vector<ObtkClassOrFilter*> ran;
      ObtkClassOrFilter* after = cls;
      for (;;) {
        std::string ext = ObtkExtension(fileName);
        ObtkClassOrFilter* e = ObtkFindByExtension(s, ext, after);
        while (e != nullptr && e->Kind() == kObtkKindFilter &&
               std::find(ran.begin(), ran.end(), e) != ran.end())
          e = ObtkFindByExtension(s, ext, e);
        if (e == nullptr) ObtkFail(s, kObtkErrNoClass);
        if (e->Kind() == kObtkKindClass) {
          cls = static_cast<ObtkClass*>(e);
          break;
        }
        ObtkRunFilter(this, static_cast<ObtkFilter*>(e));
        ran.push_back(e);
        after = nullptr;
      }
      break;
    }
    case kObtkCreateBento:
      ObtkLoadFromBento(this);
      break;
    case kObtkCreateClipboard:
    case kObtkCreateLinkClipboard: {
      ObtkClassOrFilter* e = ObtkNextEntry(s, cls);
      for (; e != nullptr; e = ObtkNextEntry(s, e))
        if (e->Kind() == kObtkKindClass &&
            e->Accepts(creationKind, clipA.empty() ? nullptr : clipA.c_str(), clipB.empty() ? nullptr : clipB.c_str()))
          break;
      if (e == nullptr) ObtkFail(s, kObtkErrNoClass);
      cls = static_cast<ObtkClass*>(e);
      break;
    }
    default: {
      ObtkClassOrFilter* e = ObtkFindByName(s, kObtkOle1ClassName);
      if (e == nullptr || e->Kind() != kObtkKindClass) ObtkFail(s, kObtkErrNoClass);
      cls = static_cast<ObtkClass*>(e);
    }
  }
  std::unique_ptr<ObtkServer> made = cls->MakeServer(this);
  data = made->CreateData(data);
  server = std::move(made);
  state = kObtkStateCreated;
  return *server;
}

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

void ObtkActivate(ObtkInstance* i) {
  if (i->state == kObtkStateActive || i->state == kObtkStateOpen) return;
  if (i->busy) ObtkFail(i->session, kObtkErrBusy);
  i->busy = 1;
  // A failed activation must not leave the instance busy, or every later
  // activation would be refused as still under way.
  struct Busy {
    ObtkInstance* i;
    ~Busy() { i->busy = 0; }
  } busy{i};
  uint16_t mode = ObtkActivationMode(i->creationKind);
  bool retries = i->creationKind == kObtkCreateFile || i->creationKind == kObtkCreateClipboard ||
                 i->creationKind == kObtkCreateLinkClipboard || i->creationKind == kObtkCreateNewLink;
  for (;;) {
    try {
      i->Server().Activate(mode);
      break;
    } catch (const ObtkFailure& f) {
      if (!retries || f.number != kObtkErrRetryClass) throw;
      // The class refused: the record is a plain instance again and the
      // search goes on after that class.
      i->server.reset();
      i->state = kObtkStateNone;
    }
  }
  i->state = kObtkStateActive;
}

namespace {

// Reads values 23 and 30 from the server (30 falls back to 23).
void ReadValues(ObtkInstance* i, uint32_t& v23, uint32_t& v30) {
  ObtkPropRecord list[3] = {{kObtkPropValue23, 0, kObtkNotHandled, 0},
                            {kObtkPropValue30, 0, kObtkNotHandled, 0},
                            {0, 0, 0, 0}};
  i->Server().GetProperties(list);
  if (list[0].status == kObtkHandled) v23 = list[0].value;
  v30 = list[1].status == kObtkHandled ? list[1].value : v23;
}

void Terminate(ObtkInstance* i) {
  if (i->state != kObtkStateActive) return;
  ReadValues(i, i->value23, i->value30);
  i->Server().Terminate();
  i->state = kObtkStateCreated;
}

void Close(ObtkInstance* i) {
  if (i->state != kObtkStateOpen) return;
  i->Server().Close();
  i->state = kObtkStateActive;
}

}  // namespace

uint32_t ObtkPresentValue23(ObtkInstance* i) {
  if (i->state != kObtkStateActive && i->state != kObtkStateOpen) return i->value23;
  uint32_t v23 = i->value23, v30 = i->value30;
  ReadValues(i, v23, v30);
  return v23;
}

uint32_t ObtkPresentValue30(ObtkInstance* i) {
  if (i->state != kObtkStateActive && i->state != kObtkStateOpen) return i->value30;
  uint32_t v23 = i->value23, v30 = i->value30;
  ReadValues(i, v23, v30);
  return v30;
}

void ObtkDestroyInstance(ObtkInstance* i) {
  // The record goes whatever its server answers on the way down.
  try {
    Close(i);
  } catch (const ObtkFailure&) {
    i->state = kObtkStateActive;
  }
  try {
    Terminate(i);
  } catch (const ObtkFailure&) {
    i->state = kObtkStateCreated;
  }
  try {
    if (i->state == kObtkStateCreated && i->server) i->server->DestroyData();
  } catch (const ObtkFailure&) {
  }
  delete i;
}

// ---------------------------------------------------------------------------
// Storing data
// ---------------------------------------------------------------------------

void ObtkStoreData(ObtkInstance* i, ObtkStorage* to) {
  uint32_t v30 = ObtkPresentValue30(i);
  if (i->storage != nullptr && i->storageMark == v30) {
    ObtkStreamCopy(i->session, i->storage, to);
  } else {
    ObtkActivate(i);
    i->target = to;
    try {
      i->Server().CopyData(kObtkCopyToTarget);
    } catch (...) {
      i->target = nullptr;
      throw;
    }
    i->target = nullptr;
  }
  i->storageMark = v30;
}

void ObtkRemoveDependency(ObtkInstance* i) {
  i->Server();
  if (i->storage == nullptr) return;
  int kind = i->storage->Kind();
  if (kind != kObtkStorageBento && kind != kObtkStorageHostFile) return;
  ObtkOwner<ObtkDiskFile> temp(ObtkNewTempFile(i->session));
  ObtkStoreData(i, temp.object);
  ObtkReleaseStorage(i->storage);
  i->storage = temp.Release();
}

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

namespace {

ObtkInstance* NewRecord(ObtkSessionRec* s, uint16_t kind) {
  auto* i = new ObtkInstance(s);
  i->creationKind = kind;
  if (s->extraSize != 0) {
    try {
      i->extra = ObtkHeapAlloc(s, s->extraSize);
    } catch (...) {
      delete i;
      throw;
    }
  }
  return i;
}

OBTKINSTANCE Publish(ObtkSessionRec* s, ObtkOwner<ObtkInstance>& own) {
  own.object->InsertAfter(s->instanceList);
  return own.Release();
}

std::string Text(const char* t) { return t != nullptr ? std::string(t) : std::string(); }

template <class R, class F>
R InstanceGuard(OBTKINSTANCE instance, R failed, F&& work) {
  return ObtkGuard<R>(ObtkSessionOf(instance), failed, std::forward<F>(work));
}

}  // namespace

OBTKINSTANCE OBTKCREATENEW(OBTKSESSION session, OBTKCLASS entry) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateNew));
    if (entry != nullptr && entry->Kind() == kObtkKindClass) own.object->cls = static_cast<ObtkClass*>(entry);
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATEFROMFILE(OBTKSESSION session, const char* fileName, const char* keptName) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    if (fileName == nullptr) ObtkFail(session, kObtkErrOpen);
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateFile));
    own.object->storage = new ObtkDiskFile(session, fileName, false);
    own.object->fileName = keptName != nullptr ? keptName : fileName;
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATEFROMCLIPBOARD(OBTKSESSION session, const char* text) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateClipboard));
    own.object->clipA = Text(text);
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATELINKFROMCLIPBOARD(OBTKSESSION session, const char* text) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateLinkClipboard));
    own.object->clipB = Text(text);
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATENEWLINK(OBTKSESSION session, const char* text1, const char* text2, const char* text3,
                               const char* text4) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateNewLink));
    if (text1 != nullptr) own.object->createLink1 = text1;
    own.object->createLink2 = Text(text2);
    if (text3 != nullptr) own.object->createLink3 = text3;
    if (text4 != nullptr) own.object->clipB = text4;
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATEFROMOLESTREAM(OBTKSESSION session, ObtkOleStream* stream) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateOleStream));
    own.object->storage = new ObtkOle1Stream(session, stream);
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATEFROMBENTO(OBTKSESSION session, void* container, void* object) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateBento));
    own.object->bentoContainer = container;
    own.object->bentoObject = object;
    return Publish(session, own);
  });
}

OBTKINSTANCE OBTKCREATEFROMSCRIBO30STREAM(OBTKSESSION session, const char* name, const void* data, uint32_t dataSize,
                                          const void* filterContext, uint32_t filterContextSize) {
  return ObtkGuard<OBTKINSTANCE>(session, nullptr, [&] {
    ObtkOwner<ObtkInstance> own(NewRecord(session, kObtkCreateStream));
    ObtkInstance* i = own.object;
    auto size = static_cast<uint16_t>(dataSize & 0xFFFF);
    auto contextSize = static_cast<uint16_t>(filterContextSize & 0xFFFF);
    if (data != nullptr) {
      i->data = ObtkHostAlloc(session, i, size);
      void* bytes = ObtkHostLock(session, i, i->data);
      std::memcpy(bytes, data, size);
      ObtkHostUnlock(session, i, i->data, 1);
    }
    if (filterContext != nullptr && contextSize != 0) {
      i->filterContext = ObtkHeapAlloc(session, contextSize);
      std::memcpy(i->filterContext, filterContext, contextSize);
      i->filterContextSize = contextSize;
    }
    i->storage = new ObtkHostFile(session, 1, i);
    i->secondStorage = new ObtkHostFile(session, 3, i);
    i->fileName = Text(name);
    return Publish(session, own);
  });
}

uint16_t OBTKACTIVATE(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkActivate(instance);
    return 1;
  });
}

uint16_t OBTKOPEN(OBTKINSTANCE instance, uint16_t word1, uint16_t word2) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkActivate(instance);
    instance->Server().Open(word1, word2);
    instance->state = kObtkStateOpen;
    return 1;
  });
}

uint16_t OBTKCLOSE(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    Close(instance);
    return 1;
  });
}

uint16_t OBTKTERMINATE(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    Terminate(instance);
    return 1;
  });
}

uint16_t OBTKDESTROYINSTANCE(OBTKINSTANCE instance) {
  if (instance == nullptr) return 1;
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkDestroyInstance(instance);
    return 1;
  });
}

OBTKINSTANCE OBTKCLONE(OBTKINSTANCE instance) {
  return InstanceGuard<OBTKINSTANCE>(instance, nullptr, [&] {
    ObtkSessionRec* s = instance->session;
    ObtkServer& source = instance->Server();
    ObtkOwner<ObtkInstance> own(NewRecord(s, kObtkCreateStream));
    ObtkInstance* c = own.object;
    const ObtkInstance& i = *instance;
    c->text = i.text;
    c->cls = i.cls;
    c->rect = i.rect;
    c->scaleX = i.scaleX;
    c->scaleY = i.scaleY;
    c->point = i.point;
    c->wordA = i.wordA;
    c->wordB = i.wordB;
    c->wordC = i.wordC;
    std::memcpy(c->device, i.device, sizeof c->device);
    c->background = i.background;
    c->printFlag = i.printFlag;
    c->pictureFlag = i.pictureFlag;
    c->createLink1 = i.createLink1;
    c->createLink2 = i.createLink2;
    c->createLink3 = i.createLink3;
    c->fileName = i.fileName;
    c->clipA = i.clipA;
    c->clipB = i.clipB;
    c->bentoContainer = i.bentoContainer;
    c->bentoObject = i.bentoObject;
    c->server = source.DuplicateFor(c);
    if (instance->storage != nullptr && instance->storage->PrivateCopy() == 0 &&
        instance->storageMark == ObtkPresentValue30(instance)) {
      // Both records now hold the storage: it counts its owners and goes
      // with the last.
      c->storage = instance->storage;
      ++c->storage->sharers;
    } else {
      ObtkOwner<ObtkDiskFile> temp(ObtkNewTempFile(s));
      ObtkStoreData(instance, temp.object);
      c->storage = temp.Release();
    }
    if (instance->filterContext != nullptr && instance->filterContextSize != 0) {
      c->filterContext = ObtkHeapAlloc(s, instance->filterContextSize);
      std::memcpy(c->filterContext, instance->filterContext, instance->filterContextSize);
      c->filterContextSize = instance->filterContextSize;
    }
    c->data = source.CopyData(kObtkCopyToHandle);
    c->data = c->server->CreateData(c->data);
    c->state = kObtkStateCreated;
    return Publish(s, own);
  });
}

uint16_t OBTKUPDATE(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&] { return instance->Server().Update(); });
}

uint16_t OBTKUNLINK(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&] { return instance->Server().Unlink(); });
}

OBTKCLASS OBTKINSTANCEGETCLASS(OBTKINSTANCE instance) {
  return InstanceGuard<OBTKCLASS>(instance, nullptr, [&]() -> OBTKCLASS {
    ObtkActivate(instance);
    return instance->Server().Class();
  });
}

uint16_t OBTKCONNECTEDTOSERVER(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&] {
    ObtkActivate(instance);
    return instance->Server().Connected();
  });
}

uint16_t OBTKCOPYTOCLIPBOARD(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&] {
    ObtkActivate(instance);
    return instance->Server().CopyToClipboard();
  });
}

uint16_t OBTKREMOVEDEPENDENCYONHOST(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkRemoveDependency(instance);
    return 1;
  });
}

uint16_t OBTKSAVETOFILE(OBTKINSTANCE instance, const char* fileName) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    if (fileName == nullptr) ObtkFail(instance->session, kObtkErrCreate);
    ObtkOwner<ObtkDiskFile> file(new ObtkDiskFile(instance->session, fileName, false));
    ObtkStoreData(instance, file.object);
    return 1;
  });
}

uint32_t OBTKGETCONTEXTSIZE(OBTKINSTANCE instance) {
  return InstanceGuard<uint32_t>(instance, 0, [&]() -> uint32_t {
    ObtkSessionRec* s = instance->session;
    ObtkHandle h = instance->Server().CopyData(kObtkCopyToHandle);
    if (h == 0) return 0;
    uint32_t size = ObtkHostSize(s, instance, h);
    ObtkHostFree(s, instance, h);
    return size;
  });
}

uint16_t OBTKGETCONTEXT(OBTKINSTANCE instance, void* buffer, uint32_t size) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkSessionRec* s = instance->session;
    ObtkHandle h = instance->Server().CopyData(kObtkCopyToHandle);
    if (h == 0) return 1;
    struct Free {
      ObtkSessionRec* s;
      ObtkInstance* i;
      ObtkHandle h;
      ~Free() { ObtkHostFree(s, i, h); }
    } free{s, instance, h};
    // Never more than the copy holds, whatever the caller asks for.
    uint32_t n = size & 0xFFFF;
    uint32_t have = ObtkHostSize(s, instance, h);
    if (n > have) n = have;
    if (n == 0) return 1;
    if (buffer == nullptr) ObtkFail(s, kObtkErrGeneral);
    void* bytes = ObtkHostLock(s, instance, h);
    std::memcpy(buffer, bytes, n);
    ObtkHostUnlock(s, instance, h, 0);
    return 1;
  });
}

uint32_t OBTKGETFILTERCONTEXTSIZE(OBTKINSTANCE instance) {
  return InstanceGuard<uint32_t>(instance, 0, [&]() -> uint32_t { return instance->filterContextSize; });
}

uint16_t OBTKGETFILTERCONTEXT(OBTKINSTANCE instance, void* buffer, uint32_t size) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    uint32_t n = size < instance->filterContextSize ? size : instance->filterContextSize;
    if (n == 0) return 1;
    if (buffer == nullptr) ObtkFail(instance->session, kObtkErrGeneral);
    std::memcpy(buffer, instance->filterContext, n);
    return 1;
  });
}

void* OBTKEXTRALOCK(OBTKINSTANCE instance) {
  return InstanceGuard<void*>(instance, nullptr, [&] { return instance->extra; });
}

uint16_t OBTKEXTRAUNLOCK(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [] { return uint16_t{1}; });
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

namespace {

bool OwnProperty(ObtkInstance* i, ObtkPropRecord& r, bool set) {
  ObtkSessionRec* s = i->session;
  bool live = i->state == kObtkStateActive || i->state == kObtkStateOpen;
  switch (r.id) {
    case kObtkPropValue23:
      if (set || live) return false;
      r.value = i->value23;
      return true;
    case kObtkPropValue30:
      if (set || live) return false;
      r.value = i->value30;
      return true;
    case kObtkPropText: {
      char* p = static_cast<char*>(ObtkNear(s, r.value));
      if (set)
        i->text.assign(p, strnlen(p, 0xFFFF));
      else
        ObtkCopyName(p, i->text);
      return true;
    }
    case kObtkPropRectangle: {
      void* p = ObtkNear(s, r.value);
      if (set)
        std::memcpy(&i->rect, p, sizeof i->rect);
      else
        std::memcpy(p, &i->rect, sizeof i->rect);
      return true;
    }
    case kObtkPropScaling: {
      void* p = ObtkNear(s, r.value);
      ObtkRect16 rc;
      if (set) {
        std::memcpy(&rc, p, sizeof rc);
        i->scaleX = static_cast<uint16_t>(std::abs(rc.right - rc.left));
        i->scaleY = static_cast<uint16_t>(std::abs(rc.bottom - rc.top));
      } else {
        rc = {0, 0, static_cast<int16_t>(i->scaleX), static_cast<int16_t>(i->scaleY)};
        std::memcpy(p, &rc, sizeof rc);
      }
      return true;
    }
    case kObtkPropPoint: {
      void* p = ObtkNear(s, r.value);
      if (set)
        std::memcpy(&i->point, p, sizeof i->point);
      else
        std::memcpy(p, &i->point, sizeof i->point);
      return true;
    }
    case kObtkPropBackground:
      if (set)
        i->background = r.value;
      else
        r.value = i->background;
      return true;
    case kObtkPropReferenceDc:
    case kObtkPropDrawingDc:
    case kObtkPropDeviceWord3:
    case kObtkPropDeviceWord4:
    case kObtkPropWindow: {
      uint16_t& word = i->device[r.id - kObtkPropReferenceDc];
      if (set)
        word = static_cast<uint16_t>(r.value & 0xFFFF);
      else
        r.value = word;
      return true;
    }
    case kObtkPropAccepted:
      return true;
    case kObtkPropLink: {
      auto* v = static_cast<ObtkLinkValue*>(ObtkNear(s, r.value));
      if (set) {
        i->linkValue = v->number;
        if (v->text1 != nullptr) i->linkText1.assign(v->text1, strnlen(v->text1, 0xFFFF));
        if (v->text2 != nullptr) i->linkText2.assign(v->text2, strnlen(v->text2, 0xFFFF));
      } else {
        v->number = i->linkValue;
        if (v->text1 != nullptr) ObtkCopyName(v->text1, i->linkText1);
        if (v->text2 != nullptr) ObtkCopyName(v->text2, i->linkText2);
      }
      return true;
    }
    case kObtkPropPictureFlag:
      if (set)
        i->pictureFlag = static_cast<uint16_t>(r.value & 0xFFFF);
      else
        r.value = i->pictureFlag;
      return true;
    case kObtkPropPrintFlag:
      if (set)
        i->printFlag = static_cast<uint16_t>(r.value & 0xFFFF);
      else
        r.value = i->printFlag;
      return true;
    default:
      return false;
  }
}

uint16_t InstanceProperties(OBTKINSTANCE instance, ObtkPropRecord* list, bool set) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t { return ObtkInstanceProperties(instance, list, set); });
}

}  // namespace

uint16_t ObtkInstanceProperties(ObtkInstance* instance, ObtkPropRecord* list, bool set) {
  return ObtkDispatchProperties(
      list,
      [&](ObtkPropRecord& r) -> uint16_t {
        // A server kind may answer an id of its own first (an OLE 1
        // object's link update option), and follow up on a common one.
        if (instance->server) {
          if (uint16_t own = instance->server->OwnProperty(r, set)) return own;
        }
        if (!OwnProperty(instance, r, set)) return kObtkNotHandled;
        if (instance->server) instance->server->AfterOwnProperty(r, set);
        return kObtkHandled;
      },
      [&](ObtkPropRecord* l) {
        ObtkActivate(instance);
        if (set)
          instance->Server().SetProperties(l);
        else
          instance->Server().GetProperties(l);
      });
}

uint16_t OBTKINSTANCEPROPERTY(OBTKINSTANCE instance, ObtkPropRecord* list) {
  return InstanceProperties(instance, list, false);
}

uint16_t OBTKINSTANCEPROPERTYSET(OBTKINSTANCE instance, ObtkPropRecord* list) {
  return InstanceProperties(instance, list, true);
}

int32_t OBTKGETINSTANCELONGPROPERTY(OBTKINSTANCE instance, ObtkPropertyId id) {
  ObtkPropRecord list[2] = {{id, 0, 0, 0}, {0, 0, 0, 0}};
  OBTKINSTANCEPROPERTY(instance, list);
  return list[0].status == kObtkHandled ? static_cast<int32_t>(list[0].value) : -1;
}

uint16_t OBTKSETINSTANCELONGPROPERTY(OBTKINSTANCE instance, ObtkPropertyId id, uint32_t value) {
  ObtkPropRecord list[2] = {{id, 0, 0, value}, {0, 0, 0, 0}};
  return OBTKINSTANCEPROPERTYSET(instance, list);
}

// ---------------------------------------------------------------------------
// Storage entries
// ---------------------------------------------------------------------------

uint16_t OBTKSAVETOBENTO(OBTKINSTANCE instance, void* container, void* object) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkSaveToBento(instance, container, object);
    return 1;
  });
}

uint16_t OBTKSAVEDATATOSCRIBO30STREAM(OBTKINSTANCE instance) {
  return InstanceGuard<uint16_t>(instance, 0, [&]() -> uint16_t {
    ObtkRemoveDependency(instance);
    ObtkOwner<ObtkHostFile> file(new ObtkHostFile(instance->session, 2, instance));
    ObtkStoreData(instance, file.object);
    return 1;
  });
}
