#include "cli/png_rows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// libpng reports its own errors by longjmp, so every call into it happens in
// a function whose frame holds nothing that needs destroying.
struct PngRowSink::State {
  formats::ByteSink* out = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  uint32_t width = 0;
  uint32_t rowsLeft = 0;
  bool failed = false;
  bool started = false;
  char message[160] = "";  // libpng's error, if one stopped the writer
};

namespace {

// libpng's error and warning handlers: the error is kept for the caller to
// report in its own words, warnings are dropped, nothing reaches stderr.
void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngRowSink::State*>(png_get_error_ptr(png));
  if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<PngRowSink::State*>(png_get_io_ptr(png));
  if (!state->failed && !state->out->write(data, length)) state->failed = true;
}

void flush_data(png_structp) {}

bool write_header(PngRowSink::State* s, uint32_t width, uint32_t height) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, write_data, flush_data);
  png_set_IHDR(s->png, s->info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Tile pictures repeat a great deal: fast compression loses little here,
  // and the "up" filter alone compresses them as well as libpng's per-row
  // choice among all five filters at under half the time (measured on the
  // export benchmark's maps).
  png_set_compression_level(s->png, 3);
  png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(s->png, s->info);
  return true;
}

bool write_rows(PngRowSink::State* s, const uint8_t* rgba, uint32_t count) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  for (uint32_t r = 0; r < count; r++) {
    png_write_row(s->png, rgba + (size_t)r * s->width * 4);
  }
  return true;
}

bool write_end(PngRowSink::State* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_write_end(s->png, nullptr);
  return true;
}

}  // namespace

PngSizeLimits png_size_limits() {
  PngSizeLimits limits;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (!png) return limits;
  limits.width = std::min<uint32_t>(png_get_user_width_max(png), PNG_UINT_31_MAX);
  limits.height = std::min<uint32_t>(png_get_user_height_max(png), PNG_UINT_31_MAX);
  png_destroy_write_struct(&png, nullptr);
  return limits;
}

PngRowSink::PngRowSink(formats::ByteSink& out) : state_(new State) {
  state_->out = &out;
  state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_.get(), on_error, on_warning);
  if (state_->png) state_->info = png_create_info_struct(state_->png);
  if (!state_->info) state_->failed = true;
}

PngRowSink::~PngRowSink() {
  if (state_->png) png_destroy_write_struct(&state_->png, state_->info ? &state_->info : nullptr);
}

bool PngRowSink::start(uint32_t width, uint32_t height) {
  State* s = state_.get();
  if (s->failed || s->started || width == 0 || height == 0) return s->failed = true, false;
  s->started = true;
  s->width = width;
  s->rowsLeft = height;
  if (!write_header(s, width, height)) s->failed = true;
  return !s->failed;
}

bool PngRowSink::rows(const uint8_t* rgba, uint32_t count) {
  State* s = state_.get();
  if (s->failed || !s->started || count > s->rowsLeft) return s->failed = true, false;
  if (!write_rows(s, rgba, count)) s->failed = true;
  s->rowsLeft -= count;
  return !s->failed;
}

bool PngRowSink::finish() {
  State* s = state_.get();
  if (s->failed || !s->started || s->rowsLeft != 0) return false;
  if (!write_end(s)) s->failed = true;
  return !s->failed;
}

std::string PngRowSink::error() const { return state_->message; }
