// The current paper's grain settings, its directional-grain switch and the brush-grid switch as
// script control settings: recorded
// with the tool state, printed and compiled by their keywords, and played back into the current
// paper's state.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kGrainInvertedSetting = 4;
constexpr int16_t kPaperScaleSetting = 7;
constexpr int16_t kUseBrushGridSetting = 55;
constexpr int16_t kNozzleScaleSetting = 75;
constexpr int16_t kPatternScaleSetting = 76;
constexpr int16_t kPaperContrastSetting = 124;
constexpr int16_t kPaperBrightnessSetting = 125;
constexpr int16_t kDirectionalGrainSetting = 151;

// One handler for every setting above; the record's sub-code names which.
bool paper_setting_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The grain_position command (opcode 86): moves the installed grain's origin.
bool grain_position_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The paper's settings in the tool state's order: inverted grain, directional grain (16-bit),
// scale, brightness, contrast (16.16).
void session_put_paper_settings(ScriptSession* session);
void session_put_brush_grid_setting(ScriptSession* session);
// The current paper's own grain settings (inverted grain, scale, brightness, contrast) into every
// session being recorded: a paper chosen again brings back the settings it was left with, which
// a later run, or the recorded session itself, may have changed since.
void record_paper_grain_settings();
