// The panel runtime. Control state lives in PanelState/ControlState, one per loaded panel instance;
// the definitions they point to belong to the immutable ResourceFile. Operator actions and timer
// ticks go through one queue and are run one at a time by whoever holds the dispatch
// (dispatchPending, or tick() when nothing is queued), so no callback ever runs inside another.
#include "ui/Runtime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

namespace ui {

namespace {

// Returned by fail for the program calls. It cannot be confused with a good result: those return 0
// on success, or a handle from 1 upwards in LoadPanel.
constexpr int kError = -1;
// Passed to menu callbacks as their first handle. It is not an index into panels_; the panel that
// carries the bar travels separately as the last argument.
constexpr int kMenuBarHandle = 1;
constexpr int kDoubleData = 4;

std::string FormatNumber(double v) {
  std::ostringstream os;
  os.precision(15);
  os << v;
  return os.str();
}

// The messages are written in the process's language (CurrentLang): the command line's, the one a
// server was started in.
std::string Where(const PanelDef& p) { return TrHere(msg::ui::where::panel, p.name, p.resource); }

std::string Where(const PanelDef& p, int control) { return TrHere(msg::ui::where::control, Where(p), control); }

std::string SourceName(const ResourceFile& f) { return f.source.empty() ? f.fileName : f.source; }

// What a control is, in messages.
std::string KindNoun(ControlKind k) {
  switch (k) {
    case ControlKind::NumericInput: return TrHere(msg::ui::kind::input);
    case ControlKind::NumericIndicator: return TrHere(msg::ui::kind::indicator);
    case ControlKind::Switch: return TrHere(msg::ui::kind::toggle_switch);
    case ControlKind::Led: return TrHere(msg::ui::kind::led);
    case ControlKind::Selector: return TrHere(msg::ui::kind::selector);
    case ControlKind::Button: return TrHere(msg::ui::kind::button);
    case ControlKind::StripChart: return TrHere(msg::ui::kind::chart);
    case ControlKind::Text: return TrHere(msg::ui::kind::text);
    case ControlKind::Timer: return TrHere(msg::ui::kind::timer);
  }
  return TrHere(msg::ui::kind::control);
}

// Controls written only by the program; the operator cannot commit to them.
bool ReadOnly(ControlKind k) {
  // The operator kinds are listed and the rest fall to the default, so a newly added kind refuses
  // operator input until it is named here.
  switch (k) {
    case ControlKind::NumericInput:
    case ControlKind::Switch:
    case ControlKind::Selector:
    case ControlKind::Button: return false;
    default: return true;
  }
}

// The operator's input as a number, or the reason it is not one. Text must be a number as a whole
// (blanks around it allowed); the value must be finite.
std::variant<double, std::string> ReadNumber(const OperatorInput& input) {
  if (const double* d = std::get_if<double>(&input)) {
    if (!std::isfinite(*d)) return TrHere(msg::ui::input::not_finite, FormatNumber(*d));
    return *d;
  }
  const std::string& raw = std::get<std::string>(input);
  constexpr const char* kBlanks = " \t\r\n\f\v";
  const auto first = raw.find_first_not_of(kBlanks);
  if (first == std::string::npos) return TrHere(msg::ui::input::empty);
  const auto last = raw.find_last_not_of(kBlanks);
  std::string_view s(raw.data() + first, last - first + 1);

  std::string_view digits = s;
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') digits.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec == std::errc::result_out_of_range) return TrHere(msg::ui::input::out_of_range, s);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    const bool comma = s.find(',') != std::string_view::npos;
    return TrHere(comma ? msg::ui::input::not_number_comma : msg::ui::input::not_number, s);
  }
  if (!std::isfinite(v)) return TrHere(msg::ui::input::text_not_finite, s);
  return v;
}

// Why a program call on (handle, control) cannot go ahead, or nothing.
std::optional<std::string> CallProblem(const Runtime& rt, const char* call, int handle, int control,
                                       bool needsValue) {
  const PanelDef* p = rt.panelDef(handle);
  if (!p) return TrHere(msg::ui::call::no_panel, call, handle);
  // the runtime's index of the panel's ids: the same control as p->find(control), the first of
  // that id, without searching the panel's list
  const ControlDef* c = rt.controlDef(handle, control);
  if (!c) return TrHere(msg::ui::call::no_control, call, Where(*p), control);
  if (needsValue && c->type == DataType::None)
    return TrHere(msg::ui::call::no_value, call, Where(*p, control), KindNoun(c->kind));
  return std::nullopt;
}

// Whether a call that needs a control's value can go ahead on what the runtime found: a control,
// of a kind that has a value. Otherwise CallProblem says why.
template <class ControlState>
bool HasValue(const ControlState* cs) {
  return cs && cs->def->type != DataType::None;
}

}  // namespace

