// Sliders and text fields on the headless desktop: the slider's parts and their places, its value
// in 16.16 on the source and in thousandths on the trackbar (continuous, discrete, live, with its
// edit), and the text field's filter, steps and commits by keyboard.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/MaskedEdit.h"
#include "Framework/Win/Slider.h"
#include "win32_comctl.h"

namespace fwtest {
namespace {

using plat::test::ms;

// The tests compare two scales: 1.5 is 98304 on the source (1.5 * 65536) and 1500 on the trackbar
// (1.5 * 1000).
class Sliders : public WinControlTest {
 protected:
  static ObjectRect bounds(Object* element) {
    ObjectRect rect;
    element->GetBounds(rect);
    return rect;
  }
  static LRESULT position(Win::Slider* slider) { return SendMessageW(slider->GetControlHandle(), TBM_GETPOS, 0, 0); }
  // A trackbar notification as the host hears it.
  static void scroll(Win::Slider* slider, int32_t thousandths, UINT code) {
    // Setting the position by message sends no notification of its own, so the scroll message is
    // sent by hand afterwards. Its position word is 0, which means the slider has to read the
    // thumb from the trackbar; hence the order of the two calls.
    SendMessageW(slider->GetControlHandle(), TBM_SETPOS, TRUE, thousandths);
    SendMessageW(slider->GetHandle(), WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(slider->GetControlHandle()));
  }
};

// An exact match in all four numbers, with no tolerance despite the name.
bool near(const ObjectRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  return r.x == x && r.y == y && r.width == w && r.height == h;
}

TEST_F(Sliders, EveryPartHasItsPlaceInAFullSlider) {
  auto* slider = make<Win::Slider>("slider", {{"caption", "Size"},
                                              {"start-tick-caption", "0%"},
                                              {"end-tick-caption", "100%"},
                                              {"edit", "true"}});
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->width, 140);
  EXPECT_EQ(slider->height, 36);
  ObjectRect track;
  slider->GetTrackRect(track);
  // The edit takes 39 of the 140 in width, leaving 101. The caption and tick bands take 14 each of
  // the 36 in height, leaving 8, which starts below the caption at 14.
  EXPECT_TRUE(near(track, 0, 14, 101, 8));
  ASSERT_TRUE(slider->captionLabel && slider->startTickLabel && slider->endTickLabel && slider->edit);
  EXPECT_TRUE(near(bounds(slider->captionLabel), 0, 0, 140, 14));
  EXPECT_TRUE(near(bounds(slider->edit), 101, 14, 39, 20));
  EXPECT_TRUE(near(bounds(slider->startTickLabel), 0, 22, 101, 14));
  // The end caption covers the right half of the track: 101 / 2 is 50 in whole numbers, for its
  // start and its width alike. The start caption spans the whole track, so the two rectangles
  // overlap.
  EXPECT_TRUE(near(bounds(slider->endTickLabel), 50, 22, 50, 14));
  EXPECT_EQ(slider->startTickLabel->caption, L"0%");
  // The parts live in the slider's host window.
  EXPECT_EQ(GetParent(dynamic_cast<Win::MaskedEdit*>(slider->edit)->GetControlHandle()), slider->GetHandle());

