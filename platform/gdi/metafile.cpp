// Metafiles: recording in Windows' record format (METAHEADER, records of
// DWORD size in words, WORD function, parameters in Windows' order, META_EOF)
// and playback. Metafile bytes from outside are checked record by record
// before anything is played.
#include <win/dos.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "gdi_internal.h"

namespace gdi {

// Turns drawing calls on a metafile DC into a stream of words, wraps that stream with a header on
// closing, and plays stored streams back as GDI calls. The recorder hangs off the DC; a set of
// recording DCs lets deleted objects and changed palettes reach every open recording. Objects
// travel as slot numbers, so recorder and player must fill and free slots in the same order. Bytes
// from a file, a memory block or a caller pass one checker before they become a metafile object,
// and playback walks a copy of them record by record.
struct MetaRecorder {
  std::vector<uint16_t> words;  // records only; the header is made at the close
  std::vector<HGDIOBJ> objs;    // handle table of the recording; 0 = free slot
  // The largest size objs has reached. It goes into the header, and playback sizes its handle
  // table from it.
  size_t max_objects = 0;
  // The longest record in words, counting its own three words of size and function.
  DWORD max_record = 0;
  std::string file;
  bool disk = false;
};
// Defined here because MetaRecorder is only declared in the header, and delete needs the complete
// type to run its destructor.
void MetaRecorderDelete::operator()(MetaRecorder* m) const { delete m; }

namespace {

// Holds handles, not pointers, so users look each one up again with dc_of and pass over any that
// no longer names a DC.
std::set<HDC>& recorders() {
  static std::set<HDC> s;
  return s;
}

// The size counts the record's own three leading words: one parameter gives size 4, and META_EOF
// with none gives 3. The low word of the size goes first.
void put_record(MetaRecorder& m, WORD func, const uint16_t* p, size_t n) {
  DWORD size = static_cast<DWORD>(3 + n);
  m.words.push_back(static_cast<uint16_t>(size & 0xFFFF));
  m.words.push_back(static_cast<uint16_t>(size >> 16));
  m.words.push_back(func);
  m.words.insert(m.words.end(), p, p + n);
  m.max_record = std::max(m.max_record, size);
}

// Packs bytes low byte first, and an odd last byte gets a zero high byte: "ABC" becomes 0x4241,
// 0x0043. Readers therefore need the byte count from elsewhere in the record.
void push_bytes(std::vector<uint16_t>& w, const void* data, size_t n) {
  auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; i += 2) w.push_back(static_cast<uint16_t>(b[i] | (i + 1 < n ? b[i + 1] << 8 : 0)));
}

// A region in the metafile region layout: header, bounding box, then scans
// of (count, top, bottom, left/right pairs, count).
std::vector<uint16_t> region_words(const rgn::Region& r) {
  struct Scan { int top, bottom; std::vector<std::pair<int, int>> xs; };
  std::vector<Scan> scans;
  for (const rgn::Box& b : r.boxes()) {
    // A new scan starts when the top changes, so this relies on boxes with the same top standing
    // next to each other in the region's list.
    if (scans.empty() || scans.back().top != b.top) scans.push_back({b.top, b.bottom, {}});
    scans.back().xs.emplace_back(b.left, b.right);
  }
  std::vector<uint16_t> body;
  size_t max_scan = 0;
  for (auto& s : scans) {
    // The count is of x values, not of pairs, and is repeated after them. A scan with one box
    // takes six words: 2, top, bottom, left, right, 2.
    body.push_back(static_cast<uint16_t>(s.xs.size() * 2));
    body.push_back(static_cast<uint16_t>(s.top));
    body.push_back(static_cast<uint16_t>(s.bottom));
    for (auto& [l, rr] : s.xs) body.push_back(static_cast<uint16_t>(l)), body.push_back(static_cast<uint16_t>(rr));
    body.push_back(static_cast<uint16_t>(s.xs.size() * 2));
    max_scan = std::max(max_scan, s.xs.size() * 2);
  }
  rgn::Box bb = r.bounds();
  // In bytes: the 11 header words are 22 bytes. A region of one box has a six-word body, so 22 +
  // 12 = 34.
  size_t region_size = 22 + body.size() * 2;
  std::vector<uint16_t> w{0, 6, 0, 0, static_cast<uint16_t>(region_size), static_cast<uint16_t>(scans.size()),
                          static_cast<uint16_t>(max_scan), static_cast<uint16_t>(bb.left), static_cast<uint16_t>(bb.top),
                          static_cast<uint16_t>(bb.right), static_cast<uint16_t>(bb.bottom)};
  w.insert(w.end(), body.begin(), body.end());
  return w;
}

// Programs name files by DOS paths; tests and tools may give host paths,
// which begin with '/'.
std::string host_path(const char* file) {
  char host[1024];
  if (!file || !*file) return {};
  if (file[0] == '/') return file;
  // A path that cannot be converted is returned unchanged, and the later open decides whether it
  // is usable.
  if (DosPathToHost(file, host, sizeof host) == 0) return host;
  return file;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  out.clear();
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    // The limit is tested after each block is added, so the buffer can pass 64 MiB by up to one
    // block before reading stops.
    if (out.size() > (64u << 20)) break;  // no metafile is this large
  }
  std::fclose(f);
  return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs first so that the file is closed even after a short write. Its result counts too,
  // since buffered data may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Checks the header and every record; the bytes may carry a placeable
// header (22 bytes, key 0x9AC6CDD7) in front, which is dropped.
bool sound_metafile(const uint8_t* p, size_t size, std::vector<uint8_t>& out) {
  if (size >= 22 && rd32(p) == 0x9AC6CDD7u) p += 22, size -= 22;
  if (size < 18) return false;
  WORD type = rd16(p), hsize = rd16(p + 2), ver = rd16(p + 4);
  // The header must be exactly 9 words. Type 1 is a memory metafile and type 2 a disk one.
  if ((type != 1 && type != 2) || hsize != 9 || (ver != 0x300 && ver != 0x100)) return false;
  size_t at = 18;
  while (at + 6 <= size) {
    uint32_t rs = rd32(p + at);
    // Dividing the remaining bytes avoids an overflow that doubling rs could cause. With 24 bytes
    // in all and at = 18, (24 - 18) / 2 = 3, so only a bare three-word record fits. The lower
    // bound of 3 also guarantees that the walk advances.
    if (rs < 3 || rs > (size - at) / 2) return false;
    WORD fn = rd16(p + at + 4);
    at += static_cast<size_t>(rs) * 2;
    if (fn == META_EOF) break;
  }
  if (at > size) return false;
  // Only the checked part is kept; whatever follows the end record is dropped.
  out.assign(p, p + at);
  // The header's size is made to agree with what was checked.
  uint32_t words = static_cast<uint32_t>(at / 2);
  // Bytes 6 to 9 hold the total size in words, low byte first. For 24 checked bytes that is 12,
  // stored as 12, 0, 0, 0.
  out[6] = words & 255, out[7] = (words >> 8) & 255, out[8] = (words >> 16) & 255, out[9] = words >> 24;
  return true;
}

// Takes over the bytes and puts them in the object table unchecked. Callers must pass at least a
// full 18-byte header, because walk and CopyMetaFile read header fields without testing the
// length.
HMETAFILE make_metafile(std::vector<uint8_t> bytes) {
  auto m = std::make_unique<MetaFile>();
  m->bytes = std::move(bytes);
  return add(std::move(m));
}

}  // namespace

