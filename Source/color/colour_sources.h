// The current colour as the interface toolkit sees it: "current-color", a 32-bit packed HLS
// colour value that the colour wheel edits, and the colour resets that prepare the edited colour
// its listener works on.
#pragma once

#include <cstdint>

#include "Framework/DataSource.h"

constexpr unsigned long kInitialCurrentColorValue = 0x55FF8000UL;

Vantyr::Brisal::Framework::DataSource<unsigned long>& current_color_source();

// Copies a changed "current-color" into the edited colour (its HLS value, then its RGB value),
// gives it to the brush engine and refreshes the colour controls; nothing while the edited
// colour is unset.
class Absolutely_Random_ClassName_92 : public Vantyr::Brisal::Framework::IDataListener {
 public:
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override;
};

// The edited colour (the current colour when none is edited yet) becomes black and the brush
// engine paints black on white; nothing is redrawn and "current-color" is not told.
void reset_colors();
// The same, then the change applied to the edited colour as every colour change is.
void reset_colors_and_refresh();

// Makes colour (0x00RRGGBB) the one the colour controls edit (normally the current colour) and
// the brush engine's; with update the readouts and colour controls show it at once.
void set_current_color(uint32_t colour, bool update);
