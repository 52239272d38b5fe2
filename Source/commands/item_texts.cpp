/*
 * Reads live program state and turns it into menu wording: a key is chosen, general looks it up in
 * the string table, and the result replaces the caller's string. The bars and the color set
 * palette go through record_window_shown, because their visibility is read from a window record,
 * while the other items ask a flag or a query function. Nothing is cached here, so a text is right
 * only for the moment of the call.
 */
#include "commands/item_texts.h"

#include "app/frame/main_window_handlers.h"
#include "color/color_commands.h"
#include "color/colour_swatches.h"
#include "color/colour_controls.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "Framework/StringTable.h"
#include "Framework/string_table_texts.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "palettes/palette_commands.h"
#include "scripts/script_palette.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/grid_commands.h"

namespace {

constexpr int16_t kLayersPaletteId = 133;
constexpr int16_t kSketchPadPaletteId = 134;

// The key is the English wording itself, so editing a literal below asks the table for a different
// entry.
std::wstring general(const wchar_t* key) { return StringTable::Instance()->Lookup(L"General", key); }

// The visible byte of the Toolbox window behind a handler record, reached through the window's
// program object and that record's back pointer; false when any link is missing.
bool record_window_shown(WindowHandlerRecord* record, bool* shown) {
  // On a missing link the caller's flag is left untouched; only the return value tells that
  // nothing was read.
  if (!record || !record->window) return false;
  *shown = record->window->visible != 0;
  return true;
}

// The answer is the bar's visibility, not success. False with a new text means a hidden bar; false
// with the old text means that its window could not be reached.
bool bar_text(size_t index, const wchar_t* hide, const wchar_t* show, std::wstring& text) {
  const std::vector<PaletteRecord*>& bars = palette_bar_list();
  // Index 3 needs a list of at least four bars, and an entry may be null or have no window yet.
  if (bars.size() <= index || !bars[index] || !bars[index]->window) return false;
  // The cast is unchecked: the object stored with a bar's window must be a WindowHandlerRecord.
  auto* record = static_cast<WindowHandlerRecord*>(tbx_window_object(bars[index]->window));
  bool shown = false;
  if (!record_window_shown(record, &shown)) return false;
  text = general(shown ? hide : show);
  return shown;
}

}  // namespace

void color_info_hsv_item_text(std::wstring& text) {
  text = general(color_info_shows_hsv() ? L"Display as RGB" : L"Display as HSV");
}

void colors_palette_mode_item_text(std::wstring& text) {
  const int16_t mode = color_info_square_mode();
  // Modes 1 and 2 offer HSV; every other value offers RGB.
  text = general(mode == 1 || mode == 2 ? L"Display as HSV" : L"Display as RGB");
}

void palettes_item_text(std::wstring& text) { text = general(palettes_hidden() ? L"Show Palettes" : L"Hide Palettes"); }

void color_set_palette_item_text(std::wstring& text) {
  bool shown = false;
  if (!record_window_shown(color_set_palette_window(), &shown)) return;
  text = general(shown ? L"Hide Color Set" : L"Show Color Set");
}

void sketch_pad_item_text(std::wstring& text) {
  text = general(palette_visibility_flag(kSketchPadPaletteId) ? L"Hide Sketch Pad" : L"Show Sketch Pad");
}

void layers_palette_item_text(std::wstring& text) {
  text = general(palette_visibility_flag(kLayersPaletteId) ? L"Hide Layers" : L"Show Layers");
}

// The index is a position in palette_bar_list: 1 is the Toolbox, 2 the Brush Selector Bar and 3
// the Property Bar. Reordering that list would make these items describe the wrong bars.
bool property_bar_item_text(std::wstring& text) { return bar_text(3, L"Hide Property Bar", L"Show Property Bar", text); }

bool brush_selector_bar_item_text(std::wstring& text) {
  return bar_text(2, L"Hide Brush Selector Bar", L"Show Brush Selector Bar", text);
}

bool toolbox_item_text(std::wstring& text) { return bar_text(1, L"Hide Toolbox", L"Show Toolbox", text); }

void layer_lock_item_text(std::wstring& text) {
  if (!current_canvas || !current_canvas->current_layer) return;
  text = general((current_canvas->current_layer->flags & kItemLocked) ? L"Unlock" : L"Lock");
}

void perspective_grid_item_text(std::wstring& text) {
  text = general(perspective_grid_shown() ? L"Hide Grid" : L"Show Grid");
}

void grid_item_text(std::wstring& text) {
  // grid_shown alone does not tell which grid is meant, so a visible perspective grid leaves this
  // item at "Show Grid".
  const bool shown = grid_shown() && !grid_is_perspective();
  text = general(shown ? L"Hide Grid" : L"Show Grid");
}

void layer_mask_item_text(std::wstring& text, const cruiser* layer) {
  // Cleared before the layer is looked for, so that no old text survives when there is none.
  text.clear();
  if (!layer) layer = current_canvas ? current_canvas->current_layer : nullptr;
  if (!layer) return;
  // Only a mask that exists and is switched off gives "Enable"; a layer without a mask reads
  // "Disable Layer Mask".
  const bool disabled_mask = layer->layer_mask && !layer->layer_mask->enabled;
  text = general(disabled_mask ? L"Enable Layer Mask" : L"Disable Layer Mask");
}

void tracing_paper_item_text(std::wstring& text) {
  // The setting alone is not enough: with it on but no tracing paper available, the item still
  // offers to show it.
  const bool shown = tracing_paper_shown && tracing_paper_available(nullptr);
  text = general(shown ? L"Hide Tracing Paper" : L"Show Tracing Paper");
}

void impasto_item_text(std::wstring& text) {
  if (!current_canvas) return;
  text = general(current_canvas->impasto_lit ? L"Hide Impasto" : L"Show Impasto");
}

void shape_attributes_item_text(std::wstring& text) {
  LayerSelectionSummary summary;
  const bool any = summarize_layer_selection(current_canvas, &summary);
  // The summary counts only when the call reported a selection, and both shape flags must hold;
  // otherwise the item speaks of the default attributes.
  const bool shapes = current_canvas && any && summary.all_shapes && summary.contains_shapes;
  text = general(shapes ? L"Set Shape Attributes..." : L"Set Default Shape Attributes...");
}

void record_script_item_text(std::wstring& text) {
  text = general(script_recording_active() ? L"Stop Recording Script..." : L"Record Script");
}

void layout_grid_item_text(std::wstring& text) {
  // The canvas is tested first, so layout_grid_visible is not asked without a document.
  const bool shown = current_canvas && layout_grid_visible();
  text = general(shown ? L"Hide Layout Grid" : L"Show Layout Grid");
}

void divine_proportion_item_text(std::wstring& text) {
  const bool shown = current_canvas && golden_section_visible();
  text = general(shown ? L"Hide Divine Proportion" : L"Show Divine Proportion");
}

void brush_creator_item_text(std::wstring& text) { text = general(L"Show Brush Creator"); }
