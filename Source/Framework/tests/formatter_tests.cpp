/*
 * Checks the formatters that turn a data source's value into shown text and typed text back into a
 * stored value. Numeric values are stored as 16.16 fixed point, so 65536 means 1, and expected
 * numbers are given in that form. The earlier tests build a formatter and a source directly and
 * count notifications to tell a real change from none; the later ones reach the shared formatters
 * through named sources or through a host with attributes. Number texts depend on the regional
 * settings, which start from the same US values in each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Framework/DataFormatters.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/FormatterObject.h"
#include "Framework/FormatterSources.h"
#include "Framework/Object.h"
#include "program_strings.h"
#include "tbx_file_sandbox.h"
#include "win32_registry.h"

namespace {

using namespace Vantyr::Brisal::Framework;

// Counts the notifications a source sends.
class Heard : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { ++count; }
  int count = 0;
};

// A source of 16.16 values with a listener that counts.
struct Fixed {
  // The second argument false adds the listener without a first notification, so the count starts
  // at 0. The listener must leave in the destructor, because heard is destroyed before source and
  // the source would otherwise keep a pointer to it.
  explicit Fixed(long value) : source(value) { source.AddListener(&heard, false); }
  ~Fixed() { source.RemoveListener(&heard); }
  DataSource<long> source;
  Heard heard;
  long value() const { return source.GetValue(); }
};

// The regional settings of the test: the registry values the user's number format comes from.
void regional_settings(const char* decimal, const char* thousands, const char* grouping) {
  // Clears the registry first so nothing from an earlier setting stays, then loads three values
  // from a file. A failed ASSERT here returns from this helper only, and the calling test goes on.
  plat::registry_reset();
  const std::string path = tbxtest::sandbox() + "/international.reg";
  tbxtest::write_file(path, std::string("[HKCU\\Control Panel\\International]\n\"sDecimal\"=sz:\"") + decimal +
                                "\"\n\"sThousand\"=sz:\"" + thousands + "\"\n\"sGrouping\"=sz:\"" + grouping + "\"\n");
  ASSERT_TRUE(plat::registry_load_seed_file(path));
}
void us() { regional_settings(".", ",", "3;0"); }
void german() { regional_settings(",", ".", "3;0"); }

class Formatters : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    us();
  }
  void TearDown() override { plat::registry_reset(); }
};

// ---- Text formatters -----------------------------------------------------------------------------

TEST_F(Formatters, StringsPassUnchangedAndOnlyARealChangeIsHeard) {
  StringDataFormatter formatter;
  DataSource<std::wstring> wide("", L"Path", false);
  DataSource<TQZStringUTF8> utf8(TQZStringUTF8("caf\xC3\xA9"));
  Heard heard;
  wide.AddListener(&heard, false);
  EXPECT_EQ(formatter.Format(&wide, nullptr), L"Path");
  EXPECT_EQ(formatter.Format(&utf8, nullptr), L"caf\u00e9");
  formatter.Parse(L"Path", &wide);
  EXPECT_EQ(heard.count, 0);
  formatter.Parse(L"path", &wide);
  EXPECT_EQ(heard.count, 1);
  formatter.Parse(L"caf\u00e9", &utf8);
  // A number source is not text: it formats as empty, and parsing leaves its 5 alone.
  DataSource<long> number(5L);
  EXPECT_EQ(formatter.Format(&number, nullptr), L"");
  formatter.Parse(L"7", &number);
  EXPECT_EQ(number.GetValue(), 5);
  EXPECT_EQ(formatter.Format(nullptr, nullptr), L"");
  wide.RemoveListener(&heard);
}

TEST_F(Formatters, PresetAndPathNamesRefuseWhatAFileNameCannotHold) {
  PresetDataFormatter preset;
  PathDataFormatter path;
  for (wchar_t c : std::wstring(L"'\"\\/*?<>|")) {
    EXPECT_FALSE(preset.IsCharAllowed(c)) << static_cast<int>(c);
    EXPECT_FALSE(path.IsCharAllowed(c)) << static_cast<int>(c);
  }
  for (wchar_t c : std::wstring(L"()&")) {
    EXPECT_FALSE(preset.IsCharAllowed(c));
    EXPECT_TRUE(path.IsCharAllowed(c));
  }
  for (wchar_t c : std::wstring(L".-_ :a\u00e9\u65e5")) {
    EXPECT_TRUE(preset.IsCharAllowed(c));
    EXPECT_TRUE(path.IsCharAllowed(c));
  }
}

// A host that fits at most `room` characters.
class NarrowHost : public IPathDataFormatterHost {
 public:
  explicit NarrowHost(size_t room, bool clip = true) : room(room), clip(clip) {}
  bool TextFits(const std::wstring& text) override {
    ++measured;
    return text.size() <= room;
  }
  bool ShouldClipPath() override { return clip; }
  size_t room;
  bool clip;
  int measured = 0;
};

TEST_F(Formatters, PathsAreClippedFromTheFrontWithALeadingEllipsisAndCommitsStoreTheRememberedPath) {
  PathDataFormatter formatter;
  const std::wstring long_path = L"/home/artist/Pictures/a1.rif";  // 28 characters
  DataSource<std::wstring> source("", long_path, false);
  NarrowHost host(12);
  // Room 12 holds three dots and the last 9 characters. The shown text shrinks by one per try,
  // from 28 to 12, which makes 16 tries after the first one.
  EXPECT_EQ(formatter.Format(&source, &host), L"..." + long_path.substr(28 - 9));
  EXPECT_EQ(host.measured, 16 + 1);  // one per removed character, and the first
  NarrowHost tiny(3);
  // Three characters leave no room beyond the dots, so the ending is shown without them.
  EXPECT_EQ(formatter.Format(&source, &tiny), L"rif");
  NarrowHost off(3, false);
  EXPECT_EQ(formatter.Format(&source, &off), long_path);
  EXPECT_EQ(formatter.Format(&source, nullptr), long_path);
  // A label's non-string source shows the path remembered last.
  DataSource<long> other(1L);
  EXPECT_EQ(formatter.Format(&other, nullptr), long_path);
  Heard heard;
  source.AddListener(&heard, false);
  // The typed text is ignored. What is stored is the path remembered from formatting, and as the
  // source already holds it nothing is notified.
  formatter.Parse(L"typed text", &source);
  EXPECT_EQ(source.GetValue(), long_path);
  EXPECT_EQ(heard.count, 0);
  source.RemoveListener(&heard);
}

TEST_F(Formatters, StepsMoveByOneStepClampedFromEitherSideAndRoundTowardZero) {
  DegreeDataFormatter formatter;  // the base class's stepping
  formatter.SetMaximum(2.0f);
  formatter.SetStep(1.0f);
  // 1.5 plus a step of 1 passes the maximum and is cut to 2. The second step finds the value there
  // already, so the count stays at 1.
  Fixed up(0x18000);
  formatter.StepUp(&up.source);
  EXPECT_EQ(up.value(), 0x20000);
  formatter.StepUp(&up.source);
  EXPECT_EQ(up.heard.count, 1);
  formatter.SetMinimum(0.0f);
  formatter.SetStep(0.25f);
  Fixed down(19661);
  formatter.StepDown(&down.source);
  EXPECT_EQ(down.value(), 3277);
  formatter.SetMinimum(-1.0f);
  formatter.SetStep(0.5f);
  // -0.25 minus 0.5 is -0.75, or -49152. Storing adds a half and truncates toward zero: -49151.5
  // becomes -49151, so this negative value ends one unit higher.
  Fixed negative(-16384);
  formatter.StepDown(&negative.source);
  EXPECT_EQ(negative.value(), -49151);
  // The initial bounds 0 and 0 let every step end at 0.
  DegreeDataFormatter fresh;
  Fixed zero(0);
  fresh.StepUp(&zero.source);
  fresh.StepDown(&zero.source);
  EXPECT_EQ(zero.value(), 0);
  EXPECT_EQ(zero.heard.count, 0);
}

// ---- Degrees, percent, exponent --------------------------------------------------------------------

TEST_F(Formatters, DegreesAreWholeDegreesWithTheirUnitAndClampWithoutWrapping) {
  testkit::ProgramStrings strings({{"General", "Degrees", "deg"}, {"NTS_General", "Percent", " pct"}});
  DegreeDataFormatter formatter;
  formatter.SetMaximum(static_cast<float>(2 * M_PI));
  Fixed angle(0);
  // 90 degrees are stored in radians: pi/2 times 65536 is 102943.7, which rounds to 102944.
  formatter.Parse(L"90", &angle.source);
  EXPECT_EQ(angle.value(), 102944);
  EXPECT_EQ(formatter.Format(&angle.source, nullptr), L"90deg");
  formatter.Parse(L"  45\u00b0", &angle.source);
  EXPECT_EQ(angle.value(), 51472);
  // 400 is cut to the maximum of 2 pi, 411775, and shows as 360; it does not wrap to 40.
  formatter.Parse(L"400", &angle.source);
  EXPECT_EQ(angle.value(), 411775);
  EXPECT_EQ(formatter.Format(&angle.source, nullptr), L"360deg");
  DegreeDataFormatter defaults;
  defaults.Parse(L"90", &angle.source);
  EXPECT_EQ(angle.value(), 0);
  DataSource<std::wstring> text("", L"x", false);
  EXPECT_EQ(formatter.Format(&text, nullptr), L"0deg");
  for (wchar_t c : std::wstring(L"-.,")) EXPECT_FALSE(formatter.IsCharAllowed(c));
  EXPECT_TRUE(formatter.IsCharAllowed(L'7'));
}

TEST_F(Formatters, PercentagesRoundUpFromAHalfAndStoreALittleAboveTheFraction) {
  testkit::ProgramStrings strings({{"NTS_General", "Percent", "%"}});
  PercentDataFormatter formatter;
  formatter.SetMaximum(1.0f);
  Fixed value(0);
  formatter.Parse(L"50%", &value.source);
  // Half is 32768; the stored value lies 3 units above it, as 0 gives 3 too.
  EXPECT_EQ(value.value(), 32771);
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"50%");
  formatter.Parse(L"0", &value.source);
  EXPECT_EQ(value.value(), 3);
  formatter.Parse(L"100", &value.source);
  // The maximum still wins over the extra units: 65536 with a bound of 1, 65539 once the bound is
  // 2.
  EXPECT_EQ(value.value(), 65536);
  formatter.SetMaximum(2.0f);
  formatter.Parse(L"100", &value.source);
  EXPECT_EQ(value.value(), 65539);
  formatter.Parse(L"12.5", &value.source);
  // 0.125 is 8192, plus 3 units. Shown as percent it is just over 12.5 and rounds to 13.
  EXPECT_EQ(value.value(), 8195);
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"13%");
  formatter.SetMinimum(-1.0f);
  Fixed slightly_negative(-328);
  EXPECT_EQ(formatter.Format(&slightly_negative.source, nullptr), L"0%");
  EXPECT_FALSE(formatter.IsCharAllowed(L'.'));
  EXPECT_TRUE(formatter.IsCharAllowed(L'%'));
}

TEST_F(Formatters, ExponentsReadEitherSeparatorAndShowTheUsersNumberFormat) {
  ExpDataFormatter formatter;
  formatter.SetMaximum(20.0f);
  formatter.SetMinimum(-10.0f);
  Fixed value(0);
  // The source holds the natural logarithm of what is shown, so a stored 0 reads 1.0.
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"1.0");
  // With both separators present the last one is the decimal point, so these texts mean the same
  // number. ln(1234.5) is 7.11842, times 65536 about 466512.9, stored as 466513.
  for (const wchar_t* text : {L"1,234.5", L"1.234,5", L"1234.5"}) {
    formatter.Parse(text, &value.source);
    EXPECT_EQ(value.value(), 466513) << text;
  }
  // Undoes the logarithm. One stored unit changes the result by about 0.0015 percent, for 2.5 some
  // 0.00004, which the tolerances below allow.
  auto read_back = [&](const wchar_t* text) {
    formatter.Parse(text, &value.source);
    return std::exp(static_cast<double>(static_cast<float>(value.value()) / 65536.0f));
  };
  EXPECT_NEAR(read_back(L"2,5"), 2.5, 1e-4);
  EXPECT_NEAR(read_back(L"0,001"), 0.001, 1e-6);
  // A lone separator is taken as the decimal point even before three digits, so this is 1 and not
  // 1000.
  EXPECT_NEAR(read_back(L"1,000"), 1.0, 1e-4);
  // An empty text, zero and a negative number give no logarithm, so the value falls to the
  // minimum.
  for (const wchar_t* text : {L"", L"0", L"-3"}) {
    formatter.Parse(text, &value.source);
    // The minimum, stored as every value: plus a half, truncated toward zero.
    EXPECT_EQ(value.value(), -10 * 65536 + 1) << text;
  }
  Fixed ten(10 * 65536);
  EXPECT_EQ(formatter.Format(&ten.source, nullptr), L"22,026.5");
  german();
  EXPECT_EQ(formatter.Format(&ten.source, nullptr), L"22.026,5");
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"0,0");
  // A group separator that counts as white space ends the shown word.
  regional_settings(".", " ", "3;0");
  EXPECT_EQ(formatter.Format(&ten.source, nullptr), L"22");
  EXPECT_FALSE(formatter.IsCharAllowed(L'%'));
}

// ---- Float -----------------------------------------------------------------------------------------

struct FloatCase {
  // A pointer to us or german, called in the test body after SetUp has put the US values in place.
  void (*locale)();
  float minimum, maximum;
  const wchar_t* text;
  long stored;
  int heard;
};

class FloatParse : public Formatters, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatParse, StoresTheClampedValueInSixteenSixteen) {
  GetParam().locale();
  FloatDataFormatter formatter;
  formatter.SetMinimum(GetParam().minimum);
  formatter.SetMaximum(GetParam().maximum);
  // Starting at 1 makes a stored 0 count as a change. The last row parses to 1/65536, which is
  // exactly this start value, so it expects no notification.
  Fixed value(1);
  formatter.Parse(GetParam().text, &value.source);
  EXPECT_EQ(value.value(), GetParam().stored) << GetParam().text;
  EXPECT_EQ(value.heard.count, GetParam().heard);
}

// 12.5 times 65536 is 819200, and -2.5 gives -163839 because the added half is truncated toward
// zero. Under US settings 1,5 yields 0, while the German ones read it as 1.5. With crossed bounds,
// 10 and 5, the minimum decides.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatParse,
    ::testing::Values(FloatCase{us, 0, 100, L"12.5", 819200, 1}, FloatCase{us, 0, 100, L"150", 6553600, 1},
                      FloatCase{us, 0, 100, L"abc", 0, 1}, FloatCase{us, 0, 100, L"", 0, 1},
                      FloatCase{us, 0, 100, L"3.7xyz", 242483, 1}, FloatCase{us, 0, 100, L"-2.5", 0, 1},
                      FloatCase{us, -10, 100, L"-2.5", -163839, 1}, FloatCase{us, 0, 2000, L"1,234.5", 80904192, 1},
                      FloatCase{us, 0, 2000, L"1,5", 0, 1}, FloatCase{german, 0, 2000, L"1,5", 98304, 1},
                      FloatCase{german, 0, 2000, L"1.5", 0, 1}, FloatCase{us, 10, 5, L"1", 655360, 1},
                      FloatCase{us, 0, 0, L"42", 0, 1}, FloatCase{us, 0, 100, L"0.0000152587890625", 1, 0}));

TEST_F(Formatters, FloatsShowTheirPrecisionInTheUsersFormatAndStepOneSideEach) {
  FloatDataFormatter formatter;
  Fixed value(98304);
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"1.5");
  german();
  EXPECT_EQ(formatter.Format(&value.source, nullptr), L"1,5");
  us();
  Fixed big(80904192);
  formatter.SetPrecision(2);
  EXPECT_EQ(formatter.Format(&big.source, nullptr), L"1,234.50");
  Fixed quarter(180224);
  EXPECT_EQ(formatter.Format(&quarter.source, nullptr), L"2.75");
  formatter.SetPrecision(0);
  EXPECT_EQ(formatter.Format(&quarter.source, nullptr), L"3");
  DataSource<std::wstring> text("", L"x", false);
  formatter.SetPrecision(1);
  EXPECT_EQ(formatter.Format(&text, nullptr), L"0.0");
  formatter.SetMaximum(100.0f);
  Fixed near_top(static_cast<long>(99.5 * 65536));
  formatter.StepUp(&near_top.source);
  EXPECT_EQ(near_top.value(), 6553600);
  formatter.StepUp(&near_top.source);
  EXPECT_EQ(near_top.heard.count, 1);
  formatter.SetMaximum(10.0f);
  formatter.StepDown(&near_top.source);  // from above the maximum: minus the step, not clamped
  EXPECT_EQ(near_top.value(), 99 * 65536);
  // The scale divides on the way to the text and multiplies on the way back: a stored 100 shows as
  // 1.0, and typing 1 stores 100 again.
  formatter.SetScale(100.0f);
  Fixed scaled(6553600);
  EXPECT_EQ(formatter.Format(&scaled.source, nullptr), L"1.0");
  formatter.SetMaximum(1000.0f);
  formatter.Parse(L"1", &scaled.source);
  EXPECT_EQ(scaled.value(), 6553600);
  for (wchar_t c : std::wstring(L"7-.,")) EXPECT_TRUE(formatter.IsCharAllowed(c));
  for (wchar_t c : std::wstring(L"+e \u00a0")) EXPECT_FALSE(formatter.IsCharAllowed(c));
}

// ---- The formatter sources and the mix-in ---------------------------------------------------------

TEST_F(Formatters, TheSevenSourcesExistFromTheStartEachWithItsFormatter) {
  struct Expect {
    const char* name;
    bool (*is)(IDataFormatter*);
  };
  // The string entry compares typeid, so a class derived from the string formatter would not pass;
  // the others accept derived classes. typeid of a null pointer's target would throw, which is why
  // the value is tested for null first.
  const Expect table[] = {
      {kFloatFormatterSource, [](IDataFormatter* f) { return dynamic_cast<FloatDataFormatter*>(f) != nullptr; }},
      {kPathFormatterSource, [](IDataFormatter* f) { return dynamic_cast<PathDataFormatter*>(f) != nullptr; }},
      {kStringFormatterSource, [](IDataFormatter* f) { return typeid(*f) == typeid(StringDataFormatter); }},
      {kExpFormatterSource, [](IDataFormatter* f) { return dynamic_cast<ExpDataFormatter*>(f) != nullptr; }},
      {kPercentFormatterSource, [](IDataFormatter* f) { return dynamic_cast<PercentDataFormatter*>(f) != nullptr; }},
      {kDegreeFormatterSource, [](IDataFormatter* f) { return dynamic_cast<DegreeDataFormatter*>(f) != nullptr; }},
      {kPresetFormatterSource, [](IDataFormatter* f) { return dynamic_cast<PresetDataFormatter*>(f) != nullptr; }},
  };
  for (const Expect& e : table) {
    auto* source = find_data_source<IDataFormatter*>(e.name);
    ASSERT_NE(source, nullptr) << e.name;
    ASSERT_NE(source->GetValue(), nullptr) << e.name;
    EXPECT_TRUE(e.is(source->GetValue())) << e.name;
    EXPECT_FALSE(source->IsPersistent());
    std::wstring text = L"x";
    source->ToText(text);
    EXPECT_EQ(text, L"");
  }
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("default float formatter source"), nullptr);
}

TEST_F(Formatters, AnyTextGivenToAFormatterSourceClearsItOnce) {
  DataSource<IDataFormatter*> source("formatter-tests-source", &default_percent_formatter(), false);
  Heard heard;
  source.AddListener(&heard, false);
  // Even 12 is not read as anything; the value becomes null. The second text finds null already,
  // so only one change is heard.
  source.FromText(L"12");
  EXPECT_EQ(source.GetValue(), nullptr);
  source.FromText(L"");
  EXPECT_EQ(heard.count, 1);
  source.RemoveListener(&heard);
}

// A host of the mix-in that records what it was asked to show.
class TestLabel : public Object, public FormatterObject {
 public:
  TestLabel() : Object(nullptr) {}
  void ReadAttributes(AttributeMap& attributes) override {
    Object::ReadAttributes(attributes);
    FormatterObject::ReadAttributes(attributes);
  }
  void Bind() override {
    // Attached before Object::Bind, so that a value shown during binding already finds its
    // formatter.
    AttachFormatter(this);
    Object::Bind();
  }
  void DataChanged(IDataSource* source) override {
    ++shows;
    if (source) shown = FormatterObject::Format(source, nullptr);
  }
  std::wstring shown;
  int shows = 0;
};

TEST_F(Formatters, TheFormatAttributePicksOneOfTheSevenByExactKeyword) {
  struct Pick {
    AttributeMap attributes;
    const char* source;
  };
  // The keyword must match exactly: log picks the exponent formatter, while exp and Float are
  // unknown and fall back to the string one. A format-source beats format.
  const Pick picks[] = {
      {{}, kStringFormatterSource},
      {{{"format", "percent"}}, kPercentFormatterSource},
      {{{"format", "log"}}, kExpFormatterSource},
      {{{"format", "exp"}}, kStringFormatterSource},
      {{{"format", "Float"}}, kStringFormatterSource},
      {{{"format", "degrees"}}, kDegreeFormatterSource},
      {{{"format", "path"}}, kPathFormatterSource},
      {{{"format", "preset"}}, kPresetFormatterSource},
      {{{"format-source", "custom"}, {"format", "percent"}}, "custom"},
  };
  for (Pick p : picks) {
    TestLabel label;
    label.ReadAttributes(p.attributes);
    EXPECT_EQ(label.sourceName, p.source);
  }
}

TEST_F(Formatters, NumericTextsGoToTheSharedFormatterAndTheLastAttachedWins) {
  FloatDataFormatter& shared = default_float_formatter();
  // The formatter is shared by the whole process; this copy is put back at the end, so later tests
  // see the old bounds, step and precision.
  const FloatDataFormatter saved = shared;
  TestLabel first, second;
  // Numbers are read from the front: blanks are skipped, the x after 0.5 is ignored, and 2.9 and
  // -1.5 lose their fraction to give 2 and -1.
  AttributeMap a{{"format", "float"}, {"min", "  0.5x"}, {"max", "100"}, {"precision", "2.9"}, {"step", "abc"}};
  AttributeMap b{{"format", "float"}, {"max", "10"}, {"precision", "-1.5"}};
  first.ReadAttributes(a);
  first.Bind();
  EXPECT_FLOAT_EQ(shared.minimum, 0.5f);
  EXPECT_FLOAT_EQ(shared.maximum, 100.0f);
  EXPECT_EQ(shared.precision, 2);
  EXPECT_FLOAT_EQ(shared.step, saved.step);  // no number: the setter is skipped
  second.ReadAttributes(b);
  second.Bind();
  EXPECT_FLOAT_EQ(shared.maximum, 10.0f);
  EXPECT_EQ(shared.precision, -1);
  Fixed value(0);
  shared.StepUp(&value.source);
  shared.StepUp(&value.source);
  EXPECT_LE(value.value(), 10 * 65536);
  // Numeric texts mean nothing to a string formatter.
  TestLabel text;
  AttributeMap c{{"min", "5"}};
  text.ReadAttributes(c);
  text.Bind();
  shared = saved;
}

TEST_F(Formatters, TheHostShowsItsValueAgainWhenTheFormatterSourceChangesUntilItIsGone) {
  DataSource<IDataFormatter*> formats("formatter-tests-formats", &default_string_formatter(), false);
  DataSource<std::wstring> value("formatter-tests-value", L"hello", false);
  auto* label = new TestLabel;
  AttributeMap a{{"format-source", "formatter-tests-formats"}, {"data-source", "formatter-tests-value"}};
  label->ReadAttributes(a);
  label->Bind();
  EXPECT_EQ(label->shown, L"hello");
  const int shows = label->shows;
  formats.SetValue(&default_path_formatter());
  EXPECT_EQ(label->shows, shows + 1);
  label->SetFormatterSource("formatter-tests-none");
  // An unknown source name leaves no formatter, and formatting gives an empty text.
  EXPECT_EQ(label->FormatterObject::Format(&value, nullptr), L"");
  label->SetFormatterSource("formatter-tests-formats");
  // Attached again just before it ends, so its removal from the listeners is really tested.
  delete label;
  formats.SetValue(&default_string_formatter());  // reaches no destroyed host
  EXPECT_TRUE(formats.Listeners().empty());
}

TEST_F(Formatters, ASourceOfAnotherTypeIsListenedToButFormatsNothing) {
  // A long source under the formatter's name: the host joins its listeners, but with no formatter
  // to use it shows nothing and Parse leaves the value as it was.
  DataSource<long> wrong("formatter-tests-wrong", 1, false);
  DataSource<std::wstring> value("formatter-tests-text", L"t", false);
  TestLabel label;
  AttributeMap a{{"format-source", "formatter-tests-wrong"}, {"data-source", "formatter-tests-text"}};
  label.ReadAttributes(a);
  label.Bind();
  EXPECT_EQ(label.shown, L"");
  EXPECT_EQ(wrong.Listeners().size(), 1u);
  label.FormatterObject::Parse(L"new", &value);
  EXPECT_EQ(value.GetValue(), L"t");
}

}  // namespace
