// Embedded objects inserted by the name of their class, and the commands
// that insert one and carry out a verb of the selected one.
#pragma once

#include <cstdint>

struct RangeDesc;

// EmbedObjectCreateByClass: an object of the tools manager's class of that
// name (compared without case, at most 40 bytes) made and placed over the
// range with the placing flags; 0, or 9588 when the class, the object or
// its place cannot be had.
int EmbedObjectCreateByClass(const char* className, const RangeDesc* range, int placing);
// EmbedLastInstance: the instance the last insert made.
uint32_t EmbedLastInstance();
// EmbedObjectCreateCommand: OBJECT-CREATE with its class name and its
// range (null: the selection's first range or the cell pointer's cell);
// 9588 where objects cannot be inserted.
int EmbedObjectCreateCommand(const char* className, const RangeDesc* range);
// EmbedObjectVerbCommand: OBJECT-VERB with its verb selector (0 primary, 1
// secondary, another value the verb the class's registration offers); 0 or
// 9337.
int EmbedObjectVerbCommand(int present, int32_t selector);
