// Placing a path of the open selection library into a document, from the program and from a
// played place_path record, and the record's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "content/contents_manager.h"
#include "QZFile.h"
#include "content/workspace_manager.h"
#include "files/file_paths.h"
#include "desktop.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "frisket_squares.h"
#include "selection/draw_mode.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/library/library_choice.h"
#include "selection/library/library_paths.h"
#include "selection/library/library_records.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "program_alerts.h"
#include "palettes/palette_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/PaletteRecord.h"
#include "tbx_dialog_answers.h"
#include "selection_fixture.h"
#include "tbx_file_sandbox.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using seltest::rect_image;

constexpr int32_t kOne = 0x10000;

class LibraryPaths : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    current_canvas = nullptr;
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    const std::string folder = tbxtest::test_folder("placed-paths");
    ASSERT_TRUE(tbxtest::folder_location(folder, &volume, &folder_id));
    // A library holding the 20 by 10 rectangle "Banner" and the point array "Wedge".
    unsigned char name[256] = {};
    std::memcpy(name, "\x06" "Banner", 7);
    TbxHandle image = rect_image(0, 0, 20, 10);
    ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr("Shapes.lib"), volume, folder_id, name, image));
    tbx_free_handle(image);
    std::memcpy(name, "\x05" "Wedge", 6);
    const int32_t wedge[] = {0, 0, 10 * kOne, 0, 0, 10 * kOne, 0, 0};
    TbxHandle points = tbx_alloc_handle(sizeof wedge);
    std::memcpy(*points, wedge, sizeof wedge);
    ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr("Shapes.lib"), volume, folder_id, name, points));
    tbx_free_handle(points);
    ASSERT_TRUE(open_selection_library(tbxtest::PStr("Shapes.lib"), volume, folder_id));
  }
  void TearDown() override {
    detach_recording_session(&recording);
    ContentsManager::Instance()->SelectionLibrary().Close();
    // Choosing a library fills the workspace's selection portfolio, whose list keeps the paths'
    // thumbnails; the manager goes as at quit.
    delete_workspace_manager();
    close_all_documents(false);
    set_current_document(nullptr);
    c = nullptr;
    SelectionTest::TearDown();
  }
  int16_t id_of(const char* text) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(selection_library_res_file());
    int16_t id = -1;
    if (TbxHandle h = tbx_find_named_resource_in_current_file(kPathResourceType, tbxtest::PStr(text)))
      tbx_read_resource_info(h, &id, nullptr, nullptr);
    tbx_select_resource_file(saved);
    return id;
  }
  bool play(const std::string& text) {
    ScriptSession s;
    s.flags = kSessionOpen;
    if (!compile_script_string(text, &s)) return false;
    s.read_position = 0;
    PlaybackNode node{};
    return play_session(&s, &node);
  }
  // The opcodes of the records written since the recording began.
  std::vector<int16_t> recorded_opcodes() const {
    std::vector<int16_t> out;
    for (size_t at = 0; at + 8 <= recording.bytes.size();) {
      const int16_t opcode = static_cast<int16_t>(recording.bytes[at] << 8 | recording.bytes[at + 1]);
      const int32_t length = recording.bytes[at + 4] << 24 | recording.bytes[at + 5] << 16 | recording.bytes[at + 6] << 8 |
                             recording.bytes[at + 7];
      out.push_back(opcode);
      if (length < 8) break;
      at += static_cast<size_t>(length);
    }
    return out;
  }

  BrslEditArea* area = nullptr;
  plat::test::Desktop desktop;
  ScriptSession recording;
  int16_t volume = 0;
  uint32_t folder_id = 0;
};

