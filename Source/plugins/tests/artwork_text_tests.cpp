// The vector artwork text: numbers, words and lines as the reader cuts them (from memory and
// from a file read in chunks), gradient definitions, and the lines the writer produces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/file_format/artwork_text.h"
#include "plugins/file_format/artwork_writer_text.h"
#include "plugins/suites/file_format_suite.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/basic_suite.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

using namespace FileFormatAI;

// The fraction digits / scale is rounded to the nearest unit and added to the whole part, so
// fixed(2, 1, 4) is 2.25. As it is added, a negative number has to be negated as a whole:
// -fixed(2, 1, 4) is -2.25, while fixed(-2, 1, 4) would be -1.75.
constexpr Fixed fixed(int32_t whole, int32_t digits = 0, int32_t scale = 1) {
  return whole * kFixedOne + (digits * kFixedOne + scale / 2) / scale;
}

// rest is the text the cursor must point at afterwards. value counts only where number is true.
struct NumberCase {
  const char* text;
  bool number;
  Fixed value;
  const char* rest;
};

// A sign or a point alone is no number, but a digit on either side of the point is enough. Five
// integer digits are refused, while fraction digits past the fourth are read and dropped without
// rounding: 1.234567 becomes 1.2345, not 1.2346, and the cursor still passes all of them.
TEST(ArtworkText, NumbersEndWhereTheyCannotGoOn) {
  const NumberCase cases[] = {
      {"10m", true, fixed(10), "m"},
      {"-.5 x", true, -fixed(0, 1, 2), " x"},
      {"5.", true, fixed(5), ""},
      {"5.m", true, fixed(5), "m"},
      {"-", false, 0, "-"},
      {".", false, 0, "."},
      {"-.", false, 0, "-."},
      {"12345 0 m", false, 0, "12345 0 m"},
      {"9999", true, fixed(9999), ""},
      {"1.234567", true, fixed(1) + tbx_fixed_ratio(2345, 10000), ""},
      {"0.1", true, tbx_fixed_ratio(1, 10), ""},
      {"-2.25)", true, -fixed(2, 1, 4), ")"},
      {"m", false, 0, "m"},
  };
  for (const NumberCase& c : cases) {
    const char* cursor = c.text;
    // No case expects this value, so a parser that reports success without storing a result fails
    // the comparison.
    Fixed value = 12345;
    EXPECT_EQ(parse_fixed_number(cursor, value), c.number ? 1 : 0) << c.text;
    if (c.number) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    // Checked for refused text too: a failed parse has to leave the cursor at the start, before
    // any sign or point, so the caller can try the text as something else.
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(ArtworkText, WordsCountTheirFirst31CharactersAndMayBeUpperCased) {
  // Room for the 31 characters that count and the terminator.
  char word[32];
  const char* cursor = "*u rest";
  ASSERT_EQ(read_word(cursor, word, false), 1);
  EXPECT_STREQ(word, "*u");
  EXPECT_STREQ(cursor, " rest");

  cursor = "BoundingBox: 0";
  ASSERT_EQ(read_word(cursor, word, true), 1);
  EXPECT_STREQ(word, "BOUNDINGBOX");
  EXPECT_STREQ(cursor, ": 0");

  // The word is 42 characters long. The cursor passes all of it although only 31 are stored;
  // otherwise the tail would be read as a second word. The underscore and the digit continue a
  // word, though a digit cannot begin one.
  const std::string long_word = std::string(40, 'a') + "_9 x";
  cursor = long_word.c_str();
  ASSERT_EQ(read_word(cursor, word, false), 1);
  EXPECT_EQ(std::string(word), std::string(31, 'a'));
  EXPECT_STREQ(cursor, " x");

  // The last string starts with a byte above 0x7F, which must not pass for a letter whether char
  // is signed or not.
  for (const char* none : {"1abc", "(f)", "%", "\xC3\xA9t\xC3\xA9"}) {
    cursor = none;
    EXPECT_EQ(read_word(cursor, word, false), 0) << none;
    // This compares pointers, not text: the cursor must not have moved at all.
    EXPECT_EQ(cursor, none);
  }
}

// Copies the bytes by length, so embedded zero bytes survive, and adds no terminator; the reader
// has to rely on the handle's size. The caller frees the handle.
TbxHandle handle_of(const std::string& bytes) {
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Reading stops at the end of the data and also at an error, so callers that care must look at
// source.error afterwards.
std::vector<std::string> all_lines(ArtworkLineSource& source) {
  std::vector<std::string> lines;
  int32_t position = 0;
  while (read_artwork_line(source, &position)) lines.push_back(source.line);
  return lines;
}

// Chunks of the file end after 250 bytes: a CR LF pair split between two chunks is one line end.
const std::string kMixedLineEnds =
    "a\rb\nc\r\n\r" + std::string(247, 'x') + "\r\nd" + std::string(1, '\0') + "e\r\nlast";
// A zero byte ends a line just as CR and LF do, which makes "d" and "e" two lines. The empty line
// comes from the lone CR after the CR LF pair, and "last" counts although no line end follows it.
// The run of x covers offsets 8 to 254 and so crosses the 250-byte mark.
const std::vector<std::string> kMixedLines = {"a", "b", "c", "", std::string(247, 'x'), "d", "e", "last"};

// Gives each test a folder, addressed by path for the test helpers and by volume and folder number
// for the toolbox calls.
class ArtworkFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tbxtest::test_folder("artwork-");
    ASSERT_TRUE(tbxtest::folder_location(dir_, &volume_, &folder_));
  }
  // An open file parameter block over the bytes.
  void open_with(const std::string& bytes) {
    tbxtest::write_file(dir_ + "/in.ai", bytes);
    // The reference number goes straight into the parameter block, which the file source then
    // reads through and TearDown closes.
    ASSERT_EQ(tbx_open_file(volume_, folder_, tbxtest::PStr("in.ai"), kTbxPermRead, &pb_.refNum), 0);
  }
  void TearDown() override {
    // Zero means that open_with was not used, so the block has to start out with a zero refNum.
    if (pb_.refNum) tbx_pb_close(&pb_);
  }
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
  TbxFileParamBlock pb_;
};

TEST_F(ArtworkFiles, LinesReadAlikeFromMemoryAndFromAFile) {
  ArtworkLineSource memory;
  TbxHandle text = handle_of(kMixedLineEnds);
  start_artwork_memory_source(memory, text);
  EXPECT_EQ(memory.total, static_cast<int32_t>(kMixedLineEnds.size()));
  EXPECT_EQ(all_lines(memory), kMixedLines);
  // Line ends count as consumed too, so after the last line the two totals must agree exactly.
  EXPECT_EQ(memory.consumed, memory.total);
  EXPECT_EQ(memory.error, 0);
  // Freed only after the last read, since the source works on this handle.
  tbx_free_handle(text);

  open_with(kMixedLineEnds);
  ArtworkLineSource file;
  start_artwork_file_source(file, &pb_);
  EXPECT_EQ(file.total, static_cast<int32_t>(kMixedLineEnds.size()));
  EXPECT_EQ(all_lines(file), kMixedLines);
  EXPECT_EQ(file.consumed, file.total);
}

// 249 characters are the most a line can have. The line of 250 is not returned, not even
// shortened, and nothing after it is read.
TEST_F(ArtworkFiles, ALineOf250CharactersEndsTheData) {
  open_with("first\r" + std::string(249, 'y') + "\r" + std::string(250, 'z') + "\rnever\r");
  ArtworkLineSource file;
  start_artwork_file_source(file, &pb_);
  EXPECT_EQ(all_lines(file), (std::vector<std::string>{"first", std::string(249, 'y')}));
  EXPECT_EQ(file.error, kArtworkLineTooLong);

  // The next read starts clean.
  TbxHandle text = handle_of("one\rtwo");
  // The same source object is used again on purpose: starting it must clear the error left by the
  // long line, or all_lines would return nothing.
  start_artwork_memory_source(file, text);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(all_lines(file), (std::vector<std::string>{"one", "two"}));
  tbx_free_handle(text);
}

TEST(ArtworkText, GradientStopsAreRightAligned) {
  Fixed slots[kGradientStopSlots];
  // Two numbers land in slots 5 and 6 of the seven, and the slots before them are set to zero. The
  // return value is how many numbers were kept.
  EXPECT_EQ(parse_gradient_stop("  1 .5 %_Bs", slots), 2);
  const Fixed two[kGradientStopSlots] = {0, 0, 0, 0, 0, fixed(1), fixed(0, 1, 2)};
  EXPECT_EQ(std::vector<Fixed>(slots, slots + 7), std::vector<Fixed>(two, two + 7));
  // Eight numbers are given: the first seven are kept, so slot 6 holds 100 and the 9 is ignored.
  EXPECT_EQ(parse_gradient_stop("0 .25 .5 1 1 0 100 9 %_Bs", slots), 7);
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[1], fixed(0, 1, 4));
  EXPECT_EQ(slots[6], fixed(100));
  // With no numbers the slots must still be cleared, as they hold the values of the previous call
  // here.
  EXPECT_EQ(parse_gradient_stop("%_Bs", slots), 0);
  for (const Fixed s : slots) EXPECT_EQ(s, 0);
}

