// The choices an artist makes in the palettes while a session script records, each made through
// its own control in a running program: a brush variant, a category, a method and its category,
// a paper, a pattern, a nozzle, a gradient, a colour-set swatch, a look, slider drags, numbers
// typed into palette fields, the Layers palette's list and controls, the colour wheel, the
// Papers palette's sliders and the Patterns palette's tiling and sliders. Each choice gives exactly its own records (the controls brought in
// line afterwards record nothing, a drag records where it ended once, a field left as it was
// records nothing), and playing those records back from the state before the choice brings the
// state the choice made.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/legacy_slider.h"
#include "brush_variant_record.h"
#include "brushes/brush_controls.h"
#include "brushes/controls/brush_members.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "brushes/method_categories.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "brushes/stroke_smoothing.h"
#include "command_rows.h"
#include "color/current_colours.h"
#include "color/colour_controls.h"
#include "color/edited_colour.h"
#include "color/sets/CColorSetBuddy.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/menu_commands.h"
#include "content/current_paper.h"
#include "content/gradients/gradient_selector.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_controls.h"
#include "content/pattern_palette.h"
#include "content/pattern_selector.h"
#include "composite_methods.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_palette_window.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"
#include "effects/current_gradient.h"
#include "input_script.h"
#include "kept_brush.h"
#include "layer_canvas.h"
#include "paint/brush_host.h"
#include "palettes/PaletteObjectKind.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_windows.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;
using plat::test::Button;
using plat::test::Desktop;
using plat::test::ms;
using tbxtest::PStr;

std::string text_of(const unsigned char* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : ""; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string fixed_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

void choose_cell(CDropDownListControl* selector, const char* name) {
  for (int32_t i = 0; i < selector->cell_count; ++i)
    if (text_of(selector->GetCellName(i)) == name) {
      selector->SetSelection(i);
      selector->ApplySelection();
      return;
    }
  ADD_FAILURE() << "no cell " << name;
}

// The pop-up takes the item as a pick from its menu does and performs its command.
void pick(int16_t control, int16_t item) {
  popup_object* popup = find_bound_popup(control);
  ASSERT_NE(popup, nullptr) << control;
  popup->item_value = item;
  perform_menu_command_by_text(popup->command_name, popup, 0, 0);
}

std::string brush_state() {
  const BrushVariantRecord& b = current_brush_variant;
  return text_of(current_category_name) + "/" + text_of(current_variant_name) + " method " + std::to_string(b.pen_type) +
         " shown " + std::to_string(current_method_category) + "." + std::to_string(current_submethod_index);
}

// The 2B pencil as the library holds it: a choice of the variant already current would keep
// what an earlier choice changed in it.
void choose_pencil() {
  select_brush_variant_by_names(current_brush_library_name, PStr("Pencils").bytes, PStr("Colored Pencil").bytes, true);
  select_brush_variant_by_names(current_brush_library_name, PStr("Pencils").bytes, PStr("2B Pencil").bytes, true);
}

void choose_pastel() {
  select_brush_variant_by_names(current_brush_library_name, PStr("Chalk and Pastels").bytes, PStr("Soft Pastel").bytes,
                                true);
}

// The slider bound to the control, its card opened as a click on its title does: one in a shown
// palette, else one whose card is shown for it first.
slider_object* open_slider(int16_t control) {
  for (bool shown_only : {true, false})
    for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control)) {
      if (o->kind != kSliderKind || (shown_only && !palette_is_visible(o->palette))) continue;
      bool carded = false;
      for (score_card_object* card : score_card_list()) {
        if (!card || card->palette != o->palette) continue;
        for (TQueue* n = card->members.next; n != &card->members; n = n->next)
          if (static_cast<palette_obj*>(n) == o) {
            if (!shown_only) show_palette_card(card, true, true);
            card->Open(true);
            carded = true;
          }
      }
      if (shown_only || carded) return static_cast<slider_object*>(o);
    }
  return nullptr;
}

