// The output files of batch runs and sweeps (CSV, MATLAB, report, summary), written the way a shell
// redirection would and without harming anything that is not theirs:
// - a regular file, or a name not taken yet, is written under a temporary beside it (a fresh name
//   no one can plant ahead, created exclusively) and renamed onto it at the end, so an interrupted
//   run never leaves a truncated file under the name;
// - a device or a FIFO is written in place (several outputs may all be /dev/null; a FIFO waits for
//   its reader) and is never replaced;
// - a symbolic link stays a link: its target gets the output, through a temporary beside the target.
// Reasons of failure are short phrases in the process's language that the caller puts after its own
// words, e.g. "--csv: no se puede escribir «out.csv»: no existe el directorio «salidas»".
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace app {

// What stops `path` from being written, found without creating, truncating or replacing anything
// that exists; nothing when it can be written. For a regular file or a new name a temporary is
// created beside the target and removed at once; a device or FIFO is only looked at (opening a FIFO
// would wait for its reader).
std::optional<std::string> CheckOutput(const std::string& path);

// What stops `path` from being read as an input file (a matrix, a resource file): it must be a
// regular file of at most kMaxInputBytes; nothing when it can be read.
inline constexpr long long kMaxInputBytes = 64LL << 20;
std::optional<std::string> CheckInput(const std::string& path);

// Where an output or an input lands, for telling whether two of them are the same file: the file
// after its symbolic links (by device and inode when it exists, by its absolute name when it is yet
// to be created). Nothing for a character device such as /dev/null, which may take several outputs.
std::optional<std::string> FileIdentity(const std::string& path);

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary still being written before the
// program ends (of the signal, as it would have): the files under the requested names stay as
// they were.
void RemoveTemporariesOnSignals();

// One output being written: open, write through stream(), finish().
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);  // on a FIFO, waits for the reader as `>` does
  ~OutputFile();  // an unfinished temporary is removed; the target stays as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Why the output could not be opened; empty when it is open.
  const std::string& error() const { return error_; }
  std::ostream& stream() { return stream_; }
  // Flushes and closes; a temporary is renamed onto the target. Empty on success, the reason
  // otherwise (the target then stays as it was).
  std::string finish();

 private:
  // Buffered writes straight to the descriptor; remembers the first failure's errno.
  class Buffer : public std::streambuf {
   public:
    Buffer();
    void attach(int fd) { fd_ = fd; }
    int failure() const { return failure_; }

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    bool drain();
    static constexpr std::size_t kSize = 1 << 16;
    std::unique_ptr<char[]> data_;
    int fd_ = -1;
    int failure_ = 0;
  };

  std::string path_;  // as requested, for messages
  std::string name_;  // what is written: the requested name with its symbolic links followed
  std::string temp_;  // the temporary beside name_; empty when writing in place
  std::string error_;
  int fd_ = -1;
  int slot_ = -1;  // where the temporary is known to the signal handler
  Buffer buffer_;
  std::ostream stream_{&buffer_};
};

// Writes `bytes` as the whole content of `path`, as an OutputFile does. Empty on success, the reason
// otherwise.
std::string WriteOutput(const std::string& path, std::string_view bytes);

}  // namespace app
