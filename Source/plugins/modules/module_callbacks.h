// The procedures the host hands every module run (filters, acquire and export modules alike):
// user abort, progress, the host question procedure, events, pixel display, the buffer and handle
// suites and colour services. They all work on the one module that runs.
#pragma once

#include <cstdint>

#include "plugins/modules/module_interface.h"

struct ThirdPartyModuleRecord;

// Progress titles (string list 1) of the three runs.
constexpr int16_t kAcquireProgressTitle = 59;
constexpr int16_t kExportProgressTitle = 60;
constexpr int16_t kFilterProgressTitle = 61;

struct ModuleCallbackState {
  ThirdPartyModuleRecord* progress_owner = nullptr;
  int16_t progress_title = kFilterProgressTitle;
  uint8_t host_feature_asked = 0;  // a question the host procedure does not answer came
  uint8_t in_progress_call = 0;
  uintptr_t lowest_buffer = UINTPTR_MAX, highest_buffer = 0;
  ModulePlatformData platform_data{};
};
ModuleCallbackState& module_callback_state();

TestAbortProc module_abort_proc();
// Makes the record the progress owner when there is none.
ProgressProc module_progress_proc(ThirdPartyModuleRecord* record);
HostProc module_host_proc();
ProcessEventProc module_process_event_proc();
DisplayPixelsProc module_display_pixels_proc();
ColorServicesProc module_color_services_proc();
// Restart the buffer range; the tables stay the host's.
BufferProcs* fill_buffer_procs(ThirdPartyModuleRecord* record, BufferProcs* table);
HandleProcs* fill_handle_procs(ThirdPartyModuleRecord* record, HandleProcs* table);
// The tile engine's total memory for the program.
int32_t module_free_memory();
// Frees the larger of the bytes and four times the memory the tile engine likes to keep free.
bool prepare_module_memory(int64_t bytes);
// The record whose first word is the main window.
ModulePlatformData* module_platform_data();

// Ends the progress window the record's run opened, if any.
void end_module_progress(ThirdPartyModuleRecord* record);
// Gives up the progress ownership when the record holds it.
void release_module_progress(ThirdPartyModuleRecord* record);
void show_module_host_feature_message();

// The progress value reported for done of total (0..0xFFFF as a signed 16-bit value).
int16_t module_progress_value(int32_t done, int32_t total);
// Frees the display pixel map at quit.
void release_module_display_map();
