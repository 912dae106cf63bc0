// Fonts and text: Windows' face mapping onto metric-compatible TrueType
// files pinned by path, integer metrics from the files' tables, glyphs
// rasterised by FreeType, and the text calls built on them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <win/kernel.h>
#include <win/resource.h>

#include "gdi_internal.h"
#include "rasterfont.h"
#include "text_internal.h"

namespace gdi {
namespace {

// Turns a logical font into a realized one and serves glyph bitmaps for it. dc_font scales the
// DC's font to device pixels and calls realize, which tries the loaded raster faces by name first;
// otherwise choose_face maps the name to a font file, which FreeType opens and whose metrics are
// rounded to whole pixels. Realized fonts live in the cache of rcache, and callers get bare
// pointers that die when it is cleared, as adding or removing a font can do. glyph_cached and
// glyph_bitmap then draw from a realized font. The caches and font lists are shared by the whole
// process.
FT_Library g_ft = nullptr;
GDIFONTCHANGEHOOK g_font_hook = nullptr;

bool exists(const std::string& p) {
  struct stat st {};
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Asks fontconfig for the file of a family and style when the pinned path is missing.
std::string fc_find(const char* family, bool bold, bool italic) {
  std::string out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  // fontconfig answers with the closest font it has, so a result does not prove that the family
  // exists.
  if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) out = reinterpret_cast<char*>(file);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return out;
}

const char* kLib = "/usr/share/fonts/truetype/liberation/";
const char* kFamFile[3] = {"LiberationSans", "LiberationSerif", "LiberationMono"};
const char* kFamName[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
const char* kStyle[4] = {"-Regular.ttf", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"};

// Finds the font file for a family and style: the pinned path first, then fontconfig. The answer
// is kept for the life of the process, even an empty one, so a file installed later goes
// unnoticed. The key packs four styles to a family: family 2, bold and italic, gives 2 * 4 + 1 + 2
// = 11.
std::string face_file(int fam, bool bold, bool italic) {
  static std::map<int, std::string> cache;
  int key = fam * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string p;
  if (fam == kSymbol) {
    p = "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf";
    if (!exists(p)) p = fc_find("Standard Symbols PS", false, false);
    // fontconfig may offer an unrelated font, so the path must contain "ymbol", which fits both
    // Symbol and symbol. Otherwise the sans file takes its place, and realize later sees by the
    // same test on the path that the codes need translating.
    if (!exists(p) || p.find("ymbol") == std::string::npos) p = face_file(kSans, bold, italic);
  } else {
    p = std::string(kLib) + kFamFile[fam] + kStyle[(bold ? 1 : 0) + (italic ? 2 : 0)];
    if (!exists(p)) p = fc_find(kFamName[fam], bold, italic);
  }
  cache[key] = p;
  return p;
}

struct Alias {
  const char* win;
  int fam;
  const char* shown;  // what GetTextFace answers
};
const Alias kAliases[] = {
    {"Arial", kSans, "Arial"},
    {"Helv", kSans, "Helv"},
    {"Helvetica", kSans, "Helvetica"},
    {"MS Sans Serif", kSans, "MS Sans Serif"},
    {"Arial MT", kSans, "Arial MT"},
    {"Liberation Sans", kSans, "Liberation Sans"},
    {"Times New Roman", kSerif, "Times New Roman"},
    {"Tms Rmn", kSerif, "Tms Rmn"},
    {"Times", kSerif, "Times"},
    {"TimesNewRomanPS", kSerif, "TimesNewRomanPS"},
    {"MS Serif", kSerif, "MS Serif"},
    {"Liberation Serif", kSerif, "Liberation Serif"},
    {"Courier New", kMono, "Courier New"},
    {"Courier", kMono, "Courier"},
    {"Terminal", kMono, "Terminal"},
    {"Fixedsys", kMono, "Fixedsys"},
    {"Liberation Mono", kMono, "Liberation Mono"},
    {"Symbol", kSymbol, "Symbol"},
    {"System", kSans, "System"},
};

// Windows-1252 0x80-0x9F in Unicode.
const uint16_t k1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// One AddFontResource entry. For raster files and modules face and file stay empty, since their
// faces live in rasters() and point back by owner. count tracks repeated adds, and the entry goes
// when it falls to zero.
struct AddedFont {
  std::string name;  // as given to AddFontResource, upper case
  std::string face;
  std::string file;
  int count = 0;
};
std::vector<AddedFont>& added() {
  static std::vector<AddedFont> v;
  return v;
}

// Holds each face through a unique_ptr, so its address stays put when the vector grows; realized
// fonts keep that address and use it in their cache key.
std::vector<std::unique_ptr<RasterFace>>& rasters() {
  static std::vector<std::unique_ptr<RasterFace>> v;
  return v;
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Reads raster font bytes; every offset and size is checked against them.
bool read_raster_bytes(const std::vector<uint8_t>& b, const std::string& owner,
                       std::vector<std::unique_ptr<RasterFace>>& out) {
  if (b.size() < 10 || std::memcmp(b.data(), rasterfont::kMagic, 8) != 0) return false;
  size_t count = le16(&b[8]);
  if (count == 0 || count > 64 || 10 + 4 * count > b.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    size_t at = le32(&b[10 + 4 * i]);
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // otherwise wrap to a huge number.
    if (at > b.size() || b.size() - at < rasterfont::kFontHeader) return false;
    const uint8_t* h = &b[at];
    auto rf = std::make_unique<RasterFace>();
    rf->owner = owner;
    rf->face.assign(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 31));
    const uint8_t* v = h + 32;
    int height = le16(v), ascent = le16(v + 2), internal = le16(v + 4), external = le16(v + 6), weight = le16(v + 8),
        avg = le16(v + 10), maxw = le16(v + 12);
    const uint8_t* c = v + 14;
    rf->first = c[3];
    rf->last = c[4];
    if (rf->face.empty() || height <= 0 || height > 64 || ascent > height || rf->first > rf->last) return false;
    size_t chars = static_cast<size_t>(rf->last - rf->first + 1);
    size_t table = at + rasterfont::kFontHeader;
    if (table + chars * rasterfont::kCharEntry > b.size()) return false;
    for (size_t k = 0; k < chars; ++k) {
      const uint8_t* e = &b[table + k * rasterfont::kCharEntry];
      int w = le16(e);
      size_t off = at + static_cast<size_t>(le32(e + 2));
      // Rows are padded to whole bytes: a 9 pixel wide glyph of height 13 takes 2 * 13 = 26 bytes.
      size_t len = static_cast<size_t>((w + 7) / 8) * height;
      if (w > 64 || off > b.size() || b.size() - off < len) return false;
      rf->widths.push_back(w);
      rf->bits.emplace_back(b.begin() + static_cast<ptrdiff_t>(off), b.begin() + static_cast<ptrdiff_t>(off + len));
    }
    TEXTMETRIC& tm = rf->tm;
    tm.tmHeight = static_cast<int16_t>(height);
    tm.tmAscent = static_cast<int16_t>(ascent);
    tm.tmDescent = static_cast<int16_t>(height - ascent);
    tm.tmInternalLeading = static_cast<int16_t>(internal);
    tm.tmExternalLeading = static_cast<int16_t>(external);
    tm.tmAveCharWidth = static_cast<int16_t>(avg);
    tm.tmMaxCharWidth = static_cast<int16_t>(maxw);
    tm.tmWeight = static_cast<int16_t>(weight);
    tm.tmItalic = c[0];
    tm.tmCharSet = c[1];
    // The file states the pitch in LOGFONT terms, where FIXED_PITCH means fixed. In TEXTMETRIC the
    // bit TMPF_FIXED_PITCH means the reverse, variable pitch, so it is set when the font is not
    // fixed.
    bool fixed = (c[2] & 3) == FIXED_PITCH;
    tm.tmPitchAndFamily = static_cast<BYTE>((c[2] & 0xF0) | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmFirstChar = c[3];
    tm.tmLastChar = c[4];
    tm.tmDefaultChar = c[5];
    tm.tmBreakChar = c[6];
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    out.push_back(std::move(rf));
  }
  return true;
}

bool read_raster_file(const std::string& host, const std::string& owner, std::vector<std::unique_ptr<RasterFace>>& out) {
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> b;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && b.size() < (16u << 20)) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  return read_raster_bytes(b, owner, out);
}

// A font library module: its RT_FONT resources, numbered from 1, each in
// the layer's font layout.
bool read_font_module(const char* file, const std::string& owner, std::vector<std::unique_ptr<RasterFace>>& out) {
  HINSTANCE m = LoadLibrary(file);
  if (m < 32) return false;
  // The first missing number ends the search, so resources must be numbered without gaps. One bad
  // resource rejects the whole module.
  for (WORD id = 1; id < 256; ++id) {
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(m, RT_FONT, MAKEINTRESOURCE(id), &data, &size)) break;
    std::vector<uint8_t> b(data, data + size);
    if (!read_raster_bytes(b, owner, out)) {
      out.clear();
      break;
    }
  }
  FreeLibrary(m);  // the faces were copied
  return !out.empty();
}

// The raster face of a name nearest the requested height (and weight).
const RasterFace* raster_match(const LOGFONT& lf, int dev_height) {
  const RasterFace* best = nullptr;
  long bestd = 0;
  std::string want(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (auto& r : rasters()) {
    if (strcasecmp(r->face.c_str(), want.c_str()) != 0) continue;
    // Positive heights compare with the cell height, negative ones with the character height,
    // which is the cell less the internal leading. A height of 0 gives no target, so the smallest
    // cell wins through the next line.
    int h = dev_height > 0 ? r->tm.tmHeight : dev_height < 0 ? r->tm.tmHeight - r->tm.tmInternalLeading : 0;
    long d = dev_height == 0 ? r->tm.tmHeight * 4L : std::labs(h - std::labs(dev_height)) * 4L;
    if (h > std::labs(dev_height) && dev_height != 0) d += 1;  // a smaller face wins a tie, as the mapper prefers
    // Height outranks weight: with usual weights of 100 to 900 the weight term stays below one
    // height step of 1000. For a request of 15, a 14 pixel face scores 4000 and a 16 pixel one
    // 5000, before weight.
    d = d * 1000 + std::labs(r->tm.tmWeight - (lf.lfWeight ? int(lf.lfWeight) : int(FW_NORMAL)));
    if (!best || d < bestd) best = r.get(), bestd = d;
  }
  return best;
}

std::map<std::string, std::unique_ptr<RFont>>& rcache() {
  static std::map<std::string, std::unique_ptr<RFont>> c;
  return c;
}

int rnd(double v) { return static_cast<int>(std::lround(v)); }

// Symbol-encoded codes and the Unicode characters of their glyphs.
const std::pair<uint8_t, uint16_t> kSymbolMap[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245},
    {0x41, 0x391},  {0x42, 0x392},  {0x43, 0x3A7},  {0x44, 0x394},  {0x45, 0x395},  {0x46, 0x3A6},
    {0x47, 0x393},  {0x48, 0x397},  {0x49, 0x399},  {0x4A, 0x3D1},  {0x4B, 0x39A},  {0x4C, 0x39B},
    {0x4D, 0x39C},  {0x4E, 0x39D},  {0x4F, 0x39F},  {0x50, 0x3A0},  {0x51, 0x398},  {0x52, 0x3A1},
    {0x53, 0x3A3},  {0x54, 0x3A4},  {0x55, 0x3A5},  {0x56, 0x3C2},  {0x57, 0x3A9},  {0x58, 0x39E},
    {0x59, 0x3A8},  {0x5A, 0x396},  {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x61, 0x3B1},  {0x62, 0x3B2},
    {0x63, 0x3C7},  {0x64, 0x3B4},  {0x65, 0x3B5},  {0x66, 0x3C6},  {0x67, 0x3B3},  {0x68, 0x3B7},
    {0x69, 0x3B9},  {0x6A, 0x3D5},  {0x6B, 0x3BA},  {0x6C, 0x3BB},  {0x6D, 0x3BC},  {0x6E, 0x3BD},
    {0x6F, 0x3BF},  {0x70, 0x3C0},  {0x71, 0x3B8},  {0x72, 0x3C1},  {0x73, 0x3C3},  {0x74, 0x3C4},
    {0x75, 0x3C5},  {0x76, 0x3D6},  {0x77, 0x3C9},  {0x78, 0x3BE},  {0x79, 0x3C8},  {0x7A, 0x3B6},
    {0x7E, 0x223C}, {0xA1, 0x3D2},  {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E},
    {0xA6, 0x192},  {0xA7, 0x2663}, {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660}, {0xAB, 0x2194},
    {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB2, 0x2033}, {0xB3, 0x2265},
    {0xB4, 0xD7},   {0xB5, 0x221D}, {0xB6, 0x2202}, {0xB7, 0x2022}, {0xB8, 0xF7},   {0xB9, 0x2260},
    {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026}, {0xC0, 0x2135}, {0xC1, 0x2111}, {0xC2, 0x211C},
    {0xC3, 0x2118}, {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A},
    {0xC9, 0x2283}, {0xCA, 0x2287}, {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208},
    {0xCF, 0x2209}, {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5},
    {0xD8, 0xAC},   {0xD9, 0x2227}, {0xDA, 0x2228}, {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1},
    {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE0, 0x25CA}, {0xE1, 0x2329}, {0xE5, 0x2211}, {0xF1, 0x232A},
    {0xF2, 0x222B}};

// The lower-case letters and the space, weighted as the average width of
// the font files of the time was defined.
const int kAvgWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                             56, 56, 17, 4,  49, 56, 71, 31, 10, 18, 3,  18, 2, 166};

}  // namespace

uint32_t ansi_to_unicode(uint8_t c) { return (c >= 0x80 && c < 0xA0) ? k1252[c - 0x80] : c; }

void text_init() {
  if (g_ft) return;
  FT_Init_FreeType(&g_ft);
}

void font_selected(Dc&) {}

// Picks file, reported name and drawing traits for a request. Added TrueType files win over the
// built-in names, so a program's own font may replace an alias; then comes the alias table, and an
// unknown name is settled by charset, pitch and family.
FontChoice choose_face(const LOGFONT& lf) {
  FontChoice ch;
  std::string want(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  // The test for an empty name keeps a request without a face from matching an added file that
  // reports no family name.
  for (const AddedFont& a : added())
    if (a.count > 0 && !want.empty() && strcasecmp(a.face.c_str(), want.c_str()) == 0 && exists(a.file)) {
      ch.file = a.file;
      ch.shown = a.face;
      ch.family = kSans;
      ch.truetype = true;
      return ch;
    }
  const Alias* al = nullptr;
  for (const Alias& a : kAliases)
    if (strcasecmp(a.win, want.c_str()) == 0) al = &a;
  int fam;
  if (al) {
    fam = al->fam;
    ch.shown = al->shown;
  } else {
    // Unknown faces: by pitch and family, as the font mapper weighs them.
    int family = lf.lfPitchAndFamily & 0xF0, pitch = lf.lfPitchAndFamily & 3;
    if (lf.lfCharSet == SYMBOL_CHARSET) fam = kSymbol;
    else if (pitch == FIXED_PITCH || family == FF_MODERN) fam = kMono;
    else if (family == FF_ROMAN) fam = kSerif;
    else fam = kSans;
    static const char* shown[4] = {"Arial", "Times New Roman", "Courier New", "Symbol"};
    ch.shown = shown[fam];
  }
  if (al && strcasecmp(al->win, "System") == 0) bold = true;  // the system font's heavy look
  ch.family = fam;
  // Names of Windows raster fonts are passed off as such although an outline file draws them:
  // realize then leaves out the TrueType flags and reports other first and default characters.
  ch.raster = al && (strcasecmp(al->win, "System") == 0 || strcasecmp(al->win, "Terminal") == 0 ||
                     strcasecmp(al->win, "Fixedsys") == 0 || strcasecmp(al->win, "Helv") == 0 ||
                     strcasecmp(al->win, "Tms Rmn") == 0 || strcasecmp(al->win, "Courier") == 0 ||
                     strcasecmp(al->win, "MS Sans Serif") == 0 || strcasecmp(al->win, "MS Serif") == 0);
  ch.truetype = !ch.raster;
  ch.bold = bold;
  ch.italic = italic;
  ch.file = face_file(fam, bold, italic);
  return ch;
}

// Wraps a loaded raster face in an RFont; its size is fixed, so the requested height does not
// enter. The key holds the face's address, which is why remove_font_file clears the cache: a later
// face could be allocated at the same place.
const RFont* realize_raster(const RasterFace* r, const LOGFONT& lf) {
  auto& cache = rcache();
  std::string key = "raster|" + std::to_string(reinterpret_cast<uintptr_t>(r)) + "|" + std::to_string(lf.lfUnderline) +
                    std::to_string(lf.lfStrikeOut);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto rf = std::make_unique<RFont>();
  rf->raster = r;
  rf->choice.shown = r->face;
  rf->choice.raster = true;
  rf->choice.truetype = false;
  rf->tm = r->tm;
  rf->tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  rf->tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  rf->ppem = r->tm.tmHeight - r->tm.tmInternalLeading;
  rf->xppem = rf->ppem;
  rf->ascent = r->tm.tmAscent;
  rf->descent = r->tm.tmDescent;
  for (int c = 0; c < 256; ++c) {
    // A code outside the face takes the default character's width, and 0 if that is outside too;
    // raster_glyph makes the same choice, so ink and advance agree.
    int k = (c >= r->first && c <= r->last) ? c : r->tm.tmDefaultChar;
    rf->adv[static_cast<size_t>(c)] = (k >= r->first && k <= r->last) ? r->widths[static_cast<size_t>(k - r->first)] : 0;
  }
  rf->ul_pos = 1;
  rf->ul_thick = 1;
  rf->so_pos = rf->ascent / 3;
  rf->so_thick = 1;
  rf->underline = lf.lfUnderline != 0;
  rf->strikeout = lf.lfStrikeOut != 0;
  RFont* out = rf.get();
  cache[key] = std::move(rf);
  return out;
}

// Returns null when no file is found or FreeType cannot open it. dev_height follows LOGFONT:
// negative is the character height, positive the cell height. The pointer belongs to the cache, so
// use it before the next call that could clear it.
const RFont* realize(const LOGFONT& lf, int dev_height, int dev_width) {
  text_init();
  if (const RasterFace* r = raster_match(lf, dev_height)) return realize_raster(r, lf);
  FontChoice ch = choose_face(lf);
  if (ch.file.empty()) return nullptr;
  // The key gathers the request fields that shape the result; a new field that changes the metrics
  // or the glyphs has to join it, or two different fonts would share one entry.
  std::string key = ch.file + "|" + std::to_string(dev_height) + "|" + std::to_string(dev_width) + "|" +
                    std::to_string(lf.lfEscapement) + "|" + std::to_string(lf.lfWeight) + "|" +
                    std::to_string(lf.lfItalic) + std::to_string(lf.lfUnderline) + std::to_string(lf.lfStrikeOut) +
                    "|" + std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) + "|" +
                    std::to_string(lf.lfCharSet) + "|" + std::to_string(lf.lfPitchAndFamily);
  auto& cache = rcache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  // Too many entries empty the whole cache, which closes the faces and ends the life of RFont
  // pointers handed out earlier.
  if (cache.size() > 256) cache.clear();
  auto rf = std::make_unique<RFont>();
  if (FT_New_Face(g_ft, ch.file.c_str(), 0, &rf->face)) return nullptr;
  FT_Face f = rf->face;
  rf->choice = ch;
  int upm = f->units_per_EM ? f->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
  int winAsc = os2 ? os2->usWinAscent : f->ascender, winDesc = os2 ? os2->usWinDescent : -f->descender;
  if (winAsc + winDesc <= 0) winAsc = upm * 9 / 10, winDesc = upm / 5;
  int h = dev_height;
  int ppem;
  // A negative height is the em size itself. A positive one covers ascent plus descent and is
  // scaled back: 24 pixels with 1000 units per em and a sum of 1200 give 24 * 1000 / 1200 = 20.
  if (h < 0) ppem = -h;
  else if (h > 0) ppem = std::max(1, rnd(double(h) * upm / (winAsc + winDesc)));
  else ppem = 16;  // a height of 0 asks for the default size, 12 points
  ppem = std::min(ppem, 2000);
  rf->ppem = ppem;
  double sc = double(ppem) / upm;
  rf->ascent = rnd(winAsc * sc);
  rf->descent = rnd(winDesc * sc);
  int avg = os2 ? os2->xAvgCharWidth : upm / 2;
  int natural_avg = std::max(1, rnd(avg * sc));
  rf->xppem = ppem;
  // A requested width stretches only the horizontal size: at 16 pixels per em with a natural
  // average of 8, a width of 12 gives 16 * 12 / 8 = 24.
  if (dev_width > 0) rf->xppem = std::max(1, rnd(double(ppem) * dev_width / natural_avg));
  double sx = double(rf->xppem) / upm;
  TEXTMETRIC& tm = rf->tm;
  tm = TEXTMETRIC{};
  tm.tmAscent = static_cast<int16_t>(rf->ascent);
  tm.tmDescent = static_cast<int16_t>(rf->descent);
  tm.tmHeight = static_cast<int16_t>(rf->ascent + rf->descent);
  tm.tmInternalLeading = static_cast<int16_t>(tm.tmHeight - ppem);
  int ext = 0;
  // Leading is what the file's line gap has left after the window extents took their share: a gap
  // of 100, a window sum of 1200 and 900 to -250 in hhea give 100 - (1200 - 1150) = 50. Below zero
  // it becomes 0.
  if (hhea) ext = hhea->Line_Gap - ((winAsc + winDesc) - (hhea->Ascender - hhea->Descender));
  tm.tmExternalLeading = static_cast<int16_t>(std::max(0, rnd(ext * sc)));
  tm.tmAveCharWidth = static_cast<int16_t>(dev_width > 0 ? dev_width : natural_avg);
  tm.tmMaxCharWidth = static_cast<int16_t>(rnd((hhea ? hhea->advance_Width_Max : upm) * sx));
  tm.tmWeight = static_cast<int16_t>(lf.lfWeight ? int(lf.lfWeight) : (ch.bold ? int(FW_BOLD) : int(FW_NORMAL)));
  // The System alias is drawn bold for light weights as well, so the reported weight follows the
  // ink.
  if (ch.bold && tm.tmWeight < 600) tm.tmWeight = FW_BOLD;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = ch.truetype ? 30 : 32;
  tm.tmLastChar = 255;
  tm.tmDefaultChar = ch.truetype ? 31 : 128;
  tm.tmBreakChar = 32;
  bool fixed = FT_IS_FIXED_WIDTH(f) || ch.family == kMono;
  int family = ch.family == kSerif ? FF_ROMAN : ch.family == kMono ? FF_MODERN : ch.family == kSymbol ? FF_DECORATIVE : FF_SWISS;
  // TMPF_FIXED_PITCH set means a variable pitch font, as in Windows.
  tm.tmPitchAndFamily = static_cast<BYTE>(family | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                          (ch.truetype ? (TMPF_TRUETYPE | TMPF_VECTOR) : 0));
  tm.tmCharSet = ch.family == kSymbol ? SYMBOL_CHARSET : lf.lfCharSet == OEM_CHARSET ? OEM_CHARSET : ANSI_CHARSET;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  // Symbol faces read the codes through the symbol encoding.
  // A symbol face of its own carries the codes as they are; the stand-in
  // face takes them through the table.
  rf->symbol = ch.family == kSymbol;
  rf->symbol_base = ch.file.find("ymbol") != std::string::npos ? 1 : 0;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  // Advances: the files' advance widths scaled and rounded, so that they are
  // the same with every FreeType version.
  for (int c = 0; c < 256; ++c) {
    FT_UInt gi = FT_Get_Char_Index(f, rf->code_of(static_cast<uint8_t>(c)));
    if (!gi) gi = FT_Get_Char_Index(f, rf->code_of(static_cast<uint8_t>(tm.tmDefaultChar)));
    int adv = 0;
    // FT_LOAD_NO_SCALE gives the advance in font units, free of hinting; 1139 units at 16 / 2048
    // round to 9.
    if (gi && FT_Load_Glyph(f, gi, FT_LOAD_NO_SCALE) == 0) adv = static_cast<int>(f->glyph->advance.x);
    rf->adv[c] = rnd(adv * sx);
  }
  if (dev_width == 0 && !rf->symbol) {
    // The weighted average of the letters, from the files' own advances.
    long sum = 0;
    for (int i = 0; i < 27; ++i) {
      FT_UInt gi = FT_Get_Char_Index(f, i < 26 ? 'a' + i : ' ');
      if (gi && FT_Load_Glyph(f, gi, FT_LOAD_NO_SCALE) == 0) sum += f->glyph->advance.x * kAvgWeights[i];
    }
    // The 27 weights add up to 1000, hence the division. The result replaces the OS/2 average set
    // above.
    if (sum > 0) tm.tmAveCharWidth = static_cast<int16_t>(std::max(1, rnd(sum / 1000.0 * sx)));
  }
  // In a fixed pitch face the average has to equal the common advance, so it overrides both
  // earlier values.
  if (fixed) tm.tmAveCharWidth = static_cast<int16_t>(rf->adv[static_cast<int>('x')]);
  // The post table counts upward from the baseline and an underline lies below it, so the sign is
  // turned: ul_pos counts downward, while so_pos counts upward.
  rf->ul_pos = post ? -rnd(post->underlinePosition * sc) : rf->descent / 2;
  rf->ul_thick = std::max(1, post ? rnd(post->underlineThickness * sc) : ppem / 14);
  rf->so_pos = os2 ? rnd(os2->yStrikeoutPosition * sc) : rf->ascent / 3;
  rf->so_thick = std::max(1, os2 ? rnd(os2->yStrikeoutSize * sc) : rf->ul_thick);
  rf->escapement = lf.lfEscapement;
  rf->underline = lf.lfUnderline != 0;
  rf->strikeout = lf.lfStrikeOut != 0;
  FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(rf->xppem), static_cast<FT_UInt>(ppem));
  RFont* out = rf.get();
  cache[key] = std::move(rf);
  return out;
}

