// Output files of `calda run` and `calda sweep` (CSV, MATLAB, report, summary) on what may stand at
// their names: devices and FIFOs written in place and left as they are, symbolic links kept with
// their targets written, planted temporary names ignored, and a refused run that touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/cli_main.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Result = fixture::CliResult;
using fixture::Calda;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Every entry under `dir`, as paths relative to it; links are not followed.
std::set<std::string> Tree(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
  return names;
}

// What a symbolic link points to; empty if `path` is not one.
std::string LinkText(const fs::path& path) {
  std::error_code ec;
  return fs::read_symlink(path, ec).string();
}

struct stat Lstat(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
  return st;
}

// One kind of output: the command line that writes it to `out`.
struct Kind {
  const char* name;
  std::vector<std::string> (*args)(const std::string& out, const std::string& matrix);
  std::size_t stamped;  // leading bytes that hold the time of writing, not compared
  bool dated;           // an HTML report: its date (UTC, to the second) is not compared
};

const Kind kKinds[] = {
    {"CSV", [](const std::string& out, const std::string&) -> std::vector<std::string> {
       return {"run", "--until", "2", "--csv", out};
     }, 0, false},
    // the MATLAB 5 header's 116 bytes of text end with the time the file was made
    {"MAT", [](const std::string& out, const std::string&) -> std::vector<std::string> {
       return {"run", "--until", "2", "--mat", out};
     }, 116, false},
    {"report", [](const std::string& out, const std::string&) -> std::vector<std::string> {
       return {"run", "--until", "2", "--report", out};
     }, 0, true},
    {"sweep summary", [](const std::string& out, const std::string& matrix) -> std::vector<std::string> {
       return {"sweep", "--matrix", matrix, "--out", out, "--jobs", "1"};
     }, 0, false},
};

// The reading end of a FIFO, opened before the run so that the writer never waits for it. A thread
// reads everything written until the writer has closed the FIFO or Finish() is called.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo) : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
    EXPECT_GE(fd_, 0) << fifo << ": " << std::strerror(errno);
    thread_ = std::thread([this] { Run(); });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    if (thread_.joinable()) Finish();
  }

  struct Got {
    bool writerCame;  // some writer opened the FIFO (and closed it again)
    std::string text;
  };
  // Once the program is done with the FIFO: what it wrote.
  Got Finish() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return {writerCame_, text_};
  }

 private:
  void Run() {
    if (fd_ < 0) return;
    char chunk[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 20);
      const bool stopping = stop_;
      // Linux reports a hang-up only once a writer has opened the FIFO since we did, and gone.
      if (ready > 0 && (p.revents & POLLHUP)) writerCame_ = true;
      ssize_t n = 0;
      while ((n = ::read(fd_, chunk, sizeof chunk)) > 0) {
        writerCame_ = true;
        text_.append(chunk, static_cast<std::size_t>(n));
      }
      const bool drained = n == 0 || (n < 0 && errno == EAGAIN);
      if (drained && (stopping || (p.revents & POLLHUP))) return;
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  bool writerCame_ = false;
  std::string text_;
  std::thread thread_;
};

class Outputs : public fixture::ScratchDirTest {
 protected:
  Outputs() : ScratchDirTest("outputs") {}
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(in_ = dir_ / "in");
    fs::create_directories(out_ = dir_ / "out");
    matrix_ = (in_ / "matriz.csv").string();
    Write(matrix_, "until\n2\n");
  }

  std::vector<std::string> Args(const Kind& k, const fs::path& out) const { return k.args(out.string(), matrix_); }

  // What the kind writes to `out` when no file is there yet (the name matters: the report shows
  // the command line).
  std::string Reference(const Kind& k, const fs::path& out) {
    const Result r = Calda(Args(k, out));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = Read(out);
    fs::remove(out);
    EXPECT_FALSE(text.empty());
    return text;
  }

  fs::path in_, out_;
  std::string matrix_;
};

// What is compared of an output: without its stamp of the time of writing. Two runs a second apart
// date their reports differently, so the report's date is blanked (it has a fixed width).
std::string Unstamped(const Kind& k, std::string text) {
  text.erase(0, std::min(k.stamped, text.size()));
  if (k.dated) {
    static const std::string kDate = "<dt>Fecha</dt><dd>";
    const std::size_t from = text.find(kDate);
    EXPECT_NE(from, std::string::npos) << "the report has no date";
    if (from != std::string::npos) {
      const std::size_t begin = from + kDate.size();
      const std::size_t end = text.find("</dd>", begin);
      if (end != std::string::npos) text.replace(begin, end - begin, end - begin, '#');
    }
  }
  return text;
}

void ExpectSameOutput(const Kind& k, const std::string& got, const std::string& want) {
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(Unstamped(k, got), Unstamped(k, want));
}

