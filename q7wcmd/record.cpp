// Finished version-manager commands written down as the sheet's macro
// commands while it records: the keyword by number from the sheet's macro
// language, the argument text built here (arguments apart by ';', texts in
// double quotes).
#include <cstdio>
#include <cstring>
#include <string>

#include "imports.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Turns the slots of a finished command into argument text and hands it, with a keyword number, to
// the sheet's recorder. CMDIRECORDMACRO picks the layout by command code and sends it through Put;
// the two exported functions check their bindings first and call the recorder directly. Versions
// and scenarios hold their creators as ids, so VersionIn and ScenarioIn find the object and UserOf
// gives the name to write. Keyword numbers are fetched from the sheet on first use and kept in
// g_keywords.
constexpr VmEntry<SsMacroKeywordsFn> kSsMacroKeywordsE{kVmSs, kSsOrdMacroKeywords};
constexpr VmEntry<SsOptionWordFn> kSsOptionWordE{kVmSs, kSsOrdOptionWord};
constexpr VmEntry<SsRecordMacroFn> kSsRecordMacroE{kVmSs, kSsOrdRecordMacro};
constexpr VmEntry<SsRangeTextFn> kSsRangeTextE{kVmSs, kSsOrdRangeText};

constexpr WORD kKeywords = 17;
// Positions in the keyword table.
constexpr WORD kKwManager = 0, kKwCreateScenario = 1, kKwAddVersion = 2, kKwDeleteScenario = 3, kKwReport = 4,
               kKwUpdate = 5, kKwShowScenario = 6, kKwCreateVersion = 7, kKwDeleteVersion = 8, kKwCopyIndex = 9,
               kKwMerge = 10, kKwChangeVersion = 11, kKwShowVersion = 13, kKwDefineRange = 15, kKwGoToRange = 16;
// Option words.
constexpr WORD kOwManager = 0, kOwSharing = 1, kOwRetain = 2, kOwGoTo = 3, kOwRangeGoTo = 4, kOwCells = 5,
               kOwInformation = 6, kOwLayout = 7;
constexpr size_t kTextMax = 512;
constexpr DWORD kRangeNewName = 0x80000000u;  // slot 1 of create version
constexpr WORD kReportVersions = 10;

WORD g_keywords[kKeywords] = {};

WORD Keyword(WORD position) {
  // The first entry doubles as the sign that the table is filled: while it is 0, the sheet is
  // asked again. position must stay below kKeywords, so 16 is the last.
  if (g_keywords[0] == 0) Imp(kSsMacroKeywordsE)(kKeywords, g_keywords);
  return g_keywords[position];
}

std::string Word(WORD n, WORD value) {
  // Zeroed beforehand, so the result is an empty text if the call writes nothing.
  char text[kTextMax + 1] = {};
  Imp(kSsOptionWordE)(n, value, text);
  return text;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Str(const char* s) { return s ? s : ""; }

// The comment, without its double quotes, appended in quotes and cut so
// that the closing quote lands at the text's last place.
void AppendComment(std::string* text, const char* comment) {
  if (!comment || !*comment) return;
  std::string c;
  // A double quote inside the comment would end the argument early, so it is left out.
  for (const char* p = comment; *p && c.size() < kTextMax; ++p)
    if (*p != '"') c += *p;
  *text += ";\"";
  // With 100 characters already there, opening quote included, a comment of 500 is cut to 411, and
  // the closing quote becomes the 512th character. Without this, Put would cut that quote off.
  if (text->size() + c.size() + 1 > kTextMax) c.resize(text->size() < kTextMax - 1 ? kTextMax - 1 - text->size() : 0);
  *text += c;
  *text += '"';
}

DWORD Put(WORD position, std::string text, WORD flag = 0) {
  if (text.size() > kTextMax) text.resize(kTextMax);
  return Imp(kSsRecordMacroE)(Keyword(position), text.c_str(), flag);
}

// Hidden wins over protected: with both set the result is 2.
WORD Sharing(WORD hidden, WORD protect) { return hidden ? 2 : protect ? 1 : 0; }

// The user name of a creator id, in the file.
std::string UserOf(WORD id, ObjsFile* file) { return Str(Imp(kVmObjsUserName)(id, file)); }

// Null stands for a failed step, such as a missing text or an unknown name. *file may be set even
// then, so callers use it just when a version came back.
ObjsVersion* VersionIn(CommandControlBlock* block, ObjsFile** file) {
  *file = nullptr;
  if (FindFile(Text(block, 0), file) || !*file) return nullptr;
  ObjsRange* g = Text(block, 1) ? Imp(kVmObjsRangeOf)(Text(block, 1), 0, *file) : nullptr;
  ObjsVersion* v = nullptr;
  if (!g || !Text(block, 2) || Imp(kVmObjsFindVersion)(g, Text(block, 2), Int(block, 3), &v)) return nullptr;
  return v;
}

ObjsScenario* ScenarioIn(CommandControlBlock* block, ObjsFile** file) {
  *file = nullptr;
  ObjsScenario* s = nullptr;
  if (FindFile(Text(block, 0), file) || !*file || !Text(block, 1)) return nullptr;
  if (Imp(kVmObjsFindScenario)(*file, Text(block, 1), Int(block, 2), &s)) return nullptr;
  return s;
}

}  // namespace