bool is_meta(Dc& d) { return d.dk == DcKind::Meta && d.meta; }

void meta_record(Dc& d, WORD func, std::initializer_list<int> params) {
  if (!d.meta) return;
  std::vector<uint16_t> w;
  // Each value is cut to 16 bits, so callers split a DWORD into its low and high words themselves,
  // low word first.
  for (int v : params) w.push_back(static_cast<uint16_t>(v));
  put_record(*d.meta, func, w.data(), w.size());
}

void meta_record_words(Dc& d, WORD func, const std::vector<uint16_t>& words) {
  if (d.meta) put_record(*d.meta, func, words.data(), words.size());
}

// Returns the slot of an object, writing its create record first if this recording does not hold
// it yet. d.meta must be set, as it is used here without a test.
int meta_object(Dc& d, HGDIOBJ h) {
  MetaRecorder& m = *d.meta;
  // An object already in the table keeps its slot, so selecting one pen ten times records its
  // creation once.
  for (size_t i = 0; i < m.objs.size(); ++i)
    if (m.objs[i] == h) return static_cast<int>(i);
  Obj* o = get(h);
  if (!o) return 0;
  std::vector<uint16_t> w;
  WORD func;
  switch (o->kind) {
    case Kind::Pen:
      func = META_CREATEPENINDIRECT;
      push_bytes(w, &static_cast<Pen*>(o)->lp, sizeof(LOGPEN));
      break;
    case Kind::Brush: {
      auto* b = static_cast<Brush*>(o);
      if (b->lb.lbStyle == BS_PATTERN || b->lb.lbStyle == BS_DIBPATTERN) {
        func = META_DIBCREATEPATTERNBRUSH;
        std::vector<uint8_t> dib = b->dib;
        // Without a kept DIB the realised 8x8 pattern is encoded as one, with 1 bit per pixel for
        // mono patterns and 24 otherwise.
        if (dib.empty()) {
          std::vector<uint32_t> px(64);
          for (int i = 0; i < 64; ++i) px[static_cast<size_t>(i)] = b->mono ? (b->pat[static_cast<size_t>(i)] ? 0xFFFFFF : 0) : to_px(b->pat[static_cast<size_t>(i)]);
          dib = dib_encode(px, 8, 8, b->mono ? 1 : 24);
        }
        w.push_back(static_cast<uint16_t>(b->lb.lbStyle == BS_DIBPATTERN ? BS_DIBPATTERN : BS_PATTERN));
        // For a DIB pattern lbColor carries the colour usage, which playback reads back from the
        // second word to learn the size of the colour table entries.
        w.push_back(static_cast<uint16_t>(b->lb.lbStyle == BS_DIBPATTERN ? b->lb.lbColor : DWORD(DIB_RGB_COLORS)));
        push_bytes(w, dib.data(), dib.size());
      } else {
        func = META_CREATEBRUSHINDIRECT;
        push_bytes(w, &b->lb, sizeof(LOGBRUSH));
      }
      break;
    }
    case Kind::Font:
      func = META_CREATEFONTINDIRECT;
      push_bytes(w, &static_cast<Font*>(o)->lf, sizeof(LOGFONT));
      break;
    case Kind::Palette: {
      func = META_CREATEPALETTE;
      auto* p = static_cast<Palette*>(o);
      // The words follow LOGPALETTE, version and entry count and then the entries, so playback can
      // copy them straight into one.
      w.push_back(0x300);
      w.push_back(static_cast<uint16_t>(p->e.size()));
      push_bytes(w, p->e.data(), p->e.size() * sizeof(PALETTEENTRY));
      break;
    }
    case Kind::Region:
      func = META_CREATEREGION;
      w = region_words(static_cast<Region*>(o)->r);
      break;
    default:
      return 0;
  }
  put_record(m, func, w.data(), w.size());
  // The lowest free slot must be taken, because store() does the same on playback. With slots {a,
  // 0, c} the next object gets 1 on both sides; any other choice would make later records name the
  // wrong object.
  size_t slot = std::find(m.objs.begin(), m.objs.end(), HGDIOBJ(0)) - m.objs.begin();
  if (slot == m.objs.size()) m.objs.push_back(h);
  else m.objs[slot] = h;
  // Freed slots stay in the vector as zeros, so its size is the highest number of slots needed at
  // one time.
  m.max_objects = std::max(m.max_objects, m.objs.size());
  return static_cast<int>(slot);
}

