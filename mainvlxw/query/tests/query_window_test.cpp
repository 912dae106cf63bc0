// The data query window's commands in the started program, against a
// recording assistant (the criteria library is the real one) and dialog
// controls that keep what the commands send them: the actions of command
// 1638 with their calls, options and recorded macro text, the menu command
// and its greying, and criteria made in a tree applied to a database range.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "slots.h"
#include "queryui.h"
#include "query.h"
#include "pool.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "querywin.h"
#include "qwin_internal.h"
#include "recorder.h"
#include "undo.h"

namespace {

// --- the recording assistant ---------------------------------------------------
std::vector<int> g_calls;
// Answer by ordinal. One that is not in the map answers 0, success, so a test only enters the
// calls it wants refused.
std::map<int, uint16_t> g_answers;
// The option word that ordinals 16 and 17 read and write. The option tests show Modify at 0x01,
// Distinct at 0x02, Preview at 0x04 and Sort at 0x08; 0x20 is the record limit.
uint16_t g_options = 0;
// Handle of the criteria last passed to ordinal 21. A handle other than 0 is the test's to free,
// which TearDown does unless the test has done it and set 0 here.
uint32_t g_recordGrid = 0;
std::vector<std::string> g_texts;              // texts the assistant was handed, in order
std::vector<std::string> g_sortKeys;           // "handle direction level"
std::vector<std::string> g_outputFields;       // ordinal 69's list
// The number of fields ordinal 88 reports. Tests set it equal to or above the length of
// g_outputFields to choose whether the recorder has to name the fields.
uint16_t g_fieldTotal = 2;
// Names and handles, searched by name in Find and by handle in FieldName. SetUp does not refill
// it, so a test that changes it would change the ones after it.
std::map<std::string, uint32_t> g_fields = {{"AMOUNT", 7}, {"NAME", 8}};

// Logs the ordinal before it looks up the answer, so refused calls appear in g_calls as well and
// the list shows the true order of calls.
uint16_t Answer(int n) {
  g_calls.push_back(n);
  auto it = g_answers.find(n);
  return it == g_answers.end() ? 0 : it->second;
}
// A plain function pointer cannot tell which ordinal it was fetched for, so the number is a
// template argument and each ordinal gets a function of its own. AW, AT and ATW do the same for
// other parameter lists.
template <int N> uint16_t A0() { return Answer(N); }
template <int N> uint16_t AW(uint16_t) { return Answer(N); }
template <int N> uint16_t AT(const char* text) {
  // A null text is logged as a word, because a std::string cannot be made from a null pointer.
  g_texts.push_back(text ? text : "(null)");
  return Answer(N);
}
template <int N> uint16_t ATW(const char* text, uint16_t) {
  g_texts.push_back(text ? text : "(null)");
  return Answer(N);
}
uint16_t OptGet(uint16_t* w, uint16_t*) {
  *w = g_options;
  return Answer(16);
}
// Changes only the bits in the mask, and only when the answer is 0. With 0x0028 in place, value
// 0x0005 and mask 0x000F give 0x0025: bit 0x20 lies outside the mask and stays.
uint16_t OptSet(uint16_t v, uint16_t m) {
  const uint16_t e = Answer(17);
  if (e == 0) g_options = uint16_t((g_options & ~m) | (v & m));
  return e;
}
uint16_t ItemGet(uint16_t, int16_t, char* text, uint16_t size) {
  std::snprintf(text, size, "%s", "");
  return Answer(18);
}
uint16_t ItemSet(uint16_t, const char* text, uint16_t) {
  g_texts.push_back(text);
  return Answer(19);
}
// Keeps the handle even when the answer is an error.
uint16_t RecordSet(uint32_t g) {
  g_recordGrid = g;
  return Answer(21);
}
// Reports no criteria whatever g_recordGrid holds; the two are not connected.
uint16_t RecordGet(uint32_t* g) {
  *g = 0;
  return Answer(35);
}
// The kept query is an empty one: no criteria, no options, no limit. Code that restores it
// therefore hands ordinal 21 a 0.
uint16_t Kept(uint32_t* g, uint16_t* options, char* limit) {
  *g = 0;
  *options = 0;
  limit[0] = '\0';
  return Answer(97);
}
uint16_t Keep(uint32_t, uint16_t, const char*) { return Answer(96); }
// Names are matched with their case. For an unknown name the handle is not written, and the result
// is 11330 unless the test has entered another error for ordinal 70.
uint16_t Find(const char* name, uint32_t* h) {
  const uint16_t e = Answer(70);
  auto it = g_fields.find(name ? name : "");
  if (it == g_fields.end()) return e ? e : 11330;
  *h = it->second;
  return e;
}
uint16_t Sort(uint32_t field, const char* direction, uint16_t level) {
  g_sortKeys.push_back(std::to_string(field) + " " + direction + " " + std::to_string(level));
  return Answer(92);
}
uint16_t Define(uint16_t, const char* name, const char* text) {
  g_texts.push_back(std::string(name) + "=" + text);
  return Answer(26);
}
uint16_t Rename(int16_t selection, const char* name) {
  g_texts.push_back(std::to_string(selection) + ":" + name);
  return Answer(27);
}
uint16_t Opened(void*, uint16_t, uint16_t, uint16_t) { return Answer(69); }
uint16_t Pending(uint16_t, uint16_t* w, uint16_t) {
  *w = 0;
  return Answer(109);
}
uint16_t FieldState(uint32_t, uint16_t, uint16_t, uint16_t* out) {
  *out = 1;
  return Answer(110);
}
// Logged as 690 to tell it from the dialog-open call of the same ordinal 69. The strings are
// allocated here and given back through Release.
uint16_t OutputList(char** block, uint16_t, uint16_t, uint16_t) {
  size_t i = 0;
  for (const std::string& s : g_outputFields) block[i++] = strdup(s.c_str());
  block[i] = nullptr;
  return Answer(690);
}
// Frees the strings but not the block that holds them. Clearing each entry leaves an empty list,
// so releasing the same block again does nothing.
uint16_t Release(char** list) {
  for (char** p = list; *p; ++p) {
    std::free(*p);
    *p = nullptr;
  }
  return Answer(12);
}
uint16_t Total(uint16_t* n) {
  *n = g_fieldTotal;
  return Answer(88);
}
uint16_t AllShown(uint8_t* all) {
  *all = 1;
  return Answer(108);
}
// Two null entries make an empty list.
uint16_t Pairs(char** block, uint16_t) {
  block[0] = nullptr;
  block[1] = nullptr;
  return Answer(114);
}
uint16_t ToOutput(uint32_t data, uint16_t) {
  g_texts.push_back("out " + std::to_string(data));
  return Answer(72);
}
uint16_t Undone(uint32_t data, uint16_t) {
  g_texts.push_back("undo " + std::to_string(data));
  return Answer(83);
}

// The reverse of Find. It does not go through Answer, so name lookups are missing from g_calls and
// the expected call lists need not count them.
uint16_t FieldName(uint32_t field, char* text, uint16_t size, uint16_t) {
  for (const auto& [name, h] : g_fields)
    if (h == field) {
      std::snprintf(text, size, "%s", name.c_str());
      return 0;
    }
  return 11330;
}

// Item 7 has two tables and any other item one, which gives both a joined text and a list of a
// single row. The strings are allocated so that Release can free them.
uint16_t Tables(uint16_t item, char** block, uint16_t) {
  block[0] = strdup("EMP");
  block[1] = item == 7 ? strdup("DEPT") : nullptr;
  block[2] = nullptr;
  return Answer(13);
}
uint16_t Reorder(uint32_t upper, uint32_t lower) {
  g_texts.push_back("swap " + std::to_string(upper) + " " + std::to_string(lower));
  return Answer(82);
}

// Either selection pointer may be null. Both selections come back as -1, and the mode goes to
// g_texts so that a test can see which call was made.
uint16_t Parts(uint16_t* word, uint16_t mode, int16_t, int16_t* first, int16_t, int16_t* second) {
  *word = 1;
  g_texts.push_back("parts " + std::to_string(mode));
  if (first != nullptr) *first = -1;
  if (second != nullptr) *second = -1;
  return Answer(54);
}

// The loaded criteria library. Resolve and CritFn fetch functions from it by ordinal, so it has to
// be set before either is used.
HINSTANCE g_crit = 0;

// Turns a library and ordinal into a function address. The void pointer drops the signature, so
// each function above must have the parameters its caller casts to. An assistant ordinal with no
// case gives null.
void* Resolve(int library, int ordinal) {
  // MAKEINTRESOURCE packs the ordinal into the name pointer, which makes GetProcAddress search by
  // number.
  if (library == kLibraryCriteria) return reinterpret_cast<void*>(GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)));
  switch (ordinal) {
    case 12: return reinterpret_cast<void*>(&Release);
    case 13: return reinterpret_cast<void*>(&Tables);
    case 54: return reinterpret_cast<void*>(&Parts);
    case 59: return reinterpret_cast<void*>(&A0<59>);
    case 87: return reinterpret_cast<void*>(&A0<87>);
    case 82: return reinterpret_cast<void*>(&Reorder);
    case 16: return reinterpret_cast<void*>(&OptGet);
    case 17: return reinterpret_cast<void*>(&OptSet);
    case 18: return reinterpret_cast<void*>(&ItemGet);
    case 19: return reinterpret_cast<void*>(&ItemSet);
    case 21: return reinterpret_cast<void*>(&RecordSet);
    case 26: return reinterpret_cast<void*>(&Define);
    case 27: return reinterpret_cast<void*>(&Rename);
    case 29: return reinterpret_cast<void*>(&AT<29>);
    case 31: return reinterpret_cast<void*>(&A0<31>);
    case 35: return reinterpret_cast<void*>(&RecordGet);
    case 41: return reinterpret_cast<void*>(&AW<41>);
    case 42: return reinterpret_cast<void*>(&A0<42>);
    case 43: return reinterpret_cast<void*>(&AW<43>);
    case 44: return reinterpret_cast<void*>(&AW<44>);
    case 45: return reinterpret_cast<void*>(&A0<45>);
    case 52: return reinterpret_cast<void*>(&FieldName);
    case 60: return reinterpret_cast<void*>(&A0<60>);
    case 69: return reinterpret_cast<void*>(&Opened);
    case 70: return reinterpret_cast<void*>(&Find);
    case 72: return reinterpret_cast<void*>(&ToOutput);
    case 76: return reinterpret_cast<void*>(&ATW<76>);
    case 77: return reinterpret_cast<void*>(&AT<77>);
    case 83: return reinterpret_cast<void*>(&Undone);
    case 86: return reinterpret_cast<void*>(&A0<86>);
    case 88: return reinterpret_cast<void*>(&Total);
    case 90: return reinterpret_cast<void*>(&A0<90>);
    case 92: return reinterpret_cast<void*>(&Sort);
    case 93: return reinterpret_cast<void*>(&A0<93>);
    case 96: return reinterpret_cast<void*>(&Keep);
    case 97: return reinterpret_cast<void*>(&Kept);
    case 108: return reinterpret_cast<void*>(&AllShown);
    case 109: return reinterpret_cast<void*>(&Pending);
    case 110: return reinterpret_cast<void*>(&FieldState);
    case 114: return reinterpret_cast<void*>(&Pairs);
    case 115: return reinterpret_cast<void*>(&A0<115>);
    case 116: return reinterpret_cast<void*>(&A0<116>);
    default: return nullptr;
  }
}

