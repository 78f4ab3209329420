#include "web/Server.h"

#include <httplib.h>
#include <malloc.h>
#include <spawn.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include "console/CaldaPl2.h"
#include "console/Station.h"
#include "console/backtrack.h"
#include "console/saved_state.h"
#include "core/instruments.h"
#include "core/number_text.h"
#include "console/action_text.h"
#include "console/commands.h"
#include "console/trend_csv.h"
#include "ui/PanelText.h"
#include "engine/input_rules.h"
#include "engine/stations.h"
#include "web/Assets.h"
#include "web/ChartReferences.h"
#include "web/Gate.h"
#include "web/Requests.h"

extern char** environ;

namespace web {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr auto kPublishPeriod = std::chrono::milliseconds(50);  // at most ~20 messages a second
constexpr auto kKeepAlive = std::chrono::seconds(15);            // comment line on an idle stream
constexpr auto kAnswerTimeout = std::chrono::seconds(5);         // simulation thread's answer
// The state snapshot is made on the simulation thread at most this often, whoever asks: a copy this
// young is served as it is, so that polling pages cannot slow the simulation down.
constexpr auto kSnapshotAge = std::chrono::milliseconds(100);
constexpr std::size_t kMessagesKept = 256;                       // a page further behind resyncs
constexpr double kFastest = 1.0e6;                                // "as fast as possible"
constexpr double kSlowest = 0.01;  // slower would look stopped while the page says it runs
// Chart points per chart in one message: at high speed a page gets this many of those plotted
// since the last, spread over them (its charts thin out, and the message says so: the page asks
// for the whole history once the run stops); a page that opens gets the whole history.
constexpr std::size_t kMaxPointsPerMessage = 120;
// The newest alarm events a page is sent (the engine keeps more).
constexpr std::size_t kAlarmEventsShown = 200;
// Marks of the loops' mode changes kept for pages that open (the oldest go first).
constexpr std::size_t kMarksKept = 500;

std::atomic<bool> g_stopRequested{false};
extern "C" void OnStopSignal(int) { g_stopRequested.store(true); }

// ---- messages to the pages ----

// The change messages, numbered; the simulation thread publishes, the streams read.
class Feed {
 public:
  // Told of every new message and of the close (set before anything is published).
  std::function<void()> changed;

  std::uint64_t publish(std::string message) {
    std::uint64_t n = 0;
    {
      std::lock_guard lock(m_);
      kept_.emplace_back(++seq_, std::move(message));
      while (kept_.size() > kMessagesKept) kept_.pop_front();
      cv_.notify_all();
      n = seq_;
    }
    if (changed) changed();
    return n;
  }
  std::uint64_t seq() const {
    std::lock_guard lock(m_);
    return seq_;
  }
  // Messages after `since` (waiting up to `timeout` for one); false once closed and drained.
  bool next(std::uint64_t& since, std::vector<std::string>& out, bool& resync,
            std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, timeout, [&] { return closed_ || seq_ > since; });
    resync = false;
    out.clear();
    if (seq_ > since) {
      if (!kept_.empty() && kept_.front().first > since + 1) {
        resync = true;  // the page missed messages no longer kept
        since = seq_;
        return true;
      }
      for (const auto& [n, m] : kept_)
        if (n > since) out.push_back(m);
      since = seq_;
      return true;
    }
    return !closed_;
  }
  void close() {
    {
      std::lock_guard lock(m_);
      closed_ = true;
      cv_.notify_all();
    }
    if (changed) changed();
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<std::uint64_t, std::string>> kept_;
  std::uint64_t seq_ = 0;
  bool closed_ = false;
};

// The stream's bytes for the messages after `since`, as the page reads them: one "data:" line and
// a blank line each, or a resync notice when the page missed messages no longer kept or they would
// be more than `limit` bytes (the page then reloads the whole state). Nothing once the feed closed.
std::optional<std::string> EventBytes(Feed& feed, std::uint64_t& since, std::size_t limit) {
  static const std::string kResync = "data: {\"resync\":true}\n\n";
  std::vector<std::string> messages;
  bool resync = false;
  if (!feed.next(since, messages, resync, std::chrono::milliseconds(0))) return std::nullopt;
  if (resync) return kResync;
  std::string bytes;
  for (const std::string& m : messages) bytes += "data: " + m + "\n\n";
  if (bytes.size() > limit) return kResync;
  return bytes;
}

// ---- what the pages see ----

const char* TypeName(ui::DataType t) {
  return t == ui::DataType::Double ? "double" : t == ui::DataType::Int ? "int" : "";
}

Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// A text for the pages: `key` in Spanish, and `key_en` in English where it differs (each page
// shows the one of its language). What comes in one language only (a name, what a file or another
// part of the program wrote) goes as it is.
void SetText(Json& j, const std::string& key, const Text& t) {
  j[key] = t.es();
  if (t.en() != t.es()) j[key + "_en"] = t.en();
}
void SetText(Json& j, const std::string& key, std::string_view same) { j[key] = same; }

// A reason another part of the program gives in one language (the process's).
Text AsText(std::string same) { return Text(std::move(same)); }

// A unit as the pages show it: the units that are words (a level, a signal) in each language, the
// others (psia, lb/s, °R) as they are.
Text UnitText(std::string_view unit) {
  for (TextId id : {msg::web::unit::level, msg::web::unit::signal})
    if (unit == Pattern(id, Lang::es)) return Tr(id);
  return Text(std::string(unit));
}

// What this server writes into a saved state (its origin, a description), in the process's
// language as every file; and such a text read back, in both languages when it is one of those.
constexpr TextId kSavedTexts[] = {msg::web::ic::origin::page, msg::web::ic::origin::recording,
                                  msg::web::ic::recording_description};
std::string Saved(TextId id) { return TrHere(id); }
Text SavedText(const std::string& written) {
  for (TextId id : kSavedTexts)
    for (Lang lang : kLangs)
      if (written == TrIn(lang, id)) return Tr(id);
  return Text(written);
}

// A fault's system and what it is, in both languages.
void FaultTexts(Json& j, const FaultDef& f) {
  SetText(j, "system", Tr(f.system));
  SetText(j, "text", Tr(f.text));
}

// Every text the page shows of its own ("web."), in both languages, and the English of the panels'
// labels ("uir.") and the catalogue's meanings ("cat."), whose Spanish the page has from the
// resource file and the catalogue: {"es": {key: pattern}, "en": {key: pattern}}.
std::string TextsJson() {
  Json es = Json::object(), en = Json::object();
  for (std::size_t i = 0; i < TextCount(); ++i) {
    const TextId id{static_cast<std::uint16_t>(i)};
    const std::string key(KeyOf(id));
    if (key.starts_with("web.") && !key.starts_with("web.term.")) {
      es[key] = Pattern(id, Lang::es);
      en[key] = Pattern(id, Lang::en);
    } else if (key.starts_with("uir.") || key.starts_with("cat.")) {
      en[key] = Pattern(id, Lang::en);
    }
  }
  return Json{{"es", std::move(es)}, {"en", std::move(en)}}.dump();
}

Json PopupJson(const ui::Popup& p) {
  Json j = Json::object();
  SetText(j, "title", p.title);
  SetText(j, "text", p.text);
  return j;
}

// Chart points as [[t, trace values..., reference], ...], oldest first: of the last `count` held,
// at most `limit`, spread evenly over them with the newest always among them. t is the simulated
// time of the point (s); the reference (the set-point drawn with the traces) only for the charts
// that have one.
Json Points(const ui::Runtime& ui, int panel, const ui::ControlDef& c, std::size_t count, std::size_t limit,
            bool withReference) {
  const std::vector<double> all = ui.chartHistory(panel, c.id);
  const std::vector<double> stamps = ui.chartStamps(panel, c.id);
  const std::vector<double> refs = withReference ? ui.chartReferences(panel, c.id) : std::vector<double>{};
  const std::size_t traces = static_cast<std::size_t>(c.traces);
  const std::size_t held = all.size() / traces;
  count = std::min(count, held);
  const std::size_t sent = std::min(count, limit);
  Json points = Json::array();
  for (std::size_t k = 1; k <= sent; ++k) {
    const std::size_t i = held - count + (k * count + sent / 2) / sent - 1;
    Json point = Json::array();
    point.push_back(Number(stamps[i]));
    for (std::size_t t = 0; t < traces; ++t) point.push_back(Number(all[i * traces + t]));
    if (withReference) point.push_back(Number(refs[i]));
    points.push_back(std::move(point));
  }
  return points;
}

struct ControlSeen {
  double value = 0.0;
  bool enabled = true;
  std::uint64_t total = 0;
};
struct PanelSeen {
  int handle = 0;
  bool visible = false;
  std::vector<ControlSeen> controls;  // in the order of the panel's controls
};

bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

class Session {
 public:
  Session(Sim& s, std::string token) : s_(s), token_(std::move(token)) {
    // every chart point carries its simulated time and, where the chart has one, its set-point
    s_.ui.chartClock = [this] { return s_.SimTime; };
    s_.ui.chartReference = [this](int panel, int control) {
      const ChartReferenceDef* ref = FindChartReference(s_, panel, control);
      return ref ? ref->value(s_) : std::numeric_limits<double>::quiet_NaN();
    };
    s_.ui.onPopup = [this](const ui::Popup& p) {
      // a page's own action: its messages are its answer's, shown on that page alone; what the
      // simulation itself says goes to every page
      if (capturing_ && !s_.showingNotices) {
        captured_.push_back(PopupJson(p));
        return;
      }
      // the same message still waiting is not shown twice: it counts the repeats
      for (Json& waiting : pending_) {
        if (waiting["title"] == p.title.es() && waiting["text"] == p.text.es() &&
            waiting.value("title_en", p.title.es()) == p.title.en() && waiting.value("text_en", p.text.es()) == p.text.en()) {
          waiting["count"] = waiting.value("count", 1) + 1;
          return;
        }
      }
      Json j = PopupJson(p);
      j["id"] = ++popupId_;
      pending_.push_back(j);
      newPopups_.push_back(std::move(j));
      // as many as the panel runtime keeps; the oldest go first
      while (pending_.size() > ui::Runtime::kMaxPopupsKept) {
        dismissed_.push_back(pending_.front()["id"]);
        pending_.erase(pending_.begin());
      }
    };
  }

