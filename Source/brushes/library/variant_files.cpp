/*
 * Reads and writes the files that hold a variant's settings, loads its captured dab picture, and
 * passes settings on to a script session. Reading goes through a list of paths in order of
 * preference, from the user's files to the application's. Writing goes through a safe write that
 * reports a failure to the user.
 */
#include "brushes/library/variant_files.h"

#include <fstream>

#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"
#include "brushes/definition/variant_record.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "color/current_colours.h"
#include "files/safe_file_write.h"
#include "paint/captured_dab.h"
#include "scripts/session_script.h"
#include "tbx_text.h"

namespace {

// The first of the files that opens and reads. A damaged one (its reader has told the user
// what is wrong with it) gives way to the next, so that a user copy that went bad falls back
// to the definition it came from; each try starts from the record as it was given.
bool read_first_of(const TQZStringUTF8* paths, int count, const unsigned char* name, BrushVariantRecord& record) {
  // A Pascal string has at most 255 characters, so 256 bytes hold any name with its null.
  char label[256];
  tbx_pstr_to_cstr(name, label);
  const BrushVariantRecord given = record;
  bool opened = false;
  for (int i = 0; i < count; ++i) {
    std::ifstream in(paths[i].Bytes());
    if (!in) continue;
    // A missing file changes nothing, so only a failed read calls for a reset. With no settings
    // file and a damaged user definition, the record is put back before the application's
    // definition is read.
    if (opened) record = given;
    opened = true;
    if (read_definition(record, in, label)) return true;
  }
  // The record is not put back after the last failed read, so a caller that gets false must not
  // use it.
  return false;
}

}  // namespace

bool write_variant_definition_file(BrushVariantRecord& record, const TQZStringUTF8& path) {
  const SafeWriteResult result = write_stream_file_safely(path.Bytes(), [&](std::ostream& out) {
    // The record is captured by reference, so with this flag the caller's record takes the current
    // colours too, not just the file.
    if (record.pen_control_flags & kPenControlSaveColors) {
      record.foreground_color = current_colours().current;
      record.background_color = current_colours().background;
    }
    write_definition(record, out, false);
    return true;
  });
  if (result == SafeWriteResult::kWritten) return true;
  report_file_not_created(path.Bytes());
  return false;
}

bool read_variant_definition_file(const TQZStringUTF8& path, const unsigned char* name, BrushVariantRecord& record) {
  return read_first_of(&path, 1, name, record);
}

// The user's current settings win over the stored definitions, and a user definition over the
// application's.
bool read_variant_for_current_category(const unsigned char* name, BrushVariantRecord& record) {
  TQZStringUTF8 paths[3];
  variant_current_settings_path(current_category_name, name, paths[0]);
  variant_definition_path(current_category_name, name, paths[1], kUserBase);
  variant_definition_path(current_category_name, name, paths[2], kApplicationBase);
  return read_first_of(paths, 3, name, record);
}

// Leaves out the current settings file, so the result is the variant as defined, without the
// changes kept there.
bool read_stored_variant_definition(const unsigned char* name, BrushVariantRecord& record) {
  TQZStringUTF8 paths[2];
  variant_definition_path(current_category_name, name, paths[0], kUserBase);
  variant_definition_path(current_category_name, name, paths[1], kApplicationBase);
  return read_first_of(paths, 2, name, record);
}

void load_captured_dab_picture() {
  TQZStringUTF8 path;
  variant_picture_path(current_category_name, current_variant_name, path, kUserBase);
  if (!path_is_file(path)) variant_picture_path(current_category_name, current_variant_name, path, kApplicationBase);
  if (!path_is_file(path)) return;
  int16_t height = 0, width = 0;
  TbxHandle pixels = nullptr;
  // The earlier dab is freed only after the new picture was read, so a failure keeps it. The
  // handle then belongs to the_captured_dab.
  if (read_grey_pixel_file(&height, &width, &pixels, path) != 0 || !pixels) return;
  free_captured_dab();
  the_captured_dab.handle = pixels;
  the_captured_dab.height = height;
  the_captured_dab.width = width;
}

// session must point to a ScriptSession. The value is cut to 16 bits: 70000 would arrive as 4464.
void put_short_setting_to_session(void* session, int16_t setting, int32_t value) {
  session_put_short_setting(static_cast<ScriptSession*>(session), setting, static_cast<int16_t>(value));
}

// Takes the same untyped session pointer, but passes all 32 bits on.
void put_fixed_setting_to_session(void* session, int16_t setting, int32_t value) {
  session_put_fixed_setting(static_cast<ScriptSession*>(session), setting, value);
}

void put_text_record_to_session(void* session, int16_t opcode, const unsigned char* text) {
  session_put_pstring_record(static_cast<ScriptSession*>(session), opcode, text);
}
