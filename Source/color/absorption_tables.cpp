/*
 * Keeps one shared pair of table pointers, both null until load_absorption_tables has filled them;
 * readers get a reference to that same pair.
 */
#include "color/absorption_tables.h"

#include "dye_tables.h"

namespace {

AbsorptionDensityTables& tables() {
  static AbsorptionDensityTables kept;
  return kept;
}

}  // namespace

const AbsorptionDensityTables& absorption_density_tables() { return tables(); }

bool load_absorption_tables() {
  tables() = AbsorptionDensityTables{getAbsorptionTable(), getDensityTable()};
  return tables().absorption && tables().density;
}
