/*
 * Defines one shared formatter of each kind together with the data source that publishes it under
 * its name. Elements reach a formatter through find_formatter or the registry, while other code
 * can use the accessors; both ways lead to the same object. All of them are static objects built
 * in the order written here, so static initialisers elsewhere cannot count on them being ready.
 */
#include "Framework/FormatterSources.h"

#include "Framework/DataSourceRegistry.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Each formatter before its source, so that the source goes first at exit and never points at
// a formatter that is gone.
FloatDataFormatter float_formatter;
// The cast to the interface pointer matches the source's value type, which lookups by type depend
// on: a source of the concrete formatter's pointer type would not be found.
DataSource<IDataFormatter*> float_source(kFloatFormatterSource, static_cast<IDataFormatter*>(&float_formatter), false);
PathDataFormatter path_formatter;
DataSource<IDataFormatter*> path_source(kPathFormatterSource, static_cast<IDataFormatter*>(&path_formatter), false);
StringDataFormatter string_formatter;
DataSource<IDataFormatter*> string_source(kStringFormatterSource, static_cast<IDataFormatter*>(&string_formatter), false);
ExpDataFormatter exp_formatter;
DataSource<IDataFormatter*> exp_source(kExpFormatterSource, static_cast<IDataFormatter*>(&exp_formatter), false);
PercentDataFormatter percent_formatter;
DataSource<IDataFormatter*> percent_source(kPercentFormatterSource, static_cast<IDataFormatter*>(&percent_formatter),
                                           false);
DegreeDataFormatter degree_formatter;
DataSource<IDataFormatter*> degree_source(kDegreeFormatterSource, static_cast<IDataFormatter*>(&degree_formatter),
                                          false);
PresetDataFormatter preset_formatter;
DataSource<IDataFormatter*> preset_source(kPresetFormatterSource, static_cast<IDataFormatter*>(&preset_formatter),
                                          false);

}  // namespace

IDataFormatter* find_formatter(const std::string& source_name) {
  auto* source = find_data_source<IDataFormatter*>(source_name);
  return source ? source->GetValue() : nullptr;
}

// A parameter set through one of these references affects every user of that formatter.
FloatDataFormatter& default_float_formatter() { return float_formatter; }
PathDataFormatter& default_path_formatter() { return path_formatter; }
StringDataFormatter& default_string_formatter() { return string_formatter; }
ExpDataFormatter& default_exp_formatter() { return exp_formatter; }
PercentDataFormatter& default_percent_formatter() { return percent_formatter; }
DegreeDataFormatter& default_degree_formatter() { return degree_formatter; }
PresetDataFormatter& default_preset_formatter() { return preset_formatter; }

}  // namespace Vantyr::Brisal::Framework