void CheckCallbacks(const ResourceFile& file, std::span<const CallbackEntry> table) {
  auto lookup = [&](const std::string& name) -> const CallbackEntry* {
    for (const CallbackEntry& e : table)
      if (e.name == name) return &e;
    return nullptr;
  };
  const std::string src = SourceName(file);
  for (const PanelDef& p : file.panels) {
    for (const ControlDef& c : p.controls) {
      if (c.callback.empty()) continue;
      const CallbackEntry* e = lookup(c.callback);
      if (!e) throw ResourceError(TrHere(msg::ui::callback::missing, src, Where(p, c.id), c.callback));
      if (!e->control)
        throw ResourceError(TrHere(e->menu ? msg::ui::callback::menu_not_control : msg::ui::callback::not_control,
                                   src, Where(p, c.id), c.callback));
    }
  }
  for (const MenuItemDef& m : file.menu) {
    if (m.callback.empty()) continue;
    const CallbackEntry* e = lookup(m.callback);
    const std::string item = m.label.empty() ? TrHere(msg::ui::where::menu_item, m.id)
                                             : TrHere(msg::ui::where::menu_item_label, m.id, m.label);
    if (!e) throw ResourceError(TrHere(msg::ui::callback::missing, src, item, m.callback));
    if (!e->menu)
      throw ResourceError(TrHere(e->control ? msg::ui::callback::control_not_menu : msg::ui::callback::not_menu, src,
                                 item, m.callback));
  }
}

Runtime::Runtime(std::shared_ptr<const ResourceFile> file, std::span<const CallbackEntry> table,
                 void* program)
    : file_(std::move(file)), table_(table), program_(program) {
  if (!file_) throw ResourceError(TrHere(msg::ui::runtime::no_file));
  CheckCallbacks(*file_, table_);
}

// ---- lookups ----

// panel() and control() are defined in the header: the display refresh finds some hundred
// controls a second through them.

int Runtime::fail(std::string message) const {
  ++callErrors_;
  lastCallError_ = std::move(message);
  return kError;
}

// Out of the way of the calls that go ahead (the display refresh makes some hundred a second), so
// that they carry none of the messages' work.
bool Runtime::refused(const char* call, int handle, int id, bool needsValue) const {
  if (auto problem = CallProblem(*this, call, handle, id, needsValue)) {
    fail(std::move(*problem));
    return true;
  }
  return false;
}

int Runtime::chartRefused(int handle, int id, const double* values, int count, int start, int skip,
                          int dataType) {
  const ControlState& cs = *control(handle, id);
  const std::string at = Where(*panelDef(handle), id);
  if (cs.def->kind != ControlKind::StripChart)
    return fail(TrHere(msg::ui::chart::not_chart, at, KindNoun(cs.def->kind)));
  if (dataType != kDoubleData) return fail(TrHere(msg::ui::chart::data_type, at, dataType));
  if (!values) return fail(TrHere(msg::ui::chart::no_values, at));
  const ChartRing& ring = cs.chart;
  if (count <= 0 || count % ring.traces != 0) return fail(TrHere(msg::ui::chart::count, at, count, ring.traces));
  return fail(TrHere(msg::ui::chart::negative, at, start, skip));
}

ControlCallback Runtime::controlCallback(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const CallbackEntry& e : table_)
    if (e.name == name) return e.control;
  return nullptr;
}

MenuCallback Runtime::menuCallback(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const CallbackEntry& e : table_)
    if (e.name == name) return e.menu;
  return nullptr;
}

// ---- panel calls ----