  Feed feed;
  Backtrack backtrack;  // on the simulation thread only

  // ---- on any thread ----

  // The state of every panel, as of at most kSnapshotAge ago (a fresh copy is asked for and waited
  // for otherwise); nothing if the simulation does not answer.
  std::optional<std::string> currentSnapshot() {
    const auto asked = Clock::now();
    std::unique_lock lock(snapshotMutex_);
    if (!snapshot_.empty() && asked - snapshotTime_ < kSnapshotAge) return snapshot_;
    snapshotWanted_ = true;
    if (asked > lastAsked_) lastAsked_ = asked;
    s_.ui.wake();
    const bool made = snapshotCv_.wait_for(lock, kAnswerTimeout, [&] {
      return ended.load() || (!snapshot_.empty() && snapshotTime_ >= asked);
    });
    if (!made || snapshot_.empty() || snapshotTime_ < asked) return std::nullopt;
    return snapshot_;
  }
  std::atomic<bool> ended{false};  // the simulation thread no longer answers
  const std::string& token() const { return token_; }
  Sim& sim() { return s_; }

  // ---- on the simulation thread ----

  void onLoop() {
    watchModes();
    backtrack.observe(s_);
    if (snapshotWanted_.load(std::memory_order_relaxed)) refreshSnapshot();
    if (g_stopRequested.exchange(false)) QuitFun(s_, 0, 0, 0);
    const auto now = Clock::now();
    if (now - lastPublish_ >= kPublishPeriod) publish();
  }

  // Publishes what changed since the last message, if anything did.
  void publish() {
    lastPublish_ = Clock::now();
    Json msg = Json::object();
    Json values = Json::array(), enabled = Json::array(), visible = Json::array(),
         points = Json::array();
    bool thinned = false;  // some chart got fewer points than it was plotted
    ui::Runtime& ui = s_.ui;
    if (seen_.empty()) remember();
    for (PanelSeen& ps : seen_) {
      const ui::PanelDef& def = *ui.panelDef(ps.handle);
      const bool v = ui.visible(ps.handle);
      if (v != ps.visible) visible.push_back({ps.handle, v});
      ps.visible = v;
      for (std::size_t i = 0; i < def.controls.size(); ++i) {
        const ui::ControlDef& c = def.controls[i];
        ControlSeen& cs = ps.controls[i];
        const double value = ui.value(ps.handle, c.id);
        if (!SameValue(value, cs.value)) values.push_back({ps.handle, c.id, Number(value)});
        cs.value = value;
        const bool e = ui.inputEnabled(ps.handle, c.id);
        if (e != cs.enabled) enabled.push_back({ps.handle, c.id, e});
        cs.enabled = e;
        if (c.kind == ui::ControlKind::StripChart) {
          const std::uint64_t total = ui.chartTotal(ps.handle, c.id);
          if (total > cs.total) {
            const std::uint64_t fresh = total - cs.total;
            thinned = thinned || fresh > kMaxPointsPerMessage;
            points.push_back({ps.handle, c.id,
                              Points(ui, ps.handle, c, fresh, kMaxPointsPerMessage,
                                     FindChartReference(s_, ps.handle, c.id) != nullptr)});
          }
          cs.total = total;
        }
      }
    }
    if (!values.empty()) msg["values"] = std::move(values);
    if (!enabled.empty()) msg["enabled"] = std::move(enabled);
    if (!visible.empty()) msg["visible"] = std::move(visible);
    if (!points.empty()) msg["points"] = std::move(points);
    if (thinned) msg["thinned"] = true;
    Json run = RunState();
    if (run != lastRun_) msg["run"] = run;
    lastRun_ = std::move(run);
    if (s_.alarms.events != alarmEventsSeen_) {
      msg["alarms"] = AlarmsJson(false);
      alarmEventsSeen_ = s_.alarms.events;
    }
    if (!newMarks_.empty()) msg["marks"] = std::move(newMarks_);
    newMarks_ = Json::array();
    if (!newPopups_.empty()) msg["popups"] = std::move(newPopups_);
    newPopups_ = Json::array();
    if (!dismissed_.empty()) msg["dismissed"] = std::move(dismissed_);
    dismissed_ = Json::array();
    if (msg.empty()) return;
    const std::uint64_t seq = feed.seq() + 1;  // only this thread publishes
    msg["seq"] = seq;
    feed.publish(msg.dump());
  }

  // The whole interface and its state, consistent with the message number it carries.
  // Makes the copy that currentSnapshot() serves, if it is old enough to be made again.
  void refreshSnapshot() {
    {
      std::lock_guard lock(snapshotMutex_);
      if (!snapshot_.empty() && Clock::now() - snapshotTime_ < kSnapshotAge) {
        // young enough: only the askers that came after it are still waiting; they get the next
        if (snapshotTime_ >= lastAsked_) snapshotWanted_ = false;
        return;
      }
    }
    std::string made = snapshot();
    {
      std::lock_guard lock(snapshotMutex_);
      snapshot_ = std::move(made);
      snapshotTime_ = Clock::now();
      snapshotWanted_ = false;
    }
    snapshotCv_.notify_all();
  }

  // Wakes whoever waits for a copy once the simulation thread answers no more.
  void endSnapshots() {
    std::lock_guard lock(snapshotMutex_);
    snapshotCv_.notify_all();
  }

  std::string snapshot() {
    publish();  // so that no change is both in the snapshot and in a later message
    ui::Runtime& ui = s_.ui;
    Json panels = Json::array();
    for (int h : ui.loadedPanels()) {
      const ui::PanelDef& def = *ui.panelDef(h);
      Json controls = Json::array();
      for (const ui::ControlDef& c : def.controls) {
        Json j{{"id", c.id},         {"kind", ui::KindName(c.kind)}, {"type", TypeName(c.type)},
               {"label", c.label},   {"unit", c.unit},               {"precision", c.precision},
               {"text", c.text},     {"callback", c.callback},       {"shortcut", c.shortcut},
               {"x", c.x},           {"y", c.y},                     {"w", c.w},
               {"h", c.h},           {"value", Number(ui.value(h, c.id))},
               {"enabled", ui.inputEnabled(h, c.id)}};
        if (c.min) j["min"] = *c.min;
        if (c.max) j["max"] = *c.max;
        if (!c.items.empty()) {
          Json items = Json::array();
          for (const ui::SelectorItem& it : c.items) items.push_back({{"label", it.label}, {"value", it.value}});
          j["items"] = std::move(items);
        }
        if (c.kind == ui::ControlKind::StripChart) {
          j["traces"] = c.traces;
          j["history"] = c.history;
          Json names = Json::array();
          for (int t = 0; t < c.traces; ++t)
            names.push_back(t < static_cast<int>(c.traceDefs.size()) ? c.traceDefs[t].name : c.label);
          j["traceNames"] = std::move(names);
          const ChartReferenceDef* ref = FindChartReference(s_, h, c.id);
          if (ref) SetText(j, "reference", Tr(ref->label));
          const auto history = static_cast<std::size_t>(c.history);
          j["points"] = Points(ui, h, c, history, history, ref != nullptr);
        }
        if (c.kind == ui::ControlKind::Timer) j["interval"] = c.interval;
        controls.push_back(std::move(j));
      }
      panels.push_back({{"handle", h},       {"name", def.name}, {"title", def.title},
                        {"resource", def.resource}, {"x", def.x}, {"y", def.y},
                        {"w", def.w},        {"h", def.h},       {"visible", ui.visible(h)},
                        {"controls", std::move(controls)}});
    }
    Json menu = Json::array();
    for (const ui::MenuItemDef& m : ui.file().menu)
      menu.push_back({{"id", m.id}, {"menu", m.menu}, {"label", m.label}, {"callback", m.callback}});
    Json all{{"seq", feed.seq()},
             {"menuBarPanel", s_.MainPanel},
             {"menu", std::move(menu)},
             {"panels", std::move(panels)},
             {"run", RunState()},
             {"alarms", AlarmsJson(true)},
             {"marks", Json(marks_)},
             {"popups", pending_}};
    return all.dump();
  }

