// The settings record of one chart and the blocks it owns.
//
// Every chart of a worksheet file (its default chart and each named chart)
// is one ChartSettings record. The record opens with the settings image,
// whose byte positions are the settings' numbers: add-ins address a setting
// by its position and the worksheet file carries stretches of the image as
// they stand, so the image is a fixed little-endian layout of 331 bytes. The
// fields after it are the chart layer's own and are kept as typed fields.
//
// Ownership: every pointer of a record is a general-pool block owned by the
// record (texts are copies owned by their field); the chart layer frees them
// when it clears the record.
#pragma once

#include <cstddef>
#include <cstdint>

struct RangeCalcWatch;

constexpr int kChartImageBytes = 331;
constexpr int kChartFontSlotCount = 17;
constexpr int kChartPartFormatBytes = 98;
constexpr int kChartAxisValueCount = 12;
constexpr int kChartSeriesMax = 23;   // series A to W

// Positions in the settings image used outside the chart layer.
constexpr int kChartImageType = 27;            // ChartTypeCode 0-11
constexpr int kChartImagePlacement = 71;       // placement and axis flag bytes, 71-78
constexpr int kChartImageAxisValues = 79;      // 12 user axis values (10-byte reals), 79-198
constexpr int kChartImageUpperAxisValues = 139;  // values 2 and 3 of each axis, 139-198
constexpr int kChartImageChartId = 283;        // ChartId (16-bit)
constexpr int kChartImageChoiceWord = 293;     // words 293-297
constexpr int kChartImagePlacementRects = 299;  // 4 placement rectangles, 299-330

// ChartIndex values: 1 a file's default chart, 2-255 a named chart's short
// index, 0 a named chart known by its ChartId.
constexpr uint8_t kChartIndexDefault = 1;

// The records are packed as the other records the name dictionaries hold
// are: a named chart is the data of a dictionary item, which keeps no
// alignment.
#pragma pack(push, 1)

// A range watch on one of the chart's hidden ranges.
struct ChartRangeWatch {
  RangeCalcWatch* watch;
  uint16_t slot;   // GraphParam, 0-180
};

// One series of the chart, in order of creation; at most one per series.
struct ChartSeriesEntry {
  char* legend;             // legend text, owned copy; null: none
  uint16_t series;          // 0-22 (A-W)
  uint16_t labelFont;       // font number of the data labels (font slot 17 + series)
  uint8_t valueAxis;        // mirrors setting 43 + series for A-F
  uint8_t kind;             // SeriesStyle code; mirrors setting 49 + series
  uint8_t labelPosition;    // mirrors setting 55 + series
  uint8_t line[3];          // colour, style, width
  uint8_t symbol;
  uint8_t fill[6];          // line colour, line style, line width, pattern, fill colour, hatch
  uint8_t sixth;            // mirrors setting 16 + series
  uint8_t colourChoice;     // mirrors setting 3 + series; 255 from the colour range
  uint8_t hatchChoice;      // mirrors setting 10 + series; 255 from the hatch range
};

// Font numbers (into the current format set's font table) of font slots
// 0-16; slot 17 + s is the label font of series s's entry.
struct ChartFontSlots {
  uint16_t font[kChartFontSlotCount];
};

// Formats of the chart's fixed parts, named by the part ids that address
// them. The block travels to the file as it stands, so every byte keeps its
// place.
struct ChartPartFormats {
  struct Axis {
    uint8_t part35[3];      // line items: colour, style, width
    uint8_t part4[3];
    uint8_t part36[3];
    uint8_t majorGrid[3];   // part 41
    uint8_t minorGrid[3];   // part 42
  };
  uint8_t titleFrame[8];    // part 23
  uint8_t legendFrame[8];   // part 27
  uint8_t noteFrame[8];     // part 25
  uint8_t plotFrame[8];     // part 10
  Axis axes[3];             // X, Y, 2Y
  uint8_t unused[3];
  uint8_t part11[3];
  uint8_t part7[3];
  uint8_t type10SeriesD[6];  // fill formats of series D and C of chart type 10
  uint8_t type10SeriesC[6];
};
static_assert(sizeof(ChartPartFormats) == kChartPartFormatBytes);
static_assert(offsetof(ChartPartFormats, axes) == 32 && offsetof(ChartPartFormats, part11) == 80 &&
              offsetof(ChartPartFormats, type10SeriesC) == 92);

// A value of a chart part: a value of 0 counts as 1.
struct ChartPartValue {
  uint16_t key;
  uint16_t value;
};

// The fill format of one point of a chart whose points are formatted one by
// one (slices).
struct ChartPointFormat {
  uint16_t point;
  uint8_t fill[6];
};

struct ChartSettings {
  uint8_t image[kChartImageBytes];
  uint8_t index;                    // ChartIndex; kept by a reset
  int16_t ownerFile;                // kept by a reset
  uint16_t watchCount;              // kept by a reset
  ChartRangeWatch* watches;
  uint16_t seriesCount;
  ChartSeriesEntry* series;
  ChartFontSlots* fontSlots;        // null until needed
  ChartPartFormats* partFormats;    // null until needed
  uint16_t partValueCount;
  ChartPartValue* partValues;
  uint16_t pointFormatCount;
  ChartPointFormat* pointFormats;
  long double computed[kChartAxisValueCount];   // what automatic scaling chose, in image order
};

#pragma pack(pop)

// The 16-bit value at a position of the settings image.
inline uint16_t ChartImageWord(const ChartSettings& c, int pos) {
  return uint16_t(c.image[pos] | (c.image[pos + 1] << 8));
}
