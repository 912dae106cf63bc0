// A second process on a shared file, for the persistence tests:
//   prst_peer read SHARED OUT     reads the shared file's version data and
//                                 writes the store's bytes of it to OUT
//   prst_peer commit SHARED       reads it, adds version "Peer" of range
//                                 SALES as user PEER and writes it back
// Exit 0 on success, else the failing code's low byte (or 99 for misuse).
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wprst.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

namespace {

template <typename F>
F Bind(HINSTANCE m, WORD ordinal) {
  return reinterpret_cast<F>(GetProcAddress(m, MAKEINTRESOURCE(ordinal)));
}

int Code(DWORD e) { return e ? int(e & 0xFF) | 1 : 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  HINSTANCE objs = LoadLibrary("Q7WOBJS"), prst = LoadLibrary("Q7WPRST");
  if (objs < 32 || prst < 32) return 98;
  auto init = reinterpret_cast<PrstInitFn>(GetProcAddress(prst, kPrstInitName));
  PrstInterface table{};
  PrstInterface* psm = nullptr;
  if (!init || init(&psm, &table)) return 97;
  auto createFile = Bind<ObjsCreateFileFn>(objs, kObjsOrdCreateFile);
  auto save = Bind<ObjsSaveFileFn>(objs, kObjsOrdSaveFile);
  auto findRange = Bind<ObjsFindRangeFn>(objs, kObjsOrdFindRange);
  auto createVersion = Bind<ObjsCreateVersionFn>(objs, kObjsOrdCreateVersion);
  auto setUser = Bind<ObjsSetCurrentUserFn>(objs, kObjsOrdSetCurrentUser);
  ObjsFile* f = nullptr;
  if (createFile("C:\\BUDGET.WK4", &f, kObjsFileShared)) return 96;
  DWORD h = 0;
  if (DWORD e = psm->open(argv[2], kPrstOpenByName, 1, 0, 0, f, &h)) return Code(e);
  if (DWORD e = psm->read(&h, 0, f, 0, 0, 0)) return Code(e);
  std::string cmd = argv[1];
  if (cmd == "read" && argc == 4) {
    std::string bytes;
    if (save(f, &bytes)) return 95;
    WORD out = 0;
    if (DosCreateFile(argv[3], 0, &out)) return 94;
    DWORD done = 0;
    DosWriteFile(out, bytes.data(), DWORD(bytes.size()), &done);
    DosCloseFile(out);
    return done == bytes.size() ? 0 : 93;
  }
  if (cmd == "commit") {
    setUser("PEER");
    ObjsRange* g = nullptr;
    if (findRange(f, "SALES", &g)) return 92;
    if (createVersion(g, "Peer", 0, nullptr, "from the peer")) return 91;
    return Code(psm->write(h, 0, 0, 0, f, 0, 0, 0));
  }
  return 99;
}
