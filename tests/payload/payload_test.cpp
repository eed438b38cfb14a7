// The payload chain: the ExtractorPayload block, the self-extracting archive
// program run out of it, the ComponentArchives and the compiler stand-in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/payload.h"
#include "records/checksum.h"
#include "setup/extractor_payload.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// These stand in sorted order because a test compares the whole array with the sorted result of
// Names(). The index also picks the product folder, "archive0" or "archive1".
const char* const kArchiveNames[] = {"VXHAROP0.TMP", "VXHAROP1.TMP", "VXHAROP2.TMP"};
const char kMarker[] = "#DirMQ12j8XA";
// The marker without its closing zero, which is not part of what is searched for.
constexpr size_t kMarkerLength = 12;
// Counted from the marker's first byte, so it includes the marker and leaves room for a folder of
// 249 characters and its zero.
constexpr size_t kFieldSize = 250;

// A file that cannot be opened reads as empty. Two missing files would therefore compare equal,
// which is why tests assert that a reference file is not empty before relying on it.
Bytes ReadFile(const fs::path& path) {
  Bytes bytes;
  FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return bytes;
  // An int, so that a byte of 0xFF stays distinct from EOF.
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back((unsigned char)c);
  std::fclose(file);
  return bytes;
}

// The ASSERT macros need a function that returns void, and on failure they leave only this helper:
// the calling test runs on. The result of fclose is checked because buffered bytes may be written
// only then.
void WriteFile(const fs::path& path, const Bytes& bytes, fs::perms rights) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fclose(file), 0);
  fs::permissions(path, rights);
}

Bytes ProgramOfBlock() {
  return Bytes(kBuiltInPayload + kPayloadProgramOffset, kBuiltInPayload + kBuiltInPayloadSize);
}

// A fresh folder, removed with its contents at the end of the test.
class ScratchFolder {
 public:
  const fs::path& path() const { return path_; }

 private:
  testing_support::ScratchFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  fs::path path_{folder_.path()};
};

// Runs a program in `folder` with exactly the given environment; its standard
// output goes to `output`, lines ending in "\n" alone. The exit code, or -1
// when it did not end normally.
int RunProgram(const fs::path& program, const std::vector<std::string>& environment, std::string* output,
               const fs::path& folder = fs::path()) {
  testing_support::ChildLaunch launch;
  launch.program = program.string();
  launch.environment = environment;
  launch.workingFolder = folder.string();
  testing_support::ChildProcess child(launch);
  std::string text;
  int code = child.Wait(&text);
  // Drops a carriage return only when a line feed follows: "a\r\nb" becomes "a\nb", while a lone
  // one is kept. The text is appended, so `output` should start empty.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') *output += text[i];
  }
  return code;
}

// Writes the program out of the block and runs it with that environment.
int RunExtractor(const fs::path& folder, const std::vector<std::string>& environment) {
  // The program runs in its own folder, apart from the TMP and TEMP folders, so archives written
  // beside it would be missed where the tests look for them.
  fs::path program = folder / "VXHAROPX.EXE";
  WriteFile(program, ProgramOfBlock(), fs::perms::owner_all);
  std::string output;
  return RunProgram(program, environment, &output, folder);
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

size_t CountOf(const Bytes& data, const char* text, size_t length) {
  size_t count = 0;
  // Adding to i rather than subtracting from size() keeps the unsigned arithmetic from wrapping
  // when the data is shorter than the text.
  for (size_t i = 0; i + length <= data.size(); ++i)
    if (std::memcmp(data.data() + i, text, length) == 0) ++count;
  return count;
}

size_t FindMarker(const Bytes& data) {
  for (size_t i = 0; i + kMarkerLength <= data.size(); ++i)
    if (std::memcmp(data.data() + i, kMarker, kMarkerLength) == 0) return i;
  // The size stands for "not found", so callers check the result before using it as an offset.
  return data.size();
}

// ---- The block.

TEST(PayloadBlock, FlagZeroChecksumOfProgramThenProgram) {
  // Asserted first because the subtraction below would wrap if the block were shorter than its own
  // prefix.
  ASSERT_GT(kBuiltInPayloadSize, kPayloadProgramOffset);
  EXPECT_EQ(kBuiltInPayload[0], 0);
  EXPECT_EQ(LoadChecksum32(kBuiltInPayload + kPayloadChecksumOffset),
            Checksum32(kBuiltInPayload + kPayloadProgramOffset, kBuiltInPayloadSize - kPayloadProgramOffset));
  EXPECT_EQ(ProgramOfBlock(), ReadFile(VXR4_EXTRACTOR));
}

// ---- The self-extracting archive program.

struct FolderCase {
  const char* label;
  bool setTmp;
  bool setTemp;
};

class ExtractorFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ExtractorFolder, LeavesTheThreeArchivesExactlyAsBuilt) {
  ScratchFolder programFolder, tmp, temp;
  std::vector<std::string> environment;
  if (GetParam().setTmp) environment.push_back("TMP=" + tmp.path().string());
  // With TMP unset, TEMP points at the `tmp` folder instead, so in both cases the archives belong
  // in `tmp` and `temp` must stay empty.
  if (GetParam().setTemp) environment.push_back("TEMP=" + (GetParam().setTmp ? temp : tmp).path().string());

