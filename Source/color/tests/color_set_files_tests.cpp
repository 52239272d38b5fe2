// The colour-set text file: what a file gives when opened or appended, what the writer writes,
// and the lines that stop a read.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "command_rows.h"
#include "win32_comdlg.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "color/current_colours.h"
#include "program_alerts.h"
#include "recorded_session.h"
#include "scripts/builtin_script_commands.h"

namespace {

class ColorSetFiles : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("color_set_files_" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::create_directories(folder);
    color_commands_state().color_set_locked = 0;
    new_empty_color_set();
    current_color_set_state().modified = false;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const char* name, const std::string& text) const {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static uint32_t colour(int32_t i) {
    ColorSetSwatch s;
    return read_color_set_swatch(i, &s) ? s.colour : 0xFFFFFFFFu;
  }
  CurrentColorSet& set = current_color_set_state();
};

// The Color Sets palette's file rows, as its menu runs them, each asking for its file through
// the file dialogs: Open replaces the set, Append adds to it, Save writes it where it is asked.
TEST_F(ColorSetFiles, TheMenuRowsOpenAppendAndSaveThroughTheFileDialogs) {
  auto answer_file = [](const std::string& file) {
    plat::CommonDialogAnswer chosen;
    chosen.kind = plat::CommonDialogAnswer::Kind::File;
    chosen.path = std::wstring(file.begin(), file.end());
    plat::common_dialog_answers().push(chosen);
  };
  answer_file(write("two.txt", "R:255,G:0,B:0 Red\nR:0,G:0,B:255 Blue\n"));
  testkit::run_command_row("MenuColorSetPal|Open_Color_Set");
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(colour(1), 0x0000FFu);
  answer_file(write("one.txt", "R:0,G:255,B:0 Green\n"));
  testkit::run_command_row("MenuColorSetPal|Append_Color_Set");
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(color_set_swatch_name(2), "Green");
  const std::string saved = (folder / "saved.txt").string();
  answer_file(saved);
  testkit::run_command_row("MenuColorSetPal|Save_Color_Set");
  ASSERT_TRUE(std::filesystem::exists(saved));
  new_empty_color_set();
  set.modified = false;
  ASSERT_TRUE(open_color_set_file(saved));
  EXPECT_EQ(set.count, 3);
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
}

TEST_F(ColorSetFiles, OpeningReadsSettingsAndSwatchesInAnyCase) {
  const std::string path = write("a.txt",
                                 "rows 2\r\nCOLS 3\nWIDTH 20\nHEIGHT 22\n\nTEXTHEIGHT 0\nSPACING 1\n"
                                 "R: 255, G:000, B:000 HV:0.50, SV:0.00, VV:0.25 Red\n"
                                 "r:10,g:20,b:30\n"
                                 "R:1,G:2,B:3 AR: 4, AG:5, AB:6 HVx\n");
  ASSERT_TRUE(open_color_set_file(path));
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(set.rows, 2);
  EXPECT_EQ(set.columns, 3);
  EXPECT_EQ(color_commands_state().swatch_width, 20);
  EXPECT_EQ(color_commands_state().swatch_height, 22);
  EXPECT_FALSE(set.modified);
  EXPECT_EQ(colour(0), 0xFF0000u);
  EXPECT_EQ(color_set_swatch_name(0), "Red");
  ColorSetSwatch red, third;
  read_color_set_swatch(0, &red);
  read_color_set_swatch(2, &third);
  EXPECT_EQ(red.hue_variability, 0x8000);
  EXPECT_EQ(red.value_variability, 0x4000);
  EXPECT_EQ(red.alternate, red.colour);
  EXPECT_EQ(colour(1), 0x0A141Eu);
  EXPECT_EQ(color_set_swatch_name(1), "");
  EXPECT_EQ(third.alternate, 0x040506u);
  EXPECT_EQ(color_set_swatch_name(2), "HVx");
  EXPECT_EQ(third.saved_position, 2);
}

TEST_F(ColorSetFiles, AFileWithoutSwatchesGivesAnEmptySetAndDefaultsFillTheRest) {
  ASSERT_TRUE(open_color_set_file(write("b.txt", "MODIFIED 1\n")));
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.rows, 10);
  EXPECT_EQ(color_commands_state().swatch_width, 36);
  EXPECT_TRUE(set.modified);
}

