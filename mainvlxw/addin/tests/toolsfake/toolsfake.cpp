// The tests' tools manager (see toolsfake.h). Built twice: whole, and
// without OBTKSAVETOFILE for the binding that must refuse it.
#include "toolsfake.h"

#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Kept in the module, with the objects still alive, until it is unloaded.
struct Control : ToolsFakeControl {
  // The control owns the objects through plain pointers. They are deleted here, in
  // OBTKREALDESTROYSESSION and in OBTKDESTROYINSTANCE; the other two also take the pointers out of
  // the list, so that none is deleted twice.
  ~Control() {
    for (ToolsFakeObject* o : objects) delete o;
  }
};
// Built at the first call and shared by all entries. It outlives a session, so refusals and log
// lines set up before a load still count in it and after it.
ToolsFakeControl& C() {
  static Control control;
  return control;
}

// Only the address of g_session matters to a caller: it is the session handle, the same one for
// each session created.
struct FakeSession {
  int open = 0;
} g_session;

// A class handle is a pointer to one of these; the index leads to the name and description in the
// control's classes, which a test may change.
struct FakeClass {
  int index;
};
FakeClass g_classes[8] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};

// Far references as the manager makes them; a number no pointer was given
// for stands for itself, so that a test may hand over handles of its own.
std::vector<const void*> g_pointers;
// The reverse of g_pointers: reference n stands for g_pointers[n - 1]. Entries are never taken
// out, so an address keeps its number as long as the module is loaded, even when a later object is
// allocated there.
std::unordered_map<const void*, uint32_t> g_refs;

// The pointer is stored before the size is taken, so the first one gets 1, the second 2, and 0 is
// left for null. Asking again for a known pointer gives the same number.
uint32_t refOf(const void* p) {
  if (p == nullptr) return 0;
  auto it = g_refs.find(p);
  if (it != g_refs.end()) return it->second;
  g_pointers.push_back(p);
  const auto ref = static_cast<uint32_t>(g_pointers.size());
  g_refs.emplace(p, ref);
  return ref;
}

// The way back from refOf. With three pointers known, 2 gives the second of them, while 500 comes
// back as a pointer of value 500, which must not be followed.
void* nearOf(uint32_t ref) {
  if (ref == 0) return nullptr;
  if (ref <= g_pointers.size()) return const_cast<void*>(g_pointers[ref - 1]);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(ref));
}

// Looked up at each call, so a name put into the set takes effect at once and until it is removed.
// The refused call is still logged.
bool refused(const char* entry) { return C().refuse.count(entry) != 0; }

// Each line begins with the entry's name, and a blank ends the name where arguments follow; the
// tests cut the lines there.
void log(const std::string& line) { C().calls.push_back(line); }

// Compares addresses only and never follows the pointer, so a destroyed object or a made-up handle
// is answered with null.
ToolsFakeObject* live(void* p) {
  auto& v = C().objects;
  auto it = std::find(v.begin(), v.end(), static_cast<ToolsFakeObject*>(p));
  return it != v.end() ? *it : nullptr;
}

// The number the log shows for an object: its reference, or the pointer's
// value for a handle the test made up.
std::string idOf(void* p) {
  if (ToolsFakeObject* o = live(p)) return std::to_string(o->ref);
  return std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
}

// The common path of the calls on one object: log, hook, then the verdict. False means that the
// object is not alive or that the entry is refused; the object itself is not changed here.
bool objectCall(const char* entry, void* object, const std::string& more = "") {
  log(std::string(entry) + " " + idOf(object) + (more.empty() ? "" : " " + more));
  // Runs before the refusals are looked up, so a hook can refuse the very call it is told about.
  // The log line is already written, so calls made from the hook appear after it.
  if (C().onCall) C().onCall(entry, object);
  return live(object) != nullptr && !refused(entry);
}

// The common path of the creating entries. A refusal is logged but leaves no object behind; the
// onCall hook is not run here.
ToolsFakeObject* make(const char* entry, const std::string& args) {
  log(std::string(entry) + (args.empty() ? "" : " " + args));
  if (refused(entry)) return nullptr;
  auto* o = new ToolsFakeObject;
  o->made = entry;
  // Registered at birth, so OBTKFARREF later gives the same number for this pointer and a test can
  // find the object by the handle the host holds.
  o->ref = refOf(o);
  C().objects.push_back(o);
  return o;
}

