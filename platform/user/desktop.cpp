// The desktop shared by one user's programs: a service on a local socket in
// the user's runtime folder that hands out window handles, knows every
// program's top-level windows, carries messages between programs and keeps
// the global atoms, registered messages and announced modules.
//
// The first program that finds no service forks one (a process of its own,
// detached, so that no program's crash takes it down); it ends a moment
// after its last program has gone. Every peer is checked to be the same user
// (SO_PEERCRED) on both sides.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <thread>

#include "user_impl.h"

#include <win/dos.h>
#include <win/kernel.h>

using namespace user;

namespace {

// ------------------------------------------------------------------ wire format
// Frames: u32 payload length, u16 type, u16 zero, u32 sequence; then the
// payload, little-endian packed fields and length-prefixed strings.

constexpr uint32_t kMaxPayload = 1u << 20;
constexpr size_t kMaxText = 4096;
constexpr int kBlock = 64;  // window handles per block given to a program
constexpr int kSendBoundMs = 20000;  // a send to another program waits this long for its answer

enum : uint16_t {
  kHello = 1, kAlloc, kWinSet, kWinDel, kFind, kList, kOwner, kPost, kSend, kReply, kBcast, kRegMsg,
  kAtomAdd, kAtomFind, kAtomDel, kAtomName, kModSet, kModFind, kBlobPut, kBlobGet, kBlobDel, kActivate, kClock,
  kAnswer = 100, kDeliver = 101
};
// kDataBlockObj: a block in the low word whose data names an object (a
// bitmap, metafile picture, DIB or palette): u32 size of the block, the
// block, then the object's bytes.
enum : uint8_t { kDataNone = 0, kDataText = 1, kDataGetText = 2, kDataBlockLo = 3, kDataBlockHi = 4, kDataBlockObj = 5 };

struct Buf {
  std::vector<BYTE> b;
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) { u8(static_cast<uint8_t>(v)), u8(static_cast<uint8_t>(v >> 8)); }
  void u32(uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); }
  void i64(int64_t v) { u32(static_cast<uint32_t>(v)), u32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)); }
  void str(const std::string& s) {
    size_t n = std::min(s.size(), kMaxText);
    u16(static_cast<uint16_t>(n));
    b.insert(b.end(), s.begin(), s.begin() + n);
  }
  void blob(const std::vector<BYTE>& d) {
    u32(static_cast<uint32_t>(d.size()));
    b.insert(b.end(), d.begin(), d.end());
  }
};

struct Rd {
  const BYTE* p;
  size_t n, o = 0;
  bool ok = true;
  Rd(const std::vector<BYTE>& v) : p(v.data()), n(v.size()) {}
  bool need(size_t k) {
    if (!ok || o + k > n) ok = false;
    return ok;
  }
  uint8_t u8() { return need(1) ? p[o++] : 0; }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  int64_t i64() {
    uint64_t lo = u32();
    return static_cast<int64_t>(lo | (static_cast<uint64_t>(u32()) << 32));
  }
  std::string str() {
    uint16_t k = u16();
    if (k > kMaxText || !need(k)) return {};
    std::string s(reinterpret_cast<const char*>(p + o), k);
    o += k;
    return s;
  }
  std::vector<BYTE> blob() {
    uint32_t k = u32();
    if (k > kMaxPayload || !need(k)) return {};
    std::vector<BYTE> d(p + o, p + o + k);
    o += k;
    return d;
  }
};

struct Frame {
  uint16_t type = 0;
  uint32_t seq = 0;
  std::vector<BYTE> data;
};

