/*
 * Runs the file, folder, iterator and volume classes against the real file system, inside a folder
 * made for each test. Write creates content without going through TQZFile, so the classes also
 * meet files they did not make. Objects returned by the Create functions are released with
 * Dispose, and an iterator fills a TQZFile that the test supplies. Steps within a test build on
 * what earlier steps left on disk, so their order matters.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>
#include <string>

#include "QZErrors.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "QZFileType.h"
#include "QZVolume.h"
#include "QZVolumeIterator.h"
#include "scratch_root.h"

namespace {

// Packs four characters with the first in the highest byte: "TEXT" gives 0x54455854. The casts
// through uint8_t keep a negative char from spreading its sign bits over the others, and the array
// type turns away literals of another length.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override { root = testkit::make_unique_folder("qzfile-"); }
  // Runs after a failed ASSERT too, so the folder goes with whatever the test had put in it.
  void TearDown() override {
    TQZFile* f = TQZFile::Create(TQZStringUTF8(root));
    f->DeleteRecursive();
    f->Dispose();
  }
  // The stream is a temporary, closed at the end of the statement, so the data can be read on the
  // next line. The parent folder must exist already: ofstream makes none, and the failure would go
  // unnoticed here.
  void Write(const std::string& rel, const std::string& data) {
    std::ofstream(root + "/" + rel, std::ios::binary) << data;
  }
  TQZStringUTF8 P(const std::string& rel) const { return TQZStringUTF8(root + "/" + rel); }

  std::string root;
};

TEST_F(TempFolder, ReadWriteAndEndOfFile) {
  TQZFile* f = TQZFile::Create(P("a.txt"));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Exists());
  EXPECT_EQ(f->OpenRead(), kQZErrNotFound);
  ASSERT_EQ(f->OpenWrite(), kQZNoErr);
  uint32_t n = 0;
  EXPECT_EQ(f->Write("hello world", 11, &n), kQZNoErr);
  EXPECT_EQ(n, 11u);
  // Cuts "hello world" to "hello" while the file is open; GetLength then works on the closed file.
  EXPECT_EQ(f->SetLength(5), kQZNoErr);
  f->Close();
  EXPECT_EQ(f->GetLength(), 5);
  ASSERT_EQ(f->OpenRead(), kQZNoErr);
  char buf[16] = {};
  // Takes "hel" and leaves two bytes. The next read asks for ten and returns the end-of-file code
  // together with "lo", so a caller has to use n before treating that code as a failure.
  EXPECT_EQ(f->Read(buf, 3, &n), kQZNoErr);
  EXPECT_EQ(f->Read(buf + 3, 10, &n), kQZErrEndOfFile);  // what was left still comes
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(buf, "hello");
  EXPECT_NE(f->Write("x", 1, &n), kQZNoErr);  // opened for reading only
  f->Close();
  EXPECT_EQ(f->Read(buf, 1, &n), kQZErrNotOpen);
  // OpenWrite made the missing file by itself, whereas CreateFile refuses one that is already
  // there.
  EXPECT_EQ(f->CreateFile(), kQZErrExists);
  EXPECT_EQ(f->Delete(), kQZNoErr);
  EXPECT_FALSE(f->Exists());
  f->Dispose();
}

TEST_F(TempFolder, NamesAndPathParts) {
  TQZFile* f = nullptr;
  // This form makes an object without a path, which SetPath or an iterator fills in later.
  ASSERT_EQ(TQZFile::Create(&f, 0, 0), kQZNoErr);
  f->SetPath(TQZStringUTF8("/data/Brushes/Oils.v2.brush"));
  EXPECT_EQ(std::string(f->GetName()), "Oils.v2.brush");
  // Only the last dot separates the extension, and the leading dot of ".hidden" below does not
  // count as one.
  EXPECT_EQ(std::string(f->GetNameWithoutExtension()), "Oils.v2");
  EXPECT_EQ(std::string(f->GetExtension()), "brush");
  f->SetPath(TQZStringUTF8("/data/.hidden"));
  EXPECT_EQ(std::string(f->GetExtension()), "");
  EXPECT_EQ(std::string(TQZFile::JustPathFromPathName(TQZStringUTF8("/a/b/c.txt"))), "/a/b/");
  EXPECT_EQ(std::string(TQZFile::JustPathFromPathName(TQZStringUTF8("c.txt"))), "");
  // The two separators trade places: each slash becomes a colon, the colon inside the name becomes
  // a slash, and the leading slash is dropped.
  EXPECT_EQ(std::string(TQZFile::ConvertPOSIXtoHFS(TQZStringUTF8("/home/me/a:b.txt"))), "home:me:a/b.txt");
  TQZStringUTF8 app;
  ASSERT_EQ(TQZFile::GetAppPath(app, false), kQZNoErr);
  // Ties the test to the name of its executable; renaming the test program makes it fail.
  EXPECT_NE(std::string(app).find("QZCore_tests"), std::string::npos);
  TQZFile* bad = nullptr;
  EXPECT_EQ(TQZFile::Create(&bad, 1, 0), kQZErrParam);
  f->Dispose();
}

TEST_F(TempFolder, FoldersCopyAndRecursiveDelete) {
  // CreateFolder makes the missing parents as well, which the two Write calls below depend on.
  TQZFile* folder = TQZFile::Create(P("one/two/three"));
  EXPECT_EQ(folder->CreateFolder(), kQZNoErr);
  EXPECT_TRUE(folder->IsFolder());
  Write("one/two/three/x.dat", "xyz");
  Write("one/top.dat", "t");
  TQZFile* one = TQZFile::Create(P("one"));
  EXPECT_EQ(one->Delete(), kQZErrNotEmpty);
  // A copy placed inside its own source could keep finding its own output, so the call is refused.
  EXPECT_EQ(one->CopyFolderTo(P("one/inside")), kQZErrParam);  // into itself
  ASSERT_EQ(one->CopyFolderTo(P("copy")), kQZNoErr);
  EXPECT_EQ(one->CopyFolderTo(P("copy")), kQZErrExists);
  TQZFile* copied = TQZFile::Create(P("copy/two/three/x.dat"));
  // Three bytes, "xyz", at the deepest level show that the copy went all the way down.
  EXPECT_EQ(copied->GetLength(), 3);
  EXPECT_EQ(one->DeleteRecursive(), kQZNoErr);
  EXPECT_FALSE(one->Exists());
  EXPECT_TRUE(copied->Exists());
  for (TQZFile* f : {folder, one, copied}) f->Dispose();
}

TEST_F(TempFolder, IterationFiltersAndRecursion) {
  Write("a.rif", "1");
  Write("b.RIF", "2");
  Write("c.txt", "3");
  // Has no extension, so a filter can find it only by the type stored with SetFileInfo below.
  Write("typed", "4");
  TQZFile* sub = TQZFile::Create(P("sub"));
  sub->CreateFolder();
  Write("sub/d.rif", "5");
  TQZFile* typed = TQZFile::Create(P("typed"));
  TQZFileInfo info;
  info.type = fourcc("ARPI");
  info.creator = fourcc("QQZZ");
  ASSERT_EQ(typed->SetFileInfo(info), kQZNoErr);
  TQZFileInfo back;
  ASSERT_EQ(typed->GetFileInfo(&back), kQZNoErr);
  EXPECT_EQ(back.type, fourcc("ARPI"));
  EXPECT_EQ(back.creator, fourcc("QQZZ"));

  // Collects paths relative to root, with a slash after folders. It checks the iterator with
  // EXPECT_NE because ASSERT_NE returns without a value and would not compile in a lambda that
  // returns a set.
  auto collect = [&](const TQZFileType* filter, bool recursive) {
    std::set<std::string> names;
    TQZFileIterator* it = TQZFileIterator::Create(TQZStringUTF8(root), filter, recursive);
    EXPECT_NE(it, nullptr);
    TQZFile* f = nullptr;
    TQZFile::Create(&f, 0, 0);
    for (bool ok = it->First(f); ok && it->More(); ok = it->Next(f)) {
      std::string full = f->GetFullPath();
      names.insert(full.substr(root.size() + 1) + (f->IsFolder() ? "/" : ""));
    }
    EXPECT_FALSE(it->More());
    f->Dispose();
    it->Dispose();
    return names;
  };
  EXPECT_EQ(collect(nullptr, false), (std::set<std::string>{"a.rif", "b.RIF", "c.txt", "typed", "sub/"}));
  TQZFileType riff(fourcc("ARPI"), {fourcc("ARPI"), fourcc("ARTF")}, {"rif", "art"});
  // A file matches by extension, whatever its letter case, or by stored type. The folder "sub" is
  // left out by the filter, yet the recursive walk below still enters it.
  EXPECT_EQ(collect(&riff, false), (std::set<std::string>{"a.rif", "b.RIF", "typed"}));
  EXPECT_EQ(collect(&riff, true), (std::set<std::string>{"a.rif", "b.RIF", "typed", "sub/d.rif"}));

  TQZFileTypeList list;
  list.Add(TQZFileType(fourcc("TEXT"), {fourcc("TEXT")}, {"txt"}));
  list.Add(riff);
  TQZFile* c = TQZFile::Create(P("c.txt"));
  ASSERT_NE(list.FindQZFileType(*c), nullptr);
  EXPECT_EQ(list.FindQZFileType(*c)->Identifier(), fourcc("TEXT"));
  EXPECT_EQ(list.FindQZFileType(*typed)->Identifier(), fourcc("ARPI"));
  EXPECT_EQ(TQZFileIterator::Create(P("c.txt"), nullptr, false), nullptr);  // not a folder
  for (TQZFile* f : {sub, typed, c}) f->Dispose();
}

TEST_F(TempFolder, AFolderIsListedInNameOrderWithLetterCaseFolded) {
  // Created out of order on purpose. "_x" tells the direction of folding: "_" is 0x5F, above "C"
  // (0x43) but below "a" (0x61), so folding to lower case would list it first.
  for (const char* name : {"b.xml", "A.XML", "a.xml", "c", "B2", "_x"}) {
    TQZFile* f = TQZFile::Create(P(name));
    ASSERT_EQ(f->CreateFile(), kQZNoErr);
    f->Dispose();
  }
  TQZFileIterator* it = TQZFileIterator::Create(TQZStringUTF8(root), nullptr, false);
  ASSERT_NE(it, nullptr);
  TQZFile* f = nullptr;
  TQZFile::Create(&f, 0, 0);
  std::vector<std::string> names;
  for (bool ok = it->First(f); ok && it->More(); ok = it->Next(f))
    names.push_back(f->GetFullPath().Bytes().substr(root.size() + 1));
  f->Dispose();
  it->Dispose();
  // Case-only differences in byte order; "_" sorts after the upper-case letters.
  EXPECT_EQ(names, (std::vector<std::string>{"A.XML", "a.xml", "b.xml", "B2", "c", "_x"}));
}

TEST_F(TempFolder, VolumeReportsSpace) {
  TQZVolume* v = TQZVolume::Create(TQZStringUTF8(root));
  ASSERT_NE(v, nullptr);
  uint64_t writable = 0, free = 0;
  ASSERT_EQ(v->GetSpace(&writable, &free), kQZNoErr);
  EXPECT_GT(free, 0u);
  // The free count can include blocks the file system reserves for privileged users, which the
  // writable count leaves out.
  EXPECT_LE(writable, free);
  EXPECT_FALSE(v->IsLocked());
  TQZFile* f = TQZFile::Create(P("not-yet/file"));
  // Neither the file nor its folder exists, and the free space is still found.
  EXPECT_GT(f->GetFreeBytes(), 0u);
  f->Dispose();
  v->Dispose();
  EXPECT_EQ(TQZVolume::Create(TQZStringUTF8("/no/such/volume")), nullptr);
}

TEST_F(TempFolder, VolumeIteratorListsRealFileSystems) {
  // A table of our own: two real mounts (one escaped, one twice), a pseudo file system, a
  // remote one and one that does not exist.
  std::string with_blank = root + "/my disk";
  TQZFile* f = TQZFile::Create(TQZStringUTF8(with_blank));
  f->CreateFolder();
  f->Dispose();
  Write("mounts", "/dev/vda / ext4 rw 0 0\n"
                  "proc /proc proc rw 0 0\n"
                  "server:/x " + root + " nfs4 rw 0 0\n"
                  "/dev/vdb " + root + "/my\\040disk ext4 rw 0 0\n"
                  "/dev/vda / ext4 rw 0 0\n"
                  "/dev/vdc /no/such/mount ext4 rw 0 0\n");
  TQZVolumeIterator* it = TQZVolumeIterator::CreateFromTable((root + "/mounts").c_str());
  ASSERT_NE(it, nullptr);
  std::vector<TQZVolumeInfo> got;
  TQZVolumeInfo v;
  for (bool ok = it->First(&v); ok && it->More(); ok = it->Next(&v)) got.push_back(v);
  EXPECT_FALSE(it->More());
  it->Dispose();
  // Six lines come down to three: proc goes by its type, the second "/" as a duplicate, and
  // /no/such/mount because statvfs fails on it.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(std::string(got[0].name), "/");
  EXPECT_EQ(std::string(got[1].name), root);
  // Remoteness is read from the type column alone; the folder itself is an ordinary local one.
  EXPECT_TRUE(got[1].remote);
  EXPECT_EQ(std::string(got[2].name), with_blank);
  EXPECT_FALSE(got[2].remote);
  EXPECT_GT(got[2].freeBytes, 0u);
  EXPECT_EQ(TQZVolumeIterator::CreateFromTable("/no/such/table"), nullptr);
}

}  // namespace