TEST_F(ColorSetFiles, AMalformedLineStopsTheReadWithItsNumber) {
  testkit::ProgramAlerts alerts({1, 1});
  EXPECT_FALSE(open_color_set_file(write("c.txt", "ROWS 1\nR:1,G:2,B:3 HV:0.1, SV:0.2, VV:\n")));
  EXPECT_FALSE(open_color_set_file((folder / "missing.txt").string()));
  const std::vector<std::string> texts = alerts.message_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Line 2"), std::string::npos);
  EXPECT_NE(texts[1].find("missing.txt"), std::string::npos);
}

TEST_F(ColorSetFiles, AWrittenSetReadsBackAndUsesAFullStop) {
  const unsigned char name[] = "\x03Red";
  add_named_color_to_color_set(0xFF0000, name);
  add_color_to_color_set(0x010203);
  const std::string path = (folder / "w.txt").string();
  ASSERT_TRUE(write_color_set_to_path(path));
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "ROWS 1");
  EXPECT_EQ(lines[5], "MODIFIED 1");
  EXPECT_EQ(lines[7], "R: 255, G:000, B:000 HV:0.00, SV:0.00, VV:0.00 Red");
  new_empty_color_set();
  set.modified = false;  // no save in place of the emptied set
  ASSERT_TRUE(open_color_set_file(path));
  EXPECT_EQ(set.count, 2);
  EXPECT_EQ(colour(1), 0x010203u);
}

TEST_F(ColorSetFiles, AppendingAddsSwatchesAndSkipsLinesThatBeginWithoutALetter) {
  add_color_to_color_set(0x111111);
  ASSERT_TRUE(append_color_set_file(write("d.txt", "ROWS 4\n   \n# note\nR:9,G:9,B:9 Nine\n")));
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(colour(1), 0x090909u);
  EXPECT_EQ(color_set_swatch_name(1), "Nine");
  ColorSetSwatch appended;
  read_color_set_swatch(1, &appended);
  EXPECT_EQ(appended.alternate, 0u);
  EXPECT_TRUE(set.modified);
}

// A replay reads no file: the appended colours are recorded as adds that make the same swatches.
TEST_F(ColorSetFiles, AnAppendedFileReplaysAsTheAddsOfItsColours) {
  ASSERT_TRUE(register_builtin_script_commands());
  current_colours().current = 0x111111;
  add_color_to_color_set(0x111111);
  RecordedSession recording;
  recording.start();
  ASSERT_TRUE(append_color_set_file(write("e.txt", "R:9,G:9,B:9 Nine\nR:0,G:0,B:200 Blue\n")));
  ScriptSession played;
  played.bytes = recording.session.bytes;
  new_empty_color_set();
  add_color_to_color_set(0x111111);
  PlaybackNode node;
  ASSERT_TRUE(play_session(&played, &node));
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(colour(1), 0x090909u);
  EXPECT_EQ(colour(2), 0x0000C8u);
  EXPECT_EQ(current_colours().current & 0xFFFFFF, 0x111111u);
}

}  // namespace

#include "app/files/file_references.h"
#include "tbx_file.h"

namespace {

TEST_F(ColorSetFiles, AWrittenSetIsTypedAsAColourSetFile) {
  add_color_to_color_set(0x102030);
  const std::string path = (folder / "typed.txt").string();
  ASSERT_TRUE(write_color_set_to_path(path));
  FileLocation location;
  ASSERT_EQ(file_spec_from_path(path.c_str(), &location), kTbxNoErr);
  TbxFileInfo info{};
  tbx_get_file_info(&location, &info);
  EXPECT_EQ(info.type, kColorSetFileType);
  EXPECT_EQ(info.creator, kColorSetFileCreator);
}

}  // namespace
