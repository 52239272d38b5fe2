// The arrangement of the palettes and the brush creator's window on the screen, made the first
// time the brush creator is shown without an arrangement of its own saved.
#pragma once

#include <cstdint>

// Palette-list numbers the arrangement keeps shown; every other palette is hidden.
inline constexpr int16_t kKeptColoursPalette = 1;
inline constexpr int16_t kKeptTrackerPalette = 37;

// The Brush Selector Bar goes; only the Colors and Tracker palettes stay shown; the Toolbox and
// then the brush creator's window are lined up, frame to frame, along the top of the document
// area from the main window's left edge; the bars after the Property Bar are stacked in columns
// to their right, a new column starting where a bar would reach below the monitor.
void arrange_brush_creator_workspace();
