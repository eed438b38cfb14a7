// The backend of a program whose window lives in a module (forms_module.h):
// each call goes to the module, which is loaded on the first one. The module
// is written to an anonymous, sealed memory file and opened from there, so
// the program stays one file and nothing is written to disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "forms/forms_backend.h"
#include "forms/forms_module.h"
#include "forms/jpeg_picture.h"

extern "C" const unsigned char kFormsModule[];
extern "C" const uint32_t kFormsModuleSize;

namespace forms {

namespace {

using ModuleEntry = const FormsModuleCalls* (*)();

// The module decodes the banner with the program's DecodeJpeg, which the
// program itself never calls: this reference links it in.
__attribute__((used)) bool (*const kDecodeJpegForModule)(const unsigned char*, size_t, RgbPicture*) = DecodeJpeg;

// The module's bytes as a memory file; -1 when it cannot be made.
int ModuleFile() {
  int fd = memfd_create("vxr4-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  size_t written = 0;
  while (written < kFormsModuleSize) {
    ssize_t n = write(fd, kFormsModule + written, kFormsModuleSize - written);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    written += static_cast<size_t>(n);
  }
  // Nobody may change the code once it is there.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

// The module's calls; on failure the program cannot show a window at all.
const FormsModuleCalls* Module() {
  static const FormsModuleCalls* calls = [] () -> const FormsModuleCalls* {
    int fd = ModuleFile();
    if (fd < 0) {
      std::perror("window module");
      return nullptr;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    close(fd);  // the mapping stays
    if (!handle) {
      std::fprintf(stderr, "window module: %s\n", dlerror());
      return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kFormsModuleEntry));
    if (!entry) {
      std::fprintf(stderr, "window module: %s\n", dlerror());
      return nullptr;
    }
    return entry();
  }();
  return calls;
}

const FormsModuleCalls& Calls() {
  const FormsModuleCalls* calls = Module();
  if (!calls) std::exit(1);
  return *calls;
}

}  // namespace

namespace backend {

void Initialize() { Calls().Initialize(); }
void FormCreated(TForm& form) { Calls().FormCreated(form); }
void ControlChanged(TControl& control) { Calls().ControlChanged(control); }
void FormChanged(TForm& form) { Calls().FormChanged(form); }
void TimerChanged(TTimer& timer) { Calls().TimerChanged(timer); }
void RepaintNow(TForm& form) { Calls().RepaintNow(form); }
void RunLoop(TForm& form) { Calls().RunLoop(form); }
void FormClosed(TForm& form) { Calls().FormClosed(form); }
bool RunOpenDialog(TOpenDialog& dialog, TForm& owner) { return Calls().RunOpenDialog(dialog, owner); }
void ScreenSize(int* width, int* height) { Calls().ScreenSize(width, height); }
TFrame WindowFrame() { return Calls().WindowFrame(); }
void MeasureText(const TFont& font, const std::string& text, int* width, int* height) {
  Calls().MeasureText(font, text, width, height);
}
// A module that cannot be loaded shows no window either.
bool DisplayAvailable() { return Module() != nullptr && Module()->DisplayAvailable(); }

void ShowException(const char* message) {
  if (const FormsModuleCalls* calls = Module()) {
    calls->ShowException(message);
  } else {
    std::fprintf(stderr, "%s\n", message);
  }
}

long long NowMs() { return Calls().NowMs(); }
int DoubleClickMs() { return Calls().DoubleClickMs(); }
void RunWork(TForm& form, std::function<void()> work, std::function<void()> done) {
  Calls().RunWork(form, std::move(work), std::move(done));
}

}  // namespace backend
}  // namespace forms
