// The hidden credits window. A white pop-up covers the screen; each thread
// of the thread list runs its script one tick at a time, moving a sprite,
// waiting, gliding towards a point or another thread, and opening text
// panes whose lines appear paragraph by paragraph or scroll upwards.
#include "credits.h"

#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "defblock.h"

namespace {

constexpr char kThreadList[] = "TLIST";
constexpr char kThreadType[] = "THREAD";
constexpr char kSpriteType[] = "SPM";
constexpr WORD kThreadListName = 1;
constexpr int kSpriteHeader = 20;       // count, frame height, frame width, 14 bytes not used
constexpr int kScrollStep = 4;
// A script that never waits (a repeat over instructions that all continue)
// would hold the program inside one tick: past this many instructions in
// one tick the thread stops with an error.
constexpr int kInstructionsPerTick = 1024;
// After a stall the show catches up by at most this many ticks at once.
constexpr DWORD kMostTicksAtOnce = 10;

// The low byte of each word is the instruction's length in 16-bit words, the opcode itself
// included: 0x0105 is one opcode and four operands. kOpEnd has length 0, so nothing ever steps
// past it.
enum : uint16_t {
  kOpEnd = 0x0000, kOpPlace = 0x0105, kOpSprite = 0x0204, kOpAnchor = 0x0305, kOpWait = 0x0402,
  kOpGlide = 0x0506, kOpHide = 0x0601, kOpShow = 0x0701, kOpText = 0x080B, kOpStart = 0x0902,
  kOpGlideToThread = 0x0A03, kOpRepeat = 0x0B02, kOpNothing = 0x0C01, kOpJumpToThread = 0x0D02,
  kOpSkip = 0x0E02,
};

// The whole word is compared, so a known operation with a different length byte is refused too.
// ScriptRun relies on this when it reads a fixed number of operands for each case.
bool KnownOperation(uint16_t word) {
  switch (word) {
    case kOpEnd: case kOpPlace: case kOpSprite: case kOpAnchor: case kOpWait: case kOpGlide: case kOpHide:
    case kOpShow: case kOpText: case kOpStart: case kOpGlideToThread: case kOpRepeat: case kOpNothing:
    case kOpJumpToThread: case kOpSkip:
      return true;
    default:
      return false;
  }
}

// A fraction of a size: (size / d, truncated) x n; n = d = 0 is 0. A zero
// denominator under a non-zero numerator is damaged script data.
bool Fraction(int size, uint16_t n, uint16_t d, int16_t* out) {
  // Dividing before multiplying loses the remainder: a size of 640 with 3/3 gives 213 x 3 = 639,
  // while 1/2 gives exactly 320. The callers treat a false result as a script error.
  if (d == 0) {
    if (n != 0) return false;
    *out = 0;
    return true;
  }
  *out = static_cast<int16_t>((size / d) * n);
  return true;
}

bool WindowsBefore310() {
  // The low word holds the major version in its low byte and the minor in its high byte. Version
  // 3.10 has minor 10 and passes, 3.0 does not.
  const DWORD v = GetVersion();
  const int major = LOBYTE(LOWORD(v)), minor = HIBYTE(LOWORD(v));
  return major < 3 || (major == 3 && minor < 10);
}

HBRUSH White() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

void FillWhite(HDC dc, int x, int y, int w, int h) {
  const RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w),
               static_cast<int16_t>(y + h)};
  FillRect(dc, &r, White());
}

// ------------------------------------------------------------------ sprites

void SpriteFree(CreditsSprite* s) {
  // Null is accepted, so a thread without a sprite needs no test before the call. A half-built
  // sprite is fine as well, since every zero handle is skipped.
  if (s == nullptr) return;
  if (s->memory != 0) {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in and the context goes away before the strip is deleted.
    if (s->previousBitmap != 0) SelectObject(s->memory, s->previousBitmap);
    DeleteDC(s->memory);
  }
  if (s->strip != 0) DeleteObject(s->strip);
  delete s;
}

