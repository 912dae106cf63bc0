// The data-exchange layer's links as the formatting and drawing layers
// reach them.
#pragma once

#include <cstdint>

#include "celltypes.h"

// LinksRangeChanged (kind, argument): tells every DDE item and OLE object the
// program serves that what it shows may have changed. The argument is what
// the kind says: a RangeBounds pointer, a graph id (-1 for all) or a
// reference; 0 when the kind takes none.
enum LinkChangeKind : uint16_t {
  kLinkChangeMoved = 0,         // ranges moved or a range deleted
  kLinkChangeCells = 1,         // the appearance of cells in a range
  kLinkChangeGraph = 2,         // a graph changed
  kLinkChangeGraphDeleted = 3,  // a graph went
  kLinkChangeAll = 4,           // everything
  kLinkChangeDrawn = 5,         // drawn objects changed
};
void LinksRangeChanged(uint16_t kind, intptr_t argument);
// LinkRecordsAdjust: the ranges of the link records follow a structural
// edit (mapped through the edit in force).
void LinkRecordsAdjust();
// LinkedFileRefresh: refreshes the links after a copy made references into
// a linked file that is not open.
void LinkedFileRefresh();
// LinkDestinationOverwritten: the cell store's report of every cell written;
// a write over a link destination's first cell deletes the link.
void LinkDestinationOverwritten(CellAddr cell);
// False while LinkDestinationOverwritten passes over every cell (no link
// deletes itself when overwritten), so that writers of many cells may skip it.
bool LinkOverwritesWatched();
// LinkRequestValue: asks the link layer for the value of an item of an
// application's topic, in a format when one is named, at an optional
// position (sheet, column and row, 1-based; null or 0 for none). 0 or -1
// when the value is there: *link is the link record, whose value text holds
// the item's text; any other answer is a failed request, with *link the
// record made for the value to come, or null when none was made.
struct LinkRec;
int LinkRequestValue(const char* application, const char* topic, const char* item, const char* format,
                     const uint16_t* position, LinkRec** link);
// LinkRemove: removes a link; 0 or a message.
int LinkRemove(uint16_t link);
// LinkReleaseByName: releases the link to a named chart of another file
// (the file's name and the chart's); 0 or a message.
int LinkReleaseByName(const char* file, const char* chart);
