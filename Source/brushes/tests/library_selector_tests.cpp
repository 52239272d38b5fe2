// The brush library's selectors: the category cells made from the library's icon files and their
// labels, the variant cells in byte order with the user's copy winning, the cell cache that
// spares decoding pictures again and drops its smallest key, and the layout of the variant
// selector's stroke-preview mode.
#include <gtest/gtest.h>

#include "palettes/tests/selector_popup_window.h"
#include "TbxListRecord.h"
#include "tbx_list.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/library_switching.h"
#include "app/graphics/gdiplus_bridge.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "palettes/NativePicture.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "win32_user.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::vector<std::string> names_of(const CDropDownListControl& selector) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < selector.cell_count; ++i) names.push_back(text_of(selector.GetCellName(i)));
  return names;
}

CDropDownListControl::CellInfo* named_cell(const std::string& name) {
  auto* cell = new CDropDownListControl::CellInfo();
  pstr_from_bytes(name, cell->name);
  cell->icon = tbx_alloc_handle(4);
  return cell;
}

TEST(SelectorCellCache, KeepsSixListsAndDropsTheSmallestKey) {
  SelectorCellCache cache;
  for (const char* key : {"d", "b", "f", "a", "c", "e", "g"}) {
    SelectorCellCache::Cells cells{named_cell(key)};
    cache.Store(std::string(key), cells);
    for (auto* cell : cells) delete cell;
  }
  ASSERT_EQ(cache.entries.size(), kSelectorCellCacheEntries);
  EXPECT_EQ(cache.entries.begin()->first, "b");  // "a" was the smallest when "g" came
  SelectorCellCache::Cells out;
  EXPECT_FALSE(cache.CopyInto(std::string("a"), out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(cache.CopyInto(PStr("g").bytes, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(text_of(out[0]->name), "g");
  EXPECT_NE(out[0]->icon, cache.entries["g"][0]->icon) << "the copy owns an icon of its own";
  EXPECT_EQ(tbx_get_handle_size(out[0]->icon), 4);
  for (auto* cell : out) delete cell;
  // Storing under a key held replaces its list; a null key is the empty key.
  SelectorCellCache::Cells two{named_cell("x"), named_cell("y")};
  cache.Store(std::string("g"), two);
  cache.Store(static_cast<const unsigned char*>(nullptr), two);
  for (auto* cell : two) delete cell;
  EXPECT_EQ(cache.entries["g"].size(), 2u);
  ASSERT_TRUE(cache.CopyInto(std::string(), out));
  EXPECT_EQ(out.size(), 2u);
  for (auto* cell : out) delete cell;
}

TEST(SelectorCells, EveryCellKeepsALabelSetAsTextAndItsCloneKeepsItToo) {
  // A plain cell too: cached cells come back as plain cells, and a workspace still names them.
  CDropDownListControl::CellInfo plain;
  plain.SetLabel("Named");
  EXPECT_EQ(text_of(plain.label), "Named");
  CBrushCellInfo brush;
  brush.SetLabel("Soft Pastels");
  EXPECT_EQ(text_of(brush.label), "Soft Pastels");
  // A clone is a plain cell with the same name and label.
  pstr_from_bytes("Pastels", brush.name);
  CDropDownListControl::CellInfo* copy = brush.Clone();
  EXPECT_EQ(text_of(copy->name), "Pastels");
  EXPECT_EQ(text_of(copy->label), "Soft Pastels");
  delete copy;
}

class LibrarySelectors : public LibraryTest {};

TEST_F(LibrarySelectors, CategoriesAreTheThirtyPixelIconsOfBothCopiesWithTheirLookupLabels) {
  add_category("Test Brushes", "Pens", false);
  add_category("Test Brushes", "Chalk", false);
  add_category("Test Brushes", "Huge", false, 40);
  add_category("Test Brushes", "NoIcon", false, 30, true);
  add_category("Test Brushes", "Mine", true);
  for (const char* category : {"Pens", "Chalk", "Huge", "NoIcon"}) add_variant("Test Brushes", category, "Ink", false);
  write(root(false) + "Test Brushes.xml",
        "<brush-category-lookup>\n\t<category list=\"1010\" index=\"3\" folder=\"Chalk\"/>\n");
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  answer({1});
  CBrushCategorySelector selector(nullptr);
  // A picture of another size is no category; it says so once.
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kWrongIconSizeAlert}));
  std::vector<std::string> names = names_of(selector);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Mine") << "the user copy's icons come first";
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Chalk", "Mine", "Pens"}));
  const int32_t chalk = selector.FindCellByLabel(PStr("Chalk and Pastels").bytes);
  ASSERT_GE(chalk, 0);
  EXPECT_EQ(text_of(selector.GetCellName(chalk)), "Chalk");
  EXPECT_EQ(selector.FindCellByLabel(PStr("Chalk").bytes), -1);
  EXPECT_EQ(selector.selected_index, 0);
}

TEST_F(LibrarySelectors, AnIconInBothCopiesGivesTwoCells) {
  add_category("Test Brushes", "Pens", false);
  add_category("Test Brushes", "Pens", true);
  add_variant("Test Brushes", "Pens", "Ink", false);
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  CBrushCategorySelector selector(nullptr);
  EXPECT_EQ(names_of(selector), (std::vector<std::string>{"Pens", "Pens"}));
}

TEST_F(LibrarySelectors, ACategoryRefilledFromTheCacheReadsNoPicture) {
  gdiplus_startup();
  use_test_library();
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  ASSERT_TRUE(exists(pencils + "2B Pencil.nib"));
  // Another category, then back: the cells come from the cache, though the pictures are gone.
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  fs::remove(pencils + "2B Pencil.nib");
  fs::remove(pencils + "HB Pencil.stk");
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, nullptr));
  EXPECT_FALSE(exists(pencils + "2B Pencil.nib"));
  CVariantSelector* variants = get_variant_selector();
  ASSERT_EQ(variants->cell_count, 2);
  EXPECT_NE(variants->cells[0]->icon, nullptr);
  // The icon also as the picture the interface layouts draw (the drawer's brush list).
  ASSERT_NE(variants->cells[0]->native_picture, nullptr);
  EXPECT_EQ(variants->cells[0]->native_picture->GetWidth(), 30);
  EXPECT_EQ(variants->cells[0]->native_picture->GetHeight(), 30);
  EXPECT_NE(static_cast<CVariantSelector::CVariantCellInfo*>(variants->cells[1])->stroke_preview, nullptr);
  // Without the cache the missing pictures are made again.
  delete_selector_cell_cache();
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, nullptr));
  EXPECT_TRUE(exists(pencils + "2B Pencil.nib"));
  EXPECT_TRUE(exists(pencils + "HB Pencil.stk"));
  EXPECT_EQ(text_of(current_category_name), "Pencils");
}

