/*
 * Feeds the definition reader texts that the writer made from a sample record, most of them with
 * one attribute or element changed. Each test compares some of three results: whether the read
 * succeeded, what the record holds afterwards, and the numbers of the alerts shown. Alerts, the
 * current brush and the size control are shared state, so alerts are cleared before a read whose
 * messages count, and a test that reads into the current brush puts it back. The last tests leave
 * the usual path and use a failing stream, a parser owned by the caller, and single attributes set
 * directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "app/values/fixed_math.h"
#include "brush_files_fixture.h"
#include "brush_parameters.h"
#include "brushes/brush_size.h"
#include "brushes/definition/definition_attributes.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/variant_record.h"
#include "definition_text.h"
#include "paint/brush_host.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::drop;
using brushtest::replaced;
using brushtest::sample_record;
using brushtest::with_attribute;
using brushtest::with_value;

class DefinitionReader : public BrushFilesTest {
 protected:
  std::string sample_text() { return written(sample_record()); }
  // Reads text into a fresh record; the messages shown, in order.
  std::vector<int> messages_of(const std::string& text, bool* ok, BrushVariantRecord* out = nullptr) {
    // Several tests call this more than once, and the list returned must hold the alerts of this
    // read alone.
    forget_alerts();
    BrushVariantRecord r{};
    *ok = read(r, text);
    // The record is handed out even when the read failed, so a caller can see what was stored
    // before the failure. It started zeroed: a field that is still zero was not reached, or was
    // given zero.
    if (out) *out = r;
    return messages();
  }
};

// The reals a format keeps: half its last digit, and what single precision adds on the way.
double tolerance(const DefinitionAttribute& a, double value) {
  // The fourth character of the format is taken as its number of decimals, so the formats in the
  // table must keep one digit at that place. A row without a format counts as having three
  // decimals.
  const int decimals = a.format ? a.format[3] - '0' : 3;
  // With one decimal and a value of 0.7 this gives 0.05 for the rounding in the file, plus less
  // than a millionth for single precision.
  double t = 0.5 * std::pow(10.0, -decimals) + 1e-6 * std::fabs(value) + 1e-7;
  // The file holds degrees and the record radians, so the allowance is converted too: 0.0005
  // degrees becomes about 0.0000087 radians.
  if (a.form == DefinitionForm::kDegrees) t *= 3.1415927 / 180.0;
  // The radius is rounded to a logarithm in steps of 1/65536, and one step changes the radius by
  // about that fraction of itself. For 12.5 this allows some 0.00019 more.
  if (a.code == kRadiusCode) t += std::fabs(value) / 65536.0;
  return t;
}

// The size control moves to a radius read into the current brush; a definition read into
// another record (a menu's variants, a tool's own variant) leaves it where the brush is.
TEST_F(DefinitionReader, OnlyTheCurrentBrushsRadiusMovesTheSizeControl) {
  BrushSizeState& s = brush_size_state();
  // A copy, unlike the reference above it: it is what the last line of the test restores.
  const BrushSizeState kept = s;
  const BrushVariantRecord saved = current_brush_variant;
  const std::string text = written(sample_record());  // radius 12.5
  // The natural logarithm of 12.5 is about 2.52573, which in 16.16 fixed point rounds to 165526.
  const int32_t level = static_cast<int32_t>(std::trunc(std::log(12.5) * 65536.0 + 0.5));
  // The control starts at radius 30, away from the 12.5 in the text, so that both staying and
  // moving can be seen.
  s.size_log = fixed_log(30 << 16);
  BrushVariantRecord other{};
  ASSERT_TRUE(read(other, text));
  EXPECT_EQ(s.size_log, fixed_log(30 << 16));
  ASSERT_TRUE(read(current_brush_variant, text));
  EXPECT_EQ(s.size_log, level);
  current_brush_variant = saved;
  s = kept;
}

TEST_F(DefinitionReader, RoundTripLosesOnlyWhatTheFileCannotHold) {
  BrushVariantRecord original = sample_record();
  original.version_number = 7;
  original.oil_subtractive = 1;  // never written
  original.direction = 0.5f;     // never written
  original.spread = 0.68f;       // one decimal
  original.identifier[0] = 3;    // a brush plug-in block this brush does not carry
  original.private_data[5] = 9;
  BrushVariantRecord back;
  // Every byte starts as junk, so the zeros and defaults expected below can only come from the
  // read, not from a record that was clear already.
  std::memset(&back, 0x5A, sizeof back);
  // The fill has overwritten this pointer as well, so it is made null again before the reader gets
  // the record.
  back.xml_parser = nullptr;
  ASSERT_TRUE(read(back, written(original)));
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(back.xml_parser, nullptr);

  // The file carries the writer's version, not the 7 the record held.
  EXPECT_EQ(back.version_number, 10);
  EXPECT_EQ(back.oil_subtractive, 0);
  EXPECT_EQ(back.direction, 0.0f);
  EXPECT_FLOAT_EQ(back.spread, 0.7f);
  // A cleared block is written as an empty name, four blanks and zeros; the blanks read back.
  EXPECT_EQ(back.identifier[0], 0);
  EXPECT_EQ(back.private_data[5], 0);
  EXPECT_EQ(back.res_type, 0x20202020u);
  EXPECT_EQ(back.pf_res_type, 0x20202020u);
  const int32_t level = static_cast<int32_t>(std::trunc(std::log(12.5) * 65536.0 + 0.5));
  // The radius comes back from its rounded logarithm: fixed_exp gives a 16.16 number, and the
  // division turns that into a float.
  EXPECT_EQ(back.radius, static_cast<float>(fixed_exp(level)) / 65536.0f);
  // The way through the logarithm does not end exactly on 12.5 again, which is why tolerance()
  // allows the radius more than its decimals need.
  EXPECT_NE(back.radius, original.radius);

  original.spread = 0.7f;
  for (const DefinitionAttribute& a : definition_attributes()) {
    // Attributes that are not written, or have no field, have nothing to compare, and the version
    // differs by design.
    if (!a.written || !has_record_field(a) || a.form == DefinitionForm::kVersion) continue;
    const BrushParameter& field = definition_field(a);
    if (a.section == 9) continue;  // the plug-in blocks, below
    if (field.kind == BrushParameterKind::kText) {
      // Byte 0 of a text field is its length, so length + 1 bytes cover the count and the text.
      // What lies behind the text is not compared.
      EXPECT_EQ(std::memcmp(field_bytes(back, field), field_bytes(original, field), field_bytes(original, field)[0] + 1u), 0)
          << a.name;
      continue;
    }
    const double x = field_number(back, field);
    const double y = field_number(original, field);
    // Only reals and degrees are rounded on their way through the file; numbers of the other forms
    // must come back exactly.
    if (a.form == DefinitionForm::kReal || a.form == DefinitionForm::kDegrees)
      EXPECT_NEAR(x, y, tolerance(a, y)) << a.name;
    else
      EXPECT_EQ(x, y) << a.name;
  }
}

// An unknown attribute or a bad value is reported but leaves the read successful, unless it stands
// in the last section. A missing required attribute or broken XML makes the read fail.
TEST_F(DefinitionReader, EachFailureHasItsMessage) {
  const std::string doc = sample_text();
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::vector<int> messages;
  };
  // The messages are listed in the order shown. An opacity added to the stroke path section gives
  // 10 alone while its own section still has one; once that is dropped, 54 for the missing
  // attribute follows and the read fails. The integer 32768 is one more than a signed 16-bit field
  // can hold.
  const Case cases[] = {
      {"empty stream", "", false, {0}},
      {"not XML", "radius = 12\n", false, {0}},
      {"cut short", doc.substr(0, doc.size() / 2), false, {0}},
      {"another root", replaced(replaced(doc, "<brisal-brush-definition>", "<brush>"), "</brisal-brush-definition>", "</brush>"),
       false, {4}},
      {"no section at all", "<brisal-brush-definition/>", false, {4}},
      {"unknown in format", with_attribute(doc, "format-control-parameters", "colour=\"red\""), true, {6}},
      {"unknown in brush type", with_attribute(doc, "brush-type-parameters", "colour=\"red\""), true, {7}},
      {"unknown in physical", with_attribute(doc, "physical-brush-parameters", "colour=\"red\""), true, {8}},
      {"unknown in dab application", with_attribute(doc, "dab-application-parameters", "colour=\"red\""), true, {9}},
      {"unknown in stroke path", with_attribute(doc, "stroke-path-parameters", "colour=\"red\""), true, {10}},
      {"unknown in color", with_attribute(doc, "color-parameters", "shade=\"red\""), true, {11}},
      {"unknown in cloning", with_attribute(doc, "cloning-parameters", "colour=\"red\""), true, {12}},
      {"unknown in well", with_attribute(doc, "well-parameters", "colour=\"red\""), true, {13}},
      {"unknown in expression", with_attribute(doc, "realtime-expression-parameters", "colour=\"red\""), true, {14}},
      {"unknown in plug-in", with_attribute(doc, "plugin-parameters", "colour=\"red\""), true, {15}},
      // The last section: the report clears what the section set, so nothing counts as read.
      {"unknown in the last section", with_attribute(doc, "interface-customization-parameters", "colour=\"red\""),
       false, {16, 4}},
      {"unknown in the classic section",
       replaced(doc, "\t<format-control-parameters", "\t<brisal-classic brush-hash=\"1\" colour=\"red\"/>\n\t<format-control-parameters"),
       true, {16}},
      {"required missing", drop(doc, "opacity"), false, {54}},
      {"bad value early", with_value(doc, "radius", "big"), true, {51}},
      {"bad value in the last section", with_value(doc, "brush-control-flags2", "Size Size"), false, {48, 4}},
      {"wrong section", with_attribute(doc, "stroke-path-parameters", "opacity=\"0.5\""), true, {10}},
      {"moved to the wrong section", with_attribute(drop(doc, "opacity"), "stroke-path-parameters", "opacity=\"0.5\""),
       false, {10, 54}},
      {"bad boolean", with_value(doc, "wet", "true"), true, {5}},
      {"bad integer", with_value(doc, "njitter", "32768"), true, {52}},
      {"bad colour", with_value(doc, "foreground-color", "(1, 2, 3)"), true, {49}},
      {"bad code", with_value(doc, "pf-res-type", "ABCDE"), true, {44}},
      {"bad hex", with_value(doc, "private-data", "00"), true, {41}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(messages_of(c.text, &ok), c.messages) << c.what;
    EXPECT_EQ(ok, c.ok) << c.what;
  }
}

TEST_F(DefinitionReader, NamesTheFileLineAndColumn) {
  bool ok = true;
  messages_of(with_attribute(sample_text(), "brush-type-parameters", "colour=\"red\""), &ok);
  ASSERT_EQ(alerts().size(), 1u);
  // The brush type section's start tag, where its attributes are handled: line 10, column 1.
  EXPECT_EQ(alerts()[0].location, "The brush definition \"Test\" has a problem at line 10, column 1.");
  // The message number is also the index of its text in the list.
  EXPECT_EQ(alerts()[0].message, item(kDefinitionMessageList, 7));
  messages_of("<brisal-brush-definition>\n  <a></b>\n", &ok);
  ASSERT_EQ(alerts().size(), 1u);
  // Errors of the XML parser take their text from a list of their own, indexed by Expat's error
  // code; XML_ERROR_TAG_MISMATCH is 7.
  EXPECT_EQ(alerts()[0].message, item(kXmlErrorMessageList, 7));  // mismatched tag
}

TEST_F(DefinitionReader, OptionalAttributesTakeTheirDefaults) {
  std::string doc = sample_text();
  for (const char* a : {"wetness", "oil-profile", "diffuse-direction", "substitution-table", "boost", "velocity-bias",
                        "min-x-squeeze", "delayed-diffuse", "transition-finish"})
    doc = drop(doc, a);
  BrushVariantRecord r = sample_record();
  // These two are set away from their defaults of 38 and 1, so the checks below show that a
  // default replaces what the record held.
  r.wetness = 1;
  r.delayed_diffuse = 0;
  ASSERT_TRUE(read(r, doc));
  EXPECT_EQ(r.wetness, 38.0f);
  EXPECT_EQ(r.oil_profile, 8);
  // The record keeps radians: this default is 270 degrees.
  EXPECT_EQ(r.diffuse_direction, 4.712389f);
  EXPECT_EQ(r.substitution_table, -1);
  EXPECT_EQ(r.substitution_index, 12);
  EXPECT_EQ(r.boost, 0.0f);
  EXPECT_EQ(r.velocity_bias, 1.0f);
  EXPECT_EQ(r.min_x_squeeze, 1.0f);
  EXPECT_EQ(r.delayed_diffuse, 1);
  EXPECT_EQ(r.transition_finish, 1.571f);
  EXPECT_EQ(r.oil_subtractive, 0);  // no file carries it: false on every read
}

TEST_F(DefinitionReader, DefaultsStopAtTheFirstMissingRequiredAttribute) {
  // Code 26 (opacity) is missing: codes below it that are missing get nothing either, since none
  // has a default; the optional ones above it (113 on) keep what the record held.
  BrushVariantRecord r{};
  // Neither 5 nor 3 is the default of its field (38 and -1), so a default applied after the
  // failure would show.
  r.wetness = 5.0f;
  r.substitution_table = 3;
  ASSERT_FALSE(read(r, drop(drop(drop(sample_text(), "opacity"), "wetness"), "substitution-table")));
  EXPECT_EQ(r.wetness, 5.0f);
  EXPECT_EQ(r.substitution_table, 3);
  EXPECT_EQ(r.opacity, 0.0f);
}

// In the first text the unknown element stands before every section, so none is read and the
// result is message 4, as for an empty root. In the second, the format and brush type sections
// have been read by then, and the failure is the missing required attributes of the later ones.
TEST_F(DefinitionReader, AnUnknownElementPutsLaterSectionsOutOfReach) {
  const std::string doc = sample_text();
  bool ok = true;
  EXPECT_EQ(messages_of(replaced(doc, "\t<format-control-parameters", "\t<new-section/>\n\t<format-control-parameters"), &ok),
            std::vector<int>{4});
  EXPECT_FALSE(ok);
  BrushVariantRecord r;
  EXPECT_EQ(messages_of(replaced(doc, "\t<physical-brush-parameters", "\t<new-section/>\n\t<physical-brush-parameters"), &ok, &r),
            std::vector<int>{54});
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.dab_type, 2);   // read before the unknown element
  EXPECT_EQ(r.radius, 0.0f);  // never reached
}

// Attributes are taken in the order of the text, and this one ends the work on its element:
// whatever follows it there counts as missing. Optional attributes then get their defaults, while
// a missing required one makes the read fail.
TEST_F(DefinitionReader, AccentuationEndsItsElement) {
  const std::string doc = sample_text();
  BrushVariantRecord r;
  bool ok = false;
  // The insertion point lies after diffuse-direction but before boost and oil-dirty-mode, so one
  // section shows both sides of the cut.
  const std::string before_optional = replaced(doc, "\t\tdiffuse-direction-amount=", "\t\tdiffuse-direction-accentuation=\"x\"\n\t\tdiffuse-direction-amount=");
  EXPECT_TRUE(messages_of(before_optional, &ok, &r).empty());
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.boost, 0.0f);          // after it: the default, not the file's 1.5
  EXPECT_EQ(r.oil_dirty_mode, 0);
  EXPECT_NEAR(r.diffuse_direction, 3.1415927f, 1e-5);  // before it: read
  // Here the cut comes early enough to take away required attributes too, hence message 54.
  const std::string before_required = replaced(doc, "\t\twet=", "\t\tdiffuse-direction-accentuation=\"x\"\n\t\twet=");
  EXPECT_EQ(messages_of(before_required, &ok), std::vector<int>{54});
  EXPECT_FALSE(ok);
}

// The animator changes to 7 only if three things hold together: a version before 8, a flat dab
// type and the animator None, which is 1. The last three cases each break one of them, and the
// animator in the file stands: version 8 and CamelHair keep 1, Pressure keeps 4.
TEST_F(DefinitionReader, OldFlatBrushesFollowTheBearing) {
  struct Case {
    const char* version;
    const char* dab_type;
    const char* animator;
    int8_t expected;
  };
  const Case cases[] = {
      {"7", "Flat", "None", 7},          {"7", "BlendFlat", "None", 7},   {"7", "WaterColorFlat", "None", 7},
      {"7", "LiquidInkFlat", "None", 7}, {"8", "Flat", "None", 1},       {"7", "CamelHair", "None", 1},
      {"7", "Flat", "Pressure", 4},
  };
  for (const Case& c : cases) {
    std::string doc = with_value(with_value(sample_text(), "dab-type", c.dab_type), "angle-animator", c.animator);
    doc = replaced(doc, "version-number=\"10\"", std::string("version-number=\"") + c.version + "\"");
    BrushVariantRecord r;
    ASSERT_TRUE(read(r, doc));
    EXPECT_EQ(r.angle_animator, c.expected) << c.version << " " << c.dab_type << " " << c.animator;
  }
}

TEST_F(DefinitionReader, RadiusIsQuantisedAndMovesTheSizeControl) {
  const BrushVariantRecord saved = current_brush_variant;
  // A reference, not a copy: the size control follows only reads into the current brush itself.
  BrushVariantRecord& r = current_brush_variant;
  ASSERT_TRUE(read(r, with_value(sample_text(), "radius", "0")));
  // Zero has no logarithm, so the control takes the lowest 32-bit value instead, and the radius
  // comes back as exactly 0. The negative radius below ends the same way.
  EXPECT_EQ(brush_size_state().size_log, INT32_MIN);
  EXPECT_EQ(r.radius, 0.0f);
  EXPECT_TRUE(is_unset(r));
  ASSERT_TRUE(read(r, with_value(sample_text(), "radius", "-5")));
  EXPECT_EQ(brush_size_state().size_log, INT32_MIN);
  EXPECT_EQ(r.radius, 0.0f);
  ASSERT_TRUE(read(r, with_value(sample_text(), "radius", "1.0")));
  // The logarithm of 1 is 0, which fixed point holds exactly, so this radius returns without any
  // rounding.
  EXPECT_EQ(brush_size_state().size_log, 0);
  EXPECT_EQ(r.radius, 1.0f);
  ASSERT_TRUE(read(r, with_value(sample_text(), "radius", "3e38")));  // 3 × 10^-38: tiny, not huge
  EXPECT_TRUE(std::isfinite(r.radius));
  current_brush_variant = saved;
}

TEST_F(DefinitionReader, NumbersNoFloatHoldsAreRefused) {
  BrushVariantRecord r = sample_record();
  bool ok = false;
  // Forty-five nines are about 1e45, beyond the largest float of about 3.4e38. That is message 50,
  // a number out of range, while the words NaN and inf below are 51, no number at all.
  EXPECT_EQ(messages_of(with_value(sample_text(), "opacity", std::string(45, '9')), &ok, &r), std::vector<int>{50});
  EXPECT_TRUE(ok);
  EXPECT_TRUE(std::isfinite(r.opacity));
  EXPECT_EQ(messages_of(with_value(sample_text(), "opacity", "NaN"), &ok), std::vector<int>{51});
  EXPECT_EQ(messages_of(with_value(sample_text(), "opacity", "inf"), &ok), std::vector<int>{51});
}

TEST_F(DefinitionReader, NamesComeBackByteForByteAndCutToTheirField) {
  // The name holds bytes above 0x7F, which must survive both the writing and the reading
  // unchanged.
  BrushVariantRecord original = sample_record("Caf\xE9 cr\xE8me \x80");
  BrushVariantRecord back{};
  ASSERT_TRUE(read(back, written(original)));
  EXPECT_EQ(std::memcmp(back.variant_name, original.variant_name, original.variant_name[0] + 1u), 0);
  ASSERT_TRUE(read(back, with_value(sample_text(), "variant-name", std::string(70, 'n'))));
  // Of the 70 letters 63 remain, and the length byte must give the shortened count.
  EXPECT_EQ(back.variant_name[0], 63);
  ASSERT_TRUE(read(back, with_value(sample_text(), "identifier", std::string(40, 'i') + "&#x4E00;")));
  // The cut at 31 falls within the 40 letters, so the character after them leaves no trace.
  EXPECT_EQ(back.identifier[0], 31);
  ASSERT_TRUE(read(back, with_value(sample_text(), "identifier", "A&#x4E00;")));
  // The character U+4E00 does not fit in one byte and is replaced by a single question mark, so
  // the name has length 2.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.identifier + 1), back.identifier[0]), "A?");
}

TEST_F(DefinitionReader, HostileTextsEndInAMessageNotAHang) {
  // One clock runs for all the texts of this test, and the limit at the end applies to their sum.
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE d [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  // Each entity first gets ten ampersands as a placeholder, which the next loop replaces with ten
  // references to the entity before it.
  for (char c = 'b'; c <= 'k'; ++c)
    laughs += std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">\n";
  for (char c = 'b'; c <= 'k'; ++c) {
    std::string refs;
    // The entity a has 10 letters, b stands for 100 and so on up to k, which would expand to 10^11
    // letters.
    for (int i = 0; i < 10; ++i) refs += std::string("&") + static_cast<char>(c - 1) + ";";
    laughs = replaced(laughs, std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">",
                      std::string("<!ENTITY ") + c + " \"" + refs + "\">");
  }
  laughs += "]>\n<brisal-brush-definition><format-control-parameters variant-name=\"&k;\"/></brisal-brush-definition>\n";
  EXPECT_EQ(messages_of(laughs, &ok), std::vector<int>{0});
  EXPECT_FALSE(ok);

  std::string huge = sample_text();
  // The comment alone is as long as the limit, so the whole text exceeds it although its XML is
  // well formed.
  huge.insert(huge.find("<brisal-brush-definition>"), "<!--" + std::string(kMaxDefinitionBytes, 'x') + "-->\n");
  EXPECT_EQ(messages_of(huge, &ok), std::vector<int>{0});
  EXPECT_FALSE(ok);

  std::string deep = sample_text();
  std::string nest;
  for (int i = 0; i < 20000; ++i) nest += "<n>";
  for (int i = 0; i < 20000; ++i) nest += "</n>";
  deep = replaced(deep, "\t</well-parameters>", nest + "\t</well-parameters>");
  // Only the failure is checked here, not which messages come with it.
  messages_of(deep, &ok);
  EXPECT_FALSE(ok);  // the nested end tags throw the reader out of step

  // Bytes that are no character of any text (a control character in a name).
  EXPECT_EQ(messages_of(with_value(sample_text(), "variant-name", "a\x01" "b"), &ok), std::vector<int>{0});
  EXPECT_FALSE(ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(DefinitionReader, AFileFullOfProblemsShowsOnlyItsFirstOnes) {
  std::string doc = sample_text();
  // The names are numbered because XML forbids the same attribute twice in one tag; a repeated
  // name would be a parser error instead of thirty unknown attributes.
  for (int i = 0; i < 30; ++i) doc = with_attribute(doc, "format-control-parameters", "unknown" + std::to_string(i) + "=\"1\"");
  bool ok = false;
  // This is a list of kMaxShownReadProblems sixes: the thirty problems are alike, and those past
  // the limit are not shown.
  EXPECT_EQ(messages_of(doc, &ok), std::vector<int>(kMaxShownReadProblems, 6));
  EXPECT_TRUE(ok);  // the later sections were read
  // Unseen problems still count: one in the last section makes the read fail.
  doc = with_value(doc, "brush-control-flags", "||");
  EXPECT_EQ(messages_of(doc, &ok).size(), static_cast<size_t>(kMaxShownReadProblems));
  EXPECT_FALSE(ok);
}

TEST_F(DefinitionReader, AStreamThatFailsEndsTheText) {
  // A stream that throws from its buffer: the bad state ends the read with the bytes so far.
  struct Failing : std::streambuf {
    // The stream catches this exception itself and sets its bad bit; it does not pass it on, since
    // no exceptions were enabled on it.
    int_type underflow() override { throw std::runtime_error("disk gone"); }
  } failing;
  std::istream in(&failing);
  BrushVariantRecord r{};
  // The read below does not go through the fixture's read(), so the test prepares the alerts
  // itself.
  answer_alerts();
  EXPECT_FALSE(read_definition(r, in, "Broken"));
  EXPECT_TRUE(in.bad());
  // No byte arrived before the failure, so the result is the one an empty stream gives.
  EXPECT_EQ(messages(), std::vector<int>{0});
  EXPECT_EQ(r.xml_parser, nullptr);
}

// A reader of a file of its own that embeds definitions: its context starts with the
// definition's, and its handlers pass the definition's elements on.
struct TrackerContext {
  // This must stay the first member. The parser carries one user pointer, which the tracker's
  // handlers take as a TrackerContext and the definition's handlers as their own context, so both
  // must begin at the same address.
  BrushDefinitionParseContext definition;
  int items = 0;
  bool inside = false;
};

void XMLCALL tracker_start(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* t = static_cast<TrackerContext*>(user);
  if (std::strcmp(name, "item") == 0) {
    ++t->items;
    t->inside = true;
    return;
  }
  // The tracker and item elements are not passed on, so the definition's handlers see its root
  // element first, as in a file of its own.
  if (t->inside) definition_start_element(user, name, attributes);
}

void XMLCALL tracker_end(void* user, const XML_Char* name) {
  auto* t = static_cast<TrackerContext*>(user);
  if (std::strcmp(name, "item") == 0) {
    // The flag drops before anything else can arrive, and the end of the item is kept from the
    // definition's handlers just as its start was.
    t->inside = false;
    return;
  }
  if (t->inside) definition_end_element(user, name);
}

TEST_F(DefinitionReader, ASharedParserDrivesTheSameHandlers) {
  const std::string doc = "<tracker><item>" +
                          replaced(written(sample_record("Tracked"), true), "\t\tcolor-variability-type=", "\t\tshade=\"x\"\n\t\tcolor-variability-type=") +
                          "</item></tracker>";
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  // The handlers are set before begin_definition_parse, which must leave them in place; the count
  // of one item below shows that they ran.
  XML_SetElementHandler(parser, tracker_start, tracker_end);
  TrackerContext tracker;
  BrushVariantRecord r{};
  ASSERT_TRUE(begin_definition_parse(r, tracker.definition, "Tracker item", parser));
  // The user pointer was set to the definition's context, and this holds only because that is the
  // tracker's first member.
  EXPECT_EQ(XML_GetUserData(parser), &tracker);
  answer_alerts();
  ASSERT_EQ(XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE), XML_STATUS_OK);
  EXPECT_TRUE(finish_definition(r, tracker.definition));
  XML_ParserFree(parser);
  // The test owns the parser and has just freed it, so the record must not go on pointing to it.
  r.xml_parser = nullptr;
  EXPECT_EQ(tracker.items, 1);
  EXPECT_EQ(r.variant_name[0], 7);
  // The extra shade attribute in the color section is reported as in a separate file, and the read
  // still succeeds.
  EXPECT_EQ(messages(), std::vector<int>{11});
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].location.find("\"Tracker item\""), std::string::npos);
}

TEST_F(DefinitionReader, SetAttributeRefusesWhatStoresNothing) {
  BrushVariantRecord r{};
  // The result tells whether anything was stored: the hash has no place in the record, and 160 and
  // -1 are refused too.
  EXPECT_FALSE(set_definition_attribute(r, kBrushHashCode, "1234"));
  EXPECT_FALSE(set_definition_attribute(r, 160, "1"));
  EXPECT_FALSE(set_definition_attribute(r, -1, "1"));
  EXPECT_TRUE(set_definition_attribute(r, 62, "BilinearClone4"));
  // The name in the text is stored as its number.
  EXPECT_EQ(r.clone_type, 7);
  EXPECT_TRUE(set_definition_attribute(r, 13, "90"));
  // As in a file, the text is in degrees and the field in radians, so 90 becomes half of pi.
  EXPECT_FLOAT_EQ(r.base_angle, 1.5707964f);
}

}  // namespace
