// The core button: its visual states, its value traded with number, text and boolean sources,
// its events and the attributes a layout gives it; the reading rules every control's attributes
// follow.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "control_fixture.h"
#include "palettes/NativePicture.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSource.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

namespace fwtest {
namespace {

// The readers return whether a number was found. Leading blanks and a sign are accepted and
// reading stops at the first character that is not a digit, so "  -7px" gives -7, while "x5" has
// no number in front and fails.
TEST(AttributeReading, NumbersAreTheirDecimalPrefixAndAFailedReadKeepsTheField) {
  struct Case {
    const char* text;
    bool read;
    int32_t value;
  };
  const Case cases[] = {{"42", true, 42},     {"  -7px", true, -7},   {"+3", true, 3},
                        {"abc", false, 77},   {"", false, 77},        {"2em", true, 2},
                        {"x5", false, 77},    {"99999999999", false, 77}};
  for (const Case& c : cases) {
    // 77 is not the result of a readable case, so a field that still holds it shows that the
    // failed read wrote nothing.
    int32_t field = 77;
    EXPECT_EQ(read_i32(c.text, field), c.read) << c.text;
    EXPECT_EQ(field, c.value) << c.text;
  }
  int16_t small = 5;
  // 40000 is above the int16_t maximum of 32767. The read fails instead of wrapping to -25536, and
  // the 5 stays.
  EXPECT_FALSE(read_i16("40000", small));
  EXPECT_EQ(small, 5);
  EXPECT_TRUE(read_i16("-32768", small));
  EXPECT_EQ(small, -32768);
  uint32_t unsigned_field = 0;
  // A minus sign is accepted for an unsigned field and wraps modulo 2^32: 4294967296 - 5 =
  // 4294967291. A number too large for 32 bits is refused instead.
  EXPECT_TRUE(read_u32("-5", unsigned_field));
  EXPECT_EQ(unsigned_field, 4294967291u);
  EXPECT_FALSE(read_u32("5000000000", unsigned_field));
}

TEST(AttributeReading, FloatsTakeAnExponentOnlyWithDigitsAndColoursAreHex) {
  float f = 9;
  // The e counts as an exponent only when digits follow it: "2em" stops after the 2 and "2.5e"
  // after the 2.5, while "1e5x" takes the exponent and gives 100000.
  EXPECT_TRUE(read_float("2em", f));
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_TRUE(read_float("1e5x", f));
  EXPECT_FLOAT_EQ(f, 100000.0f);
  EXPECT_TRUE(read_float("2.5e", f));
  EXPECT_FLOAT_EQ(f, 2.5f);
  // The words inf and nan are refused, although the C library's strtof would accept them. The
  // check after both calls finds the 2.5 of the previous read still in place.
  EXPECT_FALSE(read_float("inf", f));
  EXPECT_FALSE(read_float("nan", f));
  EXPECT_FLOAT_EQ(f, 2.5f);
  uint32_t colour = 0xFFFFFFFF;
  // The hash sign is not a hex digit, so the read fails at once and the field keeps its starting
  // value. Plain digits and a 0x prefix are both accepted.
  EXPECT_FALSE(read_hex_u32("#FF", colour));
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_TRUE(read_hex_u32("FF", colour));
  EXPECT_EQ(colour, 0xFFu);
  EXPECT_TRUE(read_hex_u32("0xFF0000", colour));
  EXPECT_EQ(colour, 0xFF0000u);
  // The flag text is matched exactly: a different case or a trailing blank gives false.
  EXPECT_TRUE(read_flag("true"));
  EXPECT_FALSE(read_flag("TRUE"));
  EXPECT_FALSE(read_flag("true "));
}

TEST(AttributeReading, AGivenValueThatCannotBeUsedIsReportedAndAnAbsentOneIsNot) {
  // The reports outlive a single read and are not tied to the map, so the list is emptied before
  // counting and again at the end.
  clear_bad_attribute_reports();
  AttributeMap attributes = {{"good", "12"}, {"wide", "40000"}, {"off", "false"}, {"yes", "yes"}, {"tint", "#FF"}};
  int16_t small = 3;
  EXPECT_TRUE(read_attribute(attributes, "good", small));
  // An absent name fails like an unusable value but adds no report, because leaving an attribute
  // out is normal in a layout.
  EXPECT_FALSE(read_attribute(attributes, "absent", small));
  EXPECT_FALSE(read_attribute(attributes, "wide", small));
  // The 12 read from "good" has survived both failed reads since.
  EXPECT_EQ(small, 12);
  // "false" is a valid flag value and is not reported. "yes" also returns false but is reported,
  // so the return value alone does not tell the two apart.
  EXPECT_FALSE(read_flag_attribute(attributes, "off"));
  EXPECT_FALSE(read_flag_attribute(attributes, "yes"));
  uint32_t colour = 0xFFFFFFFF;
  EXPECT_FALSE(read_hex_attribute(attributes, "tint", colour));
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  // The list keeps the order of the reads: wide, yes, tint. The copy stays at three entries while
  // more reports are added below.
  const std::vector<BadAttributeReport> reports = bad_attribute_reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].attribute, "wide");
  EXPECT_EQ(reports[0].value, "40000");
  // The wanted text follows the type of the field, here the range of int16_t.
  EXPECT_EQ(reports[0].wanted, "a whole number from -32768 to 32767");
  EXPECT_EQ(reports[1].attribute, "yes");
  EXPECT_EQ(reports[2].attribute, "tint");
  // Three reports and a hundred more would make 103; the list holds no more than 64, so repeated
  // bad values cannot make it grow without end.
  for (int i = 0; i < 100; ++i) report_bad_attribute("again", "x", "y");
  EXPECT_EQ(bad_attribute_reports().size(), 64u);
  clear_bad_attribute_reports();
}

