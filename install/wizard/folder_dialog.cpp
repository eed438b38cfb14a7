// "Browse" on the folder page: an open-file dialog made to serve for folders
// by proposing the name "VXR4" in whatever folder the user opens.
#include "form.h"
#include "platform/platform.h"
#include "records/workspace.h"
#include "steps.h"

namespace {

constexpr char kProposedName[] = "VXR4";
// Where the file system ignores case, names are compared without bit 5.
const unsigned char kIgnoredBits = kNamesIgnoreCase ? 0x20 : 0;

// Position 0 never counts as a separator: a component there starts at 1.
size_t LastSeparator(const std::string& name, size_t from, bool colonToo) {
  for (size_t i = from; i >= 1; --i) {
    if (IsPathSeparator(name[i]) || (colonToo && name[i] == ':')) return i;
  }
  return 0;
}

// Bytes of UTF-8 characters beyond ASCII are compared as they are: there bit 5
// tells other characters apart.
unsigned char NameKey(char c) {
  unsigned char byte = (unsigned char)c;
  return byte < 0x80 ? byte | kIgnoredBits : byte;
}

bool SameName(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (NameKey(a[i]) != NameKey(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string TrimDialogFileName(const std::string& fileName) {
  size_t length = fileName.size();
  if (length < 2) return fileName;
  size_t q = LastSeparator(fileName, length - 1, false);
  if (q == 0) return fileName;
  size_t lastLength = length - q - 1;
  size_t r = q >= 2 ? LastSeparator(fileName, q - 1, true) : 0;
  size_t n = q - r - 1;
  if (n >= 1 && n == lastLength &&
      SameName(fileName.data() + r + 1, fileName.data() + q + 1, n)) {
    return fileName.substr(0, q);
  }
  return fileName;
}

void TForm1::BrowseFolder() {
  // It opens where "Next" would take the typed name to be.
  OpenDialog1.InitialDir = WithHomeFolder(Edit1.Text());
  OpenDialog1.FileName = kProposedName;
  // The result is not needed: an accepted name has reached Edit1 already.
  OpenDialog1.Execute();
}

void TForm1::OpenDialog1CanClose(forms::TOpenDialog& sender, bool& canClose) {
  (void)canClose;  // stays yes: the dialog always closes
  Edit1.SetText(TrimDialogFileName(sender.FileName));
}

void TForm1::OpenDialog1Close() {}
