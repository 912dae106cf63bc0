// Z5WFLDX: the field exchange of the groupware product. It keeps the
// product's documents while they are open: each has numbered items (texts
// and numbers of the document itself) and named fields of six types, which
// the programs embedded in the document read and write.
#include <family/z5wfldx.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Nothing that comes in is trusted for its length beyond these.
constexpr size_t kNameMax = 255;
constexpr size_t kTextMax = 4096;
// Most entries a list may hold. It is far below 0xFFFF, so the counts returned as 16-bit values do
// not overflow.
constexpr size_t kListMax = 8192;
constexpr uint16_t kFirstDocument = 0x0101;
// Also the answer when a field exists but has the wrong type or no value, or when a place for the
// result is null.
constexpr int16_t kNoField = 1;
constexpr int16_t kNoDocument = 2;
constexpr int16_t kNoMemory = 3;

// One named value of a document. type tells which of the three vectors is in use; a single value
// is a vector of one entry, so single and list fields share the same storage.
struct Field {
  std::string name;
  uint16_t type = 0;
  std::vector<double> numbers;
  std::vector<FldxTimeEntry> times;
  std::vector<std::string> texts;
};

// Numbered items and named fields are separate worlds, and text and number items have separate
// maps: item 5 can hold a text and a number at once.
struct Document {
  std::map<uint16_t, std::string> textItems;
  std::map<uint16_t, int32_t> numberItems;
  std::vector<Field> fields;
  FldxDocInfo info{};
  bool infoSet = false;
};

struct Library {
  std::map<uint16_t, Document> documents;
  uint16_t next = kFirstDocument;
  int16_t readyAnswer = 1;
};

// A static of the module, not a heap block: the library is unloaded and
// loaded again, and its documents go with it.
Library& L() {
  static Library l;
  return l;
}

// The pointer stays good while other documents come and go, because map entries do not move; it
// dies when this document is freed.
Document* DocOf(uint16_t doc) {
  auto it = L().documents.find(doc);
  return it == L().documents.end() ? nullptr : &it->second;
}

// Reads at most max bytes, so a text without a terminator does not run on; null becomes an empty
// text.
std::string Bounded(const char* s, size_t max) { return s ? std::string(s, strnlen(s, max)) : std::string(); }

// Ignores case for a to z only; any other byte, accented letters of a code page included, must be
// identical.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

Field* FieldOf(uint16_t doc, const char* name) {
  Document* d = DocOf(doc);
  if (!d || !name) return nullptr;
  // Cut to the same length as FieldFor stores, so a name over 255 bytes still finds its field; two
  // names that differ only after that are one field.
  const std::string n = Bounded(name, kNameMax);
  for (Field& f : d->fields)
    if (SameName(f.name, n)) return &f;
  return nullptr;
}

// The field of that name, made when the document has none, with its old
// values dropped when it takes another type.
Field* FieldFor(uint16_t doc, const char* name, uint16_t type) {
  Document* d = DocOf(doc);
  // An empty name makes no field. The setters report this null as kNoDocument, whether the
  // document or the name was at fault.
  if (!d || !name || !*name) return nullptr;
  Field* f = FieldOf(doc, name);
  if (!f) {
    // May move the whole vector, so a Field pointer obtained earlier must not be used after this.
    d->fields.push_back(Field{});
    f = &d->fields.back();
    f->name = Bounded(name, kNameMax);
  }
  if (f->type != type) {
    f->numbers.clear();
    f->times.clear();
    f->texts.clear();
    f->type = type;
  }
  return f;
}

void CopyOut(const std::string& s, char* buffer, uint16_t size) {
  if (!buffer || size == 0) return;
  // Leaves one byte for the terminator: "Percent" into a buffer of 4 becomes "Per".
  const size_t n = std::min<size_t>(s.size(), size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
}

template <typename T>
int16_t ListOut(const std::vector<T>& v, uint16_t* count, HGLOBAL* handle) {
  *count = 0;
  *handle = 0;
  // An empty list still asks for one entry's size, so the caller gets a real, zeroed block with a
  // count of 0 instead of a block of no bytes.
  const DWORD bytes = static_cast<DWORD>(std::max<size_t>(v.size(), 1) * sizeof(T));
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!h) return kNoMemory;
  if (!v.empty()) {
    void* p = GlobalLock(h);
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    GlobalUnlock(h);
  }
  *count = static_cast<uint16_t>(v.size());
  *handle = h;
  // The library keeps no note of the block, so freeing it is up to the caller.
  return 0;
}

