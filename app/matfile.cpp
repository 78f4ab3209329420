#include "app/matfile.h"

#include <cerrno>
#include <ostream>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

#include <matio.h>

#include "app/output_file.h"
#include "core/text.h"

namespace app {

namespace {

// An anonymous file in memory, closed on every way out. matio writes to a file it opens by name:
// it is given this one's /proc name, so that nothing appears on disk before the output is whole and
// the output itself is then written as any other (a device in place, a regular file through a
// temporary beside it).
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("calda-mat", MFD_CLOEXEC)) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }
  // Copies the whole content to `out`; false if it could not be read back.
  bool CopyTo(std::ostream& out) const {
    char chunk[1 << 16];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      out.write(chunk, n);
      at += n;
    }
  }

 private:
  int fd_;
};

// Closes the file on every way out; Close() reports whether matio finished it.
class MatHandle {
 public:
  explicit MatHandle(mat_t* mat) : mat_(mat) {}
  MatHandle(const MatHandle&) = delete;
  MatHandle& operator=(const MatHandle&) = delete;
  ~MatHandle() { Close(); }
  mat_t* get() const { return mat_; }
  bool Close() {
    if (!mat_) return true;
    const int status = Mat_Close(mat_);
    mat_ = nullptr;
    return status == MATIO_E_NO_ERROR;
  }

 private:
  mat_t* mat_;
};

// Writes one n×1 double vector. matio copies the data (option 0), so the caller's column is only read.
bool WriteColumn(mat_t* mat, const std::string& name, const std::vector<double>& column) {
  size_t dims[2] = {column.size(), 1};
  void* data = column.empty() ? nullptr : const_cast<double*>(column.data());
  matvar_t* var = Mat_VarCreate(name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, data, 0);
  if (!var) return false;
  const int status = Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE);
  Mat_VarFree(var);
  return status == MATIO_E_NO_ERROR;
}

// A 1×1 struct `name` with one text field per variable: Units.SupHtrOutTemp = '°R' (the text's
// UTF-8 bytes, as MAT 5 holds them).
bool WriteTexts(mat_t* mat, const char* name, const std::vector<std::string>& fields,
                const std::vector<std::string>& texts) {
  std::vector<const char*> names;
  for (const std::string& f : fields) names.push_back(f.c_str());
  size_t dims[2] = {1, 1};
  matvar_t* st = Mat_VarCreateStruct(name, 2, dims, names.data(), static_cast<unsigned>(names.size()));
  if (!st) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string bytes = texts[i];
    size_t cdims[2] = {1, bytes.size()};
    matvar_t* text =
        Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UTF8, 2, cdims, bytes.empty() ? nullptr : bytes.data(), 0);
    if (!text) {
      Mat_VarFree(st);
      return false;
    }
    Mat_VarSetStructFieldByName(st, names[i], 0, text);
  }
  const int status = Mat_VarWrite(mat, st, MAT_COMPRESSION_NONE);
  Mat_VarFree(st);
  return status == MATIO_E_NO_ERROR;
}

}  // namespace

std::string WriteMatFile(const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::vector<double>>& columns, const std::vector<std::string>& units,
                         const std::vector<std::string>& meanings) {
  auto refused = [&path](const std::string& why) { return TrHere(msg::app::mat::cannot_write, path, why); };

  // ---- the data, checked before any file is created ----
  if (names.size() != columns.size())
    return refused(TrHere(msg::app::mat::names_and_series, names.size(), columns.size()));
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    if (columns[i].size() != columns[0].size())
      return refused(TrHere(msg::app::mat::lengths, names[i], columns[i].size(), names[0], columns[0].size()));
    if (!seen.insert(names[i]).second) return refused(TrHere(msg::app::mat::twice, names[i]));
    if (names[i] == "Units" || names[i] == "Meanings") return refused(TrHere(msg::app::mat::reserved, names[i]));
  }
  if ((!units.empty() && units.size() != names.size()) || (!meanings.empty() && meanings.size() != names.size()))
    return refused(TrHere(msg::app::mat::one_each));

  // ---- the file, made in memory, then written out ----
  MemoryFile memory;
  if (!memory.ok()) return refused(TrHere(msg::app::mat::no_memory_file));
  {
    MatHandle mat(Mat_CreateVer(memory.name().c_str(), nullptr, MAT_FT_MAT5));
    if (!mat.get()) return refused(TrHere(msg::app::mat::not_opened, memory.name()));
    for (size_t i = 0; i < names.size(); ++i) {
      if (!WriteColumn(mat.get(), names[i], columns[i])) return refused(TrHere(msg::app::mat::variable_failed, names[i]));
    }
    if (!units.empty() && !WriteTexts(mat.get(), "Units", names, units))
      return refused(TrHere(msg::app::mat::units_failed));
    if (!meanings.empty() && !WriteTexts(mat.get(), "Meanings", names, meanings))
      return refused(TrHere(msg::app::mat::meanings_failed));
    if (!mat.Close()) return refused(TrHere(msg::app::mat::not_closed));
  }
  OutputFile file(path);
  if (!file.error().empty()) return refused(file.error());
  if (!memory.CopyTo(file.stream())) return refused(TrHere(msg::app::mat::not_read_back));
  if (const std::string why = file.finish(); !why.empty()) return refused(why);
  return {};
}

}  // namespace app
