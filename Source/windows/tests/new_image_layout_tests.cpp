// The New Image dialog as the program lays it out: its etched group lines and their titles are
// drawn by the program, the other items by the layer, and neither may wipe the other.
#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/dialog_services.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "windows/new_image_dialog.h"
#include "windows_fixture.h"

namespace {

void draw_group(TbxDialogPtr dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  draw_group_frame(dialog, r, item, true);
}

class NewImageLayout : public windowstest::WindowsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    dialog_ = new_dialog_centered(kNewImageDialog, nullptr, kTbxInFront);
    ASSERT_NE(dialog_, nullptr);
    for (int16_t item : {kNewImageSizeFrame, kNewImageKindFrame})
      tbx_set_dialog_item(dialog_, item, kTbxUserItem, reinterpret_cast<void*>(&draw_group), nullptr);
    tbx_hide_dialog_item(dialog_, kNewImageSizeTitle);
    tbx_hide_dialog_item(dialog_, kNewImageKindTitle);
    tbx_show_window(dialog_);
  }
  void TearDown() override {
    if (dialog_) tbx_free_dialog(dialog_);
    WindowsTest::TearDown();
  }
  ShortRect rect_of(int16_t item) const {
    ShortRect r{};
    tbx_get_dialog_item(dialog_, item, nullptr, nullptr, &r);
    return r;
  }
  // Whether anything dark (text, a frame) shows in the part of the port, as last presented.
  bool ink_in(const ShortRect& r) {
    present();
    for (int v = r.top; v < r.bottom; ++v) {
      for (int h = r.left; h < r.right; ++h) {
        const uint32_t p = pixel(h, v);
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) return true;
      }
    }
    return false;
  }
  void present() {
    tbx::present_window(dialog_);
    desktop.run_until_idle();
  }
  // A pixel of the port as last presented.
  uint32_t pixel(int h, int v) const {
    ShortRect frame, content;
    tbx_window_screen_rect(dialog_, kTbxStructureRect, &frame);
    tbx_window_screen_rect(dialog_, kTbxContentRect, &content);
    const POINT at{h + content.left - frame.left, v + content.top - frame.top};
    return desktop.window_pixel(tbx_get_native_window(dialog_), at) & 0x00FFFFFF;
  }

  TbxDialogPtr dialog_ = nullptr;
};

constexpr int16_t kFieldsAndLabels[] = {
    kNewImageWidth,      kNewImageHeight,      kNewImageResolution,     kNewImageWidthLabel, kNewImageHeightLabel,
    kNewImageResolutionLabel, kNewImageImageRadio, kNewImageMovieRadio, kNewImageFrames,     kNewImageFramesLabel};

TEST_F(NewImageLayout, FieldsLabelsAndRadiosShowAfterTheGroupLinesAreDrawn) {
  tbx_draw_dialog(dialog_);
  for (int16_t item : kFieldsAndLabels) EXPECT_TRUE(ink_in(rect_of(item))) << "item " << item;
  // The dialog draws the size group again whenever a field changes.
  draw_group(dialog_, kNewImageSizeFrame);
  for (int16_t item : kFieldsAndLabels) EXPECT_TRUE(ink_in(rect_of(item))) << "item " << item << " after a redraw";
}

TEST_F(NewImageLayout, GroupTitlesHeadTheirGroups) {
  tbx_draw_dialog(dialog_);
  const ShortRect width = rect_of(kNewImageWidth), resolution = rect_of(kNewImageResolution);
  const ShortRect image = rect_of(kNewImageImageRadio);
  // "Canvas Size" above the first row of fields, "Kind" between the resolution row and the radios.
  EXPECT_TRUE(ink_in(ShortRect{0, 10, static_cast<int16_t>(width.top - 4), 80}));
  EXPECT_TRUE(ink_in(ShortRect{static_cast<int16_t>(resolution.bottom + 4), 10, static_cast<int16_t>(image.top - 1), 40}));
  // Nothing of either title below its group's items.
  EXPECT_FALSE(ink_in(ShortRect{static_cast<int16_t>(resolution.bottom + 4), 60, static_cast<int16_t>(image.top - 1), 90}));
  const ShortRect frames = rect_of(kNewImageFrames), swatch = rect_of(kNewImageSwatch);
  EXPECT_FALSE(ink_in(ShortRect{static_cast<int16_t>(frames.bottom + 4), 10, static_cast<int16_t>(swatch.top - 1), 90}));
}

TEST_F(NewImageLayout, RedrawingAGroupLineErasesToTheDialogsFace) {
  tbx_draw_dialog(dialog_);
  const ShortRect line = rect_of(kNewImageSizeFrame);
  const int16_t h = static_cast<int16_t>(line.right - 20), v = static_cast<int16_t>(line.top - 6);
  present();
  const uint32_t face = pixel(h, v);
  draw_group(dialog_, kNewImageSizeFrame);
  present();
  EXPECT_EQ(pixel(h, v), face);
}

// Going into the frame-count box (by Tab or a click) leaves the kind as it was; its label, as a
// click on the movie choice, chooses a movie.
TEST_F(NewImageLayout, VisitingTheFrameCountKeepsTheKind) {
  tbx_free_dialog(dialog_);
  dialog_ = nullptr;
  struct Case {
    std::vector<int16_t> hits;
    uint8_t movie;
  };
  for (const Case& c : {Case{{kNewImageFrames}, 0}, Case{{kNewImageFramesLabel}, 1}, Case{{kNewImageMovieRadio, kNewImageFrames}, 1}}) {
    tbxtest_clear_answers();
    for (int16_t hit : c.hits) tbxtest_push_answer(hit);
    tbxtest_push_answer(kNewImageOk);
    int16_t width = 640, height = 480, width_unit = 1, height_unit = 1, resolution_unit = 1, frames = 1;
    double resolution = 72;
    uint32_t paper = 0xFFFFFF;
    uint8_t movie = 0;
    ASSERT_EQ(run_new_image_dialog(&width, &height, &resolution, &width_unit, &height_unit, &resolution_unit, &paper,
                                   &movie, &frames, nullptr, true),
              1);
    EXPECT_EQ(movie, c.movie) << c.hits.front();
  }
  tbxtest_clear_answers();
}

}  // namespace
