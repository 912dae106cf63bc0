// The steps of the RTF writer (rtffmt.cpp), each writing into the writer's
// state of one rendering; RtfRender (exchange.h) runs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "attrstore.h"
#include "cellpaint.h"
#include "exchange.h"

struct RtfWriter;

// The output: a text with a prefix character (0 none), a number in
// decimal; RtfGrow adds 4,096 bytes (false, and the error word set, when it
// cannot).
void RtfWrite(RtfWriter& w, char prefix, const char* text);
void RtfWriteInt(RtfWriter& w, long number);
bool RtfGrow(RtfWriter& w);

// RtfTableIndex: the place of a value in a list of 256 words holding
// value + 1 (0 ends the list), appended when new; -1 when the list is full.
int RtfTableIndex(uint16_t* list, uint16_t value);
// RtfEscapeText: a Windows-character-set text as RTF text into out (size
// bytes, at most 513 characters): a backslash before "\", "{" and "}",
// bytes of 128 and above as \' and two lower-case hexadecimal digits;
// never an escape cut in two. Its length.
int RtfEscapeText(const char* text, char* out, int size);

void RtfHeader(RtfWriter& w);
void RtfTablesCollect(RtfWriter& w);
void RtfStyleCollect(RtfWriter& w, const StyleRecord& style, int sheet);
void RtfFontAndColorTables(RtfWriter& w);
void RtfFontEntry(RtfWriter& w, unsigned id, int sheet);
void RtfColorEntry(RtfWriter& w, uint16_t colour);
void RtfStylesheet(RtfWriter& w);
void RtfSheets(RtfWriter& w);
void RtfSheetRows(RtfWriter& w, int sheet);
void RtfRowDefinition(RtfWriter& w, int sheet, unsigned row);
void RtfRowCells(RtfWriter& w, int sheet, unsigned row);
void RtfCharFormat(RtfWriter& w, const StyleRecord& style, int sheet, bool negative);
void RtfCellBorders(RtfWriter& w, const StyleRecord& style);
void RtfBorder(RtfWriter& w, char side, const BorderSide& border);
void RtfCellShading(RtfWriter& w, const StyleRecord& style);
void RtfCell(RtfWriter& w, CellAddr cell, bool textOnly);
// RtfCellText: the cell's text as shown (at most 512 characters; text holds
// kFormatBufferMax bytes, as the shown text is made whole first), its
// alignment code (a label prefix, 1 left, 2 right) and whether it is a
// negative number.
void RtfCellText(RtfWriter& w, CellAddr cell, char* text, int* code, bool* negative);
// RtfParaFormat: whether the formatting opened a group the text closes.
bool RtfParaFormat(RtfWriter& w, int code, CellAddr cell, bool negative);
int RtfAlignment(const StyleRecord& style, int code);
void RtfParaReset(RtfWriter& w);
void RtfAlignWrite(RtfWriter& w, int align, bool intbl);
