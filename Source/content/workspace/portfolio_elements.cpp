/*
 * Fills the portfolio branch of the element tree: each portfolio loads its own list of the open
 * library and makes one child, visible at first, per listed name.
 */
#include "content/workspace/portfolio_elements.h"

void CWSMPortfolios::PopulateChildren() {
  AddChild(new CWSMImagePortfolio());
  AddChild(new CWSMSelectionPortfolio());
}

namespace {

// The name is a length byte followed by its text and must not be null, as it is read untested.
std::string item_key(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name) + 1, name[0]); }

}  // namespace

void CWSMImagePortfolio::PopulateChildren() {
  // Loaded first, since the count and names below come from the list.
  list_.LoadItems();
  for (int32_t i = 0; i < list_.ItemCount(); ++i) AddChild(new CWSMImage(item_key(list_.ItemName(i)), true));
}

const std::string& CWSMImagePortfolio::GetTagName() const {
  static const std::string tag = "imageportfolio";
  return tag;
}

const std::string& CWSMImage::GetTagName() const {
  static const std::string tag = "image";
  return tag;
}

const std::string& CWSMPortfolios::GetTagName() const {
  static const std::string tag = "portfolios";
  return tag;
}

void CWSMSelectionPortfolio::PopulateChildren() {
  list_.LoadItems();
  for (int32_t i = 0; i < list_.ItemCount(); ++i) {
    AddChild(new CWSMSelection(item_key(list_.ItemName(i)), true));
  }
}

const std::string& CWSMSelectionPortfolio::GetTagName() const {
  // Shares the constant, so both spellings stay equal.
  static const std::string tag = kSelectionPortfolioKey;
  return tag;
}

const std::string& CWSMSelection::GetTagName() const {
  static const std::string tag = "selection";
  return tag;
}
