// Feather: the selection's edge, or the mask the selected channel row stands for (the current
// layer's own mask or a mask channel), softened over a width in pixels, with undo and the
// feather_selection and feather_mask script commands. The width lasts for the run.
#pragma once

#include <cstdint>

struct ChannelEntry;
struct ScriptSession;
struct ScriptRecordHeader;

int32_t& feather_setting();  // 16.16 pixels
constexpr int16_t kFeatherOpcode = 112;
constexpr int32_t kFeatherRecordLength = 12;
constexpr int16_t kFeatherDialog = 191;

// With a current canvas, the command on its selected channel row; selection 1 feathers the
// selection first, 0 only the row's mask.
void feather_current(int16_t play, int16_t selection);
// 0 when cancelled.
int16_t run_feather(ChannelEntry* entry, int16_t play, int16_t selection);
bool feather_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
