// What a person sees of the text tool and of Drop and Select through the whole program: a click
// with the text tool and typing make text in the window, a press on that text with the layer
// adjuster drags the text and undo puts it back, Convert Text to Shapes draws it as shapes; a
// pasted layer dropped with Drop and Select leaves its pixels selected, and Select Layer Content
// on a new empty layer selects nothing.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "app/values/circular_lists.h"
#include "color/current_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_commands.h"
#include "document/compositing/redraw.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "text/text_record.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "palettes/palette_obj.h"
#include "program_run.h"
#include "text_palette_commands.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "scripts/session_script.h"
#include "selection/selection_state.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_commands.h"
#include "text/text_palette.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 240, kH = 160;
constexpr uint32_t kPaper = 0x00FFFFFF;
constexpr uint32_t kInk = 0x001040D0;
constexpr uint32_t kRed = 0x00C02010;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

class TextAndDrops : public ProgramRun {
 protected:
  void queue_click(BrslEditArea* area, int16_t h, int16_t v) { e2e::queue_click(desktop->input(), e2e::screen_of(area, h, v)); }
  void queue_drag(BrslEditArea* area, int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, h0, v0), e2e::screen_of(area, h1, v1));
  }
  // The screen pixels of the document rectangle that show the ink.
  int inked_on_screen(BrslEditArea* area, const ShortRect& r) {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h)
        if ((desktop->screen_pixel(e2e::screen_of(area, h, v)) & 0x00FFFFFF) == kInk) ++n;
    return n;
  }
};

TEST_F(TextAndDrops, ClickAndTypeMakesTextThatTheLayerAdjusterDragsAndUndoPutsBack) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  std::string typed;
  int inked = 0, inked_after_move = 0;
  ShortRect typed_bounds{}, moved_bounds{}, undone_bounds{};
  float origin_typed = 0, origin_moved = 0, origin_undone = 0;
  text_cruiser* text = nullptr;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-typing"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 30, 80);
        desktop->input().after(plat::test::ms(100)).type(L"HIH");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record) return false;
        typed = text->text_record->laid_out_text;
        if (typed.size() < 3) return false;
        typed_bounds = text->bounds;
        origin_typed = text->text_record->curve.GetOrigin().x;
        inked = inked_on_screen(area, typed_bounds);
        // The layer adjuster, pressed on an inked pixel of the text, drags the text. The pixel is
        // the one nearest the middle: the ink's outer edges carry the scaling handles.
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        const int16_t v = static_cast<int16_t>((typed_bounds.top + typed_bounds.bottom) / 2);
        const int16_t middle = static_cast<int16_t>((typed_bounds.left + typed_bounds.right) / 2);
        int16_t h = -1;
        for (int16_t x = typed_bounds.left; x < typed_bounds.right; ++x)
          if ((desktop->screen_pixel(e2e::screen_of(area, x, v)) & 0x00FFFFFF) == kInk &&
              (h < 0 || std::abs(x - middle) < std::abs(h - middle)))
            h = x;
        if (h < 0) h = middle;
        queue_drag(area, h, v, static_cast<int16_t>(h + 60), static_cast<int16_t>(v + 20));
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        moved_bounds = text->bounds;
        origin_moved = text->text_record->curve.GetOrigin().x;
        if (origin_moved == origin_typed) return false;
        return true;
      },
      [&] {
        inked_after_move = inked_on_screen(area, moved_bounds);
        run_menu_command("MenuEdit|Undo");
        undone_bounds = text->bounds;
        origin_undone = text->text_record->curve.GetOrigin().x;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(typed, "HIH");
  EXPECT_GT(inked, 20);  // the typed glyphs show in the window in the current colour
  EXPECT_EQ(moved_bounds.left - typed_bounds.left, 60);
  EXPECT_EQ(moved_bounds.top - typed_bounds.top, 20);
  EXPECT_FLOAT_EQ(origin_moved - origin_typed, 60.0f);
  EXPECT_GT(inked_after_move, 20);
  EXPECT_EQ(undone_bounds.left, typed_bounds.left);
  EXPECT_FLOAT_EQ(origin_undone, origin_typed);
}