// A null string shows as a dash, which is how the log tells that no format or name was given.
std::string text(const char* s) { return s != nullptr ? s : "-"; }

std::string rectText(const ObtkRect16& r) {
  char b[48];
  std::snprintf(b, sizeof b, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return b;
}

// One property of an object set: kept as given, and read through where it
// carries a pointer.
std::string setOne(ToolsFakeObject* o, uint16_t id, uint32_t value) {
  char b[96];
  // Identifiers show as four hexadecimal digits and values in decimal: 0xF019 set to 1 reads
  // F019=1. The cases below replace this where the value refers to something readable.
  std::snprintf(b, sizeof b, "%04X=%u", id, value);
  std::string shown = b;
  // Without a live object nothing is stored and no reference is followed, but the log still shows
  // the raw number.
  if (o == nullptr) return shown;
  o->values[id] = value;
  // Worked out for every value, but only the cases below may follow it. A plain number such as 1
  // would also yield a pointer, that of whatever was registered first.
  void* p = nearOf(value);
  switch (id) {
    case kObtkPropText:
      o->type = text(static_cast<const char*>(p));
      shown = "F000=" + o->type;
      break;
    case kObtkPropRectangle:
    case kObtkPropScaling:
      if (p != nullptr) {
        // F001 fills the rectangle and F005 the extent; a fitted link gets both. A null reference
        // leaves the old one in place and logs the raw 0.
        ObtkRect16& r = id == kObtkPropRectangle ? o->rectangle : o->extent;
        // Copied into the object, so a test can still read it when the caller's own rectangle is
        // gone.
        std::memcpy(&r, p, sizeof r);
        shown = std::string(id == kObtkPropRectangle ? "F001=" : "F005=") + rectText(r);
      }
      break;
    case kObtkPropPoint:
      if (p != nullptr) {
        std::memcpy(&o->point, p, sizeof o->point);
        std::snprintf(b, sizeof b, "F007=%d,%d", o->point.x, o->point.y);
        shown = b;
      }
      break;
    case kObtkPropLink:
      if (p != nullptr) {
        // The value refers to a variable holding the document number, not to the number itself: a
        // variable holding 41 is logged as F011=doc41.
        std::memcpy(&o->document, p, sizeof o->document);
        shown = "F011=doc" + std::to_string(o->document);
      }
      break;
    default:
      break;
  }
  return shown;
}

// Sets a whole list and logs it as one line. The values are stored before the refusal is looked
// at, so a refused call answers 0 and has changed the object all the same.
uint16_t setList(const char* entry, OBTKINSTANCE instance, ObtkPropRecord* list) {
  ToolsFakeObject* o = live(instance);
  std::string shown;
  // A record with id 0 ends the list; a null list counts as empty.
  for (ObtkPropRecord* r = list; r != nullptr && r->id != 0; ++r) {
    ObtkPropRecord copy;
    std::memcpy(&copy, r, sizeof copy);
    shown += (shown.empty() ? "" : " ") + setOne(o, copy.id, copy.value);
  }
  log(std::string(entry) + " " + idOf(instance) + " " + shown);
  // As in objectCall, the hook comes before the refusal is looked up. A test counts the calls here
  // and refuses just the second one.
  if (C().onCall) C().onCall(entry, instance);
  return o != nullptr && !refused(entry) ? 1 : 0;
}

// For entries that take nothing worth logging: the name alone, then 1 unless refused.
uint16_t plain(const char* entry) {
  log(entry);
  return refused(entry) ? 0 : 1;
}

}  // namespace

// The tests' way in: it hands out the same control that the entries use, before any session
// exists. The pointer is good only while the module stays loaded, so a test must hold its own
// reference to the library.
extern "C" __attribute__((visibility("default"))) ToolsFakeControl* TOOLSFAKECONTROL() { return &C(); }

ObtkFarRef OBTKFARREF(const void* pointer) { return refOf(pointer); }
void* OBTKNEARPOINTER(ObtkFarRef ref) { return nearOf(ref); }