void meta_select(Dc& d, HGDIOBJ h) {
  if (!d.meta) return;
  Obj* o = get(h);
  if (!o) {
    if (!h) meta_record(d, META_SELECTCLIPREGION, {0});
    return;
  }
  int i = meta_object(d, h);
  // Regions and palettes have select records of their own; pens, brushes and fonts share
  // META_SELECTOBJECT.
  WORD func = o->kind == Kind::Region ? META_SELECTCLIPREGION : o->kind == Kind::Palette ? META_SELECTPALETTE : META_SELECTOBJECT;
  meta_record(d, func, {i});
}

// Tells every open recording that a handle is going away. Without this, a new object that received
// the same handle value would be taken for the old one in meta_object.
void meta_deleted(HGDIOBJ h) {
  for (HDC dc : recorders()) {
    Dc* d = dc_of(dc);
    if (!d || !d->meta) continue;
    auto& objs = d->meta->objs;
    for (size_t i = 0; i < objs.size(); ++i)
      if (objs[i] == h) {
        // The delete record is written at the moment the slot is freed, so the player's slot
        // becomes free at the same point in the stream and can be reused by the next create
        // record.
        meta_record(*d, META_DELETEOBJECT, {static_cast<int>(i)});
        objs[i] = 0;
      }
  }
}

void meta_palette(HPALETTE pal, WORD func, const std::vector<uint16_t>& words) {
  for (HDC dc : recorders()) {
    Dc* d = dc_of(dc);
    // Only recordings that have this palette selected now take the record, because it names no
    // palette: playback applies it to whichever one is selected in its DC.
    if (d && d->meta && d->s.pal == pal) meta_record_words(*d, func, words);
  }
}

// Records a blit. Without a source it becomes a pattern blit; otherwise the source pixels are
// copied now, so later changes to the source DC do not affect the recording.
void meta_blt(Dc& d, int x, int y, int w, int h, Dc* src, int sx, int sy, int sw, int sh, DWORD rop, bool stretch) {
  if (!src) {
    // Parameters run backwards after the operation code: height, width, y, x. Playback reads x
    // from p[5] and y from p[4] accordingly.
    meta_record(d, META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    return;
  }
  // The source part travels as a DIB of its own; the source origin is then 0,0.
  Canvas c;
  int ox, oy;
  if (!canvas_of(*src, c, ox, oy)) return;
  rgn::Box b = lrect_to_dbox(src->s, sx, sy, sx + sw, sy + sh);
  int bw = b.right - b.left, bh = b.bottom - b.top;
  // Empty and mirrored source boxes record nothing, nor do those above 2^24 pixels; 4096 by 4096
  // is exactly the limit and still passes.
  if (bw <= 0 || bh <= 0 || static_cast<long>(bw) * bh > (1L << 24)) return;
  std::vector<uint32_t> px(static_cast<size_t>(bw) * bh, 0);
  for (int yy = 0; yy < bh; ++yy)
    for (int xx = 0; xx < bw; ++xx) {
      int X = b.left + xx + ox, Y = b.top + yy + oy;
      // Parts of the source box outside the source canvas keep the initial 0, which is black.
      if (X >= 0 && Y >= 0 && X < c.w && Y < c.h) px[static_cast<size_t>(yy) * bw + xx] = c.px[static_cast<ptrdiff_t>(Y) * c.stride + X] & 0xFFFFFF;
    }
  std::vector<uint8_t> dib = dib_encode(px, bw, bh, c.mono ? 1 : 24);
  std::vector<uint16_t> words{static_cast<uint16_t>(rop & 0xFFFF), static_cast<uint16_t>(rop >> 16)};
  if (stretch) {
    // The stretching form carries the source size as well, which moves the DIB to parameter word
    // 10; in the plain form below it starts at word 8.
    for (int v : {bh, bw, 0, 0, h, w, y, x}) words.push_back(static_cast<uint16_t>(v));
  } else {
    for (int v : {0, 0, h, w, y, x}) words.push_back(static_cast<uint16_t>(v));
  }
  push_bytes(words, dib.data(), dib.size());
  meta_record_words(d, stretch ? META_DIBSTRETCHBLT : META_DIBBITBLT, words);
}

void meta_text(Dc& d, int x, int y, UINT opts, const RECT* r, const char* s, int n, const int16_t* dx, bool ext) {
  std::vector<uint16_t> w;
  if (!ext) {
    // Layout is count, padded string, y, x. For three characters the string takes two words, so y
    // is word 3 and x word 4, where playback finds them by rounding the count up.
    w.push_back(static_cast<uint16_t>(n));
    push_bytes(w, s, static_cast<size_t>(n));
    w.push_back(static_cast<uint16_t>(y));
    w.push_back(static_cast<uint16_t>(x));
    meta_record_words(d, META_TEXTOUT, w);
    return;
  }
  w = {static_cast<uint16_t>(y), static_cast<uint16_t>(x), static_cast<uint16_t>(n), static_cast<uint16_t>(opts)};
  // Playback expects a rectangle only under these two options, so one given without them is left
  // out.
  if (r && (opts & (ETO_OPAQUE | ETO_CLIPPED)))
    for (int v : {int(r->left), int(r->top), int(r->right), int(r->bottom)}) w.push_back(static_cast<uint16_t>(v));
  push_bytes(w, s, static_cast<size_t>(n));
  // No flag marks the spacing array; playback infers it from n further words being left in the
  // record.
  if (dx)
    for (int i = 0; i < n; ++i) w.push_back(static_cast<uint16_t>(dx[i]));
  meta_record_words(d, META_EXTTEXTOUT, w);
}

}  // namespace gdi

