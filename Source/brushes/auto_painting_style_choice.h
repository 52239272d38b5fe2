// The auto-painting palette's style pop-up and what choosing a style does: menu 212 lists the
// style files (with "Custom Style" first while the artist's own changes are in force) and a
// chosen style sets the underpainting values it shares with the underpainting panel and fills
// the auto-painting settings. Also the menu of smart-stroke style names and the colour scheme.
#pragma once

#include <cstdint>

struct AutoPaintingStyle;
struct LegacyPopup;

inline constexpr int16_t kAutoPaintingStyleMenuId = 212;
inline constexpr int16_t kSmartStrokeStyleMenuId = 214;

// The registered style pop-up, null until the palette made it; nothing here acts without it.
extern LegacyPopup* auto_painting_style_popup;

void build_auto_painting_style_menu();
void build_smart_stroke_style_menu();
// The two style menus taken out and freed (the program's end).
void release_auto_painting_style_menus();
void bind_style_popup(LegacyPopup* popup);
// "Auto Painting Style", given the pop-up's item (from 1).
void choose_auto_painting_style(int16_t item);
void apply_current_auto_painting_style();
void apply_auto_painting_style(int16_t item, bool custom);
void make_custom_style_active(bool copy_chosen);
void drop_custom_style();
void custom_style_follow_smart_blur();
// "Auto Painting Color", given the item (from 1).
void choose_auto_painting_color(int16_t item);
// The style that the pop-up's item names (the custom style for its own item, the empty-folder
// style when the folder gave none).
AutoPaintingStyle chosen_auto_painting_style();
// The current canvas clones from its own clone-source layer (through the layer's opaque copy).
bool canvas_clones_own_layer();
// The pop-up's item in the menu without "Custom Style".
int16_t chosen_style_table_item();
// Applying a style is in progress: the random-strokes switch then follows it silently.
extern uint8_t applying_auto_painting_style;
// What the underpainting panel's smart-blur slider asks of the style: whether the artist's own
// style is in force, turning it on (with a copy of the chosen style when copy is 1), and handing
// it the panel's smart blur.
bool auto_painting_style_is_custom();
void make_auto_painting_style_custom(int copy);
void store_auto_painting_smart_blur();
