// The data-exchange layer's links as the formatting and drawing layers
// reach them.
#pragma once

#include <cstdint>

// LinksRangeChanged: the range of a link changed (code 3: the object bound
// to it moved or went).
void LinksRangeChanged(uint16_t link, int code);
// LinkRemove: removes a link; 0 or a message.
int LinkRemove(uint16_t link);
// LinkReleaseByName: releases the link to a named chart of another file
// (the file's name and the chart's); 0 or a message.
int LinkReleaseByName(const char* file, const char* chart);
