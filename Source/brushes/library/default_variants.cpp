/*
 * Restores brush variants to their definitions, or turns the current settings into the definition.
 * Both directions depend on saved settings winning over definitions when a variant is read: a
 * restore deletes them and then reloads, while setting the default writes the definition first and
 * deletes them after. The current library, category and variant are shared program state, so the
 * paths are built only once a variant is surely selected. The script command takes part in the
 * same restore through its opcode.
 */
#include "brushes/library/default_variants.h"

#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/variant_lists.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kFrameTextList = 400;
constexpr int16_t kNoUserDefinitionText = 226;
constexpr int16_t kUserDefinitionText = 227;
constexpr int16_t kDefaultBrushesList = 1004;

bool is_saved_settings_name(const std::string& name) {
  // The length test keeps size() - 4 from wrapping around on short names. The comparison is
  // case-sensitive, and the shortest name that passes is "c_.xml".
  return name.size() > 4 && name.compare(0, 2, "c_") == 0 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

// One pass: true when it deleted a file.
bool delete_pass(const TQZStringUTF8& folder) {
  TQZFileIterator* iterator = TQZFileIterator::Create(folder, nullptr, false);
  if (!iterator) return false;
  // Paths are gathered first and deleted after the iterator is gone, so the folder does not change
  // while it is being walked.
  std::vector<TQZStringUTF8> doomed;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  for (bool more = iterator->First(file); more; more = iterator->Next(file))
    if (!file->IsFolder() && is_saved_settings_name(file->GetName().Bytes())) doomed.push_back(file->GetFullPath());
  file->Dispose();
  iterator->Dispose();
  bool deleted = false;
  for (const TQZStringUTF8& path : doomed)
    if (std::remove(path.StrGet()) == 0) deleted = true;
  // Counts only deletions that succeeded. A file that cannot be removed therefore does not keep
  // delete_saved_settings_files looping for ever.
  return deleted;
}

}  // namespace

void delete_saved_settings_files(const TQZStringUTF8& folder) {
  // Each successful pass is followed by another, so a folder with files to delete is walked at
  // least twice; the last walk finds nothing it can remove.
  while (delete_pass(folder)) {
  }
}

void restore_default_variants(uint16_t modifiers) {
  if (modifiers & kTbxOptionKey) {
    // Any answer but 1 leaves everything as it was: no file is deleted, nothing is reloaded and no
    // opcode is recorded.
    if (show_alert_style2(kRestoreAllAlert) != 1) return;
    TQZStringUTF8 library;
    brush_library_folder_path(current_brush_library_name, library, kUserBase);
    TQZFileIterator* iterator = TQZFileIterator::Create(library, nullptr, false);
    // The category folders are listed in full before any of them is changed. If the library cannot
    // be walked the list stays empty, and the current variant is still reloaded below.
    std::vector<TQZStringUTF8> folders;
    if (iterator) {
      TQZFile* file = TQZFile::Create(TQZStringUTF8());
      for (bool more = iterator->First(file); more; more = iterator->Next(file))
        if (file->IsFolder()) folders.push_back(file->GetFullPath());
      file->Dispose();
      iterator->Dispose();
    }
    for (const TQZStringUTF8& folder : folders) delete_saved_settings_files(folder);
  } else {
    if (get_variant_selector()->cell_count < 1) return;
    // Variant numbers start at 1 and 0 means none is selected, so the first one is taken. The
    // selection has to come before the path, which is built from the current variant's name.
    if (current_variant_number == 0) current_variant_number = 1;
    set_current_variant_by_number(current_variant_number);
    TQZStringUTF8 saved;
    variant_current_settings_path(current_category_name, current_variant_name, saved);
    // The result is ignored because a variant without saved settings is already at its definition.
    std::remove(saved.StrGet());
  }
  // Must follow the deletions: reading the variant earlier would bring the saved settings back.
  load_category_current_variant();
  // The brush creator's preview and pages would go on showing the settings just thrown away.
  BLBrushController::Instance()->BroadcastBrushChange();
  record_opcode(kRestoreCurrentVariantOpcode);
}