  // One tick while paused; the reason otherwise.
  std::optional<Text> step() {
    const auto refused = Perform(s_, StepRun{});
    log(Tr(msg::web::action::step), refused ? refused->text : Text());
    if (refused) return refused->text;
    return std::nullopt;
  }

  // ---- the action log's words of this server's own (on the simulation thread) ----

  // Logs an action of a page's in the words of `action` (the log keeps the Spanish; a scenario
  // written from it has them), remembering both languages for the pages' list of the log.
  void log(const Text& action, const Text& refusal) {
    LogAction(s_, kFromPage, action.es(), refusal);
    remember(action, refusal);
  }
  // The action just logged (the last of the log) was said with these texts.
  void remember(const Text& action, const Text& refusal) {
    const ActionLog& log = s_.actions;
    if (log.records.empty() || (action.en() == action.es() && refusal.en() == refusal.es())) return;
    logged_[log.total - 1] = {log.records.back().action, action, refusal};
    while (logged_.size() > ActionLog::kKept) logged_.erase(logged_.begin());
  }
  // The action log's record `n` as a page reads it: its action and refusal in both languages where
  // this server said them (a record of another run under the same number keeps its one language).
  Json recordJson(std::uint64_t n, const ActionRecord& r) const {
    Json j{{"n", n}, {"tick", r.tick}, {"t", r.time}};
    SetText(j, "source", SourceText(r.source));
    const auto it = logged_.find(n);
    const bool ours = it != logged_.end() && it->second.spanish == r.action;
    if (ours) SetText(j, "action", it->second.action);
    else SetText(j, "action", r.action);
    SetText(j, "refusal", r.refusal);
    return j;
  }

  // The simulation was put back to another state (an initial condition loaded, a backtrack): the
  // mode marks after `t` go (all of them for another run), and every page reloads the whole state.
  void restored(double t, bool anotherRun) {
    while (!marks_.empty() && (anotherRun || marks_.back()["t"].get<double>() > t + 1e-9)) marks_.pop_back();
    newMarks_ = Json::array();
    watched_.clear();
    seen_.clear();
    lastRun_ = Json();
    alarmEventsSeen_ = s_.alarms.events;
    const std::uint64_t seq = feed.seq() + 1;
    feed.publish(Json{{"seq", seq}, {"resync", true}}.dump());
    std::lock_guard lock(snapshotMutex_);
    snapshot_.clear();
  }

