#include "web/Gate.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/text.h"

namespace web {

std::string CookieValue(const std::string& header, std::string_view name) {
  std::size_t at = 0;
  while (at < header.size()) {
    const std::size_t end = std::min(header.find(';', at), header.size());
    std::string_view pair(header.data() + at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
      return std::string(pair.substr(name.size() + 1));
    at = end + 1;
  }
  return {};
}

bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// A connection is closed when it brings no request for kIdle, when a request's head and body have
// not all come kRequestTime after its first byte (a slow client on a real network sends a request
// of a few kilobytes in well under a second), or when its client takes no byte of an answer for
// kSendTime. After the last answer, what the client still sends is read for at most kLinger, so
// that closing does not reset the connection before the client has read that answer.
constexpr auto kIdle = std::chrono::seconds(5);
constexpr auto kRequestTime = std::chrono::seconds(5);
constexpr auto kSendTime = std::chrono::seconds(10);
constexpr auto kLinger = std::chrono::seconds(1);
constexpr auto kSweepPeriod = std::chrono::milliseconds(100);
constexpr std::size_t kLingerBytes = 64 * 1024;
// A request's head: a browser's is under 2 kB; the library refuses a longer line than 8 kB anyway.
constexpr std::size_t kMaxHead = 16 * 1024;
// Connections from one address away from loopback: each page holds one stream and up to six
// connections, and several pages (or operators behind one router) may share an address.
constexpr std::size_t kPerAddress = 32;
// All connections, streams included (fewer if the process may not open that many files).
constexpr std::size_t kConnectionsAtMost = 1024;
constexpr int kMaxStreams = 256;  // each page holds one
// Workers only ever run a complete request: a few serve the pages, whose answers take
// milliseconds, while others wait for the simulation's answer.
constexpr int kWorkers = 16;
// What a stream may have waiting for its client before it is closed (the page then reloads), on
// top of what the system buffers for the socket (megabytes): a page that cannot take the messages
// at the fastest speed falls that far behind in about a second. The messages are shared by all the
// streams, so that the memory held stays near one stream's worth however many fall behind.
constexpr std::size_t kStreamBuffer = 1024 * 1024;
// Answers waiting for slow clients, all connections together; past it a worker waits for its
// client (at most kSendTime) instead of buffering more.
constexpr std::size_t kAnswersBuffered = 32 * 1024 * 1024;
constexpr std::size_t kRequestsPerConnection = 100;
constexpr std::size_t kReadChunk = 16 * 1024;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes (and '+' for a space in a query), as the library decodes them.
std::string Decoded(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// What the door needs of a request's head: whether it carries the key, how long its body is,
// and whether it is framed as the door reads requests (a body of a given length, not chunks).
struct Head {
  bool keyGiven = false;
  bool odd = false;  // a chunked body, a length that is not one number: answered once, then closed
  std::size_t length = 0;
  bool expectsContinue = false;
  bool stream = false;  // GET /api/events: the connection will end with its stream
};

// The key counts if it is in any of the places the routes look (the header, the URL's `token`,
// the cookie): a request without it anywhere never reaches a worker, and the routes then check
// exactly, as for every request, the one place that counts.
Head ReadHead(std::string_view head, const std::string& key) {
  Head h;
  std::size_t at = head.find('\n');
  const std::string_view line = Trim(head.substr(0, at));
  const std::size_t sp1 = line.find(' ');
  const std::string_view method = line.substr(0, sp1);
  std::string_view target;
  if (sp1 != std::string_view::npos) {
    target = line.substr(sp1 + 1);
    target = target.substr(0, target.find(' '));
  }
  const std::size_t q = target.find('?');
  const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  h.stream = method == "GET" && Decoded(target.substr(0, q), false) == "/api/events";
  if (!key.empty()) {
    for (std::size_t p = 0; p <= query.size() && !query.empty();) {
      const std::size_t end = std::min(query.find('&', p), query.size());
      const std::string_view pair = query.substr(p, end - p);
      const std::size_t eq = pair.find('=');
      if (eq != std::string_view::npos && Decoded(pair.substr(0, eq), true) == "token" &&
          SameSecret(Decoded(pair.substr(eq + 1), true), key))
        h.keyGiven = true;
      p = end + 1;
    }
  }
  int lengths = 0;
  while (at != std::string_view::npos && at + 1 < head.size()) {
    const std::size_t next = head.find('\n', at + 1);
    const std::string_view header =
        head.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    at = next;
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = header.substr(0, colon);
    const std::string_view value = Trim(header.substr(colon + 1));
    if (SameName(name, "Content-Length")) {
      ++lengths;
      const bool digits = !value.empty() && value.size() <= 18 &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) h.odd = true;
      else for (char c : value) h.length = h.length * 10 + static_cast<std::size_t>(c - '0');
    } else if (SameName(name, "Transfer-Encoding")) {
      h.odd = true;
    } else if (SameName(name, "Expect")) {
      h.expectsContinue = SameName(value, "100-continue");
    } else if (!key.empty() && SameName(name, "X-Calda-Token")) {
      if (SameSecret(std::string(value), key)) h.keyGiven = true;
    } else if (!key.empty() && SameName(name, "Cookie")) {
      if (SameSecret(CookieValue(std::string(value), kTokenCookie), key)) h.keyGiven = true;
    }
  }
  if (lengths > 1) h.odd = true;
  return h;
}

// An answer of the door's own, before any worker sees the request.
std::string DoorAnswer(int status, const char* reason, const Text& message) {
  nlohmann::json j{{"error", message.es()}};
  if (message.en() != message.es()) j["error_en"] = message.en();
  const std::string body = j.dump();
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: application/json; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n"
         "X-Frame-Options: DENY\r\n\r\n" +
         body;
}

std::string AddressText(const sockaddr_storage& sa, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (sa.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(sa);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    port = ntohs(a.sin_port);
  } else if (sa.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(sa);
    port = ntohs(a.sin6_port);
    if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) {
      // a client on IPv4 is counted by its IPv4 address on a dual-stack socket too
      inet_ntop(AF_INET, &a.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

void Wake(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void Drain(int fd) {
  std::uint64_t n = 0;
  [[maybe_unused]] const ssize_t r = ::read(fd, &n, sizeof n);
}

int MillisecondsUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

// One client connection, from its accept to its close or its becoming a stream. The door's thread
// owns it, except while it is Busy: then one worker does, until it gives it back.
struct Conn {
  enum class State { Waiting, Reading, Busy, Flushing, Answering, Lingering };
  enum class Outcome { Keep, Close, Stream };

  std::uint64_t id = 0;
  int fd = -1;
  std::string address;
  int port = 0;
  State state = State::Waiting;
  std::uint32_t events = 0;  // registered with epoll; 0: not registered
  Clock::time_point deadline;
  bool peerDone = false;  // the client sent all it will send

  std::string in;  // read, not yet answered
  std::size_t scanned = 0;
  std::size_t headEnd = 0;  // 0 until the head is complete
  std::size_t requestEnd = 0;
  bool closeAfter = false;
  bool streamable = false;  // GET /api/events
  bool continued = false;
  std::size_t served = 0;
  std::size_t lingered = 0;

  std::string out;  // answer bytes the client has not taken yet
  std::size_t outAt = 0;

  // set by the worker
  Outcome outcome = Outcome::Close;
  bool failed = false;  // the client is gone: no lingering
  std::size_t consumed = 0;
  bool streamWanted = false;
  std::uint64_t since = 0;
};

// One event stream: its socket and the messages its client has not taken yet.
struct EventStream {
  int fd = -1;
  std::string address;
  std::uint64_t since = 0;
  std::deque<std::shared_ptr<const std::string>> queue;
  std::size_t at = 0;      // sent of the first in the queue
  std::size_t queued = 0;  // bytes waiting, all together
  std::size_t ignored = 0;  // bytes its client sent after the request
  Clock::time_point lastQueued;
  bool ending = false;
};

}  // namespace

struct Gate::Impl {
  Impl(Gate& g, std::string k, Events e, std::string keepAlive, std::chrono::seconds period)
      : gate(g), key(std::move(k)), events(std::move(e)),
        keepAliveText(std::make_shared<const std::string>(std::move(keepAlive))), keepAlivePeriod(period) {
    doorWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    streamWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    rlimit files{};
    maxConnections = kConnectionsAtMost;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
      maxConnections = std::clamp<std::size_t>(files.rlim_cur > 128 ? files.rlim_cur - 128 : 0, 16, kConnectionsAtMost);
  }
  ~Impl() {
    if (listenFd >= 0) ::close(listenFd);
    if (doorWake >= 0) ::close(doorWake);
    if (streamWake >= 0) ::close(streamWake);
  }

  Gate& gate;
  const std::string key;
  const Events events;
  const std::shared_ptr<const std::string> keepAliveText;
  const std::chrono::seconds keepAlivePeriod;
  std::size_t maxConnections = kConnectionsAtMost;
  int listenFd = -1;
  int doorWake = -1;
  int streamWake = -1;
  std::atomic<bool> stopping{false};

  // ---- shared by the door and the streams' thread ----
  std::mutex countMutex;
  std::unordered_map<std::string, std::size_t> perAddress;
  std::size_t total = 0;
  std::atomic<int> streams{0};  // open, or promised by a handler
  std::atomic<std::size_t> buffered{0};  // bytes in every Conn::out

  // ---- the workers' queue, and what they give back ----
  std::mutex workMutex;
  std::condition_variable workCv;
  std::deque<Conn*> work;
  std::vector<Conn*> done;

  // ---- connections on their way to the streams' thread ----
  std::mutex handMutex;
  std::vector<std::unique_ptr<EventStream>> handed;

  // ---- the door's own ----
  int ep = -1;
  std::unordered_map<std::uint64_t, std::unique_ptr<Conn>> conns;
  std::uint64_t nextId = 2;  // 0 is the listening socket, 1 the wake-up
  bool accepting = true;
  Clock::time_point acceptAgain;

  static constexpr std::uint64_t kListenId = 0;
  static constexpr std::uint64_t kWakeId = 1;

  // ---- admission ----

  enum class Admit { Yes, TooManyHere, Full };
  Admit admit(const std::string& address) {
    std::lock_guard lock(countMutex);
    if (!key.empty() && perAddress[address] >= kPerAddress) return Admit::TooManyHere;
    if (total >= maxConnections) return Admit::Full;
    ++perAddress[address];
    ++total;
    return Admit::Yes;
  }
  void release(const std::string& address) {
    std::lock_guard lock(countMutex);
    --total;
    auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }

  // ---- answer bytes ----

  // Takes room for `n` more buffered bytes, if the total allows (or `always`).
  bool reserve(std::size_t n, bool always) {
    std::size_t now = buffered.load();
    do {
      if (!always && now + n > kAnswersBuffered) return false;
    } while (!buffered.compare_exchange_weak(now, now + n));
    return true;
  }

  // Sends what the client takes now; false when the connection failed.
  bool sendSome(Conn& c) {
    while (c.outAt < c.out.size()) {
      const ssize_t n = ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.outAt += static_cast<std::size_t>(n);
        buffered -= static_cast<std::size_t>(n);
        c.deadline = Clock::now() + kSendTime;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      return false;
    }
    if (c.outAt == c.out.size()) {
      c.out.clear();
      c.outAt = 0;
    }
    return true;
  }

  void dropOut(Conn& c) {
    buffered -= c.out.size() - c.outAt;
    c.out.clear();
    c.outAt = 0;
  }

  // Waits until the client took every byte waiting, at most until `until` (on a worker).
  bool sendAll(Conn& c, Clock::time_point until) {
    for (;;) {
      if (!sendSome(c)) return false;
      if (c.out.empty()) return true;
      if (stopping || Clock::now() >= until) return false;
      pollfd p{c.fd, POLLOUT, 0};
      ::poll(&p, 1, MillisecondsUntil(until));
    }
  }

  // ---- the door ----

  void setEvents(Conn& c, std::uint32_t ev) {
    if (ev == c.events) return;
    epoll_event e{};
    e.events = ev;
    e.data.u64 = c.id;
    if (c.events == 0) epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &e);
    else if (ev == 0) epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
    else epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &e);
    c.events = ev;
  }

  void close(Conn& c) {
    if (c.events != 0) epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    dropOut(c);
    release(c.address);
    conns.erase(c.id);  // c is gone
  }

  // The request's head, and its body, are complete or will not be: on to a worker, or answered.
  void examine(Conn& c) {
    if (c.headEnd == 0) {
      const std::size_t end = c.in.find("\n\r\n", c.scanned);
      if (end == std::string::npos) {
        c.scanned = c.in.size() > 2 ? c.in.size() - 2 : 0;
        if (c.in.size() >= kMaxHead)
          return refuse(c, 431, "Request Header Fields Too Large", Tr(msg::web::door::header_long));
        if (c.peerDone) return close(c);
        return;
      }
      c.headEnd = end + 3;
      if (c.headEnd > kMaxHead)
        return refuse(c, 431, "Request Header Fields Too Large", Tr(msg::web::door::header_long));
      const Head h = ReadHead(std::string_view(c.in).substr(0, c.headEnd), key);
      if (!key.empty() && !h.keyGiven) return refuse(c, 401, "Unauthorized", Tr(msg::web::key::refused));
      if (h.odd || h.length > Gate::kMaxBody) {
        // the routes refuse it without reading its body, and the connection ends with that answer
        c.requestEnd = c.headEnd;
        c.closeAfter = true;
        return dispatch(c);
      }
      c.requestEnd = c.headEnd + h.length;
      c.closeAfter = c.streamable = h.stream;
      if (h.expectsContinue && c.in.size() < c.requestEnd && !c.continued) {
        c.continued = true;
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const ssize_t n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    }
    if (c.in.size() >= c.requestEnd) return dispatch(c);
    if (c.peerDone) return close(c);
  }

  void dispatch(Conn& c) {
    if (c.peerDone) c.closeAfter = true;
    c.state = Conn::State::Busy;
    setEvents(c, 0);
    {
      std::lock_guard lock(workMutex);
      work.push_back(&c);
    }
    workCv.notify_one();
  }

  // Answers from the door and closes: the request never reaches a worker.
  void refuse(Conn& c, int status, const char* reason, const Text& message) {
    const std::string answer = DoorAnswer(status, reason, message);
    reserve(answer.size(), true);
    c.out.append(answer);
    answerThenClose(c);
  }

  void answerThenClose(Conn& c) {
    c.state = Conn::State::Answering;
    c.deadline = Clock::now() + kSendTime;
    if (!sendSome(c)) return close(c);
    if (!c.out.empty()) return setEvents(c, EPOLLOUT);
    linger(c);
  }

  // The last answer is out: the client is told nothing more comes, and what it still sends is
  // read and dropped for a while, so that the close does not reset the connection under it.
  void linger(Conn& c) {
    if (c.peerDone) return close(c);
    ::shutdown(c.fd, SHUT_WR);
    c.state = Conn::State::Lingering;
    c.deadline = Clock::now() + kLinger;
    setEvents(c, EPOLLIN | EPOLLRDHUP);
  }

  // Ready for the next request on a kept connection (perhaps already read).
  void await(Conn& c) {
    c.state = c.in.empty() ? Conn::State::Waiting : Conn::State::Reading;
    c.deadline = Clock::now() + (c.in.empty() ? kIdle : kRequestTime);
    setEvents(c, EPOLLIN | EPOLLRDHUP);
    examine(c);
  }

  void onReadable(Conn& c) {
    char buffer[kReadChunk];
    const std::size_t cap = kMaxHead + Gate::kMaxBody;
    while (!c.peerDone && c.in.size() < cap) {
      const ssize_t n = ::recv(c.fd, buffer, std::min(sizeof buffer, cap - c.in.size()), 0);
      if (n > 0) {
        if (c.state == Conn::State::Waiting) {
          c.state = Conn::State::Reading;
          c.deadline = Clock::now() + kRequestTime;
        }
        c.in.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) {
        c.peerDone = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return close(c);
    }
    if (c.peerDone && c.in.empty()) return close(c);
    examine(c);
  }

  void onLingering(Conn& c) {
    char buffer[kReadChunk];
    for (;;) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.lingered += static_cast<std::size_t>(n);
        if (c.lingered > kLingerBytes) return close(c);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return close(c);
    }
  }

  void onWritable(Conn& c) {
    if (!sendSome(c)) return close(c);
    if (!c.out.empty()) return;
    if (c.state == Conn::State::Answering) return linger(c);
    await(c);
  }

  void onEvent(std::uint64_t id, std::uint32_t ev) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    Conn& c = *it->second;
    switch (c.state) {
      case Conn::State::Waiting:
      case Conn::State::Reading:
        return onReadable(c);
      case Conn::State::Flushing:
      case Conn::State::Answering:
        if (ev & (EPOLLOUT | EPOLLERR | EPOLLHUP)) onWritable(c);
        return;
      case Conn::State::Lingering:
        return onLingering(c);
      case Conn::State::Busy:
        return;
    }
  }

  // The connection waiting for a request (or lingering) nearest its deadline goes, to make room
  // for a new client.
  bool evictOne() {
    Conn* oldest = nullptr;
    for (auto& [id, c] : conns) {
      if (c->state != Conn::State::Waiting && c->state != Conn::State::Reading &&
          c->state != Conn::State::Lingering)
        continue;
      if (!oldest || c->deadline < oldest->deadline) oldest = c.get();
    }
    if (!oldest) return false;
    close(*oldest);
    return true;
  }

  void acceptAll() {
    for (int k = 0; k < 256; ++k) {
      sockaddr_storage sa{};
      socklen_t len = sizeof sa;
      const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // no descriptor left for now: stop accepting for a moment instead of spinning
          epoll_ctl(ep, EPOLL_CTL_DEL, listenFd, nullptr);
          accepting = false;
          acceptAgain = Clock::now() + std::chrono::milliseconds(100);
        }
        return;
      }
      int port = 0;
      std::string address = AddressText(sa, port);
      Admit a = admit(address);
      if (a == Admit::Full && evictOne()) a = admit(address);
      if (a != Admit::Yes) {
        const std::string answer =
            a == Admit::TooManyHere
                ? DoorAnswer(429, "Too Many Requests", Tr(msg::web::door::too_many_here))
                : DoorAnswer(503, "Service Unavailable", Tr(msg::web::door::too_many));
        [[maybe_unused]] const ssize_t n = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        continue;
      }
      auto c = std::make_unique<Conn>();
      c->id = nextId++;
      c->fd = fd;
      c->address = std::move(address);
      c->port = port;
      c->deadline = Clock::now() + kIdle;
      Conn& ref = *c;
      conns.emplace(ref.id, std::move(c));
      setEvents(ref, EPOLLIN | EPOLLRDHUP);
    }
  }

  // What the workers gave back: kept for the next request, closed, or on to the streams.
  void takeBack() {
    std::vector<Conn*> back;
    {
      std::lock_guard lock(workMutex);
      back.swap(done);
    }
    for (Conn* p : back) {
      Conn& c = *p;
      switch (c.outcome) {
        case Conn::Outcome::Stream: {
          auto s = std::make_unique<EventStream>();
          s->fd = c.fd;
          s->address = c.address;
          s->since = c.since;
          s->lastQueued = Clock::now();
          {
            std::lock_guard lock(handMutex);
            handed.push_back(std::move(s));
          }
          Wake(streamWake);
          dropOut(c);
          conns.erase(c.id);  // the socket and its place in the counts go with the stream
          break;
        }
        case Conn::Outcome::Close:
          if (c.failed) close(c);
          else answerThenClose(c);
          break;
        case Conn::Outcome::Keep:
          c.in.erase(0, c.consumed);
          c.scanned = 0;
          c.headEnd = c.requestEnd = 0;
          c.closeAfter = c.streamable = c.continued = false;
          if (!c.out.empty()) {
            c.state = Conn::State::Flushing;
            c.deadline = Clock::now() + kSendTime;
            setEvents(c, EPOLLOUT);
          } else {
            await(c);
          }
          break;
      }
    }
  }

  void sweep() {
    const auto now = Clock::now();
    std::vector<std::uint64_t> late;
    for (auto& [id, c] : conns)
      if (c->state != Conn::State::Busy && c->deadline <= now) late.push_back(id);
    for (std::uint64_t id : late) {
      Conn& c = *conns.at(id);
      if (c.state == Conn::State::Reading)
        refuse(c, 408, "Request Timeout", Tr(msg::web::door::timeout));
      else
        close(c);
    }
  }

  // ---- the workers ----

  void workerLoop() {
    for (;;) {
      Conn* c = nullptr;
      {
        std::unique_lock lock(workMutex);
        workCv.wait(lock, [&] { return stopping.load() || !work.empty(); });
        if (stopping) return;
        c = work.front();
        work.pop_front();
      }
      serve(*c);
      {
        std::lock_guard lock(workMutex);
        done.push_back(c);
      }
      Wake(doorWake);
    }
  }

  // the connection a worker serves, for a handler that makes it a stream
  static inline thread_local Conn* serving = nullptr;
  static inline thread_local Impl* servingGate = nullptr;
  class Reader;
  void serve(Conn& c);

  // ---- the streams ----

  void streamLoop();
  void doorLoop();
};

// What a worker reads and writes: the request's bytes as the door read them, then nothing more
// (not the next request the client may have sent already); the answer goes to the connection's
// buffer, sent as the client takes it.
class Gate::Impl::Reader final : public httplib::Stream {
 public:
  Reader(Impl& gate, Conn& c) : gate_(gate), c_(c), end_(std::min(c.requestEnd, c.in.size())) {}

