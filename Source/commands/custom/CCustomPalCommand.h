// The commands of custom-palette buttons: the button's cell on its palette's grid, its picture,
// the item it stands for and its tip, with the two families under it: a menu command, and an item
// of a content library (a session script, a brush look, a nozzle, a gradient, a weave, a pattern,
// a paper) that remembers the library file holding it.
#pragma once

#include <cstdint>

#include "commands/CCommand.h"
#include "tbx_basics.h"

class CDropDownListControl;
class palette_obj;

namespace Vantyr::Brisal::Commands {

// The longest item, command and library name a command keeps.
constexpr int kCommandNameChars = 63;

class CCustomPalCommand : public CCommand {
 public:
  CCustomPalCommand() = default;
  // Both required (std::invalid_argument without them); the name is cut to 63 characters.
  CCustomPalCommand(const unsigned char* name, const unsigned char* tip);
  // Frees the picture.
  ~CCustomPalCommand() override;

  // The picture block, the name, the tip and the cell (column*row*cells); nothing at all for a
  // name longer than 63 characters.
  void Write(std::ostream& out) const override;
  bool Read(std::istream& in) override;
  // The button has been made, or is about to go.
  virtual void Attach(palette_obj*) {}
  virtual void Detach(palette_obj*) {}
  // The picture: the one kept, else a copy of the thumbnail of the cell of this name in the
  // selector of the command's kind, kept from then on; null when there is none.
  virtual TbxHandle GetIcon();
  // The library selector of the command's kind; null for kinds without one.
  virtual CDropDownListControl* GetSelector() { return nullptr; }

  int16_t row = -1;
  int16_t column = -1;
  int16_t cells = 0;
  TbxHandle icon = nullptr;  // owned
  PStr255 name = {};
  PStr255 tip = {};
};

class CCmdMenuCmd : public CCustomPalCommand {
 public:
  CCmdMenuCmd() = default;
  // All three required; the command name is cut to 63 characters.
  CCmdMenuCmd(const unsigned char* name, const unsigned char* tip, const unsigned char* command_name);

  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdMenuCmd"; }
  // Performs the menu command through its item's text.
  bool Execute() override;
  void Write(std::ostream& out) const override;
  bool Read(std::istream& in) override;
  // The button follows the state of the menu command and the control of its name.
  void Attach(palette_obj* button) override;
  void Detach(palette_obj* button) override;

  PStr255 command_name = {};
};

class CCustomPalLibCommand : public CCustomPalCommand {
 public:
  CCustomPalLibCommand() = default;
  // Name and tip required; no library name gives an empty one.
  CCustomPalLibCommand(const unsigned char* library_name, const unsigned char* name, const unsigned char* tip);

  void Write(std::ostream& out) const override;
  bool Read(std::istream& in) override;

  PStr255 library_name = {};
};

// A session script of a script library; its button shows whether a script is playing. Used while
// another library is open, it first opens its own, found by name below the program's folder.
class CCmdDoScript : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdDoScript() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdDoScript"; }
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
  void Attach(palette_obj* button) override;
  void Detach(palette_obj* button) override;
};

// An item of a nozzle, gradient, weave, pattern or paper library. Used while another library of
// its kind is open, it first opens its own, found by name below the program's folder; the choice
// goes into the session scripts being recorded.
class CCmdSetNozzle : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetNozzle() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetNozzle"; }
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
};
class CCmdSetGrad : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetGrad() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetGrad"; }
  bool Execute() override;
  // The button shows the icon of the gradient selector's cell of its gradient.
  CDropDownListControl* GetSelector() override;
};
class CCmdSetWeave : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetWeave() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetWeave"; }
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
};
class CCmdSetPattern : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetPattern() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetPattern"; }
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
};
class CCmdSetPaper : public CCustomPalLibCommand {
 public:
  using CCustomPalLibCommand::CCustomPalLibCommand;
  CCmdSetPaper() = default;
  const char* GetClassName() const override { return "Vantyr::Brisal::Commands::CCmdSetPaper"; }
  bool Execute() override;
  CDropDownListControl* GetSelector() override;
};

}  // namespace Vantyr::Brisal::Commands
