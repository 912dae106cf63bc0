// Names of drawn objects, found by name on a sheet and inside groups, and
// the chart a graph shows: resolved from its source, counted over the open
// files, built into the graph's picture.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "chartengine.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartset.h"
#include "displayer.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "mbcs.h"
#include "namedobj.h"
#include "objname.h"
#include "openfile.h"
#include "rangedesc.h"

// Gives drawn objects names, finds objects by those names, and resolves which chart a graph object
// shows. A name is formatted into one shared buffer on each request, and the searches compare
// against that buffer as they walk a sheet's objects and its groups. Charts are resolved from a
// source text that may name another open file, and the use count, the macro category, the picture
// build and the source list all rest on that one resolution. The picture build swaps the current
// chart and request for its own while it draws, then puts them back.
const uint16_t kDrawKindText[kKindTextCount] = {3915, 3916, 3917, 3918, 3919, 3920, 3921, 3922, 3923,
                                                3924, 3925, 3926, 0,    3927, 3928, 0,    0,    3929};

namespace {

// Shared by all calls of DrawObjectName, so a result holds only until the next call.
char g_name[kDrawNameBytes];
// 1 only while ChartPictureBuild has its request posted; read through ChartBuildingFlag.
int g_building = 0;
ChartSourceNode* g_sources = nullptr;

// The first value is compared with the whole subKind, the second is tested as a bit. 0x12 does not
// have bit 0x80 set, so the two cases cannot overlap.
constexpr uint8_t kEmbeddedNamed = 0x12;
constexpr uint8_t kEmbeddedNumbered = 0x80;
constexpr int kMapNameOffset = 3, kMapNameBytes = 20;
constexpr int kGroupDepthMax = 64;

// A group whose keep-out flag is set is not searched.
bool GroupSearched(DrawObject* group) { return DrawGroupTailOf(group)->keepNumbers == 0; }

// A subKind past the table or with a 0 entry has no word. DrawObjectName then leaves such an
// object's name empty, and an empty name is never matched.
const char* KindText(uint8_t subKind) {
  if (subKind >= kKindTextCount || kDrawKindText[subKind] == 0) return nullptr;
  return FormatTextById(kDrawKindText[subKind]);
}

// Accepts either case of the letter and reports it in upper case: clearing bit 0x20 turns 's'
// (0x73) into 'S' (0x53).
bool Placeholder(const char* p, char* which) {
  if (p[0] != '%') return false;
  const char c = p[1];
  if (c == 'S' || c == 's' || c == 'U' || c == 'u' || c == 'C' || c == 'c') {
    *which = char(c & ~0x20);
    return true;
  }
  return false;
}


// The source text of a named display object with a zero of its own.
void SourceCopy(const NamedDisplayObject* o, char out[kNamedObjectSourceMax + 1]) {
  // The field may fill all its bytes without a terminator, hence the extra byte in the copy.
  std::memcpy(out, o->source, kNamedObjectSourceMax);
  out[kNamedObjectSourceMax] = '\0';
}

// The file a source text lives in: the open file named between "<<" and
// ">>", else the object's own.
int16_t SourceFile(const NamedDisplayObject* o, bool* named) {
  char file[kNamedObjectSourceMax + 1];
  *named = false;
  if (o->graphType == kGraphNamedChart &&
      ChartSourceFilePart(o->source, kNamedObjectSourceMax, file, sizeof file)) {
    int id = -1;
    // A file part that matches no open file falls through to the owner's file with *named still
    // false, so the source does not count as foreign.
    if (PathFileLookup(file, &id) == 0 && id >= 0) {
      *named = true;
      return int16_t(id);
    }
  }
  return o->ownerFile;
}

// GroupMemberFindByName: the members of a group and of its nested groups;
// a group met again (a damaged list) is not searched twice.
DrawObject* GroupMemberFindByName(const char* name, SheetDisplayRec* record, DrawObject* group,
                                  std::set<const DrawGroupRec*>* seen, int depth) {
  // Bounds the recursion; the top group enters at depth 0.
  if (depth > kGroupDepthMax) return nullptr;
  uint16_t id;
  std::memcpy(&id, &DrawGroupTailOf(group)->groupId, sizeof id);
  const DrawGroupRec* g = DrawObjectFindById(record, id);
  // The set is shared by the whole sheet search, so a group record reached by two paths is walked
  // only the first time.
  if (g == nullptr || !seen->insert(g).second) return nullptr;
  for (DrawObject* m = g->members; m != nullptr; m = m->next) {
    const char* n = DrawObjectName(m);
    // The name has to be compared here, before descending: the recursive call overwrites the
    // shared buffer n points to.
    if (n[0] != '\0' && std::strcmp(n, name) == 0) return m;
    if (m->kind == kDrawGroup && GroupSearched(m)) {
      if (DrawObject* hit = GroupMemberFindByName(name, record, m, seen, depth + 1)) return hit;
    }
  }
  return nullptr;
}

}  // namespace

