/*
 * Builds the row of selectors and label and connects their broadcasts, so that a category change
 * reaches the variant list and both reach the label. g_shown holds the page last made visible, and
 * hiding or destroying that page clears it. RefreshCommonTab updates that page alone; a hidden one
 * catches up in VisibilityChanged.
 */
#include "RarozOda/views/BLCommonTab.h"

#include <new>

#include "RarozOda/BLVariantLabel.h"

namespace {

BLCommonTab* g_shown = nullptr;

constexpr int16_t kRowHeight = 30;

}  // namespace

BLCommonTab::BLCommonTab(const ShortRect& f) : BLView(f) { opaque = 0; }

BLCommonTab::~BLCommonTab() {
  if (g_shown == this) g_shown = nullptr;
}

BLCommonTab* BLCommonTab::ShownCommonTab() { return g_shown; }

void BLCommonTab::BuildCommonRow(const ShortRect& anchor, BLBrushSelector*& category, BLVariantSelector*& variant,
                                 bool follow_vertically) {
  // The height is kRowHeight, whatever the anchor's bottom. With a left edge of 4 the category
  // spans 4 to 43, the variant 47 to 86, and the label runs from 93 to the anchor's right.
  const int16_t t = anchor.top, l = anchor.left, b = static_cast<int16_t>(anchor.top + kRowHeight);
  category = new (std::nothrow) BLBrushSelector(ShortRect{t, l, b, static_cast<int16_t>(l + 39)});
  if (category == nullptr) return;
  AddChild(category);
  variant = new (std::nothrow) BLVariantSelector(ShortRect{t, static_cast<int16_t>(l + 43), b, static_cast<int16_t>(l + 82)});
  if (variant == nullptr) return;
  AddChild(variant);
  category->AddListener(variant);
  auto* label = new (std::nothrow) BLVariantLabel(ShortRect{t, static_cast<int16_t>(l + 89), b, anchor.right});
  if (label == nullptr) return;
  AddChild(label);
  category->AddListener(label);
  variant->AddListener(label);
  category->SyncToCurrentCategory(false);
  variant->SyncToCurrentVariant();
  // The page starts listening after the first sync, so it gets no variant message from its row
  // while that is being built.
  variant->AddListener(this);
  if (follow_vertically) {
    category->followVertically = 1;
    variant->followVertically = 1;
    label->followVertically = 1;
  }
}

void BLCommonTab::VisibilityChanged(bool visible) {
  if (!visible) {
    // Another page may have been shown before this one is hidden, and its entry must then stay.
    if (g_shown == this) g_shown = nullptr;
    return;
  }
  if (categorySelector != nullptr) categorySelector->SyncToCurrentCategory(false);
  if (variantSelector != nullptr) variantSelector->SyncToCurrentVariant();
  g_shown = this;
}

// The pages built on this panel answer the variant selector's message themselves.
void BLCommonTab::ListenToMessage(int32_t, void*) {}

int32_t BLCommonTab::RefreshCommonTab(bool rebuild) {
  if (g_shown == nullptr) return 0;
  if (g_shown->categorySelector != nullptr) g_shown->categorySelector->SyncToCurrentCategory(rebuild);
  if (g_shown->variantSelector != nullptr) g_shown->variantSelector->SyncToCurrentVariant();
  return 1;
}
