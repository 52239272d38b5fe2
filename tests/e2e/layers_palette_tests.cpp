// The Layers palette in the running program, used with the mouse: it opens at start-up with the
// list of the document's layers; a click on a row's eye hides the layer, a click on its name makes
// it current, a drag moves it to the top of the stack, a drag of the opacity slider changes its
// opacity and the method pop-up its composite method. The canvas then matches the layers combined
// by hand in the palette's order, and undo and redo walk the palette's steps back and forth. A
// double click on a name renames the layer through the Layer Attributes dialog.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "app/dialogs/legacy_popup.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_list_walk.h"
#include "composite_methods.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_palette_window.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_resizing.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "PicDB/picture_database.h"
#include "layer_canvas.h"
#include "png_image.h"
#include "port_pixels.h"
#include "view_events.h"
#include "color/current_colours.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "program_run.h"
#include "rip.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::command;
using e2e::paint;
using plat::test::ms;

constexpr int16_t kW = 120, kH = 90;

class LayersPaletteRun : public ProgramRun {
 protected:
  // Runs the program with the ticker's steps from a fresh start of its window classes.
  void run_program() {
    run_afresh();
  }
  // The last step: the documents closed without asking, the ticker stopped and the program told
  // to quit.
  static void finish(HWND main, canvas* c) {
    if (c) close_all_documents(false);
    Ticker::stop();
    SendMessageA(main, WM_CLOSE, 0, 0);
  }
};

std::vector<uint32_t> composite(canvas* c) { return e2e::composite(c, kW, kH); }

// The canvas, then each layer bottom up with its own method and opacity, through the engine.
std::vector<uint32_t> by_hand(canvas* c, const std::vector<layer*>& bottom_up) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, &out[static_cast<size_t>(y) * kW]);
  for (layer* l : bottom_up) {
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> src(kW);
      l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(-l->origin_h), kW, src.data());
      IRIP::float_combine_setup(l->attributes.opacity, false, l->composite_method, true, false, false, false, false);
      IRIP::SetCombineCoordinates(0, y);
      IRIP::GetFloatCombineProc()(&out[static_cast<size_t>(y) * kW], src.data(), kW);
    }
  }
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

// Up under the menu bar, with room below it to grow.
void lift_under_menu_bar(PaletteRecord* palette) {
  ShortRect frame{};
  tbx_window_screen_rect(palette->window, kTbxStructureRect, &frame);
  tbx_move_window_frame(palette->window, frame.left, 40);
}

// A point of the palette's size box on the screen, where a drag takes it.
POINT size_box_grip(PaletteRecord* palette) {
  tbx_set_current_port(&palette->window->port);
  const ShortRect box = palette_size_box_rect(palette);
  ShortPoint corner{static_cast<int16_t>(box.top + 6), static_cast<int16_t>(box.left + 6)};
  tbx_port_to_screen_point(&corner);
  return POINT{corner.h, corner.v};
}

template <typename T>
T* first_object_of_kind(PaletteRecord*, int16_t kind) {
  // The palette shows as a card: its objects are the card's.
  TQueue* objects = palette_number_objects(kLayersPaletteNumber);
  if (!objects) return nullptr;
  for (TQueue* n = objects->next; n != objects; n = n->next)
    if (static_cast<palette_obj*>(n)->kind == kind) return static_cast<T*>(static_cast<palette_obj*>(n));
  return nullptr;
}

