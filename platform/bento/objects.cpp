// Objects, and the types and properties that are objects with a global name.
#include "internal.h"

#include <cstring>
#include <new>

namespace bento {

// The gate for handles passed in by callers. A deleted object can still be asked for its container
// because its record is kept, but only while that container is open; after closing, the flag
// itself is gone.
bool LiveObject(CMObjectRec* o, const char* entry) {
  if (!o) {
    ReportOrphan(CM_err_NullArgument, entry);
    return false;
  }
  if (o->deleted) {
    Report(o->container->session, CM_err_Deleted, entry);
    return false;
  }
  return true;
}

bool Writable(CMContainerRec* c, const char* entry) {
  if (c->writing) return true;
  Report(c->session, CM_err_ReadOnlyContainer, entry);
  return false;
}

// Expects an object that is in no list, with next still null. Appending at the end is what makes
// the walks follow creation order.
void AppendObject(CMContainerRec* c, CMObjectRec* o) {
  o->container = c;
  o->prev = c->last;
  if (c->last) c->last->next = o;
  else c->first = o;
  c->last = o;
  ++c->objectCount;
}

// The object joins the container only once it is complete, so a failed name copy leaves the list
// and the count untouched.
CMObjectRec* NewObject(CMContainerRec* c, Kind kind, const char* name, const char* entry) {
  CMSessionRec* s = c->session;
  // The count covers live objects only, since KillObject lowers it, so deleting makes room for new
  // ones.
  if (c->objectCount >= kMaxObjects) {
    Report(s, CM_err_TooManyObjects, entry);
    return nullptr;
  }
  void* p = Alloc(s, sizeof(CMObjectRec), entry);
  if (!p) return nullptr;
  auto* o = new (p) CMObjectRec;
  o->kind = kind;
  if (name) {
    o->name = CopyText(s, name, entry);
    if (!o->name) {
      o->~CMObjectRec();
      Free(s, o);
      return nullptr;
    }
  }
  AppendObject(c, o);
  return o;
}

// The value is already in the object's list when this returns, so the caller has to fill in
// property and type before anything walks the object.
CMValueRec* AllocValue(CMObjectRec* o, const char* entry) {
  void* p = Alloc(o->container->session, sizeof(CMValueRec), entry);
  if (!p) return nullptr;
  auto* v = new (p) CMValueRec;
  v->object = o;
  v->prev = o->lastValue;
  if (o->lastValue) o->lastValue->next = v;
  else o->firstValue = v;
  o->lastValue = v;
  return v;
}

// Doesn't unlink the value; the caller has already taken it off whatever list it was on. The
// property and type are objects of the container and are not freed with it.
void FreeValue(CMSessionRec* s, CMValueRec* v) {
  Free(s, v->segs);
  Free(s, v->refs);
  v->~CMValueRec();
  Free(s, v);
}

// Frees the array of base types but not the types in it, which are objects in their own right. An
// object that went through KillObject has no values left here.
void FreeObject(CMSessionRec* s, CMObjectRec* o) {
  while (CMValueRec* v = o->firstValue) {
    o->firstValue = v->next;
    FreeValue(s, v);
  }
  Free(s, o->name);
  Free(s, o->bases);
  o->~CMObjectRec();
  Free(s, o);
}

// Takes a value out of its object's values; it stays allocated until the
// container is freed.
void UnlinkValue(CMValueRec* v) {
  // The object field stays set after unlinking, so a deleted value can still find its container
  // and session when an error must be reported.
  CMObjectRec* o = v->object;
  if (v->prev) v->prev->next = v->next;
  else o->firstValue = v->next;
  if (v->next) v->next->prev = v->prev;
  else o->lastValue = v->prev;
  v->prev = v->next = nullptr;
}

// The value must have been unlinked first, or its old neighbours would keep pointing at it. It
// goes to the end, whatever its former position.
void AttachValue(CMObjectRec* o, CMValueRec* v) {
  v->object = o;
  v->prev = o->lastValue;
  v->next = nullptr;
  if (o->lastValue) o->lastValue->next = v;
  else o->firstValue = v;
  o->lastValue = v;
}

// The dead list is chained through nextDead, separate from next and prev, and FreeContainer
// empties it.
void KillValue(CMValueRec* v) {
  CMContainerRec* c = v->object->container;
  UnlinkValue(v);
  v->deleted = true;
  v->nextDead = c->deadValues;
  c->deadValues = v;
}

// Deletes an object with its values; a deleted type or property also takes
// every value of that type or property with it, and no longer is anyone's
// base type or referenced object.
void KillObject(CMObjectRec* o) {
  CMContainerRec* c = o->container;
  while (o->firstValue) KillValue(o->firstValue);
  // Nothing records who uses a type or property or who refers to an object, so every live object
  // of the container is searched, whatever the kind of the one being deleted.
  for (CMObjectRec* x = c->first; x; x = x->next) {
    for (CMValueRec* v = x->firstValue; v;) {
      // Fetched first because KillValue clears the value's next.
      CMValueRec* next = v->next;
      if (v->property == o || v->type == o) {
        KillValue(v);
      } else {
        // Packs the list in place, keeping order and keys. References to a, o, b become a, b with
        // a count of 2; the capacity doesn't change.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < v->refCount; ++i)
          if (v->refs[i].object != o) v->refs[kept++] = v->refs[i];
        v->refCount = kept;
      }
      v = next;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < x->baseCount; ++i)
      if (x->bases[i] != o) x->bases[kept++] = x->bases[i];
    x->baseCount = kept;
  }
  // The object leaves the list only after the search, which passes over it as well.
  if (o->prev) o->prev->next = o->next;
  else c->first = o->next;
  if (o->next) o->next->prev = o->prev;
  else c->last = o->prev;
  // From here LiveObject refuses the object, so a caller who deletes during a walk must fetch the
  // next object before deleting the current one.
  --c->objectCount;
  o->deleted = true;
  o->nextDead = c->deadObjects;
  c->deadObjects = o;
}

}  // namespace bento

