// TQZResourceFile: the program's resource files as the core library sees them at start and
// quit. The resource layer above installs how to read its current file and close every open
// file; until it has, there is nothing open to record or close.
#pragma once

#include <cstdint>

class TQZResourceFile {
 public:
  struct Hooks {
    int16_t (*current)() = nullptr;
    void (*closeAll)() = nullptr;
  };

  // Records the resource file that is current at pre-initialisation.
  static void InitCurrentRessourceFile();
  // Closes every open resource file (their changes are written first).
  static void ShutDown();
  // The file recorded by InitCurrentRessourceFile, -1 before.
  static int16_t CurrentRessourceFile();

  static void SetHooks(const Hooks& hooks);
};
