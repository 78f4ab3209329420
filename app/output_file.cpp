#include "app/output_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <variant>

#include "core/text.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;      // symbolic links followed before giving up, as the kernel does
constexpr int kTempAttempts = 100;  // fresh names tried when one is taken

// A short reason for errno `e` about `what` ("el directorio «out»", "«/dev/x»"), in the process's
// language. The callers read errno before they make `what`: making a text may change it.
std::string Reason(int e, const std::string& what) {
  switch (e) {
    case ENOENT: return TrHere(msg::app::file::no_such, what);
    case ENOTDIR: return TrHere(msg::app::file::not_a_directory, what);
    case EACCES:
    case EPERM: return TrHere(msg::app::file::no_permission, what);
    case EROFS: return TrHere(msg::app::file::read_only, what);
    case ENOSPC:
    case EDQUOT: return TrHere(msg::app::file::disk_full);
    case ENAMETOOLONG: return TrHere(msg::app::file::name_too_long);
    case ELOOP: return TrHere(msg::app::file::too_many_links);
    case EISDIR: return TrHere(msg::app::file::is_directory);
    case ENXIO: return TrHere(msg::app::file::no_reader, what);
    case EPIPE: return TrHere(msg::app::file::reader_gone, what);
    default: return TrHere(msg::app::file::other, std::strerror(e), what);
  }
}

std::string Quoted(const std::string& path) { return TrHere(msg::app::file::quoted, path); }

std::string DirectoryOf(const std::string& name) {
  const fs::path dir = fs::path(name).parent_path();
  return dir.empty() ? std::string(".") : dir.string();
}

// The file an output lands in: `path` with the symbolic links of its last component followed, as
// opening it would. The last link's target need not exist: it is the file to create.
std::optional<std::string> FinalName(std::string path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) return path;
    path = to.is_absolute() ? to.string() : (fs::path(path).parent_path() / to).string();
  }
  return std::nullopt;
}

struct Target {
  std::string name;  // the file written (for a device or FIFO, the path as given)
  bool inPlace;      // a device or FIFO: written where it is, never replaced
};

// Where `path` is written, or why it cannot be.
std::variant<Target, std::string> Locate(const std::string& path) {
  if (path.empty()) return TrHere(msg::app::file::no_name);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return TrHere(msg::app::file::is_directory);
    if (S_ISSOCK(st.st_mode)) return TrHere(msg::app::file::is_socket);
    if (!S_ISREG(st.st_mode)) return Target{path, true};
  }
  const auto name = FinalName(path);
  if (!name) return TrHere(msg::app::file::too_many_links);
  return Target{*name, false};
}

// Six letters or digits from the system's random source.
std::string RandomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kChars[random() % (sizeof kChars - 1)];
  return suffix;
}

// A new file beside `name`, NAME.tmp.XXXXXX with a random suffix, created exclusively: a name
// already taken (a planted link among them) is never opened, another is tried. Permissions as for
// any new file (0666 less the umask), as the renamed output then keeps them. The descriptor, or -1
// with the reason in `why`.
int CreateTemp(const std::string& name, std::string& temp, std::string& why) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    temp = name + ".tmp." + RandomSuffix();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (const int e = errno; e != EEXIST) {
      why = Reason(e, TrHere(msg::app::file::the_directory, Quoted(DirectoryOf(name))));
      temp.clear();
      return -1;
    }
  }
  why = TrHere(msg::app::file::no_free_name, Quoted(DirectoryOf(name)));
  temp.clear();
  return -1;
}

// The temporaries being written, for the signal handler: a slot is free (0), being filled (1) or
// names a live temporary (2). Only lock-free atomics and unlink() are used in the handler.
constexpr int kTempSlots = 64;
constexpr std::size_t kTempPathMax = 4096;
struct TempSlot {
  std::atomic<int> state{0};
  char path[kTempPathMax];
};
TempSlot g_temps[kTempSlots];
static_assert(std::atomic<int>::is_always_lock_free);

int Track(const std::string& temp) {
  if (temp.size() >= kTempPathMax) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    int expected = 0;
    if (g_temps[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_temps[i].path, temp.c_str(), temp.size() + 1);
      g_temps[i].state.store(2);
      return i;
    }
  }
  return -1;  // more outputs at once than slots: this one is only removed by its destructor
}

