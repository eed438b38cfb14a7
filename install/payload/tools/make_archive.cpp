// Build tool: writes a ComponentArchive from a list of "NAME DATE" lines and
// the folder holding those files.
//   vxr4_make_archive OUTPUT LIST FOLDER
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/file_entry.h"
#include "tool_files.h"

namespace {

constexpr unsigned long kMaxDate = 65535;

struct ListRow {
  std::string name;
  unsigned long date;
};

int ReadList(const char* path, std::vector<ListRow>* rows) {
  FILE* list = std::fopen(path, "r");
  if (list == nullptr) return 1;
  char line[512];
  int failed = 0;
  while (!failed && std::fgets(line, sizeof line, list) != nullptr) {
    char name[256];
    unsigned long date;
    char extra;
    // The final %c catches anything after the date: "A.TXT 5" gives 2 fields, "A.TXT 5 x" gives 3
    // and is refused. The space before it skips the newline.
    int fields = std::sscanf(line, "%255s %lu %c", name, &date, &extra);
    if (fields == EOF) continue;  // blank line
    if (fields != 2 || date > kMaxDate || !IsEntryName(name, std::strlen(name))) {
      std::fprintf(stderr, "bad list line: %s", line);
      failed = 1;
    } else {
      rows->push_back({name, date});
    }
  }
  std::fclose(list);
  return failed;
}

// Gathers header fields and file contents separately, both in list order, because the whole header
// goes out ahead of the data. No offsets are stored, so the order and the sizes alone tell where a
// file's bytes begin.
int BuildArchive(const std::vector<ListRow>& rows, const std::string& folder,
                 std::vector<unsigned char>* out) {
  std::string header;
  std::vector<unsigned char> data;
  for (const ListRow& row : rows) {
    std::vector<unsigned char> bytes;
    std::string path = folder + "/" + row.name;
    if (ReadWholeFile(path, &bytes) != 0 || bytes.size() > kMaxFileSize) {
      std::fprintf(stderr, "cannot use %s\n", path.c_str());
      return 1;
    }
    // A 10-byte file A.TXT dated 5 adds A.TXT, 5 and 10 as decimal text, each followed by
    // kFieldEnd.
    for (const std::string& field : {row.name, std::to_string(row.date), std::to_string(bytes.size())}) {
      header += field + kFieldEnd;
    }
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  // The limit is held against the fields alone; kHeaderEnd is appended afterwards and not counted.
  if (header.size() > kMaxHeaderLength) {
    std::fprintf(stderr, "header too long: %zu bytes\n", header.size());
    return 1;
  }
  out->assign(header.begin(), header.end());
  out->push_back(kHeaderEnd);
  out->insert(out->end(), data.begin(), data.end());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT LIST FOLDER\n", argv[0]);
    return 2;
  }
  std::vector<ListRow> rows;
  std::vector<unsigned char> archive;
  // The output is opened only once the list and its files have been read and checked, so a bad row
  // leaves an earlier archive in place.
  if (ReadList(argv[2], &rows) != 0) return 1;
  if (BuildArchive(rows, argv[3], &archive) != 0) return 1;
  if (WriteWholeFile(argv[1], archive) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