// The output list for the recorder comes from ordinal 69 with a list
// block; the dialog-open call has the same ordinal with a null block.
uint16_t FieldListOrOpen(char** block, uint16_t size, uint16_t a, uint16_t b) {
  if (block == nullptr) return Opened(nullptr, size, a, b);
  return OutputList(block, size, a, b);
}
// The resolver SetUp installs. It replaces ordinal 69 alone and leaves the rest to Resolve.
void* ResolveWithList(int library, int ordinal) {
  if (library == kLibraryAssistant && ordinal == 69) return reinterpret_cast<void*>(&FieldListOrOpen);
  return Resolve(library, ordinal);
}

// --- controls that keep what they are sent ---------------------------------------
struct FakeControl {
  std::string text;                 // 2041, 12, 13, 14
  std::string value;                // 2081, 2080
  int check = 0;                    // BM_GETCHECK
  std::vector<std::string> rows;    // LB_GETCOUNT, LB_GETTEXT, CB_FINDSTRING
  std::vector<int16_t> selected;    // LB_GETSELCOUNT, LB_GETSELITEMS
  std::vector<uint32_t> data;       // LB_GETITEMDATA
  uint32_t tree = 0;                // 2133
  // Decides whether messages left after the common text, value and tree ones are read as those of
  // a combo box or of a button or list box.
  bool combo = false;               // answers the combo box messages
};
// Control ids 0 to 5 index g_fake here and controls_ in the fixture alike.
constexpr int kControls = 6;
FakeControl g_fake[kControls];
constexpr int kFakeClass = 73;

// Compares whole rows without regard to case and gives the first match. The -1 for no match equals
// CB_ERR and LB_ERR, so callers return it unchanged.
int FindRow(const FakeControl& f, const char* text) {
  for (size_t i = 0; i < f.rows.size(); ++i)
    if (strcasecmp(f.rows[i].c_str(), text) == 0) return int(i);
  return -1;
}
// A test may fill rows without data, so the data entry is removed only when there is one.
void RowErase(FakeControl& f, size_t at) {
  f.rows.erase(f.rows.begin() + long(at));
  if (at < f.data.size()) f.data.erase(f.data.begin() + long(at));
}

// Keeps the current row in selected[0], with an empty vector for no selection. Rows added here get
// no data entry.
int32_t ComboProc(FakeControl& f, uint16_t message, uint16_t wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      f.rows.emplace_back(reinterpret_cast<const char*>(lParam));
      return int32_t(f.rows.size() - 1);
    case CB_DELETESTRING:
      if (wParam >= f.rows.size()) return CB_ERR;
      RowErase(f, wParam);
      return int32_t(f.rows.size());
    case CB_GETCOUNT: return int32_t(f.rows.size());
    case CB_GETCURSEL: return f.selected.empty() ? -1 : f.selected[0];
    case CB_RESETCONTENT: f.rows.clear(); f.data.clear(); return 0;
    case CB_FINDSTRING: return FindRow(f, reinterpret_cast<const char*>(lParam));
    case CB_SETCURSEL: f.selected = {int16_t(wParam)}; return wParam;
    case CB_SELECTSTRING: {
      const int at = FindRow(f, reinterpret_cast<const char*>(lParam));
      // A search without a match leaves the selection as it was.
      if (at >= 0) f.selected = {int16_t(at)};
      return at;
    }
    default: return 0;
  }
}

