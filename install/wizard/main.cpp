// The program `install`: one window, the wizard.
#include <exception>

#include "../forms/forms.h"
#include "../payload/payload.h"
#include "../setup/extractor_payload.h"
#include "form.h"

int main() {
  try {
    forms::Application::Initialize();
    gExtractorPayload = ExtractorPayloadBlock{kBuiltInPayload, kBuiltInPayloadSize, true};
    TForm1 form;
    forms::Application::Run(form);
  } catch (const std::exception& error) {
    forms::Application::ShowException(error.what());
  } catch (...) {
    forms::Application::ShowException("Unknown exception");
  }
  return 0;
}