// The thumb pressed, dragged by dx over several motion events, and released.
void drag_slider(Desktop& desktop, int16_t control, int dx) {
  slider_object* slider = open_slider(control);
  ASSERT_TRUE(slider && slider->slider) << control;
  ASSERT_FALSE(slider->disabled) << control;
  ShortRect content{};
  tbx_window_screen_rect(slider->palette->window, kTbxContentRect, &content);
  const ShortRect& t = slider->slider->thumb_rect;
  const POINT from{content.left + (t.left + t.right) / 2, content.top + (t.top + t.bottom) / 2};
  desktop.input().at(ms(10)).move_to(from).press(Button::Left).drag_by({dx, 0}, 8, ms(16)).release(Button::Left);
}

// The point at the right end of the text of the number field (or a slider's number box) bound to
// the control in the palette, on the screen; a click there puts the caret after the text.
POINT field_point(PaletteRecord* palette, int16_t control) {
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control)) {
    if (o->palette != palette || !palette_is_visible(palette)) continue;
    const ShortRect* box = o->kind == kEditTextKind ? &o->bounds : o->kind == kSliderKind ? &o->extra_hit_rect : nullptr;
    if (!box) continue;
    ShortRect content{};
    tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
    return POINT{content.left + box->right - 3, content.top + (box->top + box->bottom) / 2};
  }
  ADD_FAILURE() << "no field " << control;
  return POINT{};
}

// The text typed into the field in place of what it shows, ended with Return; then the field is
// clicked into once more and left with Return, nothing typed.
void type_into_field(Desktop& desktop, POINT at, const wchar_t* text) {
  auto& typing = desktop.input().at(ms(10)).move_to(at).click();
  for (int i = 0; i < 8; ++i) typing.key(VK_BACK, 8);
  typing.type(text).key(VK_RETURN).after(ms(700)).click().key(VK_RETURN);
}

// A document of its own with two new layers, the upper one current: each layer choice starts
// there, and its replay too.
canvas* two_layer_document() {
  close_all_documents(false);
  canvas* c = create_canvas(90, 120, e2e::scratch_document("choice-layers"), 0x00FFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  e2e::command("MenuLayers|New_Layer");
  e2e::command("MenuLayers|New_Layer");
  return c;
}

// The document's items from the top: name, hidden (h), locked (l), selected (s), opacity and
// method, the current one marked.
std::string layers_state(const canvas* c) {
  if (!c) return "no document";
  std::string out;
  for (ListNode* n = c->children.prev; n && n != &c->children; n = n->prev) {
    const cruiser* item = cruiser::from_link(n);
    const auto* l = dynamic_cast<const layer*>(item);
    out += item->name + (item->flags & kItemHidden ? " h" : "") + (item->flags & kItemLocked ? " l" : "") +
           (item->selected ? " s" : "") + " " + std::to_string(item->attributes.opacity) + " " +
           std::to_string(l ? l->composite_method : -1) + (c->current_layer == item ? " *" : "") + "; ";
  }
  return out;
}

// The point of the Layers list's row (0 the top one) h pixels right of the list's left and v
// below the row's top (its middle when v is negative), on the screen.
POINT layer_row_point(int row, int h, int v = -1) {
  PaletteRecord* palette = layers_palette();
  auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
  if (!palette || !area) {
    ADD_FAILURE() << "no Layers list";
    return POINT{};
  }
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  const ShortRect& list = area->content_rect;
  const int height = CFloThumbList::Instance().RowHeight();
  return POINT{content.left + list.left + h, content.top + list.top + row * height + (v < 0 ? height / 2 : v)};
}

// The middle of the lock box of the Layers list's row (0 the top one), on the screen.
POINT lock_box_point(int row) {
  auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
  if (!area) return layer_row_point(row, 0);
  const ShortRect& list = area->content_rect;
  const int height = CFloThumbList::Instance().RowHeight();
  // The box lies 2 to 16 pixels inside the row's bottom right corner; the row ends a pixel short
  // of the list's right edge.
  return layer_row_point(row, list.right - 1 - list.left - 9, height - 9);
}


// The main colour, active, a dull orange; the background white.
void orange_main_colour() {
  set_both_colors(0x00C06030, 0x00FFFFFF);
  edit_current_colour();
}

// A press on the colour wheel's ring below and left of its centre, dragged down along it.
void drag_on_wheel(Desktop& desktop) {
  PaletteRecord* colours = colour_palette_window();
  auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kCurrentColorControl));
  ASSERT_TRUE(colours && area);
  ShortRect content{};
  tbx_window_screen_rect(colours->window, kTbxContentRect, &content);
  const ShortRect& b = area->bounds;
  const double side = b.right - b.left, ring = side / 2 - 12;
  const POINT from{content.left + b.left + static_cast<int>(side / 2 - 0.866 * ring),
                   content.top + b.top + static_cast<int>(side / 2 - 0.5 * ring)};
  desktop.input().at(ms(10)).move_to(from).press(Button::Left).drag_by({0, 30}, 8, ms(16)).release(Button::Left);
}