TEST(AttributeReading, AsciiTextWidensUnitByUnitAndThePresetNamePatternIsReplacedOnce) {
  const std::string ascii = "command-id;Red:Green,~|{}";
  const std::wstring wide = mb_to_w(ascii);
  // An ASCII character takes one unit on both sides, so the sizes must agree. The assertion ends
  // the test here otherwise, before the loop could index past a shorter wide string.
  ASSERT_EQ(wide.size(), ascii.size());
  for (size_t i = 0; i < ascii.size(); ++i) EXPECT_EQ(wide[i], static_cast<wchar_t>(ascii[i]));
  TQZStringUTF8 named("Delete {presetName}?");
  named.Replace("{presetName}", "Soft Pencil", 0);
  EXPECT_STREQ(named.StrGet(), "Delete Soft Pencil?");
  TQZStringUTF8 unnamed("Delete {presetName}?");
  // An empty replacement removes the pattern and leaves its surroundings, including the blank
  // before it.
  unnamed.Replace("{presetName}", "", 0);
  EXPECT_STREQ(unnamed.StrGet(), "Delete ?");
}

TEST(ButtonStates, AToggleLatchesOnAClickAndAStickyOneStaysLatched) {
  TestButton button;
  button.isToggle = true;
  button.ClickThrough();
  EXPECT_TRUE(button.isLatched);
  EXPECT_EQ(button.visualState, Button::kStateLatched);
  // The second click unlatches the toggle. The look goes to hover rather than normal because the
  // pointer is still over the button.
  button.ClickThrough();
  EXPECT_FALSE(button.isLatched);
  EXPECT_EQ(button.visualState, Button::kStateHover);

  button.isSticky = true;
  // The first click latches and the second would unlatch a plain toggle. The sticky one stays
  // latched but keeps the pressed look until the pointer leaves, when the latched look returns.
  button.ClickThrough();
  button.ClickThrough();
  EXPECT_TRUE(button.isLatched);
  EXPECT_EQ(button.visualState, Button::kStatePressed);
  button.PointerLeave();
  EXPECT_EQ(button.visualState, Button::kStateLatched);
}

TEST(ButtonStates, AReleaseWithoutAPressOnTheButtonDoesNotFlipIt) {
  TestButton button;
  button.isToggle = true;
  // The pointer enters, but no press precedes the release, as when the mouse button went down
  // somewhere else. The toggle must flip on a complete click, not on a bare release.
  button.PointerEnter();
  button.Release();
  EXPECT_FALSE(button.isLatched);
  EXPECT_EQ(button.visualState, Button::kStateHover);
}