// A sprite strip: its header, then a device-independent bitmap that holds
// the frames one above the other. Everything is checked against the
// resource's size before the bitmap is made.
CreditsSprite* CreditsSpriteLoad(HINSTANCE module, HDC dc, uint16_t id, uint16_t frames, uint16_t delay) {
  const HRSRC found = FindResource(module, MAKEINTRESOURCE(id), kSpriteType);
  if (found == 0 || frames == 0) return nullptr;
  const DWORD size = SizeofResource(module, found);
  const HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  CreditsSprite* s = nullptr;
  if (bytes != nullptr && size >= kSpriteHeader + sizeof(BITMAPINFOHEADER)) {
    uint16_t colours, height, width;
    // The fields are copied out instead of being read through a cast pointer, so nothing depends
    // on how the resource bytes are aligned.
    std::memcpy(&colours, bytes, 2);
    std::memcpy(&height, bytes + 2, 2);
    std::memcpy(&width, bytes + 4, 2);
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes + kSpriteHeader, sizeof h);
    // Bitmap rows are padded to four bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2,
    // so 8 bytes per row.
    const DWORD row = (static_cast<DWORD>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    // The colour table has four bytes per entry and lies between the bitmap header and the pixels.
    // With 16 colours the pixels start at 20 + 40 + 64 = 124.
    const DWORD bitsAt = kSpriteHeader + sizeof h + 4u * colours;
    // The limits of 4096 keep row times height well inside 32 bits, so the last comparison with
    // the resource size cannot wrap. All frames must fit into the strip's height, because
    // SpriteDraw picks a frame by its vertical offset alone.
    const bool sane = h.biSize == sizeof h && h.biPlanes == 1 && h.biCompression == 0 && h.biWidth > 0 &&
                      h.biWidth <= 4096 && h.biHeight > 0 && h.biHeight <= 4096 &&
                      (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24) &&
                      colours <= 256 && width > 0 && height > 0 && width <= h.biWidth &&
                      static_cast<DWORD>(height) * frames <= static_cast<DWORD>(h.biHeight) &&
                      bitsAt + row * static_cast<DWORD>(h.biHeight) <= size;
    if (sane) {
      s = new (std::nothrow) CreditsSprite{};
      if (s != nullptr) {
        s->id = id;
        s->frameCount = frames;
        // A delay of 0 becomes 1, which means a new frame on each tick.
        s->frameDelay = delay != 0 ? delay : 1;
        s->delayCountdown = static_cast<int16_t>(s->frameDelay);
        s->frameWidth = static_cast<int16_t>(width);
        s->frameHeight = static_cast<int16_t>(height);
        s->memory = CreateCompatibleDC(dc);
        s->strip = CreateDIBitmap(dc, &h, CBM_INIT, bytes + bitsAt,
                                  reinterpret_cast<const BITMAPINFO*>(bytes + kSpriteHeader), DIB_RGB_COLORS);
        if (s->memory != 0 && s->strip != 0) {
          // The strip stays selected for the sprite's whole life, so drawing is a plain copy from
          // this context. The bitmap it displaces is kept for SpriteFree to put back.
          s->previousBitmap = SelectObject(s->memory, s->strip);
        } else {
          SpriteFree(s);
          s = nullptr;
        }
      }
    }
  }
  // The bitmap has its own copy of the pixels by now, so the resource can be released on success
  // as well as on failure.
  FreeResource(loaded);
  return s;
}

void SpriteDraw(HDC dc, const CreditsSprite* s, int x, int y) {
  // Frames are stacked downwards: frame 2 of a sprite 32 pixels high starts at row 64 of the
  // strip.
  BitBlt(dc, x, y, s->frameWidth, s->frameHeight, s->memory, 0, s->frame * s->frameHeight, SRCCOPY);
}

// The frame at its new place and the old place erased in one copy, so that
// nothing flickers.
void CreditsSpriteMove(HDC dc, const CreditsSprite* s, int oldX, int oldY, int newX, int newY) {
  // The copy is opaque and covers the whole frame, so a sprite that stays where it is needs no
  // erasing, even when its frame has changed.
  if (oldX == newX && oldY == newY) {
    SpriteDraw(dc, s, newX, newY);
    return;
  }
  // The smallest rectangle around both places is built. A 32 x 32 sprite going from (10,10) to
  // (14,8) gives left 10, top 8, right 46, bottom 42, so a 36 x 34 bitmap with the frame at (4,0)
  // in it.
  const int left = oldX < newX ? oldX : newX, top = oldY < newY ? oldY : newY;
  const int right = (oldX > newX ? oldX : newX) + s->frameWidth;
  const int bottom = (oldY > newY ? oldY : newY) + s->frameHeight;
  const int w = right - left, h = bottom - top;
  const HDC mem = CreateCompatibleDC(dc);
  // The bitmap must match the window's context, not the new memory context, which starts out with
  // a monochrome bitmap and would give a monochrome result.
  const HBITMAP union_ = mem != 0 ? CreateCompatibleBitmap(dc, w, h) : 0;
  if (union_ == 0) {
    // Without the memory bitmap: erase, then draw.
    if (mem != 0) DeleteDC(mem);
    FillWhite(dc, oldX, oldY, s->frameWidth, s->frameHeight);
    SpriteDraw(dc, s, newX, newY);
    return;
  }
  const HGDIOBJ before = SelectObject(mem, union_);
  FillWhite(mem, 0, 0, w, h);
  SpriteDraw(mem, s, newX - left, newY - top);
  BitBlt(dc, left, top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, before);
  DeleteObject(union_);
  DeleteDC(mem);
}

// The thread's sprite drawn where the thread stands, or erased there.
void SpriteShow(CreditsThread* t, HDC dc) {
  // The caller must have checked that there is a sprite. The flag records that its pixels are on
  // the screen, which is how kOpHide and kOpSprite know whether there is something to erase.
  SpriteDraw(dc, t->sprite, t->x, t->y);
  t->flags |= kThreadDrawn;
}
void SpriteErase(CreditsThread* t, HDC dc) {
  FillWhite(dc, t->x, t->y, t->sprite->frameWidth, t->sprite->frameHeight);
  t->flags &= static_cast<uint16_t>(~kThreadDrawn);
}

// ------------------------------------------------------------------ text panes

void PaneClose(CreditsTextPane* p) {
  if (p == nullptr) return;
  // The window may already be gone when the pane is freed, so it is destroyed only if it still
  // exists.
  if (p->window != 0 && IsWindow(p->window)) DestroyWindow(p->window);
  std::free(p->text);
  delete p;
}

