// The frame of the classic effect dialogs with a live preview and titled sliders: loading the
// template centred, the preview, the sliders beside their titles, the modal loop that hands the
// events it does not use to the main dispatcher, and the closing. Each effect keeps its own
// settings and reacts to the items the loop reports. One such dialog is open at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "ShortRect.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

class picture;

using EffectItemProc = void (*)(TbxDialogPtr dialog, int16_t item);

struct EffectSliderRow {
  int16_t item = 0;        // the user item the slider lies in
  int16_t title_item = 0;  // of the slider titles list
  int32_t minimum = 0, maximum = 0x10000, step = 1;
  SliderTextProc text = nullptr;
  SliderActionProc action = nullptr;
  int32_t* value = nullptr;  // 16.16, linked to the slider
};

class SliderEffectDialog {
 public:
  static constexpr int16_t kOk = 1;
  static constexpr int16_t kCancel = 2;

  // Loads the template and starts the preview of area of target in preview_item, both drawn by
  // draw; false (nothing left open) when the template is missing or the preview cannot start.
  bool open(int16_t template_id, picture* target, const ShortRect& area, int16_t preview_item, uint8_t changes_top_byte,
            EffectItemProc draw);
  // The template alone, for a dialog without a preview; false when it is missing.
  bool open_plain(int16_t template_id, EffectItemProc draw);
  // The user item is drawn through the dialog's drawing procedure.
  void draw_user_item(int16_t item) { install_item_proc(item); }
  // The sliders, their titles measured together from title_items and their values as wide as
  // value_sample; false (and the dialog closed) when one cannot be made.
  bool add_sliders(const std::vector<EffectSliderRow>& rows, const std::vector<int16_t>& title_items,
                   const char* value_sample);
  // Shows the dialog with its default-button ring and disables the main menus.
  void show();
  // Waits for the next item hit; Cancel when the main dispatcher asks the dialog to go.
  int16_t next_item();
  // Follows the mouse in the slider of the item; false when the click missed it.
  bool track_slider(int16_t item);
  // Redraws the slider of the item from its value.
  void sync_slider(int16_t item);
  // A new range for the slider of the item; its linked value stays (redraw with sync_slider).
  void set_slider_range(int16_t item, int32_t minimum, int32_t maximum);
  TbxControlHandle control(int16_t item) const;
  ShortRect item_rect(int16_t item) const;
  // The pop-up of the item with its title, showing the menu (installed already) and writing the
  // chosen item into value; released with the dialog. One pop-up a dialog.
  void attach_popup(int16_t item, int16_t title_item, int16_t menu_id, TbxMenuHandle menu, int16_t* value);
  bool track_popup();
  // The attached pop-up; null before attach_popup.
  LegacyPopup* popup() { return popup_attached_ ? &popup_ : nullptr; }
  // The sliders alone, before the dialog that holds them goes.
  void dispose_sliders();
  // The slider of one item, for a dialog whose sliders change with a choice.
  void remove_slider(int16_t item);
  void close();
  TbxDialogPtr dialog() const { return dialog_; }

  // The string list the slider titles come from.
  int16_t title_list = 2;
  // A dialog whose preview takes clicks for itself does not pan it.
  bool pan_preview = true;
  // Sees every key-down of the dialog first; true when it used the key.
  bool (*key_handler)(char key) = nullptr;
  // Sees every mouse-down of the dialog before the preview pans; true when it used the click.
  bool (*mouse_handler)(const TbxEventRecord* event) = nullptr;
  // Called after each event the main dispatcher handled while the dialog is open, so that the
  // dialog can follow what the user changed in the palettes.
  void (*after_dispatch)() = nullptr;

  // Another user item of the dialog drawn through the procedure given to open.
  void install_item_proc(int16_t item);
  LegacySlider* slider_of(int16_t item) const;
  // Sees the events the dialog does not take before the main dispatcher does (a dialog that
  // lets the user work in the document takes its clicks there); true when it used the event.
  bool (*other_event_handler)(const TbxEventRecord& event) = nullptr;
  // Told when the dialog's window is activated (true) or deactivated.
  void (*activate_handler)(bool active) = nullptr;

 private:

  void release_popup();

  TbxDialogPtr dialog_ = nullptr;
  std::vector<std::pair<int16_t, LegacySlider*>> sliders_;
  LegacyPopup popup_{};
  TbxMenuHandle popup_menu_ = nullptr;
  int16_t popup_menu_id_ = 0;
  bool popup_attached_ = false;
};

// The menu of the id loaded with one item per channel-list row appended and installed among the
// pop-up menus; null when it cannot be loaded. A source pop-up of an effect shows it.
TbxMenuHandle load_channel_source_menu(int16_t menu_id);
// Released when the dialog never took it over.
void release_channel_source_menu(int16_t menu_id, TbxMenuHandle& menu);

// A click on a colour swatch of an effect dialog: the colour picker with the prompt (an item of
// the string list) over the Roman keyboard; a chosen colour is stored, the swatch redrawn and
// the preview invalidated. False when the user kept the colour.
bool pick_effect_colour(TbxDialogPtr dialog, int16_t item, int16_t prompt_list, int16_t prompt_item, uint32_t* colour);

// Angles in 16.16 radians shown as whole degrees.
void slider_text_degrees(int32_t value, unsigned char* out, uint8_t with_unit);

// After a preset was saved: the pop-up's menu emptied and filled again by the procedure (which
// appends to the existing menu), and the pop-up redrawn with its item number kept. The first
// preset saved makes the pop-up of an empty file choosable.
void refill_preset_popup(SliderEffectDialog& frame, int16_t menu_id, void (*fill)(bool create));
