#include "recovery_state.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace rcv {
namespace {

// One value a line: a line break inside a value would start a line of its own.
std::string one_line(std::string text) {
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

}  // namespace

bool read_state_file(const std::string& path, RecoveryState* out) {
  *out = RecoveryState{};
  std::ifstream in(path);
  if (!in) {
    std::FILE* probe = std::fopen(path.c_str(), "r");
    if (probe) std::fclose(probe);
    return probe == nullptr;
  }
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "run") {
      out->runEnded = value != "open";
    } else if (key == "period") {
      // A period that does not read as a number keeps the default.
      char* end = nullptr;
      const unsigned long ms = std::strtoul(value.c_str(), &end, 10);
      if (end && *end == 0 && !value.empty())
        out->roundPeriodMs = ms < kShortestRoundPeriodMs ? kShortestRoundPeriodMs : static_cast<uint32_t>(ms);
    } else if (key == "copy" && !value.empty()) {
      out->copies.push_back(value);
    } else if (key == "command") {
      keep_command(*out, value);
    }
  }
  return true;
}

bool write_state_file(const std::string& path, const RecoveryState& state) {
  std::ostringstream text;
  text << "run " << (state.runEnded ? "ended" : "open") << '\n';
  text << "period " << state.roundPeriodMs << '\n';
  for (const std::string& copy : state.copies)
    if (copy.find('\n') == std::string::npos) text << "copy " << copy << '\n';
  for (const std::string& command : state.commands) text << "command " << one_line(command) << '\n';
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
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