// Within a definition the first stop line fills first_stop and the next second_stop, with %_Bs and
// %_BS treated alike; other lines are passed over. BD ends it, and one more line is consumed after
// BD whatever it says: first %AI5_EndGradient, later "skipped".
TEST(ArtworkText, GradientDefinitionsFillTheTableAndConsumeTheirLines) {
  const std::string body =
      "%AI5_Gradient junk\r"
      "0 0 0 1 1 0 0 %_Bs\r"
      "%_BrushLine\r"
      "1 .5 0 0 1 0 100 %_BS\r"
      "%_Bm\r"
      "BD\r"
      "%AI5_EndGradient\r"
      "after\r";
  GradientEntry table[kGradientTableSize];
  int16_t count = 0;
  ArtworkLineSource source;
  TbxHandle text = handle_of(body + "0 0 0 0 0 0 0 %_Bs\r1 1 1 1 %_Bs\rBD\rskipped\rnext\r");
  start_artwork_memory_source(source, text);
  // The first argument is the rest of the comment line after its keyword. The space between the
  // colon and the bracket is optional, as the second call shows.
  ASSERT_TRUE(read_gradient_definition(": (Sky Blue)", &count, table, source));
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(table[0].name, "Sky Blue");
  EXPECT_EQ(table[0].first_count, 7);
  EXPECT_EQ(table[0].first_stop[3], fixed(1));
  EXPECT_EQ(table[0].second_count, 7);
  EXPECT_EQ(table[0].second_stop[0], fixed(1));
  EXPECT_EQ(table[0].second_stop[1], fixed(0, 1, 2));
  int32_t position = 0;
  ASSERT_TRUE(read_artwork_line(source, &position));
  EXPECT_STREQ(source.line, "after");

  // The same name again replaces the entry.
  ASSERT_TRUE(read_gradient_definition(":(Sky Blue)", &count, table, source));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table[0].first_stop[3], 0);
  // The four numbers of the second stop line are right aligned into slots 3 to 6, so slot 3 is the
  // first one used.
  EXPECT_EQ(table[0].second_count, 4);
  EXPECT_EQ(table[0].second_stop[3], fixed(1));
  ASSERT_TRUE(read_artwork_line(source, &position));
  EXPECT_STREQ(source.line, "next");
  EXPECT_EQ(find_gradient(table, count, "Sky Blue"), 0);
  // Names are compared with case, and -1 means not found.
  EXPECT_EQ(find_gradient(table, count, "sky blue"), -1);
  tbx_free_handle(text);
}

