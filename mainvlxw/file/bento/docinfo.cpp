// The document information of a worksheet file in its container, written
// by the save after the records, read back by the open while the container
// is still open, and peeked at from a file on disk by the file dialogs.
#include "datestamp.h"
#include "docinfo.h"

#include <family/zkvunmg1.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "bento.h"
#include "../file_neighbours.h"
#include "openfile.h"
#include "pool.h"
#include "slots.h"
#include "wksread.h"
#include "wkssave.h"

namespace {

struct TextField {
  const char* property;
  uint16_t id;
  uint16_t largest;
};
// In the order they are written and read.
constexpr TextField kTextFields[] = {
    {kDocInfoCommentsProperty, kDocFieldComments, kDocTextMaxShort},
    {kDocInfoTitleProperty, kDocFieldTitle, kDocTextMaxShort},
    {kDocInfoSubjectProperty, kDocFieldSubject, kDocTextMaxShort},
    {kDocInfoKeywordsProperty, kDocFieldKeywords, kDocTextMaxShort},
    {kDocInfoRevisionsProperty, kDocFieldRevisions, kDocTextMaxRevisions},
    {kDocInfoAuthorProperty, kDocFieldAuthor, kDocTextMaxName},
    {kDocInfoLastRevisorProperty, kDocFieldLastRevisor, kDocTextMaxName},
};
// The peek's field index 0-5 to its property.
constexpr const char* kPeekProperties[] = {kDocInfoCommentsProperty, kDocInfoTitleProperty,
                                           kDocInfoSubjectProperty,  kDocInfoKeywordsProperty,
                                           kDocInfoRevisionsProperty, kDocInfoLastRevisorProperty};

#pragma pack(push, 1)
struct FieldHeader {
  uint16_t id;
  uint16_t length;
};
struct StampValue {       // creation and last revision dates
  FieldHeader header;
  uint32_t date;
  uint16_t hour, minute, second;
};
struct MinutesValue {
  FieldHeader header;
  uint32_t minutes;
};
struct CountValue {
  FieldHeader header;
  uint16_t count;
};
#pragma pack(pop)
static_assert(sizeof(FieldHeader) == 4);
static_assert(sizeof(StampValue) == 14);
static_assert(sizeof(MinutesValue) == 8);
static_assert(sizeof(CountValue) == 6);

// The block's slot of a text by its field id (openfile.h's order).
const char* blockText(const DocInfoBlock* b, uint16_t id) {
  static const uint16_t kOrder[kDocInfoTexts] = {0, 1, 2, 3, 4, 9, 5};
  for (int i = 0; i < kDocInfoTexts; ++i)
    if (kOrder[i] == id) return b->texts[i];
  return nullptr;
}

bool textSet(const char* t) { return t != nullptr && t[0] != 0; }

// The current user's name: the property service's answer, else (while that
// service is not there) the user-name library's.
void currentUserName(char name[kUserNameBytes]) {
  std::memset(name, 0, kUserNameBytes);
  if (PropertyGet(kPropertyUserName, kPropertyObjectUser, name, kUserNameBytes) == 0) {
    name[kUserNameBytes - 1] = 0;
    return;
  }
  std::memset(name, 0, kUserNameBytes);
  const UINT mode = SetErrorMode(0x8000);
  HINSTANCE lib = LoadLibrary("ZKVUNMG1.DLL");
  SetErrorMode(mode);
  if (lib < 32) return;
  auto get = reinterpret_cast<UnsGetUserNameFn>(GetProcAddress(lib, UNS_ENTRY_GET_USER_NAME));
  if (!get || get(name) != 0) name[0] = 0;
  name[kUserNameBytes - 1] = 0;
  FreeLibrary(lib);
}

void writeStamp(uint16_t id, const DocInfoTime& t) {
  StampValue v{{id, 10}, t.date, t.hour, t.minute, t.second};
  BentoWriteValueData(&v, 0, sizeof v);
}

// Reads the current value's first bytes; the count read.
CMSize readValue(void* into, uint32_t size) { return BentoReadValueData(into, 0, size); }

}  // namespace

int DocInfoWrite() {
  const int16_t id = g_wksSave.fileId;
  DocInfoBlock* block = DocInfoRecord(id);
  if (!block) return 0;
  if (g_wksSave.fileKind != kWksKindContainer) {
    for (uint16_t f : {kDocFieldComments, kDocFieldTitle, kDocFieldSubject, kDocFieldKeywords, kDocFieldRevisions})
      if (textSet(blockText(block, f))) {
        FileIoPendingMessageSet();
        break;
      }
    return 0;
  }
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  const DocInfoTime moment{DateSerialToday(), now.hour, now.minute, now.second};
  // The file's size and stamp as they are now; a failure is the save's to
  // find when it ends the write.
  FileFinishWrite(&CurrentFileHandle);

  if (int e = BentoOpenValue(kDocInfoType, kDocInfoProperty, 0)) return e;
  const uint16_t one = 1;
  BentoWriteValueData(&one, 0, sizeof one);

  char user[kUserNameBytes];
  currentUserName(user);
  DocInfoStoreText(id, kDocFieldLastRevisor, user);
  if (block->revisions == 0) DocInfoStoreText(id, kDocFieldAuthor, user);

  for (const TextField& f : kTextFields) {
    const char* text = blockText(block, f.id);
    if (!textSet(text)) continue;
    if (BentoOpenValueByProperty(f.property, 0) != 0) break;
    size_t n = std::strlen(text);
    if (n > f.largest) n = f.largest;
    FieldHeader h{f.id, uint16_t(n)};
    BentoWriteValueData(&h, 0, sizeof h);
    BentoWriteValueData(text, sizeof h, uint32_t(n));
  }
  if (BentoOpenValueByProperty(kDocInfoCreationDateProperty, 0) == 0) writeStamp(kDocFieldCreationDate, block->created);
  // The last revision date carries its length in both words.
  if (BentoOpenValueByProperty(kDocInfoLastRevisionDateProperty, 0) == 0) writeStamp(10, moment);
  if (BentoOpenValueByProperty(kDocInfoEditingTimeProperty, 0) == 0) {
    MinutesValue v{{kDocFieldEditingTime, 4}, DocInfoEditingTime(id)};
    BentoWriteValueData(&v, 0, sizeof v);
  }
  const uint16_t count = ++block->revisions;
  const int last = BentoOpenValueByProperty(kDocInfoRevisionsCountProperty, 0);
  if (last == 0) {
    CountValue v{{kDocFieldRevisionsCount, 2}, count};
    BentoWriteValueData(&v, 0, sizeof v);
  }
  DocInfoStamp(block, 10);
  return last;
}

