// The colour-set text file: what a file gives when opened or appended, what the writer writes,
// and the lines that stop a read.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

#include "command_rows.h"
#include "win32_comdlg.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "color/current_colours.h"
#include "program_alerts.h"
#include "app/dialogs/alerts.h"
#include "app/files/file_system_calls.h"
#include "scoped_override.h"
#include "recorded_session.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "tbx_file_sandbox.h"

namespace {

class ColorSetFiles : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("color_set_files_" + std::to_string(::getpid()));
  void SetUp() override {
    // The file dialogs start in the user's documents folder, which must be the test run's own.
    tbxtest::sandbox();
    std::filesystem::create_directories(folder);
    // The set's own file goes into the colour-set content folder, as in an installed program.
    const std::filesystem::path own = current_color_set_path();
    if (!own.empty()) std::filesystem::create_directories(own.parent_path());
    color_commands_state().color_set_locked = 0;
    current_color_set_state().modified = false;
    new_empty_color_set();
    current_color_set_state().modified = false;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const char* name, const std::string& text) const {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The file read into an empty, unchanged set: opened, or appended to it.
  bool read_afresh(const std::string& path, bool appending) {
    set.modified = false;
    new_empty_color_set();
    set.modified = false;
    return appending ? append_color_set_file(path) : open_color_set_file(path);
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
  current_color_set_state().modified = false;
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

// The alerts name a file in the letters a person reads, whatever letters its folder's name has:
// those the code page holds as themselves, the others as '?', never UTF-8 bytes as other letters.
TEST_F(ColorSetFiles, TheFileAlertNamesAFileInTheCodePagesLetters) {
  const struct {
    const char* folder;
    const char* shown;
  } kFolders[] = {{"Farben-\xC3\xA4", "Farben-\xE4"}, {"\xE8\x89\xB2", "?"}};
  for (const auto& f : kFolders) {
    SCOPED_TRACE(f.shown);
    const std::filesystem::path within = folder / f.folder;
    std::filesystem::create_directories(within);
    std::ofstream((within / "big.txt").string(), std::ios::binary) << "ROWS 200\nCOLS 200\nR:1,G:2,B:3\n";
    const std::string shown = (folder / f.shown).string();
    testkit::ProgramAlerts alerts({1, 1, 1});
    EXPECT_FALSE(open_color_set_file((within / "missing.txt").string()));
    EXPECT_FALSE(open_color_set_file((within / "big.txt").string()));
    EXPECT_FALSE(append_color_set_file((within / "missing.txt").string()));
    const std::vector<std::string> texts = alerts.message_texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], filled_message(1, kColorSetOpenAlert, (shown + "/missing.txt").c_str()));
    EXPECT_EQ(texts[1], filled_message(1, kColorSetOpenAlert, (shown + "/big.txt").c_str()));
    EXPECT_EQ(texts[2], texts[0]);
  }
}

// Names are code-page text. A set written in a UTF-8 editor has its names read in the code
// page's letters where the code page has them; the bytes of any other name are kept as they
// are, so that a save writes them back unchanged.
TEST_F(ColorSetFiles, NamesReadInTheCodePagesLettersAndKeepWhatTheyCannotShow) {
  const struct {
    const char* what;
    std::string in_file;
    std::string name;
  } kNames[] = {
      {"plain letters", "Sky blue ", "Sky blue "},
      {"UTF-8 the code page holds", "Gr\xC3\xBCn \xE2\x82\xAC", "Gr\xFCn \x80"},
      {"code-page letters", "Gr\xFCn", "Gr\xFCn"},
      {"UTF-8 the code page lacks", "\xE8\x89\xB2 caf\xC3\xA9", "\xE8\x89\xB2 caf\xC3\xA9"},
      {"a broken UTF-8 sequence", "caf\xC3", "caf\xC3"},
  };
  std::string text;
  for (const auto& n : kNames) text += "R:1,G:2,B:3 HV:0.1, SV:0.2, VV:0.3 " + n.in_file + "\n";
  for (const bool appending : {false, true}) {
    SCOPED_TRACE(appending ? "append" : "open");
    ASSERT_TRUE(read_afresh(write("names.txt", text), appending));
    ASSERT_EQ(set.count, static_cast<int16_t>(std::size(kNames)));
    for (int32_t i = 0; i < set.count; ++i) EXPECT_EQ(color_set_swatch_name(i), kNames[i].name) << kNames[i].what;
    const std::string again = (folder / "again.txt").string();
    ASSERT_TRUE(write_color_set_to_path(again));
    std::ifstream in(again, std::ios::binary);
    std::string line;
    for (int i = 0; i < 7; ++i) std::getline(in, line);
    for (const auto& n : kNames) {
      ASSERT_TRUE(std::getline(in, line));
      EXPECT_EQ(line, "R: 001, G:002, B:003 HV:0.10, SV:0.20, VV:0.30 " + n.name) << n.what;
    }
  }
}

// A name begins after the one blank that ends the colour part: blanks of its own are kept, so
// that a saved set reopens with the names it had. An opened set shows a marked name in the
// user's language; an appended one keeps the marker as the file has it.
TEST_F(ColorSetFiles, NamesKeepTheirLeadingBlanksAndOpeningShowsMarkedNames) {
  const std::string marker = "<str t=17503 i=999>Deep red</end>";
  const struct {
    const char* what;
    std::string line;
    std::string opened, appended;
  } kNames[] = {
      {"leading blanks", "R:1,G:2,B:3   Indented", "  Indented", "  Indented"},
      {"after the variability", "R:1,G:2,B:3 HV:0.1, SV:0.2, VV:0.3  Two", " Two", " Two"},
      {"a tab then a blank", "R:1,G:2,B:3\t Tabbed", " Tabbed", " Tabbed"},
      {"only blanks", "R:1,G:2,B:3    ", "   ", "   "},
      {"a marked name", "R:1,G:2,B:3 " + marker, "Deep red", marker},
  };
  std::string text;
  for (const auto& n : kNames) text += n.line + "\n";
  for (const bool appending : {false, true}) {
    SCOPED_TRACE(appending ? "append" : "open");
    ASSERT_TRUE(read_afresh(write("blanks.txt", text), appending));
    ASSERT_EQ(set.count, static_cast<int16_t>(std::size(kNames)));
    for (int32_t i = 0; i < set.count; ++i)
      EXPECT_EQ(color_set_swatch_name(i), appending ? kNames[i].appended : kNames[i].opened) << kNames[i].what;
  }
  const std::string saved = (folder / "saved.txt").string();
  ASSERT_TRUE(write_color_set_to_path(saved));
  ASSERT_TRUE(read_afresh(saved, false));
  ASSERT_EQ(set.count, static_cast<int16_t>(std::size(kNames)));
  for (int32_t i = 0; i < set.count; ++i) EXPECT_EQ(color_set_swatch_name(i), kNames[i].opened) << kNames[i].what;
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
  current_color_set_state().modified = false;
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
  current_color_set_state().modified = false;
  new_empty_color_set();
  add_color_to_color_set(0x111111);
  PlaybackNode node;
  ASSERT_TRUE(play_session(&played, &node));
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(colour(1), 0x090909u);
  EXPECT_EQ(colour(2), 0x0000C8u);
  EXPECT_EQ(current_colours().current & 0xFFFFFF, 0x111111u);
}

// A damaged file, opened or appended, is refused with its alert and leaves the set it meets as
// it was: its swatches, its grid and its modified flag.
TEST_F(ColorSetFiles, ADamagedFileLeavesTheSetAsItWas) {
  struct Damage {
    const char* what;
    std::string text;
    int32_t line;  // the line the line alert names; 0: the file alert, naming the file
    bool grid = false;  // the grid settings are damaged: only an open takes them
  };
  std::string many;
  for (int i = 0; i < 32768; ++i) many += "R:1,G:2,B:3\n";
  const Damage kDamages[] = {
      {"a bad line after good ones", "R:1,G:2,B:3 One\nR:4,G:5,B:6 Two\nR:7,G:\n", 3},
      {"a setting without its number", "R:1,G:2,B:3 One\nROWS x\n", 2},
      {"a component past a byte", "R:256,G:0,B:0 Over\n", 1},
      {"a component that overflows", "R:99999999999,G:0,B:0 Huge\n", 1},
      {"a negative component", "R:0,G:-1,B:0 Under\n", 1},
      {"an alternate past a byte", "R:0,G:0,B:0 AR:0, AG:300, AB:0 Alt\n", 1},
      {"a grid of no columns", "ROWS 5\nCOLS 0\nR:1,G:2,B:3\n", 0, true},
      {"a grid of negative rows", "ROWS -4\nCOLS -4\nR:1,G:2,B:3\n", 0, true},
      {"a grid too large", "ROWS 200\nCOLS 200\nR:1,G:2,B:3\n", 0, true},
      {"more swatches than a set counts", "ROWS 200\nCOLS 40\n" + many, 0},
  };
  for (const bool appending : {false, true}) {
    for (const Damage& d : kDamages) {
      if (appending && d.grid) continue;
      SCOPED_TRACE(std::string(appending ? "append: " : "open: ") + d.what);
      set.modified = false;  // a changed set would first be saved in its own place
      new_empty_color_set();
      add_named_color_to_color_set(0xFF0000, reinterpret_cast<const unsigned char*>("\x03Red"));
      add_color_to_color_set(0x00FF00);
      set.rows = 2;
      set.columns = 3;
      set.modified = appending;  // an open saves a modified set first: here it is left clean
      const std::string path = write("damaged.txt", d.text);
      testkit::ProgramAlerts alerts({1});
      EXPECT_FALSE(appending ? append_color_set_file(path) : open_color_set_file(path));
      ASSERT_EQ(alerts.message_texts().size(), 1u);
      const std::string expected = d.line ? filled_message(1, kColorSetLineAlert, std::to_string(d.line).c_str())
                                          : filled_message(1, kColorSetOpenAlert, path.c_str());
      EXPECT_EQ(alerts.message_texts()[0], expected);
      EXPECT_EQ(set.count, 2);
      EXPECT_EQ(colour(0), 0xFF0000u);
      EXPECT_EQ(color_set_swatch_name(0), "Red");
      EXPECT_EQ(colour(1), 0x00FF00u);
      EXPECT_EQ(set.rows, 2);
      EXPECT_EQ(set.columns, 3);
      EXPECT_EQ(set.modified, appending);
    }
  }
  // A grid without columns, however it came about, is not divided by when it grows.
  set.rows = 5;
  set.columns = 0;
  fit_color_set_grid(3);
  EXPECT_EQ(set.rows, 5);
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

// A save that cannot be finished tells the user and leaves what was saved
// before whole: a file that cannot take the old one's place, and a folder that is not there.
TEST_F(ColorSetFiles, ASetThatCannotBeSavedIsToldAndKeepsTheOldFile) {
  const std::string old_text = "R:255,G:0,B:0 Red\n";
  const std::string path = write("kept.txt", old_text);
  add_color_to_color_set(0x102030);
  struct Case {
    std::string path;
    bool refuse_replace;
  } cases[] = {{path, true}, {(folder / "gone" / "set.txt").string(), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    testkit::ProgramAlerts alerts({1});
    {
      using Replace = decltype(file_system_calls().rename);
      std::optional<testkit::ScopedOverride<Replace>> refused;
      if (k.refuse_replace)
        refused.emplace(file_system_calls().rename, [](const char*, const char*) { return -1; });
      EXPECT_FALSE(write_color_set_to_path(k.path));
    }
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{20});
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace

namespace {

// A changed set is not replaced unasked: the question lets the person keep it (Cancel), open
// anyway, or add the file to it instead, which asks for the file to add.
TEST_F(ColorSetFiles, OpeningOverAChangedSetAsksFirst) {
  struct Answer {
    int16_t button;
    bool opened;
    std::vector<uint32_t> colours;
  };
  const Answer kAnswers[] = {
      {2, false, {0xFF0000, 0x00FF00}},
      {1, true, {0x0000FF}},
      {3, true, {0xFF0000, 0x00FF00, 0x808080}},
  };
  const std::string blue = write("blue.txt", "R:0,G:0,B:255 Blue\n");
  const std::string grey = write("grey.txt", "R:128,G:128,B:128 Grey\n");
  // The changed set is saved in its own place before the question.
  const std::filesystem::path own = current_color_set_path();
  ASSERT_FALSE(own.empty());
  std::filesystem::create_directories(own.parent_path());
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.button);
    current_color_set_state().modified = false;
    new_empty_color_set();
    add_color_to_color_set(0xFF0000);
    add_color_to_color_set(0x00FF00);
    set.modified = true;
    testkit::ProgramAlerts alerts({a.button});
    if (a.button == 3) {
      plat::CommonDialogAnswer chosen;
      chosen.kind = plat::CommonDialogAnswer::Kind::File;
      chosen.path = std::wstring(grey.begin(), grey.end());
      plat::common_dialog_answers().push(chosen);
    }
    EXPECT_EQ(open_color_set_file(blue), a.opened);
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kChangedColorSetAlert});
    ASSERT_EQ(set.count, static_cast<int16_t>(a.colours.size()));
    for (size_t i = 0; i < a.colours.size(); ++i) EXPECT_EQ(colour(static_cast<int32_t>(i)), a.colours[i]);
    EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  }
  // A set opened unchanged is replaced without a question.
  set.modified = false;
  testkit::ProgramAlerts none;
  EXPECT_TRUE(open_color_set_file(blue));
  EXPECT_TRUE(none.shown().empty());
}

// Opening another set over a changed one saves the changed one in its own file first, unless a
// running replay opens it; while the replay is paused the person opens it, and it is saved.
TEST_F(ColorSetFiles, OpeningOverAChangedSetSavesItUnlessAReplayRuns) {
  const std::string blue = write("blue.txt", "R:0,G:0,B:255 Blue\n");
  const std::filesystem::path own = current_color_set_path();
  ASSERT_FALSE(own.empty());
  std::filesystem::create_directories(own.parent_path());
  struct Case {
    const char* name;
    bool replaying, paused, written;
  };
  const Case kCases[] = {
      {"no replay", false, false, true},
      {"a running replay", true, false, false},
      {"a paused replay", true, true, true},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(own);
    set.modified = false;
    new_empty_color_set();
    add_color_to_color_set(0xFF0000);
    set.modified = true;
    script_playback_flag = k.replaying ? 1 : 0;
    script_controls().script_paused = k.paused ? 1 : 0;
    testkit::ProgramAlerts alerts({1});
    EXPECT_TRUE(open_color_set_file(blue));
    script_playback_flag = 0;
    script_controls().script_paused = 0;
    EXPECT_EQ(std::filesystem::is_regular_file(own), k.written);
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(colour(0), 0x0000FFu);
  }
  std::filesystem::remove(own);
  set.modified = false;
}

// A new empty set takes the place of a changed one only once the changed one is saved in its own
// file; while that file cannot be written the changed set stays. A running replay makes the new
// set without saving; a paused one is the person at the controls and saves as ever. An unchanged
// set is not written.
TEST_F(ColorSetFiles, ANewEmptySetSavesTheChangedSetItReplaces) {
  const std::filesystem::path own = current_color_set_path();
  ASSERT_EQ(own.string().rfind(std::filesystem::temp_directory_path().string(), 0), 0u)
      << "the set's own file lies outside the test run's folders: " << own;
  std::filesystem::create_directories(own.parent_path());
  struct Case {
    const char* name;
    bool changed, writable, replaying, paused;
    bool replaced, written;
  };
  const Case kCases[] = {
      {"a changed set", true, true, false, false, true, true},
      {"a changed set whose file cannot be written", true, false, false, false, false, false},
      {"a changed set during a replay", true, false, true, false, true, false},
      {"a changed set while a replay is paused", true, true, true, true, true, true},
      {"an unwritable changed set while a replay is paused", true, false, true, true, false, false},
      {"an unchanged set", false, false, false, false, true, false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove(own);
    // A folder where the file goes keeps it from being written.
    if (!k.writable) std::filesystem::create_directory(own);
    set.modified = false;
    new_empty_color_set();
    add_color_to_color_set(0xFF0000);
    add_color_to_color_set(0x00FF00);
    set.modified = k.changed;
    script_playback_flag = k.replaying ? 1 : 0;
    script_controls().script_paused = k.paused ? 1 : 0;
    const bool told = k.changed && !k.writable && (!k.replaying || k.paused);
    testkit::ProgramAlerts alerts;
    if (told) alerts.answer({1});
    new_empty_color_set();
    script_playback_flag = 0;
    script_controls().script_paused = 0;
    // A changed set that cannot be kept in its file is not given up without a word.
    EXPECT_EQ(alerts.messages(), told ? std::vector<int16_t>{20} : std::vector<int16_t>{});
    EXPECT_EQ(set.count, k.replaced ? 0 : 2);
    EXPECT_EQ(std::filesystem::is_regular_file(own), k.written);
    if (!k.written) continue;
    set.modified = false;
    ASSERT_TRUE(open_color_set_file(own.string()));
    ASSERT_EQ(set.count, 2);
    EXPECT_EQ(colour(1), 0x00FF00u);
  }
  std::filesystem::remove(own);
  set.modified = false;
}

}  // namespace
