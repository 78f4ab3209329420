// The program's parts (the server, the MAT writer) are loaded from beside the program only when a
// command needs them: a program without them still runs what does not need them, and refuses the
// rest before doing anything, saying which file is missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
};

Result Shell(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class Parts : public fixture::ScratchDirTest {
 protected:
  Parts() : ScratchDirTest("parts") {}
};

TEST_F(Parts, AProgramWithoutThemRunsAndRefusesWhatNeedsThem) {
  // the program alone, copied where no part is beside it
  const fs::path alone = dir_ / "calda";
  fs::copy_file(CALDA_BINARY, alone);
  const std::string calda = "'" + alone.string() + "' --lang es";  // its messages in Spanish, whatever the shell's

  const Result run = Shell(calda + " run --until 2 --csv '" + (dir_ / "a.csv").string() + "'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(dir_ / "a.csv"));

  const fs::path mat = dir_ / "a.mat";
  const Result matRun = Shell(calda + " run --until 2 --mat '" + mat.string() + "' --csv '" + (dir_ / "b.csv").string() + "'");
  EXPECT_EQ(matRun.status, 2);
  EXPECT_NE(matRun.out.find("--mat: falta el escritor de archivos MAT"), std::string::npos) << matRun.out;
  EXPECT_NE(matRun.out.find((dir_ / "calda-mat.so").string()), std::string::npos) << matRun.out;
  EXPECT_FALSE(fs::exists(mat));
  EXPECT_FALSE(fs::exists(dir_ / "b.csv"));  // refused before the run: nothing written

  const Result serve = Shell(calda + " serve --port 0");
  EXPECT_EQ(serve.status, 2);
  EXPECT_NE(serve.out.find("falta el servidor de la interfaz"), std::string::npos) << serve.out;
}

TEST_F(Parts, APartThatIsNotOneIsRefusedSayingSo) {
  const fs::path alone = dir_ / "calda";
  fs::copy_file(CALDA_BINARY, alone);
  fs::copy_file(CALDA_BINARY, dir_ / "calda-mat.so");  // an ELF file, but no part
  const Result r = Shell("'" + alone.string() + "' --lang es run --until 2 --mat '" + (dir_ / "a.mat").string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("no se pudo cargar el escritor de archivos MAT"), std::string::npos) << r.out;
}

}  // namespace
