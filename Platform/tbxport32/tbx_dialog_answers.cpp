#include "tbx_dialog_answers.h"

#include <deque>
#include <string>

#include "backend.h"

namespace {

struct AnswerState {
  std::deque<tbx::ModalAnswer> queue;
  std::vector<TbxShownDialog> shown;
  TbxModalWatch watch;
  TbxModalWatch answered;
};

AnswerState& as() {
  static AnswerState s;
  return s;
}

}  // namespace

void tbxtest_push_answer(int16_t item) {
  tbx::ModalAnswer answer;
  answer.item = item;
  as().queue.push_back(answer);
}

void tbxtest_push_file_answer(int16_t item, const char* path) {
  tbx::ModalAnswer answer;
  answer.item = item;
  answer.path = path ? path : "";
  as().queue.push_back(answer);
}

void tbxtest_push_text_answer(int16_t item, const char* text) {
  tbx::ModalAnswer answer;
  answer.item = item;
  answer.typed = true;
  answer.text = text ? text : "";
  as().queue.push_back(answer);
}

void tbxtest_push_list_answer(int16_t item, int16_t row) {
  tbx::ModalAnswer answer;
  answer.item = item;
  answer.list_row = row;
  as().queue.push_back(answer);
}

void tbxtest_push_color_answer(int16_t item, RgbColor16 color) {
  tbx::ModalAnswer answer;
  answer.item = item;
  answer.color = color;
  as().queue.push_back(answer);
}

void tbxtest_clear_answers() { as().queue.clear(); }

size_t tbxtest_pending_answers() { return as().queue.size(); }

std::vector<TbxShownDialog> tbxtest_shown_dialogs() { return as().shown; }

void tbxtest_clear_shown_dialogs() { as().shown.clear(); }

void tbxtest_set_modal_watch(TbxModalWatch watch) { as().watch = std::move(watch); }

void tbxtest_set_answer_watch(TbxModalWatch watch) { as().answered = std::move(watch); }

namespace tbx {

bool take_answer(const char* kind, int16_t id, const std::string& text, ModalAnswer* out, const std::string& list_rows,
                 const std::string& title) {
  if (as().queue.empty()) return false;
  *out = as().queue.front();
  as().queue.pop_front();
  record_shown(kind, id, text, out->item, list_rows, title);
  if (as().answered) {
    const TbxModalWatch answered = as().answered;
    answered(as().shown.back());
  }
  return true;
}

void record_shown(const char* kind, int16_t id, const std::string& text, int16_t item, const std::string& list_rows,
                  const std::string& title) {
  as().shown.push_back({kind, id, text, item, list_rows, title});
}

void watch_modal(const char* kind, int16_t id, const std::string& text, const std::string& title) {
  if (!as().watch) return;
  // A copy: the watch may set another (or none) while it runs.
  const TbxModalWatch watch = as().watch;
  watch(TbxShownDialog{kind, id, text, 0, {}, title});
}

bool unattended() {
  plat::Backend* b = plat::current_backend();
  return !b || std::string(b->name()) == "headless";
}

void unexpected_modal(const char* kind, int16_t id, const std::string& text) {
  record_shown(kind, id, text, 0);
  throw TbxUnexpectedModal("unexpected " + std::string(kind) + " " + std::to_string(id) + " with no answer queued: \"" +
                           text + "\"");
}

}  // namespace tbx
