// vamrules demo without a display: an empty DISPLAY (how a user asks for no windows) runs the demo
// headless to the end instead of stopping in the windowing library.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(Demo, AnEmptyDisplayShowsTheWindowsAsTables) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vamrules-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // QT_QPA_PLATFORM is cleared too: the test runs may set it to offscreen, which hides the display question.
    const std::string command = "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY= VAMRULES_HOME='" + (folder / "home").string() + "' " +
                                VAMRULES_CLI + std::string(" demo --db 'sqlite:") + (folder / "demo.db").string() + "' >'" +
                                (folder / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(folder / "out");
    std::ostringstream out;
    out << in.rdbuf();
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(WIFEXITED(status)) << out.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << out.str();
    EXPECT_NE(out.str().find("windows as tables"), std::string::npos) << out.str();
}

}  // namespace