bool WriteAll(int fd, const BYTE* p, size_t n) {
  while (n) {
    ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool ReadAll(int fd, BYTE* p, size_t n) {
  while (n) {
    ssize_t k = ::recv(fd, p, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

constexpr size_t kHeader = 12;

std::vector<BYTE> FrameBytes(uint16_t type, uint32_t seq, const Buf& payload) {
  Buf h;
  h.u32(static_cast<uint32_t>(payload.b.size()));
  h.u16(type);
  h.u16(0);
  h.u32(seq);
  h.b.insert(h.b.end(), payload.b.begin(), payload.b.end());
  return std::move(h.b);
}

bool SendFrame(int fd, uint16_t type, uint32_t seq, const Buf& payload) {
  std::vector<BYTE> b = FrameBytes(type, seq, payload);
  return WriteAll(fd, b.data(), b.size());
}

uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A whole frame at the front of `in`: its size with the header, 0 while it
// is still arriving, -1 when its length is out of bounds.
long WholeFrame(const std::vector<BYTE>& in, size_t from) {
  if (in.size() - from < kHeader) return 0;
  uint32_t len = Le32(in.data() + from);
  if (len > kMaxPayload) return -1;
  return in.size() - from >= kHeader + len ? static_cast<long>(kHeader + len) : 0;
}

Frame ParseFrame(const BYTE* p, size_t total) {
  Frame f;
  f.type = static_cast<uint16_t>(p[4] | (p[5] << 8));
  f.seq = Le32(p + 8);
  f.data.assign(p + kHeader, p + total);
  return f;
}

bool RecvFrame(int fd, Frame* f) {
  BYTE hdr[kHeader];
  if (!ReadAll(fd, hdr, sizeof hdr)) return false;
  uint32_t len = Le32(hdr);
  if (len > kMaxPayload) return false;
  f->type = static_cast<uint16_t>(hdr[4] | (hdr[5] << 8));
  f->seq = Le32(hdr + 8);
  f->data.resize(len);
  return len == 0 || ReadAll(fd, f->data.data(), len);
}

bool PeerIsUs(int fd, int* pid, unsigned* uid) {
  ucred cr{};
  socklen_t l = sizeof cr;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &l) != 0) return false;
  if (pid) *pid = cr.pid;
  if (uid) *uid = cr.uid;
  return cr.uid == getuid();
}

// ------------------------------------------------------------------ where

std::string SafeName(const char* s) {
  std::string r;
  for (const char* p = s; p && *p && r.size() < 40; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_' || *p == '.') r += *p;
  return r;
}

// The user's runtime folder, made private when the layer makes it.
bool RuntimeDir(std::string* out) {
  const char* x = getenv("XDG_RUNTIME_DIR");
  struct stat st{};
  if (x && *x && stat(x, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077)) {
    *out = x;
    return true;
  }
  std::string d = "/tmp/vlxw-" + std::to_string(getuid());
  if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) return false;
  *out = d;
  return true;
}

// Takes the lock file of a desktop: the descriptor holding it, -2 when
// `wait` is false and another holds it, -1 on failure. The service removes
// the file when it ends, so a lock taken on a file that was removed
// meanwhile is let go and taken again on the file now there.
int TakeLock(const std::string& path, bool wait) {
  for (int tries = 0; tries < 100; ++tries) {
    int lk = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lk < 0) return -1;
    if (flock(lk, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
      close(lk);
      if (!wait && errno == EWOULDBLOCK) return -2;
      return -1;
    }
    struct stat held{}, now{};
    if (fstat(lk, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
      return lk;
    flock(lk, LOCK_UN);
    close(lk);
  }
  return -1;
}

bool SocketPath(std::string* sock, std::string* lock) {
  std::string dir;
  if (!RuntimeDir(&dir)) return false;
  std::string name = "vlxw-desktop";
  if (const char* d = getenv("WINLAYER_DESKTOP"); d && *d) name += "-" + SafeName(d);
  *sock = dir + "/" + name + ".sock";
  *lock = dir + "/" + name + ".lock";
  return sock->size() < sizeof(sockaddr_un{}.sun_path);
}

// ================================================================== the service

// One program as the service sees it. Its bytes are read without waiting
// and its answers queued, so that a program that stops half way through a
// frame, or stops reading, holds up no other.
struct Client {
  int fd;
  HTASK task;
  int pid;
  unsigned uid;
  std::vector<BYTE> in;                 // what has arrived of frames not yet handled
  int64_t inSince = 0;                  // the last arrival while a frame is incomplete (service clock)
  std::deque<std::vector<BYTE>> out;    // frames not yet taken by the program
  size_t outOff = 0;                    // bytes of out.front() already sent
  size_t outBytes = 0;
  int blocks = 0;                       // window-handle blocks it holds
  bool dead = false;
};

// What one program may hold of the desktop. A program over a bound is
// refused more (handles, blobs) or let go (a frame left incomplete, answers
// not read).
constexpr size_t kMaxQueued = 8u << 20;         // bytes of answers waiting for a program
constexpr int kMaxBlocksPerClient = 128;        // of the 1019 blocks of window handles
constexpr size_t kMaxBlobsPerClient = 256;
constexpr size_t kMaxBlobBytesPerClient = 16u << 20;
constexpr size_t kReadBudget = 256u << 10;      // bytes read from one program per round
constexpr int kStallMsDefault = 5000;           // an incomplete frame waits this long for more

int StallMs() {
  const char* v = getenv("WINLAYER_DESKTOP_STALL_MS");
  int ms = v ? std::atoi(v) : 0;
  return ms > 0 ? ms : kStallMsDefault;
}

struct SWin {
  HTASK task;
  std::string cls, title;
  bool visible;
  uint64_t order;
  uint32_t style = 0;
  int16_t rect[4] = {0, 0, 0, 0};  // screen rectangle: left, top, right, bottom
};

struct Pending {
  int fromFd;
  uint32_t seq;
  HTASK target;
  uint8_t kind;
};

class Service {
 public:
  explicit Service(int listenFd)
      : lfd_(listenFd), stallMs_(StallMs()), start_(std::chrono::steady_clock::now()) {
    // Accepting takes every waiting program and then returns.
    if (lfd_ >= 0) fcntl(lfd_, F_SETFL, fcntl(lfd_, F_GETFL) | O_NONBLOCK);
  }
  ~Service() {
    for (auto& c : clients_) close(c.fd);
  }

  void Run(const std::string& sock, const std::string& lock) {
    auto lastBusy = std::chrono::steady_clock::now();
    for (;;) {
      std::vector<pollfd> p;
      p.push_back({lfd_, POLLIN, 0});
      for (auto& c : clients_)
        p.push_back({c.fd, static_cast<short>(POLLIN | (c.outBytes ? POLLOUT : 0)), 0});
      int r = poll(p.data(), p.size(), 200);
      if (r < 0 && errno != EINTR) break;
      if (r > 0) {
        // The clients polled are the first p.size() - 1 of the list; new
        // ones are added at its end.
        auto it = clients_.begin();
        for (size_t i = 1; i < p.size(); ++i, ++it) {
          if (p[i].revents & POLLOUT) Flush(*it);
          if (p[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*it);
        }
        if (p[0].revents & POLLIN) Accept();
      }
      Sweep();
      if (!clients_.empty()) {
        lastBusy = std::chrono::steady_clock::now();
        continue;
      }
      if (std::chrono::steady_clock::now() - lastBusy < std::chrono::milliseconds(1500)) continue;
      // Idle: leave, unless a program is connecting right now.
      int lk = TakeLock(lock, false);
      if (lk == -2) continue;
      if (lk < 0) break;
      pollfd q{lfd_, POLLIN, 0};
      if (poll(&q, 1, 0) > 0) {
        flock(lk, LOCK_UN);
        close(lk);
        Accept();
        continue;
      }
      // Nothing of the desktop stays behind in the runtime folder; a program
      // waiting on the lock finds the file gone and starts a new service.
      unlink(sock.c_str());
      close(lfd_);
      unlink(lock.c_str());
      flock(lk, LOCK_UN);
      close(lk);
      return;
    }
  }

  // Takes a program already connected on `fd` (which is made non-blocking).
  Client& Add(int fd, int pid, unsigned uid) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    HTASK t = NextTask();
    clients_.push_back({});
    Client& c = clients_.back();
    c.fd = fd;
    c.task = t;
    c.pid = pid;
    c.uid = uid;
    return c;
  }

  // Handles what has arrived from the program: every whole frame, in order.
  void Take(Client& c, const BYTE* p, size_t n) {
    if (c.dead) return;
    if (c.in.empty() || n) c.inSince = Clock();
    c.in.insert(c.in.end(), p, p + n);
    size_t at = 0;
    while (!c.dead) {
      long whole = WholeFrame(c.in, at);
      if (whole < 0) {
        c.dead = true;
        break;
      }
      if (whole == 0) break;
      Frame f = ParseFrame(c.in.data() + at, static_cast<size_t>(whole));
      at += static_cast<size_t>(whole);
      if (!Handle(c.fd, f)) c.dead = true;
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(std::min(at, c.in.size())));
  }

  // Lets go every program that went, broke the protocol, stalled half way
  // through a frame or let its answers pile up; what letting one go sends to
  // others may in turn let them go.
  void Sweep() {
    int64_t now = Clock();
    for (auto& c : clients_)
      if (!c.in.empty() && now - c.inSince > stallMs_) c.dead = true;
    for (;;) {
      auto it = std::find_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.dead; });
      if (it == clients_.end()) break;
      Drop(it->fd);
    }
  }

 private:
  // The service's milliseconds: the real clock's, or the reading of the test
  // clock of the program that set one last (while it stays), so that a test
  // decides when a frame has waited too long.
  int64_t Clock() const {
    if (testClock_) return testTicks_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

  void SetClock(bool test, DWORD ticks, HTASK owner) {
    bool switched = test != testClock_;
    testClock_ = test;
    testTicks_ = ticks;
    clockOwner_ = test ? owner : 0;
    // A frame that waits keeps its time on the new clock from now; a clock
    // set back does not make it wait longer than it has.
    int64_t now = Clock();
    for (auto& c : clients_)
      if (switched || c.inSince > now) c.inSince = now;
  }

  void Accept() {
    for (int k = 0; k < 16; ++k) {
      int fd = accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      int pid = 0;
      unsigned uid = 0;
      if (!PeerIsUs(fd, &pid, &uid)) {
        close(fd);
        continue;
      }
      Add(fd, pid, uid);
    }
  }

  void ReadFrom(Client& c) {
    BYTE chunk[16384];
    size_t got = 0;
    while (!c.dead && got < kReadBudget) {
      ssize_t k = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (k <= 0) {
        c.dead = true;
        return;
      }
      got += static_cast<size_t>(k);
      Take(c, chunk, static_cast<size_t>(k));
    }
  }

  // Sends what the program's socket takes now; the rest waits.
  void Flush(Client& c) {
    while (!c.dead && !c.out.empty()) {
      std::vector<BYTE>& f = c.out.front();
      ssize_t k = ::send(c.fd, f.data() + c.outOff, f.size() - c.outOff, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (k <= 0) {
        c.dead = true;
        return;
      }
      c.outOff += static_cast<size_t>(k);
      c.outBytes -= static_cast<size_t>(k);
      if (c.outOff == f.size()) {
        c.out.pop_front();
        c.outOff = 0;
      }
    }
  }

  void Queue(int fd, uint16_t type, uint32_t seq, const Buf& b) {
    Client* c = ByFd(fd);
    if (!c || c->dead) return;
    std::vector<BYTE> f = FrameBytes(type, seq, b);
    c->outBytes += f.size();
    c->out.push_back(std::move(f));
    if (c->outBytes > kMaxQueued) {
      c->dead = true;
      return;
    }
    Flush(*c);
  }

  HTASK NextTask() {
    for (;;) {
      HTASK t = nextTask_++;
      if (nextTask_ >= 0xFF00) nextTask_ = 0x1000;
      bool used = false;
      for (auto& c : clients_) used |= c.task == t;
      if (!used) return t;
    }
  }

  Client* ByFd(int fd) {
    for (auto& c : clients_)
      if (c.fd == fd) return &c;
    return nullptr;
  }
  Client* ByTask(HTASK t) {
    for (auto& c : clients_)
      if (c.task == t && !c.dead) return &c;
    return nullptr;
  }

  HTASK OwnerOf(HWND h) {
    auto it = blocks_.find(h / kBlock);
    return it == blocks_.end() ? 0 : it->second;
  }

  void Drop(int fd) {
    Client* c = ByFd(fd);
    if (!c) return;
    HTASK t = c->task;
    close(fd);
    clients_.remove_if([&](const Client& x) { return x.fd == fd; });
    for (auto it = blocks_.begin(); it != blocks_.end();) it = it->second == t ? blocks_.erase(it) : std::next(it);
    // What the program shared goes with it.
    for (auto it = blobs_.begin(); it != blobs_.end();) it = it->second.first == t ? blobs_.erase(it) : std::next(it);
    for (auto it = wins_.begin(); it != wins_.end();) it = it->second.task == t ? wins_.erase(it) : std::next(it);
    for (auto it = mods_.begin(); it != mods_.end();) it = it->second.first == t ? mods_.erase(it) : std::next(it);
    if (activeTask_ == t) activeTask_ = 0;
    if (testClock_ && clockOwner_ == t) SetClock(false, 0, 0);
    // Sends waiting on the program that went answer 0; its own sends vanish.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.target == t) {
        Buf b;
        b.i64(0);
        b.blob({});
        Queue(it->second.fromFd, kAnswer, it->second.seq, b);
        it = pending_.erase(it);
      } else if (it->second.fromFd == fd) {
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool Answer(int fd, uint32_t seq, const Buf& b) {
    Queue(fd, kAnswer, seq, b);
    return true;
  }

  void Deliver(Client* to, uint8_t mode, uint32_t sseq, HWND h, Rd& rest, Client* from, uint16_t msg, uint16_t wp,
               uint32_t lp, uint8_t kind, const std::vector<BYTE>& data) {
    (void)rest;
    Buf b;
    b.u8(mode);
    b.u32(sseq);
    b.u16(h);
    b.u16(msg);
    b.u16(wp);
    b.u32(lp);
    b.u16(from->task);
    b.u32(static_cast<uint32_t>(from->pid));
    b.u32(from->uid);
    b.u8(kind);
    b.blob(data);
    Queue(to->fd, kDeliver, 0, b);
  }

  bool Handle(int fd, const Frame& f) {
    Client* c = ByFd(fd);
    if (!c) return false;
    Rd r(f.data);
    Buf out;
    switch (f.type) {
      case kHello:
        out.u16(c->task);
        return Answer(fd, f.seq, out);
      case kAlloc: {
        uint16_t first = 0;
        for (int k = 0; k < 0x3FB && c->blocks < kMaxBlocksPerClient; ++k) {
          int b = 1 + (nextBlock_++ % 0x3FB);
          if (!blocks_.count(b)) {
            blocks_[b] = c->task;
            ++c->blocks;
            first = static_cast<uint16_t>(b * kBlock);
            break;
          }
        }
        out.u16(first);
        out.u16(first ? kBlock : 0);
        return Answer(fd, f.seq, out);
      }
      case kWinSet: {
        HWND h = r.u16();
        bool vis = r.u8();
        std::string cls = r.str(), title = r.str();
        uint32_t style = r.u32();
        int16_t rect[4];
        for (int16_t& v : rect) v = static_cast<int16_t>(r.u16());
        if (!r.ok || OwnerOf(h) != c->task) return true;
        auto& w = wins_[h];
        w = {c->task, cls, title, vis, ++order_, style, {rect[0], rect[1], rect[2], rect[3]}};
        return true;
      }
      case kActivate: {
        // The program that took the activation (on) answers the program that
        // had it, which is told to let it go; one giving it up to the
        // desktop (off) just leaves no program active.
        bool on = r.u8();
        if (!r.ok) return false;
        if (!on) {
          if (activeTask_ == c->task) activeTask_ = 0;
          return true;
        }
        HTASK prev = activeTask_ == c->task ? 0 : activeTask_;
        activeTask_ = c->task;
        if (Client* p = prev ? ByTask(prev) : nullptr) {
          std::vector<BYTE> none;
          Deliver(p, 0, 0, 0, r, c, static_cast<uint16_t>(kRemoteOp), static_cast<uint16_t>(kOpAppInactive), c->task,
                  kDataNone, none);
        } else {
          prev = 0;
        }
        out.u16(prev);
        return Answer(fd, f.seq, out);
      }
      case kClock: {
        bool test = r.u8();
        DWORD ticks = r.u32();
        if (!r.ok) return false;
        SetClock(test, ticks, c->task);
        return true;
      }
      case kWinDel: {
        HWND h = r.u16();
        auto it = wins_.find(h);
        if (it != wins_.end() && it->second.task == c->task) wins_.erase(it);
        return true;
      }
      case kFind: {
        HTASK skip = r.u16();
        bool hasCls = r.u8();
        std::string cls = r.str();
        bool hasTitle = r.u8();
        std::string title = r.str();
        HWND best = 0;
        uint64_t bestOrder = 0;
        for (auto& [h, w] : wins_) {
          if (w.task == skip) continue;
          if (hasCls && Lower(w.cls) != Lower(cls)) continue;
          if (hasTitle && Lower(w.title) != Lower(title)) continue;
          if (w.order >= bestOrder) best = h, bestOrder = w.order;
        }
        out.u16(best);
        return Answer(fd, f.seq, out);
      }
      case kList: {
        HTASK t = r.u16();
        std::vector<HWND> v;
        for (auto& [h, w] : wins_)
          if ((t == 0 && w.task != c->task) || w.task == t) v.push_back(h);
        out.u16(static_cast<uint16_t>(v.size()));
        for (HWND h : v) out.u16(h);
        return Answer(fd, f.seq, out);
      }
      case kOwner: {
        HWND h = r.u16();
        // Only top-level windows are known by name; others by their block.
        auto it = wins_.find(h);
        out.u16(it != wins_.end() ? it->second.task : 0);
        out.u32(it != wins_.end() ? it->second.style : 0);
        for (int k = 0; k < 4; ++k) out.u16(static_cast<uint16_t>(it != wins_.end() ? it->second.rect[k] : 0));
        return Answer(fd, f.seq, out);
      }
      case kPost:
      case kSend: {
        HWND h = r.u16();
        HTASK task = r.u16();
        uint16_t msg = r.u16(), wp = r.u16();
        uint32_t lp = r.u32();
        uint8_t kind = r.u8();
        std::vector<BYTE> data = r.blob();
        if (!r.ok) return false;
        HTASK target = h ? OwnerOf(h) : task;
        Client* to = ByTask(target);
        if (f.type == kPost) {
          if (to) Deliver(to, 0, 0, h, r, c, msg, wp, lp, kind, data);
          out.u8(to ? 1 : 0);
          return Answer(fd, f.seq, out);
        }
        if (!to) {
          out.i64(0);
          out.blob({});
          return Answer(fd, f.seq, out);
        }
        uint32_t sseq = ++sendSeq_;
        pending_[sseq] = {fd, f.seq, target, kind};
        Deliver(to, 1, sseq, h, r, c, msg, wp, lp, kind, data);
        return true;
      }
      case kReply: {
        uint32_t sseq = r.u32();
        int64_t result = r.i64();
        std::vector<BYTE> data = r.blob();
        auto it = pending_.find(sseq);
        if (it == pending_.end() || it->second.target != c->task) return true;
        out.i64(result);
        out.blob(data);
        Queue(it->second.fromFd, kAnswer, it->second.seq, out);
        pending_.erase(it);
        return true;
      }
      case kBcast: {
        uint16_t msg = r.u16(), wp = r.u16();
        uint32_t lp = r.u32();
        uint8_t send = r.u8(), kind = r.u8();
        std::vector<BYTE> data = r.blob();
        if (!r.ok) return false;
        for (auto& o : clients_)
          if (o.fd != fd && !o.dead) Deliver(&o, send ? 2 : 0, 0, HWND_BROADCAST, r, c, msg, wp, lp, kind, data);
        return true;
      }
      case kRegMsg: {
        std::string n = Lower(r.str());
        if (n.empty()) {
          out.u16(0);
          return Answer(fd, f.seq, out);
        }
        auto it = msgs_.find(n);
        uint16_t id;
        if (it != msgs_.end()) id = it->second;
        else if (msgs_.size() < 0x3FFF) id = msgs_[n] = static_cast<uint16_t>(0xC000 + msgs_.size());
        else id = 0;
        out.u16(id);
        return Answer(fd, f.seq, out);
      }
      case kAtomAdd:
      case kAtomFind: {
        std::string n = r.str();
        out.u16(AtomOf(n, f.type == kAtomAdd));
        return Answer(fd, f.seq, out);
      }
      case kAtomDel: {
        ATOM a = r.u16();
        if (a >= 0xC000) {
          for (auto it = atoms_.begin(); it != atoms_.end(); ++it)
            if (it->second.atom == a) {
              if (--it->second.refs <= 0) atoms_.erase(it);
              a = 0;
              break;
            }
        } else {
          a = 0;
        }
        out.u16(a);
        return Answer(fd, f.seq, out);
      }
      case kAtomName: {
        ATOM a = r.u16();
        std::string n;
        if (a && a < 0xC000) n = "#" + std::to_string(a);
        for (auto& [k, v] : atoms_)
          if (v.atom == a) n = v.name;
        out.str(n);
        return Answer(fd, f.seq, out);
      }
      case kModSet: {
        std::string n = Lower(r.str()), p = r.str();
        if (r.ok && !n.empty()) mods_[n] = {c->task, p};
        return true;
      }
      case kBlobPut: {
        std::string n = r.str();
        std::vector<BYTE> d = r.blob();
        if (!r.ok || n.empty()) return false;
        auto old = blobs_.find(n);
        size_t count = 0, bytes = 0;
        for (auto& [k, v] : blobs_)
          if (v.first == c->task && (old == blobs_.end() || k != n)) ++count, bytes += v.second.size();
        if ((old == blobs_.end() && blobs_.size() >= kMaxBlobs) || count + 1 > kMaxBlobsPerClient ||
            bytes + d.size() > kMaxBlobBytesPerClient) {
          out.u8(0);
        } else {
          blobs_[n] = {c->task, std::move(d)};
          out.u8(1);
        }
        return Answer(fd, f.seq, out);
      }
      case kBlobGet: {
        std::string n = r.str();
        auto it = blobs_.find(n);
        out.u8(it != blobs_.end());
        out.u16(it != blobs_.end() ? it->second.first : 0);
        out.blob(it != blobs_.end() ? it->second.second : std::vector<BYTE>{});
        return Answer(fd, f.seq, out);
      }
      case kBlobDel: {
        std::string n = r.str();
        out.u8(blobs_.erase(n) ? 1 : 0);
        return Answer(fd, f.seq, out);
      }
      case kModFind: {
        std::string n = Lower(r.str());
        auto it = mods_.find(n);
        out.u8(it != mods_.end());
        out.str(it != mods_.end() ? it->second.second : std::string());
        return Answer(fd, f.seq, out);
      }
      default:
        return false;
    }
  }

  ATOM AtomOf(const std::string& name, bool add) {
    if (name.empty()) return 0;
    if (name[0] == '#') {
      int v = std::atoi(name.c_str() + 1);
      return (v > 0 && v < 0xC000) ? static_cast<ATOM>(v) : 0;
    }
    std::string k = Lower(name);
    auto it = atoms_.find(k);
    if (it != atoms_.end()) {
      if (add) ++it->second.refs;
      return it->second.atom;
    }
    if (!add) return 0;
    for (int n = 0; n < 0x4000; ++n) {
      ATOM a = static_cast<ATOM>(0xC000 + (nextAtom_++ % 0x4000));
      bool used = false;
      for (auto& [kk, v] : atoms_) used |= v.atom == a;
      if (!used) {
        atoms_[k] = {a, 1, name};
        return a;
      }
    }
    return 0;
  }

  struct AtomEntry {
    ATOM atom;
    int refs;
    std::string name;
  };

  int lfd_;
  std::list<Client> clients_;
  int64_t stallMs_;
  std::chrono::steady_clock::time_point start_;
  bool testClock_ = false;
  int64_t testTicks_ = 0;
  HTASK clockOwner_ = 0;
  std::map<int, HTASK> blocks_;
  std::map<HWND, SWin> wins_;
  std::map<uint32_t, Pending> pending_;
  std::map<std::string, uint16_t> msgs_;
  std::map<std::string, AtomEntry> atoms_;
  std::map<std::string, std::pair<HTASK, std::string>> mods_;
  static constexpr size_t kMaxBlobs = 1024;
  std::map<std::string, std::pair<HTASK, std::vector<BYTE>>> blobs_;  // with their writer
  HTASK nextTask_ = 0x1000;
  HTASK activeTask_ = 0;  // the program whose window is active (0: the desktop)
  int nextBlock_ = 0;
  uint64_t order_ = 0;
  uint32_t sendSeq_ = 0;
  int nextAtom_ = 0;
};

// Starts the service in a detached grandchild that keeps only its socket.
bool StartService(const std::string& sock, const std::string& lock) {
  unlink(sock.c_str());
  int lfd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (lfd < 0) return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
  mode_t old = umask(077);
  int br = bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  umask(old);
  if (br != 0 || listen(lfd, 64) != 0) {
    close(lfd);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(lfd);
    unlink(sock.c_str());
    return false;
  }
  if (pid == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    for (int fd = 0; fd < 1024; ++fd)
      if (fd != lfd) close(fd);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      if (devnull > 2) close(devnull);
    }
    {
      Service s(lfd);
      s.Run(sock, lock);
    }
    _exit(0);
  }
  close(lfd);
  int st = 0;
  waitpid(pid, &st, 0);
  return true;
}

// ================================================================== the program's side

struct Conn {
  std::mutex mu;  // guards everything below and writes to fd
  std::condition_variable cv;
  int fd = -1;
  bool tried = false;
  bool alive = false;
  HTASK task = 0;
  uint32_t seq = 0;
  std::map<uint32_t, Frame> answers;
  std::deque<QMsg> posted;
  std::deque<IncomingSend> sends;
  std::thread reader;
  std::vector<HWND> pool;  // window handles of this program's blocks
  std::vector<int> blocks;  // handle blocks the service gave this program
};

Conn& C();

bool OwnHandle(HWND h) {
  Conn& c = C();
  return std::find(c.blocks.begin(), c.blocks.end(), h / kBlock) != c.blocks.end();
}

Conn& C() {
  static Conn* c = new Conn();
  return *c;
}

std::vector<BYTE> TakeGlobal(HGLOBAL h) {
  std::vector<BYTE> d;
  if (!h) return d;
  DWORD n = GlobalSize(h);
  if (n > kMaxPayload) return d;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  if (p) d.assign(p, p + n);
  GlobalUnlock(h);
  return d;
}

HGLOBAL MakeGlobal(const std::vector<BYTE>& d) {
  constexpr UINT kMoveableShare = 0x0002 | 0x2000;
  HGLOBAL h = GlobalAlloc(kMoveableShare, static_cast<DWORD>(std::max<size_t>(d.size(), 1)));
  if (!h) return 0;
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (p && !d.empty()) std::memcpy(p, d.data(), d.size());
  GlobalUnlock(h);
  return h;
}

// Files a frame from the service: an answer by its sequence, a message from
// another program in the posted or the sent queue. The caller holds c.mu.
void TakeFrame(Conn& c, Frame& f) {
  if (f.type == kAnswer) {
    c.answers[f.seq] = std::move(f);
    return;
  }
  if (f.type != kDeliver) return;
  Rd r(f.data);
  uint8_t mode = r.u8();
  bool isSend = mode != 0;
  uint32_t sseq = r.u32();
  HWND h = r.u16();
  UINT msg = r.u16();
  WPARAM wp = r.u16();
  uint32_t lp = r.u32();
  HTASK from = r.u16();
  int pid = static_cast<int>(r.u32());
  unsigned uid = r.u32();
  uint8_t kind = r.u8();
  std::vector<BYTE> data = r.blob();
  if (!r.ok) return;
  IncomingSend in{sseq, from, pid, uid, {h, msg, wp, static_cast<LPARAM>(lp), 0, {0, 0}}, {}, {}, -1, isSend, 0, false, {},
                  true};
  if (kind == kDataText || kind == kDataGetText) in.text.assign(data.begin(), data.end());
  if (kind == kDataBlockLo || kind == kDataBlockHi) {
    in.block = std::move(data);
    in.blockWord = kind == kDataBlockLo ? 0 : 1;
  }
  if (kind == kDataBlockObj) {
    // Nothing in it is trusted for a length: a size past the end gives a
    // block that is refused over here.
    Rd d(data);
    uint32_t n = d.u32();
    size_t at = 4;
    in.blockWord = 0;
    in.withObject = true;
    if (d.ok && n <= data.size() - at) {
      in.block.assign(data.begin() + at, data.begin() + at + n);
      in.object.assign(data.begin() + at + n, data.end());
    } else {
      in.objectMade = false;
    }
  }
  if (kind == kDataGetText) in.blockWord = 2;
  if (kind == kDataText) in.blockWord = 3;
  if (isSend || h == HWND_BROADCAST || kind != kDataNone) {
    c.sends.push_back(std::move(in));
  } else {
    QMsg q;
    q.msg = in.msg;
    q.sender = from;
    q.senderPid = pid;
    q.senderUid = uid;
    c.posted.push_back(q);
  }
}

void ReaderLoop(int fd) {
  Conn& c = C();
  for (;;) {
    Frame f;
    if (!RecvFrame(fd, &f)) break;
    std::lock_guard<std::mutex> g(c.mu);
    TakeFrame(c, f);
    c.cv.notify_all();
  }
  std::lock_guard<std::mutex> g(c.mu);
  c.alive = false;
  c.cv.notify_all();
}

bool Request(uint16_t type, const Buf& b, Frame* answer, int timeoutMs);

// The desktop's service follows this program's test clock (see Service::Clock).
void TellClock(BOOL test, DWORD ticks) {
  if (!C().alive) return;
  Buf b;
  b.u8(test ? 1 : 0);
  b.u32(ticks);
  Frame f;
  Request(kClock, b, &f, -1);
}

// The milliseconds a wait for the desktop is bounded by: the test clock's
// reading while one runs (read without stepping it), else the layer's ticks.
DWORD BoundTicks() {
  DWORD t = 0;
  return WinLayerTestTicksNow(&t) ? t : WinLayerTickCount();
}

// Tells the desktop which program this is, so that others can ask whether it
// runs (GetModuleHandle by module name across programs).
void AnnounceProgramModule() {
  char path[260];
  int n = GetModuleFileName(KernelProgramInstance(), path, sizeof path);
  if (n <= 0) return;
  std::string name(path, static_cast<size_t>(n));
  size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!name.empty()) DesktopAnnounceModule(name.c_str(), path);
}

bool Connect() {
  Conn& c = C();
  if (c.tried) return c.alive;
  c.tried = true;
  std::string sock, lock;
  if (!SocketPath(&sock, &lock)) return false;
  int lk = TakeLock(lock, true);
  if (lk < 0) return false;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    if (fd >= 0) close(fd);
    fd = -1;
    if (attempt == 0 && !StartService(sock, lock)) break;
  }
  flock(lk, LOCK_UN);
  close(lk);
  if (fd < 0) return false;
  if (!PeerIsUs(fd, nullptr, nullptr)) {
    close(fd);
    return false;
  }
  c.fd = fd;
  c.alive = true;
  c.reader = std::thread(ReaderLoop, fd);
  c.reader.detach();
  Buf b;
  b.u32(static_cast<uint32_t>(getpid()));
  Frame f;
  if (!Request(kHello, b, &f, 5000)) {
    c.alive = false;
    return false;
  }
  Rd r(f.data);
  c.task = r.u16();
  DWORD ticks = 0;
  if (WinLayerTestTicksNow(&ticks)) TellClock(TRUE, ticks);
  AnnounceProgramModule();
  return c.alive;
}

// Sends a request and waits for its answer (timeoutMs < 0: no answer wanted).
// Sends from other programs that arrive meanwhile are handled, so that two
// programs sending to each other do not wait for ever.
bool Request(uint16_t type, const Buf& b, Frame* answer, int timeoutMs) {
  Conn& c = C();
  uint32_t seq;
  // The bound counts from before the frame leaves: once it is sent the
  // answer, and whatever the peer does meanwhile to the test clock, may
  // come before this thread runs again.
  const DWORD start = BoundTicks();
  {
    std::lock_guard<std::mutex> g(c.mu);
    if (!c.alive) return false;
    seq = ++c.seq;
    if (!SendFrame(c.fd, type, seq, b)) {
      c.alive = false;
      return false;
    }
  }
  if (timeoutMs < 0) return true;
  for (;;) {
    bool sendsWaiting = false;
    {
      std::unique_lock<std::mutex> g(c.mu);
      c.cv.wait_for(g, std::chrono::milliseconds(20), [&] { return c.answers.count(seq) || !c.alive || !c.sends.empty(); });
      auto it = c.answers.find(seq);
      if (it != c.answers.end()) {
        *answer = std::move(it->second);
        c.answers.erase(it);
        return true;
      }
      if (!c.alive) return false;
      sendsWaiting = !c.sends.empty();
    }
    if (sendsWaiting && type == kSend) ProcessIncomingSends();
    if (BoundTicks() - start > static_cast<DWORD>(timeoutMs)) return false;
  }
}

// How a message's lParam crosses to another program.
enum class Cross { Plain, Text, GetText, BlockLo, BlockHi, Refuse };

Cross HowCross(UINT msg, LPARAM lp) {
  switch (msg) {
    case WM_SETTEXT: case WM_WININICHANGE: case WM_DEVMODECHANGE:
      return lp ? Cross::Text : Cross::Plain;
    case WM_GETTEXT: return Cross::GetText;
    case WM_DDE_ADVISE: case WM_DDE_DATA: case WM_DDE_POKE:
      return LOWORD(LPARAM32(lp)) ? Cross::BlockLo : Cross::Plain;
    case WM_DDE_EXECUTE:
      return Cross::BlockHi;  // commands always: without a block the receiver refuses them
    case WM_CREATE: case WM_NCCREATE: case WM_NCCALCSIZE: case WM_GETMINMAXINFO: case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: case WM_DRAWITEM: case WM_MEASUREITEM: case WM_DELETEITEM: case WM_COMPAREITEM:
    case WM_MDICREATE: case WM_PAINTCLIPBOARD: case WM_SIZECLIPBOARD: case WM_ASKCBFORMATNAME:
      return Cross::Refuse;
    default:
      return Cross::Plain;
  }
}

bool Pack(Buf* b, UINT msg, WPARAM wp, LPARAM lp, bool isSend, bool* whole = nullptr) {
  if (whole) *whole = true;
  Cross how = HowCross(msg, lp);
  // Without a send the copy would have to outlive the call: refused.
  if (how == Cross::Refuse || ((how == Cross::GetText || how == Cross::Text) && !isSend)) return false;
  uint32_t lp32 = LPARAM32(lp);
  uint8_t kind = kDataNone;
  std::vector<BYTE> data;
  if (how == Cross::Text) {
    const char* t = reinterpret_cast<const char*>(lp);
    size_t n = strnlen(t, kMaxText);
    data.assign(t, t + n);
    kind = kDataText;
    lp32 = 0;
  } else if (how == Cross::GetText) {
    kind = kDataGetText;
    lp32 = 0;
  } else if (how == Cross::BlockLo || how == Cross::BlockHi) {
    HGLOBAL h = how == Cross::BlockLo ? LOWORD(lp32) : HIWORD(lp32);
    data = TakeGlobal(h);
    kind = how == Cross::BlockLo ? kDataBlockLo : kDataBlockHi;
    std::vector<BYTE> object;
    if (how == Cross::BlockLo && DdeObjectOut(msg, data, &object)) {
      // A handle means nothing in the other program: what it names goes too.
      if (whole) *whole = !object.empty();
      Buf both;
      both.u32(static_cast<uint32_t>(data.size()));
      both.b.insert(both.b.end(), data.begin(), data.end());
      both.b.insert(both.b.end(), object.begin(), object.end());
      if (both.b.size() > kMaxPayload - 4096) {
        both.b.resize(4 + data.size());  // too large to cross: refused over there
        if (whole) *whole = false;
      }
      data = std::move(both.b);
      kind = kDataBlockObj;
    }
  }
  b->u16(static_cast<uint16_t>(msg));
  b->u16(wp);
  b->u32(lp32);
  b->u8(kind);
  b->blob(data);
  return true;
}

// Builds the lParam the receiver sees; copies live in `in`.
LPARAM Unpack(IncomingSend& in, std::vector<char>* textBuf) {
  uint32_t lp = LPARAM32(in.msg.lParam);
  switch (in.blockWord) {
    case 0:
    case 1: {
      // A handle-format value names the copy of its object made here.
      if (in.withObject && in.objectMade) in.objectMade = DdeObjectIn(in.msg.message, &in.block, in.object) != 0;
      HGLOBAL h = MakeGlobal(in.block);
      in.copy = h;
      if (!h) return static_cast<LPARAM>(lp);
      lp = in.blockWord == 0 ? MAKELONG(h, HIWORD(lp)) : MAKELONG(LOWORD(lp), h);
      return static_cast<LPARAM>(lp);
    }
    case 2:
      textBuf->assign(std::max<size_t>(in.msg.wParam, 1), 0);
      return reinterpret_cast<LPARAM>(textBuf->data());
    case 3:
      textBuf->assign(in.text.begin(), in.text.end());
      textBuf->push_back(0);
      return reinterpret_cast<LPARAM>(textBuf->data());
    default:
      return static_cast<LPARAM>(lp);
  }
}

}  // namespace

// ------------------------------------------------------------------ the layer's use

namespace user {

bool DeskUp() { return Connect(); }

HTASK DeskTask() { return DeskUp() ? C().task : 0; }

HWND DeskAllocWindow() {
  if (!DeskUp()) return 0;
  Conn& c = C();
  if (c.pool.empty()) {
    Frame f;
    if (!Request(kAlloc, Buf{}, &f, 5000)) return 0;
    Rd r(f.data);
    uint16_t first = r.u16(), count = r.u16();
    if (count) c.blocks.push_back(first / kBlock);
    for (int i = 0; i < count; ++i) {
      HWND h = static_cast<HWND>(first + i);
      if (h == GetDesktopWindow() || h == HWND_BOTTOM || h >= 0xFFFE) continue;
      c.pool.push_back(h);
    }
    if (c.pool.empty()) return 0;
  }
  HWND h = c.pool.front();
  c.pool.erase(c.pool.begin());
  return h;
}

void DeskFreeWindow(HWND h) {
  Conn& c = C();
  if (!c.alive || !h) return;
  c.pool.push_back(h);  // reused last, as late as possible
}

void DeskAnnounceWindow(Wnd* w) {
  if (!C().alive || w->parent) return;
  Buf b;
  b.u16(w->h);
  b.u8((w->style & WS_VISIBLE) ? 1 : 0);
  b.str(w->cls->name);
  b.str(w->text);
  b.u32(w->style);
  for (int16_t v : {w->window.left, w->window.top, w->window.right, w->window.bottom}) b.u16(static_cast<uint16_t>(v));
  Frame f;
  Request(kWinSet, b, &f, -1);
}

HTASK DeskActivateApp(bool active) {
  if (!DeskUp()) return 0;
  Buf b;
  b.u8(active ? 1 : 0);
  Frame f;
  if (!active) {
    Request(kActivate, b, &f, -1);
    return 0;
  }
  if (!Request(kActivate, b, &f, 5000)) return 0;
  Rd r(f.data);
  HTASK prev = r.u16();
  return r.ok ? prev : 0;
}

void DeskForgetWindow(HWND h) {
  if (!C().alive) return;
  Buf b;
  b.u16(h);
  Frame f;
  Request(kWinDel, b, &f, -1);
}

HTASK DeskWindowTask(HWND h, DWORD* style) {
  if (style) *style = 0;
  if (!h || !DeskUp() || OwnHandle(h)) return 0;
  Conn& c = C();
  Buf b;
  b.u16(h);
  Frame f;
  if (!Request(kOwner, b, &f, 5000)) return 0;
  Rd r(f.data);
  HTASK t = r.u16();
  DWORD st = r.u32();
  if (style) *style = st;
  return t == c.task ? 0 : t;
}

bool DeskWindowRect(HWND h, RECT* out) {
  if (!h || !DeskUp() || OwnHandle(h)) return false;
  Buf b;
  b.u16(h);
  Frame f;
  if (!Request(kOwner, b, &f, 5000)) return false;
  Rd r(f.data);
  HTASK t = r.u16();
  r.u32();
  int16_t v[4];
  for (int16_t& x : v) x = static_cast<int16_t>(r.u16());
  if (!r.ok || !t) return false;
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool DeskPost(HWND h, UINT msg, WPARAM wp, LPARAM lp, HTASK task) {
  if (!DeskUp() || (h && OwnHandle(h))) return false;
  if (msg == WM_DDE_ACK && h) lp = DdeAckLeaving(h, wp, lp);
  Buf b;
  b.u16(h);
  b.u16(task);
  bool whole = true;
  if (!Pack(&b, msg, wp, lp, false, &whole)) return false;
  Frame f;
  if (!Request(kPost, b, &f, 5000)) return false;
  Rd r(f.data);
  bool taken = r.u8() != 0;
  if (taken && h && DdeBlockMessage(msg)) DdePosted(h, msg, wp, lp, TakeGlobal(LOWORD(LPARAM32(lp))), whole);
  if (h && msg == WM_DDE_TERMINATE) DdeConversationEnded(static_cast<HWND>(wp), h);
  return taken;
}

bool DeskSend(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (!DeskUp() || OwnHandle(h)) return false;
  Buf b;
  b.u16(h);
  b.u16(0);
  if (!Pack(&b, msg, wp, lp, true)) return false;
  Frame f;
  // A program that does not answer within this bound is treated as gone.
  if (!Request(kSend, b, &f, kSendBoundMs)) return false;
  Rd r(f.data);
  *result = static_cast<LRESULT>(r.i64());
  std::vector<BYTE> data = r.blob();
  if (msg == WM_GETTEXT && lp && wp) {
    size_t n = std::min<size_t>(data.size(), wp - 1u);
    std::memcpy(reinterpret_cast<char*>(lp), data.data(), n);
    reinterpret_cast<char*>(lp)[n] = 0;
    *result = static_cast<LRESULT>(n);
  }
  return true;
}

void DeskReply(uint32_t seq, HTASK, LRESULT result) {
  Buf b;
  b.u32(seq);
  b.i64(result);
  b.blob({});
  Frame f;
  Request(kReply, b, &f, -1);
}

void DeskBroadcast(UINT msg, WPARAM wp, LPARAM lp, bool send) {
  if (!DeskUp()) return;
  if (send && msg == WM_DDE_INITIATE) {
    // Servers acknowledge by sending back while the initiate is handled,
    // so the broadcast is a send to each other program's top-level window
    // in turn; the acknowledgements arrive before it returns.
    for (HWND t : DeskTopLevels(0)) {
      LRESULT ignored = 0;
      DeskSend(t, msg, wp, lp, &ignored);
    }
    return;
  }
  Buf b;
  if (HowCross(msg, lp) == Cross::GetText || !Pack(&b, msg, wp, lp, send)) return;
  Buf full;
  // Broadcast frames carry msg, wp, lp, send flag, then kind and data.
  Rd r(b.b);
  uint16_t m = r.u16(), w = r.u16();
  uint32_t l = r.u32();
  uint8_t kind = r.u8();
  std::vector<BYTE> data = r.blob();
  full.u16(m);
  full.u16(w);
  full.u32(l);
  full.u8(send ? 1 : 0);
  full.u8(kind);
  full.blob(data);
  Frame f;
  Request(kBcast, full, &f, -1);
}

HWND DeskFindWindow(const char* cls, const char* title, HTASK skip) {
  if (!DeskUp()) return 0;
  Buf b;
  b.u16(skip);
  b.u8(cls ? 1 : 0);
  b.str(cls ? cls : "");
  b.u8(title ? 1 : 0);
  b.str(title ? title : "");
  Frame f;
  if (!Request(kFind, b, &f, 5000)) return 0;
  Rd r(f.data);
  return r.u16();
}

std::vector<HWND> DeskTopLevels(HTASK task) {
  std::vector<HWND> v;
  if (!C().alive) return v;
  Buf b;
  b.u16(task);
  Frame f;
  if (!Request(kList, b, &f, 5000)) return v;
  Rd r(f.data);
  int n = r.u16();
  for (int i = 0; i < n && r.ok; ++i) v.push_back(r.u16());
  return v;
}

UINT DeskRegisterMessage(const char* name) {
  if (!DeskUp()) return 0;
  Buf b;
  b.str(name);
  Frame f;
  if (!Request(kRegMsg, b, &f, 5000)) return 0;
  Rd r(f.data);
  return r.u16();
}

bool DeskTakeIncoming(std::vector<QMsg>* posted, std::vector<IncomingSend>*) {
  Conn& c = C();
  if (!c.alive && c.posted.empty()) return false;
  size_t first = posted->size();
  {
    std::lock_guard<std::mutex> g(c.mu);
    if (c.posted.empty()) return false;
    for (auto& q : c.posted) posted->push_back(q);
    c.posted.clear();
  }
  // A partner's WM_DDE_TERMINATE frees none of the copies it leaves (they
  // may still wait in the queue; they go with this side's own terminate),
  // only what it will never acknowledge.
  for (size_t i = first; i < posted->size(); ++i) {
    const MSG& m = (*posted)[i].msg;
    if (m.message == WM_DDE_ACK) DdeAckArrived(m);
    if (m.message == WM_DDE_TERMINATE && m.hwnd) DdePartnerEnded(m.hwnd, static_cast<HWND>(m.wParam));
  }
  return true;
}

void DeskWaitIncoming(int ms) {
  Conn& c = C();
  if (!c.alive) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  std::unique_lock<std::mutex> g(c.mu);
  c.cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return !c.posted.empty() || !c.sends.empty() || !c.alive; });
}

uint32_t g_replyCurrent = 0;  // the send from another program being handled

// Answers the send being handled now, before its handler returns.
void ReplyEarly(LRESULT result) {
  if (!g_replyCurrent) return;
  Buf b;
  b.u32(g_replyCurrent);
  b.i64(result);
  b.blob({});
  Frame f;
  Request(kReply, b, &f, -1);
  g_replyCurrent = 0;
}

// Handles the sends (and broadcasts and pointer posts) from other programs
// waiting now; answers true when there were any.
bool ProcessIncomingSends() {
  Conn& c = C();
  if (!c.alive) return false;
  std::deque<IncomingSend> batch;
  {
    std::lock_guard<std::mutex> g(c.mu);
    batch.swap(c.sends);
  }
  if (batch.empty()) return false;
  State& s = S();
  for (auto& in : batch) {
    std::vector<char> text;
    LPARAM lp = Unpack(in, &text);
    bool isSend = in.sync;
    if (!isSend && in.msg.hwnd != HWND_BROADCAST) {
      // A posted message whose global block was copied: queue the copy.
      if (DdeBlockMessage(in.msg.message) && (in.blockWord == 0 || in.blockWord == 1) &&
          !DdeReceived(in.msg.hwnd, in.msg.message, in.msg.wParam, LPARAM32(in.msg.lParam), in.copy, in.block,
                       in.objectMade))
        continue;
      QMsg q;
      q.msg = {in.msg.hwnd, in.msg.message, in.msg.wParam, lp, Now(), s.cursor};
      q.sender = in.sender;
      q.senderPid = in.pid;
      q.senderUid = in.uid;
      s.posted.push_back(q);
      continue;
    }
    HTASK saveSender = s.lastSender;
    int savePid = s.lastSenderPid;
    unsigned saveUid = s.lastSenderUid;
    s.lastSender = in.sender;
    s.lastSenderPid = in.pid;
    s.lastSenderUid = in.uid;
    ++s.inSend;
    uint32_t saveReply = g_replyCurrent;
    g_replyCurrent = isSend ? in.seq : 0;
    LRESULT result = 0;
    if (in.msg.hwnd == HWND_BROADCAST) {
      for (HWND t : std::vector<HWND>(s.toplevels))
        if (Wnd* w = W(t)) {
          if (isSend) CallProc(w, in.msg.message, in.msg.wParam, lp);
          else PostMessage(t, in.msg.message, in.msg.wParam, lp);
        }
    } else if (Wnd* w = W(in.msg.hwnd)) {
      result = CallProc(w, in.msg.message, in.msg.wParam, lp);
    }
    --s.inSend;
    bool early = g_replyCurrent != in.seq;  // ReplyMessage answered already
    g_replyCurrent = saveReply;
    s.lastSender = saveSender;
    s.lastSenderPid = savePid;
    s.lastSenderUid = saveUid;
    if (isSend && in.seq && !early) {
      Buf b;
      b.u32(in.seq);
      b.i64(result);
      if (in.blockWord == 2) {
        size_t n = strnlen(text.data(), text.size());
        b.blob(std::vector<BYTE>(text.begin(), text.begin() + n));
      } else {
        b.blob({});
      }
      Frame f;
      Request(kReply, b, &f, -1);
    }
  }
  return true;
}

}  // namespace user

WINLAYER_API BOOL DesktopConnected() { return DeskUp() ? TRUE : FALSE; }

namespace {
std::string AtomArg(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(RESOURCE_ID(name));
  return name;
}

ATOM AtomCall(uint16_t type, const std::string& name) {
  if (!DeskUp() || name.empty()) return 0;
  Buf b;
  b.str(name);
  Frame f;
  if (!Request(type, b, &f, 5000)) return 0;
  Rd r(f.data);
  return r.u16();
}
}  // namespace

WINLAYER_API ATOM DesktopAddAtom(LPCSTR name) { return name ? AtomCall(kAtomAdd, AtomArg(name)) : 0; }
WINLAYER_API ATOM DesktopFindAtom(LPCSTR name) { return name ? AtomCall(kAtomFind, AtomArg(name)) : 0; }

WINLAYER_API ATOM DesktopDeleteAtom(ATOM atom) {
  if (!DeskUp()) return atom;
  Buf b;
  b.u16(atom);
  Frame f;
  if (!Request(kAtomDel, b, &f, 5000)) return atom;
  Rd r(f.data);
  return r.u16();
}

WINLAYER_API UINT DesktopGetAtomName(ATOM atom, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  buf[0] = 0;
  if (!DeskUp()) return 0;
  Buf b;
  b.u16(atom);
  Frame f;
  if (!Request(kAtomName, b, &f, 5000)) return 0;
  Rd r(f.data);
  std::string n = r.str();
  size_t k = std::min<size_t>(n.size(), static_cast<size_t>(max - 1));
  std::memcpy(buf, n.data(), k);
  buf[k] = 0;
  return static_cast<UINT>(k);
}

WINLAYER_API void DesktopAnnounceModule(LPCSTR name, LPCSTR path) {
  if (!name || !DeskUp()) return;
  Buf b;
  b.str(name);
  b.str(path ? path : "");
  Frame f;
  Request(kModSet, b, &f, -1);
}

WINLAYER_API BOOL DesktopFindModule(LPCSTR name, LPSTR path, int max) {
  if (!name || !DeskUp()) return FALSE;
  Buf b;
  b.str(name);
  Frame f;
  if (!Request(kModFind, b, &f, 5000)) return FALSE;
  Rd r(f.data);
  bool found = r.u8();
  std::string p = r.str();
  if (found && path && max > 0) {
    size_t k = std::min<size_t>(p.size(), static_cast<size_t>(max - 1));
    std::memcpy(path, p.data(), k);
    path[k] = 0;
  }
  return found ? TRUE : FALSE;
}

// The KERNEL's global atoms live on the desktop when the service is there;
// a program alone keeps the kernel's own table.
namespace {
ATOM BackAdd(const char* n);
ATOM BackFind(const char* n);
ATOM BackRemove(ATOM a);
UINT BackName(ATOM a, char* b, int s);

bool Fallback() {
  if (DeskUp()) return false;
  KernelSetGlobalAtomBackend(nullptr);
  return true;
}
ATOM BackAdd(const char* n) { return Fallback() ? GlobalAddAtom(n) : DesktopAddAtom(n); }
ATOM BackFind(const char* n) { return Fallback() ? GlobalFindAtom(n) : DesktopFindAtom(n); }
ATOM BackRemove(ATOM a) { return Fallback() ? GlobalDeleteAtom(a) : DesktopDeleteAtom(a); }
UINT BackName(ATOM a, char* b, int s) { return Fallback() ? GlobalGetAtomName(a, b, s) : DesktopGetAtomName(a, b, s); }

// GetModuleHandle of a module that only another program has loaded (the main
// program asks whether its preloader runs). Such a module has no handle here:
// the answer is a marker that only says "loaded elsewhere".
constexpr HMODULE kRemoteModule = 0xFFFE;
HMODULE RemoteModule(const char* name) { return DesktopFindModule(name, nullptr, 0) ? kRemoteModule : 0; }

__attribute__((constructor)) void InstallDesktopBackends() {
  static const GlobalAtomBackend b{BackAdd, BackFind, BackRemove, BackName};
  KernelSetGlobalAtomBackend(&b);
  KernelSetRemoteModuleQuery(RemoteModule);
  WinLayerTestTicksListen(TellClock);
}
}  // namespace

// A named block of bytes on the desktop, for what programs share beyond
// windows (the clipboard's formats, DDE's conversations). Put replaces;
// answers FALSE when the desktop is not reached or is full.
WINLAYER_API BOOL DesktopPutBlob(LPCSTR name, const void* data, DWORD size) {
  if (!name || !*name || (size && !data) || size > kMaxPayload - 4096 || !DeskUp()) return FALSE;
  Buf b;
  b.str(name);
  auto* p = static_cast<const BYTE*>(data);
  b.blob(std::vector<BYTE>(p, p + size));
  Frame f;
  if (!Request(kBlobPut, b, &f, 5000)) return FALSE;
  Rd r(f.data);
  return r.u8() ? TRUE : FALSE;
}

WINLAYER_API LONG DesktopGetBlob(LPCSTR name, void* buf, DWORD max, HTASK* writer) {
  if (writer) *writer = 0;
  if (!name || !*name || !DeskUp()) return -1;
  Buf b;
  b.str(name);
  Frame f;
  if (!Request(kBlobGet, b, &f, 5000)) return -1;
  Rd r(f.data);
  bool found = r.u8();
  HTASK t = r.u16();
  std::vector<BYTE> d = r.blob();
  if (!found) return -1;
  if (writer) *writer = t;
  if (buf) std::memcpy(buf, d.data(), std::min<size_t>(max, d.size()));
  return static_cast<LONG>(d.size());
}

WINLAYER_API BOOL DesktopDeleteBlob(LPCSTR name) {
  if (!name || !*name || !DeskUp()) return FALSE;
  Buf b;
  b.str(name);
  Frame f;
  if (!Request(kBlobDel, b, &f, 5000)) return FALSE;
  Rd r(f.data);
  return r.u8() ? TRUE : FALSE;
}

// Entries of the fuzz targets: bytes as the service reads them from two
// programs (the first byte says where the first program's part ends), and
// bytes as a program reads them from the service.
WINLAYER_API void DesktopFuzzServiceInput(const BYTE* data, size_t size) {
  int a[2], b[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, a) != 0) return;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, b) != 0) {
    close(a[0]);
    close(a[1]);
    return;
  }
  {
    Service s(-1);
    Client& first = s.Add(a[0], getpid(), getuid());
    Client& second = s.Add(b[0], getpid(), getuid());
    size_t split = size ? std::min(size - 1, size * data[0] / 256) : 0;
    if (size) s.Take(first, data + 1, split);
    if (size > split + 1) s.Take(second, data + 1 + split, size - 1 - split);
    s.Sweep();
  }
  close(a[1]);
  close(b[1]);
}

WINLAYER_API void DesktopFuzzProgramInput(const BYTE* data, size_t size) {
  Conn c;
  std::vector<BYTE> in(data, data + size);
  size_t at = 0;
  for (;;) {
    long whole = WholeFrame(in, at);
    if (whole <= 0) break;
    Frame f = ParseFrame(in.data() + at, static_cast<size_t>(whole));
    at += static_cast<size_t>(whole);
    TakeFrame(c, f);
  }
  for (auto& s : c.sends) {
    std::vector<char> text;
    LPARAM lp = Unpack(s, &text);
    if (s.blockWord == 0 || s.blockWord == 1) {
      uint32_t was = LPARAM32(s.msg.lParam), now = LPARAM32(lp);
      HGLOBAL h = s.blockWord == 0 ? LOWORD(now) : HIWORD(now);
      if (now != was && h) DdeFreeBlock(s.msg.message, h);  // the copy Unpack made, with its object
    }
  }
}
