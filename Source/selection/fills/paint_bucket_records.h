// The session records of the paint bucket: its options ("paint_bucket_options_5"), the
// rectangle that limits a fill ("paint_bucket_limit_rect") and the click ("paint_bucket_click_3"),
// written by the tool and played back through it, and the options dialog's mask threshold.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kBucketLimitRectOpcode = 88;
constexpr int16_t kBucketClickOpcode = 117;
constexpr int16_t kBucketOptionsOpcode = 266;
// The records of older scripts.
constexpr int16_t kRectangleFillOpcode = 14;
constexpr int16_t kBucketOldOptionsOpcode = 51;
constexpr int16_t kBucketOldClickOpcode = 52;
constexpr int16_t kSeedFillDataOpcode = 75;
constexpr int16_t kBucketOptions3Opcode = 116;

void record_bucket_options();
void record_bucket_limit_rect();
// x and y in the target's coordinates.
void record_bucket_click(int16_t x, int16_t y);

bool paint_bucket_options_5_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_limit_rect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_click_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// "mask_threshold_slider" (control setting 50): the options dialog's threshold, 0 to 1 in 16.16.
bool mask_threshold_slider_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Every record of the paint bucket, the older ones too.
bool register_paint_bucket_script_commands();

// Older scripts' records: a click filled at once by the current fill kind, without tolerance,
// feather or antialiasing; the options line of fill kind, source and gradient direction; the
// options line of layer option and source; an old seed fill's colour ranges (read, nothing
// done); the rectangle fill of opcode 14 (sub-code 0 the whole rectangle, else its selected
// part), which has no text form.
bool paint_bucket_click_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_options_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_options_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool seed_fill_data_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool rectangle_fill_record(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// What and with of the old options line into the fill kind, layer option and fill source (a
// gradient source starts from the default gradient); direction 0 to 7 sets the gradient's angle.
void play_old_bucket_options(int16_t what, int16_t with, int16_t direction);