TEST(ButtonStates, ADisabledButtonKeepsItsStateAndFiresNeitherClickNorDoubleClick) {
  TestButton button;
  CountingResponder responder;
  button.clickEvent.AddResponder(&responder);
  button.doubleClickEvent.AddResponder(&responder);
  button.dragEvent.AddResponder(&responder);
  // The hold time is moved off its default of -1, so the timer check below does not pass merely
  // because no hold time was given.
  button.holdTime = 0;
  button.Disable();
  button.Press();
  EXPECT_EQ(button.visualState, Button::kStateNormal);
  EXPECT_FALSE(button.timerRunning);
  button.Release();
  button.Click();
  button.DoubleClick();
  // A drag is still reported while the button is disabled, unlike clicks and double clicks. A drag
  // responder that cares about the enabled state has to check it itself.
  button.Drag();
  EXPECT_TRUE(responder.clicks.empty());
  EXPECT_EQ(responder.doubleClicks, 0);
  EXPECT_EQ(responder.drags, 1);
}

TEST(ButtonStates, DisablingUnderThePointerLeavesTheHoverLook) {
  TestButton button;
  button.isToggle = true;
  button.PointerEnter();
  ASSERT_EQ(button.visualState, Button::kStateHover);
  // The button is disabled through its source handler, called directly with a source holding
  // false. The hover look has to be dropped at that moment, or the disabled button would stay
  // highlighted.
  DataSource<bool> enabled(false);
  button.OnEnabledSourceChanged(&enabled);
  EXPECT_FALSE(button.IsEnabled());
  EXPECT_EQ(button.visualState, Button::kStateNormal);
}

TEST(ButtonHold, TheTimerRunsFromThePressOnlyWithAHoldTimeAndStopsOnLeave) {
  TestButton button;
  CountingResponder responder;
  button.holdEvent.AddResponder(&responder);
  // The hold time is still the default -1, so this press starts no timer.
  button.Press();
  EXPECT_EQ(button.timerStarts, 0);
  button.holdTime = 500;
  button.Press();
  EXPECT_TRUE(button.timerRunning);
  button.HoldTick();  // interval 0: one event, then the timer stops
  EXPECT_FALSE(button.timerRunning);
  EXPECT_EQ(responder.holds, 1);
  // With an interval above 0 the timer keeps running after a tick. Two more ticks bring the count
  // from 1 to 3, and leaving the button then stops the timer without a release.
  button.intervalTime = 100;
  button.Press();
  button.HoldTick();
  button.HoldTick();
  EXPECT_TRUE(button.timerRunning);
  button.PointerLeave();
  EXPECT_FALSE(button.timerRunning);
  EXPECT_EQ(responder.holds, 3);
}

// Three toggles numbered 1, 2 and 3 on one number source.
class RadioGroup : public ::testing::Test {
 protected:
  // The source starts at 0 and the numbers at 1, so no button matches at first. The true passed to
  // AddListener hands the current value to the button on registration.
  void SetUp() override {
    for (int16_t i = 0; i < 3; ++i) {
      buttons[i].isToggle = true;
      buttons[i].commandId = static_cast<int16_t>(i + 1);
      source.AddListener(&buttons[i], true);
    }
  }
  // The source is declared before the buttons, so it is destroyed after them. In the other order
  // the buttons would outlive the source they listen to.
  DataSource<short> source{0};
  TestButton buttons[3];
};

TEST_F(RadioGroup, AClickWritesItsNumberAndOnlyThatToggleIsLatched) {
  // The click writes 2 to the source, and the change reaches the listeners, each of which compares
  // the value with its own number.
  buttons[1].ClickThrough();
  EXPECT_EQ(source.GetValue(), 2);
  EXPECT_FALSE(buttons[0].isLatched);
  EXPECT_TRUE(buttons[1].isLatched);
  EXPECT_FALSE(buttons[2].isLatched);
  source.SetValue(3);
  EXPECT_FALSE(buttons[1].isLatched);
  EXPECT_TRUE(buttons[2].isLatched);
  // No button has the number 7, so the whole group unlatches: a group may have no latched member.
  source.SetValue(7);
  for (const TestButton& b : buttons) EXPECT_FALSE(b.isLatched);
}

