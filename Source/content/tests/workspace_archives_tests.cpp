// Workspace archives through the archive library the program loads by name: a folder packed and
// unpacked again with its sub-folders, the archive's name built from its extension, and archives
// that must not be unpacked (not an archive, an entry climbing out of the folder, a damaged
// entry), which fail with the file calls' input/output error and write nothing outside; the
// library's answers as the bridge reads them, through a stand-in registered under its name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builtin_module.h"
#include "content/zip_archive_bridge.h"
#include "document/layers/layer_combine.h"
#include "tbx_file_sandbox.h"
#include "zarc32.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

void le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void le32(std::string& s, uint32_t v) {
  le16(s, v & 0xFFFF);
  le16(s, v >> 16);
}

// An archive of one stored entry, as another program might write it.
std::string one_entry_archive(const std::string& name, const std::string& data, uint32_t crc) {
  std::string local, central, end;
  le32(local, 0x04034b50);
  for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) le16(local, v);
  le32(local, crc);
  le32(local, static_cast<uint32_t>(data.size()));
  le32(local, static_cast<uint32_t>(data.size()));
  le16(local, static_cast<uint32_t>(name.size()));
  le16(local, 0);
  local += name + data;
  le32(central, 0x02014b50);
  for (uint32_t v : {20u, 20u, 0u, 0u, 0u, 0x21u}) le16(central, v);
  le32(central, crc);
  le32(central, static_cast<uint32_t>(data.size()));
  le32(central, static_cast<uint32_t>(data.size()));
  for (uint32_t v : {static_cast<uint32_t>(name.size()), 0u, 0u, 0u, 0u}) le16(central, v);
  le32(central, 0);
  le32(central, 0);
  central += name;
  le32(end, 0x06054b50);
  for (uint32_t v : {0u, 0u, 1u, 1u}) le16(end, v);
  le32(end, static_cast<uint32_t>(central.size()));
  le32(end, static_cast<uint32_t>(local.size()));
  le16(end, 0);
  return local + central + end;
}

