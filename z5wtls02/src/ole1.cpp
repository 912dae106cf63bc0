// OLE 1 client objects: the server kind behind an instance of an OLE 1
// class, driving one object of the client library; the client and stream
// callbacks the library calls back; the waits a busy server imposes; and
// which classes accept the clipboard.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/ole.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "tls.h"

namespace {

// Loading, creating and the clipboard checks ask for this protocol first. The static one is for
// pictures with no server behind them: Load falls back to it, and Unlink converts to it.
constexpr char kProtocol[] = "StdFileEditing";
constexpr char kStaticProtocol[] = "Static";
constexpr char kLinkPrefix[] = "LinkPrfx";
constexpr char kUnlinkPrefix[] = "UnlinkPrfx";
constexpr char kNativeFormat[] = "Native";
// An object that cannot tell its size is taken as three inches square.
constexpr int16_t kUnknownSize = 4320;
// HIMETRIC (hundredths of a millimetre) to twips.
constexpr int32_t kTwipsPerInch = 1440, kHimetricPerInch = 2540;
// Link update options as the host numbers them (property 0xF010).
constexpr uint32_t kHostUpdateAlways = 2, kHostUpdateOnSave = 1, kHostUpdateOnCall = 0;
// OwnProperty answers this for an update option outside the three known ones; its 0 means that the
// property is not one of its own.
constexpr uint16_t kStatusRefused = 5;
constexpr ObtkPropertyId kPropLinkUpdate = 0xF010;

// The client structure the library sees: the session's client table, then
// the instance it belongs to.
struct ObtkOle1Client : OLECLIENT {
  // ClientCallback gets back to the instance through this. The record can outlive the instance, so
  // the pointer is checked with ObtkIsLiveInstance before it is followed.
  ObtkInstance* instance;
};

// A stream record over one of the instance's storages, made for one load
// or save.
struct ObtkOle1StreamRecord : OLESTREAM {
  // Borrowed, not owned: the record lives on the stack of Load or CopyData, and the callbacks cast
  // the library's stream pointer back to reach the storage.
  ObtkStorage* storage;
};

// The defaults leave the choice of picture to the library; the format counts only together with
// olerender_format.
struct Render {
  OLEOPT_RENDER option = olerender_draw;
  OLECLIPFORMAT format = 0;
};

// With a format text, the picture is asked for in that format.
Render RenderFor(const char* textB) {
  Render r;
  if (textB == nullptr || *textB == '\0') return r;
  // Any text other than the two bitmap names ends as a metafile picture, so "CF_TEXT" gives
  // CF_METAFILEPICT just as "CF_METAFILEPICT" does.
  r.option = olerender_format;
  if (std::strcmp(textB, "CF_BITMAP") == 0)
    r.format = CF_BITMAP;
  else if (std::strcmp(textB, "CF_DIB") == 0)
    r.format = CF_DIB;
  else
    r.format = CF_METAFILEPICT;
  return r;
}

// One step of a wait: the host's wait step lets the messages through (its
// answer says nothing about the wait); a host without one has its idle
// routine do it.
void CallWaitStep(ObtkInstance* i) {
  ObtkSessionRec* s = i->session;
  // Both routines are called through the same type, with the instance as the only argument. With
  // neither set this returns at once and the caller's loop just asks the library again.
  void* step = s->Routine(kObtkRoutineWaitStep);
  if (step == nullptr) step = s->Routine(kObtkRoutineIdle);
  if (step != nullptr) reinterpret_cast<ObtkIdleRoutine>(step)(i);
}

// CreateData makes the client record, Activate or Load makes the object with it, Terminate lets
// the object go and DestroyData frees the record. That order matters, because the library calls
// back through the record for as long as it holds the object.
struct ObtkOle1Server : ObtkServer {
  // Null before activation and after a successful Terminate. The creating methods set it before
  // they wait on the status, so that an object whose creation failed late can still be released.
  LPOLEOBJECT object = nullptr;
  // Owned here, yet handed to the library with each creation call, so it may be freed only once no
  // object uses it.
  ObtkOle1Client* client = nullptr;
  // Starts at 1 and goes up with each change, save or rename the library reports. A value still at
  // 1 tells ClientCallback that nothing was reported, and GetProperties hands the count out.
  uint32_t changes = 1;

