// The custom-palette commands of the brush library: a brush variant of a category, and a brush
// look. Made from a selector's cell, stored with the custom palettes and executed when the
// palette button is used.
#pragma once

#include "commands/custom/CCustomPalCommand.h"

namespace Vantyr::Brisal::Commands {

class CCmdSetBrush : public CCustomPalLibCommand {
 public:
  CCmdSetBrush() = default;
  // The library, the category (the name), the variant's label (the tip) and the variant's name,
  // all length-prefixed; a null variant name throws std::runtime_error("Bad Var Name").
  CCmdSetBrush(const unsigned char* library, const unsigned char* category, const unsigned char* tip,
               const unsigned char* variant);

  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetBrush"; }
  // Selects the library, category and variant and the brush tool; a command without a variant
  // takes the one the category's selection gave, with its label.
  bool Execute() override;
  void Write(std::ostream& out) const override;
  bool Read(std::istream& in) override;
  CDropDownListControl* GetSelector() override;

  PStr255 variant_name = {};
};

class CCmdSetBrushLook : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetBrushLook() = default;

  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetBrushLook"; }
  // Opens its look library when another one is open (found by name below the program's folder,
  // else in the user's folder), then selects the look by name when it is
  // not the current look; true only when the look was current already.
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
};

}  // namespace Vantyr::Brisal::Commands
