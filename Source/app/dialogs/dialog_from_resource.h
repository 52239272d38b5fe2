// Making a modal dialog from the program's resources.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "tbx_window.h"

// A modal dialog from its template and item list, hidden until shown; behind is kTbxInFront or a
// window. Null when the template is missing or memory runs out.
inline TbxDialogPtr new_dialog_from_resource(int16_t template_id, void* storage, TbxWindowRecord* behind) {
  return tbx_new_dialog(template_id, storage, behind);
}