  using ObtkServer::ObtkServer;
  ~ObtkOle1Server() override {
    // The record goes with the server part only when no object of the
    // library can still call back through it.
    if (object == nullptr) delete client;
  }

  ObtkSessionRec* S() const { return instance->session; }
  LHCLIENTDOC Document() const { return static_cast<LHCLIENTDOC>(instance->linkValue); }
  const char* Name() const { return instance->text.c_str(); }

  // For methods that need an object: they can use the result unchecked, because a missing object
  // ends in a failure here.
  LPOLEOBJECT Object() {
    if (object == nullptr) ObtkFail(S(), kObtkErrGeneral);
    return object;
  }

  // Waits for a call that left work for the server, then turns its status
  // into a failure unless only the status is wanted.
  OLESTATUS Wait(LPOLEOBJECT o, OLESTATUS st, bool statusOnly = false) {
    // Without an object there is nothing to query, so the status goes straight to the check below,
    // where OLE_WAIT_FOR_RELEASE itself counts as success.
    if (st == OLE_WAIT_FOR_RELEASE && o != nullptr) {
      ObtkTellHost(instance, kObtkRequestWaitBegins, 0, 0);
      while (OleQueryReleaseStatus(o) == OLE_BUSY) CallWaitStep(instance);
      // The first status said only that work was pending; the real outcome is known once the
      // object is released, and it replaces st. If the query ends in something other than OLE_OK,
      // the pending status stays.
      if (OleQueryReleaseStatus(o) == OLE_OK) st = OleQueryReleaseError(o);
      ObtkTellHost(instance, kObtkRequestWaitEnded, 0, 0);
    }
    // Used where a refusal must not stop the caller, as when closing before a release or setting
    // window titles.
    if (!statusOnly) {
      if (uint16_t e = ObtkOleError(st)) ObtkFail(S(), e);
    }
    return st;
  }

  // OleGetData, waiting while the server is busy.
  OLESTATUS GetData(OLECLIPFORMAT format, HANDLE* out) {
    // The status goes back unconverted, since callers must see OLE_WARN_DELETE_DATA: it tells them
    // that the handle is theirs to free.
    OLESTATUS st = OleGetData(Object(), format, out);
    if (st == OLE_BUSY) {
      ObtkTellHost(instance, kObtkRequestWaitBegins, 0, 0);
      while (st == OLE_BUSY) {
        CallWaitStep(instance);
        st = OleGetData(object, format, out);
      }
      ObtkTellHost(instance, kObtkRequestWaitEnded, 0, 0);
    }
    return st;
  }

  ObtkOle1StreamRecord StreamOn(ObtkStorage* st) {
    ObtkOle1StreamRecord r{};
    // Only a pointer to the session's table is stored, so ObtkOle1Tables must have filled that
    // table before the library uses the record.
    r.lpstbl = &S()->streamTable;
    r.storage = st;
    return r;
  }

  // Lets go of an object: closes it when the server has it open (a busy
  // answer is not waited for), then releases it.
  void LetGo(LPOLEOBJECT o) {
    // The object is a parameter because Activate and Unlink drop an old object while a newer one
    // is taking its place. The close is only a courtesy to the server, so its status is ignored.
    if (OleQueryOpen(o) == OLE_OK) {
      OLESTATUS st = OleClose(o);
      if (st != OLE_BUSY) Wait(o, st, true);
    }
    OLESTATUS st = OleRelease(o);
    // Here busy is a failure: the object still exists, and callers must not forget it or free the
    // client record.
    if (st == OLE_BUSY) ObtkFail(S(), kObtkErrBusy);
    Wait(o, st);
  }

