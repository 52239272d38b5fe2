// Effects > Surface Control > Woodcut: the area becomes a woodcut print, a black cut layer found
// from the image's local contrast, a flat colour layer of a small palette, or the colour layer
// multiplied by the black one. Each pixel of the colour layer takes the fill colour whose match
// colour is nearest to it; the user can repaint the fill colours in the dialog. The script
// command is "woodcut" (opcode 303); presets are 'WCPS' resources of the preset file.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "ShortRect.h"
#include "document/tree/picture_database.h"
#include "effects/woodcut/WoodcutSettings.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;
struct TbxWindowRecord;

constexpr int16_t kWoodcutOpcode = 303;
constexpr int16_t kWoodcutDialog = 530;
constexpr int16_t kWoodcutPresetMenu = 531;
constexpr uint32_t kWoodcutPresetType = 0x57435053;  // 'WCPS'
constexpr int kWoodcutTableSize = 256;
// The record's fixed part before its two colour lists (the header included).
constexpr int32_t kWoodcutRecordFixedLength = 34;

WoodcutSettings& woodcut_settings();
// Entry i of the fill table is painted wherever a pixel's nearest match colour is entry i.
PackedRgb* woodcut_match_colors();
PackedRgb* woodcut_fill_colors();

// The effect entry: 0 from the menu (dialog, conversion asked), 1 when a script plays it back.
void run_woodcut(int16_t playback);
// The menu's entry: only the low 16 bits of the argument are the playback flag.
void woodcut_menu_entry(int32_t playback);
// Appends the effect to every recording session with the colours it used, so that a replay
// paints the same colours whatever the colour set or the image then hold.
void record_woodcut();
bool woodcut_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The pixel work over the rectangle of the picture (its own coordinates); merge mixes each
// finished row with the untouched one by the selection; preview writes into the dialog's
// preview and leaves the picture as it was, only the part of the rectangle within shown (all of
// it without shown).
void render_woodcut(picture* target, const ShortRect& rect, bool merge, bool preview, const ShortRect* shown = nullptr);
// The preview's shown area as the result will have it there: the work runs over the area grown
// by the reach of the settings' smoothings, within the previewed rectangle.
void render_woodcut_preview(bool merge);
// Each pixel's colour bytes become the fill colour of its nearest match colour (the lowest index
// of equally near ones); its top byte stays.
void map_row_colors(uint32_t* row, int32_t count, const PackedRgb* match, const PackedRgb* fill, int32_t n);
// map_row_colors remembers its last matches across calls; a pass over other tables starts here.
void forget_woodcut_matches();
// Fills the two tables from the settings' colour source for the rectangle of the colour plane;
// false only when the colour set is wanted and is missing or empty (nothing changes then).
bool load_woodcut_colors(picture_database colours, const ShortRect& rect, PackedRgb* match, PackedRgb* fill);

// The dialog over the target's rectangle; true on OK. Cancel puts the settings back.
bool run_woodcut_dialog(picture* target, const ShortRect& rect, bool merge);
void dispose_woodcut_sliders();
// The fill colours as a grid of swatches in the rectangle of the current port, the selected one
// framed in red; blank without the colour layer.
void draw_woodcut_swatches(const ShortRect& area);

// Presets: the pop-up's menu filled from the preset file (created first when asked), refreshed
// in an open dialog, one applied by its stored name, and the settings saved under a name.
void build_woodcut_preset_menu(bool create);
void refresh_woodcut_preset_popup(TbxWindowRecord* dialog);
void apply_woodcut_preset(const unsigned char* stored_name);
bool save_woodcut_preset();
// The dialog's part of applying a preset: its sliders, radio buttons and check boxes follow the
// settings (each slider's action renders the preview).
void show_woodcut_settings_in_dialog();
