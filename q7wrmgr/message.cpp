// Q7WRMGR's messages: texts composed from the string table with their
// arguments, then shown in a message box, or handed to a running macro's
// error report, with the message's help context.
#include "rmgr_internal.h"

#include <win/kernel.h>

#include <cstring>

namespace rmgr {

namespace {

// Turns a message number and up to four strings into text for the user. Each VQERRDISPLAY entry
// packs its arguments into an array for Show, which converts them, has IsoGetMessage load the
// template and IsoInsMessage fill it in, and finds the help number in kHelp. The result passes
// through the shared buffer g_text to a running macro or a message box, so the next message
// overwrites it.
struct HelpPair {
  WORD message;
  WORD help;
};

// Searched in order; the pair of zeros ends it.
constexpr HelpPair kHelp[] = {
    {257, 8170}, {258, 8171}, {259, 8172}, {260, 8173}, {262, 8174}, {263, 8175}, {264, 8176},
    {288, 8177}, {289, 8178}, {290, 8179}, {291, 8180}, {292, 8181}, {308, 8182}, {784, 8136},
    {785, 8080}, {786, 8081}, {787, 8128}, {788, 8129}, {789, 8082}, {790, 8078}, {791, 8075},
    {792, 8132}, {793, 8083}, {794, 8084}, {795, 8085}, {796, 8133}, {797, 8086}, {798, 8087},
    {799, 8088}, {800, 8089}, {801, 8090}, {802, 8126}, {803, 8091}, {804, 8137}, {805, 8092},
    {806, 8096}, {807, 8073}, {809, 8098}, {810, 8135}, {811, 8099}, {812, 8139}, {813, 8074},
    {814, 8101}, {815, 8102}, {816, 8103}, {817, 8104}, {818, 8105}, {819, 8106}, {820, 8130},
    {821, 8134}, {822, 8107}, {823, 8108}, {824, 8110}, {825, 8111}, {826, 8112}, {827, 8113},
    {828, 8115}, {829, 8117}, {830, 8118}, {831, 8119}, {832, 8120}, {833, 8122}, {834, 8124},
    {835, 8072},
    // The persistence module's codes, in step.
    {3841, 8140}, {3842, 8141}, {3843, 8142}, {3844, 8143}, {3845, 8144}, {3846, 8145}, {3847, 8146},
    {3848, 8147}, {3849, 8148}, {3850, 8149}, {3851, 8150}, {3852, 8151}, {3853, 8152}, {3854, 8153},
    {3855, 8154}, {3856, 8155}, {3857, 8156}, {3858, 8157}, {3859, 8158}, {3860, 8159}, {3861, 8160},
    {3862, 8161}, {3863, 8162}, {3864, 8163}, {3865, 8164}, {3866, 8165}, {3867, 8166},
    {7561, 8193}, {7562, 8194}, {7563, 8195}, {7564, 8196}, {7566, 8198},
    {0, 0},
};
static_assert(sizeof kHelp / sizeof kHelp[0] == 96 + 1);  // 96 pairs and the end

// Composes message `id` with the arguments and shows it (the routine of
// every VQERRDISPLAY entry). The box kind is accepted and not used.
DWORD Show(DWORD id, const char* const* given, WORD count) {
  // Every entry used below is checked first, because Get would otherwise give a null pointer to
  // call. On failure the binder's 257 or 261 is returned and no box appears.
  if (DWORD e = g_bind.Require({kVmSamRaise, kVmSsToWindows, kVmSsToCore, kVmSsMacroRunning, kVmSsMacroError,
                                kVmSsMessageBox, kVmSsMessageBoxHelp}))
    return e;
  char slots[4][kRmArgSlot];
  const char* args[4] = {};
  for (WORD i = 0; i < count && i < 4; ++i) {
    slots[i][0] = 0;
    // A null argument is converted as empty text, so its marker vanishes from the message.
    g_bind.Get(kVmSsToWindows)(given[i] ? given[i] : "", slots[i], kRmArgSlot);
    slots[i][kRmArgSlot - 1] = 0;  // whatever the conversion did, the slot ends
    args[i] = slots[i];
  }
  char composed[kRmTextSize];
  IsoGetMessage(args, count, composed, sizeof composed, LOWORD(id));
  const WORD macro = g_bind.Get(kVmSsMacroRunning)();
  const DWORD help = HelpContextOf(LOWORD(id));
  g_text[0] = 0;
  g_bind.Get(kVmSsToCore)(composed, g_text, kRmTextSize);
  g_text[kRmTextSize - 1] = 0;
  if (macro) {
    // A nonzero answer means the macro took the message, and no box is shown. An answer of 0 is
    // raised as 258.
    if (g_bind.Get(kVmSsMacroError)(g_text, help)) return kRmMacroReported;
    g_bind.Get(kVmSamRaise)(kRmErrOutOfMemory);
  }
  if (help) return g_bind.Get(kVmSsMessageBoxHelp)(0, g_text, help);
  return g_bind.Get(kVmSsMessageBox)(0, g_text);
}

}  // namespace

// Scans for the first match. A number not listed, such as 261, gives 0, and Show then uses the box
// without help.
DWORD HelpContextOf(WORD id) {
  for (const HelpPair* p = kHelp; p->message; ++p)
    if (p->message == id) return p->help;
  return 0;
}

// Cuts the text to fit and ends it with a zero whenever there is a buffer. The length excludes
// that zero, and is 0 without a buffer.
void IsoInsMessage(const char* const* args, WORD count, const char* text, char* out, WORD size, WORD* length) {
  WORD n = 0;
  if (out && size) {
    if (count > kRmMaxArgs) count = kRmMaxArgs;  // only %1-%9 name arguments
    const char* p = text ? text : "";
    // One byte stays reserved for the ending zero: with size 4, an argument ABCDE leaves ABC and a
    // length of 3.
    while (*p && n + 1 < size) {
      // The subtraction is unsigned, so a character below '1' wraps to a huge index and fails the
      // test against count. With two arguments, %2 gives index 1 and is replaced, while %0 and %3
      // are copied as they stand.
      const unsigned k = static_cast<unsigned char>(p[1]) - '1';
      if (p[0] == '%' && p[1] && k < count) {
        // Inserted text is not scanned again, so a %2 inside an argument stays literal.
        for (const char* a = args && args[k] ? args[k] : ""; *a && n + 1 < size;) out[n++] = *a++;
        p += 2;
      } else {
        out[n++] = *p++;
      }
    }
    out[n] = 0;
  }
  if (length) *length = n;
}

DWORD IsoGetMessage(const char* const* args, WORD count, char* out, WORD size, WORD id) {
  char text[kRmLoadSize];
  RmLoadString(id, text, sizeof text);
  WORD length;
  IsoInsMessage(args, count, text, out, size, &length);
  return 0;
}

DWORD VqErrDisplay(DWORD id, WORD) { return Show(id, nullptr, 0); }

DWORD VqErrDisplay1(DWORD id, WORD, const char* a1) {
  const char* a[] = {a1};
  return Show(id, a, 1);
}

DWORD VqErrDisplay2(DWORD id, WORD, const char* a1, const char* a2) {
  const char* a[] = {a1, a2};
  return Show(id, a, 2);
}

DWORD VqErrDisplay3(DWORD id, WORD, const char* a1, const char* a2, const char* a3) {
  const char* a[] = {a1, a2, a3};
  return Show(id, a, 3);
}

// Four is the limit of Show's slots, args and loop; a fifth argument needs all three widened.
DWORD VqErrDisplay4(DWORD id, WORD, const char* a1, const char* a2, const char* a3, const char* a4) {
  const char* a[] = {a1, a2, a3, a4};
  return Show(id, a, 4);
}

}  // namespace rmgr
