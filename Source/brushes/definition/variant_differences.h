// The settings in which the brush in use differs from a reference variant (normally the
// variant's stored definition), handed to the caller's writers as the brush controls' session
// settings: a control index with a 16-bit value, with a 16.16 value, or a text record naming a
// plug-in method. A recorded script names the variant first and then replays these changes.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "brushes/definition/brush_control_settings_table.h"

// 16-bit setting (the callee keeps the low 16 bits), 16.16 setting, and a record with a
// length-prefixed text.
using PutShortSetting = void (*)(void* session, int16_t control, int32_t value);
using PutFixedSetting = void (*)(void* session, int16_t control, int32_t value);
using PutTextRecord = void (*)(void* session, int16_t code, const unsigned char* text);

using brush_settings::kBuildDabControl;
using brush_settings::kMethodControl;
using brush_settings::kPluginMethodRecord;

// Compares in the fixed order of the brush controls and calls a writer for each difference with
// the value of the brush in use. A plug-in method first makes its plug-in current (the callers
// pass the current brush as in_use).
void record_differences(const BrushVariantRecord& in_use, void* session, const BrushVariantRecord& reference,
                        PutShortSetting put_short, PutFixedSetting put_fixed, PutTextRecord put_text);