using namespace gdi;

// Starts a recording. For a disk metafile, opening the file here also empties an existing one,
// while the records stay in memory until CloseMetaFile writes them.
WINLAYER_API HDC CreateMetaFile(LPCSTR file) {
  HDC h = new_dc(DcKind::Meta);
  Dc* d = dc_of(h);
  if (!d) return 0;
  d->meta.reset(new MetaRecorder);
  if (file) {
    d->meta->file = host_path(file);
    d->meta->disk = true;
    FILE* f = std::fopen(d->meta->file.c_str(), "wb");  // the file must be creatable now
    if (!f) {
      // The DC is already in the object table but not yet among the recorders, so destroying it is
      // all the cleanup needed.
      destroy(h);
      return 0;
    }
    std::fclose(f);
  }
  recorders().insert(h);
  return h;
}

// Ends the recording and turns it into a metafile. The DC is destroyed even when writing the disk
// file fails, in which case the result is 0 and the recording is lost.
WINLAYER_API HMETAFILE CloseMetaFile(HDC dc) {
  Dc* d = dc_of(dc);
  if (!d || !is_meta(*d)) return 0;
  MetaRecorder& m = *d->meta;
  // The end record must be added before the sizes are taken. A recording with no drawing then has
  // 18 + 6 = 24 bytes, a total of 12 words and a longest record of 3.
  put_record(m, META_EOF, nullptr, 0);
  std::vector<uint8_t> bytes(18 + m.words.size() * 2);
  uint32_t total = static_cast<uint32_t>(bytes.size() / 2);
  METAHEADER hd{static_cast<WORD>(m.disk ? 2 : 1), 9, 0x300, total, static_cast<WORD>(m.max_objects), m.max_record, 0};
  std::memcpy(bytes.data(), &hd, 18);
  for (size_t i = 0; i < m.words.size(); ++i) bytes[18 + 2 * i] = m.words[i] & 255, bytes[19 + 2 * i] = m.words[i] >> 8;
  bool ok = !m.disk || write_file(m.file, bytes);
  // The handle leaves the set before the DC is destroyed, so no later object or palette change is
  // sent to it.
  recorders().erase(dc);
  // The objects the recording used are the caller's: only our counts go.
  for (HGDIOBJ o : {d->s.pen, d->s.brush, d->s.font, d->s.pal})
    if (Obj* ob = get(o); ob && ob->selected > 0) ob->selected--;
  // States kept by SaveDC hold selections of their own, so their counts are released as well.
  for (auto& st : d->saved)
    for (HGDIOBJ o : {st.pen, st.brush, st.font, st.pal})
      if (Obj* ob = get(o); ob && ob->selected > 0) ob->selected--;
  destroy(dc);
  return ok ? make_metafile(std::move(bytes)) : 0;
}

WINLAYER_API BOOL DeleteMetaFile(HMETAFILE mf) {
  if (!metafile_of(mf)) return FALSE;
  destroy(mf);
  return TRUE;
}

// Returns the full size even when max is smaller and less was copied; a null out makes it a plain
// size query.
WINLAYER_API size_t GdiGetMetaFileBytes(HMETAFILE mf, void* out, size_t max) {
  MetaFile* m = metafile_of(mf);
  if (!m) return 0;
  if (out) std::memcpy(out, m->bytes.data(), std::min(max, m->bytes.size()));
  return m->bytes.size();
}

WINLAYER_API HMETAFILE GdiMetaFileFromBytes(const void* data, size_t size) {
  std::vector<uint8_t> b;
  if (!data || !sound_metafile(static_cast<const uint8_t*>(data), size, b)) return 0;
  return make_metafile(std::move(b));
}

WINLAYER_API HGLOBAL GetMetaFileBits(HMETAFILE mf) {
  MetaFile* m = metafile_of(mf);
  if (!m) return 0;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(m->bytes.size()));
  void* p = g ? GlobalLock(g) : nullptr;
  if (!p) return 0;
  // The copy must come before destroy below, which frees the bytes m points to.
  std::memcpy(p, m->bytes.data(), m->bytes.size());
  GlobalUnlock(g);
  destroy(mf);  // the handle passes to the memory block, as in Windows
  return g;
}

