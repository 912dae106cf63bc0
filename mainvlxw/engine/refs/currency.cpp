// The currency table: symbols and ISO codes of 44 currencies, the default
// currency, and the user's replacements kept in the settings file.
#include <cstdio>
#include <cstring>

#include "country.h"
#include "currency.h"
#include "intl.h"
#include "drawobj.h"
#include "linksvc.h"
#include "mbcs.h"
#include "msgnum.h"
#include "refs_neighbours.h"
#include "ritext.h"
#include "settings.h"
#include "slots.h"

#include <win/kernel.h>

namespace {
// Builds a table of currencies from constant rows and lays the user's replacement symbols over it.
// Each currency has an ISO form and a symbol form, and the form in use decides which one the
// getters, the duplicate check and CurrencySymbolSet work on. Texts are loaded once per form, on
// first need: defaults first, then the replacements from the settings. CurrencyOverridesSave
// writes the replacements back and returns the rows to their defaults; CurrencyReset discards
// everything and rebuilds the table.
struct RowDef {
  int16_t country;
  uint16_t symbolText;
  uint8_t placement;
  uint16_t isoText;
  uint16_t decimals;
};
// The position matters: entry i becomes table index i + 1, and other code here names currencies by
// that index. Inserting a row would shift the default 43 and the special cases in
// CurrencyTextsLoad.
constexpr RowDef kRows[kCurrencyRows] = {
    {54, 14080, 0, 14130, 2},  {61, 14081, 0, 14131, 2},  {43, 14082, 1, 14132, 2},  {32, 14083, 1, 14133, 2},
    {55, 14084, 0, 14134, 2},  {44, 14085, 0, 14135, 2},  {2, 14086, 0, 14136, 2},   {86, 14087, 0, 14137, 2},
    {42, 14089, 1, 14139, 2},  {45, 14090, 0, 14140, 2},  {-1, 14091, 1, 14141, 2},  {358, 14092, 1, 14142, 2},
    {33, 14093, 1, 14143, 2},  {49, 14094, 1, 14144, 2},  {30, 14095, 1, 14145, 0},  {852, 14096, 0, 14146, 2},
    {36, 14097, 1, 14147, 2},  {91, 14098, 0, 14148, 2},  {62, 14099, 0, 14149, 2},  {353, 14100, 0, 14150, 2},
    {39, 14101, 0, 14151, 0},  {81, 14102, 0, 14152, 0},  {352, 14103, 1, 14153, 2}, {60, 14104, 0, 14154, 2},
    {52, 14105, 0, 14155, 2},  {31, 14106, 0, 14156, 2},  {64, 14108, 0, 14158, 2},  {47, 14109, 0, 14159, 2},
    {48, 14110, 1, 14160, 2},  {351, 14111, 1, 14161, 2}, {40, 14112, 1, 14162, 2},  {7, 14113, 1, 14163, 2},
    {65, 14114, 0, 14164, 2},  {42, 14115, 1, 14165, 2},  {386, 14116, 0, 14166, 2}, {27, 14117, 0, 14167, 2},
    {82, 14118, 0, 14168, 0},  {34, 14119, 1, 14169, 0},  {46, 14120, 1, 14170, 2},  {41, 14121, 0, 14171, 2},
    {886, 14107, 0, 14157, 2}, {66, 14122, 1, 14172, 2},  {1, 14123, 0, 14173, 2},   {-1, 14124, 0, 14174, 2},
};
const char* const kSections[2] = {"ISO_CURRENCIES", "SYM_CURRENCIES"};   // by form

// -1 means that no form was chosen yet; FormInUse then falls back to the symbols.
int g_form = -1;
bool g_loaded[2] = {false, false};
int g_default = 43;
bool g_tableReady = false;

CurrencyForm& FormOf(int i, int form) { return form == 0 ? g_currencyTable[i].iso : g_currencyTable[i].symbol; }
int FormInUse() { return g_form == 0 ? 0 : 1; }

void FreeCopy(CurrencyForm& f) {
  // Only a modified form owns its text. An unmodified one points at the text that TextById
  // returned, which must not be freed here.
  if (f.modified && f.text != nullptr) StrFree(f.text);
  f.text = nullptr;
  f.modified = 0;
}

const char* DefaultText(const CurrencyForm& f) {
  const char* t = TextById(f.textNumber);
  return t != nullptr ? t : "";
}

void Build() {
  if (g_tableReady) return;
  g_tableReady = true;
  // This wipes the text pointers, so owned copies must be freed first, as CurrencyReset does.
  std::memset(g_currencyTable, 0, sizeof g_currencyTable);
  for (int i = 0; i < kCurrencyRows; ++i) {
    CurrencyRow& r = g_currencyTable[i + 1];
    r.symbol = {kRows[i].placement, kRows[i].placement, kRows[i].symbolText, nullptr, 0, 0};
    r.iso = {0, 0, kRows[i].isoText, nullptr, 0, 0};
    r.decimals = kRows[i].decimals;
    r.country = kRows[i].country;
  }
  g_currencyTable[kCurrencyRows + 1].country = -1;
}

void SetDefaultText(CurrencyForm& f) {
  const char* t = DefaultText(f);
  f.text = const_cast<char*>(t);
  // The length is kept in one byte, hence the cap at 255.
  f.length = uint8_t(strnlen(t, 255));
}

// The part of a symbol that is compared: from its first non-blank to the
// next blank.
void CoreOf(const char* t, char* out, size_t size) {
  while (*t == ' ') ++t;
  // " kr x" yields "kr"; a longer run of characters is cut to size - 1.
  size_t n = 0;
  while (t[n] != 0 && t[n] != ' ' && n + 1 < size) ++n;
  std::memcpy(out, t, n);
  out[n] = 0;
}

void Refresh() {
  FormulasRetouchFlagged();
  DrawObjectsRelayout(0);
  SheetWindowsRefresh(3, 1);
  LinksRangeChanged(kLinkChangeAll, 0);
}

// The first match wins: code 42 stands in rows 9 and 34 and gives 9. Code -1 marks rows without a
// country and must never match, or an unset code would pick row 11. The result 0 means not found.
int IndexByCountry(int code) {
  for (int i = 1; i <= kCurrencyRows; ++i)
    if (g_currencyTable[i].country == code && code != -1) return i;
  return 0;
}
}  // namespace