TEST_F(LibraryPaths, APlacedImagePathBecomesTheActiveSelectionAtTheOffsetAndUndoes) {
  place_library_path(area, FixedPoint{30 * kOne, 40 * kOne}, id_of("Banner"));
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  const Frisket* f = Frisket::from_link(c->frisket_list.next);
  EXPECT_TRUE(f->flags & kFrisketActive);
  EXPECT_EQ(f->bounds.left, 30 * kOne);
  EXPECT_EQ(f->bounds.bottom, 50 * kOne);
  EXPECT_EQ(mask_at(c, 40, 45), 0);
  EXPECT_EQ(mask_at(c, 25, 45), 255);
  EXPECT_TRUE(c->selection_state.friskets_rasterised);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kPlacePathUndo);
  // Placing records nothing itself: its caller records place_path.
  EXPECT_TRUE(recorded_opcodes().empty());
  // An older library's point array: one active, marked frisket named after the path.
  place_library_path(area, FixedPoint{0, 0}, id_of("Wedge"));
  const Frisket* wedge = Frisket::from_link(c->frisket_list.prev);
  EXPECT_EQ(wedge->flags & (kFrisketActive | kFrisketMarked), kFrisketActive | kFrisketMarked);
  EXPECT_EQ(wedge->last_point, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(wedge->name + 1), wedge->name[0]), "Wedge");
  EXPECT_EQ(mask_at(c, 2, 2), 0);
  EXPECT_EQ(mask_at(c, 8, 8), 255);
  EXPECT_EQ(mask_at(c, 40, 45), 255);  // the earlier path no longer selects
}

// The Selection List's control: one click on a path makes it the current library path, a second
// one soon after on the same path places it as the front document's selection and records it.
TEST_F(LibraryPaths, ADoubleClickInTheSelectionListPlacesThePathAndRecordsIt) {
  CSelectionBuddy list(nullptr);
  list.LoadItems();
  ASSERT_EQ(list.ItemCount(), 2);
  const ShortRect rows{0, 0, static_cast<int16_t>(2 * list.CellSize()), 100};
  const ShortPoint on_banner{5, 5};
  ASSERT_EQ(list.ItemAt(rows, on_banner), 0);
  ASSERT_EQ(list.Item(0)->id, id_of("Banner"));
  EXPECT_TRUE(list.Click(nullptr, rows, &on_banner, 100, 0));
  EXPECT_EQ(current_path_id, id_of("Banner"));
  EXPECT_TRUE(list_head_empty(c->frisket_list));
  // Too late for a double click: still only chosen.
  EXPECT_TRUE(list.Click(nullptr, rows, &on_banner, 100 + tbx_double_click_ticks() + 1, 0));
  EXPECT_TRUE(list_head_empty(c->frisket_list));
  EXPECT_TRUE(list.Click(nullptr, rows, &on_banner, 102 + tbx_double_click_ticks(), 0));
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  // The view shows the whole canvas: the path lands where it was stored.
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->bounds.left, 0);
  EXPECT_EQ(mask_at(c, 5, 5), 0);
  EXPECT_EQ(mask_at(c, 25, 5), 255);
  // Shown as the selection, painting kept inside it, as a played place_path does.
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(selection_draw_mode(), 2);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kPathBodyOpcode, kFrisketDrawModeOpcode, kPlacePathOpcode}));
  // Without a front document nothing is placed.
  close_all_documents(false);
  set_current_document(nullptr);
  ASSERT_EQ(current_edit_area(), nullptr);
  const size_t before = recorded_opcodes().size();
  list.DoubleClick();
  EXPECT_EQ(recorded_opcodes().size(), before);
}

// A path dragged out of the list and dropped on the document lands centred on the drop point, is
// recorded like a double click, and a drop outside every document window places nothing.
TEST_F(LibraryPaths, APathDroppedOnTheDocumentLandsCentredThereAndIsRecorded) {
  CSelectionBuddy list(nullptr);
  list.LoadItems();
  const ShortRect rows{0, 0, static_cast<int16_t>(2 * list.CellSize()), 100};
  const ShortPoint on_banner{5, 5};
  ASSERT_TRUE(list.Click(nullptr, rows, &on_banner, 100, 0));
  int16_t height = 0, width = 0;
  ASSERT_TRUE(list.GetDragSize(&height, &width));
  EXPECT_EQ(height, 10);
  EXPECT_EQ(width, 20);
  ShortRect content{};
  tbx_window_screen_rect(area->GetToolboxWindow(), kTbxContentRect, &content);
  const ShortPoint drop{static_cast<int16_t>(content.top + 60), static_cast<int16_t>(content.left + 80)};
  list.DropAt(drop);
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  const FixedPoint corner = area->WindowPointToDocFixed(ShortPoint{55, 70});
  const Frisket* placed = Frisket::from_link(c->frisket_list.next);
  EXPECT_EQ(placed->bounds.left, corner.x);
  EXPECT_EQ(placed->bounds.top, corner.y);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kPathBodyOpcode, kFrisketDrawModeOpcode, kPlacePathOpcode}));
  // Outside every document window: the path's data is recorded as it is made ready, but nothing
  // is placed.
  list.DropAt(ShortPoint{static_cast<int16_t>(content.bottom + 300), static_cast<int16_t>(content.right + 300)});
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kPathBodyOpcode, kFrisketDrawModeOpcode, kPlacePathOpcode, kPathBodyOpcode}));
}