WINLAYER_API HMETAFILE SetMetaFileBits(HGLOBAL bits) {
  void* p = GlobalLock(bits);
  if (!p) return 0;
  // The block may be larger than the metafile in it; sound_metafile cuts off what follows the end
  // record.
  HMETAFILE mf = GdiMetaFileFromBytes(p, GlobalSize(bits));
  GlobalUnlock(bits);
  // If the bytes are refused, the block is not freed and stays with the caller.
  if (mf) GlobalFree(bits);  // the block became the metafile
  return mf;
}

WINLAYER_API HMETAFILE GetMetaFile(LPCSTR file) {
  if (!file) return 0;
  std::vector<uint8_t> b;
  if (!read_file(host_path(file), b)) return 0;
  return GdiMetaFileFromBytes(b.data(), b.size());
}

WINLAYER_API HMETAFILE CopyMetaFile(HMETAFILE mf, LPCSTR file) {
  MetaFile* m = metafile_of(mf);
  if (!m) return 0;
  // Works on a copy, so the type change below leaves the source metafile as it was.
  std::vector<uint8_t> b = m->bytes;
  if (file) {
    // The low byte of the header's type: 2 for disk, 1 for memory. The returned handle owns its
    // own bytes in both cases.
    b[0] = 2;
    if (!write_file(host_path(file), b)) return 0;
  } else {
    b[0] = 1;
  }
  return make_metafile(std::move(b));
}

// ---------------------------------------------------------------- playback

namespace {
// Reads a record's parameter words, n of them. Indexes past the end give 0, so a short record
// plays with zero arguments instead of reading beyond its storage.
struct Params {
  const METARECORD* r;
  size_t n;
  // Signed, for coordinates and modes: 0xFFFF reads as -1. Counts, flags and sizes go through u(),
  // where it is 65535.
  int16_t operator[](size_t i) const { return i < n ? static_cast<int16_t>(r->rdParm[i]) : int16_t(0); }
  uint16_t u(size_t i) const { return i < n ? r->rdParm[i] : uint16_t(0); }
  DWORD dw(size_t i) const { return u(i) | (DWORD(u(i + 1)) << 16); }
  // Unlike the other readers this one checks no bounds; compare with bytes_left or n before using
  // the pointer.
  const uint8_t* bytes(size_t i) const { return reinterpret_cast<const uint8_t*>(r->rdParm) + i * 2; }
  size_t bytes_left(size_t i) const { return i < n ? (n - i) * 2 : 0; }
};

// Takes ownership of h and puts it in the first empty slot, mirroring how meta_object numbers
// objects while recording.
void store(HANDLETABLE* t, UINT objects, HGDIOBJ h) {
  for (UINT i = 0; i < objects; ++i)
    if (!t->objectHandle[i]) {
      t->objectHandle[i] = h;
      return;
    }
  DeleteObject(h);  // no room: the record's object is dropped
}

// Gives 0 for an index outside the table as well as for an empty slot, so callers test one value.
HGDIOBJ obj_at(HANDLETABLE* t, UINT objects, int i) {
  return (i >= 0 && static_cast<UINT>(i) < objects) ? t->objectHandle[i] : HGDIOBJ(0);
}

rgn::Region region_from_words(const Params& p) {
  // Header of 11 words, then scans.
  std::vector<rgn::Box> boxes;
  size_t scans = p.u(5), at = 11;
  for (size_t s = 0; s < scans && at + 3 <= p.n; ++s) {
    size_t cnt = p.u(at);
    int top = p[at + 1], bottom = p[at + 2];
    // An odd count or a scan running past the record ends the reading; the boxes gathered so far
    // still make the region. The 3 + cnt + 1 words are count, top, bottom, the x values and the
    // repeated count.
    if (cnt % 2 || at + 3 + cnt + 1 > p.n) break;
    for (size_t k = 0; k < cnt; k += 2) boxes.push_back(rgn::Box{p[at + 3 + k], top, p[at + 4 + k], bottom});
    at += 3 + cnt + 1;
  }
  return rgn::Region::FromBoxes(boxes);
}

// Checks that a DIB inside a record is complete and draws it. The default arguments suit the two
// DIB blit records; META_STRETCHDIB passes its own source direction and colour usage.
void play_dib(HDC dc, const Params& p, size_t dib_at, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD rop,
              bool src_top_down = true, UINT usage = DIB_RGB_COLORS) {
  const uint8_t* dib = p.bytes(dib_at);
  size_t avail = p.bytes_left(dib_at);
  int dw, dh, bpp;
  DWORD comp;
  size_t hs, ncol;
  bool core;
  if (!dib_header(dib, avail, dw, dh, bpp, comp, hs, ncol, core)) return;
  // A colour table entry takes 2 bytes as a palette index, 3 in the old core header and 4
  // otherwise. A 40-byte header with 256 RGB colours puts the bits at 40 + 256 * 4 = 1064.
  size_t off = hs + ncol * (usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4));
  if (off > avail) return;
  // Uncompressed bits have a size that follows from the dimensions; compressed ones are given
  // whatever the record has left.
  size_t need = comp == BI_RGB ? dib_stride(dw, bpp) * static_cast<size_t>(std::abs(dh)) : avail - off;
  if (need > avail - off) return;
  // The record's source y counts from the top of the picture.
  int sy_bottom = src_top_down ? std::abs(dh) - (sy + sh) : sy;
  StretchDIBits(dc, x, y, w, h, sx, sy_bottom, sw, sh, dib + off, reinterpret_cast<const BITMAPINFO*>(dib), usage, rop);
}
}  // namespace