// Return starts a second line below the first, Backspace takes the last character away and
// Undo brings it back: what the window shows follows each step.
TEST_F(TextAndDrops, ReturnStartsALineBelowAndBackspaceIsUndone) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  std::string two_lines, after_backspace, after_undo;
  float first_baseline = 0, second_baseline = 0;
  int inked_second_line = 0;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-lines"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 20, 40);
        desktop->input().after(plat::test::ms(100)).type(L"HI\rHH");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record) return false;
        two_lines = text->text_record->laid_out_text;
        if (two_lines.size() < 5) return false;
        const CTextPlacement& p = *text->text_record->placement;
        first_baseline = p.glyphs[0].origin_y;
        second_baseline = p.glyphs[3].origin_y;
        // The second line's glyphs on screen: below the first line's box.
        FloatPoint top;
        p.MapPoint(FloatPoint{0, second_baseline - 20}, &top, FloatPoint{});
        ShortRect band = text->bounds;
        band.top = static_cast<int16_t>(top.y);
        inked_second_line = inked_on_screen(area, band);
        desktop->input().type(L"\b");
        return true;
      },
      [&] {
        after_backspace = text->text_record->laid_out_text;
        if (after_backspace.size() != 4) return false;
        run_menu_command("MenuEdit|Undo");
        after_undo = text->text_record->laid_out_text;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(two_lines, "HI\rHH");
  EXPECT_FLOAT_EQ(second_baseline - first_baseline, 36.0f);  // one line height in em units
  EXPECT_GT(inked_second_line, 20);
  EXPECT_EQ(after_backspace, "HI\rH");
  EXPECT_EQ(after_undo, "HI\rHH");
}

// A click inside the text being edited puts the caret between the characters it falls between,
// and typing goes in there; Select All and Cut empty the text.
TEST_F(TextAndDrops, AClickInTheTextPlacesTheCaretWhereTypingGoes) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  std::string typed, inserted, after_cut;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-caret"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 20, 60);
        desktop->input().after(plat::test::ms(100)).type(L"HIH");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text).size() < 3) return false;
        typed = text->text_record->laid_out_text;
        // A click on the second glyph's origin puts the caret before it.
        const CTextPlacement& p = *text->text_record->placement;
        FloatPoint at;
        p.MapPoint(p.glyphs[1].Origin(), &at, p.origin);
        queue_click(area, static_cast<int16_t>(std::lround(at.x)), static_cast<int16_t>(std::lround(at.y)));
        desktop->input().after(plat::test::ms(100)).type(L"o");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        inserted = text->text_record->laid_out_text;
        if (inserted.size() < 4) return false;
        run_menu_command("MenuSelect|All");
        run_menu_command("MenuEdit|Cut");
        after_cut = text->text_record->laid_out_text;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(typed, "HIH");
  EXPECT_EQ(inserted, "HoIH");
  EXPECT_EQ(after_cut, "");
}

// A script that makes a text layer and types into it plays back into the front document.
TEST_F(TextAndDrops, AScriptMakesATextLayerAndTypesIntoIt) {
  canvas* c = nullptr;
  ScriptSession compiled;
  std::string played;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-script"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        const std::string script =
            "text_create x 40.0 y 80.0\n"
            "text_char start 0 end 0 ch 72\n"
            "text_char start 1 end 1 ch 105\n";
        EXPECT_TRUE(compile_script_string(script, &compiled)) << script_error_code;
        return start_session_playback(&compiled, kOrdinaryPlayback);
      },
      [&] {
        auto* text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record) return false;
        played = text->text_record->laid_out_text;
        return played.size() >= 2;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(played, "Hi");
}