void Untrack(int& slot) {
  if (slot >= 0) g_temps[slot].state.store(0);
  slot = -1;
}

extern "C" void RemoveTemporariesAndEnd(int signal) {
  for (TempSlot& t : g_temps)
    if (t.state.load() == 2) ::unlink(t.path);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

std::optional<std::string> CheckInput(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (e == EACCES) return TrHere(msg::app::file::no_read_permission);
    return Reason(e, Quoted(path));
  }
  if (S_ISDIR(st.st_mode)) return TrHere(msg::app::file::is_directory);
  if (!S_ISREG(st.st_mode)) return TrHere(msg::app::file::not_regular);
  if (st.st_size > kMaxInputBytes) return TrHere(msg::app::file::too_large, st.st_size, kMaxInputBytes);
  return std::nullopt;
}

std::optional<std::string> FileIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode)) return std::nullopt;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  const std::string name = FinalName(path).value_or(path);
  std::error_code ec;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(name, ec), ec);
  return "nuevo:" + (ec ? name : absolute.string());
}

std::optional<std::string> CheckOutput(const std::string& path) {
  auto located = Locate(path);
  if (auto* why = std::get_if<std::string>(&located)) return *why;
  const Target& target = std::get<Target>(located);
  if (target.inPlace) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      return Reason(e, Quoted(path));
    }
    return std::nullopt;
  }
  std::string temp, why;
  const int fd = CreateTemp(target.name, temp, why);
  if (fd < 0) return why;
  int slot = Track(temp);
  ::close(fd);
  ::unlink(temp.c_str());
  Untrack(slot);
  return std::nullopt;
}

OutputFile::Buffer::Buffer() : data_(new char[kSize]) { setp(data_.get(), data_.get() + kSize); }

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int OutputFile::Buffer::sync() { return drain() ? 0 : -1; }

bool OutputFile::Buffer::drain() {
  const char* p = pbase();
  bool ok = failure_ == 0;
  while (ok && p < pptr()) {
    const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? errno : EIO;
      ok = false;
    } else {
      p += n;
    }
  }
  setp(data_.get(), data_.get() + kSize);
  return ok;
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  auto located = Locate(path);
  if (auto* why = std::get_if<std::string>(&located)) {
    error_ = *why;
    return;
  }
  const Target& target = std::get<Target>(located);
  name_ = target.name;
  if (target.inPlace) {
    // no O_CREAT and no O_TRUNC: only what is already there is opened, and only as it is
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      const int e = errno;
      error_ = Reason(e, Quoted(path));
      return;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0 || S_ISREG(st.st_mode)) {  // replaced by a regular file meanwhile
      ::close(fd_);
      fd_ = -1;
      error_ = TrHere(msg::app::file::changed);
      return;
    }
  } else {
    fd_ = CreateTemp(name_, temp_, error_);
    if (fd_ < 0) return;
    slot_ = Track(temp_);
  }
  buffer_.attach(fd_);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  Untrack(slot_);
}

std::string OutputFile::finish() {
  if (fd_ < 0) return error_.empty() ? TrHere(msg::app::file::closed) : error_;
  stream_.flush();
  std::string why;
  if (buffer_.failure()) why = TrHere(msg::app::file::write_failed, Reason(buffer_.failure(), Quoted(path_)));
  if (::close(fd_) != 0 && why.empty()) {
    const int e = errno;
    why = TrHere(msg::app::file::write_failed, Reason(e, Quoted(path_)));
  }
  fd_ = -1;
  if (temp_.empty() || !why.empty()) return why;
  // Only a regular file is replaced: if something else took the name during the run, it stays.
  struct stat st;
  if (::lstat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return TrHere(msg::app::file::replaced, Quoted(name_));
  }
  if (::rename(temp_.c_str(), name_.c_str()) != 0) {
    const int e = errno;
    return Reason(e, Quoted(name_));
  }
  temp_.clear();
  Untrack(slot_);
  return {};
}

std::string WriteOutput(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  if (!file.error().empty()) return file.error();
  file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.finish();
}

}  // namespace app