// Creating a session calls back into the host before it returns: the host is asked for its
// routines through the callback, and an answer of 0 means no session. The host must therefore be
// ready to answer while its own call is still running.
OBTKSESSION OBTKREALCREATESESSION(ObtkHostCallback callback, const char* application, const char* tableFile,
                                  uint16_t flags) {
  log("OBTKREALCREATESESSION " + text(application) + "|" + text(tableFile) + "|" + std::to_string(flags));
  if (refused("OBTKREALCREATESESSION") || callback == nullptr) return nullptr;
  // Kept for the tests, which send their notifications through it.
  C().callback = callback;
  // Fifteen identifiers, 1 to 15, and the zero that ends the list.
  uint16_t ids[16];
  for (uint16_t i = 0; i < 15; ++i) ids[i] = static_cast<uint16_t>(i + 1);
  ids[15] = 0;
  // Null to begin with, so a routine the host leaves unanswered reads as none.
  void* answers[15] = {};
  if (callback(nullptr, kObtkRequestRoutines, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(answers)) ==
      0)
    return nullptr;
  // Shifted by one, so that routines[13] is the answer for identifier 13.
  for (int i = 0; i < 15; ++i) C().routines[i + 1] = answers[i];
  ++g_session.open;
  return reinterpret_cast<OBTKSESSION>(&g_session);
}

// Ends the session whatever the refuse set says. Objects still alive go with it, and their handles
// are then unknown to live.
uint16_t OBTKREALDESTROYSESSION(OBTKSESSION) {
  log("OBTKREALDESTROYSESSION");
  --g_session.open;
  for (ToolsFakeObject* o : C().objects) delete o;
  C().objects.clear();
  return 1;
}

// Expects a list that is not null, ended by id 0. What the tests ask for is kept even when the
// call is refused; the log shows the identifiers in decimal here, unlike those of an object.
uint16_t OBTKSESSIONPROPERTYSET(OBTKSESSION, ObtkPropRecord* list) {
  std::string shown;
  for (ObtkPropRecord* r = list; r->id != 0; ++r) {
    ObtkPropRecord copy;
    std::memcpy(&copy, r, sizeof copy);
    // The value is a far reference to the string, so it is turned back into a pointer and the text
    // is copied.
    if (copy.id == kObtkSessionIdentity) C().identity = text(static_cast<const char*>(nearOf(copy.value)));
    if (copy.id == kObtkSessionName) C().sessionName = copy.value;
    if (copy.id == kObtkSessionExtraSize) C().extraSize = copy.value;
    shown += " " + std::to_string(copy.id) + "=" + std::to_string(copy.value);
  }
  log("OBTKSESSIONPROPERTYSET" + shown);
  return refused("OBTKSESSIONPROPERTYSET") ? 0 : 1;
}

uint16_t OBTKSETSESSIONLONGPROPERTY(OBTKSESSION, ObtkPropertyId, uint32_t) { return plain("OBTKSETSESSIONLONGPROPERTY"); }

// Counted instead of logged, so fetching the error does not disturb the order of calls a test
// compares. Reading does not clear the error.
uint16_t OBTKERROR(OBTKSESSION) {
  ++C().errorReads;
  return C().error;
}

