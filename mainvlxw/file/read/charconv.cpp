// The text import's character-set converter: the product family's Z54CLS,
// bound by ordinal when the first conversion asks for it and let go after
// every import. It holds two contexts, the program's side (its own
// multi-byte set in the native group) and the file's side (the set the user
// chose for the text file). Without the library, or when it cannot be set
// up, the file's text is taken as Windows text, which is the file side's
// default set anyway.
#include <family/z54cls.h>
#include <win/kernel.h>

#include <cctype>
#include <cstring>
#include <string>

#include "mbcs.h"
#include "textimport.h"

namespace {

// Converts, counts, searches and steps through import text, each by the library when it is ready
// and by a simpler fallback when it is not. g_converter decides between the two: it is null until
// CharsetConverter has finished the whole set-up. CharsetSelect and the two import calls trigger
// that set-up, while counting, measuring, searching and stepping use only what is already there.
// CharsetConverterEnd takes everything down, after which the next import call starts afresh.
constexpr const char* kLibraryName = "Z54CLS.DLL";
// In 16-bit Windows LoadLibrary returns an error code below 32 on failure, not a null handle.
constexpr HINSTANCE kLoadedFloor = 32;

// A module of 0 means not loaded. After LibraryLoad either all the pointers are bound or the whole
// record is back at these defaults, so a test of module is enough before a call through them.
struct Library {
  HINSTANCE module = 0;
  ClsStartFn start = nullptr;
  ClsEndFn end = nullptr;
  ClsSetTableFn setTable = nullptr;
  ClsContextFn context = nullptr;
  ClsAttachFn attach = nullptr;
  ClsSetGetFn setGet = nullptr;
  ClsSetSetFn setSet = nullptr;
  ClsBuildFn build = nullptr;
  ClsConvertFn convert = nullptr;
  ClsSearchFn search = nullptr;
  ClsStepFn step = nullptr;
  ClsCharCountFn charCount = nullptr;
  ClsByteSizeFn byteSize = nullptr;
};

// The state of a finished set-up. programSet and programGroup mirror what the program's context
// was last given, so the set-up can tell whether the group still has to be changed.
struct ConverterRec {
  ClsContext* program;
  ClsContext* file;
  int16_t programSet;
  uint8_t programGroup;
  int16_t fileDefaultSet;
  uint16_t dos;          // the chosen set is the DOS set
};

Library g_lib;
ConverterRec g_converterRec;
// Either null or the address of g_converterRec; the null test is the ready flag for all the calls
// below.
ConverterRec* g_converter = nullptr;
// The DOS flag outlives a failed set-up: the text is still OEM text.
uint16_t g_dosWithoutLibrary = 0;

template <typename Fn>
bool Bind(Fn* out, WORD ordinal) {
  *out = reinterpret_cast<Fn>(GetProcAddress(g_lib.module, MAKEINTRESOURCE(ordinal)));
  return *out != nullptr;
}

void LibraryDrop() {
  if (g_lib.module != 0) FreeLibrary(g_lib.module);
  // Clearing the record along with the module leaves no pointer into a library that has been let
  // go.
  g_lib = Library{};
}

bool LibraryLoad() {
  if (g_lib.module != 0) return true;
  const HINSTANCE h = LoadLibrary(kLibraryName);
  if (h < kLoadedFloor) return false;
  g_lib.module = h;
  const bool all = Bind(&g_lib.start, kClsOrdStart) && Bind(&g_lib.end, kClsOrdEnd) &&
                   Bind(&g_lib.setTable, kClsOrdSetTable) && Bind(&g_lib.context, kClsOrdContext) &&
                   Bind(&g_lib.attach, kClsOrdAttach) && Bind(&g_lib.setGet, kClsOrdSetGet) &&
                   Bind(&g_lib.setSet, kClsOrdSetSet) && Bind(&g_lib.build, kClsOrdBuild) &&
                   Bind(&g_lib.convert, kClsOrdConvert) && Bind(&g_lib.search, kClsOrdSearch) &&
                   Bind(&g_lib.step, kClsOrdStep) && Bind(&g_lib.charCount, kClsOrdCharCount) &&
                   Bind(&g_lib.byteSize, kClsOrdByteSize);
  // One missing entry makes the library unusable: binding stops there and the module is released,
  // so a later call tries from the start.
  if (!all) LibraryDrop();
  return all;
}

// A live converter answers from its own record; only without one does the flag left by
// CharsetSelect count.
bool Dos() { return g_converter != nullptr ? g_converter->dos != 0 : g_dosWithoutLibrary != 0; }

// A case-blind search of the fallback, by bytes.
const char* SearchNoCase(const char* text, const char* pattern) {
  const size_t n = std::strlen(pattern);
  for (const char* p = text; *p != 0; ++p) {
    size_t i = 0;
    // The test for the end of the text keeps a pattern longer than the remaining text from reading
    // past it. The casts are needed because toupper is undefined for negative char values.
    while (i < n && p[i] != 0 &&
           std::toupper(static_cast<unsigned char>(p[i])) == std::toupper(static_cast<unsigned char>(pattern[i])))
      ++i;
    if (i == n) return p;
  }
  return nullptr;
}

}  // namespace