  ObtkHandle CreateData(ObtkHandle data) override {
    // Made once and then kept, so Activate can call this again when no record exists yet. The data
    // handle passes through untouched.
    if (client == nullptr) {
      client = new (std::nothrow) ObtkOle1Client;
      if (client == nullptr) ObtkFail(S(), kObtkErrMemory);
      client->lpvtbl = &S()->clientTable;
      client->instance = instance;
    }
    return data;
  }

  void Load() {
    ObtkStorage* st = instance->storage;
    if (st == nullptr) ObtkFail(S(), kObtkErrOpen);
    // Closes the storage on every way out, including a failure thrown by Wait. Failures of the
    // close are swallowed, because a destructor that throws during unwinding would end the
    // program.
    struct CloseAfter {
      ObtkStorage* st;
      ~CloseAfter() {
        try {
          st->Close();
        } catch (const ObtkFailure&) {
        }
      }
    } closeAfter{st};
    st->Open(kObtkOpenRead);
    ObtkOle1StreamRecord record = StreamOn(st);
    LPOLEOBJECT made = nullptr;
    OLESTATUS status = OleLoadFromStream(&record, kProtocol, client, Document(), Name(), &made);
    if (status == OLE_ERROR_PROTOCOL) {
      // A picture only: it is loaded as one.
      st->Close();
      // The first attempt has already read from the stream, so the storage is closed and opened
      // again before the second one.
      st->Open(kObtkOpenRead);
      made = nullptr;
      status = OleLoadFromStream(&record, kStaticProtocol, client, Document(), Name(), &made);
    }
    object = made;
    Wait(made, status);
  }