TEST_F(LayersPaletteRun, RowsAndControlsOfThePaletteChangeTheLayersWithUndo) {
  int tick = 0;
  canvas* c = nullptr;
  std::vector<layer*> l;
  bool palette_shown = false, list_found = false;
  bool hidden = false, current = false, moved_to_top = false, controls_enabled = false, renamed = false;
  uint16_t opacity_after = 0;
  int16_t method_after = -1;
  std::vector<uint32_t> after_hide, final_state, final_by_hand, after_undo, after_redo;
  ShortRect list{}, content{};
  Ticker::start(150, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* palette = layers_palette();
    auto* area = palette ? static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList)) : nullptr;
    const int16_t row_height = CFloThumbList::Instance().RowHeight();
    // The point of a row's eye (h 8) or name (h 120), on the screen.
    auto row_point = [&](int32_t row, int16_t h) {
      return POINT{content.left + list.left + h, content.top + list.top + static_cast<int>(row) * row_height + row_height / 2};
    };
    switch (tick++) {
      case 0:
        return;
      case 1: {
        palette_shown = palette && palette->window && palette->window->visible;
        list_found = area && area->palette == palette;
        if (!palette_shown || !list_found) break;
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        list = area->content_rect;
        c = create_canvas(kH, kW, e2e::scratch_document("layers-palette"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        const ShortRect places[] = {{5, 5, 60, 70}, {20, 30, 80, 100}, {40, 10, 85, 110}};
        const uint32_t colours[] = {0x00D04020, 0x002080E0, 0x0040C040};
        for (int i = 0; i < 3; ++i) {
          command("MenuLayers|New_Layer");
          l.push_back(dynamic_cast<layer*>(c->current_layer));
          ASSERT_NE(l.back(), nullptr);
          paint(l.back(), places[i], colours[i], false);
        }
        // Rows from the top: the third layer, the second, the first, the canvas. The second's eye
        // hides it; the first becomes current by its name and is dragged above the top row.
        desktop->input().at(ms(10)).move_to(row_point(1, 8)).click();
        return;
      }
      case 2:
        desktop->input().at(ms(10)).move_to(row_point(2, 120)).click();
        return;
      case 3:
        current = c->current_layer == l[0];
        // Away from the last click's point: a press there would be a double click.
        desktop->input().at(ms(10)).move_to(row_point(2, 160)).press(plat::test::Button::Left)
            .drag_by({0, -2 * row_height}, 8, ms(16)).release(plat::test::Button::Left);
        return;
      case 4:
        return;  // the drag's end
      case 5: {
        hidden = l[1]->flags & kItemHidden;
        moved_to_top = cruiser::from_link(c->children.prev) == l[0];
        after_hide = composite(c);
        // The first layer's opacity by the slider's thumb, dragged to the left.
        auto* slider = first_object_of_kind<slider_object>(palette, kSliderKind);
        auto* method = first_object_of_kind<popup_object>(palette, kPopupKind);
        controls_enabled = slider && !slider->disabled && method && !method->disabled;
        if (!slider || !slider->slider) break;
        const ShortRect& thumb = slider->slider->thumb_rect;
        const POINT from{content.left + (thumb.left + thumb.right) / 2, content.top + (thumb.top + thumb.bottom) / 2};
        desktop->input().at(ms(10)).move_to(from).press(plat::test::Button::Left).drag_by({-50, 0}, 10, ms(16))
            .release(plat::test::Button::Left);
        return;
      }
      case 6:
        return;  // the drag's end
      case 7: {
        opacity_after = l[0]->attributes.opacity;
        // The method pop-up takes Multiply as a choice from its menu would.
        auto* method = first_object_of_kind<popup_object>(palette, kPopupKind);
        if (!method) break;
        method->SetShortValue(kCompositeMultiply, false);
        perform_menu_command_by_text(method->command_name, method, 0, 0);
        method_after = l[0]->composite_method;
        final_state = composite(c);
        final_by_hand = by_hand(c, {l[2], l[0]});
        for (int i = 0; i < 2; ++i) command("MenuEdit|Undo");
        after_undo = composite(c);
        for (int i = 0; i < 2; ++i) command("MenuEdit|Redo");
        after_redo = composite(c);
        // A double click on the top row's name opens the Layer Attributes dialog, where the user
        // types a new name.
        tbxtest_push_text_answer(1, "Sky");
        desktop->input().at(ms(10)).move_to(row_point(0, 120)).click().click();
        return;
      }
      case 8:
        renamed = l[0]->name == "Sky";
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  ASSERT_TRUE(palette_shown);
  ASSERT_TRUE(list_found);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(current);
  EXPECT_TRUE(moved_to_top);
  EXPECT_TRUE(controls_enabled);
  EXPECT_LT(opacity_after, 0xC000);
  EXPECT_GT(opacity_after, 0x1000);
  EXPECT_EQ(method_after, kCompositeMultiply);
  EXPECT_EQ(final_state, final_by_hand);
  EXPECT_EQ(after_undo, after_hide);
  EXPECT_EQ(after_redo, final_state);
  EXPECT_TRUE(renamed);
}

// The 8-bit RGB of a composite, rows top down.
std::vector<uint8_t> rgb_of(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out;
  out.reserve(pixels.size() * 3);
  for (uint32_t v : pixels) {
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// Every step through the palette with the mouse: three painted layers, the bottom one dragged to
// the top, its opacity slider dragged, its method and the next one's chosen from the pop-up, two
// rows selected (Shift-click) and grouped. Every step undone and redone gives the canvas back,
// which matches the stored picture. Set BRISAL_UPDATE_GOLDENS=1 to write the picture anew.
TEST_F(LayersPaletteRun, EveryStepWithTheMouseUndoneAndRedoneEndsInTheStoredCanvas) {
  int tick = 0;
  canvas* c = nullptr;
  std::vector<layer*> l;
  bool palette_shown = false, moved = false, grouped = false;
  uint16_t opacity_after = 0;
  int undo_steps = 0;
  std::vector<uint32_t> start, final_state, final_by_hand, after_undo, after_redo;
  ShortRect list{}, content{};
  Ticker::start(150, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* palette = layers_palette();
    auto* area = palette ? static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList)) : nullptr;
    const int16_t row_height = CFloThumbList::Instance().RowHeight();
    auto row_point = [&](int32_t row, int16_t h) {
      return POINT{content.left + list.left + h, content.top + list.top + static_cast<int>(row) * row_height + row_height / 2};
    };
    auto choose_method = [&](int16_t method) {
      auto* popup = first_object_of_kind<popup_object>(palette, kPopupKind);
      if (!popup) return;
      popup->SetShortValue(method, false);
      perform_menu_command_by_text(popup->command_name, popup, 0, 0);
      ++undo_steps;
    };
    switch (tick++) {
      case 0:
        return;
      case 1: {
        palette_shown = palette && palette->window && palette->window->visible && area && area->palette == palette;
        if (!palette_shown) break;
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        list = area->content_rect;
        c = create_canvas(kH, kW, e2e::scratch_document("layers-palette-golden"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        start = composite(c);
        const ShortRect places[] = {{5, 5, 60, 70}, {20, 30, 80, 100}, {40, 10, 85, 110}};
        const uint32_t colours[] = {0x00D04020, 0x002080E0, 0x0040C040};
        for (int i = 0; i < 3; ++i) {
          command("MenuLayers|New_Layer");
          ++undo_steps;
          l.push_back(dynamic_cast<layer*>(c->current_layer));
          ASSERT_NE(l.back(), nullptr);
          paint(l.back(), places[i], colours[i], false);
        }
        // Rows from the top: the third layer, the second, the first, the canvas. The first
        // becomes current by its name.
        desktop->input().at(ms(10)).move_to(row_point(2, 120)).click();
        return;
      }
      case 2:
        // Away from the last click's point: a press there would be a double click.
        desktop->input().at(ms(10)).move_to(row_point(2, 160)).press(plat::test::Button::Left)
            .drag_by({0, -2 * row_height}, 8, ms(16)).release(plat::test::Button::Left);
        ++undo_steps;
        return;
      case 3:
        return;  // the drag's end
      case 4: {
        moved = cruiser::from_link(c->children.prev) == l[0];
        auto* slider = first_object_of_kind<slider_object>(palette, kSliderKind);
        if (!slider || !slider->slider) break;
        const ShortRect& thumb = slider->slider->thumb_rect;
        const POINT from{content.left + (thumb.left + thumb.right) / 2, content.top + (thumb.top + thumb.bottom) / 2};
        desktop->input().at(ms(10)).move_to(from).press(plat::test::Button::Left).drag_by({-40, 0}, 10, ms(16))
            .after(ms(100)).release(plat::test::Button::Left);
        ++undo_steps;
        return;
      }
      case 5:
        return;  // the drag's end
      case 6:
        opacity_after = l[0]->attributes.opacity;
        choose_method(kCompositeMultiply);
        // Rows now: the first layer, the third, the second, the canvas. The third becomes current.
        desktop->input().at(ms(10)).move_to(row_point(1, 120)).click();
        return;
      case 7:
        choose_method(kCompositeScreen);
        // The second joins the selection.
        desktop->input().at(ms(10)).key_down(VK_SHIFT).move_to(row_point(2, 120)).click().key_up(VK_SHIFT);
        return;
      case 8:
        command("MenuLayers|Group");
        ++undo_steps;
        grouped = c->current_layer && c->current_layer->kind == kind_group && l[1]->selected == 0;
        final_state = composite(c);
        final_by_hand = by_hand(c, {l[1], l[2], l[0]});
        for (int i = 0; i < undo_steps; ++i) command("MenuEdit|Undo");
        after_undo = composite(c);
        for (int i = 0; i < undo_steps; ++i) command("MenuEdit|Redo");
        after_redo = composite(c);
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  ASSERT_TRUE(palette_shown);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(grouped);
  EXPECT_LT(opacity_after, 0xE000);
  EXPECT_GT(opacity_after, 0x1000);
  ASSERT_EQ(final_state.size(), static_cast<size_t>(kW) * kH);
  EXPECT_EQ(final_state, final_by_hand);
  EXPECT_EQ(after_undo, start);
  EXPECT_EQ(after_redo, final_state);

  const std::string golden_path = (std::filesystem::path(BRISAL_TEST_DATA) / "layers_palette_golden.png").string();
  const std::vector<uint8_t> shown = rgb_of(final_state);
  if (std::getenv("BRISAL_UPDATE_GOLDENS")) { ASSERT_TRUE(plat::test::write_png(golden_path, plat::test::RgbImage{kW, kH, shown})); }
  plat::test::RgbImage golden;
  ASSERT_TRUE(plat::test::read_png(golden_path, golden)) << golden_path << " (BRISAL_UPDATE_GOLDENS=1 writes it)";
  ASSERT_EQ(golden.width, kW);
  ASSERT_EQ(golden.height, kH);
  EXPECT_EQ(plat::test::compare_rgb(shown, golden.rgb, 0).worst, 0);
}

// The pop-up bound to the control of the name.
popup_object* popup_bound_to(PaletteRecord*, const char* bind_name) {
  TQueue* objects = palette_number_objects(kLayersPaletteNumber);
  if (!objects) return nullptr;
  for (TQueue* n = objects->next; n != objects; n = n->next) {
    auto* o = static_cast<palette_obj*>(n);
    if (o->kind != kPopupKind) continue;
    auto* popup = static_cast<popup_object*>(o);
    if (std::string(reinterpret_cast<const char*>(popup->bind_name + 1), popup->bind_name[0]) == bind_name) return popup;
  }
  return nullptr;
}

// The depth method pop-up shows the current layer's depth method from its menu, and a choice from
// its menu gives the layer the new method as one undo step.
TEST_F(LayersPaletteRun, TheDepthPopupShowsAndSetsTheCurrentLayersDepthMethod) {
  bool found = false;
  std::string shown, chosen_text;
  int16_t menu = 0, after_choice = -1, after_undo = -1;
  Ticker::start(150, [&] {
    HWND main = main_window();
    PaletteRecord* palette = layers_palette();
    if (!main || !palette) return;
    popup_object* depth = popup_bound_to(palette, "Floater Composite Depth");
    found = depth != nullptr;
    if (depth) {
      canvas* c = create_canvas(kH, kW, e2e::scratch_document("layers-depth"), 0x00FFFFFF, false);
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
      command("MenuLayers|New_Layer");
      auto* l = dynamic_cast<layer*>(c->current_layer);
      ASSERT_NE(l, nullptr);
      l->depth_composite_method = 2;
      refresh_layer_controls(true);
      auto text = [&] {
        unsigned char t[256] = {};
        depth->GetText(t);
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
      };
      shown = text();
      menu = depth->popup.menu_id;
      PopupMenuTracker saved = popup_menu_tracker();
      popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t { return kDepthMethodMenu << 16 | 4; };
      TbxEventRecord click{};
      click.what = kTbxMouseDown;
      click.where = ShortPoint{static_cast<int16_t>(depth->popup.box_rect.top + 4), static_cast<int16_t>(depth->popup.box_rect.left + 20)};
      depth->Click(&click);
      popup_menu_tracker() = saved;
      chosen_text = text();
      after_choice = l->depth_composite_method;
      command("MenuEdit|Undo");
      after_undo = l->depth_composite_method;
      close_all_documents(false);
    }
    finish(main, nullptr);
  });
  run_program();
  ASSERT_TRUE(found);
  EXPECT_EQ(menu, kDepthMethodMenu);
  EXPECT_EQ(shown, "Subtract Depth");
  EXPECT_EQ(chosen_text, "Replace Depth");
  EXPECT_EQ(after_choice, 3);
  EXPECT_EQ(after_undo, 2);
}

// A stack longer than the list scrolls with the list's scroll bar: its range is the lines that do
// not fit, a click on its down arrow shows the list from its second line on, a click below the
// thumb moves a page, and a click on the list's top line then picks the layer on that line.
TEST_F(LayersPaletteRun, TheScrollBarScrollsALongList) {
  constexpr int kLayers = 9;
  int tick = 0;
  canvas* c = nullptr;
  int16_t maximum = -1, after_arrow = -1, after_page = -1;
  int32_t visible = 0;
  cruiser* picked = nullptr;
  cruiser* expected = nullptr;
  bool dimmed_before = false;
  ShortRect content{}, bar{};
  Ticker::start(150, [&] {
    HWND main = main_window();
    PaletteRecord* palette = layers_palette();
    if (!main || !palette) return;
    auto* scroll = first_object_of_kind<scroll_bar_object>(palette, kScrollBarKind);
    auto at = [&](int16_t v, int16_t h) { return POINT{content.left + h, content.top + v}; };
    switch (tick++) {
      case 0: {
        if (!scroll || !scroll->control) break;
        dimmed_before = scroll->control->contrlHilite == kTbxHiliteDimmed;
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        bar = scroll->control->contrlRect;
        c = create_canvas(kH, kW, e2e::scratch_document("layers-scroll"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        for (int i = 0; i < kLayers; ++i) command("MenuLayers|New_Layer");
        return;
      }
      case 1: {
        maximum = tbx_get_control_max(scroll->control);
        visible = CFloThumbList::Instance().Height() / CFloThumbList::Instance().RowHeight();
        desktop->input().at(ms(10)).move_to(at(static_cast<int16_t>(bar.bottom - 6), static_cast<int16_t>((bar.left + bar.right) / 2))).click();
        return;
      }
      case 2: {
        after_arrow = static_cast<int16_t>(CFloThumbList::Instance().FirstVisibleLine());
        desktop->input().at(ms(10)).move_to(at(static_cast<int16_t>(bar.bottom - 24), static_cast<int16_t>((bar.left + bar.right) / 2))).click();
        return;
      }
      case 3: {
        after_page = static_cast<int16_t>(CFloThumbList::Instance().FirstVisibleLine());
        expected = layer_list_item_at_row(after_page);
        auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
        if (!area) break;
        const ShortRect& list = area->content_rect;
        desktop->input().at(ms(10)).move_to(at(static_cast<int16_t>(list.top + 10), static_cast<int16_t>(list.left + 120))).click();
        return;
      }
      case 4:
        picked = c->current_layer;
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  EXPECT_TRUE(dimmed_before);
  ASSERT_GT(visible, 0);
  ASSERT_LT(visible, kLayers + 1);
  EXPECT_EQ(maximum, kLayers + 1 - visible);
  EXPECT_EQ(after_arrow, 1);
  // A page is the visible rows less one, at most half the bar's range, at least two rows.
  EXPECT_EQ(after_page, std::min<int32_t>(1 + layer_list_page_step(visible, maximum), maximum));
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(picked, expected);
}


// The palette's size box dragged down, in the window it shares with the Channels card: the list
// of layers and its scroll bar take the height gained, more rows show and the bar's range shrinks
// by as many.
TEST_F(LayersPaletteRun, TheSizeBoxMakesTheListTallerToShowMoreLayers) {
  constexpr int kLayers = 9;
  int tick = 0;
  canvas* c = nullptr;
  int16_t list_before = 0, list_after = 0, bar_before = 0, bar_after = 0, max_before = -1, max_after = -1;
  int32_t rows_before = 0, rows_after = 0;
  int16_t row = 0;
  Ticker::start(150, [&] {
    HWND main = main_window();
    PaletteRecord* palette = layers_palette();
    if (!main || !palette) return;
    auto* scroll = first_object_of_kind<scroll_bar_object>(palette, kScrollBarKind);
    auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
    if (!scroll || !scroll->control || !area) return;
    auto height = [](const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); };
    switch (tick++) {
      case 0:
        c = create_canvas(kH, kW, e2e::scratch_document("layers-grow"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        for (int i = 0; i < kLayers; ++i) command("MenuLayers|New_Layer");
        return;
      case 1:
        lift_under_menu_bar(palette);
        return;
      case 2: {
        row = CFloThumbList::Instance().RowHeight();
        ASSERT_GT(palette_window_room(palette).down_to_monitor_edge, 3 * row);
        list_before = height(area->content_rect);
        bar_before = height(scroll->control->contrlRect);
        max_before = tbx_get_control_max(scroll->control);
        rows_before = CFloThumbList::Instance().Height() / row;
        desktop->input().at(ms(10)).move_to(size_box_grip(palette)).press(plat::test::Button::Left)
            .drag_by(POINT{0, 3 * row}, 6, ms(10)).release(plat::test::Button::Left);
        return;
      }
      case 3:
        return;
      case 4:
        list_after = height(area->content_rect);
        bar_after = height(scroll->control->contrlRect);
        max_after = tbx_get_control_max(scroll->control);
        rows_after = CFloThumbList::Instance().Height() / row;
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  ASSERT_GT(row, 0);
  ASSERT_LT(rows_before, kLayers + 1);
  EXPECT_EQ(list_after, list_before + 3 * row);
  EXPECT_EQ(bar_after, bar_before + 3 * row);
  EXPECT_EQ(rows_after, rows_before + 3);
  EXPECT_EQ(max_after, max_before - 3);
}

// Dragged to the left, the palette stops where its pop-ups, opacity box and the list's scroll bar
// still show whole; it still takes the height.
TEST_F(LayersPaletteRun, TheSizeBoxDraggedLeftKeepsTheListsScrollBarInView) {
  int tick = 0;
  int16_t bar_right = 0, content_right = 0, width_before = 0, width_after = 0, height_before = 0, height_after = 0;
  Ticker::start(150, [&] {
    HWND main = main_window();
    PaletteRecord* palette = layers_palette();
    if (!main || !palette) return;
    auto* scroll = first_object_of_kind<scroll_bar_object>(palette, kScrollBarKind);
    if (!scroll || !scroll->control) return;
    switch (tick++) {
      case 0:
        lift_under_menu_bar(palette);
        return;
      case 1: {
        width_before = palette->width;
        height_before = palette->height;
        desktop->input().at(ms(10)).move_to(size_box_grip(palette)).press(plat::test::Button::Left)
            .drag_by(POINT{-120, 20}, 6, ms(10)).release(plat::test::Button::Left);
        return;
      }
      case 2:
        return;
      case 3:
        width_after = palette->width;
        height_after = palette->height;
        bar_right = scroll->control->contrlRect.right;
        content_right = palette_content_rect(palette).right;
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, nullptr);
  });
  run_program();
  ASSERT_GT(width_before, 0);
  EXPECT_LE(width_after, width_before);
  EXPECT_LE(bar_right, content_right);
  EXPECT_EQ(height_after, height_before + 20);
}

// A fill with the paint bucket and its undo redraw the canvas in place, with no update event for
// its window: the canvas row's thumbnail in the list follows both at once all the same.
TEST_F(LayersPaletteRun, TheCanvasThumbnailFollowsAFillAndItsUndo) {
  int tick = 0;
  canvas* c = nullptr;
  BrslEditArea* edit = nullptr;
  bool shown = false, reading = false;
  uint32_t before = 0, after_fill = 0, after_undo = 0;
  ShortPoint thumb_centre{};
  Ticker::start(300, [&] {
    HWND main = main_window();
    // Reading the screen runs the event loop, which may bring the next tick.
    if (!main || reading || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    PaletteRecord* palette = layers_palette();
    auto* area = palette ? static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList)) : nullptr;
    auto thumb_pixel = [&] {
      reading = true;
      const uint32_t v = testkit::port_pixel(*desktop, palette->window, thumb_centre.h, thumb_centre.v);
      reading = false;
      return v;
    };
    switch (tick++) {
      case 0:
        return;
      case 1: {
        shown = palette && palette->window && palette->window->visible && area;
        if (!shown) break;
        CFloThumbList& list = CFloThumbList::Instance();
        list.SetHeight(static_cast<int16_t>(area->content_rect.bottom - area->content_rect.top));
        const ShortRect thumb = list.RowParts(area->content_rect, 0, 1).thumb;
        thumb_centre = ShortPoint{static_cast<int16_t>((thumb.top + thumb.bottom) / 2), static_cast<int16_t>((thumb.left + thumb.right) / 2)};
        c = create_canvas(kH, kW, e2e::scratch_document("layers-thumbnail"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        edit = current_edit_area();
        ASSERT_NE(edit, nullptr);
        return;
      }
      case 2: {
        before = thumb_pixel();
        current_colours().current = 0x001040D0;
        set_tool_by_index(Vantyr::Brisal::Tools::kFillTool - 1);
        e2e::queue_click(desktop->input(), e2e::screen_of(edit, 10, 10));
        return;
      }
      case 3:
        return;  // the click's end
      case 4:
        after_fill = thumb_pixel();
        command("MenuEdit|Undo");
        return;
      case 5:
        after_undo = thumb_pixel();
        break;
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  ASSERT_TRUE(shown);
  EXPECT_EQ(before, 0x00FFFFFFu);
  EXPECT_EQ(after_fill, 0x001040D0u);
  EXPECT_EQ(after_undo, 0x00FFFFFFu);
}

// A right-click on a row opens the list's context menu; its third item duplicates the selected
// layers in place as the layer adjuster's press on the current layer does, one undo step.
TEST_F(LayersPaletteRun, TheContextMenusThirdItemDuplicatesTheCurrentLayerInPlace) {
  int tick = 0;
  canvas* c = nullptr;
  bool shown = false;
  int32_t rows_before = 0, rows_after = 0, rows_after_undo = 0;
  uint32_t copied = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    PaletteRecord* palette = layers_palette();
    auto* area = palette ? static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList)) : nullptr;
    switch (tick++) {
      case 0:
        return;
      case 1: {
        shown = palette && palette->window && palette->window->visible && area;
        if (!shown) break;
        c = create_canvas(kH, kW, e2e::scratch_document("layers-context"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        command("MenuLayers|New_Layer");
        auto* l = dynamic_cast<layer*>(c->current_layer);
        ASSERT_NE(l, nullptr);
        paint(l, ShortRect{10, 10, 40, 50}, 0x00D04020, false);
        rows_before = count_layer_list_rows(c);
        ShortRect content{};
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        const int16_t row_height = CFloThumbList::Instance().RowHeight();
        const POINT row{content.left + area->content_rect.left + 120, content.top + area->content_rect.top + row_height / 2};
        // The menu opens with its top at the pointer: item 1, a separator, then item 3.
        const int item = GetSystemMetrics(SM_CYMENU);
        const POINT third{row.x + 20, row.y + 2 + item + 8 + item / 2};
        desktop->input().at(ms(10)).move_to(row).click(plat::test::Button::Right).after(ms(150)).move_to(third).click();
        return;
      }
      case 2:
        return;  // the menu's choice
      case 3: {
        rows_after = count_layer_list_rows(c);
        auto* copy = dynamic_cast<layer*>(c->current_layer);
        if (copy) copied = copy->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(20 - copy->origin_v),
                                                                       static_cast<int16_t>(20 - copy->origin_h)) & 0x00FFFFFF;
        command("MenuEdit|Undo");
        rows_after_undo = count_layer_list_rows(c);
        break;
      }
      default:
        break;
    }
    tick = 99;
    finish(main, c);
  });
  run_program();
  ASSERT_TRUE(shown);
  EXPECT_EQ(rows_before, 1);
  EXPECT_EQ(rows_after, 2);
  EXPECT_EQ(copied, 0x00D04020u);
  EXPECT_EQ(rows_after_undo, 1);
}

}  // namespace
