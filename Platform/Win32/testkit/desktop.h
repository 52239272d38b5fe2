// The headless desktop every test of the layers and the program runs on: a virtual screen, the
// virtual clock, input scripts, pixel read-back and the record of what was handed to the desktop.
//
//   plat::test::Desktop d({.screen = {1920, 1080}, .monitors = {{0, 0, 1920, 1040}}});
//   d.input().at(ms(0)).move_to({10, 10}).click();
//   d.run_until_idle();
//   EXPECT_EQ(d.screen_pixel({5, 5}), 0xFFC0C0C0);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "input_script.h"
#include "message_spy.h"

namespace plat::test {

struct DesktopConfig {
  SIZE screen{1920, 1080};
  // Monitor rectangles with their work areas; an empty work area is the whole monitor, and the
  // first monitor is the primary one unless another says so. Empty: one monitor, the screen.
  std::vector<Monitor> monitors;
  std::string font = "DejaVu Sans";  // the face every interface font resolves to
  uint32_t desktop_color = 0xFF000000;
};

// The clock as a test drives it.
class ClockControl {
 public:
  explicit ClockControl(std::function<void(uint64_t)> run_for) : run_for_(std::move(run_for)) {}
  uint64_t now() const;
  // Lets `d` of clock time pass with the interface thread's loop running: input and timers due
  // meanwhile are handled in order.
  void advance(ms d) { run_for_(static_cast<uint64_t>(d.count())); }

 private:
  std::function<void(uint64_t)> run_for_;
};

// Answers for the dialogs the program will show, in order.
class Answers {
 public:
  // The next message box returns this (IDOK, IDNO, ...). A box with no answer queued ends the
  // test with its caption and text.
  Answers& message_box(int answer);
  // The next common dialog: an open or save dialog takes the name (or path) as typed into its
  // name field and, with filter_index (1-based), that file type first; the colour chooser the
  // colour; the folder chooser the folder. cancel_dialog presses Cancel in whichever comes.
  Answers& file(const std::wstring& name, int filter_index = 0);
  Answers& color(COLORREF color);
  Answers& folder(const std::wstring& path);
  Answers& cancel_dialog();
};

// What the program handed to the desktop, in order.
struct Recorded {
  std::vector<headless::OpenExternalCall> shell_execute;
  std::vector<headless::MailCall> mail;
  std::vector<UINT> beeps;
  std::vector<CursorShape> cursors;
};

class Desktop {
 public:
  explicit Desktop(DesktopConfig config = {});
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  headless::HeadlessBackend& backend() { return *backend_; }
  InputScript& input() { return input_; }
  ClockControl& clock() { return clock_; }
  Answers& answers() { return answers_; }

  // Runs the interface thread's loop until nothing is queued, the script is used up and no
  // timer or worker deadline is pending; false when that did not happen within `limit` of clock
  // time (a timer that keeps coming back).
  bool run_until_idle(ms limit = ms(60000));
  // Delivers every input event the script has scheduled and dispatches what they queued, moving
  // clock time on only as far as the events' own times (timers falling due meanwhile fire as
  // they would). Unlike run_until_idle it ends while a timer keeps coming back, such as the
  // interface's polling timers; false when the script is not used up within `limit`.
  bool run_input(ms limit = ms(60000));
  // Runs when the loop would block with nothing due (also inside the program's own loops): never
  // while any timer is pending, however far off. A test answering a dialog of a program that keeps
  // a timer going answers from a WH_FOREGROUNDIDLE hook, which runs whenever the queue runs empty.
  void on_idle(std::function<void()> hook) { idle_hook_ = std::move(hook); }
  // The exit code of a WM_QUIT the desktop's loop took from the queue.
  std::optional<int> quit_code() const { return quit_code_; }

  headless::Image screen_image() const { return backend_->screen_image(); }
  uint32_t screen_pixel(POINT p) const { return backend_->screen_pixel(p); }
  SurfaceId surface_at(POINT p) const { return backend_->surface_at(p); }
  // The spy on a window's messages, made at the first call and kept for the desktop's life.
  MessageSpy& spy(HWND hwnd);
  // A pixel of the window as last presented, at a point of its client area; 0 outside.
  uint32_t window_pixel(HWND hwnd, POINT client) const;
  // The whole client area as last presented, row by row, from one copy of its surface (0 where
  // it lies outside); what a test reads pixel by pixel over a large area.
  std::vector<uint32_t> window_pixels(HWND hwnd) const;

  Recorded recorded() const;
  std::map<UINT, std::vector<uint8_t>> clipboard() const { return backend_->clipboard(); }
  // Another program takes the clipboard / drops files, now (or at the script's time).
  void external_clipboard(std::map<UINT, std::vector<uint8_t>> data);
  void drop_files(SurfaceId surface, POINT screen, std::vector<std::wstring> paths);

 private:
  bool dispatch_queued();
  void run_for(uint64_t ms);

  headless::HeadlessBackend* backend_;  // owned by the process's backend slot
  InputScript input_;
  ClockControl clock_;
  Answers answers_;
  std::function<void()> idle_hook_;
  bool idle_seen_ = false;
  std::optional<int> quit_code_;
  std::map<HWND, std::unique_ptr<MessageSpy>> spies_;
};

// The fixture for tests that need nothing more than a default desktop.
class DesktopTest : public ::testing::Test {
 protected:
  Desktop desktop;
};

}  // namespace plat::test
