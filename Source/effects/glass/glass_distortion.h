// Effects > Focus > Glass Distortion: every pixel of the area moves by a displacement read from
// a map (the paper, the clone source, the image's luminance or a channel), as if seen through
// textured glass. The script command is "glass_distortion" (opcode 63).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kGlassDistortionOpcode = 63;
constexpr int16_t kGlassDistortionDialog = 90;
constexpr int16_t kGlassSourceMenu = 55;
constexpr int16_t kGlassMapMenu = 10;
constexpr int16_t kGlassQualityMenu = 11;
constexpr int32_t kGlassRecordLength = 36;
constexpr int32_t kGlassOlderRecordLength = 34;

// One program-wide instance, from these values at every start of the program.
struct GlassDistortionSettings {
  float scale = 1.0f;
  int16_t using_source = 1;  // "using" in scripts
  float normalize = 0.0f;    // the map mean the last preview measured; 0: measured by the pass
  int16_t nsamples = 1;
  uint8_t inv = 0;
  int32_t direc = 0;  // 16.16 radians
  int16_t quality = 2;
  int32_t soften = 3 * 65536;
  int16_t map = 1;
  uint8_t behind = 0;
  uint8_t merge_by_mask = 0;
};
GlassDistortionSettings& glass_distortion_settings();

// 0: with the dialog; 1: playback with the current settings.
void run_glass_distortion(int16_t flag);
void record_glass_distortion();
// The dialog's preview with the current settings, kept mean included.
void render_glass_distortion_preview();
bool glass_distortion_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
