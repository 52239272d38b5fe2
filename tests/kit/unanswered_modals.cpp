// A test that runs on a display a person could answer (the X server the tests are given) and
// leaves an alert, a dialog or a message box of the program unanswered would wait for that
// person for ever, and hold the whole test program with it. Every test of the program is watched
// as the end-to-end runs are: a modal wait that stays idle for kUnansweredModalLimit fails the
// test with what the wait shows, and is ended as when the session ends (by its cancel). The end
// of the session is taken back when the test ends, so that the next test waits as ever. Under the
// headless desktop the layers already end such a wait by throwing; the watch leaves them alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend.h"
#include "tbx_dialog_answers.h"
#include "unanswered_modals.h"
#include "user_answers.h"
#include "user_metrics.h"

namespace {

using Clock = std::chrono::steady_clock;

bool attended() {
  plat::Backend* backend = plat::current_backend();
  return backend && std::string(backend->name()) != "headless";
}

// One wait is the run of idle passes that show the same thing without a pause between them; the
// loops pass many times a second while they wait.
class UnansweredModalGuard {
 public:
  void install() {
    ended_session_ = false;
    waiting_ = {};
    tbxtest_set_modal_watch([this](const TbxShownDialog& waiting) {
      watch(waiting.kind + " (" + std::to_string(waiting.id) +
                (waiting.title.empty() ? "" : ", \"" + waiting.title + "\"") + ")",
            waiting.text);
    });
    plat::set_modal_loop_watch([this](const plat::ModalLoopWait& waiting) {
      watch(waiting.kind + " (\"" + waiting.title + "\")", waiting.text);
    });
  }
  void remove() {
    tbxtest_set_modal_watch(nullptr);
    plat::set_modal_loop_watch(nullptr);
    if (ended_session_) plat::take_back_session_end();
    ended_session_ = false;
  }

 private:
  struct Wait {
    std::string what;
    std::string text;
    Clock::time_point began;
    Clock::time_point last_pass;
  };

  void watch(const std::string& what, const std::string& text) {
    if (!attended()) return;
    const Clock::time_point now = Clock::now();
    constexpr auto kPauseBetweenWaits = std::chrono::seconds(1);
    if (waiting_.what != what || waiting_.text != text || now - waiting_.last_pass > kPauseBetweenWaits)
      waiting_ = Wait{what, text, now, now};
    waiting_.last_pass = now;
    if (now - waiting_.began < testkit::kUnansweredModalLimit) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << "the program waits on a modal " << what << " that the test "
                  << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string())
                  << " did not answer in " << testkit::kUnansweredModalLimit.count() << " ms: \"" << text << "\"";
    waiting_ = {};
    ended_session_ = true;
    plat::announce_session_end();
  }

  Wait waiting_;
  bool ended_session_ = false;
};

class UnansweredModalWatch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { guard_.install(); }
  void OnTestEnd(const ::testing::TestInfo&) override { guard_.remove(); }

 private:
  UnansweredModalGuard guard_;
};

const bool g_watched = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnansweredModalWatch);
  return true;
}();

}  // namespace
