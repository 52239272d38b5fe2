#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "app/frame/winmain.h"
#include "composite_methods.h"
#include "desktop.h"
#include "document/layers/composited_rows.h"
#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"
#include "program_alerts.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/clipboard/clipboard_text.h"
#include "tbx_memory.h"
#include "selection/edit_command_sources.h"
#include "selection/private_clipboard.h"
#include "selection_fixture.h"
#include "tbx_file_sandbox.h"
#include "tbx_scrap.h"
#include "TbxInitRecord.h"
#include "user_answers.h"

namespace {

using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;
namespace names = Vantyr::Brisal::Framework;

struct Counting : IDataListener {
  void DataChanged(IDataSource*) override { ++heard; }
  int heard = 0;
};

// The program's clipboard bridge over the headless desktop's clipboard.
class PrivateClipboard : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    record_ = TbxInitRecord{};
    record_.clipboardBridge = clipboard_bridge;
    tbxtest::install_hand_over(&record_);
    plat::message_box_answers().clear();
  }
  void TearDown() override {
    set_private_clipboard(nullptr);
    SelectionTest::TearDown();
  }
  plat::test::Desktop desktop;
  // The layer goes on using the record after the test, so it outlives the fixture.
  static inline TbxInitRecord record_;
};

TEST_F(PrivateClipboard, TheLayerGoesOutAsAPictureAndComesBackOpaque) {
  layer* copied = create_layer(2, 3, 0x80102030);
  const uint32_t corner = 0x00AABBCC;
  copied->plane_database(plane_colour)->pb_put(1, 2, 1, &corner);
  set_private_clipboard(copied);
  EXPECT_EQ(clipboard_export_pending, 1);
  export_clipboard_to_system();
  EXPECT_EQ(clipboard_export_pending, 0);
  EXPECT_EQ(system_clipboard_count, tbx_scrap_info()->scrapCount);
  EXPECT_GT(tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr), 10 + 40 + 6 * 4 - 1);
  // Another program's change brings the picture back as a new clipboard layer.
  --system_clipboard_count;
  import_system_clipboard();
  layer* back = private_clipboard_layer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(pixel(back, 2, 1), 0x00AABBCCu);
  // The half-transparent pixels went out over the paper, and come back opaque.
  EXPECT_EQ(pixel(back, 0, 0) >> 24, 0u);
  EXPECT_EQ(clipboard_export_pending, 0);
}

// A dissolving layer on the clipboard goes out over the paper with the pattern it shows in the
// document, whose pixels it was copied from.
TEST_F(PrivateClipboard, ADissolvingLayerGoesOutWithThePatternItShowsInTheDocument) {
  constexpr uint32_t kGreen = 0x0000FF00, kPaper = 0x00FFFFFF;
  layer* copied = add_layer(70, 12, 37, 23, kGreen);
  copied->composite_method = kCompositeDissolve;
  copied->attributes.mask_enabled = 1;
  copied->attributes.opacity = 0x8000;
  std::vector<uint32_t> shown(static_cast<size_t>(copied->width));
  int rows = 0, dissolved = 0;
  ASSERT_TRUE(combine_layer_over_paper(copied, kPaper, [&](int16_t y, const uint32_t* combined, const uint32_t*) {
    get_composited_row(c, static_cast<int16_t>(copied->origin_v + y), copied->origin_h, copied->width, shown.data(), 0,
                       0, 0);
    ++rows;
    for (int16_t x = 0; x < copied->width; ++x) {
      const bool out = (combined[x] & 0x00FFFFFF) == kGreen, in = (shown[static_cast<size_t>(x)] & 0x00FFFFFF) == kGreen;
      EXPECT_EQ(out, in) << x << ", " << y;
      dissolved += out;
    }
  }));
  EXPECT_EQ(rows, 12);
  EXPECT_GT(dissolved, 70 * 12 / 4);
  EXPECT_LT(dissolved, 70 * 12 * 3 / 4);
}

TEST_F(PrivateClipboard, ALargeLayerIsHandedOverOnlyWhenTheUserAgrees) {
  set_private_clipboard(create_layer(400, 400, 0x00FFFFFF));  // 640000 bytes
  tbx_clear_scrap();
  tbx_end_clipboard_access();
  plat::message_box_answers().push(IDNO);
  export_clipboard_to_system();
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_LE(tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr), 0);
  EXPECT_EQ(clipboard_export_pending, 0);  // not asked again at the next switch
  set_private_clipboard(create_layer(362, 362, 0x00FFFFFF));  // 524176 bytes: no question
  export_clipboard_to_system();
  EXPECT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_GT(tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr), 0);
}

TEST_F(PrivateClipboard, TheEditCommandsFollowTheSelectionAndTheClipboard) {
  EXPECT_EQ(names::find_data_source<bool>(names::kEnablePasteSource), &enable_paste_source());
  Counting copy_heard;
  enable_copy_source().AddListener(&copy_heard, false);
  update_edit_command_sources();
  EXPECT_FALSE(enable_copy_source().GetValue());
  const int before = copy_heard.heard;
  c->selection_active = 1;
  c->has_sel_rect = 1;
  refresh_edit_command_sources();
  EXPECT_TRUE(enable_copy_source().GetValue());
  EXPECT_TRUE(enable_cut_source().GetValue());
  EXPECT_EQ(copy_heard.heard, before + 1);
  refresh_edit_command_sources();  // nothing changed: nobody hears it
  EXPECT_EQ(copy_heard.heard, before + 1);
  set_private_clipboard(create_layer(2, 2, 0));
  refresh_edit_command_sources();
  EXPECT_TRUE(enable_paste_source().GetValue());
  current_canvas = nullptr;  // no document: nothing to paste into
  refresh_edit_command_sources();
  EXPECT_FALSE(enable_paste_source().GetValue());
  current_canvas = c;
  enable_copy_source().RemoveListener(&copy_heard);
}

