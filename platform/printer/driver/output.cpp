// Where a job goes: a file written through the DOS layer into a temporary
// file beside it and renamed over the name only when the job is finished,
// or a host queue that gets the finished job through `lp`.
#include <strings.h>
#include <win/dos.h>

#include <cstdio>
#include <new>

#include "../spool/spool.h"
#include "driver.h"

namespace prndrv {
namespace {

bool isPort(const std::string& s) {
  // "LPT1:", "FILE:", "office:": a name and a colon, no path.
  return s.size() > 1 && s.back() == ':' && s.find_first_of("\\/.") == std::string::npos;
}

std::string folderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

}  // namespace

Output::~Output() { Discard(); }

int Output::Open(const Personality& p, const std::string& output) {
  Discard();
  raw_ = p.raw;
  std::string name = output;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (strcasecmp(name.c_str(), "FILE:") == 0) {
    name = AskFileName(p);
    if (name.empty()) return SP_USERABORT;
  } else if (isPort(name)) {
    const std::string q = spool::QueueFind(name.substr(0, name.size() - 1), spool::QueueNames());
    if (q.empty()) return SP_ERROR;
    queue_ = q;
    kind_ = Kind::Queue;
    return 0;
  }
  if (name.empty()) return SP_ERROR;
  // The temporary file is in the target's folder, so that the rename stays
  // on one drive and the target's name never shows half a job.
  const std::string folder = folderOf(name);
  for (int i = 0; i < 1000; ++i) {
    char t[24];
    std::snprintf(t, sizeof t, "~VXP%04d.TMP", i);
    const std::string temp = folder + t;
    WORD h = 0;
    const WORD e = DosCreateNewFile(temp.c_str(), 0, &h);
    if (e == 0) {
      handle_ = h;
      temp_ = temp;
      target_ = name;
      kind_ = Kind::File;
      return 0;
    }
    if (e != 80) return e == 29 || e == 39 ? SP_OUTOFDISK : SP_ERROR;  // 80: that name is taken
  }
  return SP_ERROR;
}

int Output::Write(const void* bytes, size_t size) {
  if (size == 0) return 0;
  switch (kind_) {
    case Kind::File: {
      DWORD done = 0;
      if (DosWriteFile(handle_, bytes, DWORD(size), &done) != 0 || done != size) {
        failed_ = true;
        return SP_OUTOFDISK;
      }
      return 0;
    }
    case Kind::Queue:
      try {
        pending_.insert(pending_.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
      } catch (const std::bad_alloc&) {
        return SP_OUTOFMEMORY;
      }
      return 0;
    default:
      return SP_ERROR;
  }
}

int Output::Finish() {
  int r = SP_ERROR;
  switch (kind_) {
    case Kind::File: {
      // A job that lost bytes on the way is not given the name.
      if (failed_) {
        r = SP_OUTOFDISK;
        break;
      }
      const WORD closed = DosCloseFile(handle_);
      handle_ = 0;
      if (closed != 0) break;
      if (DosReplaceFile(temp_.c_str(), target_.c_str()) != 0) break;
      temp_.clear();
      r = 0;
      break;
    }
    case Kind::Queue:
      r = spool::Submit(queue_, pending_.data(), pending_.size(), raw_) == 0 ? 0 : SP_ERROR;
      break;
    default:
      break;
  }
  Discard();
  return r;
}

void Output::Discard() {
  if (kind_ == Kind::File) {
    if (handle_) DosCloseFile(handle_);
    if (!temp_.empty()) DosDeleteFile(temp_.c_str());
  }
  handle_ = 0;
  temp_.clear();
  pending_.clear();
  pending_.shrink_to_fit();
  failed_ = false;
  kind_ = Kind::None;
}

}  // namespace prndrv