void ExpectNullDevice(const fs::path& path) {
  const struct stat st = Lstat(path);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
  EXPECT_EQ(st.st_rdev, makedev(1, 3)) << path;
}

// A program that replaced what is not a regular file would leave the machine without its /dev/null:
// each output is tried on a FIFO in the scratch directory first, and /dev/null only if it stays one.
void ExpectFifoKeptByEveryOutput(const fs::path& fifo, const std::string& matrix) {
  for (const Kind& k : kKinds) {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    FifoReader reader(fifo);
    Calda(k.args(fifo.string(), matrix));
    reader.Finish();
    ASSERT_TRUE(S_ISFIFO(Lstat(fifo).st_mode)) << k.name << " replaced a FIFO: /dev/null is not tried";
    fs::remove(fifo);
  }
}

TEST_F(Outputs, DevNullTakesEveryOutputAndStaysTheDevice) {
  ASSERT_NO_FATAL_FAILURE(ExpectFifoKeptByEveryOutput(out_ / "tubo", matrix_));
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const Result r = Calda(Args(k, "/dev/null"));
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectNullDevice("/dev/null");
  }
  const Result all = Calda({"run", "--until", "2", "--csv", "/dev/null", "--mat", "/dev/null", "--report", "/dev/null"});
  EXPECT_EQ(all.status, 0) << all.err;
  ExpectNullDevice("/dev/null");
  for (const std::string& name : Entries("/dev")) EXPECT_EQ(name.rfind("null.", 0), std::string::npos) << name;
}

TEST_F(Outputs, CharacterDeviceIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const fs::path device = out_ / "nulo";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod: " << std::strerror(errno);
  }
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const Result r = Calda(Args(k, device));
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectNullDevice(device);
    EXPECT_EQ(Entries(out_), std::set<std::string>{"nulo"});
  }
}

TEST_F(Outputs, FifoReaderGetsWhatARegularFileGets) {
  const fs::path fifo = out_ / "tubo";
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string want = Reference(k, fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    FifoReader reader(fifo);
    const Result r = Calda(Args(k, fifo));
    const FifoReader::Got got = reader.Finish();
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectSameOutput(k, got.text, want);
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
    EXPECT_EQ(Entries(out_), std::set<std::string>{"tubo"});
    fs::remove(fifo);
  }
}

TEST_F(Outputs, SymbolicLinkStaysAndItsTargetGetsTheOutput) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in out/, what it points to
    std::string target;                                      // relative to out/
    bool exists;
  };
  const Case cases[] = {
      {"absolute link to a file", {{"enlace", (out_ / "destino").string()}}, "destino", true},
      {"dangling relative link into a subdirectory", {{"enlace", "sub/nuevo"}}, "sub/nuevo", false},
      {"link to a link to a file", {{"enlace", "enlace2"}, {"enlace2", "destino"}}, "destino", true},
  };
  for (const Kind& k : kKinds) {
    const std::string want = Reference(k, out_ / "enlace");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ": " + c.what);
      fs::create_directories(out_ / "sub");
      for (const auto& [name, to] : c.links) fs::create_symlink(to, out_ / name);
      if (c.exists) Write(out_ / c.target, "anterior\n");
      const Result r = Calda(Args(k, out_ / "enlace"));
      EXPECT_EQ(r.status, 0) << r.err;
      for (const auto& [name, to] : c.links) EXPECT_EQ(LinkText(out_ / name), to) << name;
      ExpectSameOutput(k, Read(out_ / c.target), want);
      std::set<std::string> expected = {"sub", c.target};  // and no temporary left
      for (const auto& link : c.links) expected.insert(link.first);
      EXPECT_EQ(Tree(out_), expected);
      for (const auto& e : fs::directory_iterator(out_)) fs::remove_all(e.path());
    }
  }
}

TEST_F(Outputs, PlantedTemporaryNamesLeaveTheirVictimAlone) {
  const fs::path victim = in_ / "victima";
  const std::string pid = std::to_string(::getpid());
  const std::vector<std::string> planted = {"salida.tmp." + pid, "salida.tmp", ".salida.tmp." + pid,
                                            "salida." + pid + ".tmp", "salida.new", "salida~"};
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string want = Reference(k, out_ / "salida");
    Write(victim, "no me toques\n");
    for (const std::string& name : planted) fs::create_symlink(victim, out_ / name);
    const Result r = Calda(Args(k, out_ / "salida"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(victim), "no me toques\n");
    ExpectSameOutput(k, Read(out_ / "salida"), want);
    std::set<std::string> expected(planted.begin(), planted.end());
    expected.insert("salida");
    EXPECT_EQ(Entries(out_), expected);
    for (const std::string& name : planted) EXPECT_EQ(LinkText(out_ / name), victim.string()) << name;
    for (const auto& e : fs::directory_iterator(out_)) fs::remove(e.path());
  }
}

