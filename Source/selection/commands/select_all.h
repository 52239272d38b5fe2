// Select All: a rectangle selection of the whole canvas, with undo and its session line, and the
// anti-aliasing preference that rectangle selections carry.
#pragma once

#include <cstdint>

#include "Framework/DataSource.h"
#include "ShortRect.h"

class canvas;

constexpr int16_t kRectangleSelectionUndo = 25;
constexpr int16_t kOvalSelectionUndo = 239;
constexpr int16_t kRectangleSelectionRecordLength = 20;
constexpr int16_t kAntialiasControl = 291;

// "Brisal/Selections/AntiAlias": rectangle and oval selections are anti-aliased; kept between
// runs, on until the user turns it off.
Vantyr::Brisal::Framework::DataSource<bool>& antialias_setting();
bool antialias_enabled();
// Listeners hear only a change; the controls bound to the setting show it in every case.
void set_antialias_enabled(bool value);

// The menu command: the whole canvas becomes the rectangle selection (the layers dropped into
// it first when asked), painting is kept inside it, undo and the session line follow.
void select_all(int16_t drop_layers_first);
// The same without undo, record or draw-mode change (playback).
void select_all_quietly();
// A new rectangle selection (style 0) keeps its rectangle as the canvas's rectangle selection;
// one that adds to or takes from the selection leaves no rectangle selection.
void keep_rectangle_selection(canvas* c, const ShortRect& rect, int16_t style);
// The Info palette shows the selection and the operation rectangle follows it into the window.
void show_rectangle_selection(canvas* c);
// Writes the full "rectangle_selection" line: the rectangle, the anti-aliasing preference and
// the style.
void record_rectangle_selection(const ShortRect& rect, int16_t style);
