// What every fuzz target shares. A target is one function over an input of bytes: under libFuzzer
// (VAMRULES_FUZZ_REPLAY undefined) it is the program's LLVMFuzzerTestOneInput; in the normal build
// it is a plain function that test_fuzz_replay calls with every saved input. A target catches the
// errors its entry point promises for bad input (vamrules::Error) and lets everything else out, so
// a crash, a sanitizer report or an exception of another type is a finding.
//
// fuzzInvariant() is a target's own check of a property the entry point promises (a value written
// reads back, a saved record set loads again): breaking it aborts, which both runners report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef VAMRULES_FUZZ_REPLAY
#define VAMRULES_FUZZ_TARGET(function) int function(const std::uint8_t* data, std::size_t size)
#else
#define VAMRULES_FUZZ_TARGET(function) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif

namespace vamrules::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void fuzzInvariant(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace vamrules::fuzz
