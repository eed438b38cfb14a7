// A whole install from the built-in payload: the real extractor program, the
// real archives, the real compiler stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "payload/payload.h"
#include "records/install_list.h"
#include "setup/extract.h"
#include "setup/install_op.h"
#include "support/child_process.h"
#include "setup_fixture.h"

namespace {

struct ProductFile {
  std::string name;
  uint32_t date;
  std::string source;  // where the build took the file from
};

// The product as the archive lists in the source tree describe it.
std::vector<ProductFile> ProductFiles() {
  std::vector<ProductFile> files;
  for (int archive = 0; archive < 3; ++archive) {
    std::ifstream list(std::string(VXR4_PRODUCT_DIR) + "/archive" + std::to_string(archive) + ".lst");
    std::string name;
    uint32_t date;
    while (list >> name >> date) {
      std::string source = archive == 2 ? std::string(VXR4_COMPILER_EXE)
                                        : std::string(VXR4_PRODUCT_DIR) + "/archive" + std::to_string(archive) + "/" + name;
      files.push_back({name, date, source});
    }
  }
  return files;
}

std::string RunProgram(const std::string& path) {
  testing_support::ChildLaunch launch;
  launch.program = path;
  launch.inheritEnvironment = true;
  testing_support::ChildProcess program(launch);
  std::string output;
  program.Wait(&output);
  return output;
}

class RealPayloadTest : public SetupFixture {};

TEST_F(RealPayloadTest, InstallsEveryFileStampedAndRecorded) {
  gExtractorPayload = ExtractorPayloadBlock{kBuiltInPayload, kBuiltInPayloadSize};
  const std::string folder = target_ + "/VXR4";
  SetTarget(folder);
  ASSERT_EQ(Prepare(), 0);
  // What a window shows meanwhile: the files listed before any is written,
  // then each file as it is written.
  uint32_t listed = 0;
  for (uint32_t i = 0; i < kArchiveCount; ++i) listed += CountArchiveFiles(kArchiveNames[i], i);
  static uint32_t written;
  written = 0;
  SetFileWrittenCall([] { ++written; });
  ASSERT_EQ(Complete(), 0);
  SetFileWrittenCall(nullptr);
  // The folder did not exist: its cut separator comes back as the program writes it.
  const std::string recorded = target_ + kPathSeparator + "VXR4";
  EXPECT_EQ(std::string(gWorkspace.targetFolder), recorded);

  const std::vector<ProductFile> files = ProductFiles();
  ASSERT_EQ(files.size(), 38u);
  EXPECT_EQ(listed, files.size());
  EXPECT_EQ(written, files.size());
  std::string entries;
  for (const ProductFile& file : files) {
    const std::string installed = folder + "/" + file.name;
    ASSERT_TRUE(testing_support::FileExists(installed)) << file.name;
    const uintmax_t size = fs::file_size(installed);
    EXPECT_EQ(size, fs::file_size(file.source)) << file.name;
    EXPECT_EQ(testing_support::DosDateOf(installed), file.date) << file.name;
    struct tm local = LocalStamp(installed);
    EXPECT_EQ(local.tm_hour * 100 + local.tm_min, 321) << file.name;
    entries += file.name + " " + std::to_string(file.date) + " " + std::to_string(size) + " ";
  }
  EXPECT_NE(RunProgram(folder + "/VXR4.EXE").find("Installed in " + recorded), std::string::npos);

  EXPECT_FALSE(testing_support::FileExists(temp_ + "/" + kExtractorName));
  for (const char* archive : kArchiveNames) EXPECT_FALSE(testing_support::FileExists(tmp_ + "/" + archive));
  EXPECT_EQ(std::string(gWorkspace.listText, gWorkspace.listLength),
            std::string("A VXR4 DEMO 1.0E \"") + recorded + "\" " + entries + "*\r\n");
  EXPECT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_EQ(gWorkspace.listChanged, 1);
}

}  // namespace
