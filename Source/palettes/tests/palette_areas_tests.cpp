// Owner-drawn areas read from palette records, the palettes kept by number, and the arrow that
// opens a palette's own menu, on the headless desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "commands/control_binding.h"
#include "commands/menu_item_refs.h"
#include "Framework/PaletteVisibilitySources.h"
#include "desktop.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/score_card_object.h"
#include "palettes/palette_menu_items.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_menu_arrow.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/slider_object.h"
#include "commands/slider_procedures.h"
#include <string>
#include "bound_control_spy.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_options.h"
#include "port_pixels.h"
#include "program_alerts.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "paint/brush_host.h"
#include "brushes/controls/wind_direction.h"
#include "palettes/small_pixmap.h"
#include "program_flipper.h"

namespace {

using palettetest::Header;
using palettetest::add_record;
using palettetest::put_name;

constexpr int16_t kListControl = 357;  // "Info XY": an area without a custom control
constexpr int16_t kLayersWindowId = 28;

struct AreaCalls {
  int clicks = 0;
  int draws = 0;
  ShortPoint where{};
};
AreaCalls& calls() {
  static AreaCalls c;
  return c;
}

int32_t record_click(quickdraw_rect_object*, const TbxEventRecord* event) {
  ++calls().clicks;
  calls().where = event->where;
  return 1;
}
int32_t record_draw(quickdraw_rect_object*) {
  ++calls().draws;
  return 1;
}

class PaletteAreas : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    calls() = AreaCalls{};
    register_area_procedures(kListControl, record_click, record_draw);
    add_record(records_, Header{1, kQuickdrawRectKind, 0x8000A00, {30, 0, 130, 200}, {}, "Info XY"}, 258,
               [](PaletteRecordWriter& w) {
                 w.Short(-1);
                 put_name(w, "", 64);
                 put_name(w, "Info XY", 64);
                 put_name(w, "Info XY", 64);
                 put_name(w, "Info XY", 64);
               });
    const std::vector<uint8_t> stream = palettetest::palette_stream(kLayersWindowId, "Layers", 200, 130, 1, records_);
    palette_ = read_palette_stream(stream.data(), stream.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{100, 100}));
    area_ = static_cast<quickdraw_rect_object*>(static_cast<palette_obj*>(palette_->objects.next));
  }
  void TearDown() override {
    set_numbered_palette(30, nullptr);
    dispose_palette(palette_);
    register_area_procedures(kListControl, nullptr, nullptr);
    clear_control_bindings();
  }
  TbxEventRecord press(int16_t v, int16_t h) const {
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.where = ShortPoint{v, h};
    return e;
  }
  plat::test::Desktop desktop_;
  std::vector<uint8_t> records_;
  PaletteRecord* palette_ = nullptr;
  quickdraw_rect_object* area_ = nullptr;
};

TEST_F(PaletteAreas, AnAreaFromARecordTakesItsProceduresAndBindingByName) {
  ASSERT_EQ(area_->kind, kQuickdrawRectKind);
  EXPECT_EQ(area_->click_control, kListControl);
  EXPECT_EQ(area_->draw_control, kListControl);
  EXPECT_EQ(find_bound_quickdraw_rect(kListControl), area_);
  EXPECT_EQ(area_->content_rect.top, 30);
  EXPECT_EQ(area_->content_rect.bottom, 130);
  EXPECT_EQ(area_->content_rect.right, 200);
  // Drawn once, in the window's pass, not into the offscreen the background comes from.
  calls().draws = 0;
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_EQ(calls().draws, 1);
  // The press reaches its procedure with the point local to the window.
  TbxEventRecord e = press(50, 40);
  palette_window_click(palette_->handlers, &e);
  EXPECT_EQ(calls().clicks, 1);
  EXPECT_EQ(calls().where.v, 50);
  EXPECT_EQ(calls().where.h, 40);
  // The record is written back as it was read.
  std::vector<uint8_t> tail(258);
  uint8_t* cursor = tail.data();
  area_->WriteRecord(cursor, true);
  EXPECT_EQ(cursor, tail.data() + 258);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), records_.begin() + 76));
}

TEST_F(PaletteAreas, ANumberedPaletteIsFoundByItsNumberAndTheCommandShowsAndHidesIt) {
  EXPECT_FALSE(palette_entry_exists(30));
  EXPECT_EQ(palette_at_index(30), nullptr);
  set_numbered_palette(30, palette_);
  EXPECT_TRUE(palette_entry_exists(30));
  EXPECT_EQ(palette_at_index(30), palette_);
  EXPECT_FALSE(palette_entry_exists(31));
  // A palette numbered like a bar's entry is found before the bar.
  set_numbered_palette(1, palette_);
  EXPECT_EQ(palette_at_index(1), palette_);
  set_numbered_palette(1, nullptr);
  ASSERT_TRUE(palette_->window->visible);
  toggle_palette(30);
  EXPECT_FALSE(palette_->window->visible);
  toggle_palette(30);
  EXPECT_TRUE(palette_->window->visible);
}

