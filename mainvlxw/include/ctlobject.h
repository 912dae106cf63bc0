// Control objects (kind 10): buttons (sub-kind 13) painted by a push-button
// window, text blocks (14) laid out by a multi-line edit window, and window
// objects (15) that carry a live child window over a sheet range.
#pragma once

#include <win/gdi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawobj.h"

#pragma pack(push, 1)
// The control object's tail. The text is in the program's multi-byte
// character set; lines end with the program's carriage return and line feed
// (group byte 1 before 13 and 10): a hard break is CR LF, a soft break
// (where the edit control wrapped the line) CR CR LF.
struct ControlTail {
  uint16_t font;        // 0 the system font
  uint8_t reserved;
  uint8_t reformat;     // text blocks: lay out before the next paint; window objects: shown
  uint8_t buttonStyle;
  uint16_t serial;
  uint16_t window;      // window objects
  char* text;           // buttons and text blocks
  uint8_t* data;        // the button's attached data block
};
#pragma pack(pop)

inline ControlTail* ControlTailOf(DrawObject* o) { return reinterpret_cast<ControlTail*>(o + 1); }
inline const ControlTail* ControlTailOf(const DrawObject* o) { return reinterpret_cast<const ControlTail*>(o + 1); }
constexpr uint16_t kControlRecordSize = uint16_t(sizeof(DrawObject) + sizeof(ControlTail));

constexpr uint8_t kButtonLineColour = 159;
constexpr uint16_t kButtonLabelText = 3927;   // the label a new button is given ("Button %U")
constexpr int kButtonWidth = 100, kButtonHeight = 50, kTextBlockSide = 150;
// The program's encoding of carriage return and line feed.
constexpr char kMbcsGroup = 1, kMbcsCr = 13, kMbcsLf = 10;
constexpr uint16_t kMsgNoMemoryText = 9218;

// TextSoftBreaksStrip: every soft break (a run that starts with two carriage
// returns, with the carriage returns and line feeds after it) removed in
// place; CR LF stays. Null gives the empty text.
char* TextSoftBreaksStrip(char* text);
// ControlTextHard: the text copied into out with every soft break a hard
// one, at most size - 1 bytes, always ended; answers the bytes copied.
int ControlTextHard(const char* text, char* out, int size);
// ControlObjectTextSet: a copy of the text becomes the object's (the old
// one freed); journaled. 0, or 9218 without memory.
int ControlObjectTextSet(DrawObject* object, const char* text);
// TextBlockLayout: the text block's lines broken as the edit control breaks
// them in the object's box (soft breaks inserted), only while the layer's
// edit window exists.
void TextBlockLayout(DrawObject* textBlock);
// ObjectScreenRect: the object's box on the screen, in device pixels;
// under a zoom other than 100 percent the unzoomed size about its centre.
void ObjectScreenRect(DrawObject* object, int* left, int* top, int* right, int* bottom);
// WindowObjectMove: the window object of that serial number placed on the
// range again; 0, or -1 when the working sheet's file has none.
struct RangeBounds;
int WindowObjectMove(uint16_t serial, const RangeBounds* range);
// ServiceUnitsToLayer: a service coordinate in layer units (value x zoom
// percentage / 87); ZoomPercent: the current window's zoom.
int ServiceUnitsToLayer(int value);
int ZoomPercent();
// ControlTextToAnsi / ControlTextFromAnsi: a control object's text in the
// Windows character set with plain CR and LF, and back.
std::vector<char> ControlTextToAnsi(const char* text);
std::string ControlTextFromAnsi(const char* text);
// ControlObjectFont: the font a control object's text is laid out,
// painted and edited in.
HFONT ControlObjectFont(const DrawObject* object);
// ControlObjectAlignment: the alignment bits (2-4) of the object's font:
// 2 centred, 3 right, 5 justified, anything else left.
constexpr uint8_t kFontAlignmentBits = 0x1C;
constexpr int kAlignCentred = 2, kAlignRight = 3, kAlignJustified = 5;
int ControlObjectAlignment(const DrawObject* object);
// TextBlockEditingSet: a text block is typed into (no other is laid out
// meanwhile).
void TextBlockEditingSet(int on);

// The host services of text blocks and buttons.
#pragma pack(push, 1)
struct TextObjectCursor {
  int16_t firstSheet, lastSheet;
  uint8_t range[8];              // row field -1: no range
  SheetDisplayRec* record;
  DrawObject* object;
  uint16_t restart;              // 0: start from the scope
  char* buffer;
  uint16_t bufferSize;
  char name[64];
  uint8_t scope;                 // 0 the current file's sheets, 1 the current sheet, 2 the range after it
  uint8_t packedRange[16];
};
struct TextBlockRequest {
  int16_t left, top, right, bottom;
  const char* fontName;
  const char* text;
  uint8_t fillColour, fillPattern, fillBackground, frameStyle, frameColour;
};
struct ButtonRequest {
  int16_t style;                 // -1 keeps the style
  const char* label;
  const uint8_t* data;
  uint16_t dataLength;
};
#pragma pack(pop)
// ButtonRecordApply: the button record (property 403) given to a button:
// its style (unless -1), label and a copy of its data block; journaled. 0,
// or 9218 without memory. ButtonRecordRead: the button's record (the label
// and data are the button's own); -1 for any other object.
int ButtonRecordApply(DrawObject* button, const ButtonRequest* record);
int ButtonRecordRead(const DrawObject* button, ButtonRequest* out);
int TextObjectsEnum(TextObjectCursor* cursor);
int TextObjectBufferFree(TextObjectCursor* cursor);
int TextObjectTextSet(TextObjectCursor* cursor);
int TextBlockCreate(const TextBlockRequest* request);
int ButtonObjectCreate(const ButtonRequest* request, int x, int top, int bottom);
int ControlObjectTextGet(uint16_t number, uint16_t tool, char* buffer, int length);
int ControlObjectDelete(uint16_t number, uint16_t tool);
int ControlObjectShowCurrent(uint16_t number, uint16_t tool);
