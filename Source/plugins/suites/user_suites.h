// The host's user-interface services for plug-ins: "AI User Suite" (progress, user abort and
// number texts), "AI Mac User Suite" (what a plug-in's own dialog loop hands back to the
// program) and the two plug-in suites, which exist only so that plug-ins asking for them find
// them.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"
#include "plugins/suites/art_suites.h"
#include "tbx_dialog.h"

struct MacUserSuite {
  int32_t (*kmwHandleDialogEvent)(TbxDialogPtr dialog, const TbxEventRecord* event);
  int32_t (*kmwPreviewColorSwatch)(const void* swatch);
  int32_t (*kmwUpdateWindow)(const TbxEventRecord* event);
  int32_t (*kmwSetOutputPreviewMode)(int16_t mode);
};

struct PluginSuite {
  int32_t (*entries[12])(const void*, const void*, const void*, const void*);
};

struct MacPluginSuite {
  int32_t (*entries[2])(const void*, const void*, const void*, const void*);
};

// Item 8 of the plug-in naming list titles the progress a plug-in opens.
constexpr int16_t kPluginProgressTitleItem = 8;

void fill_user_suite(UserSuite& suite);
void fill_mac_user_suite(MacUserSuite& suite);
void fill_plugin_suite(PluginSuite& suite);
void fill_mac_plugin_suite(MacPluginSuite& suite);

// Whether a plug-in's progress is open, and the last value it showed (0 to 0xFFFF); the
// file-format call's follow-up closes a progress the plug-in left open.
struct PluginProgressState {
  int16_t open = 0;
  uint16_t last_value = 0;
};
PluginProgressState& plugin_progress_state();

uint8_t kmwUserAborted();
int32_t kmwUpdateProgress(int32_t current, int32_t total);
int32_t kmwCloseProgress();
int32_t kmwFixedToText(Fixed value, int16_t unused, unsigned char* text);
int32_t kmwTextToFixed(const unsigned char* text, Fixed* value);
int32_t kmwFixedToTextEx(Fixed value, int16_t length_prefixed, unsigned char* text);
int32_t kmwTextToFixedEx(const unsigned char* text, Fixed* value);
int32_t kmwFixedToPointText(Fixed value, unsigned char* text);
int32_t kmwPointTextToFixed(const unsigned char* text, Fixed* value);
int32_t kmwGetPointUnitText(int16_t unit, unsigned char* text);
int32_t kmwHandleDialogEvent(TbxDialogPtr dialog, const TbxEventRecord* event);
int32_t kmwUpdateWindow(const TbxEventRecord* event);