// The values of a field of the type, single or list, copied out.
template <typename T>
int16_t FieldListOut(uint16_t doc, const char* name, uint16_t type, std::vector<T> Field::*values, uint16_t* count,
                     HGLOBAL* handle) {
  Field* f = FieldOf(doc, name);
  // Checked before anything is written. After it, count and handle are zeroed, so a failed call
  // does not leave old values in them.
  if (!count || !handle) return kNoField;
  *count = 0;
  *handle = 0;
  // The list bit is masked off, so asking for numbers accepts a single number as well as a number
  // list.
  if (!f || (f->type & ~kFldxList) != type) return kNoField;
  return ListOut(f->*values, count, handle);
}

// A text list's entry: at most `length` bytes, and never past its end.
std::string ListText(const char* text, uint16_t length) {
  // Stops at the first zero byte or at length: 5 bytes of "ab", a zero and "cd" give "ab". The
  // text need not be terminated within length.
  return text ? std::string(text, strnlen(text, std::min<size_t>(length, kTextMax))) : std::string();
}

// ---------------------------------------------------------------- the entries

int16_t FldxReady() { return L().readyAnswer; }
// Leaves the documents open; they go one by one through FldxDocFree.
int16_t FldxTerm() { return 0; }

int16_t FldxSetNumberItem(uint16_t doc, uint16_t item, int32_t value) {
  Document* d = DocOf(doc);
  if (!d) return kNoDocument;
  d->numberItems[item] = value;
  return 0;
}

uint16_t FldxDocNew() {
  Library& l = L();
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    uint16_t h = l.next++;
    // Handles run from 0x0101 to 0xFFFF and then start over, so 0 is never given out and can mean
    // failure.
    if (l.next == 0) l.next = kFirstDocument;
    // After a wrap the next number may still be open, so used ones are skipped. Freed numbers come
    // back only when the counter reaches them again.
    if (h != 0 && !l.documents.count(h)) {
      // The lookup alone creates the empty document.
      l.documents[h];
      return h;
    }
  }
  return 0;
}

// erase returns how many entries went, so freeing a handle twice gives kNoDocument the second
// time.
int16_t FldxDocFree(uint16_t doc) { return L().documents.erase(doc) ? 0 : kNoDocument; }

int16_t FldxGetNumberItem(uint16_t doc, uint16_t item, int32_t* out) {
  Document* d = DocOf(doc);
  if (!d || !out) return kNoDocument;
  auto it = d->numberItems.find(item);
  if (it == d->numberItems.end()) return kNoField;
  *out = it->second;
  return 0;
}

int16_t FldxSetTextItem(uint16_t doc, uint16_t item, const char* text) {
  Document* d = DocOf(doc);
  if (!d) return kNoDocument;
  // A null text is stored as an empty one; the item then exists and reading it succeeds.
  d->textItems[item] = Bounded(text, kTextMax);
  return 0;
}

int16_t FldxSetText(uint16_t doc, const char* name, const char* text) {
  // Setting a single text on a field of another type, a text list included, changes its type and
  // drops the old values.
  Field* f = FieldFor(doc, name, kFldxText);
  if (!f) return kNoDocument;
  f->texts.assign(1, Bounded(text, kTextMax));
  return 0;
}

int16_t FldxFieldRemove(uint16_t doc, const char* name) {
  Document* d = DocOf(doc);
  Field* f = FieldOf(doc, name);
  if (!d || !f) return kNoField;
  // The difference to data() turns the pointer into an index. Later fields move down, so pointers
  // to them are no longer valid.
  d->fields.erase(d->fields.begin() + (f - d->fields.data()));
  return 0;
}

int16_t FldxDocInfoSet(uint16_t doc, const void* block) {
  Document* d = DocOf(doc);
  if (!d || !block) return kNoDocument;
  // Copies the full size of FldxDocInfo, so the caller's block must be at least that large.
  std::memcpy(&d->info, block, sizeof d->info);
  d->infoSet = true;
  return 0;
}

// Here 1 means found and 0 not found, the reverse of the entries that return 0 for success. When
// nothing is found, the buffer is left as it was.
int16_t FldxGetTextItem(uint16_t doc, uint16_t item, char* buffer, uint16_t size) {
  Document* d = DocOf(doc);
  if (!d) return 0;
  auto it = d->textItems.find(item);
  if (it == d->textItems.end()) return 0;
  CopyOut(it->second, buffer, size);
  return 1;
}

