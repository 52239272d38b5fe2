// Running a third-party module: a filter on the current document, an acquire module that makes a
// new document, an export module that is handed the document's visible pixels.
#pragma once

#include <cstdint>

#include "plugins/modules/module_interface.h"

class canvas;
struct ModuleImageBridge;
struct ThirdPartyModuleHandle;
struct ThirdPartyModuleRecord;

constexpr int16_t kModuleFilterUndoKind = 77;
constexpr int32_t kModuleSerialNumber = 0x42524953;  // the host's own number for every run

// Replay parameters of a filter run: null for an interactive run, a handle with the recorded block,
// or this value for a recorded empty block.
inline void* const kModuleEmptyReplay = reinterpret_cast<void*>(intptr_t{-1});

// 0; -1 when refused before the module runs; otherwise the module's or the host's error (-128
// reported as 128).
int32_t run_filter_module(ThirdPartyModuleHandle* handle, canvas* c, void* replay_parameters);
int32_t run_filter_protocol(ThirdPartyModuleRecord* record, ModuleImageBridge* bridge, uint8_t* out_flag,
                            uint8_t* apply_mask, void* replay_parameters);
ModuleResult filter_advance_state();
// The record of the run in progress or of the last run.
FilterRecord& module_filter_record();

// 0 when a new document was opened.
int32_t run_acquire_module(ThirdPartyModuleHandle* handle);
int32_t run_acquire_protocol(ThirdPartyModuleRecord* record, ModuleImageBridge* bridge, uint8_t* out_flag);
ModuleResult acquire_advance_state();
// 0 when the host can take an image of the mode, planes and bits; else 0x80010001.
int32_t check_acquired_format(int16_t mode, int16_t planes, int16_t bits_per_pixel, int16_t depth);
AcquireRecord& module_acquire_record();

int32_t run_export_module(ThirdPartyModuleHandle* handle, canvas* c);
int32_t run_export_protocol(ThirdPartyModuleRecord* record, ModuleImageBridge* bridge);
ModuleResult export_advance_state();
ExportRecord& module_export_record();

// The interface's -128 (the user cancelled) as the protocols report it.
constexpr int32_t reported_module_result(int32_t result) { return result == kModuleUserCanceled ? 128 : result; }
