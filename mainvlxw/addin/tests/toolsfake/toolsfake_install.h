// Puts the tests' tools manager where the binding looks for Z5WTLS02.DLL:
// a copy in the test's own folder, which becomes the program directory
// until Restore. The test keeps a reference of its own to the library, so
// that its control block outlives the binding's releases.
#pragma once

#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "shell.h"
#include "toolsfake.h"

class ToolsFakeInstall {
 public:
  // `library`: TFAKETLS (whole), TFAKETLM (one entry short) or "" for an
  // empty folder (no tools manager at all).
  ToolsFakeControl* Install(const std::string& hostDir, const std::string& library = "TFAKETLS") {
    std::filesystem::create_directories(hostDir);
    char dos[260] = "";
    DosPathFromHost(hostDir.c_str(), dos, sizeof dos);
    std::string dir = dos;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    std::memcpy(saved_, ProgramDirText, sizeof saved_);
    std::snprintf(ProgramDirText, sizeof ProgramDirText, "%s", dir.c_str());
    installed_ = true;
    if (library.empty()) return nullptr;
    std::filesystem::copy_file(std::string(TEST_ADDIN_DIR) + "/" + library + ".DLL", hostDir + "/Z5WTLS02.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    module_ = LoadLibrary((dir + "Z5WTLS02.DLL").c_str());
    if (static_cast<uint16_t>(module_) < 32) return nullptr;
    auto fn = reinterpret_cast<ToolsFakeControlFn>(GetProcAddress(module_, "TOOLSFAKECONTROL"));
    return fn != nullptr ? fn() : nullptr;
  }
  HINSTANCE Module() const { return module_; }
  void Restore() {
    if (module_ != 0 && static_cast<uint16_t>(module_) >= 32) FreeLibrary(module_);
    module_ = 0;
    if (installed_) std::memcpy(ProgramDirText, saved_, sizeof saved_);
    installed_ = false;
  }
  ~ToolsFakeInstall() { Restore(); }

 private:
  char saved_[sizeof ProgramDirText] = "";
  HINSTANCE module_ = 0;
  bool installed_ = false;
};