RFont::~RFont() {
  if (face) FT_Done_Face(face);
}

uint32_t RFont::code_of(uint8_t c) const {
  if (symbol && symbol_base) return c;
  if (symbol) {
    for (auto& [k, u] : kSymbolMap)
      if (k == c) return u;
    return c;
  }
  return ansi_to_unicode(c);
}

const RFont* dc_font(Dc& d) {
  Font* f = font_of(d.s.font);
  if (!f) f = font_of(stock(SYSTEM_FONT));
  if (!f) return nullptr;
  int h = f->lf.lfHeight, w = f->lf.lfWidth;
  // Scales the size and puts the sign back by hand, since the sign chooses between character and
  // cell height and the mapping of the DC may flip it.
  int dh = h == 0 ? 0 : (h < 0 ? -std::abs(lh_to_dh(d.s, h)) : std::abs(lh_to_dh(d.s, h)));
  // A small height may scale to 0, which would ask for the default size instead, so it is held at
  // one pixel.
  if (h != 0 && dh == 0) dh = h < 0 ? -1 : 1;
  int dw = w == 0 ? 0 : std::max(1, lw_to_dw(d.s, std::abs(w)));
  // Printer DCs measure at the printer's resolution: heights given in
  // device units already are, nothing more to scale.
  return realize(f->lf, dh, dw);
}