TEST_F(RadioGroup, ClickingTheLatchedMemberAgainUnlatchesItUnlessItIsSticky) {
  buttons[1].ClickThrough();
  // The second click unlatches the button without writing another number. The source still reads
  // 2, so its value alone does not prove that a member is latched.
  buttons[1].ClickThrough();
  EXPECT_FALSE(buttons[1].isLatched);
  EXPECT_EQ(source.GetValue(), 2);
  buttons[2].isSticky = true;
  buttons[2].ClickThrough();
  buttons[2].ClickThrough();
  EXPECT_TRUE(buttons[2].isLatched);
}

TEST(ButtonValue, AToggleWithoutANumberMirrorsABooleanSource) {
  DataSource<bool> source(true);
  TestButton button;
  button.isToggle = true;
  // With neither number nor name the button trades its latched state itself: the true latches it
  // on registration, and the click that unlatches it writes false.
  source.AddListener(&button, true);
  EXPECT_TRUE(button.isLatched);
  button.ClickThrough();
  EXPECT_FALSE(source.GetValue());
}

TEST(ButtonValue, ANumberedButtonOnABooleanSourcePublishesWhetherItsNumberIsNotZero) {
  DataSource<bool> source(true);
  TestButton zero;
  // Zero is a number of its own, unlike the default -1, so the button publishes 0 != 0, which is
  // false. The source starts at true to make that write visible.
  zero.commandId = 0;
  source.AddListener(&zero, false);
  zero.ClickThrough();
  EXPECT_FALSE(source.GetValue());
  TestButton five;
  five.commandId = 5;
  five.isToggle = true;
  source.AddListener(&five, false);
  five.ClickThrough();
  EXPECT_TRUE(source.GetValue());
  EXPECT_TRUE(five.isLatched);
  // The exchange runs both ways: a false written from outside unlatches the toggle numbered 5.
  source.SetValue(false);
  EXPECT_FALSE(five.isLatched);
}

TEST(ButtonValue, ANamedButtonLatchesExactlyWhenTheTextIsItsName) {
  DataSource<TQZStringUTF8> source(TQZStringUTF8("pencil"));
  TestButton button;
  button.isToggle = true;
  button.commandName = "brush";
  source.AddListener(&button, true);
  EXPECT_FALSE(button.isLatched);
  source.SetValue(TQZStringUTF8("brush"));
  EXPECT_TRUE(button.isLatched);
  TestButton plain;  // not a toggle: never latched
  plain.commandName = "brush";
  // The source already reads "brush" here, so the button stays unlatched because it is not a
  // toggle, not because the names differ.
  source.AddListener(&plain, true);
  EXPECT_FALSE(plain.isLatched);
}

TEST(ButtonValue, AnItemButtonLatchesOnItsItemsKeyAndADoubleClickWritesItsNumber) {
  DataSource<TQZStringUTF8> text(TQZStringUTF8("b"));
  ItemRecord record{L"b"};
  TestButton item;
  item.MakeItemButton();
  // The item is set before the registration, so its key is there when the current text "b" is
  // handed over. The record lives on the stack and is passed by pointer, so the button must not
  // delete it.
  item.SetItem(&record);
  text.AddListener(&item, true);
  EXPECT_TRUE(item.isLatched);

  DataSource<short> number(0);
  TestButton numbered;
  numbered.commandId = 4;
  CountingResponder responder;
  numbered.doubleClickEvent.AddResponder(&responder);
  number.AddListener(&numbered, false);
  // A double click does two things: it writes the button's number to the source and fires the
  // event.
  numbered.DoubleClick();
  EXPECT_EQ(number.GetValue(), 4);
  EXPECT_EQ(responder.doubleClicks, 1);
}

TEST(ButtonValue, GroupLoadedPublishesTheDefaultButtonsValue) {
  DataSource<short> source(1);
  TestButton button;
  button.commandId = 3;
  button.defaultPushed = true;
  source.AddListener(&button, false);
  // The source holds 1 until the notification arrives. A button marked as pushed by default then
  // puts its own 3 there, so the default wins over the value found in the source.
  button.Notify(kGroupLoaded);
  EXPECT_EQ(source.GetValue(), 3);
}