using namespace bento;

namespace {

// Registering is repeatable: the same name and kind give back the same object. Types and
// properties share one set of names, so a name registered as a type can't be registered as a
// property and reports CM_err_DuplicateName.
CMObjectRec* Register(CMContainerRec* c, const char* name, Kind kind, const char* entry) {
  if (!c) {
    ReportOrphan(CM_err_NullArgument, entry);
    return nullptr;
  }
  if (!name || !*name) {
    Report(c->session, CM_err_NullArgument, entry);
    return nullptr;
  }
  // Plain objects have no name and are skipped. Deleted ones are no longer in this list, so their
  // names can be registered again.
  for (CMObjectRec* o = c->first; o; o = o->next) {
    if (!o->name || std::strcmp(o->name, name) != 0) continue;
    if (o->kind == kind) return o;
    Report(c->session, CM_err_DuplicateName, entry);
    return nullptr;
  }
  // Registering in a container open for reading makes a name to look for,
  // which is never written.
  return NewObject(c, kind, name, entry);
}

// A null current starts at the beginning. A given one only marks the place to go on from; its own
// kind isn't checked, so any live object of the container will do. Null means either the end or a
// reported error.
CMObjectRec* NextOfKind(CMContainerRec* c, CMObjectRec* current, Kind kind, const char* entry) {
  if (!c) {
    ReportOrphan(CM_err_NullArgument, entry);
    return nullptr;
  }
  CMObjectRec* o = c->first;
  if (current) {
    if (!LiveObject(current, entry)) return nullptr;
    if (current->container != c) {
      Report(c->session, CM_err_WrongContainer, entry);
      return nullptr;
    }
    o = current->next;
  }
  while (o && o->kind != kind) o = o->next;
  return o;
}

bool HasProperty(CMObjectRec* o, CMObjectRec* property) {
  for (CMValueRec* v = o->firstValue; v; v = v->next)
    if (v->property == property) return true;
  return false;
}

// The type pair of the base-type entries: both live types of one container.
bool TypePair(CMObjectRec* type, CMObjectRec* base, const char* entry) {
  // A null base is let through because CMRemoveBaseType gives it a meaning; CMAddBaseType turns it
  // away before calling.
  if (!LiveObject(type, entry)) return false;
  if (base && !LiveObject(base, entry)) return false;
  CMSessionRec* s = type->container->session;
  // A wrong kind, or a type named as its own base, is reported as CM_err_NullArgument, like a
  // missing argument.
  if (type->kind != Kind::Type || (base && base->kind != Kind::Type) || base == type) {
    Report(s, CM_err_NullArgument, entry);
    return false;
  }
  if (base && base->container != type->container) {
    Report(s, CM_err_WrongContainer, entry);
    return false;
  }
  return Writable(type->container, entry);
}

// Keys are kept in the caller's data lowest byte first, whatever the machine's own order, and the
// data needs no alignment. The bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t LoadKey(const void* data) {
  const auto* p = static_cast<const uint8_t*>(data);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The inverse of LoadKey; the caller's buffer must have room for 4 bytes.
void StoreKey(void* data, uint32_t key) {
  auto* p = static_cast<uint8_t*>(data);
  p[0] = static_cast<uint8_t>(key);
  p[1] = static_cast<uint8_t>(key >> 8);
  p[2] = static_cast<uint8_t>(key >> 16);
  p[3] = static_cast<uint8_t>(key >> 24);
}

}  // namespace

