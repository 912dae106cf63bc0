// What the command tests that run in the started program share: running a
// line of macro text, and a drawn object to stand for the drawn selection.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cellwrite.h"
#include "drawobj.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro.h"
#include "macro_message.h"
#include "objplace.h"
#include "ritext.h"
#include "sheetdisp.h"

// Runs macro text from a cell far from the cells the tests use; the error
// the run ended with (0 none): the error set, else the message answered,
// else the command's own error.
inline int RunMacro(const std::string& text) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, text.c_str());
  SetError(0);
  if (int e = MacroStartAt(at)) return e;
  // A failing command's message is read and answered with its key.
  const MacroMessageSeen seen = MacroRunAnswering();
  EXPECT_FALSE(MacroRunning());
  if (ErrorNewest() != 0) return ErrorNewest();
  return seen.number != 0 ? seen.number : MacroRunState().commandError;
}

// A macro command's text with the keyword's name as the resources give it.
inline std::string KeywordCommand(uint16_t keyword, const std::string& args) {
  char name[64] = "";
  EXPECT_GT(MessageText(keyword, name, sizeof name), 0);
  return "{" + std::string(name) + (args.empty() ? "" : " " + args) + "}";
}

// A label cell's text without its prefix; empty for any other cell.
inline std::string LabelText(CellAddr a) {
  const char* body = CellLabelBody(a);
  return body != nullptr ? body + 1 : "";
}

// A drawn object over A1..B2 of sheet 0, selected.
inline DrawObject* SelectedObject() {
  SheetDisplayRec* d = SheetDisplayRecord(0);
  if (d == nullptr) d = SheetDisplayRecordNew(0);
  if (d == nullptr) return nullptr;
  CurrentDisplayRecordSet(d);
  DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
  o->kind = 2;
  o->subKind = 1;
  o->placement.sheet = 0;
  DrawObjectLink(o, 0, 0);
  const RangeBounds b{0, 0, 0, 1, 0, 1};
  DrawObjectPlaceOnRange(&b, o, 0);
  o->flags = uint8_t(o->flags | kDrawSelected);
  return o;
}