DWORD CMDIRECORDMACRO(CommandControlBlock* block) {
  // Read before the code is known, so the names fit just some cases: for the scenario commands,
  // slot 1 holds the scenario's name.
  const std::string range = Str(Text(block, 1)), version = Str(Text(block, 2));
  ObjsFile* file = nullptr;
  switch (block->code) {
    case 0x0A00: {
      const CcbSlot* s = Slot(block, 1);
      // A range named by this same command must exist when the macro is replayed, so its
      // definition is recorded ahead of the version.
      if (s && (s->extra & kRangeNewName)) {
        char address[kSsAddressTextBytes] = {};
        Imp(kSsRangeTextE)(Imp(kVmObjsSession)(), Text(block, 0), Text(block, 1), 0, address);
        Put(kKwDefineRange, range + ";" + address);
      }
      std::string text = range + ";" + Quoted(version) + ";" + Quoted(Word(kOwSharing, Sharing(Int(block, 6), Int(block, 7)))) +
                         ";" + Quoted(Word(kOwRetain, Int(block, 5) ? 1 : 0));
      AppendComment(&text, Text(block, 3));
      return Put(kKwCreateVersion, text);
    }
    case 0x0A01: {
      ObjsVersion* v = VersionIn(block, &file);
      const std::string creator = v ? UserOf(v->creator, file) : "";
      return Put(kKwShowVersion, range + ";" + Quoted(version) + ";" + Quoted(creator) + ";" +
                                     Quoted(Word(kOwGoTo, Int(block, 5) ? 1 : 0)));
    }
    case 0x0A0D: {
      ObjsScenario* s = ScenarioIn(block, &file);
      const std::string name = range;
      std::string text = Quoted(name) + ";" + Quoted(Word(kOwSharing, Sharing(Int(block, 8), Int(block, 7))));
      AppendComment(&text, Text(block, 9));
      DWORD r = Put(kKwCreateScenario, text);
      // The scenario's references follow as separate commands, which need the scenario to exist at
      // replay. The result handed back is that of the create command; those of the additions are
      // dropped.
      if (s)
        for (const ObjsReference& ref : s->references)
          Put(kKwAddVersion, Quoted(name) + ";" + Quoted(UserOf(s->creator, file)) + ";" + ref.range + ";" +
                                 Quoted(ref.version) + ";" + Quoted(UserOf(ref.creator, file)));
      return r;
    }
    case 0x0A0E: {
      ObjsScenario* s = ScenarioIn(block, &file);
      return Put(kKwShowScenario, Quoted(range) + ";" + Quoted(s ? UserOf(s->creator, file) : ""));
    }
    case 0x0A0F:
      // The creator is taken as text from the block, so the deleted version need not be looked up.
      return Put(kKwDeleteVersion, range + ";" + Quoted(version) + ";" + Quoted(Str(Text(block, 4))));
    case 0x0A10:
      return Put(kKwDeleteScenario, Quoted(range) + ";" + Quoted(Str(Text(block, 3))));
    case 0x0A11: {
      ObjsVersion* v = VersionIn(block, &file);
      const std::string creator = v ? UserOf(v->creator, file) : "";
      // With slot 9 set, an update is recorded, without the sharing and retain words.
      if (Int(block, 9)) return Put(kKwUpdate, range + ";" + Quoted(version) + ";" + Quoted(creator));
      return Put(kKwChangeVersion, range + ";" + Quoted(version) + ";" + Quoted(creator) + ";" +
                                       Quoted(Word(kOwSharing, Sharing(Int(block, 7), Int(block, 8)))) + ";" +
                                       Quoted(Word(kOwRetain, Int(block, 6) ? 1 : 0)));
    }
    case 0x0A22: {
      std::string text = Quoted(Str(Text(block, 0)));
      const char* date = Text(block, 2);
      const char* user = Text(block, 3);
      if (date) text += ";" + Quoted(date);
      if (user) {
        // Arguments count by position, so a missing date keeps an empty place: a file and a user
        // alone give "FILE";;"USER".
        if (!date) text += ";";
        text += ";" + Quoted(user);
      }
      return Put(kKwMerge, text);
    }
    case 0x0A28: {
      const WORD action = Int(block, 0);
      // Actions 9 to 12 become option words 0 to 3; other actions are not recorded.
      if (action < 9 || action > 12) return 0;
      return Put(kKwManager, Quoted(Word(kOwManager, static_cast<WORD>(action - 9))));
    }
    case 0x0A29:
      return Put(kKwCopyIndex, "");
    default:
      return 0;
  }
}