// Plays the window procedure for all six controls; the id picks the state. Text, value and tree
// messages are answered first for any control, then the combo flag chooses the switch for the
// others. Messages it does not know return 0.
int32_t FakeClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr || control->id >= kControls) return 0;
  FakeControl& f = g_fake[control->id];
  // Only messages 2080 and 2081 carry a value block. For the others the pointer is cast but not
  // followed.
  auto* block = reinterpret_cast<DlgValueBlock*>(lParam);
  switch (message) {
    case 2041: case WM_GETTEXT:
      // wParam is the size of the buffer; 0 means none was given, and 512 is taken.
      std::snprintf(reinterpret_cast<char*>(lParam), wParam ? wParam : 512, "%s", f.text.c_str());
      return 0;
    case WM_SETTEXT: f.text = reinterpret_cast<const char*>(lParam); return 0;
    case WM_GETTEXTLENGTH: return static_cast<int32_t>(f.text.size());
    case 2081: std::snprintf(block->buffer, block->length, "%s", f.value.c_str()); return 0;
    case 2080: f.value = block->buffer; return 0;
    case 2133: *reinterpret_cast<uint32_t*>(lParam) = f.tree; return 0;
    default: break;
  }
  if (f.combo) return ComboProc(f, message, wParam, lParam);
  switch (message) {
    case BM_GETCHECK: return f.check;
    case LB_ADDSTRING:
      f.rows.emplace_back(reinterpret_cast<const char*>(lParam));
      // Keeps data as long as rows, so a new row starts with item data 0.
      f.data.resize(f.rows.size(), 0);
      return int32_t(f.rows.size() - 1);
    case LB_INSERTSTRING: {
      // 0xFFFF is -1 in 16 bits and appends; an index past the end does too.
      const size_t at = wParam == 0xFFFF || wParam > f.rows.size() ? f.rows.size() : wParam;
      f.rows.insert(f.rows.begin() + long(at), reinterpret_cast<const char*>(lParam));
      // The rows have already grown by one. Data is first brought to their old length, since a
      // test may have set rows alone, and then gets its 0 at the same index, so later handles move
      // along with their rows.
      f.data.resize(f.rows.size() - 1, 0);
      f.data.insert(f.data.begin() + long(at), 0);
      return int32_t(at);
    }
    case LB_DELETESTRING:
      if (wParam >= f.rows.size()) return LB_ERR;
      RowErase(f, wParam);
      return int32_t(f.rows.size());
    case LB_RESETCONTENT: f.rows.clear(); f.data.clear(); f.selected.clear(); return 0;
    case LB_GETCOUNT: return static_cast<int32_t>(f.rows.size());
    case LB_GETTEXT:
      if (wParam >= f.rows.size()) return -1;
      std::strcpy(reinterpret_cast<char*>(lParam), f.rows[wParam].c_str());
      return static_cast<int32_t>(f.rows[wParam].size());
    case LB_GETCURSEL: return f.selected.empty() ? -1 : f.selected[0];
    case LB_GETSELCOUNT: return static_cast<int32_t>(f.selected.size());
    case LB_GETSELITEMS:
      // Copies no more than the wParam entries the buffer holds, yet returns the full number
      // selected.
      for (size_t i = 0; i < f.selected.size() && i < wParam; ++i) reinterpret_cast<int16_t*>(lParam)[i] = f.selected[i];
      return static_cast<int32_t>(f.selected.size());
    case LB_GETITEMDATA: return wParam < f.data.size() ? static_cast<int32_t>(f.data[wParam]) : -1;
    case LB_SETITEMDATA:
      if (wParam >= f.data.size()) return LB_ERR;
      f.data[wParam] = static_cast<uint32_t>(lParam);
      return 0;
    // Only deselecting is supported, and it clears the whole selection whatever index is given.
    case LB_SETSEL: if (wParam == 0) f.selected.clear(); return 0;
    // lParam holds the first row in its low word and the last in its high word, both included: 0
    // and 2 select three rows. The new range replaces the old selection, and a wParam of 0 just
    // clears it.
    case LB_SELITEMRANGE:
      f.selected.clear();
      if (wParam != 0)
        for (int i = LOWORD(lParam); i <= HIWORD(lParam); ++i) f.selected.push_back(int16_t(i));
      return 0;
    case LB_FINDSTRING: return FindRow(f, reinterpret_cast<const char*>(lParam));
    case LB_SETCURSEL: f.selected = {int16_t(wParam)}; return wParam;
    case LB_SELECTSTRING: {
      const int at = FindRow(f, reinterpret_cast<const char*>(lParam));
      if (at >= 0) f.selected = {int16_t(at)};
      return at;
    }
    default: return 0;
  }
}

// Numbers of the messages shown to the user, in order. A message can also sit in the error record
// without being shown, so tests check the two separately.
std::vector<uint16_t> g_shown;
// Takes the place of the message box, so a test does not stop to wait for an answer.
int RecordShown(const ErrorShowRequest* request) {
  g_shown.push_back(request->message);
  return 0;
}
const ErrorUi g_recordingUi = {RecordShown, nullptr, nullptr, nullptr, nullptr};

// Fetches a criteria library function by ordinal. The caller states its type, and nothing checks
// it, so parameters and result must match the library's function exactly.
template <typename F>
F CritFn(int ordinal) {
  return reinterpret_cast<F>(GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)));
}

// Puts the commands into a known state for each test: the real criteria library loaded, the
// assistant's calls sent to the functions above, the six controls emptied and the message display
// replaced. What SetUp installs in the program TearDown puts back, because that state outlives the
// test.
class QueryWindow : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    g_crit = LoadLibrary("Z5WDCRIT");
    // LoadLibrary returns values below 32 as error codes, not handles.
    ASSERT_GE(g_crit, HINSTANCE(32));
    // Comes after the library is loaded, because Resolve takes criteria functions from g_crit.
    CriteriaLibraryResolverSet(ResolveWithList);
    previous_ = DlgClassProcSet(kFakeClass, FakeClassProc);
    savedUi_ = ErrorUiSet(&g_recordingUi);
    g_calls.clear();
    g_answers.clear();
    g_texts.clear();
    g_sortKeys.clear();
    g_outputFields.clear();
    g_shown.clear();
    g_options = 0;
    g_recordGrid = 0;
    g_fieldTotal = 2;
    QueryWindowReset();
    ClearError();
    for (int i = 0; i < kControls; ++i) {
      g_fake[i] = FakeControl{};
      std::memset(&controls_[i], 0, sizeof controls_[i]);
      // The class number sends the control's messages to FakeClassProc, and the id then selects
      // its entry in g_fake.
      controls_[i].classNumber = kFakeClass;
      controls_[i].id = static_cast<uint16_t>(i);
    }
  }
  void TearDown() override {
    // Criteria a test left behind are freed by the library that made them, so this has to happen
    // before FreeLibrary.
    if (g_recordGrid) CritFn<uint16_t (*)(uint32_t*)>(41)(&g_recordGrid);
    ErrorUiSet(savedUi_);
    DlgClassProcSet(kFakeClass, previous_);
    CriteriaLibraryResolverSet(nullptr);
    QueryWindowReset();
    FreeLibrary(g_crit);
    QueryProgram::TearDown();
  }
  // A block of command 1638: literals and controls by entry.
  struct Entry {
    // True makes value an index into controls_; false makes it a plain number, stored in the
    // pointer slot itself.
    bool control;
    int value;
  };
  static Entry L(int v) { return {false, v}; }
  static Entry C(int n) { return {true, n}; }
  // Fills the shared entries_ array, which has room for 16, and returns a block pointing into it.
  // The next Args or Run overwrites an earlier block, so a test must be done with one before it
  // makes another.
  DlgCommandArgs Args(std::initializer_list<Entry> entries) {
    int n = 0;
    for (const Entry& e : entries)
      entries_[n++] = e.control ? &controls_[e.value] : reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(e.value));
    return DlgCommandArgs{nullptr, static_cast<uint16_t>(n), entries_};
  }
  int Run(std::initializer_list<Entry> entries) {
    DlgCommandArgs a = Args(entries);
    return QueryWindowAction(&a);
  }
  // The Transcript's items from the mark on, one per line.
  static std::string Recorded(size_t from) {
    std::string t = TranscriptText();
    // The mark is limited to the text's length because substr throws when it starts past the end.
    t = t.substr(std::min(from, t.size()));
    std::string out;
    for (char ch : t)
      if (ch != '\r' && ch != '\n') out += ch;
    return out;
  }
  // Taken before an action; Recorded then returns only what that action added.
  static size_t Mark() { return std::strlen(TranscriptText()); }
  DlgClassProc previous_ = nullptr;
  const ErrorUi* savedUi_ = nullptr;
  DlgControl controls_[kControls];
  DlgControl* entries_[16];
};

