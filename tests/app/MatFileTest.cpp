// MATLAB 5 files of a batch run: values read back by matio, refusals that leave no file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include <matio.h>

#include "app/matfile.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty directory of its own for each test, removed at the end.
class MatFile : public fixture::ScratchDirTest {
 protected:
  MatFile() : ScratchDirTest("matfile") {}

  // The names of what is in the directory (the output and any temporary left behind).
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
};

// One variable as matio reads it back.
struct Read {
  bool found = false;
  matio_classes type = MAT_C_EMPTY;
  std::vector<size_t> dims;
  std::vector<double> values;
};

Read ReadVar(const fs::path& file, const std::string& name) {
  Read r;
  mat_t* mat = Mat_Open(file.c_str(), MAT_ACC_RDONLY);
  if (!mat) return r;
  if (matvar_t* var = Mat_VarRead(mat, name.c_str())) {
    r.found = true;
    r.type = var->class_type;
    r.dims.assign(var->dims, var->dims + var->rank);
    if (var->class_type == MAT_C_DOUBLE && var->data) {
      const auto* data = static_cast<const double*>(var->data);
      size_t n = 1;
      for (size_t d : r.dims) n *= d;
      r.values.assign(data, data + n);
    }
    Mat_VarFree(var);
  }
  Mat_Close(mat);
  return r;
}

// Bit-for-bit the same value, NaN standing for NaN.
void ExpectSameValues(const std::vector<double>& got, const std::vector<double>& want,
                      const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << name << "[" << i << "] = " << got[i];
    } else {
      EXPECT_EQ(got[i], want[i]) << name << "[" << i << "]";
    }
  }
}

TEST_F(MatFile, SeriesReadBackExactlyAsColumnVectors) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
  };
  const Case cases[] = {
      {"five rows",
       {"SimTime", "SP_LoadCtrlUnit", "KREV1Mode"},
       // 0.1 and 1e-310 (subnormal) would not survive a float or an integer detour.
       {{1, 2, 3, 4, 5}, {0.1, kNaN, kInf, -kInf, 1e-310}, {0, 1, 2, 3, -7}}},
      {"no rows", {"SimTime", "TurbPowerMW"}, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / "run.mat";
    ASSERT_EQ(app::WriteMatFile(file.string(), c.names, c.columns), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"run.mat"});  // no temporary left
    for (size_t i = 0; i < c.names.size(); ++i) {
      const Read r = ReadVar(file, c.names[i]);
      ASSERT_TRUE(r.found) << c.names[i];
      EXPECT_EQ(r.type, MAT_C_DOUBLE) << c.names[i];
      EXPECT_EQ(r.dims, (std::vector<size_t>{c.columns[i].size(), 1})) << c.names[i];
      ExpectSameValues(r.values, c.columns[i], c.names[i]);
    }
    fs::remove(file);
  }
}

TEST_F(MatFile, MismatchedSeriesAreRefusedWithoutCreatingAnything) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
  };
  const Case cases[] = {
      {"more names than series", {"SimTime", "KREV1Mode"}, {{1, 2}}},
      {"more series than names", {"SimTime"}, {{1, 2}, {3, 4}}},
      {"series of different lengths", {"SimTime", "KREV1Mode", "DrumWtrVol"}, {{1, 2}, {3, 4}, {5}}},
      {"a name twice", {"SimTime", "SimTime"}, {{1, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / "run.mat";
    const std::string message = app::WriteMatFile(file.string(), c.names, c.columns);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(MatFile, UnwritablePathIsRefusedAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    fs::path file;
    std::vector<std::string> left;  // what the directory holds afterwards
  };
  fs::create_directory(dir_ / "ocupado");
  const Case cases[] = {
      // Fails on creating the temporary file.
      {"directory that does not exist", dir_ / "no-existe" / "run.mat", {"ocupado"}},
      // Fails on the rename, after the temporary has been written.
      {"name taken by a directory", dir_ / "ocupado", {"ocupado"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = app::WriteMatFile(c.file.string(), {"SimTime"}, {{0, 0.1, 0.2}});
    EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(Entries(), c.left);
    EXPECT_TRUE(fs::is_empty(dir_ / "ocupado"));
  }
}

}  // namespace
