// The dialog preview base: a small picture centred in its item, a large one shown about its
// centre and dragged within its edges, and the temporary files of written previews.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop.h"
#include "document/tree/picture.h"
#include "input_script.h"
#include "prefs/preview/preview_ctrl.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

using plat::test::Button;
using plat::test::ms;

// Keeps every part it was asked to copy.
class RecordingPreview final : public CPreviewCtrl {
 public:
  struct Part {
    ShortRect source, destination;
    bool into_dialog;
  };
  std::vector<Part> parts;
  TbxDialogPtr dialog = nullptr;

 protected:
  void DrawPicturePart(TbxBitMap* to, const ShortRect& source, const ShortRect& destination) override {
    const bool into_dialog = dialog && to == reinterpret_cast<TbxBitMap*>(*dialog->port.portPixMap);
    parts.push_back(Part{source, destination, into_dialog});
  }
};

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A dialog at screen (100, 100) whose item 1 is 40 wide and 20 high at (10, 10).
class PreviewCtrl : public testing::Test {
 protected:
  void SetUp() override {
    dialog_ = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                               reinterpret_cast<const unsigned char*>("\x01P"), false, 0, nullptr, 0, kTbxInFront, 0);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_EQ(tbx::append_item(dialog_, kTbxUserItem, kItem, nullptr), 1);
    tbx_show_window(dialog_);
    preview_.dialog = dialog_;
    preview_.SetDialogItem(dialog_, 1);
  }
  void TearDown() override {
    tbx_set_current_port(nullptr);
    tbx_free_dialog(dialog_);
  }
  void show(int16_t width, int16_t height) {
    shown_.width = width;
    shown_.height = height;
    preview_.SetPicture(&shown_);
  }
  static constexpr ShortRect kItem{10, 10, 30, 50};
  plat::test::Desktop desktop;
  TbxDialogPtr dialog_ = nullptr;
  picture shown_;
  RecordingPreview preview_;
};

TEST_F(PreviewCtrl, ASmallPictureIsCentredWholeAndCannotBeDragged) {
  show(20, 10);
  EXPECT_FALSE(preview_.CanScroll());
  preview_.Draw();
  ASSERT_EQ(preview_.parts.size(), 1u);
  EXPECT_TRUE(preview_.parts[0].into_dialog);
  EXPECT_TRUE(same(preview_.parts[0].source, ShortRect{0, 0, 10, 20}));
  EXPECT_TRUE(same(preview_.parts[0].destination, ShortRect{15, 20, 25, 40}));
  TbxEventRecord down;
  down.what = kTbxMouseDown;
  down.where = ShortPoint{120, 130};
  EXPECT_FALSE(preview_.TrackMouse(&down));
}

TEST_F(PreviewCtrl, APictureAsWideAsTheItemCanBeDragged) {
  show(40, 5);  // not narrower than the item
  EXPECT_TRUE(preview_.CanScroll());
}

TEST_F(PreviewCtrl, ALargePictureShowsItsMiddleAndADragStopsAtItsEdges) {
  show(100, 60);
  ASSERT_TRUE(preview_.CanScroll());
  EXPECT_EQ(preview_.CentreH(), 20);
  EXPECT_EQ(preview_.CentreV(), 10);
  preview_.Draw();
  ASSERT_EQ(preview_.parts.size(), 1u);
  EXPECT_TRUE(same(preview_.parts[0].source, ShortRect{20, 30, 40, 70}));
  EXPECT_TRUE(same(preview_.parts[0].destination, kItem));

  // A press outside the item is not the preview's.
  TbxEventRecord outside;
  outside.what = kTbxMouseDown;
  outside.where = ShortPoint{150, 250};
  EXPECT_FALSE(preview_.TrackMouse(&outside));

  // Right and down by far more than the picture allows: the centre stops at half the picture.
  desktop.input().at(ms(5)).move_to(POINT{130, 120}).press(Button::Left).drag_by(POINT{5, 0}, 1, ms(10))
      .drag_by(POINT{200, 300}, 2, ms(10)).after(ms(60)).release(Button::Left);
  TbxEventRecord down;
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  EXPECT_TRUE(preview_.TrackMouse(&down));
  EXPECT_EQ(preview_.CentreH(), 50);
  EXPECT_EQ(preview_.CentreV(), 30);
  ASSERT_GE(preview_.parts.size(), 2u);
  EXPECT_TRUE(same(preview_.parts.back().source, ShortRect{0, 0, 20, 40}));

  // Left and up beyond the far edge: the item's size less half the picture's.
  desktop.input().at(ms(5)).move_to(POINT{130, 120}).press(Button::Left).drag_by(POINT{-400, -400}, 2, ms(10))
      .after(ms(60)).release(Button::Left);
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  EXPECT_TRUE(preview_.TrackMouse(&down));
  EXPECT_EQ(preview_.CentreH(), -10);
  EXPECT_EQ(preview_.CentreV(), -10);
  EXPECT_TRUE(same(preview_.parts.back().source, ShortRect{40, 60, 60, 100}));

  // A new picture starts centred again.
  show(100, 60);
  EXPECT_EQ(preview_.CentreH(), 20);
}

TEST(PreviewTempFile, EachCallMakesTheNextFreeName) {
  char path[1024] = {};
  ASSERT_EQ(tbx_special_folder_path(-32768, fourcc("temp"), path, sizeof path), 0);
  namespace fs = std::filesystem;
  fs::create_directories(path);
  for (int n = 1; n <= 3; ++n) fs::remove(fs::path(path) / ("PreviewTmpFile" + std::to_string(n) + ".tmp"));
  FileLocation first{}, second{};
  ASSERT_EQ(create_preview_temp_file(&first), 0);
  ASSERT_EQ(create_preview_temp_file(&second), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first.name + 1), first.name[0]), "PreviewTmpFile1.tmp");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(second.name + 1), second.name[0]), "PreviewTmpFile2.tmp");
  EXPECT_TRUE(fs::exists(fs::path(path) / "PreviewTmpFile2.tmp"));
  for (int n = 1; n <= 2; ++n) fs::remove(fs::path(path) / ("PreviewTmpFile" + std::to_string(n) + ".tmp"));
  EXPECT_NE(create_preview_temp_file(nullptr), 0);
}

}  // namespace
