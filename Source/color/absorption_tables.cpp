#include "color/absorption_tables.h"

#include "dye_tables.h"

namespace {

AbsorptionDensityTables& tables() {
  static AbsorptionDensityTables kept;
  return kept;
}

}  // namespace

const AbsorptionDensityTables& absorption_density_tables() { return tables(); }

bool fetch_absorption_density_tables() {
  AbsorptionDensityTables fetched{getAbsorptionTable(), getDensityTable()};
  if (!fetched.absorption || !fetched.density) {
    tables() = AbsorptionDensityTables{};
    return false;
  }
  tables() = fetched;
  return true;
}
