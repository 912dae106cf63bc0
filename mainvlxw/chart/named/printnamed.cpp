// Print settings beyond the setters of the record: the print slots, the
// named print settings, the print journal's further entries, the print
// steps, records 15 and 16 and the older format's print records.
#include "printnamed.h"

#include <cstring>
#include <set>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartset.h"
#include "chartops.h"
#include "chartranges.h"
#include "charset.h"
#include "hostgate.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "printmenu.h"
#include "rangedesc.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "view.h"
#include "wksrecord.h"
#include "wkssave.h"

// Keeps the print settings of files and named copies of them, and moves them between memory, the
// file records and the undo journal. A record holds plain values and text pointers, while its
// ranges live apart as hidden names built from the record's index byte and a slot number. Most
// setters act on the current record and take their arguments from the shared working values, so
// helpers here lend those values and put them back. Changes are journaled before they are made,
// and PrintJournalReplay reads the entries again for Undo. PrintWorkFile is the file that a
// settings name belongs to, and must be right before a lookup.
int16_t PrintWorkFile = -1;

namespace {

// Index 1 marks a file's own record. Named records take 2 to 255, that is 2 + 254 - 1, which is
// the most the one-byte index can hold.
constexpr uint8_t kIndexOwn = 1;
constexpr int kIndexFirst = 2;
constexpr int kIndexCount = 254;
constexpr int kNameField = 16;
constexpr uint8_t kTagPrintRecord = 61;
constexpr uint16_t kUndoOffAnswer = 9491;
// Bytes 1 and 10 start as 1; the entries after the eleven given here are zero by the rules of the
// language.
constexpr uint8_t kDefaultOptions[kPrintOptionCount] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint16_t kPageWord4 = 66, kPageWord5 = 76;
// Byte 16 says what is printed: 1 for the ranges, 2 for the image whose name is text 3, 0 when
// neither is chosen.
constexpr int kByteFrame = 14, kByteCompanion = 15, kByteWhat = 16;
constexpr uint8_t kWhatRanges = 1, kWhatImage = 2;
constexpr int kTextImage = 3;
constexpr size_t kTextReferenceMax = 40;

// The older format's limits.
constexpr size_t kOlderPageText = 240, kOlderSetup = 39;
constexpr uint16_t kOlderMarginSide = 240, kOlderPageLength = 100, kOlderMarginEnd = 32;
constexpr uint16_t kOlderRecRange = 24, kOlderRecFormatted = 25, kOlderRecHeader = 26, kOlderRecFooter = 27,
                   kOlderRecSetup = 28, kOlderRecMargins = 29, kOlderRecBorders = 30;

// Null while no named settings exist: NameInsert fills it through its address and
// DictFreeWhenEmpty gives it back, so users test it first.
NameDict* g_dict = nullptr;
// One buffer for the hidden names: the next PrintRangeName call overwrites it, so a name that must
// outlast other calls has to be copied.
char g_rangeName[kNameField];
// Records the journal took off a file and texts it holds for Undo: its
// replay puts back no other pointer.
std::set<PrintSettings*> g_detached;
// A pointer enters when its text is handed to the journal and leaves when restoreTail puts it back
// into a record.
std::set<FarPtr> g_heldTexts;

// With undo switched off the journal answers 9491, which is no failure: it becomes 0 so that the
// change goes ahead unrecorded.
int Recorded(int r) { return r == kUndoOffAnswer ? 0 : r; }

char* TextOf(FarPtr f) { return static_cast<char*>(PoolNear(f)); }
// The copy through memcpy reads the pointer whatever the alignment of the field; FieldPut does the
// same for writing.
FarPtr FieldGet(const FarPtr* field) {
  FarPtr f;
  std::memcpy(&f, field, sizeof f);
  return f;
}
void FieldPut(FarPtr* field, FarPtr f) { std::memcpy(field, &f, sizeof f); }

PrintSettings* Current() { return CurrentPrintSettings(); }
int16_t CurrentPrintFile() { return CurrentSettingsFile(); }

// Both tests must hold. Zeroing the word behind ChartSealCheck therefore lifts the seal for all
// files at once, which FilePrintDiscard and the replay do for their duration.
bool Sealed(int16_t file) { return ChartSealCheck() != 0 && FileSealTest(file) != 0; }

// One journal entry of kind 3 followed by the current settings file.
int Journal(const void* entry, uint16_t size) { return Recorded(PrintUndoSave(entry, size)); }

#pragma pack(push, 1)
// The plain values of a record in 70 bytes. Texts are left out because they travel as pointers in
// entries of their own, and ranges because they are hidden names and not part of the record.
struct Snapshot {
  uint8_t options[kPrintOptionCount];
  uint16_t words[kPrintPageWordCount];
  char name1[kNameField];
  char name2[kNameField];
  uint8_t index;
  uint16_t further;
  uint16_t pageLength;
};
// Carries name and file instead of a pointer, so the replay can find the record again, or create
// it, after it was removed from the dictionary.
struct NamedHead {
  uint8_t kind;
  char name[kNameField];
  int16_t file;
  uint8_t what;   // 255 a snapshot follows, else a text number and its pointer
};
struct OwnHead {
  uint8_t kind;
  int16_t file;
  uint8_t what;
};
struct TextTail {
  FarPtr text;
};
struct CreatedEntry {
  uint8_t kind;
  char name[kNameField];
  int16_t file;
};
// The one entry here that carries a record's address. The replay takes it only if the address is
// in g_detached.
struct DetachedEntry {
  uint8_t kind;
  int16_t file;
  PrintSettings* record;
};
struct FileEntry {
  uint8_t kind;
  int16_t file;
};
struct NameFieldEntry {
  uint8_t kind;
  uint8_t which;
  char field[kNameField];
};
struct FurtherEntry {
  uint8_t kind;
  uint16_t old;
};
#pragma pack(pop)
static_assert(sizeof(Snapshot) == 70 && sizeof(NamedHead) == 20 && sizeof(OwnHead) == 4);
static_assert(sizeof(CreatedEntry) == 19 && sizeof(FileEntry) == 3 && sizeof(NameFieldEntry) == 18);

Snapshot SnapshotOf(const PrintSettings& p) {
  Snapshot s;
  std::memcpy(s.options, p.options, sizeof s.options);
  std::memcpy(s.words, p.pageWords, sizeof s.words);
  std::memcpy(s.name1, p.name1, kNameField);
  std::memcpy(s.name2, p.name2, kNameField);
  s.index = p.made;
  s.further = p.further;
  s.pageLength = p.pageLength;
  return s;
}
// Overwrites the index byte too, so a caller that must keep the record's index has to save it
// first, as the replay does.
void SnapshotApply(PrintSettings* p, const Snapshot& s) {
  std::memcpy(p->options, s.options, sizeof s.options);
  std::memcpy(p->pageWords, s.words, sizeof s.words);
  std::memcpy(p->name1, s.name1, kNameField);
  std::memcpy(p->name2, s.name2, kNameField);
  p->made = s.index;
  p->further = s.further;
  p->pageLength = s.pageLength;
}

// A snapshot (what 255) or one text pointer of a named or own record.
int JournalRecord(uint8_t kind, const char* name, int16_t file, const PrintSettings& p, int text) {
  // Sized for the largest form, a named head with a snapshot: 20 + 70 = 90 bytes. An own head with
  // a snapshot takes 74.
  uint8_t entry[sizeof(NamedHead) + sizeof(Snapshot)];
  uint16_t at = 0;
  if (kind == kPrintJrnNamed) {
    NamedHead h{};
    h.kind = kind;
    // Names are cut to 15 characters; the zeroed head supplies the terminator.
    std::memcpy(h.name, name, std::strlen(name) < size_t(kNameField) ? std::strlen(name) : size_t(kNameField - 1));
    h.file = file;
    h.what = uint8_t(text < 0 ? kPrintJrnSnapshot : text);
    std::memcpy(entry, &h, sizeof h);
    at = sizeof h;
  } else {
    OwnHead h{kind, file, uint8_t(text < 0 ? kPrintJrnSnapshot : text)};
    std::memcpy(entry, &h, sizeof h);
    at = sizeof h;
  }
  if (text < 0) {
    const Snapshot s = SnapshotOf(p);
    std::memcpy(entry + at, &s, sizeof s);
    at = uint16_t(at + sizeof s);
  } else {
    const FarPtr f = FieldGet(&p.texts[text]);
    // The journal now refers to this text, and restoreTail refuses a pointer that was not noted
    // here.
    if (f != 0) g_heldTexts.insert(f);
    std::memcpy(entry + at, &f, sizeof f);
    at = uint16_t(at + sizeof f);
  }
  return Journal(entry, at);
}

// Texts and slots of a record cleared, each journaled first.
int RecordClear(PrintSettings* p, int16_t file, const char* name) {
  // The text pointer must reach the journal before the field is cleared, or Undo could not find
  // the text again. An error stops the work with the later texts and slots still in place.
  for (int t = 0; t < kPrintTextCount; ++t) {
    if (FieldGet(&p->texts[t]) == 0) continue;
    const int r = name != nullptr ? JournalRecord(kPrintJrnNamed, name, file, *p, t)
                                  : JournalRecord(kPrintJrnOwn, nullptr, file, *p, t);
    if (r != 0) return r;
    if (int c = StrFieldClear(&p->texts[t])) return c;
  }
  // The hidden names are found through the record's index, so p->made must still be intact here.
  for (int slot = 0; slot < kPrintSlotCount; ++slot)
    if (NameItemData* item = PrintRangeLookup(slot, file, p->made))
      if (int r = NameItemUndefine(item)) return r;
  return 0;
}

PrintSettings* Lookup(const char* name) {
  // The name is sought in PrintWorkFile alone, so callers set that first. An empty name matches
  // nothing.
  if (g_dict == nullptr || name[0] == 0) return nullptr;
  return static_cast<PrintSettings*>(NameLookup(g_dict, name, PrintWorkFile));
}

int Parse(const char* text, char* name) {
  // The parser works on a local copy, so a text it refuses leaves PrintWorkFile as it was. A text
  // without a file part keeps the present work file as the default.
  int16_t file = PrintWorkFile;
  if (int r = ChartNameParse(text, &file, name)) return r;
  PrintWorkFile = file;
  return 0;
}

template <typename Fn>
int ForEachNamed(int16_t file, Fn fn) {
  if (g_dict == nullptr) return 0;
  // The enumerator takes a plain function, which cannot capture, so the callable is reached
  // through this static pointer. The former value is kept and put back, which lets a walk run
  // inside another one with the same callable type.
  static Fn* s_fn = nullptr;
  Fn* const outer = s_fn;
  s_fn = &fn;
  const int r = NameEnumerate(g_dict, file, [](void* d) {
    // Callbacks answer 1 to end the walk and 0 to go on. The 1 is passed on as 2, so the walk's
    // result is not a callback's own code; a caller that needs an error keeps it in a captured
    // variable, as PrintRecordsWrite does.
    const int a = (*s_fn)(static_cast<PrintSettings*>(d));
    return a == 1 ? 2 : a;
  });
  s_fn = outer;
  return r;
}

int DictFreeWhenEmpty() {
  if (g_dict == nullptr) return 0;
  // Entries of other files count too: the dictionary is shared by all files and goes when the last
  // entry of any of them is gone.
  if (NameEnumerateAll(g_dict, [](void*, int16_t) { return 1; }) != 0) return 0;
  return Recorded(NameDictFree(&g_dict));
}

// The step's byte setter, with the pending value in the selector.
int ByteSet(int n, uint8_t v) { return PrintOptionSetUndo(n, v); }

int WordSet(int n, uint16_t v) {
  // PrintMarginSetUndo reads the word's number and value from the shared working values. They are
  // lent for the call and put back on failure too, since a menu step may still need its own
  // pending choice.
  PrintWorking& w = PrintWorkingValues();
  const uint16_t field = w.fieldIndex, pending = w.pending;
  w.fieldIndex = uint16_t(n);
  w.pending = v;
  const int r = PrintMarginSetUndo();
  w.fieldIndex = field;
  w.pending = pending;
  return r;
}

int PageWordSet(uint16_t v) {
  PrintWorking& w = PrintWorkingValues();
  const uint16_t pending = w.pending;
  w.pending = v;
  const int r = PrintPageLengthSetUndo();
  w.pending = pending;
  return r;
}

int SetupSet(const char* text) {
  // PrintTextSet picks the text by the selector, so the selector is turned to the set-up string
  // for this one call.
  PrintWorking& w = PrintWorkingValues();
  const uint16_t selector = w.selector;
  w.selector = kPrintTextSetup;
  const int r = PrintTextSet(text);
  w.selector = selector;
  return r;
}

// A text field of the current record set (journaled as sub-kind 5).
int TextFieldSet(int n, const char* text) {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  FarPtr copy = 0;
  // The new text is copied first: if memory runs out, the old text and the journal are untouched.
  // PrintReset passes null to empty a field.
  if (int r = StrFieldSet(&copy, text)) return r;
  int r = PrintTextUndo(n);
  if (r == 0) {
    // The old text is not lost with the field: the undo entry made just before refers to it, and
    // this note lets the replay accept its pointer.
    g_heldTexts.insert(FieldGet(&p->texts[n]));
    r = StrFieldClear(&p->texts[n]);
  }
  if (r != 0) {
    // The copy has no owner until FieldPut stores it, so a failure has to release it here.
    StrFieldFree(&copy);
    return r;
  }
  FieldPut(&p->texts[n], copy);
  SettingsMarkChanged();
  return 0;
}

// A reference of kind 11 (a name that holds a value) is no range to print.
int ValueNameRefused(const void* value) {
  // Null stands for no reference and passes. The mask takes the kind out of the first byte, whose
  // other bits may be set as well.
  if (value == nullptr) return 0;
  const uint8_t kind = *static_cast<const uint8_t*>(value) & kRefKindMask;
  return kind == kRefValueName ? kMsgPrintValueRef : 0;
}

// The first print range's rectangle, or -1, 0, -1, 0.
OlderPrintRect RectOfSlot(int slot) {
  OlderPrintRect r{-1, 0, -1, 0};
  PrintSettings* p = Current();
  if (p == nullptr) return r;
  NameItemData* item = PrintRangeLookup(slot, CurrentPrintFile(), p->made);
  // A missing slot and a failed conversion give the same empty rectangle, so callers need not tell
  // them apart.
  if (item == nullptr || PrintRangeRect(item, &r) != 0) r = {-1, 0, -1, 0};
  return r;
}

// Low byte first on any machine: 0x1234 is stored as 34 12.
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

// ------------------------------------------------------------ slots

const char* PrintRangeName(int slot, uint8_t index) {
  // The zeroed buffer ends the name and gives a fixed 16-byte key. The index is part of the name,
  // so the records of one file can each have a range in the same slot without a clash.
  char* b = g_rangeName;
  std::memset(b, 0, sizeof g_rangeName);
  b[0] = char(kHiddenNameByte);
  // The file's own print ranges have a shorter form without the index: slot 0 gives the hidden
  // byte, 1, 'P', '3'. Its other slots use the general form below with index 1.
  if (index == kIndexOwn && slot >= 0 && slot < kPrintSlotRanges) {
    b[1] = char(slot + 1);
    b[2] = 'P';
    b[3] = '3';
    return b;
  }
  b[1] = char(index);
  char letter = 'R';
  int code = 0;
  // The border slots share the letter 'R' and count from code 76, so the first of them ends in
  // 'R', 'L', 'P'.
  if (slot >= kPrintSlotBorderColumns) {
    code = 76 + (slot - kPrintSlotBorderColumns);
  } else {
    static const char kLetters[] = {'P', 'Q', 'S', 'T', 'R'};
    // A letter covers 63 slots, with codes from 32 up. Slot 70, while below the border slots, has
    // 70 / 63 = 1 and 70 % 63 = 7, giving 'Q' and code 39.
    letter = kLetters[slot / 63 < 4 ? slot / 63 : 4];
    code = slot % 63 + 32;
  }
  b[2] = letter;
  b[3] = char(code);
  b[4] = 'P';
  return b;
}

NameItemData* PrintRangeLookup(int slot, int16_t file, uint8_t index) {
  // Slot kPrintSlotRanges lies between the print ranges and the page texts and has no name of its
  // own. Refusing it here lets loops run from 0 to kPrintSlotCount - 1 without skipping it.
  if (slot < 0 || slot >= kPrintSlotCount || slot == kPrintSlotRanges) return nullptr;
  NameItemData* item = nullptr;
  if (!RangeNameFind(PrintRangeName(slot, index), file, &item)) return nullptr;
  return item;
}

// The page texts' step: a text beginning with a backslash refers to a cell
// (kept under the slot's hidden name, the literal text released); another
// text is the literal text and the hidden name's definition goes.
int PrintPageTextSet(const char* text, const char* hiddenName, uint32_t* field) {
  PrintSettings* p = Current();
  if (p == nullptr || hiddenName == nullptr || field == nullptr) return 0;
  const int16_t file = CurrentPrintFile();
  NameItemData* defined = nullptr;
  // Looked up before the branch, though only the literal text needs it: storing a reference
  // defines the hidden name anew.
  RangeNameFind(hiddenName, file, &defined);
  if (text != nullptr && text[0] == '\\') {
    char ref[kTextReferenceMax + 1];
    const size_t length = std::strlen(text + 1);
    const size_t n = length < kTextReferenceMax ? length : kTextReferenceMax;
    std::memcpy(ref, text + 1, n);
    ref[n] = 0;
    // A cut at 40 bytes could fall inside a two-byte character, so the end is moved back to a
    // character boundary before the terminator is written.
    if (n < length) {
      char* end = ref + n;
      CharAlignBack(ref, &end);
      *end = 0;
    }
    RangeDesc d;
    const char* cursor = ref;
    void* result = nullptr;
    if (TextToValue(&d, &cursor, CurrentSheet(), &result, 0) != 0 || result == nullptr) return kMsgChartNotRef;
    // When the result is d itself the text was a plain range and needs no test; otherwise it
    // points to another item, which may be a name that holds a value.
    if (int r = ValueNameRefused(result == &d ? nullptr : result)) return r;
    // The reference is stored before the literal text is released, so a refused reference leaves
    // the old text in use.
    if (int r = RangeArgumentStore(result, hiddenName, file)) return r;
    g_heldTexts.insert(FieldGet(field));
    return StrFieldClear(field);
  }
  if (defined != nullptr)
    if (int r = NameItemUndefine(defined)) return r;
  FarPtr copy = 0;
  if (int r = StrFieldSet(&copy, text)) return r;
  g_heldTexts.insert(FieldGet(field));
  // The field is emptied before the copy goes in; on failure the copy has no owner yet and is
  // freed.
  if (int r = StrFieldClear(field)) {
    StrFieldFree(&copy);
    return r;
  }
  FieldPut(field, copy);
  return 0;
}

// ------------------------------------------------------------ named settings

NameDict* NamedPrintDictionary() { return g_dict; }

int PrintWorkFileSet(int16_t file) {
  PrintWorkFile = file;
  return 0;
}

int NamedPrintFind(const char* text, PrintSettings** out) {
  *out = nullptr;
  char name[kNameField];
  // Parsing also moves PrintWorkFile to the file named in the text. Callers count on this: after
  // success PrintWorkFile is the file that holds the record found.
  if (int r = Parse(text, name)) return r;
  *out = Lookup(name);
  return *out != nullptr ? 0 : kMsgNoSuchPrintSettings;
}

// Answers 2 when the text held just a file part and that file is new. With work file 3, a text for
// file 5 without a name gives 2; the same text again gives 0, because the work file is 5 by then.
int NamedPrintCheckName(const char* text) {
  char name[kNameField];
  int16_t file = PrintWorkFile;
  if (int r = ChartNameParse(text, &file, name)) return r;
  const bool changed = file != PrintWorkFile;
  PrintWorkFile = file;
  return name[0] == 0 && changed ? 2 : 0;
}

int NamedPrintCount(int16_t file) {
  int n = 0;
  ForEachNamed(file, [&n](PrintSettings*) {
    ++n;
    return 0;
  });
  return n;
}

int PrintSettingsCopy(PrintSettings* target, int16_t targetFile, const PrintSettings* source, int16_t sourceFile) {
  // The target keeps its own index, since the hidden names of its ranges are built from it. Source
  // and target must be different records: the target's texts and ranges are cleared before the
  // source is read. Both callers test for this.
  const uint8_t index = target->made;
  for (int t = 0; t < kPrintTextCount; ++t) {
    g_heldTexts.insert(FieldGet(&target->texts[t]));
    if (int r = StrFieldClear(&target->texts[t])) return r;
  }
  for (int slot = 0; slot < kPrintSlotCount; ++slot)
    if (NameItemData* item = PrintRangeLookup(slot, targetFile, index))
      if (int r = NameItemUndefine(item)) return r;
  // The whole copy also brings the source's index and text pointers. The index is put back and the
  // pointers are zeroed at once, or two records would own the same texts and the first release
  // would leave the other with a dead pointer.
  std::memcpy(target, source, sizeof *target);
  target->made = index;
  for (int t = 0; t < kPrintTextCount; ++t) FieldPut(&target->texts[t], 0);
  for (int t = 0; t < kPrintTextCount; ++t)
    if (const char* text = TextOf(FieldGet(&source->texts[t])))
      if (int r = StrFieldSet(&target->texts[t], text)) return r;
  for (int slot = 0; slot < kPrintSlotCount; ++slot) {
    NameItemData* item = PrintRangeLookup(slot, sourceFile, source->made);
    if (item == nullptr) continue;
    char name[kNameField];
    // The name is copied out of the shared buffer so that it stays unchanged while the range is
    // stored. It is built with the target's index, whereas the lookup above used the source's.
    std::memcpy(name, PrintRangeName(slot, index), kNameField);
    if (int r = RangeArgumentStore(item, name, targetFile)) return r;
  }
  return 0;
}

int NamedPrintSave(const char* text) {
  char name[kNameField];
  if (int r = Parse(text, name)) return r;
  if (name[0] == 0) return kMsgChartNotRef;
  if (Sealed(PrintWorkFile)) return kMsgChartFileSealed;
  PrintSettings* current = Current();
  if (current == nullptr) return 0;
  PrintSettings* target = Lookup(name);
  if (target == nullptr) {
    // Finds the lowest index free in this file: with 2, 3 and 5 taken, the new record gets 4.
    // Indexes need to differ within one file only, because hidden names are looked up per file.
    bool used[kIndexCount] = {};
    ForEachNamed(PrintWorkFile, [&used](PrintSettings* p) {
      if (p->made >= kIndexFirst) used[p->made - kIndexFirst] = true;
      return 0;
    });
    int index = -1;
    for (int i = 0; i < kIndexCount && index < 0; ++i)
      if (!used[i]) index = i + kIndexFirst;
    if (index < 0) return kMsgPrintNoIndex;
    CreatedEntry e{};
    e.kind = kPrintJrnCreated;
    std::memcpy(e.name, name, std::strlen(name) < size_t(kNameField) ? std::strlen(name) : size_t(kNameField - 1));
    e.file = PrintWorkFile;
    // Journaled before the insertion, so Undo can remove a record that did not exist before this
    // save.
    if (int r = Journal(&e, sizeof e)) return r;
    void* data = nullptr;
    NameInsert(&g_dict, name, PrintWorkFile, uint16_t(sizeof(PrintSettings)), &data);
    if (data == nullptr) return msg::kOutOfMemory;
    target = static_cast<PrintSettings*>(data);
    // The zeroed record has null text pointers, which the clearing in PrintSettingsCopy depends
    // on.
    std::memset(target, 0, sizeof *target);
    target->made = uint8_t(index);
  }
  // The current settings may be the named record itself; copying it onto itself would clear its
  // texts first.
  if (target == current) return 0;
  if (int r = JournalRecord(kPrintJrnNamed, name, PrintWorkFile, *target, -1)) return r;
  FileSetChanged(PrintWorkFile, 1);
  return PrintSettingsCopy(target, PrintWorkFile, current, CurrentPrintFile());
}

int NamedPrintUse(const char* text) {
  PrintSettings* named = nullptr;
  if (int r = NamedPrintFind(text, &named)) return r;
  PrintSettings* current = Current();
  if (current == nullptr || named == current) return 0;
  // The reset journals and releases the current texts and ranges, so the copy that follows meets
  // an empty record. The named record is not the current one and is left alone.
  if (int r = PrintReset(0)) return r;
  const int16_t file = CurrentPrintFile();
  if (int r = JournalRecord(kPrintJrnOwn, nullptr, file, *current, -1)) return r;
  return PrintSettingsCopy(current, file, named, PrintWorkFile);
}

namespace {
int RemoveNamed(PrintSettings* p) {
  if (Sealed(PrintWorkFile)) return kMsgChartFileSealed;
  FileSetChanged(PrintWorkFile, 1);
  // The name is copied because the stored text belongs to the entry removed at the end, while the
  // journal entries of RecordClear still need it.
  const char* stored = NameItemText(p);
  char name[kNameField] = {};
  if (stored != nullptr) std::strncpy(name, stored, kNameField - 1);
  if (int r = JournalRecord(kPrintJrnNamed, name, PrintWorkFile, *p, -1)) return r;
  if (int r = RecordClear(p, PrintWorkFile, name)) return r;
  // Done before the removal frees the record, or the current pointer would be left on released
  // memory. The file's own record takes over.
  if (CurrentPrintSettings() == p) CurrentPrintSettingsSet(static_cast<PrintSettings*>(FileGetPrintSettings(CurrentPrintFile())));
  return Recorded(NameItemRemove(g_dict, p));
}
}  // namespace

int NamedPrintDelete(const char* text) {
  PrintSettings* p = nullptr;
  if (int r = NamedPrintFind(text, &p)) return r;
  if (int r = RemoveNamed(p)) return r;
  return DictFreeWhenEmpty();
}

int NamedPrintDeleteAll() {
  UndoJournalHead();
  // Each round starts a new walk and takes the first record found, since a removal changes the
  // dictionary that a running walk would be reading.
  for (;;) {
    PrintSettings* first = nullptr;
    ForEachNamed(PrintWorkFile, [&first](PrintSettings* p) {
      first = p;
      return 1;
    });
    if (first == nullptr) break;
    if (int r = RemoveNamed(first)) return r;
  }
  return DictFreeWhenEmpty();
}

// ------------------------------------------------------------ steps

int PrintDefaultsApply() { return PrintSettingsApply(); }

int PrintReset(int what) {
  // The value picks the part: 0 everything, 1 the print ranges, 2 the borders, 3 margins, page
  // length, set-up string and a set of options, 4 the image name. Other values do nothing. An
  // error returns at once, with the earlier parts already reset.
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  const int16_t file = CurrentPrintFile();
  auto clearSlots = [&](int first, int last) {
    for (int slot = first; slot <= last; ++slot)
      if (NameItemData* item = PrintRangeLookup(slot, file, p->made))
        if (int r = NameItemUndefine(item)) return r;
    return 0;
  };
  PrintWorking& w = PrintWorkingValues();
  auto options = [&]() {
    // Cleared first because it is shared state that PrintWordApply later writes into byte 15 along
    // with word 4.
    w.pending15 = 0;
    if (int r = WordSet(5, kPageWord5)) return r;
    if (int r = WordSet(4, kPageWord4)) return r;
    return 0;
  };
  switch (what) {
    case 0: {
      for (int t = 0; t < kPrintTextCount; ++t)
        if (FieldGet(&p->texts[t]) != 0)
          if (int r = TextFieldSet(t, nullptr)) return r;
      if (int r = clearSlots(0, kPrintSlotCount - 1)) return r;
      for (int n = 0; n < kPrintOptionCount; ++n)
        if (int r = ByteSet(n, kDefaultOptions[n])) return r;
      if (int r = options()) return r;
      return PrintDefaultsApply();
    }
    case 1:
      if (int r = clearSlots(0, kPrintSlotRanges - 1)) return r;
      // The byte goes to 0 only if it named the ranges, so a chosen image stays chosen. Case 4
      // does the reverse.
      return p->options[kByteWhat] == kWhatRanges ? ByteSet(kByteWhat, 0) : 0;
    case 2:
      if (int r = clearSlots(kPrintSlotBorderColumns, kPrintSlotBorderRows)) return r;
      return ByteSet(kByteFrame, 0);
    case 3: {
      if (int r = options()) return r;
      // Bytes 14 and 16 are not in this list: the frame and the choice of what to print belong to
      // the other cases.
      for (int n : {17, 20, 2, 0, 11, 5, 6, 7, 8, 9})
        if (int r = ByteSet(n, 0)) return r;
      const PrintDefaults& d = *PrintDefaultsAddress();
      // The order left, right, top, bottom is that of page words 0 to 3.
      const uint16_t margins[4] = {d.left, d.right, d.top, d.bottom};
      for (int n = 0; n < 4; ++n)
        if (int r = WordSet(n, margins[n])) return r;
      if (int r = PageWordSet(d.pageLength)) return r;
      return SetupSet(TextOf(d.setup));
    }
    case 4:
      if (int r = TextFieldSet(kTextImage, nullptr)) return r;
      return p->options[kByteWhat] == kWhatImage ? ByteSet(kByteWhat, 0) : 0;
    default: return 0;
  }
}

int PrintImageClear() {
  if (int r = TextFieldSet(kTextImage, nullptr)) return r;
  // The byte still says image although the name is now empty, unlike PrintReset(4), which takes
  // the choice back.
  return ByteSet(kByteWhat, kWhatImage);
}

int PrintImageSet(const char* chartName) {
  ChartSettings* c = nullptr;
  if (int r = NamedChartFind(chartName, &c)) return r;
  if (int r = ByteSet(kByteWhat, kWhatImage)) return r;
  char text[kChartFilePartMax + kNameField + 16] = {};
  const char* name = NameItemText(c);
  // The file part is written only for a chart of another file, between the opening and closing
  // marks taken from the message texts.
  if (ChartWorkFile != CurrentFile()) {
    char open[16] = {}, close[16] = {};
    MessageText(kTextFilePartOpen, open, sizeof open);
    MessageText(kTextFilePartClose, close, sizeof close);
    char path[kChartFilePartMax + 1] = {};
    FileNameText(ChartWorkFile, 0, 0, path, sizeof path);
    // strncat adds a terminator beyond its count, hence the - 1 in each bound. A reference that is
    // too long is cut at the end.
    std::strncat(text, open, sizeof text - 1);
    std::strncat(text, path, sizeof text - std::strlen(text) - 1);
    std::strncat(text, close, sizeof text - std::strlen(text) - 1);
  }
  if (name != nullptr) std::strncat(text, name, sizeof text - std::strlen(text) - 1);
  return TextFieldSet(kTextImage, text);
}

int PrintMarginsSet(const uint16_t words[4]) {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  SettingsMarkChanged();
#pragma pack(push, 1)
  // One packed entry of 1 + 1 + 8 = 10 bytes holds the four old words, so a single Undo step
  // restores them together.
  struct {
    uint8_t kind, n;
    uint16_t old[4];
  } e{kPrintUndoMargin, 4, {}};
#pragma pack(pop)
  std::memcpy(e.old, p->pageWords, sizeof e.old);
  if (int r = Journal(&e, sizeof e)) return r;
  std::memcpy(p->pageWords, words, 4 * sizeof(uint16_t));
  return 0;
}

int PrintKindCheck(const void* value) { return ValueNameRefused(value); }

int PrintBorderSet(int slot, const void* value) {
  PrintSettings* p = Current();
  if (p == nullptr || (slot != kPrintSlotBorderColumns && slot != kPrintSlotBorderRows)) return 0;
  if (int r = ValueNameRefused(value)) return r;
  SettingsMarkChanged();
  return RangeArgumentStore(value, PrintRangeName(slot, p->made), CurrentPrintFile());
}

int PrintBorderArgument(int slot) {
  PrintSettings* p = Current();
  if (p == nullptr || (slot != kPrintSlotBorderColumns && slot != kPrintSlotBorderRows)) return 0;
  // An undefined border leaves the range argument as it was; that is no error.
  if (NameItemData* item = PrintRangeLookup(slot, CurrentPrintFile(), p->made)) ChartRangeArgSet(item);
  return 0;
}

int PrintRangesCheck() {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  if (int r = ByteSet(kByteWhat, kWhatRanges)) return r;
  // Undefined slots are passed over, and the first range that refers to a value name ends the
  // check with its message.
  for (int slot = 0; slot < kPrintSlotRanges; ++slot)
    if (NameItemData* item = PrintRangeLookup(slot, CurrentPrintFile(), p->made))
      if (int r = ValueNameRefused(item)) return r;
  return 0;
}

int PrintTextStep(const char* text) {
  PrintWorking& w = PrintWorkingValues();
  const uint16_t selector = w.selector;
  // For this step the pending choice is the number of the text, so it stands in for the selector
  // during the call.
  w.selector = w.pending;
  const int r = PrintTextSet(text);
  w.selector = selector;
  return r;
}

int PrintTextDefault(char* out, int size) {
  if (size <= 0) return 0;
  out[0] = 0;
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  const int c = PrintWorkingValues().pending;
  // Choices from kPrintTextSetup upwards all show the set-up string, so the index stays inside the
  // texts.
  const int n = c < kPrintTextSetup ? c : kPrintTextSetup;
  if (const char* t = TextOf(FieldGet(&p->texts[n]))) {
    std::strncpy(out, t, size_t(size - 1));
    out[size - 1] = 0;
    return 0;
  }
  if (c < kPrintTextSetup)
    if (NameItemData* item = PrintRangeLookup(kPrintSlotHeader + c, CurrentPrintFile(), p->made)) {
      // Page text kept as a reference is shown with the leading backslash that PrintPageTextSet
      // expects, so it can be entered again unchanged. If the reference cannot be written out, the
      // answer is an empty text and not a lone backslash.
      out[0] = '\\';
      if (size > 1 && ChartSlotReferenceText(item, out + 1, size - 1) != 0) out[0] = 0;
    }
  return 0;
}

int PrintSelectWord(int n) {
  PrintSettings* p = Current();
  PrintWorking& w = PrintWorkingValues();
  // Selector and field index are set even for a number out of range; just the pending value then
  // stays as it was.
  w.selector = uint16_t(n);
  w.fieldIndex = uint16_t(n);
  if (p != nullptr && n >= 0 && n < kPrintPageWordCount) w.pending = p->pageWords[n];
  return 0;
}

int PrintSelectDefaultWord(int n) {
  const PrintDefaults& d = *PrintDefaultsAddress();
  const uint16_t words[4] = {d.left, d.right, d.top, d.bottom};
  PrintWorking& w = PrintWorkingValues();
  w.selector = uint16_t(n);
  w.fieldIndex = uint16_t(n);
  if (n >= 0 && n < 4) w.pending = words[n];
  return 0;
}

int PrintSelectPageWord() {
  if (PrintSettings* p = Current()) PrintWorkingValues().pending = p->pageLength;
  return 0;
}

int PrintSelectDefaultPageWord() {
  PrintWorkingValues().pending = PrintDefaultsAddress()->pageLength;
  return 0;
}

int PrintChoice15Select() {
  PrintWorking& w = PrintWorkingValues();
  // Choice 1 gives 1, any other choice gives 2.
  w.pending15 = w.pending == 1 ? 1 : 2;
  return 0;
}

int PrintWordApply() {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  PrintWorking& w = PrintWorkingValues();
  // Unlike WordSet this uses the selector as it stands and journals the old word itself. A
  // selector out of range changes nothing.
  const int g = w.selector;
  if (g < 0 || g >= kPrintPageWordCount) return 0;
  SettingsMarkChanged();
  const PrintUndoWord u{kPrintUndoPageWord, uint8_t(g), p->pageWords[g]};
  if (int r = Journal(&u, sizeof u)) return r;
  p->pageWords[g] = w.pending;
  // Word 4 has a companion in byte 15, set from the choice kept in pending15, so both must be
  // ready before this step.
  if (g == 4) return ByteSet(kByteCompanion, uint8_t(w.pending15));
  return 0;
}

int PrintByteChoice(int n) {
  const int c = PrintWorkingValues().pending;
  switch (n) {
    case 0: case 2: case 10: case 11: case 17: case 20: return ByteSet(n, uint8_t(c));
    // Stored one higher than the choice: choice 0 gives 1.
    case 9: return ByteSet(9, uint8_t(c + 1));
    case kByteFrame: return ByteSet(kByteFrame, c == 2 ? 1 : 0);
    case 19: {
      static const uint8_t kTable[4] = {0, 1, 1, 0};
      const uint8_t v = c >= 0 && c < 4 ? kTable[c] : 0;
      // Four choices serve two bytes: 0 and 1 set byte 19 to 0 and 1, while 2 and 3 set byte 1 to
      // 1 and 0.
      return ByteSet(c < 2 ? 19 : 1, v);
    }
    default: {
      // g = c + 1: the selector names the byte.
      const int g = PrintWorkingValues().selector;
      return g >= 0 && g < kPrintOptionCount ? ByteSet(g, uint8_t(c + 1)) : 0;
    }
  }
}

int PrintWhatSet(uint8_t v) { return ByteSet(kByteWhat, v); }

int PrintCompanionTest() {
  const PrintWorking& w = PrintWorkingValues();
  return w.selector == 0 && (w.pending15 == 1 || w.pending15 == 3) ? 2 : 0;
}

int PrintGlobalDefaultSet(int mode, const char* text) {
  PrintDefaults& d = *PrintDefaultsAddress();
  PrintWorking& w = PrintWorkingValues();
  // The global default first (journaled by its address).
  switch (mode) {
    case 0: {
      // Tested before anything is journaled or released, so a bad string leaves the default as it
      // was.
      if (!SetupStringValid(text)) return kMsgSetupStringBad;
      if (int r = SetupStringCheckUndo(text, 0)) return r;
      g_heldTexts.insert(FieldGet(&d.setup));
      if (int r = StrFieldClear(&d.setup)) return r;
      if (int r = StrFieldSet(&d.setup, text)) return r;
      break;
    }
    case 1:
      if (int r = Recorded(UndoSaveFar(&d.pageLength, sizeof d.pageLength))) return r;
      d.pageLength = w.pending;
      break;
    case 2: {
      // The order matches page words 0 to 3, so the same selector serves the default here and
      // WordSet in the walk below.
      uint16_t* words[4] = {&d.left, &d.right, &d.top, &d.bottom};
      if (w.selector >= 4) return 0;
      if (int r = Recorded(UndoSaveFar(words[w.selector], sizeof(uint16_t)))) return r;
      *words[w.selector] = w.pending;
      break;
    }
    case 3:
      if (int r = Recorded(UndoSaveFar(&d.option4, sizeof d.option4))) return r;
      d.option4 = uint8_t(w.selector);
      break;
    case 4:
      if (int r = Recorded(UndoSaveFar(&d.option3Switch, sizeof d.option3Switch))) return r;
      d.option3Switch = uint8_t(w.selector);
      break;
    default: return 0;
  }
  // The setters work on the current record, so the walk makes each file's record current in turn.
  // The original record and file are put back after it, also when it stops on an error.
  PrintSettings* const kept = Current();
  const int16_t keptFile = CurrentPrintFile();
  struct Apply {
    int mode;
    int result;
  } apply{mode, 0};
  FileForEachWithArg([](int16_t id, void* arg) {
    auto* a = static_cast<Apply*>(arg);
    auto* p = static_cast<PrintSettings*>(FileGetPrintSettings(id));
    // The walk goes on while the routine answers non-zero.
    if (p == nullptr) return 1;
    FileSetChanged(id, 1);
    // The setters' entries do not name their file, so they are enclosed by two entries that do.
    // Read backwards by Undo, the later one makes this file current before its values are
    // restored, and this one then returns to the file before it.
    const FileEntry before{kPrintJrnCurrent, CurrentSettingsFile()};
    // Answering 0 ends the walk; the error itself goes back through a->result.
    if ((a->result = Journal(&before, sizeof before)) != 0) return 0;
    CurrentPrintSettingsSet(p);
    *CurrentSettingsFileAddress() = id;
    const PrintWorking& w = PrintWorkingValues();
    const PrintDefaults& d = *PrintDefaultsAddress();
    int r = 0;
    switch (a->mode) {
      case 0: r = SetupSet(TextOf(d.setup)); break;
      case 1: r = PageWordSet(d.pageLength); break;
      case 2: r = WordSet(w.selector, w.pending); break;
      case 3: r = PrintOption4Set(); break;
      case 4: r = PrintOption3Set(); break;
      default: break;
    }
    const FileEntry after{kPrintJrnCurrent, id};
    if (r == 0) r = Journal(&after, sizeof after);
    a->result = r;
    return r == 0 ? 1 : 0;
  }, &apply);
  CurrentPrintSettingsSet(kept);
  *CurrentSettingsFileAddress() = keptFile;
  return apply.result;
}

namespace {
// Callers fill this through PrintMarginBuffer and then run the service, which takes no arguments.
// The order is left, right, top, bottom.
uint16_t g_marginBuffer[4] = {4, 76, 2, 2};
int PrintMarginsSetPending() { return PrintMarginsSet(g_marginBuffer); }
int PrintNothing() { return 0; }
NameItemData* PrintRangeLookupService(int16_t slot, int16_t file, uint16_t index) {
  // The service passes the index as a word, and the names hold one byte of it.
  return PrintRangeLookup(slot, file, uint8_t(index));
}
}  // namespace

uint16_t* PrintMarginBuffer() { return g_marginBuffer; }

// ------------------------------------------------------------ close

int FilePrintDiscard(int16_t file) {
  auto* p = static_cast<PrintSettings*>(FileGetPrintSettings(file));
  // The seal is lifted because a closing file must be cleared even when sealed. From here errors
  // are carried in r, so that seal and work file are put back on the way out.
  uint16_t& seal = ChartSealCheck();
  const uint16_t kept = seal;
  seal = 0;
  const int16_t work = PrintWorkFile;
  PrintWorkFile = file;
  int r = 0;
  if (p != nullptr)
    for (int t = 0; t < kPrintTextCount && r == 0; ++t)
      if (FieldGet(&p->texts[t]) != 0) r = JournalRecord(kPrintJrnOwn, nullptr, file, *p, t);
  if (r == 0 && g_dict != nullptr) r = NamedPrintDeleteAll();
  if (r == 0 && p != nullptr) {
    r = RecordClear(p, file, nullptr);
    if (r == 0) {
      // Noted before the journal entry is made, because the replay accepts the entry's pointer
      // only if it finds it here.
      g_detached.insert(p);
      const DetachedEntry e{kPrintJrnDetached, file, p};
      r = Journal(&e, sizeof e);
    }
    if (r == 0) {
      // The current pointer is dropped before the record may be freed. A non-zero answer from
      // UndoDeferFree means it is freed here and now.
      if (CurrentPrintSettings() == p) CurrentPrintSettingsSet(nullptr);
      FileSetChartState(file, nullptr);
      if (UndoDeferFree(p, sizeof *p) != 0) MemFree(p, sizeof *p);
    }
  }
  // A work file equal to the discarded file would point later lookups at a file without settings,
  // so it becomes -1.
  PrintWorkFile = work == file ? -1 : work;
  seal = kept;
  return r;
}

// ------------------------------------------------------------ file records

namespace {
int WriteOne(const PrintSettings& p, const char* name, WksRecordWriter writer, FileHandleRec* handle) {
  // Layout: index at 0, name at 1, the two name fields at 17 and 33, options at 49, six page words
  // at 70, page length at 82 and the further word at 84. PrintRecord15Read uses the same offsets,
  // so both must change together.
  uint8_t rec[kPrintRecord15Bytes] = {};
  rec[0] = p.made;
  if (name != nullptr) std::memcpy(rec + 1, name, std::strlen(name) < size_t(kNameField) ? std::strlen(name) : 15);
  std::memcpy(rec + 17, p.name1, kNameField);
  std::memcpy(rec + 33, p.name2, kNameField);
  std::memcpy(rec + 49, p.options, kPrintOptionCount);
  for (int n = 0; n < kPrintPageWordCount; ++n) PutWord(rec + 70 + 2 * n, p.pageWords[n]);
  PutWord(rec + 82, p.pageLength);
  PutWord(rec + 84, p.further);
  if (int r = writer(kRecNamedChartA, handle, kPrintRecord15Bytes, rec, nullptr)) return r;
  for (int t = 0; t < kPrintTextCount; ++t) {
    const char* text = TextOf(FieldGet(&p.texts[t]));
    if (text == nullptr) continue;
    uint8_t buffer[kWksRecordDataMax];
    size_t len = std::strlen(text);
    // Three bytes are kept back for index, text number and terminator. The text "abc" as number 2
    // takes 6 bytes: index, 2, a, b, c, 0.
    if (len > sizeof buffer - 3) len = sizeof buffer - 3;
    buffer[0] = p.made;
    buffer[1] = uint8_t(t);
    std::memcpy(buffer + 2, text, len);
    buffer[2 + len] = 0;
    if (int r = writer(kRecNamedChartB, handle, uint16_t(len + 3), buffer, nullptr)) return r;
  }
  return 0;
}

// The record read last, by identity.
struct Target {
  // Identity is kept instead of a pointer, so a record removed between two file records is simply
  // not found.
  bool set;
  int16_t file;
  uint8_t index;
};
Target g_target{};

PrintSettings* TargetRecord() {
  // Index 1 leads to the file's own record; other indexes are sought among the named ones of that
  // file. Null tells the reader to skip the text.
  if (!g_target.set) return nullptr;
  if (g_target.index == kIndexOwn) return static_cast<PrintSettings*>(FileGetPrintSettings(g_target.file));
  PrintSettings* found = nullptr;
  const uint8_t index = g_target.index;
  ForEachNamed(g_target.file, [&found, index](PrintSettings* p) {
    if (p->made != index) return 0;
    found = p;
    return 1;
  });
  return found;
}
}  // namespace

int PrintRecordsWrite(FileHandleRec* handle, WksRecordWriter writer) {
  const int16_t file = g_wksSave.fileId;
  if (auto* p = static_cast<PrintSettings*>(FileGetPrintSettings(file)))
    if (int r = WriteOne(*p, nullptr, writer, handle)) return r;
  // The error is kept here because ForEachNamed changes a callback's 1 and would hide the real
  // code.
  int result = 0;
  ForEachNamed(file, [&](PrintSettings* p) {
    result = WriteOne(*p, NameItemText(p), writer, handle);
    return result != 0 ? 1 : 0;
  });
  return result;
}

int ChartNamedWrite(FileHandleRec* handle, WksRecordWriter writer) { return PrintRecordsWrite(handle, writer); }

int PrintRecord15Read(const uint8_t* data, uint16_t length) {
  if (length < kPrintRecord15Bytes) return kMsgChartFileDamaged;
  const int16_t file = CurrentFile();
  PrintSettings* p = nullptr;
  const uint8_t index = data[0];
  // Cleared first, so that the text records after a skipped or refused record find no target
  // instead of landing in the one before it.
  g_target.set = false;
  if (index == kIndexOwn) {
    p = static_cast<PrintSettings*>(FileGetPrintSettings(file));
    // The file's own record is filled in but not created here; without one the record is passed
    // over.
    if (p == nullptr) return 0;
  } else {
    if (index < kIndexFirst) return 0;
    char name[kNameField];
    if (!FileTextFromRecord(data + 1, kNameField, name, int(sizeof name))) name[0] = 0;
    name[kNameField - 1] = 0;
    if (name[0] == 0) return 0;
    // Lookup seeks in PrintWorkFile. A name that already exists in this file is overwritten, not
    // added twice.
    PrintWorkFile = file;
    p = Lookup(name);
    if (p == nullptr) {
      void* d = nullptr;
      NameInsert(&g_dict, name, file, uint16_t(sizeof(PrintSettings)), &d);
      if (d == nullptr) return msg::kOutOfMemory;
      p = static_cast<PrintSettings*>(d);
      std::memset(p, 0, sizeof *p);
    }
  }
  p->made = index;
  // The name fields are cut to their 15 characters and terminated.
  std::memcpy(p->name1, data + 17, kNameField);
  std::memcpy(p->name2, data + 33, kNameField);
  p->name1[kNameField - 1] = 0;
  p->name2[kNameField - 1] = 0;
  std::memcpy(p->options, data + 49, kPrintOptionCount);
  // Low byte first, as PutWord wrote it: bytes 66 and 0 give 66.
  for (int n = 0; n < kPrintPageWordCount; ++n) p->pageWords[n] = uint16_t(data[70 + 2 * n] | (data[71 + 2 * n] << 8));
  p->pageLength = uint16_t(data[82] | (data[83] << 8));
  p->further = uint16_t(data[84] | (data[85] << 8));
  g_target = {true, file, index};
  return 0;
}

int PrintRecord16Read(const uint8_t* data, uint16_t length) {
  if (length < 2) return kMsgChartFileDamaged;
  const int n = data[1];
  // An unknown text number is skipped without an error, so the rest of the file still loads.
  if (n >= kPrintTextCount) return 0;
  PrintSettings* p = TargetRecord();
  if (p == nullptr) return 0;
  char text[514];
  if (!FileTextFromRecord(data + 2, int(length) - 2, text, int(sizeof text))) text[0] = 0;
  // A set-up string reaches the printer as it stands: a bad escape is not
  // taken from a file either.
  if (n == kPrintTextSetup && !SetupStringValid(text)) return 0;
  // The old text is freed at once and nothing is journaled, since loading a file is not a step to
  // undo.
  StrFieldFree(&p->texts[n]);
  return StrFieldSet(&p->texts[n], text);
}

// ------------------------------------------------------------ older format

int PrintOlderExport() {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  // Set when a setting has no place in the older format. The export still writes its records and
  // reports the loss only at the end.
  bool lost = false;
  const int16_t file = CurrentPrintFile();
  uint8_t rect[8];
  auto putRect = [&rect](const OlderPrintRect& r) {
    PutWord(rect, uint16_t(r.firstColumn));
    PutWord(rect + 2, uint16_t(r.firstRow));
    PutWord(rect + 4, uint16_t(r.lastColumn));
    PutWord(rect + 6, uint16_t(r.lastRow));
  };
  putRect(RectOfSlot(0));
  if (int r = OlderFormatRecordWrite(kOlderRecRange, sizeof rect, rect)) return r;
  // The older format has room for one print range, so a second one is lost.
  if (PrintRangeLookup(1, file, p->made) != nullptr) lost = true;
  // The sense is reversed: byte 1 at 0 is written as 255, other values as 0. The import turns it
  // back.
  const uint8_t formatted = p->options[1] == 0 ? 255 : 0;
  if (int r = OlderFormatRecordWrite(kOlderRecFormatted, 1, &formatted)) return r;
  for (int t = 0; t < 2; ++t) {
    uint8_t buffer[kOlderPageText + 2] = {};
    const char* text = TextOf(FieldGet(&p->texts[t]));
    if (text != nullptr) {
      size_t n = std::strlen(text);
      if (n > kOlderPageText) {
        lost = true;
        const char* end = text + kOlderPageText;
        // The cut must not split a two-byte character, so up to 240 bytes are kept.
        CharAlignBack(text, &end);
        n = size_t(end - text);
      }
      std::memcpy(buffer, text, n);
    }
    // The record has room for literal text only; a page text kept as a cell reference is written
    // empty.
    if (PrintRangeLookup(kPrintSlotHeader + t, file, p->made) != nullptr) lost = true;
    if (int r = OlderFormatRecordWrite(t == 0 ? kOlderRecHeader : kOlderRecFooter, sizeof buffer, buffer)) return r;
  }
  {
    uint8_t buffer[kOlderSetup + 1] = {};
    if (const char* text = TextOf(FieldGet(&p->texts[kPrintTextSetup]))) {
      size_t n = std::strlen(text);
      if (n > kOlderSetup) {
        lost = true;
        n = kOlderSetup;
      }
      std::memcpy(buffer, text, n);
    }
    if (int r = OlderFormatRecordWrite(kOlderRecSetup, sizeof buffer, buffer)) return r;
  }
  {
    // Values above the limit are lowered to it and counted as a loss: a side margin of 300 is
    // written as 240.
    auto cut = [&lost](uint16_t v, uint16_t most) {
      if (v > most) {
        lost = true;
        return most;
      }
      return v;
    };
    uint8_t buffer[10];
    PutWord(buffer, cut(p->pageWords[0], kOlderMarginSide));
    PutWord(buffer + 2, cut(p->pageWords[1], kOlderMarginSide));
    // The page length stands between the side margins and the top and bottom ones, so this order
    // differs from that of the page words.
    PutWord(buffer + 4, cut(p->pageLength, kOlderPageLength));
    PutWord(buffer + 6, cut(p->pageWords[2], kOlderMarginEnd));
    PutWord(buffer + 8, cut(p->pageWords[3], kOlderMarginEnd));
    if (int r = OlderFormatRecordWrite(kOlderRecMargins, sizeof buffer, buffer)) return r;
  }
  {
    uint8_t buffer[16];
    // Columns first, then rows, 8 bytes each. An undefined border is written with -1 in both
    // columns.
    putRect(RectOfSlot(kPrintSlotBorderColumns));
    std::memcpy(buffer, rect, 8);
    putRect(RectOfSlot(kPrintSlotBorderRows));
    std::memcpy(buffer + 8, rect, 8);
    if (int r = OlderFormatRecordWrite(kOlderRecBorders, sizeof buffer, buffer)) return r;
  }
  if (NamedPrintCount(file) != 0 || p->name1[0] != 0 || p->name2[0] != 0) lost = true;
  for (int n = 0; n < kPrintOptionCount; ++n) {
    if (n == 1 || n == 3 || n == 4) continue;
    // Byte 16 may be 0 or 1, since a print range can be written; 2, the image, cannot. The other
    // bytes tested lose something when they differ from their default.
    if (n == kByteWhat ? p->options[n] > 1 : p->options[n] != kDefaultOptions[n]) lost = true;
  }
  return lost ? kMsgOlderFormatLost : 0;
}

int PrintOlderImport(const OlderPrintRecords& in) {
  PrintSettings* p = Current();
  if (p == nullptr) return 0;
  const int16_t file = CurrentPrintFile();
  auto storeRect = [&](int slot, const OlderPrintRect& r) {
    // A negative column is the mark of an undefined range, the same one the export writes, so no
    // name is defined for it.
    if (r.firstColumn < 0 || r.lastColumn < 0) return 0;
    RangeDesc d;
    const int sheet = FileFirstSheet(file);
    MakeRangeDesc(&d, MakeCellAddr(unsigned(r.firstColumn), unsigned(sheet), unsigned(r.firstRow)),
                  MakeCellAddr(unsigned(r.lastColumn), unsigned(sheet), unsigned(r.lastRow)));
    return RangeArgumentStore(&d, PrintRangeName(slot, p->made), file);
  };
  if (in.haveRange) {
    if (int r = storeRect(0, in.range)) return r;
    if (int r = ByteSet(kByteWhat, kWhatRanges)) return r;
  }
  if (in.haveBorderRows)
    if (int r = storeRect(kPrintSlotBorderRows, in.borderRows)) return r;
  if (in.haveBorderColumns)
    if (int r = storeRect(kPrintSlotBorderColumns, in.borderColumns)) return r;
  const char* texts[3] = {in.header, in.footer, in.setup};
  for (int t = 0; t < 3; ++t)
    if (texts[t] != nullptr) {
      if (t == kPrintTextSetup) {
        if (int r = SetupSet(texts[t])) return r;
      } else if (int r = TextFieldSet(t, texts[t])) {
        return r;
      }
    }
  if (in.haveMargins) {
    const int order[4] = {0, 1, 2, 3};
    // Entry 2 is the page length, so it is left out here and set below. Margins 4, 76, 66, 2, 2
    // become words 4, 76, 2, 2 and page length 66.
    const uint16_t values[4] = {in.margins[0], in.margins[1], in.margins[3], in.margins[4]};
    for (int k = 0; k < 4; ++k)
      if (int r = WordSet(order[k], values[k])) return r;
    if (int r = PageWordSet(in.margins[2])) return r;
    PrintWorking& w = PrintWorkingValues();
    const uint16_t selector = w.selector;
    // Both setters take their choice from the selector, so the global defaults are lent to it. The
    // second is reversed: a switch of 0 is passed as 1.
    w.selector = PrintDefaultsAddress()->option4;
    int r = PrintOption4Set();
    w.selector = PrintDefaultsAddress()->option3Switch == 0 ? 1 : 0;
    if (r == 0) r = PrintOption3Set();
    // Put back before the result is tested, so a failure does not leave the lent selector behind.
    w.selector = selector;
    if (r != 0) return r;
  }
  return ByteSet(1, in.formatted != 0 ? 0 : 1);
}

// ------------------------------------------------------------ journal

int PrintJournalReplay(void* data, uint16_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  if (size < 1) return 0;
  // Lower kinds are the setters' own entries and go to their replay; the kinds below belong to
  // this code.
  if (b[0] <= kPrintUndoText) return PrintSettingsUndoReplay(data, size);
  uint16_t& seal = ChartSealCheck();
  const uint16_t kept = seal;
  // Undo has to write even to a sealed file. The cases leave by break and not by return, so that
  // the seal is put back at the end.
  seal = 0;
  int r = 0;
  auto restoreTail = [&](PrintSettings* p, uint8_t what, const uint8_t* tail, uint16_t left) {
    if (what == kPrintJrnSnapshot) {
      Snapshot s;
      if (left < sizeof s) return 1;
      std::memcpy(&s, tail, sizeof s);
      // The record keeps the index it has now, since the hidden names of its ranges are built from
      // it.
      const uint8_t index = p->made;
      SnapshotApply(p, s);
      p->made = index;
      return 0;
    }
    FarPtr f;
    if (what >= kPrintTextCount || left < sizeof f) return 1;
    std::memcpy(&f, tail, sizeof f);
    // A pointer the journal was not given here is refused, and a null one means the field was
    // empty. Erasing it lets an entry hand its text back once only.
    if (f != 0 && g_heldTexts.count(f) == 0) return 1;
    g_heldTexts.erase(f);
    // The text now in the field is released first, except when it is the very one being restored,
    // which would otherwise be freed and then stored.
    if (FieldGet(&p->texts[what]) != f) StrFieldFree(&p->texts[what]);
    FieldPut(&p->texts[what], f);
    return 0;
  };
  switch (b[0]) {
    case kPrintJrnName: {
      NameFieldEntry e;
      if (size < sizeof e) break;
      std::memcpy(&e, data, sizeof e);
      if (PrintSettings* p = Current()) std::memcpy(e.which == 1 ? p->name1 : p->name2, e.field, kNameField);
      break;
    }
    case kPrintJrnNamed: {
      NamedHead h;
      if (size < sizeof h) {
        r = 1;
        break;
      }
      std::memcpy(&h, data, sizeof h);
      char name[kNameField];
      std::memcpy(name, h.name, kNameField);
      name[kNameField - 1] = 0;
      if (FileLookup(h.file) == nullptr || name[0] == 0) {
        r = 1;
        break;
      }
      // Lookup depends on the work file, so it is lent for the call and put back whatever the
      // result.
      const int16_t work = PrintWorkFile;
      PrintWorkFile = h.file;
      PrintSettings* p = Lookup(name);
      if (p == nullptr) {
        void* d = nullptr;
        NameInsert(&g_dict, name, h.file, uint16_t(sizeof(PrintSettings)), &d);
        if (d != nullptr) {
          p = static_cast<PrintSettings*>(d);
          std::memset(p, 0, sizeof *p);
          if (h.what == kPrintJrnSnapshot && size >= sizeof h + sizeof(Snapshot)) p->made = b[sizeof h + offsetof(Snapshot, index)];
        }
      }
      PrintWorkFile = work;
      r = p == nullptr ? msg::kOutOfMemory : restoreTail(p, h.what, b + sizeof h, uint16_t(size - sizeof h));
      break;
    }
    case kPrintJrnOwn: {
      OwnHead h;
      if (size < sizeof h) {
        r = 1;
        break;
      }
      std::memcpy(&h, data, sizeof h);
      auto* p = static_cast<PrintSettings*>(FileGetPrintSettings(h.file));
      r = p == nullptr ? 1 : restoreTail(p, h.what, b + sizeof h, uint16_t(size - sizeof h));
      break;
    }
    case kPrintJrnCurrent: {
      FileEntry e;
      if (size < sizeof e) break;
      std::memcpy(&e, data, sizeof e);
      // The file may have been closed since the entry was made; then the current settings stay as
      // they are.
      if (FileLookup(e.file) == nullptr) break;
      CurrentPrintSettingsSet(static_cast<PrintSettings*>(FileGetPrintSettings(e.file)));
      *CurrentSettingsFileAddress() = e.file;
      break;
    }
    case kPrintJrnFurther: {
      FurtherEntry e;
      if (size < sizeof e) break;
      std::memcpy(&e, data, sizeof e);
      if (PrintSettings* p = Current()) p->further = e.old;
      break;
    }
    case kPrintJrnCreated: {
      CreatedEntry e;
      if (size < sizeof e) {
        r = 1;
        break;
      }
      std::memcpy(&e, data, sizeof e);
      char name[kNameField];
      std::memcpy(name, e.name, kNameField);
      name[kNameField - 1] = 0;
      const int16_t work = PrintWorkFile;
      PrintWorkFile = e.file;
      if (PrintSettings* p = Lookup(name)) {
        // Texts and ranges go before the entry, because finding them takes the record's index and
        // fields.
        RecordClear(p, e.file, name);
        NameItemRemove(g_dict, p);
      }
      PrintWorkFile = work;
      break;
    }
    case kPrintJrnDetached: {
      DetachedEntry e;
      if (size < sizeof e) {
        r = 1;
        break;
      }
      std::memcpy(&e, data, sizeof e);
      PrintSettings* const record = e.record;   // the entry is packed: its pointer is read out whole
      // The pointer is compared with the noted ones before it is used, so an entry that was
      // already replayed is refused.
      auto it = g_detached.find(record);
      if (it == g_detached.end() || FileLookup(e.file) == nullptr) {
        r = 1;
        break;
      }
      g_detached.erase(it);
      FileSetChartState(e.file, record);
      // The current settings follow only if this file is the current one; for another file the
      // record is just attached again.
      if (e.file == CurrentFile()) {
        CurrentPrintSettingsSet(record);
        *CurrentSettingsFileAddress() = e.file;
      }
      break;
    }
    default: r = 1; break;
  }
  seal = kept;
  return r;
}

void PrintNamedForget() {
  // Nothing is freed here: the references are dropped, so the storage behind them must be released
  // elsewhere or no longer exist.
  g_dict = nullptr;
  PrintWorkFile = -1;
  g_detached.clear();
  g_heldTexts.clear();
  g_target = {};
}

void PrintNamedRegister() {
  // The print journal's replay takes the setters' entries and these.
  UndoTypeHandlerSet(kUndoKindPrintSettings, PrintJournalReplay);
  // The table is static, so it stays valid after this call returns. The margin and lookup services
  // go through adapters because their arguments differ from those of the functions they call.
  static const HostServiceRow services[] = {
      {kHsPrintImageClear, HostService<&PrintImageClear>},
      {kHsPrintMarginsSet, HostService<&PrintMarginsSetPending>},
      {kHsPrintNothing, HostService<&PrintNothing>},
      {kHsNamedPrintDeleteAll, HostService<&NamedPrintDeleteAll>},
      {kHsPrintWorkFileSet, HostService<&PrintWorkFileSet>},
      {kHsPrintKindCheck, HostService<&PrintKindCheck>},
      {kHsPrintRangeLookup, HostService<&PrintRangeLookupService>},
      {kHsPrintImageSet, HostService<&PrintImageSet>},
      {kHsNamedPrintSave, HostService<&NamedPrintSave>},
      {kHsNamedPrintDelete, HostService<&NamedPrintDelete>},
      {kHsNamedPrintUse, HostService<&NamedPrintUse>},
      {kHsNamedPrintCheckName, HostService<&NamedPrintCheckName>},
      {kHsNamedPrintFind, HostService<&NamedPrintFind>},
  };
  HostServicesRegister(services);
}