// Writes at most size - 1 characters plus the terminator and returns the length written, not the
// length wanted. The argument types must follow the placeholders: a string for S, an unsigned for
// U, an int for C.
int NameFormat(char* dest, size_t size, const char* pattern, ...) {
  if (dest == nullptr || size == 0) return 0;
  va_list args;
  va_start(args, pattern);
  size_t n = 0;
  auto put = [&](char c) {
    // One byte is held back for the terminator: with size 4, the third character is the last one
    // stored.
    if (n + 1 < size) dest[n++] = c;
  };
  for (const char* p = pattern; p != nullptr && *p != '\0'; ++p) {
    char which;
    if (Placeholder(p, &which)) {
      ++p;
      if (which == 'S') {
        const char* s = va_arg(args, const char*);
        for (; s != nullptr && *s != '\0'; ++s) put(*s);
      } else if (which == 'U') {
        char digits[8];
        // Numbers are 16 bits wide, so 65537 prints as 1, and the longest text, "65535", fits the
        // digits buffer.
        const unsigned v = va_arg(args, unsigned) & 0xFFFF;
        std::snprintf(digits, sizeof digits, "%u", v);
        for (const char* d = digits; *d != '\0'; ++d) put(*d);
      } else {
        const int v = va_arg(args, int);
        // Clamped to the alphabet: 2 gives 'C', while 27 gives 'Z' and -1 gives 'A'.
        put(char('A' + (v < 0 ? 0 : v > 25 ? 25 : v)));
      }
      continue;
    }
    // A '%' that opens no placeholder is dropped, and the character after it is handled as
    // ordinary text.
    if (*p == '%') continue;
    // A double-byte character is copied whole or not at all.
    if (IsLeadByte(uint8_t(*p)) && p[1] != '\0') {
      if (n + 2 < size) {
        dest[n++] = p[0];
        dest[n++] = p[1];
      }
      ++p;
      continue;
    }
    put(*p);
  }
  va_end(args);
  dest[n] = '\0';
  return int(n);
}

// Returns 0 when the whole text matches and 1 otherwise. Values are stored as they are met, so a
// mismatch further on can leave some outputs already written; use them only after a 0.
int NameParse(const char* text, const char* pattern, ...) {
  if (text == nullptr || pattern == nullptr) return 1;
  va_list args;
  va_start(args, pattern);
  const char* t = text;
  int result = 0;
  // Both texts are walked a character at a time: a trail byte of a
  // multi-byte character is no '%' nor a letter of its own, and two names
  // are the same when their characters are the same after case mapping.
  const char* p = pattern;
  while (*p != '\0' && result == 0) {
    char which;
    if (Placeholder(p, &which)) {
      p += 2;
      uint16_t* out = va_arg(args, uint16_t*);
      if (which == 'U') {
        // At least one digit is required; an empty number is a mismatch.
        if (*t < '0' || *t > '9') {
          result = 1;
          break;
        }
        uint32_t v = 0;
        while (*t >= '0' && *t <= '9') {
          // The check after each digit keeps v at 65535 or less before the next multiplication, so
          // 32 bits cannot overflow. For "70000" v reaches 7000, then 70000, and the parse fails.
          v = v * 10 + uint32_t(*t - '0');
          // A number beyond 16 bits names no object.
          if (v > 0xFFFF) {
            result = 1;
            break;
          }
          ++t;
        }
        if (result == 0 && out != nullptr) *out = uint16_t(v);
      } else if (which == 'C') {
        const MbcsChar c = CharCaseMap(CharReadNext(&t), kCaseUpper);
        if (c < 'A' || c > 'Z') {
          result = 1;
          break;
        }
        // Letters come back zero-based, the inverse of the formatting: 'c' is stored as 2.
        if (out != nullptr) *out = uint16_t(c - 'A');
      } else {
        // A string placeholder cannot be parsed back, so a pattern holding one never matches.
        result = 1;
      }
      continue;
    }
    // Skipped without consuming text, as NameFormat writes nothing for it.
    if (*p == '%') {
      ++p;
      continue;
    }
    const MbcsChar want = CharReadNext(&p);
    if (*t == '\0' || CharCaseMap(CharReadNext(&t), kCaseUpper) != CharCaseMap(want, kCaseUpper)) {
      result = 1;
      break;
    }
  }
  va_end(args);
  // Text left over after the pattern ends is a mismatch, so a mere prefix does not pass.
  if (result == 0 && *t != '\0') result = 1;
  return result;
}

