// The curved slider: its attributes and limits, the sizes and arc geometry from the parent's
// client area, where the picture and the value label go, presses on and off the groove, drags
// that write the value at the release or live, the knob following the bound value, and pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "control_fixture.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSource.h"
#include "Framework/Win/CurvedSlider.h"

namespace fwtest {
namespace {

using plat::test::ms;

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;
Box box(const ObjectRect& r) { return Box{r.x, r.y, r.width, r.height}; }

// Counts what reaches a bound source.
class ValueLog : public IDataListener {
 public:
  void DataChanged(IDataSource* source) override {
    if (auto* typed = dynamic_cast<DataSource<long>*>(source)) values.push_back(typed->GetValue());
  }
  std::vector<long> values;
};

class CurvedSliders : public WinControlTest {
 protected:
  Win::CurvedSlider* slider(AttributeMap attributes) {
    attributes.emplace("data-source", "curved-tests-value");
    return make<Win::CurvedSlider>("curved-slider", attributes, &square);
  }
  // One with a picture file (the tests have no interface folder for "image" to name one in).
  Win::CurvedSlider* pictured(AttributeMap attributes) {
    attributes.emplace("data-source", "curved-tests-value");
    auto* made = dynamic_cast<Win::CurvedSlider*>(ItemFactory::Instance()->CreateItem("curved-slider", &square, attributes));
    made->imagePath = L"/no/such/folder/dial.png";
    made->ApplyDefaultSize();
    made->Bind();
    return made;
  }
  // A drag with the left button from one point of the window to another, in steps.
  void drag(Win::CurvedSlider* s, POINT from, POINT to) {
    desktop.input().at(ms(0)).move_to(s->GetHandle(), from).press(plat::test::Button::Left);
    desktop.input().after(ms(10)).move_to(s->GetHandle(), {(from.x + to.x) / 2, (from.y + to.y) / 2});
    desktop.input().after(ms(10)).move_to(s->GetHandle(), to);
    desktop.input().after(ms(10)).release(plat::test::Button::Left);
    desktop.run_until_idle();
  }
  // The point of the arc at an angle in degrees (anticlockwise from the x axis, y up).
  static POINT on_arc(const Win::CurvedSlider* s, double degrees) {
    const double a = degrees * CurvedSlider::kDegreesToRadians;
    return POINT{static_cast<LONG>(std::lround(s->centreX + s->radius * std::cos(a))),
                 static_cast<LONG>(std::lround(s->centreY - s->radius * std::sin(a)))};
  }