// Pressed on a path in the Selection List and let go over the document window: the path is placed
// centred where the pointer was let go.
TEST_F(LibraryPaths, APathDraggedFromTheListOntoTheDocumentIsPlacedThere) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_selection_list_areas();
  ASSERT_TRUE(open_selection_list_palette());
  toggle_palette(kSelectionListPalette);
  PaletteRecord* palette = palette_at_index(kSelectionListPalette);
  CSelectionBuddy* list = find_selection_list_buddy();
  TbxWindowRecord* window = nullptr;
  ShortRect target{};
  ASSERT_TRUE(list && selection_list_target_area(&window, &target));
  const ShortRect first = list->ItemRect(target, 0);
  const ShortPoint on_first{static_cast<int16_t>(first.top + 10), static_cast<int16_t>(first.left + 10)};
  ShortRect palette_content{}, document_content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &palette_content);
  tbx_window_screen_rect(area->GetToolboxWindow(), kTbxContentRect, &document_content);
  plat::test::InputScript& input = desktop.input();
  input.at(plat::test::ms(0)).move_to(POINT{palette_content.left + on_first.h, palette_content.top + on_first.v})
      .press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0));
  // Right of the palette, which opens over the document window's left side.
  input.after(plat::test::ms(20)).move_to(POINT{document_content.left + 230, document_content.top + 120});
  input.after(plat::test::ms(20)).move_to(POINT{document_content.left + 250, document_content.top + 150});
  input.after(plat::test::ms(20)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  down.what = kTbxMouseDown;
  down.when = 5000;
  down.where = on_first;
  palette_window_click(palette->handlers, &down);
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  // Banner, 20 by 10: its top-left lands half its size up and left of the release.
  const FixedPoint corner = area->WindowPointToDocFixed(ShortPoint{145, 240});
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->bounds.left, corner.x);
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->bounds.top, corner.y);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kPathBodyOpcode, kFrisketDrawModeOpcode, kPlacePathOpcode}));
  close_selection_list_palette();
}

