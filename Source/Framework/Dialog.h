// The toolkit's modal dialog: a layout element read from a layout file of its own, with an
// optional row of OK and Cancel buttons that it builds itself, run modally until a button, a key
// or the close box ends it. Its controls edit their bound data sources live; a run takes a
// snapshot of every bound serializable source and gives each its old value back on every ending
// but OK. Win::Dialog supplies the window and the modal message loop.
#pragma once

#include <string>

#include "Framework/Controls/Button.h"
#include "Framework/Events.h"
#include "Framework/Object.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

class Dialog : public Object {
 public:
  // Ends the dialog's run with the button that was clicked.
  class DialogButtonEventHandler : public EventResponder {
   public:
    explicit DialogButtonEventHandler(Dialog* dialog) : dialog_(dialog) {}
    void OnClick(IEventSender* sender, int32_t data) override;

   private:
    Dialog* dialog_;
  };

  explicit Dialog(IFrameworkObject* parent);
  ~Dialog() override;

  // The dialog of the file "Framework/Dialogs/<name>[.xml]" among the program's resources; the
  // caller owns it. Null when the file is missing, does not load or is no dialog.
  static Dialog* Load(const TQZStringUTF8& name);

  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetDefaultWidth() override { return 640; }
  int32_t GetDefaultHeight() override { return 480; }
  int32_t DefaultX() override;
  int32_t DefaultY() override;
  void LayoutChildren() override;
  int32_t GetHorizontalInset() override { return 0; }
  int32_t GetVerticalInset() override { return 0; }
  int32_t GetHorizontalSpacing() override { return 0; }
  int32_t GetVerticalSpacing() override { return 0; }

  // The platform's message loop: the button that ended it, or null.
  virtual Button* RunModalLoop() = 0;
  // The flow of the button row.
  virtual int32_t GetButtonFlow() = 0;
  // Runs the dialog modally; the button that ended it, or null. Values stay only when it is the
  // OK button (or, for a dialog without one, when the run ended without a button).
  virtual Button* DoModal();

  void EndModal(Button* button);
  Button* GetDefaultButton();
  Button* CreateButton(const std::wstring& button_caption, Object* row, bool is_default);

  bool running = false;
  int32_t betweenPadding = 10;
  int32_t borderPadding = 20;
  bool okShown = false;
  bool okDefault = false;
  bool cancelShown = false;
  bool cancelDefault = false;
  Button* okButton = nullptr;
  Button* cancelButton = nullptr;
  Object* buttonRow = nullptr;
  std::wstring okCaption;
  std::wstring cancelCaption;
  DialogButtonEventHandler buttonHandler{this};
  Button* result = nullptr;
};

}  // namespace Vantyr::Brisal::Framework
