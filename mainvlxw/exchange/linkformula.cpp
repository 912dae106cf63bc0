// The link @function's side of the link layer: the formula that names an
// application, a topic and an item owns the data link whose destination
// starts at its own cell, makes it on first evaluation, replaces it when
// its settings change, and shows its value text.
#include <cstring>
#include <string>

#include "cellwrite.h"
#include "exchange.h"
#include "formula.h"
#include "links.h"
#include "mbcs.h"
#include "openfile.h"
#include "ritext.h"
#include "xchg_internal.h"

namespace {

// The @function's opening text is these three texts together.
constexpr uint16_t kTextFunctionMark = 5460, kTextFunctionName = 5612, kTextOpenParen = 5137;
constexpr int kFormulaTextMax = 513;
// A second opening text this far after the first makes the formula more
// than a link formula.
constexpr size_t kSecondUseFrom = 20;
// The answers: the link existed and is current, or the link was made.
constexpr int kLinkCurrent = -1, kLinkMade = 0;
// The answer for a cell whose formula is no link formula (no link is made).
constexpr int kNotLinkFormula = 1;
constexpr int kClassDescriptionSize = 8;
// An application that is a registered OLE class is no data link's peer.
constexpr uint16_t kXmsgOleClassApplication = 9548;

std::string textOf(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

bool sameNoCase(const char* a, const char* b) { return StrCompareNoCase(a ? a : "", b ? b : "") == 0; }

// The link's settings are the formula's: application, topic and item, and
// the format only when the formula names one.
bool linkMatches(const LinkConv* conv, const LinkRec* link, const char* application, const char* topic,
                 const char* item, const char* format) {
  if (!sameNoCase(conv->application, application) || !sameNoCase(conv->topic, topic) ||
      !sameNoCase(link->item, item))
    return false;
  return format == nullptr || sameNoCase(link->formatName, format);
}

bool adviseInPlace(const LinkConv* conv, const LinkRec* link) {
  for (const LinkAdviseRec* a = conv->advises; a; a = a->next)
    if (a->format == link->format) return true;
  return false;
}

// The destination the formula names: its own cell, or rows, columns and
// sheets from it, in the order the link formula writes them.
RangeDesc destinationOf(CellAddr cell, const uint16_t* size) {
  RangeDesc d;
  MakeRangeDesc(&d, cell, cell);
  if (size == nullptr) return d;
  const unsigned rows = size[0] ? size[0] : 1, columns = size[1] ? size[1] : 1, sheets = size[2] ? size[2] : 1;
  d.end = MakeCellAddr(CellAddrColumn(cell) + columns - 1, CellAddrSheet(cell) + sheets - 1,
                       CellAddrRow(cell) + rows - 1);
  return d;
}

}  // namespace

int CellIsLinkFormula(CellAddr cell) {
  char text[kFormulaTextMax + 1];
  if (CellFormulaText(cell, text, sizeof text) == nullptr) return 0;
  const std::string opening = textOf(kTextFunctionMark) + textOf(kTextFunctionName) + textOf(kTextOpenParen);
  const char* at = text;
  if (opening.empty() || !StrFindNoCase(&at, opening.c_str())) return 0;
  const size_t from = size_t(at - text) + kSecondUseFrom;
  if (from >= std::strlen(text)) return 1;
  const char* again = text + from;
  return StrFindNoCase(&again, opening.c_str()) ? 0 : 1;
}

int LinkFormulaEval(const char* application, const char* topic, const char* item, const char* format,
                    const uint16_t* size, LinkRec** out, int objectFlag) {
  *out = nullptr;
  const CellAddr cell = EvalCellAddress();
  const int16_t file = FileBySheet(int(CellAddrSheet(cell)));
  RangeDesc here;
  MakeRangeDesc(&here, cell, cell);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  std::string keptName;
  if (LinkFindByDestination(&here, file, &conv, &link, 1)) {
    if (linkMatches(conv, link, application, topic, item, format)) {
      const uint8_t saved = uint8_t(g_linkStateFlags & kLinksBulk);
      g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksBulk);
      const bool hasValue = link->valueText != nullptr && link->valueText[0] != 0;
      const bool leave =
          hasValue && (LinkConvConnected(conv) || link->updateMode == kLinkManual || adviseInPlace(conv, link));
      if (!leave && LinkStart(0, 0, link, conv) != 0 && link->valueText != nullptr) link->valueText[0] = 0;
      g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksBulk) | saved);
      *out = link;
      return kLinkCurrent;
    }
    // Other settings: the old link goes, its name passes to the new one.
    keptName = link->name ? link->name : "";
    if (int e = LinkDelete(conv, link, 1, 0)) return e;
  }
  char description[kClassDescriptionSize];
  if (RegistryValueRead(application, description, sizeof description) == 0) return kXmsgOleClassApplication;
  const RangeDesc destination = destinationOf(cell, size);
  conv = nullptr;
  link = nullptr;
  const int e = LinkCreateAt(keptName.c_str(), application, topic, item, format, &destination, &link, &conv,
                             objectFlag, size != nullptr ? 1 : 0, 0);
  if (e != 0) return e;
  *out = link;
  return kLinkMade;
}

int LinkRequestValue(const char* application, const char* topic, const char* item, const char* format,
                     const uint16_t* position, LinkRec** link) {
  if (link != nullptr) *link = nullptr;
  if (!CellIsLinkFormula(EvalCellAddress())) return kNotLinkFormula;
  LinkRec* made = nullptr;
  const int r = LinkFormulaEval(application, topic, item, format, position, &made, 0);
  if (link != nullptr) *link = made;
  return r;
}
