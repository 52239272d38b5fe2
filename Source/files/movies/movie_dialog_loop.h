// The event loop that the small modal dialogs of the movie commands share: events of the dialog
// go through the key filter and the dialog's own handling, everything else to the program's
// dispatcher, so that other windows are redrawn while the dialog waits.
#pragma once

#include <cstdint>
#include <functional>

#include "tbx_dialog.h"
#include "TbxEventRecord.h"

// The dialog's answer to one of its items: true when the item closed it.
using MovieDialogItemAction = std::function<bool(int16_t item, const TbxEventRecord& event)>;

// Runs until an item action closes the dialog (true), or the dispatcher ends it, which counts as
// a cancel (false).
bool run_movie_dialog_loop(TbxDialogPtr dialog, const MovieDialogItemAction& on_item);

constexpr int16_t kAlertMissingDialog = 217;
constexpr int16_t kSelectAllText = 32000;

// One movie dialog from creation to closing: made centred (alert 217 when its template is
// missing), shown with its default-button ring and the arrow cursor while the main menus are
// disabled; with_roman the keyboard is switched to the Roman script for its number fields.
// Going out of scope frees it, enables the menus and gives back the keyboard script.
class MovieDialog {
 public:
  MovieDialog(int16_t template_id, bool with_roman);
  ~MovieDialog();
  MovieDialog(const MovieDialog&) = delete;
  MovieDialog& operator=(const MovieDialog&) = delete;

  TbxDialogPtr get() const { return dialog_; }
  explicit operator bool() const { return dialog_ != nullptr; }
  // Switches to the Roman script again when the keyboard was changed meanwhile.
  void keep_roman();

  // The radio buttons first to last with only `on` turned on.
  void set_radio(int16_t first, int16_t last, int16_t on) const;
  void set_number(int16_t item, int32_t value) const;
  void set_empty(int16_t item) const;
  // The field's text as a number (0 when it holds none).
  int32_t number(int16_t item) const;
  void select_text(int16_t item, int16_t end = kSelectAllText) const;
  void show_items(int16_t first, int16_t last, bool shown) const;

 private:
  TbxDialogPtr dialog_ = nullptr;
  bool roman_ = false;
  int16_t saved_script_ = 0;
};