// Text typed at a point size chosen before the click, recorded and played back into a new
// document after the palette's size was changed: the played text has the size the person typed
// it in, not the palette's size at the time of the replay.
TEST_F(TextAndDrops, RecordedTextPlaysBackAtThePointSizeItWasTypedIn) {
  canvas* c = nullptr;
  canvas* replayed = nullptr;
  BrslEditArea* area = nullptr;
  float typed_size = 0, played_size = 0;
  ShortRect typed_bounds{}, played_bounds{};
  std::string played;
  const int32_t palette_size = text_palette_state().point_size;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-recorded"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_text_point_size_value(40 * 65536);
        apply_text_point_size();  // no text layer yet: only the palette takes it
        EXPECT_TRUE(toggle_script_recording());
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 30, 100);
        desktop->input().after(plat::test::ms(100)).type(L"HI");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        auto* text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text).size() < 2) return false;
        typed_size = text->text_record->point_size;
        typed_bounds = text->bounds;
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        set_text_point_size_value(12 * 65536);
        replayed = create_canvas(kH, kW, e2e::scratch_document("text-replayed"), kPaper, false);
        if (!replayed || !open_document_window(replayed, false, "")) return false;
        return play_stored_script(find_script_resource_by_name("Untitled Script"));
      },
      [&] {
        if (script_playing()) return false;
        auto* text = dynamic_cast<text_cruiser*>(replayed->current_layer);
        if (!text || !text->text_record) return true;
        played = text->text_record->laid_out_text;
        played_size = text->text_record->point_size;
        played_bounds = text->bounds;
        return true;
      },
  });
  set_text_point_size_value(palette_size);
  ASSERT_TRUE(done);
  EXPECT_FLOAT_EQ(typed_size, 40.0f);
  EXPECT_EQ(played, "HI");
  EXPECT_FLOAT_EQ(played_size, typed_size);
  EXPECT_EQ(played_bounds.left, typed_bounds.left);
  EXPECT_EQ(played_bounds.top, typed_bounds.top);
  EXPECT_EQ(played_bounds.right, typed_bounds.right);
  EXPECT_EQ(played_bounds.bottom, typed_bounds.bottom);
}

// The shadow switched on from the text palette shows in the window beside the typed text, in the
// shadow's colour, and undo takes it away again.
TEST_F(TextAndDrops, ADropShadowSwitchedOnShowsBesideTheTextAndUndoTakesItAway) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  ShortRect around{};
  int shadow_before = 0, shadow_on = 0, ink_on = 0, shadow_after_undo = 0, method_after_undo = -1;
  const auto shadow_pixels = [&] {
    int n = 0;
    for (int16_t v = around.top; v < around.bottom; ++v)
      for (int16_t h = around.left; h < around.right; ++h)
        if ((desktop->screen_pixel(e2e::screen_of(area, h, v)) & 0x00FFFFFF) == kRed) ++n;
    return n;
  };
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-shadow"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 30, 90);
        desktop->input().after(plat::test::ms(100)).type(L"HI");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text) != "HI") return false;
        around = text->bounds;
        around.right = static_cast<int16_t>(around.right + 12);
        around.bottom = static_cast<int16_t>(around.bottom + 12);
        shadow_before = shadow_pixels();
        text->text_record->set_shadow_color(kRed);
        set_text_shadow_state(1);
        return true;
      },
      [&] {
        shadow_on = shadow_pixels();
        ink_on = inked_on_screen(area, around);
        if (shadow_on == 0) return false;
        run_menu_command("MenuEdit|Undo");
        return true;
      },
      [&] {
        shadow_after_undo = shadow_pixels();
        method_after_undo = text->text_record->shadow_method;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(shadow_before, 0);
  EXPECT_GT(shadow_on, 20);
  EXPECT_GT(ink_on, 20);  // the text stays over its shadow
  EXPECT_EQ(method_after_undo, 0);
  EXPECT_EQ(shadow_after_undo, 0);
}

