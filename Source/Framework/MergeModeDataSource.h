// The bridge from the toolkit's "current-merge-mode" text source to the layer commands: a layout
// control shows and sets the text, and every change becomes the current composite-method choice,
// applied to the current layer. A listener, despite its name; one static instance.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/DataSource.h"

namespace Vantyr::Brisal::Framework {

inline constexpr char kCurrentMergeModeSource[] = "current-merge-mode";

class MergeModeDataSource : public IDataListener {
 public:
  // Registers "current-merge-mode" ("alg_opacity", not persistent) and hears it at once.
  MergeModeDataSource();
  // Shuts the source down unless the registry's shutdown did.
  ~MergeModeDataSource() override;
  // Reads its own source (not the argument) and hands the method to the layer commands.
  void DataChanged(IDataSource* source) override;

  DataSource<std::wstring>& Source() { return source_; }
  // The composite method of a merge-mode text; any other text (the empty one too) is 0.
  static int16_t MethodOf(const std::wstring& text);

 private:
  DataSource<std::wstring> source_;
};

// The program's instance.
MergeModeDataSource& merge_mode_data_source();
// The shutdown list's step: the source leaves the registry and lets its listeners go.
void shutdown_merge_mode_source();
// A start after that step, in the same process: the source is back at "alg_opacity", heard again.
void reopen_merge_mode_source();

}  // namespace Vantyr::Brisal::Framework
