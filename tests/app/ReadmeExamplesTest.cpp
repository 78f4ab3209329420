// Every example of the README runs and does what its text says. Each block of commands carries,
// on the line before it, an HTML comment a reader of the rendered page does not see:
//
//   <!-- check: status 3, stderr has "DrumWtrVol", stdout has "…", stderr lacks "…", writes F -->
//   <!-- check: skip, why -->       (a browser session, a batch scheduler)
//   <!-- file: NAME -->             (the block is a file the examples use, written as NAME)
//
// The commands run in a scratch directory with the program built here, each with the status the
// check names; a block of `build/default/calda …` commands without a check fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Block {
  int line = 0;                   // of the opening fence
  std::string directive;          // the comment before it, without <!-- -->
  std::vector<std::string> body;  // its lines
};

std::vector<Block> Blocks(const std::string& path) {
  std::ifstream in(path);
  std::vector<Block> blocks;
  std::string line, previous;
  int n = 0;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    ++n;
    if (line.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
      } else {
        blocks.push_back({n, "", {}});
        open = &blocks.back();
        if (previous.rfind("<!--", 0) == 0) {
          const auto end = previous.find("-->");
          open->directive = previous.substr(4, end == std::string::npos ? std::string::npos : end - 4);
        }
      }
    } else if (open) {
      open->body.push_back(line);
    }
    previous = line;
  }
  return blocks;
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The commands of a block: its lines joined at trailing backslashes, comments left out.
std::vector<std::string> Commands(const Block& b) {
  std::vector<std::string> commands;
  std::string current;
  for (const std::string& l : b.body) {
    if (current.empty() && (l.empty() || l.front() == '#')) continue;
    if (!l.empty() && l.back() == '\\') {
      current += l.substr(0, l.size() - 1);
      continue;
    }
    commands.push_back(current + l);
    current.clear();
  }
  return commands;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `key "text"` items of a check, and the status.
struct Check {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> items;
};

Check ParseCheck(const std::string& text) {
  Check c;
  // items separated by commas outside the quotes
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (ch == ',' && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += ch;
    }
  }
  for (std::string item : parts) {
    item = Trim(item);
    if (item.rfind("status ", 0) == 0) {
      c.status = std::stoi(item.substr(7));
      continue;
    }
    const auto space = item.find(' ', item.find(' ') + 1);
    std::string key = item.substr(0, item.find(' '));
    if (key == "stdout" || key == "stderr") key = item.substr(0, space);
    std::string value = Trim(item.substr(key.size()));
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    c.items.emplace_back(key, value);
  }
  return c;
}

TEST(Readme, EveryExampleRunsAndDoesWhatItsTextSays) {
  const fs::path readme = fs::path(CALDA_SOURCE_DIR) / "README.md";
  const fs::path dir = fs::temp_directory_path() / ("calda-readme-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int checked = 0;
  for (const Block& b : Blocks(readme.string())) {
    const std::vector<std::string> commands = Commands(b);
    bool runsCalda = false;
    for (const std::string& c : commands) runsCalda = runsCalda || c.rfind("build/default/calda ", 0) == 0;
    const std::string directive = Trim(b.directive);
    if (directive.rfind("file:", 0) == 0) {
      std::ofstream out(dir / Trim(directive.substr(5)));
      for (const std::string& l : b.body) out << l << "\n";
      continue;
    }
    if (!runsCalda) continue;
    SCOPED_TRACE("README.md:" + std::to_string(b.line));
    ASSERT_EQ(directive.rfind("check:", 0), 0u) << "an example without a check";
    const std::string check = Trim(directive.substr(6));
    if (check.rfind("skip", 0) == 0) continue;
    const Check c = ParseCheck(check);
    for (const std::string& command : commands) {
      if (command.rfind("build/default/calda ", 0) != 0) continue;
      // the README shows the program's Spanish output, whatever the language of the shell
      const std::string shell = "cd '" + dir.string() + "' && '" + CALDA_BINARY + "' --lang es " +
                                command.substr(std::string("build/default/calda ").size()) + " > out.txt 2> err.txt";
      const int raw = std::system(shell.c_str());
      ASSERT_TRUE(WIFEXITED(raw)) << command;
      const std::string out = ReadFile(dir / "out.txt"), err = ReadFile(dir / "err.txt");
      EXPECT_EQ(WEXITSTATUS(raw), c.status) << command << "\n" << err;
      for (const auto& [key, value] : c.items) {
        if (key == "stdout has") {
          EXPECT_NE(out.find(value), std::string::npos) << command << ": " << value;
        } else if (key == "stderr has") {
          EXPECT_NE(err.find(value), std::string::npos) << command << ": " << value << "\n" << err;
        } else if (key == "stderr lacks") {
          EXPECT_EQ(err.find(value), std::string::npos) << command << ": " << value << "\n" << err;
        } else if (key != "writes") {
          ADD_FAILURE() << "unknown check «" << key << "»";
        }
      }
    }
    for (const auto& [key, value] : c.items) {
      if (key == "writes") {
        EXPECT_TRUE(fs::exists(dir / value)) << value;  // by the block's commands
      }
    }
    ++checked;
  }
  fs::remove_all(dir);
  EXPECT_GE(checked, 8);  // the README's examples were found
}

}  // namespace
