// Build tool: wraps a program into an ExtractorPayload block: flag byte 0,
// the program's stored Checksum32, the program.
//   vxr4_make_payload OUTPUT PROGRAM
#include <cstdio>
#include <vector>

#include "records/checksum.h"
#include "setup/extractor_payload.h"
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
  std::vector<unsigned char> block(kPayloadProgramOffset, 0);
  StoreChecksum32(&block[kPayloadChecksumOffset], Checksum32(program.data(), (uint32_t)program.size()));
  block.insert(block.end(), program.begin(), program.end());
  if (WriteWholeFile(argv[1], block) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