void raster_glyph(const RFont& rf, uint8_t c, GlyphImage& out) {
  const RasterFace* r = rf.raster;
  int k = (c >= r->first && c <= r->last) ? c : r->tm.tmDefaultChar;
  out = GlyphImage{};
  if (k < r->first || k > r->last) return;
  size_t i = static_cast<size_t>(k - r->first);
  out.w = r->widths[i];
  out.h = r->tm.tmHeight;
  out.left = 0;
  out.top = r->tm.tmAscent;
  // Expands one bit per pixel, leftmost in the high bit, to one byte of 0 or 255. For x=10 that is
  // byte 1 of the row, shifted right by 7 - 2 = 5.
  out.bits.assign(static_cast<size_t>(out.w) * out.h, 0);
  size_t stride = static_cast<size_t>((out.w + 7) / 8);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x)
      if ((r->bits[i][y * stride + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1)
        out.bits[static_cast<size_t>(y) * out.w + x] = 255;
}

void glyph_bitmap(const RFont& rf, uint8_t c, bool mono_target, GlyphImage& out, double angle) {
  if (rf.raster) {
    raster_glyph(rf, c, out);  // raster faces do not turn
    return;
  }
  FT_Face f = rf.face;
  FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(rf.xppem), static_cast<FT_UInt>(rf.ppem));
  if (angle != 0) {
    FT_Matrix m;
    double ca = std::cos(angle), sa = std::sin(angle);
    // FreeType takes 16.16 fixed point, 65536 being 1.0. The matrix turns counter-clockwise for a
    // positive angle in radians, as its y axis points up: a quarter turn sends (1,0) to (0,1).
    m.xx = static_cast<FT_Fixed>(ca * 65536);
    m.xy = static_cast<FT_Fixed>(-sa * 65536);
    m.yx = static_cast<FT_Fixed>(sa * 65536);
    m.yy = static_cast<FT_Fixed>(ca * 65536);
    // The transform stays with the face until it is replaced, and other glyphs use the same face,
    // so each way out below sets it back.
    FT_Set_Transform(f, &m, nullptr);
  } else {
    FT_Set_Transform(f, nullptr, nullptr);
  }
  (void)mono_target;
  out = GlyphImage{};
  FT_UInt gi = FT_Get_Char_Index(f, rf.code_of(c));
  if (!gi) gi = FT_Get_Char_Index(f, rf.code_of(rf.tm.tmDefaultChar));
  // Glyphs are drawn bilevel, as Windows 3.1 drew them: every pixel is the
  // text colour or untouched, the same on screens and in bitmaps.
  if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) ||
      FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO)) {
    FT_Set_Transform(f, nullptr, nullptr);
    return;
  }
  FT_Bitmap& b = f->glyph->bitmap;
  out.w = static_cast<int>(b.width);
  out.h = static_cast<int>(b.rows);
  out.left = f->glyph->bitmap_left;
  out.top = f->glyph->bitmap_top;
  out.bits.assign(static_cast<size_t>(out.w) * out.h, 0);
  // Rows are b.pitch bytes apart, which may be more than the width needs, so the row offset must
  // not come from the width.
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x)
      out.bits[static_cast<size_t>(y) * out.w + x] =
          (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1 ? 255 : 0;
  FT_Set_Transform(f, nullptr, nullptr);
}

