// The macro commands' window-state names and the icon-set choice by name.
#pragma once

#include <cstdint>
#include <string>

// WindowStateCode: 0 with the code of the state name (texts 4061 minimised,
// 4062 maximised, 4063 restored, in any letter case), or 9581 for another
// text.
int WindowStateCode(const char* text, uint16_t* code);
// IconSetSelect: makes the named icon set the palette's; 0, or non-zero
// when no palette is shown, no window context is current or the palette
// does not know the set.
int IconSetSelect(const char* name);
// RegisteredAppProgram: the program of an application named in section
// "Tarso Applications" of TARSO.INI: the value's path (a directory names
// the program after the application, with ".EXE"), and, unless a title was
// given, the title that follows it. 0, or 9552 when the application has no
// value or its title is longer than 75 characters.
int RegisteredAppProgram(const char* app, std::string* program, std::string* title, bool titleGiven);
