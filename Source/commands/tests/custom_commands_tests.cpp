// The commands of custom-palette buttons as the custom palettes file keeps them: their lines of
// text, the class names that bring them back, and the lines that do not read.
#include <gtest/gtest.h>

#include "pascal_text.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "brushes/selectors/brush_category_selector.h"
#include "commands/CCmdSetBrush.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/CommandRegistry.h"
#include "commands/custom/command_lines.h"
#include "ShortRect.h"
#include "content/gradients/gradient_selector.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "content/weaves/weave_selector.h"
#include "palettes/CScriptSelector.h"
#include "palettes/command_icons.h"
#include "tbx_memory.h"

namespace {

using namespace Vantyr::Brisal::Commands;

// A length-prefixed copy of the text (at most 255 characters).
using P = testkit::PascalText;

// The first byte is the length, so the text is taken by count and needs no closing zero.
std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string written(const CCommand& command) {
  std::ostringstream out;
  command.Write(out);
  return out.str();
}

// The unique_ptr takes ownership of the command the registry makes; it is empty when the lines do
// not read.
std::unique_ptr<CCommand> read_back(const std::string& lines) {
  std::istringstream in(lines);
  return std::unique_ptr<CCommand>(CommandRegistry::Instance().ReadCommand(in));
}

// An icon of rows x columns whose pixels count up from 1.
TbxHandle counting_icon(int16_t rows, int16_t columns) {
  const int32_t pixels = rows * columns;
  // The block is 8 bytes of bounds followed by 4 bytes for each pixel, so a 3 x 4 icon takes 56
  // bytes.
  TbxHandle icon = tbx_alloc_handle_clear(8 + 4 * pixels);
  const ShortRect bounds{0, 0, rows, columns};
  std::memcpy(*icon, &bounds, sizeof bounds);
  for (int32_t i = 0; i < pixels; ++i) {
    // The first pixel also gets a top byte, so the tests can see that all 32 bits of a word are
    // kept.
    const uint32_t word = static_cast<uint32_t>(i + 1) | (i == 0 ? 0xAB000000u : 0);
    std::memcpy(*icon + 8 + 4 * i, &word, 4);
  }
  return icon;
}

TEST(CustomPaletteCommands, EachClassWritesItsLinesEndedByACarriageReturnAlone) {
  // The arguments are library, name and tip, but the lines put the name and tip first and the
  // library after the numbers. A position never set is written as -1*-1*0.
  CCmdSetBrushLook look(P("Looks.lbk"), P("Sparkle"), P("Sparkle tip"));
  EXPECT_EQ(written(look), "Vantyr::Brisal::Commands::CCmdSetBrushLook\rNo Icon\rSparkle\rSparkle tip\r-1*-1*0\rLooks.lbk\r");
  CCmdSetBrush brush(P("Painter Brushes"), P("Oils"), P("Round Camelhair"), P("Round Camelhair v"));
  // The column is written before the row and the cells last, so row 1, column 2 and one cell
  // become 2*1*1.
  brush.row = 1;
  brush.column = 2;
  brush.cells = 1;
  EXPECT_EQ(written(brush),
            "Vantyr::Brisal::Commands::CCmdSetBrush\rNo Icon\rOils\rRound Camelhair\r2*1*1\rPainter Brushes\rRound Camelhair v\r");
  CCmdMenuCmd menu(P("New..."), P("New..."), P("MenuFile|New"));
  EXPECT_EQ(written(menu), "Vantyr::Brisal::Commands::CCmdMenuCmd\rNo Icon\rNew...\rNew...\r-1*-1*0\rMenuFile|New\r");
  // A script command may have no library; its line is still written, but empty, so the number of
  // lines stays the same.
  CCmdDoScript script(nullptr, P("Sketch"), P("Sketch"));
  EXPECT_EQ(written(script), "Vantyr::Brisal::Commands::CCmdDoScript\rNo Icon\rSketch\rSketch\r-1*-1*0\r\r");
  // The bases are no stored class.
  EXPECT_EQ(std::string(CCustomPalLibCommand(nullptr, P("x"), P("x")).GetClassName()), "");
}

TEST(CustomPaletteCommands, AnIconIsWrittenAsItsBoundsThenTenHexadecimalWordsToALine) {
  CCmdSetPaper paper(P("Papers"), P("Basic Paper"), P("Basic Paper"));
  // Eleven pixels give 8 + 44 = 52 bytes. The bounds 0, 0, 1, 11 are written as 0, 1, 0, 11, so
  // their order in the text differs from that in memory. Ten words fill the first line and the
  // eleventh, b, starts another.
  paper.icon = counting_icon(1, 11);
  const std::string lines = written(paper);
  EXPECT_NE(lines.find("\rHas Icon\r52\r0\r1\r0\r11\rab000001 2 3 4 5 6 7 8 9 a\rb\rBasic Paper\r"), std::string::npos) << lines;

  // An icon block holding bounds alone is written with size 8 and no line of words, although its
  // bounds say 30 x 30: the words follow the size of the block, not the bounds.
  CCmdSetPaper bare(P("Papers"), P("Bounds"), P("Bounds"));
  bare.icon = tbx_alloc_handle_clear(8);
  const ShortRect bounds{0, 0, 30, 30};
  std::memcpy(*bare.icon, &bounds, sizeof bounds);
  EXPECT_NE(written(bare).find("\rHas Icon\r8\r0\r30\r0\r30\rBounds\r"), std::string::npos);
}

TEST(CustomPaletteCommands, WhatIsWrittenReadsBackToTheSameFields) {
  // 255 characters is the most a length byte can count, so the variant is tested at its limit.
  CCmdSetBrush brush(P("Painter Brushes"), P("Oils"), P("Round"), P(std::string(255, 'v')));
  // Twelve pixels need a full line of ten words and a second of two, so reading must carry on
  // across the line break.
  brush.icon = counting_icon(3, 4);
  brush.row = 0;
  brush.column = 3;
  brush.cells = 2;
  std::unique_ptr<CCommand> back = read_back(written(brush));
  // The cast shows that the class name on the first line chose the class that was made.
  auto* copy = dynamic_cast<CCmdSetBrush*>(back.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(text(copy->name), "Oils");
  EXPECT_EQ(text(copy->tip), "Round");
  EXPECT_EQ(text(copy->library_name), "Painter Brushes");
  EXPECT_EQ(text(copy->variant_name), std::string(255, 'v'));
  EXPECT_EQ(copy->column, 3);
  EXPECT_EQ(copy->row, 0);
  EXPECT_EQ(copy->cells, 2);
  ASSERT_NE(copy->icon, nullptr);
  // The sizes must agree before the bytes are compared, or the comparison could run past the
  // shorter block.
  ASSERT_EQ(tbx_get_handle_size(copy->icon), tbx_get_handle_size(brush.icon));
  EXPECT_EQ(std::memcmp(*copy->icon, *brush.icon, static_cast<size_t>(tbx_get_handle_size(brush.icon))), 0);
  // The same name after "class " reads too.
  EXPECT_NE(dynamic_cast<CCmdMenuCmd*>(read_back("class " + written(CCmdMenuCmd(P("a"), P("b"), P("Undo")))).get()), nullptr);
}

TEST(CustomPaletteCommands, LinesThatDoNotReadGiveNoCommand) {
  // Stops after the tip, so that each case can add its own numbers and library line.
  const std::string look = "Vantyr::Brisal::Commands::CCmdSetBrushLook\rNo Icon\rN\rT\r";
  struct Case {
    const char* what;
    std::string lines;
    bool reads;
  };
  // The numbers are strict up to the third, after which further text on the line is ignored. A
  // library line is accepted up to 63 characters and one more makes the whole command fail, unlike
  // the name line below, which is shortened.
  const Case cases[] = {
      {"a whole look", look + "-1*-1*0\rL\r", true},
      {"text after the third number", look + "2*1*2 and more\rL\r", true},
      {"two numbers", look + "2*1\rL\r", false},
      {"a blank before the first asterisk", look + "2 *1*2\rL\r", false},
      {"a library name of 63 characters", look + "0*0*1\r" + std::string(63, 'l') + "\r", true},
      {"a library name of 64 characters", look + "0*0*1\r" + std::string(64, 'l') + "\r", false},
      {"a base class", "Vantyr::Brisal::Commands::CCommand\rNo Icon\r", false},
      {"another letter case", "vantyr::brisal::commands::CCmdSetBrushLook\r", false},
      {"line feeds for returns", "Vantyr::Brisal::Commands::CCmdSetBrushLook\nNo Icon\nN\nT\n0*0*1\nL\n", false},
      {"an empty line", "\r", false},
      {"nothing", "", false},
      {"a missing last line", look + "-1*-1*0\r", false},
      {"a brush variant of 256 characters",
       "Vantyr::Brisal::Commands::CCmdSetBrush\rNo Icon\rN\rT\r0*0*1\rL\r" + std::string(256, 'v') + "\r", false},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back(c.lines) != nullptr, c.reads) << c.what;

  // A long name line is kept to its first 63 characters; "Has Icon" with more text is an icon.
  std::unique_ptr<CCommand> named = read_back("Vantyr::Brisal::Commands::CCmdSetNozzle\rHas Icon here\r12\r0\r1\r0\r1\rff\r" +
                                              std::string(100, 'n') + "\rT\r0*0*1\rL\r");
  auto* nozzle = dynamic_cast<CCmdSetNozzle*>(named.get());
  ASSERT_NE(nozzle, nullptr);
  EXPECT_EQ(text(nozzle->name), std::string(63, 'n'));
  ASSERT_NE(nozzle->icon, nullptr);
  EXPECT_EQ(tbx_get_handle_size(nozzle->icon), 12);
}

TEST(CustomPaletteCommands, ALineEndsAtItsCarriageReturnOrTheEndOfTheStream) {
  std::string line;
  // The limit itself still reads: 255 characters pass. One character more fails and also sets the
  // stream's fail state, so the caller can tell from either.
  std::istringstream exact(std::string(255, 'x') + "\r" + std::string(256, 'y') + "\r");
  EXPECT_TRUE(read_command_line(exact, line, 255));
  EXPECT_EQ(line.size(), 255u);
  EXPECT_FALSE(read_command_line(exact, line, 255));
  EXPECT_TRUE(exact.fail());
  // Text that ends without a carriage return still counts as a line; only the next read, with
  // nothing left, fails.
  std::istringstream unended("last");
  EXPECT_TRUE(read_command_line(unended, line, 255));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(read_command_line(unended, line, 255));
}

TEST(CustomPaletteCommands, ARequiredStringMissingMakesNoCommand) {
  EXPECT_THROW(CCmdMenuCmd(P("a"), nullptr, P("b")), std::invalid_argument);
  EXPECT_THROW(CCmdSetPattern(P("lib"), nullptr, P("tip")), std::invalid_argument);
  // Caught by hand to compare the message. The handler takes only runtime_error, a different
  // branch from the invalid_argument expected above, so the missing variant must be reported by
  // its own kind of exception.
  try {
    CCmdSetBrush(P("lib"), P("cat"), P("tip"), nullptr);
    ADD_FAILURE() << "a brush command without its variant";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Bad Var Name");
  }
  // A name longer than the field is cut to it.
  CCmdSetWeave weave(nullptr, P(std::string(80, 'w')), P("tip"));
  // The first byte is the length: of the 80 characters 63 are kept. The missing library is
  // accepted here, as only the name and tip are given.
  EXPECT_EQ(weave.name[0], 63);
}

}  // namespace

namespace {

// The command of a library item finds its picture in its own kind's selector, so that dropping a
// paper, pattern, nozzle, weave or script on a custom palette gives a button.
template <typename Command>
bool icon_from_selector(CDropDownListControl* selector) {
  // A missing selector counts as not found, so the test reports a failure instead of dereferencing
  // null.
  if (!selector) return false;
  auto* cell = new CDropDownListControl::CellInfo();
  const P name("Dropped Item");
  // Copies the length byte as well as the characters, 13 bytes for this name.
  std::memcpy(cell->name, name, name[0] + 1u);
  cell->icon = counting_icon(4, 4);
  selector->cells.push_back(cell);
  const int32_t count = selector->cell_count;
  // The selector keeps its count apart from the vector's size, so both are brought into agreement
  // before the lookup and both are put back afterwards.
  selector->cell_count = static_cast<int32_t>(selector->cells.size());
  Command command(P("Library"), name, name);
  // Only whether a picture was found is kept, and it has to be asked while the cell is still in
  // the list.
  const bool found = command.GetIcon() != nullptr;
  // The selector is shared and outlives this function, so the cell must leave the list before it
  // is deleted.
  selector->cells.pop_back();
  selector->cell_count = count;
  delete cell;
  return found;
}

// The cell sits in one selector at a time, so a command that searched the selector of another kind
// would not find it.
TEST(CustomPaletteCommands, ALibraryItemTakesItsPictureFromItsKindsSelector) {
  EXPECT_TRUE(icon_from_selector<CCmdSetPaper>(paper_selector()));
  EXPECT_TRUE(icon_from_selector<CCmdSetPattern>(pattern_selector()));
  EXPECT_TRUE(icon_from_selector<CCmdSetNozzle>(nozzle_selector()));
  EXPECT_TRUE(icon_from_selector<CCmdSetWeave>(weave_selector()));
  EXPECT_TRUE(icon_from_selector<CCmdDoScript>(CScriptSelector::Instance()));
  EXPECT_TRUE(icon_from_selector<CCmdSetGrad>(CGradSelector::Instance()));
  // The selectors were made without the program's resources open, so their menus were remembered
  // as not loaded; a later selector made with the resources open loads its menu afresh.
  free_selector_options_menus();
}

}  // namespace
