#include "commands/last_effects.h"

#include "commands/command_table.h"

namespace {

struct LastEffects {
  std::string last;
  std::string second_last;
};

LastEffects& last_effects() {
  static LastEffects effects;
  return effects;
}

}  // namespace

void set_last_effect(const char* name) {
  if (!name) return;
  LastEffects& e = last_effects();
  // Running the same effect again keeps the one before it as the second last.
  if (e.last == name) return;
  e.second_last = e.last;
  e.last = name;
}

const std::string& last_effect_name() { return last_effects().last; }
const std::string& second_last_effect_name() { return last_effects().second_last; }

// The name is copied first: running the effect records it again and may change the slots.
void run_last_effect(CommandInvocation* invocation) {
  const std::string name = last_effects().last;
  if (!name.empty()) run_command_by_name(name, invocation);
}

void run_second_last_effect(CommandInvocation* invocation) {
  const std::string name = last_effects().second_last;
  if (!name.empty()) run_command_by_name(name, invocation);
}

void forget_last_effects() { last_effects() = LastEffects{}; }
