#include "Framework/MergeModeDataSource.h"

#include "document/layers/composite_method_choice.h"

namespace Vantyr::Brisal::Framework {

namespace {

struct MergeMode {
  const wchar_t* text;
  int16_t method;
};

// Compared in this order, code unit for code unit.
constexpr MergeMode kMergeModes[] = {
    {L"alg_opacity", 0},  {L"alg_dye_absorption", 1}, {L"alg_multiply", 11},   {L"alg_screen", 12},
    {L"alg_overlay", 13}, {L"alg_soft_light", 14},    {L"alg_hard_light", 15}, {L"alg_darken", 17},
    {L"alg_lighten", 18}, {L"alg_difference", 19},    {L"alg_dissolve", 9},
};

}  // namespace

MergeModeDataSource::MergeModeDataSource()
    : source_(kCurrentMergeModeSource, L"alg_opacity", false) {
  // During static initialisation there is no document: both layer calls do nothing then.
  source_.AddListener(this, true);
}

MergeModeDataSource::~MergeModeDataSource() {
  if (!source_.IsShutDown()) source_.Shutdown();
}

int16_t MergeModeDataSource::MethodOf(const std::wstring& text) {
  for (const MergeMode& mode : kMergeModes)
    if (text == mode.text) return mode.method;
  return 0;
}

void MergeModeDataSource::DataChanged(IDataSource*) {
  const std::wstring text = source_.GetValue();
  set_composite_method_choice(MethodOf(text));
  apply_composite_method_to_current_layer();
}

MergeModeDataSource& merge_mode_data_source() {
  static MergeModeDataSource instance;
  return instance;
}

void shutdown_merge_mode_source() {
  DataSource<std::wstring>& source = merge_mode_data_source().Source();
  if (!source.IsShutDown()) source.Shutdown();
}

void reopen_merge_mode_source() {
  MergeModeDataSource& bridge = merge_mode_data_source();
  DataSource<std::wstring>& source = bridge.Source();
  if (!source.IsShutDown()) return;
  // As at the first start: registered, then heard at once.
  source.Reopen();
  source.AddListener(&bridge, true);
}

namespace {

[[maybe_unused]] MergeModeDataSource& g_merge_mode = merge_mode_data_source();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