// The Colors palette is page 1 of the palette list's window: the Window menu's command shows and
// hides that window, and the menu's show/hide text follows.
TEST(ColorsPalette, TheWindowMenusCommandShowsAndHidesTheColorsPalette) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  release_palette_bars();  // made again from the program's own palettes
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  palette_setup();
  // The Colors palette is a score card of the store's page 1, in its own card window.
  PaletteRecord* colours = colour_palette_window();
  ASSERT_NE(colours, nullptr);
  ASSERT_NE(colours, palette_list_palette());
  EXPECT_FALSE(palette_list_palette()->window->visible);  // the store is never seen
  auto& visibility = PaletteVisibilitySources::Instance();
  ASSERT_TRUE(colours->window->visible);
  std::wstring text;
  EXPECT_EQ(palette_menu_state(kFirstPaletteMenuCondition, text), 1);
  toggle_palette(kColorsPaletteNumber);
  EXPECT_FALSE(colours->window->visible && !score_card_at(kColorsPaletteNumber)->Hidden());
  EXPECT_FALSE(visibility.IsVisible(Vantyr::Brisal::Framework::kColorPalette));
  EXPECT_EQ(palette_menu_state(kFirstPaletteMenuCondition, text), 0);
  toggle_palette(kColorsPaletteNumber);
  EXPECT_TRUE(colours->window->visible);
  EXPECT_FALSE(score_card_at(kColorsPaletteNumber)->Hidden());
  EXPECT_TRUE(visibility.IsVisible(Vantyr::Brisal::Framework::kColorPalette));
  EXPECT_EQ(palette_menu_state(kFirstPaletteMenuCondition, text), 1);
  release_palette_bars();
  EXPECT_EQ(score_card_at(kColorsPaletteNumber), nullptr);
  clear_control_bindings();
}

// Shown, the Gradients palette shows the current angle in degrees, and the ring beside the
// angle's text has its knob at that angle (up for a quarter turn).
TEST(GradientsPalette, ShownItShowsTheAngleAndTheRingsKnobStandsAtIt) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  release_palette_bars();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_gradient_angle_dial();
  palette_setup();
  reset_gradient_state();
  gradient_state().angle = 411776 / 4;
  score_card_object* card = score_card_at(kGradientsPaletteNumber);
  ASSERT_NE(card, nullptr);
  masked_24_bit_object* ring = nullptr;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next)
    if (auto* picture = dynamic_cast<masked_24_bit_object*>(static_cast<palette_obj*>(n));
        picture && picture->action_name[0] == 15 && std::memcmp(picture->action_name + 1, "Grad Angle Ring", 15) == 0)
      ring = picture;
  ASSERT_NE(ring, nullptr);
  testkit::BoundControlSpy angle(kGradAngleControl);
  const bool was_shown = !card->Hidden() && card->palette->window->visible;
  toggle_palette(kGradientsPaletteNumber);
  if (was_shown) toggle_palette(kGradientsPaletteNumber);
  ASSERT_FALSE(angle.long_values.empty());
  EXPECT_NEAR(angle.long_values.back(), 90 << 16, 4);
  const int16_t middle = static_cast<int16_t>((ring->bounds.top + ring->bounds.bottom) / 2);
  EXPECT_LT(ring->aux_rect.bottom, middle);
  EXPECT_NEAR((ring->aux_rect.left + ring->aux_rect.right) / 2, (ring->bounds.left + ring->bounds.right) / 2, 1);
  release_palette_bars();
  clear_control_bindings();
  reset_gradient_state();
}

