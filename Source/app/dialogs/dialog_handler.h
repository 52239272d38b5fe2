// The base of the program's modal dialogs built on the layer's dialog templates: it opens the
// dialog, runs the modal loop with the program's key conventions and a live owner window behind
// the dialog, routes item hits, and offers the small item operations subclasses fill and read the
// dialog with. Items may also be driven by item records (radio groups of picture buttons or radio
// buttons, legacy sliders bound to number fields, group frames, tab strips), and its legacy
// pop-ups share the dialog's object slot with the handler. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/pstring_helpers.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

class CDialogHandler;

// Codes of ItemHit and HandleEvent; anything else keeps the loop going.
constexpr int32_t kDialogCodeOk = 1;
constexpr int32_t kDialogCodeCancel = 2;

// What Notify is told.
constexpr uint32_t kNotifyDoubleClick = 0x6462636B;    // 'dbck'
constexpr uint32_t kNotifyRadioChanged = 0x63687264;   // 'chrd'
constexpr uint32_t kNotifyTabChanged = 0x63687462;     // 'chtb'

// Kinds of item records.
constexpr int32_t kItemRecordPictureButton = 0;
constexpr int32_t kItemRecordRadioButton = 1;
constexpr int32_t kItemRecordPlain = 2;
constexpr int32_t kItemRecordSlider = 3;
constexpr int32_t kItemRecordNumberField = 4;
constexpr int32_t kItemRecordGroupFrame = 5;
constexpr int32_t kItemRecordTabStrip = 6;

struct DialogRadioGroup {
  CDialogHandler* owner = nullptr;
  int32_t selected = -1;  // item number
};

// Shared by a slider's record and its number field's record.
struct DialogSliderBinding {
  int16_t slider_item = 0;
  int16_t field_item = 0;
  LegacySlider* slider = nullptr;
  int32_t value = 0;  // 16.16; the slider's variable
};

// The pop-ups of handler dialogs: what the handler adds to a legacy pop-up.
struct HandlerPopup : LegacyPopup {
  int16_t handler_value = -1;
  uint8_t handler_flag = 0;     // 1 once attached through the handler
  int16_t menu_item_count = 0;  // of the pop-up's menu when it was attached
};

struct DialogTab {
  int16_t first_item = 0;
  int16_t last_item = 0;  // also the tab's identifier
  int16_t left = 0;
  int16_t width = 0;
  PStr255 title = {};
};

// Pictures of a tab strip, in this order.
enum TabPicture { kTabSelectedLeft, kTabSelectedMiddle, kTabSelectedRight, kTabLeft, kTabMiddle, kTabRight };

struct DialogTabStrip {
  CDialogHandler* owner = nullptr;
  int16_t tab_count = 0;
  DialogTab* tabs = nullptr;
  int16_t selected = -1;  // the selected tab's identifier
  ShortRect strip_rect;
  int16_t picture_ids[6] = {};
  int16_t height = 0;
  int16_t selected_left_pad = 0, selected_right_pad = 0;
  int16_t left_pad = 0, right_pad = 0;
};

struct DialogItemRecord {
  int32_t item = 0;
  int32_t kind = kItemRecordPlain;
  int16_t picture_id = 0;  // picture buttons
  // The kind's object: a DialogRadioGroup for kinds 0 and 1, a DialogSliderBinding for 3 and 4,
  // a DialogTabStrip for 6.
  void* object = nullptr;
};

class CDialogHandler {
 public:
  CDialogHandler() = default;
  CDialogHandler(const CDialogHandler&) = delete;
  CDialogHandler& operator=(const CDialogHandler&) = delete;
  virtual ~CDialogHandler();

  virtual int32_t DrawItem(int16_t item);
  virtual int32_t ItemHit(int16_t item, TbxEventRecord* event);
  virtual int32_t HandleEvent(TbxEventRecord* event) = 0;
  virtual void ClickInOwner(TbxEventRecord* event, ShortPoint local) = 0;
  virtual void TrackInOwner(TbxEventRecord* event, ShortPoint local) = 0;
  virtual void Update();
  virtual bool FilterKey(int16_t character, TbxEventRecord* event);
  virtual bool Accept() = 0;
  virtual void Cancel() = 0;
  virtual void Idle(TbxEventRecord* event);
  virtual void Notify(uint32_t code, int16_t item, void* object);
  virtual void SetItemValue(int16_t item, float value);
  virtual float GetItemValue(int16_t item);

