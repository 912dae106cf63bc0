// The event bit table, raising events, and the program's hook dispatcher.
#include "events.h"

#include <cstdlib>
#include <cstring>

#include "error.h"
#include "msgnum.h"
#include "ritext.h"
#include "slots.h"

namespace {

// Decides whether an event has hooks, calls them and merges their answers into one. A word of the
// bit table covers eight events with two bits each, and the same word index picks the hook list in
// the dispatch. Raising an event tests its bit first and goes to the installed dispatcher only
// when it is set. An answer of 0 means nothing was decided, 1 that a hook decided, and a larger
// one is a message number. A dispatcher must be installed before bits can be set, and removing it
// clears them all.
uint16_t g_bits[kEventWords];
HookDispatcher g_dispatcher = nullptr;
HookNode* g_lists[kHookLists];
HookLineLayout g_layout = {"", 0, 8, " ", nullptr};
char g_messageBuffer[kHookMessageBuffer + 1];

// A list longer than this is taken to be damaged (a cycle) and cut.
constexpr int kMaxHooks = 1024;

// Every event may be hooked before and after.
constexpr uint16_t kInfoWord = 0xFFFF;

// Event 10 lies in word 1 at position 2: its before bit is 1 << 5 and its after bit 1 << 4.
constexpr uint16_t preBit(uint16_t n) { return static_cast<uint16_t>(1u << (2 * (n & 7) + 1)); }
constexpr uint16_t postBit(uint16_t n) { return static_cast<uint16_t>(1u << (2 * (n & 7))); }

bool bitSet(uint16_t n, uint16_t bit) { return n < kEventCount && (g_bits[n >> 3] & bit) != 0; }

// The hook error list of one dispatch: a heading line, then a line per
// failing hook.
struct ErrorList {
  char* line[kHookErrorLines + 1];
  int count;         // lines held, heading included
  // Set with the heading from the first failure; the report needs both to recognise a lone message
  // 3 and name its module.
  uint16_t firstMessage;
  AddinModuleRecord* firstModule;

