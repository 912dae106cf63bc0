// Add-in stacks. Every add-in call runs on a stack of its own, so that it
// can suspend (its stack kept as it is) and be resumed later with a value,
// while the program goes on and other add-in calls come and go above it.
// The program's services never run on an add-in stack: a service that an
// add-in calls runs on the service stack, below whatever services are
// already running there, as services ran on the host's own stack.
//
// A stack is a private mapping with an inaccessible page under it, so that
// an overflow faults at once; a frame record with two markers sits at its
// base and is checked at every switch back, so that a stack damaged from
// inside stops the program with a clear message instead of running on.
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "lci.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LCI_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LCI_ASAN 1
#endif
#if LCI_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The least stack an add-in call gets: the sizes add-ins ask for were
// measured for 16-bit code, and the calls they make into the program run
// on these stacks while the program's own code unwinds them.
constexpr size_t kStackFloor = 512 * 1024;
constexpr size_t kServiceStackSize = 8 * 1024 * 1024;
constexpr size_t kServiceMargin = 512;
constexpr uint16_t kFrameMarker = 0x5342;
constexpr uint32_t kSuspendedResult = 0x00010002;

struct AddinStackFrame {
  void* callerStack;
  void* callerContext;
  uint32_t resume[2];
  uint16_t marker;
  uint16_t continuations[2];
  uint16_t markerEnd;
};

size_t pageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// A mapping with its lowest page inaccessible.
struct Mapping {
  char* base = nullptr;
  size_t size = 0;
  char* low() const { return base + pageSize(); }
  size_t usable() const { return size - pageSize(); }
};

bool mapStack(Mapping* m, size_t bytes) {
  const size_t page = pageSize();
  bytes = (bytes + page - 1) / page * page;
  void* p = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  if (mprotect(p, page, PROT_NONE) != 0) {
    munmap(p, bytes + page);
    return false;
  }
  m->base = static_cast<char*>(p);
  m->size = bytes + page;
  return true;
}

void unmapStack(Mapping* m) {
#if LCI_ASAN
  // Frames left on the stack leave marks that must not outlive the mapping.
  if (m->base != nullptr) ASAN_UNPOISON_MEMORY_REGION(m->low(), m->usable());
#endif
  if (m->base != nullptr) munmap(m->base, m->size);
  m->base = nullptr;
}

[[noreturn]] void stackDamaged() {
  std::fputs("Z5WLCI: an add-in stack was damaged; the program stops.\n", stderr);
  std::abort();
}

// Switches between stacks, telling the address checker where each one lies.
struct Switch {
  void* fake = nullptr;
  void start(const void* low, size_t size) {
#if LCI_ASAN
    __sanitizer_start_switch_fiber(&fake, low, size);
#else
    (void)low;
    (void)size;
#endif
  }
  void startFinal(const void* low, size_t size) {
#if LCI_ASAN
    __sanitizer_start_switch_fiber(nullptr, low, size);
#else
    (void)low;
    (void)size;
#endif
  }
  void finish(const void** fromLow, size_t* fromSize) {
#if LCI_ASAN
    __sanitizer_finish_switch_fiber(fake, fromLow, fromSize);
#else
    (void)fromLow;
    (void)fromSize;
#endif
  }
};

}  // namespace

struct AddinFibre {
  enum State { kFresh, kRunning, kSuspended, kDone };
  ucontext_t self{};
  ucontext_t* back = nullptr;
  AddinFibre* outer = nullptr;
  AdnEntry entry = nullptr;
  XciContext* context = nullptr;
  uint32_t result = 0;
  uint32_t resumeValue = 0;
  State state = kFresh;
  std::exception_ptr error;
  Mapping stack;
  AddinStackFrame* frame = nullptr;
  // Where the switch back goes (for the address checker).
  const void* backLow = nullptr;
  size_t backSize = 0;
  Switch sw;
};

