// The shown state of seven palettes as persistent bool data sources, so that layout palettes,
// buttons and menu commands follow and change one value that survives between runs. One instance,
// built during static initialisation; the sources live to the end of the run.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

constexpr int16_t kMediaControlsPalette = 130;
constexpr int16_t kStandardPalette = 0;
constexpr int16_t kColorPalette = 126;
constexpr int16_t kToolsPalette = 131;
constexpr int16_t kBrushesPalette = 132;
constexpr int16_t kLayersPalette = 133;
constexpr int16_t kSketchPadPalette = 134;

}  // namespace Vantyr::Brisal::Framework

class PaletteVisibilitySources {
 public:
  static PaletteVisibilitySources& Instance();

  // A new persistent source of the palette, registered under a non-empty name; it replaces the
  // palette's earlier one in the index (which stays alive).
  void AddPalette(int16_t palette, const std::string& name, bool visible);
  // False for a palette without a source.
  bool IsVisible(int16_t palette) const;
  // Showing any palette forgets every saved state; listeners hear only a change.
  void SetVisible(int16_t palette, bool visible);
  void Toggle(int16_t palette) { SetVisible(palette, !IsVisible(palette)); }
  // Puts the saved states back (in ascending palette number) and forgets them.
  void RestoreSavedStates();
  // Notes a palette's state to be put back at quit, before something hides it for a while.
  void SaveState(int16_t palette);
  // Hides every shown palette for a while (the palettes hidden as a group), noting each one's
  // state first, so that RestoreSavedStates (or the quit) brings them back.
  void HideAllForAWhile();

  Vantyr::Brisal::Framework::DataSource<bool>* Source(int16_t palette) const;

  ~PaletteVisibilitySources();

 private:
  PaletteVisibilitySources();
  std::map<int16_t, Vantyr::Brisal::Framework::DataSource<bool>*> sources_;
  std::map<int16_t, bool> saved_;
};