  // behind: null for in front of every window. A missing template leaves dialog null.
  CDialogHandler* Init(int32_t template_id, TbxWindowRecord* owner, const ShortPoint* position,
                       TbxWindowRecord* behind);
  // True when the dialog ended with OK; the dialog stays until the handler goes.
  bool RunModal(bool keep_menus);

  void SetControlValue(int16_t item, int16_t value);
  void HideItem(int16_t item);
  void ActivateControl(int16_t item);
  void DeactivateControl(int16_t item);
  void EnableItem(int16_t item);
  void DisableItem(int16_t item);
  void GetItemText(int16_t item, PStr255& text);
  void SetItemText(int16_t item, const PStr255& text);
  void SetItemNumber(int16_t item, int32_t value);
  void DrawItemFrame(int16_t item, bool with_title);
  // The item is drawn through DrawItem from now on; its kind and rectangle stay.
  void InstallItemDrawing(int16_t item);
  // A slider in the item's rectangle, drawn in the dialog and showing its value, its title in a
  // column of label_column pixels on the left; min, max and step become 16.16.
  LegacySlider* AddItemSlider(int16_t item, double min, double max, int32_t* variable, const char* title,
                              SliderTextProc text_proc, double step, int16_t label_column = 0);
  // popup_attach in this dialog: the pop-up chain is swapped into the dialog's object slot for
  // the call (the slot holds the handler while the dialog is open).
  void AttachHandlerPopup(HandlerPopup* popup, int16_t resource_file, TbxDialogPtr in_dialog, int16_t tbxd_id,
                          int16_t item, int16_t title_item, int16_t menu_id, TbxMenuHandle menu, int16_t* value_ptr,
                          TbxUserItemProc draw_proc, uint8_t mark_items, uint8_t convert_texts);
  void ClearHandlerPopupMenu(HandlerPopup* popup);
  void ResetHandlerPopup(HandlerPopup* popup);
  // Registers an item record; radio group members share one group object the caller keeps.
  void AddItemRecord(const DialogItemRecord& record);
  // Selects item in its radio group (a record of kind 0 or 1).
  void SelectRadioItem(int16_t item);
  // Selects the tab of strip item strip_item: the tabs are laid out again, the old page hidden
  // and the new one shown.
  void SelectTab(int16_t strip_item, int16_t tab_id);

  TbxDialogPtr dialog = nullptr;
  TbxWindowRecord* owner_window = nullptr;
  uint8_t return_is_ok = 1;
  uint8_t ok_enabled = 1;
  int32_t template_id = 0;
  void* saved_object = nullptr;
  std::vector<DialogItemRecord> items;
  int32_t focus_item = -1;
  int16_t last_click_item = -1;
  uint32_t last_click_time = 0;

 private:
  DialogItemRecord* record_of(int32_t item);
  ShortPoint local_to(TbxWindowRecord* window, ShortPoint global) const;
  void draw_picture_button(const DialogItemRecord& record);
  void draw_tab_strip(const DialogTabStrip& strip);
  void layout_tabs(DialogTabStrip& strip);
  void show_item(int16_t item);
  // The slider item's value to the subclass and, as text, into its number field.
  void rewrite_number_field(int16_t slider_item);
  // Reads the number field into the bound value; rewrite puts the value back as text.
  void commit_number_field(int16_t field_item, bool rewrite);
  void write_field_text(const DialogSliderBinding& binding);
  friend int handler_slider_action();
  friend void handler_popup_draw(TbxDialogPtr dialog, int16_t item);
};

// The slider action procedure and the pop-up drawing procedure the handler installs.
int handler_slider_action();
void handler_popup_draw(TbxDialogPtr dialog, int16_t item);
