/*
 * Builds a modal dialog from a layout file and runs it so that its edits either stay or are undone
 * together. Load finds the file and has the item factory create the tree; ReadAttributes takes the
 * captions, button choices and paddings, which Bind needs to build the button row. DoModal wraps
 * the platform's loop in a ModalRun, which holds the snapshot and the running flag. A click on a
 * row button travels through buttonHandler to EndModal, which records the button and clears the
 * flag.
 */
#include "Framework/Dialog.h"

#include <sstream>

#include "app/files/resource_files.h"
#include "app/graphics/screen_geometry.h"
#include "commands/menu_state.h"
#include "Framework/DataSourceCollection.h"
#include "Framework/ItemFactory.h"
#include "Framework/LayoutLength.h"
#include "Framework/StringTable.h"
#include "QZFile.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr char kDialogsFolder[] = "Dialogs";
constexpr char kFrameworkFolder[] = "Framework";
constexpr char kLayoutExtension[] = ".xml";
constexpr uint32_t kButtonTextStyle = kAlignHCenter | kAlignFit;

// A decimal integer at the start of the text; false (field kept) when there is none.
bool stream_integer(const std::string& text, int32_t& field) {
  // Extraction goes through a local because a failed one writes 0 to its target, which would wipe
  // the field's earlier value. "12px" gives 12, "px" leaves the field alone.
  std::istringstream stream(text);
  int32_t value = 0;
  if (!(stream >> value)) return false;
  field = value;
  return true;
}

// Restores the values on every way out of a run but OK, and discards the snapshot always.
class ModalRun {
 public:
  explicit ModalRun(Dialog* dialog) : dialog_(dialog), snapshot_(dialog) {
    snapshot_.Take();
    dialog_->running = true;
  }
  // ok_ starts false, so leaving the run by an exception before Finish also restores the values.
  // Restore has to precede Discard, which gives up the snapshot it reads from.
  ~ModalRun() {
    if (!ok_) snapshot_.Restore();
    dialog_->running = false;
    snapshot_.Discard();
  }
  void Finish(Button* answer) { ok_ = answer == dialog_->okButton; }

 private:
  Dialog* dialog_;
  DataSourceSnapshot snapshot_;
  bool ok_ = false;
};

}  // namespace

Dialog::Dialog(IFrameworkObject* parent) : Object(parent) {}

Dialog::~Dialog() = default;

void Dialog::DialogButtonEventHandler::OnClick(IEventSender* sender, int32_t) {
  if (auto* button = dynamic_cast<Button*>(sender)) dialog_->EndModal(button);
}

Dialog* Dialog::Load(const TQZStringUTF8& name) {
  std::string relative = std::string(kFrameworkFolder) + TQZFile::fgSeparator + kDialogsFolder + TQZFile::fgSeparator +
                         name.Bytes();
  const std::string& bytes = name.Bytes();
  // "About" becomes "About.xml", while "About.xml" stays as it is. The size test comes first
  // because size() - 4 would wrap around for a shorter name and make compare throw.
  if (bytes.size() < 4 || bytes.compare(bytes.size() - 4, 4, kLayoutExtension) != 0) relative += kLayoutExtension;
  TQZStringUTF8 path;
  if (!locate_resource_file(TQZStringUTF8(relative), path)) return nullptr;
  TQZFile* file = TQZFile::Create(path);
  const bool exists = file && file->Exists();
  // This file object serves only the existence test and is disposed of before the factory loads
  // the path.
  if (file) file->Dispose();
  if (!exists) return nullptr;
  IFrameworkObject* top = ItemFactory::Instance()->LoadFile(path);
  auto* dialog = dynamic_cast<Dialog*>(top);
  // A tree that is no dialog belongs to nobody else.
  if (!dialog) delete top;
  return dialog;
}

