// The panel runtime: control values, visibility, input modes, strip-chart histories, pop-ups, the
// operator event queue and the timer. The program talks to it only through the classic panel calls
// (LoadPanel ... QuitUserInterface); backends (headless, web) inject operator actions through the
// queue. Everything that changes state runs on the one thread that dispatches the queue.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/text.h"
#include "ui/ResourceFile.h"

namespace ui {

inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_TIMER_TICK = 15;

// Callback forms, bound by name. `program` is the context the runtime was created with.
// Control callback: (panel, control, event) -> 0. Menu callback: (menuBar, menuItem, panel).
using ControlCallback = int (*)(void* program, int panel, int control, int event);
using MenuCallback = void (*)(void* program, int menuBar, int menuItem, int panel);

struct CallbackEntry {
  std::string_view name;
  ControlCallback control = nullptr;
  MenuCallback menu = nullptr;
};

// What an operator hands in: nothing (a button press), a number, or text to be read as the
// control's type (from a command line or a form).
using OperatorInput = std::variant<std::monostate, double, std::string>;

// in every language the program speaks: each page shows it in its own
struct Popup {
  Text title;
  Text text;
};

// Throws ResourceError if some callback name of the file is not in the table, or names a control
// callback where a menu callback is needed (or the reverse). The message names file, panel, control.
void CheckCallbacks(const ResourceFile& file, std::span<const CallbackEntry> table);

class Runtime {
 public:
  // Binds every callback name of the file through the table (CheckCallbacks). Panels are not loaded
  // until the program calls LoadPanel.
  Runtime(std::shared_ptr<const ResourceFile> file, std::span<const CallbackEntry> table, void* program);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- panel calls used by the program (results: >= 0 success, < 0 failure) ----
  int LoadPanel(int parent, std::string_view file, int resourceId);  // handle > 0, or < 0
  int DisplayPanel(int panel);
  int HidePanel(int panel);
  int GetCtrlVal(int panel, int control, double& value) const;
  int GetCtrlVal(int panel, int control, int& value) const;
  int SetCtrlVal(int panel, int control, double value);  // never runs the control's callback
  int SetCtrlVal(int panel, int control, int value);
  int SetInputMode(int panel, int control, int mode);  // 0 dims, 1 enables
  // Appends count doubles: count / traces points, one value per trace each. dataType 4 = double.
  int PlotStripChart(int panel, int control, const double* values, int count, int start, int skip,
                     int dataType);
  // Records the pop-up in every language it is written in (each page shows its own); never blocks.
  int MessagePopup(const Text& title, const Text& text);
  // Dispatches queued events and timer ticks (at the timer's interval divided by the speed factor)
  // until QuitUserInterface. Returns the code given to QuitUserInterface.
  int RunUserInterface();
  int QuitUserInterface(int code);

  // ---- backend side ----
  // Checks an operator action against the resource file and the loaded panels; returns the reason
  // it is refused (in the process's language, CurrentLang, as every message of the runtime), or
  // nothing. Reads only what does not change after loading.
  std::optional<std::string> checkCommit(int panel, int control, const OperatorInput& input) const;
  std::optional<std::string> checkMenu(std::string_view callback) const;

  // Enqueue from any thread; refused actions are not queued and their reason is returned.
  std::optional<std::string> postCommit(int panel, int control, OperatorInput input);
  std::optional<std::string> postMenu(std::string_view callback);
  void postTick();
  // Work that only the dispatching thread may do (a backend's commands, its answers to requests),
  // run in its turn with the operator's actions.
  void postJob(std::function<void()> job);

  // Runs the queued events one at a time on the calling thread; returns how many ran. A call made
  // from inside a callback runs nothing (callbacks never nest).
  int dispatchPending();

  // Headless conveniences: check, enqueue and run at once.
  std::optional<std::string> commit(int panel, int control, OperatorInput input = {});
  std::optional<std::string> pickMenu(std::string_view callback);
  void tick();

  // From a posted job (on the dispatching thread, between events): check and run the action now,
  // in the job's turn, so that the job sees what it did. The reason it was refused (when posted
  // or when run: a control dimmed meanwhile), or nothing.
  std::optional<std::string> commitNow(int panel, int control, OperatorInput input);
  std::optional<std::string> pickMenuNow(std::string_view callback);

  // Reason the last dispatched operator action was refused at dispatch time (a control dimmed in
  // the meantime), or empty.
  const std::string& lastRefusal() const { return lastRefusal_; }