// Convert Text to Shapes: typed text becomes a group of shapes named with the text, drawn where
// the text was in the text's colour, and undo brings the text layer back.
TEST_F(TextAndDrops, ConvertTextToShapesDrawsTheGlyphsAsShapesAndUndoBringsTheTextBack) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  ShortRect text_rect{};
  int inked_as_text = 0, inked_as_shapes = 0;
  std::string group_name;
  int shapes = 0, holes_of_o = -1;
  cruiser* after_undo = nullptr;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-shapes"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 30, 90);
        desktop->input().after(plat::test::ms(100)).type(L"Oi");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text) != "Oi") return false;
        text_rect = text->bounds;
        inked_as_text = inked_on_screen(area, text_rect);
        run_menu_command("MenuLayers|Convert_Text_to_Shapes");
        return true;
      },
      [&] {
        auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
        if (!group) return false;
        group_name = group->name;
        for (ListNode* n = group->children.next; n != &group->children; n = n->next) {
          auto* s = dynamic_cast<shape*>(cruiser::from_link(n));
          if (!s) continue;
          ++shapes;
          if (s->name == "O") {
            holes_of_o = 0;
            for (ListNode* m = s->members.next; m != &s->members; m = m->next) ++holes_of_o;
          }
        }
        inked_as_shapes = inked_on_screen(area, text_rect);
        run_menu_command("MenuEdit|Undo");
        after_undo = c->children.next != &c->children ? cruiser::from_link(c->children.next) : nullptr;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_GT(inked_as_text, 40);
  EXPECT_EQ(group_name, "Oi");
  EXPECT_EQ(shapes, 3);  // the O, and the i's stem and dot
  EXPECT_EQ(holes_of_o, 1);
  // The shapes cover about what the glyphs did.
  EXPECT_GT(inked_as_shapes, inked_as_text * 8 / 10);
  EXPECT_LT(inked_as_shapes, inked_as_text * 12 / 10 + 10);
  EXPECT_EQ(after_undo, text);
}

TEST_F(TextAndDrops, DropAndSelectSelectsThePastedPixelsAndAnEmptyLayerSelectsNothing) {
  canvas* c = nullptr;
  bool empty_selects = true, selected_after_drop = false, layer_left = true;
  ShortRect pasted{}, mask_bounds{};
  uint8_t mask_in = 255, mask_out = 0, option_after = 1;
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("drop-and-select"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        run_menu_command("MenuLayers|New_Layer");
        run_menu_command("MenuSelect|Select_Layer_Content");
        empty_selects = canvas_has_selection(c, nullptr) || c->selection_active || c->draw_restricted;
        run_menu_command("MenuLayers|Delete_Layer");
        run_menu_command("MenuSelect|None");
        std::vector<uint32_t> row(40, kRed);
        for (int16_t y = 30; y < 60; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 20, 40, row.data());
        set_tool_by_index(tools::kRectSelectionTool - 1);
        // The rectangle takes in the pixel under the release: the drag ends on the block's last one.
        queue_drag(current_edit_area(), 20, 30, 59, 59);
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || !canvas_has_selection(c, nullptr)) return false;
        run_menu_command("MenuEdit|Copy");
        run_menu_command("MenuSelect|None");
        run_menu_command("MenuEdit|Paste");
        if (c->current_layer) pasted = c->current_layer->bounds;
        run_menu_command("MenuLayers|Drop_and_Select");
        layer_left = !list_head_empty(c->children);
        selected_after_drop = canvas_has_selection(c, nullptr);
        mask_bounds = c->mask_bounds;
        // GetPixel takes the row first.
        mask_in = static_cast<uint8_t>(c->plane_database(plane_colour)->GetPixel(
                                            static_cast<int16_t>(pasted.top + 5), static_cast<int16_t>(pasted.left + 5)) >>
                                        24);
        mask_out = static_cast<uint8_t>(c->plane_database(plane_colour)->GetPixel(150, 230) >> 24);
        option_after = drop_with_mask();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_FALSE(empty_selects);
  EXPECT_FALSE(layer_left);
  EXPECT_TRUE(selected_after_drop);
  EXPECT_EQ(pasted.right - pasted.left, 40);
  EXPECT_EQ(mask_bounds.left, pasted.left);
  EXPECT_EQ(mask_bounds.top, pasted.top);
  EXPECT_EQ(mask_bounds.right, pasted.right);
  EXPECT_EQ(mask_bounds.bottom, pasted.bottom);
  EXPECT_EQ(mask_in, 0);     // the dropped pixels are selected
  EXPECT_EQ(mask_out, 255);  // nothing else is
  EXPECT_EQ(option_after, 0);
}