  void clear() {
    for (int i = 0; i < count; ++i) StrFree(line[i]);
    count = 0;
  }
};

// Lines are general-pool copies (SlotDupBlock, scratch slot 0).
char* dup(const char* s) { return SlotDupBlock(s, kSlotScratch0); }

// Appends text to a fixed line buffer, cutting at its end.
void put(char* line, size_t& len, size_t cap, const char* text, size_t max = SIZE_MAX) {
  // One byte stays reserved for the terminator, so an overlong text is cut and the line still ends
  // properly.
  for (size_t i = 0; i < max && text[i] != 0 && len < cap - 1; ++i) line[len++] = text[i];
  line[len] = '\0';
}

void padTo(char* line, size_t& len, size_t cap, size_t column) {
  while (len < column && len < cap - 1) line[len++] = ' ';
  line[len] = '\0';
}

const char* moduleName(const AddinModuleRecord* module) {
  const char* name = g_layout.moduleName != nullptr ? g_layout.moduleName(module) : nullptr;
  return name != nullptr ? name : "";
}

// Builds the 122-byte line of message m for module r into `line`.
void buildLine(char* line, uint16_t m, const AddinModuleRecord* r) {
  constexpr size_t kCap = 122;
  size_t len = 0;
  line[0] = '\0';
  put(line, len, kCap, g_layout.prefix != nullptr ? g_layout.prefix : "");
  padTo(line, len, kCap, g_layout.nameColumn);
  put(line, len, kCap, moduleName(r));
  put(line, len, kCap, g_layout.separator != nullptr ? g_layout.separator : "");
  // The message starts in a fixed column, 28 with the default layout (0 + 8 + 20), unless the name
  // already runs past it.
  padTo(line, len, kCap, size_t(g_layout.nameColumn) + g_layout.nameWidth + 20);
  // For message 3 the shared buffer already holds the text to show, so it must not be overwritten
  // here.
  if (m != 3) MessageText(m, g_messageBuffer, kHookMessageBuffer + 1);
  put(line, len, kCap, g_messageBuffer, kHookMessageBuffer);
}

// HookErrorCollect: adds hook message m of module r; updates the answer.
void collect(ErrorList& list, int& answer, uint16_t m, AddinModuleRecord* r) {
  // Running out of memory overrides everything: the lines are freed and later messages of this
  // dispatch cannot change the answer.
  if (answer == msg::kOutOfMemory || m == msg::kOutOfMemory) {
    list.clear();
    answer = msg::kOutOfMemory;
    return;
  }
  if (list.count >= kHookErrorLines + 1) return;
  if (list.count == 0) {
    char heading[kHookMessageBuffer + 1];
    MessageText(msg::kHookErrorHeading, heading, sizeof heading);
    list.line[0] = dup(heading);
    if (list.line[0] == nullptr) {
      answer = msg::kOutOfMemory;
      return;
    }
    list.count = 1;
    list.firstMessage = m;
    list.firstModule = r;
  }
  char line[122];
  buildLine(line, m, r);
  list.line[list.count] = dup(line);
  if (list.line[list.count] == nullptr) {
    list.clear();
    answer = msg::kOutOfMemory;
    return;
  }
  ++list.count;
  // Two lines are the heading and one failure, whose own number becomes the answer if that is
  // still 0. From the second failure on, the general message replaces it.
  if (list.count == 2) {
    if (answer == 0) answer = m;
  } else {
    answer = msg::kManyHookErrors;
  }
}

// Reports the list at the end of a dispatch and frees it.
void report(ErrorList& list, int& answer, uint16_t event) {
  if (list.count == 0) return;
  if (event < 800 && list.count == 2 && list.firstMessage == 3) {
    // The add-in's own text, after its name, is the message to show.
    char text[2 * 122];
    size_t len = 0;
    text[0] = '\0';
    put(text, len, sizeof text, moduleName(list.firstModule));
    put(text, len, sizeof text, g_layout.separator != nullptr ? g_layout.separator : "");
    put(text, len, sizeof text, g_messageBuffer, kHookMessageBuffer);
    answer = ErrorExtraTextSet(text) == 0 ? msg::kExtraText : msg::kOutOfMemory;
  } else if (event < 800 && list.count > 2) {
    // The lines are shown with message 11008 instead of being left behind
    // unread.
    size_t total = 0;
    // Each line counts one byte more, for its newline or the final terminator: "ab" and "c" need 3
    // + 2 = 5 bytes.
    for (int i = 0; i < list.count; ++i) total += std::strlen(list.line[i]) + 1;
    auto* text = static_cast<char*>(std::malloc(total));
    if (text != nullptr) {
      size_t at = 0;
      for (int i = 0; i < list.count; ++i) {
        size_t n = std::strlen(list.line[i]);
        std::memcpy(text + at, list.line[i], n);
        at += n;
        text[at++] = i + 1 < list.count ? '\n' : '\0';
      }
      SetErrorMessage(msg::kManyHookErrors, text);
      std::free(text);
    } else {
      SetErrorMessage(msg::kManyHookErrors, nullptr);
    }
  }
  // The lines are freed for every event; from event 800 on they are dropped without being shown.
  list.clear();
}

// decide is 0 for a plain call, 1 when an earlier hook has claimed the decision, and -1 when the
// claiming hook is called to carry it out. The module's reason is put back afterwards, so a hook
// that raises another event into the same module finds its own reason again.
uint16_t callHook(HookNode* node, int16_t decide, EventRecord* rec) {
  HookCallArgs a = {decide, rec->block, node->arg, rec->args};
  AddinModuleRecord* m = node->module;
  int16_t reason = 0;
  if (m != nullptr) {
    reason = m->reason;
    m->reason = static_cast<int16_t>(rec->block->event);
  }
  uint32_t r = CallFarEntry(m, node->entry, sizeof a, &a);
  if (m != nullptr) m->reason = reason;
  return static_cast<uint16_t>(r);
}

}  // namespace

bool EventPreHooked(uint16_t n) { return bitSet(n, preBit(n)); }
bool EventPostHooked(uint16_t n) { return bitSet(n, postBit(n)); }

// A nonzero prior result survives the after hooks unless memory runs out: prior 5 with a hook
// answer of 7 gives 5. With prior 0, a 1 from the after phase counts as plain success and becomes
// 0.
int EventDispatch(uint16_t n, uint16_t phase, int prior, const void* args) {
  if (!bitSet(n, phase == 0 ? preBit(n) : postBit(n)) || g_dispatcher == nullptr) return 0;
  EventBlock block = {n, phase, static_cast<uint16_t>(prior), 0, 0};
  EventRecord rec = {&block, args};
  int a = g_dispatcher(&rec);
  if (a == msg::kOutOfMemory) return a;
  if (prior != 0) return prior;
  if (phase == 1 && a == 1) return 0;
  return a;
}

// After hooks run here only when a before hook gave a nonzero answer. With 0 they are left to
// RaiseEventAfter, which takes the action's result.
int RaiseEvent(uint16_t n, const void* args) {
  if (!EventPreHooked(n)) return 0;
  int c = EventDispatch(n, 0, 0, args);
  if (c != 0 && EventPostHooked(n)) c = EventDispatch(n, 1, c, args);
  return c;
}