TEST(ButtonEvents, OnClickNamesAResponderRegisteredWhenTheButtonBinds) {
  CountingResponder responder("button-tests-responder");
  TestButton button;
  button.onClickText = "event-responder:button-tests-responder";
  button.Bind();
  button.Click();
  ASSERT_EQ(responder.clicks.size(), 1u);
  // The responder records the sender as an IEventSender pointer. The cast compares the same base
  // address even if that base does not lie at the start of the button.
  EXPECT_EQ(responder.clicks[0], static_cast<IEventSender*>(&button));
  TestButton late;
  late.onClickText = "event-responder:button-tests-later";
  // The name is looked up in Bind and not at the click. The responder created one line later is
  // therefore not reached, so named responders must exist before their buttons bind.
  late.Bind();
  CountingResponder later("button-tests-later");
  late.Click();
  EXPECT_TRUE(later.clicks.empty());
}

TEST(ButtonEvents, ProxyValueKindFollowsNumberThenName) {
  TestButton button;
  EXPECT_EQ(button.GetValueKind(), -1);
  button.commandName = "x";
  EXPECT_EQ(button.GetValueKind(), 4);
  // The name is still set, so the number takes precedence here. Reading a layout works the other
  // way round: given both, it keeps the name and leaves the number at -1.
  button.commandId = 2;
  EXPECT_EQ(button.GetValueKind(), 2);
}

TEST(ButtonCopy, TheTargetTakesTheLayoutSettingsAndKeepsItsResponders) {
  CountingResponder own;
  CountingResponder named("button-tests-copy");
  TestButton source;
  source.caption = L"Go";
  source.isToggle = true;
  source.isLatched = true;
  source.commandId = 9;
  source.bgColor = 0xFF;
  source.holdTime = 300;
  source.onClickText = "event-responder:button-tests-copy";
  TestButton target;
  target.clickEvent.AddResponder(&own);
  // Copying also connects the responder named in the click text, as no Bind call follows. It is
  // added beside the target's own responder, so one click reaches both.
  source.CopyTo(&target);
  EXPECT_EQ(target.caption, L"Go");
  EXPECT_TRUE(target.isLatched);
  EXPECT_EQ(target.commandId, 9);
  EXPECT_EQ(target.bgColor, 0xFFu);
  EXPECT_EQ(target.holdTime, -1);  // timing is not copied
  target.Click();
  EXPECT_EQ(own.clicks.size(), 1u);
  EXPECT_EQ(named.clicks.size(), 1u);
}

// Returning the list converts it to an AttributeMap, which lets the tests below write their
// attributes as a braced table.
AttributeMap attrs(std::initializer_list<std::pair<const std::string, std::string>> values) { return values; }

TEST(ButtonAttributes, ReadTheLayoutsSettingsWithTheirConditions) {
  TestButton button;
  AttributeMap map = attrs({{"command", "brush"},
                            {"command-id", "12"},
                            {"behaviour", "sticky toggle drag-drop"},
                            {"image-align", "left"},
                            {"image-button-type", "pushbutton iconic no-background inactive"},
                            {"image-up", "up.png"},
                            {"default-pushed", "true"},
                            {"bg-color", "FF0000"},
                            {"hold-time", "500"},
                            {"interval-time", "100"},
                            {"disabled-opacity", "1.5"}});
  button.ReadAttributes(map);
  EXPECT_EQ(button.commandName, "brush");
  EXPECT_EQ(button.commandId, -1);  // a name wins over a number
  // The behaviour attribute is a list of words separated by blanks; each word sets its own flag,
  // in whatever order they come, and a word not given leaves its flag false.
  EXPECT_TRUE(button.isToggle && button.isSticky && button.dragDrop);
  EXPECT_FALSE(button.retainFocus);
  EXPECT_EQ(button.imageAlign, 0);  // no picture: no placement
  EXPECT_EQ(button.imageButtonType, 1);
  EXPECT_FALSE(button.drawBackground);
  EXPECT_TRUE(button.isInactive);
  EXPECT_TRUE(button.stateImageFiles[0].empty());
  // A toggle pushed by default is latched by the reading itself, without a click or a source.
  EXPECT_TRUE(button.isLatched);
  EXPECT_EQ(button.visualState, Button::kStateLatched);
  EXPECT_EQ(button.bgColor, 0xFF0000u);
  EXPECT_EQ(button.holdTime, 500);
  EXPECT_EQ(button.intervalTime, 100);
  // 1.5 ends at 1 here and -0.2 ends at 0 in the next test, so an opacity outside 0 to 1 is moved
  // to the nearer limit.
  EXPECT_FLOAT_EQ(button.disabledOpacity, 1.0f);
}

