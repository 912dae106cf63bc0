// The host environment record and the host-service call convention: what
// the program hands the add-in interface library, the data retriever and
// host modules, and how they call the program's services by number.
//
// A far entry or far pointer of the record is a native pointer here, so
// entry k sits at k pointer widths and the three trailing fields follow the
// 37 entries. A service's argument words are the memory image of its
// parameter list laid out last parameter first (word 0 is the low word of
// the last parameter); each parameter takes its size rounded up to whole
// words, a pointer its native width. The result is widened to 64 bits so
// that a service that answers a pointer hands it back whole; a 16-bit
// result is meaningful in its low word only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

using HostResult = uint64_t;
// A service routine as the table holds it: the argument words and their
// count; it reads exactly its own words.
using HostServiceRoutine = HostResult (*)(const uint16_t* words, uint16_t count);
// Entries 14 and 15: service number (negative: the special entry), the
// argument size in words, the words.
using HostGateEntry = HostResult (*)(int16_t number, uint16_t count, const uint16_t* words);

constexpr int kHostEnvEntries = 37;
constexpr int kHostServiceSlots = 1209;   // 0 to 1,208; slot 0 is null

// Entry numbers of the record.
enum HostEnvEntry : int {
  kEnvRunMacroWait = 0,
  kEnvCallFarEntry = 1,
  kEnvHookRemove = 2,
  kEnvYield = 3,
  kEnvExitToCaller = 4,
  kEnvModuleEnd = 5,
  kEnvModuleListHead = 6,
  kEnvModuleFind = 7,
  kEnvVersionText = 8,
  kEnvHookAdd = 9,
  kEnvModuleEntryRegister = 11,
  kEnvModuleUndoRecord = 12,
  kEnvHooksDrop = 13,
  kEnvServiceDirect = 14,
  kEnvServiceGate = 15,
  kEnvDriverRecord = 16,      // data
  kEnvErrorTextSet = 17,
  kEnvModuleAppend = 18,
  kEnvModuleRemove = 19,
  kEnvHookDispatch = 20,
  kEnvSegments = 21,          // data: data segment low half, stack segment high half
  kEnvFrameDepth = 23,
  kEnvFrameCurrent = 24,
  kEnvModuleNotify = 25,
  kEnvStackEnter = 28,
  kEnvStackLeave = 29,
  kEnvSlotSet = 30,
  kEnvSlotGet = 31,
  kEnvRaiseEvent = 32,
  kEnvRaiseEventAfter = 33,
  kEnvSpecialEntry = 34,      // data: the routine of negative service numbers
  kEnvSpecialEntryAt = 35,    // data: the address of entry 34
  kEnvServiceTable = 36,      // data: the address of the service table
};

struct HostEnvRecord {
  const void* entry[kHostEnvEntries];
  uint16_t stackLimit;        // service 320, written at hand-out
  void* moduleListHead;       // the host-module list; null when none
  void* driverRecord;         // the add-in driver record, written at hand-out
};
static_assert(offsetof(HostEnvRecord, stackLimit) == kHostEnvEntries * sizeof(void*));
static_assert(offsetof(HostEnvRecord, moduleListHead) == (kHostEnvEntries + 1) * sizeof(void*));
static_assert(offsetof(HostEnvRecord, driverRecord) == (kHostEnvEntries + 2) * sizeof(void*));

namespace hostcall {

// The words a parameter of type T takes.
template <class T>
constexpr uint16_t Words() {
  return static_cast<uint16_t>((sizeof(T) + 1) / 2);
}

template <class... A>
constexpr uint16_t TotalWords() {
  return static_cast<uint16_t>((0 + ... + Words<A>()));
}

// Offset in words of parameter I of A...: the parameters after it lie below.
template <std::size_t I, class... A>
constexpr uint16_t OffsetOf() {
  using Tuple = std::tuple<A...>;
  uint16_t off = 0;
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    ((K > I ? off = static_cast<uint16_t>(off + Words<std::tuple_element_t<K, Tuple>>()) : off), ...);
  }(std::index_sequence_for<A...>{});
  return off;
}

template <class T>
T Read(const uint16_t* words, uint16_t at) {
  T v{};
  std::memcpy(&v, words + at, sizeof(T));
  return v;
}

template <class R>
HostResult Widen(R r) {
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<uintptr_t>(r);
  } else if constexpr (std::is_enum_v<R>) {
    return static_cast<HostResult>(static_cast<std::make_unsigned_t<std::underlying_type_t<R>>>(r));
  } else if constexpr (std::is_same_v<R, bool>) {
    return r ? 1 : 0;
  } else {
    return static_cast<HostResult>(static_cast<std::make_unsigned_t<R>>(r));
  }
}

template <auto F>
struct Thunk;

template <class R, class... A, R (*F)(A...)>
struct Thunk<F> {
  static constexpr uint16_t kWords = TotalWords<A...>();
  // Fewer words than the routine reads would take its parameters from
  // beyond the caller's block: the call is not made.
  static HostResult Call(const uint16_t* words, uint16_t count) {
    if (count < kWords || (kWords > 0 && words == nullptr)) return 0;
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> HostResult {
      if constexpr (std::is_void_v<R>) {
        F(Read<A>(words, OffsetOf<I, A...>())...);
        return 0;
      } else {
        return Widen(F(Read<A>(words, OffsetOf<I, A...>())...));
      }
    }(std::index_sequence_for<A...>{});
  }
};

// Lays out the arguments as the gate takes them: the last one at word 0.
template <class... A>
struct Pack {
  uint16_t words[TotalWords<A...>() > 0 ? TotalWords<A...>() : 1] = {};
  explicit Pack(A... a) {
    std::tuple<A...> t{a...};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (std::memcpy(words + OffsetOf<I, A...>(), &std::get<I>(t), sizeof(A)), ...);
    }(std::index_sequence_for<A...>{});
  }
  static constexpr uint16_t count = TotalWords<A...>();
};

}  // namespace hostcall

// HostService<&F>: the table's form of routine F, which takes its
// parameters from the argument words.
template <auto F>
constexpr HostServiceRoutine HostService = &hostcall::Thunk<F>::Call;

// HostCall: calls service n through a gate entry with the arguments laid
// out as the convention says.
template <class... A>
HostResult HostCall(HostGateEntry gate, int16_t n, A... a) {
  hostcall::Pack<A...> p(a...);
  return gate(n, p.count, p.words);
}

// The forms of the entries that modules call most (the record holds each as
// a plain address).
namespace hostenv {
using YieldFn = uint16_t (*)();
using ExitToCallerFn = void (*)(uint32_t value);
using ModuleEndFn = uint16_t (*)();
using ErrorTextSetFn = uint16_t (*)(const char* text);
using SlotSetFn = const void* (*)(int16_t n, const void* routine);
using SlotGetFn = const void* (*)(int16_t n);
using FrameDepthFn = uint16_t (*)();

template <class F>
F Entry(const HostEnvRecord* env, int k) {
  return reinterpret_cast<F>(const_cast<void*>(env->entry[k]));
}
}  // namespace hostenv