  WindowedParent square{300, 300};
  DataSource<long> value{"curved-tests-value", 0L, false};
};

TEST_F(CurvedSliders, AttributesHaveTheirDefaultsAndLimits) {
  Win::CurvedSlider* plain = slider({});
  EXPECT_DOUBLE_EQ(plain->minValue, 0.0);
  EXPECT_DOUBLE_EQ(plain->maxValue, 2.0);
  EXPECT_NEAR(plain->startAngle, M_PI / 3, 1e-12);
  EXPECT_NEAR(plain->endAngle, 2 * M_PI / 3, 1e-12);
  EXPECT_FLOAT_EQ(plain->disabledOpacity, 1.0f);
  EXPECT_FALSE(plain->liveUpdate);
  EXPECT_EQ(plain->valueLabel, nullptr);
  EXPECT_EQ(plain->imageButton, nullptr);
  EXPECT_EQ(plain->GetValueKind(), 1);

  struct Case {
    const char* attribute;
    const char* text;
    double CurvedSlider::*field;
    double expected;
  };
  for (const Case& c : {Case{"angular-width", "5", &CurvedSlider::angularWidth, 10.0},
                        Case{"angular-width", "200", &CurvedSlider::angularWidth, 180.0},
                        Case{"angular-pos", "-200", &CurvedSlider::angularPos, -180.0},
                        Case{"min", "-1.5", &CurvedSlider::minValue, -1.5},
                        Case{"step", "abc", &CurvedSlider::step, 1.0}}) {
    Win::CurvedSlider* s = slider({{c.attribute, c.text}});
    EXPECT_DOUBLE_EQ(s->*c.field, c.expected) << c.attribute << "=" << c.text;
  }
  EXPECT_NEAR(slider({{"angular-width", "180"}})->startAngle, 0.0, 1e-12);
  for (const auto& [text, expected] : {std::pair{"1.5", 1.0f}, {"-0.2", 0.0f}, {"abc", 1.0f}})
    EXPECT_FLOAT_EQ(slider({{"disabled-opacity", text}})->disabledOpacity, expected) << text;
  EXPECT_FALSE(slider({{"update", "Live"}})->liveUpdate);
  EXPECT_TRUE(slider({{"update", "live"}})->liveUpdate);
  // Without a caption there is no value label, whatever the formatting asks.
  EXPECT_EQ(slider({{"format", "float"}, {"precision", "2"}})->valueLabel, nullptr);
  // Equal ends are reported; the slider still loads.
  clear_bad_attribute_reports();
  EXPECT_NE(slider({{"min", "1"}, {"max", "1"}}), nullptr);
  EXPECT_FALSE(bad_attribute_reports().empty());
}

TEST_F(CurvedSliders, SizesArcAndPartsFollowTheParentsClientArea) {
  Win::CurvedSlider* s = pictured({{"x", "40"}, {"width", "10"}, {"caption", "Angle"}});
  // The slider's own geometry attributes have no lasting effect.
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->width, 300);
  EXPECT_DOUBLE_EQ(s->u, 10.0);
  EXPECT_DOUBLE_EQ(s->knobDiameter, 20.0);
  EXPECT_DOUBLE_EQ(s->shadowDiameter, 28.0);
  EXPECT_DOUBLE_EQ(s->radius, 136.0);
  EXPECT_DOUBLE_EQ(s->centreX, 150.0);
  EXPECT_NEAR(s->chordLeft, 82.0, 1e-9);
  EXPECT_NEAR(s->chordWidth, 136.0, 1e-9);
  EXPECT_DOUBLE_EQ(s->arcTop, 14.0);
  ObjectRect r;
  s->GetImageRect(r);
  EXPECT_EQ(box(r), (Box{0, 0, 30, 30}));
  s->GetLabelRect(r);
  EXPECT_EQ(box(r), (Box{0, 0, 45, 18}));
  // The picture left of the anchor, the label right of it; both siblings of the slider.
  ASSERT_NE(s->imageButton, nullptr);
  ASSERT_NE(s->valueLabel, nullptr);
  EXPECT_EQ(s->imageButton->GetParent(), &square);
  EXPECT_EQ(s->valueLabel->GetParent(), &square);
  s->imageButton->GetBounds(r);
  EXPECT_EQ(box(r), (Box{119, 42, 30, 30}));
  s->valueLabel->GetBounds(r);
  EXPECT_EQ(box(r), (Box{151, 47, 45, 18}));