  // A page accepted a message: pages opened from now on do not show it; the pages that show it
  // keep it until each accepts it itself.
  void dismiss(std::int64_t id) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if ((*it)["id"] == id) {
        pending_.erase(it);
        return;
      }
    }
  }

  // ---- the recording of the session as a scenario (on the simulation thread) ----

  bool recording() const { return recording_.has_value(); }
  // Starts recording from now: from the program as it opened (nothing done yet), or from the state
  // saved in the library as `savedAs`.
  void startRecording(std::string savedAs) {
    recording_ = RecordingStart{s_.actions.total, static_cast<std::uint64_t>(std::llround(s_.SimTime / s_.SimDt)),
                                std::move(savedAs), NowUtc()};
    recorded_.reset();
  }
  // Ends the recording, keeping its scenario for the download; the reason when it could not be
  // written (the log no longer holds its start).
  std::optional<std::string> stopRecording() {
    if (!recording_) return std::nullopt;
    std::string why;
    const auto tick = static_cast<std::uint64_t>(std::llround(s_.SimTime / s_.SimDt));
    recorded_ = RecordedScenario(s_.actions, *recording_, tick, s_, why);
    recordedDate_ = recording_->date;
    recording_.reset();
    if (!recorded_) return why;
    return std::nullopt;
  }
  const std::optional<std::string>& recordedScenario() const { return recorded_; }
  const std::string& recordedDate() const { return recordedDate_; }

  // Runs a page's action, keeping the messages it raises for that page's answer.
  template <class F>
  auto ForThisPage(F action, Json& popups) {
    capturing_ = true;
    captured_ = Json::array();
    auto result = action();
    capturing_ = false;
    popups = std::move(captured_);
    captured_ = Json::array();
    return result;
  }

 private:
  // A loop whose mode changes are marked on the charts.
  struct WatchedMode {
    int Plant::*station = nullptr;  // a conventional loop's mode: 0 AUTO, 1 MAN
    int loop = 0;                   // else adaptive loop 1..3: 1 identification .. 5 manual
    Text name;                      // what the mark calls it
    Json panels;                    // the panels whose charts show its marks
    int last = 0;
  };

  int modeOf(const WatchedMode& w) const {
    return w.station ? s_.p.*w.station : static_cast<int>(s_.loop(w.loop).Mode);
  }

  static Text ModeName(const WatchedMode& w, int mode) {
    if (w.station) return Text(mode == 0 ? "AUTO" : "MAN");
    static constexpr TextId kNames[] = {msg::web::loop::mode::identification, msg::web::loop::mode::adaptive,
                                        msg::web::loop::mode::fixed, msg::web::loop::mode::pid,
                                        msg::web::loop::mode::manual};
    if (mode >= AdaptiveMode::Identification && mode <= AdaptiveMode::Manual) return Tr(kNames[mode - 1]);
    return Tr(msg::web::loop::mode_number, mode);
  }

  // The station a mode switch's label names: "Modo del controlador de aire" gives "Controlador de
  // aire", "Air controller mode" "Air controller"; a label of another form, whole.
  static std::string StationName(std::string label) {
    if (label.rfind("Modo del ", 0) == 0) label = label.substr(9);
    for (std::string_view prefix : {"Mode of the ", "Mode of "})
      if (label.rfind(prefix, 0) == 0) label = label.substr(prefix.size());
    constexpr std::string_view kSuffix = " mode";
    if (label.size() > kSuffix.size() && label.ends_with(kSuffix)) label.resize(label.size() - kSuffix.size());
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
  }

  // Every loop with a mode: the ten stations that have one (named after their mode switch), and the
  // adaptive loops, whose marks go on their own panel, the evaluation panel and the plant panel of
  // what they measure.
  void watchList() {
    for (const StationControls& sc : kStationControls) {
      const StationDef& def = Station(sc.id);
      if (!def.mode || !sc.modeCtl) continue;
      const ui::ControlDef* sw = s_.ui.controlDef(s_.*sc.panel, sc.modeCtl);
      Text name(std::string(def.loop));
      if (sw) {
        const ui::PanelDef* panel = s_.ui.panelDef(s_.*sc.panel);
        const auto label = [&](Lang lang) {
          return panel ? ui::ControlText(*panel, *sw, ui::TextPart::Label, lang) : sw->label;
        };
        name = Text(StationName(label(Lang::es)), StationName(label(Lang::en)));
      }
      watched_.push_back({def.mode, 0, std::move(name), Json::array({s_.*sc.panel}), 0});
    }
    const int own[] = {s_.KREV1Panel, s_.KREV2Panel, s_.KREV3Panel};
    const int plant[] = {s_.FeedWtrPanel, s_.SteamPanel, s_.SuperHtrPanel};
    for (int n = 1; n <= 3; ++n)
      watched_.push_back({nullptr, n, Tr(msg::web::mark::adaptive_loop, n),
                          Json::array({own[n - 1], s_.EvalPanel, plant[n - 1]}), 0});
    for (WatchedMode& w : watched_) w.last = modeOf(w);
  }

  // After every tick: a mode that changed while the plant runs is marked at the time it took
  // effect (the set-up before START is not an event of the run).
  void watchModes() {
    if (watched_.empty()) watchList();
    for (WatchedMode& w : watched_) {
      const int m = modeOf(w);
      if (m == w.last) continue;
      w.last = m;
      if (s_.SimRunning != 1) continue;
      Json mark{{"t", s_.SimTime}, {"panels", w.panels}};
      SetText(mark, "text", Tr(msg::web::mark::mode_change, w.name, ModeName(w, m)));
      marks_.push_back(mark);
      newMarks_.push_back(std::move(mark));
      while (marks_.size() > kMarksKept) marks_.pop_front();
    }
  }

  void remember() {
    for (int h : s_.ui.loadedPanels()) {
      PanelSeen ps;
      ps.handle = h;
      ps.visible = s_.ui.visible(h);
      for (const ui::ControlDef& c : s_.ui.panelDef(h)->controls)
        ps.controls.push_back({s_.ui.value(h, c.id), s_.ui.inputEnabled(h, c.id), s_.ui.chartTotal(h, c.id)});
      seen_.push_back(std::move(ps));
    }
  }

  // The alarms' states, when each became active and the newest events of their history (oldest
  // first); with their definitions for a page that loads.
  Json AlarmsJson(bool withDefs) const {
    const AlarmBook& book = s_.alarms;
    Json a = Json::object();
    if (withDefs) {
      Json defs = Json::array();
      for (std::size_t i = 0; i < kAlarmCount; ++i) {
        const AlarmDef& d = kAlarms[i];
        Json def{{"n", i + 1}, {"name", d.name}, {"priority", d.priority},
                 {"sense", d.sense == AlarmSense::High ? "high" : "low"}, {"limit", d.limit}};
        SetText(def, "text", Tr(d.text));
        SetText(def, "unit", UnitText(d.unit));
        defs.push_back(std::move(def));
      }
      a["defs"] = std::move(defs);
    }
    a["states"] = book.state;
    Json raised = Json::array();
    for (double t : book.raisedAt) raised.push_back(Number(t));
    a["raisedAt"] = std::move(raised);
    static const char* kKinds[] = {"raised", "acked", "cleared"};
    Json history = Json::array();
    const std::size_t from = book.history.size() > kAlarmEventsShown ? book.history.size() - kAlarmEventsShown : 0;
    for (std::size_t k = from; k < book.history.size(); ++k) {
      const AlarmEvent& ev = book.history[k];
      history.push_back({{"t", ev.time}, {"n", ev.alarm + 1}, {"kind", kKinds[static_cast<int>(ev.kind)]},
                         {"value", Number(ev.value)}});
    }
    a["history"] = std::move(history);
    a["events"] = book.events;
    return a;
  }

  Json RunState() const {
    const char* state = s_.ui.quitRequested() ? "ended"
                        : s_.limitStop        ? "frozen"
                        : s_.SimRunning != 1  ? "idle"
                        : s_.SimPaused != 0   ? "paused"
                                              : "running";
    const double speed = s_.ui.speed();
    Json run{{"state", state}, {"simTime", s_.SimTime}, {"speed", speed >= kFastest ? 0.0 : speed},
             {"actions", s_.actions.total}, {"recording", recording_.has_value()}};
    if (s_.p.GenDamping != 0.0) run["damping"] = s_.p.GenDamping;
    // the figures an operator watches first, of the last tick: power against the load demand
    // (5 = 600 MW), main-steam pressure, drum level
    if (s_.SimRunning == 1)
      run["plant"] = {{"demand", Number(plant::kMWPerDemand * s_.p.SP_LoadCtrlUnit)}, {"power", Number(s_.p.TurbPowerMW)},
                      {"pressure", Number(s_.p.SupHtrOutPress)}, {"drumLevel", Number(s_.p.DrumLevel)}};
    // the load-ramp test and the adaptive loops: what the test bar shows
    const int armed = s_.Test1Armed ? 1 : s_.Test2Armed ? 2 : 0;
    run["test"] = {{"armed", armed},
                   {"start", s_.TestStartTime},
                   {"rampEnd", s_.TestEndTime},
                   {"switchAt", s_.TestEndTime + s_.TestSwitchDelay},
                   {"done", s_.TestDone != 0}};
    Json loops = Json::array();
    for (int n = 1; n <= 3; ++n) {
      const AdaptiveLoop& L = s_.loop(n);
      loops.push_back({{"n", n}, {"mode", L.Mode}, {"inTest", L.InTest != 0}, {"model", L.NoModel == 0},
                       {"na", L.NA}, {"nb", L.NB}, {"nk", L.NK}, {"sample", L.SampleIdx},
                       {"identLen", L.IdentLen}, {"perf", Number(L.Perf)}, {"testPerf", Number(L.TestPerf)}});
    }
    run["loops"] = std::move(loops);
    if (s_.limitStop) {
      Json limit{{"name", s_.limitStop->name}, {"value", Number(s_.limitStop->value)}, {"time", s_.limitStop->time}};
      SetText(limit, "reason", s_.limitStop->reason);
      run["limit"] = std::move(limit);
    } else {
      run["limit"] = nullptr;
    }
    return run;
  }

  Sim& s_;
  std::string token_;
  std::mutex snapshotMutex_;
  std::condition_variable snapshotCv_;
  std::string snapshot_;              // the last copy made, and when
  Clock::time_point snapshotTime_{};
  Clock::time_point lastAsked_{};
  std::atomic<bool> snapshotWanted_{false};
  std::vector<PanelSeen> seen_;
  Clock::time_point lastPublish_{};
  Json lastRun_;
  std::uint64_t alarmEventsSeen_ = 0;  // the alarm events already published
  Json pending_ = Json::array();     // pop-ups not yet dismissed
  Json newPopups_ = Json::array();   // since the last message
  Json dismissed_ = Json::array();   // since the last message
  std::vector<WatchedMode> watched_;
  std::deque<Json> marks_;           // the mode changes, oldest first
  Json newMarks_ = Json::array();    // since the last message
  bool capturing_ = false;           // a page's action runs: its messages are its own
  Json captured_ = Json::array();
  std::int64_t popupId_ = 0;
  std::optional<RecordingStart> recording_;
  std::optional<std::string> recorded_;  // the last recording, as a scenario
  std::string recordedDate_;
  struct Logged {
    std::string spanish;  // the record's action, as the log keeps it
    Text action, refusal;
  };
  std::map<std::uint64_t, Logged> logged_;  // by the record's number
};

// ---- requests ----

// An answer with its reason, in both languages ("error", "error_en"). Text that came with the
// request (a path, a Host) may not be UTF-8: it is shown with replacement characters, never as a
// failure of the answer.
void Error(httplib::Response& res, int status, const Text& message) {
  res.status = status;
  Json j = Json::object();
  SetText(j, "error", message);
  res.set_content(j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
}
// a reason another part of the program gives in one language
void Error(httplib::Response& res, int status, std::string_view message) {
  Error(res, status, Text(std::string(message)));
}

void NotAnswering(httplib::Response& res) { Error(res, 503, Tr(msg::web::server::not_answering)); }

void Ok(httplib::Response& res) { res.set_content(R"({"ok":true})", "application/json; charset=utf-8"); }

// Runs `job` on the simulation thread and waits for its answer.
template <class T>
std::optional<T> Ask(Session& session, std::function<T()> job) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> answer = promise->get_future();
  if (session.ended) return std::nullopt;
  session.sim().ui.postJob([promise, job = std::move(job)] { promise->set_value(job()); });
  // wait in short steps, so that the end of the run is not held up by a request
  const auto deadline = Clock::now() + kAnswerTimeout;
  while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (session.ended || Clock::now() > deadline) return std::nullopt;
  }
  return answer.get();
}

// A page's commit as --at writes it, without the time: PANEL:CONTROL=VALUE, or PANEL:CONTROL.
std::string CommitText(const ui::Runtime& ui, const CommitRequest& c) {
  const ui::PanelDef* def = ui.panelDef(c.panel);
  std::string text = (def ? def->name : std::to_string(c.panel)) + ":" + std::to_string(c.control);
  if (const auto* v = std::get_if<double>(&c.input)) text += "=" + ShortestText(*v);
  if (const auto* t = std::get_if<std::string>(&c.input)) text += "=" + *t;
  return text;
}

