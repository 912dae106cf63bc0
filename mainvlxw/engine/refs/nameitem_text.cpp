// Reference text: file parts, names and ranges read into a RangeDesc or a
// name item (TextToValue), and the compiler's operand reader.
#include <cstring>

#include "argref.h"
#include "celladdr.h"
#include "intl.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "refs_neighbours.h"

// Turns reference text, an optional file part in << >> followed by an address or a name, into a
// RangeDesc, a name item or a compiler record. RefTextFileResolve runs first and leaves its answer
// in g_refFilePartState (0 a named file, 1 no file part, 2 any file) and g_refFileId. TextToValue
// then tries an address and falls back to NameResolve, which looks up, imports or creates the
// item. Callers read the two globals after the call, so they hold only until the next text is
// read.
uint8_t g_refFilePartState = 1;
int16_t g_refFileId = 0;

namespace {
const char* g_refNameText = nullptr;   // the name AnyFileNameResolve reads
bool g_ledBang = false;
bool g_ledDollar = false;
RangeDesc g_singleCellRef = {};   // the cell RefTextParseAt answers -1 for
constexpr int kFileNameMax = 156;
}  // namespace

// Returns 0 with the path built, 1 without a file part, 2 for <<?>> and 3 for one that can't be
// used. An unclosed << counts as no file part and leaves the cursor alone. From <<ab>>C1 the path
// text is ab and the cursor ends at C1.
int RefTextFilePart(PathObj* path, const char** cursor) {
  const char* p = *cursor;
  if (p[0] != '<' || p[1] != '<') return 1;
  const char* name = p + 2;
  const char* q = name;
  while (*q != 0 && !(q[0] == '>' && q[1] == '>')) CharSkip(&q);
  if (*q == 0) return 1;
  size_t n = size_t(q - name);
  *cursor = q + 2;
  if (n > size_t(kFileNameMax)) return 3;
  if (n == 1 && name[0] == '?') return 2;
  if (n == 1 && name[0] == '*') return 3;
  char text[kFileNameMax + 1];
  std::memcpy(text, name, n);
  text[n] = 0;
  return PathFromText(path, text) == 0 ? 0 : 3;
}

// On failure both globals keep their earlier values. Without a file part the sheet's file is
// taken, or the current file if sheet is negative.
int RefTextFileResolve(int sheet, const char** cursor, PathObj* path) {
  switch (RefTextFilePart(path, cursor)) {
    case 0: {
      int16_t id = -1;
      if (int r = ExtFileRefIntern(path, &id)) return r;
      g_refFilePartState = 0;
      g_refFileId = id;
      return 0;
    }
    case 1:
      g_refFilePartState = 1;
      g_refFileId = sheet >= 0 ? FileBySheet(sheet) : CurrentFile();
      return 0;
    case 2:
      g_refFilePartState = 2;
      g_refFileId = -2;
      return 0;
    default: return kMsgBadFilePart;
  }
}

int NameTokenRead(char* out48, const char* text) {
  // Set before the token is cut, so that a name also ends at the argument separator in force.
  MbcsArgSeparatorSet(IntlArgSeparator());
  int n = TextTokenExtract(0, ";)+-*/^#<>=&", 12, text, 48, out48);
  // A token that fills the buffer may have been cut short, so 47 or more is refused and 46 is the
  // longest name. NameResolve applies the same limit to plain text.
  if (n >= 47) {
    out48[0] = 0;
    return 0;
  }
  return n;
}

// Reads the name from g_refNameText. An any-file item made earlier answers at once, judged by its
// record's kind unless kTvCreate takes it as it is. Otherwise the open files are searched: no
// definition means undefined, one range name means that range, two or more mean ambiguous. With
// kTvCreate the result is kept as a new any-file item, even if undefined or ambiguous.
int AnyFileNameResolve(NameItemData** out, uint16_t flags) {
  *out = nullptr;
  const char* name = g_refNameText ? g_refNameText : "";
  auto* any = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, -2));
  if (any != nullptr) {
    *out = any;
    if (flags & kTvCreate) return 0;
    uint8_t k = any->record->kind;
    if (k == kRefUndefined) return kMsgNotRangeOrName;
    if (k == kRefAnyFile) return kMsgNameAmbiguous;
    return 0;
  }
  NameItemData* found = nullptr;
  int count = 0;
  for (void* it = NameFirstItem(g_rangeNameDict, name, 0); it != nullptr; it = NameItemNext(it)) {
    auto* d = static_cast<NameItemData*>(it);
    if (NameItemKey(it) < 0 || d->kind == kRefUndefined || d->kind == kRefAnyFile) continue;
    // A second definition already makes the name ambiguous, so the count stops there.
    if (++count == 2) break;
    found = d;
  }
  uint8_t kind = kRefUndefined;
  // A single definition that is not a range name is treated as undefined.
  if (count == 1) kind = found->kind == kRefRangeName ? kRefRangeName : kRefUndefined;
  else if (count >= 2) kind = kRefAnyFile;
  if (flags & kTvCreate) {
    RangeDesc r;
    if (kind == kRefRangeName) ArgToRange(found, &r, kArgNoOtherFiles);
    NameItemData* made = AnyFileItemCreate(name, kind == kRefRangeName ? &r : nullptr, kind);
    if (made == nullptr) return msg::kOutOfMemory;
    *out = made;
    return 0;
  }
  if (kind == kRefUndefined) return kMsgNotRangeOrName;
  if (kind == kRefAnyFile) return kMsgNameAmbiguous;
  *out = found;
  return 0;
}