// Drawing the missing pictures of a category passes through each of its variants; a recording
// keeps only the variant the person ends up with, not every one the pictures were drawn with.
TEST_F(LibrarySelectors, DrawingACategorysPicturesRecordsOnlyTheVariantChosen) {
  gdiplus_startup();
  use_test_library();
  // The variants that choosing the category records, by name.
  const auto recorded_choosing = [](const char* category) {
    const int16_t kept_storage = script_storage_kind;
    script_storage_kind = kSessionInMemory;
    ScriptSession* recording = begin_script_recording(false);
    script_storage_kind = kept_storage;
    std::vector<std::string> recorded;
    if (!recording) return recorded;
    const size_t header_end = recording->bytes.size();
    EXPECT_TRUE(select_brush_category(PStr(category).bytes, nullptr));
    const std::vector<uint8_t>& bytes = recording->bytes;
    for (size_t at = header_end; at + 8 <= bytes.size();) {
      const int opcode = bytes[at] << 8 | bytes[at + 1];
      const size_t length = static_cast<size_t>(bytes[at + 4]) << 24 | bytes[at + 5] << 16 | bytes[at + 6] << 8 |
                            bytes[at + 7];
      if (opcode == kVariantOpcode) {
        // The library, the category and the variant, each padded to an even size.
        size_t name = at + 8;
        for (int skip = 0; skip < 2; ++skip) name += (bytes[name] + 2u) & ~1u;
        recorded.emplace_back(reinterpret_cast<const char*>(&bytes[name + 1]), bytes[name]);
      }
      if (length < 8) break;
      at += length;
    }
    free_session(recording);
    return recorded;
  };
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  delete_selector_cell_cache();
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  fs::remove(pencils + "2B Pencil.nib");
  fs::remove(pencils + "HB Pencil.stk");
  const std::vector<std::string> drawing = recorded_choosing("Pencils");
  EXPECT_TRUE(exists(pencils + "2B Pencil.nib")) << "the missing pictures are drawn";
  EXPECT_TRUE(exists(pencils + "HB Pencil.stk"));
  // The same choice with every picture at hand records the same.
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  const std::vector<std::string> cached = recorded_choosing("Pencils");
  ASSERT_FALSE(cached.empty());
  for (const std::string& name : cached) EXPECT_EQ(name, text_of(current_variant_name));
  EXPECT_EQ(drawing, cached);
}

