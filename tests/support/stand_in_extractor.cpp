// A stand-in for the self-extracting archive program, for tests that install
// from prepared archives. Its own image may end in a line
// "<tag>EXITCODE:FOLDER": then it copies the three archives from FOLDER (if
// one is named) into the TMP folder, as the real program would leave them, and
// ends with EXITCODE. Otherwise it does nothing. Portable C++, so that it is a
// native program everywhere.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stand_in_tag.h"

namespace {

std::string ReadAll(const char* path) {
  std::string bytes;
  if (FILE* file = std::fopen(path, "rb")) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int, char** argv) {
  const std::string image = ReadAll(argv[0]);
  const std::string tag = StandInTag();
  const size_t at = image.rfind(tag);
  if (at == std::string::npos) return 0;
  const size_t start = at + tag.size();
  const std::string line = image.substr(start, image.find('\n', start) - start);
  const size_t colon = line.find(':');
  const int exitCode = std::atoi(line.c_str());
  const std::string folder = colon == std::string::npos ? std::string() : line.substr(colon + 1);
  if (folder.empty()) return exitCode;
  const char* tmp = std::getenv("TMP");
  int failures = 0;
  for (const char* name : {VXR4_ARCHIVE_NAMES}) {
    const std::string bytes = ReadAll((folder + "/" + name).c_str());
    if (!WriteAll(std::string(tmp ? tmp : ".") + "/" + name, bytes)) ++failures;
  }
  return failures == 0 ? exitCode : 1;
}