int Runtime::LoadPanel(int parent, std::string_view file, int resourceId) {
  if (file != file_->fileName)
    return fail(TrHere(msg::ui::load::other_file, file, file_->fileName));
  if (parent != 0 && !panel(parent)) return fail(TrHere(msg::ui::load::no_parent, parent));
  const PanelDef* def = file_->findResource(resourceId);
  if (!def) return fail(TrHere(msg::ui::load::no_resource, file_->fileName, resourceId));

  PanelState ps;
  ps.def = def;
  ps.parent = parent;
  ps.controls.reserve(def->controls.size());
  for (const ControlDef& c : def->controls) {
    ControlState cs;
    cs.def = &c;
    cs.value = c.initial;
    cs.enabled = !c.dimmed;
    if (c.kind == ControlKind::StripChart) {
      cs.chart.traces = c.traces;
      cs.chart.history = c.history;
      cs.chart.data.assign(static_cast<std::size_t>(c.history) * static_cast<std::size_t>(c.traces), 0.0);
      cs.chart.stamps.assign(static_cast<std::size_t>(c.history), std::numeric_limits<double>::quiet_NaN());
      cs.chart.refs.assign(static_cast<std::size_t>(c.history), std::numeric_limits<double>::quiet_NaN());
    }
    ps.controls.push_back(std::move(cs));
  }
  // the ids' positions, the first control of an id as a search would find it
  int largest = 0;
  bool indexable = true;
  for (const ControlDef& c : def->controls) {
    indexable = indexable && c.id >= 0 && c.id < kIndexedIds;
    largest = std::max(largest, c.id);
  }
  if (indexable && !def->controls.empty()) {
    ps.byId.assign(static_cast<std::size_t>(largest) + 1, 0);
    for (std::size_t k = 0; k < def->controls.size(); ++k) {
      int& at = ps.byId[static_cast<std::size_t>(def->controls[k].id)];
      if (at == 0) at = static_cast<int>(k) + 1;
    }
  }
  // checkCommit reads the panel list from other threads; it takes the same lock.
  std::lock_guard lock(queueMutex_);
  panels_.push_back(std::move(ps));
  return static_cast<int>(panels_.size());
}

int Runtime::DisplayPanel(int handle) {
  PanelState* p = panel(handle);
  if (!p) return fail(TrHere(msg::ui::call::no_panel, "DisplayPanel", handle));
  p->visible = true;
  return 0;
}

int Runtime::HidePanel(int handle) {
  PanelState* p = panel(handle);
  if (!p) return fail(TrHere(msg::ui::call::no_panel, "HidePanel", handle));
  p->visible = false;
  return 0;
}

int Runtime::GetCtrlVal(int handle, int id, double& out) const {
  const ControlState* cs = control(handle, id);
  if (!HasValue(cs) && refused("GetCtrlVal", handle, id, true)) return kError;
  out = cs->value;
  return 0;
}

int Runtime::GetCtrlVal(int handle, int id, int& out) const {
  const ControlState* cs = control(handle, id);
  if (!HasValue(cs) && refused("GetCtrlVal", handle, id, true)) return kError;
  const double v = std::trunc(cs->value);
  if (!(v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX)))
    return fail(TrHere(msg::ui::call::int_overflow, Where(*panelDef(handle), id), FormatNumber(v)));
  out = static_cast<int>(v);
  return 0;
}

int Runtime::SetCtrlVal(int handle, int id, double v) {
  ControlState* cs = control(handle, id);
  if (!HasValue(cs) && refused("SetCtrlVal", handle, id, true)) return kError;
  cs->value = v;
  if (onWrite) onWrite(handle, id, false);
  return 0;
}

// The cast selects the double overload; without it the call would resolve to this function again.
// A double holds each 32-bit int exactly, so nothing is lost.
int Runtime::SetCtrlVal(int handle, int id, int v) { return SetCtrlVal(handle, id, static_cast<double>(v)); }

int Runtime::SetInputMode(int handle, int id, int mode) {
  ControlState* cs = control(handle, id);
  if (!cs && refused("SetInputMode", handle, id, false)) return kError;
  cs->enabled = mode != 0;
  return 0;
}

int Runtime::PlotStripChart(int handle, int id, const double* values, int count, int start, int skip,
                            int dataType) {
  ControlState* found = control(handle, id);
  if (!found && refused("PlotStripChart", handle, id, false)) return kError;
  ControlState& cs = *found;
  ChartRing& ring = cs.chart;
  if (cs.def->kind != ControlKind::StripChart || dataType != kDoubleData || !values || count <= 0 ||
      count % ring.traces != 0 || start < 0 || skip < 0)
    return chartRefused(handle, id, values, count, start, skip, dataType);

  const std::size_t traces = static_cast<std::size_t>(ring.traces);
  const std::size_t history = static_cast<std::size_t>(ring.history);
  const std::size_t stride = static_cast<std::size_t>(skip) + 1;
  std::size_t src = static_cast<std::size_t>(start);
  for (std::size_t point = 0; point < static_cast<std::size_t>(count) / traces; ++point) {
    double* slot = ring.data.data() + ring.head * traces;
    for (std::size_t t = 0; t < traces; ++t, src += stride) slot[t] = values[src];
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    ring.stamps[ring.head] = chartClock ? chartClock() : kNone;
    ring.refs[ring.head] = chartReference ? chartReference(handle, id) : kNone;
    if (++ring.head == history) ring.head = 0;
    ring.count = std::min(ring.count + 1, history);
    ++ring.total;
  }
  if (onWrite) onWrite(handle, id, true);
  return 0;
}

