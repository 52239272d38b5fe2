// The brush library's part of the program's start and end: its session commands, pop-up
// preparations and palette areas registered, the preferred (else the default) library made
// current with its remembered category and variant, the look library and the Strokes menu
// opened; at quit the variant in use and the current category kept.
#pragma once

// Registers the brush library's session commands; true when every registration succeeded.
bool register_brush_library_scripts();
// After the preferences, the workspace and the menus: true when a library became current.
bool start_brush_library_services();
// The quit sequence's saving of the variant in use.
void save_brush_library_at_quit();
// The shutdown list's three teardowns, in their order.
bool destroy_look_selectors_step();
bool destroy_brush_category_selectors_step();
bool destroy_variant_selectors_step();
