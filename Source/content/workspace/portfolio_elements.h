// The portfolios in the workspace's element tree: the group under the root and, under it, the
// image portfolio with one element per image of the open portfolio library and the selection
// portfolio with one element per path of the open selection library. The palette's
// list orders and hides its rows after those elements.
#pragma once

#include <string>

#include "content/workspace/CWSMElement.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/selection_list/CSelectionBuddy.h"

constexpr int16_t kPortfolioCellSize = 35;

class CWSMPortfolios : public CWSMElement {
 public:
  // The portfolio elements, unbuilt; a second time they replace the first ones in place.
  void PopulateChildren() override;
  std::string GetDisplayName() const override { return group_display_name(*this, 10); }
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return "Portfolios"; }
  const std::string& GetTagName() const override;
  bool HasGroupChildren() const override { return true; }
};

class CWSMImagePortfolio : public CWSMElement {
 public:
  // Its own list of the library, which ignores the workspace.
  CWSMImagePortfolio() : list_(nullptr, false) {}
  // One image element per listed image, in the library's order; a name listed twice gives one.
  void PopulateChildren() override;
  std::string GetDisplayName() const override { return group_display_name(*this, 11); }
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return "Images"; }
  const std::string& GetTagName() const override;
  // Room for the images' thumbnails.
  int16_t GetCellSize() const override { return kPortfolioCellSize; }

 private:
  CImageListBuddy list_;
};

class CWSMImage : public CWSMListElement {
 public:
  CWSMImage(std::string key, bool visible) : CWSMListElement(std::move(key), visible) {}
  const std::string& GetTagName() const override;
};

class CWSMSelectionPortfolio : public CWSMElement {
 public:
  // Its own list of the library, which ignores the workspace.
  CWSMSelectionPortfolio() : list_(nullptr, false) {}
  // One selection element per listed path, in the library's order; a name listed twice gives
  // one element.
  void PopulateChildren() override;
  std::string GetDisplayName() const override { return group_display_name(*this, 12); }
  bool IsVisible() const override { return true; }
  std::string GetKey() const override { return "Selections"; }
  const std::string& GetTagName() const override;
  int16_t GetCellSize() const override { return kPortfolioCellSize; }

 private:
  CSelectionBuddy list_;
};

class CWSMSelection : public CWSMListElement {
 public:
  CWSMSelection(std::string key, bool visible) : CWSMListElement(std::move(key), visible) {}
  const std::string& GetTagName() const override;
};