  void Activate(uint16_t) override {
    // The creation calls below hand the record to the library, so it has to exist first.
    if (client == nullptr) CreateData(0);
    ObtkInstance& i = *instance;
    Render render;
    // Only the two link kinds honour the wanted format; the other kinds keep olerender_draw.
    if (i.creationKind == kObtkCreateLinkClipboard || i.creationKind == kObtkCreateNewLink)
      render = RenderFor(i.clipB.c_str());
    LPOLEOBJECT made = nullptr;
    switch (i.creationKind) {
      case kObtkCreateNew: {
        if (i.cls == nullptr) ObtkFail(S(), kObtkErrNoClass);
        OLESTATUS st =
            OleCreate(kProtocol, client, i.cls->name.c_str(), Document(), Name(), &made, render.option, render.format);
        // Stored before Wait, which may throw: Terminate or DestroyData then still finds the
        // object and releases it. The other cases keep the same order.
        object = made;
        Wait(made, st);
        break;
      }
      case kObtkCreateFile: {
        if (i.cls == nullptr) ObtkFail(S(), kObtkErrNoClass);
        // Only a storage that has a file name can serve here; one without ends in the same failure
        // as no storage at all.
        const char* file = i.storage != nullptr ? i.storage->FileName() : nullptr;
        if (file == nullptr) ObtkFail(S(), kObtkErrOpen);
        OLESTATUS st = OleCreateFromFile(kProtocol, client, i.cls->name.c_str(), file, Document(), Name(), &made,
                                         render.option, render.format);
        object = made;
        Wait(made, st);
        break;
      }
      case kObtkCreateBento:
      case kObtkCreateStream:
      case kObtkCreateOleStream:
        Load();
        // The other two kinds keep their storage after the load.
        if (i.creationKind == kObtkCreateOleStream) {
          // The host's stream serves the one load only.
          ObtkReleaseStorage(i.storage);
          i.storage = nullptr;
        }
        break;
      case kObtkCreateClipboard: {
        OLESTATUS st = OleCreateFromClip(kProtocol, client, Document(), Name(), &made, render.option, render.format);
        object = made;
        Wait(made, st);
        LONG type = 0;
        // If the type cannot be read, the object is kept as it came.
        if (OleQueryType(made, &type) == OLE_OK && type == OT_LINK) {
          // Only a link was there: the object becomes an embedded copy.
          std::string linkName = std::string(kLinkPrefix) + i.text;
          // The link gives up the instance's name so that the copy can take it: for an instance
          // named "Chart" the link becomes "LinkPrfxChart" and the copy is "Chart".
          Wait(made, OleRename(made, linkName.c_str()));
          LPOLEOBJECT copy = nullptr;
          OLESTATUS cs = OleCopyFromLink(made, kProtocol, client, Document(), Name(), &copy);
          // Without a copy, the status is checked against the link instead. If it carries no
          // failure, the link stays as the instance's object.
          if (copy != nullptr) {
            Wait(copy, cs);
            LetGo(made);
            object = copy;
          } else {
            Wait(made, cs);
          }
        }
        break;
      }
      case kObtkCreateLinkClipboard: {
        OLESTATUS st =
            OleCreateLinkFromClip(kProtocol, client, Document(), Name(), &made, render.option, render.format);
        object = made;
        Wait(made, st);
        break;
      }
      case kObtkCreateNewLink: {
        OLESTATUS st = OleCreateLinkFromFile(kProtocol, client, i.createLink1.c_str(), i.createLink2.c_str(),
                                             i.createLink3.empty() ? nullptr : i.createLink3.c_str(), Document(),
                                             Name(), &made, render.option, render.format);
        object = made;
        Wait(made, st);
        Wait(made, OleReconnect(made));
        RECT bounds{};
        // The bounds themselves are not used; the query makes the activation fail for a link that
        // cannot give them. Unlike in Size, OLE_ERROR_BLANK is a failure here, as it goes through
        // Wait.
        Wait(made, OleQueryBounds(made, &bounds));
        break;
      }
      default:
        ObtkFail(S(), kObtkErrGeneral);
    }
    // Catches a creation whose status was good but which delivered no object.
    if (object == nullptr) ObtkFail(S(), kObtkErrGeneral);
    LONG type = 0;
    // The status is not looked at: after a failed query type stays 0, which is none of the
    // library's object types, so both tests below are skipped.
    OleQueryType(object, &type);
    // The host asked for a link, so an embedded object is refused rather than passed off as one.
    if ((i.creationKind == kObtkCreateLinkClipboard || i.creationKind == kObtkCreateNewLink) && type == OT_EMBEDDED)
      ObtkFail(S(), kObtkErrGeneral);
    if ((!i.linkText1.empty() || !i.linkText2.empty()) && type == OT_EMBEDDED)
      Wait(object, OleSetHostNames(object, i.linkText2.c_str(), i.linkText1.c_str()), true);
    // This has to come after the creation, which still needs the name of the class asked for. From
    // here on the instance carries the common OLE 1 class, and Class finds the real one by asking
    // the object.
    ObtkClassOrFilter* internal = ObtkFindByName(S(), kObtkOle1ClassName);
    if (internal == nullptr || internal->Kind() != kObtkKindClass) ObtkFail(S(), kObtkErrNoClass);
    i.cls = static_cast<ObtkClass*>(internal);
  }

  ObtkRect16 Size() override {
    RECT bounds{};
    OLESTATUS st = OleQueryBounds(Object(), &bounds);
    // Checked before Wait, which would turn the blank status into a general failure.
    if (st == OLE_ERROR_BLANK) return {0, 0, kUnknownSize, kUnknownSize};
    Wait(object, st);
    // Takes the size without its sign, since HIMETRIC bounds usually have top above bottom.
    // Multiplying first keeps the fraction: 1000 * 1440 / 2540 gives 566, while dividing first
    // would give 0. One inch, 2540, gives 1440.
    auto twips = [](int32_t extent) {
      int32_t e = extent < 0 ? -extent : extent;
      return static_cast<int16_t>(e * kTwipsPerInch / kHimetricPerInch);
    };
    return {0, 0, twips(bounds.right - bounds.left), twips(bounds.bottom - bounds.top)};
  }

