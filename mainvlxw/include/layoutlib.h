// Layout libraries: the page settings of a file saved to and retrieved
// from a library file.
#pragma once
// LayoutLibrarySave: 0, -2 (cancelled), -3 or an error message.
int LayoutLibrarySave(int retrieveFlag, int how, int kind);
