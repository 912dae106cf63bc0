// The bridge to the program: calling its services, the run-state guard,
// and the two tables between the program's message numbers and the
// interface codes with their texts.
#include <algorithm>
#include <cstring>

#include "lci.h"

namespace {

// Translates between the program's message numbers and interface codes, finds the text behind
// either, and reports the run state. Both directions read constant tables: a sorted one searched
// by message number, and one indexed directly by code. The error exports split a result by its
// high word, fetch the text through host services into a local buffer, and then copy or display
// it. The run-state functions merge the driver's globals with the words kept in the driver record,
// and the export and the two checks read that merge. XCIUTVLXENVCALL keeps its routine in a
// file-level variable that the installed entry reads back, so that variable must be set before the
// service is called.
constexpr uint16_t kNoRowMessage = 9740;
// Numbers below this have no text. Rows 0, 148 and 150 of the code table hold 149, 1 and 3, so
// looking up the text of those codes ends in kXciNoText.
constexpr uint16_t kFirstMessage = 256;
// Size with the terminator: a text passing through a local buffer of this size carries at most 127
// characters.
constexpr int kLocalText = 128;
constexpr uint16_t kDisplayFirst = 4500, kDisplayLast = 7000;

// Row c: the program's message that stands for code c, and the number of
// the code's own text in the add-in message file (0: the message is its text).
constexpr XciCodeRowData kCodeRows[kXciLastCode + 1] = {
    {149, 0}, {9533, 0}, {9740, 1026}, {9350, 0}, {9379, 0}, {9740, 1029}, {9349, 0}, {9740, 1031}, {9289, 0},
    {9492, 0}, {9740, 1034}, {9485, 0}, {9306, 0}, {9740, 1037}, {9740, 1038}, {9740, 1039}, {9289, 0},
    {9740, 1041}, {9238, 0}, {9237, 0}, {9389, 0}, {9740, 1045}, {9361, 0}, {9233, 0}, {9490, 0}, {9740, 1049},
    {9305, 0}, {9741, 0}, {9741, 1052}, {9741, 1053}, {9741, 1054}, {9741, 1055}, {9741, 1056}, {9741, 1057},
    {9304, 0}, {9741, 1059}, {9741, 1060}, {9741, 1061}, {9741, 1062}, {9296, 0}, {9741, 1064}, {9741, 1065},
    {9741, 1066}, {9741, 1067}, {9741, 1068}, {9741, 1069}, {9351, 0}, {9252, 0}, {9741, 1072}, {9740, 0},
    {9305, 0}, {9740, 1074}, {9741, 1075}, {9741, 1076}, {9741, 1077}, {9741, 1078}, {9741, 1079}, {9741, 1080},
    {9314, 0}, {9741, 1082}, {9741, 1083}, {9287, 0}, {9740, 1085}, {9317, 0}, {9740, 1087}, {9740, 1088},
    {9742, 1089}, {9740, 1090}, {9740, 1091}, {9740, 1092}, {9740, 1093}, {9740, 1094}, {9740, 1095},
    {9740, 1096}, {9741, 1097}, {9740, 1098}, {9248, 1099}, {9382, 1100}, {9315, 1101}, {9740, 1102},
    {9740, 1103}, {9740, 1104}, {9740, 0}, {9413, 0}, {9740, 1106}, {9740, 1107}, {9233, 0}, {9524, 0},
    {9741, 1110}, {9740, 1111}, {9313, 0}, {9740, 1113}, {9741, 1114}, {9218, 0}, {9381, 0}, {9740, 1117},
    {9740, 1118}, {9284, 0}, {9740, 1120}, {9338, 0}, {9236, 0}, {9742, 1123}, {9742, 1124}, {9740, 1125},
    {9741, 1126}, {9218, 0}, {9742, 1128}, {9535, 0}, {9741, 1130}, {9740, 1131}, {9741, 1132}, {9383, 0},
    {9740, 1134}, {9741, 1135}, {9237, 0}, {9491, 0}, {9741, 1138}, {9741, 1139}, {9741, 1140}, {9741, 1141},
    {9741, 1142}, {9740, 1143}, {9740, 1144}, {9741, 1145}, {9742, 1146}, {9741, 1147}, {9742, 1148},
    {9741, 1149}, {9741, 1150}, {9740, 1151}, {9267, 0}, {9740, 1153}, {9742, 1154}, {9741, 1155}, {9741, 1156},
    {9742, 1157}, {9740, 1158}, {9741, 1159}, {9740, 1160}, {9740, 1161}, {9740, 1162}, {9740, 1163},
    {9740, 1164}, {9740, 0}, {9297, 0}, {9742, 1167}, {9741, 1168}, {9739, 0}, {1, 0}, {11008, 0}, {3, 0},
};

// The program's message numbers, sorted, with the interface code each gives.
constexpr HostMapRow kHostMap[] = {
    {1, 148}, {3, 150}, {9217, 40}, {9218, 93}, {9219, 25}, {9220, 134}, {9221, 50}, {9222, 79}, {9223, 40},
    {9224, 40}, {9225, 40}, {9226, 99}, {9227, 79}, {9228, 50}, {9229, 50}, {9230, 50}, {9231, 134}, {9232, 135},
    {9233, 23}, {9234, 135}, {9235, 135}, {9236, 100}, {9237, 114}, {9238, 18}, {9239, 133}, {9240, 25},
    {9241, 111}, {9242, 114}, {9243, 135}, {9244, 93}, {9245, 135}, {9246, 133}, {9247, 50}, {9248, 76},
    {9249, 92}, {9250, 42}, {9251, 42}, {9252, 47}, {9253, 40}, {9254, 40}, {9255, 40}, {9256, 40}, {9257, 136},
    {9258, 136}, {9259, 136}, {9260, 136}, {9261, 40}, {9262, 40}, {9263, 132}, {9264, 132}, {9265, 50},
    {9266, 4}, {9267, 130}, {9268, 16}, {9269, 114}, {9270, 0}, {9271, 1}, {9272, 131}, {9273, 92}, {9274, 101},
    {9275, 72}, {9276, 121}, {9277, 16}, {9278, 131}, {9279, 131}, {9280, 79}, {9281, 79}, {9282, 101},
    {9283, 136}, {9284, 97}, {9285, 50}, {9286, 50}, {9287, 61}, {9288, 131}, {9289, 8}, {9290, 131}, {9291, 131},
    {9292, 39}, {9293, 131}, {9294, 40}, {9295, 116}, {9296, 39}, {9297, 39}, {9298, 39}, {9299, 50}, {9300, 50},
    {9301, 93}, {9302, 53}, {9303, 50}, {9304, 34}, {9305, 50}, {9306, 12}, {9307, 50}, {9308, 50}, {9309, 50},
    {9310, 101}, {9311, 135}, {9312, 40}, {9313, 90}, {9314, 58}, {9315, 78}, {9316, 134}, {9317, 63}, {9318, 40},
    {9319, 40}, {9320, 50}, {9321, 50}, {9322, 40}, {9323, 50}, {9324, 40}, {9325, 39}, {9326, 50}, {9327, 135},
    {9328, 134}, {9329, 40}, {9330, 99}, {9331, 133}, {9333, 40}, {9334, 93}, {9335, 25}, {9338, 99}, {9339, 50},
    {9340, 50}, {9341, 50}, {9342, 50}, {9343, 25}, {9344, 101}, {9345, 25}, {9346, 40}, {9347, 132}, {9348, 132},
    {9349, 6}, {9350, 3}, {9351, 46}, {9352, 25}, {9353, 132}, {9354, 132}, {9355, 54}, {9356, 132}, {9357, 136},
    {9361, 22}, {9362, 22}, {9363, 40}, {9364, 40}, {9365, 40}, {9366, 40}, {9367, 132}, {9368, 40}, {9369, 134},
    {9370, 40}, {9371, 99}, {9372, 101}, {9373, 101}, {9374, 136}, {9375, 25}, {9377, 107}, {9378, 40}, {9379, 4},
    {9380, 40}, {9381, 94}, {9382, 77}, {9383, 111}, {9384, 134}, {9386, 40}, {9388, 131}, {9389, 20}, {9390, 50},
    {9391, 101}, {9392, 101}, {9395, 42}, {9396, 137}, {9397, 132}, {9398, 25}, {9399, 25}, {9400, 25},
    {9401, 132}, {9402, 132}, {9403, 132}, {9404, 134}, {9405, 131}, {9411, 133}, {9412, 133}, {9413, 83},
    {9414, 132}, {9415, 132}, {9416, 132}, {9417, 132}, {9418, 131}, {9419, 114}, {9420, 10}, {9421, 10},
    {9422, 138}, {9423, 138}, {9424, 138}, {9425, 138}, {9426, 138}, {9427, 138}, {9428, 138}, {9429, 138},
    {9430, 138}, {9431, 138}, {9432, 132}, {9434, 137}, {9435, 134}, {9436, 131}, {9437, 25}, {9438, 10},
    {9439, 143}, {9440, 132}, {9441, 133}, {9442, 132}, {9443, 134}, {9444, 132}, {9445, 40}, {9446, 40},
    {9447, 40}, {9448, 132}, {9449, 115}, {9473, 132}, {9474, 133}, {9475, 39}, {9476, 132}, {9477, 132},
    {9478, 133}, {9480, 132}, {9481, 132}, {9482, 132}, {9483, 133}, {9484, 50}, {9485, 11}, {9486, 11},
    {9487, 25}, {9489, 132}, {9490, 24}, {9491, 115}, {9492, 132}, {9493, 40}, {9494, 133}, {9495, 133},
    {9496, 50}, {9497, 133}, {9498, 131}, {9499, 133}, {9500, 34}, {9501, 136}, {9502, 135}, {9503, 131},
    {9504, 131}, {9505, 34}, {9506, 34}, {9507, 34}, {9508, 50}, {9509, 40}, {9510, 131}, {9511, 111}, {9512, 61},
    {9513, 25}, {9514, 25}, {9515, 25}, {9516, 25}, {9517, 25}, {9518, 25}, {9519, 25}, {9520, 25}, {9521, 25},
    {9522, 25}, {9523, 25}, {9524, 87}, {9525, 134}, {9526, 87}, {9527, 46}, {9528, 136}, {9529, 83}, {9531, 50},
    {9532, 50}, {9533, 1}, {9534, 135}, {9535, 107}, {9536, 79}, {9537, 34}, {9538, 50}, {9539, 135}, {9540, 50},
    {9541, 50}, {9542, 1}, {9543, 135}, {9544, 135}, {9545, 132}, {9728, 139}, {9729, 139}, {9730, 139},
    {9731, 139}, {9734, 139}, {9735, 139}, {9736, 139}, {9737, 139}, {9738, 139}, {9739, 147}, {9740, 143},
    {9741, 59}, {9742, 132}, {11008, 149},
};
// Pins the row count only. The lookup is a binary search, so a new row must also go in at its
// sorted place, with a number not yet present.
static_assert(sizeof kHostMap / sizeof kHostMap[0] == 302);

// Codes that stand for a whole class of the program's failures: the add-in
// is better served by the program's own message.
constexpr uint32_t kGenericClasses[] = {25, 101, 132, 135, 138, 139};

// The high word tells the kinds of result apart: 0x00012418 has high word 1 and low word 0x2418,
// which is message 9240.
uint16_t highWord(XciResultCode c) { return static_cast<uint16_t>(c >> 16); }
uint16_t lowWord(XciResultCode c) { return static_cast<uint16_t>(c & 0xFFFF); }

// The program's text of message n (n >= 256) into buffer; false without one.
bool hostMessageText(uint16_t n, char* buffer, uint16_t size) {
  // Two bytes are the least that can hold one character and its terminator.
  if (n < kFirstMessage || size < 2) return false;
  buffer[0] = '\0';
  // The service is offered one byte less than the buffer has, and the last byte is then set to
  // NUL, so the result is terminated whatever the service wrote.
  const auto got = static_cast<int16_t>(HostServiceCall(svc::kMessageText, static_cast<int16_t>(n), buffer,
                                                        static_cast<uint16_t>(size - 1)));
  buffer[size - 1] = '\0';
  // The buffer was emptied before the call, so a positive count with nothing written still counts
  // as no text.
  return got > 0 && buffer[0] != '\0';
}

}  // namespace