CurrencyRow g_currencyTable[kCurrencyRows + 2];

void CurrencyReset() {
  if (g_tableReady) {
    for (int i = 1; i <= kCurrencyRows; ++i) {
      FreeCopy(g_currencyTable[i].symbol);
      FreeCopy(g_currencyTable[i].iso);
    }
  }
  g_tableReady = false;
  g_loaded[0] = g_loaded[1] = false;
  g_form = -1;
  g_default = 43;
  Build();
}

int CurrencyDefaultIndex() { return g_default; }

// Tries the given index, then the Windows country setting, then the current country driver, and
// last falls back to 43. The choice is stored in the settings even when it was only derived.
void CurrencyDefaultInit(int index) {
  Build();
  int chosen = 0;
  if (index >= 1 && index <= kCurrencyRows) {
    chosen = index;
  } else {
    chosen = IndexByCountry(int(GetProfileInt("intl", "iCountry", -1)));
    if (chosen == 0) {
      const CountryDriver* d = CountryDriverCurrent();
      if (d != nullptr && d->record != nullptr) chosen = IndexByCountry(d->record->countryCode);
    }
    if (chosen == 0) chosen = 43;
  }
  g_default = chosen;
  IniPutInt("config", "currency_default", uint16_t(chosen));
}

void CurrencyDefaultSet(int index) {
  if (index < 1 || index > kCurrencyRows) return;
  g_default = index;
  FormatCurrencyListed(index);
}