namespace {

AddinFibre* g_current = nullptr;
AddinFibre* g_starting = nullptr;

// The service stack: services of the program that add-ins call run here,
// each below the ones still running.
Mapping g_service;
char* g_serviceTop = nullptr;     // the lowest address in use by running services
int g_serviceDepth = 0;

bool frameIntact(const AddinFibre* f) {
  return f->frame != nullptr && f->frame->marker == kFrameMarker && f->frame->markerEnd == kFrameMarker;
}

void leaveFibre(AddinFibre* f, bool final) {
  if (final) f->sw.startFinal(f->backLow, f->backSize);
  else f->sw.start(f->backLow, f->backSize);
  swapcontext(&f->self, f->back);
}

void fibreMain() {
  AddinFibre* f = g_starting;
  g_starting = nullptr;
  f->sw.finish(&f->backLow, &f->backSize);
  try {
    f->result = f->entry(f->context);
  } catch (...) {
    f->error = std::current_exception();
  }
  f->state = AddinFibre::kDone;
  leaveFibre(f, true);
}

// Runs the fibre until it returns or suspends.
void enter(AddinFibre* f) {
  char here_mark = 0;
  // A service that starts an add-in call keeps what it uses of the service
  // stack; services the add-in calls go below it.
  if (g_current == nullptr && g_serviceDepth > 0) g_serviceTop = std::min(g_serviceTop, &here_mark);
  ucontext_t here;
  f->back = &here;
  f->outer = g_current;
  g_current = f;
  Switch sw;
  sw.start(f->stack.low(), f->stack.usable());
  swapcontext(&here, &f->self);
  sw.finish(nullptr, nullptr);
  g_current = f->outer;
  if (!frameIntact(f)) stackDamaged();
}

void freeFibre(AddinFibre* f) {
  unmapStack(&f->stack);
  delete f;
}

uint32_t finish(AddinFibre* f, AddinFibre** suspended) {
  if (f->state == AddinFibre::kSuspended) {
    if (suspended != nullptr) *suspended = f;
    return kSuspendedResult;
  }
  if (suspended != nullptr) *suspended = nullptr;
  const uint32_t r = f->result;
  std::exception_ptr error = f->error;
  freeFibre(f);
  if (error) std::rethrow_exception(error);
  return r;
}

// A service run from an add-in stack.
struct ServiceRun {
  ucontext_t self{};
  ucontext_t back{};
  HostGateEntry gate = nullptr;
  int16_t n = 0;
  uint16_t count = 0;
  const uint16_t* words = nullptr;
  HostResult result = 0;
  std::exception_ptr error;
  const void* backLow = nullptr;
  size_t backSize = 0;
};
ServiceRun* g_serviceStarting = nullptr;

void serviceMain() {
  ServiceRun* s = g_serviceStarting;
  g_serviceStarting = nullptr;
  Switch in;
  in.finish(&s->backLow, &s->backSize);
  try {
    s->result = s->gate(s->n, s->count, s->words);
  } catch (...) {
    s->error = std::current_exception();
  }
  Switch out;
  out.startFinal(s->backLow, s->backSize);
  swapcontext(&s->self, &s->back);
}

}  // namespace

uint32_t AddinStackCall(AdnEntry entry, XciContext* context, uint16_t size, AddinFibre** suspended) {
  if (suspended != nullptr) *suspended = nullptr;
  if (entry == nullptr) return 0;
  auto* f = new (std::nothrow) AddinFibre;
  if (f == nullptr) return kXciNoMemory;
  if (!mapStack(&f->stack, std::max<size_t>(size, kStackFloor))) {
    delete f;
    return kXciNoMemory;
  }
  f->frame = new (f->stack.low()) AddinStackFrame{};
  f->frame->marker = f->frame->markerEnd = kFrameMarker;
  f->entry = entry;
  f->context = context;
  getcontext(&f->self);
  f->self.uc_stack.ss_sp = f->stack.low();
  f->self.uc_stack.ss_size = f->stack.usable();
  f->self.uc_link = nullptr;
  makecontext(&f->self, &fibreMain, 0);
  f->state = AddinFibre::kRunning;
  g_starting = f;
  enter(f);
  return finish(f, suspended);
}

