#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "desktop.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/hidden_palettes.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_startup.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/score_card_object.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::Header;

constexpr int16_t kOwnerDrawnKind = 20;

// An owner-drawn area of the size at the origin; the flags add to the usual ones.
std::vector<uint8_t> area_record(int16_t id, int16_t width, int16_t height, uint32_t flags = 0) {
  std::vector<uint8_t> out;
  Header h;
  h.id = id;
  h.kind = kOwnerDrawnKind;
  h.flags |= flags;
  h.bounds = ShortRect{0, 0, height, width};
  palettetest::add_record(out, h, static_cast<size_t>(palette_object_tail_size(kOwnerDrawnKind, h.flags)),
                          [](PaletteRecordWriter&) {});
  return out;
}

// A big-endian field of a stream written in place (the writer's skips clear what they pass).
void put16(std::vector<uint8_t>& out, size_t at, int16_t value) {
  out[at] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
  out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// The stream of a palette of one page (id 4) holding the records; the header names page 4 current.
std::vector<uint8_t> paged_stream(int16_t id, int16_t count, const std::vector<uint8_t>& records) {
  std::vector<uint8_t> out = palettetest::palette_stream(id, "Paged", 200, 40, 0, {});
  put16(out, 44, 1);  // one page
  put16(out, 56, 4);  // the current page
  std::vector<uint8_t> page(kPalettePageRecordBytes, 0);
  put16(page, 8, 4);
  put16(page, 32, count);
  put16(page, 104, 300);
  put16(page, 108, 30);
  out.insert(out.end(), page.begin(), page.end());
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

// A resource file of the test's own, made the program's file unless told otherwise; the palettes
// read from it go at the end.
class PaletteStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    init_palette_list();
    file_ = tbxtest::open_new_resource_file(tbxtest::test_folder("palette_startup"), "Palettes.rsr", 3);
    ASSERT_GT(file_, 0);
    kept_program_file_ = startup_globals().applicationResourceFile;
    startup_globals().applicationResourceFile = file_;
  }
  void TearDown() override {
    release_prepared_palettes();
    for (PaletteRecord* palette : std::vector<PaletteRecord*>(palette_list())) dispose_palette(palette);
    init_palette_list();
    startup_globals().applicationResourceFile = kept_program_file_;
    tbx_close_resource_file(file_);
  }
  // A palette that keeps a resource of its own (the index's resource, shown in the window of the
  // id) shows as the card of its group, under the card header every palette has, and the command
  // that opens it finds that card instead of opening a bare window of its own.
  void expect_own_resource_palette_is_a_card(int16_t index, int16_t window_id, const char* name, int16_t menu_id) {
    add(index, palettetest::palette_stream(window_id, name, 191, 151, 1, area_record(1, 186, 151)));
    const std::vector<score_card_object*> kept_cards = score_card_list();
    score_card_list().clear();
    ASSERT_TRUE(prepare_palette_windows(file_));
    PaletteLayoutRecord layout;
    PaletteLayoutEntry entry;
    entry.id = 8;
    entry.card_window = 1;
    entry.visible = 1;
    entry.cards = {{index, 1, 1, menu_id, 0}};
    layout.entries.push_back(entry);
    set_current_palette_layout_record(&layout);
    group_built_in_palettes();
    forget_palette_layout_record();
    score_card_object* card = score_card_at(index);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->source_window_id, window_id);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(card->control_name + 1), card->control_name[0]), name);
    EXPECT_TRUE(card->palette->window->visible);
    EXPECT_TRUE(open_hidden_palette(index, index));
    EXPECT_FALSE(palette_entry_exists(index));
    EXPECT_EQ(palette_at_index(index), card->palette);
    release_built_in_cards();
    score_card_list() = kept_cards;
  }

  void add(int16_t resource_id, const std::vector<uint8_t>& stream) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(file_);
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(stream.size()));
    std::memcpy(*h, stream.data(), stream.size());
    tbx_add_resource_to_file(h, kPaletteResourceType, resource_id, tbxtest::PStr(""));
    tbx_select_resource_file(saved);
  }
  static PaletteRecord* table_at(size_t id) {
    const std::vector<PaletteRecord*>& table = palette_window_table();
    return id < table.size() ? table[id] : nullptr;
  }

  plat::test::Desktop desktop_;
  // Opened before the test's file, so that the alerts are found from it.
  testkit::ProgramAlerts alerts_;
  int16_t file_ = -1;
  int16_t kept_program_file_ = -1;
};