bool restore_current_variant_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // The mode picks the job: 0 registers the command, 1 turns script text into the opcode, 2 prints
  // it as text and 3 carries it out. Other modes do nothing and still answer true.
  switch (mode) {
    case 0:
      // The opcode is registered only after the name was accepted, and the answer is true only if
      // both succeeded.
      return register_script_command_name("restore_current_variant", restore_current_variant_command) == 0 &&
             register_script_opcode(kRestoreCurrentVariantOpcode, restore_current_variant_command, 0) == 0;
    case 1: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The command takes no arguments, so any text left on the line makes it fail before an
      // opcode is stored.
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      // The session being parsed into, when the cursor has one, goes before the session passed in.
      session_put_opcode(cursor->session ? cursor->session : session, kRestoreCurrentVariantOpcode);
      return true;
    }
    case 2:
      script_print_line("restore_current_variant\n");
      return true;
    case 3:
      load_category_current_variant();
      return true;
    default:
      return true;
  }
}

bool current_variant_has_no_user_definition() {
  // Also decides which of two texts set_default_variant shows before it writes.
  return variant_definition_base(current_brush_library_name, current_category_name, current_variant_name) ==
         kApplicationBase;
}

void set_default_variant() {
  if (get_variant_selector()->cell_count < 1) return;
  PStr255 text = {};
  get_indexed_pstring(text, kFrameTextList, current_variant_has_no_user_definition() ? kNoUserDefinitionText
                                                                                     : kUserDefinitionText);
  // The text has to be set before the alert is shown, since the alert picks it up as its first
  // parameter.
  tbx_set_alert_params(text, nullptr, nullptr, nullptr);
  if (show_alert(kSetDefaultAlert) != 1) return;
  save_current_variant();
  if (current_variant_number == 0) {
    current_variant_number = 1;
    set_current_variant_by_number(1);
  }
  TQZStringUTF8 saved, definition;
  variant_current_settings_path(current_category_name, current_variant_name, saved);
  // Always the user copy, even when the variant so far exists only in the application's; the
  // application definition is never overwritten.
  variant_definition_path(current_category_name, current_variant_name, definition, kUserBase);
  // The new definition replaces the old one whole; the saved settings go only once it is written.
  if (!write_variant_definition_file(current_brush_variant, definition)) return;
  // The selector's pictures were drawn from the definition just replaced. Drawing the others'
  // missing pictures can pass through other variants and save this one's settings, so the saved
  // settings go after.
  redraw_variant_pictures(current_brush_library_name, current_variant_name);
  std::remove(saved.StrGet());
  // A captured dab is a picture that the definition file does not carry, so it is written beside
  // it. Other dab types, or a missing handle, leave any earlier picture file alone.
  if (current_brush_variant.dab_type == brush::kDabCaptured && the_captured_dab.handle) {
    TQZStringUTF8 picture;
    variant_picture_path(current_category_name, current_variant_name, picture, kUserBase);
    // The lock keeps the block from moving while the encoder works through a plain pointer into
    // it.
    tbx_lock_handle(the_captured_dab.handle);
    // The result is not needed here, because the writer shows its own message on failure and the
    // definition is already in place.
    write_grey_pixels_as_jpeg_file(the_captured_dab.height, the_captured_dab.width,
                                   reinterpret_cast<const uint8_t*>(*the_captured_dab.handle), picture);
    tbx_unlock_handle(the_captured_dab.handle);
  }
}

void select_default_brush_variant() {
  PStr255 category = {}, variant = {};
  get_indexed_pstring(category, kDefaultBrushesList, 1);
  get_indexed_pstring(variant, kDefaultBrushesList, 2);
  // The two items belong together: item 2 has to name a variant inside the category of item 1.
  select_brush_category(category, variant);
}
