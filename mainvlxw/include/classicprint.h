// The classic text print: worksheet ranges printed as fixed-pitch text,
// line by line, through the text driver (textprint.h), to the printer, a
// text file or an encoded file. The engine keeps one open job across
// commands, so that consecutive prints continue on the same page; it lays
// out pages in lines and character columns with margins, headers, footers,
// borders and the sheet frame, splits wide ranges into column strips and
// obeys the print codes in a range's first column.
//
// Results: 0 or a message number.
#pragma once

#include <cstdint>

struct PathObj;
struct PrintSettings;

constexpr uint16_t kMsgClassicNothing = 9413;     // nothing to print
constexpr uint16_t kMsgClassicMargins = 9347;     // left margin not left of the right margin
constexpr uint16_t kMsgClassicNoBody = 9273;      // margins and header lines leave no body
constexpr uint16_t kMsgClassicRangeKind = 9305;   // a print range the text print cannot print
constexpr uint16_t kMsgClassicNotPlain = 9529;    // not a plain range of the current file

constexpr uint16_t kEventClassicPrinter = 72;
constexpr uint16_t kEventClassicTextFile = 65;
constexpr uint16_t kEventClassicEncodedFile = 64;
constexpr uint16_t kIndicatorPrinting = 0x200;

// What the events of a classic print carry: the current print settings
// and, for the file destinations, the output file.
struct ClassicPrintEventArgs {
  const PrintSettings* settings;
  const PathObj* file;
};

// The program-wide destination word and the output file of the file
// destinations (set by the file-name prompt of those commands).
int16_t ClassicDestination();
PathObj* ClassicOutputFile();

int ClassicPrintAlign();                 // host service 266
int ClassicPrintCheck();                 // host service 267
int ClassicPrintGo();                    // host service 268
int ClassicPrintEndRequest();            // host service 269
int ClassicJobEnd();                     // host service 279
// ClassicPrintShutdownCheck: a pending end request cleared; when the
// destination differs from the command's argument the job is ended (2
// after a successful end).
int ClassicPrintShutdownCheck(int16_t argument);
// ClassicPrintShutdown: the program's end: a pending end request is
// honoured and a job still open is ended all the same, so that its lines
// reach the printer or the file and the file is closed; the generic
// driver's table is let go.
void ClassicPrintShutdown();
// ClassicDestinationSet: the destination command: the same destination
// answers 2; another ends the open job and takes effect.
int ClassicDestinationSet(int16_t destination);
// ClassicPageOrLine: 1 the line command (the set-up string and one line),
// else the page command (the set-up string, one line, then to the top of
// the next page).
int ClassicPageOrLine(int argument);

// The engine's steps.
int ClassicJobBegin();
int ClassicRangesPrint();
int ClassicPageFinish();
int ClassicLineEnd();

// ClassicJobIsOpen / ClassicPageNumber / ClassicPosition: the job's state.
bool ClassicJobIsOpen();
int ClassicPageNumber();
int ClassicPosition();

// ClassicPrintServicesRegister: host services 266-269 and 279.
void ClassicPrintServicesRegister();
