// The web server and the MAT writer are parts of the program kept in shared objects of their own
// and loaded when first used. Their libraries are large: the HTTP library brings TLS with it (and
// initialises it when loaded), libmatio brings HDF5 and a network stack, some thirty libraries in
// all. Loading them at every start cost ten times what the rest of a short run costs; every other
// command now starts without them.
//
// The parts are found beside the program only: in PARTS_DIR relative to the program's own
// directory (where `make install` and the package put them), or in that directory itself (the
// build tree). Nothing in the environment changes where they are looked for.
#pragma once

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

struct Sim;
namespace web {
struct ServeOptions;
}

namespace app {

using ServeFunction = int (*)(Sim&, const web::ServeOptions&, std::ostream&, std::ostream&);
using MatWriterFunction = std::string (*)(const std::string& path, const std::vector<std::string>& names,
                                          const std::vector<std::vector<double>>& columns,
                                          const std::vector<std::string>& units,
                                          const std::vector<std::string>& meanings);

// A program that links the parts in (the tests) names their functions here before it runs a
// command; the shared objects are then never looked for.
struct LinkedParts {
  ServeFunction serve = nullptr;
  MatWriterFunction writeMat = nullptr;
};
LinkedParts& Linked();

// The part's function, or why it could not be had (one line, in the process's language, naming the
// file).
// Loaded once; later calls return the same.
std::variant<ServeFunction, std::string> Server();
std::variant<MatWriterFunction, std::string> MatWriter();

// The names the parts' shared objects export their function under (extern "C").
inline constexpr const char* kServeSymbol = "calda_part_serve";
inline constexpr const char* kMatWriterSymbol = "calda_part_write_mat";

}  // namespace app