int Runtime::MessagePopup(const Text& title, const Text& text) {
  popups_.push_back({title, text});
  while (popups_.size() > kMaxPopupsKept) popups_.pop_front();
  if (onPopup) onPopup(popups_.back());
  return 0;
}

int Runtime::QuitUserInterface(int code) {
  {
    // Quitting is only a request: the loop looks at the flag after dispatchPending has emptied the
    // queue, so the current callback finishes and events already posted still run. The flag is set
    // under the lock so that the loop cannot miss it between its test and its sleep.
    std::lock_guard lock(queueMutex_);
    quit_ = true;
    quitCode_ = code;
  }
  queueCv_.notify_all();
  return 0;
}

void Runtime::setSpeed(double factor) {
  // The loop divides the timer interval by this factor, so zero, negative and non-finite values
  // are ignored and the old speed stays.
  if (!std::isfinite(factor) || factor <= 0.0) return;
  {
    std::lock_guard lock(queueMutex_);
    speed_ = factor;
  }
  queueCv_.notify_all();
}

double Runtime::speed() const {
  std::lock_guard lock(queueMutex_);
  return speed_;
}

void Runtime::wake() {
  {
    std::lock_guard lock(queueMutex_);
    // The flag outlives the notification: if the loop is busy when this is called, it finds the
    // flag before it next sleeps and makes another pass, calling onLoop again.
    woken_ = true;
  }
  queueCv_.notify_all();
}

int Runtime::RunUserInterface() {
  using Clock = std::chrono::steady_clock;
  {
    std::lock_guard lock(queueMutex_);
    if (dispatching_) {
      // The loop needs to dispatch; from inside a callback it never could.
      return fail(TrHere(msg::ui::runtime::nested_loop));
    }
  }
  // The timer runs at the interval of the first timer control of the loaded panels; panels loaded
  // by callbacks while running count from then on.
  auto timerInterval = [this]() -> double {
    for (const PanelState& p : panels_)
      for (const ControlDef& c : p.def->controls)
        if (c.kind == ControlKind::Timer) return c.interval;
    return 0.0;
  };
  constexpr double kLongestPeriod = 86400.0;  // keeps the clock arithmetic far from overflow

  bool timing = false;  // a timer is loaded and nextTick is set
  Clock::time_point nextTick{};
  double period = 0.0;
  for (;;) {
    dispatchPending();
    if (onLoop) onLoop();
    const double interval = timerInterval();
    double speed = 1.0;
    {
      std::lock_guard lock(queueMutex_);
      if (quit_) return quitCode_;
      speed = speed_;
    }
    const auto now = Clock::now();
    if (interval > 0.0) {
      const double wanted = std::min(interval / speed, kLongestPeriod);
      const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wanted));
      if (!timing) {
        nextTick = now + step;
      } else if (wanted != period) {
        // Speed changed: the pending tick comes no later than one new period from now.
        nextTick = std::min(nextTick, now + step);
      }
      timing = true;
      period = wanted;
      if (now >= nextTick) {
        tick();
        if (onLoop) onLoop();
        nextTick += step;
        if (nextTick <= now) nextTick = now + step;  // after a stall, do not tick in a burst
        continue;
      }
    } else {
      timing = false;
    }

    // Sleep until the next tick or until something is posted (events, quit, a new speed). The checks
    // are made under the lock that posting takes, so no wake-up is lost.
    std::unique_lock lock(queueMutex_);
    if (woken_) {
      woken_ = false;
      continue;
    }
    if (quit_ || !queue_.empty() || speed_ != speed) continue;
    if (timing) {
      queueCv_.wait_until(lock, nextTick);
    } else {
      queueCv_.wait(lock);
    }
  }
}

// ---- operator side ----