// The rows are static, so the pointer stays valid for the whole run; count may be null.
const HostMapRow* HostMapRows(size_t* count) {
  if (count != nullptr) *count = sizeof kHostMap / sizeof kHostMap[0];
  return kHostMap;
}

// Compares the full 32-bit value, so a program message such as 0x00010006 is not mistaken for code
// 6. Null means there is no row, and callers fall back to the high word or to kNoRowMessage.
const XciCodeRowData* XciCodeRow(XciResultCode c) {
  if (c > kXciLastCode) return nullptr;
  return &kCodeRows[c];
}

// Turns a program message number into the result an add-in gets. 9349 has a row with code 6 and
// gives 6. 9332 has no row and gives 0x00012474, the number itself under high word 1. 9270 is
// mapped to 0 and so comes out as success.
XciResultCode HostCodeToXci(uint16_t h) {
  if (h == 0) return 0;
  const HostMapRow* end = kHostMap + sizeof kHostMap / sizeof kHostMap[0];
  const HostMapRow* row = std::lower_bound(kHostMap, end, h, [](const HostMapRow& r, uint16_t v) { return r.host < v; });
  // lower_bound yields the first row not below h, which may be a later number or the end; both
  // mean that h has no row.
  if (row == end || row->host != h) return XciHostMessage(h);
  // 9240 maps to 25, which is in the list, so the result is 0x00012418 and the exact message
  // number survives.
  for (uint32_t generic : kGenericClasses)
    if (row->code == generic) return XciHostMessage(h);
  return row->code;
}