TEST_F(PaletteStartup, EveryPaletteOfTheFileGoesToItsWindowIdHiddenInResourceOrder) {
  add(1, palettetest::palette_stream(1, "One", 120, 60, 0, {}));
  add(5, palettetest::palette_stream(5, "Five", 80, 50, 0, {}));
  add(2, palettetest::palette_stream(2, "Two", 90, 40, 0, {}));
  const int16_t selected = tbx_selected_resource_file();
  ASSERT_TRUE(prepare_palette_windows(file_));
  EXPECT_EQ(tbx_selected_resource_file(), selected);
  EXPECT_TRUE(tbx_resource_loading());
  for (size_t empty : {size_t{0}, size_t{3}, size_t{4}}) EXPECT_EQ(table_at(empty), nullptr) << empty;
  ASSERT_NE(table_at(5), nullptr);
  ASSERT_EQ(palette_list().size(), 3u);
  std::vector<int16_t> order;
  for (PaletteRecord* palette : palette_list()) {
    order.push_back(palette->id);
    ASSERT_NE(palette->window, nullptr);
    EXPECT_FALSE(palette->window->visible);
    EXPECT_EQ(palette->resource_file, file_);
  }
  // In the order of the file's index.
  std::vector<int16_t> indexed;
  tbx_select_resource_file(file_);
  for (int16_t i = 1; i <= 3; ++i) {
    int16_t id = 0;
    uint32_t type = 0;
    unsigned char name[256] = {};
    tbx_read_resource_info(tbx_find_resource_by_index_in_current_file(kPaletteResourceType, i), &id, &type, name);
    indexed.push_back(id);
  }
  tbx_select_resource_file(selected);
  EXPECT_EQ(order, indexed);
  EXPECT_EQ(table_at(5)->window->port.portRect.right - table_at(5)->window->port.portRect.left, 80);
  // The area that shows a palette takes the one read here, with its window, and no second copy.
  PaletteRecord* five = read_palette_resource(int16_t{5});
  EXPECT_EQ(five, table_at(5));
  ASSERT_TRUE(open_palette_window(five, ShortPoint{100, 100}));
  EXPECT_TRUE(five->window->visible);
  EXPECT_EQ(take_prepared_palette(5), nullptr);
  EXPECT_EQ(palette_list().size(), 3u);
}

TEST_F(PaletteStartup, AFileWithoutPalettesFailsAndAForeignOneIsRefused) {
  const int16_t selected = tbx_selected_resource_file();
  EXPECT_FALSE(prepare_palette_windows(file_));
  EXPECT_EQ(tbx_selected_resource_file(), selected);
  EXPECT_TRUE(palette_list().empty());

  add(7, palettetest::palette_stream(7, "Seven", 80, 50, 0, {}));
  alerts_.answer({1});
  startup_globals().applicationResourceFile = static_cast<int16_t>(file_ + 100);
  EXPECT_EQ(read_palette_resource(file_, 1), nullptr);
  EXPECT_EQ(alerts_.message_texts(), std::vector<std::string>{kForeignPaletteText});
  EXPECT_TRUE(palette_list().empty());
  EXPECT_EQ(table_at(7), nullptr);
}

TEST_F(PaletteStartup, ARefusedObjectKindAbandonsOnlyItsPalette) {
  std::vector<uint8_t> refused;
  Header h;
  h.kind = 28;  // a score card cannot be stored in a palette resource
  palettetest::add_record(refused, h, 0, [](PaletteRecordWriter&) {});
  add(6, palettetest::palette_stream(6, "Bad", 80, 50, 1, refused));
  add(8, palettetest::palette_stream(8, "Good", 80, 50, 0, {}));
  alerts_.answer({1});
  ASSERT_TRUE(prepare_palette_windows(file_));
  EXPECT_EQ(alerts_.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(table_at(6), nullptr);
  ASSERT_NE(table_at(8), nullptr);
  EXPECT_EQ(palette_list().size(), 1u);
}

TEST_F(PaletteStartup, APageThatIsThereIsShownAtItsSizeAndAMissingOneFallsBackToThePalette) {
  add(9, paged_stream(9, 1, area_record(1, 20, 10)));
  std::vector<uint8_t> missing = palettetest::palette_stream(10, "Lost page", 150, 70, 0, {});
  put16(missing, 56, 3);  // names a page the palette does not have
  add(10, missing);
  ASSERT_TRUE(prepare_palette_windows(file_));
  PaletteRecord* paged = table_at(9);
  ASSERT_NE(paged, nullptr);
  ASSERT_NE(paged->page_record, nullptr);
  EXPECT_EQ(paged->current_page, 4);
  EXPECT_EQ(paged->window->port.portRect.right - paged->window->port.portRect.left, 300);
  EXPECT_EQ(paged->window->port.portRect.bottom - paged->window->port.portRect.top, 30);
  PaletteRecord* lost = table_at(10);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->current_page, 0);
  EXPECT_EQ(lost->page_record, nullptr);
  EXPECT_EQ(lost->window->port.portRect.right - lost->window->port.portRect.left, 150);
}

