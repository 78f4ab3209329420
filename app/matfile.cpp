#include "app/matfile.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <unistd.h>

#include <matio.h>

namespace app {

namespace {

// The temporary file of one write: removed unless it has been renamed to the final name.
class TempFile {
 public:
  explicit TempFile(std::string name) : name_(std::move(name)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!kept_) {
      std::error_code ec;
      std::filesystem::remove(name_, ec);
    }
  }
  const std::string& name() const { return name_; }
  void keep() { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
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

}  // namespace

std::string WriteMatFile(const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::vector<double>>& columns) {
  const std::string where = "no se puede escribir «" + path + "»: ";

  // ---- the data, checked before any file is created ----
  if (names.size() != columns.size()) {
    return where + std::to_string(names.size()) + " nombres de variable para " +
           std::to_string(columns.size()) + " series";
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    if (columns[i].size() != columns[0].size()) {
      return where + "la serie «" + names[i] + "» tiene " + std::to_string(columns[i].size()) +
             " valores y «" + names[0] + "» tiene " + std::to_string(columns[0].size());
    }
    if (!seen.insert(names[i]).second) return where + "la variable «" + names[i] + "» aparece dos veces";
  }

  // ---- the file, under a temporary name in the same directory ----
  TempFile temp(path + ".tmp." + std::to_string(::getpid()));
  MatHandle mat(Mat_CreateVer(temp.name().c_str(), nullptr, MAT_FT_MAT5));
  if (!mat.get()) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
      return where + "no existe el directorio «" + dir.string() + "»";
    }
    return where + "no se puede crear el archivo temporal «" + temp.name() + "»";
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!WriteColumn(mat.get(), names[i], columns[i])) {
      return where + "falló la escritura de la variable «" + names[i] + "» en «" + temp.name() + "»";
    }
  }
  if (!mat.Close()) return where + "falló el cierre de «" + temp.name() + "»";

  std::error_code ec;
  std::filesystem::rename(temp.name(), path, ec);
  if (ec) {
    std::error_code isDir;
    if (std::filesystem::is_directory(path, isDir)) return where + "ese nombre es el de un directorio";
    return where + "no se puede renombrar el archivo temporal «" + temp.name() + "» a ese nombre";
  }
  temp.keep();
  return {};
}

}  // namespace app
