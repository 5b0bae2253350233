// The engine suite's own tests (connection, record sets, procedures) run on every engine. The
// instantiation lives here, not in the fixture library, so that programs which link the fixture
// for fixtures of their own do not carry an empty EngineTest suite.
#include "engine_test.hpp"

namespace vamrules::testing {

INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace vamrules::testing