  bool is_readable() const override { return at_ < end_; }
  bool is_writable() const override { return !failed_; }

  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, end_ - at_);
    std::memcpy(ptr, c_.in.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (failed_) return -1;
    if (!gate_.reserve(size, false)) {
      // answers waiting for slow clients have used their room: this one waits for its client
      const auto until = Clock::now() + kSendTime;
      if (!gate_.sendAll(c_, until)) return fail();
      std::size_t sent = 0;
      while (sent < size) {
        const ssize_t n = ::send(c_.fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
          sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < until && !gate_.stopping) {
          pollfd p{c_.fd, POLLOUT, 0};
          ::poll(&p, 1, MillisecondsUntil(until));
        } else {
          return fail();
        }
      }
      return static_cast<ssize_t>(size);
    }
    c_.out.append(ptr, size);
    if (c_.out.size() - c_.outAt >= 64 * 1024 && !gate_.sendSome(c_)) return fail();
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.address;
    port = c_.port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (getsockname(c_.fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) ip = AddressText(sa, port);
  }
  socket_t socket() const override { return c_.fd; }

  bool failed() const { return failed_; }

 private:
  ssize_t fail() {
    failed_ = true;
    return -1;
  }
  Impl& gate_;
  Conn& c_;
  const std::size_t end_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

void Gate::Impl::serve(Conn& c) {
  Reader stream(*this, c);
  const bool closeNow = c.closeAfter || c.served + 1 >= kRequestsPerConnection;
  bool closed = false;
  c.streamWanted = false;
  serving = &c;
  servingGate = this;
  const bool ok = gate.answer(stream, closeNow, closed);
  serving = nullptr;
  servingGate = nullptr;
  ++c.served;
  // the request and its whole body are done with, whether the routes read the body or not
  c.consumed = std::min(c.requestEnd, c.in.size());
  c.failed = stream.failed();
  if (c.streamWanted) {
    // the head goes out now: the streams' thread writes only messages (none after a HEAD)
    if (c.streamable && ok && !c.failed && sendAll(c, Clock::now() + kSendTime)) {
      c.outcome = Conn::Outcome::Stream;
      return;
    }
    --streams;
  }
  c.outcome = !ok || c.failed || closed || closeNow ? Conn::Outcome::Close : Conn::Outcome::Keep;
  if (c.failed || !sendSome(c)) {
    dropOut(c);
    c.failed = true;
    c.outcome = Conn::Outcome::Close;
  }
}

void Gate::Impl::streamLoop() {
  std::vector<std::unique_ptr<EventStream>> live;
  std::vector<pollfd> fds;
  const auto drop = [&](EventStream& s) {
    ::close(s.fd);
    s.fd = -1;
    release(s.address);
    --streams;
  };
  const auto push = [&](EventStream& s, std::shared_ptr<const std::string> bytes) {
    s.queued += bytes->size();
    s.queue.push_back(std::move(bytes));
    s.lastQueued = Clock::now();
  };
  const auto sendQueued = [&](EventStream& s) {
    while (!s.queue.empty()) {
      const std::string& front = *s.queue.front();
      const ssize_t n = ::send(s.fd, front.data() + s.at, front.size() - s.at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        s.at += static_cast<std::size_t>(n);
        s.queued -= static_cast<std::size_t>(n);
        if (s.at == front.size()) {
          s.queue.pop_front();
          s.at = 0;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
  };
  while (!stopping) {
    fds.clear();
    fds.push_back({streamWake, POLLIN, 0});
    auto next = Clock::now() + std::chrono::seconds(1);
    for (const auto& s : live) {
      fds.push_back({s->fd, static_cast<short>(POLLIN | (s->queued ? POLLOUT : 0)), 0});
      next = std::min(next, s->lastQueued + keepAlivePeriod);
    }
    ::poll(fds.data(), fds.size(), MillisecondsUntil(next));
    if (stopping) break;
    if (fds[0].revents & POLLIN) Drain(streamWake);
    // a client that closed its side is done with its stream (and one that keeps sending, too)
    for (std::size_t i = 0; i < live.size(); ++i) {
      EventStream& s = *live[i];
      const short rev = fds[i + 1].revents;
      if (rev & (POLLERR | POLLHUP | POLLNVAL)) {
        drop(s);
      } else if (rev & POLLIN) {
        char buffer[4096];
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        if (n > 0) s.ignored += static_cast<std::size_t>(n);
        if (n == 0 || s.ignored > kLingerBytes ||
            (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
          drop(s);
      }
    }
    {
      std::lock_guard lock(handMutex);
      for (auto& s : handed) live.push_back(std::move(s));
      handed.clear();
    }
    std::erase_if(live, [](const auto& s) { return s->fd < 0; });
    // the new messages, read once for all the streams that stand at the same message
    struct Batch {
      std::shared_ptr<const std::string> bytes;
      std::uint64_t since = 0;
      bool ended = false;
    };
    std::map<std::uint64_t, Batch> batches;
    const auto now = Clock::now();
    for (auto& s : live) {
      auto it = batches.find(s->since);
      if (it == batches.end()) {
        Batch b;
        b.since = s->since;
        std::optional<std::string> bytes = events(b.since, kStreamBuffer);
        if (!bytes) b.ended = true;
        else if (!bytes->empty()) b.bytes = std::make_shared<const std::string>(std::move(*bytes));
        it = batches.emplace(s->since, std::move(b)).first;
      }
      if (it->second.ended) s->ending = true;
      if (it->second.bytes) push(*s, it->second.bytes);
      s->since = it->second.since;
      if (s->queued == 0 && now - s->lastQueued >= keepAlivePeriod) push(*s, keepAliveText);
      if (!sendQueued(*s) || s->queued > kStreamBuffer || s->ending) drop(*s);
    }
    std::erase_if(live, [](const auto& s) { return s->fd < 0; });
  }
  for (auto& s : live) drop(*s);
  std::lock_guard lock(handMutex);
  for (auto& s : handed) drop(*s);
  handed.clear();
}

void Gate::Impl::doorLoop() {
  ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = kListenId;
  epoll_ctl(ep, EPOLL_CTL_ADD, listenFd, &e);
  e.data.u64 = kWakeId;
  epoll_ctl(ep, EPOLL_CTL_ADD, doorWake, &e);
  std::vector<epoll_event> ready(256);
  auto nextSweep = Clock::now() + kSweepPeriod;
  while (!stopping) {
    const int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), MillisecondsUntil(nextSweep));
    if (stopping) break;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t id = ready[static_cast<std::size_t>(i)].data.u64;
      if (id == kListenId) {
        acceptAll();
      } else if (id == kWakeId) {
        Drain(doorWake);
        takeBack();
      } else {
        onEvent(id, ready[static_cast<std::size_t>(i)].events);
      }
    }
    const auto now = Clock::now();
    if (now >= nextSweep) {
      sweep();
      if (!accepting && now >= acceptAgain) {
        e.events = EPOLLIN;
        e.data.u64 = kListenId;
        epoll_ctl(ep, EPOLL_CTL_ADD, listenFd, &e);
        accepting = true;
      }
      nextSweep = now + kSweepPeriod;
    }
  }
}

Gate::Gate(std::string key, Events events, std::string keepAlive, std::chrono::seconds keepAlivePeriod)
    : impl_(std::make_unique<Impl>(*this, std::move(key), std::move(events), std::move(keepAlive), keepAlivePeriod)) {
  // what the answers' Keep-Alive header says is what the door does
  set_keep_alive_max_count(kRequestsPerConnection);
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kIdle).count());
  set_payload_max_length(kMaxBody);
}

Gate::~Gate() = default;

int Gate::bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // SO_REUSEADDR only: a restart may rebind a port in TIME_WAIT, but a second server may not
    // share a port a running one listens on
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (a->ai_family == AF_INET6) {
      int no = 0;
      setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    }
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return -1;
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  int bound = -1;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) AddressText(sa, bound);
  if (bound <= 0) {
    ::close(fd);
    return -1;
  }
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  impl_->listenFd = fd;
  return bound;
}

