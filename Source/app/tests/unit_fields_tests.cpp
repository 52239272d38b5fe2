/*
 * Checks the number fields of dialogs: converting between pixels and units, writing values as
 * text, parsing them back with range checks, and stepping them with the arrow keys. Most tests
 * share the UnitFields fixture, which builds a real dialog with two edit fields and sends error
 * reports to a log file. A test puts text into the first field, calls a reader or the
 * EditControlHelper, and then compares the result, the field's text and the number of log lines.
 * The decimal separator is set to a comma, which is why the texts read "2,5" and not "2.5".
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "desktop.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"

namespace {

std::string pstring_text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// An edit field in a dialog, the error texts open and reports logged to a private file, so
// each report can be read back as a line.
class UnitFields : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the address handed over stays valid after the test that first installed it.
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("units-");
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "alerts.rsr", BRISAL_APP_ALERT_FIXTURE, 1);
    // Without the error texts the message checks would mean nothing, so the set-up stops here.
    // TearDown still runs after that, which is why ref_ and dialog_ have defaults.
    ASSERT_GE(ref_, 0);
    alert_log_path = TQZStringUTF8(folder_ + "/alert_log.txt");
    set_alerts_logged(1);
    set_decimal_separator(',');
    dialog_ = tbx::make_dialog(ShortRect{50, 50, 200, 300}, kTbxDocumentProc, tbxtest::PStr("U"), false, 0, nullptr,
                               0, kTbxInFront, 0);
    tbx::append_item(dialog_, kTbxEditTextItem, ShortRect{10, 10, 26, 100}, tbxtest::PStr(""));
    tbx::append_item(dialog_, kTbxEditTextItem, ShortRect{40, 10, 56, 100}, tbxtest::PStr(""));
    // Dialog items count from 1, so item_ is the first of the two edit fields; put() and text()
    // work on this one.
    tbx_get_dialog_item(dialog_, 1, nullptr, &item_, nullptr);
  }
  void TearDown() override {
    // The port is cleared before the dialog goes, so that it cannot be left pointing at a freed
    // dialog.
    tbx_set_current_port(nullptr);
    tbx_free_dialog(dialog_);
    set_alerts_logged(0);
    set_decimal_separator(0);
    tbx_close_resource_file(ref_);
  }
  void put(const char* text) { tbx_set_item_text(item_, tbxtest::PStr(text)); }
  std::string text() const {
    unsigned char p[256];
    tbx_get_item_text(item_, p);
    return pstring_text(p);
  }
  // The number of reports so far.
  int reports() const {
    std::string log = tbxtest::read_file(folder_ + "/alert_log.txt");
    int lines = 0;
    for (char c : log) lines += c == '\n';
    return lines;
  }
  std::string log() const { return tbxtest::read_file(folder_ + "/alert_log.txt"); }

  // Declared first, so it is built before the other members and destroyed after them.
  plat::test::Desktop desktop;
  std::string folder_;
  int16_t ref_ = -1;
  TbxDialogPtr dialog_ = nullptr;
  void* item_ = nullptr;
};

struct ConversionCase {
  int16_t unit;
  double units;  // what 300 pixels are at 300 per inch, reference 600
};

class UnitConversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(UnitConversions, ThreeHundredPixelsAtThreeHundredPerInch) {
  const ConversionCase& c = GetParam();
  // 300 pixels are one inch here, so 2.54 centimetres, 72.27 points or 6.0225 picas (72.27 / 12).
  // Percent relates to the reference instead: 300 of 600 is 50. The codes 0 and 9 pass pixels
  // through unchanged.
  EXPECT_DOUBLE_EQ(pixels_to_units(300, c.unit, 300, 600), c.units);
  // The way back goes through a division and a multiplication, so a tiny rounding error is
  // allowed.
  EXPECT_NEAR(units_to_pixels(c.units, c.unit, 300, 600), 300, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitConversions,
                         ::testing::Values(ConversionCase{kUnitPixels, 300}, ConversionCase{kUnitInches, 1},
                                           ConversionCase{kUnitCentimetres, 2.54}, ConversionCase{kUnitPoints, 72.27},
                                           ConversionCase{kUnitPicas, 6.0225}, ConversionCase{kUnitTwoInches, 0.5},
                                           ConversionCase{kUnitPercent, 50}, ConversionCase{0, 300},
                                           ConversionCase{9, 300}));

struct TextCase {
  double value;
  int16_t unit;
  const char* text;
};

class UnitTexts : public UnitFields, public ::testing::WithParamInterface<TextCase> {};

TEST_P(UnitTexts, WrittenInTheUnitsForm) {
  set_item_units_text(item_, GetParam().value, GetParam().unit);
  EXPECT_EQ(text(), GetParam().text);
}

// Pixels are written as whole numbers with halves rounded away from zero, so 150.5 becomes 151 and
// -2.5 becomes -3. Other units show between one and three decimals: 2.0 keeps its zero, and
// 2.0138889 is cut back to 2,014.
INSTANTIATE_TEST_SUITE_P(Cases, UnitTexts,
                         ::testing::Values(TextCase{150.5, kUnitPixels, "151"}, TextCase{-2.5, kUnitPixels, "-3"},
                                           TextCase{2.0, kUnitInches, "2,0"}, TextCase{1.25, kUnitInches, "1,25"},
                                           TextCase{2.0138889, kUnitInches, "2,014"},
                                           TextCase{-12.5, kUnitPercent, "-12,5"}));

struct ParseCase {
  const char* text;
  bool ok;
  double value;
  int reports;  // with the range 0..1000 and reporting on
};

class RealParsing : public UnitFields, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(RealParsing, AcceptsNumbersAndReportsRefusals) {
  const ParseCase& c = GetParam();
  put(c.text);
  // A starting value outside the range; a refused text has to leave it as it was.
  double value = -7;
  EXPECT_EQ(read_item_units(item_, &value, 0, 1000, true), c.ok);
  EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -7);
  EXPECT_EQ(reports(), c.reports);
  // Without a range nothing is ever reported.
  put(c.text);
  // A minimum above the maximum switches the range test off. The log is cumulative, so an
  // unchanged count proves that this second read added no report.
  read_item_units(item_, &value, 1, 0, true);
  EXPECT_EQ(reports(), c.reports);
}

// An empty field counts as 0 and a percent sign is passed over. "1001" and "-1" are proper numbers
// that fail on the range alone, and they cost one report just like "3x".
INSTANTIATE_TEST_SUITE_P(Cases, RealParsing,
                         ::testing::Values(ParseCase{"50%", true, 50, 0}, ParseCase{"1e2", true, 100, 0},
                                           ParseCase{"+3", true, 3, 0}, ParseCase{"  2,5", true, 2.5, 0},
                                           ParseCase{"", true, 0, 0}, ParseCase{"3x", false, 0, 1},
                                           ParseCase{"-", false, 0, 1}, ParseCase{"E", false, 0, 1},
                                           ParseCase{"1001", false, 0, 1}, ParseCase{"-1", false, 0, 1}));

TEST_F(UnitFields, RefusalsAreSilentWithoutReporting) {
  put("3x");
  double value = 0;
  EXPECT_FALSE(read_item_units(item_, &value, 0, 10, false));
  put("99");
  // 99 is above the maximum of 10, so the float has to keep its 4.
  float f = 4.0f;
  EXPECT_FALSE(read_item_units_float(item_, &f, 0, 10, false));
  EXPECT_EQ(f, 4.0f);
  EXPECT_EQ(reports(), 0);
}

struct IntegerCase {
  const char* text;
  int32_t minimum, maximum;
  bool ok;
  // Used for accepted texts alone; a refused text must leave the variable at -99.
  int32_t value;
  const char* report;  // the message logged, or null
};

class IntegerReading : public UnitFields, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerReading, LongReaderChecksCharactersThenRange) {
  const IntegerCase& c = GetParam();
  put(c.text);
  int32_t value = -99;
  EXPECT_EQ(read_item_long_checked(item_, &value, c.minimum, c.maximum), c.ok);
  EXPECT_EQ(value, c.ok ? c.value : -99);
  if (c.report) EXPECT_NE(log().find(c.report), std::string::npos) << log();
  else EXPECT_EQ(reports(), 0);
}

// Unlike the real reader, this one refuses an empty field. A minus sign counts only in front, so
// "1-2" is not a number, while a leading blank is accepted. With the limits 1 and 0 there is no
// range: 123456 passes, and "12a" is still refused but without a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerReading,
    ::testing::Values(IntegerCase{"12a", 1, 100, false, 0, "Enter a number."},
                      IntegerCase{"1-2", 1, 100, false, 0, "Enter a number."},
                      IntegerCase{"", 1, 100, false, 0, "Enter a number."},
                      IntegerCase{"101", 1, 100, false, 0, "The number is too large."},
                      IntegerCase{" -42", -50, 100, true, -42, nullptr},
                      IntegerCase{"123456", 1, 0, true, 123456, nullptr},
                      IntegerCase{"12a", 1, 0, false, 0, nullptr}));

TEST_F(UnitFields, ShortReaderKeepsTheLowSixteenBitsBeforeTheRangeTest) {
  put("65537");  // 0x10001 reads as 1
  int16_t value = 0;
  EXPECT_TRUE(read_item_short_checked(item_, &value, 0, 10));
  EXPECT_EQ(value, 1);
}

TEST_F(UnitFields, ReadItemRealGivesZeroForNoNumber) {
  put(" 2,75");
  EXPECT_DOUBLE_EQ(read_item_real(item_), 2.75);
  put("-1");
  EXPECT_DOUBLE_EQ(read_item_real(item_), -1);
  // Text that is no number also reads as 0, so the caller cannot tell it from a typed zero.
  put("x1");
  EXPECT_DOUBLE_EQ(read_item_real(item_), 0);
  EXPECT_EQ(reports(), 0);
}

// The key code sits in bits 8 to 15 of the message, so 0x7E becomes 0x7E00. The low byte, meant
// for the character, stays 0, so stepping has to go by the key code.
TbxEventRecord arrow(uint16_t key, uint16_t what = kTbxKeyDown) {
  TbxEventRecord event;
  event.what = what;
  event.message = static_cast<uintptr_t>(key) << 8;
  return event;
}

constexpr uint16_t kUp = 0x7E, kDown = 0x7D;

struct StepCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* before;
  int16_t unit;  // 0: an integer field 1..10 step 1; -1: a real field 1..10 step 1 without unit
  uint16_t key;
  bool handled;
  const char* after;
};

class ArrowStepping : public UnitFields, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ArrowStepping, StepsWithinTheLimits) {
  const StepCase& c = GetParam();
  EditControlHelper helper(dialog_);
  // The helper takes unit and resolution by address, so both are locals that live past the
  // HandleItemArrows call.
  int16_t unit = c.unit;
  double resolution = 72;
  if (c.unit == 0) helper.AddNewIntItem(1, 1, 10, 1);
  else if (c.unit == -1) helper.AddNewItem(1, 1, 10, 1, nullptr, nullptr);
  else if (c.unit == kUnitPercent) helper.AddNewItem(1, 10, 200, 5, &unit, &resolution);
  else helper.AddNewItem(1, 72, 720, 1, &unit, &resolution);
  put(c.before);
  TbxEventRecord event = arrow(c.key);
  EXPECT_EQ(helper.HandleItemArrows(1, &event), c.handled);
  EXPECT_EQ(text(), c.after);
  EXPECT_EQ(reports(), 0);
}

// For inches the limits and the step are pixels at 72 per inch: 2,0 is 144 pixels, one up is 145,
// and 145 / 72 is written as 2,014. At a limit the key still counts as handled and the text is
// rewritten, so "10" turns into "10,0" in a real field. A value already outside the limits is left
// alone, even when the step would lead back inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowStepping,
    ::testing::Values(StepCase{"IntegerAtLimit", "10", 0, kUp, true, "10"},
                      StepCase{"IntegerDown", "5", 0, kDown, true, "4"},
                      StepCase{"RealAtLimit", "10", -1, kUp, true, "10,0"},
                      StepCase{"NotANumber", "abc", 0, kUp, false, "abc"},
                      StepCase{"OutOfRange", "11", 0, kDown, false, "11"},
                      StepCase{"OtherKey", "5", 0, 0x7B, false, "5"},
                      StepCase{"InchesUp", "2,0", kUnitInches, kUp, true, "2,014"},
                      StepCase{"InchesFloor", "1,0", kUnitInches, kDown, true, "1,0"},
                      StepCase{"PercentSteps", "50", kUnitPercent, kUp, true, "55,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitFields, OnlyKeyEventsOfKnownFieldsStep) {
  EditControlHelper helper(dialog_);
  helper.AddNewIntItem(1, 1, 10, 1);
  put("5");
  TbxEventRecord up_key = arrow(kUp, kTbxKeyUp);
  EXPECT_FALSE(helper.HandleItemArrows(1, &up_key));
  TbxEventRecord repeat = arrow(kUp, kTbxAutoKey);
  EXPECT_FALSE(helper.HandleItemArrows(2, &repeat));  // no field of item 2
  // A suppressed field ignores the arrows until the flag is cleared again.
  helper.first_field()->suppressed = 1;
  EXPECT_FALSE(helper.HandleItemArrows(1, &repeat));
  helper.first_field()->suppressed = 0;
  EXPECT_TRUE(helper.HandleItemArrows(1, &repeat));
  // One step from 5, which also shows that the three refused events changed nothing.
  EXPECT_EQ(text(), "6");
  // The dialog counts its edit field from 0, so item 1 is reported as 0.
  EXPECT_EQ(tbx_dialog_edit_field(dialog_), 0);  // the stepped field is selected
}

TEST_F(UnitFields, HelperFailuresThrowTheirTexts) {
  EditControlHelper no_dialog;
  try {
    no_dialog.AddNewItem(1, 0, 1, 1, nullptr, nullptr);
    // Reached when nothing was thrown; FAIL() also returns from the test at once.
    FAIL();
  } catch (const char* e) {
    EXPECT_STREQ(e, "AddNewItem: you forgot to specify a DialogRef");
  }
  // The check comes before the field is added, so a failed call leaves the list empty.
  EXPECT_EQ(no_dialog.first_field(), nullptr);
  EditControlHelper helper(dialog_);
  helper.AddNewIntItem(1, 1, 10, 1);
  helper.AddNewIntItem(2, 1, 10, 1);
  // Fields are linked in the order they were added.
  EXPECT_EQ(helper.first_field()->item, 1);
  EXPECT_EQ(helper.first_field()->next->item, 2);
  // A kind the helper does not know, set by hand to reach the error branch of the arrow handling.
  helper.first_field()->kind = 9;
  TbxEventRecord event = arrow(kUp);
  try {
    helper.HandleItemArrows(1, &event);
    FAIL();
  } catch (const char* e) {
    EXPECT_STREQ(e, "HandleUpDownArrows: undefined UnitType");
  }
}

}  // namespace
