#include "selection/clipboard/clipboard_text.h"

#include "app/dialogs/alerts.h"
#include "app/frame/main_window.h"
#include "document/tree/document_changes.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "selection/private_clipboard.h"
#include "tbx_memory.h"
#include "tbx_scrap.h"

bool put_text_on_system_clipboard(const char* text) {
  if (!text || clipboard_export_busy) return false;
  // While the main window hands an activation over, an alert would come up under another program.
  const bool logged = main_window_state().activationInProgress != 0;
  if (logged) set_alerts_logged(1);
  int32_t length = 0;
  while (text[length]) ++length;
  tbx_clear_scrap();
  const bool put = tbx_put_scrap(length, kTbxScrapText, text) >= 0;
  tbx_end_clipboard_access();
  if (logged) set_alerts_logged(0);
  // The text is now the newest on the clipboard: a copied layer still waiting to be handed to
  // the system must not replace it when the program is left.
  if (put) clipboard_export_pending = 0;
  // The change count is left as it was: the next check sees another program's text there and
  // takes the clipboard in, so that the private clipboard does not paste over it.
  return put;
}

TbxHandle get_text_from_system_clipboard() {
  const int32_t n = tbx_get_scrap(nullptr, kTbxScrapText, nullptr);
  if (n < 1) return nullptr;
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(n) + 1);
  TbxHandle h = tbx_alloc_handle(n + 1);
  if (!h) return nullptr;
  tbx_prepare_scrap_read();
  int32_t offset = 0;
  const int32_t read = tbx_get_scrap(h, kTbxScrapText, &offset);
  if (read < 1) {
    tbx_free_handle(h);
    return nullptr;
  }
  if (tbx_get_handle_size(h) < read + 1) tbx_set_handle_size(h, read + 1);
  if (tbx_get_handle_size(h) < read + 1) {
    tbx_free_handle(h);
    return nullptr;
  }
  (*h)[read] = 0;
  return h;
}

int32_t system_clipboard_text_length() {
  prep_desired_memory();
  const int32_t n = tbx_get_scrap(nullptr, kTbxScrapText, nullptr);
  return n > 0 ? n : 0;
}
