// Build tool: packs files into a ZIP archive with Deflate, each member named
// by the file's base name and dated alike, so that builds are reproducible.
//   vxr4_make_zip OUTPUT FILE...
#include <zlib.h>
#include <minizip/zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool_files.h"

namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int AddMember(zipFile zip, const std::string& path) {
  std::vector<unsigned char> bytes;
  if (ReadWholeFile(path, &bytes) != 0) return 1;
  zip_fileinfo info;
  std::memset(&info, 0, sizeof info);
  info.tmz_date.tm_year = 2011;  // 11 November 2011, 03:21, like the product's files
  info.tmz_date.tm_mon = 10;     // months count from 0 here
  info.tmz_date.tm_mday = 11;
  info.tmz_date.tm_hour = 3;
  info.tmz_date.tm_min = 21;
  std::string name = BaseName(path);
  int result = zipOpenNewFileInZip3_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, 0);
  if (result != ZIP_OK) return 1;
  if (!bytes.empty()) result = zipWriteInFileInZip(zip, bytes.data(), (unsigned)bytes.size());
  int closed = zipCloseFileInZip(zip);
  return result == ZIP_OK && closed == ZIP_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT FILE...\n", argv[0]);
    return 2;
  }
  zipFile zip = zipOpen64(argv[1], APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  int failed = 0;
  for (int i = 2; i < argc && !failed; ++i) {
    failed = AddMember(zip, argv[i]);
    if (failed) std::fprintf(stderr, "cannot add %s\n", argv[i]);
  }
  if (zipClose(zip, nullptr) != ZIP_OK) failed = 1;
  if (failed) std::remove(argv[1]);
  return failed;
}