int16_t FldxGetText(uint16_t doc, const char* name, char* buffer, uint16_t size) {
  Field* f = FieldOf(doc, name);
  // Takes only the single type, without masking the list bit: a text list is read through
  // FldxTextListEntry.
  if (!f || f->type != kFldxText) return 0;
  CopyOut(f->texts.empty() ? std::string() : f->texts[0], buffer, size);
  return 1;
}

int16_t FldxReadySet(int16_t answer) {
  L().readyAnswer = answer;
  return 0;
}

int16_t FldxFieldType(uint16_t doc, const char* name, uint16_t* type) {
  Field* f = FieldOf(doc, name);
  if (!f) return kNoField;
  if (type) *type = f->type;
  return 0;
}

int16_t FldxGetNumber(uint16_t doc, const char* name, double* out) {
  Field* f = FieldOf(doc, name);
  // For a number list this gives the first entry; an empty list has none and counts as no field.
  if (!f || !out || (f->type & ~kFldxList) != kFldxNumber || f->numbers.empty()) return kNoField;
  *out = f->numbers[0];
  return 0;
}

int16_t FldxSetNumber(uint16_t doc, const char* name, double value) {
  Field* f = FieldFor(doc, name, kFldxNumber);
  if (!f) return kNoDocument;
  f->numbers.assign(1, value);
  return 0;
}

int16_t FldxGetTime(uint16_t doc, const char* name, int16_t* seconds, int16_t* minutes, int16_t* hours, int16_t* day,
                    int16_t* month, int16_t* year, int16_t* extra) {
  Field* f = FieldOf(doc, name);
  if (!f || (f->type & ~kFldxList) != kFldxTime || f->times.empty()) return kNoField;
  // As with numbers, a time list answers with its first entry. Each output may be null when the
  // caller does not want that part.
  const FldxTimeEntry& t = f->times[0];
  if (seconds) *seconds = t.seconds;
  if (minutes) *minutes = t.minutes;
  if (hours) *hours = t.hours;
  if (day) *day = t.day;
  if (month) *month = t.month;
  if (year) *year = t.year;
  if (extra) *extra = t.zero2;
  return 0;
}

int16_t FldxSetTime(uint16_t doc, const char* name, int16_t seconds, int16_t minutes, int16_t hours, int16_t day,
                    int16_t month, int16_t year, const int16_t* extra) {
  Field* f = FieldFor(doc, name, kFldxTime);
  if (!f) return kNoDocument;
  FldxTimeEntry t{};
  t.year = year;
  t.month = month;
  t.day = day;
  t.hours = hours;
  t.minutes = minutes;
  t.seconds = seconds;
  // The extra value travels in zero2, from which FldxGetTime reads it back; null stores 0.
  t.zero2 = extra ? *extra : 0;
  f->times.assign(1, t);
  return 0;
}

int16_t FldxGetNumberList(uint16_t doc, const char* name, uint16_t* count, HGLOBAL* handle) {
  return FieldListOut(doc, name, kFldxNumber, &Field::numbers, count, handle);
}

int16_t FldxSetNumberList(uint16_t doc, const char* name, uint16_t count, const double* values) {
  Field* f = FieldFor(doc, name, kFldxNumberList);
  if (!f) return kNoDocument;
  // A null pointer gives an empty list whatever the count says, and more than kListMax values are
  // cut off without an error.
  f->numbers.assign(values, values + (values ? std::min<size_t>(count, kListMax) : 0));
  return 0;
}

int16_t FldxDocInfoGet(uint16_t doc, void* block) {
  Document* d = DocOf(doc);
  if (!d || !block) return kNoDocument;
  // Works on a copy, so the filled-in values are counted anew at each call and never become the
  // stored block.
  FldxDocInfo info = d->info;
  // Once a program has stored its own block, it comes back exactly as given, even if fields have
  // been added since.
  if (!d->infoSet) {
    info.document = doc;
    info.fields = static_cast<uint16_t>(d->fields.size());
    // An item number holding both a text and a number counts twice.
    info.items = static_cast<uint16_t>(d->textItems.size() + d->numberItems.size());
    // Seven letters and the terminator fill the 8 bytes.
    std::memcpy(info.mark, "Z5WFLDX", 8);
  }
  std::memcpy(block, &info, sizeof info);
  return 0;
}

int16_t FldxTextListCount(uint16_t doc, const char* name) {
  Field* f = FieldOf(doc, name);
  if (!f || (f->type & ~kFldxList) != kFldxText) return 0;
  return static_cast<int16_t>(f->texts.size());
}

