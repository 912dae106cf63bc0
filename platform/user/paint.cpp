// Update regions, device contexts of windows, WM_PAINT and the drawing of
// frames, captions and caption buttons the Windows 3.1 way.
#include <algorithm>
#include <cstring>

#include "gdi_bridge.h"
#include "user_impl.h"

using namespace user;

namespace {

// One entry stands for one DC handed out and not yet given back. MakeDC and GetDC(0) add entries,
// ReleaseDC removes the first that matches, and ReleaseAllDCs clears those of one window. An own
// or class DC keeps its handle between uses, so the same handle can be listed more than once.
struct DcUse {
  HDC dc;
  HWND hwnd;
  // Decides what release means: a common DC is deleted, while an own or class DC survives and
  // merely has its clip reset by KeptReleased.
  bool common;  // made for this use, deleted at release
};
std::vector<DcUse>& Dcs() {
  static std::vector<DcUse> v;
  return v;
}

// Box of w relative to the top-left corner of the top-level window's frame. Those are also the
// pixel coordinates of the surface that the top-level window shares with its descendants.
rgn::Box WindowBoxIn(Wnd* w, Wnd* top) {
  POINT o = WindowOrigin(w), t = WindowOrigin(top);
  int x = o.x - t.x, y = o.y - t.y;
  return {x, y, x + w->window.right - w->window.left, y + w->window.bottom - w->window.top};
}

rgn::Box ClientBoxIn(Wnd* w, Wnd* top) {
  POINT o = ClientOrigin(w), t = WindowOrigin(top);
  int x = o.x - t.x, y = o.y - t.y;
  return {x, y, x + w->client.right - w->client.left, y + w->client.bottom - w->client.top};
}

// Client box relative to the window's own top-left corner, the coordinates in which w->update is
// kept. With a 4 pixel frame and a 20 pixel caption it starts at (4, 24), so client point (0, 0)
// is window point (4, 24).
rgn::Box ClientInWindow(Wnd* w) {
  int x = w->client.left - w->window.left, y = w->client.top - w->window.top;
  return {x, y, x + w->client.right - w->client.left, y + w->client.bottom - w->client.top};
}

void SendNcAndErase(Wnd* w, bool children);

}  // namespace