  // A quarter turn puts the picture above the anchor and the label below it.
  Win::CurvedSlider* turned = pictured({{"angular-pos", "90"}, {"caption", "Angle"}});
  turned->imageButton->GetBounds(r);
  EXPECT_EQ(r.x, 228);
  EXPECT_EQ(r.y, 119);
  turned->valueLabel->GetBounds(r);
  EXPECT_EQ(r.x, 220);
  EXPECT_EQ(r.y, 151);
}

TEST_F(CurvedSliders, OnlyPressesOnTheGrooveStartADrag) {
  Win::CurvedSlider* s = slider({});
  struct Case {
    double degrees;
    double radial_offset;
    bool hits;
  };
  // 58 degrees lies within the knob's reach of the right end (60); 54 does not, though it is
  // still inside the window's round end. Off the groove by more than a knob radius misses.
  for (const Case& c : {Case{90, 0, true}, Case{58, 0, true}, Case{54, 0, false}, Case{122, 0, true},
                        Case{90, 9, true}, Case{90, -9, true}, Case{90, 11, false}, Case{90, -11, false}}) {
    const double a = c.degrees * CurvedSlider::kDegreesToRadians;
    const double r = s->radius + c.radial_offset;
    const auto px = static_cast<int32_t>(std::lround(s->centreX + r * std::cos(a)));
    const auto py = static_cast<int32_t>(std::lround(s->centreY - r * std::sin(a)));
    EXPECT_EQ(s->HitTest(px, py), c.hits) << c.degrees << " " << c.radial_offset;
  }
  value.SetValue(0);
  const POINT off = on_arc(s, 50);
  drag(s, off, on_arc(s, 90));
  EXPECT_EQ(value.GetValue(), 0);
  EXPECT_FALSE(s->dragging);
}

TEST_F(CurvedSliders, ADragWritesTheValueOnceAtTheReleaseUnlessLive) {
  Win::CurvedSlider* s = slider({{"caption", "Value"}, {"format", "float"}, {"precision", "2"}});
  ValueLog log;
  value.AddListener(&log, false);
  // From the left end (0) to beyond the right end (2): one change, at the release.
  drag(s, on_arc(s, 119), {250, 40});
  EXPECT_EQ(log.values, (std::vector<long>{131072}));
  EXPECT_EQ(s->thumbPosition, 2000);
  EXPECT_EQ(GetCapture(), nullptr);
  std::wstring shown;
  s->valueLabel->GetCaption(shown);
  EXPECT_EQ(shown.substr(0, 1), L"2");
  // Through the middle: x 150 is 1.0.
  log.values.clear();
  drag(s, on_arc(s, 100), on_arc(s, 90));
  EXPECT_EQ(value.GetValue(), 65536);

  // Live: every step of a drag that changes the value writes it.
  s->liveUpdate = true;
  log.values.clear();
  for (int32_t px : {90, 120, 120, 200}) s->Track(px, 40, false);
  EXPECT_EQ(log.values.size(), 3u);
  value.RemoveListener(&log);
}

TEST_F(CurvedSliders, TheKnobFollowsTheBoundValueAndATurnedSliderRunsBackwards) {
  Win::CurvedSlider* s = slider({});
  value.SetValue(0x8000);  // 0.5: a quarter of the way along the arc
  EXPECT_EQ(s->thumbPosition, 500);
  EXPECT_NEAR(s->KnobAngle(), s->endAngle + 0.5 * s->k, 1e-12);
  value.SetValue(10 * 65536);  // beyond the range: the knob stops at the end
  EXPECT_EQ(s->thumbPosition, 2000);

  // Turned by 30 degrees: a value of 2 puts the knob at the left end of its own frame, and a drag
  // toward the right end lowers the value.
  Win::CurvedSlider* turned = slider({{"angular-pos", "30"}});
  value.SetValue(2 * 65536);
  EXPECT_EQ(turned->thumbPosition, 0);
  turned->Track(static_cast<int32_t>(turned->chordLeft + turned->chordWidth), 0, true);
  EXPECT_EQ(value.GetValue(), 0);
}

TEST_F(CurvedSliders, ANegativeRangeIsReachedAcrossTheWholeChord) {
  Win::CurvedSlider* s = slider({{"min", "-1"}, {"max", "1"}});
  s->Track(static_cast<int32_t>(s->chordLeft) - 2, 0, true);
  // -1 is stored as trunc(-65536 + 0.5), and the knob follows the stored value.
  EXPECT_EQ(value.GetValue(), -65535);
  EXPECT_EQ(s->thumbPosition, -999);
  EXPECT_NEAR(s->KnobAngle(), s->endAngle, 1e-3);
  s->Track(static_cast<int32_t>(s->centreX), 0, true);
  EXPECT_EQ(value.GetValue(), 0);
  value.SetValue(-0x8000);
  EXPECT_EQ(s->thumbPosition, -500);
}

TEST_F(CurvedSliders, TheGrooveAndKnobAreDrawnAndADisabledSliderFades) {
  value.SetValue(65536);  // the knob at the top
  Win::CurvedSlider* s = slider({{"disabled-opacity", "0.25"}});
  desktop.run_until_idle();
  auto grey = [&](POINT at) { return desktop.window_pixel(s->GetHandle(), at) & 0xFF; };
  const POINT groove = on_arc(s, 70);
  const POINT rim = {groove.x, groove.y - 12};
  const POINT knob_top = {150, 10};  // the highlight
  EXPECT_NEAR(static_cast<int>(grey(groove)), 0xBF, 0x28);  // the groove line over the groove
  EXPECT_EQ(grey(rim), 0xD9u);                              // the rim in the base colour
  EXPECT_GT(grey(knob_top), 0xF0u);
  // Outside the band the window has no pixels of its own: the centre is not in its shape.
  HRGN shape = s->BuildRegion();
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(PtInRegion(shape, 150, 150));
  EXPECT_TRUE(PtInRegion(shape, groove.x, groove.y));
  DeleteObject(shape);

  s->Disable();
  EXPECT_EQ(s->grooveColor >> 24, 63u);
  EXPECT_EQ(s->baseColor >> 24, 0xFFu);
  desktop.run_until_idle();
  EXPECT_GT(grey(groove), 0xC8u);  // the groove at a quarter over the base
  EXPECT_FALSE(IsWindowEnabled(s->GetHandle()));
  // A disabled slider takes no drag.
  drag(s, on_arc(s, 90), on_arc(s, 70));
  EXPECT_EQ(value.GetValue(), 65536);
}

}  // namespace
}  // namespace fwtest