// Plays one record. Arguments are stored last to first, so the highest index is usually the first
// argument of the call. rdSize is taken at its word, so the caller must supply storage for that
// many words.
WINLAYER_API void PlayMetaFileRecord(HDC dc, HANDLETABLE* t, METARECORD* rec, UINT objects) {
  if (!dc_of(dc) || !rec || rec->rdSize < 3) return;
  // rdSize counts the size and function words too, so three are taken off to get the number of
  // parameters.
  Params p{rec, static_cast<size_t>(rec->rdSize - 3)};
  switch (rec->rdFunction) {
    case META_SETBKCOLOR: SetBkColor(dc, p.dw(0)); break;
    case META_SETBKMODE: SetBkMode(dc, p[0]); break;
    case META_SETMAPMODE: SetMapMode(dc, p[0]); break;
    case META_SETROP2: SetROP2(dc, p[0]); break;
    case META_SETPOLYFILLMODE: SetPolyFillMode(dc, p[0]); break;
    case META_SETSTRETCHBLTMODE: SetStretchBltMode(dc, p[0]); break;
    case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(dc, p[0]); break;
    case META_SETTEXTCOLOR: SetTextColor(dc, p.dw(0)); break;
    case META_SETTEXTJUSTIFICATION: SetTextJustification(dc, p[1], p[0]); break;
    case META_SETWINDOWORG: SetWindowOrg(dc, p[1], p[0]); break;
    case META_SETWINDOWEXT: SetWindowExt(dc, p[1], p[0]); break;
    case META_SETVIEWPORTORG: SetViewportOrg(dc, p[1], p[0]); break;
    case META_SETVIEWPORTEXT: SetViewportExt(dc, p[1], p[0]); break;
    case META_OFFSETWINDOWORG: OffsetWindowOrg(dc, p[1], p[0]); break;
    case META_OFFSETVIEWPORTORG: OffsetViewportOrg(dc, p[1], p[0]); break;
    case META_SCALEWINDOWEXT: ScaleWindowExt(dc, p[3], p[2], p[1], p[0]); break;
    case META_SCALEVIEWPORTEXT: ScaleViewportExt(dc, p[3], p[2], p[1], p[0]); break;
    case META_LINETO: LineTo(dc, p[1], p[0]); break;
    case META_MOVETO: MoveTo(dc, p[1], p[0]); break;
    case META_EXCLUDECLIPRECT: ExcludeClipRect(dc, p[3], p[2], p[1], p[0]); break;
    case META_INTERSECTCLIPRECT: IntersectClipRect(dc, p[3], p[2], p[1], p[0]); break;
    case META_ARC: Arc(dc, p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]); break;
    case META_PIE: Pie(dc, p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]); break;
    case META_CHORD: Chord(dc, p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]); break;
    case META_ELLIPSE: Ellipse(dc, p[3], p[2], p[1], p[0]); break;
    case META_RECTANGLE: Rectangle(dc, p[3], p[2], p[1], p[0]); break;
    case META_ROUNDRECT: RoundRect(dc, p[5], p[4], p[3], p[2], p[1], p[0]); break;
    case META_PATBLT: PatBlt(dc, p[5], p[4], p[3], p[2], p.dw(0)); break;
    case META_SAVEDC: SaveDC(dc); break;
    case META_RESTOREDC: RestoreDC(dc, p[0]); break;
    // The colour takes the first two words, then y and x follow.
    case META_SETPIXEL: SetPixel(dc, p[3], p[2], p.dw(0)); break;
    case META_OFFSETCLIPRGN: OffsetClipRgn(dc, p[1], p[0]); break;
    case META_SETTEXTALIGN: SetTextAlign(dc, p.u(0)); break;
    case META_SETMAPPERFLAGS: SetMapperFlags(dc, p.dw(0)); break;
    case META_FLOODFILL: FloodFill(dc, p[3], p[2], p.dw(0)); break;
    case META_EXTFLOODFILL: ExtFloodFill(dc, p[4], p[3], p.dw(1), p.u(0)); break;
    case META_REALIZEPALETTE: RealizePalette(dc); break;
    case META_SETPALENTRIES:
    case META_ANIMATEPALETTE: {
      size_t start = p.u(0), n = p.u(1);
      // Two words for start and count, then two per entry: 3 entries need 8 words. The test comes
      // before the copy, which has no check of its own.
      if (2 + 2 * n > p.n) break;
      std::vector<PALETTEENTRY> e(n);
      std::memcpy(e.data(), p.bytes(2), n * sizeof(PALETTEENTRY));
      HPALETTE pal = dc_of(dc)->s.pal;
      if (rec->rdFunction == META_SETPALENTRIES) SetPaletteEntries(pal, static_cast<UINT>(start), static_cast<UINT>(n), e.data());
      else AnimatePalette(pal, static_cast<UINT>(start), static_cast<UINT>(n), e.data());
      break;
    }
    case META_RESIZEPALETTE: ResizePalette(dc_of(dc)->s.pal, p.u(0)); break;
    case META_TEXTOUT: {
      size_t n = p.u(0), words = (n + 1) / 2;
      if (1 + words + 2 > p.n) break;
      TextOut(dc, p[1 + words + 1], p[1 + words], reinterpret_cast<const char*>(p.bytes(1)), static_cast<int>(n));
      break;
    }
    case META_EXTTEXTOUT: {
      size_t n = p.u(2);
      UINT opts = p.u(3);
      size_t at = 4;
      RECT r{};
      bool has_rect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      if (has_rect) {
        if (p.n < 8) break;
        r = RECT{p[4], p[5], p[6], p[7]};
        at = 8;
      }
      size_t words = (n + 1) / 2;
      if (at + words > p.n) break;
      std::vector<int16_t> dx;
      // Spacing is used only when a full set of n values is there; otherwise ExtTextOut gets null
      // and spaces the text itself.
      if (at + words + n <= p.n)
        for (size_t i = 0; i < n; ++i) dx.push_back(p[at + words + i]);
      ExtTextOut(dc, p[1], p[0], opts, has_rect ? &r : nullptr, reinterpret_cast<const char*>(p.bytes(at)),
                 static_cast<UINT>(n), dx.empty() ? nullptr : dx.data());
      break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
      size_t n = p.u(0);
      if (1 + 2 * n > p.n) break;
      std::vector<POINT> pts(n);
      for (size_t i = 0; i < n; ++i) pts[i] = POINT{p[1 + 2 * i], p[2 + 2 * i]};
      if (rec->rdFunction == META_POLYGON) Polygon(dc, pts.data(), static_cast<int>(n));
      else Polyline(dc, pts.data(), static_cast<int>(n));
      break;
    }
    case META_POLYPOLYGON: {
      size_t polys = p.u(0), total = 0;
      // Checked in two steps: first that the counts fit, then, once they are added up, that all
      // the points do. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
      if (1 + polys > p.n) break;
      std::vector<int> counts(polys);
      for (size_t i = 0; i < polys; ++i) counts[i] = p.u(1 + i), total += counts[i];
      if (1 + polys + 2 * total > p.n) break;
      std::vector<POINT> pts(total);
      for (size_t i = 0; i < total; ++i) pts[i] = POINT{p[1 + polys + 2 * i], p[2 + polys + 2 * i]};
      PolyPolygon(dc, pts.data(), counts.data(), static_cast<int>(polys));
      break;
    }
    case META_ESCAPE: {
      size_t n = p.u(1);
      if (n > p.bytes_left(2)) break;
      Escape(dc, p[0], static_cast<int>(n), reinterpret_cast<const char*>(p.bytes(2)), nullptr);
      break;
    }
    case META_SELECTOBJECT: {
      HGDIOBJ h = obj_at(t, objects, p[0]);
      if (h) SelectObject(dc, h);
      break;
    }
    // A zero handle is passed on here, unlike for the other selections, because SelectClipRgn
    // takes null to mean no clip region.
    case META_SELECTCLIPREGION: SelectClipRgn(dc, obj_at(t, objects, p[0])); break;
    case META_SELECTPALETTE: {
      HGDIOBJ h = obj_at(t, objects, p[0]);
      if (h) SelectPalette(dc, h, FALSE);
      break;
    }
    case META_FILLREGION: FillRgn(dc, obj_at(t, objects, p[0]), obj_at(t, objects, p[1])); break;
    case META_FRAMEREGION: FrameRgn(dc, obj_at(t, objects, p[0]), obj_at(t, objects, p[1]), p[3], p[2]); break;
    case META_INVERTREGION: InvertRgn(dc, obj_at(t, objects, p[0])); break;
    case META_PAINTREGION: PaintRgn(dc, obj_at(t, objects, p[0])); break;
    case META_DELETEOBJECT: {
      HGDIOBJ h = obj_at(t, objects, p[0]);
      if (!h) break;
      Dc* d = dc_of(dc);
      // An object still selected is swapped for a stock one so that it can go.
      if (d->s.pen == h) SelectObject(dc, GetStockObject(BLACK_PEN));
      if (d->s.brush == h) SelectObject(dc, GetStockObject(WHITE_BRUSH));
      if (d->s.font == h) SelectObject(dc, GetStockObject(SYSTEM_FONT));
      if (d->s.pal == h) SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), FALSE);
      DeleteObject(h);
      // Clearing the slot lets store() reuse it and keeps walk from deleting the same handle again
      // at the end.
      t->objectHandle[p[0]] = 0;
      break;
    }
    case META_CREATEPENINDIRECT: {
      if (p.n < 5) break;
      LOGPEN lp;
      std::memcpy(&lp, p.bytes(0), sizeof lp);
      store(t, objects, CreatePenIndirect(&lp));
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      if (p.n < 4) break;
      LOGBRUSH lb;
      std::memcpy(&lb, p.bytes(0), sizeof lb);
      if (lb.lbStyle == BS_PATTERN) lb.lbStyle = BS_SOLID;  // a bitmap handle means nothing here
      store(t, objects, CreateBrushIndirect(&lb));
      break;
    }
    case META_CREATEFONTINDIRECT: {
      LOGFONT lf{};
      // Font records may be shorter than LOGFONT, for example with the face name cut short; the
      // fields not covered stay zero.
      std::memcpy(&lf, p.bytes(0), std::min(sizeof lf, p.bytes_left(0)));
      // The name comes from the record and may fill the whole array, so a terminator is forced.
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      store(t, objects, CreateFontIndirect(&lf));
      break;
    }
    case META_CREATEPALETTE: {
      size_t n = p.u(1);
      if (n == 0 || 2 + 2 * n > p.n) break;
      std::vector<uint8_t> buf(4 + 4 * n);
      std::memcpy(buf.data(), p.bytes(0), buf.size());
      store(t, objects, CreatePalette(reinterpret_cast<LOGPALETTE*>(buf.data())));
      break;
    }
    case META_CREATEREGION: {
      auto o = std::make_unique<Region>();
      o->r = region_from_words(p);
      // The region goes straight into the object table and from then on is an ordinary handle
      // owned by the playback table.
      store(t, objects, add(std::move(o)));
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      if (p.n < 2) break;
      const uint8_t* dib = p.bytes(2);
      size_t avail = p.bytes_left(2);
      int w, h, bpp;
      DWORD comp;
      size_t hs, ncol;
      bool core;
      if (!dib_header(dib, avail, w, h, bpp, comp, hs, ncol, core)) break;
      UINT usage = p.u(1) == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS;
      // The whole size is checked here because GdiCreateDIBPatternBrushPt receives only a pointer
      // and no length.
      size_t need = hs + ncol * (usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4)) + dib_stride(w, bpp) * std::abs(h);
      if (need > avail) break;
      store(t, objects, GdiCreateDIBPatternBrushPt(dib, usage));
      break;
    }
    case META_DIBBITBLT:
      if (p.n > 8) play_dib(dc, p, 8, p[7], p[6], p[5], p[4], p[3], p[2], p[5], p[4], p.dw(0));
      else if (p.n >= 7) PatBlt(dc, p[6], p[5], p[4], p[3], p.dw(0));
      break;
    case META_DIBSTRETCHBLT:
      if (p.n > 10) play_dib(dc, p, 10, p[9], p[8], p[7], p[6], p[5], p[4], p[3], p[2], p.dw(0));
      break;
    case META_STRETCHDIB:
      // This record has a colour usage in word 2, which shifts the rest by one. Its source y is
      // passed through without being flipped.
      if (p.n > 11) play_dib(dc, p, 11, p[10], p[9], p[8], p[7], p[6], p[5], p[4], p[3], p.dw(0), false,
                                 p.u(2) == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS);
      break;
    default:
      break;  // records without meaning here are passed over, as Windows does
  }
}