namespace user {

// Builds the handle by joining the boxes one at a time into an empty region. The caller owns the
// result and must delete it; 0 means that GDI is absent or the creation failed, whereas an empty
// region gives a real handle.
HRGN RegionToHrgn(const rgn::Region& r) {
  if (!Gdi() || &CreateRectRgn == nullptr) return 0;
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  if (!h) return 0;
  for (const auto& b : r.boxes()) {
    HRGN part = CreateRectRgn(b.left, b.top, b.right, b.bottom);
    CombineRgn(h, h, part, kRgnOr);
    DeleteObject(part);
  }
  return h;
}

rgn::Region HrgnToRegion(HRGN h) {
  // Regions from GDI are read through their bounds when no finer access
  // exists; rectangles are exact.
  if (!h || !Gdi() || &GetRgnBox == nullptr) return {};
  RECT r;
  if (GetRgnBox(h, &r) == NULLREGION) return {};
  // A region of several rectangles comes back as its bounding box. An L-shaped region, for
  // example, also covers the corner it leaves out, so areas taken from such handles may be larger
  // than asked.
  return rgn::Region(ToBox(r));
}

// Works in top-level coordinates: starts from the box of w, then climbs to the top-level window,
// cutting by each parent's client area and, where asked, by the siblings in front. A hidden window
// gives an empty region.
rgn::Region VisibleRegion(Wnd* w, bool windowArea, bool clipChildren, bool clipSiblings) {
  if (!Visible(w)) return {};
  Wnd* top = TopLevelOf(w);
  rgn::Region vis(windowArea ? WindowBoxIn(w, top) : ClientBoxIn(w, top));
  Wnd* c = w;
  // The flag of the caller counts for w itself; further up, each ancestor's own WS_CLIPSIBLINGS
  // decides, which is why the value is set anew at the end of each round.
  bool siblings = clipSiblings || (w->style & WS_CLIPSIBLINGS);
  while (c->parent) {
    Wnd* p = W(c->parent);
    vis = rgn::Region::Combine(vis, rgn::Region(ClientBoxIn(p, top)), rgn::Op::And);
    if (siblings) {
      for (HWND s : p->children) {
        // Children are listed front to back, so the walk stops at the window itself. With children
        // A, B, C and c being B, A is cut out and C, which lies behind, is not.
        if (s == c->h) break;
        Wnd* sw = W(s);
        if (sw && (sw->style & WS_VISIBLE))
          vis = rgn::Region::Combine(vis, rgn::Region(WindowBoxIn(sw, top)), rgn::Op::Diff);
      }
    }
    c = p;
    siblings = (c->style & WS_CLIPSIBLINGS) != 0;
  }
  if (clipChildren)
    for (HWND ch : w->children) {
      Wnd* cw = W(ch);
      if (cw && (cw->style & WS_VISIBLE))
        vis = rgn::Region::Combine(vis, rgn::Region(WindowBoxIn(cw, top)), rgn::Op::Diff);
    }
  return vis;
}

namespace {

// The region a DC of `w` draws in (top-level coordinates) and its origin.
rgn::Region DcRegion(Wnd* w, bool windowArea, const rgn::Region* clip, DWORD flags, rgn::Box* org) {
  Wnd* top = TopLevelOf(w);
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  bool clipSiblings = (flags & DCX_CLIPSIBLINGS) != 0;
  Wnd* basis = w;
  // A parent DC draws anywhere in the parent, from the child's origin.
  if (!windowArea && (w->cls->style & CS_PARENTDC) && w->parent && !(flags & DCX_CACHE)) basis = W(w->parent);
  // When the parent is the basis its children are not cut out, because w is one of them and would
  // otherwise lose its own area.
  rgn::Region vis = VisibleRegion(basis, windowArea, basis == w ? clipChildren : false, clipSiblings);
  if (clip) vis = rgn::Region::Combine(vis, *clip, rgn::Op::And);
  // While updates are locked for this top-level window or for an ancestor of w, the region is
  // emptied. Callers still get a working DC, but its drawing is clipped away.
  if (S().lockUpdate && (S().lockUpdate == top->h || IsChild(S().lockUpdate, w->h))) vis = rgn::Region();
  *org = windowArea ? WindowBoxIn(w, top) : ClientBoxIn(w, top);
  return vis;
}

HRGN DcHrgn(const rgn::Region& vis) {
  HRGN hr = RegionToHrgn(vis);
  // A window with nothing visible needs a real, empty region. The handle 0 is what GetDC passes
  // for the screen DC, which has no clip region.
  if (!hr && vis.empty() && &CreateRectRgn != nullptr) hr = CreateRectRgn(0, 0, 0, 0);
  return hr;
}

// Places a kept DC of `w` where `p` says, on the current windows.
void PlaceKept(HDC dc, Wnd* w, const KeptPlace& p) {
  Wnd* top = TopLevelOf(w);
  EnsureSurface(top);
  rgn::Box org;
  rgn::Region vis = DcRegion(w, false, p.clipped ? &p.clip : nullptr, p.flags, &org);
  HRGN hr = DcHrgn(vis);
  GdiSetSurfaceDCPlace(dc, &top->surface, org.left, org.top, hr);
  if (hr && &DeleteObject != nullptr) DeleteObject(hr);
}

}  // namespace

// The clip is in top-level coordinates, not client ones, and callers must shift it first. The DC
// draws on the top-level window's surface, with its origin at the client or window corner of w,
// and each successful call adds an entry that ReleaseDC has to remove.
HDC MakeDC(Wnd* w, bool windowArea, const rgn::Region* clip, DWORD flags) {
  if (!Gdi()) return 0;
  Wnd* top = TopLevelOf(w);
  EnsureSurface(top);
  rgn::Box org;
  rgn::Region vis = DcRegion(w, windowArea, clip, flags, &org);
  HRGN hr = DcHrgn(vis);
  HDC dc = 0;
  bool common = true;
  // Remembers how the DC was clipped, so that PlaceKept can work out the visible region again
  // after windows have moved, without the caller taking the DC anew.
  KeptPlace place{flags & (DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS), clip != nullptr, clip ? *clip : rgn::Region()};
  // Whole-window DCs and requests with DCX_CACHE bypass the kept DCs, so painting a frame does not
  // move the origin or clip of a DC that the program is holding.
  if (!windowArea && !(flags & DCX_CACHE) && (w->cls->style & CS_OWNDC)) {
    if (!w->ownDC) w->ownDC = GdiCreateSurfaceDC(&top->surface, org.left, org.top, hr, w->h);
    else GdiSetSurfaceDCPlace(w->ownDC, &top->surface, org.left, org.top, hr);
    w->ownPlace = place;
    dc = w->ownDC;
    common = false;
  } else if (!windowArea && !(flags & DCX_CACHE) && (w->cls->style & CS_CLASSDC)) {
    if (!w->cls->classDC) w->cls->classDC = GdiCreateSurfaceDC(&top->surface, org.left, org.top, hr, w->h);
    else GdiSetSurfaceDCPlace(w->cls->classDC, &top->surface, org.left, org.top, hr);
    // The class shares one DC, and the window that took it last owns its place. KeptReleased and
    // PlaceKeptDCs go by this field.
    w->cls->classDCWnd = w->h;
    w->cls->classPlace = place;
    dc = w->cls->classDC;
    common = false;
  } else {
    dc = GdiCreateSurfaceDC(&top->surface, org.left, org.top, hr, w->h);
  }
  if (hr && &DeleteObject != nullptr) DeleteObject(hr);
  if (dc) Dcs().push_back({dc, w->h, common});
  return dc;
}

namespace {
// A kept DC given back after a paint draws in the whole visible client
// again; the DC itself stays with its window.
void KeptReleased(Wnd* w, HDC dc) {
  KeptPlace* p = nullptr;
  if (dc == w->ownDC) p = &w->ownPlace;
  else if (dc == w->cls->classDC && w->cls->classDCWnd == w->h) p = &w->cls->classPlace;
  // A DC that was taken without a clip already covers the visible client area, so there is nothing
  // to widen.
  if (!p || !p->clipped) return;
  p->clipped = false;
  p->clip = rgn::Region();
  PlaceKept(dc, w, *p);
}
}  // namespace

// Moves the own and class DCs to where their windows are now, once per stale mark. The handles
// stay the same, so a program holding one goes on drawing in the right place.
void PlaceKeptDCs() {
  State& s = S();
  if (!s.keptStale || !Gdi()) return;
  s.keptStale = false;
  for (auto& [h, w] : s.wnds)
    if (w->ownDC) PlaceKept(w->ownDC, w.get(), w->ownPlace);
  for (auto& c : s.classes)
    if (c->classDC && c->classDCWnd)
      if (Wnd* w = W(c->classDCWnd)) PlaceKept(c->classDC, w, c->classPlace);
}

void ReleaseAllDCs(Wnd* w) {
  auto& v = Dcs();
  for (auto it = v.begin(); it != v.end();) {
    if (it->hwnd == w->h) {
      // Own and class DCs are skipped here, since they may be listed several times; the own DC is
      // deleted once after the loop.
      if (it->common && Gdi()) GdiDeleteSurfaceDC(it->dc);
      it = v.erase(it);
    } else {
      ++it;
    }
  }
  if (w->ownDC && Gdi()) GdiDeleteSurfaceDC(w->ownDC);
  w->ownDC = 0;
  // The class DC outlives the window because other windows of the class use it. It is merely
  // detached, so PlaceKeptDCs does not look for a window that is gone.
  if (w->cls->classDCWnd == w->h) w->cls->classDCWnd = 0;
}

// The area is in window coordinates with the frame included. The part inside the client joins
// w->update, a part outside it can mark the frame, and the rest is passed down to visible
// children. Nothing is painted here; the flags wait for a later paint.
void InvalidateWindowArea(Wnd* w, const rgn::Region& area, bool erase, bool children, bool frame) {
  if (!Visible(w) || !w->redraw) return;
  int cx = w->window.right - w->window.left, cy = w->window.bottom - w->window.top;
  rgn::Region r = rgn::Region::Combine(area, rgn::Region(rgn::Box{0, 0, cx, cy}), rgn::Op::And);
  if (r.empty()) return;
  rgn::Box cb = ClientInWindow(w);
  rgn::Region inClient = rgn::Region::Combine(r, rgn::Region(cb), rgn::Op::And);
  if (frame && !rgn::Region::Combine(r, rgn::Region(cb), rgn::Op::Diff).empty()) w->ncpaint = true;
  if (!inClient.empty()) {
    w->update = rgn::Region::Combine(w->update, inClient, rgn::Op::Or);
    if (erase) w->erase = true;
  }
  if (!children || (w->style & WS_MINIMIZE)) return;
  for (HWND c : w->children) {
    Wnd* cw = W(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    rgn::Region part = inClient;
    // Child positions are relative to the parent's client area, so both offsets come off. With the
    // client at 4 and the child at 10, window coordinate 20 of the parent becomes 6 in the child.
    part.offset(-(cb.left + cw->window.left), -(cb.top + cw->window.top));
    InvalidateWindowArea(cw, part, erase, true, true);
  }
}

bool NeedsPaint(Wnd* w) {
  return Visible(w) && (!w->update.empty() || w->ncpaint || w->internalPaint);
}

// Walks depth first and returns a parent before its children, so that a child paints over its
// parent. A hidden window is skipped together with everything below it, and 0 means that no paint
// is due.
HWND FindPaintWindow(HWND filter) {
  std::function<HWND(const std::vector<HWND>&)> walk = [&](const std::vector<HWND>& list) -> HWND {
    for (HWND h : list) {
      Wnd* w = W(h);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      if (NeedsPaint(w) && (!filter || h == filter || IsChild(filter, h))) return h;
      if (HWND c = walk(w->children)) return c;
    }
    return 0;
  };
  return walk(S().toplevels);
}

void PaintSurfaceAfterResize(Wnd*) {}

void Present(Wnd* top) {
  if (top && !top->parent) ScreenPresent(top);
}

// Shows what has been drawn through DCs not yet released. Each top-level window is presented once,
// however many DCs are held on it, and screen DCs are passed over because they have no window.
void PresentHeldDCs() {
  std::vector<Wnd*> tops;
  for (const DcUse& u : Dcs()) {
    Wnd* w = u.hwnd ? W(u.hwnd) : nullptr;
    Wnd* top = w ? TopLevelOf(w) : nullptr;
    if (top && !top->parent && std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
  }
  for (Wnd* top : tops) Present(top);
}

}  // namespace user

namespace {

void SendNcAndErase(Wnd* w, bool children) {
  HWND h = w->h;
  if (w->ncpaint) {
    // Cleared before the call, so that a handler which marks the frame again during WM_NCPAINT
    // does not lose that request.
    w->ncpaint = false;
    CallProc(w, WM_NCPAINT, 1, 0);
    // The window procedure may have destroyed the window, so the pointer is fetched again from the
    // handle before any further use.
    w = W(h);
    if (!w) return;
  }
  if (w->erase && !w->update.empty()) {
    w->erase = false;
    rgn::Region clip = w->update;
    rgn::Box cb = ClientInWindow(w);
    // The update goes from window to client to top-level coordinates, as MakeDC expects. For a
    // window at (10, 30) with its client at (4, 24), the point (4, 24) becomes (0, 0) and then
    // (14, 54).
    clip.offset(-cb.left, -cb.top);
    Wnd* top = TopLevelOf(w);
    rgn::Box co = ClientBoxIn(w, top);
    clip.offset(co.left, co.top);
    HDC dc = MakeDC(w, false, &clip, 0);
    if (dc) {
      bool done = CallProc(w, WM_ERASEBKGND, dc, 0) != 0;
      if (!done) w->erase = true;  // BeginPaint reports fErase
      if (W(h)) ReleaseDC(h, dc);
      w = W(h);
      if (!w) return;
    } else {
      // Without a DC nothing was erased, so the request is kept for BeginPaint.
      w->erase = true;
    }
  }
  // The list of children is copied first and each handle looked up again, because the messages
  // sent on the way may create or destroy windows.
  if (children)
    for (HWND c : std::vector<HWND>(w->children))
      if (Wnd* cw = W(c)) SendNcAndErase(cw, true);
}

void UpdateTree(HWND h) {
  Wnd* w = W(h);
  if (!w) return;
  if (NeedsPaint(w)) {
    SendMessage(h, WM_PAINT, 0, 0);
    w = W(h);
    if (!w) return;
    // Whatever is still pending after WM_PAINT is dropped, so a procedure that does not call
    // BeginPaint is not asked again and again for the same area.
    if (NeedsPaint(w)) {
      w->update = rgn::Region();
      w->ncpaint = false;
      w->internalPaint = false;
    }
  }
  for (HWND c : std::vector<HWND>(w->children)) UpdateTree(c);
}

}  // namespace

// The rectangle or region is in client coordinates and is shifted to window coordinates here; the
// rectangle wins if both are given. Invalidating comes before validating, and both come before the
// immediate painting, so one call can combine them.
WINLAYER_API BOOL RedrawWindow(HWND h, const RECT* r, HRGN hr, UINT flags) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  rgn::Box cb = ClientInWindow(w);
  rgn::Region area;
  if (r) {
    area = rgn::Region(ToBox(*r));
    area.offset(cb.left, cb.top);
  } else if (hr) {
    area = HrgnToRegion(hr);
    area.offset(cb.left, cb.top);
  } else {
    // With no area given, RDW_FRAME widens the default from the client to the whole window, so
    // that the frame lies inside the invalid area too.
    area = (flags & RDW_FRAME) ? rgn::Region(rgn::Box{0, 0, w->window.right - w->window.left, w->window.bottom - w->window.top})
                               : rgn::Region(cb);
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither, children are included unless the
  // window has WS_CLIPCHILDREN.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    InvalidateWindowArea(w, area, flags & RDW_ERASE, children, flags & RDW_FRAME);
    // The frame is marked even when the given area lies wholly inside the client, a case in which
    // InvalidateWindowArea would leave it unmarked.
    if (flags & RDW_FRAME) w->ncpaint = Visible(w);
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    std::function<void(Wnd*, rgn::Region)> val = [&](Wnd* x, rgn::Region a) {
      x->update = rgn::Region::Combine(x->update, a, rgn::Op::Diff);
      // An erase request has no meaning without an area; left set, it would erase the background
      // at the next unrelated invalidation.
      if (x->update.empty()) x->erase = false;
      if (flags & RDW_NOFRAME) x->ncpaint = false;
      if (flags & RDW_NOINTERNALPAINT) x->internalPaint = false;
      if (!children) return;
      rgn::Box xcb = ClientInWindow(x);
      for (HWND c : x->children)
        if (Wnd* cw = W(c)) {
          rgn::Region part = a;
          part.offset(-(xcb.left + cw->window.left), -(xcb.top + cw->window.top));
          val(cw, part);
        }
    };
    // Validating the whole window also drops what a shrinking resize left
    // of its update outside the new client area; otherwise the window would
    // be asked to paint again and again.
    val(w, !r && !hr ? rgn::Region(rgn::Box{-32768, -32768, 32767, 32767}) : area);
  }
  if (flags & RDW_NOERASE) w->erase = false;
  if (flags & RDW_UPDATENOW) {
    // Frames and backgrounds of the whole tree go first, then the WM_PAINT messages, so no
    // window's background is erased over content painted in the same pass.
    SendNcAndErase(w, children);
    UpdateTree(h);
  } else if (flags & RDW_ERASENOW) {
    if (W(h)) SendNcAndErase(W(h), children);
  }
  // The messages above may have destroyed the window, hence the fresh lookup.
  if (Wnd* ww = W(h)) Present(TopLevelOf(ww));
  return TRUE;
}

WINLAYER_API BOOL InvalidateRect(HWND h, const RECT* r, BOOL erase) {
  if (!h) {
    // Without a window every top-level window is invalidated in full, and the rectangle is
    // ignored.
    for (HWND t : S().toplevels) InvalidateRect(t, nullptr, erase);
    return TRUE;
  }
  return RedrawWindow(h, r, 0, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

WINLAYER_API void InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  RedrawWindow(h, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

WINLAYER_API void ValidateRect(HWND h, const RECT* r) {
  Wnd* w = W(h);
  if (!w) return;
  RedrawWindow(h, r, 0, RDW_VALIDATE | RDW_NOCHILDREN);
  // A request made through RDW_INTERNALPAINT has no area to subtract; it must be cleared
  // separately or WM_PAINT would still be due.
  if (!r) w->internalPaint = false;
}

WINLAYER_API void ValidateRgn(HWND h, HRGN rgn) {
  if (!rgn) {
    ValidateRect(h, nullptr);
    return;
  }
  RedrawWindow(h, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

WINLAYER_API BOOL GetUpdateRect(HWND h, RECT* r, BOOL erase) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  // The bounds are read before the erase messages go out, so the caller gets the area as it was at
  // the call.
  rgn::Box b = w->update.bounds();
  rgn::Box cb = ClientInWindow(w);
  if (r) {
    // An empty update answers all zeros; the shift to client coordinates below would turn an empty
    // box at the origin into negative values.
    if (w->update.empty()) *r = {0, 0, 0, 0};
    else *r = ToRect({b.left - cb.left, b.top - cb.top, b.right - cb.left, b.bottom - cb.top});
  }
  if (erase && !w->update.empty()) SendNcAndErase(w, false);
  return !w->update.empty();
}

WINLAYER_API int GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
  Wnd* w = W(h);
  if (!w || !rgn || !Gdi()) return ERROR;
  rgn::Region u = w->update;
  rgn::Box cb = ClientInWindow(w);
  u.offset(-cb.left, -cb.top);
  HRGN tmp = RegionToHrgn(u);
  if (tmp) {
    // The caller's region must already exist; its contents are replaced and the temporary one is
    // deleted.
    CombineRgn(rgn, tmp, 0, kRgnCopy);
    DeleteObject(tmp);
  }
  if (erase && !w->update.empty()) SendNcAndErase(w, false);
  return u.empty() ? NULLREGION : (u.boxes().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Paints the frame if due, takes over the pending update, and returns a DC clipped to it, with the
// background erased on the way. The clip lasts until EndPaint releases the DC.
WINLAYER_API HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  Wnd* w = W(h);
  if (!w || !ps) return 0;
  std::memset(ps, 0, sizeof(*ps));
  if (w->ncpaint) {
    w->ncpaint = false;
    CallProc(w, WM_NCPAINT, 1, 0);
    w = W(h);
    if (!w) return 0;
  }
  rgn::Region upd = w->update;
  bool erase = w->erase;
  // The update is taken and cleared before WM_ERASEBKGND and the program's own painting, so an
  // area invalidated meanwhile starts a new update and leads to another WM_PAINT.
  w->update = rgn::Region();
  w->erase = false;
  w->internalPaint = false;
  rgn::Box cb = ClientInWindow(w);
  upd.offset(-cb.left, -cb.top);
  Wnd* top = TopLevelOf(w);
  rgn::Box co = ClientBoxIn(w, top);
  rgn::Region clip = upd;
  clip.offset(co.left, co.top);
  HDC dc = MakeDC(w, false, &clip, 0);
  ps->hdc = dc;
  ps->rcPaint = ToRect(upd.bounds());
  // A window procedure that answers 0 has not erased, so fErase tells the program to do it. If no
  // DC could be made, the request is passed on in the same way.
  if (erase && dc) ps->fErase = CallProc(w, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
  else ps->fErase = erase ? TRUE : FALSE;
  return dc;
}

WINLAYER_API void EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(h, ps->hdc);
  if (Wnd* w = W(h)) Present(TopLevelOf(w));
}

WINLAYER_API HDC GetDC(HWND h) {
  if (!h) {
    // The screen: a surface of the screen's size that nothing shows; it
    // answers metrics and takes drawing like the screen would.
    if (!Gdi()) return 0;
    static std::vector<uint32_t> px;
    static WinSurface screen{};
    // The buffer is made at the first call and shared by all screen DCs. At 1024 by 768 it holds
    // 786432 pixels of four bytes, about 3 MB; the last field of the surface is the row length in
    // pixels.
    if (px.empty()) {
      px.assign(static_cast<size_t>(GetSystemMetrics(SM_CXSCREEN)) * GetSystemMetrics(SM_CYSCREEN), 0);
      screen = {px.data(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN)};
    }
    HDC dc = GdiCreateSurfaceDC(&screen, 0, 0, 0, 0);
    if (dc) Dcs().push_back({dc, 0, true});
    return dc;
  }
  Wnd* w = W(h);
  return w ? MakeDC(w, false, nullptr, 0) : 0;
}

WINLAYER_API HDC GetWindowDC(HWND h) {
  Wnd* w = W(h);
  return w ? MakeDC(w, true, nullptr, 0) : 0;
}

WINLAYER_API HDC GetDCEx(HWND h, HRGN clip, DWORD flags) {
  Wnd* w = W(h);
  if (!w) return 0;
  bool windowArea = flags & DCX_WINDOW;
  if (flags & DCX_USESTYLE) {
    if (w->style & WS_CLIPCHILDREN) flags |= DCX_CLIPCHILDREN;
    if (w->style & WS_CLIPSIBLINGS) flags |= DCX_CLIPSIBLINGS;
  }
  rgn::Region c;
  const rgn::Region* cp = nullptr;
  // The region counts from the corner of the area the DC covers and is shifted to top-level
  // coordinates. HrgnToRegion reduces it to its bounding box, so a complex region includes or
  // excludes that whole box.
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    Wnd* top = TopLevelOf(w);
    rgn::Box o = windowArea ? WindowBoxIn(w, top) : ClientBoxIn(w, top);
    c = HrgnToRegion(clip);
    c.offset(o.left, o.top);
    if (flags & DCX_EXCLUDERGN) {
      // Exclusion is turned into an ordinary clip, the visible area minus the region, because
      // MakeDC can only intersect.
      rgn::Region all = VisibleRegion(w, windowArea, false, false);
      c = rgn::Region::Combine(all, c, rgn::Op::Diff);
    }
    cp = &c;
  }
  return MakeDC(w, windowArea, cp, flags);
}

// Finds the DC by its handle alone; h matters just for an entry without a window. Returns 0 for a
// DC that is not listed, such as one released twice. Release is also the moment at which the
// drawing reaches the screen.
WINLAYER_API int ReleaseDC(HWND h, HDC dc) {
  auto& v = Dcs();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->dc == dc) {
      HWND owner = it->hwnd;
      bool common = it->common;
      v.erase(it);
      if (common && Gdi()) GdiDeleteSurfaceDC(dc);
      Wnd* w = W(owner ? owner : h);
      if (w && !common) KeptReleased(w, dc);
      if (w) Present(TopLevelOf(w));
      return 1;
    }
  return 0;
}

WINLAYER_API HWND WindowFromDC(HDC dc) {
  for (auto& u : Dcs())
    if (u.dc == dc) return u.hwnd;
  return Gdi() ? GdiWindowOfDC(dc) : 0;
}

WINLAYER_API void UpdateWindow(HWND h) {
  // Invalidates nothing itself, so windows without a pending update or frame get no WM_PAINT.
  if (W(h)) RedrawWindow(h, nullptr, 0, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

WINLAYER_API void UserFlushPaint() {
  // Dispatches one WM_PAINT per round and searches again, since painting can invalidate other
  // windows. The limit ends the loop when a window stays invalid because its procedure does not
  // validate it.
  for (int guard = 0; guard < 1000; ++guard) {
    HWND h = FindPaintWindow(0);
    if (!h) break;
    MSG m{h, WM_PAINT, 0, 0, Now(), S().cursor};
    DispatchMessage(&m);
  }
}

WINLAYER_API void ScrollWindow(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move along only when the whole client scrolls; with a rectangle given, they stay
  // where they are.
  ScrollWindowEx(h, dx, dy, scroll, clip, 0, nullptr, SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN));
}

// Works in client coordinates: moves the pixels that can be moved, shifts the pending update and
// the children with them, and reports or invalidates what was uncovered. The return value
// describes the uncovered region.
WINLAYER_API int ScrollWindowEx(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                                RECT* update_rect, UINT flags) {
  Wnd* w = W(h);
  if (!w) return ERROR;
  RECT cr;
  GetClientRect(h, &cr);
  rgn::Box src = scroll ? ToBox(*scroll) : ToBox(cr);
  rgn::Box lim = clip ? ToBox(*clip) : ToBox(cr);
  rgn::Region area = rgn::Region::Combine(rgn::Region(src), rgn::Region(lim), rgn::Op::And);
  area = rgn::Region::Combine(area, rgn::Region(ToBox(cr)), rgn::Op::And);
  rgn::Region moved = area;
  moved.offset(dx, dy);
  moved = rgn::Region::Combine(moved, area, rgn::Op::And);
  // Only pixels that are on screen can be moved; the rest is repainted.
  Wnd* top = TopLevelOf(w);
  rgn::Box co = ClientBoxIn(w, top);
  // Children are not cut out, so their pixels are moved together with those of the window.
  rgn::Region vis = VisibleRegion(w, false, false, false);
  vis.offset(-co.left, -co.top);
  rgn::Region srcVisible = rgn::Region::Combine(area, vis, rgn::Op::And);
  rgn::Region copied = srcVisible;
  copied.offset(dx, dy);
  // Both ends of the move must be usable: the source was limited to visible pixels before the
  // shift, and the target is limited here to the scroll area and then to what is visible.
  copied = rgn::Region::Combine(copied, moved, rgn::Op::And);
  copied = rgn::Region::Combine(copied, vis, rgn::Op::And);
  if (Visible(w) && top->surface.pixels && !copied.empty()) {
    // Copy rows in the order that never reads a pixel already overwritten.
    WinSurface& s = top->surface;
    // Reads come from a copy of the surface, so source and target may overlap in any direction.
    std::vector<uint32_t> snap(s.pixels, s.pixels + static_cast<size_t>(s.stride) * s.height);
    for (const auto& b : copied.boxes())
      for (int y = b.top; y < b.bottom; ++y) {
        int sy = y - dy + co.top, ty = y + co.top;
        if (sy < 0 || sy >= s.height || ty < 0 || ty >= s.height) continue;
        for (int x = b.left; x < b.right; ++x) {
          int sx = x - dx + co.left, tx = x + co.left;
          if (sx < 0 || sx >= s.width || tx < 0 || tx >= s.width) continue;
          s.pixels[static_cast<size_t>(ty) * s.stride + tx] = snap[static_cast<size_t>(sy) * s.stride + sx];
        }
      }
  }
  // For a client 100 high scrolled by dy = -10, rows 0 to 90 are copied and rows 90 to 100 remain
  // exposed. Places whose source was covered by another window end up here as well.
  rgn::Region exposed = rgn::Region::Combine(area, copied, rgn::Op::Diff);
  // The window's pending update moves with its pixels.
  if (!w->update.empty()) {
    rgn::Box cb = ClientInWindow(w);
    rgn::Region u = w->update;
    u.offset(-cb.left, -cb.top);
    rgn::Region inArea = rgn::Region::Combine(u, area, rgn::Op::And);
    rgn::Region rest = rgn::Region::Combine(u, area, rgn::Op::Diff);
    // Invalid parts inside the scroll area move and are cut at its edge; those outside it stay.
    // Left in place, they would repaint the wrong rows and leave the moved, outdated pixels on
    // screen.
    inArea.offset(dx, dy);
    inArea = rgn::Region::Combine(inArea, area, rgn::Op::And);
    u = rgn::Region::Combine(rest, inArea, rgn::Op::Or);
    u.offset(cb.left, cb.top);
    w->update = u;
  }
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND c : std::vector<HWND>(w->children)) {
      Wnd* cw = W(c);
      if (!cw) continue;
      if (!scroll || rgn::Region(src).intersects(ToBox(cw->window)))
        SetWindowPos(c, 0, cw->window.left + dx, cw->window.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (update_rect) *update_rect = ToRect(exposed.bounds());
  if (update && Gdi()) {
    HRGN tmp = RegionToHrgn(exposed);
    if (tmp) {
      CombineRgn(update, tmp, 0, kRgnCopy);
      DeleteObject(tmp);
    }
  }
  if (flags & SW_INVALIDATE) {
    rgn::Box cb = ClientInWindow(w);
    rgn::Region e = exposed;
    e.offset(cb.left, cb.top);
    // The frame is left alone, since scrolling touches the client area alone.
    InvalidateWindowArea(w, e, flags & SW_ERASE, !(w->style & WS_CLIPCHILDREN), false);
  }
  Present(top);
  return exposed.empty() ? NULLREGION : (exposed.boxes().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

WINLAYER_API BOOL LockWindowUpdate(HWND h) {
  State& s = S();
  // One window at a time can hold the lock; a request for a second one is refused, while repeating
  // the same window succeeds.
  if (h && s.lockUpdate && s.lockUpdate != h) return FALSE;
  HWND old = s.lockUpdate;
  s.lockUpdate = W(h) ? h : 0;
  // DcRegion empties the clip of a locked window, so kept DCs have to be placed again whenever the
  // lock changes.
  KeptDCsStale();
  // Drawing was clipped away while the lock was held, so the whole window, frame and children
  // included, is repainted on release.
  if (!h && old) RedrawWindow(old, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

WINLAYER_API BOOL UserCaptureWindowPng(HWND h, const char* path) {
  Wnd* w = W(h);
  if (!w || !path || !Gdi() || &GdiSaveSurfacePng == nullptr) return FALSE;
  Wnd* top = TopLevelOf(w);
  EnsureSurface(top);
  if (!top->surface.pixels) return FALSE;
  if (top == w) return GdiSaveSurfacePng(&top->surface, nullptr, path);
  // A child has no picture of its own here; its part is cut from the top-level window's surface,
  // so whatever overlaps it there is saved too.
  RECT part = ToRect(WindowBoxIn(w, top));
  return GdiSaveSurfacePng(&top->surface, &part, path);
}

// ------------------------------------------------------------------ frames and captions

namespace {

void Fill(HDC dc, int l, int t, int r, int b, int color) {
  // Right and bottom are exclusive, and empty or reversed boxes draw nothing, so callers need not
  // check sizes that shrink below zero in small windows.
  if (r <= l || b <= t) return;
  RECT rc{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
  FillRect(dc, &rc, ColorBrush(color));
}

void FillRGB(HDC dc, int l, int t, int r, int b, COLORREF c) {
  if (r <= l || b <= t) return;
  HBRUSH br = CreateSolidBrush(c);
  RECT rc{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
  FillRect(dc, &rc, br);
  DeleteObject(br);
}

// A caption button: raised face with the arrow glyphs of Windows 3.1.
void CaptionButton(HDC dc, const RECT& r, int kind) {
  int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  Fill(dc, l, t, l + 1, b, COLOR_WINDOWFRAME);  // separator
  l += 1;
  Fill(dc, l, t, rr, b, COLOR_BTNFACE);
  // The light edge is one pixel wide at the top and left, the shadow two at the bottom and right.
  // Later fills paint over earlier ones, so their order shapes the corners.
  Fill(dc, l, t, rr - 1, t + 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
  Fill(dc, l, b - 1, rr, b, COLOR_BTNSHADOW);
  Fill(dc, rr - 1, t, rr, b, COLOR_BTNSHADOW);
  Fill(dc, l + 1, b - 2, rr, b - 1, COLOR_BTNSHADOW);
  Fill(dc, rr - 2, t + 1, rr - 1, b, COLOR_BTNSHADOW);
  int cx = (l + rr) / 2 - 1, cy = (t + b) / 2;
  if (kind == 1) {  // minimise: down arrow
    // Row i runs from cx - 3 + i to cx + 4 - i, giving widths of 7, 5, 3 and 1; the maximise arrow
    // uses the same widths in reverse.
    for (int i = 0; i < 4; ++i) Fill(dc, cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i, COLOR_BTNTEXT);
  } else if (kind == 2) {  // maximise: up arrow
    for (int i = 0; i < 4; ++i) Fill(dc, cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i, COLOR_BTNTEXT);
  } else if (kind == 3) {  // restore: up and down
    for (int i = 0; i < 3; ++i) Fill(dc, cx - i, cy - 5 + i, cx + i + 1, cy - 4 + i, COLOR_BTNTEXT);
    for (int i = 0; i < 3; ++i) Fill(dc, cx - 2 + i, cy + 1 + i, cx + 3 - i, cy + 2 + i, COLOR_BTNTEXT);
  }
}

// The system-menu box: a grey square holding the bar with its shadow.
void SysBox(HDC dc, const RECT& r, bool child) {
  Fill(dc, r.left, r.top, r.right - 1, r.bottom, COLOR_BTNFACE);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_WINDOWFRAME);
  int w = r.right - 1 - r.left, cy = (r.top + r.bottom) / 2;
  // The bar of a child window is shorter. For a box from 4 to 22 it runs from 6 to 19, or from 8
  // to 17 for a child.
  int barL = r.left + (child ? 4 : 2), barR = r.left + w - (child ? 4 : 2);
  // The shadow lies one pixel right and down and must come first, because the bar is then drawn
  // over most of it.
  Fill(dc, barL + 1, cy, barR + 1, cy + 3, COLOR_BTNSHADOW);  // shadow
  Fill(dc, barL, cy - 1, barR, cy + 2, COLOR_BTNHIGHLIGHT);
  Fill(dc, barL, cy - 1, barR, cy - 1 + 1, COLOR_WINDOWFRAME);
  Fill(dc, barL, cy + 1, barR, cy + 2, COLOR_WINDOWFRAME);
  Fill(dc, barL, cy - 1, barL + 1, cy + 2, COLOR_WINDOWFRAME);
  Fill(dc, barR - 1, cy - 1, barR, cy + 2, COLOR_WINDOWFRAME);
}

}  // namespace

namespace user {

UserScrollBarHooks& ScrollHooks() {
  static UserScrollBarHooks h{};
  return h;
}

// Redraws the visible area outside the client from back to front: frame, caption, menu bar, scroll
// bars. The region argument is not used.
void DrawNonClient(Wnd* w, HRGN) {
  if (!Visible(w) || !Gdi() || &FillRect == nullptr || &CreateSolidBrush == nullptr) return;
  int cx = w->window.right - w->window.left, cy = w->window.bottom - w->window.top;
  rgn::Box cb = ClientInWindow(w);
  Wnd* top = TopLevelOf(w);
  rgn::Box wb = WindowBoxIn(w, top);
  rgn::Region clientArea(rgn::Box{wb.left + cb.left, wb.top + cb.top, wb.left + cb.right, wb.top + cb.bottom});
  // With the client cut out of the clip, the fills below can cover the whole window without
  // touching its contents.
  rgn::Region nc = rgn::Region::Combine(VisibleRegion(w, true, false, false), clientArea, rgn::Op::Diff);
  if (nc.empty()) return;
  HDC dc = MakeDC(w, true, &nc, DCX_CACHE);
  if (!dc) return;
  if (w->style & WS_MINIMIZE) {
    // A minimised window is its icon, drawn over the desktop's colour at the
    // window's top-left as Windows 3.1 draws it; the class icon, else the
    // application icon.
    Fill(dc, 0, 0, cx, cy, COLOR_BACKGROUND);
    if (&DrawIcon != nullptr) DrawIcon(dc, 0, 0, w->cls && w->cls->icon ? w->cls->icon : static_cast<HICON>(IDI_APPLICATION_ID));
    ReleaseDC(w->h, dc);
    return;
  }
  int fx, fy;
  FrameSizes(w->style, w->exstyle, &fx, &fy);
  bool active = w->active || (w->parent && (w->style & WS_CHILD) && w->active);
  if (w->style & WS_THICKFRAME) {
    int border = active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    // Three nested fills leave the frame as bands. With fx = 4, pixel 0 is the outline, pixels 1
    // and 2 the border colour and pixel 3 the inner line.
    Fill(dc, 0, 0, cx, cy, COLOR_WINDOWFRAME);
    Fill(dc, 1, 1, cx - 1, cy - 1, border);
    Fill(dc, fx - 1, fy - 1, cx - fx + 1, cy - fy + 1, COLOR_WINDOWFRAME);
    // The notches that mark where a corner sizes two ways.
    int n = GetSystemMetrics(SM_CYCAPTION) + fy - 1;
    // With a caption height of 20 and fy = 4, n is 23, so a window must be more than 46 pixels
    // wide and high; below that the notches of opposite corners would meet or cross.
    if (cx > 2 * n && cy > 2 * n) {
      Fill(dc, n, 0, n + 1, fy, COLOR_WINDOWFRAME);
      Fill(dc, cx - n - 1, 0, cx - n, fy, COLOR_WINDOWFRAME);
      Fill(dc, n, cy - fy, n + 1, cy, COLOR_WINDOWFRAME);
      Fill(dc, cx - n - 1, cy - fy, cx - n, cy, COLOR_WINDOWFRAME);
      Fill(dc, 0, n, fx, n + 1, COLOR_WINDOWFRAME);
      Fill(dc, cx - fx, n, cx, n + 1, COLOR_WINDOWFRAME);
      Fill(dc, 0, cy - n - 1, fx, cy - n, COLOR_WINDOWFRAME);
      Fill(dc, cx - fx, cy - n - 1, cx, cy - n, COLOR_WINDOWFRAME);
    }
  } else if (fx > 1) {
    // Dialog frame: black outline, the frame in the active caption colour
    // (Windows 3.1 draws it in the window-frame colours), inner line.
    Fill(dc, 0, 0, cx, cy, COLOR_WINDOWFRAME);
    Fill(dc, 1, 1, cx - 1, cy - 1, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, fx - 1, fy - 1, cx - fx + 1, cy - fy + 1, COLOR_WINDOWFRAME);
  } else if (fx == 1) {
    Fill(dc, 0, 0, cx, cy, COLOR_WINDOWFRAME);
  }
  int y = fy;
  if (HasCaption(w->style)) {
    // The metric of 20 gives 19 rows here: 18 in the caption colour and one dividing line below.
    int cap = GetSystemMetrics(SM_CYCAPTION) - 1;
    int l = fx, r = cx - fx;
    Fill(dc, l, y, r, y + cap - 1, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, l, y + cap - 1, r, y + cap, COLOR_WINDOWFRAME);
    int bw = GetSystemMetrics(SM_CXSIZE);
    int textL = l, textR = r;
    if (w->style & WS_SYSMENU) {
      RECT sb{static_cast<int16_t>(l), static_cast<int16_t>(y), static_cast<int16_t>(l + bw), static_cast<int16_t>(y + cap - 1)};
      SysBox(dc, sb, (w->style & WS_CHILD) != 0);
      textL += bw;
    }
    // Buttons are placed from the right edge inwards, so the minimise button takes the outer place
    // when there is no maximise button. What is left between br and textL holds the title.
    int br = r;
    if (w->style & WS_MAXIMIZEBOX) {
      RECT b{static_cast<int16_t>(br - bw), static_cast<int16_t>(y), static_cast<int16_t>(br), static_cast<int16_t>(y + cap - 1)};
      CaptionButton(dc, b, (w->style & WS_MAXIMIZE) ? 3 : 2);
      br -= bw;
    }
    if (w->style & WS_MINIMIZEBOX) {
      RECT b{static_cast<int16_t>(br - bw), static_cast<int16_t>(y), static_cast<int16_t>(br), static_cast<int16_t>(y + cap - 1)};
      CaptionButton(dc, b, (w->style & WS_MINIMIZE) ? 3 : 1);
      br -= bw;
    }
    textR = br;
    if (GdiText() && !w->text.empty()) {
      SetBkMode(dc, kTransparent);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      std::string t = w->text;
      DWORD ext = GetTextExtent(dc, t.c_str(), static_cast<int>(t.size()));
      int tw = LOWORD(ext), th = HIWORD(ext);
      // Too long a title is cut at the right, as Windows 3.1 clips it.
      while (tw > textR - textL - 4 && t.size() > 1) {
        // Drops one byte at a time and measures again, leaving 4 pixels of room in total, but
        // keeps at least one character.
        t.pop_back();
        ext = GetTextExtent(dc, t.c_str(), static_cast<int>(t.size()));
        tw = LOWORD(ext);
      }
      // Centres the title between the system box and the buttons: 200 pixels of room and a width
      // of 50 give an indent of 75. The minimum of 2 keeps a long title off the left edge.
      int tx = textL + std::max(2, (textR - textL - tw) / 2);
      int ty = y + (cap - 1 - th) / 2;
      TextOut(dc, tx, ty, t.c_str(), static_cast<int>(t.size()));
    }
    y += cap;
  }
  // The id is taken as a menu only for windows that are not children; for a child it is the
  // control's number, which could happen to equal a menu handle.
  if (!(w->style & WS_CHILD) && w->id && MenuExists(w->id)) {
    int mh = MenuBarHeight(w, cx - 2 * fx);
    RECT bar{static_cast<int16_t>(fx), static_cast<int16_t>(y), static_cast<int16_t>(cx - fx), static_cast<int16_t>(y + mh)};
    DrawMenuBarPart(w, dc, bar);
    y += mh;
  }
  // Window scroll bars are the controls' business; without their painter
  // the layer keeps the bars' place in the scroll-bar colour.
  RECT vbar{static_cast<int16_t>(cb.right), static_cast<int16_t>(cb.top - 1),
            static_cast<int16_t>(cb.right + GetSystemMetrics(SM_CXVSCROLL) - 1), static_cast<int16_t>(cb.bottom + 1)};
  // Each bar is 16 pixels thick, the metric of 17 less one, and reaches one pixel past the client
  // at both ends, so that its outline falls on the neighbouring lines.
  RECT hbar{static_cast<int16_t>(cb.left - 1), static_cast<int16_t>(cb.bottom),
            static_cast<int16_t>(cb.right + 1), static_cast<int16_t>(cb.bottom + GetSystemMetrics(SM_CYHSCROLL) - 1)};
  const UserScrollBarHooks& sh = ScrollHooks();
  if (w->style & WS_VSCROLL) {
    if (sh.paint) sh.paint(w->h, dc, 1, &vbar);
    else Fill(dc, cb.right, cb.top, cb.right + GetSystemMetrics(SM_CXVSCROLL) - 1, cb.bottom, COLOR_SCROLLBAR);
  }
  if (w->style & WS_HSCROLL) {
    if (sh.paint) sh.paint(w->h, dc, 0, &hbar);
    else Fill(dc, cb.left, cb.bottom, cb.right, cb.bottom + GetSystemMetrics(SM_CYHSCROLL) - 1, COLOR_SCROLLBAR);
  }
  // With both bars present, neither covers the square where they meet, so it is filled here.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    Fill(dc, cb.right, cb.bottom, cx - fx, cy - fy, COLOR_BTNFACE);
  (void)FillRGB;
  ReleaseDC(w->h, dc);
}

}  // namespace user

WINLAYER_API void UserSetScrollBarHooks(const UserScrollBarHooks* hooks) {
  // The hooks are copied, so the caller's structure need not outlive the call. Passing null clears
  // them, and DrawNonClient goes back to filling the bars with a plain colour.
  ScrollHooks() = hooks ? *hooks : UserScrollBarHooks{};
}
