// What the recovery library keeps across runs: whether the last run ended as it should, the
// recovery copies it was given, how often it asks for them, and the last commands the program
// ran. A small text file in the recovery folder, rewritten whole at each change, so that a
// process killed at any moment leaves the last complete state behind; its last line marks it
// complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rcv {

constexpr uint32_t kDefaultRoundPeriodMs = 2 * 60 * 1000;
// Rounds closer than this would leave the artist no time between the pauses they cost.
constexpr uint32_t kShortestRoundPeriodMs = 1000;
constexpr uint32_t kRetryPeriodMs = 10 * 1000;
constexpr size_t kKeptCommands = 32;
constexpr const char* kStateFileName = ".recovery";

struct RecoveryState {
  // False from the start of a run until its clean end: a state found so at the next start
  // belongs to a run that was killed or crashed.
  bool runEnded = true;
  uint32_t roundPeriodMs = kDefaultRoundPeriodMs;
  std::vector<std::string> copies;    // full paths, in the order the program gave them
  // Copies of a run that did not end, offered at a later start and answered for: never offered
  // again, and taken at the next clean end of a run.
  std::vector<std::string> answered;
  std::vector<std::string> commands;  // oldest first, at most kKeptCommands
};

// A missing file reads as a run that ended cleanly with nothing kept. False when the file is
// there and cannot be read, was cut short or is damaged; the state is then one with nothing kept,
// so that nothing a damaged file seems to list is offered.
bool read_state_file(const std::string& path, RecoveryState* out);
// Written beside the file and renamed over it, so that a reader never sees half a state.
bool write_state_file(const std::string& path, const RecoveryState& state);

// Adds a command, dropping the oldest beyond kKeptCommands.
void keep_command(RecoveryState& state, std::string command);

}  // namespace rcv
