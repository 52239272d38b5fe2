// The definition files of brush variants: writing a record as a definition, reading a variant of
// the current category (its saved settings first, then the user copy's definition, then the
// application copy's), reading only the stored definition, and loading the current variant's
// captured dab. Also the three writers that put a variant's differences into one session.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "QZStringUTF8.h"

struct ScriptSession;

// A record carrying SaveColors takes the colours current now. False, with the file at the path
// as it was, when the file cannot be written.
bool write_variant_definition_file(BrushVariantRecord& record, const TQZStringUTF8& path);
// The variant's saved settings, else its definition in the user copy, else in the application
// copy; true when a file opened and its definition was taken. Fields the file does not give keep
// their values; a variant with none of its files leaves the record as it was.
bool read_variant_for_current_category(const unsigned char* name, BrushVariantRecord& record);
// The same without the saved settings.
bool read_stored_variant_definition(const unsigned char* name, BrushVariantRecord& record);
// Reads the definition file at the path into the record (the name labels its messages).
bool read_variant_definition_file(const TQZStringUTF8& path, const unsigned char* name, BrushVariantRecord& record);
// The current variant's ".jpg" (user copy, else application copy) into the captured dab; without
// room in the tile engine message 11 and the dab stays as it was. One of the callbacks the brush
// engine is handed.
void load_captured_dab_picture();

// Narrowing forwarders to one session.
void put_short_setting_to_session(void* session, int16_t setting, int32_t value);
void put_fixed_setting_to_session(void* session, int16_t setting, int32_t value);
void put_text_record_to_session(void* session, int16_t opcode, const unsigned char* text);