// A shape and a typed text dropped with Drop All become pixels of the canvas, seen in the window,
// and leave the Layers list; undo brings both back.
TEST_F(TextAndDrops, DropAllDrawsShapesAndTextIntoTheCanvas) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  int32_t layers_before = 0, layers_after = 1, layers_undone = 0;
  uint32_t shape_colour = 0, shape_on_screen = 0;
  int text_inked = 0;
  ShortRect text_bounds{};
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("drop-shapes"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{20, 20, 60, 80}), false);
        if (!s) return false;
        s->flags = (s->flags & ~SHAPE_STROKE) | SHAPE_FILL;
        s->fill_colour = kRed;
        set_shape_fill_opacity(*s, 0xFFFF);
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 120, 100);
        desktop->input().after(plat::test::ms(100)).type(L"HH");
        return true;
      },
      [&] {
        auto* t = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!t || text_is_empty(t)) return false;
        text_bounds = t->bounds;
        layers_before = list_count(&c->children);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        run_menu_command("MenuLayers|Drop_All");
        layers_after = list_count(&c->children);
        shape_colour = c->plane_database(plane_colour)->GetPixel(40, 50) & 0x00FFFFFF;
        return true;
      },
      [&] {
        shape_on_screen = desktop->screen_pixel(e2e::screen_of(area, 50, 40)) & 0x00FFFFFF;
        for (int16_t v = text_bounds.top; v < text_bounds.bottom; ++v)
          for (int16_t h = text_bounds.left; h < text_bounds.right; ++h)
            if ((c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF) == kInk) ++text_inked;
        run_menu_command("MenuEdit|Undo");
        layers_undone = list_count(&c->children);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(layers_before, 2);
  EXPECT_EQ(layers_after, 0);
  EXPECT_EQ(shape_colour, kRed);
  EXPECT_EQ(shape_on_screen, kRed);
  EXPECT_GT(text_inked, 10);
  EXPECT_EQ(layers_undone, 2);
}

}  // namespace

