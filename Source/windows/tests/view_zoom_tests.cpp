#include <gtest/gtest.h>

#include "bound_control_spy.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/document_wheel.h"
#include "windows/view_zoom.h"
#include "app/dialogs/legacy_slider.h"
#include "port_pixels.h"
#include "tools/DocMousePoint.h"
#include "windows_fixture.h"

namespace {

using windowstest::WindowsTest;

class ViewZoomTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    doc = open(400, 300, "Zoomed");
    area = doc->window->GetEditArea();
  }
  // A screen point over the middle of the document's window, and one beside it.
  ShortPoint over_document() const {
    RECT r{};
    GetWindowRect(tbx_get_native_window(doc->port), &r);
    return ShortPoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
  ShortPoint beside_document() const {
    RECT r{};
    GetWindowRect(tbx_get_native_window(doc->port), &r);
    return ShortPoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right + 40)};
  }
  canvas* doc = nullptr;
  BrslEditArea* area = nullptr;
};

TEST_F(ViewZoomTest, ZoomsJustAboveOneHalfSnapToIt) {
  set_view_zoom(0x8005, area, false, nullptr);
  EXPECT_EQ(doc->view.zoom, 0x8000);
  EXPECT_EQ(zoom_level_index(), 4);
  set_view_zoom(0x8010, area, false, nullptr);
  // Every zoom passes once through the scale slider's logarithm.
  EXPECT_EQ(doc->view.zoom, zoom_of_slider_value(slider_value_of_zoom(0x8010)));
  EXPECT_NEAR(doc->view.zoom, 0x8010, 4);
  EXPECT_EQ(zoom_level_index(), 4);   // still within 0.0005 of one half
  EXPECT_EQ(title_of(doc), L"Zoomed @ 50%");
}

TEST_F(ViewZoomTest, TheLevelIndexFollowsTheFrontViewAndKeepsItsValueBetweenLevels) {
  testkit::BoundControlSpy zoom_factor(kZoomFactorControl);
  set_view_zoom(0x10000 + 30, area, false, nullptr);
  EXPECT_EQ(zoom_level_index(), 7);
  EXPECT_EQ(zoom_factor.values.back(), 7);
  set_view_zoom(0x10000 + 40, area, false, nullptr);
  EXPECT_EQ(zoom_level_index(), 7);  // matches no level: unchanged
  set_view_zoom(zoom_level(13), area, false, nullptr);
  EXPECT_EQ(zoom_level_index(), 13);
  EXPECT_EQ(title_of(doc), L"Zoomed @ 800%");
  const int32_t eight = doc->view.zoom;
  set_view_zoom(0x20000, nullptr, false, nullptr);  // no view: nothing
  EXPECT_EQ(doc->view.zoom, eight);
  set_current_document(nullptr);
  EXPECT_EQ(zoom_level_index(), kNoDocumentZoomLevel);
}

TEST_F(ViewZoomTest, ACentreBecomesTheDocumentPointInTheMiddleOfTheView) {
  const int32_t centre[2] = {10, 20};
  set_view_zoom(0x20000, area, true, centre);
  EXPECT_EQ(doc->view.docCentre, (FixedPoint{10 << 16, 20 << 16}));
  EXPECT_EQ(doc->window_point_to_doc(ShortPoint{static_cast<int16_t>(doc->view.viewCentre.y >> 16),
                                                static_cast<int16_t>(doc->view.viewCentre.x >> 16)})
                .h,
            10);
}

// The slider's stops catch a dragged thumb only: a zoom set with or without a redraw passes
// over the levels between (100 % to 200 % crosses 150 %), also when the slider is shown.
TEST_F(ViewZoomTest, AZoomSetOnTheViewPassesTheSlidersStops) {
  for (bool redraw : {false, true}) {
    set_view_zoom(0x10000, area, redraw, nullptr);
    set_view_zoom(0x20000, area, redraw, nullptr);
    EXPECT_EQ(doc->view.zoom, 0x1FFFF) << redraw;
    EXPECT_EQ(doc->view.zoomExponent, slider_value_of_zoom(0x20000)) << redraw;
    set_view_zoom(0x4000, area, redraw, nullptr);
    EXPECT_EQ(doc->view.zoom, zoom_of_slider_value(slider_value_of_zoom(0x4000))) << redraw;
  }
}

TEST_F(ViewZoomTest, TitlesShowTheZoomAsAWholePercentage) {
  struct Case {
    int32_t zoom;
    const wchar_t* title;
  };
  for (const Case& c : {Case{0xAAAB, L"Zoomed @ 66%"}, Case{tbx_fixed_ratio(1, 3), L"Zoomed @ 33%"},
                        Case{tbx_fixed_ratio(1, 20), L"Zoomed @ 5%"}, Case{0x100000, L"Zoomed @ 1600%"}}) {
    doc->view.zoom = c.zoom;
    doc->update_window_title();
    EXPECT_EQ(title_of(doc), c.title) << c.zoom;
  }
}

