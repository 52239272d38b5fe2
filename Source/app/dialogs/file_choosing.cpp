/*
 * Asks for files through the Toolbox dialogs in three steps: the remembered folder goes into the
 * program's dialog variables, the dialog runs and fills a reply, and take_reply turns the reply
 * into a FileLocation. The folder memory is read before the dialog and written only after a
 * confirmed choice, so cancelling leaves it and the caller's outputs as they were.
 */
#include "app/dialogs/file_choosing.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/window_update_redraw.h"
#include "app/values/byte_order.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_stdfile.h"
#include "TbxFileLocation.h"
#include "TbxFileReply.h"

namespace {

// A volume of 0 counts as nothing remembered: the variables keep what they hold and the dialog
// opens there.
void open_in_remembered_folder(const FolderRef* remembered) {
  if (remembered == nullptr || remembered->volume == 0) return;
  TbxGlobalsTable* globals = tbx_program_globals();
  if (globals == nullptr || globals->dialogFolderVolume == nullptr || globals->dialogFolderId == nullptr) return;
  *globals->dialogFolderVolume = remembered->volume;
  *globals->dialogFolderId = remembered->folderId;
}

// Steps after the dialog: the reply's folder and name become the FileLocation, and the remembered
// folder follows the choice.
bool take_reply(const TbxFileReply& reply, FileLocation* out, FolderRef* remembered, uint32_t* out_type) {
  if (reply.good == 0) return false;
  int16_t volume = 0;
  uint32_t folder_id = 0;
  tbx_get_open_file_location(reply.workingFolder, &volume, &folder_id);
  out->volume = volume;
  out->parentId = folder_id;
  // Byte 0 is the length: a name of 70 bytes gets the length 63, and just those 63 bytes are
  // copied, with no terminator.
  const uint8_t length = std::min<uint8_t>(reply.name[0], kTbxFileLocationNameMax);
  out->name[0] = length;
  std::memcpy(out->name + 1, reply.name + 1, length);
  if (out_type != nullptr) *out_type = reply.type;
  if (remembered != nullptr) {
    // The memory keeps the volume negated, in the form open_in_remembered_folder copies into the
    // dialog variable: volume -2 is remembered as 2.
    remembered->volume = static_cast<int16_t>(-volume);
    remembered->folderId = folder_id;
  }
  return true;
}

}  // namespace

bool choose_save_file_spec(FileLocation* out, const unsigned char* prompt, const unsigned char* default_name,
                           uint32_t type, FolderRef* remembered) {
  if (type != kAnyFourCC) tbx_set_save_file_types(1, &type);
  open_in_remembered_folder(remembered);
  TbxFileReply reply;
  // The windows behind the dialog are drawn while it runs, as the main dispatcher would draw them.
  tbx_choose_save_file(kFileDialogLeft, kFileDialogTop, prompt, default_name, redraw_window_on_update, &reply);
  return take_reply(reply, out, remembered, nullptr);
}

bool choose_open_file_spec(FileLocation* out, uint32_t* out_type, const unsigned char* prompt, int16_t type_count,
                           const uint32_t* types, FolderRef* remembered) {
  open_in_remembered_folder(remembered);
  TbxFileReply reply;
  tbx_choose_file(kFileDialogLeft, kFileDialogTop, prompt, nullptr, type_count, types, redraw_window_on_update, &reply);
  return take_reply(reply, out, remembered, out_type);
}

bool choose_open_file_spec_with_hook(FileLocation* out, uint32_t* out_type, const unsigned char* prompt,
                                     int16_t type_count, const uint32_t* types, FolderRef* remembered,
                                     int16_t template_id, TbxFileDialogProc proc) {
  open_in_remembered_folder(remembered);
  TbxFileReply reply;
  // Unlike the plain open dialog, this call is given no redraw procedure for the windows behind
  // it.
  tbx_choose_file_with_hook(kFileDialogLeft, kFileDialogTop, prompt, type_count, types, template_id, proc, &reply);
  return take_reply(reply, out, remembered, out_type);
}