TEST(ArtworkText, MalformedGradientNamesAreOrdinaryComments) {
  GradientEntry table[kGradientTableSize];
  int16_t count = 0;
  ArtworkLineSource source;
  TbxHandle text = handle_of("kept\r");
  start_artwork_memory_source(source, text);
  const std::string longest = ": (" + std::string(63, 'n') + ")";
  const std::string too_long = ": (" + std::string(64, 'n') + ")";
  // In turn: no colon, no closing bracket, and a name one character over the limit of 63.
  for (const std::string& rest : {std::string(" (Sky)"), std::string(": (Sky"), too_long}) {
    EXPECT_FALSE(read_gradient_definition(rest.c_str(), &count, table, source)) << rest;
  }
  EXPECT_EQ(count, 0);
  int32_t position = 0;
  // The refused calls must not have read any line. This read also uses up the only line, so the
  // definition below meets the end of the data at once.
  ASSERT_TRUE(read_artwork_line(source, &position));
  EXPECT_STREQ(source.line, "kept");
  // A definition cut off by the end of the data keeps its name.
  EXPECT_TRUE(read_gradient_definition(longest.c_str(), &count, table, source));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::strlen(table[0].name), 63u);
  tbx_free_handle(text);
}

struct FormatCase {
  Fixed value;
  const char* text;
};

