// The enumerators of each public enumeration by name, so a late-bound caller may pass
// "CurrStock" as well as 2.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "vamrules/enums.hpp"

namespace vamrules::server {

template <class Enum>
struct EnumNames;

template <>
struct EnumNames<stockType> {
    static constexpr std::array<std::pair<std::string_view, stockType>, 2> kNames{{
        {"HisStock", stockType::HisStock}, {"CurrStock", stockType::CurrStock}}};
};

template <>
struct EnumNames<idType> {
    static constexpr std::array<std::pair<std::string_view, idType>, 2> kNames{{
        {"Warehouse", idType::Warehouse}, {"Customer", idType::Customer}}};
};

template <>
struct EnumNames<HisStockTypeEnum> {
    static constexpr std::array<std::pair<std::string_view, HisStockTypeEnum>, 3> kNames{{
        {"Warehouse", HisStockTypeEnum::Warehouse}, {"Customer", HisStockTypeEnum::Customer},
        {"Store", HisStockTypeEnum::Store}}};
};

template <>
struct EnumNames<CompareTypeEnum> {
    static constexpr std::array<std::pair<std::string_view, CompareTypeEnum>, 3> kNames{{
        {"NotEqual", CompareTypeEnum::NotEqual}, {"Less", CompareTypeEnum::Less}, {"More", CompareTypeEnum::More}}};
};

template <>
struct EnumNames<zelPostEnum> {
    using E = zelPostEnum;
    static constexpr std::array<std::pair<std::string_view, E>, 16> kNames{{
        {"zelPostPack", E::zelPostPack},
        {"zelPostShopCheck", E::zelPostShopCheck},
        {"zelPostWareLoadOutCarton", E::zelPostWareLoadOutCarton},
        {"zelPostWareReceive", E::zelPostWareReceive},
        {"zelPostWareLoadIn", E::zelPostWareLoadIn},
        {"zelPostWareShouReturn", E::zelPostWareShouReturn},
        {"zelPostWareOut", E::zelPostWareOut},
        {"zelPostShopReceive", E::zelPostShopReceive},
        {"zelPostShopCheckL", E::zelPostShopCheckL},
        {"zelPostShopLoadOut", E::zelPostShopLoadOut},
        {"zelPostShopLoadIn", E::zelPostShopLoadIn},
        {"zelPostShopBalance", E::zelPostShopBalance},
        {"zelPostShopReturn", E::zelPostShopReturn},
        {"zelPostWareBalance", E::zelPostWareBalance},
        {"zelPostWareLoadOut", E::zelPostWareLoadOut},
        {"zelPostWareReturn", E::zelPostWareReturn},
    }};
};

}  // namespace vamrules::server