// The archive format's CRC-32 (reflected, polynomial 0xEDB88320), bit by bit.
uint32_t crc_of(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

class WorkspaceArchives : public ::testing::Test {
 protected:
  void SetUp() override { root_ = tbxtest::test_folder("archives-"); }
  fs::path root_;
};

TEST_F(WorkspaceArchives, AFolderPackedAndUnpackedComesBackWithItsSubFolders) {
  const fs::path source = root_ / "Workspace";
  const std::string big(20000, 'b');
  write_all(source / "Workspace.xml", "<workspace/>");
  write_all(source / "Papers" / "Brisal Papers", big);
  write_all(source / "Papers" / "Empty", "");
  fs::create_directories(source / "Nothing Here");
  const std::string archive = (root_ / "Mine").string();
  ASSERT_EQ(zip_folder_to_archive(source.string().c_str(), archive.c_str(), "bwsp"), 0);
  ASSERT_TRUE(fs::exists(archive + ".bwsp"));
  // Compressible contents are kept compressed.
  EXPECT_LT(fs::file_size(archive + ".bwsp"), big.size());
  const fs::path target = root_ / "Unpacked";
  ASSERT_EQ(unzip_archive_to_folder(archive.c_str(), "bwsp", target.string().c_str()), 0);
  EXPECT_EQ(read_all(target / "Workspace.xml"), "<workspace/>");
  EXPECT_EQ(read_all(target / "Papers" / "Brisal Papers"), big);
  EXPECT_TRUE(fs::is_regular_file(target / "Papers" / "Empty"));
  EXPECT_TRUE(fs::is_directory(target / "Nothing Here"));
  // The same folder always gives the same bytes.
  ASSERT_EQ(zip_folder_to_archive(source.string().c_str(), (root_ / "Again").string().c_str(), "bwsp"), 0);
  EXPECT_EQ(read_all(archive + ".bwsp"), read_all(root_ / "Again.bwsp"));
}

// Paths are the program's own UTF-8: a workspace named with an accented letter, packed into an
// archive named the same, comes back under such a name.
TEST_F(WorkspaceArchives, AccentedFolderAndArchiveNamesArePackedAndUnpacked) {
  const fs::path source = root_ / "\xC3\x89tude";
  write_all(source / "Workspace.xml", "<workspace/>");
  const std::string archive = (root_ / "\xC3\x89tude").string() + " copy";
  ASSERT_EQ(zip_folder_to_archive(source.string().c_str(), archive.c_str(), "bws"), 0);
  ASSERT_TRUE(fs::exists(archive + ".bws"));
  const fs::path target = root_ / "\xC3\x89tude1";
  ASSERT_EQ(unzip_archive_to_folder(archive.c_str(), "bws", target.string().c_str()), 0);
  EXPECT_EQ(read_all(target / "Workspace.xml"), "<workspace/>");
}

TEST_F(WorkspaceArchives, TheArchivesPathIsItsNameWithTheExtensionWhenThereIsOne) {
  const fs::path source = root_ / "Small";
  write_all(source / "a.txt", "a");
  const std::string base = (root_ / "Plain").string();
  ASSERT_EQ(zip_folder_to_archive(source.string().c_str(), base.c_str(), nullptr), 0);
  EXPECT_TRUE(fs::exists(base));
  ASSERT_EQ(zip_folder_to_archive(source.string().c_str(), base.c_str(), ""), 0);
  EXPECT_TRUE(fs::exists(base + "."));
  ASSERT_EQ(unzip_archive_to_folder(base.c_str(), nullptr, (root_ / "Out").string().c_str()), 0);
  EXPECT_EQ(read_all(root_ / "Out" / "a.txt"), "a");
}

TEST_F(WorkspaceArchives, ArchivesThatMustNotBeUnpackedFailAndWriteNothingOutside) {
  const fs::path target = root_ / "Target" / "Inside";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string data = "payload";
  for (const Case& c : {Case{"not an archive", "plain text, no archive"},
                        Case{"an entry climbing out", one_entry_archive("../escaped.txt", data, crc_of(data))},
                        Case{"an absolute entry", one_entry_archive((root_ / "absolute.txt").string(), data, crc_of(data))},
                        Case{"a damaged entry", one_entry_archive("bad.txt", data, crc_of(data) ^ 1)}}) {
    SCOPED_TRACE(c.what);
    const std::string archive = (root_ / "Suspect.zip").string();
    write_all(archive, c.bytes);
    EXPECT_EQ(unzip_archive_to_folder((root_ / "Suspect").string().c_str(), "zip", target.string().c_str()), kArchiveFailed);
  }
  EXPECT_FALSE(fs::exists(root_ / "Target" / "escaped.txt"));
  EXPECT_FALSE(fs::exists(root_ / "absolute.txt"));
  EXPECT_FALSE(fs::exists(target / "bad.txt"));
  // A good archive of the same shape unpacks.
  write_all(root_ / "Good.zip", one_entry_archive("sub/good.txt", data, crc_of(data)));
  EXPECT_EQ(unzip_archive_to_folder((root_ / "Good").string().c_str(), "zip", target.string().c_str()), 0);
  EXPECT_EQ(read_all(target / "sub" / "good.txt"), data);
}

TEST_F(WorkspaceArchives, MissingFilesAndPathsTooLongFailAndTheBridgeHoldsNothingAfterwards) {
  ZipArchiveBridge bridge;
  EXPECT_FALSE(bridge.Unzip((root_ / "none.zip").string().c_str(), (root_ / "x").string().c_str()));
  EXPECT_EQ(bridge.module, nullptr);
  EXPECT_EQ(bridge.unzip, nullptr);
  EXPECT_FALSE(bridge.Zip((root_ / "no folder").string().c_str(), (root_ / "y.zip").string().c_str()));
  EXPECT_EQ(bridge.module, nullptr);
  // 257 characters leave no room for the pattern after the folder.
  const std::string long_folder(257, 'f');
  EXPECT_FALSE(bridge.Zip(long_folder.c_str(), (root_ / "z.zip").string().c_str()));
  EXPECT_FALSE(fs::exists(root_ / "z.zip"));
}

// A stand-in library registered under the library's name for one test: it answers as told and
// counts the calls of its halves' initialisations.
struct FakeLibrary {
  static inline int32_t result = 0, status = 0, inits = 0, runs = 0;
  static int32_t unzip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                            ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                            ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, int32_t*) {
    ++inits;
    return 0;
  }
  static int32_t zip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                          ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                          ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                          ZarcCallback, int32_t*) {
    ++inits;
    return 0;
  }
  static int32_t unzip(UnzipRequest* r) {
    ++runs;
    r->words[0] = status;
    return result;
  }
  static int32_t zip(ZipRequest* r) {
    ++runs;
    r->words[0] = status;
    return result;
  }
  explicit FakeLibrary(bool complete) {
    plat::BuiltinModule m{"zarc32.dll", {}, nullptr};
    m.exports.push_back({"unzip", 0, plat::to_farproc(&FakeLibrary::unzip)});
    m.exports.push_back({"unzip_init", 0, plat::to_farproc(&FakeLibrary::unzip_init)});
    m.exports.push_back({"zip_init", 0, plat::to_farproc(&FakeLibrary::zip_init)});
    if (complete) m.exports.push_back({"zip", 0, plat::to_farproc(&FakeLibrary::zip)});
    EXPECT_TRUE(plat::register_builtin_module(std::move(m)));
    result = status = inits = runs = 0;
  }
  ~FakeLibrary() { plat::unregister_builtin_module("zarc32.dll"); }
};

TEST_F(WorkspaceArchives, TheLibrarysAnswerAndStatusDecideAndEachOperationLoadsItAfresh) {
  FakeLibrary library(true);
  const std::string archive = (root_ / "a.zip").string(), folder = root_.string();
  struct Case {
    int32_t result, status;
    bool succeeds;
  };
  for (const Case c : {Case{0, 0, true}, Case{1, 0, true}, Case{-1, 0, true}, Case{2, 0, false}, Case{0, 7, false}}) {
    FakeLibrary::result = c.result;
    FakeLibrary::status = c.status;
    ZipArchiveBridge bridge;
    EXPECT_EQ(bridge.Unzip(archive.c_str(), folder.c_str()), c.succeeds) << c.result << " " << c.status;
    EXPECT_EQ(bridge.Zip(folder.c_str(), archive.c_str()), c.succeeds) << c.result << " " << c.status;
    EXPECT_EQ(bridge.module, nullptr);
  }
  // Both halves are initialised for every operation.
  EXPECT_EQ(FakeLibrary::runs, 10);
  EXPECT_EQ(FakeLibrary::inits, 20);
}

TEST_F(WorkspaceArchives, ALibraryWithoutAllFourEntriesIsLetGoAndNothingRuns) {
  FakeLibrary library(false);
  ZipArchiveBridge bridge;
  EXPECT_FALSE(bridge.Unzip((root_ / "a.zip").string().c_str(), root_.string().c_str()));
  EXPECT_EQ(bridge.module, nullptr);
  EXPECT_EQ(FakeLibrary::runs + FakeLibrary::inits, 0);
  EXPECT_EQ(unzip_archive_to_folder((root_ / "a").string().c_str(), "zip", root_.string().c_str()), kArchiveFailed);
}

}  // namespace