// The text block: NUL-ended lines or paragraphs, an empty one ends it. It
// is copied with two NULs after it, so that a block missing its end still
// ends.
char* TextLoad(HINSTANCE module, uint16_t id, uint32_t* bytes, uint32_t* startsAt) {
  const HRSRC found = FindResource(module, MAKEINTRESOURCE(id), kCreditsTextType);
  if (found == 0) return nullptr;
  const DWORD size = SizeofResource(module, found);
  const HGLOBAL loaded = LoadResource(module, found);
  const void* data = LockResource(loaded);
  char* copy = data != nullptr ? static_cast<char*>(std::calloc(size + 2, 1)) : nullptr;
  if (copy != nullptr) {
    // The copy is also what allows decoding, because CreditsTextUnscramble writes into the buffer
    // it is given.
    std::memcpy(copy, data, size);
    *startsAt = CreditsTextUnscramble(copy, size);
    *bytes = size;
  }
  FreeResource(loaded);
  return copy;
}

CreditsTextPane* CreditsTextPaneOpen(CreditsWindowRecord* r, const RECT& area, uint16_t textId) {
  auto* p = new (std::nothrow) CreditsTextPane{};
  if (p == nullptr) return nullptr;
  uint32_t startsAt = 0;
  p->text = TextLoad(r->module, textId, &p->textBytes, &startsAt);
  if (p->text == nullptr) {
    delete p;
    return nullptr;
  }
  // This skips the leading marker byte when the text was scrambled; otherwise the offset is 0.
  p->next = p->text + startsAt;
  p->window = CreateWindow(kCreditsTextClass, "", WS_CHILD, area.left, area.top, area.right - area.left,
                           area.bottom - area.top, r->window, 0, r->module, nullptr);
  if (p->window == 0) {
    PaneClose(p);
    return nullptr;
  }
  ShowWindow(p->window, SW_SHOW);
  // The white background is painted now, so that no paint request is left over to wipe out text
  // that is later drawn outside WM_PAINT.
  UpdateWindow(p->window);
  GetClientRect(p->window, &p->client);
  // Zeroed first, so that without a device context the metrics are 0 and the line height falls
  // back to 1 below.
  TEXTMETRIC tm{};
  const HDC dc = GetDC(p->window);
  if (dc != 0) {
    GetTextMetrics(dc, &tm);
    ReleaseDC(p->window, dc);
  }
  // With a height of 16, no external leading and a descent of 3, lines are 19 apart. In a pane 200
  // high the line rectangle then runs from 178 to 197.
  p->lineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading + tm.tmDescent);
  if (p->lineHeight <= 0) p->lineHeight = 1;
  p->line = p->client;
  p->line.bottom = static_cast<int16_t>(p->client.bottom - tm.tmDescent);
  p->line.top = static_cast<int16_t>(p->line.bottom - p->lineHeight);
  return p;
}

bool TextRemains(const CreditsTextPane* p) {
  // The bound is tested before the byte is read. If the block has no end of its own, its last
  // string stops at the added NUL at index textBytes, and TextStep then leaves next at textBytes +
  // 1, where this turns false.
  return p->next < p->text + p->textBytes + 1 && *p->next != '\0';
}

// Call this only after TextRemains has said yes, as it steps over a NUL without looking at the
// bound.
void TextStep(CreditsTextPane* p) { p->next += std::strlen(p->next) + 1; }

// The next paragraph, word-wrapped and centred vertically; 0 at the end.
int CreditsTextParagraph(CreditsTextPane* p) {
  // Returning before anything is erased leaves the last paragraph on the screen.
  if (!TextRemains(p)) return 0;
  const HDC dc = GetDC(p->window);
  if (dc != 0) {
    FillRect(dc, &p->client, White());
    // The word-wrapped block's own height decides where it starts, since a
    // wrapped text is not centred by the drawing flags alone.
    RECT measure = p->client;
    DrawText(dc, p->next, -1, &measure, DT_WORDBREAK | DT_CALCRECT);
    RECT at = p->client;
    // A text 60 high in a pane 200 high leaves 140 free and starts 70 down. A text higher than the
    // pane starts at the top and loses its end instead of its beginning.
    const int free = (p->client.bottom - p->client.top) - (measure.bottom - measure.top);
    if (free > 0) at.top = static_cast<int16_t>(at.top + free / 2);
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, p->next, -1, &at, DT_WORDBREAK | DT_VCENTER);
    ReleaseDC(p->window, dc);
  }
  // The text was drawn directly, so the pane is marked as painted; a pending paint would erase it.
  ValidateRect(p->window, nullptr);
  // The step is taken even when no device context was available, so the script moves on instead of
  // meeting the same paragraph for ever.
  TextStep(p);
  return 1;
}