  void Paint(const ObtkRect16&, uint16_t phase) override {
    // The whole picture is drawn in phase 1, so the phases before and after it have nothing to do.
    if (phase != 1) return;
    ObtkInstance& i = *instance;
    HDC dc = i.device[1];
    int saved = SaveDC(dc);
    const ObtkRect16& r = i.rect;
    // The instance's rectangle may run right to left or bottom to top, while the clip is given
    // with ordered edges. The drawn area below keeps its direction.
    IntersectClipRect(dc, std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                      std::max(r.top, r.bottom));
    ObtkRect16 a = ObtkDrawnArea(&i);
    RECT drawn{a.left, a.top, a.right, a.bottom};
    // ObtkPaint returns at once while this is set, so a repaint asked for during OleDraw does not
    // enter the library again.
    i.busy = 1;
    OLESTATUS st = OleDraw(Object(), dc, &drawn, nullptr, i.device[2]);
    i.busy = 0;
    RestoreDC(dc, saved);
    // Comes after RestoreDC, so a failure thrown here leaves the context restored. A blank object
    // draws nothing and is not an error.
    if (st != OLE_ERROR_BLANK) Wait(object, st);
  }

  ObtkHandle CopyData(uint16_t code) override {
    if (code != kObtkCopyToTarget && code != 2) return 0;
    ObtkStorage* target = instance->target;
    if (target == nullptr) ObtkFail(S(), kObtkErrWrite);
    LPOLEOBJECT o = Object();
    target->Open(kObtkOpenWrite);
    ObtkOle1StreamRecord record = StreamOn(target);
    OLESTATUS st = OleSaveToStream(o, &record);
    // Closed before the status is checked, so that a failed save does not leave the target open.
    target->Close();
    Wait(o, st);
    return 0;
  }

  void GetProperties(ObtkPropRecord* list) override {
    // The list ends at the record whose id is 0. Each record before it gets a status, so the
    // caller can tell which ones were answered.
    for (ObtkPropRecord* r = list; r->id != 0; ++r) {
      if (r->id == kObtkPropValue23) {
        r->value = changes;
        r->status = kObtkHandled;
      } else {
        r->status = kObtkNotHandled;
      }
    }
  }

  void SetProperties(ObtkPropRecord* list) override {
    // Nothing can be set this way; the link update option goes through OwnProperty.
    for (ObtkPropRecord* r = list; r->id != 0; ++r) r->status = kObtkNotHandled;
  }

  void Open(uint16_t word1, uint16_t verb) override {
    if (word1 != 0) return;
    ObtkRect16 a = ObtkDrawnArea(instance);
    RECT bounds{a.left, a.top, a.right, a.bottom};
    LPOLEOBJECT o = Object();
    // The two TRUE values ask the server to show its window and take the focus. The bounds are the
    // drawn area, not the clipping rectangle.
    Wait(o, OleActivate(o, verb, TRUE, TRUE, instance->device[4], &bounds));
  }

  int32_t Message(const MSG&) override { return 0; }

  void Close() override {
    LPOLEOBJECT o = Object();
    // An object the server does not have open needs no close, and asking for one could bring back
    // an error status.
    if (OleQueryOpen(o) == OLE_OK) Wait(o, OleClose(o));
  }

  void Terminate() override {
    if (object == nullptr) return;
    LPOLEOBJECT o = object;
    LetGo(o);
    // Cleared only after LetGo succeeded. If it throws, the object stays recorded and DestroyData
    // tries once more.
    object = nullptr;
  }

  void DestroyData() override {
    if (object != nullptr) {
      // Still held (a terminate that failed): let go now, so that the
      // library keeps no reference to the client record freed below.
      try {
        LetGo(object);
        object = nullptr;
      } catch (const ObtkFailure&) {
        return;  // the record is kept for the library's last calls
      }
    }
    // Reached only when no object is held, so the library has nothing left to call back through
    // this record.
    delete client;
    client = nullptr;
  }

  uint16_t Update() override {
    LPOLEOBJECT o = Object();
    Wait(o, OleUpdate(o));
    return 1;
  }

