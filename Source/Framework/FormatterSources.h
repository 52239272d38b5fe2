// The seven formatter data sources: one shared formatter of each kind, found by name. They are
// built and registered while the program's static objects are constructed, never persistent,
// and any text given to one clears it (a formatter has no text form).
#pragma once

#include "Framework/DataFormatters.h"
#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

inline constexpr char kFloatFormatterSource[] = "Default Float Formatter Source";
inline constexpr char kPathFormatterSource[] = "Default Path Formatter Source";
inline constexpr char kStringFormatterSource[] = "Default String Formatter Source";
inline constexpr char kExpFormatterSource[] = "Default Exp Formatter Source";
inline constexpr char kPercentFormatterSource[] = "Default Percent Formatter Source";
inline constexpr char kDegreeFormatterSource[] = "Default Degree Formatter Source";
inline constexpr char kPresetFormatterSource[] = "Default Preset Formatter Source";

// The formatter a registered formatter source holds now; null for a missing name, a source of
// another type or one that holds none.
IDataFormatter* find_formatter(const std::string& source_name);

// The shared instances, for code that sets or reads their parameters directly.
FloatDataFormatter& default_float_formatter();
PathDataFormatter& default_path_formatter();
StringDataFormatter& default_string_formatter();
ExpDataFormatter& default_exp_formatter();
PercentDataFormatter& default_percent_formatter();
DegreeDataFormatter& default_degree_formatter();
PresetDataFormatter& default_preset_formatter();

}  // namespace Vantyr::Brisal::Framework