// Storing the marked friskets under the name typed in the dialog: the default name, the refused
// names, and a name the library holds already, replaced only when the user agrees.
TEST_F(LibraryPaths, TheMarkedFrisketsAreStoredUnderTheTypedNameAndReplaceOnlyWhenAsked) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  place_library_path(area, FixedPoint{0, 0}, id_of("Banner"));
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  Frisket* f = Frisket::from_link(c->frisket_list.next);
  f->flags |= kFrisketMarked;
  f->name[0] = 0;
  auto count = [](uint32_t type) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(selection_library_res_file());
    const int16_t n = tbx_count_current_file_resources(type);
    tbx_select_resource_file(saved);
    return n;
  };
  auto paths = [&] { return count(kPathResourceType); };
  auto has_thumbnail = [](int16_t id) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(selection_library_res_file());
    const bool found = tbx_find_resource_in_current_file(kThumbnailResourceType, id) != nullptr;
    tbx_select_resource_file(saved);
    return found;
  };
  tbxtest_clear_answers();
  // No named marked frisket: the field starts with the default name, taken as it stands.
  tbxtest_push_answer(1);
  store_marked_friskets_in_library(c);
  EXPECT_EQ(paths(), 3);
  ASSERT_GT(id_of("Untitled"), 0);
  EXPECT_TRUE(has_thumbnail(id_of("Untitled")));
  // Too long a name is refused with its alert and the dialog stays; an empty one is not taken.
  tbxtest_push_text_answer(1, "abcdefghijklmnopqrstuvwxyz012345");
  tbxtest_push_answer(1);  // the alert
  tbxtest_push_text_answer(1, "");
  tbxtest_push_answer(2);
  store_marked_friskets_in_library(c);
  EXPECT_EQ(paths(), 3);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  // A name the library holds: declining the question stores nothing, yet the frisket keeps it.
  std::memcpy(f->name, "\x03" "Old", 4);
  const int16_t banner = id_of("Banner");
  tbxtest_push_text_answer(1, "Banner");
  tbxtest_push_answer(2);
  store_marked_friskets_in_library(c);
  EXPECT_EQ(id_of("Banner"), banner);
  EXPECT_EQ(paths(), 3);
  EXPECT_EQ(program.shown(), (std::vector<int16_t>{6, 25}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->name + 1), f->name[0]), "Banner");
  // Agreeing replaces the path and its thumbnail (the freed id is the lowest free one again).
  tbxtest_push_answer(1);  // the dialog, with the frisket's name
  tbxtest_push_answer(1);  // replace
  store_marked_friskets_in_library(c);
  EXPECT_EQ(paths(), 3);
  ASSERT_GT(id_of("Banner"), 0);
  EXPECT_TRUE(has_thumbnail(id_of("Banner")));
  EXPECT_EQ(count(kThumbnailResourceType), 3);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

TEST_F(LibraryPaths, PlacePathPrintsBackAndPlaysBackWithTheDrawModeRecordedFirst) {
  const std::string text = "place_path \"Banner\" x   10.500 y    5.000\n";
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &s));
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_NE(printed.find(text), std::string::npos) << printed;
  ASSERT_TRUE(play(text));
  EXPECT_EQ(mask_at(c, 20, 10), 0);
  EXPECT_EQ(mask_at(c, 5, 10), 255);
  EXPECT_EQ(selection_draw_mode(), 2);
  const std::vector<int16_t> opcodes = recorded_opcodes();
  ASSERT_GE(opcodes.size(), 2u);
  EXPECT_EQ(opcodes[opcodes.size() - 2], 28);  // frisket_draw_mode 2
  EXPECT_EQ(opcodes.back(), kPlacePathOpcode);
}

TEST_F(LibraryPaths, APathBodyPrintsSixtyFourBytesALineAndPlaysBackIntoTheLibraryOnce) {
  // 66 bytes: a line of 64 and a line of 2; the data as the file stores them.
  std::string hex;
  for (int i = 0; i < 66; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%2.2X", i);
    hex += digits;
  }
  const std::string text = "path_body \"Shapes.lib\" \"Ribbon\" size 66\n  hex_data  " + hex.substr(0, 128) +
                           "\n  hex_data  " + hex.substr(128) + "\n";
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(text, &s));
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_NE(printed.find(text), std::string::npos) << printed;
  EXPECT_FALSE(compile_script_string("path_body \"Shapes.lib\" \"Ribbon\" size 2\n  hex_data  0G\n", &s));
  // An odd size is kept even in the record (one zero byte more).
  ScriptSession odd;
  odd.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("path_body \"Shapes.lib\" \"Ribbon\" size 1\n  hex_data  AB\n", &odd));
  printed.clear();
  odd.read_position = 0;
  ASSERT_TRUE(print_session(&odd, &printed));
  EXPECT_NE(printed.find("size 2\n  hex_data  AB00\n"), std::string::npos) << printed;
  // A path written as a point array: played back, the library gains it with an id from 1024.
  const int32_t points[] = {0, 0, 4 * kOne, 0, 4 * kOne, 4 * kOne, 0, 0};
  std::string body;
  for (int32_t v : points)
    for (int shift = 24; shift >= 0; shift -= 8) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%2.2X", (static_cast<uint32_t>(v) >> shift) & 0xFF);
      body += digits;
    }
  const std::string triangle = "path_body \"Shapes.lib\" \"Corner\" size 32\n  hex_data  " + body + "\n";
  ASSERT_TRUE(play(triangle));
  const int16_t id = id_of("Corner");
  EXPECT_GE(id, kFirstStoredPathId);
  ASSERT_TRUE(play(triangle));
  EXPECT_EQ(id_of("Corner"), id);
  place_library_path(area, FixedPoint{10 * kOne, 10 * kOne}, id);
  EXPECT_EQ(mask_at(c, 13, 11), 0);
  EXPECT_EQ(mask_at(c, 11, 13), 255);
  // Recording the path again gives the same record.
  recording.bytes.clear();
  ASSERT_TRUE(record_path_body(tbxtest::PStr("Corner")));
  ScriptSession compiled;
  compiled.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(triangle, &compiled));
  ASSERT_GE(compiled.bytes.size(), recording.bytes.size());
  EXPECT_TRUE(std::equal(recording.bytes.begin(), recording.bytes.end(),
                         compiled.bytes.end() - static_cast<std::ptrdiff_t>(recording.bytes.size())));
}

