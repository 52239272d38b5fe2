// The wind direction that pushes watercolour diffusion one way: the current brush's diffusion
// angle (radians, counter-clockwise from the right, 0 to 2 pi), carried by scripts as the
// "wind_direction" command with the angle as a float rather than as a control setting.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;
struct TbxEventRecord;
class masked_24_bit_object;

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

// The direction a point of a dial picture of width by height pixels gives (pixels from its top
// left); false closer than 3 pixels to the centre, where a press changes nothing.
bool wind_direction_at(int32_t width, int32_t height, int32_t column, int32_t row, float* angle);
// The dial (control 346): a press on its round picture turns the wind towards the pointer while
// the button is held (not closer than 3 pixels to the centre), the indicator following, and records
// the direction at the release. False for a press outside the dial or without its picture.
bool track_wind_direction_click(masked_24_bit_object* object, const TbxEventRecord* event);
// The dial's picture made grey with a black arrow from the centre towards the wind and a mark at
// the centre; false without the picture.
bool draw_wind_direction_control(masked_24_bit_object* object);
// The dial's click and drawing procedures, by its control.
void register_wind_direction_procedures();