  uint16_t Unlink() override {
    LPOLEOBJECT o = Object();
    // The old object is renamed first so that the static one can take the instance's name: "Chart"
    // becomes "UnlinkPrfxChart".
    std::string name = std::string(kUnlinkPrefix) + instance->text;
    Wait(o, OleRename(o, name.c_str()));
    LPOLEOBJECT made = nullptr;
    OLESTATUS st = OleObjectConvert(o, kStaticProtocol, client, Document(), Name(), &made);
    // Nothing was made: the status decides the failure, with a general one if it carries none. The
    // old object stays in place, under its new name.
    if (made == nullptr) {
      Wait(o, st);
      ObtkFail(S(), kObtkErrGeneral);
    }
    Wait(made, st);
    LetGo(o);
    object = made;
    return 1;
  }

  uint16_t CopyToClipboard() override {
    LPOLEOBJECT o = Object();
    Wait(o, OleCopyToClipboard(o));
    return 1;
  }

  std::unique_ptr<ObtkServer> DuplicateFor(ObtkInstance* copy) override {
    auto d = std::make_unique<ObtkOle1Server>(copy);
    // The count carries over, so the duplicate reports the same value as its source. The object
    // and the client record do not; the duplicate makes its own.
    d->changes = changes;
    return d;
  }

  void SaveToStorage(ObtkStorage* to) override {
    // Makes sure an object exists before its data is asked for.
    ObtkActivate(instance);
    // Registering a name that is already known returns the same number, so doing it at each save
    // costs nothing.
    UINT native = RegisterClipboardFormat(kNativeFormat);
    if (native == 0) ObtkFail(S(), kObtkErrMemory);
    HANDLE data = 0;
    OLESTATUS st = GetData(native, &data);
    Wait(object, st);
    if (data == 0) ObtkFail(S(), kObtkErrGeneral);
    // OLE_WARN_DELETE_DATA means the caller owns the handle; with any other status it belongs to
    // the library and must not be freed here.
    struct FreeAfter {
      HANDLE h;
      bool owned;
      ~FreeAfter() {
        if (owned) GlobalFree(h);
      }
    } freeAfter{data, st == OLE_WARN_DELETE_DATA};
    // This is the size of the memory block, which can be a little larger than the data the server
    // put in it; all of it is written.
    DWORD size = GlobalSize(data);
    const void* bytes = GlobalLock(data);
    // Declared after freeAfter and therefore destroyed before it, so the block is unlocked before
    // it is freed.
    struct UnlockAfter {
      HANDLE h;
      ~UnlockAfter() { GlobalUnlock(h); }
    } unlockAfter{data};
    if (bytes == nullptr) ObtkFail(S(), kObtkErrMemory);
    to->Open(kObtkOpenWrite);
    to->Write(bytes, size);
    to->Close();
  }

  ObtkClass* Class() override {
    // Before activation the instance still carries the class it was given. Later the answer comes
    // from the object, and null means that it could not be determined.
    if (object == nullptr) return instance->cls;
    LONG type = 0;
    if (OleQueryType(object, &type) != OLE_OK) return nullptr;
    UINT format;
    if (type == OT_EMBEDDED)
      format = S()->linkFormats[0];
    else if (type == OT_LINK)
      format = S()->linkFormats[1];
    else
      return nullptr;
    HANDLE data = 0;
    OLESTATUS st = GetData(format, &data);
    if (data == 0 || (st != OLE_OK && st != OLE_WARN_DELETE_DATA)) return nullptr;
    std::string name;
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      // The link data starts with the class name, ended by a zero byte, so "Chart", zero, "file"
      // gives "Chart". The block's size bounds the search if no zero byte is found.
      name.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
    // The name has been copied and the block unlocked by now, so it can go.
    if (st == OLE_WARN_DELETE_DATA) GlobalFree(data);
    ObtkClassOrFilter* e = ObtkFindByName(S(), name);
    // The kind is checked before the cast, and a class of that name that is not an OLE 1 class
    // does not count.
    if (e == nullptr || e->Kind() != kObtkKindClass || !static_cast<ObtkClass*>(e)->IsOle1()) return nullptr;
    return static_cast<ObtkClass*>(e);
  }

