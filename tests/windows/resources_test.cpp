// The Windows programs' resources as the system reads them: the manifest
// (type 24), the version (16), and the icon group (14) with its images (3).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "records/workspace.h"

namespace {

// The build's path as a Windows program sees it.
std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  // A path with a leading slash comes from a Unix-style build; Wine maps its drive Z: to the root,
  // so "/b/a.exe" becomes "Z:\b\a.exe". A path with a drive letter only has its slashes turned.
  return path[0] == '\\' ? "Z:" + path : path;
}

class Resources : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Mapped as data, so none of the program's code runs and only its resources can be read.
    module_ = LoadLibraryExA(WindowsPath(GetParam()).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << GetParam();
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is no module to free.
    if (module_) FreeLibrary(module_);
  }
  // The bytes of resource `id` of `type`; empty when there is none.
  std::string Bytes(LPCSTR type, WORD id) const {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (!found) return "";
    HGLOBAL loaded = LoadResource(module_, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    // Copied with its explicit size, since resource data may hold zero bytes.
    return data ? std::string(data, SizeofResource(module_, found)) : "";
  }
  HMODULE module_ = nullptr;
};

TEST_P(Resources, ManifestAsksForWhatTheProgramNeeds) {
  const std::string manifest = Bytes(MAKEINTRESOURCEA(24), 1);
  ASSERT_FALSE(manifest.empty());
  const char* const wanted[] = {
      "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
      ">true/pm</dpiAware>",
      ">PerMonitorV2</dpiAwareness>",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",  // Vista
      "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
      "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
      "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
      "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
  };
  // An exact substring search, so attribute order and spacing in the manifest matter; EXPECT lets
  // one run report each missing text.
  for (const char* text : wanted) EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

TEST_P(Resources, VersionNamesTheProduct) {
  std::string block = Bytes(MAKEINTRESOURCEA(16), 1);
  ASSERT_FALSE(block.empty());
  // Gives an empty string for a name the block lacks, which fails the comparisons and the
  // emptiness checks below alike.
  auto value = [&](const char* name) {
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    char* text = nullptr;
    UINT length = 0;
    bool found = VerQueryValueA(&block[0], key.c_str(), reinterpret_cast<void**>(&text), &length) && text;
    return found ? std::string(text) : std::string();
  };
  EXPECT_EQ(value("ProductVersion"), kProductVersion);
  EXPECT_EQ(value("CompanyName"), "tarn");
  EXPECT_EQ(value("ProductName"), "VXR4");
  std::string program = GetParam();
  // Without a slash, npos + 1 wraps to 0 and the whole path is compared.
  EXPECT_EQ(value("OriginalFilename"), program.substr(program.find_last_of('/') + 1));
  EXPECT_FALSE(value("FileDescription").empty());
  EXPECT_FALSE(value("FileVersion").empty());
}

#pragma pack(push, 2)
// Packed to 2 bytes it takes 14; default alignment would pad it to 16 and break the size check and
// the indexing below.
struct GroupEntry {  // one image of an icon group, as a resource holds it
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_P(Resources, IconHasItsFourSizes) {
  const std::string group = Bytes(MAKEINTRESOURCEA(14), 1);
  ASSERT_GE(group.size(), 6u);
  WORD count = *reinterpret_cast<const WORD*>(&group[4]);
  // A 6-byte header, its last WORD the count, then the entries: four images make 6 + 4 * 14 = 62
  // bytes. This also keeps the loop within the group.
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const GroupEntry*>(&group[6 + i * sizeof(GroupEntry)]);
    // A byte cannot hold 256, so the format stores that width as 0.
    int size = entry->width == 0 ? 256 : entry->width;
    sizes.insert(size);
    std::string image = Bytes(MAKEINTRESOURCEA(3), entry->id);
    ASSERT_EQ(image.size(), entry->bytes) << size;
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(&image[0]), (DWORD)image.size(), TRUE,
                                          0x00030000, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon) DestroyIcon(icon);
  }
  // Being a set, it ignores order and repeated sizes, but an additional size fails.
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Resources, ::testing::Values(VXR4_INSTALL_EXE, VXR4_REPLACER_EXE),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // The index follows the order in Values above. Test names must be
                           // unique and cannot contain path characters, so another program needs a
                           // name of its own here.
                           return info.index == 0 ? std::string("install") : std::string("replacer");
                         });

}  // namespace
