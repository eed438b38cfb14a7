/*
 * Moves whole files to and from memory in binary mode, so bytes pass unchanged.
 */
#include "tool_files.h"

#include <cstdio>

int ReadWholeFile(const std::string& path, std::vector<unsigned char>* out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 1;
  out->clear();
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out->insert(out->end(), chunk, chunk + n);
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  int failed = std::ferror(file);
  std::fclose(file);
  return failed ? 1 : 0;
}

int WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 1;
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Closing flushes buffered bytes, so a full disk may show only here.
  int closed = std::fclose(file);
  if (written != bytes.size() || closed != 0) {
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}
