// A palette control bound to one control identifier through the program's control binding table,
// noting what the program pushes to the controls of that identifier: redraws, enabled states and
// values. Bound while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/control_binding.h"
#include "palettes/palette_obj.h"

namespace testkit {

class BoundControlSpy : public palette_obj {
 public:
  // order, when given, collects the identifier of every value pushed to the spies sharing it.
  explicit BoundControlSpy(int16_t id, std::vector<int16_t>* order = nullptr) : id_(id), order_(order) {
    bind_control_by_id(true, id_, this);
  }
  ~BoundControlSpy() override { bind_control_by_id(false, id_, this); }

  void Refresh(bool now) override { redraws.push_back(now); }
  void SetEnabled(bool on, bool now) override {
    enabled.push_back(on);
    enabled_now.push_back(now);
  }
  void SetShortValue(int16_t value, bool now) override {
    values.push_back(value);
    values_now.push_back(now);
    if (order_) order_->push_back(id_);
  }
  void SetLongValue(int32_t value, bool) override { long_values.push_back(value); }
  void SetBoolValue(bool value, bool) override { bool_values.push_back(value); }

  int16_t id() const { return id_; }
  std::vector<bool> redraws;  // the "now" of each redraw
  std::vector<bool> enabled, enabled_now;
  std::vector<int16_t> values;
  std::vector<bool> values_now;
  std::vector<int32_t> long_values;
  std::vector<bool> bool_values;

 private:
  int16_t id_;
  std::vector<int16_t>* order_;
};

}  // namespace testkit