std::optional<std::string> Runtime::checkCommit(int handle, int id, const OperatorInput& input) const {
  std::lock_guard lock(queueMutex_);
  const PanelState* p = panel(handle);
  if (!p) return TrHere(msg::ui::commit::no_panel, handle);
  const ControlDef* c = p->def->find(id);
  if (!c) return TrHere(msg::ui::commit::no_control, Where(*p->def), id);
  const std::string at = Where(*p->def, id);

  if (ReadOnly(c->kind)) return TrHere(msg::ui::commit::read_only, at, KindNoun(c->kind));
  const bool given = !std::holds_alternative<std::monostate>(input);
  if (c->kind == ControlKind::Button) {
    if (given) return TrHere(msg::ui::commit::button_value, at);
    return std::nullopt;
  }
  if (!given) return TrHere(msg::ui::commit::needs_value, at);

  auto read = ReadNumber(input);
  if (auto* why = std::get_if<std::string>(&read)) return at + ": " + *why;
  const double v = std::get<double>(read);
  if (c->type == DataType::Int) {
    if (v != std::trunc(v)) return TrHere(msg::ui::commit::not_integer, at, FormatNumber(v));
    if (v < static_cast<double>(INT_MIN) || v > static_cast<double>(INT_MAX))
      return TrHere(msg::ui::commit::int_range, at, FormatNumber(v));
  }
  if (c->kind == ControlKind::Switch && v != 0.0 && v != 1.0)
    return TrHere(msg::ui::commit::switch_only, at, FormatNumber(v));
  if (c->kind == ControlKind::Selector) {
    std::string values;
    for (const SelectorItem& item : c->items) {
      if (v == item.value) return std::nullopt;
      values += (values.empty() ? "" : ", ") + std::to_string(item.value);
    }
    return TrHere(msg::ui::commit::selector_only, at, values, FormatNumber(v));
  }
  return std::nullopt;
}

std::optional<std::string> Runtime::checkMenu(std::string_view callback) const {
  if (callback.empty()) return TrHere(msg::ui::menu::no_callback);
  if (!file_->findMenuCallback(callback)) return TrHere(msg::ui::menu::unknown, file_->fileName, callback);
  return std::nullopt;
}

Runtime::Event Runtime::CommitEvent(int panel, int control, OperatorInput input) {
  Event e;
  e.type = Event::Commit;
  e.panel = panel;
  e.control = control;
  e.input = std::move(input);
  return e;
}

Runtime::Event Runtime::MenuEvent(std::string_view callback) const {
  Event e;
  e.type = Event::Menu;
  // Points into the resource file, which the runtime keeps alive, so it stays valid while the
  // event waits. If several options share a function, the first is taken and its id is the one the
  // callback receives.
  e.item = file_->findMenuCallback(callback);
  return e;
}

std::optional<std::string> Runtime::postCommit(int handle, int id, OperatorInput input) {
  // Refuses bad input on the caller's side, before anything is queued. It takes queueMutex_
  // itself, so it has to finish before the block below locks it.
  if (auto why = checkCommit(handle, id, input)) return why;
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(CommitEvent(handle, id, std::move(input)));
  }
  // Notified after the lock is released, so the woken loop does not immediately block on it.
  queueCv_.notify_all();
  return std::nullopt;
}

std::optional<std::string> Runtime::postMenu(std::string_view callback) {
  if (auto why = checkMenu(callback)) return why;
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(MenuEvent(callback));
  }
  queueCv_.notify_all();
  return std::nullopt;
}

void Runtime::postTick() {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(Event{});
  }
  queueCv_.notify_all();
}

// The job waits its turn among commits, menu picks and ticks and runs on the dispatching thread,
// so it can touch panel state without racing a callback.
void Runtime::postJob(std::function<void()> job) {
  {
    std::lock_guard lock(queueMutex_);
    Event e;
    e.type = Event::Job;
    e.job = std::make_unique<std::function<void()>>(std::move(job));
    queue_.push_back(std::move(e));
  }
  queueCv_.notify_all();
}

Runtime::Dispatching::~Dispatching() {
  std::lock_guard lock(rt.queueMutex_);
  rt.dispatching_ = false;
}

int Runtime::dispatchPending() {
  {
    std::lock_guard lock(queueMutex_);
    if (dispatching_) return 0;
    dispatching_ = true;
  }
  const Dispatching done{*this};
  return runQueued();
}

int Runtime::runQueued() {
  int ran = 0;
  for (;;) {
    Event e;
    {
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) break;
      e = std::move(queue_.front());
      queue_.pop_front();
    }
    run(e);
    ++ran;
  }
  return ran;
}