TEST_F(ViewZoomTest, TheWheelZoomsInStepsOfATenth) {
  ASSERT_EQ(doc->view.zoom, 0x10000);
  const ShortPoint over = over_document();
  edit_area_wheel(over, 0, -5);
  EXPECT_EQ(doc->view.zoom, zoom_of_slider_value(slider_value_of_zoom(38696)));  // 9/10 five times
  // The slider's top, 10^(78913/65536), is as far as the wheel goes.
  const int32_t largest = zoom_of_slider_value(kZoomSliderMaximum);
  doc->view.zoom = 15 * 0x10000;
  edit_area_wheel(over, 0, 1);
  EXPECT_EQ(doc->view.zoom, largest);
  edit_area_wheel(over, 0x200 | 0x800, 3);  // Shift+Alt is no gesture of its own: a zoom
  EXPECT_EQ(doc->view.zoom, largest);
  edit_area_wheel(over, kWheelLayerStep, -3);  // the layers' gesture
  EXPECT_EQ(doc->view.zoom, largest);
  EXPECT_EQ(document_wheel_handler(-1, 0, over), 0);
  EXPECT_LT(doc->view.zoom, largest);
  set_current_document(nullptr);
  EXPECT_NE(document_wheel_handler(-1, 0, over), 0);  // nobody takes it
}

// The wheel turned over a palette (or anywhere off the document's window) reaches the front
// document through the layer, yet leaves its view alone.
TEST_F(ViewZoomTest, TheWheelOffTheDocumentsWindowLeavesItsZoom) {
  ASSERT_EQ(doc->view.zoom, 0x10000);
  edit_area_wheel(beside_document(), 0, -5);
  document_wheel_handler(-5, 0, beside_document());
  EXPECT_EQ(doc->view.zoom, 0x10000);
  edit_area_wheel(over_document(), 0, -1);
  EXPECT_LT(doc->view.zoom, 0x10000);
}

// A zoom that does not repaint the zoom box now leaves it to be repainted with the window's next
// update, so the box never goes on showing the zoom before.
TEST_F(ViewZoomTest, AZoomNotDrawnNowLeavesTheZoomBoxToBeRepainted) {
  BrslDocSlider* box = doc->window->scaleSlider ? doc->window->scaleSlider->slider : nullptr;
  ASSERT_TRUE(box && box->native);
  UpdateWindow(box->native);
  RECT waiting{};
  ASSERT_FALSE(GetUpdateRect(box->native, &waiting, FALSE));
  edit_area_wheel(over_document(), 0, -5);
  EXPECT_TRUE(GetUpdateRect(box->native, &waiting, FALSE));
}

}  // namespace

// A click on the zoom label turns it into the field the percentage is typed in: nothing of the
// label may stay beside the field, where it reads as part of what is typed.
TEST_F(ViewZoomTest, TheOpenZoomFieldLeavesNothingOfTheLabelBesideIt) {
  BrslDocSlider* control = area->GetScaleSlider()->slider;
  const LongRect r = control->rect;
  // The slider's bevel lies three pixels round its frame.
  const int slider_end = control->GetLegacySlider()->frame_rect.right + 3;
  TbxWindowRecord* window = area->GetToolboxWindow();
  const auto inked_columns = [&](int from, int to) {
    std::string columns;
    for (int h = from; h < to; ++h)
      for (int v = r.top; v < r.bottom; ++v)
        if (testkit::port_pixel(desktop, window, h, v) != 0xFFFFFF) {
          columns += std::to_string(h) + " ";
          break;
        }
    return columns;
  };
  for (int32_t zoom : {0x20000, 0x100000, 0x0CCC}) {  // 200 %, the widest label 1600 %, 5 %
    set_view_zoom(zoom, area, true, nullptr);
    control->Paint();
    ASSERT_FALSE(inked_columns(slider_end, r.right).empty()) << "the label shows the zoom";

    DocMousePoint click(doc->window);
    click.window_h = static_cast<int32_t>(r.right - r.left - 8);
    click.window_v = static_cast<int32_t>(r.bottom - r.top) / 2;
    control->Click(&click);
    control->Paint();
    ASSERT_NE(control->TextField(), nullptr);
    const ShortRect field = control->TextField()->viewRect;
    EXPECT_EQ(inked_columns(slider_end, field.left), "") << zoom << ": field from " << field.left;
    EXPECT_EQ(inked_columns(field.right, r.right), "") << zoom << ": field to " << field.right;
    EXPECT_NE(inked_columns(field.left, field.right), "") << zoom << ": the field shows the zoom";
    control->EndTextEntry(area, false);
  }
}
