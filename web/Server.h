// The operator interface in the browser: the simulation runs on the calling thread (the panel
// runtime's event loop); an HTTP server on worker threads serves the front end, the panels' state
// and a stream of their changes, and hands operator actions to the runtime's queue after checking
// them. Only the simulation thread touches the simulation.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct Sim;
struct CatalogueEntry;

namespace web {

struct ServeOptions {
  std::string listen = "127.0.0.1";  // address to bind; anything but loopback needs the token
  int port = 8080;                   // 0: any free port
  bool open = false;                 // open the page in the desktop's browser
  double speed = 1.0;                // initial real-time factor
  std::string icDir;                 // the library of initial conditions (saved states)
  // A trend of the session, the rows calda run writes (at every display refresh, or every
  // `trendEvery` ticks), for as long as it serves; nothing when null.
  std::ostream* trend = nullptr;
  std::vector<const CatalogueEntry*> trendColumns;  // SimTime first
  long trendEvery = 0;
};

// Loads the panels, serves until QUIT (or SIGINT/SIGTERM), returns the exit status: 0, or 2 when
// the address cannot be bound (the message names --port).
int Serve(Sim& s, const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace web
