// Where a plug-in's dialog stands, kept in its parameter record (dialogLeft, dialogTop) so that
// the next opening puts the dialog back there.
#pragma once

#include <cstdint>

#include "app/dialogs/dialog_services.h"
#include "tbx_dialog.h"

// Stores the dialog's global origin in the record; true when it moved (the record then changed).
template <typename Record>
bool note_dialog_position(TbxDialogPtr dialog, Record& record) {
  int16_t h = 0, v = 0;
  window_global_origin(dialog, &h, &v);
  if (h == record.dialogLeft && v == record.dialogTop) return false;
  record.dialogLeft = h;
  record.dialogTop = v;
  return true;
}