// --- the menu command -------------------------------------------------------------

TEST_F(QueryWindow, MenuCommandsCallTheAssistantAndTakeACancelAsSuccess) {
  struct Case {
    uint32_t id;
    std::map<int, uint16_t> answers;
    std::vector<int> calls;
    int result;
  };
  // Command 734 makes call 42 and goes on to 41 only if that worked. The answers 11354 and 3 count
  // as a cancel and turn into 0 with no message, while 11306 is returned and left in the error
  // record.
  const Case cases[] = {
      {546, {}, {44}, 0},
      {673, {}, {31}, 0},
      {674, {}, {41}, 0},
      {734, {}, {42, 41}, 0},
      {734, {{42, 11306}}, {42}, 11306},
      {674, {{41, 11354}}, {41}, 0},
      {546, {{44, 3}}, {44}, 0},
      {999, {}, {}, 0},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    g_answers = c.answers;
    ClearError();
    EXPECT_EQ(QueryMenuCommand(c.id), c.result) << c.id;
    EXPECT_EQ(g_calls, c.calls) << c.id;
    // The busy flag must be down again after a refused call too, not only after one that worked.
    EXPECT_EQ(AssistantBusyFlag, 0) << c.id;
    EXPECT_EQ(ErrorRecord()->message, c.result == 0 ? 0 : c.result) << c.id;
  }
}

// --- options ------------------------------------------------------------------------

TEST_F(QueryWindow, OptionsTakeTheFourCheckBoxesKeepTheLimitAndAreRecorded) {
  struct Case {
    int checks[4];
    uint16_t before, after;
    const char* recorded;
  };
  // The boxes replace only their own four bits. In the last row Modify 0x01 and Preview 0x04 take
  // the place of Sort 0x08, while 0x20 has no box here and stays: 0x0028 becomes 0x0025.
  const Case cases[] = {
      {{0, 0, 0, 0}, 0x0020, 0x0020,
       "{QUERY-OPTION \"Modify\";\"No\"}{QUERY-OPTION \"Distinct\";\"No\"}{QUERY-OPTION \"Preview\";\"No\"}"
       "{QUERY-OPTION \"Sort\";\"No\"}"},
      {{0, 1, 0, 1}, 0x0001, 0x000A,
       "{QUERY-OPTION \"Modify\";\"No\"}{QUERY-OPTION \"Distinct\";\"Yes\"}{QUERY-OPTION \"Preview\";\"No\"}"
       "{QUERY-OPTION \"Sort\";\"Yes\"}"},
      {{1, 0, 1, 0}, 0x0028, 0x0025,
       "{QUERY-OPTION \"Modify\";\"Yes\"}{QUERY-OPTION \"Distinct\";\"No\"}{QUERY-OPTION \"Preview\";\"Yes\"}"
       "{QUERY-OPTION \"Sort\";\"No\"}"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) g_fake[1 + i].check = c.checks[i];
    g_options = c.before;
    g_shown.clear();
    const size_t mark = Mark();
    EXPECT_EQ(Run({L(670), L(670), C(1), C(2), C(3), C(4)}), 0);
    EXPECT_EQ(g_options, c.after);
    EXPECT_EQ(Recorded(mark), c.recorded);
    // The first option may not stay on during a query state: the user is told.
    EXPECT_EQ(g_shown, c.checks[0] ? std::vector<uint16_t>{kQwOptionBusy} : std::vector<uint16_t>{});
  }
}

TEST_F(QueryWindow, OptionsRefusedByTheAssistantAreWrittenBack) {
  g_options = 0x0004;
  g_fake[1].check = 1;
  // Ordinal 17 refuses the word, and OptSet changes nothing unless it answers 0.
  g_answers[17] = 11306;
  const size_t mark = Mark();
  EXPECT_EQ(Run({L(670), L(670), C(1), C(2), C(3), C(4)}), 11306);
  EXPECT_EQ(g_options, 0x0004);
  EXPECT_EQ(Recorded(mark), "") << "nothing is recorded for options that did not take";
  EXPECT_EQ(ErrorRecord()->message, 11306);
}

TEST_F(QueryWindow, TheOptionFlagMirrorsItsCheckBoxAndItsTestAnswersTheInverse) {
  // On, off and on again, so that the flag is seen to be cleared as well as set.
  for (int check : {1, 0, 1}) {
    g_fake[0].check = check;
    DlgCommandArgs a = Args({C(0)});
    EXPECT_EQ(QueryOptionToggle(&a), 0);
    EXPECT_EQ(QueryOptionFlag & 1, check);
    EXPECT_EQ(QueryOptionTest(), check ? 0 : 1);
  }
}

// --- sort rows ----------------------------------------------------------------------

TEST_F(QueryWindow, SortRowsBecomeKeysInOrderAndAreRecorded) {
  // A row is number, field and direction, separated by tabs. The keys take the field's handle from
  // g_fields and the first letter of the direction, so the first row becomes 8 A 1.
  g_fake[1].rows = {"1\tNAME\tAscending", "2\tAMOUNT\tDescending", "3"};
  const size_t mark = Mark();
  // Count flag 2: the list's last row is the one for a new key.
  EXPECT_EQ(Run({L(665), L(2), C(1), C(2)}), 0);
  EXPECT_EQ(g_sortKeys, (std::vector<std::string>{"8 A 1", "7 D 2"}));
  EXPECT_EQ(Recorded(mark),
            "{QUERY-SORT-KEY 1;\"NAME\";\"Ascending\"}{QUERY-SORT-KEY 2;\"AMOUNT\";\"Descending\"}{QUERY-SORT}");
  g_calls.clear();
  EXPECT_EQ(Run({L(665), L(0), C(1), C(2)}), 0);
  EXPECT_EQ(g_calls, std::vector<int>{93}) << "count flag 0 clears the keys";
}