// Tries the file's own item first, then for an external file the definition in its open copy, and
// last creates an undefined item if that is allowed. When it ends with kMsgNotRangeOrName after
// the lookup, *out may still hold an existing undefined item.
int NameResolve(int16_t file, uint16_t flags, NameItemData** out, const char* text) {
  *out = nullptr;
  char token[48];
  const char* name = text;
  if (flags & kTvMoreText) {
    if (NameTokenRead(token, text) == 0) return kMsgNotRangeOrName;
    name = token;
  } else if (std::strlen(text) >= 47) {
    return kMsgNotRangeOrName;
  }
  if (g_refFilePartState == 2) {
    g_refNameText = name;
    int r = AnyFileNameResolve(out, flags);
    // The name may lie in the local token buffer, so the pointer must not outlive this call.
    g_refNameText = nullptr;
    return r;
  }
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, file));
  if (item != nullptr && item->kind == kRefOtherFileName) {
    if (int r = LinkedFileRequire(file)) return r;
    *out = item;
    return 0;
  }
  if (item != nullptr && item->kind != kRefUndefined) {
    *out = item;
    return 0;
  }
  bool notLoaded = false;
  if (file < 0) {
    if (!ExtFileIsOpen(file)) {
      notLoaded = true;
      ExtFileMarkNotLoaded(file);
      if (int r = LinkedFileRequire(file)) return r;
    } else {
      NameItemData* found = nullptr;
      // The open copy keeps its names under its own file id; the one found is copied to the
      // external id, and that copy is the result.
      if (RangeNameFind(name, ExtFileOpenId(file), &found)) {
        int r = NameItemImport(&found, file);
        if (r == 0) *out = found;
        return r;
      }
    }
  }
  // A name in a file that isn't open can't be checked, so it gets an item even without kTvCreate.
  if ((flags & kTvCreate) || notLoaded) {
    if (item == nullptr) item = NameItemCreate(kRefUndefined, file, name);
    if (item == nullptr) return msg::kOutOfMemory;
    // Only the item's kind is set. The record stays undefined until more is known, which is what
    // RefTextParseAt tests.
    if (notLoaded) item->kind = kRefOtherFileName;
    *out = item;
    return 0;
  }
  *out = item;
  return kMsgNotRangeOrName;
}

