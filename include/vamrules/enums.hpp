// The enumerations of the public interface, with the 32-bit values hosts pass. `idType` and
// `HisStockTypeEnum` share member names, so every enumeration is scoped.
#pragma once

#include <cstdint>

namespace vamrules {

enum class stockType : std::int32_t { HisStock = 1, CurrStock = 2 };

enum class idType : std::int32_t { Warehouse = 1, Customer = 2 };

enum class HisStockTypeEnum : std::int32_t { Warehouse = 1, Customer = 2, Store = 3 };

enum class CompareTypeEnum : std::int32_t { NotEqual = 1, Less = 2, More = 3 };

enum class zelPostEnum : std::int32_t {
    zelPostPack = 30,
    zelPostShopCheck = 100,
    zelPostWareLoadOutCarton = 110,
    zelPostWareReceive = 120,
    zelPostWareLoadIn = 130,
    zelPostWareShouReturn = 140,
    zelPostWareOut = 150,
    zelPostShopReceive = 160,
    zelPostShopCheckL = 170,
    zelPostShopLoadOut = 180,
    zelPostShopLoadIn = 190,
    zelPostShopBalance = 200,
    zelPostShopReturn = 210,
    zelPostWareBalance = 220,
    zelPostWareLoadOut = 230,
    zelPostWareReturn = 240,
};

}  // namespace vamrules
