// Build tool: wraps a program into an ExtractorPayload block: flag byte 0,
// Checksum32 of the program least significant byte first, the program.
//   vxr4_make_payload OUTPUT PROGRAM
#include <cstdio>
#include <vector>

#include "records/checksum.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT PROGRAM\n", argv[0]);
    return 2;
  }
  std::vector<unsigned char> program;
  if (ReadWholeFile(argv[2], &program) != 0 || program.empty() || program.size() > 0xFFFFFFF0u) {
    std::fprintf(stderr, "cannot use %s\n", argv[2]);
    return 1;
  }
  uint32_t sum = Checksum32(program.data(), (uint32_t)program.size());
  std::vector<unsigned char> block;
  block.push_back(0);
  for (int shift = 0; shift < 32; shift += 8) block.push_back((unsigned char)(sum >> shift));
  block.insert(block.end(), program.begin(), program.end());
  if (WriteWholeFile(argv[1], block) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
