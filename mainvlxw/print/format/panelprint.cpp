// The panel format printer: the formatting commands' forms are laid out in
// the classic control panel by format texts whose directives position,
// cut, pad and convert each item.
#include "panelprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "celladdr.h"
#include "celltext.h"
#include "classicpanel.h"
#include "devops.h"
#include "fmtstate.h"
#include "fmtutil.h"

// Nine characters in three rows of left edge, fill and right edge: PanelBox passes offset 0 for
// the top line, 3 for the sides and 6 for the bottom. A zero fill tells PanelBoxLine to leave the
// inside as it is.
const uint8_t BoxCharsSingle[9] = {218, 196, 191, 179, 0, 179, 192, 196, 217};
const uint8_t BoxCharsDouble[9] = {201, 205, 187, 186, 0, 186, 200, 205, 188};

namespace {

// Stands in for an argument when the list runs out, so a directive too many gets a zero or a null
// instead of reading past the end. It has static lifetime because at() returns a reference to it.
const PanelArg kNoArg{0};

// The first line a newline wraps to when the panel's lines run out.
constexpr int kPanelWrapLine = 4;

int textWidth(const char* text) { return text ? TextCharCount(text) : 0; }

void charsWrite(const char* text, int characters) {
  const char* p = text;
  for (int i = 0; i < characters && p && *p; ++i) p = PanelCharWrite(p);
}

// Directive s: the text, moved left for flag right, cut with "..." for flag
// cut, padded with dots for flag dots.
void textDirective(const char* text, int n1, uint16_t flags) {
  if (!text) text = "";
  const int w = textWidth(text);
  if (flags & kPanelFlagRight) {
    int line = 0, column = 0;
    PanelCursorGet(&line, &column);
    // Moves back by the full width so that the text ends where the cursor stood: six characters at
    // column 40 start at column 34.
    PanelCursorMove(line, column - w);
  }
  int written = w;
  if ((flags & kPanelFlagCut) && n1 < w) {
    const char* p = text;
    int rest = w;
    written = 0;
    // Writes n1 characters and then the three dots, so a cut text takes n1 + 3 columns. With w 10
    // and n1 6, rest falls from 10 to 4 and written ends at 9, which also means that no padding
    // dots follow.
    while (*p && rest > w - n1) {
      p = PanelCharWrite(p);
      --rest;
      ++written;
    }
    PanelTextWrite("...");
    written += 3;
  } else {
    PanelTextWrite(text);
  }
  if (flags & kPanelFlagDots)
    for (int i = written; i < n1; ++i) PanelTextWrite(".");
}

void numberDirective(int32_t value, uint16_t flags) {
  if ((flags & kPanelFlagZero) && value == 0) return;
  char buffer[16];
  // The converter takes the high and low 16 bits separately: 70000 is passed as 1 and 4464.
  PanelTextWrite(FmtLongPairToText(uint16_t(uint32_t(value) >> 16), uint16_t(value), buffer));
}

void rangeDirective(const RangeBounds* b, int n2, int n1) {
  (void)n2;
  (void)n1;
  // A start row of 0xFFFF marks an empty range, which prints nothing.
  if (!b || b->startRow == 0xFFFF) return;
  RangeBounds r;
  std::memcpy(&r, b, sizeof r);
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(r.startColumn, r.startSheet, r.startRow),
                MakeCellAddr(r.endColumn, r.endSheet, r.endRow));
  char text[96];
  char* cursor = text;
  if (RangeDescToTextShort(&d, &cursor, text + sizeof text - 1, 0)) return;
  *cursor = 0;
  PanelTextWrite(text);
}

void newline() {
  int line = 0, column = 0;
  PanelCursorGet(&line, &column);
  ++line;
  if (line >= PanelLineCount()) line = kPanelWrapLine;
  PanelCursorMove(line, 0);
}

}  // namespace

PanelArg PanelArgCursor::take() {
  if (next >= end) return kNoArg;
  return *next++;
}

void PanelArgCursor::skip(int n) {
  for (int i = 0; i < n && next < end; ++i) ++next;
}

const PanelArg& PanelArgCursor::at(int n) const {
  if (n < 0 || n >= end - next) return kNoArg;
  return next[n];
}

const char* PanelCharWrite(const char* p) {
  const uint8_t b = uint8_t(*p);
  // The lead byte gives the character's length: 3 bytes for 16 to 23, one byte from 32 up, 2 for
  // the rest. A text that ends inside a character is cut at its NUL, so the returned pointer never
  // passes the end.
  const int n = b >= 16 && b <= 23 ? 3 : b >= 32 ? 1 : 2;
  int have = 0;
  while (have < n && p[have]) ++have;
  PanelCharWriteBytes(p, have);
  return p + have;
}

void PanelPrintf(const char* format, std::initializer_list<PanelArg> args) {
  PanelPrintfArgs(format, args.begin(), args.size());
}

