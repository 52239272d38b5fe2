// The brush opacity as the controls and the mouse wheel change it: set on the variant being
// painted with, then committed, which records it and hands it to the brush engine.
#pragma once

#include <cstdint>

// The session setting the committed opacity is recorded as.
constexpr int16_t kSettingBrushOpacity = 2;

// The opacity waiting to be committed (16.16, 0 to 1).
int32_t& pending_brush_opacity();
// Sets the opacity (16.16) of the edited variant when to_edited and one exists, else of the
// user's own variant; it waits there for the commit.
void set_brush_opacity(int32_t opacity, bool to_edited);
// The pending opacity is recorded (setting 2) and the brush engine paints with it.
void commit_brush_opacity();