// The variants loaded only to draw their missing pictures get no settings files of their own:
// those would hide a later change to their definitions. The artist's own variant keeps its settings.
TEST_F(LibrarySelectors, DrawingACategorysPicturesSavesNoSettingsOfTheVariantsDrawn) {
  gdiplus_startup();
  use_test_library();
  const auto settings_files = [](const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("c_", 0) == 0) names.insert(name);
    }
    return names;
  };
  const std::string pencils = category_folder("Test Brushes", "Pencils", true);
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, nullptr));
  const std::string chosen = text_of(current_variant_name);
  current_brush_variant.opacity = 0.375f;  // the artist's change, saved as Pens is chosen
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  // Only the variant the artist left in Pencils has its settings saved there.
  for (const std::string& name : settings_files(pencils))
    if (name != "c_" + chosen + ".xml") fs::remove(pencils + name);
  ASSERT_EQ(settings_files(pencils), (std::set<std::string>{"c_" + chosen + ".xml"}));
  const std::string pens = category_folder("Test Brushes", "Pens", true);
  const std::string pen = text_of(current_variant_name);
  fs::remove(pens + "c_" + pen + ".xml");
  const float grain = current_brush_variant.grain * 0.5f + 0.25f;
  current_brush_variant.grain = grain;  // the artist's own change, not saved yet
  delete_selector_cell_cache();
  for (const auto& entry : fs::directory_iterator(pencils)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".nib" || extension == ".stk") fs::remove(entry.path());
  }
  // Drawn while Pens is current, as the brush creator's selectors do, and then while choosing Pencils.
  CVariantSelector other(true);
  fill_variant_list(&other, current_brush_library_name, PStr("Pencils").bytes);
  EXPECT_TRUE(exists(pencils + "2B Pencil.nib")) << "the missing pictures are drawn";
  EXPECT_EQ(settings_files(pencils), (std::set<std::string>{"c_" + chosen + ".xml"}));
  EXPECT_EQ(text_of(current_category_name), "Pens");
  EXPECT_EQ(text_of(current_variant_name), pen);
  EXPECT_EQ(settings_files(pens), (std::set<std::string>{"c_" + pen + ".xml"})) << "the artist's variant is kept";
  EXPECT_FLOAT_EQ(current_brush_variant.grain, grain);
  delete_selector_cell_cache();
  for (const auto& entry : fs::directory_iterator(pencils))
    if (entry.path().extension() == ".nib") fs::remove(entry.path());
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, nullptr));
  EXPECT_EQ(settings_files(pencils), (std::set<std::string>{"c_" + chosen + ".xml"}));
  EXPECT_EQ(text_of(current_variant_name), chosen);
}