TEST(ButtonAttributes, BadValuesKeepTheDefaults) {
  TestButton button;
  AttributeMap map = attrs({{"command-id", "40000"},
                            {"hold-time", "soon"},
                            {"bg-color", "#FF"},
                            {"disabled-opacity", "-0.2"},
                            {"default-pushed", "TRUE"}});
  clear_bad_attribute_reports();
  button.ReadAttributes(map);
  // A set of names leaves the order of reading open, so rearranging the reads does not break the
  // check.
  std::set<std::string> reported;
  for (const BadAttributeReport& report : bad_attribute_reports()) reported.insert(report.attribute);
  EXPECT_EQ(reported, (std::set<std::string>{"command-id", "hold-time", "bg-color", "disabled-opacity",
                                             "default-pushed"}));
  EXPECT_EQ(button.commandId, -1);
  EXPECT_EQ(button.holdTime, -1);
  EXPECT_EQ(button.bgColor, 0xFFFFFFFFu);
  // This value is reported as well, yet it ends at the lower limit of the range.
  EXPECT_FLOAT_EQ(button.disabledOpacity, 0.0f);
  EXPECT_FALSE(button.defaultPushed);
  EXPECT_EQ(button.imageButtonType, 2);
  EXPECT_TRUE(button.drawBackground);
}

TEST(ButtonAttributes, AnEnabledPairGivesBothPicturesAndAPictureReadsItsPlacement) {
  TestButton button;
  AttributeMap map = attrs({{"width", "40"},
                            {"image-file", "enabled:tools/a.png;disabled:tools/b.png"},
                            {"image-align", "size-to-fit"}});
  button.ReadAttributes(map);
  EXPECT_EQ(button.imageFile, L"tools/a.png");
  EXPECT_EQ(button.disabledImageFile, L"tools/b.png");
  EXPECT_EQ(button.imageAlign, 2);
  EXPECT_EQ(button.imageResolution, 40);  // no resolution given: the width
  TestButton broken;
  AttributeMap no_semicolon = attrs({{"image-file", "enabled:tools/a.png"}, {"image-align", "left"}});
  // Without the semicolon the value is not a usable pair and no file is taken from it. The button
  // then has no picture, and the placement "left" is ignored too.
  broken.ReadAttributes(no_semicolon);
  EXPECT_TRUE(broken.imageFile.empty());
  EXPECT_EQ(broken.imageAlign, 0);
}

TEST(ButtonAttributes, ABackgroundColourSourceSuppliesTheColourAtOnce) {
  // The source takes its name in the constructor, so it must exist before the attributes are read
  // and the name is looked up.
  DataSource<unsigned long> colour("button-tests-colour", 0x00FF00ul, false);
  TestButton button;
  AttributeMap map = attrs({{"bg-color", "data-source:button-tests-colour"}});
  button.ReadAttributes(map);
  EXPECT_EQ(button.bgColor, 0x00FF00u);
  // The count is taken after the reading, so redraws made by the reading itself do not hide a
  // missing one on the colour change.
  const int before = button.redraws;
  colour.SetValue(0x0000FFul);
  EXPECT_EQ(button.bgColor, 0x0000FFu);
  EXPECT_GT(button.redraws, before);
}

