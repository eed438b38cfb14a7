// install-driver: the wizard of `install` on the headless forms backend, driven
// by commands on standard input, for end-to-end tests. Not shipped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <cstdint>

#include "form.h"
#include "forms/forms.h"
#include "forms/forms_headless.h"
#include "payload/payload.h"
#include "platform/platform.h"
#include "records/install_list.h"
#include "records/workspace.h"
#include "setup/after_install.h"
#include "setup/extractor_payload.h"
#include "steps.h"

namespace {

// Printed whole to standard error when ParseOptions refuses the command line. The defaults named
// here are plain text, so a change to those in Options has to be repeated here by hand.
constexpr char kUsage[] =
    "usage: install-driver [--screen WxH] [--payload FILE] [--lock-wait MS] [--folder PATH]\n"
    "\n"
    "Runs the wizard of `install` without a screen. Environment as for install:\n"
    "ProgramFiles, TEMP, TMP. Reads one command a line from standard input:\n"
    "  click ButtonN          click Button1..Button6 (visible and enabled only)\n"
    "  type TEXT              set Edit1 to the rest of the line (may be empty)\n"
    "  browse accept PATH     queue an accepted name for the next folder dialog\n"
    "  browse cancel          queue a cancel for the next folder dialog\n"
    "  close                  the title-bar close button\n"
    "  show                   print the screen as one JSON object on one line\n"
    "A command that cannot be carried out prints {\"error\":\"...\"} and the driver\n"
    "goes on. When the window closes (Exit, OK, close) the driver prints a last\n"
    "show line with \"closed\":true and exits 0. At the end of the input with the\n"
    "window still open it prints nothing more and exits 0 without closing it, so\n"
    "the InstallList is not saved. Bytes above 127 are printed as they are, so\n"
    "UTF-8 names come back as typed.\n"
    "\n"
    "  --screen WxH     screen size for the centring (default 1024x768)\n"
    "  --payload FILE   use FILE's bytes as the ExtractorPayload block\n"
    "  --lock-wait MS   wait at most MS milliseconds for another process's change\n"
    "                   of the installation list (default 60000)\n"
    "  --folder PATH    open on the inspect page of the installation in PATH\n"
    "  --leave-system   leave the user's PATH and the system's list of apps as\n"
    "                   they are (Windows)\n";

// Values that stand when an option is not given. The two strings point into the argument array and
// are not copied, so that array must outlive this.
struct Options {
  int screenWidth = 1024;
  int screenHeight = 768;
  const char* payloadFile = nullptr;
  long lockWait = kListLockWaitMilliseconds;
  const char* folder = nullptr;
};

// The trailing %c catches leftovers: "1024x768" converts two items and passes, "1024x768p"
// converts three and is refused, and "1024" converts only one. Nothing is stored unless the whole
// text fits.
bool ParseScreen(const char* text, Options* options) {
  int width, height;
  char end;
  if (sscanf(text, "%dx%d%c", &width, &height, &end) != 2) return false;
  options->screenWidth = width;
  options->screenHeight = height;
  return true;
}

// An option that needs a value but stands last fails its own test, falls through to the final else
// and is refused like an unknown one. When an option is repeated, the last value wins.
bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
      if (!ParseScreen(argv[++i], options)) return false;
    } else if (strcmp(argv[i], "--payload") == 0 && i + 1 < argc) {
      options->payloadFile = argv[++i];
    } else if (strcmp(argv[i], "--leave-system") == 0) {
      // These switches take effect at once and are not kept in Options, so they stay set even if a
      // later argument is refused.
      SetAddToPath(false);
      SetAddAppEntry(false);
    } else if (strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      options->folder = argv[++i];
    } else if (strcmp(argv[i], "--lock-wait") == 0 && i + 1 < argc) {
      char* end;
      options->lockWait = strtol(argv[++i], &end, 10);
      // Text left after the number refuses the option: "500ms" stops at the 'm'. Zero is accepted.
      if (*end != '\0' || options->lockWait < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Gives the text as a JSON string with its quotes. The loop variable has to be unsigned: as a
// signed char, a byte above 127 would be negative, pass the test for control characters and be
// escaped instead of copied.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += (char)c;
        }
    }
  }
  return out + "\"";
}

const char* Bool(bool value) { return value ? "true" : "false"; }

// The name must match exactly, case included, so "Button7" and "button1" both give null. The
// button still belongs to the form.
forms::TButton* ButtonNamed(TForm1& form, const std::string& name) {
  forms::TButton* buttons[] = {&form.Button1, &form.Button2, &form.Button3,
                               &form.Button4, &form.Button5, &form.Button6};
  for (int i = 0; i < 6; ++i) {
    if (name == "Button" + std::to_string(i + 1)) return buttons[i];
  }
  return nullptr;
}