  ASSERT_EQ(RunExtractor(programFolder.path(), environment), 0);

  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>(std::begin(kArchiveNames), std::end(kArchiveNames)));
  EXPECT_TRUE(fs::is_empty(temp.path()));
  for (const char* name : kArchiveNames) {
    Bytes built = ReadFile(fs::path(VXR4_ARCHIVE_DIR) / name);
    ASSERT_FALSE(built.empty()) << name;
    EXPECT_EQ(ReadFile(tmp.path() / name), built) << name;
    if (testing_support::KeepsRights()) {
      EXPECT_TRUE(testing_support::OwnerOnlyRights((tmp.path() / name).string())) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, ExtractorFolder,
                         ::testing::Values(FolderCase{"TmpBeforeTemp", true, true},
                                           FolderCase{"TempWhenTmpUnset", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// PlantedName indexes its array by these values, so both must keep the same order.
enum class Planted { File, LinkToFile, DanglingLink };

std::string PlantedName(const ::testing::TestParamInfo<Planted>& info) {
  const char* const names[] = {"File", "LinkToFile", "DanglingLink"};
  return names[(int)info.param];
}

class ExtractorPlanted : public ::testing::TestWithParam<Planted> {};

// Whatever lies at an archive's name stays as it is, and only that member fails.
TEST_P(ExtractorPlanted, NeverWritesThroughAPlantedName) {
  ScratchFolder programFolder, tmp, elsewhere;
  // The middle archive is the one blocked, so the test sees both that the extractor got past
  // earlier members and that it went on to later ones.
  fs::path planted = tmp.path() / kArchiveNames[1];
  fs::path victim = elsewhere.path() / "victim";
  const Bytes mine = {'m', 'i', 'n', 'e'};
  switch (GetParam()) {
    case Planted::File:
      WriteFile(planted, mine, fs::perms::owner_read | fs::perms::owner_write);
      break;
    case Planted::LinkToFile:
      WriteFile(victim, mine, fs::perms::owner_read | fs::perms::owner_write);
      if (!testing_support::MakeLink(victim.string(), planted.string())) GTEST_SKIP() << "no links here";
      break;
    case Planted::DanglingLink:
      if (!testing_support::MakeLink(victim.string(), planted.string())) GTEST_SKIP() << "no links here";
      break;
  }

  // One failed member is enough for a failing exit code, even though the other two are extracted.
  EXPECT_NE(RunExtractor(programFolder.path(), {"TMP=" + tmp.path().string()}), 0);

  if (GetParam() == Planted::File) {
    EXPECT_EQ(ReadFile(planted), mine);
  } else {
    EXPECT_TRUE(testing_support::IsLink(planted.string()));
    // The dangling link's target must still not exist; opening the link to write could have
    // created it.
    EXPECT_EQ(fs::exists(victim), GetParam() == Planted::LinkToFile);
    if (GetParam() == Planted::LinkToFile) {
      EXPECT_EQ(ReadFile(victim), mine);
    }
  }
  for (int index : {0, 2}) {
    const char* name = kArchiveNames[index];
    EXPECT_EQ(ReadFile(tmp.path() / name), ReadFile(fs::path(VXR4_ARCHIVE_DIR) / name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(, ExtractorPlanted,
                         ::testing::Values(Planted::File, Planted::LinkToFile, Planted::DanglingLink),
                         PlantedName);

// ---- The extractor with any ZIP archive that maintained tools write.

class ExtractorZipTool : public ::testing::TestWithParam<const char*> {};

// Each ZIP archive was made by another tool at build time (tool_zips.sh).
TEST_P(ExtractorZipTool, ExtractsTheThreeArchivesFromTheToolsZip) {
  ScratchFolder work, tmp;
  Bytes program = ReadFile(VXR4_SFX_STUB);
  Bytes archive = ReadFile(fs::path(VXR4_TOOL_ZIPS) / (std::string(GetParam()) + ".zip"));
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(archive.empty());
  // The extractor is the stub with the ZIP archive appended. The tool wrote the archive's offsets
  // from the archive's own start, while here the stub lies in front of it.
  program.insert(program.end(), archive.begin(), archive.end());
  fs::path extractor = work.path() / "VXHAROPX.EXE";
  WriteFile(extractor, program, fs::perms::owner_all);

  std::string output;
  ASSERT_EQ(RunProgram(extractor, {"TMP=" + tmp.path().string()}, &output), 0);

  for (const char* name : kArchiveNames) {
    EXPECT_EQ(ReadFile(tmp.path() / name), ReadFile(fs::path(VXR4_ARCHIVE_DIR) / name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(, ExtractorZipTool,
                         ::testing::Values("InfoZipDeflated", "InfoZipStored", "InfoZipDataDescriptors",
                                           "InfoZipComment", "InfoZipZip64", "PythonDeflated", "PythonStored",
                                           "PythonZip64", "SevenZipDeflate", "SevenZipStored"),
                         [](const auto& info) { return std::string(info.param); });

// ---- The ComponentArchives.

struct Entry {
  std::string name;
  unsigned long date;
  size_t size;
};

// Splits a header into FileEntries, each token followed by exactly one space.
// False when the header is not made of whole entries.
bool ParseHeader(const std::string& header, std::vector<Entry>* entries) {
  // "A.TXT 100 5 " gives three tokens and one entry. Two spaces in a row make an empty token, and
  // a missing last space leaves a token unended; both are refused.
  std::vector<std::string> tokens;
  size_t p = 0;
  while (p < header.size()) {
    size_t space = header.find(' ', p);
    if (space == std::string::npos || space == p) return false;
    tokens.push_back(header.substr(p, space - p));
    p = space + 1;
  }
  if (tokens.size() % 3 != 0) return false;
  for (size_t i = 0; i < tokens.size(); i += 3) {
    const std::string& date = tokens[i + 1];
    const std::string& size = tokens[i + 2];
    // The digits are checked before std::stoul, which would throw on a token without a number and
    // accept one with trailing letters.
    if (date.find_first_not_of("0123456789") != std::string::npos) return false;
    if (size.find_first_not_of("0123456789") != std::string::npos) return false;
    entries->push_back({tokens[i], std::stoul(date), (size_t)std::stoul(size)});
  }
  return true;
}

// Upper-case 8.3: one to eight characters, a dot, one to three.
bool IsUpperCase83(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 8) return false;
  size_t extension = name.size() - dot - 1;
  if (extension == 0 || extension > 3) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Only the first dot passes, so a name with a second one is refused. "README.TXT" has its dot
    // at 6 and an extension of 10 - 6 - 1 = 3.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || (c == '.' && i == dot);
    if (!ok) return false;
  }
  return true;
}

struct ArchiveCase {
  int index;
  size_t entryCount;
  const char* firstEntryText;  // the header's opening
};

class ComponentArchive : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ComponentArchive, HeaderListsTheProductFilesThenTheirBytes) {
  const ArchiveCase& c = GetParam();
  Bytes archive = ReadFile(fs::path(VXR4_ARCHIVE_DIR) / kArchiveNames[c.index]);
  // The first '<' ends the header, and the file bytes after it may hold any value, so only this
  // one is looked for.
  auto terminator = std::find(archive.begin(), archive.end(), '<');
  ASSERT_NE(terminator, archive.end());
  std::string header(archive.begin(), terminator);
  EXPECT_EQ(header.rfind(c.firstEntryText, 0), 0u) << header;
  EXPECT_LE(header.size(), 16383u);

  std::vector<Entry> entries;
  ASSERT_TRUE(ParseHeader(header, &entries)) << header;
  EXPECT_EQ(entries.size(), c.entryCount);

  // Starts just past the '<' and moves on by each entry's size, since the files lie end to end in
  // header order.
  size_t offset = header.size() + 1;
  for (const Entry& entry : entries) {
    EXPECT_TRUE(IsUpperCase83(entry.name)) << entry.name;
    EXPECT_LE(entry.date, 65535u) << entry.name;
    EXPECT_LE(entry.size, 1000000u) << entry.name;  // what the installer holds of one file
    // Asserted before the bytes are copied, because a range past the end of the archive would be
    // undefined behaviour.
    ASSERT_LE(offset + entry.size, archive.size()) << entry.name;
    // Archive 2 holds the compiler alone, which is compared with the built program and not with a
    // file in the product folder.
    fs::path source = c.index == 2 ? fs::path(VXR4_COMPILER)
                                   : fs::path(VXR4_PRODUCT_DIR) / ("archive" + std::to_string(c.index)) / entry.name;
    EXPECT_EQ(Bytes(archive.begin() + offset, archive.begin() + offset + entry.size), ReadFile(source))
        << entry.name;
    offset += entry.size;
  }
  // Ending exactly at the archive's size shows that no bytes follow the last listed file.
  EXPECT_EQ(offset, archive.size());
}

INSTANTIATE_TEST_SUITE_P(, ComponentArchive,
                         ::testing::Values(ArchiveCase{0, 28, "README.TXT "}, ArchiveCase{1, 9, "HELLO.C "},
                                           ArchiveCase{2, 1, "VXR4.EXE 16235 "}),
                         [](const auto& info) { return "Archive" + std::to_string(info.param.index); });

TEST(ProductDocuments, InstallTextIsInArchiveZero) {
  Bytes archive = ReadFile(fs::path(VXR4_ARCHIVE_DIR) / kArchiveNames[0]);
  std::string header(archive.begin(), std::find(archive.begin(), archive.end(), '<'));
  // The spaces on both sides make it match a whole name, not part of a longer one.
  EXPECT_NE(header.find(" INSTALL.TXT "), std::string::npos);
}

// ---- The compiler stand-in.

TEST(CompilerStandIn, HoldsTheFolderFieldOnceAndSaysItIsNotInstalled) {
  Bytes image = ReadFile(VXR4_COMPILER);
  // A second copy of the marker would make it unclear which place to patch, as FindMarker stops at
  // the first.
  ASSERT_EQ(CountOf(image, kMarker, kMarkerLength), 1u);
  size_t at = FindMarker(image);
  ASSERT_LE(at + kFieldSize, image.size());
  // The 238 bytes after the marker (250 - 12) are all zero until a folder is written in.
  EXPECT_EQ(Bytes(image.begin() + at + kMarkerLength, image.begin() + at + kFieldSize),
            Bytes(kFieldSize - kMarkerLength, 0));

  std::string output;
  EXPECT_NE(RunProgram(VXR4_COMPILER, {}, &output), 0);
  EXPECT_EQ(output.rfind("VXR4 DEMO 1.0E\n", 0), 0u) << output;
  EXPECT_NE(output.find("not installed"), std::string::npos) << output;
}

class CompilerPatched : public ::testing::TestWithParam<std::string> {};

// The installer's patch: the folder and a zero over the field, the rest kept.
TEST_P(CompilerPatched, PrintsTheFolderWrittenIntoItsField) {
  const std::string& folder = GetParam();
  Bytes image = ReadFile(VXR4_COMPILER);
  size_t at = FindMarker(image);
  ASSERT_LT(at, image.size());
  // Copies the closing zero too, so the folder ends there whatever of the old field remains.
  // "C:\VX" covers 6 bytes and leaves the marker's last 6 behind; the longest folder, 249
  // characters, fills all 250.
  std::memcpy(image.data() + at, folder.c_str(), folder.size() + 1);
  ScratchFolder scratch;
  fs::path copy = scratch.path() / "VXR4.EXE";
  WriteFile(copy, image, fs::perms::owner_all);

  std::string output;
  EXPECT_EQ(RunProgram(copy, {}, &output), 0);
  EXPECT_EQ(output.rfind("VXR4 DEMO 1.0E\nInstalled in " + folder + "\n", 0), 0u) << output;
  EXPECT_EQ(output.find("not installed"), std::string::npos) << output;
}

// The tests are named by folder length, so each folder here needs a length of its own.
INSTANTIATE_TEST_SUITE_P(, CompilerPatched,
                         ::testing::Values(std::string("C:\\VX"),               // the marker's tail stays behind the zero
                                           std::string("C:\\Program Files\\tarn\\VXR4"),
                                           "D:\\" + std::string(246, 'F')),  // 249 characters, the longest
                         [](const auto& info) { return "Length" + std::to_string(info.param.size()); });

}  // namespace
