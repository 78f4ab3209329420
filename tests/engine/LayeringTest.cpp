// The engine knows no screen: no source of the engine's rooms includes a header of the panels, the
// web server or the command line, so that a plant module, a loop or the engine compiles and runs
// without them (sweeps, tests, other programs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Layering, EngineSourcesIncludeNothingOfThePanelsServerOrCommandLine) {
  const fs::path root = CALDA_SOURCE_DIR;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  const std::regex forbidden(R"(^(ui|web|app|console)/)");
  int files = 0;
  for (const char* room : {"core", "plant", "control", "adaptive", "engine"}) {
    for (const auto& entry : fs::directory_iterator(root / room)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, include) && std::regex_search(m[1].str(), forbidden))
          ADD_FAILURE() << entry.path().lexically_relative(root).string() << ":" << n
                        << " includes " << m[1];
      }
    }
  }
  EXPECT_GT(files, 50);  // the rooms were found
}

}  // namespace