// Four pixels up; a new line at the bottom once a line's height has passed.
// 0 once the text has ended and its last line has left the pane.
int CreditsTextScroll(CreditsTextPane* p) {
  const bool remains = TextRemains(p);
  // Once the text has run out, the pane goes on scrolling until the last line is above it. A line
  // drawn with its bottom at 197 needs 50 steps of 4 to reach -3, and the call after that returns
  // 0.
  if (!remains && p->lastBottom < p->client.top) return 0;
  ScrollWindow(p->window, 0, -kScrollStep, &p->client, &p->client);
  p->lastBottom = static_cast<int16_t>(p->lastBottom - kScrollStep);
  p->scrolled = static_cast<int16_t>(p->scrolled + kScrollStep);
  // With a line height of 19 the count goes 4, 8, 12, 16, 20, so a line arrives on every fifth
  // step. The count restarts at 0 and the extra pixel is not carried over.
  if (p->scrolled >= p->lineHeight) {
    p->scrolled = 0;
    if (remains) {
      const HDC dc = GetDC(p->window);
      if (dc != 0) {
        FillRect(dc, &p->line, White());
        SetBkMode(dc, TRANSPARENT);
        RECT line = p->line;
        DrawText(dc, p->next, -1, &line, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        ReleaseDC(p->window, dc);
      }
      p->lastBottom = p->line.bottom;
      // Only the new line's rectangle is marked as painted. Whatever else the scroll uncovered is
      // still erased to white by the next paint.
      ValidateRect(p->window, &p->line);
      TextStep(p);
    }
  }
  return 1;
}

// ------------------------------------------------------------------ threads

void ThreadFree(CreditsThread* t) {
  // The thread is not taken out of the list, so this suits only the freeing of a whole record,
  // where the caller has already saved the next pointer.
  SpriteFree(t->sprite);
  PaneClose(t->pane);
  if (t->script != 0) FreeResource(t->script);
  delete t;
}

CreditsThread* CreditsThreadLoad(CreditsWindowRecord* r, uint16_t id) {
  const HRSRC found = FindResource(r->module, MAKEINTRESOURCE(id), kThreadType);
  if (found == 0) return nullptr;
  const DWORD size = SizeofResource(r->module, found);
  const HGLOBAL loaded = LoadResource(r->module, found);
  // The script is run straight from the resource's memory, which is why the resource stays loaded
  // until ThreadFree.
  const auto* script = static_cast<const uint16_t*>(LockResource(loaded));
  auto* t = script != nullptr && size >= 2 ? new (std::nothrow) CreditsThread{} : nullptr;
  if (t == nullptr) {
    FreeResource(loaded);
    return nullptr;
  }
  t->id = id;
  // Nothing later moves restart, so a repeat goes back to the beginning of the script.
  t->start = t->current = t->restart = script;
  t->scriptWords = size / 2;
  t->script = loaded;
  // The tick counts down before it tests, so 1 makes the script run on the thread's very first
  // tick.
  t->countdown = 1;
  // New threads go to the end of the list. One started by kOpStart is therefore still ahead of the
  // walk in Tick and gets its first tick in the same pass.
  t->prev = r->last;
  if (r->last != nullptr) r->last->next = t;
  else r->first = t;
  r->last = t;
  // Tick compares this count with the finished threads, so a thread started late also holds the
  // window open until it ends.
  ++r->threads;
  return t;
}

void PositionSet(CreditsThread* t, int x, int y) {
  t->x = static_cast<int16_t>(x);
  t->y = static_cast<int16_t>(y);
}

// Per axis: |target less the anchor - position| x 65536 / steps + 8 in
// 16.16 fixed point, towards the target; 0 when there is no difference.
int32_t AxisVelocity(int target, int anchor, int position, uint16_t steps) {
  // The anchor is the point of the sprite that should land on the target: for target 320 and
  // anchor 25 the left edge heads for 295.
  const int32_t difference = (target - anchor) - position;
  if (difference == 0) return 0;
  // The added 8 makes up for the truncated division. Going from 0 to 100 in three additions,
  // 6553600 / 3 gives 2184533, and three of those end at 99 after the shift; with 2184541 they end
  // at 100. A step count of 0 counts as 1.
  const int64_t magnitude = (static_cast<int64_t>(difference < 0 ? -difference : difference) * 65536) /
                                (steps != 0 ? steps : 1) + 8;
  return static_cast<int32_t>(difference < 0 ? -magnitude : magnitude);
}

void CreditsGlideVelocity(CreditsThread* t, int targetX, int targetY) {
  t->velocityX = AxisVelocity(targetX, t->anchorX, t->x, t->glideSteps);
  t->velocityY = AxisVelocity(targetY, t->anchorY, t->y, t->glideSteps);
}

void GlideStart(CreditsThread* t, HDC dc, int targetX, int targetY, uint16_t steps) {
  t->glideSteps = steps;
  // The glide adds up fractions of a pixel in 16.16 fixed point, so it starts from the whole-pixel
  // position. Multiplying instead of shifting keeps negative positions well defined.
  t->accumulatorX = static_cast<int32_t>(t->x) * 65536;
  t->accumulatorY = static_cast<int32_t>(t->y) * 65536;
  CreditsGlideVelocity(t, targetX, targetY);
  if (t->sprite != nullptr && !(t->flags & kThreadHidden)) SpriteShow(t, dc);
  // The tick that sets up the glide counts as one of its steps: 8 steps leave seven moves, while 0
  // or 1 still leaves one.
  if (t->glideSteps > 1) --t->glideSteps;
}

// The thread's script from its current instruction until one stops the
// tick.
void ScriptRun(CreditsWindowRecord* r, CreditsThread* t, HDC dc) {
  // The loop works on this copy and stores it at the end. An instruction that stops the tick
  // without advancing ip is met again on the next tick, which is how glides and text last for
  // several ticks.
  const uint16_t* ip = t->current;
  const uint16_t* end = t->start + t->scriptWords;
  // This only sets the flag. The test after the switch then ends the tick, and the next
  // CreditsThreadTick marks the thread as finished.
  auto fail = [&] { t->flags |= kThreadError; };
  for (int ran = 0;; ++ran) {
    // The order matters: the bounds are tested before the word at ip is read.
    if (ran >= kInstructionsPerTick || ip < t->start || ip >= end || !KnownOperation(*ip)) {
      fail();
      break;
    }
    const uint16_t word = *ip;
    const uint16_t length = word & 0xFF;
    // The whole instruction must lie inside the script before an operand is read. kOpEnd has
    // length 0 but still takes up one word.
    if (ip + (length != 0 ? length : 1) > end) {
      fail();
      break;
    }
    const uint16_t* a = ip + 1;
    // Unless a case sets something else, the script goes on at the next tick after it stops.
    t->countdown = 1;
    bool stop = false, move = false;
    int newX = t->x, newY = t->y;
    switch (word) {
      case kOpEnd:
        t->flags |= kThreadFinished;
        stop = true;
        break;
      case kOpPlace: {
        int16_t x, y;
        if (!Fraction(r->width, a[0], a[1], &x) || !Fraction(r->height, a[2], a[3], &y)) {
          fail();
          break;
        }
        // The fractions give the sprite's upper left corner here; the anchor plays no part, unlike
        // in the glides. ip moves on only after both fractions have proved valid.
        newX = x, newY = y;
        move = t->sprite != nullptr;
        ip += length;
        break;
      }
      case kOpSprite: {
        // The old sprite is erased while its frame size is still known, so this has to come before
        // it is freed.
        if (t->sprite != nullptr && (t->flags & kThreadDrawn)) SpriteErase(t, dc);
        SpriteFree(t->sprite);
        t->flags &= static_cast<uint16_t>(~kThreadDrawn);
        // The operands are the strip's id, its number of frames and the ticks per frame. A failed
        // load leaves a null sprite, so the freed one is not touched again.
        t->sprite = CreditsSpriteLoad(r->module, dc, a[0], a[1], a[2]);
        if (t->sprite == nullptr) {
          fail();
          break;
        }
        if (!(t->flags & kThreadHidden)) SpriteShow(t, dc);
        ip += length;
        break;
      }
      case kOpAnchor: {
        // The anchor is worked out from the sprite of this moment and is not recomputed when the
        // sprite changes, so a script must choose its sprite first. Half of a width of 50 gives
        // 25; without a sprite the anchor becomes 0.
        const int w = t->sprite != nullptr ? t->sprite->frameWidth : 0;
        const int h = t->sprite != nullptr ? t->sprite->frameHeight : 0;
        if (!Fraction(w, a[0], a[1], &t->anchorX) || !Fraction(h, a[2], a[3], &t->anchorY)) {
          fail();
          break;
        }
        ip += length;
        break;
      }
      case kOpWait:
        // A wait of 5 resumes the script on the fifth tick from here. The sprite's frames go on
        // changing meanwhile, because CreditsThreadTick advances them before it looks at the
        // countdown.
        t->countdown = a[0];
        ip += length;
        stop = true;
        break;
      case kOpGlide: {
        stop = true;
        // The first visit sets up the glide and leaves ip where it is; each later visit makes one
        // move, and the last one steps past the instruction.
        if (!(t->flags & kThreadGliding)) {
          int16_t x, y;
          if (!Fraction(r->width, a[0], a[1], &x) || !Fraction(r->height, a[2], a[3], &y)) {
            fail();
            break;
          }
          GlideStart(t, dc, x, y, a[4]);
          t->flags |= kThreadGliding;
          break;
        }
        t->accumulatorX += t->velocityX;
        t->accumulatorY += t->velocityY;
        newX = t->accumulatorX >> 16, newY = t->accumulatorY >> 16;
        move = true;
        if (t->glideSteps-- <= 1) {
          // The flag is cleared before the position is stored below, so if the last step moved the
          // thread, its accumulators are set to the whole-pixel position.
          t->flags &= static_cast<uint16_t>(~kThreadGliding);
          ip += length;
        }
        break;
      }
      case kOpHide:
        t->flags |= kThreadHidden;
        if ((t->flags & kThreadDrawn) && t->sprite != nullptr) SpriteErase(t, dc);
        ip += length;
        break;
      case kOpShow:
        t->flags &= static_cast<uint16_t>(~kThreadHidden);
        if (!(t->flags & kThreadDrawn) && t->sprite != nullptr) SpriteShow(t, dc);
        ip += length;
        break;
      case kOpText: {
        if (!(t->flags & kThreadTextOpen)) {
          // The pane of an earlier text instruction is still on the screen until now, since the
          // end of a text clears only the flag.
          PaneClose(t->pane);
          t->pane = nullptr;
          int16_t left, top, right, bottom;
          if (!Fraction(r->width, a[0], a[1], &left) || !Fraction(r->height, a[2], a[3], &top) ||
              !Fraction(r->width, a[4], a[5], &right) || !Fraction(r->height, a[6], a[7], &bottom) ||
              right <= left || bottom <= top) {
            fail();
            break;
          }
          t->pane = CreditsTextPaneOpen(r, RECT{left, top, right, bottom}, a[8]);
          if (t->pane == nullptr) {
            fail();
            break;
          }
          t->flags |= kThreadTextOpen;
          continue;   // the same instruction again at once
        }
        // This operand also chooses the manner of display: non-zero shows one paragraph for that
        // many ticks, 0 scrolls by one step per tick. The last paragraph gets its full time too,
        // because the end is noticed only by the call after it.
        const uint16_t delay = a[9];
        t->countdown = delay;
        int more;
        if (delay != 0) {
          more = CreditsTextParagraph(t->pane);
        } else {
          more = CreditsTextScroll(t->pane);
          t->countdown = 1;
        }
        if (!more) {
          // The pane keeps its last lines until the next pane opens.
          t->flags &= static_cast<uint16_t>(~kThreadTextOpen);
          t->countdown = 1;
          ip += length;
        }
        stop = true;
        break;
      }
      case kOpStart:
        // Each execution makes a new thread, even if one with this id already exists;
        // CreditsThreadById goes on finding the earlier one.
        if (CreditsThreadLoad(r, a[0]) == nullptr) fail();
        ip += length;
        stop = true;
        break;
      case kOpGlideToThread: {
        stop = true;
        CreditsThread* other = CreditsThreadById(r, a[0]);
        if (other == nullptr) {
          fail();
          break;
        }
        if (!(t->flags & kThreadGlidingToThread)) {
          // The velocity computed here is replaced before the first move, when the target is read
          // afresh.
          GlideStart(t, dc, other->accumulatorX >> 16, other->accumulatorY >> 16, a[1]);
          t->flags |= kThreadGlidingToThread;
          break;
        }
        const int targetX = (other->accumulatorX >> 16) + other->anchorX;
        const int targetY = (other->accumulatorY >> 16) + other->anchorY;
        // The glide ends early, with steps to spare, as soon as this thread's anchor point lies on
        // the other's.
        bool over = targetX - t->anchorX == t->x && targetY - t->anchorY == t->y;
        if (!over) {
          // The velocity is recomputed each tick over the steps that remain, so a moving target is
          // followed: with 7 left a seventh of the distance is covered, with 1 left all of it.
          CreditsGlideVelocity(t, targetX, targetY);
          t->accumulatorX += t->velocityX;
          t->accumulatorY += t->velocityY;
          newX = t->accumulatorX >> 16, newY = t->accumulatorY >> 16;
          move = true;
          over = t->glideSteps-- <= 1;
        }
        if (over) {
          t->flags &= static_cast<uint16_t>(~kThreadGlidingToThread);
          ip += length;
        }
        break;
      }
      case kOpRepeat:
        // The count is the number of extra passes. With 3 the first visit stores 3 and jumps back,
        // the next two leave 2 and 1 and jump back, and the fourth reaches 0 and goes on, so the
        // script before it has run four times. A count of 0 never sets the flag and repeats
        // without end.
        if (t->flags & kThreadRepeating) {
          if (--t->repeat == 0) {
            t->flags &= static_cast<uint16_t>(~kThreadRepeating);
            ip += length;
            break;
          }
        } else {
          t->repeat = a[0];
          if (t->repeat != 0) t->flags |= kThreadRepeating;
        }
        ip = t->restart;
        break;
      case kOpNothing:
        ip += length;
        break;
      case kOpJumpToThread: {
        CreditsThread* other = CreditsThreadById(r, a[0]);
        if (other == nullptr) {
          fail();
          break;
        }
        // The upper left corner is put on the other thread's anchor point: with the other at
        // (100,80) and its anchor at (25,10), this thread goes to (125,90).
        newX = other->x + other->anchorX, newY = other->y + other->anchorY;
        move = t->sprite != nullptr;
        ip += length;
        break;
      }
      case kOpSkip: {
        CreditsThread* other = CreditsThreadById(r, a[0]);
        if (other == nullptr) {
          fail();
          break;
        }
        const uint16_t* at = other->current;
        const uint16_t* otherEnd = other->start + other->scriptWords;
        // A thread that has reached its end stays there, and one whose next instruction would run
        // past its script is left alone.
        if (at >= other->start && at < otherEnd && *at != kOpEnd && KnownOperation(*at) &&
            at + (*at & 0xFF) <= otherEnd) {
          other->current = at + (*at & 0xFF);
          // These flags describe a half-done instruction. Left set, they would make the next glide
          // or text carry on with the old one's state instead of starting its own.
          other->flags &= static_cast<uint16_t>(~(kThreadGliding | kThreadGlidingToThread | kThreadTextOpen));
          // This also cuts short a wait or a paragraph's display time.
          other->countdown = 1;
        }
        ip += length;
        break;
      }
      default:
        fail();
        break;
    }
    // Every failure ends the tick.
    if (t->flags & kThreadError) stop = true;
    // The move is drawn before the position is stored, because the place to erase is still in x
    // and y. A hidden thread changes its position without drawing, so kOpShow later draws it at
    // the new place.
    if (move && t->sprite != nullptr && !(t->flags & kThreadHidden)) {
      CreditsSpriteMove(dc, t->sprite, t->x, t->y, newX, newY);
      t->flags |= kThreadDrawn;
    }
    if (newX != t->x || newY != t->y) {
      PositionSet(t, newX, newY);
      // Outside a glide the accumulators follow the position, so that a
      // thread gliding towards this one aims at where it stands.
      if (!(t->flags & (kThreadGliding | kThreadGlidingToThread))) {
        t->accumulatorX = static_cast<int32_t>(t->x) * 65536;
        t->accumulatorY = static_cast<int32_t>(t->y) * 65536;
      }
    }
    if (stop) break;
  }
  t->current = ip;
}

void CreditsThreadTick(CreditsWindowRecord* r, CreditsThread* t, HDC dc) {
  // A thread that failed counts as finished one tick later, so a damaged script cannot keep the
  // window from closing by itself.
  if (t->flags & kThreadError) {
    t->flags |= kThreadFinished;
    return;
  }
  bool frameChanged = false;
  if (CreditsSprite* s = t->sprite) {
    // The frame advances before the script runs, so whatever the script draws in this tick already
    // shows the new frame. With a delay of 3 the frame changes on every third tick, and after the
    // last one it returns to 0.
    if (--s->delayCountdown <= 0) {
      s->previousFrame = s->frame;
      s->frame = static_cast<uint16_t>(s->frame + 1 < s->frameCount ? s->frame + 1 : 0);
      s->delayCountdown = static_cast<int16_t>(s->frameDelay);
      frameChanged = true;
    }
  }
  if (--t->countdown > 0) {
    // A waiting thread is redrawn only when its frame has changed. Frames of one strip share a
    // size, so the new one fully covers the old.
    if (frameChanged && !(t->flags & kThreadHidden)) SpriteShow(t, dc);
    return;
  }
  ScriptRun(r, t, dc);
}

void RecordFree(CreditsWindowRecord* r) {
  for (CreditsThread* t = r->first; t != nullptr;) {
    CreditsThread* next = t->next;
    ThreadFree(t);
    t = next;
  }
  delete r;
}

CreditsWindowRecord* CreditsLoad(HWND window, HINSTANCE module, int width, int height) {
  auto* r = new (std::nothrow) CreditsWindowRecord{};
  if (r == nullptr) return nullptr;
  r->module = module;
  r->window = window;
  r->width = static_cast<int16_t>(width);
  r->height = static_cast<int16_t>(height);
  r->lastTick = GetTickCount();
  const HRSRC found = FindResource(module, MAKEINTRESOURCE(kThreadListName), kThreadList);
  const DWORD size = found != 0 ? SizeofResource(module, found) : 0;
  const HGLOBAL loaded = found != 0 ? LoadResource(module, found) : 0;
  const auto* ids = static_cast<const uint16_t*>(LockResource(loaded));
  bool ok = ids != nullptr;
  for (DWORD i = 0; ok; ++i) {
    // The bound is tested before the entry is read. A missing resource has already cleared ok, so
    // the loop does not start.
    if (i >= size / 2) {
      ok = false;   // the list lacks its closing 0
      break;
    }
    if (ids[i] == 0) break;
    // One thread that cannot be loaded fails the whole window, and RecordFree then releases those
    // already in the list.
    ok = CreditsThreadLoad(r, ids[i]) != nullptr;
  }
  if (loaded != 0) FreeResource(loaded);
  if (!ok) {
    RecordFree(r);
    return nullptr;
  }
  return r;
}

void Tick(CreditsWindowRecord* r, HWND window) {
  const HDC dc = GetDC(window);
  if (dc == 0) return;
  // The next pointer is read only after the thread has run, so threads it has just started are
  // included.
  for (CreditsThread* t = r->first; t != nullptr; t = t->next) {
    // Finished threads are skipped, so each is counted once.
    if (t->flags & kThreadFinished) continue;
    CreditsThreadTick(r, t, dc);
    if (t->flags & kThreadFinished) ++r->finished;
  }
  ReleaseDC(window, dc);
  // Bit 0 makes sure that the quit message is posted once and also stops the catching up in
  // WM_TIMER. An empty thread list meets the condition on the first tick.
  if (r->finished >= r->threads && !(r->flags & 1)) {
    r->flags |= 1;
    PostQuitMessage(0);
  }
}

bool ClassesRegister(HINSTANCE module) {
  WNDCLASS c{};
  c.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNWINDOW;
  c.lpfnWndProc = &R4EGG_WND;
  // Four extra bytes per window hold the 32-bit reference to the record, stored at offset 0.
  c.cbWndExtra = 4;
  c.hInstance = module;
  c.hCursor = LoadCursor(0, IDC_ARROW);
  c.hbrBackground = White();
  c.lpszClassName = kCreditsClass;
  if (!RegisterClass(&c)) return false;
  c.style = CS_VREDRAW | CS_HREDRAW;
  c.lpfnWndProc = &R4EGG_TEXT_WND;
  c.lpszClassName = kCreditsTextClass;
  // Either both classes are registered or neither is, so the caller has nothing to undo when this
  // fails.
  if (!RegisterClass(&c)) {
    UnregisterClass(kCreditsClass, module);
    return false;
  }
  return true;
}

void ClassesUnregister(HINSTANCE module) {
  UnregisterClass(kCreditsTextClass, module);
  UnregisterClass(kCreditsClass, module);
}

// Input is enabled and disabled at the top-level window, so the walk goes up from a child until it
// meets a window without the child style.
HWND TopLevel(HWND window) {
  HWND w = window;
  while (w != 0 && (GetWindowLong(w, GWL_STYLE) & WS_CHILD) && GetParent(w) != 0) w = GetParent(w);
  return w;
}

}  // namespace