// Keeps one upright image for each code; turned text must call glyph_bitmap with its angle. The
// reference lasts as long as the RFont itself, so it also ends when the cache is cleared. A failed
// glyph is stored as well and not tried again.
const GlyphImage& glyph_cached(const RFont& rf, uint8_t c) {
  if (rf.raster && !rf.glyphs[c]) {
    rf.glyphs[c] = std::make_unique<GlyphImage>();
    raster_glyph(rf, c, *rf.glyphs[c]);
  }
  if (!rf.glyphs[c]) {
    rf.glyphs[c] = std::make_unique<GlyphImage>();
    glyph_bitmap(rf, c, true, *rf.glyphs[c], 0);
  }
  return *rf.glyphs[c];
}

// Tries the file as the layer's raster format, then as a font module, then as a font for FreeType,
// and returns the number of faces gained, 0 for failure. A name that is already there, compared in
// upper case, only raises its count and answers 1.
int add_font_file(const std::string& name, const std::string& host) {
  text_init();
  std::string key = name;
  for (auto& ch : key) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  for (AddedFont& a : added())
    if (a.name == key) {
      a.count++;
      return 1;
    }
  std::vector<std::unique_ptr<RasterFace>> faces;
  if (read_raster_file(host, key, faces) || read_font_module(name.c_str(), key, faces)) {
    for (auto& r : faces) rasters().push_back(std::move(r));
    AddedFont a;
    a.name = key;
    a.count = 1;
    added().push_back(a);
    rcache().clear();
    if (g_font_hook) g_font_hook();
    // Moving the pointers out leaves the vector's length as it was, so size() still tells how many
    // faces came.
    return static_cast<int>(faces.size());
  }
  FT_Face f;
  if (!exists(host) || FT_New_Face(g_ft, host.c_str(), 0, &f)) return 0;
  AddedFont a;
  a.name = key;
  a.face = f->family_name ? f->family_name : "";
  a.file = host;
  a.count = 1;
  FT_Done_Face(f);
  added().push_back(a);
  if (g_font_hook) g_font_hook();
  return 1;
}

// Undoes one add. The faces are dropped only with the last one, and all raster faces of that owner
// go together. The cache is emptied before the hook runs, so whoever it tells finds no cached
// RFont that still points to an erased face.
bool remove_font_file(const std::string& name) {
  std::string key = name;
  for (auto& ch : key) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  auto& v = added();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].name == key) {
      if (--v[i].count <= 0) {
        v.erase(v.begin() + static_cast<ptrdiff_t>(i));
        auto& r = rasters();
        r.erase(std::remove_if(r.begin(), r.end(), [&](auto& f) { return f->owner == key; }), r.end());
      }
      rcache().clear();
      if (g_font_hook) g_font_hook();
      return true;
    }
  return false;
}

// Raster entries have an empty face and are left out; raster_faces lists those.
std::vector<std::string> added_faces() {
  std::vector<std::string> out;
  for (auto& a : added())
    if (!a.face.empty()) out.push_back(a.face);
  return out;
}

std::vector<const RasterFace*> raster_faces() {
  std::vector<const RasterFace*> out;
  for (auto& r : rasters()) out.push_back(r.get());
  return out;
}

void set_font_hook(GDIFONTCHANGEHOOK h) { g_font_hook = h; }

}  // namespace gdi
