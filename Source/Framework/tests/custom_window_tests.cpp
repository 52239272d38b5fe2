/*
 * Drives a custom window, its appearance type, its remembered geometry and its fade timer without
 * real native effects. A test type registered by name is picked up through the window's "type"
 * attribute, and each test sets the zone, shape or pinned flag it reports, calls the mouse or
 * notification handlers, then reads what the test window recorded. The work area is shared state
 * that sizes and percentages depend on, so tests set it before they compute anything. Time moves
 * only through the desktop's clock: advancing it runs the fade steps, and running the desktop
 * until idle then delivers finishes meant for the interface thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "desktop.h"
#include "Framework/Controls/ColorWheel.h"
#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"
#include "Framework/Win/TimerThreads.h"
#include "Framework/Windows/AnimationTimer.h"
#include "Framework/Windows/CustomType.h"
#include "Framework/Windows/CustomWindow.h"
#include "Framework/Windows/CustomWindowProperties.h"
#include "Framework/Windows/StandardPalette.h"
#include "prefs_folder.h"
#include "QZPlatform.h"
#include "win32_user.h"
#include "work_area.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using plat::test::ms;

// An appearance type whose sizes, shape and hit zone a test sets.
class TestType : public CustomTypeWithAnimation {
 public:
  using CustomTypeWithAnimation::CustomTypeWithAnimation;
  bool UpdateShape(bool force) override { return force; }
  // The coordinates are ignored, so a test must set the zone before each mouse call; the point it
  // passes has no influence on what is hit.
  HitZone HitTest(int32_t, int32_t) override { return zone; }
  void GetShapeRect(ObjectRect& rect) override { rect = shape; }
  void GetClientRect(ObjectRect& rect) override { rect = ObjectRect{0, 0, window->GetWidth(), window->GetHeight()}; }
  HitZone HitTestShape(int32_t, int32_t) override { return zone; }
  // Empty so that the sizes given through SetSizes survive loading. The size tests call the base
  // version by its qualified name to get past this override.
  void CalculateSizes() override {}
  void SetSizes(ObjectSize preferred, ObjectSize maximum, ObjectSize minimum) {
    defaultSize = preferred;
    maximumSize = maximum;
    minimumSize = minimum;
  }
  // Pinned by default. Unpinned windows behave differently in two ways tested below: they stay
  // hidden after a press passes over them, and they appear at the pointer.
  bool IsPinned() override { return pinned; }
  HitZone zone = kHitOutside;
  ObjectRect shape;
  bool pinned = true;
};

// Registration stores this object's address, so it has static lifetime, and it stands before the
// flag below because objects in one source file are initialized in order.
TypeCreator<TestType> test_type_creator;
// The value is not used; the initializer runs for its side effect, which makes the type known
// before a test starts.
const bool test_type_registered = [] {
  CustomWindow::RegisterType("TestType", &test_type_creator);
  return true;
}();

// The core window with the native effects recorded.
class TestWindow : public CustomWindow {
 public:
  explicit TestWindow(IFrameworkObject* parent) : CustomWindow(parent) {}
  // Stops the fades while this class's overrides and recorded fields still exist. Once this body
  // has ended, a virtual call would reach the base class instead.
  ~TestWindow() override { StopAnimations(); }
  void SetSizingCursor(HitZone zone) override { cursors.push_back(zone); }
  void Redraw() override { ++redraws; }
  void ApplyAlpha() override { ++applied; }
  void ShowNativeWindows() override {
    // Starts from zero opacity, so an opacity seen after showing comes from a later change.
    SetAlpha(0.0f, true);
    nativeShown = true;
  }
  void HideNativeWindows() override { nativeShown = false; }
  // The cast is unchecked. It holds for windows made by Load, which forces the type name; a window
  // constructed directly must not use it.
  TestType* Type() { return static_cast<TestType*>(type); }

  // One entry for each cursor request, the latest last, so a test can check which zone a press
  // chose.
  std::vector<HitZone> cursors;
  int redraws = 0;
  int applied = 0;
  bool nativeShown = false;
};

class CustomWindows : public plat::test::DesktopTest {
 protected:
  void SetUp() override { set_work_area(1920, 1080); }
  // The switch is static and outlives the test. Resetting it here also covers a test that a failed
  // assertion ended early; otherwise fades in later tests would finish at once.
  void TearDown() override { HiResTriggerThreadTimer::SetTimersDisabled(false); }

  // A loaded window of the test type, sized as the test gives.
  std::unique_ptr<TestWindow> Load(AttributeMap attributes, ObjectSize maximum = {300, 200},
                                   ObjectSize preferred = {100, 100}, ObjectSize minimum = {10, 10}) {
    auto window = std::make_unique<TestWindow>(nullptr);
    // Replaces a type the caller may have passed. It has to be set before ReadAttributes, since
    // the type object is used right after that call.
    attributes["type"] = "TestType";
    window->ReadAttributes(attributes);
    // The sizes go in before ApplyDefaultSize and FinishLoad, so that the rest of the load works
    // with the test's numbers.
    window->Type()->SetSizes(preferred, maximum, minimum);
    window->SetSize(preferred.width, preferred.height);
    // The bounds take the maximum size and form the frame, while SetSize above gave the content
    // its size. With the defaults the frame is 300 by 200 and GetWidth answers 100. Passing x and
    // y back keeps the position read from the attributes.
    window->SetBounds(window->x, window->y, maximum.width, maximum.height);
    window->ApplyDefaultSize();
    window->Bind();
    window->FinishLoad();
    return window;
  }
};

// ---- Geometry memory and length texts ------------------------------------------------------------

TEST(FormatLength, WritesSixDigitsInTheUnitAndPixelsForOtherCodes) {
  set_work_area(1920, 1080);
  EXPECT_EQ(format_length(0, kLengthPercentWidth), L"0%w");
  EXPECT_EQ(format_length(480, kLengthPercentWidth), L"25%w");
  // 121 of 1080 is 11.2037037 percent, cut to six significant digits.
  EXPECT_EQ(format_length(121, kLengthPercentHeight), L"11.2037%h");
  EXPECT_EQ(format_length(13, kLengthPixels), L"13");
  EXPECT_EQ(format_length(13, 7), L"13");
  // The six digits hold for pixels too, so a million turns into exponent form.
  EXPECT_EQ(format_length(1000000, kLengthPixels), L"1e+06");
  // A screen without a work area has no percentages: plain pixels, no division by zero.
  set_work_area(0, 0);
  EXPECT_EQ(format_length(50, kLengthPercentHeight), L"50");
}

class GeometryMemory : public PrefsFolder {
 protected:
  void SetUp() override {
    // The base goes first, so the registry loads with the preferences folder already set up.
    PrefsFolder::SetUp();
    DataSourceRegistry::Instance()->LoadAll();
  }
  static std::wstring Stored(const std::string& key) {
    // Opens a source under the same joined name, owner id followed by key, that the window
    // properties use. An empty result means nothing was stored, because that is the default given
    // here.
    DataSource<std::wstring> source("probe" + key, L"", true);
    return source.GetValue();
  }
};

TEST_F(GeometryMemory, KeepsThePlaceAsWorkAreaPercentagesAndRestoresItOnAnotherScreen) {
  set_work_area(1920, 1080);
  // On 1920 by 1080, 480 is 25% of the width, while 270, 216 and 540 are 25%, 20% and 50% of the
  // height. The braces end the first object's life before the texts are read.
  int32_t x = 480, y = 270, w = 216, h = 540;
  { CustomWindowProperties first("probe", &x, &y, &w, &h); }
  EXPECT_EQ(Stored(CustomWindowProperties::kCoordXKey), L"25%w");
  EXPECT_EQ(Stored(CustomWindowProperties::kCoordYKey), L"25%h");
  // The window's width is kept as a share of the screen's height, so the window keeps its
  // proportions on a screen of another shape.
  EXPECT_EQ(Stored(CustomWindowProperties::kWidthKey), L"20%h");
  EXPECT_EQ(Stored(CustomWindowProperties::kHeightKey), L"50%h");
  set_work_area(2560, 1440);
  // Zeros differ from all four expected results, so a match has to come from the stored texts: 25%
  // of 2560 is 640, and 20% of 1440 is 288.
  int32_t rx = 0, ry = 0, rw = 0, rh = 0;
  CustomWindowProperties restored("probe", &rx, &ry, &rw, &rh);
  EXPECT_EQ(rx, 640);
  EXPECT_EQ(ry, 360);
  EXPECT_EQ(rw, 288);
  EXPECT_EQ(rh, 720);
}

TEST_F(GeometryMemory, EveryPixelValueComesBackExactlyRunAfterRun) {
  // Six digits read back by truncation lost a pixel on about every other value, and the loss
  // added up over the runs.
  set_work_area(1920, 1080);
  for (int32_t v = 0; v <= 1080; ++v) {
    int32_t x = v, y = v, w = v, h = v;
    // A new id for each value keeps one round's stored texts out of the next.
    const std::string guid = "creep" + std::to_string(v);
    // The first pass stores the value and the second reads it back. For 121 the text 11.2037%h
    // gives 120.99996, which must be rounded, since truncation would return 120.
    for (int run = 0; run < 2; ++run) {
      CustomWindowProperties remembered(guid, &x, &y, &w, &h);
    }
    ASSERT_EQ(x, v);
    ASSERT_EQ(y, v);
    ASSERT_EQ(w, v);
    ASSERT_EQ(h, v);
  }
}

TEST_F(GeometryMemory, AFirstRunKeepsTheLayoutsValuesAndAnUnreadableTextGivesTheParsersAnswer) {
  set_work_area(1920, 1080);
  int32_t x = 12, y = 34, w = 56, h = 78;
  CustomWindowProperties first("fresh", &x, &y, &w, &h);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(h, 78);
  { DataSource<std::wstring> bad(std::string("broken") + CustomWindowProperties::kWidthKey, L"wide", true); }
  int32_t bx = 1, by = 2, bw = 3, bh = 4;
  CustomWindowProperties broken("broken", &bx, &by, &bw, &bh);
  // Only the width has a stored text. It cannot be read and gives -1, while the position, with
  // nothing stored, keeps the value it came in with.
  EXPECT_EQ(bw, -1);
  EXPECT_EQ(bx, 1);
}

// ---- The type registry ---------------------------------------------------------------------------

TEST(TypeRegistry, AnUnknownNameMakesNothingAndALaterRegistrationIsFound) {
  EXPECT_EQ(CustomWindow::LookupType("LateType"), nullptr);
  TypeCreator<TestType> first, second;
  CustomWindow::RegisterType("LateType", &first);
  EXPECT_EQ(CustomWindow::LookupType("LateType"), &first);
  CustomWindow::RegisterType("LateType", &second);
  EXPECT_EQ(CustomWindow::LookupType("LateType"), &second);
  EXPECT_NE(CustomWindow::LookupType("StandardPalette"), nullptr);
  // Both creators are locals and the registry holds plain pointers, so the entry is cleared before
  // they go out of scope.
  CustomWindow::RegisterType("LateType", nullptr);
}

// ---- Sizes of the types ----------------------------------------------------------------------------

struct SizeCase {
  // The two attribute texts as written in a layout, then the expected sizes in pixels. One number
  // serves width and height because the sizes are square.
  const char* scale;
  const char* limit;
  int32_t preferred, maximum, minimum;
};

class TypeSizes : public plat::test::DesktopTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TypeSizes, ComeFromTheWorkAreaHeightTheScalesAndTheLimits) {
  // A height of 1000 lets a scale be read directly as pixels: 0.8 gives 800. The different width
  // would show up in the results if it were used instead.
  set_work_area(1600, 1000);
  TestWindow window(nullptr);
  TestType type(&window);
  AttributeMap attributes{{"scale", GetParam().scale}, {"limit", GetParam().limit}};
  type.ReadAttributes(attributes);
  // The qualified call runs the base calculation; a plain call would reach the empty override.
  type.CustomType::CalculateSizes();
  ObjectSize preferred, maximum, minimum;
  type.GetDefaultSize(preferred);
  type.GetMaximumSize(maximum);
  type.GetMinimumSize(minimum);
  EXPECT_EQ(preferred.width, GetParam().preferred);
  EXPECT_EQ(preferred.height, GetParam().preferred);
  EXPECT_EQ(maximum.width, GetParam().maximum);
  EXPECT_EQ(minimum.height, GetParam().minimum);
  // The type's minimum opacity is the window's starting opacity.
  EXPECT_FLOAT_EQ(window.GetAlpha(), 0.375f);
}

// With no attributes the sizes are 250, 500 and 150. A pixel limit lowers the maximum or raises
// the minimum, and when the two cross, as with 200 and 300, the maximum wins and also caps the
// preferred size. An unreadable scale leaves its default in place, but an unreadable limit turns
// all three sizes into -1.
INSTANTIATE_TEST_SUITE_P(Cases, TypeSizes,
                         ::testing::Values(SizeCase{"", "", 250, 500, 150},
                                           SizeCase{"", "maximum:300px;minimum:200px", 250, 300, 200},
                                           SizeCase{"", "maximum:200px;minimum:300px", 200, 200, 200},
                                           SizeCase{"maximum: 0.8", "", 250, 800, 150},
                                           SizeCase{"default:abc minimum:0.1", "", 250, 500, 100},
                                           SizeCase{"", "maximum:wide", -1, -1, -1}));

// ---- The window ----------------------------------------------------------------------------------

TEST_F(CustomWindows, TheContentSitsInTheFrameByTheDockSide) {
  // The undocked content is centred with integer division: (300 - 101) / 2 gives 99 and (200 - 50)
  // / 2 gives 75. Docked right it starts at 300 - 101 = 199.
  auto window = Load({}, {300, 200}, {101, 50});
  ObjectRect content;
  window->GetContentRect(content);
  EXPECT_EQ(content.x, 99);
  EXPECT_EQ(content.y, 75);
  window->dock = kDockRight;
  window->GetContentRect(content);
  EXPECT_EQ(content.x, 199);
  window->dock = kDockTop;
  window->GetContentRect(content);
  EXPECT_EQ(content.y, 0);
}

TEST_F(CustomWindows, ShowWaitsForTheLoadedLayoutsAndTheVisibilitySourceDecides) {
  // Declared before the window, so it is destroyed after it and outlives the window's binding.
  DataSource<bool> visible("test-palette-visible", true, false);
  auto window = Load({{"visible", "data-source:test-palette-visible"}});
  window->Show();
  EXPECT_FALSE(window->nativeShown);
  // Show is not called again; the notification itself brings the window up.
  window->HandleNotification(kApplicationLoaded, {});
  EXPECT_TRUE(window->nativeShown);
  EXPECT_TRUE(window->IsShown());
  // A stroke passing under the window hides it through its source; a pinned one comes back.
  window->OnPressedOver();
  EXPECT_FALSE(visible.GetValue());
  EXPECT_FALSE(window->IsShown());
  window->OnPressReleased();
  EXPECT_TRUE(visible.GetValue());
  window->Type()->pinned = false;
  window->OnPressedOver();
  window->OnPressReleased();
  EXPECT_FALSE(visible.GetValue());
}

TEST_F(CustomWindows, TheCloseBoxActsOnTheReleaseAndNeitherItNorOutsideStartsAnything) {
  DataSource<bool> visible("test-close-visible", true, false);
  auto window = Load({{"visible", "data-source:test-close-visible"}});
  window->HandleNotification(kApplicationLoaded, {});
  for (HitZone zone : {kHitClose, kHitOutside}) {
    window->Type()->zone = zone;
    // Cleared before the press, so that an active type afterwards could only be the press's doing.
    window->Type()->active = false;
    window->OnMouseDown(5, 5);
    EXPECT_EQ(window->moveCount + window->resizeCount, 0);
    EXPECT_FALSE(window->Type()->IsActive());
  }
  window->Type()->zone = kHitClose;
  window->OnMouseDown(5, 5);
  EXPECT_TRUE(visible.GetValue());
  window->OnMouseUp(5, 5);
  EXPECT_FALSE(visible.GetValue());
}

TEST_F(CustomWindows, AWindowWithoutAVisibilitySourceStillClosesByItsCloseBox) {
  auto window = Load({});
  window->HandleNotification(kApplicationLoaded, {});
  window->Show();
  ASSERT_TRUE(window->IsShown());
  window->Type()->zone = kHitClose;
  // No press comes before this release: the zone is tested when the button goes up, and that alone
  // closes the window.
  window->OnMouseUp(5, 5);
  EXPECT_FALSE(window->IsShown());
}

TEST_F(CustomWindows, AMoveWinsOverAResizeAndTheCountsNeverGoBelowZero) {
  auto window = Load({{"x", "100"}, {"y", "50"}, {"aspect", "square"}});
  window->Type()->zone = kHitMove;
  window->OnMouseDown(10, 10);
  EXPECT_TRUE(window->Type()->IsActive());
  // Set by hand so that a move and a resize are under way together. The unchanged width of 100
  // below shows that only the move was carried out.
  window->resizeCount = 1;
  // The last two arguments are the step since the previous event, so 100 and 50 become 107 and 47.
  window->OnMouseMoveBy(10, 10, 7, -3);
  EXPECT_EQ(window->x, 107);
  EXPECT_EQ(window->y, 47);
  EXPECT_EQ(window->GetWidth(), 100);
  window->OnMouseUp(10, 10);
  // A second release without a press; counting down without a floor would leave -1 here.
  window->OnMouseUp(10, 10);
  EXPECT_EQ(window->moveCount, 0);
  EXPECT_EQ(window->resizeCount, 0);
}

struct DragCase {
  // The rule's text, the dock side (0 for none), the shape the type reports, the pointer's
  // position during the drag, and the expected content size.
  const char* aspect;
  uint16_t dock;
  ObjectRect shape;
  int32_t px, py;
  int32_t width, height;
};

class ResizeRules : public CustomWindows, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ResizeRules, FollowTheAspectRule) {
  const DragCase& c = GetParam();
  auto window = Load({{"aspect", c.aspect}}, {1000, 1000}, {200, 100}, {10, 10});
  window->dock = c.dock;
  // Every case starts from 200 by 100, which also gives the fixed rule its ratio of 2.
  window->SetSize(200, 100);
  window->Type()->shape = c.shape;
  window->Type()->zone = kHitRight;
  // The press has to come before the drag, because it starts the resize and picks the cursor.
  window->OnMouseDown(0, 0);
  EXPECT_EQ(window->cursors.back(), kHitRight);
  window->OnMouseDrag(c.px, c.py);
  EXPECT_EQ(window->GetWidth(), c.width);
  EXPECT_EQ(window->GetHeight(), c.height);
}

// In the first case the shape's diameter of 100 becomes 200, and that growth of 100 is added to
// 200 by 100. In the last case the pointer is 4950 from the centre, and both sides stop at the
// maximum of 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeRules,
    ::testing::Values(
        // Square: 100 from the centre (50, 50), a diameter of 200, both sides grow by 100.
        DragCase{"square", 0, {0, 0, 100, 100}, 150, 50, 300, 200},
        // Fixed, docked left: the bottom edge is nearer, h grows by 30 and w = 2h.
        DragCase{"fixed", kDockLeft, {0, 0, 200, 100}, 0, 130, 260, 130},
        // The rule's word is compared exactly: no rule, no change.
        DragCase{"Square", 0, {0, 0, 100, 100}, 150, 50, 200, 100},
        DragCase{"square ", 0, {0, 0, 100, 100}, 150, 50, 200, 100},
        // The minimum wins over the maximum when they cross.
        DragCase{"square", 0, {0, 0, 100, 100}, 5000, 50, 1000, 1000}));

TEST_F(CustomWindows, AnAutomaticRatioComesFromTheChildren) {
  // Without children the dock side alone picks a wide ratio of 10 or a narrow one of 0.1. With the
  // same two children it still matters, giving 4 docked at the top and 2 undocked.
  struct Case {
    uint16_t dock;
    bool children;
    float ratio;
  } cases[] = {{kDockTop, false, 10.0f}, {0, false, 0.1f}, {kDockTop, true, 4.0f}, {0, true, 2.0f}};
  for (const Case& c : cases) {
    TestWindow window(nullptr);
    // Set directly because no attributes are read here; the window is built without Load and has
    // no test type to ask.
    window.aspectMode = CustomWindow::kAspectFixedAuto;
    window.dock = c.dock;
    if (c.children) {
      (new Object(&window))->SetBounds(0, 0, 100, 20);
      (new Object(&window))->SetBounds(0, 0, 50, 30);
    }
    window.ComputeAutoAspectRatio();
    EXPECT_FLOAT_EQ(window.defaultAspectRatio, c.ratio) << c.dock << c.children;
  }
}

TEST_F(CustomWindows, AModalRunDeactivatesAndDisablesAndItsEndOnlyEnables) {
  auto window = Load({});
  window->OnMouseEnter();
  ASSERT_TRUE(window->IsMouseInside());
  window->HandleNotification(kShowModal, {});
  EXPECT_FALSE(window->IsMouseInside());
  EXPECT_FALSE(window->IsEnabled());
  // A disabled window ignores the pointer entering.
  window->OnMouseEnter();
  EXPECT_FALSE(window->IsMouseInside());
  window->HandleNotification(kCloseModal, {});
  EXPECT_TRUE(window->IsEnabled());
  // Enabling does not bring back the earlier pointer state; that takes a new enter event.
  EXPECT_FALSE(window->IsMouseInside());
}

// ---- Fades ---------------------------------------------------------------------------------------

TEST_F(CustomWindows, FadesStepOnTheWorkerAndEndWithTheirFinish) {
  auto window = Load({{"animation-duration-activate", "0.2"}, {"minimum-alpha", "0.25"}});
  EXPECT_FLOAT_EQ(window->GetAlpha(), 0.25f);
  window->Type()->Activate();
  desktop.clock().advance(ms(100));
  // Read without running the desktop, since the steps take effect while the clock advances.
  const float midway = window->GetAlpha();
  EXPECT_GT(midway, 0.25f);
  EXPECT_LT(midway, 0.75f);
  desktop.clock().advance(ms(200));
  // The clock has passed the 0.2 seconds, but the finish still has to be delivered on the
  // interface thread before the end value and the stopped state can be checked.
  desktop.run_until_idle();
  EXPECT_FLOAT_EQ(window->GetAlpha(), 0.75f);
  EXPECT_FALSE(window->Type()->fade.Running());
}

// A wheel with its pixels dropped: only its enabled state matters here.
class PlainWheel : public ColorWheel {
 public:
  using ColorWheel::ColorWheel;
  void SetRingPixel(int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t, bool) override {}
  void SetTrianglePixel(int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t, bool) override {}
};

TEST_F(CustomWindows, ADisabledColourWheelFadesItsWindowAndAnEnabledOneBringsItBack) {
  auto window = Load({{"animation-duration-activate", "0.2"}});
  auto& wheel = *new PlainWheel(window.get());  // the window's child, deleted with it
  DataSource<bool> enabled("wheel-tests-enabled", true, false);
  SetCursorPos(1900, 1000);  // away from the window, which would otherwise brighten under it
  // Starts at full opacity so that the fade down has a distance to cover.
  window->SetAlpha(1.0f, true);

  enabled.SetValue(false);
  // The wheel is not bound in this test, so the handler is called by hand after each change of the
  // value.
  wheel.OnEnabledSourceChanged(&enabled);
  EXPECT_FALSE(wheel.enabledState);
  EXPECT_TRUE(window->Type()->fade.Running());
  desktop.clock().advance(ms(300));
  desktop.run_until_idle();
  EXPECT_FLOAT_EQ(window->GetAlpha(), 0.375f);
  // The window's resting opacity is the wheel's from now on.
  EXPECT_FLOAT_EQ(window->Type()->minimumAlpha, 0.375f);

  enabled.SetValue(true);
  wheel.OnEnabledSourceChanged(&enabled);
  desktop.clock().advance(ms(300));
  desktop.run_until_idle();
  // Back to full opacity, above the 0.75 that activating a window fades to.
  EXPECT_FLOAT_EQ(window->GetAlpha(), 1.0f);
  EXPECT_TRUE(wheel.enabledState);

  // Outside a custom window nothing is asked of the parent.
  PlainWheel loose(nullptr);
  loose.OnEnabledSourceChanged(&enabled);
  EXPECT_TRUE(loose.enabledState);
}

TEST_F(CustomWindows, AFadeToZeroHidesTheNativeWindowsAndSwitchedOffTimersEndAtOnce) {
  auto window = Load({});
  window->HandleNotification(kApplicationLoaded, {});
  window->Show();
  ASSERT_TRUE(window->nativeShown);
  // With the timers off the fade inside Hide ends during the call, so the checks need no clock.
  HiResTriggerThreadTimer::SetTimersDisabled(true);
  window->Hide();
  EXPECT_FLOAT_EQ(window->GetAlpha(), 0.0f);
  EXPECT_FALSE(window->nativeShown);
  HiResTriggerThreadTimer::SetTimersDisabled(false);
  // An end value this close to zero counts as hidden and must not bring the native windows back.
  window->Type()->FinishAlpha(0.0005f);
  EXPECT_FALSE(window->nativeShown);
}

TEST_F(CustomWindows, AnUnpinnedWindowAppearsCentredOnThePointerAtItsFullOpacity) {
  auto window = Load({{"x", "0"}, {"y", "0"}});
  window->Type()->pinned = false;
  SetCursorPos(400, 300);
  window->Type()->Appear();
  // Centring uses the frame of 300 by 200, not the content of 100 by 100, hence the offsets 150
  // and 100.
  EXPECT_EQ(window->x, 400 - 150);
  EXPECT_EQ(window->y, 300 - 100);
  EXPECT_TRUE(window->Type()->IsActive());
  // The clock has not moved, so the fade's target is checked rather than the current opacity.
  EXPECT_FLOAT_EQ(window->Type()->fade.data.to, 0.75f);
}

// ---- The animation timer -------------------------------------------------------------------------

struct Animated {
  virtual ~Animated() = default;
  // The result tells the timer whether to go on; false ends the animation early, with its end
  // value.
  virtual bool Step(float v) {
    steps.push_back(v);
    return keepGoing;
  }
  virtual void Finish(float v) { finishes.push_back(v); }
  std::vector<float> steps;
  std::vector<float> finishes;
  bool keepGoing = true;
};

class Animations : public plat::test::DesktopTest {
 protected:
  void TearDown() override { HiResTriggerThreadTimer::SetTimersDisabled(false); }
  // Declared before the timer, which holds a pointer to it, so the timer is destroyed first.
  Animated owner;
  AnimationTimer<Animated, float> timer{&owner, kAnimateFinishOnInterfaceThread, &Animated::Step, &Animated::Finish};
};

TEST_F(Animations, ANonPositiveDurationOrSwitchedOffTimersFinishAtOnceWithoutSteps) {
  // The arguments are the start value, the end value and the duration in seconds.
  timer.Start(0.0f, 1.0f, 0.0f);
  EXPECT_EQ(owner.finishes, std::vector<float>{1.0f});
  HiResTriggerThreadTimer::SetTimersDisabled(true);
  timer.Start(0.0f, 2.0f, 1.0f);
  EXPECT_EQ(owner.finishes, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_TRUE(owner.steps.empty());
}

TEST_F(Animations, AStepThatAsksToEndGivesTheEndValueAtTheNextTick) {
  owner.keepGoing = false;
  // Ten seconds is far longer than the time advanced below, so a finish can only come from the
  // step's answer.
  timer.Start(0.0f, 1.0f, 10.0f);
  desktop.clock().advance(ms(45));
  desktop.run_until_idle();
  EXPECT_EQ(owner.steps.size(), 1u);
  EXPECT_EQ(owner.finishes, std::vector<float>{1.0f});
  EXPECT_FALSE(timer.Running());
}

TEST_F(Animations, AReplacedOrStoppedAnimationNeverFinishes) {
  timer.Start(0.0f, 1.0f, 0.1f);
  desktop.clock().advance(ms(45));
  timer.Start(5.0f, 6.0f, 0.1f);
  desktop.clock().advance(ms(300));
  desktop.run_until_idle();
  EXPECT_EQ(owner.finishes, std::vector<float>{6.0f});
  // Steps from the first run stay below 1 and those of the second lie from 5 up to but not
  // including 6; an end value arrives through Finish alone.
  for (float v : owner.steps) EXPECT_TRUE(v < 1.0f || (v >= 5.0f && v < 6.0f)) << v;
  // A finish already on its way when the animation is replaced arrives without effect.
  timer.data.finishing = timer.data.generation;
  // Starting again moves to a new generation, so the finish marked just above no longer matches
  // and is refused.
  timer.Start(7.0f, 8.0f, 10.0f);
  EXPECT_FALSE(timer.data.RunAlternate());
  timer.Stop();
  // Well past the ten seconds of the stopped animation, so a finish that survived Stop would have
  // shown up.
  desktop.clock().advance(ms(20000));
  desktop.run_until_idle();
  EXPECT_EQ(owner.finishes, std::vector<float>{6.0f});
}

TEST_F(Animations, ACountdownWithoutStepsFinishesOnceOnTheFirstTickPastItsTime) {
  AnimationTimer<Animated, float> countdown{&owner, kAnimateFinishOnInterfaceThread, nullptr, &Animated::Finish};
  countdown.Start(0.0f, 1.0f, 0.1f);
  // 82 ms is short of the 100 ms duration; the second advance reaches 164 ms and passes it.
  desktop.clock().advance(ms(82));
  EXPECT_TRUE(owner.finishes.empty());
  desktop.clock().advance(ms(82));
  desktop.run_until_idle();
  EXPECT_EQ(owner.finishes, std::vector<float>{1.0f});
  // More time brings no second finish: the countdown does not repeat.
  desktop.clock().advance(ms(500));
  EXPECT_EQ(owner.finishes.size(), 1u);
}

}  // namespace
