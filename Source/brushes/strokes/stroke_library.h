// The stroke library: recorded brush strokes kept by name in the strokes file and listed in the
// brush palette's Strokes menu. Choosing an item loads that stroke into the painting host's
// stored stroke, from which "Playback Stroke", "Auto Playback" and the auto-painting styles paint
// it again. A 'STRK' resource is a 16-bit count and 32-byte samples (a legacy form has 28-byte
// samples, their eighth word then 0). Names may hold substitution markers; the menu shows the
// substituted texts and maps them back.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "tbx_basics.h"
#include "tbx_menu.h"

class CReverseLookup;

constexpr uint32_t kStrokeType = 0x5354524B;  // 'STRK'
constexpr const char* kStrokesMenuName = "MenuBrushPalette|Strokes";
constexpr int16_t kSaveStrokeDialog = 318;
constexpr int16_t kReplaceStrokeAlert = 319;
constexpr int16_t kDeleteStrokeAlert = 529;
constexpr int16_t kUseStrokeDataCondition = 106;

extern int16_t checked_stroke_item;
extern unsigned char stroke_name[256];
CReverseLookup& stroke_name_lookup();

// The Strokes menu of the command bars; null while the menus are not built.
TbxMenuHandle strokes_menu();
TbxMenuHandle rebuild_strokes_menu();
void load_stroke_by_name(const unsigned char* displayed);
int16_t select_stroke_menu_item(int16_t item, bool mark);
int16_t delete_stroke(TbxMenuHandle menu, int16_t item);
void save_stroke();
void toggle_use_stroke_data();
void init_strokes_menu();
// The samples of a 'STRK' handle (at most capacity of them); nothing when an argument is null.
void load_stroke_points(TbxHandle stroke, int16_t* count, BrushSavePnt* buffer, int32_t capacity);
