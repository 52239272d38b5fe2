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
constexpr int16_t kBucketTool = 30;

void record_bucket_options();
void record_bucket_limit_rect();
// x and y in the target's coordinates.
void record_bucket_click(int16_t x, int16_t y);

bool paint_bucket_options_5_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_limit_rect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool paint_bucket_click_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// "mask_threshold_slider" (control setting 50): the options dialog's threshold, 0 to 1 in 16.16.
bool mask_threshold_slider_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool register_paint_bucket_script_commands();
