// Fractal textures by spectral synthesis: a spectrum whose amplitude falls off as a power of the
// frequency, with random phases, optionally limited to a band and stretched along a direction,
// turned into a height field by an inverse Fourier transform. The discrete transform is
// periodic, so the texture tiles without seams. Interface thread only: the tables and the
// random generator are program-wide.
#pragma once

#include <complex>
#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class canvas;
struct ScriptSession;
struct ScriptRecordHeader;

// Fills the canvas's colour pixels (or, for a preview, the E by E block of pixels row after
// row, without progress or cancel) with the texture; output mode 1 grey height, 2 the slope's
// direction in red over the grey, 3 the direction and the two slopes. False on failure (with
// its message) or when the user cancelled.
bool synthesize_fractal_texture(int16_t edge, canvas* target, bool preview, double power, float feature_size,
                                float angle, float thinness, float softness, uint32_t* preview_pixels,
                                int16_t output_mode);
// The unitary transform with the positive exponent of an n by n spectrum in place, rows then
// columns; quiet shows no progress.
bool fft_2d(std::complex<float>* data, int16_t n, bool quiet);
// The same of n contiguous values; n a power of two.
bool fft_1d(std::complex<float>* line, int32_t n);
// Frees the cosine table the transforms keep for their length; the next transform makes it again.
void release_fft_cosine_table();

struct FractalTextureSettings {
  int16_t edge = 512;
  double power = -1.5;
  double feature_size = 1.0;
  double softness = 0.0;
  double angle = 0.0;  // radians
  double thinness = 1.0;
  int16_t output_mode = 1;
};
FractalTextureSettings& fractal_texture_settings();

constexpr int16_t kFractalTextureOpcode = 146;
constexpr int16_t kFractalTextureRecordLength = 62;
constexpr int16_t kOldFractalTextureRecordLength = 46;
constexpr int16_t kFractalPatternDialog = 64;
constexpr int16_t kFractalOutputMenu = 12;

// Mode 0 shows the dialog and makes the document on OK; mode 1 makes it from the settings.
void make_fractal_pattern(int16_t mode);
void fractal_dialog_draw_item(TbxDialogPtr dialog, int16_t item);
// The record of the current settings to every recording session.
void record_fractal_texture();
bool fractal_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
