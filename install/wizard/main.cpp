// The program `install`: one window, the wizard; with options, the same
// wizard's steps without a window (unattended.h).
#include <exception>

#include "form.h"
#include "forms/forms.h"
#include "payload/payload.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "setup/after_install.h"
#include "setup/extractor_payload.h"
#include "steps.h"
#include "unattended.h"

namespace {

int RunWindow(const char* windowFolder) {
  try {
    SetOpeningFolder(windowFolder);
    forms::Application::Initialize();
    TForm1 form;
    forms::Application::Run(form);
  } catch (const std::exception& error) {
    forms::Application::ShowException(error.what());
  } catch (...) {
    forms::Application::ShowException("Unknown exception");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  argv = PlatArguments(&argc, argv);
  gExtractorPayload = ExtractorPayloadBlock{kBuiltInPayload, kBuiltInPayloadSize, true};
  // Before the toolkit is touched, so that no display is needed.
  const char* windowFolder = WindowFolderOption(argc, argv);
  bool options = argc > 1 && windowFolder == nullptr;
  if (options) PlatUseStartingConsole();
  // The kept copy may remove itself with the last installation it serves.
  int code = 0;
  if (PlatRerunFromTemporaryCopy(KeptCopyPath().c_str(), &code)) return code;
  code = options ? RunUnattended(argc, argv) : RunWindow(windowFolder);
  PlatEndRerun(code);
  return code;
}
