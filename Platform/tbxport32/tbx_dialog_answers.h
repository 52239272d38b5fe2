// Answers for the layer's modal interface (alerts, modal dialogs, file dialogs) in runs
// without a person: each place that would wait for one takes the next queued answer first.
// Under the headless display an unanswered modal wait throws TbxUnexpectedModal with the
// dialog's text, so that a test never hangs on a dialog nobody expected.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RgbColor16.h"

class TbxUnexpectedModal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The item the next modal interface ends with (1 OK / default, 2 Cancel, or any item).
void tbxtest_push_answer(int16_t item);
// For a file dialog: the item and the native path of the chosen file (or of the folder and the
// name typed for a save dialog).
void tbxtest_push_file_answer(int16_t item, const char* path);
// For a modal dialog: the text typed into its current edit item (replacing what it held), then
// the item it ends with.
void tbxtest_push_text_answer(int16_t item, const char* text);
// For a modal dialog with a list: the row (from 0) a person selects in its list, then the item
// it ends with (a double click on a row is the dialog's own item number for it).
void tbxtest_push_list_answer(int16_t item, int16_t row);
// For the colour picker: the item (1 OK, 2 Cancel) and the colour chosen.
void tbxtest_push_color_answer(int16_t item, RgbColor16 color);
void tbxtest_clear_answers();
size_t tbxtest_pending_answers();

// What the modal interface showed, in order: its kind ("alert", "dialog", "open", "save",
// "folder"), its template, its texts (items joined by '\n') and the item it ended with.
struct TbxShownDialog {
  std::string kind;
  int16_t id = 0;
  std::string text;
  int16_t item = 0;
  std::string list_rows;  // the rows its list showed, joined by '\n'
  std::string title;      // the caption of its window; empty for a bare box
};
std::vector<TbxShownDialog> tbxtest_shown_dialogs();
void tbxtest_clear_shown_dialogs();

// Called on each idle pass of a modal wait on a display with a person's place in front of it
// (where no answer was queued to end it at once), with what the wait shows: a test kit's guard
// against a wait nobody will answer, which ends such a wait by announcing the session's end
// (the wait then ends as when the display is gone). Empty, the default, in a person's runs.
using TbxModalWatch = std::function<void(const TbxShownDialog& waiting)>;
void tbxtest_set_modal_watch(TbxModalWatch watch);
// Called as a queued answer ends a modal interface, with what it showed: where a test does what
// the screen does while a person reads the box (the windows behind it take their paint). Empty by
// default.
void tbxtest_set_answer_watch(TbxModalWatch watch);

namespace tbx {
struct ModalAnswer {
  int16_t item = 0;
  std::string path;
  RgbColor16 color;
  bool typed = false;  // text: the edit item's new text
  std::string text;
  int16_t list_row = -1;  // the row selected in the dialog's list, -1 for none
};
// The next queued answer, recorded with what was shown.
bool take_answer(const char* kind, int16_t id, const std::string& text, ModalAnswer* out,
                 const std::string& list_rows = {}, const std::string& title = {});
void record_shown(const char* kind, int16_t id, const std::string& text, int16_t item,
                  const std::string& list_rows = {}, const std::string& title = {});
// True under the display back end that has no person in front of it.
bool unattended();
// Tells the modal watch, if one is set, that the wait is idle.
void watch_modal(const char* kind, int16_t id, const std::string& text, const std::string& title = {});
// Throws TbxUnexpectedModal.
[[noreturn]] void unexpected_modal(const char* kind, int16_t id, const std::string& text);
}  // namespace tbx
