// Bench tool: writes an InstallList file, scrambled and checksummed, from the
// plain record lines on standard input.
//   vxr4_make_list OUTPUT < LINES
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/list_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT < LINES\n";
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << testing_support::StoredList(text);
  return out.good() ? 0 : 1;
}
