// A PNG writer that takes the picture a band of rows at a time, so that only
// one band is ever held in memory: 8-bit RGBA, not interlaced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/map_data.h"
#include "map/tile_raster.h"

// The largest picture the writer takes, in pixels a side: libpng's own limits
// (1,000,000 a side unless the library was built otherwise; its readers
// refuse larger pictures by default, too), never more than the format's
// 2^31 - 1.
struct PngSizeLimits {
  uint32_t width = 0;
  uint32_t height = 0;
};
PngSizeLimits png_size_limits();

// Encodes the rows it is handed into `out`. finish() must follow the last
// row; the PNG is whole only when it returns true. A failed write to `out`
// makes every later call return false. libpng's complaints are kept, never
// printed: error() holds the one that stopped the writer.
class PngRowSink : public raster::RowSink {
 public:
  explicit PngRowSink(formats::ByteSink& out);
  ~PngRowSink() override;
  PngRowSink(const PngRowSink&) = delete;
  PngRowSink& operator=(const PngRowSink&) = delete;

  bool start(uint32_t width, uint32_t height) override;
  bool rows(const uint8_t* rgba, uint32_t count) override;
  bool finish();
  // libpng's message when it refused the picture or failed; "" otherwise.
  std::string error() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