TEST_F(PaletteStartup, ThePropertyBarSetsItsObjectsInARowCentredInItsHeight) {
  std::vector<uint8_t> records = area_record(1, 30, 20);
  const std::vector<uint8_t> touching = area_record(2, 40, 12, kPaletteObjNoGapAfter);
  const std::vector<uint8_t> tall = area_record(3, 50, 40);
  records.insert(records.end(), touching.begin(), touching.end());
  records.insert(records.end(), tall.begin(), tall.end());
  add(3, paged_stream(3, 3, records));
  ASSERT_TRUE(prepare_palette_windows(file_));
  PaletteRecord* bar = table_at(3);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->pages.size(), 1u);
  const PalettePageRecord* page = bar->pages[0];
  EXPECT_EQ(page->width, kPropertyBarPageWidth);
  EXPECT_EQ(page->zoomed_width, kPropertyBarPageWidth);
  EXPECT_EQ(page->height, kPropertyBarPageHeight);
  EXPECT_EQ(page->zoomed_height, kPropertyBarPageHeight);
  std::vector<std::pair<int16_t, int16_t>> places;
  for (const TQueue* n = page->objects.next; n != &page->objects; n = n->next) {
    const auto* object = static_cast<const palette_obj*>(n);
    places.emplace_back(object->draw_rect.left, object->draw_rect.top);
  }
  // 6, then 6 + 30 + 6; the second touches the third.
  EXPECT_EQ(places, (std::vector<std::pair<int16_t, int16_t>>{{6, 8}, {42, 12}, {82, 0}}));
}

}  // namespace

// The Tracker's list keeps a resource of its own too (resource 37, window 228).
TEST_F(PaletteStartup, TheTrackerIsACardOfItsGroupAndOpensNoWindowOfItsOwn) {
  expect_own_resource_palette_is_a_card(37, 228, "Tracker", 228);
}

// So does the Auto-Painting palette (resource 42, window 242), which the default arrangement
// groups with the Underpainting and Restoration cards.
TEST_F(PaletteStartup, TheAutoPaintingPaletteIsACardOfItsGroupAndOpensNoWindowOfItsOwn) {
  expect_own_resource_palette_is_a_card(42, 242, "Auto-Painting", -1);
}

// A palette that an area keeps a resource of its own for (here the Layers palette, resource 30,
// window 28) shows as a card like the store's pages: its objects become its card's members, the
// area finds its palette there instead of opening a window of its own, and the card gives them
// back at the end.
TEST_F(PaletteStartup, APaletteOfItsOwnResourceBecomesACardAndGetsItsObjectsBack) {
  std::vector<uint8_t> records = area_record(1, 240, 20);
  const std::vector<uint8_t> second = area_record(2, 245, 60);
  records.insert(records.end(), second.begin(), second.end());
  add(30, palettetest::palette_stream(28, "Layers", 250, 130, 2, records));
  const std::vector<score_card_object*> kept_cards = score_card_list();
  score_card_list().clear();
  ASSERT_TRUE(prepare_palette_windows(file_));
  PaletteLayoutRecord layout;
  PaletteLayoutEntry entry;
  entry.id = 7;
  entry.card_window = 1;
  entry.visible = 1;
  entry.cards = {{30, 1, 1, 28, 0}};
  layout.entries.push_back(entry);
  set_current_palette_layout_record(&layout);
  group_built_in_palettes();
  forget_palette_layout_record();
  score_card_object* card = score_card_at(30);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->source_window_id, 28);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(card->control_name + 1), card->control_name[0]), "Layers");
  int members = 0;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next) {
    ++members;
    EXPECT_EQ(static_cast<palette_obj*>(n)->palette, card->palette);
  }
  EXPECT_EQ(members, 2);
  EXPECT_EQ(card->content_width, 245);  // the widest object decides the card's width
  EXPECT_TRUE(card->palette->window->visible);
  PaletteRecord* own = table_at(28);
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->window->visible);
  EXPECT_EQ(own->objects.next, &own->objects);
  // The area's palette is the card's window; its own record stays where start-up left it.
  EXPECT_TRUE(open_hidden_palette(30, 30));
  EXPECT_FALSE(palette_entry_exists(30));
  EXPECT_EQ(palette_at_index(30), card->palette);
  EXPECT_EQ(prepared_palette(30), own);
  release_built_in_cards();
  ASSERT_EQ(own->pages.size(), 1u);
  int back = 0;
  for (TQueue* n = own->pages[0]->objects.next; n != &own->pages[0]->objects; n = n->next) {
    ++back;
    EXPECT_EQ(static_cast<palette_obj*>(n)->palette, own);
  }
  EXPECT_EQ(back, 2);
  score_card_list() = kept_cards;
}
