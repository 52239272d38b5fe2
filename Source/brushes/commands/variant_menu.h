// Three small entry points into the brush library: the variants of the current category as menu
// items (the brush context menu shows them), the choice of a variant in a brush list, and the
// brush palette's selectors brought up to date after the palettes are restored.
#pragma once

#include <cstdint>

#include "tbx_menu.h"

// Appends one item per variant of the current category after the first items; a variant that
// cannot be read, or needs a plug-in that is not loaded, is disabled.
void fill_variant_menu(TbxMenuHandle menu, int16_t first);
void choose_brush_from_list(int32_t index);
void refresh_brush_palette_controls();