  // Answers 0 when there is no object instead of failing as Object would.
  uint16_t Connected() override { return object != nullptr && OleQueryOpen(object) == OLE_OK ? 1 : 0; }

  uint16_t OwnProperty(ObtkPropRecord& r, bool set) override {
    if (r.id != kPropLinkUpdate) return 0;
    ObtkActivate(instance);
    LPOLEOBJECT o = Object();
    if (set) {
      OLEOPT_UPDATE option;
      switch (r.value) {
        case kHostUpdateAlways: option = oleupdate_always; break;
        case kHostUpdateOnSave: option = oleupdate_onsave; break;
        case kHostUpdateOnCall: option = oleupdate_oncall; break;
        // An unknown option is refused before anything is asked of the library, so the link keeps
        // the option it had.
        default: return kStatusRefused;
      }
      Wait(o, OleSetLinkUpdateOptions(o, option));
    } else {
      OLEOPT_UPDATE option = 0;
      Wait(o, OleGetLinkUpdateOptions(o, &option));
      r.value = static_cast<uint32_t>(option);
    }
    return kObtkHandled;
  }

  void AfterOwnProperty(ObtkPropRecord& r, bool set) override {
    // Without an object there is nothing to do yet: Activate passes the names on when it makes
    // one.
    if (!set || r.id != kObtkPropLink || object == nullptr) return;
    LONG type = 0;
    if (OleQueryType(object, &type) != OLE_OK || type != OT_EMBEDDED) return;
    // The names are the server's window title: a refusal is no failure of
    // the property.
    Wait(object, OleSetHostNames(object, instance->linkText2.c_str(), instance->linkText1.c_str()), true);
  }
};

ObtkOle1Server* Ole1ServerOf(ObtkInstance* i) {
  // Null for a missing instance, a missing server or a server of another kind, so callers must
  // check.
  return i != nullptr ? dynamic_cast<ObtkOle1Server*>(i->server.get()) : nullptr;
}

// Every callback has a frame of its own: a failure inside one is the
// callback's answer and never unwinds the call the library is in.
int ClientCallback(LPOLECLIENT c, OLE_NOTIFICATION notification, LPOLEOBJECT) {
  auto* record = static_cast<ObtkOle1Client*>(c);
  if (record == nullptr || !ObtkIsLiveInstance(record->instance)) return 1;
  ObtkInstance* i = record->instance;
  try {
    ObtkOle1Server* server = Ole1ServerOf(i);
    switch (notification) {
      case OLE_CHANGED:
      case OLE_SAVED:
      case OLE_RENAMED: {
        // Counted before the host is told, so that a repaint done during the request already sees
        // the new value.
        if (server != nullptr) ++server->changes;
        // A local whose address goes to the host, so it is good only for the length of that call.
        ObtkRect16 area = ObtkDrawnArea(i);
        ObtkTellHost(i, kObtkRequestRepaint, 0, reinterpret_cast<intptr_t>(&area));
        break;
      }
      case OLE_CLOSED:
        // A new object closed with the count still at 1 was never changed, saved or renamed. One
        // reported save makes it 2, and the host is told of a changed close instead.
        if (i->creationKind == kObtkCreateNew && server != nullptr && server->changes == 1) {
          ObtkTellHost(i, kObtkRequestClosedNew, 0, 0);
        } else {
          i->state = kObtkStateActive;
          ObtkTellHost(i, kObtkRequestClosedChanged, 0, 0);
        }
        break;
      default:
        break;
    }
  } catch (...) {
  }
  return 1;
}

DWORD StreamGet(LPOLESTREAM stream, void* buffer, DWORD count) {
  auto* record = static_cast<ObtkOle1StreamRecord*>(stream);
  // -1 reports a failure, which keeps it apart from 0, no bytes read.
  if (record == nullptr || record->storage == nullptr || buffer == nullptr) return static_cast<DWORD>(-1);
  try {
    uint32_t n = record->storage->Read(buffer, count);
    // An answer larger than the request counts as nothing read, so the library is never told of
    // more bytes than its buffer holds.
    return n > count ? 0 : n;
  } catch (...) {
    return static_cast<DWORD>(-1);
  }
}

DWORD StreamPut(LPOLESTREAM stream, const void* buffer, DWORD count) {
  auto* record = static_cast<ObtkOle1StreamRecord*>(stream);
  if (record == nullptr || record->storage == nullptr || buffer == nullptr) return 0;
  try {
    record->storage->Write(buffer, count);
    // Success is always the full count and failure always 0; there is no partial write.
    return count;
  } catch (...) {
    return 0;
  }
}

}  // namespace