// Yields an empty string, never null, when an object has no name. Copy the result before asking
// for another name.
const char* DrawObjectName(const DrawObject* object) {
  g_name[0] = '\0';
  if (object == nullptr) {
    NameFormat(g_name, sizeof g_name, "%s", KindText(0));
    return g_name;
  }
  uint16_t number;
  std::memcpy(&number, &object->number, sizeof number);
  switch (object->kind) {
    case kDrawEmbedded:
      if (object->subKind == kEmbeddedNamed) {
        NameFormat(g_name, sizeof g_name, "%s", EmbeddedObjectOwnName(object));
        return g_name;
      }
      if (object->subKind & kEmbeddedNumbered) {
        NameFormat(g_name, sizeof g_name, "%s %u", EmbeddedObjectOwnName(object), unsigned(number));
        return g_name;
      }
      break;
    case kDrawChart: {
      const NamedDisplayObject* shows;
      std::memcpy(&shows, &DrawChartTailOf(const_cast<DrawObject*>(object))->shows, sizeof shows);
      // A chart takes the name of what it shows. Showing nothing, it stays unnamed and does not
      // fall back to the kind word and number.
      if (shows != nullptr) NameFormat(g_name, sizeof g_name, "%s", shows->name);
      return g_name;
    }
    case kDrawMap: {
      const char* n = MapObjectName(object);
      // A map without a name of its own gets the kind word and number below.
      if (n != nullptr && n[0] != '\0') {
        NameFormat(g_name, sizeof g_name, "%s", n);
        return g_name;
      }
      break;
    }
    default: break;
  }
  const char* word = KindText(object->subKind);
  if (word != nullptr) NameFormat(g_name, sizeof g_name, "%s %u", word, unsigned(number));
  return g_name;
}

const char* MapObjectName(const DrawObject* object) {
  // A buffer apart from g_name, so DrawObjectName can format from it into g_name.
  static char name[kMapNameBytes + 1];
  if (object == nullptr || object->kind != kDrawMap) return nullptr;
  // The name lies in the bytes that directly follow the DrawObject record, and is given a
  // terminator in the copy.
  const char* tail = reinterpret_cast<const char*>(object + 1) + kMapNameOffset;
  std::memcpy(name, tail, kMapNameBytes);
  name[kMapNameBytes] = '\0';
  return name;
}

// The first match in list order wins, an object before the members of its group. With wantTop a
// hit inside a group returns the outermost group instead of the member. The name passed in must
// not be DrawObjectName's own buffer, which this search rewrites.
DrawObject* DrawObjectFindByName(const char* name, SheetDisplayRec* record, bool searchGroups, bool wantTop) {
  if (name == nullptr || name[0] == '\0' || record == nullptr) return nullptr;
  std::set<const DrawGroupRec*> seen;
  for (DrawObject* o = record->objects; o != nullptr; o = o->next) {
    if (std::strcmp(DrawObjectName(o), name) == 0) return o;
    if (searchGroups && o->kind == kDrawGroup && GroupSearched(o)) {
      if (DrawObject* hit = GroupMemberFindByName(name, record, o, &seen, 0)) return wantTop ? o : hit;
    }
  }
  return nullptr;
}