TEST_F(Outputs, ARefusedRunLeavesWhatStandsAtItsOutputsAsItWas) {
  const std::string unwritable = (out_ / "no-existe" / "x").string();
  const std::string previous = (out_ / "previo").string();
  const std::string badMatrix = (in_ / "mala.csv").string();
  Write(badMatrix, "until,at\n2,1:NoPanel:3=1\n");

  // an existing regular file, with a link planted where a predictable temporary would go: refused
  // after it was checked, or for a reason found before
  const fs::path victim = in_ / "victima";
  const fs::path planted = out_ / ("previo.tmp." + std::to_string(::getpid()));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case regular[] = {
      {"CSV, then an unwritable --mat", {"run", "--until", "2", "--csv", previous, "--mat", unwritable}},
      {"MAT, then an unwritable --report", {"run", "--until", "2", "--mat", previous, "--report", unwritable}},
      {"report, with an unknown variable", {"run", "--until", "2", "--vars", "NoSuchVariable", "--report", previous}},
      {"summary, with a bad matrix row", {"sweep", "--matrix", badMatrix, "--out", previous}},
  };
  for (const Case& c : regular) {
    SCOPED_TRACE(c.what);
    Write(previous, "anterior\n");
    Write(victim, "no me toques\n");
    fs::remove(planted);
    fs::create_symlink(victim, planted);
    const ino_t inode = Lstat(previous).st_ino;
    const Result r = Calda(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(Lstat(previous).st_ino, inode);  // not replaced
    EXPECT_EQ(Read(previous), "anterior\n");   // nor truncated or written
    EXPECT_EQ(Read(victim), "no me toques\n");
    EXPECT_EQ(LinkText(planted), victim.string());
    EXPECT_EQ(Entries(out_), (std::set<std::string>{"previo", planted.filename().string()}));
  }

  // a FIFO, not even opened (that would wait for a reader); then, if it stayed a FIFO, a device
  const fs::path fifo = out_ / "tubo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  FifoReader reader(fifo);
  const Result r = Calda({"run", "--until", "2", "--csv", fifo.string(), "--mat", unwritable});
  const FifoReader::Got got = reader.Finish();
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_FALSE(got.writerCame);
  ASSERT_TRUE(S_ISFIFO(Lstat(fifo).st_mode)) << "a FIFO was replaced: /dev/null is not tried";

  const Result null = Calda({"run", "--until", "2", "--csv", "/dev/null", "--mat", unwritable});
  EXPECT_EQ(null.status, 2) << null.err;
  ExpectNullDevice("/dev/null");
}

}  // namespace

namespace {

// Two outputs that are one file (by name or through a link), and an output that is an input, are
// refused before anything runs, and the file stays as it was; /dev/null takes several outputs.
TEST_F(Outputs, OneFileIsNeverTwoOutputsNorAnOutputAndAnInput) {
  const std::string csv = (out_ / "a.csv").string();
  const std::string link = (out_ / "enlace.html").string();
  const std::string matrix = (in_ / "m.csv").string();
  Write(matrix, "until\n2\n");
  fs::create_symlink(csv, link);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"CSV and MAT", {"run", "--until", "2", "--csv", csv, "--mat", csv}, "es el mismo archivo que --csv"},
      {"CSV and a link to it as report", {"run", "--until", "2", "--csv", csv, "--report", link},
       "es el mismo archivo que --csv"},
      {"summary onto its matrix", {"sweep", "--matrix", matrix, "--out", matrix}, "es el archivo que lee --matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(csv, "anterior\n");
    const Result r = Calda(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Read(csv), "anterior\n");
    EXPECT_EQ(Read(matrix), "until\n2\n");
  }
  const Result null = Calda({"run", "--until", "2", "--csv", "/dev/null", "--mat", "/dev/null",
                             "--report", "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  ExpectNullDevice("/dev/null");
}

}  // namespace

namespace {

// SIGINT or SIGTERM during a run ends it as the signal would, with no temporary left behind and
// the previous file under the requested name as it was.
TEST_F(Outputs, ASignalDuringTheRunLeavesNoTemporaryAndThePreviousFile) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path csv = out_ / "largo.csv";
    Write(csv, "anterior\n");
    const std::string until = "1000000";
    std::vector<std::string> args = {CALDA_BINARY, "run", "--until", until, "--every", "0.1",
                                     "--csv", csv.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // wait (at most 20 s) for the temporary to appear, then interrupt the run
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
      for (const std::string& name : Entries(out_)) started = started || name.rfind("largo.csv.tmp.", 0) == 0;
      if (!started) ::usleep(50000);
    }
    EXPECT_TRUE(started);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Entries(out_), std::set<std::string>{"largo.csv"});
    EXPECT_EQ(Read(csv), "anterior\n");
  }
}

}  // namespace