void PanelPrintfArgs(const char* format, const PanelArg* args, size_t count) {
  if (!format) return;
  PanelArgCursor cursor{args, args + count};
  const char* f = format;
  while (*f) {
    if (*f == '\n') {
      newline();
      ++f;
      continue;
    }
    if (*f != '%') {
      // Stepping by whole characters keeps a later byte of a multi-byte character from being taken
      // for a '%' or a newline.
      f = PanelCharWrite(f);
      continue;
    }
    ++f;
    int n[2] = {0, 0};
    int which = 0;
    uint16_t flags = 0;
    bool done = false;
    while (!done && *f) {
      const char c = *f++;
      if (c >= '0' && c <= '9') {
        n[which] = n[which] * 10 + (c - '0');
        continue;
      }
      done = true;
      switch (c) {
        case '.': which = 1; done = false; break;
        case '*': n[which] = cursor.take().value; done = false; break;
        case '~': flags |= kPanelFlagCut; done = false; break;
        case '-': flags |= kPanelFlagRight; done = false; break;
        case '_': flags |= kPanelFlagDots; done = false; break;
        case 'z': flags |= kPanelFlagZero; done = false; break;
        case 'f': flags |= kPanelFlagFar; done = false; break;
        case '@': PanelCursorMove(n[1], n[0]); break;
        case 'a': PanelAttributeSet(n[0]); break;
        case '$': {
          // Looks ahead without consuming, then skips: "%2.3$" writes the text numbered by the
          // third argument from here and passes over three.
          const PanelArg& a = cursor.at(n[0]);
          PanelTextWrite(FarPtrMake(nullptr, uint16_t(a.value)));
          cursor.skip(n[1]);
          break;
        }
        case '^': {
          const PanelArg a = cursor.take();
          // The routine gets the cursor and the format position by address, so it can take further
          // arguments and read its own part of the format.
          if (a.routine) a.routine(n[0], n[1], flags, &cursor, &f);
          break;
        }
        case 'b': charsWrite(static_cast<const char*>(cursor.take().pointer), n[0]); break;
        case 'c': {
          const char ch[2] = {char(cursor.take().value), 0};
          if (ch[0]) PanelCharWrite(ch);
          break;
        }
        // Only the low 16 bits count here: an argument of 65535 prints as -1 with d and as 65535
        // with u.
        case 'd': numberDirective(int16_t(cursor.take().value), flags); break;
        case 'u': numberDirective(uint16_t(cursor.take().value), flags); break;
        case 'l':
          numberDirective(cursor.take().value, flags);
          // Swallows the letter after the l, so "%ld" prints one 32-bit number and no stray d.
          if (*f) ++f;
          break;
        case 'k': break;
        case 'r': rangeDirective(static_cast<const RangeBounds*>(cursor.take().pointer), n[1], n[0]); break;
        case 's': {
          const PanelArg a = cursor.take();
          const char* text = (flags & kPanelFlagFar) ? static_cast<const char*>(a.pointer)
                                                     : FarPtrMake(nullptr, uint16_t(a.value));
          textDirective(text, n[0], flags);
          break;
        }
        case 'w': {
          const char ch[2] = {char(cursor.take().value), 0};
          for (int i = 0; i < n[0] && ch[0]; ++i) PanelCharWrite(ch);
          break;
        }
        default: {
          // An unknown closing character stands for itself, which is how "%%" writes a percent
          // sign.
          const char ch[2] = {c, 0};
          PanelCharWrite(ch);
          break;
        }
      }
    }
  }
}

// The column given is the first one inside the box. The left edge stands one before it and the
// right edge at column + width, so column must be at least 1 and the line covers width + 2 cells.
void PanelBoxLine(int column, int line, int width, const uint8_t chars[3]) {
  PanelCursorMove(line, column - 1);
  const char left[2] = {char(chars[0]), 0}, fill[2] = {char(chars[1]), 0}, right[2] = {char(chars[2]), 0};
  PanelCharWrite(left);
  if (chars[1]) {
    for (int i = 0; i < width; ++i) PanelCharWrite(fill);
  } else {
    PanelCursorMove(line, column + width);
  }
  PanelCharWrite(right);
}

int PanelBox(int column, int line, int width, int height, uint16_t flags, int attribute) {
  if (flags & kPanelBoxGraphic) {
    // Drawn over the character window in graphics; the characters under it
    // stay as they are.
    return PanelFrameDraw(column, line, width, height);
  }
  PanelAttributeSet(attribute);
  const uint8_t* set = (flags & kPanelBoxDouble) ? BoxCharsDouble : BoxCharsSingle;
  PanelBoxLine(column, line, width, set);
  for (int i = 1; i <= height; ++i) PanelBoxLine(column, line + i, width, set + 3);
  PanelBoxLine(column, line + height + 1, width, set + 6);
  PanelAttributeSet(0);
  return 0;
}
