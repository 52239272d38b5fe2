// What the fill uses, for the toolkit's fill buttons: "current-fill-color" and
// "current-fill-gradient", not persistent, false until the fill source is chosen.
#pragma once

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<bool>& current_fill_color_source();
Vantyr::Brisal::Framework::DataSource<bool>& current_fill_gradient_source();
