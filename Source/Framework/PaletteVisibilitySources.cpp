/*
 * Creates one named bool source per table row at start-up and indexes the sources by palette
 * number. Changes go straight to those sources, which tell their listeners. A second map, saved_,
 * holds states noted before a temporary hide: HideAllForAWhile fills it, RestoreSavedStates
 * applies and empties it, and showing a palette through SetVisible drops it.
 */
#include "Framework/PaletteVisibilitySources.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

struct PaletteSource {
  int16_t palette;
  const char* name;
};

// In the order of creation.
constexpr PaletteSource kPaletteSources[] = {
    {Vantyr::Brisal::Framework::kMediaControlsPalette, "media-controls-visible"},
    {Vantyr::Brisal::Framework::kStandardPalette, "standard-visible"},
    {Vantyr::Brisal::Framework::kColorPalette, "color-visible"},
    {Vantyr::Brisal::Framework::kToolsPalette, "tools-visible"},
    {Vantyr::Brisal::Framework::kBrushesPalette, "brushes-visible"},
    {Vantyr::Brisal::Framework::kLayersPalette, "layers-palette-visible"},
    {Vantyr::Brisal::Framework::kSketchPadPalette, "sketch-pad-palette-visible"},
};

}  // namespace

PaletteVisibilitySources& PaletteVisibilitySources::Instance() {
  // Like its sources, never deleted (they stay reachable through it to the end of the process).
  static PaletteVisibilitySources* instance = new PaletteVisibilitySources;
  return *instance;
}

PaletteVisibilitySources::PaletteVisibilitySources() {
  for (const PaletteSource& p : kPaletteSources) AddPalette(p.palette, p.name, true);
}

PaletteVisibilitySources::~PaletteVisibilitySources() { RestoreSavedStates(); }

void PaletteVisibilitySources::AddPalette(int16_t palette, const std::string& name, bool visible) {
  // Never deleted: the registry's shutdown writes each value to the preferences file, and a
  // source outliving the run writes nothing at exit.
  sources_[palette] = new DataSource<bool>(name, visible, true);
}

DataSource<bool>* PaletteVisibilitySources::Source(int16_t palette) const {
  auto it = sources_.find(palette);
  return it == sources_.end() ? nullptr : it->second;
}

bool PaletteVisibilitySources::IsVisible(int16_t palette) const {
  DataSource<bool>* source = Source(palette);
  return source && source->GetValue();
}

void PaletteVisibilitySources::SetVisible(int16_t palette, bool visible) {
  DataSource<bool>* source = Source(palette);
  if (!source) return;
  // An unknown palette has returned already, so it cannot wipe the saved states; hiding a palette
  // leaves them too.
  if (visible) saved_.clear();
  source->SetValue(visible);
}

void PaletteVisibilitySources::SaveState(int16_t palette) {
  if (Source(palette)) saved_[palette] = IsVisible(palette);
}

void PaletteVisibilitySources::HideAllForAWhile() {
  for (const auto& [palette, source] : sources_) {
    // Skipping hidden palettes keeps a second call from overwriting a noted true with false: with
    // 0 and 126 shown and 131 hidden, only 0 and 126 get entries, and calling again adds none.
    if (!source->GetValue()) continue;
    SaveState(palette);
    source->SetValue(false);
  }
}

void PaletteVisibilitySources::RestoreSavedStates() {
  // Writes to the source directly, because SetVisible(true) would clear saved_ in the middle of
  // this loop over it.
  for (const auto& [palette, visible] : saved_)
    if (DataSource<bool>* source = Source(palette)) source->SetValue(visible);
  saved_.clear();
}

namespace {

[[maybe_unused]] PaletteVisibilitySources& g_palette_visibility =
    PaletteVisibilitySources::Instance();

}  // namespace
