/*
 * Keeps the list in a function-local static, so initializers in other source files can register
 * during static construction, whatever order those files are initialised in.
 */
#include "Framework/GeneralInitializer.h"

namespace Vantyr::Brisal::Framework {

GeneralInitializer::GeneralInitializer() { general_initializers().push_back(this); }

std::vector<GeneralInitializer*>& general_initializers() {
  static std::vector<GeneralInitializer*> list;
  return list;
}

void run_general_initializers() {
  for (GeneralInitializer* initializer : general_initializers()) initializer->Initialize();
}

}  // namespace Vantyr::Brisal::Framework