// What an operator action did, for its answer.
struct Outcome {
  int status = 200;     // 400 not taken, 409 dimmed by then, 200 otherwise
  Text error;           // for 400 and 409
  Text refused;         // the simulation's refusal, for 200
  double simTime = 0.0;  // s, when the action ran (a PAUSE: where the run stopped)
  Json popups = Json::array();  // the messages the action raised, for the page that asked
};

template <class Why>
Outcome Answered(Sim& s, const std::optional<Why>& why) {
  if (why) return {s.ui.lastRefusal().empty() ? 400 : 409, AsText(*why), {}, s.SimTime};
  if (s.lastRefusal) return {200, {}, s.lastRefusal->text, s.SimTime};
  return {200, {}, {}, s.SimTime};
}

// A page's action, run on the simulation thread in its turn: `action(sim)` gives the runtime's
// reason when it did not take it. The answer also carries the simulation's refusal and the messages
// the action raised, for that page alone; what it changed is published to every page at once.
// `text` names the action in the action log (which keeps its Spanish).
template <class F>
std::optional<Outcome> PageAction(Session& session, Text text, F action) {
  return Ask<Outcome>(session, [&session, action, text]() mutable {
    Sim& s = session.sim();
    Json popups;
    const auto why = session.ForThisPage(
        [&] { return LoggedAction(s, kFromPage, text.es(), [&] { return action(s); }); }, popups);
    session.remember(text, why ? AsText(*why) : s.lastRefusal ? s.lastRefusal->text : Text());
    session.publish();
    Outcome o = Answered(s, why);
    o.popups = std::move(popups);
    return o;
  });
}

void Respond(httplib::Response& res, const std::optional<Outcome>& outcome) {
  if (!outcome) return NotAnswering(res);
  if (outcome->status != 200) return Error(res, outcome->status, outcome->error);
  Json answer{{"ok", outcome->refused.empty()}, {"simTime", outcome->simTime}};
  if (!outcome->refused.empty()) SetText(answer, "refused", outcome->refused);
  if (!outcome->popups.empty()) answer["popups"] = outcome->popups;
  res.set_content(answer.dump(), "application/json; charset=utf-8");
}

bool IsLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

std::string RandomToken() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 32; ++i) t += hex[rd() % 16];
  return t;
}

// A body as a JSON object, or the reason it is not one.
std::optional<Json> ReadBody(const httplib::Request& req, httplib::Response& res) {
  const std::string type = req.get_header_value("Content-Type");
  if (type.rfind("application/json", 0) != 0) {
    Error(res, 415, Tr(msg::web::server::content_type));
    return std::nullopt;
  }
  auto j = ReadObject(req.body);
  if (auto* why = std::get_if<Text>(&j)) {
    Error(res, 400, *why);
    return std::nullopt;
  }
  return std::move(std::get<Json>(j));
}

// ---- the instructor's functions: initial conditions, backtrack, a test armed on the plant ----

// The reason a name cannot be a file of the library, or nothing.
std::optional<Text> IcNameProblem(const std::string& name) {
  if (name.empty()) return Tr(msg::web::ic::name_missing);
  if (name.size() > 80) return Tr(msg::web::ic::name_long, 80);
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return Tr(msg::web::ic::name_edges);
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return Tr(msg::web::ic::name_chars);
  return std::nullopt;
}

// The plant's key values of a state, for a list.
Json KeyValues(const Engine& e) {
  return {{"t", e.SimTime},
          {"demand", Number(plant::kMWPerDemand * e.p.SP_LoadCtrlUnit)},
          {"power", Number(e.p.TurbPowerMW)},
          {"pressure", Number(e.p.SupHtrOutPress)},
          {"drumLevel", Number(e.p.DrumLevel)},
          {"running", e.SimRunning == 1},
          {"frozen", e.limitStop.has_value()}};
}

Json StateEntry(const std::string& name, const std::variant<LoadedState, std::string>& read, bool builtin) {
  Json j{{"name", name}, {"builtin", builtin}};
  if (const auto* why = std::get_if<std::string>(&read)) {
    SetText(j, "error", *why);
    return j;
  }
  const LoadedState& l = std::get<LoadedState>(read);
  Json info{{"name", l.info.name}, {"date", l.info.date}};
  SetText(info, "description", SavedText(l.info.description));
  SetText(info, "origin", SavedText(l.info.origin));
  j["info"] = std::move(info);
  j["plant"] = KeyValues(l.state.engine);
  return j;
}

// Runs `job` on the simulation thread: false, with the answer given (503 when the simulation does
// not answer, 400 with the reason it refused), unless it went through.
bool WentThrough(Session& session, httplib::Response& res, std::function<std::optional<Text>()> job) {
  const auto why = Ask<std::optional<Text>>(session, std::move(job));
  if (!why) {
    NotAnswering(res);
    return false;
  }
  if (*why) {
    Error(res, 400, **why);
    return false;
  }
  return true;
}

void InstructorRoutes(httplib::Server& svr, Session& session, const std::string& icDir) {
  namespace fs = std::filesystem;
  const auto file = session.sim().ui.sharedFile();

  // the library, the initial conditions shipped with the program, and the backtrack's snapshots
  svr.Get("/api/instructor", [&session, icDir, file](const httplib::Request&, httplib::Response& res) {
    const Sim like(file);
    Json builtin = Json::array(), library = Json::array();
    for (const BuiltinState& b : BuiltinStates())
      builtin.push_back(StateEntry(std::string(b.name), ReadBuiltinState(b, like), true));
    std::error_code ec;
    for (const std::string& f : StateLibraryFiles(icDir, ec))
      library.push_back(StateEntry(fs::path(f).stem().string(), ReadStateFile(f, like), false));
    auto points = Ask<Json>(session, [&session] {
      const Backtrack& bt = session.backtrack;
      Json list = Json::array();
      for (std::size_t i = 0; i < bt.points().size(); ++i) {
        Json p = KeyValues(bt.points()[i].state.engine);
        p["i"] = i;
        list.push_back(std::move(p));
      }
      return Json{{"period", bt.period()}, {"keep", bt.keep()}, {"points", std::move(list)}};
    });
    if (!points) return NotAnswering(res);
    res.set_content(Json{{"dir", icDir}, {"builtin", builtin}, {"library", library}, {"backtrack", *points}}
                        .dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
  });

  // the plant as it is, saved in the library: {"name", "description", "replace"}
  svr.Post("/api/ic/save", [&session, icDir](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& n = (*body)["name"];
    const Json& d = (*body)["description"];
    if (!n.is_string() || !(d.is_null() || d.is_string()))
      return Error(res, 400, Tr(msg::web::ic::save_fields));
    const std::string name = n.get<std::string>();
    if (auto why = IcNameProblem(name)) return Error(res, 400, *why);
    const fs::path path = fs::path(icDir) / (name + ".calda");
    std::error_code ec;
    if (fs::exists(path, ec) && !(*body).value("replace", false))
      return Error(res, 409, Tr(msg::web::ic::exists, name));
    auto state = Ask<SimState>(session, [&session, name] {
      SimState st = CaptureState(session.sim());
      session.log(Tr(msg::web::action::save_ic, name), Text());
      return st;
    });
    if (!state) return NotAnswering(res);
    fs::create_directories(icDir, ec);
    if (ec) return Error(res, 500, Tr(msg::web::ic::no_library, icDir, ec.message()));
    const StateInfo info{name, d.is_string() ? d.get<std::string>() : "", Saved(msg::web::ic::origin::page), NowUtc()};
    if (auto why = WriteStateFile(path.string(), *state, info)) return Error(res, 500, *why);
    res.set_content(Json{{"ok", true}, {"simTime", state->engine.SimTime}, {"file", path.string()}}
                        .dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
  });

  // another run in place of this one, paused: {"name"} of the library or shipped with the program
  svr.Post("/api/ic/load", [&session, icDir, file](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& n = (*body)["name"];
    if (!n.is_string()) return Error(res, 400, Tr(msg::web::ic::load_fields));
    const std::string name = n.get<std::string>();
    if (auto why = IcNameProblem(name)) return Error(res, 400, *why);
    const fs::path path = fs::path(icDir) / (name + ".calda");
    // a file of the library, or one shipped with the program; never a path of the server's own
    std::error_code ec;
    const bool inLibrary = fs::exists(path, ec);
    const BuiltinState* builtin = FindBuiltinState(name);
    if (!inLibrary && !builtin) return Error(res, 404, Tr(msg::web::ic::not_found, name));
    const Sim like(file);
    auto read = inLibrary ? ReadStateFile(path.string(), like) : ReadBuiltinState(*builtin, like);
    if (auto* why = std::get_if<std::string>(&read)) return Error(res, 400, *why);
    auto loaded = std::make_shared<LoadedState>(std::move(std::get<LoadedState>(read)));
    const bool done = WentThrough(session, res, [&session, loaded, name]() -> std::optional<Text> {
      Sim& s = session.sim();
      session.stopRecording();  // a recording is of one run: it ends where another is put in place
      if (auto why = RestoreState(s, loaded->state)) return AsText(*why);
      if (s.SimRunning == 1) s.SimPaused = 1;
      s.StopAtTime = 0.0;
      session.log(Tr(msg::web::action::load_ic, name), Text());
      session.backtrack.clear();
      session.restored(s.SimTime, true);
      return std::nullopt;
    });
    if (!done) return;
    Json answer{{"ok", true}, {"simTime", loaded->state.engine.SimTime}};
    SetText(answer, "missing", MissingText(loaded->missing));
    res.set_content(answer.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
  });

  // back to snapshot {"index"} of the backtrack, paused there
  svr.Post("/api/backtrack", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& i = (*body)["index"];
    if (!i.is_number_unsigned()) return Error(res, 400, Tr(msg::web::backtrack::index_field));
    const std::size_t index = i.get<std::size_t>();
    if (WentThrough(session, res, [&session, index]() -> std::optional<Text> {
          Sim& s = session.sim();
          if (index < session.backtrack.points().size()) session.stopRecording();
          if (auto why = session.backtrack.goBack(s, index)) return AsText(*why);
          session.log(Tr(msg::web::action::back, s.SimTime), Text());
          session.restored(s.SimTime, false);
          return std::nullopt;
        }))
      Ok(res);
  });

  // how often a snapshot is taken and how many are kept: {"period": s, "keep": n}
  svr.Post("/api/backtrack/settings", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& p = (*body)["period"];
    const Json& k = (*body)["keep"];
    if (!(p.is_null() || p.is_number()) || !(k.is_null() || k.is_number_unsigned()))
      return Error(res, 400, Tr(msg::web::backtrack::settings_fields));
    if (WentThrough(session, res, [&session, p, k]() -> std::optional<Text> {
          Backtrack& bt = session.backtrack;
          if (p.is_number())
            if (auto w = bt.setPeriod(p.get<double>())) return AsText(*w);
          if (k.is_number_unsigned())
            if (auto w = bt.setKeep(k.get<std::size_t>())) return AsText(*w);
          return std::nullopt;
        }))
      Ok(res);
  });

  // test 1 or 2 armed on the plant as it is: {"test", "start", "loops": [1, 3]}
  svr.Post("/api/test/arm", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& t = (*body)["test"];
    const Json& st = (*body)["start"];
    const Json& loops = (*body)["loops"];
    if (!t.is_number_integer() || !st.is_number() || !(loops.is_null() || loops.is_array()))
      return Error(res, 400, Tr(msg::web::test::arm_fields));
    ArmTestOnPlant arm{t.get<int>(), st.get<double>(), {}};
    if (!std::isfinite(arm.start)) return Error(res, 400, Tr(msg::web::test::start_finite));
    if (loops.is_array()) {
      for (const Json& l : loops) {
        if (!l.is_number_integer() || l.get<int>() < 1 || l.get<int>() > 3)
          return Error(res, 400, Tr(msg::web::test::loops_range));
        arm.loops[l.get<int>() - 1] = 1;
      }
    }
    Respond(res, PageAction(session, Text(ArmTestText(arm)), [arm](Sim& s) -> std::optional<std::string> {
      Perform(s, arm);
      return std::nullopt;
    }));
  });
}