// Searches the file's sheets in order, last one included, and stops at the first hit. The range is
// filled from the object's anchor cells; without a hit, out is left untouched.
int FileObjectFind(const char* name, int16_t file, RangeDesc* out) {
  if (name == nullptr || name[0] == '\0' || FileLookup(file) == nullptr) return 0;
  const int last = FileLastSheet(file);
  for (int sheet = FileFirstSheet(file); sheet <= last; ++sheet) {
    DrawObject* o = DrawObjectFindByName(name, SheetDisplayRecord(sheet), true, false);
    if (o == nullptr) continue;
    DrawObjectPlacement p;
    std::memcpy(&p, &o->placement, sizeof p);
    if (out != nullptr) {
      RangeDesc r{};
      r.type = kRangeDescType;
      r.start = MakeCellAddr(p.startColumn, unsigned(sheet), p.startRow);
      r.end = MakeCellAddr(p.endColumn, unsigned(sheet), p.endRow);
      *out = r;
    }
    // 0 means not found, so an object numbered 0 is reported as 1.
    return o->number != 0 ? o->number : 1;
  }
  return 0;
}

uint16_t ObjectMacroCategory(const DrawObject* object) {
  if (object == nullptr) return kMacroCategoryObject;
  if (object->kind == kDrawMap) return kMacroCategoryMap;
  if (object->kind == kDrawChart) {
    const NamedDisplayObject* shows;
    std::memcpy(&shows, &DrawChartTailOf(const_cast<DrawObject*>(object))->shows, sizeof shows);
    // A chart whose source does not resolve, or lies in another open file, is treated as a plain
    // object.
    if (shows != nullptr && ObjectLinkTarget(shows) != nullptr && !ChartSourceIsForeign(shows))
      return kMacroCategoryChart;
  }
  return kMacroCategoryObject;
}

// ------------------------------------------------------------ chart sources

int ChartSourceFilePart(const char* source, size_t size, char* file, size_t fileSize) {
  if (source == nullptr || file == nullptr || fileSize == 0) return 0;
  file[0] = '\0';
  if (size < 2 || source[0] != '<' || source[1] != '<') return 0;
  // The first '>' after "<<" must be followed by a second one.
  size_t i = 2;
  while (i < size && source[i] != '\0' && source[i] != '>') ++i;
  // For "<<A>>B" i stops at 3, source[4] is the second '>', and the file part is the one character
  // "A".
  if (i + 1 >= size || source[i] != '>' || source[i + 1] != '>') return 0;
  const size_t n = i - 2;
  // A part too long for the buffer counts as none, with file left empty, rather than being cut to
  // a different name.
  if (n + 1 > fileSize) return 0;
  std::memcpy(file, source + 2, n);
  file[n] = '\0';
  return 1;
}

// The current chart is the head of the owner file's chart list; a named chart is looked up by the
// whole source text in the file that text points to. Other graph types give null.
ChartSettings* ObjectLinkTarget(const NamedDisplayObject* object) {
  if (object == nullptr) return nullptr;
  if (object->graphType == kGraphCurrentChart) return static_cast<ChartSettings*>(FileGetChartList(object->ownerFile));
  if (object->graphType != kGraphNamedChart) return nullptr;
  char text[kNamedObjectSourceMax + 1];
  SourceCopy(object, text);
  bool named = false;
  const int16_t file = SourceFile(object, &named);
  ChartSettings* chart = nullptr;
  return NamedChartFindIn(file, text, &chart) == 0 ? chart : nullptr;
}

int ChartSourceFirstSheet(const NamedDisplayObject* object) {
  if (object == nullptr) return -1;
  bool named = false;
  return FileFirstSheet(SourceFile(object, &named));
}

int ChartSourceIsForeign(const NamedDisplayObject* object) {
  if (object == nullptr || object->graphType != kGraphNamedChart) return 0;
  bool named = false;
  const int16_t file = SourceFile(object, &named);
  // Naming the owner's own file in the source does not make it foreign.
  return named && file != object->ownerFile ? 1 : 0;
}

int ChartUseCountIn(const ChartSettings* chart, const FormatSet* const* sets, int count) {
  if (chart == nullptr) return 0;
  int uses = 0;
  for (int i = 0; i < count; ++i) {
    const FormatSet* set = sets[i];
    if (set == nullptr) continue;
    int guard = 0;
    // The ring closes on the node inside the set itself, which is no object. The guard ends the
    // walk if the links never come back to it.
    for (const FmtRingNode* n = set->ring.next; n != nullptr && n != &set->ring && guard < 0x10000;
         n = n->next, ++guard) {
      // The cast relies on the ring node standing at the very start of NamedDisplayObject.
      const auto* o = reinterpret_cast<const NamedDisplayObject*>(n);
      if (ObjectLinkTarget(o) == chart) ++uses;
    }
  }
  return uses;
}

