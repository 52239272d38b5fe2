/*
 * Checks the scrap calls against the test clipboard of the dialog fixture: text and pictures go in
 * and come out through handles, and a counter records each change. Puts follow a clear and finish
 * with tbx_end_clipboard_access. One test swaps the hand-over record for an empty one to see the
 * calls fail.
 */
#include <string>

#include <gtest/gtest.h>

#include "tbx_dialog_fixture.h"
#include "tbx_memory.h"
#include "tbx_scrap.h"

namespace {

using ScrapTest = TbxDialogTest;

TEST_F(ScrapTest, PutGoesThroughTheBridgeAndCountsTheChange) {
  int16_t before = tbx_scrap_info()->scrapCount;
  // Clear and put together count as one change and reach the clipboard as one operation.
  EXPECT_EQ(tbx_clear_scrap(), 0);
  EXPECT_EQ(tbx_put_scrap(5, kTbxScrapText, "hello"), 0);
  tbx_end_clipboard_access();
  EXPECT_EQ(tbxtest::clipboard().data[kTbxScrapText], "hello");
  EXPECT_EQ(tbxtest::clipboard().operations, (std::vector<int>{1}));
  EXPECT_EQ(tbx_scrap_info()->scrapCount, before + 1);
  EXPECT_EQ(tbx_put_scrap(3, fourcc("styl"), "abc"), kTbxNoTypeErr);
  EXPECT_EQ(tbx_put_scrap(4, kTbxScrapPicture, "abcd"), kTbxParamErr);  // shorter than its header
  tbx_end_clipboard_access();
}

TEST_F(ScrapTest, GetReportsTheLengthAndCopiesIntoAHandle) {
  tbxtest::clipboard().data[kTbxScrapText] = "pasted";
  int32_t offset = -1;
  // A null handle asks for the length only; 6 leaves out the NUL.
  EXPECT_EQ(tbx_get_scrap(nullptr, kTbxScrapText, &offset), 6);
  EXPECT_EQ(offset, 0);
  TbxHandle h = tbx_alloc_handle(0);  // grown for the text and its NUL
  EXPECT_EQ(tbx_get_scrap(h, kTbxScrapText, nullptr), 6);
  // Reads up to the NUL, so it also proves that one was added.
  EXPECT_EQ(std::string(*h), "pasted");
  tbx_free_handle(h);
  EXPECT_EQ(tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr), kTbxNoTypeErr);
  std::string picture(30, 'p');
  tbxtest::clipboard().data[kTbxScrapPicture] = picture;
  h = tbx_alloc_handle(0);
  tbx_prepare_scrap_read();
  EXPECT_EQ(tbx_get_scrap(h, kTbxScrapPicture, nullptr), 30);
  // A picture is binary, so its length is given.
  EXPECT_EQ(std::string(*h, 30), picture);
  tbx_free_handle(h);
}

TEST_F(ScrapTest, WithoutABridgeNothingIsThere) {
  static TbxInitRecord bare;
  tbxtest::install_hand_over(&bare);
  EXPECT_EQ(tbx_clear_scrap(), -1);
  EXPECT_EQ(tbx_put_scrap(1, kTbxScrapText, "x"), kTbxParamErr);
  EXPECT_EQ(tbx_get_scrap(nullptr, kTbxScrapText, nullptr), kTbxNoTypeErr);
}

TEST_F(ScrapTest, TheChangeCountLivesInTheProgramsClipboardRecord) {
  TbxScrapRecord record;
  // Set before the sync, so that the count goes to this record.
  tbxtest::test_globals().scrap = &record;
  tbx_sync_clipboard();
  EXPECT_EQ(tbx_scrap_info(), &record);
  int16_t count = record.scrapCount;
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tbx_clear_scrap(), 0);
  tbx_end_clipboard_access();
  EXPECT_EQ(tbx_scrap_info()->scrapCount, count + 1);
  // Another program's copy counts as a change too.
  desktop.external_clipboard({{1u, std::vector<uint8_t>{'h', 'i', 0}}});
  desktop.run_until_idle();
  EXPECT_EQ(tbx_scrap_info()->scrapCount, count + 2);
  // Asked twice, since reading must not count as a change.
  EXPECT_EQ(tbx_scrap_info()->scrapCount, count + 2);
  TbxHandle picture = tbx_alloc_handle(40);
  tbx_adopt_clipboard_picture(picture);
  EXPECT_EQ(record.scrapHandle, picture);
  EXPECT_EQ(record.scrapSize, 40);
  // The record is local, so the global must let go of it before the test returns.
  tbxtest::test_globals().scrap = nullptr;
  tbx_free_handle(picture);
}

}  // namespace