// The result is either out itself, for a plain address, or a name item on which the caller gets
// one use to drop. The cursor moves only on success, and a start of 0xFFFFFFFF means that out
// holds no address.
int TextToValue(RangeDesc* out, const char** cursor, int sheet, void** result, uint16_t flags) {
  out->type = kRangeDescType;
  out->flags = kRdBuilt;
  out->start = out->end = 0xFFFFFFFFu;
  *result = nullptr;
  const char* p = *cursor;
  alignas(8) unsigned char path[kPathObjSize];
  if (int r = RefTextFileResolve(sheet, &p, reinterpret_cast<PathObj*>(path))) return r;
  int16_t file = g_refFileId;
  const char* text = p;
  void* res = nullptr;
  // The whole remaining text is looked up as a name before it can be read as an address, so a name
  // that looks like an address wins.
  if (flags & kTvNameFirst) {
    void* item = NameLookup(g_rangeNameDict, text, file);
    if (item != nullptr) {
      res = item;
      p = text + std::strlen(text);
    }
  }
  if (res == nullptr) {
    int s = sheet;
    if ((flags & kTvNoSheet) || ((flags & kTvCompiler) && g_refFilePartState == 0)) s = -1;
    const char* q = text;
    int r = RangeParse(&q, s, out, file);
    if (r != kParseBadEnd && r != kParseNotAddress) {
      // An address needs a definite file, so <<?>> accepts names only.
      if (g_refFilePartState == 2 || (r == kParseOutOfFile && !(flags & kTvOutOfFile))) {
        out->start = 0xFFFFFFFFu;
        return kMsgNotRangeOrName;
      }
      // An address must reach the end of the text or, with kTvMoreText, a delimiter. Otherwise it
      // is dropped and the same text is read as a name below.
      if (*q == 0 || ((flags & kTvMoreText) && IsNameDelimiter(CharAt(q)))) {
        if (!(out->flags & kRdOrdered) && !(flags & kTvKeepCorners)) RangeDescNormalize(out);
        res = out;
        bool temp = (r == kParseRange || r == kParseCell || r == kParseOutOfFile) &&
                    ((flags & kTvTempItem) || (g_refFilePartState == 0 && !(flags & kTvCompiler)));
        if (temp) {
          // The item gets a copy, since making it relative must not change the addresses handed
          // back in out.
          RangeDesc t = *out;
          NameItemData* item;
          bool open = file >= 0 || ExtFileIsOpen(file);
          if (open) {
            if (file >= 0) RangeToFileRelative(file, &t);
            item = TempRangeItemCreate(kRefFileRange, file, &t);
          } else {
            item = TempRangeItemCreate(kRefOtherFileRange, file, &t);
          }
          if (item == nullptr) {
            out->start = 0xFFFFFFFFu;
            return msg::kOutOfMemory;
          }
          res = item;
        }
        g_ledBang = g_ledDollar = false;
        p = q;
      } else {
        out->start = 0xFFFFFFFFu;
      }
    }
  }
  if (res == nullptr) {
    const char* n = text;
    g_ledBang = g_ledDollar = false;
    if (*n == '!') {
      g_ledBang = true;
      ++n;
    }
    if (*n == '$') {
      g_ledDollar = true;
      ++n;
    }
    NameItemData* item = nullptr;
    int r = NameResolve(file, flags, &item, n);
    if (r != 0) return r;
    ArgRangeDescFlags(item, out, 0);
    out->flags = g_ledDollar ? 0xC0 : kRdBuilt;
    p = n + std::strlen(NameItemText(item));
    // The length comes from the item's stored name, which may differ from the text read. If the
    // text has 2 characters and the stored name 5, the cursor stops at the end of the text.
    if (p > n + std::strlen(n)) p = n + std::strlen(n);
    res = item;
  }
  if (res != out) RefRetain(res, 1);
  *result = res;
  *cursor = p;
  return 0;
}

// Accepts names only, and the whole text must be one. Unlike TextToValue it takes no use of the
// item.
int RefTextParse(NameItemData** out, int sheet, const char* text) {
  *out = nullptr;
  const char* p = text;
  alignas(8) unsigned char path[kPathObjSize];
  if (int r = RefTextFileResolve(sheet, &p, reinterpret_cast<PathObj*>(path))) return r;
  return NameResolve(g_refFileId, 0, out, p);
}

// Returns 0 with a record, or -1 for a single cell of an open file. In that case *record points at
// g_singleCellRef, which the next such call overwrites.
int RefTextParseAt(const char** cursor, int sheet, void** record, uint16_t flags) {
  *record = nullptr;
  RangeDesc d;
  void* res = nullptr;
  int r = TextToValue(&d, cursor, sheet, &res, uint16_t(flags | kTvCompiler));
  if (r != 0) return r;
  int16_t file = g_refFileId;
  // The descriptor's type and an item's kind both sit in the first byte, so it tells which of the
  // two came back.
  uint8_t first = static_cast<uint8_t*>(res)[0];
  RangeDesc range = d;
  void* rec = nullptr;
  if (first == kRefRangeName ||
      (first == kRefOtherFileName && (static_cast<NameItemData*>(res)->record->kind & kRefKindMask) != kRefUndefined)) {
    auto* item = static_cast<NameItemData*>(res);
    NameRecordRange(item->record, &range);
    // The range has been copied out and the record is made from it, so the use taken by
    // TextToValue is no longer needed.
    RefUseDrop(item, 4);
    if (file < 0) RangeToFileRelative(file, &range);
    rec = RangeRecordGet(&range, file, sheet, 1);
  } else if (first == kRefDesc) {
    // Both corners must agree in address and in their three flag bits: flags 0x09 give 1 and 1 and
    // pass, 0x01 gives 1 and 0 and goes on as a range.
    if (file >= 0 && range.start == range.end && (range.flags & 7) == ((range.flags >> 3) & 7)) {
      g_singleCellRef = range;
      *record = &g_singleCellRef;
      return -1;
    }
    if (file < 0 && !ExtFileIsOpen(file)) LinkedFileNeedRange(file, &range, 0, nullptr);
    rec = RangeRecordGet(&range, file, sheet, 0);
  } else {
    rec = NameRefRecordGet(res, file, sheet, 0);
    range.start = range.end = 0;
    range.flags = 0;
  }
  if (rec == nullptr) return msg::kOutOfMemory;
  *record = rec;
  return 0;
}
