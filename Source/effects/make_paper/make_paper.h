// Papers > Make Paper: a new paper grain from a halftone screen (one of eight spot functions at
// a spacing and an angle), built as a square tile that repeats without seams and stored under a
// name in the current paper library. No document is touched; nothing is recorded or undone.
#pragma once

#include <cstdint>

#include "effects/make_paper/MakePaperSettings.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

constexpr int16_t kMakePaperDialog = 108;
constexpr int16_t kSpotMenu = 97;

using SpotFunction = float (*)(float x, float y);

MakePaperSettings& make_paper_settings();

float spot_sine(float x, float y);
float spot_round_dot(float x, float y);
float spot_line(float x, float y);
float spot_diamond(float x, float y);
float spot_cross(float x, float y);
float spot_circle(float x, float y);
float spot_ellipse(float x, float y);
float spot_diagonal(float x, float y);
// The function of a spot type 1..8; null outside.
SpotFunction spot_function(int16_t spot_type);

// One cell's place in the sort: its index, the spot value at its centre and its angle there.
struct ScreenCellRecord {
  int32_t cell = 0;
  float value = 0.0f;
  float angle = 0.0f;
};
// The greater-than test of the sort: a clearly larger value, or about the same value at a larger
// angle.
bool compare_screen_cells(const void* a, const void* b);

// A new grain record (the caller's), or null when even the simplest angle finds no memory; the
// angle in params may be changed to the one used.
TbxHandle build_paper_grain(ScreenParams* params, SpotFunction spot);

void make_paper();
// Dialog 108: true on OK with the name (length-prefixed, edited in place) and the three values.
bool make_paper_dialog(unsigned char* name, float* spacing, float* angle, int16_t* spot_type);
void draw_make_paper_item(TbxDialogPtr dialog, int16_t item);
