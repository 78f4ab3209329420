// The progress line: nothing where it was not asked for and stderr is no terminal; a kept line per
// report when asked for; on a terminal, redrawn in place and erased at the end; never before the
// quiet time has passed.
#include <gtest/gtest.h>

#include <sstream>

#include "app/progress.h"

namespace {

using namespace std::chrono_literals;

TEST(Progress, ShownWhereAskedForAndOnATerminalOnly) {
  std::ostringstream quiet, asked, terminal, early;
  {
    app::Progress p(quiet, false, false, 0ms);
    p.run(5.0, 0.0, 10.0);
  }
  EXPECT_EQ(quiet.str(), "");
  {
    app::Progress p(asked, false, true, 0ms);
    p.run(5.0, 0.0, 10.0);
  }
  EXPECT_EQ(asked.str().rfind("t = 5.0 de 10.0 s ·  50 % · ", 0), 0u) << asked.str();
  EXPECT_EQ(asked.str().back(), '\n');  // a kept line
  {
    app::Progress p(terminal, true, false, 0ms);
    p.rows(3, 12);
  }
  EXPECT_EQ(terminal.str().rfind("\r3 de 12 corridas ·  25 % · ", 0), 0u) << terminal.str();
  EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\033[K");  // erased at the end
  {
    app::Progress p(early, true, true, 10min);
    p.run(5.0, 0.0, 10.0);
  }
  EXPECT_EQ(early.str(), "");  // work shorter than the quiet time says nothing
}

}  // namespace
