/*
 * Covers three parts of program start-up and its host: the file type table with its localised
 * descriptions, the clipboard bridge, and the search for an instance already running. The table
 * and the descriptions are tied by position, as an entry's index selects its string. The clipboard
 * cases rely on the fixture holding the clipboard open and empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/frame/host_globals.h"
#include "app/frame/winmain.h"
#include "desktop.h"
#include "fourcc.h"
#include "kernel_files.h"
#include "kernel_memory.h"
#include "tbx_memory.h"
#include "tbx_scrap.h"
#include "win32_module.h"

namespace {

// Positions are checked as well as contents, because description strings are found by index:
// moving an entry would give it another type's name.
TEST(FileTypes, TheTableHoldsItsTypesInOrderClosedByZero) {
  TbxFileTypeEntry* t = file_type_table();
  EXPECT_EQ(t[0].type, plat::fourcc("RIFF"));
  EXPECT_STREQ(t[0].alternativeName, "RIFF");
  EXPECT_EQ(t[5].type, plat::fourcc("TPIC"));
  EXPECT_STREQ(t[5].extension, "TGA");
  EXPECT_EQ(t[51].type, plat::fourcc("XKD "));
  EXPECT_STREQ(t[51].extension, "XKDIMAGE");
  EXPECT_EQ(t[54].type, plat::fourcc("SKTP"));
  // The files that only their own dialogs read and write: the dialogs list them by these.
  EXPECT_EQ(t[55].type, plat::fourcc("CBKS"));
  EXPECT_STREQ(t[55].extension, "BKS");
  EXPECT_EQ(t[56].type, plat::fourcc("JCST"));
  EXPECT_STREQ(t[56].extension, "TXT");
  // The zero type ends the table, and loops over it stop there.
  EXPECT_EQ(t[kFileTypeCount].type, 0u);
}

// The open and save dialogs name a type by its description: the mixer's two files are named as
// what they hold, the pad's not as a script.
TEST(FileTypes, TheMixersFilesAreDescribedAsWhatTheyHold) {
  char exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string intl(exe, n);
  // Keeps the folder of the executable with its slash. With no slash found, rfind gives npos, npos
  // + 1 is 0, and the path becomes relative.
  intl = intl.substr(0, intl.rfind('/') + 1) + "Resources/EN/BrisalIntl.dll";
  HMODULE localisation = LoadLibraryA(intl.c_str());
  ASSERT_NE(localisation, nullptr) << intl;
  const TbxFileTypeEntry* t = file_type_table();
  // An array of five takes exactly four characters and the closing zero, so a code of another
  // length does not compile.
  auto description = [&](const char (&type)[5]) {
    for (int i = 0; t[i].type != 0; ++i)
      if (t[i].type == plat::fourcc(type)) {
        char text[64] = {};
        // Ids go up in steps of two: entry 55 uses base + 110. The buffer starts zeroed, so a
        // string that cannot be loaded compares as empty text.
        LoadStringA(localisation, kFileTypeDescriptionBase + 2 * i, text, sizeof text);
        return std::string(text);
      }
    return std::string("(no such type)");
  };
  EXPECT_EQ(description("SCRT"), "Mixer pad");
  EXPECT_EQ(description("CBKS"), "Shortcut set");
  EXPECT_EQ(description("MSWT"), "Mixer swatches");
}

class ClipboardBridge : public ::testing::Test {
 protected:
  // Emptying needs the clipboard open, and it stays open until TearDown, so the bridge works on it
  // in that state.
  void SetUp() override { OpenClipboard(nullptr); EmptyClipboard(); }
  void TearDown() override { CloseClipboard(); }
  plat::test::Desktop desktop;
};

TEST_F(ClipboardBridge, PutTextComesBackWithItsLength) {
  const char text[] = "hello";
  int32_t length = 5;
  EXPECT_EQ(clipboard_bridge(1, 0, nullptr, nullptr, kTbxScrapText, const_cast<char*>(text), &length), 1);
  int32_t got = 0;
  // With neither handle nor buffer the call reports only the length, 5, which leaves out the
  // closing zero.
  EXPECT_EQ(clipboard_bridge(0, 1, nullptr, nullptr, kTbxScrapText, nullptr, &got), 1);
  EXPECT_EQ(got, 5);
  TbxHandle h = tbx_alloc_handle(16);
  EXPECT_EQ(clipboard_bridge(0, 1, nullptr, h, kTbxScrapText, nullptr, &got), 1);
  // The handle is dereferenced after the call, since filling it may move its block. The comparison
  // also needs a zero after the five characters.
  EXPECT_STREQ(*h, "hello");
  tbx_free_handle(h);
}

TEST_F(ClipboardBridge, MissingDataAndUnknownOperationsAnswerNothing) {
  int32_t length = 0;
  EXPECT_EQ(clipboard_bridge(0, 8, nullptr, nullptr, fourcc("PICT"), nullptr, &length), 0);
  // On a missing type the length carries the error code, so it is a size only when the answer is
  // 1.
  EXPECT_EQ(length, kTbxNoTypeErr);
  EXPECT_EQ(clipboard_bridge(2, 8, nullptr, nullptr, 0, nullptr, &length), 0);
  EXPECT_EQ(clipboard_bridge(1, 0, nullptr, nullptr, fourcc("snd "), nullptr, &length), 0);
  EXPECT_EQ(clipboard_bridge(7, 0, nullptr, nullptr, 0, nullptr, &length), 0);
}

TEST(SingleInstance, NoRunningInstanceMeansNoForwarding) {
  // A new desktop holds no window of another instance.
  plat::test::Desktop desktop;
  EXPECT_FALSE(forward_to_running_instance("picture.rif"));
}

}  // namespace