TEST(ButtonPictures, PlacementCentresFitsAndPutsCornersByCode) {
  TestButton button;
  button.width = 40;
  button.height = 20;
  float px, py, w, h, ix, iy;
  // w and h carry the picture's size in and the drawn size out, so they are set anew before each
  // call. Centred, the picture lies at (40 - 10) / 2 = 15 and (20 - 10) / 2 = 5.
  w = 10, h = 10;
  button.PlaceImage(0, 0, px, py, w, h, ix, iy);
  EXPECT_FLOAT_EQ(px, 15);
  EXPECT_FLOAT_EQ(py, 5);
  w = 10, h = 10;
  // Code 2 scales to fit and keeps the proportions: the smaller of 40 / 10 and 20 / 10 is 2, which
  // gives 20 by 20, centred at (40 - 20) / 2 = 10.
  button.PlaceImage(2, 0, px, py, w, h, ix, iy);
  EXPECT_FLOAT_EQ(w, 20);
  EXPECT_FLOAT_EQ(h, 20);
  EXPECT_FLOAT_EQ(px, 10);
  w = 8, h = 8;
  // Code 5 is the top right corner with a margin of 2: 40 - 8 - 2 = 30 across and 2 down.
  button.PlaceImage(5, 2, px, py, w, h, ix, iy);
  EXPECT_FLOAT_EQ(px, 30);
  EXPECT_FLOAT_EQ(py, 2);
  w = 8, h = 8;
  button.PlaceImage(9, 2, px, py, w, h, ix, iy);  // out of range: as "left"
  EXPECT_FLOAT_EQ(px, 0);
  EXPECT_FLOAT_EQ(py, 6);
}

TEST(ButtonPictures, WithoutFilesTheStateLooksAreTintsOfThePictureAndTheDisabledOneItFaded) {
  // GDI+ has to be started before the first bitmap is made.
  gdiplus_startup();
  // The three colour channels are equal, so a difference between red and blue later on can come
  // only from the tint.
  const std::vector<uint32_t> grey(16 * 16, 0x00808080u);
  std::unique_ptr<NativePicture> picture(
      NativePicture::CreateFromBytes(grey.data(), static_cast<uint32_t>(grey.size() * 4), 16, 16));
  ASSERT_NE(picture, nullptr);
  TestButton button;
  // The files are named but do not exist, so loading fails and the looks have to be made from the
  // button's picture.
  button.stateImageFiles[Button::kStateHover] = L"/no/such/hover.png";
  button.stateImageFiles[Button::kStateLatched] = L"/no/such/latched.png";
  button.stateImageFiles[Button::kStatePressed] = L"/no/such/pressed.png";
  button.stateImageFiles[Button::kStateNormal] = L"/no/such/normal.png";
  EXPECT_EQ(button.GetStateImage(Button::kStateHover), nullptr);  // nothing to tint yet
  EXPECT_EQ(button.GetDisabledImage(), nullptr);
  // The button gets a plain pointer while the unique_ptr keeps ownership. The picture is declared
  // before the button and so outlives it.
  button.SetImage(picture.get());
  button.SetDisabledOpacity(0.5f);
  auto centre = [](NativePicture* p) {
    Gdiplus::Color c;
    p->GetBitmap()->GetPixel(p->GetWidth() / 2, p->GetHeight() / 2, &c);
    return c;
  };
  // The normal state gets no tinted picture even now, so a caller must expect null here.
  EXPECT_EQ(button.GetStateImage(Button::kStateNormal), nullptr);
  // The same call gave null before the picture was set; that empty result must not be remembered.
  NativePicture* hover = button.GetStateImage(Button::kStateHover);
  NativePicture* pressed = button.GetStateImage(Button::kStatePressed);
  ASSERT_NE(hover, nullptr);
  ASSERT_NE(pressed, nullptr);
  EXPECT_EQ(button.GetStateImage(Button::kStateLatched) != nullptr, true);
  // Hover leans to orange (more red than blue), pressed to blue.
  EXPECT_GT(centre(hover).GetR(), centre(hover).GetB());
  EXPECT_GT(centre(pressed).GetB(), centre(pressed).GetR());
  NativePicture* disabled = button.GetDisabledImage();
  ASSERT_NE(disabled, nullptr);
  // Half of the full alpha of 255 is 127.5; the tolerance of 2 covers the rounding.
  EXPECT_NEAR(centre(disabled).GetA(), 128, 2);
  EXPECT_EQ(button.GetDisabledImage(), disabled);  // kept until the picture changes
}

}  // namespace
}  // namespace fwtest
