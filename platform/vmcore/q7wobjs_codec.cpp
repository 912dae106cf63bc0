// The byte forms of the object store (see q7wobjs_codec.h).
#include "q7wobjs_codec.h"

namespace objs {
namespace {

void PutObj(Writer& w, const ObjsObject& o, const Users& users) {
  w.Text(o.name);
  w.Text(users.NameOf(o.creator));
  w.Text(users.NameOf(o.modifier));
  w.Dword(o.created);
  w.Dword(o.modified);
  w.Text(o.comment);
}

bool GetObj(Reader& r, ObjsObject* o, Users& users) {
  o->name = r.Text(kObjsFileNameMax);
  std::string creator = r.Text(kMaxText), modifier = r.Text(kMaxText);
  o->created = r.Dword();
  o->modified = r.Dword();
  o->comment = r.Text(kObjsCommentMax);
  if (!r.ok()) return false;
  o->creator = users.IdOf(creator);
  o->modifier = users.IdOf(modifier);
  return true;
}

constexpr WORD kNone = 0xFFFF;

template <typename T>
WORD IndexOf(const std::vector<T*>& v, const T* p) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == p) return static_cast<WORD>(i);
  return kNone;
}

}  // namespace

void PutCells(Writer& w, const std::vector<ObjsCell>& cells) {
  size_t n = cells.size() < kMaxCells ? cells.size() : kMaxCells;
  w.Dword(static_cast<DWORD>(n));
  for (size_t i = 0; i < n; ++i) {
    const ObjsCell& c = cells[i];
    w.Word(c.row);
    w.Byte(c.sheet);
    w.Byte(c.col);
    w.Word(c.kind);
    w.Text(c.value);
    w.Text(c.format);
  }
}

bool GetCells(Reader& r, std::vector<ObjsCell>* cells) {
  DWORD n = r.Dword();
  constexpr size_t kCellBytes = 10;
  if (!r.ok() || n > kMaxCells || n * kCellBytes > r.left()) return false;
  cells->resize(n);
  for (ObjsCell& c : *cells) {
    c.row = r.Word();
    c.sheet = r.Byte();
    c.col = r.Byte();
    c.kind = r.Word();
    c.value = r.Text(kMaxText);
    c.format = r.Text(kMaxText);
  }
  return r.ok();
}

void PutVersion(Writer& w, const ObjsVersion& v, const Users& users) {
  PutObj(w, v, users);
  w.Word(v.flags);
  w.Byte(v.unread ? 1 : 0);
  PutCells(w, v.cells);
}

bool GetVersion(Reader& r, ObjsVersion* v, Users& users) {
  v->kind = kObjsClassVersion;
  if (!GetObj(r, v, users)) return false;
  v->flags = r.Word();
  v->unread = r.Byte() != 0;
  return GetCells(r, &v->cells);
}

void PutScenario(Writer& w, const ObjsScenario& s, const Users& users) {
  PutObj(w, s, users);
  w.Word(s.index);
  w.Byte(static_cast<BYTE>((s.hidden ? 1 : 0) | (s.protect ? 2 : 0) | (s.unread ? 4 : 0) | (s.modifiedMark ? 8 : 0)));
  w.Word(s.flagBits);
  size_t n = s.references.size() < kMaxReferences ? s.references.size() : kMaxReferences;
  w.Word(static_cast<WORD>(n));
  for (size_t i = 0; i < n; ++i) {
    const ObjsReference& ref = s.references[i];
    w.Text(ref.file);
    w.Text(ref.range);
    w.Text(ref.version);
    w.Text(users.NameOf(ref.creator));
  }
}

bool GetScenario(Reader& r, ObjsScenario* s, Users& users) {
  s->kind = kObjsClassScenario;
  if (!GetObj(r, s, users)) return false;
  s->index = r.Word();
  BYTE marks = r.Byte();
  s->hidden = marks & 1, s->protect = marks & 2, s->unread = marks & 4, s->modifiedMark = marks & 8;
  s->flagBits = r.Word();
  size_t n = r.Count(kMaxReferences, 8);
  s->references.resize(n);
  for (ObjsReference& ref : s->references) {
    ref.file = r.Text(kObjsFileNameMax);
    ref.range = r.Text(kObjsFileNameMax);
    ref.version = r.Text(kObjsFileNameMax);
    std::string creator = r.Text(kMaxText);
    if (!r.ok()) return false;
    ref.creator = users.IdOf(creator);
  }
  return r.ok();
}