// A null cursor starts the walk and each call moves it one on. With two classes it goes from null
// to class 0, to class 1, and then back to null with the answer 0.
uint16_t OBTKENUMCLASSES(OBTKSESSION, OBTKCLASS* cursor) {
  log("OBTKENUMCLASSES");
  // Never more than g_classes has handles for, however many classes a test lists.
  const int n = static_cast<int>(std::min<size_t>(C().classes.size(), 8));
  int next = *cursor == nullptr ? 0 : reinterpret_cast<FakeClass*>(*cursor)->index + 1;
  if (next >= n) {
    *cursor = nullptr;
    return 0;
  }
  *cursor = reinterpret_cast<OBTKCLASS>(&g_classes[next]);
  return 1;
}
// There are no filters, so the walk ends at the first call.
uint16_t OBTKENUMFILTERS(OBTKSESSION, OBTKFILTER* cursor) {
  *cursor = nullptr;
  log("OBTKENUMFILTERS");
  return 0;
}
uint16_t OBTKENUMFILEFORMATS(OBTKSESSION, char*) { return 0; }
// The caller's buffer must have room for the name and its ending zero.
uint16_t OBTKCLASSNAME(OBTKCLASS entry, char* buffer) {
  log("OBTKCLASSNAME");
  if (entry == nullptr || buffer == nullptr) return 0;
  std::strcpy(buffer, C().classes[reinterpret_cast<FakeClass*>(entry)->index].name.c_str());
  return 1;
}
uint16_t OBTKFILTERNAME(OBTKFILTER, char*) { return 0; }
// Points into the control's own string, so it holds only until the test changes the classes.
const char* OBTKCLASSDESCRIPTION(OBTKCLASS entry) {
  return entry != nullptr ? C().classes[reinterpret_cast<FakeClass*>(entry)->index].description.c_str() : nullptr;
}
// From here to OBTKGETCAPABILITIES the entries give a fixed answer, write no log line and take no
// notice of the refuse set.
const char* OBTKFILTERDESCRIPTION(OBTKFILTER) { return nullptr; }
const char* OBTKCLASSFORMAT(OBTKCLASS) { return nullptr; }
const char* OBTKFILTERFORMAT(OBTKFILTER) { return nullptr; }
uint16_t OBTKFILEFORMATDESCRIPTION(OBTKSESSION, const char*, char*) { return 0; }
uint16_t OBTKFILEFORMATFILEEXTENSION(OBTKSESSION, const char*, char*) { return 0; }
OBTKCLASS OBTKGETCLASSWITHNAME(OBTKSESSION, const char*) { return nullptr; }
OBTKFILTER OBTKGETFILTERWITHNAME(OBTKSESSION, const char*) { return nullptr; }
uint16_t OBTKCLASSPROPERTY(OBTKCLASS, ObtkPropRecord*) { return 0; }
uint16_t OBTKCLASSPROPERTYSET(OBTKCLASS, ObtkPropRecord*) { return 0; }
int32_t OBTKGETCLASSLONGPROPERTY(OBTKCLASS, ObtkPropertyId) { return -1; }
uint16_t OBTKSETCLASSLONGPROPERTY(OBTKCLASS, ObtkPropertyId, uint32_t) { return 0; }
uint16_t OBTKISCLIPFORMAT(OBTKSESSION, const char*) { return 0; }
uint16_t OBTKGETCAPABILITIES(OBTKCLASS) { return 0; }

// Logs class1 for the class with index 1, or a dash when no class is given.
OBTKINSTANCE OBTKCREATENEW(OBTKSESSION, OBTKCLASS entry) {
  ToolsFakeObject* o = make("OBTKCREATENEW", entry != nullptr ? "class" + std::to_string(reinterpret_cast<FakeClass*>(entry)->index) : "-");
  // Remembered for OBTKINSTANCEGETCLASS.
  if (o != nullptr && entry != nullptr) o->classIndex = reinterpret_cast<FakeClass*>(entry)->index;
  return reinterpret_cast<OBTKINSTANCE>(o);
}
OBTKINSTANCE OBTKCREATEFROMFILE(OBTKSESSION, const char* fileName, const char*) {
  return reinterpret_cast<OBTKINSTANCE>(make("OBTKCREATEFROMFILE", text(fileName)));
}
OBTKINSTANCE OBTKCREATEFROMCLIPBOARD(OBTKSESSION, const char* t) {
  return reinterpret_cast<OBTKINSTANCE>(make("OBTKCREATEFROMCLIPBOARD", text(t)));
}
// The stream is not read; the object comes into being empty.
OBTKINSTANCE OBTKCREATEFROMOLESTREAM(OBTKSESSION, ObtkOleStream*) {
  return reinterpret_cast<OBTKINSTANCE>(make("OBTKCREATEFROMOLESTREAM", ""));
}
OBTKINSTANCE OBTKCREATELINKFROMCLIPBOARD(OBTKSESSION, const char* t) {
  return reinterpret_cast<OBTKINSTANCE>(make("OBTKCREATELINKFROMCLIPBOARD", text(t)));
}
// The four strings are joined by bars, as in App|Topic|Item|CF_DIB, with a dash for a missing
// format.
OBTKINSTANCE OBTKCREATENEWLINK(OBTKSESSION, const char* a, const char* b, const char* c, const char* d) {
  return reinterpret_cast<OBTKINSTANCE>(
      make("OBTKCREATENEWLINK", text(a) + "|" + text(b) + "|" + text(c) + "|" + text(d)));
}
OBTKINSTANCE OBTKCREATEFROMBENTO(OBTKSESSION, void*, void*) {
  return reinterpret_cast<OBTKINSTANCE>(make("OBTKCREATEFROMBENTO", ""));
}
// Never makes an object and logs nothing.
OBTKINSTANCE OBTKCREATEFROMSCRIBO30STREAM(OBTKSESSION, const char*, const void*, uint32_t, const void*, uint32_t) {
  return nullptr;
}