// Not an exact inverse of HostCodeToXci, since many messages share a code: 9286 gives code 50, and
// 50 gives back 9305. Zero is handled first because row 0 holds 149, which would turn success into
// a message.
uint16_t XciCodeToHostMessage(XciResultCode c) {
  if (c == 0) return 0;
  if (const XciCodeRowData* row = XciCodeRow(c)) return row->hostMessage;
  if (highWord(c) == 1) return lowWord(c);
  return kNoRowMessage;
}

// Fills buffer with the text of a code and answers 0 or a failure code. A text from the message
// file that is too long is cut and still answers 0. The buffer is emptied first, so the failures
// after that leave an empty string.
XciResultCode XciCodeText(XciResultCode c, char* buffer, uint16_t size) {
  if (buffer == nullptr || size == 0) return kXciNoText;
  buffer[0] = '\0';
  const XciCodeRowData* row = XciCodeRow(c);
  if (row != nullptr && row->textNumber != 0) {
    void* table = nullptr;
    // The message file is loaded anew for each lookup and freed below; a failed load returns here,
    // before there is a table to free.
    const auto r = static_cast<uint16_t>(HostServiceCall(svc::kTextFileLoadSeparate, kAddinMessageFile, &table));
    if (r != 0 || table == nullptr) return r == svc::kLoadOutOfMemory ? kXciNoMemory : kXciCannotLoad;
    const auto* text = reinterpret_cast<const char*>(
        static_cast<uintptr_t>(HostServiceCall(svc::kTextByIdIn, static_cast<const void*>(table), row->textNumber)));
    XciResultCode result = kXciNoText;
    if (text != nullptr) {
      // The copy has to come before the free, because the text was looked up in the table that is
      // about to be released.
      TextCopyCut(buffer, text, size);
      result = 0;
    }
    HostServiceCall(svc::kTextFileFree, table);
    return result;
  }
  // Reached when the row has no text number of its own or there is no row. Code 6 uses message
  // 9349, 0x00012418 uses 9240, and code 200 falls back to 9740.
  uint16_t message = kNoRowMessage;
  if (row != nullptr) message = row->hostMessage;
  else if (highWord(c) == 1) message = lowWord(c);
  return hostMessageText(message, buffer, size) ? 0 : kXciNoText;
}