uint32_t AddinStackSuspend() {
  AddinFibre* f = g_current;
  if (f == nullptr) return 0;
  f->state = AddinFibre::kSuspended;
  f->result = kSuspendedResult;
  leaveFibre(f, false);
  f->sw.finish(&f->backLow, &f->backSize);
  f->state = AddinFibre::kRunning;
  return f->resumeValue;
}

uint32_t AddinStackResume(AddinFibre* f, uint32_t value, AddinFibre** suspended) {
  if (suspended != nullptr) *suspended = nullptr;
  if (f == nullptr || f->state != AddinFibre::kSuspended) return 0;
  f->resumeValue = value;
  f->state = AddinFibre::kRunning;
  enter(f);
  return finish(f, suspended);
}

void AddinStackExit(uint32_t value) {
  AddinFibre* f = g_current;
  if (f == nullptr) return;
  f->result = value == kXciSuspended ? 0 : value;
  f->state = AddinFibre::kDone;
  leaveFibre(f, true);
  stackDamaged();   // a finished stack is never re-entered
}

bool OnAddinStack() { return g_current != nullptr && frameIntact(g_current); }

void AddinStackDrop(AddinFibre* f) {
  if (f != nullptr && f->state == AddinFibre::kSuspended && f != g_current) freeFibre(f);
}

void ServiceStackRelease() {
  if (g_serviceDepth != 0 || g_service.base == nullptr) return;
  unmapStack(&g_service);
  g_serviceTop = nullptr;
}

const char* AddinStackFloor() {
  return g_current != nullptr ? reinterpret_cast<const char*>(g_current->frame + 1) : nullptr;
}

size_t StackFreeBytes() {
  char mark = 0;
  if (g_current != nullptr) {
    const char* low = reinterpret_cast<const char*>(g_current->frame + 1);
    return &mark > low ? static_cast<size_t>(&mark - low) : 0;
  }
  if (g_serviceDepth > 0 && g_service.base != nullptr) {
    const char* low = g_service.low();
    return &mark > low ? static_cast<size_t>(&mark - low) : 0;
  }
  // The program's own stack: the thread's, as the system reports it.
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return kServiceStackSize;
  void* low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || &mark <= static_cast<char*>(low)) return kServiceStackSize;
  return static_cast<size_t>(&mark - static_cast<char*>(low));
}

// The gate as add-ins and the library call it: from an add-in stack the
// service runs on the service stack.
HostResult LciGate(int16_t n, uint16_t count, const uint16_t* words) {
  HostGateEntry gate = Lci().gate;
  if (gate == nullptr) return 0;
  if (g_current == nullptr) return gate(n, count, words);
  if (g_service.base == nullptr) {
    if (!mapStack(&g_service, kServiceStackSize)) return gate(n, count, words);
    g_serviceTop = g_service.base + g_service.size;
  }
  char* const top = g_serviceTop;
  const size_t room = static_cast<size_t>(top - g_service.low());
  if (room < kStackFloor) return gate(n, count, words);
  ServiceRun run;
  run.gate = gate;
  run.n = n;
  run.count = count;
  run.words = words;
  getcontext(&run.self);
  run.self.uc_stack.ss_sp = g_service.low();
  run.self.uc_stack.ss_size = room - kServiceMargin;
  run.self.uc_link = nullptr;
  makecontext(&run.self, &serviceMain, 0);
  AddinFibre* const fibre = g_current;
  g_current = nullptr;
  ++g_serviceDepth;
  g_serviceStarting = &run;
  Switch sw;
  sw.start(g_service.low(), room - kServiceMargin);
  swapcontext(&run.back, &run.self);
  sw.finish(nullptr, nullptr);
  --g_serviceDepth;
  g_serviceTop = top;
  g_current = fibre;
  if (!frameIntact(fibre)) stackDamaged();
  if (run.error) std::rethrow_exception(run.error);
  return run.result;
}