void Runtime::run(Event& e) {
  switch (e.type) {
    case Event::Commit: {
      ControlState* cs = control(e.panel, e.control);
      if (!cs) {  // checked when posted and panels are never unloaded; kept for safety
        lastRefusal_ = TrHere(msg::ui::commit::gone, e.control, e.panel);
        return;
      }
      const ControlDef& def = *cs->def;
      if (!cs->enabled) {
        lastRefusal_ = TrHere(msg::ui::commit::dimmed, Where(*panel(e.panel)->def, e.control));
        return;
      }
      lastRefusal_.clear();
      if (def.kind != ControlKind::Button) {
        const double v = std::get<double>(ReadNumber(e.input));
        cs->value = def.type == DataType::Int ? static_cast<double>(static_cast<int>(v)) : v;
      }
      // `cs` is not used past this point: the callback may load panels and move the states.
      if (ControlCallback cb = controlCallback(def.callback)) cb(program_, e.panel, e.control, EVENT_COMMIT);
      return;
    }
    case Event::Menu: {
      MenuCallback cb = e.item ? menuCallback(e.item->callback) : nullptr;
      if (!cb) return;
      int barPanel = 0;
      for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].def->resource == file_->menuBarPanel) {
          barPanel = static_cast<int>(i) + 1;
          break;
        }
      }
      cb(program_, kMenuBarHandle, e.item->id, barPanel);
      return;
    }
    case Event::Job:
      if (e.job && *e.job) (*e.job)();
      return;
    case Event::Tick:
      runTimers();
      return;
  }
}

void Runtime::runTimers() {
  // Panels loaded by a timer callback get their first tick next time. The timers of the loaded
  // panels are listed once, and again only when panels have been loaded since.
  const std::size_t loaded = panels_.size();
  if (timersFor_ != loaded) {
    timers_.clear();
    for (std::size_t i = 0; i < loaded; ++i)
      for (const ControlDef& c : panels_[i].def->controls)
        if (c.kind == ControlKind::Timer)
          if (ControlCallback cb = controlCallback(c.callback)) timers_.push_back({static_cast<int>(i) + 1, c.id, cb});
    timersFor_ = loaded;
  }
  // by index and count: a callback that loads panels leaves this tick's list as it was
  const std::size_t count = timers_.size();
  for (std::size_t k = 0; k < count; ++k) {
    const TimerEntry t = timers_[k];
    t.callback(program_, t.panel, t.control, EVENT_TIMER_TICK);
  }
}

std::optional<std::string> Runtime::commit(int handle, int id, OperatorInput input) {
  // Refusals can come from two places: here for input that is wrong in itself, and from
  // lastRefusal_ below for a control found dimmed when the event ran.
  if (auto why = postCommit(handle, id, std::move(input))) return why;
  // From inside a callback nothing runs now: the commit is queued behind the running event.
  if (dispatchPending() == 0) return std::nullopt;
  if (!lastRefusal_.empty()) return lastRefusal_;
  return std::nullopt;
}

std::optional<std::string> Runtime::pickMenu(std::string_view callback) {
  if (auto why = postMenu(callback)) return why;
  // The return value reports only a pick that could not be posted. Called inside a callback, this
  // runs nothing and leaves the pick queued.
  dispatchPending();
  return std::nullopt;
}

void Runtime::tick() {
  {
    std::unique_lock lock(queueMutex_);
    if (dispatching_ || !queue_.empty()) {
      // Behind what is queued, or inside a callback: the tick takes its turn in the queue.
      lock.unlock();
      postTick();
      dispatchPending();
      return;
    }
    // Nothing queued and nobody dispatching: the tick would be the queue's only event and run at
    // once, so it runs without passing through the queue. Taking the dispatch here, under the lock
    // that posting takes, keeps an event posted from now on behind the tick, as it would be.
    dispatching_ = true;
  }
  // What posting the tick would have woken (RunUserInterface waiting on another thread).
  queueCv_.notify_all();
  const Dispatching done{*this};
  runTimers();
  runQueued();  // then what was posted while the tick ran, in order
}

// Runs the commit inside the call, ahead of anything queued and without looking at or setting
// dispatching_. run takes no lock over the control state, so this belongs on the thread that
// dispatches.
std::optional<std::string> Runtime::commitNow(int handle, int id, OperatorInput input) {
  lastRefusal_.clear();
  if (auto why = checkCommit(handle, id, input)) return why;
  Event e = CommitEvent(handle, id, std::move(input));
  run(e);
  if (!lastRefusal_.empty()) return lastRefusal_;
  return std::nullopt;
}