int CharsetConverter() {
  if (g_converter != nullptr) return 0;
  if (!LibraryLoad()) return 1;
  g_lib.start();
  // Set up in a local record and published only at the end, so a failure on the way leaves
  // g_converter null and callers on the fallback.
  ConverterRec c{};
  c.program = g_lib.context(0);
  c.file = g_lib.context(1);
  if (c.program == nullptr || c.file == nullptr) return 1;
  BYTE ignored = 0;
  if (g_lib.setGet(c.file, &c.fileDefaultSet, &ignored) != 0) return 1;
  if (g_lib.setGet(c.program, &c.programSet, &c.programGroup) != 0) return 1;
  const uint8_t group = NativeGroup();
  // A context without a set gets the program's set with the native group; one that has a set keeps
  // it and at most changes its group.
  if (c.programSet == 0) {
    if (g_lib.setSet(c.program, kClsSetProgram, group) != 0) return 1;
    c.programSet = kClsSetProgram;
    c.programGroup = group;
  } else if (c.programGroup != group) {
    if (g_lib.setSet(c.program, c.programSet, group) != 0) return 1;
    c.programGroup = group;
  }
  if (c.fileDefaultSet == 0) {
    if (g_lib.setSet(c.file, kClsSetAnsi, 0) != 0) return 1;
    c.fileDefaultSet = kClsSetAnsi;
  }
  g_converterRec = c;
  g_converter = &g_converterRec;
  return 0;
}

int CharsetSelect(int16_t set) {
  // Stored before the set-up is tried, so that Dos() still has the answer when the library is
  // missing.
  g_dosWithoutLibrary = set == kClsSetDos ? 1 : 0;
  if (CharsetConverter() != 0) return 1;
  WORD count = 0;
  const ClsSetInfo* table = g_lib.setTable(&count);
  if (table == nullptr || count == 0) return 1;
  ClsTranslation* translation = nullptr;
  // The translation is built before the old one is detached by the null attach, so a failed build
  // leaves the file's set and the dos field as they were. The dos field changes only once every
  // step has succeeded.
  if (int16_t e = g_lib.build(table, count, set, g_converter->program, &translation)) return e;
  if (int16_t e = g_lib.attach(g_converter->program, nullptr)) return e;
  if (int16_t e = g_lib.attach(g_converter->program, translation)) return e;
  if (int16_t e = g_lib.setSet(g_converter->file, set, 0)) return e;
  g_converter->dos = set == kClsSetDos ? 1 : 0;
  return 0;
}

int ImportTextFromCharset(const char* text, char* dest, uint16_t* capacity) {
  if (text == nullptr || dest == nullptr || capacity == nullptr || *capacity == 0) return 1;
  // Declared outside the block because text points into it until the conversion is over. OemToAnsi
  // maps byte to byte, so it can work in place.
  std::string ansi;
  if (Dos()) {
    ansi.assign(text);
    OemToAnsi(ansi.c_str(), ansi.data());
    text = ansi.c_str();
  }
  CharsetConverter();
  if (g_converter == nullptr) {
    // capacity goes in as the size of dest and comes back as the length; the fallback counts it
    // without the terminator. A result of 1 means the text did not convert whole.
    const int whole = TextAnsiToMbcs(text, dest, *capacity);
    *capacity = static_cast<uint16_t>(std::strlen(dest));
    return whole ? 0 : 1;
  }
  WORD size = *capacity;
  const int16_t e = g_lib.convert(g_converter->file, g_converter->program, text, dest, &size);
  *capacity = size;
  return e;
}

int ImportTextToCharset(const char* text, char* dest, uint16_t* capacity) {
  if (text == nullptr || dest == nullptr || capacity == nullptr || *capacity == 0) return 1;
  CharsetConverter();
  if (g_converter == nullptr) {
    const int whole = TextMbcsToAnsi(text, dest, *capacity);
    *capacity = static_cast<uint16_t>(std::strlen(dest));
    return whole ? 0 : 1;
  }
  WORD size = *capacity;
  // The reverse of ImportTextFromCharset: the source context comes first, so here the program's
  // side stands ahead of the file's.
  const int16_t e = g_lib.convert(g_converter->program, g_converter->file, text, dest, &size);
  *capacity = size;
  return e;
}

void CharsetConverterEnd() {
  // The library's own end call must come before the module is freed, as its pointer leads into
  // that module.
  if (g_lib.module != 0) g_lib.end();
  g_converter = nullptr;
  LibraryDrop();
}

uint16_t CharsetCharCount(const char* text) {
  if (text == nullptr) return 0;
  // The set-up is not started here: before the first import call, or after CharsetConverterEnd,
  // the program's own count is used.
  if (g_converter == nullptr) return static_cast<uint16_t>(StrCharCount(text));
  return g_lib.charCount(g_converter->program, text);
}

int CharsetByteSize(const char* text, uint16_t* size) {
  if (text == nullptr || size == nullptr) return 1;
  if (g_converter == nullptr) {
    *size = static_cast<uint16_t>(std::strlen(text) + 1);
    return 0;
  }
  WORD s = 0;
  const int16_t e = g_lib.byteSize(g_converter->program, text, &s);
  *size = s;
  return e;
}

const char* CharsetSearch(const char* text, const char* separator, uint16_t mode) {
  // An empty separator finds nothing, whereas strstr would match at the start and a caller
  // splitting the text would not move on.
  if (text == nullptr || separator == nullptr || *separator == 0) return nullptr;
  if (g_converter != nullptr) return g_lib.search(g_converter->program, text, separator, mode);
  if (mode & kClsSearchNoCase) return SearchNoCase(text, separator);
  return std::strstr(text, separator);
}

const char* CharsetStep(const char* at) {
  // At the end of the text the same pointer comes back, so a loop must test for the terminator
  // itself.
  if (at == nullptr || *at == 0) return at;
  if (g_converter != nullptr) return g_lib.step(g_converter->program, at);
  const char* c = at;
  CharSkip(&c);
  return c;
}
