// A recording session attached while it lives, and the script text of what it recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripts/script_player.h"
#include "scripts/session_script.h"

class RecordedSession {
 public:
  RecordedSession() = default;
  // Attached from here on (after the script tables were registered, which drops every session).
  void start() {
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
  }
  // What was recorded so far is forgotten.
  void restart() {
    detach_recording_session(&session);
    session.bytes.clear();
    session.read_position = 0;
    start();
  }
  ~RecordedSession() { detach_recording_session(&session); }
  RecordedSession(const RecordedSession&) = delete;
  RecordedSession& operator=(const RecordedSession&) = delete;
  // The records as script lines; the next call starts after them.
  std::string text() {
    std::string out;
    EXPECT_TRUE(print_session(&session, &out));
    return out;
  }
  ScriptSession session;
};
