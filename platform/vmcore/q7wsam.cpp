// Q7WSAM: named heaps, frames (scopes and traps) with their temporary
// blocks and clean-ups, and raises that unwind to the innermost trap.
#include <vmcore/q7wsam.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Cleanup {
  void* record;
  SamCleanupFn procedure;
};

struct Frame {
  bool trap = false;
  std::vector<void*> temporaries;
  std::vector<Cleanup> cleanups;
};

struct Block {
  WORD heap;
  DWORD size;
};

struct State {
  std::map<WORD, std::string> heaps;
  std::map<void*, Block> blocks;
  std::vector<Frame> frames;
  std::vector<Cleanup> owned;  // lifetime kSamCleanupOwner
  WORD nextHeap = 1;
};

// The state lives until the library is unloaded (blocks may still be freed
// late at exit, so it is not a plain static object); unloading gives it back.
State* g_state = nullptr;

State& S() {
  if (g_state == nullptr) g_state = new State();
  return *g_state;
}

__attribute__((destructor)) void StateRelease() {
  delete g_state;
  g_state = nullptr;
}

void Forget(void* block) {
  for (auto& f : S().frames) {
    auto& t = f.temporaries;
    t.erase(std::remove(t.begin(), t.end(), block), t.end());
  }
}

void Release(void* block) {
  State& s = S();
  auto it = s.blocks.find(block);
  if (it == s.blocks.end()) return;  // not a block of ours, or freed already
  Forget(block);
  s.blocks.erase(it);
  std::free(block);
}

// Ends the innermost frame: its clean-ups, last added first, then its
// temporary blocks. A clean-up may itself open and end frames of its own.
void EndFrame() {
  State& s = S();
  if (s.frames.empty()) return;
  Frame f = std::move(s.frames.back());
  s.frames.pop_back();
  for (auto it = f.cleanups.rbegin(); it != f.cleanups.rend(); ++it) it->procedure(it->record);
  for (void* b : f.temporaries) {
    auto bi = s.blocks.find(b);
    if (bi != s.blocks.end()) {
      s.blocks.erase(bi);
      std::free(b);
    }
  }
}

WORD AddCleanup(void* record, SamCleanupFn procedure, WORD lifetime) {
  State& s = S();
  if (!procedure) return 1;
  if (lifetime == kSamCleanupOwner) {
    s.owned.push_back({record, procedure});
    return 0;
  }
  if (lifetime != kSamCleanupScope || s.frames.empty()) return 1;
  s.frames.back().cleanups.push_back({record, procedure});
  return 0;
}

void OpenScope() { S().frames.push_back({}); }

void CloseScope() { EndFrame(); }

void SetTrap(SamTrap* trap) {
  if (trap) trap->code = 0;
  Frame f;
  f.trap = true;
  S().frames.push_back(std::move(f));
}

void EndTrap() {
  State& s = S();
  while (!s.frames.empty()) {
    bool trap = s.frames.back().trap;
    EndFrame();
    if (trap) break;
  }
}

[[noreturn]] void Raise(DWORD code) { throw SamRaised{code}; }

WORD CreateHeap(WORD, WORD, const char* name) {
  State& s = S();
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    WORD h = s.nextHeap++;
    if (!s.nextHeap) s.nextHeap = 1;
    if (h && !s.heaps.count(h)) {
      s.heaps[h] = name ? name : "";
      return h;
    }
  }
  return 0;
}

void DestroyHeap(WORD heap) {
  State& s = S();
  if (!s.heaps.erase(heap)) return;
  for (auto it = s.blocks.begin(); it != s.blocks.end();) {
    if (it->second.heap == heap) {
      void* b = it->first;
      it = s.blocks.erase(it);
      Forget(b);
      std::free(b);
    } else {
      ++it;
    }
  }
}

void* Alloc(WORD heap, DWORD size, WORD flags) {
  State& s = S();
  if (!s.heaps.count(heap) || size > kSamMaxBlock) return nullptr;
  void* b = std::calloc(1, std::max<DWORD>(size, 1));
  if (!b) return nullptr;
  s.blocks[b] = {heap, size};
  // A temporary block with no frame open stays with its heap.
  if ((flags & kSamTemporary) && !s.frames.empty()) s.frames.back().temporaries.push_back(b);
  return b;
}

void Free(void* block) { Release(block); }

void* Resize(void* block, DWORD size, WORD) {
  State& s = S();
  auto it = s.blocks.find(block);
  if (it == s.blocks.end() || size > kSamMaxBlock) return nullptr;
  Block info = it->second;
  void* b = std::realloc(block, std::max<DWORD>(size, 1));
  if (!b) return nullptr;
  if (size > info.size) std::memset(static_cast<char*>(b) + info.size, 0, size - info.size);
  s.blocks.erase(block);
  s.blocks[b] = {info.heap, size};
  if (b != block)
    for (auto& f : s.frames) std::replace(f.temporaries.begin(), f.temporaries.end(), block, b);
  return b;
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kSamOrdAddCleanup, AddCleanup)
  WINLAYER_EXPORT(kSamOrdOpenScope, OpenScope)
  WINLAYER_EXPORT(kSamOrdCloseScope, CloseScope)
  WINLAYER_EXPORT(kSamOrdSetTrap, SetTrap)
  WINLAYER_EXPORT(kSamOrdEndTrap, EndTrap)
  WINLAYER_EXPORT(kSamOrdRaise, Raise)
  WINLAYER_EXPORT(kSamOrdDestroyHeap, DestroyHeap)
  WINLAYER_EXPORT(kSamOrdCreateHeap, CreateHeap)
  WINLAYER_EXPORT(kSamOrdFree, Free)
  WINLAYER_EXPORT(kSamOrdResize, Resize)
  WINLAYER_EXPORT(kSamOrdAlloc, Alloc)
WINLAYER_EXPORTS_END