TEST_F(LibrarySelectors, VariantsAreInByteOrderAndTheUsersCopyWins) {
  add_category("Test Brushes", "Pens", false);
  add_variant("Test Brushes", "Pens", "b Pen", false);
  add_variant("Test Brushes", "Pens", "B Pen", false);
  add_variant("Test Brushes", "Pens", "a Pen", false, [](BrushVariantRecord& r) {
    r.substitution_table = 1010;
    r.substitution_index = 3;
  });
  add_variant("Test Brushes", "Pens", "a Pen", true);  // no substitution in the user's copy
  add_variant("Test Brushes", "Pens", "Quill", false, [](BrushVariantRecord& r) {
    r.substitution_table = 1010;
    r.substitution_index = 99;
  });
  write(category_folder("Test Brushes", "Pens", false) + "c_Quill.xml", "not a variant");
  write(category_folder("Test Brushes", "Pens", false) + "CategoryData.xml", "not a variant");
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  CVariantSelector* variants = get_variant_selector();
  EXPECT_EQ(names_of(*variants), (std::vector<std::string>{"B Pen", "Quill", "a Pen", "b Pen"}));
  EXPECT_EQ(text_of(variants->GetCellLabel(2)), "a Pen") << "the user's copy names no substitution";
  // A definition naming a substitution the string list lacks keeps its name as label.
  EXPECT_EQ(text_of(variants->GetCellLabel(1)), "Quill");
  // One the list holds gives its text.
  add_variant("Test Brushes", "Pens", "Stick", false, [](BrushVariantRecord& r) {
    r.substitution_table = 1010;
    r.substitution_index = 3;
  });
  delete_selector_cell_cache();
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, nullptr));
  EXPECT_EQ(text_of(variants->GetCellLabel(2)), "Chalk and Pastels");
}

TEST_F(LibrarySelectors, EntriesOfTheScanAreFirstInsertWins) {
  std::set<VariantEntry> entries;
  VariantEntry first;
  first.name = "Ink";
  first.string_list = 5;
  entries.insert(first);
  VariantEntry second = first;
  second.string_list = 9;
  entries.insert(second);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->string_list, 5);
}

// The shared pop-up window outlives the variant selector's open list, as the program's does: the
// selectors (and the list's scroll bar in that window) go in TearDown, the window after it.
class LibrarySelectorPopup : public LibraryTest {
 protected:
  palettetest::SelectorPopupWindow popup;
};

TEST_F(LibrarySelectorPopup, ThePreviewModeLaysOutFiveRowsOfOneWideColumn) {
  add_category("Test Brushes", "Many", false);
  for (int i = 0; i < 12; ++i) add_variant("Test Brushes", "Many", "V" + std::to_string(10 + i), false);
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  ASSERT_TRUE(select_brush_category(PStr("Many").bytes, PStr("V17").bytes));
  CVariantSelector* variants = get_variant_selector();
  ASSERT_EQ(variants->cell_count, 12);
  EXPECT_EQ(variants->selected_index, 7);
  // Before the list is open the mode is only stored.
  variants->display_mode = kDropDownListMode;
  variants->OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(variants->list, nullptr);
  EXPECT_EQ(variants->SetMode(kPreviewDisplayMode), kPreviewDisplayMode);
  const TbxListRecord& list = *variants->list;
  EXPECT_EQ(list.dataBounds.bottom, 12);
  EXPECT_EQ(list.dataBounds.right, 1);
  EXPECT_EQ(list.cellSize.h, 175);
  EXPECT_EQ(list.cellSize.v, 29);
  EXPECT_EQ(variants->view.right - variants->view.left, 175);
  EXPECT_EQ(variants->view.bottom - variants->view.top, 145);
  const ShortRect port = popup.window->port.portRect;
  EXPECT_EQ(port.right - port.left, variants->mode_button.right + 5);
  EXPECT_EQ(port.bottom - port.top, variants->view.bottom + 5);
  ShortPoint chosen{0, 0};
  ASSERT_TRUE(tbx_list_next_selected(&chosen, variants->list));
  EXPECT_EQ(chosen.v, 7);
  EXPECT_EQ(chosen.h, 0);
  EXPECT_LE(list.visible.top, 7);
  EXPECT_GT(list.visible.bottom, 7);
  EXPECT_EQ(variants->SetMode(0), kPreviewDisplayMode);
}