std::optional<std::string> Runtime::pickMenuNow(std::string_view callback) {
  // Menu events do not write lastRefusal_, so it is emptied here to keep an earlier commit's
  // refusal from being taken for this pick's result.
  lastRefusal_.clear();
  if (auto why = checkMenu(callback)) return why;
  Event e = MenuEvent(callback);
  run(e);
  return std::nullopt;
}

// ---- inspection ----

int Runtime::panelHandle(std::string_view name) const {
  // When one resource has been loaded several times, the lowest handle is returned. The result for
  // an unknown name is -1, which the lookups by handle refuse.
  for (std::size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i].def->name == name) return static_cast<int>(i) + 1;
  return -1;
}

const PanelDef* Runtime::panelDef(int handle) const {
  const PanelState* p = panel(handle);
  return p ? p->def : nullptr;
}

const ControlDef* Runtime::controlDef(int handle, int id) const {
  const ControlState* c = control(handle, id);
  return c ? c->def : nullptr;
}

bool Runtime::visible(int handle) const {
  const PanelState* p = panel(handle);
  return p && p->visible;
}

bool Runtime::inputEnabled(int handle, int id) const {
  const ControlState* c = control(handle, id);
  return c && c->enabled;
}

double Runtime::value(int handle, int id) const {
  const ControlState* c = control(handle, id);
  // NaN sets an unknown control apart from one whose value is 0. Unlike GetCtrlVal, this does not
  // count as a call error and also answers for controls without a data type.
  return c ? c->value : std::numeric_limits<double>::quiet_NaN();
}

// Returns the points oldest first, with the traces of a point side by side: for 2 traces, point k
// is at 2k and 2k + 1. An unknown control and one that is not a chart both give an empty list.
std::vector<double> Runtime::chartHistory(int handle, int id) const {
  const ControlState* c = control(handle, id);
  if (!c || c->def->kind != ControlKind::StripChart) return {};
  const ChartRing& ring = c->chart;
  const std::size_t traces = static_cast<std::size_t>(ring.traces);
  const std::size_t history = static_cast<std::size_t>(ring.history);
  std::vector<double> out;
  out.reserve(ring.count * traces);
  // Steps back `count` points from the next free slot. With history 5, head 3 and count 3 that is
  // slot 0; once full with head 2, it is slot 2. Adding `history` first keeps the unsigned
  // subtraction from wrapping below zero.
  std::size_t point = (ring.head + history - ring.count) % history;
  for (std::size_t n = 0; n < ring.count; ++n, point = (point + 1) % history)
    out.insert(out.end(), ring.data.begin() + static_cast<std::ptrdiff_t>(point * traces),
               ring.data.begin() + static_cast<std::ptrdiff_t>((point + 1) * traces));
  return out;
}

namespace {
// One value per point held, oldest first.
std::vector<double> PerPoint(const std::vector<double>& ring, std::size_t head, std::size_t count) {
  // Stamps and references hold one entry per point, so their length is the history itself and no
  // trace factor is needed.
  const std::size_t history = ring.size();
  std::vector<double> out;
  out.reserve(count);
  for (std::size_t n = 0, i = (head + history - count) % history; n < count; ++n, i = (i + 1) % history)
    out.push_back(ring[i]);
  return out;
}
}  // namespace

std::vector<double> Runtime::chartStamps(int handle, int id) const {
  const ControlState* c = control(handle, id);
  if (!c || c->def->kind != ControlKind::StripChart) return {};
  return PerPoint(c->chart.stamps, c->chart.head, c->chart.count);
}

std::vector<double> Runtime::chartReferences(int handle, int id) const {
  const ControlState* c = control(handle, id);
  if (!c || c->def->kind != ControlKind::StripChart) return {};
  return PerPoint(c->chart.refs, c->chart.head, c->chart.count);
}

// Panels are listed in handle order and controls in definition order, and restoreState matches
// them by those positions. The panels themselves are not recreated on restoring, so the program
// must have loaded the same ones first.
std::vector<Runtime::SavedPanel> Runtime::savedState() const {
  std::vector<SavedPanel> out;
  out.reserve(panels_.size());
  for (std::size_t h = 1; h <= panels_.size(); ++h) {
    const PanelState& ps = panels_[h - 1];
    SavedPanel sp{ps.def->name, ps.visible, {}};
    for (const ControlState& cs : ps.controls) {
      SavedControl sc{cs.def->id, cs.def->kind, cs.value, cs.enabled, {}, {}, {}, 0};
      if (cs.def->kind == ControlKind::StripChart) {
        const int handle = static_cast<int>(h);
        // Charts are saved already unrolled, so the position of `head` need not be stored. `total`
        // is saved separately, because it cannot be worked out once points have been overwritten.
        sc.chart = chartHistory(handle, cs.def->id);
        sc.stamps = chartStamps(handle, cs.def->id);
        sc.refs = chartReferences(handle, cs.def->id);
        sc.total = cs.chart.total;
      }
      sp.controls.push_back(std::move(sc));
    }
    out.push_back(std::move(sp));
  }
  return out;
}

