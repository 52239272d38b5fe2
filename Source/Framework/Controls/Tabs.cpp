#include "Framework/Controls/Tabs.h"

#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

void Tabs::DataChanged(IDataSource* source) {
  if (auto* index = dynamic_cast<DataSource<short>*>(source)) SelectTab(index->GetValue());
}

void Tabs::Relayout() {
  Object::Relayout();
  // Anchor and dock once more, from the geometry the first pass produced.
  SetPosition(x, y);
}

}  // namespace Vantyr::Brisal::Framework