// The action log and the recording of the session as a scenario; the model's settings.
void RecordingRoutes(httplib::Server& svr, Session& session, const std::string& icDir) {
  namespace fs = std::filesystem;
  // the generator's damping: {"value": D}, p.u. (0: the published model)
  svr.Post("/api/model/damping", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& v = (*body)["value"];
    if (!v.is_number()) return Error(res, 400, Tr(msg::web::model::damping_field));
    const double d = v.get<double>();
    if (auto why = CheckCommand(SetGeneratorDamping{d})) return Error(res, 400, AsText(*why));
    Respond(res, PageAction(session, Text(DampingText(d)), [d](Sim& s) -> std::optional<std::string> {
      Perform(s, SetGeneratorDamping{d});
      return std::nullopt;
    }));
  });
  // the actions from number `from` on (all those kept by default), oldest first, at most 2000
  svr.Get("/api/actions", [&session](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t from = 0;
    if (req.has_param("from")) {
      const std::string text = req.get_param_value("from");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), from);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return Error(res, 400, Tr(msg::web::log::from_field));
    }
    auto answer = Ask<Json>(session, [&session, from] {
      const ActionLog& log = session.sim().actions;
      const std::uint64_t first = log.total - log.records.size();
      constexpr std::uint64_t kMost = 2000;
      std::uint64_t start = std::max(from, first);
      if (log.total - std::min(start, log.total) > kMost) start = log.total - kMost;
      Json records = Json::array();
      for (std::uint64_t n = start; n < log.total; ++n)
        records.push_back(session.recordJson(n, log.records[static_cast<std::size_t>(n - first)]));
      return Json{{"total", log.total}, {"first", first}, {"records", std::move(records)},
                  {"recording", session.recording()}, {"recorded", session.recordedScenario().has_value()}};
    });
    if (!answer) return NotAnswering(res);
    res.set_content(answer->dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
  });

  // {"on": true} starts recording the session, {"on": false} ends it (the scenario is then ready)
  svr.Post("/api/record", [&session, icDir](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& on = (*body)["on"];
    if (!on.is_boolean()) return Error(res, 400, Tr(msg::web::record::on_field));
    if (!on.get<bool>()) {
      auto why = Ask<std::optional<Text>>(session, [&session]() -> std::optional<Text> {
        if (!session.recording()) return Tr(msg::web::record::not_recording);
        auto failed = session.stopRecording();
        const Text refusal = failed ? AsText(*failed) : Text();
        session.log(Tr(msg::web::action::record_stop), refusal);
        if (failed) return refusal;
        return std::nullopt;
      });
      if (!why) return NotAnswering(res);
      if (*why) return Error(res, 409, **why);
      return Ok(res);
    }
    // from the program as it opened, nothing done: the scenario chooses everything; else from the
    // state as it is now, saved in the library in the same turn as the recording starts
    const std::string date = NowUtc();
    std::string name = "grabacion-" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "-" +
                       date.substr(11, 2) + date.substr(14, 2) + date.substr(17, 2);
    std::error_code ec;
    for (int k = 2; fs::exists(fs::path(icDir) / (name + ".calda"), ec); ++k) name = name.substr(0, 25) + "-" + std::to_string(k);
    struct Begun {
      std::optional<Text> refused;
      std::optional<SimState> state;  // to save, when not from the start
    };
    auto begun = Ask<Begun>(session, [&session, name]() -> Begun {
      Sim& s = session.sim();
      if (session.recording()) return {Tr(msg::web::record::already), {}};
      bool fresh = s.SimRunning == 0 && s.SimTime == 0.0;
      for (const ActionRecord& r : s.actions.records) fresh = fresh && (!r.refusal.empty() || !IsScenarioAction(r.action, s));
      session.startRecording(fresh ? "" : name);
      session.log(Tr(msg::web::action::record_start), Text());
      if (fresh) return {};
      return {std::nullopt, CaptureState(s)};
    });
    if (!begun) return NotAnswering(res);
    if (begun->refused) return Error(res, 409, *begun->refused);
    if (begun->state) {
      std::optional<Text> why;
      fs::create_directories(icDir, ec);
      if (ec) why = Tr(msg::web::ic::no_library, icDir, ec.message());
      const StateInfo info{name, Saved(msg::web::ic::recording_description), Saved(msg::web::ic::origin::recording), date};
      if (!why)
        if (auto failed = WriteStateFile((fs::path(icDir) / (name + ".calda")).string(), *begun->state, info))
          why = AsText(*failed);
      if (why) {
        Ask<bool>(session, [&session] {
          session.stopRecording();
          return true;
        });
        return Error(res, 500, Tr(msg::web::record::start_state_failed, *why));
      }
      return res.set_content(Json{{"ok", true}, {"ic", name}}.dump(), "application/json; charset=utf-8");
    }
    res.set_content(Json{{"ok", true}}.dump(), "application/json; charset=utf-8");
  });

  // the last recording, as a scenario file to download
  svr.Get("/api/record/scenario", [&session](const httplib::Request&, httplib::Response& res) {
    struct Recorded {
      std::optional<std::string> text;
      std::string date;
    };
    auto rec = Ask<Recorded>(session, [&session] { return Recorded{session.recordedScenario(), session.recordedDate()}; });
    if (!rec) return NotAnswering(res);
    if (!rec->text) return Error(res, 404, Tr(msg::web::record::none));
    std::string stamp;
    for (char c : rec->date)
      if (std::isdigit(static_cast<unsigned char>(c))) stamp += c;
    res.set_header("Content-Disposition", "attachment; filename=\"escenario-" + stamp + ".txt\"");
    res.set_content(*rec->text, "text/plain; charset=utf-8");
  });
}

