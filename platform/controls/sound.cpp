// sndPlaySound: WAV sounds by WIN.INI [sounds] name, by file or from memory,
// played through SDL audio when the layer has a sound device and is not
// headless; silent otherwise, answering as Windows does without a sound
// driver (FALSE: nothing was played).
#include <SDL.h>

#include <win/dos.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_internal.h"

namespace {

constexpr size_t kMaxWave = 8u << 20;

bool Headless() {
  const char* h = getenv("WINLAYER_HEADLESS");
  return h && *h && std::strcmp(h, "0") != 0;
}

bool ReadFile(const std::string& dosOrHost, std::vector<BYTE>* out) {
  char host[1024];
  std::string path = dosOrHost;
  if (DosPathToHost(dosOrHost.c_str(), host, sizeof host) == 0) path = host;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  BYTE buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out->insert(out->end(), buf, buf + n);
    if (out->size() > kMaxWave) {
      std::fclose(f);
      return false;
    }
  }
  std::fclose(f);
  return true;
}

SDL_AudioDeviceID g_dev = 0;

bool Play(const std::vector<BYTE>& wav, bool sync) {
  if (Headless()) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (!rw) return false;
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buf, &len)) return false;
  if (g_dev) SDL_CloseAudioDevice(g_dev);
  g_dev = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
  bool ok = g_dev != 0 && SDL_QueueAudio(g_dev, buf, len) == 0;
  if (ok) SDL_PauseAudioDevice(g_dev, 0);
  SDL_FreeWAV(buf);
  if (ok && sync) {
    // Bounded: a sound longer than its data's own length never blocks for ever.
    Uint32 deadline = SDL_GetTicks() + 30000;
    while (SDL_GetQueuedAudioSize(g_dev) > 0 && SDL_GetTicks() < deadline) SDL_Delay(10);
  }
  return ok;
}

}  // namespace

WINLAYER_API BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  if (!sound) {
    if (g_dev) SDL_ClearQueuedAudio(g_dev);
    return TRUE;
  }
  std::vector<BYTE> wav;
  if (flags & SND_MEMORY) {
    // A RIFF image in the caller's memory carries no length but its own
    // header's, as in Windows; that size is trusted only up to the cap, and
    // only once the tag says it is a RIFF header at all.
    if (std::memcmp(sound, "RIFF", 4) != 0) return FALSE;
    DWORD size;
    std::memcpy(&size, sound + 4, 4);
    if (size > kMaxWave) return FALSE;
    wav.assign(reinterpret_cast<const BYTE*>(sound), reinterpret_cast<const BYTE*>(sound) + size + 8);
  } else {
    char file[260] = "";
    GetProfileString("sounds", sound, "", file, sizeof file);
    std::string name = file;
    if (size_t comma = name.find(','); comma != std::string::npos) name.resize(comma);
    if (name.empty()) name = sound;
    if (!ReadFile(name, &wav)) {
      if (flags & SND_NODEFAULT) return FALSE;
      GetProfileString("sounds", "SystemDefault", "", file, sizeof file);
      name = file;
      if (size_t comma = name.find(','); comma != std::string::npos) name.resize(comma);
      if (name.empty() || !ReadFile(name, &wav)) return FALSE;
    }
  }
  return Play(wav, !(flags & SND_ASYNC)) ? TRUE : FALSE;
}