CM_API CMType CMREGISTERTYPE(CMContainer container, const char* name) {
  return Register(container, name, Kind::Type, "CMRegisterType");
}

CM_API CMProperty CMREGISTERPROPERTY(CMContainer container, const char* name) {
  return Register(container, name, Kind::Property, "CMRegisterProperty");
}

// Returns the number of base types after the call, or 0 when it failed. Adding a base that is
// already there changes nothing and returns the present count.
CM_API CMCount CMADDBASETYPE(CMType type, CMType baseType) {
  constexpr const char* kEntry = "CMAddBaseType";
  if (!baseType) {
    if (type) Report(type->container->session, CM_err_NullArgument, kEntry);
    else ReportOrphan(CM_err_NullArgument, kEntry);
    return 0;
  }
  if (!TypePair(type, baseType, kEntry)) return 0;
  for (uint32_t i = 0; i < type->baseCount; ++i)
    if (type->bases[i] == baseType) return type->baseCount;
  // Room is made before the count goes up, so a failed allocation leaves the type as it was.
  if (!Grow(type->container->session, reinterpret_cast<void**>(&type->bases), &type->baseCap, type->baseCount + 1,
            sizeof(CMObjectRec*), kEntry))
    return 0;
  type->bases[type->baseCount++] = baseType;
  return type->baseCount;
}

// Returns how many base types remain. A result of 0 may mean that none are left or that the call
// failed; only the error report tells them apart.
CM_API CMCount CMREMOVEBASETYPE(CMType type, CMType baseType) {
  constexpr const char* kEntry = "CMRemoveBaseType";
  if (!TypePair(type, baseType, kEntry)) return 0;
  // A null base type removes them all.
  uint32_t kept = 0;
  // Keeps the others in order: removing B from A, B, C leaves A, C. With a null baseType the
  // condition never holds, so nothing is kept.
  for (uint32_t i = 0; i < type->baseCount; ++i)
    if (baseType && type->bases[i] != baseType) type->bases[kept++] = type->bases[i];
  type->baseCount = kept;
  return kept;
}

CM_API CMBoolean CMISTYPE(CMObject object) {
  return LiveObject(object, "CMIsType") && object->kind == Kind::Type;
}