uint16_t ObtkOleError(OLESTATUS status) {
  switch (status) {
    case OLE_OK:
    case OLE_WAIT_FOR_RELEASE:
    // Pending work and data the caller must free are successes, so Wait lets both pass. GetData's
    // callers look at the status themselves to learn who owns the handle.
    case OLE_WARN_DELETE_DATA:
      return kObtkErrNone;
    case OLE_BUSY:
      return kObtkErrBusy;
    case OLE_ERROR_MEMORY:
    case OLE_ERROR_ADDRESS:
    case OLE_ERROR_HANDLE:
      return kObtkErrMemory;
    case OLE_ERROR_STREAM:
    case OLE_ERROR_DRIVE:
    case OLE_ERROR_NETWORK:
    case OLE_ERROR_TEMPLATE:
      return kObtkErrOpen;
    case OLE_ERROR_DRAW:
    case OLE_ERROR_METAFILE:
    case OLE_ERROR_SIZE:
    case OLE_ERROR_REQUEST_NATIVE:
    case OLE_ERROR_REQUEST_PICT:
      return kObtkErrDrawing;
    case OLE_ERROR_ABORT:
      return kObtkErrAbort;
    case OLE_ERROR_FORMAT:
    case OLE_ERROR_OBJECT:
    case OLE_ERROR_DATATYPE:
    case OLE_ERROR_ADVISE_PICT:
    case OLE_ERROR_SETDATA_FORMAT:
    case OLE_ERROR_STATIC_FROM_OTHER_OS:
      return kObtkErrFormat;
    case OLE_ERROR_PROTOCOL:
    case OLE_ERROR_NOT_OPEN:
      return kObtkErrOle;
    case OLE_ERROR_CLASS:
      return kObtkErrNoClass;
    default:
      // OLE_ERROR_BLANK ends here too, which is why Size and Paint test for it before they call
      // Wait.
      return kObtkErrGeneral;
  }
}

void ObtkOle1Tables(ObtkSessionRec* s) {
  // Client and stream records only point to these tables, so this must run before any record
  // reaches the library.
  s->clientTable.CallBack = &ClientCallback;
  s->streamTable.Get = &StreamGet;
  s->streamTable.Put = &StreamPut;
}

std::unique_ptr<ObtkServer> ObtkOle1Class::MakeServer(ObtkInstance* instance) {
  return std::make_unique<ObtkOle1Server>(instance);
}

bool ObtkOle1Class::Accepts(int kind, const char* textA, const char* textB) {
  // The common class that Activate gives its instances is never offered for the clipboard itself.
  if (ObtkSameName(name, kObtkOle1ClassName)) return false;
  // A missing or empty format name is no restriction; otherwise it must be one of the three OLE 1
  // clipboard formats.
  if (textA != nullptr && *textA != '\0' && !ObtkSameName(textA, "Native") && !ObtkSameName(textA, "OwnerLink") &&
      !ObtkSameName(textA, "ObjectLink"))
    return false;
  Render r = RenderFor(textB);
  // The query uses the same protocol as the creation in Activate, so a yes here speaks for that
  // call.
  if (kind == kObtkCreateClipboard) return OleQueryCreateFromClip(kProtocol, r.option, r.format) == OLE_OK;
  if (kind == kObtkCreateLinkClipboard) return OleQueryLinkFromClip(kProtocol, r.option, r.format) == OLE_OK;
  return false;
}