// Works in place and returns the offset of the first text byte: 0 for text without a leading
// marker, which stays unchanged, and 1 for scrambled text. Without a closing marker, everything up
// to the end is decoded.
uint32_t CreditsTextUnscramble(char* text, uint32_t size) {
  if (size == 0 || static_cast<uint8_t>(text[0]) != kCreditsMarker) return 0;
  uint32_t i = 1;
  for (; i < size && static_cast<uint8_t>(text[i]) != kCreditsMarker; ++i)
    text[i] = static_cast<char>(static_cast<uint8_t>(text[i]) ^ kCreditsMask);
  // The closing marker and whatever follows it are no text.
  for (; i < size; ++i) text[i] = '\0';
  return 1;
}

CreditsWindowRecord* CreditsRecordOf(HWND popup) {
  if (popup == 0) return nullptr;
  char name[32] = "";
  // The extra bytes mean a record only in windows of this class, so the class name is checked
  // before they are read.
  if (GetClassName(popup, name, sizeof name) == 0 || std::strcmp(name, kCreditsClass) != 0) return nullptr;
  return static_cast<CreditsWindowRecord*>(FarRefNear(static_cast<FarRef>(GetWindowLong(popup, 0))));
}

// The search starts with the oldest thread, so where several share an id the one loaded first is
// found.
CreditsThread* CreditsThreadById(CreditsWindowRecord* record, uint16_t id) {
  if (record == nullptr) return nullptr;
  for (CreditsThread* t = record->first; t != nullptr; t = t->next)
    if (t->id == id) return t;
  return nullptr;
}