// What the choices leave behind for the runs after the table's in this process, which a new run
// keeps where a new process would start without it: the brush (its record, its sliders' held
// values and what the Concentration and Penetration drags committed to the brush engine: the
// table paints no stroke, so the next one would be another test's, at the opacity of 0 that the
// drag ended on) and the paper's grain settings. Each run starts on the default colours, so they
// need nothing.
class StateBeforeTheChoices {
 public:
  void take() {
    brush_.take();
    current_paper_name_pstring(paper_);
    grain_ = current_grain_settings();
  }
  void put_back() const {
    brush_.put_back();
    select_paper_cell_by_name(paper_);
    set_paper_scale(grain_.scale);
    set_paper_contrast(grain_.contrast);
    set_paper_brightness(grain_.brightness);
    current_grain_settings().inverted = grain_.inverted;
    install_paper_texture(paper_);
  }

 private:
  e2e::KeptBrush brush_;
  PStr255 paper_ = {};
  PaperGrainSettings grain_{};
};

// The shipped Bricks current, at its own scale, in the Patterns palette shown and open (the
// workspace may keep it as a card of the palettes' window).
void bricks_in_patterns_palette() {
  if (score_card_object* card = score_card_at(kPatternsPalette)) show_palette_card(card, true, true);
  else if (!palette_is_visible(palette_at_index(kPatternsPalette))) testkit::run_command_row("MenuWindow|ShowHide_Patterns");
  choose_cell(pattern_selector(), "Bricks");
}

// The current pattern's tiling, shift (as a fraction and in pixels), scale and size.
std::string pattern_tiling() {
  const picture* p = current_pattern_picture();
  if (!p) return "no pattern";
  return std::to_string(p->wrap_values[0]) + " " + std::to_string(pattern_offset_fraction()) + " " +
         std::to_string(p->wrap_values[1]) + " " + std::to_string(pattern_scale()) + " " + std::to_string(p->height) + "x" +
         std::to_string(p->width);
}

std::vector<std::string> pattern_options_record() {
  char text[64];
  std::snprintf(text, sizeof text, "pattern_options pattern_type %d offset %5.3f",
                current_pattern_picture()->wrap_values[0] - 1, pattern_offset_fraction() / 65536.0);
  return {text};
}

struct Choice {
  const char* what;
  // The state the choice starts from, before it is recorded and again before the replay.
  std::function<void()> begin;
  // The choice through its control; input it queues is delivered before the recording ends.
  std::function<void(Desktop&)> choose;
  // What the replay must bring back.
  std::function<std::string()> state;
  // The records the choice must give, read once it is made (a drag's value is where it ended).
  std::function<std::vector<std::string>()> records;
};

struct Outcome {
  std::string before, chosen, replayed;
  std::vector<std::string> recorded, expected;
  bool played = false;
};

class ChoiceRecording : public ProgramRun {};