// A device-independent bitmap as another program might put one up: its header says w x h
// pixels of the depth and compression, and `bytes` pixel bytes follow.
std::vector<uint8_t> foreign_dib(int32_t w, int32_t h, uint16_t depth, uint32_t compression, size_t bytes) {
  std::vector<uint8_t> dib(40 + bytes, 0x55);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(w), 4);
  put(8, static_cast<uint32_t>(h), 4);
  put(12, 1, 2);
  put(14, depth, 2);
  put(16, compression, 4);
  return dib;
}

void put_on_system_clipboard(const std::vector<uint8_t>& dib) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  std::memcpy(GlobalLock(block), dib.data(), dib.size());
  GlobalUnlock(block);
  SetClipboardData(CF_DIB, block);
  CloseClipboard();
}

TEST_F(PrivateClipboard, APictureThatCannotBeTakenInLeavesTheClipboardEmptyAndThePasteSaysSo) {
  struct Case {
    const char* what;
    std::vector<uint8_t> dib;
  };
  const Case cases[] = {
      {"huge", foreign_dib(9000, 9000, 32, 0, 16)},
      {"truncated", foreign_dib(20, 20, 32, 0, 20 * 19 * 4)},
      {"palette", foreign_dib(4, 4, 8, 0, 16)},
      {"compressed", foreign_dib(4, 4, 24, 4, 64)},
  };
  for (const Case& k : cases) {
    set_private_clipboard(create_layer(2, 2, 0));
    put_on_system_clipboard(k.dib);
    system_clipboard_count = static_cast<int16_t>(tbx_scrap_info()->scrapCount - 1);  // another program's change
    update_edit_command_sources();
    EXPECT_EQ(private_clipboard_layer(), nullptr) << k.what;
    EXPECT_EQ(clipboard_import_refused, 1) << k.what;
    EXPECT_TRUE(enable_paste_source().GetValue()) << k.what;  // pasting says why it cannot
    testkit::ProgramAlerts alerts({1});
    EXPECT_FALSE(paste_into_new_picture()) << k.what;
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kAlertClipboardImport}) << k.what;
  }
  // A picture it can read is taken in again.
  std::vector<uint8_t> fine = foreign_dib(3, 2, 24, 0, 2 * 12);
  put_on_system_clipboard(fine);
  system_clipboard_count = static_cast<int16_t>(tbx_scrap_info()->scrapCount - 1);
  update_edit_command_sources();
  ASSERT_NE(private_clipboard_layer(), nullptr);
  EXPECT_EQ(clipboard_import_refused, 0);
  EXPECT_EQ(pixel(private_clipboard_layer(), 2, 1), 0x00555555u);
}

}  // namespace

namespace {

// Text through the system clipboard: what is put comes back with its terminating 0, the length
// the Edit menu asks for is the text's, and while an export asks its size question nothing is
// put there.
TEST_F(PrivateClipboard, TextGoesOnTheSystemClipboardAndComesBackWithItsLength) {
  EXPECT_TRUE(put_text_on_system_clipboard("Some words"));
  EXPECT_EQ(system_clipboard_text_length(), 10);
  TbxHandle text = get_text_from_system_clipboard();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(*text, "Some words");
  tbx_free_handle(text);
  clipboard_export_busy = 1;
  EXPECT_FALSE(put_text_on_system_clipboard("Other words"));
  clipboard_export_busy = 0;
  text = get_text_from_system_clipboard();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(*text, "Some words");
  tbx_free_handle(text);
  tbx_clear_scrap();
  tbx_end_clipboard_access();
  EXPECT_EQ(system_clipboard_text_length(), 0);
  EXPECT_EQ(get_text_from_system_clipboard(), nullptr);
}

}  // namespace

namespace {

// Text cut or copied after a layer was copied is the clipboard's newest content: leaving the
// program must not hand the older layer over it.
TEST_F(PrivateClipboard, TextPutAfterACopiedLayerStaysWhenTheProgramIsLeft) {
  set_private_clipboard(create_layer(2, 2, 0));
  ASSERT_EQ(clipboard_export_pending, 1);
  EXPECT_TRUE(put_text_on_system_clipboard("Cut words"));
  EXPECT_EQ(clipboard_export_pending, 0);
  TbxHandle text = get_text_from_system_clipboard();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(*text, "Cut words");
  tbx_free_handle(text);
}

}  // namespace

namespace {

// Starting a copy empties the system clipboard; the program must not go on holding it open, or
// the empty clipboard is never handed to the system and a later put finds it held.
TEST_F(PrivateClipboard, StartingACopyLeavesTheSystemClipboardClosed) {
  ASSERT_TRUE(put_text_on_system_clipboard("Older words"));
  set_mask(c, ShortRect{5, 5, 15, 25}, 0);
  c->selection_active = 1;
  c->has_sel_rect = 1;
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0, has_selection = 0;
  ASSERT_TRUE(begin_clipboard_copy(c, &rectangular, &has_layer, &channel_flag, &whole_area, &has_selection));
  // Another thread stands for any other taker: it can open the clipboard only when it is free.
  bool taken = false;
  std::thread other([&] {
    taken = OpenClipboard(nullptr);
    if (taken) CloseClipboard();
  });
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(system_clipboard_text_length(), 0);
}

}  // namespace