int DocInfoRead() {
  const int16_t id = g_wksRead.targetFile;
  DocInfoBlock* block = DocInfoRecord(id);
  if (!block) return 0;
  if (BentoOpenValue(kDocInfoType, kDocInfoProperty, 1) != 0) return 0;
  // Room for the longest text with its header and terminator; smaller
  // buffers when memory is short (the texts are then cut).
  static const uint16_t kSizes[] = {kDocTextMaxRevisions + 5, 1025, 513, 257, 129, 65, 33, 17};
  uint16_t size = 0;
  char* buffer = nullptr;
  for (uint16_t s : kSizes) {
    buffer = static_cast<char*>(MemAlloc(s));
    if (buffer) {
      size = s;
      break;
    }
  }
  bool author = false;
  if (buffer) {
    for (const TextField& f : kTextFields) {
      if (BentoOpenValueByProperty(f.property, 1) != 0) continue;
      // What the file says is the length is only believed as far as the
      // value and the buffer hold text.
      const CMSize got = readValue(buffer, size - 1);
      if (got < sizeof(FieldHeader)) continue;
      FieldHeader h;
      std::memcpy(&h, buffer, sizeof h);
      uint32_t n = h.length;
      if (n > got - sizeof h) n = uint32_t(got - sizeof h);
      buffer[sizeof h + n] = 0;
      DocInfoStoreText(id, f.id, buffer + sizeof h);
      if (f.id == kDocFieldAuthor) author = true;
    }
  }
  if (!author) DocInfoStoreText(id, kDocFieldAuthor, " ");

  StampValue stamp{};
  if (BentoOpenValueByProperty(kDocInfoCreationDateProperty, 1) == 0 && readValue(&stamp, sizeof stamp) == sizeof stamp)
    block->created = {stamp.date, stamp.hour, stamp.minute, stamp.second};
  if (BentoOpenValueByProperty(kDocInfoLastRevisionDateProperty, 1) == 0 &&
      readValue(&stamp, sizeof stamp) == sizeof stamp) {
    block->revised = {stamp.date, stamp.hour, stamp.minute, stamp.second};
  } else {
    uint16_t d[3], t[3];
    FileGetDiskDate(id, d);
    FileGetDiskTime(id, t);
    block->revised = {DateSerialOf(1900 + d[0], d[1], d[2]), t[0], t[1], t[2]};
  }
  if (buffer) {
    MinutesValue m{};
    if (BentoOpenValueByProperty(kDocInfoEditingTimeProperty, 1) == 0 && readValue(&m, sizeof m) == sizeof m)
      block->editMinutes = m.minutes;
  }
  DocInfoStamp(block, 11);
  if (buffer) {
    CountValue c{};
    if (BentoOpenValueByProperty(kDocInfoRevisionsCountProperty, 1) == 0 && readValue(&c, sizeof c) == sizeof c)
      block->revisions = c.count;
    MemFree(buffer, size);
  }
  return 0;
}

void DocInfoPeek(const PathObj* path, int fieldIndex, char* buffer, int bufferSize) {
  if (bufferSize <= 0 || fieldIndex < 0 || fieldIndex >= 6 || !buffer) return;
  buffer[0] = 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenRead(path, &h, 0) != 0) {
    BentoErrorClass = 0;
    return;
  }
  // Whatever was current (a file being read or written) is put back.
  {
    const CurrentFileKept kept;
    CurrentFileHandle = h;
    PathCopy(&CurrentFilePath, path);
    CurrentContainerForget();
    CMContainer c = BentoSessionHandle ? CMOPENCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0) : nullptr;
    if (c) {
      CurrentContainer = c;
      if (BentoOpenValue(kDocInfoType, kPeekProperties[fieldIndex], 1) == 0) {
        FieldHeader fh{};
        if (BentoReadValueData(&fh, 0, sizeof fh) == sizeof fh) {
          uint32_t n = fh.length;
          if (n > uint32_t(bufferSize - 1)) n = uint32_t(bufferSize - 1);
          const CMSize got = n ? BentoReadValueData(buffer, sizeof fh, n) : 0;
          buffer[got <= n ? got : n] = 0;
        }
      }
      CMCLOSECONTAINER(c);
      CurrentContainerForget();
    }
  }
  FileHandleClose(&h);
  BentoErrorClass = 0;
}

int DocInfoOpenObjects() {
  if (BentoOpenValue(kVersionManagerType, kVersionManagerProperty, 1) == 0) ToolAttachNamed(kVersionManagerTool);
  if (BentoOpenValue(kRangeRoutingType, kRangeRoutingProperty, 1) == 0) ToolAttachNamed(kRangeRoutingTool);
  if (BentoOpenValue(kDocInfoType, kDocInfoProperty, 1) == 0) DocInfoRead();
  return 0;
}
