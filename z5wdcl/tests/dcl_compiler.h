// A criteria compiler for the test host (services 578, 579, 580, 587): it
// compiles a text word by word, asking the retriever's field-reference
// routine for each word, and keeps fields as 32-bit handles and other words
// as text. Printing asks the routine for each field's text, so a round trip
// goes through the retriever as the program's compiler does.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dcl_host.h"

namespace testcompiler {

using Routine = uint16_t (*)(void*, uint16_t, uint16_t, uintptr_t, uintptr_t, uintptr_t);

// Layout of a compiled code: kMark, then the items, then kEnd. A field is kField and four handle
// bytes, low byte first; a word is kWord, its characters and a zero. "Amount > 5" takes 1 + 5 + 3
// + 3 + 1 = 13 bytes.
enum : uint8_t { kEnd = 0, kField = 1, kWord = 2, kMark = 'K' };

// The lists grow in call order, so a test can check both how often a service ran and in which
// order.
struct State {
  uint16_t failCompile = 0;     // answered by every compile when set
  uint16_t failText = 0;
  uint16_t failRelocate = 0;
  std::vector<std::pair<std::string, uint32_t>> compiled;   // (text, place)
  std::vector<std::pair<std::string, uint32_t>> printed;    // (text, place)
  std::vector<uint32_t> relocated;                          // places
  std::vector<uint16_t> modes;                              // printing modes
};

// One static inside an inline function gives the services and the tests the same state.
inline State& Compiler() {
  static State s;
  return s;
}

inline int16_t compile(void* context, uint8_t* out, uint16_t* length, const char* text, uint16_t, uint32_t place,
                       Routine routine) {
  State& s = Compiler();
  // Recorded before the failure check, so a refused compile is still listed.
  s.compiled.emplace_back(text, place);
  if (s.failCompile != 0) return static_cast<int16_t>(s.failCompile);
  std::vector<uint8_t> code{kMark};
  std::string all(text);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(' ', at);
    // Without a further space the word runs to the end of the text, and the next start, size + 1,
    // ends the loop.
    if (end == std::string::npos) end = all.size();
    const std::string word = all.substr(at, end - at);
    at = end + 1;
    // Two spaces in a row give an empty word, which leaves no item in the code.
    if (word.empty()) continue;
    uint32_t handle = 0;
    // Mode 1 passes the word in and takes the handle out through the second address.
    const uint16_t r = routine(context, 0, 1, reinterpret_cast<uintptr_t>(word.c_str()),
                               reinterpret_cast<uintptr_t>(&handle), 0);
    if (r == 0) {
      code.push_back(kField);
      for (int i = 0; i < 4; ++i) code.push_back(static_cast<uint8_t>(handle >> (8 * i)));
    } else if (r == 11317 || r == 9258) {
      // These two answers keep the word as text; any other non-zero answer ends the compile and
      // goes back to the caller.
      code.push_back(kWord);
      code.insert(code.end(), word.begin(), word.end());
      code.push_back(0);
    } else {
      return static_cast<int16_t>(r);
    }
  }
  code.push_back(kEnd);
  // On entry length is the room in out, on success the bytes used. A code that does not fit writes
  // neither.
  if (code.size() > *length) return 9300;
  std::memcpy(out, code.data(), code.size());
  *length = static_cast<uint16_t>(code.size());
  return 0;
}

// The handles of a compiled code's fields.
inline std::vector<uint32_t> handlesOf(const uint8_t* code) {
  std::vector<uint32_t> out;
  // A null code or one without the mark has no handles.
  if (code == nullptr || code[0] != kMark) return out;
  for (const uint8_t* p = code + 1; *p != kEnd;) {
    if (*p == kField) {
      uint32_t h = 0;
      std::memcpy(&h, p + 1, 4);
      out.push_back(h);
      p += 5;
    } else {
      // Steps over the kWord byte, the characters and their zero.
      p += 1 + std::strlen(reinterpret_cast<const char*>(p + 1)) + 1;
    }
  }
  return out;
}

inline uint16_t toText(void* context, char* out, uint16_t* size, const uint8_t* code, uint32_t place,
                       Routine routine) {
  State& s = Compiler();
  uint16_t mode = 0;
  // The output buffer brings the printing mode in its first two bytes, so it has to be read before
  // the text overwrites it.
  std::memcpy(&mode, out, sizeof mode);
  s.modes.push_back(mode);
  if (s.failText != 0) return s.failText;
  if (code == nullptr || code[0] != kMark) return 9300;
  std::string text;
  for (const uint8_t* p = code + 1; *p != kEnd;) {
    if (!text.empty()) text += ' ';
    if (*p == kField) {
      uint32_t h = 0;
      std::memcpy(&h, p + 1, 4);
      char name[688] = {};
      uint16_t flag = 0;
      // Printing mode 4 asks the routine in mode 8, any other in mode 0.
      const uint16_t r = routine(context, 0, mode == 4 ? 8 : 0, h, reinterpret_cast<uintptr_t>(name),
                                 reinterpret_cast<uintptr_t>(&flag));
      if (r != 0) return r;
      text += name;
      p += 5;
    } else {
      const char* w = reinterpret_cast<const char*>(p + 1);
      text += w;
      p += 1 + std::strlen(w) + 1;
    }
  }
  // The list keeps the whole text, also when the caller's copy is cut below.
  s.printed.emplace_back(text, place);
  if (text.size() + 1 > *size) text.resize(*size - 1u);
  std::memcpy(out, text.c_str(), text.size() + 1);
  *size = static_cast<uint16_t>(text.size());
  return 0;
}

inline uint16_t relocate(const uint8_t*, uint32_t place) {
  State& s = Compiler();
  s.relocated.push_back(place);
  return s.failRelocate;
}

inline uint16_t fieldsEnum(void* context, const uint8_t* code, uint32_t type, uint32_t search, uint16_t* stop,
                           Routine routine) {
  *stop = 0;
  for (uint32_t h : handlesOf(code)) {
    // The routine's own answer is ignored; only the stop flag ends the walk early.
    routine(context, 0, type == 1 ? 5 : 6, h, search, reinterpret_cast<uintptr_t>(stop));
    if (*stop != 0) break;
  }
  return 0;
}

// Puts the compiler into the test host, cleared.
inline void Install() {
  // Assigning a fresh state drops the recorded calls and the failure codes of the test before.
  Compiler() = State{};
  Host().services[hs::kCriterionCompile] = HostService<&compile>;
  Host().services[hs::kCriterionToText] = HostService<&toText>;
  Host().services[hs::kCriterionRelocate] = HostService<&relocate>;
  Host().services[hs::kCriterionFieldsEnum] = HostService<&fieldsEnum>;
}

}  // namespace testcompiler