TEST_F(LibrarySelectorPopup, EachDisplayModeLaysOutItsCellsAndAnEmptyListKeepsItsMode) {
  add_category("Test Brushes", "Many", false);
  for (int i = 0; i < 12; ++i) add_variant("Test Brushes", "Many", "V" + std::to_string(10 + i), false);
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, false, true));
  ASSERT_TRUE(select_brush_category(PStr("Many").bytes, PStr("V12").bytes));
  CVariantSelector* variants = get_variant_selector();
  ASSERT_EQ(variants->cell_count, 12);
  variants->display_mode = kDropDownListMode;
  variants->OpenPopup(ShortPoint{100, 200}, ShortPoint{120, 236});
  ASSERT_NE(variants->list, nullptr);
  struct Layout {
    int16_t mode;
    int16_t cell_height, cell_width, rows, columns, view_height, view_width;
  };
  // The list shows its 12 rows of 175 x 21 (no taller than its cells, within its 26 visible
  // rows), the grid 4 rows of five 35 x 35 cells (at least its visible rows), the previews 5 rows
  // of one 175 x 29 column.
  for (const Layout& l : {Layout{kDropDownGridMode, 35, 35, 4, 5, 140, 175},
                          Layout{kPreviewDisplayMode, 29, 175, 12, 1, 145, 175},
                          Layout{kDropDownListMode, 21, 175, 12, 1, 12 * 21, 175},
                          Layout{kPreviewDisplayMode, 29, 175, 12, 1, 145, 175}}) {
    SCOPED_TRACE(l.mode);
    EXPECT_EQ(variants->SetMode(l.mode), l.mode);
    EXPECT_EQ(variants->display_mode, l.mode);
    const TbxListRecord& list = *variants->list;
    EXPECT_EQ(list.cellSize.v, l.cell_height);
    EXPECT_EQ(list.cellSize.h, l.cell_width);
    EXPECT_EQ(list.dataBounds.bottom, l.rows);
    EXPECT_EQ(list.dataBounds.right, l.columns);
    EXPECT_EQ(variants->view.bottom - variants->view.top, l.view_height);
    EXPECT_EQ(variants->view.right - variants->view.left, l.view_width);
    // The pop-up holds the view, the scroll bar and the mode button.
    const ShortRect port = popup.window->port.portRect;
    EXPECT_EQ(port.right - port.left, variants->mode_button.right + 5);
    EXPECT_EQ(port.bottom - port.top, variants->view.bottom + 5);
    ShortPoint chosen{0, 0};
    ASSERT_TRUE(tbx_list_next_selected(&chosen, variants->list));
    EXPECT_EQ(chosen.v * l.columns + chosen.h, 2);
  }
  // The pop-up menu's first items are these modes: the mode menu offers the list, the grid and
  // the previews, in that order.
  ASSERT_NE(variants->popup_menu, nullptr);
  EXPECT_EQ(variants->menu_offset, 0);
  ASSERT_GE(tbx_count_menu_items(variants->popup_menu), kPreviewDisplayMode);
  for (int16_t item : {kDropDownListMode, kDropDownGridMode, kPreviewDisplayMode}) {
    EXPECT_EQ(variants->SetMode(static_cast<int16_t>(item - variants->menu_offset)), item);
    unsigned char text[256] = {};
    tbx_get_menu_item_text(variants->popup_menu, item, text);
    EXPECT_FALSE(text_of(text).empty());
  }
  unsigned char last[256] = {};
  tbx_get_menu_item_text(variants->popup_menu, kPreviewDisplayMode, last);
  EXPECT_EQ(text_of(last), "Stroke Previews");
  // Without cells the preview mode is refused and the list mode stays.
  EXPECT_EQ(variants->SetMode(kDropDownListMode), kDropDownListMode);
  variants->DeleteCells();
  variants->cell_count = 0;
  EXPECT_EQ(variants->SetMode(kPreviewDisplayMode), kDropDownListMode);
  EXPECT_EQ(variants->display_mode, kDropDownListMode);
}

TEST_F(LibrarySelectors, SelectorsOfOtherKeysAreKeptApartFromTheLiveOnes) {
  use_test_library();
  const size_t live = live_variant_selectors().size();
  CVariantSelector* other = variant_selector_for_key(make_brush_category_key("Test Brushes", "Pens"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(variant_selector_for_key(make_brush_category_key("Test Brushes", "Pens")), other);
  EXPECT_EQ(live_variant_selectors().size(), live);
  EXPECT_EQ(names_of(*other), (std::vector<std::string>{"Ink Pen"}));
  CBrushCategorySelector* categories = category_selector_for_library("Test Brushes");
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(category_selector_for_library("Test Brushes"), categories);
  EXPECT_EQ(categories->cell_count, 2);
  clear_variant_selectors_by_key();
  clear_category_selectors_by_library();
  EXPECT_TRUE(variant_selectors_by_key().empty());
  EXPECT_TRUE(category_selectors_by_library().empty());
}

}  // namespace
