// The server's door. One thread accepts every connection and reads each request's head and body
// without blocking, with a deadline from its first byte and a cap on its size, so that idle or
// trickling clients never hold a worker; a request that must carry the access key and does not is
// refused there. Only a complete request goes to a small pool of workers, which answer it with the
// routes and handlers of httplib::Server as any request. An event stream is handed, once its head
// is written, to one thread that writes every message to all the streams without blocking.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The access key: in the X-Calda-Token header, the `token` parameter of the URL or this cookie.
inline constexpr const char* kTokenCookie = "calda_clave";

// The value of cookie `name` in a Cookie header ("a=1; b=2"), or empty.
std::string CookieValue(const std::string& header, std::string_view name);
// Compares without stopping at the first difference, so that timing tells nothing of the key.
bool SameSecret(const std::string& a, const std::string& b);

class Gate : public httplib::Server {
 public:
  // The largest body read: a longer one is refused by the routes, unread.
  static constexpr std::size_t kMaxBody = 16 * 1024;

  // The stream's bytes for the messages after `since` (which it moves on to the last one), or a
  // resync notice when they would be more than `limit` bytes; empty when there is no new message;
  // nothing once the messages have ended. Called on the streams' thread.
  using Events = std::function<std::optional<std::string>(std::uint64_t& since, std::size_t limit)>;

  // `key`: the access key every request must carry, or empty when none is asked (on loopback,
  // where every client is this machine and connections are not counted per address).
  // `keepAlive`: what an idle stream is sent every `keepAlivePeriod`.
  Gate(std::string key, Events events, std::string keepAlive, std::chrono::seconds keepAlivePeriod);
  ~Gate() override;
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  // Binds `host`:`port` (any free port for 0) with SO_REUSEADDR only and listens: the port, or -1.
  int bind(const std::string& host, int port);
  // Serves on the calling thread until stop(): the connections, the workers and the streams.
  void run();
  // Any thread: run() closes every connection, joins its threads and returns.
  void stop();
  // Any thread: there are new messages, or they ended.
  void eventsChanged();

  // In a route's handler on a worker: once the answer's head is written, the connection becomes an
  // event stream from message `since`. False when no more streams are taken.
  static bool StreamFrom(std::uint64_t since);

 private:
  struct Impl;  // the door, the workers and the streams
  // one request from the bytes the door read, by the routes of httplib::Server
  bool answer(httplib::Stream& stream, bool closeConnection, bool& connectionClosed);
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