std::string_view KindName(FaultKind k) {
  switch (k) {
    case FaultKind::Actuator: return "actuador";
    case FaultKind::Transmitter: return "transmisor";
    case FaultKind::Drive: return "accionamiento";
  }
  return "";
}

// The unit of what a fault's value is in: an actuator's signal, the transmitter's variable, percent.
std::string FaultUnit(const FaultDef& f) {
  if (f.kind == FaultKind::Drive) return "%";
  const CatalogueEntry* c = FindVariable(f.kind == FaultKind::Actuator ? f.id : f.id.substr(2));
  return c ? std::string(c->unit) : "";
}

// The instructor's malfunctions: the catalogue by system, the active and pending ones, insert and
// clear.
void MalfunctionRoutes(httplib::Server& svr, Session& session) {
  svr.Get("/api/malfunctions", [&session](const httplib::Request&, httplib::Response& res) {
    auto answer = Ask<Json>(session, [&session] {
      const Sim& s = session.sim();
      Json catalogue = Json::array();
      for (const FaultDef& f : kFaults) {
        Json modes = Json::array();
        for (FaultMode m : kFaultModes)
          if (Admits(f.kind, m)) modes.push_back(ModeWord(m));
        Json entry{{"id", f.id}, {"kind", KindName(f.kind)}, {"modes", modes}, {"lo", f.lo}, {"hi", f.hi}};
        FaultTexts(entry, f);
        SetText(entry, "unit", UnitText(FaultUnit(f)));
        SetText(entry, "trip", f.trip ? Tr(*f.trip) : Text());
        catalogue.push_back(std::move(entry));
      }
      Json active = Json::array();
      for (const Malfunction& m : s.malfunctions.list) {
        const FaultDef& f = kFaults[m.fault];
        Json entry{{"id", f.id}, {"mode", ModeWord(m.mode)}, {"value", m.value}, {"rate", m.rate},
                   {"start", m.start}, {"ramp", m.ramp}, {"duration", m.duration}, {"begun", m.begun},
                   {"severity", Severity(s, m)}, {"line", MalfunctionText(m, m.begun ? m.start : 0.0)}};
        FaultTexts(entry, f);
        SetText(entry, "unit", m.mode == FaultMode::Stuck || m.mode == FaultMode::Driven ? Tr(msg::web::unit::signal)
                                                                                         : UnitText(FaultUnit(f)));
        active.push_back(std::move(entry));
      }
      return Json{{"simTime", s.SimTime}, {"catalogue", std::move(catalogue)}, {"active", std::move(active)}};
    });
    if (!answer) return NotAnswering(res);
    res.set_content(answer->dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
  });
  // {"fault": ID, "mode": "atascada" | "a" | "sesgo" | "deriva" | "congelada" | "pérdida",
  //  "value", "rate", "start" (s; 0 or absent: now), "ramp", "duration"}
  svr.Post("/api/malfunctions/insert", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& id = (*body)["fault"];
    const Json& mode = (*body)["mode"];
    if (!id.is_string() || !mode.is_string()) return Error(res, 400, Tr(msg::web::fault::fields));
    const auto fault = FindFault(id.get<std::string>());
    if (!fault) return Error(res, 400, Tr(msg::web::fault::unknown_see, id.get<std::string>()));
    Malfunction m;
    m.fault = *fault;
    const auto named = ModeOfWord(mode.get<std::string>());
    if (!named) return Error(res, 400, Tr(msg::web::fault::mode_words));
    m.mode = *named;
    for (auto [name, field] : {std::pair{"value", &Malfunction::value}, {"rate", &Malfunction::rate},
                               {"start", &Malfunction::start}, {"ramp", &Malfunction::ramp},
                               {"duration", &Malfunction::duration}}) {
      const Json& v = (*body)[name];
      if (v.is_null()) continue;
      if (!v.is_number()) return Error(res, 400, Tr(msg::web::fault::number, name));
      m.*field = v.get<double>();
    }
    if (auto why = CheckMalfunction(m)) return Error(res, 400, AsText(*why));
    Respond(res, PageAction(session, Text(MalfunctionText(m, 0.0)), [m](Sim& s) -> std::optional<std::string> {
      Perform(s, InsertMalfunction{m});
      return std::nullopt;
    }));
  });
  // {"fault": ID | "todas"}
  svr.Post("/api/malfunctions/clear", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& id = (*body)["fault"];
    if (!id.is_string()) return Error(res, 400, Tr(msg::web::fault::clear_field));
    ClearMalfunction c{0, id.get<std::string>() == "todas"};
    if (!c.all) {
      const auto fault = FindFault(id.get<std::string>());
      if (!fault) return Error(res, 400, Tr(msg::web::fault::unknown, id.get<std::string>()));
      c.fault = *fault;
    }
    Respond(res, PageAction(session, Text(ClearMalfunctionText(c)), [c](Sim& s) -> std::optional<std::string> {
      Perform(s, c);
      return std::nullopt;
    }));
  });
}

