// Elements for the object model's tests: an Object that records what is called on it into one
// shared log, with a scripted client rectangle and content, and a screen whose primary work area
// is 1920 by 1080.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/graphics/screen_geometry.h"
#include "Framework/Object.h"
#include "tbx_file_sandbox.h"

namespace fwtest {

using Vantyr::Brisal::Framework::IDataSource;
using Vantyr::Brisal::Framework::IFrameworkObject;
using Vantyr::Brisal::Framework::Object;
using Vantyr::Brisal::Framework::ObjectRect;
using Vantyr::Brisal::Framework::ObjectSize;
using Vantyr::Brisal::Framework::unset;

inline std::vector<std::string>& call_log() {
  static std::vector<std::string> log;
  return log;
}

class TestObject : public Object {
 public:
  explicit TestObject(IFrameworkObject* parent, std::string name = "") : Object(parent), name_(std::move(name)) {}
  ~TestObject() override { note("~"); }

  void LayoutChildren() override {
    note("LayoutChildren");
    Object::LayoutChildren();
  }
  void Show() override {
    note("Show");
    Object::Show();
  }
  void Hide() override {
    note("Hide");
    Object::Hide();
  }
  void Relayout() override {
    note("Relayout");
    Object::Relayout();
  }
  void OnPaddingChanged(IDataSource*) override { note("OnPaddingChanged"); }
  void SetCaption(const std::wstring& text) override {
    note("SetCaption");
    Object::SetCaption(text);
  }
  void FinishLoad() override {
    note("FinishLoad");
    Object::FinishLoad();
  }
  void DataChanged(IDataSource*) override { note("DataChanged"); }
  void GetClientBounds(ObjectRect& rect) override {
    if (scripted_client)
      rect = client;
    else
      Object::GetClientBounds(rect);
  }
  bool HasContent() override { return has_content; }
  void GetPreferredSize(ObjectSize& size) override { size = content; }
  int32_t GetNormalWidth() override { return natural_width; }
  int32_t GetNormalHeight() override { return natural_height; }
  int32_t GetSmallWidth() override { return 11; }
  int32_t GetSmallHeight() override { return 12; }

  void note(const std::string& what) { call_log().push_back(name_.empty() ? what : name_ + ":" + what); }

  bool scripted_client = false;
  ObjectRect client;
  bool has_content = false;
  ObjectSize content;
  int32_t natural_width = unset;
  int32_t natural_height = unset;

 private:
  std::string name_;
};

// The screen geometry of the layout rules: one monitor whose work area is 1920 by 1080.
class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();  // the user's folders of this test run only
    ScreenGeometry& g = get_screen_geometry();
    saved_ = g;
    g.monitors = {ShortRect{0, 0, 1080, 1920}};
    g.primary_monitor_index = 0;
    g.label_height = 16.0f;
    call_log().clear();
  }
  void TearDown() override { get_screen_geometry() = saved_; }

 private:
  ScreenGeometry saved_;
};

}  // namespace fwtest