// Builds the line by hand, so each comma and brace is part of a literal. Text has to go through
// Quoted, while numbers and Bool results go in bare. The wizard state comes from the workspace,
// everything else from the form.
std::string ShowLine(TForm1& form) {
  const forms::TEdit& edit = form.Edit1;
  std::string s = "{\"state\":" + std::to_string(gWorkspace.wizardState);
  s += ",\"stateName\":" + Quoted(WizardStateName(gWorkspace.wizardState));
  s += ",\"title\":" + Quoted(form.Caption());
  s += ",\"color\":" + Quoted(forms::ColorName(form.Color()));
  s += ",\"left\":" + std::to_string(form.Left());
  s += ",\"top\":" + std::to_string(form.Top());
  s += ",\"label\":" + Quoted(form.Label1.Text());
  s += ",\"edit\":{\"text\":" + Quoted(edit.Text());
  s += ",\"visible\":" + std::string(Bool(edit.Visible()));
  s += ",\"readOnly\":" + std::string(Bool(edit.ReadOnly()));
  s += ",\"color\":" + Quoted(forms::ColorName(edit.Color()));
  s += ",\"tabStop\":" + std::string(Bool(edit.TabStop())) + "}";
  s += ",\"buttons\":{";
  for (int i = 1; i <= 6; ++i) {
    std::string name = "Button" + std::to_string(i);
    // Not tested for null, because ButtonNamed knows all the names this loop makes. Raising the
    // loop's bound without extending its table would break that.
    const forms::TButton* button = ButtonNamed(form, name);
    if (i > 1) s += ",";
    s += Quoted(name) + ":{\"caption\":" + Quoted(button->Text());
    s += ",\"visible\":" + std::string(Bool(button->Visible()));
    s += ",\"enabled\":" + std::string(Bool(button->Enabled())) + "}";
  }
  s += "},\"dialog\":";
  const forms::TOpenDialog& dialog = form.OpenDialog1;
  // Until a folder dialog has run, the key is still printed, with null as its value.
  if (dialog.HasRun()) {
    s += "{\"title\":" + Quoted(dialog.Title) + ",\"initialDir\":" + Quoted(dialog.InitialDir) +
         ",\"fileName\":" + Quoted(dialog.FileName) + "}";
  } else {
    s += "null";
  }
  s += ",\"closed\":" + std::string(Bool(form.Closed())) + "}";
  return s;
}

// Errors go to standard output, in order with the show lines, and endl flushes them so that a test
// waiting on a pipe gets the answer at once.
void PrintError(const std::string& message) {
  std::cout << "{\"error\":" << Quoted(message) << "}" << std::endl;
}

// The first check that fails gives the only message, and the button is then left alone. A click
// that succeeds prints nothing itself.
void Click(TForm1& form, const std::string& name) {
  forms::TButton* button = ButtonNamed(form, name);
  if (button == nullptr) return PrintError("no such button: " + name);
  if (!button->Visible()) return PrintError(name + " is not visible");
  if (!button->Enabled()) return PrintError(name + " is not enabled");
  button->Click();
}

void Type(TForm1& form, const std::string& text) {
  if (!form.Edit1.Visible()) return PrintError("Edit1 is not visible");
  if (form.Edit1.ReadOnly()) return PrintError("Edit1 is read-only");
  form.Edit1.UserType(text);
}

// Only queues the answer, so it must come before the click that opens the dialog.
void Browse(const std::string& answer) {
  if (answer == "cancel") {
    forms::headless::QueueDialogAnswer(false, "");
  } else if (answer.compare(0, 7, "accept ") == 0) {
    // Skips the 7 characters of "accept " and keeps the rest whole, spaces included. A bare
    // "accept" without the space is an error.
    forms::headless::QueueDialogAnswer(true, answer.substr(7));
  } else {
    PrintError("browse needs 'accept PATH' or 'cancel'");
  }
}

// The rest of the line after the command word and one space.
std::string Argument(const std::string& line, size_t wordLength) {
  // The length test keeps substr in range: "type" gives an empty text without calling it, and
  // "type " starts exactly at the end, which is allowed and also gives an empty text.
  return line.size() > wordLength ? line.substr(wordLength + 1) : std::string();
}

// Without a space, find gives npos and the word is the whole line. The numbers passed to Argument
// are the lengths of the command words. Empty lines are skipped silently.
void RunCommand(TForm1& form, const std::string& line) {
  std::string word = line.substr(0, line.find(' '));
  if (word == "click") {
    Click(form, Argument(line, 5));
  } else if (word == "type") {
    Type(form, Argument(line, 4));
  } else if (word == "browse") {
    Browse(Argument(line, 6));
  } else if (word == "close") {
    form.Close();
  } else if (word == "show") {
    std::cout << ShowLine(form) << std::endl;
  } else if (!line.empty()) {
    PrintError("unknown command: " + line);
  }
}

}  // namespace

// Exits with 2 before any form exists when the options or the payload file cannot be used.
int main(int argc, char** argv) {
  argv = PlatArguments(&argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::cerr << kUsage;
    return 2;
  }
  // Mapped, not read: what stays in memory must not grow with the product.
  const unsigned char* payload = nullptr;
  size_t payloadSize = 0;
  if (options.payloadFile != nullptr) {
    payload = PlatMapRead(options.payloadFile, &payloadSize);
    // The block's size field has 32 bits, so a larger file is refused here rather than cut short
    // by the cast below.
    if (payload == nullptr || payloadSize > UINT32_MAX) {
      std::cerr << "install-driver: cannot read " << options.payloadFile << "\n";
      return 2;
    }
  }

  // The settings from here to the opening folder are all made before the form is created, so they
  // already hold when it starts.
  SetListLockWait(options.lockWait);
  forms::Application::Initialize();
  forms::headless::SetScreenSize(options.screenWidth, options.screenHeight);
  if (options.payloadFile != nullptr) {
    gExtractorPayload = ExtractorPayloadBlock{payload, (uint32_t)payloadSize, true};
  } else {
    gExtractorPayload = ExtractorPayloadBlock{kBuiltInPayload, kBuiltInPayloadSize, true};
  }

  SetOpeningFolder(options.folder);
  TForm1 form;
  form.Create();
  // The loop tests for a closed form before reading, so it does not wait for another line after
  // the closing command.
  std::string line;
  while (!form.Closed() && std::getline(std::cin, line)) RunCommand(form, line);
  if (form.Closed()) std::cout << ShowLine(form) << std::endl;
  // The payload block only points into this mapping, so it has to last until no further command
  // can start an install.
  if (payload != nullptr) PlatUnmap(payload, payloadSize);
  return 0;
}
