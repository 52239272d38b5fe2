/*
 * Shows a modal about box and draws the version number into it. show_artwork_about_box checks the
 * dialog template, builds the dialog, moves it to the spot artwork_box_position works out, hooks
 * draw_about_version to one item and runs until an item numbered 2 or lower comes back.
 */
#include "plugins/file_format/artwork_about.h"

#include "app/dialogs/dialog_from_resource.h"
#include "app/dialogs/dialog_items.h"
#include "TbxGDevice.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace FileFormatAI {

namespace {

constexpr uint32_t kDialogType = 0x444C4F47;  // 'DLOG'
constexpr int16_t kShortBeep = 1;
constexpr int16_t kVersionFont = 21;
constexpr int16_t kVersionSize = 14;
constexpr int16_t kSystemFont = 0;
constexpr int16_t kSystemSize = 12;

}  // namespace

// Only the frame's size counts, not where it lies. On a 640 by 480 screen with a 20 pixel menu
// bar, a box 200 wide and 100 high stands at h = 440 / 2 = 220 and v = 20 + 360 / 3 = 140.
ShortPoint artwork_box_position(const ShortRect& frame) {
  ShortRect screen{0, 0, 480, 640};
  // Without a main device the 640 by 480 rectangle above stays in use.
  if (TbxGDHandle device = tbx_main_screen_device(); device && *device) screen = (*device)->gdRect;
  const int32_t width = frame.right - frame.left;
  const int32_t height = frame.bottom - frame.top;
  const int32_t menu_bar = tbx_menu_bar_height();
  const int32_t room = screen.bottom - screen.top;
  ShortPoint at;
  at.h = static_cast<int16_t>(screen.left + (screen.right - screen.left - width) / 2);
  at.v = static_cast<int16_t>(screen.top + menu_bar + (room - height - menu_bar) / 3);
  return at;
}

void draw_about_version(TbxDialogPtr dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  tbx_move_pen_to(r.left, r.bottom);
  tbx_set_text_font(kVersionFont);
  tbx_set_text_size(kVersionSize);
  unsigned char text[256] = {};
  tbx_number_to_pstr(kArtworkVersion, text);
  tbx_draw_pstr(text);
  tbx_reset_pen();
  tbx_set_text_font(kSystemFont);
  tbx_set_text_size(kSystemSize);
}

int32_t show_artwork_about_box(PluginMessage* message) {
  // The template is read afresh from the plug-in's own file, not from a copy another use left.
  tbx_set_resource_loading(0);
  TbxHandle found = tbx_find_resource_in_current_file(kDialogType, kArtworkAboutDialog);
  tbx_set_resource_loading(1);
  if (found) tbx_load_resource_data(found);
  const TbxResult loaded = tbx_last_resource_result();
  if (!found || loaded != kTbxNoErr) {
    tbx_beep(kShortBeep);
    // For a search that finds nothing but sets no resource error, the missing template gets its
    // own code.
    return loaded != kTbxNoErr ? loaded : kTbxResNotFoundErr;
  }
  TbxDialogPtr dialog = new_dialog_from_resource(kArtworkAboutDialog, nullptr, kTbxInFront);
  if (!dialog) {
    tbx_beep(kShortBeep);
    return kTbxMemFullErr;
  }
  const ShortRect frame = dialog->port.portRect;
  const ShortPoint at = artwork_box_position(frame);
  tbx_move_window(dialog, at.h, at.v, true);
  tbx_set_window_object(dialog, message);
  install_user_item_proc(dialog, kArtworkAboutVersionItem, draw_about_version);
  tbx_show_window(dialog);
  int16_t item = 0;
  // A hit on the version item, number 3, keeps the loop going.
  do {
    tbx_run_modal_dialog_step(nullptr, &item);
  } while (item > 2);
  tbx_free_dialog(dialog);
  return 0;
}

}  // namespace FileFormatAI
