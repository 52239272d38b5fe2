/*
 * Follows shortcut tables through their whole life: bound in memory, loaded from XML, stored as
 * sets in the settings file, exported and imported as text, and edited through the dialog.
 * ShortcutSets gives each test fresh description and settings files, and a test then loads them or
 * adds a table itself. ShortcutTables works on the manager alone. The manager, the set table, the
 * popup tracker, the program folder and the queued dialog answers are process-wide, so whatever a
 * test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/files/resource_files.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_files.h"
#include "commands/command_table.h"
#include "commands/shortcut_keys.h"
#include "commands/shortcut_sets.h"
#include "app/dialogs/legacy_popup.h"
#include "commands/tests/main_resources.h"
#include "commands/tests/shortcut_editor_run.h"
#include "commands/tests/user_files_folder_cases.h"
#include "content/contents_manager.h"
#include "files/saved_sf_state.h"
#include "QZStringUTF8.h"
#include "TbxEventRecord.h"
#include "TbxInitRecord.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "windows/preferences/preferences_panel.h"

namespace {

// A key word holds the character in bits 0 to 7, the key code in bits 8 to 15 and the modifiers
// above them, so the parts combine with a plain or. Ctrl+N is 0x0100006E.
constexpr uint32_t kCtrl = kKeyWordCommand;
constexpr uint32_t kShift = kKeyWordShift;
constexpr uint32_t kAlt = kKeyWordOption;

using Bindings = std::vector<std::pair<uint32_t, std::string>>;

// Copies the bindings in the table's own order, which is ascending by key word. No table and an
// empty table both give an empty list, so tests that must tell them apart ask for the pointer.
Bindings bindings_of(const ShortcutTable* table) {
  Bindings out;
  if (table) out.assign(table->begin(), table->end());
  return out;
}

Bindings current_bindings() { return bindings_of(command_bar_manager().CurrentShortcutTable()); }

// The first byte is the length, so zero bytes inside the text are kept. The key text of word 0
// depends on this.
std::string pstring(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The description files of a small program in a folder of the test's, and the settings file of
// the contents manager in the sandbox's configuration folder, with the main resource file below
// it (the set names and key names are string lists of that file).
class ShortcutSets : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    // The settings of an earlier test are removed before the contents manager starts; otherwise
    // its stored sets would be loaded here.
    tbxtest::remove_tree(preference_file_path());
    folder_ = tbxtest::test_folder("shortcut-sets-");
    std::filesystem::create_directories(folder_ + "/Resources");
    write_description(kTwoTables);
    // The program folder is given with its closing slash, and the description files are expected
    // in Resources below it.
    set_program_folder(TQZStringUTF8((folder_ + "/").c_str()));
    main_ = std::make_unique<MainResources>();
    start_contents();
    command_bar_manager().Clear();
    // This table maps menu positions to set ids and outlives the test, so old ids are wiped.
    shortcut_set_table().fill(0);
  }
  void TearDown() override {
    command_bar_manager().Clear();
    delete_contents_manager();
    main_.reset();
    tbx_close_all_resource_files();
    // The empty string takes back the program folder, so later tests do not look into this test's
    // folder.
    set_program_folder(TQZStringUTF8());
  }

  static void start_contents() { ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0); }
  // A new run over the same settings file.
  void restart() {
    // Both managers are emptied or deleted, so whatever is found after the reload must have come
    // from the files.
    command_bar_manager().Clear();
    delete_contents_manager();
    start_contents();
    ASSERT_TRUE(reload_command_bars());
  }

  // Only the key tables vary between tests. The item file always has the three items that the
  // tables refer to.
  void write_description(const char* tables) {
    tbxtest::write_file(folder_ + "/Resources/ItemData.xml",
                        "<itemDataList><itemData guid=\"MenuFile|New\"/><itemData guid=\"MenuFile|Open\"/>"
                        "<itemData guid=\"MenuEdit|Undo\"/></itemDataList>");
    tbxtest::write_file(folder_ + "/Resources/CommandBars.xml",
                        "<commandBars><commandBarData guid=\"FileMenu\"><item guidRef=\"MenuFile|New\"/>"
                        "</commandBarData></commandBars>");
    tbxtest::write_file(folder_ + "/Resources/ShortcutKeyTable.xml", tables);
  }

  // The records of a stored set (or the factory set) in their order; its name through name.
  static Bindings stored(uint32_t type, int16_t id, std::string* name = nullptr, int32_t* size = nullptr) {
    // The lookup below searches the current resource file, so the settings file is made current
    // for the length of this function.
    ResFileScope scope(preference_resource_file());
    Bindings out;
    // A set that is not stored returns early and leaves name and size untouched. That is how a
    // caller can tell it from a stored set with no records.
    TbxHandle set = tbx_find_resource_in_current_file(type, id);
    if (!set) return out;
    tbx_load_resource_data(set);
    const int32_t bytes = tbx_resource_data_size(set);
    if (size) *size = bytes;
    if (name) {
      unsigned char text[256] = {};
      tbx_read_resource_info(set, nullptr, nullptr, text);
      *name = pstring(text);
    }
    // A record is 68 bytes: a name of up to 64, filled with zeros, then the key word. The
    // condition leaves out a partial record: 3 records and 30 bytes make 234, and the fourth would
    // need 272.
    for (int32_t at = 0; at + 68 <= bytes; at += 68) {
      // Copied byte by byte because the data is a plain character block, with no promise of
      // alignment for a 32-bit read.
      uint32_t key_word = 0;
      std::memcpy(&key_word, *set + at + 64, 4);
      out.emplace_back(key_word, std::string(*set + at));
    }
    tbx_release_resource_memory(set);
    return out;
  }
  // Writes any bytes as a resource, so tests can store sets that the program would not write
  // itself, such as one with a duplicate key or a cut-off record.
  static void store_raw(uint32_t type, int16_t id, const std::string& bytes) {
    ResFileScope scope(preference_resource_file());
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    tbx_add_resource_to_file(h, type, id, tbxtest::PStr("x"));
    tbx_save_resource(h);
    tbx_release_resource_memory(h);
    // Flushed at once, so that the stored set is in the file before the code under test loads it.
    tbx_flush_resource_file(preference_resource_file());
  }
  // The string starts as 68 zeros, so the name is ended and padded without further work. A name
  // has to stay below 64 characters, or it would run into the key word.
  static std::string record(const std::string& guid, uint32_t key_word) {
    std::string r(68, '\0');
    std::memcpy(r.data(), guid.data(), guid.size());
    std::memcpy(r.data() + 64, &key_word, 4);
    return r;
  }

  // Main comes last because the last table read becomes the current one. Its keys are out of order
  // on purpose, so the tests also see the table sort them.
  static constexpr const char* kTwoTables =
      "<shortcutKeyTables>"
      "<table tableID=\"BrushCreatorShortcutKeyTable\"><keySequence itemRef=\"MenuEdit|Undo\">"
      "<key cmd=\"true\">z</key></keySequence></table>"
      "<table tableID=\"MainShortcutKeyTable\">"
      "<keySequence itemRef=\"MenuFile|Open\"><key cmd=\"true\">o</key></keySequence>"
      "<keySequence itemRef=\"MenuFile|New\"><key cmd=\"true\">n</key></keySequence>"
      "<keySequence itemRef=\"MenuEdit|Undo\"><key>VK_F5</key></keySequence>"
      "</table></shortcutKeyTables>";

  std::string folder_;
  std::unique_ptr<MainResources> main_;
};

// In ascending key word order. 0x6010 is F5 without a modifier, so it comes before the Ctrl words,
// which start at 0x01000000.
const Bindings kMainTable = {{0x6010, "MenuEdit|Undo"}, {kCtrl | 'n', "MenuFile|New"}, {kCtrl | 'o', "MenuFile|Open"}};

// The settings file is new, so loading has to create both the factory set and set 1. Both get the
// Main table, not the Brush Creator table that comes first in the file.
TEST_F(ShortcutSets, LoadingWritesTheFactorySetAndTheFirstSetFromTheLastTable) {
  ASSERT_TRUE(load_command_bar_files());
  EXPECT_EQ(current_bindings(), kMainTable);
  std::string factory_name, first_name;
  EXPECT_EQ(stored(kFactoryShortcutsType, 1, &factory_name), kMainTable);
  EXPECT_EQ(factory_name, "Factory");
  EXPECT_EQ(stored(kShortcutSetType, 1, &first_name), kMainTable);
  EXPECT_EQ(first_name, "Custom 1");
}

TEST_F(ShortcutSets, AnExistingFirstSetIsKeptAndTheSelectedSetBecomesTheTable) {
  // Differs from the file's table, so the test would notice if loading wrote set 1 again.
  store_raw(kShortcutSetType, 1, record("MenuFile|Open", kCtrl | 'k'));
  // Set 3 binds one key twice: the first record wins. A trailing partial record is ignored.
  store_raw(kShortcutSetType, 3,
            record("MenuFile|New", kCtrl | 'm') + record("MenuFile|Open", kCtrl | 'm') +
                record("MenuEdit|Undo", kShift | 'u') + std::string(30, 'x'));
  // The current set id is stored as a 16-bit number, low byte first, so these two bytes select set
  // 3. The explicit length keeps the zero byte.
  store_raw(kCurrentShortcutSetType, 1, std::string("\x03\x00", 2));
  ASSERT_TRUE(load_command_bar_files());
  EXPECT_EQ(stored(kShortcutSetType, 1), (Bindings{{kCtrl | 'k', "MenuFile|Open"}}));
  // Ctrl+M keeps New, the first of its two records, and the 30 trailing bytes add nothing.
  EXPECT_EQ(current_bindings(), (Bindings{{kCtrl | 'm', "MenuFile|New"}, {kShift | 'u', "MenuEdit|Undo"}}));
  // The factory shortcuts are still the file's.
  command_bar_manager().LoadFactoryShortcuts();
  // The factory set was written from the file's table and not from the selected set 3, so loading
  // it brings the file's bindings back.
  EXPECT_EQ(current_bindings(), kMainTable);
}

TEST_F(ShortcutSets, ASelectedSetThatIsNotStoredKeepsTheFilesTable) {
  // Selects set 7, which does not exist.
  store_raw(kCurrentShortcutSetType, 1, std::string("\x07\x00", 2));
  ASSERT_TRUE(load_command_bar_files());
  EXPECT_EQ(current_bindings(), kMainTable);
}

TEST_F(ShortcutSets, AFileThatFailsTouchesNoResource) {
  // The table element is not closed, so parsing fails after the file has been opened. Neither set
  // may be written from a half-read table.
  tbxtest::write_file(folder_ + "/Resources/ShortcutKeyTable.xml", "<shortcutKeyTables><table tableID=\"T\">");
  EXPECT_FALSE(load_command_bar_files());
  EXPECT_TRUE(stored(kFactoryShortcutsType, 1).empty());
  EXPECT_TRUE(stored(kShortcutSetType, 1).empty());
}

TEST_F(ShortcutSets, AnEditedSetThatIsSavedAndSelectedSurvivesARestart) {
  ASSERT_TRUE(load_command_bar_files());
  set_shortcut(kCtrl | kShift | 'n', "MenuFile|New");
  // One binding is added and one removed, so the restart has to bring back both kinds of change.
  remove_shortcut(kCtrl | 'o');
  command_bar_manager().SaveShortcutSet(1);
  // Menu position 1 stands for set id 1. The set is saved first and then named as current, which
  // is what the next run loads.
  shortcut_set_table()[1] = 1;
  save_current_set_id(1);
  // Copied before the restart, which empties the live table.
  const Bindings edited = current_bindings();
  restart();
  EXPECT_EQ(current_bindings(), edited);
  std::string name;
  stored(kShortcutSetType, 1, &name);
  EXPECT_EQ(name, "Custom 1");  // a replaced set keeps its name
}

TEST_F(ShortcutSets, SavingAnEmptyTableKeepsTheStoredSet) {
  ASSERT_TRUE(load_command_bar_files());
  // The added table becomes the current one and has no bindings, so the save below has nothing to
  // write and must leave set 1 alone.
  command_bar_manager().AddShortcutTable("Empty");
  command_bar_manager().SaveShortcutSet(1);
  EXPECT_EQ(stored(kShortcutSetType, 1), kMainTable);
}

TEST_F(ShortcutSets, ExportWritesOneCarriageReturnRecordPerBindingInKeyOrder) {
  CommandBarManager& manager = command_bar_manager();
  const std::string path = folder_ + "/set.bks";
  manager.AddShortcutTable("T");
  // A table without bindings still makes a file, with nothing in it.
  manager.ExportShortcutSet(path.c_str());
  EXPECT_EQ(tbxtest::read_file(path), "");
  manager.AddShortcut(kCtrl | 'o', "MenuFile|Open");
  manager.AddShortcut(kCtrl | 'n', "MenuFile|New");
  // Both control bits are set: 0x11000071 is 285212785 in the file. As the largest word it is
  // written last.
  manager.AddShortcut(kKeyWordControl | kCtrl | 'q', "MenuFile|Exit");
  manager.ExportShortcutSet(path.c_str());
  // Open was bound first but New is written first, since 0x0100006E (16777326) is below 0x0100006F
  // (16777327).
  EXPECT_EQ(tbxtest::read_file(path), "MenuFile|New,16777326\rMenuFile|Open,16777327\rMenuFile|Exit,285212785\r");
  // A word with the top bit is written as the signed number it is, and read back as such.
  manager.SetShortcut(0x81000061u, "MenuFile|New");
  manager.ExportShortcutSet(path.c_str());
  EXPECT_NE(tbxtest::read_file(path).find("MenuFile|New,-2130706335\r"), std::string::npos);
  const Bindings exported = current_bindings();
  // Importing stores a new set under the given name, makes its bindings current and returns its
  // id; -1 means that nothing was imported.
  const int16_t id = manager.ImportShortcutSet(path.c_str(), tbxtest::PStr("Mine"));
  EXPECT_NE(id, -1);
  EXPECT_EQ(current_bindings(), exported);
  std::string name;
  EXPECT_EQ(stored(kShortcutSetType, id, &name), exported);
  EXPECT_EQ(name, "Mine");
}

TEST_F(ShortcutSets, ImportSkipsWhatDoesNotParseAndKeepsTheFirstBindingOfAWord) {
  // Six characters and thirty make 36, the longest name the import takes here. The next one has 37
  // and is dropped with its key word 5.
  const std::string name36 = "MenuX|" + std::string(30, 'a');
  const std::string name37 = "MenuX|" + std::string(31, 'a');
  const std::string path = folder_ + "/in.bks";
  // Each record tries one rule: a word used twice, no comma, a name too long, a name just short
  // enough and a word that is no number. The last one has no carriage return and still counts.
  tbxtest::write_file(path, "MenuFile|New,16777326\rMenuFile|Open,16777326\rgarbage\r" + name37 + ",5\r" + name36 +
                                ",6\rMenuEdit|Undo,notanumber\rMenuEdit|Undo,7");
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("T");
  // This binding must be gone afterwards, because an import replaces the table and does not merge
  // into it.
  manager.AddShortcut(kCtrl | 'z', "MenuEdit|Undo");
  EXPECT_NE(manager.ImportShortcutSet(path.c_str(), tbxtest::PStr("In")), -1);
  EXPECT_EQ(current_bindings(), (Bindings{{6, name36}, {7, "MenuEdit|Undo"}, {kCtrl | 'n', "MenuFile|New"}}));
}

TEST_F(ShortcutSets, ImportOfOnlyMalformedRecordsStoresAnEmptySetAndAMissingFileChangesNothing) {
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("T");
  manager.AddShortcut(kCtrl | 'z', "MenuEdit|Undo");
  // A file that cannot be read returns -1 and leaves the current table with its one binding.
  EXPECT_EQ(manager.ImportShortcutSet((folder_ + "/none.bks").c_str(), tbxtest::PStr("X")), -1);
  EXPECT_EQ(current_bindings().size(), 1u);
  const std::string path = folder_ + "/bad.bks";
  // The file can be read but neither record is valid. That counts as an import of nothing, so the
  // table is emptied and a set is stored.
  tbxtest::write_file(path, "no comma here\r,\r");
  const int16_t id = manager.ImportShortcutSet(path.c_str(), tbxtest::PStr("Bad"));
  ASSERT_NE(id, -1);
  EXPECT_TRUE(current_bindings().empty());
  // Starts at -1 because stored leaves it untouched when there is no such set. A size of 0
  // therefore proves that the empty set exists.
  int32_t size = -1;
  std::string name;
  stored(kShortcutSetType, id, &name, &size);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(name, "Bad");
}

TEST_F(ShortcutSets, DeletingASetMovesTheLaterSetsDownAndNeverTakesTheFirst) {
  // The ids have a gap on purpose: menu positions and set ids are different numbers, and only the
  // set table connects them.
  for (int16_t id : {1, 4, 5, 6}) store_raw(kShortcutSetType, id, record("MenuFile|New", kCtrl | 'n'));
  auto& table = shortcut_set_table();
  // Position 2 holds set 4, position 3 holds set 5 and position 4 holds set 6, in step with the
  // four menu items made below.
  table[1] = 1, table[2] = 4, table[3] = 5, table[4] = 6;
  TbxMenuHandle menu = tbx_create_menu(184, tbxtest::PStr("Sets"));
  for (int i = 0; i < 4; ++i) tbx_append_menu_item(menu, tbxtest::PStr("set"));
  int16_t item = 1;
  // Item 1 is the first set, which is refused: the menu keeps its four items and the set stays
  // stored.
  delete_shortcut_set(menu, &item);
  EXPECT_EQ(tbx_count_menu_items(menu), 4);
  EXPECT_FALSE(stored(kShortcutSetType, 1).empty());
  item = 2;
  // Position 2 deletes set 4. The menu loses that item, and the selection passed by pointer goes
  // back to item 1.
  delete_shortcut_set(menu, &item);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(tbx_count_menu_items(menu), 3);
  EXPECT_TRUE(stored(kShortcutSetType, 4).empty());
  // The later ids move down one place and the freed last place becomes 0. The stored sets keep
  // their own ids.
  EXPECT_EQ(std::vector<int16_t>(table.begin() + 1, table.begin() + 5), (std::vector<int16_t>{1, 5, 6, 0}));
  // Unlike the single delete, this takes the first set too.
  delete_all_shortcut_sets();
  for (int16_t id : {1, 5, 6}) EXPECT_TRUE(stored(kShortcutSetType, id).empty());
  tbx_free_menu(menu);
}

TEST_F(ShortcutSets, SetFilesThroughTheirDialogs) {
  ASSERT_TRUE(load_command_bar_files());
  // As at start-up: the dialogs know the set files by their extension.
  const TbxFileTypeEntry* kept_types = tbx_file_types();
  // The file types are process-wide, so the earlier ones are put back at the end of the test.
  tbx_set_file_types(file_type_table(), 0);
  TbxMenuHandle menu = tbx_create_menu(184, tbxtest::PStr("Sets"));
  tbx_append_menu_item(menu, tbxtest::PStr("Custom 1"));
  shortcut_set_table()[1] = 1;
  const std::string exported = folder_ + "/mine.bks";
  // Answers are queued before the call, because the dialog takes its answer while it runs. Here 1
  // agrees with a path and 2 cancels.
  tbxtest_push_file_answer(1, exported.c_str());
  export_shortcut_set_file();
  EXPECT_EQ(tbxtest::read_file(exported), "MenuEdit|Undo,24592\rMenuFile|New,16777326\rMenuFile|Open,16777327\r");
  // Cancelled, nothing changes.
  tbxtest_push_file_answer(2, "");
  EXPECT_EQ(import_shortcut_set_file(menu), -1);
  EXPECT_EQ(tbx_count_menu_items(menu), 1);
  // The import dialog takes set files only: a text file is refused by it.
  const std::string notes = folder_ + "/notes.txt";
  tbxtest::write_file(notes, "MenuFile|New,16777326\r");
  tbxtest_push_file_answer(1, notes.c_str());
  // The dialog refuses the text file and gets no further answer, which the test library reports
  // with this exception.
  EXPECT_THROW(import_shortcut_set_file(menu), TbxUnexpectedModal);
  // Empties the answer queue, so that nothing left over is taken by the next dialog.
  tbxtest_clear_answers();
  EXPECT_EQ(tbx_count_menu_items(menu), 1);
  // Makes the table differ from the exported file, so finding kMainTable afterwards proves that
  // the import replaced it.
  remove_shortcut(kCtrl | 'o');
  tbxtest_push_file_answer(1, exported.c_str());
  // The result is the menu position of the new set, not its id, so the id is looked up in the set
  // table below.
  EXPECT_EQ(import_shortcut_set_file(menu), 2);
  EXPECT_EQ(current_bindings(), kMainTable);
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, 2, text);
  EXPECT_EQ(pstring(text), "mine.bks");
  EXPECT_EQ(stored(kShortcutSetType, shortcut_set_table()[2]), kMainTable);
  // Saved as a new set: the file is written and read back as set 3.
  set_shortcut(kShift | 'z', "MenuEdit|Undo");
  const std::string saved = folder_ + "/new.bks";
  tbxtest_push_file_answer(1, saved.c_str());
  EXPECT_EQ(save_shortcut_set_file_as_new_set(menu), 3);
  // Shift+Z is 0x0200007A, which is 33554554 in the file.
  EXPECT_NE(tbxtest::read_file(saved).find("MenuEdit|Undo,33554554\r"), std::string::npos);
  EXPECT_EQ(stored(kShortcutSetType, shortcut_set_table()[3]), current_bindings());
  tbx_free_menu(menu);
  tbx_set_file_types(kept_types, 0);
}

// The set dialogs start where the user keeps files: the documents folder instead of the
// program's folder that the remembered folder holds at start, but a folder the user went to stays.
TEST_F(ShortcutSets, TheSetFileDialogsStartInTheDocumentsFolderUntilTheUserChoosesAnother) {
  StartupGlobals& g = startup_globals();
  // The remembered folder is part of these globals. A copy is kept, so the whole struct can be put
  // back after the loop.
  const StartupGlobals kept = g;
  for (const UserFilesFolderCase& c : user_files_folder_cases(g)) {
    SCOPED_TRACE(c.start);
    for (const std::function<void()>& dialog : std::vector<std::function<void()>>{
             [] { export_shortcut_set_file(); }, [] { import_shortcut_set_file(nullptr); }}) {
      // Set again for each dialog, because the dialog before may have changed the remembered
      // folder.
      remember_folder(c.remembered);
      // Cancelling is enough here, since the folder is settled without a file being chosen. It
      // also lets the import run with a null menu.
      tbxtest_push_file_answer(2, "");
      dialog();
      expect_remembered_folder(c.expected);
    }
  }
  g = kept;
}

TEST_F(ShortcutSets, KeyTextsOfEveryForm) {
  struct Case {
    uint32_t key_word;
    std::string menu, html;
    std::wstring list;
  };
  // The three forms differ. Word 0 is a single zero character in a menu, empty in HTML and 20
  // spaces in the list. HTML puts Ctrl before Shift, while the list puts Shift first. With both
  // control bits set, HTML says Ctrl twice and the list once. A key code without a name, 0x1234,
  // leaves just the modifier text.
  const Case cases[] = {
      {0, std::string(1, '\0'), "", std::wstring(20, L' ')},
      {kCtrl | 'a', "A", "Ctrl+A", L"Ctrl+A"},
      {kCtrl | kShift | kAlt | 'n', "N", "Ctrl+Shift+Alt+N", L"Shift+Ctrl+Alt+N"},
      {kKeyWordControl | kCtrl | 'a', "A", "Ctrl+Ctrl+A", L"Ctrl+A"},
      {kShift | 0x7A10, "F1", "Shift+F1", L"Shift+F1"},
      {0x3120, "Space", "Space", L"Space"},
      {0x757F, "Del", "Del", L"Del"},
      {kCtrl | 0x1234, "", "Ctrl+", L"Ctrl+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_word);
    unsigned char text[256] = {};
    menu_key_text(c.key_word, text);
    EXPECT_EQ(pstring(text), c.menu);
    html_key_text(c.key_word, text);
    EXPECT_EQ(pstring(text), c.html);
    EXPECT_EQ(list_key_text(c.key_word), c.list);
  }
}

TEST_F(ShortcutSets, EveryNamedKeyHasItsNameInEachForm) {
  for (const auto& [name, value] : virtual_key_names()) {
    SCOPED_TRACE(name);
    // Takes each name to its word and the word to its shown text, so a named key without a display
    // text fails here.
    const uint32_t key_word = virtual_key_code_by_name(name);
    unsigned char text[256] = {};
    menu_key_text(key_word, text);
    const std::string shown = pstring(text);
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown.size(), 1u);  // a name from the frame's texts, not a character
    // The name is widened character by character, which suits plain ASCII key names.
    EXPECT_EQ(list_key_text(kShift | key_word), L"Shift+" + std::wstring(shown.begin(), shown.end()));
    html_key_text(kAlt | key_word, text);
    EXPECT_EQ(pstring(text), "Alt+" + shown);
  }
}

TEST_F(ShortcutSets, ItemRecordsKeepTheirTagsAcrossAReload) {
  ASSERT_TRUE(reload_command_bars());
  // Counted after a first reload, so the second one is compared with a complete load.
  const size_t items = command_bar_manager().items.size(), bars = command_bar_manager().command_bars.size();
  const Bindings table = current_bindings();
  ItemData* before = find_item_data_by_name("MenuFile|Open");
  const uint32_t tag = item_data_tag(before);
  ASSERT_NE(tag, 0u);
  ASSERT_TRUE(reload_command_bars());
  // A reload gives what one load gives, not twice as much.
  EXPECT_EQ(command_bar_manager().items.size(), items);
  EXPECT_EQ(command_bar_manager().command_bars.size(), bars);
  EXPECT_EQ(current_bindings(), table);
  // The record from before the reload still answers to its tag, so a tag held across a reload does
  // not point at another item. Looking up by name gives the new record, which has a tag of its
  // own.
  EXPECT_EQ(item_data_from_tag(tag), before);
  ItemData* after = find_item_data_by_name("MenuFile|Open");
  EXPECT_NE(after, before);
  EXPECT_NE(item_data_tag(after), tag);
  EXPECT_EQ(item_data_from_tag(item_data_tag(after)), after);
}

// The table operations themselves, without any file.
class ShortcutTables : public ::testing::Test {
 protected:
  // These tests need no files or contents manager, just a manager without tables.
  void SetUp() override { command_bar_manager().Clear(); }
  void TearDown() override { command_bar_manager().Clear(); }
};

TEST_F(ShortcutTables, BindingLookingUpAndRemoving) {
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("Main");
  add_shortcut(kCtrl | 'n', "MenuFile|New");
  // Adding to a word that is already bound changes nothing, so New keeps the key. set_shortcut
  // below replaces the binding.
  add_shortcut(kCtrl | 'n', "MenuFile|Open");
  add_shortcut(kShift | 'n', nullptr);
  EXPECT_EQ(shortcut_item(kCtrl | 'n'), "MenuFile|New");
  set_shortcut(kCtrl | 'n', "MenuFile|Open");
  EXPECT_EQ(shortcut_item(kCtrl | 'n'), "MenuFile|Open");
  EXPECT_EQ(shortcut_action(kCtrl | 'n'), command_action_of_name("MenuFile|Open"));
  set_shortcut(kCtrl | 'p', "MenuPalettes|Colors");
  // The name is bound but has no action, so the lookup gives null. The binding itself exists, as
  // its removal below returns 1.
  EXPECT_EQ(shortcut_action(kCtrl | 'p'), nullptr);
  EXPECT_EQ(remove_shortcut(kCtrl | 'x'), 0);
  EXPECT_EQ(remove_shortcut(kCtrl | 'p'), 1);
  const std::string& unbound = shortcut_item(kCtrl | 'p');
  EXPECT_TRUE(unbound.empty());
  // Unbound keys share one empty string, which the addresses show. The lookup can therefore return
  // a reference without adding an entry to the table.
  EXPECT_EQ(&unbound, &shortcut_item(kShift | 'q'));
  EXPECT_EQ(command_menu_item("MenuNo|Such"), 0);
  EXPECT_EQ(command_menu_item("MenuFile|New"), command_number_of_name("MenuFile|New"));
}

TEST_F(ShortcutTables, AnItemShowsItsSmallestKeyWord) {
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("Main");
  manager.AddShortcut(kShift | 'n', "MenuFile|New");
  manager.AddShortcut(kCtrl | 'n', "MenuFile|New");
  // Neither record is registered, so the search goes by name. The second name is a shortened form
  // of the first and must not match it.
  ItemData item{"MenuFile|New", ""}, other{"MenuFile|Ne", ""};
  // Shift+N was added first, but Ctrl+N is the smaller word, 0x0100006E against 0x0200006E.
  EXPECT_EQ(shortcut_key_for_item(&item), kCtrl | 'n');
  EXPECT_EQ(shortcut_key_for_item(&other), 0u);
}

TEST_F(ShortcutTables, AnUnknownTableLeavesNoCurrentTableAndEveryOperationActsOnNothing) {
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("Main");
  manager.AddShortcut(kCtrl | 'n', "MenuFile|New");
  // A failed selection returns 0 and also drops the table that was current, so the calls below
  // have nothing to act on.
  EXPECT_EQ(manager.SelectShortcutTable("Nope"), 0);
  EXPECT_EQ(manager.CurrentShortcutTable(), nullptr);
  set_shortcut(kCtrl | 'o', "MenuFile|Open");
  EXPECT_EQ(remove_shortcut(kCtrl | 'n'), 0);
  EXPECT_TRUE(shortcut_item(kCtrl | 'n').empty());
  EXPECT_EQ(manager.BuildShortcutResource(), nullptr);
  EXPECT_NE(manager.SelectShortcutTable("Main"), 0);
  // Main still exists and has just its own binding: the Ctrl+O set in between went nowhere, and
  // the failed removal took nothing.
  EXPECT_EQ(current_bindings(), (Bindings{{kCtrl | 'n', "MenuFile|New"}}));
  manager.DeleteShortcutTables();
  EXPECT_EQ(manager.CurrentShortcutTable(), nullptr);
  EXPECT_EQ(manager.SelectShortcutTable("Main"), 0);
}

TEST_F(ShortcutTables, TheRecordsHoldEachNameWithNothingAfterItAndTheWordInTheLastFourBytes) {
  CommandBarManager& manager = command_bar_manager();
  manager.AddShortcutTable("Main");
  manager.AddShortcut(kCtrl | 'o', "MenuFile|Open");
  manager.AddShortcut(kCtrl | 'n', "MenuFile|New");
  TbxHandle block = manager.BuildShortcutResource();
  ASSERT_NE(block, nullptr);
  // Two records of 68 bytes.
  ASSERT_EQ(tbx_get_handle_size(block), 136);
  // New comes first because its word is smaller. Its 12 characters and 52 zeros fill the 64 bytes
  // of the name, so no stray memory ends up in a stored set.
  EXPECT_EQ(std::string(*block, 64), std::string("MenuFile|New") + std::string(52, '\0'));
  uint32_t second = 0;
  // The second record starts at 68 and its word lies 64 bytes further on, at 132.
  std::memcpy(&second, *block + 68 + 64, 4);
  EXPECT_EQ(second, kCtrl | 'o');
  // The block was not added to a resource file, so the caller still owns it and frees it.
  tbx_free_handle(block);
}

TEST(ReservedKeys, OptionWithoutCommandAndTheFramesKeysCannotBeGiven) {
  // Alt+X is reserved with or without Shift, but adding Ctrl makes it free, as the second list
  // shows. 0x01003009 is reserved, yet 0x09003009, the same key with one more modifier bit, is
  // not.
  for (uint32_t word : {0x00006D10u, 0x01003009u, 0x01007610u, 0x08003120u, 0x08007D1Fu, kAlt | 'x', kAlt | kShift | 'x'})
    EXPECT_TRUE(is_reserved_key(word)) << word;
  for (uint32_t word : {kCtrl | kAlt | 'x', kCtrl | 'n', 0x00006110u, 0x09003009u, 0x0u})
    EXPECT_FALSE(is_reserved_key(word)) << word;
}

// The shortcuts the program ships: each names a command that can run, and the key press that
// the word stands for gives the word again.
TEST(ShippedShortcuts, EveryBindingOfTheDefaultTablesRunsItsCommand) {
  const std::string folder = tbxtest::test_folder("shipped-shortcuts-");
  std::filesystem::create_directories(folder + "/Resources");
  // The shipped files are copied into a test folder, because the parser reads from Resources below
  // the program folder.
  for (const char* name : {kItemDataFile, kCommandBarsFile, kShortcutKeyTableFile})
    std::filesystem::copy_file(std::string(BRISAL_SHIPPED_INTERFACE_FOLDER) + "/" + name,
                               folder + "/Resources/" + name);
  set_program_folder(TQZStringUTF8((folder + "/").c_str()));
  command_bar_manager().Clear();
  ASSERT_TRUE(parse_command_bar_file(kItemDataFile));
  ASSERT_TRUE(parse_command_bar_file(kCommandBarsFile));
  ASSERT_TRUE(parse_command_bar_file(kShortcutKeyTableFile));
  for (const char* table : {"BrushCreatorShortcutKeyTable", "MainShortcutKeyTable"}) {
    SCOPED_TRACE(table);
    ASSERT_NE(command_bar_manager().SelectShortcutTable(table), 0);
    const Bindings bindings = current_bindings();
    EXPECT_FALSE(bindings.empty());
    for (const auto& [key_word, guid] : bindings) {
      SCOPED_TRACE(guid);
      EXPECT_NE(shortcut_action(key_word), nullptr);
      EXPECT_NE(find_item_data_by_name(guid), nullptr);
      // Takes the word apart into what a key press would deliver. For 0x6010 that is character
      // 0x10 with key code 0x60.
      const uint8_t character = static_cast<uint8_t>(key_word & 0xFF);
      const uint8_t key_code = static_cast<uint8_t>((key_word >> 8) & 0xFF);
      uint16_t modifiers = 0;
      if (key_word & kCtrl) modifiers |= kTbxCmdKey | kTbxControlKey;  // the Ctrl key gives both
      if (key_word & kShift) modifiers |= kTbxShiftKey;
      if (key_word & kAlt) modifiers |= kTbxOptionKey;
      // If the rebuilt word differed, pressing the key would look up another word and the shipped
      // shortcut could not be reached.
      EXPECT_EQ(shortcut_key_word(character, key_code, modifiers), key_word);
      // Not F1 (the frame's help key), no upper-case letter (a key press never gives one).
      EXPECT_NE(key_word & 0xFFFF, 0x7A10u);
      EXPECT_FALSE(character >= 'A' && character <= 'Z' && key_code == 0);
    }
  }
  // This test has no fixture, so it empties the manager and takes back the program folder itself.
  command_bar_manager().Clear();
  set_program_folder(TQZStringUTF8());
}

// In the shortcut editor: choosing another set stores the edited table into the set being left
// and loads the chosen one; the factory shortcuts replace the table when the alert agrees; OK
// stores the table into the selected set and selects it for the next run.
TEST_F(ShortcutSets, TheEditorsSetMenuStoresTheSetItLeavesAndOkSelectsTheChosenOne) {
  plat::test::Desktop desktop;
  commandstest::ShortcutEditorRun editor(desktop);
  // Set 2 is stored before loading, while set 1 is made by the loading from the file's table.
  store_raw(kShortcutSetType, 2, record("MenuEdit|Undo", kCtrl | 'u'));
  ASSERT_TRUE(load_command_bar_files());
  const Bindings second = {{kCtrl | 'u', "MenuEdit|Undo"}};
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    // A menu choice is the menu id in the high 16 bits and the item in the low 16, so each popup
    // picks the second set.
    return (int32_t{kShortcutSetMenu} << 16) | 2;
  };
  Bindings after_switch, after_factory;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!editor.list()) return false;
    set_shortcut(kCtrl | 'j', "MenuFile|New");  // an edit of set 1
    editor.click_item(14);
    return true;
  });
  steps.push_back([&] {
    // The click on the set menu is handled after its step returns. The changed table shows that
    // set 2 has been loaded.
    if (current_bindings() != second) return false;
    after_switch = current_bindings();
    // Queued before the click, so that the alert finds its answer when the click is handled.
    tbxtest_push_answer(1);  // the factory shortcuts' alert
    editor.click_item(5);
    return true;
  });
  steps.push_back([&] {
    if (current_bindings() != kMainTable) return false;
    after_factory = current_bindings();
    set_shortcut(kCtrl | 'k', "MenuFile|Open");  // an edit of set 2
    editor.click_item(1);
    return true;
  });
  EXPECT_EQ(editor.run(steps), 9);
  // The tracker is process-wide and would otherwise answer the popups of later tests.
  popup_menu_tracker() = nullptr;
  Bindings edited_first = kMainTable;
  // Ctrl+J sorts between F5 and Ctrl+N, hence the second place. set_shortcut adds a key, so New
  // keeps Ctrl+N as well.
  edited_first.insert(edited_first.begin() + 1, {kCtrl | 'j', "MenuFile|New"});
  EXPECT_EQ(stored(kShortcutSetType, 1), edited_first);
  EXPECT_EQ(after_switch, second);
  EXPECT_EQ(after_factory, kMainTable);
  Bindings edited_second = kMainTable;
  edited_second.insert(edited_second.begin() + 1, {kCtrl | 'k', "MenuFile|Open"});
  EXPECT_EQ(stored(kShortcutSetType, 2), edited_second);
  // OK also made set 2 the current one, so a new run starts with its edited bindings and not with
  // set 1.
  restart();
  EXPECT_EQ(current_bindings(), edited_second);
}

// A key given in one set and then another set chosen: the change belongs to the set left, so
// Undo is greyed and does not take the key from the item that has it in the new set.
TEST_F(ShortcutSets, AChangeMadeBeforeAnotherSetIsChosenCannotBeUndoneInIt) {
  plat::test::Desktop desktop;
  commandstest::ShortcutEditorRun editor(desktop);
  // The list needs a bar with the main menu's name to show a row. New stands in it directly,
  // without a menu around it, so it is row 1.
  tbxtest::write_file(folder_ + "/Resources/CommandBars.xml",
                      "<commandBars><commandBarData guid=\"MainBrisalMenuBar\"><item guidRef=\"MenuFile|New\"/>"
                      "</commandBarData></commandBars>");
  // Set 2 gives Ctrl+J to Undo, the same key that New gets in set 1. An Undo carried over would
  // take it from the wrong item.
  store_raw(kShortcutSetType, 2, record("MenuEdit|Undo", kCtrl | 'j'));
  ASSERT_TRUE(load_command_bar_files());
  const Bindings second = {{kCtrl | 'j', "MenuEdit|Undo"}};
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    return (int32_t{kShortcutSetMenu} << 16) | 2;
  };
  bool undo_after_key = false, undo_after_switch = true;
  int waited = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!editor.list()) return false;
    TbxListRowId row = 1;
    tbx_set_list_selection(editor.list(), 1, &row, kTbxSelectionAssign);
    if (!shortcut_editing_state().capturing) return false;
    editor.ctrl_key('J');
    return true;
  });
  steps.push_back([&] {
    // Ctrl+J is free in set 1, so it is bound at once and nothing has to be accepted.
    if (shortcut_item(kCtrl | 'j') != "MenuFile|New") return false;
    undo_after_key = editor.active(8);
    editor.click_item(14);
    return true;
  });
  steps.push_back([&] {
    if (current_bindings() != second) return false;
    undo_after_switch = editor.active(8);
    // Clicks the greyed button on purpose; set 2 must come through unchanged.
    editor.click_item(8);
    return true;
  });
  steps.push_back([&] {
    // The click should have no effect that could be waited for, so three ticks give the event loop
    // time to handle it.
    if (++waited < 3) return false;
    editor.click_item(1);
    return true;
  });
  EXPECT_EQ(editor.run(steps), 9);
  popup_menu_tracker() = nullptr;
  EXPECT_TRUE(undo_after_key);
  EXPECT_FALSE(undo_after_switch);
  EXPECT_EQ(stored(kShortcutSetType, 2), second);
  // Ctrl+N is missing: a key given in the editor replaces the item's former key, unlike a plain
  // set_shortcut, which adds one.
  Bindings edited_first = {{0x6010, "MenuEdit|Undo"}, {kCtrl | 'j', "MenuFile|New"}, {kCtrl | 'o', "MenuFile|Open"}};
  EXPECT_EQ(stored(kShortcutSetType, 1), edited_first);
}

// Delete with the first set selected deletes nothing but loads that set again, so the edits go.
TEST_F(ShortcutSets, DeletingWithTheFirstSetSelectedDiscardsTheEdits) {
  plat::test::Desktop desktop;
  commandstest::ShortcutEditorRun editor(desktop);
  ASSERT_TRUE(load_command_bar_files());
  Bindings after_delete;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    if (!editor.list()) return false;
    set_shortcut(kCtrl | 'j', "MenuFile|New");
    editor.click_item(19);
    return true;
  });
  steps.push_back([&] {
    // The edit was not saved, so the table can equal kMainTable again only by being loaded from
    // set 1.
    if (current_bindings() != kMainTable) return false;
    after_delete = current_bindings();
    editor.click_item(2);
    return true;
  });
  // The page ends with Cancel, so the stored set below has to be the one written by the loading.
  EXPECT_EQ(editor.run(steps), 10);
  EXPECT_EQ(after_delete, kMainTable);
  EXPECT_EQ(stored(kShortcutSetType, 1), kMainTable);
}

// Edits taken to another page of the preferences wait for the end of the run: OK there stores
// them into the selected set, Cancel there gives back the set as it was stored (Cancel on a later
// page kept a key given here). The editor's own Cancel gives the set back also on a settings file
// that names no current set yet (the key stayed for the rest of the run).
TEST_F(ShortcutSets, EditsAreStoredOnlyByOkAndDroppedByCancelOnAnyPage) {
  enum class End { kOkOnAnotherPage, kCancelOnAnotherPage, kCancelHere };
  struct Case {
    const char* name;
    End end;
    bool edit_stays;
  };
  for (const Case c : {Case{"OK on another page", End::kOkOnAnotherPage, true},
                       Case{"Cancel on another page", End::kCancelOnAnotherPage, false},
                       Case{"Cancel here", End::kCancelHere, false}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from a settings file the loading writes afresh.
    command_bar_manager().Clear();
    // The contents manager is deleted before its settings file is removed and started again
    // afterwards, so no set of the case before is left in memory or on disk.
    delete_contents_manager();
    tbxtest::remove_tree(preference_file_path());
    start_contents();
    ASSERT_TRUE(load_command_bar_files());
    plat::test::Desktop desktop;
    commandstest::ShortcutEditorRun editor(desktop);
    popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
      // Picks another page from the panel popup. The page then ends with that choice as its
      // result, while the edits stay pending.
      return (int32_t{kPanelPopupMenu} << 16) | kPanelUndo;
    };
    std::vector<std::function<bool()>> steps;
    steps.push_back([&] {
      if (!editor.list()) return false;
      set_shortcut(kCtrl | 'j', "MenuFile|New");
      // Item 2 cancels in the editor itself, and item 21 opens the panel popup to leave for
      // another page.
      editor.click_item(c.end == End::kCancelHere ? 2 : 21);
      return true;
    });
    EXPECT_EQ(editor.run(steps), c.end == End::kCancelHere ? kPreferencesCancel : kPanelUndo);
    popup_menu_tracker() = nullptr;
    EXPECT_EQ(stored(kShortcutSetType, 1), kMainTable) << "nothing stored before the run ends";
    // Plays the part of the page where the preferences end: OK stores the pending edits, Cancel
    // drops them. When the editor itself was cancelled neither call is made, so the page has to
    // have restored the set already.
    if (c.end == End::kOkOnAnotherPage) store_shortcut_edits_of_run();
    if (c.end == End::kCancelOnAnotherPage) drop_shortcut_edits_of_run();
    Bindings edited = kMainTable;
    edited.insert(edited.begin() + 1, {kCtrl | 'j', "MenuFile|New"});
    const Bindings expected = c.edit_stays ? edited : kMainTable;
    EXPECT_EQ(current_bindings(), expected);
    EXPECT_EQ(stored(kShortcutSetType, 1), expected);
    // A later run has nothing of this one left to store or drop.
    set_shortcut(kCtrl | 'k', "MenuFile|Open");
    // With nothing pending, neither call may touch the stored set, so the Ctrl+K just bound does
    // not reach it.
    store_shortcut_edits_of_run();
    drop_shortcut_edits_of_run();
    EXPECT_EQ(stored(kShortcutSetType, 1), expected);
  }
}

}  // namespace
