// The Make Paper dialog: the paper's name, the spacing and angle sliders, the spot pop-up and a
// preview of the grain repeated as it will lie on the canvas. OK waits for a name.
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_tiles.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/make_paper/make_paper.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kNameItem = 3,
  kSpacingItem = 4,
  kAngleItem = 5,
  kSpotTitleItem = 6,
  kSpotItem = 7,
  kPreviewItem = 8,
};
enum : int16_t { kSpacingTitle = 69, kAngleTitle = 70 };
constexpr int16_t kNameTooLongMessage = 335;
constexpr int kLongestName = 31;
// One degree is 1143.8 in 16.16, cut to 1143, so 180 such steps end 148 units short of kAngleTop.
constexpr int32_t kAngleTop = 205888;  // pi in 16.16
constexpr int32_t kDegree = 1143;

struct MakePaperDialog {
  SliderEffectDialog frame;
  int32_t spacing = 0, angle = 0;  // 16.16, linked to the sliders
  ScreenParams preview;            // what the preview shows
};

// The draw callback gets only the dialog and the item number, so it reaches the frame and the
// preview settings through this one instance. Two of these dialogs cannot be open at once.
MakePaperDialog& dialog_state() {
  static MakePaperDialog state;
  return state;
}

// Rounds to nearest for values of 0 and up, which is what both sliders hold: 5.0 becomes 327680.
int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

void read_name(unsigned char* name) {
  tbx_get_item_text(dialog_item_handle(dialog_state().frame.dialog(), kNameItem), name);
}

void dim_ok_without_name(const unsigned char* name) {
  // A highlight of 255 disables the button and 0 enables it.
  if (TbxControlHandle ok = dialog_state().frame.control(SliderEffectDialog::kOk))
    tbx_set_control_highlight(ok, name[0] == 0 ? 255 : 0);
}

// The next item a person ends the turn with, or the next answer queued for the dialog.
int16_t next_dialog_item(QueuedDialogAnswers* answers) {
  MakePaperDialog& st = dialog_state();
  // The queue is asked first on each turn; without an answer from it, the frame waits for the
  // person.
  const int16_t item =
      queued_dialog_item(st.frame.dialog(), kMakePaperDialog, kNameItem, answers, [&st] { st.frame.close(); });
  return answers->from_queue ? item : st.frame.next_item();
}

void redraw_preview() {
  TbxDialogPtr d = dialog_state().frame.dialog();
  // The redraw request applies to the current port, so the dialog's has to be set first. The grain
  // itself is rebuilt later, when the item is drawn.
  tbx_set_current_port(&d->port);
  const ShortRect r = dialog_state().frame.item_rect(kPreviewItem);
  tbx_request_redraw_rect(&r);
}

}  // namespace

void draw_make_paper_item(TbxDialogPtr dialog, int16_t item) {
  MakePaperDialog& st = dialog_state();
  if (item == kSpacingItem || item == kAngleItem) {
    st.frame.sync_slider(item);
    return;
  }
  if (item != kPreviewItem) return;
  SpotFunction spot = spot_function(st.preview.spot_type);
  if (!spot) return;
  // build_paper_grain may change the angle when memory is short; the copy keeps st.preview at the
  // sliders' angle.
  ScreenParams params = st.preview;
  TbxHandle grain = build_paper_grain(&params, spot);
  if (!grain) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const auto* header = reinterpret_cast<const PaperTextureRecord*>(*grain);
  TbxPixMapHandle map = new_pixmap8_grey(header->rows, header->columns);
  if (map) {
    const uint8_t* texels = reinterpret_cast<const uint8_t*>(*grain) + header->texel_offset;
    auto* rows = static_cast<uint8_t*>((*map)->baseAddr);
    // Pixmap rows are padded to an even number of bytes while the grain's rows are packed: 5
    // columns take 6 bytes here and 5 in the record, so the rows cannot be copied as one block.
    const int32_t stride = (header->columns + 1) & ~1;
    for (int32_t y = 0; y < header->rows; ++y)
      for (int32_t x = 0; x < header->columns; ++x) rows[y * stride + x] = texels[y * header->columns + x];
    draw_paper_tiled(map, st.frame.item_rect(kPreviewItem), dialog);
    dispose_pixmap32(map);
  }
  tbx_free_handle(grain);
}