int16_t FldxTextListEntry(uint16_t doc, const char* name, uint16_t index, char* buffer, uint16_t size) {
  Field* f = FieldOf(doc, name);
  if (!f || (f->type & ~kFldxList) != kFldxText || index >= f->texts.size()) {
    // Unlike FldxGetText, a failed read empties the buffer, so a caller that ignores the result
    // sees an empty text.
    CopyOut(std::string(), buffer, size);
    return kNoField;
  }
  CopyOut(f->texts[index], buffer, size);
  return 0;
}

int16_t FldxTextListSet(uint16_t doc, const char* name, const char* text, uint16_t length) {
  Field* f = FieldFor(doc, name, kFldxTextList);
  if (!f) return kNoDocument;
  // Starts the list over with this one entry; further ones come through FldxTextListAppend.
  f->texts.assign(1, ListText(text, length));
  return 0;
}

int16_t FldxTextListAppend(uint16_t doc, const char* name, const char* text, uint16_t length, int16_t) {
  Field* f = FieldOf(doc, name);
  // A missing field, or one of another type, becomes an empty text list first; a single text is
  // thus dropped, not kept as the first entry.
  if (!f || f->type != kFldxTextList) f = FieldFor(doc, name, kFldxTextList);
  if (!f) return kNoDocument;
  // At the limit an append is refused with an error, whereas the number and time setters shorten
  // the list.
  if (f->texts.size() >= kListMax) return kNoMemory;
  f->texts.push_back(ListText(text, length));
  return 0;
}

int16_t FldxGetTimeList(uint16_t doc, const char* name, uint16_t* count, HGLOBAL* handle) {
  return FieldListOut(doc, name, kFldxTime, &Field::times, count, handle);
}

int16_t FldxSetTimeList(uint16_t doc, const char* name, uint16_t count, const FldxTimeEntry* entries) {
  Field* f = FieldFor(doc, name, kFldxTimeList);
  if (!f) return kNoDocument;
  f->times.assign(entries, entries + (entries ? std::min<size_t>(count, kListMax) : 0));
  // Only the date and time parts are taken from the caller; the filler members are cleared so
  // stray bytes are not stored and handed out again.
  for (FldxTimeEntry& t : f->times) {
    t.zero1 = 0;
    t.zero2 = 0;
    std::memset(t.reserved, 0, sizeof t.reserved);
  }
  return 0;
}

}  // namespace

// Programs find the entries by these numbers, so a number must stay with its function. Entry 12 is
// a second name for FldxGetTextItem and behaves identically.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, FldxSetNumberItem)
  WINLAYER_EXPORT(2, FldxDocNew)
  WINLAYER_EXPORT(3, FldxDocFree)
  WINLAYER_EXPORT(4, FldxGetNumberItem)
  WINLAYER_EXPORT(5, FldxSetTextItem)
  WINLAYER_EXPORT(6, FldxSetText)
  WINLAYER_EXPORT(7, FldxFieldRemove)
  WINLAYER_EXPORT(8, FldxDocInfoSet)
  WINLAYER_EXPORT(10, FldxGetTextItem)
  WINLAYER_EXPORT(11, FldxGetText)
  WINLAYER_EXPORT_AS(12, "FldxGetLongTextItem", FldxGetTextItem)
  WINLAYER_EXPORT(13, FldxReadySet)
  WINLAYER_EXPORT(14, FldxReady)
  WINLAYER_EXPORT(15, FldxTerm)
  WINLAYER_EXPORT(16, FldxFieldType)
  WINLAYER_EXPORT(17, FldxGetNumber)
  WINLAYER_EXPORT(18, FldxSetNumber)
  WINLAYER_EXPORT(19, FldxGetTime)
  WINLAYER_EXPORT(20, FldxSetTime)
  WINLAYER_EXPORT(21, FldxGetNumberList)
  WINLAYER_EXPORT(22, FldxSetNumberList)
  WINLAYER_EXPORT(23, FldxDocInfoGet)
  WINLAYER_EXPORT(24, FldxTextListCount)
  WINLAYER_EXPORT(25, FldxTextListEntry)
  WINLAYER_EXPORT(26, FldxTextListSet)
  WINLAYER_EXPORT(27, FldxTextListAppend)
  WINLAYER_EXPORT(28, FldxGetTimeList)
  WINLAYER_EXPORT(29, FldxSetTimeList)
WINLAYER_EXPORTS_END
