/*
 * Checks the text write_definition makes from a brush record, and what the call does to the record
 * it is given. The tests mostly start from sample_record(), change a few fields, render the
 * document with written() and pull single attributes out with attribute_line() and value_of().
 * Those two rely on the writer's layout: one attribute to a line, indented by two tabs. Whole
 * documents are compared with stored files instead, and the locale test changes process-wide state
 * that it must put back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "brush_files_fixture.h"
#include "brushes/definition/definition_writer.h"
#include "tbx_file_sandbox.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::sample_record;

// The record is taken by value because write_definition may clear plug-in blocks in the record it
// gets; a test that wants to see that clearing has to call write_definition itself.
std::string written(BrushVariantRecord record, bool without_declaration = false) {
  std::ostringstream out;
  write_definition(record, out, without_declaration);
  return out.str();
}

// The line of an attribute, without its indentation and a closing '>'.
std::string attribute_line(const std::string& document, const std::string& attribute) {
  // The tabs in front and the =" behind make the search match whole names only, so "direction"
  // does not find "diffuse-direction".
  const std::string key = "\t\t" + attribute + "=\"";
  const size_t at = document.find(key);
  if (at == std::string::npos) return "(missing)";
  const size_t end = document.find('\n', at);
  // Skips the two tabs and stops before the line break: for radius="12.5" the distance from at to
  // end is 15, which leaves 13 characters.
  std::string line = document.substr(at + 2, end - at - 2);
  if (!line.empty() && line.back() == '>') line.pop_back();
  return line;
}

std::string value_of(const std::string& document, const std::string& attribute) {
  const std::string line = attribute_line(document, attribute);
  const size_t open = line.find('"');
  // Drops the name and both quotes: in radius="12.5" the first quote is at 7 of 13 characters, so
  // 4 are taken from position 8. The "(missing)" text has no quote and is passed on whole, so a
  // failed comparison shows it.
  return open == std::string::npos ? line : line.substr(open + 1, line.size() - open - 2);
}

// Goldens are checked against the files in tests/data; BRISAL_UPDATE_GOLDENS=1 writes them.
void expect_golden(const std::string& document, const std::string& name) {
  const std::string path = std::string(BRISAL_TEST_DATA) + "/" + name;
  // The variable counts as set whatever its value, even 0. The file is read back straight after,
  // so an updating run compares the document with what it has just written.
  if (std::getenv("BRISAL_UPDATE_GOLDENS")) tbxtest::write_file(path, document);
  EXPECT_EQ(document, tbxtest::read_file(path)) << name;
}

// Length byte first and no terminator; bytes behind the text keep their old content. The text must
// fit the field and the one-byte length.
void set_pstring(uint8_t* field, const char* text) {
  field[0] = static_cast<uint8_t>(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

// Fills both plug-in blocks. The 0x300 matters: with 0x100 alone the writer clears the pf_ block,
// as the clearing test further down shows.
BrushVariantRecord plugin_record() {
  BrushVariantRecord r = sample_record("Glow Pen");
  r.dab_type = 3;
  r.pen_type = 105;
  r.stroke_type = 12;
  r.pen_control_flags = 0x300;
  set_pstring(r.identifier, "Glow");
  r.res_type = 0x474C4F57;  // 'GLOW'
  set_pstring(r.pf_identifier, "Liquid Lens");
  r.pf_res_type = 0x4C454E53;  // 'LENS'
  // The two patterns differ at every index (i * 5 equals 255 - i for no whole i), so mixed-up
  // blocks would show in the golden file. Both stay within a byte, ending at 215 and 212.
  for (int i = 0; i < 44; ++i) {
    r.private_data[i] = static_cast<uint8_t>(i * 5);
    r.pf_private_data[i] = static_cast<uint8_t>(255 - i);
  }
  return r;
}

BrushVariantRecord every_flag_record() {
  BrushVariantRecord r = sample_record("Every Flag");
  r.dab_flags = r.behavior_flags = r.pen_control_flags = 0xFFFFFFFFu;
  r.brush_control_flags = r.brush_control_flags2 = 0xFFFFFFFFu;
  r.z_drawing_mask = 0xFFFF;
  r.clone_flags = 0xFF;
  return r;
}

TEST(DefinitionWriter, GoldenDocuments) {
  expect_golden(written(BrushVariantRecord{}), "unset_record.xml");
  expect_golden(written(plugin_record()), "plugin_record.xml");
  expect_golden(written(every_flag_record()), "every_flag_record.xml");
}

TEST(DefinitionWriter, DeclarationOnlyWhenAsked) {
  const std::string with = written(sample_record());
  const std::string without = written(sample_record(), true);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(with.rfind("<?xml version=\"1.0\"?>\n<!-- Brisal 10 Brush Definition -->\n", 0), 0u);
  EXPECT_EQ(without.rfind("<!-- Brisal 10 Brush Definition -->\n<brisal-brush-definition>\n\t<format-control-parameters\n", 0), 0u);
  // 27 is the closing tag's 26 characters and its line break, so nothing may follow them.
  EXPECT_EQ(with.substr(with.size() - 27), "</brisal-brush-definition>\n");
}

TEST(DefinitionWriter, ValuesTakeTheirOwnForms) {
  BrushVariantRecord r = sample_record();
  // The record's 7 must not reach the file: the version attribute is expected to be 10 regardless.
  r.version_number = 7;
  r.pen_type = 105;
  r.stroke_type = 12;
  r.liquid_ink_type = 0;
  r.angle_animator = 0;
  r.dab_type = 30;
  // Angles are held in radians and written in degrees, so half of pi becomes 90.0.
  r.base_angle = 3.1415927f / 2;
  r.radius = 20;
  r.diffusion_amount = 0.5f;
  r.spread = 0.68f;
  r.brush_control_flags = 0xFFFFFFFFu;
  r.brush_control_flags2 = 0;
  // A bit with no name to write leaves the attribute present but empty, as does dab type 30 above.
  r.behavior_flags = 0x100000;
  r.capillary_factor = 0.0125f;
  // 12.25 is exact in binary, so one decimal is a tie and goes to the even digit, 12.2. The
  // 0.0125f above lies slightly over its decimal value and therefore rounds up to 0.013.
  r.resat_taper_dist = 12.25f;
  const std::string d = written(r);
  const std::pair<const char*, const char*> expected[] = {
      {"version-number", "10"},        {"pen-type", "Plugin-5"},     {"stroke-type", "Plugin-2"},
      {"liquid-ink-type", "InkPlusColor"}, {"angle-animator", "None"}, {"dab-type", ""},
      {"base-angle", "90.0"},          {"radius", "20.0"},           {"diffusion-amount", "0.5"},
      {"spread", "0.7"},               {"brush-control-flags2", ""}, {"behavior-flags", ""},
      {"capillary-factor", "0.013"},   {"resat-taper-dist", "12.2"}, {"foreground-color", "(255,128,0)"},
      {"substitution-table", "7"},     {"post-diffuse", "3"},        {"wet", "True"},
      {"diffuse-accurate", "False"},   {"diffuse-direction", "180.0"}, {"contact-angle", "45.5"},
      {"min-advance", "1.5"},          {"flow", "400.0"},            {"speckle-scale", "5.5"},
      {"wetness", "42.5"},             {"feature-size", "2.5"},      {"oil-profile", "Chisel"},
  };
  for (const auto& [attribute, value] : expected) EXPECT_EQ(value_of(d, attribute), value) << attribute;
  r.diffusion_amount = 12;
  EXPECT_EQ(value_of(written(r), "diffusion-amount"), "12.0");
}

TEST(DefinitionWriter, NeverWritesWhatOnlyOldFilesCarry) {
  BrushVariantRecord r = sample_record();
  // Both fields are given non-zero values, so their absence from the document cannot come from
  // their being unset.
  r.oil_subtractive = 1;
  r.direction = 0.5f;
  const std::string d = written(r);
  for (const char* a : {"oil-subtractive", "direction", "diffuse-direction-accentuation", "brush-hash"})
    EXPECT_EQ(attribute_line(d, a), "(missing)") << a;
  EXPECT_EQ(d.find("brisal-classic"), std::string::npos);
}

TEST(DefinitionWriter, AttributeOrderQuirks) {
  const std::string d = written(sample_record());
  auto before = [&](const char* a, const char* b) { return d.find(std::string("\t\t") + a + "=") < d.find(std::string("\t\t") + b + "="); };
  EXPECT_TRUE(before("random-size", "bristle-fraction"));
  EXPECT_TRUE(before("oil-trailoff", "oil-wetness"));
  EXPECT_TRUE(before("diffuse-direction-amount", "diffuse-accurate"));
  EXPECT_TRUE(before("boost", "transition-start"));
  EXPECT_TRUE(before("bristle-random-size", "dm-fanness"));
  EXPECT_TRUE(before("jitter-strokes", "njitter"));
  // The single tab finds the opening of an element rather than an attribute. Both transition
  // attributes have to lie between these two openings.
  const size_t dab_application = d.find("\t<dab-application-parameters\n");
  const size_t stroke_path = d.find("\t<stroke-path-parameters\n");
  EXPECT_GT(d.find("\t\ttransition-start="), dab_application);
  EXPECT_LT(d.find("\t\ttransition-finish="), stroke_path);
}

TEST(DefinitionWriter, EscapesTextAndCodes) {
  BrushVariantRecord r = sample_record("Salt & \"Pepper\" <1>");
  r.dab_type = 2;
  // The plug-in block must survive here; were it cleared, neither the code nor the identifier
  // would reach the text.
  r.pen_control_flags = 0x100;
  r.res_type = 0x61222627;  // a " & '
  set_pstring(r.identifier, "A<B");
  const std::string d = written(r);
  EXPECT_EQ(value_of(d, "variant-name"), "Salt &amp; &quot;Pepper&quot; &lt;1&gt;");
  // The code is escaped twice: quotes get a backslash first, then the XML entities are applied, so
  // " ends as \&quot;. The variant name above gets the entities alone.
  EXPECT_EQ(value_of(d, "res-type"), "a\\&quot;&amp;\\'");
  EXPECT_EQ(value_of(d, "identifier"), "A&lt;B");
}

TEST(DefinitionWriter, ClearsThePluginBlocksTheBrushDoesNotCarryInTheCallersRecord) {
  // Dab type 5 carries no plug-in data: both blocks go, in the file and in the record.
  BrushVariantRecord r = plugin_record();
  r.dab_type = 5;
  std::ostringstream out;
  write_definition(r, out, false);
  const std::string d = out.str();
  // Index 1 is tested because private_data[0] is 0 in plugin_record() anyway, while [1] starts as
  // 5. One byte left over would make the combined value non-zero.
  EXPECT_EQ(r.identifier[0] | r.pf_identifier[0] | r.private_data[1] | r.pf_private_data[1], 0);
  EXPECT_EQ(r.res_type | r.pf_res_type, 0u);
  EXPECT_EQ(value_of(d, "identifier"), "");
  EXPECT_EQ(value_of(d, "res-type"), "    ");
  // 44 bytes at two hex digits each.
  EXPECT_EQ(value_of(d, "private-data"), std::string(88, '0'));
  // Dab type 3 with only PluginBrush keeps that block and loses the floater's.
  r = plugin_record();
  r.pen_control_flags = 0x100;
  write_definition(r, out, false);
  EXPECT_EQ(r.identifier[0], 4);
  EXPECT_EQ(r.pf_identifier[0], 0);
}

TEST(DefinitionWriter, WritesPointsInAnyLocaleAndLeavesTheUsersLocale) {
  // A null locale only asks for the current one. The answer is copied into a string because later
  // setlocale calls may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // A locale with a decimal comma, where the machine has one; the C run time's own otherwise.
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
  const std::string d = written(sample_record());
  EXPECT_EQ(value_of(d, "radius"), "12.5");
  EXPECT_EQ(value_of(d, "opacity"), "0.875");
  // Afterwards the run time has the user's default locale, whatever it had before.
  const std::string after = std::setlocale(LC_ALL, nullptr);
  const std::string users = std::setlocale(LC_ALL, "");
  // The name in after had to be taken first, since asking for "" also switches to the user's
  // locale.
  EXPECT_EQ(after, users);
  // The locale belongs to the whole process, so later tests would otherwise run under this one.
  std::setlocale(LC_ALL, before.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no locale with a decimal comma on this machine";
}

}  // namespace