// The exports run outside a command's trap: a missing library answers its
// binding error instead of raising it.
DWORD CMDLRANGEGOTO(const char* range) {
  if (DWORD e = g_bind.Require({kSsMacroKeywordsE, kSsOptionWordE, kSsRecordMacroE})) return e;
  char text[kTextMax + 1];
  // The buffer size cuts the text to 512 characters and a final zero, the same limit that Put
  // keeps.
  std::snprintf(text, sizeof text, "%s%c\"%s\"", range ? range : "", ';', Word(kOwRangeGoTo, 0).c_str());
  return Imp(kSsRecordMacroE)(Keyword(kKwGoToRange), text, 1);
}

DWORD CMDLVERSIONREPORT(CommandControlBlock* block, const char* formulaRange) {
  if (DWORD e = g_bind.Require({kSsMacroKeywordsE, kSsOptionWordE, kSsRecordMacroE})) return e;
  if (!block) return kCmdBadParameters;
  const auto* range = static_cast<const ObjsRange*>(Ptr(block, 0));
  // Cells and information take word 1 when their slot is set, but layout runs the other way: slot
  // 5 set gives word 0.
  std::string text = (range ? range->name : std::string()) + ";" + Str(formulaRange) + ";" +
                     Quoted(Word(kOwCells, Int(block, 3) ? 1 : 0)) + ";" +
                     Quoted(Word(kOwInformation, Int(block, 4) ? 1 : 0)) + ";" +
                     Quoted(Word(kOwLayout, Int(block, 5) ? 0 : 1));
  const CcbSlot* versions = Slot(block, 1);
  if (versions && versions->data) {
    const auto* list = static_cast<ObjsVersion* const*>(versions->data);
    // Looks at no more than the first 10 entries. A null entry is skipped but uses up its place,
    // so 12 entries with one null among the first 10 give nine names.
    for (WORD i = 0; i < versions->value && i < kReportVersions; ++i)
      if (list[i]) text += ";" + Quoted(list[i]->name);
  }
  // Repeats the cut here because this text does not pass through Put; the version names stand
  // last, so they are lost first.
  if (text.size() > kTextMax) text.resize(kTextMax);
  return Imp(kSsRecordMacroE)(Keyword(kKwReport), text.c_str(), 0);
}

}  // namespace q7wcmd