// Reduces a result to a plain program message number, 0 meaning nothing to report: 6 becomes 9349,
// 0x00012418 becomes 9240, and 151 becomes 9740 because it is past the last row.
int XciResultNormalize(uint32_t result) {
  if (result == 0) return 0;
  const uint16_t high = highWord(result), low = lowWord(result);
  // A high word of 2 or more also yields its low word, which may be 0; high word 1 with a zero low
  // word drops through to the final 0.
  if ((high == 1 && low != 0) || high >= 2) return low;
  if (high == 0) {
    const XciCodeRowData* row = XciCodeRow(low);
    return row != nullptr ? row->hostMessage : kNoRowMessage;
  }
  return 0;
}

// Copies up to maximum characters and returns how many. The terminator is written only if there is
// room, so a source that fills maximum leaves the destination unterminated. With a null
// destination it only measures.
size_t TextCopyBounded(char* destination, const char* source, size_t maximum) {
  if (source == nullptr) source = "";
  const size_t n = strnlen(source, maximum);
  if (destination != nullptr) {
    std::memcpy(destination, source, n);
    if (n < maximum) destination[n] = '\0';
  }
  return n;
}

// Terminates the copy whenever there is a destination with room, and answers whether the whole
// text fitted. With size 4, "abc" fits and gives true, while "abcd" is stored as "abc" and gives
// false because source[3] is 'd'. A null source counts as an empty text.
bool TextCopyCut(char* destination, const char* source, size_t size) {
  if (destination == nullptr || size == 0) return false;
  if (source == nullptr) source = "";
  const size_t n = TextCopyBounded(destination, source, size - 1);
  destination[n] = '\0';
  return source[n] == '\0';
}

