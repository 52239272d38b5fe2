// The custom-palette commands that choose a brush and apply a look: made from a selector's cell
// and executed when the palette button is pressed.
#pragma once

#include "commands/CCommand.h"
#include "tbx_basics.h"

namespace Vantyr::Brisal::Commands {

class CCmdSetBrush : public CCommand {
 public:
  // All length-prefixed; a null variant name throws std::runtime_error("Bad Var Name").
  CCmdSetBrush(const unsigned char* library, const unsigned char* category, const unsigned char* display_name,
               const unsigned char* variant);
  // Selects the command's library, category and variant.
  bool Execute();

  PStr255 library = {};
  PStr255 category = {};
  PStr255 display_name = {};
  PStr255 variant = {};
};

class CCmdSetBrushLook : public CCommand {
 public:
  CCmdSetBrushLook(const unsigned char* library_file, const unsigned char* display_name, const unsigned char* look);
  // Opens the look library when another one is open, then selects the look by name when it is
  // not the current look.
  bool Execute();

  PStr255 library_file = {};
  PStr255 display_name = {};
  PStr255 look = {};
};

}  // namespace Vantyr::Brisal::Commands
