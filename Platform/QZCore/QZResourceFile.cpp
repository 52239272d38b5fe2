/*
 * Keeps two installed hooks and a recorded file number in atomics; with no hooks, start-up records
 * -1 and shutdown closes nothing.
 */
#include "QZResourceFile.h"

#include <atomic>

namespace {

std::atomic<int16_t (*)()> g_current{nullptr};
std::atomic<void (*)()> g_close_all{nullptr};
std::atomic<int16_t> g_recorded{-1};

}  // namespace

void TQZResourceFile::SetHooks(const Hooks& hooks) {
  g_current = hooks.current;
  g_close_all = hooks.closeAll;
}

void TQZResourceFile::InitCurrentRessourceFile() {
  // Loaded once, so the null test and the call use one pointer.
  int16_t (*current)() = g_current;
  g_recorded = current ? current() : static_cast<int16_t>(-1);
}

void TQZResourceFile::ShutDown() {
  if (void (*close_all)() = g_close_all) close_all();
  g_recorded = -1;
}

int16_t TQZResourceFile::CurrentRessourceFile() { return g_recorded; }