TEST_F(LibraryPaths, APathLibraryChangeNamingTheOpenLibraryDoesNothingAndAnotherOpensIt) {
  ASSERT_TRUE(play("path_library_change \"Shapes.lib\"\n"));
  EXPECT_TRUE(recorded_opcodes().empty());
  // Another library in the same folder.
  unsigned char name[256] = {};
  std::memcpy(name, "\x04" "Disc", 5);
  TbxHandle image = rect_image(0, 0, 5, 5);
  ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr("More.lib"), volume, folder_id, name, image));
  tbx_free_handle(image);
  ASSERT_TRUE(play("path_library_change \"More.lib\"\n"));
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "More.lib");
  EXPECT_GE(id_of("Disc"), kFirstStoredPathId);
  ASSERT_EQ(recorded_opcodes(), std::vector<int16_t>{kPathLibraryChangeOpcode});
  // One that cannot be opened leaves the open library and is still recorded with its name.
  ASSERT_TRUE(play("path_library_change \"Missing.lib\"\n"));
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "More.lib");
  EXPECT_EQ(recorded_opcodes().size(), 2u);
}

TEST_F(LibraryPaths, TheChosenLibraryOpensIsRememberedAndRecordedAndCancellingKeepsTheOpenOne) {
  unsigned char name[256] = {};
  std::memcpy(name, "\x04" "Disc", 5);
  TbxHandle image = rect_image(0, 0, 5, 5);
  ASSERT_TRUE(store_path_in_library(false, tbxtest::PStr("More.frs"), volume, folder_id, name, image));
  tbx_free_handle(image);
  TQZStringUTF8 path;
  ASSERT_TRUE(path_from_folder_and_name(path, volume, folder_id, tbxtest::PStr("More.frs")));
  // The open dialog offers selection libraries only, known by their extension.
  static const TbxFileTypeEntry kTypes[] = {{kSelectionLibraryType, "FRS", "", "Selection library"}, {}};
  const TbxFileTypeEntry* previous_types = tbx_file_types();
  tbx_set_file_types(kTypes, 0);
  tbxtest_push_file_answer(1, path.Bytes().c_str());
  EXPECT_TRUE(choose_selection_library());
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "More.frs");
  EXPECT_GE(id_of("Disc"), kFirstStoredPathId);
  EXPECT_EQ(remembered_selection_library_path().GetValue().Bytes(), path.Bytes());
  ASSERT_EQ(recorded_opcodes(), std::vector<int16_t>{kPathLibraryChangeOpcode});
  // The list shows the new library's one path.
  if (CSelectionBuddy* list = find_selection_list_buddy()) {
    EXPECT_EQ(list->ItemCount(), 1);
  }
  tbxtest_push_file_answer(2, "");
  EXPECT_FALSE(choose_selection_library());
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "More.frs");
  EXPECT_EQ(recorded_opcodes().size(), 1u);
  tbxtest_clear_answers();
  tbx_set_file_types(previous_types, 0);
}

