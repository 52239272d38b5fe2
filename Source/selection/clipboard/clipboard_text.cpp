#include "selection/clipboard/clipboard_text.h"

#include "tbx_memory.h"
#include "tbx_scrap.h"

bool put_text_on_clipboard(const char* text, int32_t length) {
  if (!text || length < 0) return false;
  tbx_clear_scrap();
  const bool put = tbx_put_scrap(length, kTbxScrapText, text) >= 0;
  tbx_end_clipboard_access();
  return put;
}

TbxHandle get_clipboard_text() {
  tbx_prepare_scrap_read();
  TbxHandle h = tbx_alloc_handle(1);
  if (!h) return nullptr;
  int32_t offset = 0;
  const int32_t length = tbx_get_scrap(h, kTbxScrapText, &offset);
  if (length < 0 || tbx_get_handle_size(h) < length + 1) {
    tbx_free_handle(h);
    return nullptr;
  }
  (*h)[length] = 0;
  return h;
}
