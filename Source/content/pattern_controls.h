// The pattern palette's values around the current pattern: its tiling type and offset, the
// scale it is loaded at, and the pattern_options record that carries type and offset in
// session scripts (opcode 253). Interface thread only.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPatternOptionsOpcode = 253;

// The tiling type index (0 rectangular, 1 rows shifted, 2 columns shifted) of the current
// pattern; index 0 also clears the offset. Recorded.
void set_pattern_type(int16_t index);
// The offset as a fraction (16.16) of the tile's width or height; the pattern's pixel offset
// follows for the shifted tilings. Not recorded.
void set_pattern_offset(int32_t fraction);
// The offset edit done by text: the pixel offset follows and the options are recorded.
void finish_pattern_offset();
// The offset edit of a custom palette's slider: shown at once, not recorded.
void apply_pattern_offset();
// The current pattern loaded again at the pattern scale, keeping its tiling and offset fraction.
void apply_pattern_scale();
// The same, with the scale recorded: a scale slider let go, or a script's scale played.
void reload_pattern_at_scale();
// The Patterns palette's "Set Pattern Offset" and "Set Pattern Scale" sliders.
void register_pattern_sliders();
// The "Pattern Type" controls show the current tiling (index 1 without a pattern) and the
// "Pattern Scale" controls the scale.
void refresh_pattern_type_controls();
// The pixel offset of a fraction on a tile of that size for the tiling type; 0 for type 1.
int16_t pattern_offset_pixels(int32_t fraction, int16_t type, int16_t height, int16_t width);
// The main pattern or nozzle selector's cell at the index made current (the value rows).
void choose_pattern_cell(int16_t index);
void choose_nozzle_cell(int16_t index);

// The current pattern's type and offset to every recording session (nothing without a current
// pattern), or to one session.
void record_pattern_options();
void write_pattern_options(ScriptSession* session);
bool pattern_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
