// The palettes as the commands and menus reach them: the palettes by number and their shown state,
// the framework windows (toolbox, brush selector, property bar), the palette layouts, the info
// palette's modes, the help tag and typing in palette fields, and the menu-item picking of the
// palette-button dialog.
#pragma once

#include "palettes/palette_text_entry.h"
#include "palettes/palette_group_hiding.h"
#include <cstdint>
#include <string>
#include <vector>
#include "palettes/PaletteRecord.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_textedit.h"

class palette_obj;

// Palette numbers from 1 (colours) to 46 (hard media); custom palettes follow from 47.
constexpr int16_t kLastBuiltInPalette = 46;
constexpr int16_t kColorsPaletteNumber = 1;
constexpr int16_t kPapersPaletteNumber = 3;
constexpr int16_t kGradientsPaletteNumber = 4;

// The palettes that a saved layout shows from the start take the items chosen before their
// controls were made (the current gradient's and weave's names, the paper's settings).
void refresh_shown_palettes();

struct PaletteCommandsState {
  std::vector<uint8_t> shown = std::vector<uint8_t>(kLastBuiltInPalette + 1, 0);  // by palette number; no palette window exists yet
  // The palettes made so far by number (30 the Layers palette); not owned.
  std::vector<PaletteRecord*> numbered = std::vector<PaletteRecord*>(kLastBuiltInPalette + 1, nullptr);
  int16_t current_palette_layout = 0;
  int16_t info_rgb_mode = 0;  // 0 actual, 1 percentage, 2 hexadecimal
  int16_t info_preview_mode = 0;  // 0 canvas, 1 page layout
  palette_obj* hot_object = nullptr;
  palette_obj* active_text_field = nullptr;
  uint8_t custom_palette_capture_active = 0;
  int32_t captured_menu_selection = 0;  // menu id << 16 | item
};
PaletteCommandsState& palette_commands_state();

// Shows palette n of the palette list when hidden and hides it when shown; a number past the list
// or with an empty entry toggles nothing.
void toggle_palette(int16_t number);
// One past the last palette number (no custom palette exists yet).
int16_t palette_list_end();
// Whether the list holds a palette under the number.
bool palette_entry_exists(int16_t number);
// The palette under the number: the numbered palette (30 the Layers palette), else the card
// window of the palette's score card (1 the Colors palette), else a bar for the bars' entries (3
// the property bar when the Papers palette has no card); null when there is none.
PaletteRecord* palette_at_index(int16_t index);
// The palette takes the number (null gives it up); numbers outside the built-in ones are ignored.
void set_numbered_palette(int16_t number, PaletteRecord* palette);
// The bars (1 toolbox, 2 brush selector, 3 property bar): the palette set-up's own list.
std::vector<PaletteRecord*>& palette_bar_list();
bool palette_is_visible(const PaletteRecord* palette);
int16_t& current_palette_layout();
// Arranges the palettes in a layout (from 0).
void set_palette_layout(int16_t layout);
// The Info palette's menu items' check marks: actual values, percentage, hexadecimal; canvas
// and page-layout preview.
constexpr int16_t kInfoActualValuesCondition = 121;
constexpr int16_t kInfoCanvasPreviewCondition = 124;
constexpr int16_t kInfoLayoutPreviewCondition = 125;
// The preview mode stored (0 canvas, 1 page layout), its items checked and the preview redrawn.
void set_info_preview_mode(int16_t mode);
// A new colour mode (0 actual values, 1 percentage, 2 hexadecimal) stored, its item checked
// and the colour readout redrawn; the same mode again changes nothing.
void set_info_rgb_format(int16_t mode);
// The selection or layer being edited, by its corners in document pixels (its reporters redraw
// the readouts themselves).
void set_info_rectangle(ShortPoint top_left, ShortPoint bottom_right);
// The pointer's last place over a document, in document pixels.
void set_info_pointer(ShortPoint point);
int16_t info_rgb_mode();
int16_t info_preview_mode();
// 3 papers, 4 gradients, 5 patterns, 6 weaves, 9 colour sets.
void launch_library_palette(int16_t palette, bool a, bool b);
// Folds the palette up when it is open and opens it when it is folded: a card window's cards all
// close or all open, a window without cards follows its zoom box.
void toggle_palette_closed(PaletteRecord* palette);
// The object's title, length-prefixed; empty for null.
void palette_object_title(const palette_obj* object, unsigned char* title);
palette_obj*& hot_palette_object();
palette_obj*& active_palette_text_field();
uint8_t& custom_palette_capture_active();
int32_t& captured_menu_selection();
// The menu item picked while a command-picking dialog is open, for the dialog to read.
void set_picked_menu_item(int16_t menu, int16_t item);
// The text-edit record of an edit-text object (kind 27) or of a slider's number box (kind 8);
// no palette object keeps one yet.
TbxTextEditHandle palette_text_edit_record(palette_obj* object);