namespace {

using e2e::send_palette_command;

// While text is edited the window shows the caret, the origin cross and the frame in blue over
// the red text, and a selection as the paper darkened to amber; the Text palette's leading,
// blur and curve centering change the text as one undo step each; cut and paste put the
// characters back in another place, and undo takes the paste away.
TEST_F(TextAndDrops, TheEditedTextShowsItsOverlayFollowsThePaletteAndPastesWithUndo) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  int overlay_pixels = 0, highlighted = 0, highlighted_before = 0;
  float gap_before = 0, gap_wide = 0, gap_undone = 0, blur = 0, centering = 0;
  FloatPoint first_straight{}, first_centred{};
  std::string after_cut, after_paste, after_undo;
  ShortRect around{};
  const auto count_on_screen = [&](const ShortRect& r, auto&& wanted) {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) n += wanted(desktop->screen_pixel(e2e::screen_of(area, h, v)) & 0x00FFFFFF);
    return n;
  };
  const auto bluish = [](uint32_t px) { return (px & 0xFF) > ((px >> 16) & 0xFF) + 40; };
  const auto amber = [](uint32_t px) { return (px >> 16 & 0xFF) > 0xE0 && (px >> 8 & 0xFF) > 0xA0 && (px & 0xFF) < 0x40; };
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-overlay"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kRed;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 40, 60);
        desktop->input().after(plat::test::ms(100)).type(L"AB\rCD");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text).size() < 5) return false;
        around = text->bounds;
        around.top = static_cast<int16_t>(around.top - 6);
        around.left = static_cast<int16_t>(around.left - 6);
        around.bottom = static_cast<int16_t>(around.bottom + 6);
        around.right = static_cast<int16_t>(around.right + 6);
        overlay_pixels = count_on_screen(around, bluish);
        highlighted_before = count_on_screen(around, amber);
        run_menu_command("MenuSelect|All");
        return true;
      },
      [&] {
        highlighted = count_on_screen(around, amber);
        if (highlighted == 0) return false;
        const CTextPlacement& p = *text->text_record->placement;
        gap_before = p.glyphs[3].origin_y - p.glyphs[0].origin_y;
        send_palette_command("Set Text Leading", 2.0);
        gap_wide = p.glyphs[3].origin_y - p.glyphs[0].origin_y;
        run_menu_command("MenuEdit|Undo");
        gap_undone = p.glyphs[3].origin_y - p.glyphs[0].origin_y;
        send_palette_command("Set Text Blur", 2.0);
        blur = text->text_record->blur;
        send_palette_command("Set Text Curve Style", 0, 0);  // the pop-up's first item: no curve
        send_palette_command("Set Text Curve Style", 0, 3);
        p.MapPoint(p.glyphs[0].Centre(), &first_straight, p.glyphs[0].Centre());
        send_palette_command("Set Text Curve Centering", 0.5);
        centering = text->text_record->get_centering();
        p.MapPoint(p.glyphs[0].Centre(), &first_centred, p.glyphs[0].Centre());
        // Cut the first line with its break, then paste it after the second.
        text->text_record->placement->SetSelection(0, 3);
        run_menu_command("MenuEdit|Cut");
        after_cut = text->text_record->laid_out_text;
        text->text_record->placement->SetCaret(2);
        run_menu_command("MenuEdit|Paste");
        after_paste = text->text_record->laid_out_text;
        run_menu_command("MenuEdit|Undo");
        after_undo = text->text_record->laid_out_text;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_GT(overlay_pixels, 20);  // the cross, the caret and the frame
  EXPECT_EQ(highlighted_before, 0);
  EXPECT_GT(highlighted, 40);
  EXPECT_FLOAT_EQ(gap_before, 36.0f);
  EXPECT_FLOAT_EQ(gap_wide, 72.0f);
  EXPECT_FLOAT_EQ(gap_undone, 36.0f);
  EXPECT_NEAR(blur, 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(centering, 0.5f);
  EXPECT_GT(std::hypot(first_centred.x - first_straight.x, first_centred.y - first_straight.y), 1.0f);
  EXPECT_EQ(after_cut, "CD");
  EXPECT_EQ(after_paste, "CDAB\r");
  EXPECT_EQ(after_undo, "CD");
}

// With tracking the caret after the last character stands beyond the characters' own box;
// Shift+Left from there selects the last character, and the caret line it left shows no more.
TEST_F(TextAndDrops, ShiftLeftFromATrackedTextsEndLeavesNoCaretBehind) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  text_cruiser* text = nullptr;
  ShortRect old_caret{};
  int caret_shown = 0, caret_left = 0;
  int32_t start = 0, end = 0;
  const auto marked = [&](const ShortRect& r) {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h)
        if ((desktop->screen_pixel(e2e::screen_of(area, h, v)) & 0x00FFFFFF) != kPaper) ++n;
    return n;
  };
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("text-tracked-caret"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        current_colours().current = kInk;
        set_tool_by_index(tools::kTextTool - 1);
        queue_click(area, 30, 80);
        desktop->input().after(plat::test::ms(100)).type(L"HI");
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        text = dynamic_cast<text_cruiser*>(c->current_layer);
        if (!text || !text->text_record || std::string(text->text_record->laid_out_text).size() < 2) return false;
        send_palette_command("Set Text Tracking", 1.0);
        CTextPlacement& p = *text->text_record->placement;
        // The caret held shown while its picture is read, whatever the blink.
        p.caret_visible = 1;
        p.next_toggle = tbx_ticks_since_start() + 100000;
        redraw_canvas_rect(c, nullptr, nullptr);
        const FloatRect box = p.CaretBox();
        FloatRect glyphs = p.GetTextBounds();
        old_caret = ShortRect{static_cast<int16_t>(std::floor(box.top)), static_cast<int16_t>(std::floor(box.left)),
                              static_cast<int16_t>(std::ceil(box.bottom)), static_cast<int16_t>(std::ceil(box.right))};
        if (box.left <= glyphs.right + 4) return false;  // the tracking puts the caret clear of the glyphs
        caret_shown = marked(old_caret);
        desktop->input().after(plat::test::ms(20)).key_down(VK_SHIFT).key(VK_LEFT).key_up(VK_SHIFT);
        return true;
      },
      [&] {
        text->text_record->get_selection(&start, &end);
        if (start == end) return false;
        caret_left = marked(old_caret);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_GT(caret_shown, 0);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(caret_left, 0);
}

}  // namespace
