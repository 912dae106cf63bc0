// The formatting module's start and end, its texts and the current format
// set.
#include <cstring>

#include "addinhost.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "ritext.h"
#include "workdir.h"

// Null means that no set is current, and the functions below test for that; nothing here allocates
// or frees the set.
FormatSet* CurrentFormatSet = nullptr;

namespace {

constexpr char kTextsFile[] = "VWFORMAT.RI";
constexpr char kModuleName[] = "vwformat";
constexpr int kDisplayPathMax = 80;

AddinModuleDesc g_record;
// Kept from FormatModuleStart, because ending the module and the prompt routines get no host
// argument of their own.
HostEnvRecord* g_host = nullptr;
TextTable* g_texts = nullptr;
uint16_t g_textsLoaded = 0;
uint16_t g_started = 0;
char g_displayPath[kDisplayPathMax + 1];

DisplayStartRecord g_displayStart;
const DisplayLayerRoutines* g_display = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Format set
// ---------------------------------------------------------------------------

void FormatSetInit(FormatSet* set) {
  std::memset(set, 0, sizeof *set);
  // An empty ring is a head linked to itself. The links hold the set's own address, so a set
  // copied byte by byte would still point into the old one.
  set->ring.next = set->ring.prev = &set->ring;
  PageSettingsDefault(&set->page);
  PageNumberingDefault(&set->numbering);
}

// Gives the first node after the ring's head, or null when there is no set or its ring is empty;
// the head itself is never returned.
FmtRingNode* FmtSetCurrent() {
  if (!CurrentFormatSet || CurrentFormatSet->ring.next == &CurrentFormatSet->ring) return nullptr;
  return CurrentFormatSet->ring.next;
}

// Null counts as current, and so does the address of the ring's head, but not that of a node in
// the ring.
int FmtSetPtrIsCurrent(const void* p) {
  return p == nullptr || (CurrentFormatSet && p == &CurrentFormatSet->ring);
}

// ---------------------------------------------------------------------------
// Module
// ---------------------------------------------------------------------------

AddinModuleDesc* FormatModuleRecord() { return &g_record; }
DisplayStartRecord* FormatDisplayStartRecord() { return &g_displayStart; }
// Only the pointer is kept, so the table must outlive the module's use of it, and it must be set
// before FormatModuleStart for the display layer to be started.
void FormatDisplayRoutinesSet(const DisplayLayerRoutines* routines) { g_display = routines; }

// The result is 0 even when the texts fail to load; FormatTextsLoaded tells the outcome, and
// FormatModuleStart refuses to start without them. A table from an earlier load is freed first.
int FormatTextsLoad() {
  FormatTextsFree();
  const char* dir = ProgramDirText();
  char path[kDisplayPathMax + 1] = "";
  WysStrCopy(path, dir ? dir : "", sizeof path);
  // With no program directory the separator is left out, so the path stays the bare file name.
  if (path[0]) PathAddSeparator(path, sizeof path);
  WysStrCat(path, "VWFORMAT", sizeof path);
  WysStrCat(path, ".DLW", sizeof path);
  WysStrCopy(g_displayPath, path, sizeof g_displayPath);
  g_texts = nullptr;
  g_textsLoaded = TextFileLoadSeparate(kTextsFile, &g_texts) == kRiLoaded && g_texts ? 1 : 0;
  if (!g_textsLoaded) g_texts = nullptr;
  return 0;
}

void FormatTextsFree() {
  if (g_texts) TextFileFree(g_texts);
  g_texts = nullptr;
  g_textsLoaded = 0;
}

int FormatTextsLoaded() { return g_textsLoaded; }
// Null without a table; the menus then show the item's number instead of its name.
const char* FormatTextById(uint16_t n) { return g_texts ? TextByIdIn(g_texts, n) : nullptr; }
const char* FormatDisplayLibraryPath() { return g_displayPath; }
int FormatModuleStarted() { return g_started; }
const char* FormatModuleErrorText() { return g_record.errorText; }

int FormatModuleStart(HostEnvRecord* host) {
  g_host = host;
  std::memset(g_record.bookkeeping, 0, sizeof g_record.bookkeeping);
  g_record.start = FormatModuleStart;
  g_record.event = FormatModuleEvent;
  g_record.end = FormatModuleEnd;
  std::memset(g_record.reserved, 0, sizeof g_record.reserved);
  g_record.firstText[0] = g_record.lastText[0] = 0;
  WysStrCopy(g_record.name, kModuleName, sizeof g_record.name);
  g_record.errorText[0] = 0;
  AddinHostRegister(host, &g_record);
  if (!g_textsLoaded) {
    WysStrCopy(g_record.errorText, "Cannot load ", sizeof g_record.errorText);
    WysStrCat(g_record.errorText, kTextsFile, sizeof g_record.errorText);
    return AddinHostErrorText(host, g_record.errorText);
  }
  std::memset(&g_displayStart, 0, sizeof g_displayStart);
  // Copied only after AddinHostRegister has been given the record; FormatModuleEnd unregisters by
  // the same number.
  g_displayStart.sequence = g_record.sequence;
  g_displayStart.promptRequest = FormatPromptRequest;
  g_displayStart.libraryPath = g_displayPath;
  g_displayStart.texts = g_texts;
  if (g_display && g_display->preStart) g_display->preStart();
  // A null result means success, and a missing display layer or start routine counts as success
  // too.
  const char* failure = g_display && g_display->start ? g_display->start(host, &g_displayStart) : nullptr;
  if (failure) {
    WysStrCopy(g_record.errorText, failure, sizeof g_record.errorText);
    // Undoes the registration and frees the texts. The message survives this, since ending leaves
    // errorText alone.
    FormatModuleEnd();
    return AddinHostErrorText(host, g_record.errorText);
  }
  g_started = 1;
  return 0;
}

// Events 0 to 3 reset the prompt count and are passed on, 4 and 5 stop here, and higher ones go to
// the display layer with the count unchanged.
int FormatModuleEvent(uint16_t event) {
  if (event <= 3) g_displayStart.pendingPrompt = 0;
  if (event == 4 || event == 5) return 0;
  if (g_display && g_display->event) g_display->event(event);
  return 0;
}

void FormatModuleEnd() {
  // The display layer ends before the texts are freed, because its start record points to the same
  // table.
  if (g_display && g_display->end) g_display->end();
  FormatTextsFree();
  AddinHostUnregister(g_host, g_record.sequence);
  g_started = 0;
}

void FormatPromptErrorLine(const char* text) { AddinHostPromptError(g_host, text ? text : ""); }

int FormatPromptRequest(uint8_t* request) {
  // Clears bytes 1 to 4 and keeps byte 0, so the caller's buffer must hold at least five bytes.
  std::memset(request + 1, 0, 4);
  // The count of this command's prompts: a later prompt lets go of the
  // argument the previous one left (events 0 to 3 start the count again).
  if (g_displayStart.pendingPrompt != 0xFFFF) ++g_displayStart.pendingPrompt;
  return AddinHostRequest(g_host, request, &g_record);
}