TEST_F(QueryWindow, ASortRowOfAnUnknownFieldClearsTheKeysAndIsReported) {
  g_fake[1].rows = {"1\tNAME\tAscending", "2\tPRICE\tAscending"};
  // With count flag 1 the last row is a key like the others. NAME is accepted, PRICE is not found,
  // and the final call 93 clears the keys so that no part of the order remains.
  EXPECT_EQ(Run({L(665), L(1), C(1), C(2)}), 11330);
  EXPECT_EQ(g_calls.back(), 93);
  EXPECT_EQ(ErrorRecord()->message, 11330);
}

// --- texts and their limits ---------------------------------------------------------

TEST_F(QueryWindow, TextsOutsideTheirLimitsAreRefusedWithTheirMessages) {
  struct Case {
    int action;
    std::string value, text;
    int result;
  };
  // Action 668 takes a name of 1 to 15 characters and action 666 a text of up to 46; both are
  // tried at the limit and one past it. Actions 626 and 745 are refused when there is no text.
  const Case cases[] = {
      {668, "", "", kQwTextLength},
      {668, "", std::string(16, 'N'), kQwTextLength},
      {668, "KEEP", std::string(15, 'N'), 0},
      {666, "TOTAL", std::string(47, 'x'), kQwTextTooLong},
      {666, "TOTAL", std::string(46, 'x'), 0},
      {626, "", "", kQwNoText},
      {745, "", "", kQwNoText},
  };
  for (const Case& c : cases) {
    g_fake[1].value = c.value;
    // Action 668 measures the text of control 1 but takes the name from its value. The two differ
    // here, and KEEP in g_texts shows which one was sent.
    g_fake[1].text = c.action == 668 ? c.text : "";
    g_fake[2].text = c.text;
    ClearError();
    int r = 0;
    if (c.action == 666) r = Run({L(666), L(3), C(1), C(2)});
    else if (c.action == 668) r = Run({L(668), C(1), C(2)});
    else if (c.action == 626) r = Run({L(626), C(2)});
    else r = Run({L(745), C(1), C(2), C(3), C(4)});
    EXPECT_EQ(r, c.result) << c.action << " " << c.text.size();
    EXPECT_EQ(ErrorRecord()->message, c.result) << c.action;
  }
    // The name comes from the field's text record, its length from its text.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"-1:KEEP", "TOTAL=" + std::string(46, 'x')}));
}

TEST_F(QueryWindow, APendingTextFillsTheOutputFieldsOnce) {
  g_fake[2].text = "B2..C9";
  // Action 626 only stores the text. Action 745 puts it into the output fields and uses it up, so
  // a second 745 finds nothing.
  EXPECT_EQ(Run({L(626), C(2)}), 0);
  g_fake[3].check = 1;
  EXPECT_EQ(Run({L(745), C(1), C(2), C(3), C(4)}), 1);
  EXPECT_EQ(g_fake[1].value, "IV8192");
  EXPECT_EQ(g_fake[2].value, "B2..C9");
  EXPECT_EQ(g_fake[4].value, "B2..C9");
  EXPECT_EQ(AssistantBusyFlag, 1);
  EXPECT_EQ(Run({L(745), C(1), C(2), C(3), C(4)}), kQwNoText) << "the slot is used up";
}

// --- fields to the output -------------------------------------------------------------

TEST_F(QueryWindow, AFieldRefusedForTheOutputUndoesTheOnesBeforeIt) {
  // Rows 0, 2 and 3 are selected, and the handles sent are their item data 70, 72 and 73. Row 1
  // with 71 must not appear.
  g_fake[1].selected = {0, 2, 3};
  g_fake[1].data = {70, 71, 72, 73};
  g_answers[72] = 0;
  EXPECT_EQ(Run({L(733), C(1), L(1)}), 0);
  EXPECT_EQ(g_texts, (std::vector<std::string>{"out 70", "out 72", "out 73"}));
  g_texts.clear();
  // The third refuses: the second and first are taken back, last first.
  struct Third {
    // A static member function has a plain address for the resolver to return. It logs the call
    // before it refuses, so the refused field shows in g_texts too.
    static uint16_t Refuse(uint32_t data, uint16_t) {
      g_texts.push_back("out " + std::to_string(data));
      return data == 73 ? 11306 : 0;
    }
  };
  // The lambda captures nothing and so can serve as the resolver function. It replaces ordinal 72
  // alone; TearDown removes it with the rest.
  CriteriaLibraryResolverSet([](int library, int ordinal) -> void* {
    if (library == kLibraryAssistant && ordinal == 72) return reinterpret_cast<void*>(&Third::Refuse);
    return ResolveWithList(library, ordinal);
  });
  EXPECT_EQ(Run({L(733), C(1), L(1)}), 11306);
  // Handle 73 was never accepted, so it gets no undo.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"out 70", "out 72", "out 73", "undo 72", "undo 70"}));
}

// --- the extract and its recording ----------------------------------------------------

TEST_F(QueryWindow, TheExtractIsRecordedWithItsRangesAndTheFieldsBeyondTen) {
  g_fake[1].value = "OUT";
  g_fake[2].text = "IN";
  const size_t mark = Mark();
  g_fieldTotal = 2;
  g_outputFields = {"AMOUNT", "NAME"};
  EXPECT_EQ(Run({L(618), L(3), C(1), C(2)}), 0);
  // The 690 shows that ordinal 69 was called with a list block to fill, not to open a dialog.
  EXPECT_EQ(g_calls, (std::vector<int>{77, 41, 43, 35, 690, 88, 108, 16, 114, 12})) << "the list released last";
  // Both of the two fields are in the output, so the command needs no field names.
  EXPECT_EQ(Recorded(mark), "{QUERY-OUTPUT IN;OUT}");
  // Twelve of thirteen fields: ten in the command, the rest one by one.
  g_fieldTotal = 13;
  g_outputFields.clear();
  for (int i = 1; i <= 12; ++i) g_outputFields.push_back("F" + std::to_string(i));
  // Bit 0x20 switches the limit on, which is why the 25 set below appears as the fifth argument.
  g_options = 0x20;
  std::strcpy(QueryLimitText, "25");
  const size_t second = Mark();
  EXPECT_EQ(Run({L(618), L(3), C(1), C(2)}), 0);
  EXPECT_EQ(Recorded(second),
            "{QUERY-OUTPUT IN;OUT;;;25;\"F1\";\"F2\";\"F3\";\"F4\";\"F5\";\"F6\";\"F7\";\"F8\";\"F9\";\"F10\"}"
            "{QUERY-FIELDS-ADD \"F11\"}{QUERY-FIELDS-ADD \"F12\"}");
}

TEST_F(QueryWindow, ARefusedExtractTextEndsTheActionUnrecorded) {
  // Call 77 comes first in the extract, so its refusal leaves it as the only call made.
  g_answers[77] = 11306;
  const size_t mark = Mark();
  EXPECT_EQ(Run({L(618), L(3), C(1), C(2)}), 11306);
  EXPECT_EQ(g_calls, std::vector<int>{77});
  EXPECT_EQ(Recorded(mark), "");
}

// --- dialogs opening and closing -------------------------------------------------------