// Values are rounded to four decimals, then trailing zeros and the zero before the point are
// dropped: a tenth is stored as slightly more than .1 and still prints as ".1". A tiny negative
// value that rounds to nothing loses its sign as well, so -1 gives "0" and not "-0".
TEST(ArtworkWriter, NumbersTakeTheirShortestForm) {
  const FormatCase cases[] = {
      {0, "0"},
      {fixed(0, 1, 2), ".5"},
      {fixed(1), "1"},
      {-fixed(2, 1, 4), "-2.25"},
      {tbx_fixed_ratio(1, 10), ".1"},
      {tbx_fixed_ratio(1, 3), ".3333"},
      {-1, "0"},
      {2, "0"},
      {fixed(792), "792"},
      {-fixed(612) - tbx_fixed_ratio(3, 4), "-612.75"},
      {0x7FFFFFFF, "32767"},  // the rounding carries into the integer, which stops at 32767
  };
  char text[16];
  for (const FormatCase& c : cases) {
    format_fixed(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

// The in point is the control point on the side of the previous segment, the out point the one
// towards the next. All are absolute positions, and a control point equal to the anchor means
// there is no curve on that side.
KmwPathSegment segment(Fixed x, Fixed y, Fixed in_x, Fixed in_y, Fixed out_x, Fixed out_y, bool corner = false) {
  KmwPathSegment s;
  s.anchor[0] = x;
  s.anchor[1] = y;
  s.in_point[0] = in_x;
  s.in_point[1] = in_y;
  s.out_point[0] = out_x;
  s.out_point[1] = out_y;
  s.corner = corner ? 1 : 0;
  return s;
}

TEST_F(ArtworkFiles, WrittenLinesEndWithCarriageReturns) {
  ASSERT_EQ(tbx_create_file(volume_, folder_, tbxtest::PStr("out.eps"), fourcc("QQZZ"), fourcc("EPSF")), 0);
  int16_t ref = 0;
  ASSERT_EQ(tbx_open_file(volume_, folder_, tbxtest::PStr("out.eps"), kTbxPermReadWrite, &ref), 0);

  // The top is greater than the bottom because y grows upwards. The header writes left, bottom,
  // right, top: 10 692 210.5 792.
  KmwFixedRect bounds;
  bounds.left = fixed(10);
  bounds.top = fixed(792);
  bounds.right = fixed(210, 1, 2);
  bounds.bottom = fixed(692);
  EXPECT_EQ(write_eps_header(ref, bounds, "Leaves"), 0);

  // Holds the style already written to the file. write_style_changes compares against it and
  // brings it up to date, which is why the second call adds nothing.
  KmwPathStyle last;
  last.fill_color.values[0] = fixed(1);
  KmwPathStyle style;
  style.fill_on = 1;
  style.stroke_on = 1;
  style.fill_color.kind = kArtColorGray;
  // Stored as darkness but written as brightness: 1 - .25 gives ".75 g".
  style.fill_color.values[0] = fixed(0, 1, 4);  // a quarter dark
  style.stroke_width = fixed(2);
  style.line_join = fixed(1);
  EXPECT_EQ(write_style_changes(ref, style, last), 0);
  // Nothing changed since: no second colour or stroke line.
  EXPECT_EQ(write_style_changes(ref, style, last), 0);

  const KmwPathSegment segments[] = {
      segment(0, 0, 0, 0, 0, 0),
      segment(fixed(10), 0, fixed(10), 0, fixed(10), 0, true),                // line
      segment(fixed(20), fixed(5), fixed(15), fixed(5), fixed(25), fixed(5)),  // v: first control on its start
      segment(fixed(30), 0, fixed(30), 0, fixed(35), 0),                       // y: second control on its end
      segment(fixed(40), 0, fixed(38), 1, fixed(40), 0, true),                 // c
  };
  EXPECT_EQ(write_moveto(ref, segments[0]), 0);
  // The segment before the first is passed separately, because a curve starts with the out point
  // of its predecessor. The fourth one uses (35, 0) from the third and gives "35 0 38 0 40 0 C";
  // its in_y of 1 is the smallest fixed step and prints as 0. Corner segments get the upper-case
  // operator, smooth ones the lower-case.
  EXPECT_EQ(write_segments(ref, segments + 1, 4, segments[0]), 0);
  EXPECT_EQ(write_segments(ref, segments, 1, segments[4]), 0);  // back to the start
  // Here the case tells closed from open: fill and stroke on a closed path give "b", fill alone on
  // an open one gives "F".
  EXPECT_EQ(write_paint_operator(ref, style, true), 0);
  style.stroke_on = 0;
  EXPECT_EQ(write_paint_operator(ref, style, false), 0);
  EXPECT_EQ(write_eps_trailer(ref), 0);
  // This file was opened with its own reference number, so it is closed here; pb_ stays unused and
  // TearDown does nothing.
  EXPECT_EQ(tbx_close_file(ref), 0);

  std::string prolog;
  for (const char* name : {"b {gsave fill grestore}", "c {curveto}", "f {fill}", "h {closepath}", "i {setflat}",
                           "J {setlinecap}", "j {setlinejoin}", "k {setcmykcolor}", "K {setcmykcolor}",
                           "l {lineto}", "m {moveto}", "M {setmiterlimit}", "n {newpath}", "q {}", "Q {}",
                           "S {stroke}", "u {}", "U {}", "w {setlinewidth}", "W {setclip}"})
    prolog += std::string("/") + name + " bind def\r";
  // The comparison is byte for byte, so the order of the definitions and the bare CR after each
  // line are part of the format.
  const std::string expected =
      "%!PS-Adobe-2.0 EPSF-1.2\r%%Creator: Brisal 7\r%%Title: Leaves\r%%BoundingBox: 10 692 210.5 792\r"
      "%AI5_FileFormat 1.1\r%%EndComments\r" +
      prolog +
      "%%EndProlog\r\r%%BeginSetup\r2 M\r%%EndSetup\r%% start of Brisal Shapes data\r"
      ".75 g\r1 j\r2 w\r0 0 0 0 K\r"
      "0 0 m\r10 0 L\r15 5 20 5 v\r25 5 30 0 y\r35 0 38 0 40 0 C\r0 0 l\r"
      "b\rF\r% end of Brisal Shapes data\r%%Trailer\r";
  EXPECT_EQ(tbxtest::read_file(dir_ + "/out.eps"), expected);
}

TEST(FileFormatSuite, FormatsBecomeAcquireAndExportItems) {
  const void* table = nullptr;
  ASSERT_EQ(integrated_basic_suite().acquire("AI File Format Suite", 4, &table), 0);
  const FileFormatSuite& suite = *static_cast<const FileFormatSuite*>(table);
  EXPECT_EQ(integrated_basic_suite().acquire("AI File Format Suite", 5, &table), kPluginErrorSuite);
  const void* mac = nullptr;
  ASSERT_EQ(integrated_basic_suite().acquire("AI Mac File Format Suite", 2, &mac), 0);
  // Unused entries have to stay callable and return 0, since a plugin may still call through the
  // table.
  for (auto entry : static_cast<const MacFileFormatSuite*>(mac)->unused)
    EXPECT_EQ(entry(nullptr, nullptr, nullptr, nullptr), 0);
  for (auto entry : suite.unused) EXPECT_EQ(entry(nullptr, nullptr, nullptr, nullptr), 0);

  // Counts by file type, so items already in the lists do not disturb the result.
  const auto count = [](PluginItemList& list, uint32_t type) {
    int n = 0;
    for (PluginEntry* e = list.first; e; e = e->next)
      if (e->file_type == type) ++n;
    return n;
  };
  const uint32_t both = fourcc("TST3"), silent = fourcc("TST5"), none = fourcc("TST0");
  EXPECT_EQ(suite.kmwAddFileFormat(41, L"Both ways", &both, kFileFormatReads | kFileFormatWrites), 0);
  EXPECT_EQ(suite.kmwAddFileFormat(42, L"Silent", &silent, kFileFormatReads | kFileFormatReadsSilently), 0);
  // A format with neither flag is accepted without an error but gets no item in either list.
  EXPECT_EQ(suite.kmwAddFileFormat(43, L"Nothing", &none, 0), 0);
  EXPECT_EQ(count(acquire_plugin_list(), both), 1);
  EXPECT_EQ(count(export_plugin_list(), both), 1);
  EXPECT_EQ(count(acquire_plugin_list(), silent), 1);
  EXPECT_EQ(count(export_plugin_list(), silent), 0);
  EXPECT_EQ(count(acquire_plugin_list(), none) + count(export_plugin_list(), none), 0);
  // These checks run only for entries that are found; the counts above make sure that they exist.
  for (PluginEntry* e = acquire_plugin_list().first; e; e = e->next) {
    if (e->file_type == both) {
      EXPECT_EQ(e->kind, kPluginItemAcquire);
      EXPECT_EQ(e->title, L"Both ways");
      EXPECT_EQ(e->plugin_value, 41u);
      EXPECT_EQ(e->extra_value, 1);
    }
    if (e->file_type == silent) {
      EXPECT_EQ(e->kind, kPluginItemAcquireHidden);
    }
  }
  for (PluginEntry* e = export_plugin_list().first; e; e = e->next)
    if (e->file_type == both) {
      EXPECT_EQ(e->kind, kPluginItemExport);
      // The same format has 1 here in the acquire list and 2 in the export list, so the two items
      // can be told apart although they come from one registration.
      EXPECT_EQ(e->extra_value, 2);
    }
}

}  // namespace