std::optional<std::string> Runtime::restoreState(const std::vector<SavedPanel>& state) {
  if (state.size() != panels_.size())
    return TrHere(msg::ui::restore::panel_count, state.size(), panels_.size());
  for (std::size_t h = 0; h < state.size(); ++h) {
    const PanelState& ps = panels_[h];
    const SavedPanel& sp = state[h];
    if (sp.name != ps.def->name) return TrHere(msg::ui::restore::panel_name, h + 1, ps.def->name, sp.name);
    if (sp.controls.size() != ps.controls.size()) return TrHere(msg::ui::restore::controls, sp.name);
    for (std::size_t i = 0; i < sp.controls.size(); ++i) {
      const ControlState& cs = ps.controls[i];
      const SavedControl& sc = sp.controls[i];
      if (sc.id != cs.def->id || sc.kind != cs.def->kind) return TrHere(msg::ui::restore::controls, sp.name);
      if (cs.def->kind != ControlKind::StripChart) {
        if (!sc.chart.empty() || !sc.stamps.empty() || !sc.refs.empty())
          return TrHere(msg::ui::restore::not_chart, sp.name, sc.id);
        continue;
      }
      const std::size_t traces = static_cast<std::size_t>(cs.chart.traces);
      const std::size_t points = sc.chart.size() / traces;
      if (sc.chart.size() % traces != 0 || points > static_cast<std::size_t>(cs.chart.history) ||
          sc.stamps.size() != points || sc.refs.size() != points || sc.total < points)
        return TrHere(msg::ui::restore::chart_size, sp.name, sc.id);
    }
  }
  for (std::size_t h = 0; h < state.size(); ++h) {
    PanelState& ps = panels_[h];
    ps.visible = state[h].visible;
    for (std::size_t i = 0; i < ps.controls.size(); ++i) {
      ControlState& cs = ps.controls[i];
      const SavedControl& sc = state[h].controls[i];
      cs.value = sc.value;
      cs.enabled = sc.enabled;
      if (cs.def->kind != ControlKind::StripChart) continue;
      ChartRing& ring = cs.chart;
      const std::size_t history = static_cast<std::size_t>(ring.history);
      const std::size_t points = sc.stamps.size();
      std::fill(ring.data.begin(), ring.data.end(), 0.0);
      std::fill(ring.stamps.begin(), ring.stamps.end(), std::numeric_limits<double>::quiet_NaN());
      std::fill(ring.refs.begin(), ring.refs.end(), std::numeric_limits<double>::quiet_NaN());
      std::copy(sc.chart.begin(), sc.chart.end(), ring.data.begin());
      std::copy(sc.stamps.begin(), sc.stamps.end(), ring.stamps.begin());
      std::copy(sc.refs.begin(), sc.refs.end(), ring.refs.begin());
      ring.count = points;
      ring.head = points % history;
      ring.total = sc.total;
    }
  }
  return std::nullopt;
}

// Because this keeps rising after the ring is full, a reader can compare two calls to learn how
// many points were added, which chartPoints cannot tell once it has reached the history length.
std::uint64_t Runtime::chartTotal(int handle, int id) const {
  const ControlState* c = control(handle, id);
  return c && c->def->kind == ControlKind::StripChart ? c->chart.total : 0;
}

int Runtime::chartPoints(int handle, int id) const {
  const ControlState* c = control(handle, id);
  if (!c || c->def->kind != ControlKind::StripChart) return 0;
  // The cast cannot overflow, since the count is capped at the history length, itself an int.
  return static_cast<int>(c->chart.count);
}

std::vector<int> Runtime::loadedPanels() const {
  std::vector<int> handles(panels_.size());
  // Handles are consecutive from 1 because panels are only ever appended; hiding a panel does not
  // take it off this list.
  for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = static_cast<int>(i) + 1;
  return handles;
}

}  // namespace ui