  // ---- saving and restoring what the panels show ----
  struct SavedControl {
    int id = 0;
    ControlKind kind = ControlKind::Text;
    double value = 0.0;
    bool enabled = true;
    std::vector<double> chart;         // a strip chart's points held, oldest first, traces interleaved
    std::vector<double> stamps, refs;  // one per point held
    std::uint64_t total = 0;           // points appended since the panel was loaded
  };
  struct SavedPanel {
    std::string name;
    bool visible = false;
    std::vector<SavedControl> controls;  // in the order of the panel's controls
  };
  std::vector<SavedPanel> savedState() const;  // every loaded panel, in load order
  // Puts back what savedState gave, for the same panels with the same controls. Anything else (other
  // panels or controls, a chart holding more points than it can) is refused with the reason, and
  // nothing changes.
  std::optional<std::string> restoreState(const std::vector<SavedPanel>& state);

  // ---- inspection ----
  const ResourceFile& file() const { return *file_; }
  const std::shared_ptr<const ResourceFile>& sharedFile() const { return file_; }
  int panelHandle(std::string_view name) const;  // handle of a loaded panel by name, or -1
  const PanelDef* panelDef(int panel) const;
  const ControlDef* controlDef(int panel, int control) const;
  bool visible(int panel) const;
  bool inputEnabled(int panel, int control) const;
  double value(int panel, int control) const;          // NaN if no such control
  std::vector<double> chartHistory(int panel, int control) const;  // oldest first, traces interleaved
  int chartPoints(int panel, int control) const;       // points held
  // Points appended since the chart was loaded (more than it holds once it wraps).
  std::uint64_t chartTotal(int panel, int control) const;
  // What chartClock and chartReference gave for each point held, oldest first (NaN where no hook
  // was set when the point was plotted).
  std::vector<double> chartStamps(int panel, int control) const;
  std::vector<double> chartReferences(int panel, int control) const;
  std::vector<int> loadedPanels() const;               // handles in load order
  const std::deque<Popup>& popups() const { return popups_; }
  bool quitRequested() const { return quit_; }
  int callErrors() const { return callErrors_; }
  const std::string& lastCallError() const { return lastCallError_; }

  // Called on the dispatching thread for every pop-up (after it is recorded).
  std::function<void(const Popup&)> onPopup;
  // Called after every successful SetCtrlVal (chart = false) and PlotStripChart (chart = true): an
  // observer of what the program shows, for tests and the browser's change feed.
  std::function<void(int panel, int control, bool chart)> onWrite;

  // Asked once per plotted point, on the dispatching thread, and kept beside it in the chart's
  // history: the time the point belongs to (a backend's clock), and a value drawn with the chart's
  // traces (the set-point of what the chart measures; NaN for charts that have none). Unset, the
  // points carry NaN and nothing is asked.
  std::function<double()> chartClock;
  std::function<double(int panel, int control)> chartReference;

  // Called on the dispatching thread after every round of dispatch in RunUserInterface (at least at
  // every timer tick, and after wake()): where a backend publishes changes and runs its own work.
  std::function<void()> onLoop;
  // Wakes RunUserInterface so that it runs onLoop soon, from any thread.
  void wake();

  // Real-time factor of RunUserInterface's timer: 1 = the file's interval.
  void setSpeed(double factor);
  double speed() const;

  static constexpr std::size_t kMaxPopupsKept = 256;

 private:
  struct ChartRing {
    int traces = 1;
    int history = 0;
    std::vector<double> data;  // history * traces
    std::vector<double> stamps;  // history: chartClock at each point
    std::vector<double> refs;    // history: chartReference at each point
    std::size_t head = 0;      // next point slot
    std::size_t count = 0;     // points held
    std::uint64_t total = 0;   // points appended so far
  };
  struct ControlState {
    const ControlDef* def = nullptr;
    double value = 0.0;
    bool enabled = true;
    ChartRing chart;
  };
  struct PanelState {
    const PanelDef* def = nullptr;
    int parent = 0;
    bool visible = false;
    std::vector<ControlState> controls;  // in the order of def->controls
    // control id -> its position + 1 (0: none), for ids below kIndexedIds; empty: look them up
    std::vector<int> byId;
  };
  static constexpr int kIndexedIds = 4096;
  // A timer control of a loaded panel and its callback, in panel and control order.
  struct TimerEntry {
    int panel;
    int control;
    ControlCallback callback;
  };
  struct Event {
    enum Type { Commit, Menu, Tick, Job } type = Tick;
    int panel = 0;
    int control = 0;
    OperatorInput input;
    const MenuItemDef* item = nullptr;
    std::unique_ptr<std::function<void()>> job;  // held apart: the other events carry no job
  };
  // The events waiting, first in first out, in storage that is kept: once it has grown to the
  // longest queue seen, posting a tick allocates nothing.
  class EventQueue {
   public:
    bool empty() const { return size_ == 0; }
    void push_back(Event e) {
      if (size_ == slots_.size()) grow();
      slots_[(head_ + size_) % slots_.size()] = std::move(e);
      ++size_;
    }
    Event& front() { return slots_[head_]; }
    void pop_front() {
      slots_[head_] = Event{};  // what it held (a job, a text) goes now
      head_ = (head_ + 1) % slots_.size();
      --size_;
    }