void Dialog::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  const std::string ok = attributes["ok-button"];
  if (!ok.empty()) {
    // The attribute is searched for words, so "true default" both shows the button and makes it
    // the default one. An absent or empty attribute leaves both fields as they were.
    okShown = ok.find("true") != std::string::npos;
    okDefault = ok.find("default") != std::string::npos;
  }
  const std::string ok_caption = attributes["ok-caption"];
  okCaption = ok_caption.empty() ? StringTable::Instance()->Lookup(L"Dialogs", L"OK")
                                 : StringTable::Instance()->LookupPath(ok_caption);
  const std::string cancel_caption = attributes["cancel-caption"];
  cancelCaption = cancel_caption.empty() ? StringTable::Instance()->Lookup(L"Dialogs", L"Cancel")
                                         : StringTable::Instance()->LookupPath(cancel_caption);
  const std::string cancel = attributes["cancel-button"];
  if (!cancel.empty()) {
    cancelShown = cancel.find("true") != std::string::npos;
    cancelDefault = cancel.find("default") != std::string::npos;
  }
  const float label = screen_label_height(get_screen_geometry());
  const std::string border = attributes["border-padding"];
  // Without an attribute the padding follows the screen's label height: a height of 15 gives a
  // border of 15 and, below, a gap of 7, as 7.5 is truncated. Text with no leading number keeps
  // the field's present value.
  if (border.empty())
    borderPadding = static_cast<int32_t>(label);
  else
    stream_integer(border, borderPadding);
  const std::string between = attributes["between-padding"];
  if (between.empty())
    betweenPadding = static_cast<int32_t>(label * 0.5f);
  else
    stream_integer(between, betweenPadding);
}

// Centred on the primary monitor's work area, wherever that lies on the desktop.
int32_t Dialog::DefaultX() {
  const ShortRect area = primary_work_area();
  // The left edge is added back because the area need not start at 0: from 100 to 1700 with a
  // width of 640, x is 100 + (1600 - 640) / 2 = 580.
  return area.left + (area.right - area.left - width) / 2;
}

int32_t Dialog::DefaultY() {
  const ShortRect area = primary_work_area();
  return area.top + (area.bottom - area.top - height) / 2;
}

Button* Dialog::CreateButton(const std::wstring& button_caption, Object* row, bool is_default) {
  auto* button = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", row));
  if (!button) return nullptr;
  button->clickEvent.AddResponder(&buttonHandler);
  button->SetCaption(button_caption);
  button->SetTextAlignment(static_cast<TextAlignment>(kButtonTextStyle));
  button->defaultPushed = is_default;
  // The one-by-one rectangle is only a starting size. Once the button is bound with its caption
  // and alignment, its bounds are read back, adjusted by FitBounds and set as the final ones.
  button->SetBounds(0, 0, 1, 1);
  button->Bind();
  ObjectRect fitted;
  button->GetBounds(fitted);
  button->FitBounds(fitted);
  button->SetBoundsRect(fitted);
  return button;
}

void Dialog::Bind() {
  if (okShown || cancelShown) {
    // The row is a "group" element; until the groups exist a plain element holds the buttons.
    IFrameworkObject* made = ItemFactory::Instance()->CreateObject("group", this);
    auto* row = dynamic_cast<Object*>(made);
    if (!row) {
      delete made;
      row = new Object(this);
    }
    // The row is configured and bound before its buttons are created, as CreateButton binds each
    // of them inside it. FinishLoad follows once they are in place, and the base class binds last,
    // when the row already exists.
    row->SetAnchor(kAnchorBottom | kAnchorRight);
    row->SetFlow(GetButtonFlow());
    row->SetInLayout(false);
    row->Bind();
    if (okShown) okButton = CreateButton(okCaption, row, okDefault);
    if (cancelShown) cancelButton = CreateButton(cancelCaption, row, cancelDefault);
    row->FinishLoad();
    buttonRow = row;
  }
  Object::Bind();
}

void Dialog::LayoutChildren() {
  Object::LayoutChildren();
  if (!buttonRow) return;
  // The row is anchored in the whole padded area: the content rectangle leaves it out only
  // while it is stored.
  Object* row = buttonRow;
  // The pointer must be put back after the layout, or the next pass would return early and leave
  // the row where it was.
  buttonRow = nullptr;
  row->Relayout();
  row->LayoutChildren();
  buttonRow = row;
}

Button* Dialog::DoModal() {
  Button* answer = nullptr;
  {
    ModalRun run(this);
    {
      // The menu scope closes as soon as the loop returns, before Finish judges the answer and
      // before ModalRun's destructor can put old values back.
      ModalMenusScope menus;
      answer = RunModalLoop();
    }
    run.Finish(answer);
  }
  return answer;
}

// A null or a button outside the row leaves result unchanged but still clears running.
void Dialog::EndModal(Button* button) {
  if (button && button == okButton)
    result = okButton;
  else if (button && button == cancelButton)
    result = cancelButton;
  running = false;
}

Button* Dialog::GetDefaultButton() {
  // OK wins when both are marked as default. The answer can be null even then, since the default
  // mark does not depend on the button being shown.
  if (okDefault) return okButton;
  if (cancelDefault) return cancelButton;
  return nullptr;
}

}  // namespace Vantyr::Brisal::Framework
