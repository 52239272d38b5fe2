// The bars of the interface: entry 1 the Toolbox, entry 2 the Brush Selector Bar, entry 3 the
// Property Bar. A list with fewer entries, or a null entry, means that the bar does not exist
// yet. The records are made by the palette set-up at start-up and live for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palettes/PaletteRecord.h"

constexpr size_t kToolboxBar = 1;
constexpr size_t kBrushSelectorBar = 2;
constexpr size_t kPropertyBar = 3;
constexpr size_t kBarCount = 4;

std::vector<PaletteRecord*>& bars_list();
// The page store ('J3PA' 4, a page for each built-in palette shown as a score card, the page
// number the palette's number), opened hidden by the set-up; null before.
constexpr int16_t kPaletteListResource = 4;
constexpr int16_t kColorsPage = 1;
PaletteRecord*& palette_list_palette();
// The bar of an entry, null when it does not exist.
PaletteRecord* bar(size_t entry);

// Switches the palette to the page: the old page's objects are hidden and the new page's shown.
void show_palette_page(PaletteRecord* palette, int16_t page, bool update);

// The Toolbox has a page for each look: page 2 while the themed look is active, else page 1. The
// window takes the page's size, and the page's height is kept as the toolbox page height. While
// the brush creator is in front the Toolbox offers its seven tools instead, on pages 3 and 4.
constexpr int16_t kToolboxClassicPage = 1;
constexpr int16_t kToolboxThemedPage = 2;
constexpr int16_t kToolboxBrushCreatorClassicPage = 3;
constexpr int16_t kToolboxBrushCreatorThemedPage = 4;
void show_toolbox_look_page(PaletteRecord* toolbox, bool brush_creator = false);
int16_t& toolbox_page_height();

// Start-up: the bar records, then the brush tool selected through the toolbox.
void palette_setup();
// At the end of a run: every bar with its window and objects goes, and the list is empty again.
void release_palette_bars();