// The object keeps no record of being active, open or closed. This and the entries like it only
// log and answer, so the order of such calls is judged from the log.
uint16_t OBTKACTIVATE(OBTKINSTANCE i) { return objectCall("OBTKACTIVATE", i) ? 1 : 0; }
// Both numbers are logged in the order given, after the object's reference.
uint16_t OBTKOPEN(OBTKINSTANCE i, uint16_t a, uint16_t b) {
  return objectCall("OBTKOPEN", i, std::to_string(a) + " " + std::to_string(b)) ? 1 : 0;
}
// A closed object stays in the list and can be opened again.
uint16_t OBTKCLOSE(OBTKINSTANCE i) { return objectCall("OBTKCLOSE", i) ? 1 : 0; }
uint16_t OBTKTERMINATE(OBTKINSTANCE i) { return objectCall("OBTKTERMINATE", i) ? 1 : 0; }
// Logged while the object is still alive, so the line shows its reference. A refused call leaves
// the object alive.
uint16_t OBTKDESTROYINSTANCE(OBTKINSTANCE i) {
  if (!objectCall("OBTKDESTROYINSTANCE", i)) return 0;
  ToolsFakeObject* o = live(i);
  auto& v = C().objects;
  // Out of the list before the delete, so that live cannot find a pointer to freed memory.
  v.erase(std::find(v.begin(), v.end(), o));
  delete o;
  return 1;
}
OBTKINSTANCE OBTKCLONE(OBTKINSTANCE) { return nullptr; }
uint16_t OBTKUPDATE(OBTKINSTANCE i) { return objectCall("OBTKUPDATE", i) ? 1 : 0; }
uint16_t OBTKUNLINK(OBTKINSTANCE i) { return objectCall("OBTKUNLINK", i) ? 1 : 0; }
OBTKCLASS OBTKINSTANCEGETCLASS(OBTKINSTANCE i) {
  if (!objectCall("OBTKINSTANCEGETCLASS", i)) return nullptr;
  return reinterpret_cast<OBTKCLASS>(&g_classes[live(i)->classIndex]);
}
uint16_t OBTKCONNECTEDTOSERVER(OBTKINSTANCE i) { return objectCall("OBTKCONNECTEDTOSERVER", i) ? 1 : 0; }
// The answer depends on the refusal alone: a handle that is not alive is logged by its value and
// still gets 1. The clipboard itself is not touched.
uint16_t OBTKCOPYTOCLIPBOARD(OBTKINSTANCE i) {
  objectCall("OBTKCOPYTOCLIPBOARD", i);
  return refused("OBTKCOPYTOCLIPBOARD") ? 0 : 1;
}
uint16_t OBTKREMOVEDEPENDENCYONHOST(OBTKINSTANCE i) { return objectCall("OBTKREMOVEDEPENDENCYONHOST", i) ? 1 : 0; }
#ifndef TOOLSFAKE_WITHOUT_SAVETOFILE
// Left out together with its line in the export table, under the same condition; the two must stay
// in step.
uint16_t OBTKSAVETOFILE(OBTKINSTANCE i, const char*) { return objectCall("OBTKSAVETOFILE", i) ? 1 : 0; }
#endif
uint32_t OBTKGETCONTEXTSIZE(OBTKINSTANCE) { return 0; }
uint16_t OBTKGETCONTEXT(OBTKINSTANCE, void*, uint32_t) { return 0; }
uint32_t OBTKGETFILTERCONTEXTSIZE(OBTKINSTANCE) { return 0; }
uint16_t OBTKGETFILTERCONTEXT(OBTKINSTANCE, void*, uint32_t) { return 0; }
// Hands out the object's own extra bytes, so what the host writes there is what a test compares. A
// refusal gives null, and nothing counts locks against unlocks.
void* OBTKEXTRALOCK(OBTKINSTANCE i) { return objectCall("OBTKEXTRALOCK", i) ? live(i)->extra : nullptr; }
uint16_t OBTKEXTRAUNLOCK(OBTKINSTANCE i) { return objectCall("OBTKEXTRAUNLOCK", i) ? 1 : 0; }
uint16_t OBTKINSTANCEPROPERTY(OBTKINSTANCE, ObtkPropRecord*) { return 0; }
uint16_t OBTKINSTANCEPROPERTYSET(OBTKINSTANCE i, ObtkPropRecord* list) {
  return setList("OBTKINSTANCEPROPERTYSET", i, list);
}
int32_t OBTKGETINSTANCELONGPROPERTY(OBTKINSTANCE, ObtkPropertyId) { return -1; }
// Wraps the single property in a list with its ending record, so that it is stored and logged like
// the others but under this entry's name.
uint16_t OBTKSETINSTANCELONGPROPERTY(OBTKINSTANCE i, ObtkPropertyId id, uint32_t value) {
  ObtkPropRecord list[2] = {{id, 0, 0, value}, {0, 0, 0, 0}};
  return setList("OBTKSETINSTANCELONGPROPERTY", i, list);
}