namespace {
// Walks the records of a metafile, handing each to `each`; the objects the
// records made are deleted at the end, after the DC got its own objects back.
template <class F>
BOOL walk(HDC dc, MetaFile* m, F each) {
  Dc* d = dc_of(dc);
  // The DC's own objects are remembered to be selected again afterwards. The DC may be null when
  // metafiles are only enumerated, and then these are all 0.
  HGDIOBJ pen = d ? d->s.pen : 0, brush = d ? d->s.brush : 0, font = d ? d->s.font : 0, pal = d ? d->s.pal : 0;
  std::vector<uint8_t> bytes = m->bytes;  // the callback may delete the metafile
  UINT objects = rd16(bytes.data() + 10);
  // One slot is allocated even when the header asks for none, so the table pointer is usable;
  // objects itself is still handed on as 0.
  std::vector<HGDIOBJ> table(std::max<UINT>(objects, 1), 0);
  auto* t = reinterpret_cast<HANDLETABLE*>(table.data());
  std::vector<uint16_t> rec;
  size_t at = 18;
  BOOL r = TRUE;
  while (at + 6 <= bytes.size()) {
    uint32_t rs = rd32(bytes.data() + at);
    if (rs < 3 || rs > (bytes.size() - at) / 2) break;
    if (rd16(bytes.data() + at + 4) == META_EOF) break;
    // Records are copied to aligned storage; sizes were checked when the metafile was made.
    rec.assign(rs + 1, 0);
    std::memcpy(rec.data(), bytes.data() + at, rs * 2);
    if (!each(t, reinterpret_cast<METARECORD*>(rec.data()), objects)) {
      r = FALSE;
      break;
    }
    at += static_cast<size_t>(rs) * 2;
  }
  // The callback may have deleted the DC or any of the remembered objects, so each is looked up
  // again before it is selected.
  if (dc_of(dc)) {
    if (pen_of(pen)) SelectObject(dc, pen);
    if (brush_of(brush)) SelectObject(dc, brush);
    if (font_of(font)) SelectObject(dc, font);
    if (palette_of(pal)) SelectPalette(dc, pal, FALSE);
  }
  // Slots emptied by delete records are 0 by now, so only objects still alive are deleted.
  for (HGDIOBJ h : table)
    if (h) DeleteObject(h);
  return r;
}
}  // namespace

// Hands the records to the program's callback, and a zero return from it stops the walk and makes
// the result FALSE. The DC is not checked, so it may be null.
WINLAYER_API BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data) {
  MetaFile* m = metafile_of(mf);
  if (!m || !proc) return FALSE;
  return walk(dc, m, [&](HANDLETABLE* t, METARECORD* rec, UINT objects) {
    return proc(dc, t, rec, static_cast<int>(objects), data) != 0;
  });
}

// Unlike enumeration this needs a valid DC. The result is TRUE once playback has started, whatever
// the single records did.
WINLAYER_API BOOL PlayMetaFile(HDC dc, HMETAFILE mf) {
  MetaFile* m = metafile_of(mf);
  if (!dc_of(dc) || !m) return FALSE;
  walk(dc, m, [&](HANDLETABLE* t, METARECORD* rec, UINT objects) {
    PlayMetaFileRecord(dc, t, rec, objects);
    return true;
  });
  return TRUE;
}
