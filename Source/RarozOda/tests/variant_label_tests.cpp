// The brush creator's variant label follows the category and variant drop-downs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RarozOda/BLVariantLabel.h"
#include "RarozOda/views/BLView.h"
#include "palettes/CDropDownListControl.h"

namespace {

// A drop-down inside the view tree, as the brush creator's selectors are.
class Names : public BLView, public CDropDownListControl {
 public:
  // Each cell name is stored as a length byte followed by the characters, with no terminator:
  // "Oils" becomes 4 and then its four letters. One byte holds the length, so a name must stay
  // within 255 characters.
  Names(std::initializer_list<const char*> names) {
    for (const char* text : names) {
      auto* cell = new CellInfo();
      cell->name[0] = static_cast<unsigned char>(std::strlen(text));
      std::memcpy(cell->name + 1, text, cell->name[0]);
      cells.push_back(cell);
    }
    cell_count = static_cast<int32_t>(cells.size());
  }
  void ApplySelection() override {}
};

// Turns a length-prefixed string into a std::string; a length byte of 0 gives "".
std::string line(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Names has two bases, and a void* forgets which one it pointed at. Casting to BLView first fixes
// the address that travels with the message; the drop-down base may lie at a different one.
void* sender(Names& names) { return static_cast<BLView*>(&names); }

}  // namespace

TEST(VariantLabels, EachLineTakesItsDropDownsChoiceOnceAttached) {
  Names categories{"Acrylics", "Oils"};
  Names variants{"Dry Brush", "Wet Soft", "Glazing"};
  BLWindow root(nullptr);
  auto* label = new BLVariantLabel(ShortRect{0, 89, 30, 200});
  EXPECT_EQ(label->opaque, 0);
  // Not attached: no label record, nothing to change.
  label->ListenToMessage(BLVariantLabel::kCategoryChosenMessage, sender(categories));
  EXPECT_EQ(label->Label(), nullptr);
  root.AddChild(label);
  ASSERT_NE(label->Label(), nullptr);
  EXPECT_EQ(line(label->Label()->first_line), "");
  EXPECT_EQ(line(label->Label()->second_line), "");
  EXPECT_EQ(label->Label()->bounds.left, 89);
  EXPECT_EQ(label->Label()->bounds.bottom, 30);
  // Selections count from 0, so 1 picks "Oils" and 2 picks "Glazing".
  categories.SetSelection(1);
  variants.SetSelection(2);
  label->ListenToMessage(BLVariantLabel::kCategoryChosenMessage, sender(categories));
  label->ListenToMessage(BLVariantLabel::kVariantChosenMessage, sender(variants));
  EXPECT_EQ(line(label->Label()->first_line), "Oils");
  EXPECT_EQ(line(label->Label()->second_line), "Glazing");
  // Another message, or no sender, leaves both lines.
  variants.SetSelection(0);
  label->ListenToMessage(3, sender(variants));
  label->ListenToMessage(BLVariantLabel::kVariantChosenMessage, nullptr);
  // The drop-down now stands at "Dry Brush", so a line still reading "Glazing" shows that neither
  // call copied the selection.
  EXPECT_EQ(line(label->Label()->second_line), "Glazing");
}