int ChartUseCount(const ChartSettings* chart) {
  // Each open file once, through its own format set.
  std::vector<const FormatSet*> sets;
  for (int16_t file = FileNextId(-1); file >= 0; file = FileNextId(file)) sets.push_back(FileFormatSet(file));
  return ChartUseCountIn(chart, sets.data(), int(sets.size()));
}

int ChartBuildingFlag() { return g_building; }

void ChartPictureBuild(NamedDisplayObject* object, GraphElement* graph) {
  ChartSettings* chart = ObjectLinkTarget(object);
  if (chart == nullptr || graph == nullptr) return;
  // Both are allocated before either is checked, so one failure path can release whichever
  // succeeded.
  ChartDrawRequest* request = new (std::nothrow) ChartDrawRequest{};
  ChartOutputArea* area = new (std::nothrow) ChartOutputArea{};
  if (request == nullptr || area == nullptr) {
    delete request;
    delete area;
    return;
  }
  ChartSettings* keepChart = CurrentChartRecord;
  ChartDrawRequest* keepRequest = ChartCurrentRequest();
  CurrentChartRecord = chart;
  // Corners are inclusive: a width of 640 gives 639. Without a device size the area runs to 4095.
  area->x1 = int16_t(graph->deviceWidth > 0 ? graph->deviceWidth - 1 : 4095);
  area->y1 = int16_t(graph->deviceHeight > 0 ? graph->deviceHeight - 1 : 4095);
  area->display = graph;
  area->kind = 1;
  request->settings = chart;
  request->output = area;
  g_building = 1;
  if (ChartDrawRequestPost(request) == 0) {
    ChartWindowUpdate();
    // The old picture is released only after the post has succeeded, so a failed build leaves the
    // graph as it was.
    if (graph->picture != nullptr) ChartPictureFree(static_cast<uint8_t*>(graph->picture));
    graph->picture = request->picture;
    graph->pictureBuilt = request->picture != nullptr ? 1 : 0;
    // The graph holds the picture from here on, so the request gives up its pointer before it is
    // deleted.
    request->picture = nullptr;
  }
  g_building = 0;
  delete area;
  delete request;
  // Drawing used the global chart and request; both go back to the caller's, and the request just
  // deleted does not stay current.
  CurrentChartRecord = keepChart;
  ChartCurrentRequestSet(keepRequest);
}

// ------------------------------------------------------------ the side files' chart list

ChartSourceNode* ChartSourceListHead() { return g_sources; }

void ChartSourceListClear() {
  while (g_sources != nullptr) {
    ChartSourceNode* next = g_sources->next;
    delete g_sources;
    g_sources = next;
  }
}

// Returns 0 when the object's chart is in the list, whether added now or found there, and 1 when
// it cannot be resolved or memory runs out.
int ChartSourceLevelAdd(const NamedDisplayObject* object) {
  if (object == nullptr) return 1;
  if (g_sources == nullptr) {
    // The head node stands for the current chart and is created before anything else, even if the
    // object then fails to resolve.
    g_sources = new (std::nothrow) ChartSourceNode{CurrentFile(), kChartIndexDefault, nullptr};
    if (g_sources == nullptr) return 1;
  }
  if (object->graphType == kGraphCurrentChart) {
    // A current chart adds no node; it only points the head at its file.
    g_sources->file = object->ownerFile;
    g_sources->index = kChartIndexDefault;
    return 0;
  }
  const ChartSettings* chart = ObjectLinkTarget(object);
  if (chart == nullptr) return 1;
  const uint8_t index = chart->index;
  // Insertion starts behind the head, which stays first whatever its index; the rest run in rising
  // order. Adding 3 to 1, 4 stops at the link to 4 and puts the new node there.
  ChartSourceNode** at = &g_sources->next;
  for (ChartSourceNode* n = g_sources; n != nullptr; n = n->next)
    if (n->index == index) return 0;
  while (*at != nullptr && (*at)->index < index) at = &(*at)->next;
  bool named = false;
  ChartSourceNode* node = new (std::nothrow) ChartSourceNode{SourceFile(object, &named), index, *at};
  if (node == nullptr) return 1;
  *at = node;
  return 0;
}
