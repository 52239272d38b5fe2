#include "content/workspace/portfolio_elements.h"

void CWSMPortfolios::PopulateChildren() { AddChild(new CWSMSelectionPortfolio()); }

const std::string& CWSMPortfolios::GetTagName() const {
  static const std::string tag = "portfolios";
  return tag;
}

void CWSMSelectionPortfolio::PopulateChildren() {
  list_.LoadItems();
  for (int32_t i = 0; i < list_.ItemCount(); ++i) {
    const unsigned char* name = list_.ItemName(i);
    AddChild(new CWSMSelection(std::string(reinterpret_cast<const char*>(name) + 1, name[0]), true));
  }
}

const std::string& CWSMSelectionPortfolio::GetTagName() const {
  static const std::string tag = kSelectionPortfolioKey;
  return tag;
}

const std::string& CWSMSelection::GetTagName() const {
  static const std::string tag = "selection";
  return tag;
}
