// The fonts that drawn objects use, marked before a worksheet file or a
// format side file is written (after the marks were cleared).
#pragma once

// DrawObjectFontsMark: the fonts of the text blocks on sheets first to last
// (and of the text blocks in their groups) are marked used; 1 when any was.
int DrawObjectFontsMark(int first, int last);
