// What the paste-link command asks of the exchange layer: errors deferred
// to the clipboard task, the link formulas onto the program's own copy, the
// formats the clipboard offers for a selection, the link texts another
// program left on the clipboard, and the link formula of a new link.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cellwrite.h"
#include "exchange.h"
#include "mbcs.h"
#include "openfile.h"
#include "ritext.h"
#include "view.h"
#include "xchg_internal.h"

namespace {

constexpr uint16_t kJobError = 1;
constexpr uint16_t kMsgNoLinkData = 9555;
constexpr uint16_t kTextLinkApp = 4064, kTextOwnerApp = 4057;
// The pieces of the link @function's opening text, its closing text and
// the default format name.
constexpr uint16_t kTextAt = 5460, kTextLinkFunction = 5612, kTextOpen = 5137, kTextClose = 5138;
constexpr uint16_t kTextDefaultFormat = 9984;
constexpr size_t kFormulaLimit = 510;
constexpr size_t kLinkTextMax = 256;

// The error job's routine: its message goes to the error record as the
// job runner reports every job's failure.
int errorJobRun(ExchangeJob* job) { return job->requestResult; }

char* textCopy(const char* from, size_t n) {
  char* copy = new (std::nothrow) char[n + 1];
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, from, n);
  copy[n] = 0;
  return copy;
}

bool sameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

unsigned span(CellAddr end, CellAddr start, unsigned (*part)(CellAddr)) { return part(end) - part(start) + 1; }
unsigned rowOf(CellAddr a) { return CellAddrRow(a); }
unsigned columnOf(CellAddr a) { return CellAddrColumn(a); }
unsigned sheetOf(CellAddr a) { return CellAddrSheet(a); }

// Appends text to the formula when it fits; false when it does not.
bool put(std::string* out, const std::string& text) {
  if (out->size() + text.size() > kFormulaLimit) return false;
  *out += text;
  return true;
}

std::string messageString(uint16_t number) {
  char text[64] = "";
  MessageText(number, text, sizeof text);
  return text;
}

}  // namespace

void ClipErrorJobInstall() { ExchangeJobRoutineSet(kJobError, errorJobRun); }

int ClipErrorQueue(uint16_t message) {
  ExchangeJob* job = ExchangeJobNew();
  if (job == nullptr) return kXmsgNoMemory;
  job->kind = kJobError;
  job->requestResult = message;
  ExchangeJobQueue(job);
  return 0;
}

int ClipPasteSpecial(const RangeDesc* target, uint16_t mode) {
  // Mode 0 names the source cells without their file, as long as the
  // target lies in the copied range's own file.
  RangeDesc to;
  if (RangeIsPlain(target)) {
    to = *target;
  } else {
    const CellAddr p = CellPointerAddress();
    MakeRangeDesc(&to, p, p);
  }
  const int16_t file = FileBySheet(int(CellAddrSheet(to.start)));
  const int withFile = mode != 0 || file != CopyMarkRecord()->file;
  return PasteLinkFormulas(&to, nullptr, withFile, 1);
}

std::vector<const ClipFormatReg*> ClipFormatsForKind(uint16_t selectionKind, int list) {
  std::vector<const ClipFormatReg*> out;
  const bool picturesOnly = selectionKind == kSelChart || selectionKind == kSelObjects;
  for (const ClipFormatReg* r = ClipFormatListHead(list); r; r = r->next) {
    if (r->format == 0 || !IsClipboardFormatAvailable(r->format)) continue;
    if (picturesOnly && !(r->flags & kClipPicture)) continue;
    out.push_back(r);
  }
  return out;
}

void TextTripleFree(char** application, char** topic, char** item) {
  for (char** t : {application, topic, item}) {
    delete[] *t;
    *t = nullptr;
  }
}

int ClipLinkDataRead(uint16_t format, char** application, char** topic, char** item) {
  *application = *topic = *item = nullptr;
  if (ClipIsOwner() || format == 0 || !IsClipboardFormatAvailable(format)) return kMsgNoLinkData;
  if (!XchgClipOpen()) return kMsgNoLinkData;
  uint32_t size = 0;
  const uint16_t h = XchgClipData(format, &size);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  int result = p ? 0 : kMsgNoLinkData;
  char** texts[3] = {application, topic, item};
  uint32_t at = 0;
  // Three texts, each ended by its NUL; the data is another program's and
  // is read only within its size.
  for (int i = 0; i < 3 && result == 0; ++i) {
    uint32_t end = at;
    while (end < size && p[end] != 0) ++end;
    if (end >= size) {
      result = kMsgNoLinkData;
      break;
    }
    *texts[i] = textCopy(p + at, end - at);
    if (*texts[i] == nullptr) result = kXmsgNoMemory;
    at = end + 1;
  }
  if (p) GlobalUnlock(h);
  XchgClipClose();
  if (result == 0) {
    // A link to this program's own data is pasted through the copy mark.
    const bool linkForm = format == g_exchangeFormats.link || format == g_exchangeFormats.objectLink;
    const std::string own = messageString(format == g_exchangeFormats.objectLink ? kTextLinkApp : kTextOwnerApp);
    if (sameText(*application, own.c_str())) result = linkForm ? kMsgNoLinkData : 2;
  }
  if (result != 0 && result != 2) TextTripleFree(application, topic, item);
  return result;
}

int LinkFormulaEnter(const char* application, const char* topic, const char* item, const char* format,
                     const char* savedText, const RangeDesc* target, int) {
  if (!RangeIsPlain(target)) return kXmsgNoMemory;
  const CellAddr first = target->start;
  uint16_t at = 0;
  if (savedText != nullptr) return CellPutFormulaText(first, savedText, &at);
  char converted[3][kLinkTextMax + 1];
  const char* parts[3] = {application, topic, item};
  for (int i = 0; i < 3; ++i) {
    converted[i][0] = 0;
    if (parts[i] != nullptr) TextAnsiToMbcs(parts[i], converted[i], sizeof converted[i]);
  }
  const unsigned rows = span(target->end, target->start, rowOf);
  const unsigned columns = span(target->end, target->start, columnOf);
  const unsigned sheets = span(target->end, target->start, sheetOf);
  const bool oneCell = rows + columns + sheets <= 3;
  std::string text = messageString(kTextAt) + messageString(kTextLinkFunction) + messageString(kTextOpen);
  const std::string close = messageString(kTextClose);
  text += "\"" + std::string(converted[0]) + "\";\"" + converted[1] + "\";\"";
  // The item is cut so that the formula stays within its limit; the format
  // and the size are then left out.
  std::string itemText = converted[2];
  const size_t room = kFormulaLimit > text.size() + 1 + close.size() ? kFormulaLimit - text.size() - 1 - close.size() : 0;
  bool cut = false;
  if (itemText.size() > room) {
    itemText.resize(room);
    cut = true;
  }
  text += itemText + "\"";
  if (!cut) {
    std::string tail;
    const bool formatGiven = format != nullptr && format[0] != 0;
    if (formatGiven && (!oneCell || !sameText(format, messageString(kTextDefaultFormat).c_str())))
      tail += ";\"" + std::string(format) + "\"";
    if (!oneCell) tail += ";" + std::to_string(rows) + ";" + std::to_string(columns) + ";" + std::to_string(sheets);
    std::string probe = text;
    if (put(&probe, tail + close)) text += tail;
  }
  text += close;
  return CellPutFormulaText(first, text.c_str(), &at);
}