TEST_F(LibraryPaths, StartingOpensTheRememberedLibraryElseTheDefaultOneMadeForTheUser) {
  TQZStringUTF8 path;
  ASSERT_TRUE(path_from_folder_and_name(path, volume, folder_id, tbxtest::PStr("Shapes.lib")));
  ContentsManager::Instance()->SelectionLibrary().Close();
  remembered_selection_library_path().SetValue(path);
  ASSERT_TRUE(open_start_selection_library());
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "Shapes.lib");
  EXPECT_GE(id_of("Banner"), kFirstStoredPathId);
  // A remembered library that is gone: the default library, made empty in the user's folder the
  // first time, and nothing remembered any more.
  ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  // The user's folder lasts for the whole test program: a repeated run starts without the
  // default library the run before made and stored a path in.
  TQZStringUTF8 default_file;
  ContentsManager::GetContentName(default_file, kSelectionLibraryContent, 0);
  ASSERT_NE(ContentsManager::Instance()->GetUserFolderFile(), nullptr);
  std::error_code ignored;
  std::filesystem::remove(
      std::filesystem::path(ContentsManager::Instance()->GetUserFolderFile()->GetFullPath().Bytes()) / default_file.Bytes(),
      ignored);
  remembered_selection_library_path().SetValue(TQZStringUTF8(path.Bytes() + ".gone"));
  ASSERT_TRUE(open_start_selection_library());
  unsigned char default_name[256] = {};
  ContentsManager::GetContentName(default_name, kSelectionLibraryContent, 0);
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), tbxtest::text_of(default_name));
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(selection_library_res_file());
  EXPECT_EQ(tbx_count_current_file_resources(kPathResourceType), 0);
  tbx_select_resource_file(saved);
  EXPECT_TRUE(remembered_selection_library_path().GetValue().Empty());
  // Stored paths go to it and stay there for the next start.
  unsigned char path_name[256] = {};
  std::memcpy(path_name, "\x04" "Disc", 5);
  TbxHandle image = rect_image(0, 0, 5, 5);
  ASSERT_TRUE(store_path_in_library(false, selection_library_name(), selection_library_volume(),
                                    selection_library_folder(), path_name, image));
  tbx_free_handle(image);
  ContentsManager::Instance()->SelectionLibrary().Close();
  ASSERT_TRUE(open_default_selection_library());
  EXPECT_GE(id_of("Disc"), kFirstStoredPathId);
}

// Without a remembered file, the library the preference record names (the General panel's "Path
// library") in the user's folder is the one the run starts with; gone, the default one.
TEST_F(LibraryPaths, StartingWithoutARememberedFileOpensTheLibraryThePreferencesName) {
  TQZStringUTF8 path;
  ASSERT_TRUE(path_from_folder_and_name(path, volume, folder_id, tbxtest::PStr("Shapes.lib")));
  ASSERT_EQ(ContentsManager::Instance()->PrepareUserFolders(2, true), 0);
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  std::filesystem::copy_file(path.Bytes(), user_folder + "Mine.frs", std::filesystem::copy_options::overwrite_existing);
  const PreferenceRecord kept = preference_record();
  std::memset(preference_record().path_library_name, 0, sizeof preference_record().path_library_name);
  std::strcpy(preference_record().path_library_name, "Mine.frs");
  ContentsManager::Instance()->SelectionLibrary().Close();
  remembered_selection_library_path().SetValue(TQZStringUTF8());
  ASSERT_TRUE(open_start_selection_library());
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), "Mine.frs");
  EXPECT_GE(id_of("Banner"), kFirstStoredPathId);

  ContentsManager::Instance()->SelectionLibrary().Close();
  std::filesystem::remove(user_folder + "Mine.frs");
  ASSERT_TRUE(open_start_selection_library());
  unsigned char default_name[256] = {};
  ContentsManager::GetContentName(default_name, kSelectionLibraryContent, 0);
  EXPECT_EQ(tbxtest::text_of(selection_library_name()), tbxtest::text_of(default_name));
  EXPECT_FALSE(std::filesystem::exists(user_folder + "Mine.frs"));
  preference_record() = kept;
}

}  // namespace
