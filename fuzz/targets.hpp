// The fuzz targets by name, as the replay test calls them: the name is also the folder of the
// target's seeds (corpus/<name>/) and of the inputs that once broke it (regressions/<name>/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vamrules::fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

int tsqlAdapter(const std::uint8_t* data, std::size_t size);
int recordsetFilter(const std::uint8_t* data, std::size_t size);
int iniFile(const std::uint8_t* data, std::size_t size);
int gridLayout(const std::uint8_t* data, std::size_t size);
int recordsetJson(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    TargetFunction function;
};

inline constexpr Target kTargets[] = {
    {"tsql_adapter", tsqlAdapter},       {"recordset_filter", recordsetFilter}, {"ini_file", iniFile},
    {"grid_layout", gridLayout},         {"recordset_json", recordsetJson},
};

}  // namespace vamrules::fuzz