void Routes(httplib::Server& svr, Session& session, const std::vector<std::string>& hosts,
            bool needToken, const std::string& icDir) {
  ui::Runtime& ui = session.sim().ui;

  // every request: the Host the page was served from (against DNS rebinding) and, away from
  // loopback, the token printed at start
  svr.set_pre_routing_handler([&session, hosts, needToken](const httplib::Request& req,
                                                           httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    if (!hosts.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
      Error(res, 403, Tr(msg::web::server::bad_host, host));
      return httplib::Server::HandlerResponse::Handled;
    }
    if (needToken) {
      // the key: in a header (the page's own requests), in the URL (the address calda printed), or
      // in the cookie set when the page was opened with it (the page's scripts, style and charts)
      std::string given = req.get_header_value("X-Calda-Token");
      const bool inUrl = given.empty() && req.has_param("token");
      if (inUrl) given = req.get_param_value("token");
      if (given.empty()) given = CookieValue(req.get_header_value("Cookie"), kTokenCookie);
      if (!SameSecret(given, session.token())) {
        Error(res, 401, Tr(msg::web::key::refused));
        return httplib::Server::HandlerResponse::Handled;
      }
      if (inUrl)
        res.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + given +
                                         "; HttpOnly; SameSite=Strict; Path=/");
    }
    if (req.has_header("Transfer-Encoding")) {
      // a body in chunks would escape the size limit: bodies come with their length
      Error(res, 411, Tr(msg::web::server::chunked));
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.ranges.size() > 1) {
      Error(res, 416, Tr(msg::web::server::ranges));
      return httplib::Server::HandlerResponse::Handled;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    if (req.method == "POST") {
      // state changes only from the page's own origin
      const std::string origin = req.get_header_value("Origin");
      if (!origin.empty() && origin != "http://" + host) {
        Error(res, 403, Tr(msg::web::server::bad_origin, origin));
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.get_header_value("Sec-Fetch-Site") == "cross-site") {
        Error(res, 403, Tr(msg::web::server::cross_site));
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // the texts of the page, read once when it opens (the tables are compiled in: they never change)
  svr.Get("/api/texts", [texts = TextsJson()](const httplib::Request&, httplib::Response& res) {
    res.set_content(texts, "application/json; charset=utf-8");
  });

  svr.Get("/api/ui", [&session](const httplib::Request&, httplib::Response& res) {
    auto snapshot = session.currentSnapshot();
    if (!snapshot) return NotAnswering(res);
    res.set_content(*snapshot, "application/json; charset=utf-8");
  });

  svr.Get("/api/events", [&session](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t since = session.feed.seq();
    if (req.has_param("since")) {
      const std::string text = req.get_param_value("since");
      std::uint64_t n = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return Error(res, 400, Tr(msg::web::server::since_field));
      since = n;
    }
    // this worker writes only the head (a body without a length or chunks, that lasts as long as
    // the connection); the streams' thread then writes the messages, so that no worker waits on it
    if (!Gate::StreamFrom(since))
      return Error(res, 503, Tr(msg::web::server::too_many_streams));
    res.set_content_provider("text/event-stream", [](std::size_t, httplib::DataSink& sink) {
      sink.done();
      return true;
    });
  });

  // An action runs on the simulation thread in its turn, and the answer says what it did: 400 for
  // an action the panels do not take, 409 for a control dimmed by then, and {"ok": false,
  // "refused": ...} for a command the simulation refused (a locked set-point, a frozen run).
  svr.Post("/api/commit", [&session, &ui](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    auto commit = ReadCommit(ui, *body);
    if (auto* why = std::get_if<Text>(&commit)) return Error(res, 400, *why);
    CommitRequest c = std::move(std::get<CommitRequest>(commit));
    Respond(res, PageAction(session, Text(CommitText(ui, c)), [c](Sim& s) mutable {
      return s.ui.commitNow(c.panel, c.control, std::move(c.input));
    }));
  });

  svr.Post("/api/menu", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    auto menu = ReadMenu(*body);
    if (menu.index() == 1) return Error(res, 400, std::get<1>(menu));
    const std::string callback = std::get<0>(menu);
    Respond(res, PageAction(session, Text(callback), [callback](Sim& s) { return s.ui.pickMenuNow(callback); }));
  });

  // An alarm acknowledged ({"alarm": N}, 1 .. the number of alarms), or all of them ({"alarm": 0}).
  svr.Post("/api/alarms/ack", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& n = (*body)["alarm"];
    if (!n.is_number_integer() || n.get<std::int64_t>() < 0 ||
        n.get<std::int64_t>() > static_cast<std::int64_t>(kAlarmCount))
      return Error(res, 400, Tr(msg::web::alarm::ack_field, kAlarmCount));
    const int alarm = static_cast<int>(n.get<std::int64_t>());
    const Text text(AcknowledgeText(alarm));
    Respond(res, PageAction(session, text, [alarm](Sim& s) -> std::optional<std::string> {
      Perform(s, AcknowledgeAlarm{alarm});
      return std::nullopt;
    }));
  });

  // Runs until a simulated time ({"until": T}) or for a time ({"for": S}), then pauses by itself.
  svr.Post("/api/run", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& until = (*body)["until"];
    const Json& span = (*body)["for"];
    Command c;
    Text text;
    if (until.is_number() && span.is_null()) {
      c = RunUntil{until.get<double>()};
      text = Tr(msg::web::action::run_until, until.get<double>());
    } else if (span.is_number() && until.is_null()) {
      c = RunFor{span.get<double>()};
      text = Tr(msg::web::action::run_for, span.get<double>());
    } else {
      return Error(res, 400, Tr(msg::web::run::fields));
    }
    Respond(res, PageAction(session, text, [c](Sim& s) -> std::optional<std::string> {
      Perform(s, c);
      return std::nullopt;
    }));
  });

  svr.Post("/api/speed", [&session, &ui](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& f = (*body)["factor"];
    double factor = 0.0;
    if (f.is_string() && f.get<std::string>() == "max") {
      factor = kFastest;
    } else if (f.is_number() && std::isfinite(f.get<double>()) && f.get<double>() >= kSlowest &&
               f.get<double>() <= 1000.0) {
      factor = f.get<double>();
    } else {
      return Error(res, 400, Tr(msg::web::speed::factor));
    }
    ui.setSpeed(factor);
    session.sim().ui.postJob([&session, factor] {
      session.log(factor >= kFastest ? Tr(msg::web::action::speed_max) : Tr(msg::web::action::speed, ShortestText(factor)),
                  Text());
    });
    Ok(res);
  });

  svr.Post("/api/step", [&session](const httplib::Request& req, httplib::Response& res) {
    if (!ReadBody(req, res)) return;
    auto why = Ask<std::optional<Text>>(session, [&session] { return session.step(); });
    if (!why) return NotAnswering(res);
    if (*why) return Error(res, 400, **why);
    Ok(res);
  });

  svr.Post("/api/dismiss", [&session](const httplib::Request& req, httplib::Response& res) {
    auto body = ReadBody(req, res);
    if (!body) return;
    const Json& id = (*body)["id"];
    if (!id.is_number_integer()) return Error(res, 400, Tr(msg::web::popup::id_field));
    const std::int64_t n = id.get<std::int64_t>();
    session.sim().ui.postJob([&session, n] { session.dismiss(n); });
    Ok(res);
  });

  InstructorRoutes(svr, session, icDir);
  RecordingRoutes(svr, session, icDir);
  MalfunctionRoutes(svr, session);

  svr.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    const Asset* a = FindAsset(req.path);
    if (!a) return Error(res, 404, Tr(msg::web::server::not_found, req.path));
    if (a->mime.rfind("text/html", 0) == 0)
      res.set_header("Content-Security-Policy",
                     "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:");
    res.set_content(std::string(a->body), std::string(a->mime));
  });
}

void OpenInBrowser(const std::string& url, std::ostream& err) {
  // the URL is ours; it goes to the opener as one argument, never through a shell
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    err << TrHere(msg::web::term::no_browser) << "\n";
}

}  // namespace

int Serve(Sim& s, const ServeOptions& options, std::ostream& out, std::ostream& err) {
  if (ProgramSetUp(s) != 0) {
    err << TrHere(msg::web::term::no_panels) << "\n";
    return 1;
  }
  // The worker threads each would get a malloc arena of their own that keeps what it freed, so the
  // resident memory would creep up with every thread that serves a large answer; a few shared
  // arenas keep it bounded.
  mallopt(M_ARENA_MAX, 2);
  const bool loopback = IsLoopback(options.listen);
  Session session(s, loopback ? std::string() : RandomToken());
  s.ui.setSpeed(options.speed);

  Gate svr(
      session.token(),
      [&session](std::uint64_t& since, std::size_t limit) { return EventBytes(session.feed, since, limit); },
      ": sigo aquí\n\n", kKeepAlive);
  session.feed.changed = [&svr] { svr.eventsChanged(); };
  // a failure inside a handler answers 500 with a plain reason, never the exception's text
  svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Error(res, 500, Tr(msg::web::server::internal));
  });
  int port = options.port;
  const std::string bindAddress = options.listen == "localhost" ? "127.0.0.1" : options.listen;
  if (port == 0) {
    port = svr.bind(bindAddress, 0);
    if (port <= 0) {
      err << TrHere(msg::web::term::cannot_listen, options.listen) << "\n";
      return 2;
    }
  } else if (svr.bind(bindAddress, port) < 0) {
    err << TrHere(msg::web::term::port_busy, options.listen, port) << "\n";
    return 2;
  }
  const std::string hostPart = options.listen.find(':') != std::string::npos ? "[" + options.listen + "]" : options.listen;
  std::vector<std::string> hosts;
  if (loopback) {
    for (const char* h : {"127.0.0.1", "localhost", "[::1]"}) hosts.push_back(std::string(h) + ":" + std::to_string(port));
  }
  Routes(svr, session, hosts, !loopback, options.icDir.empty() ? DefaultStateLibrary() : options.icDir);

  std::string url = "http://" + (loopback ? std::string("127.0.0.1") : hostPart) + ":" + std::to_string(port) + "/";
  if (!loopback) url += "?token=" + session.token();
  out << TrHere(msg::web::term::url, url) << "\n" << TrHere(msg::web::term::quit_hint) << "\n";
  out.flush();
  if (!loopback) out << TrHere(msg::web::term::remote) << "\n" << std::flush;

  std::thread http([&svr] { svr.run(); });
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  if (options.open) OpenInBrowser(url, err);

  std::optional<TrendCsv> trend;
  if (options.trend) {
    trend.emplace(options.trendColumns, s);
    trend->header(*options.trend);
    s.afterTick = [&s, &trend, &options](bool displayed) {
      const auto tick = std::llround(s.SimTime / s.SimDt);
      if (options.trendEvery ? tick % options.trendEvery == 0 : displayed) trend->row(*options.trend);
    };
  }
  s.ui.onLoop = [&session] { session.onLoop(); };
  s.ui.RunUserInterface();
  s.ui.onLoop = nullptr;
  s.afterTick = nullptr;
  session.ended = true;
  session.endSnapshots();

  // the pages see the end before the streams close
  session.publish();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  session.feed.close();
  svr.stop();
  http.join();
  session.feed.changed = nullptr;
  s.ui.onPopup = nullptr;
  s.ui.chartClock = nullptr;
  s.ui.chartReference = nullptr;
  return 0;
}

}  // namespace web
