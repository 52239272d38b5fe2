// The texts of the menu items that switch a setting on and off: each names what choosing the
// item would do now ("Hide Grid" while the grid shows). The texts come from the category
// "General" of the program's string table, looked up afresh every time. A procedure leaves the
// text as it was where the state cannot be read; the three bar procedures then answer false.
#pragma once

#include <string>

class cruiser;

void color_info_hsv_item_text(std::wstring& text);
void colors_palette_mode_item_text(std::wstring& text);
void palettes_item_text(std::wstring& text);
void color_set_palette_item_text(std::wstring& text);
void sketch_pad_item_text(std::wstring& text);
void layers_palette_item_text(std::wstring& text);
// Whether the bar shows.
bool property_bar_item_text(std::wstring& text);
bool brush_selector_bar_item_text(std::wstring& text);
bool toolbox_item_text(std::wstring& text);
void layer_lock_item_text(std::wstring& text);
void perspective_grid_item_text(std::wstring& text);
void grid_item_text(std::wstring& text);
// Null: the current layer of the current document. Empty without a layer.
void layer_mask_item_text(std::wstring& text, const cruiser* layer);
void tracing_paper_item_text(std::wstring& text);
void impasto_item_text(std::wstring& text);
void shape_attributes_item_text(std::wstring& text);
void record_script_item_text(std::wstring& text);
// The composition layouts of the document in front; "Show ..." without a document.
void layout_grid_item_text(std::wstring& text);
void divine_proportion_item_text(std::wstring& text);
// The brush creator's item never changes its wording.
void brush_creator_item_text(std::wstring& text);
