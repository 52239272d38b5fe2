// Answers for message boxes in runs without a user: tests queue the answers, and a box that
// finds no answer in a headless run fails loudly with its text.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32_types.h"

namespace plat {

struct MessageBoxRecord {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
  int answer = 0;
};

class MessageBoxAnswers {
 public:
  // The next box returns this (IDOK, IDYES, ...). while_shown, when given, runs while that box is
  // up, before it returns: what the program left behind at that moment is what a person who
  // never answered (or a process killed then) leaves.
  void push(int answer, std::function<void()> while_shown = {});
  void clear();
  size_t pending() const;
  // Every box answered from the queue, oldest first.
  std::vector<MessageBoxRecord> shown() const;

  bool take(int* answer, std::function<void()>* while_shown = nullptr);
  void record(MessageBoxRecord r);

 private:
  mutable std::mutex mutex_;
  struct Answer {
    int answer = 0;
    std::function<void()> while_shown;
  };
  std::deque<Answer> answers_;
  std::vector<MessageBoxRecord> shown_;
};

MessageBoxAnswers& message_box_answers();

// Thrown by MessageBox in a headless run when no answer is queued; what() holds the caption
// and the text.
class UnexpectedMessageBox : public std::runtime_error {
 public:
  explicit UnexpectedMessageBox(const std::string& what) : std::runtime_error(what) {}
};

// Thrown by a modal dialog loop in a headless run when nothing is left that could end it: the
// input script is used up and no message or timer is waiting. what() holds the title.
class UnexpectedDialog : public std::runtime_error {
 public:
  explicit UnexpectedDialog(const std::string& what) : std::runtime_error(what) {}
};

// What a modal loop of this layer shows while it waits: its kind ("dialog", "message box"), the
// caption of its window and its texts (joined by '\n').
struct ModalLoopWait {
  std::string kind;
  std::string title;
  std::string text;
};
// Called on each idle pass of a modal dialog or message box of this layer on a display with a
// person's place in front of it: a test kit's guard against a wait nobody will answer, which ends
// such a wait by announcing the session's end (the wait then ends as when the display is gone).
// Empty, the default, in a person's runs: the loops then wait for their next message as ever.
using ModalLoopWatch = std::function<void(const ModalLoopWait& waiting)>;
void set_modal_loop_watch(ModalLoopWatch watch);

// For the modal loops of the layers above (the drag loop): true in a headless run when nothing
// is left that could end the loop; the desktop's idle hook has had its turn.
bool headless_loop_stalled();

}  // namespace plat