extern "C" LRESULT R4EGG_WND(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      const auto module = static_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(cs->lpCreateParams));
      CreditsWindowRecord* r = CreditsLoad(window, module, cs->cx, cs->cy);
      // Returning -1 makes Windows destroy the window, and CreateWindow then returns 0 to
      // CreditsWindowOpen.
      if (r == nullptr) return -1;
      SetWindowLong(window, 0, static_cast<LONG>(FarRefOf(r)));
      return 0;
    }
    case WM_SIZE:
      if (CreditsWindowRecord* r = CreditsRecordOf(window)) {
        // Scripts take their fractions of the size when an instruction runs, so a new size affects
        // later instructions and leaves threads already placed where they are.
        r->width = static_cast<int16_t>(LOWORD(LPARAM32(lParam)));
        r->height = static_cast<int16_t>(HIWORD(LPARAM32(lParam)));
      }
      return 0;
    case WM_TIMER:
      if (CreditsWindowRecord* r = CreditsRecordOf(window)) {
        // The threads step once per 100 ms of the tick clock: a timer
        // message that comes early steps nothing, one that comes late
        // catches up.
        const DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick clock wraps to 0. After 250 ms two ticks
        // are due, and since lastTick advances by 200 the other 50 ms count towards the next.
        DWORD ticks = (now - r->lastTick) / kCreditsTickMs;
        if (ticks > kMostTicksAtOnce) {
          // The rest of a long stall is dropped: after 3 seconds 10 ticks run instead of 30.
          r->lastTick = now - kCreditsTickMs * kMostTicksAtOnce;
          ticks = kMostTicksAtOnce;
        }
        for (DWORD i = 0; i < ticks && !(r->flags & 1); ++i) {
          r->lastTick += kCreditsTickMs;
          Tick(r, window);
        }
      }
      return 0;
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      PostQuitMessage(0);
      return 0;
    case WM_SYSCOMMAND:
      // CreditsWindowOpen sends this command itself, so it must not end the show; every other
      // system command does. The low four bits are used by Windows internally and are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) return DefWindowProc(window, message, wParam, lParam);
      PostQuitMessage(0);
      return 0;
    case WM_DESTROY:
      if (CreditsWindowRecord* r = CreditsRecordOf(window)) {
        // The reference is given up while the record still exists, and the window's extra bytes
        // are cleared afterwards, so that later messages find no record.
        FarRefForget(r);
        RecordFree(r);
      }
      SetWindowLong(window, 0, 0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

extern "C" LRESULT R4EGG_TEXT_WND(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A pane receives the mouse messages inside its own area, so it has to end the show itself. Here
  // only Escape and the right button do that; a left click goes to the default handling.
  if ((message == WM_CHAR && wParam == VK_ESCAPE) || message == WM_RBUTTONUP) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND CreditsWindowOpen(HINSTANCE module, HWND window, bool* timerSet) {
  *timerSet = false;
  if (WindowsBefore310() || window == 0) return 0;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{client.left, client.top};
  // A pop-up is placed in screen coordinates, so the client area's corner has to be converted.
  ClientToScreen(window, &origin);
  if (!ClassesRegister(module)) return 0;
  const HWND popup = CreateWindow(kCreditsClass, "", WS_POPUP | WS_CLIPCHILDREN, origin.x, origin.y,
                                  client.right - client.left, client.bottom - client.top, 0, 0, module,
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(module)));
  if (popup == 0) {
    ClassesUnregister(module);
    return 0;
  }
  // The calling program takes no input while the credits run. CreditsWindowClose must undo this,
  // so every successful open needs a close.
  EnableWindow(TopLevel(window), FALSE);
  // The maximizing brings a WM_SIZE, so the record holds the full size before the first tick
  // places anything.
  SendMessage(popup, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ShowWindow(popup, SW_SHOW);
  UpdateWindow(popup);
  SetFocus(popup);
  // The record was stamped when it was loaded. Restarting the clock here keeps the time spent on
  // loading and showing from counting as overdue ticks.
  if (CreditsWindowRecord* r = CreditsRecordOf(popup)) r->lastTick = GetTickCount();
  *timerSet = SetTimer(popup, kCreditsTimer, kCreditsTickMs, nullptr) != 0;
  return popup;
}

void CreditsWindowLoop() {
  MSG m;
  // The loop ends with the quit message, which comes from Tick when all threads are finished or
  // from either window procedure on user input.
  while (GetMessage(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void CreditsWindowClose(HINSTANCE module, HWND window, HWND popup) {
  if (popup == 0) return;
  KillTimer(popup, kCreditsTimer);
  // The program's window is enabled before the pop-up goes away; otherwise Windows could not
  // activate it and might bring another program to the front.
  EnableWindow(TopLevel(window), TRUE);
  DestroyWindow(popup);
  // A class cannot be unregistered while one of its windows exists, so this comes after the pop-up
  // and its panes are destroyed.
  ClassesUnregister(module);
}

void CreditsWindowRun(HINSTANCE module, HWND window) {
  bool timerSet = false;
  const HWND popup = CreditsWindowOpen(module, window, &timerSet);
  if (popup == 0) return;
  // Without a timer no thread would ever step, so the window is closed again at once instead of
  // waiting blank for input.
  if (timerSet) CreditsWindowLoop();
  CreditsWindowClose(module, window, popup);
}
