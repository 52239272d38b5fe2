// The data sources the brush library and the brush controls publish by name for the interface
// layouts: the current variant's picture and name, what kind of brush it is, and the two
// substitution values of the brush controls, and the index of the current brush category (told
// after every variant choice, changed or not, so that category tabs and variant lists follow).
#pragma once

#include <string>

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<NativePicture*>& current_variant_picture_source();
Vantyr::Brisal::Framework::DataSource<std::wstring>& current_variant_name_source();
Vantyr::Brisal::Framework::DataSource<bool>& current_grain_brush_source();
Vantyr::Brisal::Framework::DataSource<bool>& current_nozzle_brush_source();
Vantyr::Brisal::Framework::DataSource<bool>& current_pattern_brush_source();
Vantyr::Brisal::Framework::DataSource<long>& brush_substitution_radius_source();
Vantyr::Brisal::Framework::DataSource<long>& brush_substitution_opacity_source();
inline constexpr char kCurrentBrushCategoryIndexSource[] = "current-brush-category-index";
Vantyr::Brisal::Framework::DataSource<short>& current_brush_category_index_source();
