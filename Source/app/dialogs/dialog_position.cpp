#include "app/dialogs/dialog_position.h"

#include "app/dialogs/dialog_services.h"
#include "app/graphics/port_scopes.h"
#include "tbx_port.h"
#include "tbx_window.h"

ShortPoint remembered_dialog_origin{0, 0};

void remember_dialog_position(TbxDialogPtr dialog, int16_t resource_number) {
  TbxDialogPtr made = nullptr;
  if (!dialog) {
    made = new_dialog_centered(resource_number, nullptr, kTbxInFront);
    if (!made) return;
    dialog = made;
  }
  ShortPoint corner{dialog->port.portRect.top, dialog->port.portRect.left};
  {
    PortScope scope(&dialog->port);
    tbx_port_to_screen_point(&corner);
  }
  remembered_dialog_origin = corner;
  if (made) tbx_free_dialog(made);
}

void restore_dialog_position(TbxDialogPtr dialog) {
  if (!dialog) return;
  tbx_move_window(dialog, remembered_dialog_origin.h, remembered_dialog_origin.v, true);
}
