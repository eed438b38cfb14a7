// A window backend that lives in a module of its own, loaded when the first
// window is needed, so that a program started for its command line never
// loads the toolkit (on Linux, GTK and its fifty-odd libraries: 8 MB and tens
// of milliseconds before main). The program carries the module's bytes
// (kFormsModule) and loads them from memory (forms_module_loader.cpp); the
// module's backend calls back into the program's forms core, which the
// program exports to it.
//
// The module defines forms::backend (forms_backend.h) as any backend does,
// and hands its calls over in one table, by the name kFormsModuleEntry.
#pragma once

#include <functional>
#include <string>

#include "forms/forms.h"

namespace forms {

struct FormsModuleCalls {
  void (*Initialize)();
  void (*FormCreated)(TForm& form);
  void (*ControlChanged)(TControl& control);
  void (*FormChanged)(TForm& form);
  void (*TimerChanged)(TTimer& timer);
  void (*RepaintNow)(TForm& form);
  void (*RunLoop)(TForm& form);
  void (*FormClosed)(TForm& form);
  bool (*RunOpenDialog)(TOpenDialog& dialog, TForm& owner);
  void (*ScreenSize)(int* width, int* height);
  TFrame (*WindowFrame)();
  void (*MeasureText)(const TFont& font, const std::string& text, int* width, int* height);
  bool (*DisplayAvailable)();
  void (*ShowException)(const char* message);
  long long (*NowMs)();
  int (*DoubleClickMs)();
  void (*RunWork)(TForm& form, std::function<void()> work, std::function<void()> done);
};

// extern "C" const FormsModuleCalls* <kFormsModuleEntry>();
constexpr char kFormsModuleEntry[] = "vxr4_forms_module_calls";

}  // namespace forms
