/*
 * Makes a canvas from the caller's size and paper, stamps it with the resolution and units, and
 * opens a window on it; a simple modal dialog edits the width and height beforehand. The two parts
 * meet only in the values passed by their callers. Untitled documents share one counter that lasts
 * for the run of the program.
 */
#include "windows/new_document.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "files/new_image_settings.h"
#include "Framework/StringTable.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kWidthItem = 3, kHeightItem = 4 };
constexpr int16_t kAlertNoCanvas = 73;

int32_t g_untitled_count = 0;

// An empty pattern, or one starting with '~', gives way to the built-in one, so the first name is
// then "Untitled-1". The counter advances on each call, even if the pattern has no {0} or the
// canvas then fails.
std::string untitled_name() {
  std::wstring pattern = StringTable::Instance()->Lookup(L"File New Dialog", L"Default Document Name");
  if (pattern.empty() || pattern.front() == L'~') pattern = L"Untitled-{0}";
  const std::wstring number = std::to_wstring(++g_untitled_count);
  const size_t at = pattern.find(L"{0}");
  if (at != std::wstring::npos) pattern.replace(at, 3, number);
  return TQZStringUTF8(pattern);
}

void* item_handle(TbxDialogPtr dialog, int16_t item) {
  void* handle = nullptr;
  get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  return handle;
}

}  // namespace

bool new_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                  int16_t resolution_unit, uint32_t paper_color, int16_t mode, const std::string& name) {
  const std::string document_name = name.empty() ? untitled_name() : name;
  // Height comes before width here, the reverse of this function's own order; the mask drops the
  // top byte of the colour.
  canvas* c = create_canvas(height, width, document_name, paper_color & 0x00FFFFFF, true);
  // The cursor is reset before the result is tested, so it is right for the alert as well.
  set_cursor_by_id(-1, 0);
  if (!c) {
    error_alert(kAlertNoCanvas);
    return false;
  }
  c->folder.clear();
  c->resolution = static_cast<float>(resolution);
  c->resolution_units[0] = resolution_unit;
  c->resolution_units[1] = width_unit;
  c->resolution_units[2] = height_unit;
  return open_document_window(c, mode == 1, std::string());
}

bool run_new_image_dialog(NewImageSettings& settings, std::string&) {
  TbxDialogPtr dialog = new_dialog_centered(kNewImageDialog, nullptr, kTbxInFront);
  if (!dialog) return false;
  set_item_text_number(item_handle(dialog, kWidthItem), settings.width);
  set_item_text_number(item_handle(dialog, kHeightItem), settings.height);
  tbx_show_window(dialog);
  bool confirmed = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem) break;
    if (item != kOkItem) continue;
    int16_t w = 0, h = 0;
    // A refused number keeps the dialog open, and the settings are touched only once both have
    // passed.
    if (!read_item_short_checked(item_handle(dialog, kWidthItem), &w, 1, kMaxCanvasSide)) continue;
    if (!read_item_short_checked(item_handle(dialog, kHeightItem), &h, 1, kMaxCanvasSide)) continue;
    settings.width = w;
    settings.height = h;
    confirmed = true;
    break;
  }
  tbx_free_dialog(dialog);
  return confirmed;
}
