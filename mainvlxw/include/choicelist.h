// The control panel's choice list: a list of names the command engine
// offers (command menus, lists of names), laid out in columns on the
// panel's second line (form 1) or as a page of up to 21 lines in the classic
// character window (form 2) with a description of the highlighted item,
// paged and highlighted here. The engine starts the list, moves the
// highlight with the movement routines, reads the chosen index and ends it.
// (ChoiceListPageDraw and ChoiceListCurrentShow, which the panel hook calls,
// are declared in panellines.h.)
#pragma once

#include <cstdint>

struct ChainList;

constexpr uint16_t kChoiceFormLine = 1, kChoiceFormPage = 2;
constexpr int kChoicePageLines = 21;
constexpr int kChoiceDescriptionMax = 256;
// The classic window's lines while a full-screen list is up; its first list
// line; the panel line a one-line list takes.
constexpr int kChoiceWindowLines = 24, kChoiceFirstLine = 3, kChoiceLine = 2;

// The description routine: the text of item `index` of the list into the
// buffer (kChoiceDescriptionMax bytes); its length.
using ChoiceDescribe = int (*)(const ChainList* items, int index, char* buffer);

struct ChoiceListState {
  uint16_t form;
  const ChainList* items;   // items are texts, each ended by a zero or its item size
  uint16_t count;
  uint16_t columnWidth;     // the item width and one blank
  uint16_t perLine;
  uint16_t perPage;
  uint16_t current;
  uint16_t firstShown;
  int16_t line, column;             // where the highlight is drawn
  int16_t shownLine, shownColumn;   // where it was drawn last (line -1 none)
  int16_t descriptionLine;          // form 2: the window line of the description, -1 none
  ChoiceDescribe describe;
  uint8_t sheetHookTaken;
};

// ChoiceListBegin: the list of the form over the items; an item width of 0
// or wider than the panel takes the panel's width less one. The panel's
// second line shows the list from now on; form 2 takes the sheet display
// hook (unless it already has) and makes the classic window 24 lines high.
void ChoiceListBegin(uint16_t form, const ChainList* items, int itemWidth, int descriptionLine,
                     ChoiceDescribe describe);
// ChoiceListEnd: the window and the hook given back, the panel's second
// line cleared unless the prompt lines take it; the panel state it leaves.
uint16_t ChoiceListEnd();
// WindowCycleIndexGet: the highlighted item, from 0.
int WindowCycleIndexGet();
const ChoiceListState& ChoiceListStateGet();

// The moves: each leaves the index within the list and asks for the
// highlight to be drawn again; a move that cannot be made sounds the error
// tone and changes nothing (answering 0; a move made answers 1).
int ChoiceLeft();
int ChoiceRight();
int ChoiceHome();
int ChoiceEnd();
int ChoiceLineStart();
int ChoiceLineEnd();
int ChoiceUp();
int ChoiceDown();
int ChoicePageUp();
int ChoicePageDown();

// ChoiceListShow: the current item made visible (its page drawn again when
// it lies on another) and the highlight moved to it.
void ChoiceListShow();
// ChoiceListSave / ChoiceListRestore: the whole state kept in one saved
// copy around a nested prompt, and brought back.
void ChoiceListSave();
void ChoiceListRestore();
