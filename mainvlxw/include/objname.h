// Names of drawn objects and the chart a graph shows.
//
// Macros, add-ins and the data-exchange layer address drawn objects by
// name: an object's own name, its chart's name, or the word of its kind and
// its number ("Chart 3"). Names are made and read through small patterns in
// which %S stands for a text, %U for an unsigned 16-bit number and %C for a
// letter (0 = A); a % is never copied. A graph on a sheet shows the chart
// its source names: the file's default chart, or a named chart whose name
// may begin with a file name between "<<" and ">>".
#pragma once

#include <cstddef>
#include <cstdint>

#include "chartrec.h"
#include "drawobj.h"

struct NamedDisplayObject;
struct GraphElement;

constexpr int kDrawNameMax = 39;
constexpr int kDrawNameBytes = kDrawNameMax + 1;
constexpr int kKindTextCount = 18;
// The text numbers of the kind words by sub-kind (0: none).
extern const uint16_t kDrawKindText[kKindTextCount];
// Category words of recorded selection macros.
constexpr uint16_t kMacroCategoryChart = 7446, kMacroCategoryObject = 7447, kMacroCategoryMap = 7448;

// DrawObjectName: the object's name in one buffer that the next call
// overwrites; null gives the word of sub-kind 0.
const char* DrawObjectName(const DrawObject* object);
// NameFormat: the pattern's placeholders filled in order (%S const char*,
// %U unsigned, %C an int 0-25) into dest, cut at its size and ended with a
// zero; answers the length.
int NameFormat(char* dest, size_t size, const char* pattern, ...);
// NameParse: 0 when the whole text matches the pattern (letters compared
// after case mapping), each %U and %C value stored through the next
// uint16_t* argument; 1 otherwise.
int NameParse(const char* text, const char* pattern, ...);
DrawObject* DrawObjectFindByName(const char* name, SheetDisplayRec* record, bool searchGroups, bool wantTop);
uint16_t ObjectMacroCategory(const DrawObject* object);

// ChartSourceFilePart: the file name between "<<" and ">>" at the start of
// a source text of at most `size` bytes (not necessarily ended by a zero)
// into `file` (fileSize bytes with its zero); 1 when there is one.
int ChartSourceFilePart(const char* source, size_t size, char* file, size_t fileSize);
ChartSettings* ObjectLinkTarget(const NamedDisplayObject* object);
int ChartSourceFirstSheet(const NamedDisplayObject* object);
int ChartSourceIsForeign(const NamedDisplayObject* object);
int ChartUseCount(const ChartSettings* chart);
// ChartUseCountIn: the same over the named display objects of the format
// sets given.
struct FormatSet;
int ChartUseCountIn(const ChartSettings* chart, const FormatSet* const* sets, int count);
void ChartPictureBuild(NamedDisplayObject* object, GraphElement* graph);
// ChartBuildingFlag: set while a graph's picture is built.
int ChartBuildingFlag();

// The side-file writer's chart list: its head is always the current file's
// default chart (index 1); further nodes in ascending chart index.
struct ChartSourceNode {
  int16_t file;
  uint8_t index;
  ChartSourceNode* next;
};
int ChartSourceLevelAdd(const NamedDisplayObject* object);
ChartSourceNode* ChartSourceListHead();
void ChartSourceListClear();

// The names other parts of the drawing layer give their objects: an
// embedded object's own or base name and a map object's name; null when it
// has none.
const char* EmbeddedObjectOwnName(const DrawObject* object);
const char* MapObjectName(const DrawObject* object);
