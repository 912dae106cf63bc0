// The templates of olestream.h.
#pragma once

#include <cstring>

namespace olestream {

namespace detail {

// A short read counts as failure. When n is 0 the callback is not called, so an empty vector's
// data pointer never reaches it.
template <class Get>
bool Exact(Get& get, void* p, uint32_t n) {
  return n == 0 || get(p, n) == n;
}
// Builds the value byte by byte, whatever the host's byte order: 01 02 00 00 gives 513. The top
// byte is cast to unsigned first, because shifting a promoted int by 24 could reach its sign bit.
template <class Get>
bool U32(Get& get, uint32_t* v) {
  uint8_t b[4];
  if (!Exact(get, b, 4)) return false;
  *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}
// The stored length counts the NUL, so "DIB" arrives as 4 and four bytes. The limit is checked
// before the buffer is allocated, and *s stays unchanged on failure.
template <class Get>
bool Name(Get& get, std::string* s) {
  uint32_t n;
  if (!U32(get, &n) || n > kMaxName) return false;
  if (n == 0) {
    s->clear();
    return true;
  }
  std::string t(n, '\0');
  if (!Exact(get, t.data(), n) || t.back() != '\0') return false;
  t.pop_back();
  // An inner NUL would make c_str() show a shorter name than size() tells.
  if (t.find('\0') != std::string::npos) return false;
  *s = t;
  return true;
}
// The size comes from the stream, so it is bounded before resize() allocates for it.
template <class Get>
bool Blob(Get& get, std::vector<uint8_t>* v, uint32_t n) {
  if (n > kMaxData) return false;
  v->resize(n);
  return Exact(get, v->data(), n);
}
inline bool KnownPicture(const std::string& c) {
  return c == "METAFILEPICT" || c == "BITMAP" || c == "DIB";
}
// True with an empty pictClass means no picture; a named class must bring at least one byte.
template <class Get>
bool Picture(Get& get, Stored* out) {
  if (!Name(get, &out->pictClass)) return false;
  if (out->pictClass.empty()) return true;
  if (!KnownPicture(out->pictClass)) return false;
  OlePictHead h;
  if (!Exact(get, &h, sizeof h)) return false;
  out->width = h.width;
  out->height = h.height;
  return Blob(get, &out->pict, h.size) && !out->pict.empty();
}

template <class Put>
bool PutU32(Put& put, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  return put(b, 4) == 4;
}
template <class Put>
bool PutName(Put& put, const std::string& s) {
  if (s.empty()) return PutU32(put, 0);
  uint32_t n = static_cast<uint32_t>(s.size() + 1);
  return PutU32(put, n) && put(s.c_str(), n) == n;
}
template <class Put>
bool PutBytes(Put& put, const std::vector<uint8_t>& v) {
  uint32_t n = static_cast<uint32_t>(v.size());
  return n == 0 || put(v.data(), n) == n;
}
// A class without bytes is written as no picture, since Picture() refuses a size of 0.
template <class Put>
bool PutPicture(Put& put, const Stored& s) {
  if (s.pictClass.empty() || s.pict.empty()) return PutU32(put, 0);
  OlePictHead h{s.width, s.height, static_cast<uint32_t>(s.pict.size())};
  return PutName(put, s.pictClass) && put(&h, sizeof h) == sizeof h && PutBytes(put, s.pict);
}

}  // namespace detail

// Fields are filled as they are read, so after an error *out may be partly set. Fields the type
// lacks are left alone, so pass a fresh Stored.
template <class Get>
OLESTATUS Read(Get&& get, Stored* out) {
  using namespace detail;
  OleStreamHead h;
  if (!Exact(get, &h, sizeof h) || h.version != OLE_STREAM_VERSION) return OLE_ERROR_STREAM;
  out->type = static_cast<LONG>(h.formatId);
  if (h.formatId == OT_STATIC) {
    if (!Picture(get, out) || out->pictClass.empty()) return OLE_ERROR_STREAM;
    return OLE_OK;
  }
  if (h.formatId != OT_LINK && h.formatId != OT_EMBEDDED) return OLE_ERROR_STREAM;
  if (!Name(get, &out->cls) || out->cls.empty() || !Name(get, &out->topic) || !Name(get, &out->item))
    return OLE_ERROR_STREAM;
  uint32_t v;
  if (!U32(get, &v)) return OLE_ERROR_STREAM;
  if (h.formatId == OT_LINK) {
    if (v > static_cast<uint32_t>(oleupdate_onclose)) return OLE_ERROR_STREAM;
    out->update = v;
  } else if (!Blob(get, &out->native, v)) {
    return OLE_ERROR_STREAM;
  }
  return Picture(get, out) ? OLE_OK : OLE_ERROR_STREAM;
}

// Stops at the first short write; what put already took stays in the stream.
template <class Put>
OLESTATUS Write(Put&& put, const Stored& s) {
  using namespace detail;
  OleStreamHead h{OLE_STREAM_VERSION, static_cast<uint32_t>(s.type)};
  if (put(&h, sizeof h) != sizeof h) return OLE_ERROR_STREAM;
  bool ok = true;
  if (s.type != OT_STATIC) {
    ok = PutName(put, s.cls) && PutName(put, s.topic) && PutName(put, s.item);
    if (ok && s.type == OT_LINK) ok = PutU32(put, s.update);
    if (ok && s.type == OT_EMBEDDED)
      ok = PutU32(put, static_cast<uint32_t>(s.native.size())) && PutBytes(put, s.native);
  }
  ok = ok && PutPicture(put, s);
  return ok ? OLE_OK : OLE_ERROR_STREAM;
}

// The copy is clamped to what remains: with n 10, at 8 and k 4 it gives 2 bytes, which Exact()
// rejects. at never passes n, so n - at cannot wrap.
inline OLESTATUS ReadBytes(const uint8_t* p, size_t n, Stored* out) {
  size_t at = 0;
  return Read(
      [&](void* buf, uint32_t k) -> uint32_t {
        size_t m = n - at < k ? n - at : k;
        std::memcpy(buf, p + at, m);
        at += m;
        return static_cast<uint32_t>(m);
      },
      out);
}

}  // namespace olestream