TEST_F(QueryWindow, DialogsOpeningAskTheAssistantAndClosingTellIt) {
  const struct {
    int dialog;
    std::vector<int> calls;
  } opened[] = {{663, {69}}, {672, {69, 109}}, {618, {}}};
  for (const auto& o : opened) {
    g_calls.clear();
    EXPECT_EQ(Run({L(507), L(o.dialog)}), 0);
    EXPECT_EQ(g_calls, o.calls) << o.dialog;
  }
  // Opening dialog 672 asked ordinal 109, which answered 0, so nothing is pending.
  EXPECT_EQ(AssistantPendingFlag, 0);
  DlgHeader h{};
  const struct {
    uint16_t dialog;
    std::vector<int> calls;
  } closed[] = {{618, {116}}, {663, {116}}, {664, {86}}, {672, {60}}, {700, {}}};
  for (const auto& c : closed) {
    g_calls.clear();
    h.dialogNumber = c.dialog;
    // Dialog 700 has no closing call and still returns 0.
    EXPECT_EQ(QueryDialogClose(&h), 0);
    EXPECT_EQ(g_calls, c.calls) << c.dialog;
  }
  // After a failed run the recovery runs the query again.
  AssistantRetryFlag = 1;
  g_calls.clear();
  h.dialogNumber = 664;
  EXPECT_EQ(QueryDialogClose(&h), 0);
  EXPECT_EQ(g_calls, (std::vector<int>{86, 90}));
  EXPECT_EQ(AssistantRetryFlag, 0);
}

// --- criteria from a tree ---------------------------------------------------------------

TEST_F(QueryWindow, CriteriaMadeInATreeSelectTheRecordsOfADatabaseRange) {
  // AMOUNT>2 #AND# NAME<>"n5": a typed text and a field on the first side.
  const uint32_t tree = CritFn<uint32_t (*)(HWND, HFONT, HFONT, const RECT*)>(18)(0, 0, 0, nullptr);
  ASSERT_NE(tree, 0u);
  // Adds one condition comparing a field with a text. The record holds the text's address and its
  // length, and must say the same as the three strings passed beside it.
  auto insert = [&](uint32_t field, const char* name, const char* op, const char* value) {
    CriteriaNodeRecord r{};
    r.firstKind = kValueField;
    r.first.field = field;
    // Pads the operator with zeros to three characters, so both one-character and two-character
    // operators end properly.
    std::strncpy(r.op, op, 3);
    r.secondKind = kValueText;
    r.secondWord = uint16_t(std::strlen(value));
    r.second.data = const_cast<char*>(value);
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    ASSERT_EQ((CritFn<uint16_t (*)(uint16_t, uint32_t, const char*, const char*, const char*,
                                    const CriteriaNodeRecord*, uint16_t)>(22)(1, CritFn<uint32_t (*)(uint32_t)>(34)(tree),
                                                                              name, op, value, &r, 18)),
              0);
  };
  insert(7, "AMOUNT", ">", "2");
  insert(8, "NAME", "<>", "n5");
  g_fake[1].tree = tree;
  // The box that asks for a limit is off: the typed 100 is still sent, but the recorded option is
  // No.
  g_fake[2].check = 0;
  g_fake[3].text = "100";
  const size_t mark = Mark();
  EXPECT_EQ(Run({L(663), L(0), C(1), C(2), C(3)}), 0);
  ASSERT_NE(g_recordGrid, 0u);
  // The limit typed in the field went to the assistant before the criteria.
  EXPECT_NE(std::find(g_texts.begin(), g_texts.end(), "100"), g_texts.end());
  // The quotes around n5 are doubled because the whole criteria text is itself a quoted argument.
  EXPECT_EQ(Recorded(mark),
            "{QUERY-CRITERIA \"AMOUNT>2 #AND# NAME<>\"\"n5\"\"\"}{QUERY-OPTION \"Limit\";\"No\"}");

  // The criteria the assistant got select rows 3, 4, 6 and 7 of the range.
  PutLabel(Cell(0, 0), "AMOUNT");
  PutLabel(Cell(1, 0), "NAME");
  // Row r holds the number r and the name n followed by r. The first condition keeps 3 to 7 and
  // the second drops 5, which leaves 3, 4, 6 and 7.
  for (unsigned r = 1; r <= 7; ++r) {
    PutNumber(Cell(0, r), r);
    PutLabel(Cell(1, r), ("n" + std::to_string(r)).c_str());
  }
  RangeDesc table = Range(0, 0, 1, 7);
  // The criteria know their fields only by handle, and this callback supplies the headers: handle
  // 7 is AMOUNT in column 0 and handle 8 is NAME in column 1. It captures nothing, so it can be
  // stored as a plain function pointer.
  auto names = [](void*, uint16_t, uint16_t op, uintptr_t a, uintptr_t b, uintptr_t c) -> uint16_t {
    if (op == kCritOpFullName) {
      std::strcpy(reinterpret_cast<char*>(b), a == 7 ? "AMOUNT" : "NAME");
      *reinterpret_cast<uint16_t*>(c) = a == 8 ? 1 : 0;
      return 0;
    }
    return op == kCritOpEvalCell ? 1 : 0;
  };
  auto* rec = static_cast<CriterionRecordRec*>(MemAllocZero(sizeof(CriterionRecordRec)));
  CriterionRecordRec r{g_recordGrid, 0, nullptr, names};
  // The record is filled on the stack and copied whole into the allocated block, because the state
  // refers to it by the value PoolFarOf makes from that block.
  std::memcpy(rec, &r, sizeof r);
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  state->criteriaKind = kQsCriteriaRecord;
  state->criterion = PoolFarOf(rec);
  PutLabel(Cell(4, 0), "AMOUNT");
  RangeDesc out = Range(4, 0, 4, 0);
  // No criteria range is given, since the conditions come from the record. The output range is one
  // header, so only AMOUNT is extracted.
  SetRanges(&table, nullptr, &out);
  EXPECT_EQ(QueryDispatch(QueryRequest(kQueryExtractRecord, kLastQueryExtract), state), 0);
  std::vector<long double> amounts;
  // Reads down to the first empty cell, and at most as many rows as the table has records.
  for (unsigned row = 1; row <= 7 && !Empty(Cell(4, row)); ++row) amounts.push_back(NumberAt(Cell(4, row)));
  EXPECT_EQ(amounts, (std::vector<long double>{3, 4, 6, 7}));
  // MemFree is told the size, which has to be the one the block was allocated with.
  MemFree(state, sizeof(QueryState));
  MemFree(rec, sizeof(CriterionRecordRec));
  // The tree shows texts again: nothing it holds is compiled code.
  CriteriaNodeRecord node{};
  char second[kNodeTextBytes] = {};
  const uint32_t first = CritFn<uint32_t (*)(uint32_t, uint32_t)>(44)(0, tree);
  ASSERT_EQ((CritFn<uint16_t (*)(uint32_t, char*, char*, char*, CriteriaNodeRecord*, uint16_t)>(24)(
                first, nullptr, nullptr, second, &node, 18)),
            0);
  EXPECT_EQ(int(node.secondKind), int(kValueText));
  CritFn<uint16_t (*)(uint32_t)>(19)(tree);
}

// --- the field list -------------------------------------------------------------------

