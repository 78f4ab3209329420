/*
 * Finds a part's shared object beside the running program, loads it and returns the function it
 * hands out, or a message saying why there is none. Server and MatWriter prefer a function
 * registered through Linked; otherwise Load runs on the first such call and a static keeps its
 * outcome, a failure included, so nothing is retried. ProgramDir supplies the base directory, and
 * Result turns the kept outcome into the caller's function type.
 */
#include "app/parts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/text.h"

#ifndef CALDA_PARTS_DIR
#define CALDA_PARTS_DIR "../lib/calda/parts"
#endif

namespace app {

namespace {

namespace fs = std::filesystem;

// The directory of the running program, from the kernel (not from argv[0] or the environment).
std::variant<fs::path, std::string> ProgramDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return TrHere(msg::app::parts::where_am_i, ec.message());
  return self.parent_path();
}

struct Loaded {
  void* entry = nullptr;  // what the part's entry returned
  std::string why;        // or why there is none
};

// Opens `file` from the parts' directory or the program's own and calls its entry `symbol`, which
// returns the part's function.
Loaded Load(const char* file, const char* symbol, TextId part) {
  const std::string what = TrHere(part);
  const auto dir = ProgramDir();
  if (const auto* why = std::get_if<std::string>(&dir)) return {nullptr, TrHere(msg::app::parts::not_loaded, what, *why)};
  const fs::path& base = std::get<fs::path>(dir);
  const fs::path candidates[] = {(base / CALDA_PARTS_DIR / file).lexically_normal(), base / file};
  for (const fs::path& path : candidates) {
    // The first file that exists decides: if it can't be loaded or lacks the symbol, Load reports
    // that and does not try the second place.
    if (::access(path.c_str(), F_OK) != 0) continue;
    // RTLD_NOW makes an unresolved function show up here as an error, not later in a call. The
    // handle stays open because the returned function lives in that object.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      return {nullptr, TrHere(msg::app::parts::not_loaded_from, what, path.string(),
                              error ? std::string(error) : TrHere(msg::app::parts::unknown_error))};
    }
    using Entry = void* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, symbol));
    if (!entry) return {nullptr, TrHere(msg::app::parts::not_ours, path.string(), what)};
    return {entry(), {}};
  }
  return {nullptr, TrHere(msg::app::parts::missing, what, candidates[0].string(), candidates[1].string())};
}

template <class F>
std::variant<F, std::string> Result(const Loaded& l) {
  if (!l.entry) return l.why;
  // The cast is unchecked: F must be the type the part gave its function.
  return reinterpret_cast<F>(l.entry);
}

}  // namespace

LinkedParts& Linked() {
  static LinkedParts parts;
  return parts;
}

std::variant<ServeFunction, std::string> Server() {
  if (Linked().serve) return Linked().serve;
  static const Loaded loaded = Load("calda-web.so", kServeSymbol, msg::app::parts::server);
  return Result<ServeFunction>(loaded);
}

std::variant<MatWriterFunction, std::string> MatWriter() {
  if (Linked().writeMat) return Linked().writeMat;
  static const Loaded loaded = Load("calda-mat.so", kMatWriterSymbol, msg::app::parts::mat_writer);
  return Result<MatWriterFunction>(loaded);
}

}  // namespace app