// Draws nothing. The phase comes before the area in the log, as in 1 10,20,110,70, so a test can
// check the passes and where they stopped.
uint16_t OBTKPAINT(OBTKINSTANCE i, ObtkRect16* area, uint16_t phase) {
  return objectCall("OBTKPAINT", i, std::to_string(phase) + " " + (area != nullptr ? rectText(*area) : "-")) ? 1 : 0;
}
// Both sizes are written on failure too, as 4320, which differs from the 1440 by 720 the tests
// expect on success. A host that used them in spite of the 0 would show it.
uint16_t OBTKSIZE(OBTKINSTANCE i, int16_t* width, int16_t* height) {
  if (!objectCall("OBTKSIZE", i)) {
    *width = *height = 4320;
    return 0;
  }
  *width = C().width;
  *height = C().height;
  return 1;
}
uint16_t OBTKSETSCALING(OBTKINSTANCE, int16_t, int16_t) { return 0; }
uint16_t OBTKSTARTCROPPING(OBTKINSTANCE) { return 0; }
uint16_t OBTKSTOPCROPPING(OBTKINSTANCE) { return 0; }
int16_t OBTKGETRECTANGLE(const ObtkRect16*, int16_t*, int16_t*, int16_t*, int16_t*) { return 0; }
int16_t OBTKSETRECTANGLE(ObtkRect16*, int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t OBTKGETPOINT(const ObtkPoint16*, int16_t*, int16_t*) { return 0; }
int16_t OBTKSETPOINT(ObtkPoint16*, int16_t, int16_t) { return 0; }

// Answers the control's document number, which the host passes back on renaming and closing; 0 is
// the refusal.
uint32_t OBTKDOCOPEN(OBTKSESSION, const char* application, const char* document) {
  log("OBTKDOCOPEN " + text(application) + "|" + text(document));
  return refused("OBTKDOCOPEN") ? 0 : C().document;
}
uint16_t OBTKDOCREVERT(OBTKSESSION, uint32_t) { return plain("OBTKDOCREVERT"); }
uint16_t OBTKDOCSAVE(OBTKSESSION, uint32_t) { return plain("OBTKDOCSAVE"); }
uint16_t OBTKDOCRENAME(OBTKSESSION, uint32_t document, const char* name) {
  log("OBTKDOCRENAME " + std::to_string(document) + " " + text(name));
  return refused("OBTKDOCRENAME") ? 0 : 1;
}
// Only the log knows that the document was closed; its number is not checked against the one
// handed out.
uint16_t OBTKDOCCLOSE(OBTKSESSION, uint32_t document) {
  log("OBTKDOCCLOSE " + std::to_string(document));
  return refused("OBTKDOCCLOSE") ? 0 : 1;
}

uint16_t OBTKSAVETOBENTO(OBTKINSTANCE, void*, void*) { return 0; }
uint16_t OBTKSAVEDATATOSCRIBO30STREAM(OBTKINSTANCE) { return 0; }
// No menu choices: the cursor is cleared and the walk ends at once.
uint16_t OBTKENUMMENUCHOICES(OBTKSESSION, OBTKCLASS* cursor) {
  *cursor = nullptr;
  return 0;
}
uint16_t OBTKCLASSMENUTEXT(OBTKCLASS, char*) { return 0; }
uint32_t OBTKDEFAULTMENUMESSAGEHANDLER(OBTKINSTANCE, uint32_t, void*, HWND, HMENU, HMENU, FARPROC, FARPROC, uint16_t,
                                       uint16_t) {
  return 0;
}
uint16_t OBTKDEFAULTMESSAGEHANDLER(OBTKINSTANCE, int16_t, intptr_t, intptr_t) { return 0; }
int32_t OBTKMESSAGE(OBTKINSTANCE, const MSG*) { return 0; }
// Answers from the control's flag, not from the real clipboard and not from the refuse set.
// OBTKISLINKAVAILABLE has a flag of its own, so a test can offer one without the other.
uint16_t OBTKISCLIPAVAILABLE(OBTKSESSION) {
  log("OBTKISCLIPAVAILABLE");
  return C().clipAvailable ? 1 : 0;
}
uint16_t OBTKISLINKAVAILABLE(OBTKSESSION) {
  log("OBTKISLINKAVAILABLE");
  return C().linkAvailable ? 1 : 0;
}

// Each entry has a fixed number beside its name. The build without OBTKSAVETOFILE leaves 45 empty
// and moves nothing after it, and TOOLSFAKECONTROL stays in both builds, so a test can read the
// log of the shortened library too.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, OBTKREALCREATESESSION)
  WINLAYER_EXPORT(2, OBTKREALDESTROYSESSION)
  WINLAYER_EXPORT(3, OBTKSESSIONPROPERTYSET)
  WINLAYER_EXPORT(4, OBTKSETSESSIONLONGPROPERTY)
  WINLAYER_EXPORT(5, OBTKERROR)
  WINLAYER_EXPORT(6, OBTKENUMCLASSES)
  WINLAYER_EXPORT(7, OBTKENUMFILTERS)
  WINLAYER_EXPORT(8, OBTKENUMFILEFORMATS)
  WINLAYER_EXPORT(9, OBTKCLASSNAME)
  WINLAYER_EXPORT(10, OBTKFILTERNAME)
  WINLAYER_EXPORT(11, OBTKCLASSDESCRIPTION)
  WINLAYER_EXPORT(12, OBTKFILTERDESCRIPTION)
  WINLAYER_EXPORT(13, OBTKCLASSFORMAT)
  WINLAYER_EXPORT(14, OBTKFILTERFORMAT)
  WINLAYER_EXPORT(15, OBTKFILEFORMATDESCRIPTION)
  WINLAYER_EXPORT(16, OBTKFILEFORMATFILEEXTENSION)
  WINLAYER_EXPORT(17, OBTKGETCLASSWITHNAME)
  WINLAYER_EXPORT(18, OBTKGETFILTERWITHNAME)
  WINLAYER_EXPORT(19, OBTKCLASSPROPERTY)
  WINLAYER_EXPORT(20, OBTKCLASSPROPERTYSET)
  WINLAYER_EXPORT(21, OBTKGETCLASSLONGPROPERTY)
  WINLAYER_EXPORT(22, OBTKSETCLASSLONGPROPERTY)
  WINLAYER_EXPORT(23, OBTKISCLIPFORMAT)
  WINLAYER_EXPORT(24, OBTKGETCAPABILITIES)
  WINLAYER_EXPORT(25, OBTKCREATENEW)
  WINLAYER_EXPORT(26, OBTKCREATEFROMFILE)
  WINLAYER_EXPORT(27, OBTKCREATEFROMCLIPBOARD)
  WINLAYER_EXPORT(28, OBTKCREATEFROMOLESTREAM)
  WINLAYER_EXPORT(29, OBTKCREATELINKFROMCLIPBOARD)
  WINLAYER_EXPORT(30, OBTKCREATENEWLINK)
  WINLAYER_EXPORT(31, OBTKCREATEFROMBENTO)
  WINLAYER_EXPORT(32, OBTKCREATEFROMSCRIBO30STREAM)
  WINLAYER_EXPORT(33, OBTKACTIVATE)
  WINLAYER_EXPORT(34, OBTKOPEN)
  WINLAYER_EXPORT(35, OBTKCLOSE)
  WINLAYER_EXPORT(36, OBTKTERMINATE)
  WINLAYER_EXPORT(37, OBTKDESTROYINSTANCE)
  WINLAYER_EXPORT(38, OBTKCLONE)
  WINLAYER_EXPORT(39, OBTKUPDATE)
  WINLAYER_EXPORT(40, OBTKUNLINK)
  WINLAYER_EXPORT(41, OBTKINSTANCEGETCLASS)
  WINLAYER_EXPORT(42, OBTKCONNECTEDTOSERVER)
  WINLAYER_EXPORT(43, OBTKCOPYTOCLIPBOARD)
  WINLAYER_EXPORT(44, OBTKREMOVEDEPENDENCYONHOST)
#ifndef TOOLSFAKE_WITHOUT_SAVETOFILE
  WINLAYER_EXPORT(45, OBTKSAVETOFILE)
#endif
  WINLAYER_EXPORT(46, OBTKGETCONTEXTSIZE)
  WINLAYER_EXPORT(47, OBTKGETCONTEXT)
  WINLAYER_EXPORT(48, OBTKGETFILTERCONTEXTSIZE)
  WINLAYER_EXPORT(49, OBTKGETFILTERCONTEXT)
  WINLAYER_EXPORT(50, OBTKEXTRALOCK)
  WINLAYER_EXPORT(51, OBTKEXTRAUNLOCK)
  WINLAYER_EXPORT(52, OBTKINSTANCEPROPERTY)
  WINLAYER_EXPORT(53, OBTKINSTANCEPROPERTYSET)
  WINLAYER_EXPORT(54, OBTKGETINSTANCELONGPROPERTY)
  WINLAYER_EXPORT(55, OBTKSETINSTANCELONGPROPERTY)
  WINLAYER_EXPORT(56, OBTKPAINT)
  WINLAYER_EXPORT(57, OBTKSIZE)
  WINLAYER_EXPORT(58, OBTKSETSCALING)
  WINLAYER_EXPORT(59, OBTKSTARTCROPPING)
  WINLAYER_EXPORT(60, OBTKSTOPCROPPING)
  WINLAYER_EXPORT(61, OBTKGETRECTANGLE)
  WINLAYER_EXPORT(62, OBTKSETRECTANGLE)
  WINLAYER_EXPORT(63, OBTKGETPOINT)
  WINLAYER_EXPORT(64, OBTKSETPOINT)
  WINLAYER_EXPORT(65, OBTKDOCOPEN)
  WINLAYER_EXPORT(66, OBTKDOCREVERT)
  WINLAYER_EXPORT(67, OBTKDOCSAVE)
  WINLAYER_EXPORT(68, OBTKDOCRENAME)
  WINLAYER_EXPORT(69, OBTKDOCCLOSE)
  WINLAYER_EXPORT(70, OBTKSAVETOBENTO)
  WINLAYER_EXPORT(71, OBTKSAVEDATATOSCRIBO30STREAM)
  WINLAYER_EXPORT(72, OBTKENUMMENUCHOICES)
  WINLAYER_EXPORT(73, OBTKCLASSMENUTEXT)
  WINLAYER_EXPORT(74, OBTKDEFAULTMENUMESSAGEHANDLER)
  WINLAYER_EXPORT(75, OBTKDEFAULTMESSAGEHANDLER)
  WINLAYER_EXPORT(76, OBTKMESSAGE)
  WINLAYER_EXPORT(77, OBTKISCLIPAVAILABLE)
  WINLAYER_EXPORT(78, OBTKISLINKAVAILABLE)
  WINLAYER_EXPORT(79, OBTKFARREF)
  WINLAYER_EXPORT(80, OBTKNEARPOINTER)
  WINLAYER_EXPORT(81, TOOLSFAKECONTROL)
WINLAYER_EXPORTS_END