void Gate::run() {
  Impl& g = *impl_;
  if (g.listenFd < 0) return;
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) workers.emplace_back([&g] { g.workerLoop(); });
  std::thread streamer([&g] { g.streamLoop(); });
  g.doorLoop();
  // stop: no new client; the workers finish the request in hand (cut short if it waits for its
  // client), then every connection and stream closes
  ::close(g.listenFd);
  g.listenFd = -1;
  {
    std::lock_guard lock(g.workMutex);
    for (auto& [id, c] : g.conns)
      if (c->state == Conn::State::Busy) ::shutdown(c->fd, SHUT_RDWR);
  }
  g.workCv.notify_all();
  for (std::thread& w : workers) w.join();
  {
    std::lock_guard lock(g.workMutex);
    g.work.clear();
    g.done.clear();
  }
  while (!g.conns.empty()) g.close(*g.conns.begin()->second);
  Wake(g.streamWake);
  streamer.join();
  ::close(g.ep);
  g.ep = -1;
}

void Gate::stop() {
  {
    std::lock_guard lock(impl_->workMutex);  // no worker misses it between its check and its wait
    impl_->stopping = true;
  }
  impl_->workCv.notify_all();
  Wake(impl_->doorWake);
  Wake(impl_->streamWake);
}

void Gate::eventsChanged() { Wake(impl_->streamWake); }

bool Gate::StreamFrom(std::uint64_t since) {
  Conn* c = Impl::serving;
  Impl* g = Impl::servingGate;
  if (!c || !g) return false;
  int open = g->streams.load();
  do {
    if (open >= kMaxStreams) return false;
  } while (!g->streams.compare_exchange_weak(open, open + 1));
  c->streamWanted = true;
  c->since = since;
  return true;
}

bool Gate::answer(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
  return process_request(stream, closeConnection, connectionClosed, nullptr);
}

}  // namespace web