std::string SaveFile(const ObjsFile& f, const Users& users) {
  Writer w;
  w.Raw(kFileMagic, sizeof kFileMagic);
  w.Word(kFileFormat);
  w.Dword(f.option);
  w.Word(f.rangeCounter);
  w.Word(f.scenarioCounter);
  w.Word(static_cast<WORD>(f.ranges.size()));
  for (const ObjsRange* g : f.ranges) {
    PutObj(w, *g, users);
    w.Raw(&g->extent, sizeof g->extent);
    w.Byte(static_cast<BYTE>((g->protectedCells ? 1 : 0) | (g->highlighted ? 2 : 0)));
    for (WORD h : g->highlight) w.Word(h);
    w.Word(g->versionCounter);
    PutCells(w, g->unsaved);
    w.Word(static_cast<WORD>(g->versions.size()));
    for (const ObjsVersion* v : g->versions) PutVersion(w, *v, users);
    w.Word(IndexOf(g->versions, g->current));
  }
  w.Word(static_cast<WORD>(f.scenarios.size()));
  for (const ObjsScenario* s : f.scenarios) PutScenario(w, *s, users);
  w.Word(IndexOf(f.scenarios, f.currentScenario));
  return std::move(w.Bytes());
}

void FreeContent(ObjsFile* f) {
  for (ObjsRange* g : f->ranges) {
    for (ObjsVersion* v : g->versions) delete v;
    delete g;
  }
  for (ObjsScenario* s : f->scenarios) delete s;
  f->ranges.clear();
  f->scenarios.clear();
  f->currentScenario = nullptr;
}

bool LoadFile(const void* bytes, size_t size, ObjsFile* f, Users& users) {
  Reader r(bytes, size);
  char magic[sizeof kFileMagic];
  if (!r.Raw(magic, sizeof magic) || std::memcmp(magic, kFileMagic, sizeof magic) != 0) return false;
  if (r.Word() != kFileFormat) return false;
  f->option = r.Dword();
  f->rangeCounter = r.Word();
  f->scenarioCounter = r.Word();
  constexpr size_t kMinObject = 2 * 4 + 4 * 2;
  size_t ranges = r.Count(kMaxRanges, kMinObject);
  for (size_t i = 0; i < ranges && r.ok(); ++i) {
    auto* g = new ObjsRange();
    g->kind = kObjsClassRange;
    g->file = f;
    f->ranges.push_back(g);
    if (!GetObj(r, g, users) || !r.Raw(&g->extent, sizeof g->extent)) return false;
    BYTE marks = r.Byte();
    g->protectedCells = marks & 1, g->highlighted = marks & 2;
    for (WORD& h : g->highlight) h = r.Word();
    g->versionCounter = r.Word();
    if (!GetCells(r, &g->unsaved)) return false;
    size_t versions = r.Count(kMaxVersions, kMinObject);
    for (size_t j = 0; j < versions && r.ok(); ++j) {
      auto* v = new ObjsVersion();
      v->range = g;
      g->versions.push_back(v);
      if (!GetVersion(r, v, users)) return false;
    }
    WORD current = r.Word();
    if (current != kNone && current >= g->versions.size()) return false;
    g->current = current == kNone ? nullptr : g->versions[current];
  }
  size_t scenarios = r.Count(kMaxScenarios, kMinObject);
  for (size_t i = 0; i < scenarios && r.ok(); ++i) {
    auto* s = new ObjsScenario();
    s->file = f;
    f->scenarios.push_back(s);
    if (!GetScenario(r, s, users)) return false;
  }
  WORD current = r.Word();
  if (!r.ok() || r.left() != 0) return false;
  if (current != kNone && current >= f->scenarios.size()) return false;
  f->currentScenario = current == kNone ? nullptr : f->scenarios[current];
  return true;
}

}  // namespace objs
