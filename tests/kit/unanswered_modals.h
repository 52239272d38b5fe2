// How long a test of the program may leave a modal wait on a display idle before the wait fails
// the test and is ended (unanswered_modals.cpp, which watches every test).
#pragma once

#include <chrono>

namespace testkit {

constexpr std::chrono::milliseconds kUnansweredModalLimit{3000};

}  // namespace testkit