int CurrencyFormGet() { return g_form; }

void CurrencyFormSet(int form) {
  if (form != 0 && form != 1) return;
  int before = g_form;
  g_form = form;
  CurrencyTextsLoad();
  // The first choice of a form triggers no refresh; later calls do, even when the form stays the
  // same.
  if (before != -1) Refresh();
}

// The pointer may belong to a replacement copy, so it must not be kept across CurrencySymbolSet,
// CurrencyOverridesSave or CurrencyReset.
const char* CurrencySymbol(int index) {
  Build();
  if (index < 1 || index > kCurrencyRows) return nullptr;
  if (!g_loaded[FormInUse()]) CurrencyTextsLoad();
  const CurrencyForm& f = FormOf(index, FormInUse());
  return f.text != nullptr ? f.text : DefaultText(f);
}

int CurrencyPlacement(int index) {
  Build();
  if (index < 1 || index > kCurrencyRows) return 0;
  return FormOf(index, FormInUse()).placement;
}

int CurrencyPlaces(int index) {
  Build();
  if (index < 1 || index > kCurrencyRows) return 2;
  return g_currencyTable[index].decimals;
}

int CurrencySymbolCheck(int index, int placement, const char* text) {
  char core[64], other[64];
  CoreOf(text, core, sizeof core);
  int form = FormInUse();
  for (int i = 1; i <= kCurrencyRows; ++i) {
    if (i == index) continue;
    const CurrencyForm& f = FormOf(i, form);
    // The same symbol is allowed twice if one stands before the amount and the other after it,
    // since only equal placements clash.
    if (f.placement != placement) continue;
    CoreOf(f.text != nullptr ? f.text : DefaultText(f), other, sizeof other);
    if (StrCompareNoCase(core, other) == 0) return kMsgCurrencyDuplicate;
  }
  return 0;
}

void CurrencyTextsLoad() {
  Build();
  int form = FormInUse();
  if (g_loaded[form]) return;
  // Set before the work, so a form is read once until CurrencyReset clears the flag.
  g_loaded[form] = true;
  if (form == 1) {
    int d = g_default;
    // These defaults take over the text number of row 43, which moves to 14125 in exchange;
    // default 20 does the same with row 6. The default must be known by the first load of the
    // symbols, because the swap is not repeated when it changes later.
    if (d == 2 || d == 7 || d == 16 || d == 27 || d == 33) {
      g_currencyTable[d].symbol.textNumber = 14123;
      g_currencyTable[43].symbol.textNumber = 14125;
    } else if (d == 20) {
      g_currencyTable[20].symbol.textNumber = 14085;
      g_currencyTable[6].symbol.textNumber = 14126;
    }
  }
  for (int i = 1; i <= kCurrencyRows; ++i) {
    CurrencyForm& f = FormOf(i, form);
    if (!f.modified) SetDefaultText(f);
  }
  char list[513];
  IniGetString(kSections[form], "Modified_Sym", "", list, sizeof list);
  const char* p = list;
  while (*p != 0) {
    const char* q = p;
    while (*q >= '0' && *q <= '9') ++q;
    // The list looks like "5;12;". An item such as "12x" is skipped and reading goes on after its
    // semicolon.
    bool digitsOnly = q > p && *q == ';';
    const char* end = std::strchr(p, ';');
    if (end == nullptr) break;   // an item without ';' is not read
    // Three digits at most keep n below 1000, so the sum cannot overflow.
    if (digitsOnly && q - p <= 3) {
      int n = 0;
      for (const char* c = p; c < q; ++c) n = n * 10 + (*c - '0');
      if (n >= 1 && n <= kCurrencyRows) {
        char key[24], sym[101];
        std::snprintf(key, sizeof key, "Country%d_Sym", n);
        IniGetString(kSections[form], key, "", sym, sizeof sym);
        std::snprintf(key, sizeof key, "Country%d_Pos", n);
        int pos = IniGetInt(kSections[form], key, -1);
        char* s = sym;
        size_t len = std::strlen(s);
        // CurrencyOverridesSave writes symbols in quotes; one enclosing pair is taken off here if
        // it is still present.
        if (len >= 2 && s[0] == '"' && s[len - 1] == '"') {
          s[len - 1] = 0;
          ++s;
          len -= 2;
        }
        // A replacement that fails a test is dropped silently and the row keeps what it had.
        if ((pos == 0 || pos == 1) && len >= 1 && len <= size_t(kCurrencySymbolMax) &&
            CurrencySymbolCheck(n, pos, s) == 0) {
          char* copy = SlotDupBlock(s, kSlotScratch2);
          if (copy != nullptr) {
            CurrencyForm& f = FormOf(n, form);
            // A number listed twice has already put a copy here, which is released before the
            // later one takes its place.
            FreeCopy(f);
            f.text = copy;
            f.length = uint8_t(len);
            f.placement = uint8_t(pos);
            f.modified = 1;
          }
        }
      }
    }
    p = end + 1;
  }
}

