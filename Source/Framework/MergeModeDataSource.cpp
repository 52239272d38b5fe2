/*
 * Feeds every change of the merge-mode text into the layer commands, and lets the source be shut
 * down and reopened within one process. The source calls DataChanged, which maps the text to a
 * method through the composite method table, stores it as the choice and applies it.
 */
#include "Framework/MergeModeDataSource.h"

#include "document/layers/composite_method_choice.h"
#include "document/layers/composite_method_table.h"

namespace Vantyr::Brisal::Framework {

MergeModeDataSource::MergeModeDataSource()
    : source_(kCurrentMergeModeSource, L"alg_opacity", false) {
  // During static initialisation there is no document: both layer calls do nothing then.
  source_.AddListener(this, true);
}

MergeModeDataSource::~MergeModeDataSource() {
  if (!source_.IsShutDown()) source_.Shutdown();
}

int16_t MergeModeDataSource::MethodOf(const std::wstring& text) {
  for (const CompositeMethodRow& row : kCompositeMethodTable)
    if (row.merge_mode && text == row.merge_mode) return row.method;
  return 0;
}

void MergeModeDataSource::DataChanged(IDataSource*) {
  const std::wstring text = source_.GetValue();
  // Stored first, because the apply call is handed no method of its own.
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
  // A source that was not shut down keeps its listener; going on would add it a second time.
  if (!source.IsShutDown()) return;
  // As at the first start: registered, then heard at once.
  source.Reopen();
  source.AddListener(&bridge, true);
}

namespace {

// Makes the instance during static initialisation, so the source is registered without waiting for
// a first caller.
[[maybe_unused]] MergeModeDataSource& g_merge_mode = merge_mode_data_source();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
