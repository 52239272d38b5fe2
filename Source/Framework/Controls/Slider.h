// The slider: a horizontal control that sets a number between a minimum and a maximum, held in its
// bound DataSource<long> as 16.16 fixed point. Around the control it can show a caption above, a
// start and an end tick caption below, and at its right a companion masked edit that shows the
// value and takes a typed one; the edit and the slider meet in a private source of their own.
#pragma once

#include <string>

#include "Framework/Controls/Label.h"
#include "Framework/Controls/MaskedEdit.h"
#include "Framework/DataSource.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class Slider : public Object {
 public:
  // The thumb shapes.
  static constexpr int32_t kThumbFlat = 0;
  static constexpr int32_t kThumbTop = 1;
  static constexpr int32_t kThumbBottom = 2;
  static constexpr int32_t kThumbLeft = 3;
  static constexpr int32_t kThumbRight = 4;

  // Copies what reaches the edit's source into the slider's bound source.
  class EditChangedHandler : public IDataListener {
   public:
    explicit EditChangedHandler(Slider* owner) : owner(owner) {}
    ~EditChangedHandler() override;
    void DataChanged(IDataSource* source) override;
    Slider* owner;
  };

  explicit Slider(IFrameworkObject* parent);
  ~Slider() override;

  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetValueKind() override;
  bool HasContent() override { return false; }
  // The enabled source reaches the labels and the edit too.
  void OnEnabledSourceChanged(IDataSource* source) override;

  // The labels and the edit that apply, placed where the binding says, the edit on the value.
  virtual void CreateParts();
  // The value in user units into the edit's source (16.16), when the slider has an edit.
  virtual void SetEditValue(float value);
  virtual void GetTrackRect(ObjectRect& rect) = 0;
  virtual void GetEditRect(ObjectRect& rect) = 0;
  virtual void GetCaptionRect(ObjectRect& rect) = 0;
  virtual void GetStartCaptionRect(ObjectRect& rect) = 0;
  virtual void GetEndCaptionRect(ObjectRect& rect) = 0;
  // The same operations under the core's older names.
  void CreateCompanions() { CreateParts(); }
  void GetTrackBounds(ObjectRect& rect) { GetTrackRect(rect); }
  void GetEditBounds(ObjectRect& rect) { GetEditRect(rect); }
  void GetCaptionBounds(ObjectRect& rect) { GetCaptionRect(rect); }
  void GetStartTickCaptionBounds(ObjectRect& rect) { GetStartCaptionRect(rect); }
  void GetEndTickCaptionBounds(ObjectRect& rect) { GetEndCaptionRect(rect); }

  // The companion edit, made on first asking when the slider has one.
  MaskedEdit* GetEdit();

  bool hasEdit = true;
  bool liveUpdate = false;
  bool discrete = false;
  bool showTicks = false;
  double minimum = 0.0;
  double maximum = 2.0;
  double step = 1.0;
  int32_t thumbStyle = kThumbBottom;
  std::wstring startTickCaption;
  std::wstring endTickCaption;
  Label* captionLabel = nullptr;
  Label* startTickLabel = nullptr;
  Label* endTickLabel = nullptr;
  MaskedEdit* edit = nullptr;
  DataSource<long> editValue{0L};
  EditChangedHandler editChangedHandler{this};

 private:
  Label* MakeLabel(const std::wstring& text, const ObjectRect& rect);
};

// n = trunc(v * 65536 + 0.5): the 16.16 form of a number, toward zero.
int32_t fixed_from_value(double value);

}  // namespace Vantyr::Brisal::Framework
