// The EPS export's choices, one record for the run: shown and set by the options dialog before
// each interactive export, recorded by "save_as_eps" as its flags2 and spot type.
#pragma once

#include <cstdint>

constexpr int16_t kEpsOptionsDialog = 79;
constexpr int16_t kSpotTypeMenu = 98;

struct EpsOptions {
  bool interactive = true;
  bool hexData = false;             // flags2 bit 0
  bool omitLine77 = false;          // bit 1
  bool storedFlag2 = false;         // bit 2
  bool whitenTransparency = false;  // bit 3
  bool includeComposite = true;     // bit 4
  bool compositeInColour = true;    // bit 5
  bool storedFlag6 = false;         // bit 6
  int16_t spotType = 1;

  uint16_t flags2() const;
  void set_flags2(uint16_t bits);
};

EpsOptions& eps_options();
// 1 when OK stored the choices; 0 when cancelled, closed or the dialog is missing (error 217).
int16_t run_eps_options_dialog();
