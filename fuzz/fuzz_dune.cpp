// Fuzz target of the dune map reader.
#include "fuzz/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzReader(formats::LAYOUT_DUNE, data, size);
}