TEST_F(ChoiceRecording, EachChoiceThroughItsControlGivesItsOwnRecordsAndPlaysBack) {
  const auto literal = [](std::vector<std::string> lines) { return [lines] { return lines; }; };
  // A drag records one setting, the value it ended on.
  const auto brush_slider = [](std::function<void()> begin, int16_t control, const char* keyword, std::function<std::string()> recorded,
                               std::function<std::string()> state, int dx, std::vector<std::string> after = {}) {
    return Choice{keyword, begin, [control, dx](Desktop& d) { drag_slider(d, control, dx); }, state,
                  [keyword, recorded, after] {
                    std::vector<std::string> lines{std::string(keyword) + " " + recorded()};
                    lines.insert(lines.end(), after.begin(), after.end());
                    return lines;
                  }};
  };
  const auto field = [](float BrushVariantRecord::*member) {
    return [member] { return fixed_text(current_brush_variant.*member); };
  };
  const auto paper_slider = [](int16_t control, const char* keyword, int32_t PaperGrainSettings::*member) {
    return Choice{keyword, [] { select_paper_cell(0); }, [control](Desktop& d) { drag_slider(d, control, 40); },
                  [member] { return std::to_string(current_grain_settings().*member); },
                  [keyword, member] {
                    char text[64];
                    std::snprintf(text, sizeof text, "%s %10.5f", keyword, (current_grain_settings().*member) / 65536.0);
                    return std::vector<std::string>{text};
                  }};
  };
  const ShortRect swatches{0, 0, 200, 200};
  canvas* document = nullptr;
  const auto layered = [&document] { document = two_layer_document(); };
  const auto layers = [&document] { return layers_state(document); };
  // The opacity the current layer took, as its record prints it.
  const auto opacity_record = [&document] {
    char text[64];
    std::snprintf(text, sizeof text, "floating_opacity %10.5f", document->current_layer->attributes.opacity / 65536.0);
    return std::vector<std::string>{text};
  };
  const std::vector<Choice> table = {
      {"variant", choose_pencil, [](Desktop&) { choose_cell(get_variant_selector(), "Colored Pencil"); }, brush_state,
       literal({"variant \"Brisal Brushes\" \"Pencils\" \"Colored Pencil\""})},
      {"category", choose_pencil, [](Desktop&) { choose_cell(get_brush_category_selector(), "Acrylics"); }, brush_state,
       literal({"variant \"Brisal Brushes\" \"Acrylics\" \"Dry Brush\""})},
      // The pencil paints with the second method of the first category: the third of that category,
      // then the second category, which opens on its first method.
      {"method", choose_pencil, [](Desktop&) { pick(kBrushSubmethodControl, 3); }, brush_state, literal({"method 21"})},
      {"method category", choose_pencil, [](Desktop&) { pick(kBrushMethodControl, 2); }, brush_state,
       literal({"method 1"})},
      // A look records the tool state it ends on, once, and none of the commands it plays.
      {"look", choose_pencil, [](Desktop&) { choose_cell(get_look_selector(), "Felt"); }, brush_state,
       [] {
         ScriptSession state;
         state.flags = kSessionOpen;
         session_put_tool_state(&state);
         std::string text;
         print_session(&state, &text);
         return lines_of(text);
       }},
      {"paper", [] { select_paper_cell(0); }, [](Desktop&) { choose_cell(paper_selector(), "Coarse Cotton"); },
       [] { return current_paper_name(); },
       literal({"texture \"Brisal Papers\" \"Coarse Cotton\"", "grain_inverted unchecked", "scale_slider    1.00000",
                "paper_brightness_slider    0.50000", "paper_contrast_slider    1.00000"})},
      {"pattern", [] { choose_cell(pattern_selector(), "Bricks"); },
       [](Desktop&) { choose_cell(pattern_selector(), "Checks"); }, [] { return text_of(current_pattern_name()); },
       literal({"pattern_change \"Brisal Patterns\" \"Checks\""})},
      {"nozzle", [] { choose_cell(nozzle_selector(), "Confetti"); },
       [](Desktop&) { choose_cell(nozzle_selector(), "Leaves"); }, [] { return text_of(current_nozzle_name()); },
       literal({"nozzle_change \"Brisal Nozzles\" \"Leaves\""})},
      {"gradient", [] { CGradSelector::Instance()->SetSelection(0), CGradSelector::Instance()->ApplySelection(); },
       [](Desktop&) { choose_cell(CGradSelector::Instance(), "Sea"); }, [] { return text_of(current_gradient_name()); },
       literal({"gradation \"Gradients\" \"Sea\""})},
      // The third swatch of the colour set (pure red), clicked in the palette's swatch area.
      {"colour set swatch",
       [] {
         current_colours().current = 0x00000000;
         set_color_variability_hue(0x4000);
       },
       [swatches](Desktop&) {
         const ColorSetLayout layout = color_set_layout(swatches);
         const ShortRect cell = layout.CellRect(2 / layout.columns, 2 % layout.columns);
         color_set_palette_click(swatches, ShortPoint{static_cast<int16_t>((cell.top + cell.bottom) / 2),
                                                      static_cast<int16_t>((cell.left + cell.right) / 2)},
                                 0, 1000);
       },
       [] {
         return std::to_string(current_colours().current) + " " + std::to_string(brush_member_value(kHueVariabilitySetting));
       },
       literal({"color red 255 green 0 blue 0", "hue_variability_slider 0.00000", "saturation_variability_slider 0.00000",
                "value_variability_slider 0.00000"})},
      // A new size reshapes the dab, which is built again.
      brush_slider(choose_pencil, 80, "max_size_slider", field(&BrushVariantRecord::radius), field(&BrushVariantRecord::radius), 40,
                   {"build"}),
      brush_slider(choose_pencil, 75, "concentration_slider", field(&BrushVariantRecord::opacity), field(&BrushVariantRecord::opacity), -40),
      // The pencil's method leaves out the paper grain, a pastel's does not.
      brush_slider(choose_pastel, 49, "penetration_slider", field(&BrushVariantRecord::grain), field(&BrushVariantRecord::grain), -40),
      brush_slider(choose_pencil, 14, "bleed_slider", field(&BrushVariantRecord::bleed), field(&BrushVariantRecord::bleed), 40),
      brush_slider(
          choose_pencil, kNCubicIntermediatesControl, "n_multi_slider",
          [] { return fixed_text(*open_slider(kNCubicIntermediatesControl)->slider->value_ptr / 65536.0); },
          [] { return std::to_string(current_brush_variant.ncubicintermediates); }, 40),
      // A size typed into the Property Bar's field; the field clicked into again and left as it
      // was records nothing more.
      {"size field", choose_pencil,
       [](Desktop& d) { type_into_field(d, field_point(bar(kPropertyBar), 80), L"7"); },
       field(&BrushVariantRecord::radius),
       [] { return std::vector<std::string>{"max_size_slider " + fixed_text(current_brush_variant.radius), "build"}; }},
      // The Layers palette's opacity box, typed into as the Property Bar's field.
      {"layer opacity field", layered,
       [](Desktop& d) { type_into_field(d, field_point(layers_palette(), kControlOpacity), L"40"); }, layers,
       opacity_record},
      // The Layers list: rows from the top are the second layer, the first and the canvas; a
      // record names a layer by its place from the bottom of the stack.
      {"select layer", layered, [](Desktop& d) { d.input().at(ms(10)).move_to(layer_row_point(1, 120)).click(); }, layers,
       literal({"item_selection_path all_cpts size 6", "  string_data  (0#)~~"})},
      {"layer visibility", layered, [](Desktop& d) { d.input().at(ms(10)).move_to(layer_row_point(0, 8)).click(); },
       layers, literal({"floater_list_attributes open 0 visible 0 item_size 1", "  string_data  1"})},
      // The lock box at the row's right end (a click on the row, which records the row chosen too);
      // the lock and the unlock each play back, as the menu command's lock does.
      {"layer lock", layered, [](Desktop& d) { d.input().at(ms(10)).move_to(lock_box_point(0)).click(); }, layers,
       literal({"item_selection_path all_cpts size 6", "  string_data  (1#)~~",
                "floater_list_attributes open 0 visible 1 locked 1 item_size 1", "  string_data  1"})},
      {"layer unlock",
       [&document] {
         document = two_layer_document();
         e2e::command("MenuLayers|Lock");
       },
       [](Desktop& d) { d.input().at(ms(10)).move_to(lock_box_point(0)).click(); }, layers,
       literal({"item_selection_path all_cpts size 6", "  string_data  (1#)~~",
                "floater_list_attributes open 0 visible 1 locked 0 item_size 1", "  string_data  1"})},
      {"layer lock command", layered, [](Desktop&) { e2e::command("MenuLayers|Lock"); }, layers,
       literal({"floater_list_attributes open 0 visible 1 locked 1 item_size 1", "  string_data  1"})},
      {"layer reorder", layered,
       [](Desktop& d) {
         const int height = CFloThumbList::Instance().RowHeight();
         d.input().at(ms(10)).move_to(layer_row_point(1, 160)).press(Button::Left).drag_by({0, -height}, 8, ms(16)).release(Button::Left);
       },
       layers,
       literal({"floater_move item_size 1", "  string_data  2", "  floater_move2 to_size 1", "  string_data  1",
                "item_selection_path all_cpts size 6", "  string_data  (1#)~~"})},
      {"layer opacity slider", layered, [](Desktop& d) { drag_slider(d, kControlOpacity, -50); }, layers, opacity_record},
      {"composite method", layered, [](Desktop&) { pick(kFloaterCompositeMethodControl, kCompositeMultiply + 1); }, layers,
       literal({"compositing_method " + std::to_string(kCompositeMultiply)})},
      // A drag on the wheel's ring records the colour it ended on, once.
      {"colour wheel", orange_main_colour, drag_on_wheel, [] { return std::to_string(current_colours().current); },
       [] {
         const uint32_t c = current_colours().current;
         return std::vector<std::string>{"color red " + std::to_string(c >> 16 & 0xFF) + " green " + std::to_string(c >> 8 & 0xFF) +
                                         " blue " + std::to_string(c & 0xFF)};
       }},
      // The Papers palette's sliders, each recording the value its drag ended on.
      paper_slider(kPaperScaleControl, "scale_slider", &PaperGrainSettings::scale),
      paper_slider(kPaperContrastControl, "paper_contrast_slider", &PaperGrainSettings::contrast),
      paper_slider(kPaperBrightnessControl, "paper_brightness_slider", &PaperGrainSettings::brightness),
      // The Patterns palette: Bricks shifts its rows; the pop-up's third item shifts its columns.
      {"pattern tiling", bricks_in_patterns_palette, [](Desktop&) { pick(kPatternTypeControl, 3); }, pattern_tiling,
       pattern_options_record},
      {"pattern offset", bricks_in_patterns_palette, [](Desktop& d) { drag_slider(d, kPatternOffsetControl, -20); },
       pattern_tiling, pattern_options_record},
      {"pattern scale", bricks_in_patterns_palette, [](Desktop& d) { drag_slider(d, kPatternScaleControl, 30); },
       pattern_tiling, [] {
         char text[64];
         std::snprintf(text, sizeof text, "pattern_scale_slider %10.5f", pattern_scale() / 65536.0);
         return std::vector<std::string>{text};
       }},
  };

  std::vector<Outcome> outcomes(table.size());
  ScriptSession session;
  std::vector<std::function<bool()>> steps;
  StateBeforeTheChoices before;
  // A look of the felt pen, saved as the artist saves one: over a document, under a name typed in.
  steps.push_back([&] {
    before.take();
    document = create_canvas(120, 160, e2e::scratch_document("choice-recording"), 0x00FFFFFF, false);
    if (!document || !open_document_window(document, false, "")) return false;
    select_brush_variant_by_names(current_brush_library_name, PStr("Pens").bytes, PStr("Felt Pen").bytes, true);
    tbxtest_push_text_answer(1, "Felt");
    save_look();
    return true;
  });
  for (size_t i = 0; i < table.size(); ++i) {
    steps.push_back([&, i] {
      table[i].begin();
      outcomes[i].before = table[i].state();
      session = ScriptSession{};
      session.flags = kSessionOpen | kSessionRecording;
      attach_recording_session(&session);
      table[i].choose(*desktop);
      return true;
    });
    steps.push_back([&, i] {
      detach_recording_session(&session);
      Outcome& o = outcomes[i];
      o.chosen = table[i].state();
      o.expected = table[i].records();
      std::string text;
      session.read_position = 0;
      print_session(&session, &text);
      o.recorded = lines_of(text);
      table[i].begin();
      PlaybackState state;
      state.script_version = 11;
      session.read_position = 0;
      o.played = play_session(&session, &state);
      o.replayed = table[i].state();
      return true;
    });
  }
  steps.push_back([&] {
    before.put_back();
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(std::string(table[i].what) + ": from " + outcomes[i].before + " to " + outcomes[i].chosen);
    const Outcome& o = outcomes[i];
    EXPECT_NE(o.chosen, o.before);
    EXPECT_EQ(o.recorded, o.expected);
    EXPECT_TRUE(o.played);
    EXPECT_EQ(o.replayed, o.chosen);
  }
}

}  // namespace