class FieldList : public QueryWindow {
 protected:
  // The list box holds the fields A to E with handles 11 to 15.
  void Fields() {
    g_fake[0].rows = {"A", "B", "C", "D", "E"};
    g_fake[0].data = {11, 12, 13, 14, 15};
  }
  // Runs one action of the field list on control 0; type selects which.
  int List(int type) {
    DlgCommandArgs a = Args({C(0), L(type)});
    return QueryFieldListAction(&a);
  }
};

TEST_F(FieldList, RemovingItemsSelectsTheNeighbourThatTookTheirPlace) {
  struct Case {
    std::vector<int16_t> selected;
    std::vector<std::string> left;
    std::vector<int16_t> after;
  };
  const Case cases[] = {
      {{4}, {"A", "B", "C", "D"}, {3}},        // the last: the one before it
      {{2}, {"A", "B", "D", "E"}, {2}},        // a middle one: the one moved into its place
      {{1, 3}, {"A", "C", "E"}, {0}},          // several: the first item
  };
  for (const Case& c : cases) {
    // Refilled for each case, because the action removes rows from the shared control.
    Fields();
    g_fake[0].selected = c.selected;
    g_texts.clear();
    EXPECT_EQ(List(4), 0);
    EXPECT_EQ(g_fake[0].rows, c.left);
    EXPECT_EQ(g_fake[0].selected, c.after);
  }
  // Holds the last case only, as g_texts is cleared each time. Working from the end keeps the
  // lower selected indexes valid: removing row 1 first would move row 3 to 2.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"undo 14", "undo 12"})) << "removed from the last to the first";
}

TEST_F(FieldList, MovingAnItemSwapsItWithItsNeighbourButNotPastTheEnds) {
  Fields();
  // Type 6 moves the selected row down and type 7 moves it up. At either end the action returns 0
  // without calling the assistant.
  g_fake[0].selected = {4};
  EXPECT_EQ(List(6), 0) << "the last item does not move down";
  g_fake[0].selected = {0};
  EXPECT_EQ(List(7), 0) << "the first item does not move up";
  EXPECT_TRUE(g_texts.empty());
  EXPECT_EQ(g_fake[0].rows, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  g_fake[0].selected = {1};
  EXPECT_EQ(List(6), 0);
  // The assistant is given the upper row's handle first: B is 12 and C is 13.
  EXPECT_EQ(g_texts, std::vector<std::string>{"swap 12 13"});
  EXPECT_EQ(g_fake[0].rows, (std::vector<std::string>{"A", "C", "B", "D", "E"}));
  // The handles have to move with their rows, or a later action on B would reach C's field.
  EXPECT_EQ(g_fake[0].data, (std::vector<uint32_t>{11, 13, 12, 14, 15})) << "the item keeps its handle";
  EXPECT_EQ(g_fake[0].selected, std::vector<int16_t>{2});
  g_fake[0].selected = {3};
  EXPECT_EQ(List(6), 0) << "down into the last place";
  EXPECT_EQ(g_fake[0].rows, (std::vector<std::string>{"A", "C", "B", "E", "D"}));
  EXPECT_EQ(g_fake[0].selected, std::vector<int16_t>{4});
}

TEST_F(FieldList, TheFieldsFillTheListWithTheirHandlesAndTheCountIsCompared) {
  g_outputFields = {"AMOUNT", "NAME"};
  EXPECT_EQ(List(1), 0);
  EXPECT_EQ(g_fake[0].rows, (std::vector<std::string>{"AMOUNT", "NAME"}));
  // The list supplies names only; the handles come from looking each name up in g_fields.
  EXPECT_EQ(g_fake[0].data, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(g_fake[0].selected, std::vector<int16_t>{0});
  g_fieldTotal = 2;
  // Type 13 compares the rows with the assistant's field total: 0 when they agree, 1 when they
  // differ, as with two rows against three.
  EXPECT_EQ(List(13), 0);
  g_fieldTotal = 3;
  EXPECT_EQ(List(13), 1);
  // Removing every item gives each handle back.
  g_texts.clear();
  EXPECT_EQ(List(5), 0);
  EXPECT_TRUE(g_fake[0].rows.empty());
  // Type 5 goes from first to last, unlike the removal of selected rows.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"undo 7", "undo 8"}));
}

TEST_F(FieldList, AFailedRunIsRetriedAfterTheRecovery) {
  // Call 90 runs the query. Its failure sets the retry flag, which type 12 then uses.
  g_answers[90] = 11306;
  EXPECT_EQ(List(0), 11306);
  EXPECT_EQ(AssistantRetryFlag, 1);
  EXPECT_EQ(g_calls.back(), 60) << "the assistant hears of the failure";
  g_answers.clear();
  g_calls.clear();
  EXPECT_EQ(List(12), 0);
  // The recovery call 86 has to come before the query is run again. The flag is cleared so that
  // the retry happens once.
  EXPECT_EQ(g_calls, (std::vector<int>{86, 90}));
  EXPECT_EQ(AssistantRetryFlag, 0);
  // A run that works records the field list.
  g_fieldTotal = 2;
  g_outputFields = {"AMOUNT", "NAME"};
  const size_t mark = Mark();
  EXPECT_EQ(List(0), 0);
  EXPECT_EQ(Recorded(mark), "{QUERY-RUN}");
  // With three fields in all and two in the output, the run is no longer one over all fields, and
  // the command has to name them.
  g_fieldTotal = 3;
  const size_t second = Mark();
  EXPECT_EQ(List(0), 0);
  EXPECT_EQ(Recorded(second), "{QUERY-RUN \"AMOUNT\";\"NAME\"}");
}

// --- the criteria dialog ------------------------------------------------------------------

TEST_F(QueryWindow, TheTablesListFailsOnceWhileTheAssistantIsPending) {
  g_fake[1].combo = true;
  // An error from ordinal 109 does not fail the opening of the dialog; it only sets the pending
  // flag for the next step to find.
  g_answers[109] = 1;
  EXPECT_EQ(Run({L(507), L(672)}), 0);
  EXPECT_EQ(AssistantPendingFlag, 1);
  DlgCommandArgs a = Args({L(1), C(1)});
  // kErrorInRecord says only that there is a message; its number is read from the error record.
  // This step also uses up the pending flag, so the same block works the second time.
  EXPECT_EQ(QueryDialogStep(&a, 1686), kErrorInRecord);
  EXPECT_EQ(ErrorRecord()->message, kQwPending);
  ClearError();
  EXPECT_EQ(QueryDialogStep(&a, 1686), 0) << "the next time it works";
  EXPECT_EQ(g_fake[1].rows, std::vector<std::string>{"EMP"});
  EXPECT_EQ(g_fake[1].selected, std::vector<int16_t>{0});
}

TEST_F(QueryWindow, TheCurrentConditionIsEditedAndRemoved) {
  const uint32_t tree = TreeCreate(0, 0, 0, nullptr);
  ASSERT_NE(tree, 0u);
  // Both conditions are on field 7 and so share one table, which matters for the removal below.
  for (const char* value : {"1", "2"}) {
    CriteriaNodeRecord r{};
    r.firstKind = kValueField;
    r.first.field = 7;
    r.op[0] = '=';
    r.secondKind = kValueText;
    r.secondWord = 1;
    r.second.data = const_cast<char*>(value);
    ASSERT_EQ(CritCall(kCrNodeInsert, uint16_t(1), TreeCurrent(tree), "AMOUNT", "=", value,
                       static_cast<const CriteriaNodeRecord*>(&r), kNodeRecordWire),
              0);
  }
  g_fake[2].tree = tree;
  g_fake[1].text = "<>";
  DlgCommandArgs edit = Args({L(3), C(1), C(2)});
  EXPECT_EQ(QueryDialogStep(&edit, 1689), 0);
  // The operator is read back from the tree itself to show that the edit reached the condition.
  char op[4] = {};
  NodeRead(TreeCurrent(tree), nullptr, op, nullptr, nullptr);
  EXPECT_STREQ(op, "<>");
  g_fake[3].combo = true;
  DlgCommandArgs remove = Args({C(3), C(2)});
  EXPECT_EQ(QueryDialogStep(&remove, 1691), 0) << "one condition is left";
  // The result tells whether conditions remain: 0 while there is one, 1 when the tree is empty.
  EXPECT_EQ(QueryDialogStep(&remove, 1691), 1) << "the tree has no condition left";
  // Two removals make one call: while the other condition still uses the table, its parts are
  // kept.
  EXPECT_EQ(g_texts, std::vector<std::string>{"parts 0"}) << "the last condition of its table releases the parts";
  EXPECT_EQ(TreeNext(0, tree), 0u);
  CritCall(kCrTreeDestroy, tree);
}

// --- menus and dialog texts -----------------------------------------------------------------

TEST_F(QueryWindow, TheQuickMenuGraysTheQueryItemsWhileTheFirstOptionIsOn) {
  const HMENU menu = CreatePopupMenu();
  const UINT ids[] = {663, 664, 665, 666, 667, 674};
  for (UINT id : ids) AppendMenu(menu, MF_STRING, id, "item");
  // Lists the greyed ids in the order of ids, so one comparison also shows which items stayed
  // usable.
  auto grayed = [&] {
    std::vector<UINT> out;
    for (UINT id : ids)
      if (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) out.push_back(id);
    return out;
  };
  g_options = 0;
  QueryQuickMenuGray(menu);
  EXPECT_TRUE(grayed().empty());
  // With no query state in progress the option is cleared first.
  g_options = 0x0001;
  QueryQuickMenuGray(menu);
  EXPECT_TRUE(grayed().empty());
  // The bit is cleared in the assistant's word as well, not just ignored for the menu.
  EXPECT_EQ(g_options, 0);
  // During a query state it stays on and greys the items.
  g_options = 0x0001;
  // This field alone makes the difference from the case above, where the same option was cleared.
  g_query.modifyExtractActive = 1;
  QueryQuickMenuGray(menu);
  EXPECT_EQ(grayed(), (std::vector<UINT>{663, 664, 665, 667, 674})) << "666 stays";
  // The window's menu is then left as it is, and the update refused.
  EXPECT_EQ(QueryMenuUpdate(nullptr), kQwRefused);
  EXPECT_EQ(g_options, 0x0001);
  // g_query is shared by the program, so the state is ended here for the code that runs after.
  g_query.modifyExtractActive = 0;
  DestroyMenu(menu);
}

TEST_F(QueryWindow, ADialogTextIsSetAppendedOrPutInFront) {
  const HWND dialog = CreateWindow("static", "", WS_POPUP, 0, 0, 200, 80, 0, 0, 0, nullptr);
  // For a child window the menu parameter is its control id. The 5 is the number the blocks below
  // use to find it.
  const HWND field = CreateWindow("static", "old", WS_CHILD, 0, 0, 100, 20, dialog, static_cast<HMENU>(5), 0, nullptr);
  ASSERT_NE(field, HWND(0));
  DlgHeader h{};
  h.window = dialog;
  // The entries are the control id, the message number and the mode; the mode sits in entries_[3]
  // and is changed there between calls.
  DlgCommandArgs a = Args({L(0), L(5), L(kQwTextTooLong), L(0)});
  a.dialog = &h;
  auto text = [&] {
    char t[256] = {};
    GetWindowText(field, t, sizeof t);
    return std::string(t);
  };
  const struct {
    int mode;
    // The cases build on each other: mode 0 replaces the old text, and mode 1 then appends to what
    // mode 0 wrote.
    std::string expected;
  } cases[] = {{0, "The text is too long"}, {1, "The text is too longThe text is too long"}};
  for (const auto& c : cases) {
    entries_[3] = reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(c.mode));
    EXPECT_EQ(DialogControlTextSet(&a), 0);
    EXPECT_EQ(text(), c.expected) << c.mode;
  }
  // A different text shows that mode 2 puts the message before it.
  SetWindowText(field, "!");
  entries_[3] = reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(2));
  EXPECT_EQ(DialogControlTextSet(&a), 0);
  EXPECT_EQ(text(), "The text is too long!");
  // The assistant's tables joined into one text.
  DlgCommandArgs list = Args({L(5)});
  list.dialog = &h;
  EXPECT_EQ(QueryListTextSet(&list), 0);
  EXPECT_EQ(text(), "EMP, DEPT");
  // Destroying the parent destroys the child control too.
  DestroyWindow(dialog);
}