CM_API CMBoolean CMISPROPERTY(CMObject object) {
  return LiveObject(object, "CMIsProperty") && object->kind == Kind::Property;
}

CM_API CMType CMGETNEXTTYPE(CMContainer container, CMType currType) {
  return NextOfKind(container, currType, Kind::Type, "CMGetNextType");
}

CM_API CMProperty CMGETNEXTPROPERTY(CMContainer container, CMProperty currProperty) {
  return NextOfKind(container, currProperty, Kind::Property, "CMGetNextProperty");
}

// Unlike registering a name, this needs a container open for writing.
CM_API CMObject CMNEWOBJECT(CMContainer container) {
  constexpr const char* kEntry = "CMNewObject";
  if (!container) {
    ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  if (!Writable(container, kEntry)) return nullptr;
  return NewObject(container, Kind::Plain, nullptr, kEntry);
}

// Walks objects of every kind, types and properties included, in creation order.
CM_API CMObject CMGETNEXTOBJECT(CMContainer container, CMObject currObject) {
  constexpr const char* kEntry = "CMGetNextObject";
  if (!container) {
    ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  if (!currObject) return container->first;
  if (!LiveObject(currObject, kEntry)) return nullptr;
  if (currObject->container != container) {
    Report(container->session, CM_err_WrongContainer, kEntry);
    return nullptr;
  }
  return currObject->next;
}

// Lists each property of an object once. There is no list of properties, so they are derived from
// the values: with values of A, B, A, C the calls give A, B, C and then null.
CM_API CMProperty CMGETNEXTOBJECTPROPERTY(CMObject object, CMProperty currProperty) {
  constexpr const char* kEntry = "CMGetNextObjectProperty";
  if (!LiveObject(object, kEntry)) return nullptr;
  // The properties come in the order of their first values.
  CMValueRec* v = object->firstValue;
  if (currProperty) {
    while (v && v->property != currProperty) v = v->next;
    // The current property has no value on this object, perhaps because its values were deleted
    // during the walk, and the walk ends without a report.
    if (!v) return nullptr;
  } else if (v) {
    return v->property;
  }
  for (v = v ? v->next : nullptr; v; v = v->next) {
    bool seen = false;
    // A property counts only at its first value. Going on from B in A, B, A, C, the second A is
    // found among the earlier values and passed over, so C is next.
    for (CMValueRec* w = object->firstValue; w != v && !seen; w = w->next) seen = w->property == v->property;
    if (!seen) return v->property;
  }
  return nullptr;
}

// The current object need not have the property itself; the search simply goes on behind it.
CM_API CMObject CMGETNEXTOBJECTWITHPROPERTY(CMContainer container, CMObject currObject, CMProperty property) {
  constexpr const char* kEntry = "CMGetNextObjectWithProperty";
  if (!container || !property) {
    if (container) Report(container->session, CM_err_NullArgument, kEntry);
    else ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  if (!LiveObject(property, kEntry)) return nullptr;
  CMObjectRec* o = container->first;
  if (currObject) {
    if (!LiveObject(currObject, kEntry)) return nullptr;
    if (currObject->container != container) {
      Report(container->session, CM_err_WrongContainer, kEntry);
      return nullptr;
    }
    o = currObject->next;
  }
  while (o && !HasProperty(o, property)) o = o->next;
  return o;
}

CM_API CMContainer CMGETOBJECTCONTAINER(CMObject object) {
  return LiveObject(object, "CMGetObjectContainer") ? object->container : nullptr;
}

// Null for a plain object without any error. The text belongs to the object and lasts until the
// container is freed.
CM_API const char* CMGETGLOBALNAME(CMObject object) {
  return LiveObject(object, "CMGetGlobalName") ? object->name : nullptr;
}

// Allowed in a container open for reading too, as only the record in memory changes.
CM_API void CMSETOBJECTREFCON(CMObject object, CMRefCon refCon) {
  if (LiveObject(object, "CMSetObjectRefCon")) object->refCon = refCon;
}

CM_API void CMDELETEOBJECT(CMObject object) {
  constexpr const char* kEntry = "CMDeleteObject";
  // The order matters: object->container may be read only once LiveObject has ruled out null.
  if (!LiveObject(object, kEntry) || !Writable(object->container, kEntry)) return;
  KillObject(object);
}

// Removes the property's values from this one object. The property stays registered, and other
// objects keep their values of it.
CM_API void CMDELETEOBJECTPROPERTY(CMObject object, CMProperty property) {
  constexpr const char* kEntry = "CMDeleteObjectProperty";
  if (!LiveObject(object, kEntry) || !LiveObject(property, kEntry) || !Writable(object->container, kEntry)) return;
  for (CMValueRec* v = object->firstValue; v;) {
    CMValueRec* next = v->next;
    if (v->property == property) KillValue(v);
    v = next;
  }
}

CM_API void CMRELEASEOBJECT(CMObject object) {
  // Handles stay valid until their container is closed, so there is nothing
  // to give back early.
  if (!object) ReportOrphan(CM_err_NullArgument, "CMReleaseObject");
}

// Gives the key under which a value refers to an object, adding the reference if there is none
// yet. The key goes into the caller's 4 bytes, and that same pointer is returned; the value's own
// data isn't touched.
CM_API void* CMGETREFERENCEDATA(CMValue value, CMObject referencedObject, void* theReferenceData) {
  constexpr const char* kEntry = "CMGetReferenceData";
  if (!value || !theReferenceData) {
    ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  CMSessionRec* s = value->object->container->session;
  if (value->deleted) {
    Report(s, CM_err_Deleted, kEntry);
    return nullptr;
  }
  if (!LiveObject(referencedObject, kEntry)) return nullptr;
  if (referencedObject->container != value->object->container) {
    Report(s, CM_err_WrongContainer, kEntry);
    return nullptr;
  }
  uint32_t highest = 0;
  // One pass does two jobs: it looks for an existing reference and finds the highest key in case a
  // new one is needed.
  for (uint32_t i = 0; i < value->refCount; ++i) {
    if (value->refs[i].object == referencedObject) {
      StoreKey(theReferenceData, value->refs[i].key);
      return theReferenceData;
    }
    if (value->refs[i].key > highest) highest = value->refs[i].key;
  }
  // Checked only after the search, so existing references can still be looked up in a container
  // open for reading.
  if (!Writable(value->object->container, kEntry)) return nullptr;
  // One more would wrap round to 0, so the call fails instead.
  if (highest == 0xFFFFFFFFu) {
    Report(s, CM_err_TooManyObjects, kEntry);
    return nullptr;
  }
  if (!Grow(s, reinterpret_cast<void**>(&value->refs), &value->refCap, value->refCount + 1, sizeof(Reference),
            kEntry))
    return nullptr;
  // New keys are one above the highest in use: 1 for the first reference, 5 when the value holds 1
  // and 4.
  value->refs[value->refCount++] = Reference{highest + 1, referencedObject};
  StoreKey(theReferenceData, highest + 1);
  return theReferenceData;
}

// The way back from a key to its object. Keys belong to one value, so the same number may mean
// another object in another value.
CM_API CMObject CMGETREFERENCEDOBJECT(CMValue value, void* theReferenceData) {
  constexpr const char* kEntry = "CMGetReferencedObject";
  if (!value || !theReferenceData) {
    ReportOrphan(CM_err_NullArgument, kEntry);
    return nullptr;
  }
  if (value->deleted) {
    Report(value->object->container->session, CM_err_Deleted, kEntry);
    return nullptr;
  }
  // A key the value doesn't know gives null without a report.
  const uint32_t key = LoadKey(theReferenceData);
  for (uint32_t i = 0; i < value->refCount; ++i)
    if (value->refs[i].key == key) return value->refs[i].object;
  return nullptr;
}
