// The wind direction that pushes watercolour diffusion one way: the current brush's diffusion
// angle (radians, counter-clockwise from the right, 0 to 2 pi), carried by scripts as the
// "wind_direction" command with the angle as a float rather than as a control setting.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kWindDirectionOpcode = 320;
constexpr int16_t kWindDirectionRecordBytes = 12;
constexpr int16_t kWindDirectionControl = 346;
constexpr float kWindDirectionLargest = 6.2831855f;  // 2 pi in single precision

bool wind_direction_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The current brush's direction, to one session or to every recording session.
void write_wind_direction_record(ScriptSession* session);
void record_wind_direction();
// The whole degrees the indicator shows for an angle: 0 to 359.
int32_t wind_direction_degrees(float angle);
