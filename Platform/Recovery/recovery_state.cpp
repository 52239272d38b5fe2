#include "recovery_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rcv {
namespace {

constexpr const char* kEndLine = "end";

bool control(char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }

// A control byte never belongs in a state line: a path cut at a NUL would name another file.
bool plain(const std::string& text) { return std::none_of(text.begin(), text.end(), control); }

// One value a line: a line break inside a value would start a line of its own.
std::string one_line(std::string text) {
  std::replace_if(text.begin(), text.end(), control, ' ');
  return text;
}

bool read_period(const std::string& value, uint32_t* ms) {
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long read = std::strtoull(value.c_str(), nullptr, 10);
  if (read > UINT32_MAX) return false;
  *ms = read < kShortestRoundPeriodMs ? kShortestRoundPeriodMs : static_cast<uint32_t>(read);
  return true;
}

// The lines of a whole state, or false: the writer ends every state with its end line, so a file
// without it was cut short, and a line the writer never writes means the file is damaged.
bool parse_state(std::istream& in, RecoveryState* out) {
  bool run_seen = false, ended = false;
  for (std::string line; std::getline(in, line);) {
    // Nothing follows the end line, and every line the writer writes ends with a line break.
    if (ended || in.eof() || !plain(line)) return false;
    if (line == kEndLine) {
      ended = true;
      continue;
    }
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "run" && (value == "open" || value == "ended")) {
      out->runEnded = value == "ended";
      run_seen = true;
    } else if (key == "period") {
      if (!read_period(value, &out->roundPeriodMs)) return false;
    } else if (key == "copy" && !value.empty()) {
      out->copies.push_back(value);
    } else if (key == "answered" && !value.empty()) {
      out->answered.push_back(value);
    } else if (key == "command") {
      keep_command(*out, value);
    } else {
      return false;
    }
  }
  return run_seen && ended;
}

}  // namespace

bool read_state_file(const std::string& path, RecoveryState* out) {
  *out = RecoveryState{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::FILE* probe = std::fopen(path.c_str(), "r");
    if (probe) std::fclose(probe);
    return probe == nullptr;
  }
  if (parse_state(in, out)) return true;
  *out = RecoveryState{};
  return false;
}

bool write_state_file(const std::string& path, const RecoveryState& state) {
  std::ostringstream text;
  text << "run " << (state.runEnded ? "ended" : "open") << '\n';
  text << "period " << state.roundPeriodMs << '\n';
  // A path the reader would take for damage is left out rather than spoil the whole state.
  for (const std::string& copy : state.copies)
    if (!copy.empty() && plain(copy)) text << "copy " << copy << '\n';
  for (const std::string& copy : state.answered)
    if (!copy.empty() && plain(copy)) text << "answered " << copy << '\n';
  for (const std::string& command : state.commands) text << "command " << one_line(command) << '\n';
  text << kEndLine << '\n';
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    out << text.str();
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void keep_command(RecoveryState& state, std::string command) {
  state.commands.push_back(std::move(command));
  if (state.commands.size() > kKeptCommands)
    state.commands.erase(state.commands.begin(), state.commands.end() - static_cast<std::ptrdiff_t>(kKeptCommands));
}

}  // namespace rcv