// memmove lets the two blocks overlap; a null pointer or zero length does nothing.
void BlockMove(void* destination, const void* source, size_t n) {
  if (destination != nullptr && source != nullptr && n != 0) std::memmove(destination, source, n);
}

void TextUpper(char* text) {
  if (text == nullptr) return;
  // Without the gate no service can be called, so the loop below converts in place, and only a to
  // z.
  if (Lci().gate != nullptr) {
    HostServiceCall(svc::kStrCaseMap, text, svc::kCaseUpper);
    return;
  }
  for (char* p = text; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// ---------------------------------------------------------------- run state

void RunInfo(uint16_t* combined, uint16_t* current) {
  const DriverGlobals& g = Lci();
  uint16_t now = static_cast<uint16_t>(g.callKind | g.runFlags);
  if (!OnAddinStack()) now = static_cast<uint16_t>(now | kRunInfoOffStack);
  uint16_t all = now;
  bool autoMode = false;
  if (g.rec != nullptr) {
    for (uint16_t w : g.rec->runFlags) {
      all = static_cast<uint16_t>(all | w);
      if (w & kRunModeAuto) autoMode = true;
    }
  }
  // Set in combined only, and only when a word of the record has kRunModeAuto; the same flag in
  // the driver's own runFlags does not cause it.
  if (autoMode) all = static_cast<uint16_t>(all | kRunInfoModeAuto);
  if (combined != nullptr) *combined = all;
  if (current != nullptr) *current = now;
}

// Looks at the current word alone, so it is the @function call now under way that forbids changes,
// not bits found only in the record's words.
bool RunStateForbidsChange(XciContext*) {
  uint16_t current = 0;
  RunInfo(nullptr, &current);
  return (current & kCallFunction) != 0;
}

int RunStateMacroCheck(XciContext*) {
  uint16_t combined = 0;
  RunInfo(&combined, nullptr);
  // Tested first, so 2 wins over 1 when automatic mode coincides with closing or loading. Both
  // tests use the combined word and therefore also see the record's words.
  if (combined & kRunInfoModeAuto) return 2;
  if (combined & (kRunClosing | kRunModeLoading)) return 1;
  return 0;
}

// ---------------------------------------------------------------- exports

XciResultCode XCILDGETRUNINFO(XciContext*, uint16_t* info) {
  // info must point to two words: the combined one is stored first, the current one second. Null
  // is accepted and the answer is still 0.
  if (info != nullptr) RunInfo(&info[0], &info[1]);
  return 0;
}

// The text goes to a local buffer first, so that whether one exists is known before the caller's
// buffer is touched. "abcdef" with size 4 leaves "abc" and answers kXciBufferSmall.
XciResultCode XCIUTERRORTEXT(XciContext*, XciResultCode code, char* buffer, uint16_t size) {
  char text[kLocalText] = "";
  bool have = false;
  if (highWord(code) == 1) have = hostMessageText(lowWord(code), text, sizeof text);
  else if (highWord(code) == 0) have = XciCodeText(code, text, sizeof text) == 0 && text[0] != '\0';
  // With no buffer the call works as a query: kXciBufferSmall says there is a text to fetch,
  // kXciNoText that there is none.
  if (buffer == nullptr || size == 0) return have ? kXciBufferSmall : kXciNoText;
  if (!have) {
    buffer[0] = '\0';
    return kXciNoText;
  }
  return TextCopyCut(buffer, text, size) ? 0 : kXciBufferSmall;
}

XciResultCode XCIUTDISPLAYERROR(XciContext*, XciResultCode code, const char* text) {
  if (Lci().runFlags & kRunModeLoading) return kXciRunState;
  if (text != nullptr) {
    // Only the program's messages that take an extra text are shown with one.
    if (highWord(code) == 0 && code >= kDisplayFirst && code <= kDisplayLast) {
      // The length travels in 16 bits, so counting stops at 65535.
      HostServiceCall(svc::kShowErrorCode, static_cast<int16_t>(code), text,
                      static_cast<uint16_t>(strnlen(text, 0xFFFF)));
      return 0;
    }
    return kXciValueRange;
  }
  if (highWord(code) == 1) {
    // A program message is passed by number with no text; an interface code goes the other way
    // below, as number 0 with its text.
    HostServiceCall(svc::kShowErrorWithText, lowWord(code), static_cast<const char*>(nullptr), uint16_t{0});
    return 0;
  }
  if (highWord(code) == 0) {
    char own[kLocalText] = "";
    // Code 0 is success and has nothing to show. Codes above 150 are not refused as such: they
    // take the text of message 9740 if it can be had.
    if (code == 0 || XciCodeText(code, own, sizeof own) != 0 || own[0] == '\0') return kXciValueRange;
    HostServiceCall(svc::kShowErrorWithText, uint16_t{0}, static_cast<const char*>(own),
                    static_cast<uint16_t>(std::strlen(own)));
    return 0;
  }
  return kXciValueRange;
}

namespace {
// The program calls its special entry in the form of its own services; the
// add-in's routine is reached through this one.
XciEnvRoutine g_envRoutine = nullptr;
// Reads the routine at call time, so one installed entry serves whichever routine is set. Between
// calls the variable is null again and the entry answers 0.
uint32_t envCall(uint32_t argument, XciContext* context) {
  return g_envRoutine != nullptr ? g_envRoutine(argument, context) : 0;
}
}  // namespace

XciResultCode XCIUTVLXENVCALL(XciContext* context, XciEnvRoutine routine, uint32_t argument) {
  if (routine == nullptr) return kXciBadArgument;
  auto slotSet = EnvEntry<envx::SlotSetFn>(envx::kSlotSet);
  // Both are needed: slotSet to install the entry, the gate to call it.
  if (slotSet == nullptr || Lci().gate == nullptr) return kXciNotSupported;
  // A routine may call in again: the outer one is put back afterwards.
  const XciEnvRoutine outer = g_envRoutine;
  // Must precede the service call, because envCall finds the routine only through this variable.
  g_envRoutine = routine;
  slotSet(svc::kSpecialEntry, reinterpret_cast<const void*>(HostService<&envCall>));
  const auto r = static_cast<XciResultCode>(HostServiceCall(svc::kSpecialEntry, argument, context));
  // If routine A calls in with routine B, this puts A back when B returns; after the outermost
  // call it restores null. The slot itself stays installed.
  g_envRoutine = outer;
  return r;
}