bool make_paper_dialog(unsigned char* name, float* spacing, float* angle, int16_t* spot_type) {
  MakePaperDialog& st = dialog_state();
  if (!st.frame.open(kMakePaperDialog, nullptr, ShortRect{}, kPreviewItem, 0, draw_make_paper_item)) return false;
  TbxDialogPtr d = st.frame.dialog();
  tbx_set_item_text(dialog_item_handle(d, kNameItem), name);
  tbx_select_item_text(d, kNameItem, 0, 0x7FFF);
  st.spacing = to_fixed(*spacing);
  st.angle = to_fixed(*angle);
  // Spacing runs from 1.0 to 100.0 in steps of 1.0, the angle from 0 to pi, all in 16.16. The rows
  // point at the static state, so tracking a slider changes st.spacing or st.angle directly.
  const std::vector<EffectSliderRow> sliders = {
      {kSpacingItem, kSpacingTitle, 0x10000, 0x640000, 0x10000, slider_text_fixed2, nullptr, &st.spacing},
      {kAngleItem, kAngleTitle, 0, kAngleTop, kDegree, slider_text_degrees, nullptr, &st.angle},
  };
  if (!st.frame.add_sliders(sliders, {kSpacingTitle, kAngleTitle}, "100.00")) return false;
  int16_t spot = *spot_type;
  TbxMenuHandle menu = tbx_load_menu(kSpotMenu);
  if (menu) {
    tbx_install_menu(menu, -1);
    // The pop-up works on the local spot through this pointer, so spot must live as long as the
    // frame is open. If the menu does not load, the dialog runs without the pop-up and spot keeps
    // the caller's value.
    st.frame.attach_popup(kSpotItem, kSpotTitleItem, kSpotMenu, menu, &spot);
  }
  // Set before the frame is shown, since drawing the preview reads it. The values come back from
  // 16.16, so the preview starts from the same numbers that OK would return.
  st.preview = ScreenParams{spot, static_cast<float>(st.angle / 65536.0), static_cast<float>(st.spacing / 65536.0)};
  st.frame.show();
  unsigned char typed[256] = {};
  read_name(typed);
  dim_ok_without_name(typed);
  QueuedDialogAnswers answers;
  for (;;) {
    const int16_t item = next_dialog_item(&answers);
    // Read again on each turn, because typing changes the text without passing through any other
    // code here.
    read_name(typed);
    dim_ok_without_name(typed);
    if (item == SliderEffectDialog::kOk) {
      if (typed[0] == 0) continue;
      // The first byte is the length: 31 characters pass, 32 bring the alert and leave the dialog
      // open with the text as typed.
      if (typed[0] > kLongestName) {
        error_alert(kNameTooLongMessage);
        continue;
      }
      *spacing = static_cast<float>(st.spacing / 65536.0);
      *angle = static_cast<float>(st.angle / 65536.0);
      *spot_type = spot;
      // The length byte goes along with the characters, hence the 1 added. The caller's name and
      // values are written only on this path, so Cancel leaves them as they were.
      std::memcpy(name, typed, static_cast<size_t>(typed[0]) + 1);
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      st.frame.close();
      return false;
    }
    // The sliders and the pop-up follow the mouse: an answer from the queue has none to give.
    if (answers.from_queue) continue;
    if ((item == kSpacingItem || item == kAngleItem) && st.frame.track_slider(item)) {
      st.preview.spacing = static_cast<float>(st.spacing / 65536.0);
      st.preview.angle = static_cast<float>(st.angle / 65536.0);
      redraw_preview();
    } else if (item == kSpotItem) {
      // The choice arrives in spot, which has to be copied to the preview before the redraw.
      // Unlike the sliders, the pop-up redraws even when the choice stays the same.
      st.frame.track_popup();
      st.preview.spot_type = spot;
      redraw_preview();
    }
  }
}