int CurrencySymbolSet(int index, const char* text, int placement) {
  Build();
  if (index < 1 || index > kCurrencyRows) return kMsgCurrencyIndex;
  size_t len = text != nullptr ? std::strlen(text) : 0;
  if (len > size_t(kCurrencySymbolMax)) return kMsgCurrencyTooLong;
  if (!g_loaded[FormInUse()]) CurrencyTextsLoad();
  CurrencyForm& f = FormOf(index, FormInUse());
  if (len != 0) {
    if (int r = CurrencySymbolCheck(index, placement, text)) return r;
    // Copying before FreeCopy keeps the old symbol when memory runs out, and lets text point at
    // the form's own copy.
    char* copy = SlotDupBlock(text, kSlotScratch2);
    if (copy == nullptr) return msg::kOutOfMemory;
    FreeCopy(f);
    f.text = copy;
    f.length = uint8_t(len);
    f.placement = uint8_t(placement);
    f.modified = 1;
  } else if (f.modified) {
    // Empty text takes a replacement back. The default is checked too, because another row may
    // have adopted that symbol in the meantime.
    if (int r = CurrencySymbolCheck(index, f.defaultPlacement, DefaultText(f))) return r;
    FreeCopy(f);
    SetDefaultText(f);
    f.placement = f.defaultPlacement;
  }
  Refresh();
  return 0;
}

void CurrencyOverridesSave() {
  Build();
  for (int form = 0; form < 2; ++form) {
    // A form whose texts were never loaded never read its replacements:
    // rewriting its section would erase them.
    if (!g_loaded[form]) continue;
    IniPutString(kSections[form], nullptr, nullptr);
    // Enough for every index: nine of two characters and 35 of three make 123, plus the closing
    // zero.
    char list[kCurrencyRows * 3 + 1];
    list[0] = 0;
    size_t used = 0;
    for (int i = 1; i <= kCurrencyRows; ++i) {
      CurrencyForm& f = FormOf(i, form);
      if (!f.modified) continue;
      char key[24], value[24];
      std::snprintf(key, sizeof key, "Country%d_Sym", i);
      std::snprintf(value, sizeof value, "\"%s\"", f.text ? f.text : "");
      IniPutString(kSections[form], key, value);
      std::snprintf(key, sizeof key, "Country%d_Pos", i);
      IniPutInt(kSections[form], key, f.placement);
      used += size_t(std::snprintf(list + used, sizeof list - used, "%d;", i));
      // The copy is released only after its text was written. g_loaded stays set, so the saved
      // replacements are not read again before a CurrencyReset.
      FreeCopy(f);
      SetDefaultText(f);
      f.placement = f.defaultPlacement;
    }
    if (list[0] != 0) IniPutString(kSections[form], "Modified_Sym", list);
  }
}
