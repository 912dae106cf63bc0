// The CGM interpreter's state and routines, shared by its reading half
// (cgmfile.cpp: buffer, partitions, numbers, element loop, descriptor
// elements) and its drawing half (cgmdraw.cpp: attribute groups, colours,
// primitives, text). One interpreter state exists: a file is played to its
// end before another starts.
#pragma once

#include <cstdint>

#include "picfile.h"

constexpr int kCgmBufferSize = 4096;
constexpr int kCgmColours = 16;
constexpr int kCgmTextMax = 384;
constexpr int kCgmAspectFlags = 18;
constexpr int16_t kCgmColourUnset = -1;

// A colour field: an index or three components, by the colour selection
// mode in force when it was read.
struct CgmColourField {
  int16_t index;
  uint8_t direct;
  int32_t rgb[3];
};

struct CgmReader {
  int handle;                 // -1 when none
  uint8_t* buffer;            // kCgmBufferSize bytes, a display-layer block
  int pos, end;               // read position and fill of the buffer
  int16_t elementClass, elementId;
  uint16_t partLength;        // of the current partition
  int32_t remaining;          // parameter bytes left; below 0 once read past the end
  bool morePartitions;
};

struct CgmMetafileState {
  int16_t vdcType;
  int16_t intPrecision;
  int16_t realPrecision[3];   // form, first width, second width
  int16_t indexPrecision;
  int16_t colourPrecision;
  int16_t colourIndexPrecision;
  int16_t maxColourIndex;
  int32_t tableExtent[6];     // minimum r, g, b, maximum r, g, b
  int32_t valueExtent[6];
  int32_t colourTable[kCgmColours][3];
  int16_t colourCodes[kCgmColours];
  int16_t codesWorkedOut;
  int32_t largestComponent;
  int16_t tableFirstIndex;
  int16_t exchange;           // codes 0 and 7 swapped (a black background)
  int16_t vdcShift;           // k
  int16_t vdcRealScale;       // S
  int16_t boxWidth1, boxHeight1;
  int16_t vdcWidth, vdcHeight;
  int16_t textX, textY;
  char text[kCgmTextMax + 1];
  int16_t textScaleX, textScaleY;
  const void* conversion;     // the country driver's handle for this file
};

struct CgmPictureState {
  int16_t scalingMode;
  int16_t colourMode;         // 0 indexed, 1 direct
  int16_t lineWidthMode, markerSizeMode, edgeWidthMode;   // 1 scaled, 0 absolute
  int16_t vdcExtent[4];
  int32_t background[3];
  int16_t vdcIntPrecision;
  int16_t vdcRealPrecision[3];
  int16_t transparency;
  int16_t clip[4];
  int16_t clipIndicator;
  int16_t lineBundle, lineType, lineWidth;
  CgmColourField lineColour;
  int16_t markerBundle, markerType, markerSize;
  CgmColourField markerColour;
  int16_t textBundle, textFont, textPrecision, charExpansion, charSpacing;
  CgmColourField textColour;
  int16_t charHeight;
  int16_t charUp[2], charBase[2];
  int16_t textPath;
  int16_t alignH, alignV;
  int16_t fillBundle, interiorStyle;
  CgmColourField fillColour;
  int16_t hatchIndex, patternIndex;
  int16_t edgeBundle, edgeType, edgeWidth;
  CgmColourField edgeColour;
  int16_t edgeVisibility;
  int16_t patternSize[4];
  uint8_t aspectFlags[kCgmAspectFlags];
};

// The attribute groups, worked out from the picture state when changed.
enum : int { kCgmGroupLine = 1, kCgmGroupMarker = 2, kCgmGroupText = 4, kCgmGroupFill = 8, kCgmGroupsAll = 15 };

struct CgmDeviceAttrs {
  int changed;                // kCgmGroup bits
  int16_t lineStyle, lineWidth, lineColour;
  int16_t markerSymbol, markerSize, markerColour;
  int16_t edgeStyle, edgeWidth, edgeColour, edgeVisible, interiorStyle, fillColour, hatch;
  int16_t textColour, charHeight;
  int16_t justification, alignment;
};

struct CgmPoint {
  int16_t x, y;
};

CgmReader& CgmReaderState();
CgmMetafileState& CgmMetafile();
CgmPictureState& CgmPicture();
CgmDeviceAttrs& CgmDevice();

// Reading.
int CgmOpen(const char* name);     // 1, or 0 when it cannot be opened or has no buffer
void CgmClose();
int CgmReadBytes(void* target, int n);       // bytes obtained; null skips
int CgmParamByte();                          // the next parameter byte, or -1
int CgmParamRead(void* target, int n);       // within the partition
bool CgmParamsLeft();
int32_t CgmReadSigned(int precision);
uint32_t CgmReadUnsigned(int precision);
// A real as exponent e (2^(e-1) <= |v| < 2^e), a 32-bit mantissa with its
// top bit set (v = m x 2^(e-32)) and the sign; zero has mantissa 0.
struct CgmReal {
  int32_t exponent;
  uint32_t mantissa;
  bool negative;
};
CgmReal CgmReadReal(bool vdc);
int16_t CgmRealToShort(const CgmReal& r);
int16_t CgmReadShortReal();
int16_t CgmReadVdc();
CgmPoint CgmReadPoint();
int16_t CgmReadEnum();
void CgmReadColour(CgmColourField* out);
void CgmStateInit();
void CgmDefaultColoursRestore();
void CgmPictureReset();
int CgmElementNext(bool first);
// CgmElementLoop: the file's elements, the first checked for BEGIN METAFILE,
// until the end of the file or a first element of another kind.
void CgmElementLoop();

// Colours and sizes.
int16_t CgmColourCode(int32_t r, int32_t g, int32_t b);
int16_t CgmColourOf(const CgmColourField& field);
int16_t CgmColourToDevice(int16_t code);
int16_t CgmWidthToDevice(int16_t w, bool scaled);
int16_t CgmSizeToDevice(int16_t s, bool scaled);
int CgmAngleOrder(CgmPoint a, CgmPoint b);
int CgmVectorToEllipse(CgmPoint* v, int16_t rx, int16_t ry);
// A x b / c as ScaleRound rounds it (an exact half toward zero) in 32 bits,
// cut to 16 bits; 0x7FFF when c is 0.
int16_t CgmScale(int32_t a, int32_t b, int32_t c);

// The element routines of the drawing half.
void CgmBeginPicture();
void CgmEndPicture();
void CgmVdcExtent();
void CgmBackgroundColour();
void CgmTextAlignment();
void CgmColourTable();
void CgmAspectFlags();
void CgmPolyline();
void CgmDisjointPolyline();
void CgmPolymarker();
void CgmText();
void CgmRestrictedText();
void CgmAppendText();
void CgmPolygon();
void CgmPolygonSet();
void CgmRectangle();
void CgmCircle();
void CgmArc3Point();
void CgmArc3PointClose();
void CgmArcCentre();
void CgmArcCentreClose();
void CgmEllipse();
void CgmEllipticalArc();
void CgmEllipticalArcClose();
// The justification and vertical alignment of TEXT ALIGNMENT, for the life
// of the program; the tests put them back.
void CgmAlignmentReset();