  auto* compensated = make<Win::Slider>("slider", {{"track-compensation", "0.1"}});
  compensated->GetTrackRect(track);
  // A compensation of 0.1 widens the track by a tenth of 140, which is 14, split evenly: it starts
  // at -7 and is 154 wide. With no captions it takes the full height.
  EXPECT_TRUE(near(track, -7, 0, 154, 36));
  EXPECT_EQ(compensated->edit, nullptr);
}

TEST_F(Sliders, AttributesReadTheirNumbersAndExactKeywords) {
  auto* plain = make<Win::Slider>("slider", {});
  EXPECT_DOUBLE_EQ(plain->minimum, 0.0);
  EXPECT_DOUBLE_EQ(plain->maximum, 2.0);
  EXPECT_EQ(plain->thumbStyle, Slider::kThumbBottom);
  EXPECT_FALSE(plain->hasEdit);
  EXPECT_EQ(SendMessageW(plain->GetControlHandle(), TBM_GETRANGEMAX, 0, 0), 2000);
  EXPECT_EQ(SendMessageW(plain->GetControlHandle(), TBM_GETPAGESIZE, 0, 0), 1000);
  // Numbers are read as far as they go: leading blanks and trailing letters are dropped, so "
  // 5abc" is 5, while "abc" has no number and leaves the default 2. Keywords must match in case,
  // so "Live" and "Discrete" switch nothing on.
  auto* odd = make<Win::Slider>("slider", {{"min", "  5abc"}, {"max", "abc"}, {"update", "Live"}, {"mode", "Discrete"},
                                           {"thumb", "sideways"}, {"track-compensation", "wide"}});
  EXPECT_DOUBLE_EQ(odd->minimum, 5.0);
  EXPECT_DOUBLE_EQ(odd->maximum, 2.0);
  EXPECT_FALSE(odd->liveUpdate || odd->discrete);
  EXPECT_EQ(odd->thumbStyle, Slider::kThumbBottom);
  EXPECT_FLOAT_EQ(odd->trackCompensation, 0.0f);
  auto* ticked = make<Win::Slider>("slider", {{"ticks", "true"}, {"thumb", "top"}});
  // The first inner tick stands at 1000, the value 1.0 and the middle of the range from 0 to 2000.
  EXPECT_EQ(SendMessageW(ticked->GetControlHandle(), TBM_GETTIC, 0, 0), 1000);
  EXPECT_TRUE(GetWindowLongW(ticked->GetControlHandle(), GWL_STYLE) & TBS_TOP);
}

TEST_F(Sliders, TheSourcesValueMovesTheThumbAndADiscreteSliderSnapsIt) {
  DataSource<long> value("slider-tests-value", 98304L, false);
  auto* continuous = make<Win::Slider>("slider", {{"data-source", "slider-tests-value"}});
  EXPECT_EQ(position(continuous), 1500);
  continuous->SetEditValue(1.5f);  // no edit: nothing to write
  DataSource<long> stepped("slider-tests-stepped", 98304L, false);
  auto* discrete = make<Win::Slider>("slider", {{"data-source", "slider-tests-stepped"}, {"mode", "discrete"}});
  // A discrete slider goes to the nearest whole value with the half going up, so 1.5 becomes 2,
  // and it writes the snapped 131072 back to the source. Below, 1.499 falls to 1 in the same way.
  EXPECT_EQ(position(discrete), 2000);
  EXPECT_EQ(stepped.GetValue(), 131072);
  stepped.SetValue(fixed_from_value(1.499));
  EXPECT_EQ(position(discrete), 1000);
  EXPECT_EQ(stepped.GetValue(), 65536);
}

TEST_F(Sliders, WithoutLiveUpdateTheSourceChangesWhenTheMoveEnds) {
  DataSource<long> value("slider-tests-drag", 0L, false);
  auto* slider = make<Win::Slider>("slider", {{"data-source", "slider-tests-drag"}});
  scroll(slider, 500, TB_THUMBTRACK);
  EXPECT_EQ(value.GetValue(), 0);
  // The end of the move carries the position over: 500 thousandths is half of 65536, 32768. It
  // also hands the focus to the main frame.
  scroll(slider, 500, TB_ENDTRACK);
  EXPECT_EQ(value.GetValue(), 32768);
  EXPECT_EQ(GetFocus(), main_frame);
  DataSource<long> live_value("slider-tests-live", 0L, false);
  auto* live = make<Win::Slider>("slider", {{"data-source", "slider-tests-live"}, {"update", "live"}});
  // A live slider needs no end of the move: 250 thousandths reaches the source at once as 16384.
  scroll(live, 250, TB_THUMBTRACK);
  EXPECT_EQ(live_value.GetValue(), 16384);
}

TEST_F(Sliders, TheEditFollowsEveryStepAndCarriesItIntoTheSource) {
  DataSource<long> value("slider-tests-edit", 65536L, false);
  auto* slider = make<Win::Slider>("slider", {{"data-source", "slider-tests-edit"}, {"edit", "true"}, {"format", "float"}});
  ASSERT_NE(slider->edit, nullptr);
  EXPECT_EQ(slider->editValue.GetValue(), 65536);
  // The step passes through the edit's own source, editValue, and from there into the slider's
  // source.
  scroll(slider, 1500, TB_THUMBTRACK);  // not live, yet the edit writes through
  EXPECT_EQ(slider->editValue.GetValue(), 98304);
  EXPECT_EQ(value.GetValue(), 98304);
  struct Counter : IDataListener {
    int count = 0;
    void DataChanged(IDataSource*) override { ++count; }
  } counter;
  value.AddListener(&counter, false);
  slider->SetEditValue(2.0f);
  EXPECT_EQ(value.GetValue(), 131072);
  // One change is heard once, even though the slider, its edit and the source all follow one
  // another; repeating 2.0 below is no change and is not heard.
  EXPECT_EQ(counter.count, 1);
  slider->SetEditValue(2.0f);
  EXPECT_EQ(counter.count, 1);
  value.RemoveListener(&counter);
}

TEST(SliderValues, NumbersBecomeSixteenSixteenTowardZero) {
  EXPECT_EQ(fixed_from_value(1.5), 98304);
  // These results fit adding a half and then cutting toward zero: -65536 + 0.5 is cut to -65535,
  // and 0.00001 * 65536 + 0.5, about 1.16, is cut to 1. Values too large stop at INT32_MAX instead
  // of wrapping.
  EXPECT_EQ(fixed_from_value(-1.0), -65535);
  EXPECT_EQ(fixed_from_value(0.00001), 1);
  EXPECT_EQ(fixed_from_value(1e12), INT32_MAX);
}

TEST_F(Sliders, DisablingTheEnabledSourceDisablesEveryPart) {
  DataSource<bool> enabled("slider-tests-enabled", true, false);
  auto* slider = make<Win::Slider>("slider", {{"caption", "Size"}, {"start-tick-caption", "a"}, {"end-tick-caption", "b"},
                                              {"edit", "true"}, {"enabled", "data-source:slider-tests-enabled"}});
  // One change of the source has to reach the slider, its four parts and the native trackbar
  // window.
  enabled.SetValue(false);
  EXPECT_FALSE(slider->IsEnabled());
  EXPECT_FALSE(slider->captionLabel->IsEnabled() || slider->startTickLabel->IsEnabled() ||
               slider->endTickLabel->IsEnabled() || slider->edit->IsEnabled());
  EXPECT_FALSE(IsWindowEnabled(slider->GetControlHandle()));
  enabled.SetValue(true);
  EXPECT_TRUE(slider->edit->IsEnabled());
}

TEST_F(Sliders, ATextFieldCommitsOnEnterAndStepsOnlyANumericFormatter) {
  DataSource<std::wstring> text("slider-tests-text", L"old", false);
  auto* field = make<Win::MaskedEdit>("masked-edit", {{"data-source", "slider-tests-text"}});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->width, 60);
  EXPECT_EQ(field->height, 21);
  EXPECT_EQ(field->GetText(), L"old");
  CountingResponder responder;
  field->commitEvent.AddResponder(&responder);
  SetFocus(field->GetControlHandle());
  // Selecting everything first makes the typed text replace "old" instead of joining it.
  SendMessageW(field->GetControlHandle(), EM_SETSEL, 0, -1);
  desktop.input().at(ms(0)).type(L"new").key(VK_RETURN, L'\r');
  // The typed keys are only queued until the desktop runs, so the source must not be checked
  // before this.
  desktop.run_until_idle();
  EXPECT_EQ(text.GetValue(), L"new");
  EXPECT_FALSE(field->StepUp());
  SendMessageW(field->GetControlHandle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(text.GetValue(), L"new");

  DataSource<long> number("slider-tests-number", 65536L, false);
  auto* numeric = make<Win::MaskedEdit>("masked-edit", {{"data-source", "slider-tests-number"}, {"format", "float"},
                                                       {"read-only", "true"}});
  EXPECT_TRUE(GetWindowLongW(numeric->GetControlHandle(), GWL_STYLE) & ES_READONLY);
  // Read-only stops typing, not stepping: StepUp still succeeds and changes the source.
  EXPECT_TRUE(numeric->StepUp());
  EXPECT_NE(number.GetValue(), 65536);
}

TEST_F(Sliders, ThePlacementRectanglesFollowTheCaptionTheTickCaptionsAndTheEditField) {
  struct Case {
    const char* caption;
    const char* ticks;
    const char* edit;
    ObjectRect track, edit_rect, start, end;
  };
  // 140 by 36: the caption band and the tick band are 14 high, the edit field 39 wide.
  const Case cases[] = {
      {"Size", "0%", "true", {0, 14, 101, 8}, {101, 14, 39, 20}, {0, 22, 101, 14}, {50, 22, 50, 14}},
      {"Size", "0%", "false", {0, 14, 140, 8}, {101, 14, 39, 20}, {0, 22, 140, 14}, {70, 22, 70, 14}},
      {"", "", "true", {0, 0, 101, 36}, {101, 0, 39, 20}, {0, 36, 101, 14}, {50, 36, 50, 14}},
      {"", "0%", "false", {0, 0, 140, 22}, {101, 0, 39, 20}, {0, 22, 140, 14}, {70, 22, 70, 14}},
  };
  for (const Case& c : cases) {
    // Only the start caption is given, which is enough to reserve the tick band. An empty text
    // counts as none.
    auto* slider = make<Win::Slider>("slider", {{"caption", c.caption}, {"start-tick-caption", c.ticks}, {"edit", c.edit}});
    ASSERT_NE(slider, nullptr);
    ObjectRect r;
    slider->GetCaptionRect(r);
    // The caption rectangle is the same in every case, even when the caption is empty.
    EXPECT_TRUE(near(r, 0, 0, 140, 14));
    slider->GetTrackRect(r);
    EXPECT_TRUE(near(r, c.track.x, c.track.y, c.track.width, c.track.height)) << c.caption << c.ticks << c.edit;
    slider->GetEditRect(r);
    EXPECT_TRUE(near(r, c.edit_rect.x, c.edit_rect.y, c.edit_rect.width, c.edit_rect.height)) << c.caption << c.edit;
    slider->GetStartCaptionRect(r);
    EXPECT_TRUE(near(r, c.start.x, c.start.y, c.start.width, c.start.height)) << c.caption << c.ticks << c.edit;
    slider->GetEndCaptionRect(r);
    EXPECT_TRUE(near(r, c.end.x, c.end.y, c.end.width, c.end.height)) << c.caption << c.ticks << c.edit;
  }
}

}  // namespace
}  // namespace fwtest