int RaiseEventAfter(uint16_t n, int result, const void* args) {
  if (!EventPostHooked(n)) return result;
  return EventDispatch(n, 1, result, args);
}

HookDispatcher HookDispatcherSet(HookDispatcher d) {
  HookDispatcher old = g_dispatcher;
  g_dispatcher = d;
  if (d == nullptr) std::memset(g_bits, 0, sizeof g_bits);
  return old;
}

// Returns 0 when nothing was stored, either because no dispatcher is installed or the index is out
// of range.
int HookBitsSet(uint16_t i, uint16_t value) {
  if (g_dispatcher == nullptr || i >= kEventWords) return 0;
  g_bits[i] = value;
  return 1;
}

// In bits, 1 stands for after and 2 for before: event 10 with bits 2 sets 2 << 4, the same bit as
// preBit(10).
int HookBitsOr(uint16_t n, uint16_t bits) {
  if (n >= kEventCount) return 0;
  return HookBitsSet(n >> 3, static_cast<uint16_t>(g_bits[n >> 3] | ((bits & 3) << (2 * (n & 7)))));
}

int HookBitsClear(uint16_t n, uint16_t bits) {
  if (n >= kEventCount) return 0;
  return HookBitsSet(n >> 3, static_cast<uint16_t>(g_bits[n >> 3] & ~((bits & 3) << (2 * (n & 7)))));
}

uint16_t HookBitsWord(uint16_t i) { return i < kEventWords ? g_bits[i] : 0; }

uint16_t EventInfoWord(uint16_t i) { return i < kEventWords ? kInfoWord : 0; }

HookNode* HookListHead(uint16_t k) { return k < kHookLists ? g_lists[k] : nullptr; }

void HookListSet(uint16_t k, HookNode* head) {
  if (k < kHookLists) g_lists[k] = head;
}

// The structure is copied but the strings it points to are not, so they must outlive their use in
// later dispatches.
void HookLineLayoutSet(const HookLineLayout& layout) { g_layout = layout; }

char* HookMessageBuffer() { return g_messageBuffer; }

int AddinHookDispatch(EventRecord* rec) {
  EventBlock* b = rec->block;
  uint16_t n = b->event;
  if (n >= kEventCount) return 0;
  HookNode* head = g_lists[n >> 3];
  if (head == nullptr) return 0;
  ErrorList list = {};
  int answer = 0;
  if (b->phase == 1) {
    uint16_t bit = postBit(n);
    int count = 0;
    for (HookNode* h = head; h != nullptr && count < kMaxHooks; h = h->next) ++count;
    answer = b->value;
    // When the action itself failed, the after hooks are still called, but of their answers only
    // running out of memory counts.
    bool succeeded = b->value <= 1;
    // From the last node to the first; lists are short, so each node is
    // found again from the head.
    for (int i = count - 1; i >= 0; --i) {
      HookNode* node = head;
      for (int k = 0; k < i; ++k) node = node->next;
      if ((node->mask & bit) == 0) continue;
      uint16_t a = callHook(node, 0, rec);
      if (succeeded) {
        if (a > 1) {
          collect(list, answer, a, node->module);
        } else if (list.count == 0) {
          // A later hook's success must not wipe an earlier hook's error.
          answer = 0;
        }
      } else if (a == msg::kOutOfMemory) {
        collect(list, answer, a, node->module);
      }
    }
  } else {
    uint16_t bit = preBit(n);
    HookNode* decider = nullptr;
    int visited = 0;
    for (HookNode* h = head; h != nullptr && visited < kMaxHooks; h = h->next, ++visited) {
      if ((h->mask & bit) == 0) continue;
      uint16_t a = callHook(h, decider != nullptr ? 1 : 0, rec);
      // Only the first hook that answers 1 and carries the flag becomes the decider. Later hooks
      // are still called, with decide 1, and can still report errors.
      if (a == 1 && (h->flags & kHookDecides) && decider == nullptr) {
        decider = h;
      } else if (a > 1) {
        collect(list, answer, a, h->module);
        // Hooks further down the list see the error so far in the block.
        b->value = static_cast<uint16_t>(answer);
      }
    }
    // The decider acts only after all before hooks have run without error. Its 0 or 1 both end as
    // 1, so the event counts as decided.
    if (decider != nullptr && answer == 0) {
      uint16_t a = callHook(decider, -1, rec);
      if (a <= 1) return 1;
      collect(list, answer, a, decider->module);
    }
  }
  report(list, answer, n);
  return answer;
}
