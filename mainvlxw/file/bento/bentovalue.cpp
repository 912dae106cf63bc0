// The current value inside the worksheet file's container, and the extended
// objects that other programs keep in it.
#include <cstring>

#include "bento.h"
#include "pool.h"

ExtendedObjectNode* ExtendedObjectList = nullptr;

namespace {

uint16_t failureOf(int readFlag) { return readFlag ? kMsgBentoRead : kMsgBentoWrite; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The first n characters equal without regard to case (a shorter name
// does not match).
bool prefixIs(const char* name, const char* prefix, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (name[i] == 0 || lower(name[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// One value read whole into a new node; false when memory ran out (the
// walk ends), true otherwise, also when the value was skipped.
bool takeValue(CMValue v, const char* name, ExtendedObjectNode*** tail) {
  const CMSize size = CMGETVALUESIZE(v);
  void* data = nullptr;
  if (size) {
    data = GlobalMemAlloc(size);
    if (!data) return false;
    if (CMREADVALUEDATA(v, data, 0, size) < size) {
      GlobalMemFree(data);
      return true;
    }
  }
  auto* node = static_cast<ExtendedObjectNode*>(GlobalMemAlloc(sizeof(ExtendedObjectNode)));
  const size_t len = std::strlen(name);
  char* copy = node ? static_cast<char*>(GlobalMemAlloc(DWORD(len + 1))) : nullptr;
  if (!copy) {
    if (node) GlobalMemFree(node);
    if (data) GlobalMemFree(data);
    return false;
  }
  std::memcpy(copy, name, len + 1);
  node->propertyName = copy;
  node->size = size;
  node->data = data;
  node->next = nullptr;
  **tail = node;
  *tail = &node->next;
  return true;
}

}  // namespace

int BentoOpenValue(const char* typeName, const char* propertyName, int readFlag) {
  if (!CurrentContainer) return failureOf(readFlag);
  if (!readFlag) CurrentValueObject = CMNEWOBJECT(CurrentContainer);
  CMProperty property = CMREGISTERPROPERTY(CurrentContainer, propertyName);
  CurrentValueType = CMREGISTERTYPE(CurrentContainer, typeName);
  if (!property || !CurrentValueType || (!readFlag && !CurrentValueObject)) return failureOf(readFlag);
  return BentoValueAttach(readFlag, property);
}

int BentoOpenValueByProperty(const char* propertyName, int readFlag) {
  if (!CurrentContainer) return failureOf(readFlag);
  CMProperty property = CMREGISTERPROPERTY(CurrentContainer, propertyName);
  if (!property || !CurrentValueType || (!readFlag && !CurrentValueObject)) return failureOf(readFlag);
  return BentoValueAttach(readFlag, property);
}

int BentoValueAttach(int readFlag, CMProperty property) {
  CMValue value = nullptr;
  if (readFlag) {
    CMObject object = CMGETNEXTOBJECTWITHPROPERTY(CurrentContainer, nullptr, property);
    if (object) value = CMUSEVALUE(object, property, CurrentValueType);
  } else {
    value = _CMNEWVALUE(CurrentValueObject, property, CurrentValueType, 1);
    if (value) {
      CMSETVALUETYPE(value, CurrentValueType);
      CMSETVALUEGENERATION(value, 2);
    }
  }
  CurrentValue = value;
  if (!value) return readFlag ? 1 : kMsgBentoWrite;
  return 0;
}

CMSize BentoReadValueData(void* buffer, uint32_t offset, uint32_t count) {
  return CMREADVALUEDATA(CurrentValue, buffer, offset, count);
}

// The library's write answers nothing: an error it reported during this
// write makes the count 0. A class left from before is kept unless this
// write reported one of its own.
CMSize BentoWriteValueData(const void* buffer, uint32_t offset, uint32_t count) {
  const uint16_t before = BentoErrorClass;
  BentoErrorClass = 0;
  CMWRITEVALUEDATA(CurrentValue, buffer, offset, count);
  const bool failed = BentoErrorClass != 0;
  if (!failed) BentoErrorClass = before;
  return failed ? 0 : count;
}

int BentoNewObjectStore(void* description) {
  if (!CurrentContainer) return kMsgBentoWrite;
  CMObject object = CMNEWOBJECT(CurrentContainer);
  if (!object) return kMsgBentoWrite;
  return ToolsObjectStore(description, CurrentContainer, object);
}

uint16_t BentoNextFormatDescription(uint16_t* out) {
  uint16_t answer = 0;
  if (CurrentContainer) {
    CMProperty property = CMREGISTERPROPERTY(CurrentContainer, kFormatDescriptionProperty);
    FormatDescriptionObject =
        property ? CMGETNEXTOBJECTWITHPROPERTY(CurrentContainer, FormatDescriptionObject, property) : nullptr;
    if (FormatDescriptionObject)
      answer = uint16_t(ToolsReadFormatDescription(CurrentContainer, FormatDescriptionObject));
  }
  if (out) *out = answer;
  return answer;
}

int ExtendedObjectsRead() {
  if (!CurrentContainer || ExtendedObjectList) return 0;
  // Registered before the walk, so that the type's own object is not met
  // half-way through it.
  CMType type = CMREGISTERTYPE(CurrentContainer, kExtendedObjectType);
  if (!type) return 0;
  const size_t prefixLength = std::strlen(kExtendedObjectPrefix);
  ExtendedObjectNode** tail = &ExtendedObjectList;
  for (CMObject o = CMGETNEXTOBJECT(CurrentContainer, nullptr); o; o = CMGETNEXTOBJECT(CurrentContainer, o)) {
    if (CMISTYPE(o) || CMISPROPERTY(o)) continue;
    for (CMProperty p = CMGETNEXTOBJECTPROPERTY(o, nullptr); p; p = CMGETNEXTOBJECTPROPERTY(o, p)) {
      const char* name = CMGETGLOBALNAME(p);
      if (!name || !prefixIs(name, kExtendedObjectPrefix, prefixLength)) continue;
      if (CMCOUNTVALUES(o, p, type) == 0) continue;
      CMValue v = CMUSEVALUE(o, p, type);
      if (!v) continue;
      if (!takeValue(v, name, &tail)) return 0;
    }
  }
  return 0;
}

ExtendedObjectNode* ExtendedObjectsTake() {
  ExtendedObjectNode* const keep = ExtendedObjectList;
  ExtendedObjectList = nullptr;
  ExtendedObjectsRead();
  ExtendedObjectNode* const taken = ExtendedObjectList;
  ExtendedObjectList = keep;
  return taken;
}

int ExtendedObjectsWrite(const ExtendedObjectNode* list) {
  if (!list) return 0;
  if (!CurrentContainer) return kMsgBentoWrite;
  int result = 0;
  for (const ExtendedObjectNode* n = list; n; n = n->next) {
    CMProperty property = CMREGISTERPROPERTY(CurrentContainer, n->propertyName);
    CMType type = CMREGISTERTYPE(CurrentContainer, kExtendedObjectType);
    CMObject object = property && type ? CMNEWOBJECT(CurrentContainer) : nullptr;
    CMValue value = object ? _CMNEWVALUE(object, property, type, 1) : nullptr;
    if (!value) {
      result = kMsgBentoWrite;
      continue;
    }
    CMSETVALUETYPE(value, type);
    CMSETVALUEGENERATION(value, 2);
    if (n->size) CMWRITEVALUEDATA(value, n->data, 0, n->size);
    CurrentValue = value;
  }
  return result;
}

void ExtendedObjectsFree() {
  ExtendedObjectNode* n = ExtendedObjectList;
  ExtendedObjectList = nullptr;
  ExtendedObjectsListFree(n);
}
