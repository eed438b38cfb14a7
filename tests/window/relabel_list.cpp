// Rewrites the versions recorded in an InstallList, so a window test can show
// the main page for another version than its own.
//
// Usage: relabel_list LIST OLD NEW   (every OLD in the list text becomes NEW)
#include <cstdio>
#include <string>

#include "records/install_list.h"
#include "support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: relabel_list LIST OLD NEW\n");
    return 2;
  }
  const std::string oldText = argv[2], newText = argv[3];
  std::string file = testing_support::ReadFile(argv[1]);
  if (file.size() < 4 || oldText.empty()) return 1;
  std::string text = file.substr(0, file.size() - 4);  // less the checksum
  ListScrambler(reinterpret_cast<unsigned char*>(&text[0]), (uint32_t)text.size(), kListSeed);
  size_t found = 0, at = 0;
  while ((at = text.find(oldText, at)) != std::string::npos) {
    text.replace(at, oldText.size(), newText);
    at += newText.size();
    ++found;
  }
  if (found == 0) return 1;
  testing_support::WriteFile(argv[1], testing_support::StoredList(text));
  return 0;
}
