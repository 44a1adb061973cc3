// Fuzz target of the rook map reader.
#include "fuzz/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzReader(formats::LAYOUT_ROOK, data, size);
}