   private:
    void grow() {
      std::vector<Event> bigger(std::max<std::size_t>(16, 2 * slots_.size()));
      for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
      slots_ = std::move(bigger);
      head_ = 0;
    }
    std::vector<Event> slots_;
    std::size_t head_ = 0, size_ = 0;
  };

  static Event CommitEvent(int panel, int control, OperatorInput input);
  Event MenuEvent(std::string_view callback) const;
  PanelState* panel(int handle);
  const PanelState* panel(int handle) const;
  ControlState* control(int handle, int id);
  const ControlState* control(int handle, int id) const;
  int fail(std::string message) const;
  // A panel call refused: why (CallProblem) recorded as fail does; false when nothing is wrong.
  [[gnu::cold, gnu::noinline]] bool refused(const char* call, int handle, int id, bool needsValue) const;
  // PlotStripChart refused on a chart found: the first reason, recorded as fail does (kError).
  [[gnu::cold, gnu::noinline]] int chartRefused(int handle, int id, const double* values, int count, int start,
                                                int skip, int dataType);
  void run(Event& e);
  void runTimers();  // one timer tick: the timer callbacks of the loaded panels
  // Runs the queued events, each taken under the lock, until the queue is empty; how many ran.
  // Only the holder of the dispatch (below) calls it.
  int runQueued();
  // Holds the dispatch taken (dispatching_ set under the lock) and gives it back when it ends,
  // even when a callback throws, so that the next dispatch is not refused for ever.
  struct Dispatching {
    Runtime& rt;
    ~Dispatching();
  };
  ControlCallback controlCallback(const std::string& name) const;
  MenuCallback menuCallback(const std::string& name) const;

  std::shared_ptr<const ResourceFile> file_;
  std::span<const CallbackEntry> table_;
  void* program_;
  std::vector<PanelState> panels_;  // handle h is panels_[h - 1]
  std::vector<TimerEntry> timers_;  // of the first timersFor_ panels
  std::size_t timersFor_ = 0;

  mutable std::mutex queueMutex_;
  std::condition_variable queueCv_;
  EventQueue queue_;
  bool dispatching_ = false;

  std::deque<Popup> popups_;
  bool quit_ = false;
  int quitCode_ = 0;
  double speed_ = 1.0;
  bool woken_ = false;
  std::string lastRefusal_;
  mutable int callErrors_ = 0;
  mutable std::string lastCallError_;
};

inline const Runtime::PanelState* Runtime::panel(int handle) const {
  if (handle < 1 || static_cast<std::size_t>(handle) > panels_.size()) return nullptr;
  return &panels_[static_cast<std::size_t>(handle) - 1];
}

inline Runtime::PanelState* Runtime::panel(int handle) {
  return const_cast<PanelState*>(std::as_const(*this).panel(handle));
}

inline const Runtime::ControlState* Runtime::control(int handle, int id) const {
  const PanelState* p = panel(handle);
  if (!p) return nullptr;
  if (!p->byId.empty()) {
    if (id < 0 || static_cast<std::size_t>(id) >= p->byId.size()) return nullptr;
    const int at = p->byId[static_cast<std::size_t>(id)];
    return at ? &p->controls[static_cast<std::size_t>(at) - 1] : nullptr;
  }
  for (const ControlState& c : p->controls)
    if (c.def->id == id) return &c;
  return nullptr;
}

inline Runtime::ControlState* Runtime::control(int handle, int id) {
  return const_cast<ControlState*>(std::as_const(*this).control(handle, id));
}

}  // namespace ui
