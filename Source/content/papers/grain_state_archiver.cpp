#include "content/papers/grain_state_archiver.h"

GrainStateArchiver& GrainStateArchiver::Instance() {
  static GrainStateArchiver archiver;
  return archiver;
}

void GrainStateArchiver::StoreCurrent(const std::string& current_name) {
  if (!current_name.empty()) entries_[current_name] = current_grain_settings();
}

PaperGrainSettings GrainStateArchiver::Lookup(const std::string& name) { return entries_[name]; }
