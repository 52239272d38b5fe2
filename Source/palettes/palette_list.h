// The open palette windows, in the order they were opened, and the services every palette window
// uses. The list does not own the records; each palette takes itself out as it closes.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/PaletteRecord.h"

std::vector<PaletteRecord*>& palette_list();
// Empty again (start-up, before any palette is built).
void init_palette_list();
// The record with the window id; null when none.
PaletteRecord* find_palette_by_id(int16_t id);
// Every visible floating window (palettes and the other tool windows) shows the active or the
// inactive look, as the program is activated or deactivated.
void set_floating_windows_active(bool active);