// --- the record limit of the query dialog ----------------------------------------------------

TEST_F(QueryWindow, AnEmptyLimitIsRefusedOnlyWhereALimitIsAskedFor) {
  const uint32_t tree = TreeCreate(0, 0, 0, nullptr);
  ASSERT_NE(tree, 0u);
  CriteriaNodeRecord r{};
  r.firstKind = kValueField;
  r.first.field = 7;
  r.op[0] = '>';
  r.secondKind = kValueText;
  r.secondWord = 1;
  r.second.data = const_cast<char*>("2");
  ASSERT_EQ(CritCall(kCrNodeInsert, uint16_t(1), TreeCurrent(tree), "AMOUNT", ">", "2",
                     static_cast<const CriteriaNodeRecord*>(&r), kNodeRecordWire),
            0);
  g_fake[1].tree = tree;
  g_fake[3].text = "";
  // Without the limit asked for, an empty field leaves the limit alone.
  g_fake[2].check = 0;
  // An empty limit is accepted here because the box that asks for one is off, and the criteria are
  // still handed over.
  EXPECT_EQ(Run({L(663), L(0), C(1), C(2), C(3)}), 0);
  EXPECT_NE(g_recordGrid, 0u);
  EXPECT_EQ(g_options & 0x20, 0);
  CritCall(kCrCriteriaFree, &g_recordGrid);
  // Set to 0 after the free so that TearDown does not free the same criteria again, and so that
  // the check below cannot pass or fail on an old handle.
  g_recordGrid = 0;
  // Asked for and empty: refused, and the query before it comes back.
  g_fake[2].check = 1;
  g_calls.clear();
  EXPECT_EQ(Run({L(663), L(0), C(1), C(2), C(3)}), kQwNoText);
  EXPECT_EQ(ErrorRecord()->message, kQwNoText);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), 97), g_calls.end()) << "the kept query is given back";
  // Ordinal 97 gave back an empty query, so the criteria in place afterwards are none.
  EXPECT_EQ(g_recordGrid, 0u) << "the kept query had no criteria";
  // The tree's value is text again.
  CriteriaNodeRecord after{};
  ASSERT_EQ(NodeRead(TreeNext(0, tree), nullptr, nullptr, nullptr, &after), 0);
  // The refused action must put the value back to text as well, or the dialog would be left with
  // compiled code where it shows the typed 2.
  EXPECT_EQ(int(after.secondKind), int(kValueText));
  CritCall(kCrTreeDestroy, tree);
}

}  // namespace
