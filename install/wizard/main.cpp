// The program `install`: one window, the wizard; with options, the same
// wizard's steps without a window (unattended.h).
#include <exception>

#include "form.h"
#include "forms/forms.h"
#include "payload/payload.h"
#include "platform/platform.h"
#include "setup/extractor_payload.h"
#include "unattended.h"

int main(int argc, char** argv) {
  argv = PlatArguments(&argc, argv);
  gExtractorPayload = ExtractorPayloadBlock{kBuiltInPayload, kBuiltInPayloadSize, true};
  // Before the toolkit is touched, so that no display is needed.
  if (argc > 1) {
    PlatUseStartingConsole();
    return RunUnattended(argc, argv);
  }
  try {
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