// The Water panel offers the wind's direction: a round dial that draws an arrow towards the
// wind, and beside it the direction in whole degrees.
TEST(WaterPanel, ItsDialPointsWithTheWindAndTheDegreesShowBesideIt) {
  constexpr int16_t kWaterPage = 21;
  plat::test::Desktop desktop;
  // The dial's picture is read as the program reads it, in this machine's byte order.
  testkit::install_program_flipper();
  clear_control_bindings();
  release_palette_bars();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_wind_direction_procedures();
  palette_setup();
  const BrushVariantRecord saved = current_brush_variant;
  current_brush_variant.diffuse_direction = 1.5707964f;  // up
  score_card_object* card = score_card_at(kWaterPage);
  ASSERT_NE(card, nullptr);
  masked_24_bit_object* dial = nullptr;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next)
    if (auto* picture = dynamic_cast<masked_24_bit_object*>(static_cast<palette_obj*>(n));
        picture && picture->action_name[0] == 14 && std::memcmp(picture->action_name + 1, "Wind Direction", 14) == 0)
      dial = picture;
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->has_draw_action, 1);
  ASSERT_TRUE(dial->PictureReady());
  ASSERT_TRUE(draw_wind_direction_control(dial));
  const int32_t w = small_pixmap_columns(dial->picture), h = small_pixmap_rows(dial->picture);
  const uint32_t* pixels = small_pixmap_pixels(dial->picture);
  // The arrow runs from the centre to the rim above it; beside it the face stays grey, and the
  // corners lie outside the dial.
  EXPECT_EQ(pixels[(h / 4) * w + w / 2] & 0xFFFFFF, 0u);
  EXPECT_NE(pixels[(h / 2) * w + w - 6] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[0] >> 24, 0xFFu);
  update_wind_direction_text(false);
  bool degrees_shown = false;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next)
    if (auto* text = dynamic_cast<text_object*>(static_cast<palette_obj*>(n)))
      degrees_shown = degrees_shown || (text->control_name[0] >= 2 && text->control_name[1] == '9' &&
                                        text->control_name[2] == '0');
  EXPECT_TRUE(degrees_shown);
  current_brush_variant = saved;
  release_palette_bars();
  clear_control_bindings();
}

// The composition grids' counts (the golden grid's levels, the layout grid's columns and rows)
// show as plain numbers in their palettes and bars, not as pixels.
TEST(CompositionGridPalettes, CountsShowAsPlainNumbers) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  release_palette_bars();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  palette_setup();
  auto text_of = [](const slider_object* slider) {
    unsigned char text[256] = {};
    if (SliderTextProc proc = value_text_proc(slider->value_format)) proc(15 << 16, text, 1);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  };
  int counts = 0;
  for (PaletteRecord* window : palette_list()) {
    std::vector<const TQueue*> lists{&window->objects};
    for (const PalettePageRecord* page : window->pages) lists.push_back(&page->objects);
    for (score_card_object* card : palette_cards(window)) lists.push_back(&card->members);
    for (const TQueue* list : lists)
      for (const TQueue* n = list->next; n != list; n = n->next) {
        const auto* slider = dynamic_cast<const slider_object*>(static_cast<const palette_obj*>(n));
        if (!slider) continue;
        const std::string bind(reinterpret_cast<const char*>(slider->bind_name + 1), slider->bind_name[0]);
        if (bind != "Golden Levels" && bind != "Layout Grid Vertical" && bind != "Layout Grid Horizontal") continue;
        ++counts;
        EXPECT_EQ(text_of(slider), "15") << bind;
      }
  }
  EXPECT_GE(counts, 3);
  release_palette_bars();
  clear_control_bindings();
}

int32_t choose_nothing(TbxMenuHandle, int16_t, int16_t, int16_t) { return 0; }

TEST_F(PaletteAreas, APaletteWithAMenuShowsTheArrowThatPopsItUp) {
  // Before the palette menus are built there is no arrow, and presses go to the objects.
  EXPECT_TRUE(tbx_empty_rect(palette_menu_arrow_rect(palette_)));
  TbxMenuHandle menu = tbx_create_menu(4711, reinterpret_cast<const unsigned char*>("\x06" "Layers"));
  tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x09" "New Layer"));
  set_menu_item_ref_menu("MenuPalettes|Layers", menu);
  const ShortRect arrow = palette_menu_arrow_rect(palette_);
  ASSERT_FALSE(tbx_empty_rect(arrow));
  EXPECT_EQ(arrow.right, palette_content_rect(palette_).right - kPaletteMenuArrowInset);
  EXPECT_EQ(arrow.top, palette_content_rect(palette_).top + kPaletteMenuArrowInset);
  redraw_palette_rect(palette_, nullptr, 0);
  const int middle = (arrow.left + arrow.right) / 2;
  EXPECT_EQ(testkit::port_pixel(desktop_, palette_->window, middle, arrow.top), 0x000000u);
  EXPECT_NE(testkit::port_pixel(desktop_, palette_->window, arrow.left - 3, arrow.top), 0x000000u);
  // A press on the arrow pops the menu up instead of reaching the objects.
  PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = choose_nothing;
  EXPECT_FALSE(click_palette_menu_arrow(palette_, ShortPoint{static_cast<int16_t>(arrow.bottom + 10), arrow.left}));
  EXPECT_TRUE(click_palette_menu_arrow(palette_, ShortPoint{arrow.top, static_cast<int16_t>(middle)}));
  calls().clicks = 0;
  TbxEventRecord e = press(arrow.top, static_cast<int16_t>(middle));
  palette_window_click(palette_->handlers, &e);
  EXPECT_EQ(calls().clicks, 0);
  popup_menu_tracker() = saved;
  set_menu_item_ref_menu("MenuPalettes|Layers", nullptr);
  tbx_free_menu(menu);
}

}  // namespace
