// The scenario matrix is a CSV file whose header names `calda run` options without their dashes
// (op, ic, scenario, test, test-start, test-loops, until, every, and one or more at columns; a scenario
// file named by a relative path is looked for beside the matrix first); a cell may be quoted
// (test-loops 1,2,3) and an at cell may hold several actions separated by ";". Each row is one run.
#include "app/sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <thread>
#include <vector>

#include "app/batch.h"
#include "app/ic.h"
#include "app/output_file.h"
#include "app/progress.h"
#include "console/CaldaPl2.h"
#include "console/control_names.h"
#include "console/trend_csv.h"
#include "core/number_text.h"
#include "core/text.h"

namespace app {
namespace {

// Nominal values whose largest deviations the summary reports.
constexpr double kThrottlePress = 2415.0;  // psia
// 1459.67 °R is 1000 °F (1459.67 - 459.67), so the temperature deviations in the summary are in
// Rankine degrees.
constexpr double kMainStmTemp = 1459.67;   // °R
// With a nominal of zero, the reported level deviation is simply the largest absolute DrumLevel.
constexpr double kDrumLevel = 0.0;

// The size of a cache line (x86-64, ARMv8): what threads write is kept that far apart, so that no
// thread's writes invalidate a line that another thread is using.
constexpr std::size_t kCacheLine = 64;

const char* const kOptionColumns[] = {"op", "ic", "scenario", "test", "test-start", "test-loops", "until", "every", "at"};

// One CSV record: fields split at commas outside double quotes ("" inside quotes is a quote).
// `open` tells whether a quote was left unterminated.
std::vector<std::string> CsvFields(const std::string& line, bool* open = nullptr) {
  // Starting with one empty field means n separating commas always give n + 1 fields: "a,,b" gives
  // three, and a trailing comma adds an empty last one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Looking one character ahead tells a doubled quote from the closing one; the extra ++i
      // skips the second quote so that it cannot end the field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      // A quote opens a quoted stretch anywhere in a field, not just at its start: ab"c,d"e
      // becomes the single field abc,de.
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      // Dropping the carriage return outside quotes lets CRLF files work, since ReadMatrix opens
      // the file in binary mode.
      fields.back() += c;
    }
  }
  if (open) *open = quoted;
  return fields;
}

// Inverse of CsvFields for one value. It quotes only when a comma, quote or newline requires it,
// doubling inner quotes: 1,2,3 is written "1,2,3" and a"b is written "a""b".
std::string CsvCell(const std::string& v) {
  if (v.find_first_of(",\"\n") == std::string::npos) return v;
  std::string q = "\"";
  for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

struct Scenario {
  int row = 0;                        // 1-based, as in the matrix
  std::vector<std::string> cells;     // as given, in the header's order
  RunOptions options;
};

struct Summary {
  std::vector<double> indices;  // KREV1Perf, KREV1IaeErr, KREV1IaeOut, ... loop 3
  double devPress = 0.0, devTemp = 0.0, devLevel = 0.0;
  std::string participation;  // each marked loop: took part in the test, or why not
  std::string status = "ok";
};

// Thrown by the parsing and checking steps with the full message for the user; RunSweep and
// CheckSweepMatrix catch it at the boundary, the first turning it into kExitBadInput and the
// second into its return value.
struct BadMatrix {
  std::string message;
};

std::vector<Scenario> ParseMatrix(std::istream& in, const std::string& path,
                                  std::vector<std::string>& header) {
  std::string line;
  if (!std::getline(in, line)) throw BadMatrix{TrHere(msg::app::sweep::empty, path)};
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark: not part of the header
  bool open = false;
  header = CsvFields(line, &open);
  if (open) throw BadMatrix{TrHere(msg::app::sweep::open_quote, path, 1)};
  for (std::string& h : header) {
    h.erase(0, h.find_first_not_of(' '));
    h.erase(h.find_last_not_of(' ') + 1);
    if (std::find(std::begin(kOptionColumns), std::end(kOptionColumns), h) == std::end(kOptionColumns))
      throw BadMatrix{TrHere(msg::app::sweep::not_an_option, path, h)};
    if (h != "at" && std::count(header.begin(), header.end(), h) > 1)
      throw BadMatrix{TrHere(msg::app::sweep::column_twice, path, h)};
  }
  std::vector<Scenario> rows;
  int lineNo = 1;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.find_first_not_of(" \r") == std::string::npos) continue;  // blank line
    Scenario sc;
    sc.row = static_cast<int>(rows.size()) + 1;
    sc.cells = CsvFields(line, &open);
    if (open) throw BadMatrix{TrHere(msg::app::sweep::open_quote, path, lineNo)};
    if (sc.cells.size() != header.size())
      throw BadMatrix{TrHere(msg::app::sweep::fields, path, lineNo, sc.cells.size(), header.size())};
    RunOptions& o = sc.options;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string& v = sc.cells[i];
      if (v.empty()) continue;
      const std::string& h = header[i];
      if (h == "op") o.op = v;
      else if (h == "ic") o.ic = v;
      else if (h == "scenario") o.scenario = v;
      else if (h == "test") o.test = v;
      else if (h == "test-start") o.testStart = v;
      else if (h == "test-loops") o.testLoops = v;
      else if (h == "until") o.until = v;
      else if (h == "every") o.every = v;
      else {
        std::istringstream actions(v);
        std::string a;
        while (std::getline(actions, a, ';'))
          if (!a.empty()) o.at.push_back(a);
      }
    }
    o.vars = "SimTime";
    rows.push_back(std::move(sc));
  }
  return rows;
}

std::vector<Scenario> ReadMatrix(const std::string& path, std::vector<std::string>& header) {
  if (auto why = CheckInput(path)) throw BadMatrix{TrHere(msg::app::sweep::cannot_read_why, path, *why)};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BadMatrix{TrHere(msg::app::sweep::cannot_read, path)};
  return ParseMatrix(in, path, header);
}

// Which rows this shard runs.
std::vector<Scenario> Shard(std::vector<Scenario> rows, const std::optional<std::string>& shard) {
  if (!shard) return rows;
  const auto slash = shard->find('/');
  int i = 0, n = 0;
  try {
    if (slash == std::string::npos) throw 0;
    std::size_t used = 0;
    i = std::stoi(shard->substr(0, slash), &used);
    if (used != slash) throw 0;
    n = std::stoi(shard->substr(slash + 1), &used);
    if (used != shard->size() - slash - 1) throw 0;
  } catch (...) {
    throw BadMatrix{TrHere(msg::app::sweep::shard_form, *shard)};
  }
  if (n < 1 || i < 1 || i > n)
    throw BadMatrix{TrHere(msg::app::sweep::shard_range, *shard)};
  std::vector<Scenario> mine;
  for (Scenario& sc : rows)
    if ((sc.row - 1) % n == i - 1) mine.push_back(std::move(sc));
  return mine;
}

Summary Run(PreparedRun& run, Trend* series = nullptr) {
  Summary sum;
  Engine& s = run.engine();  // a sweep's messages are not shown
  std::ostringstream quiet;
  std::array<int, 3> marked{};  // the loops marked for the test once the run is set up
  run.started = [&marked](const Engine& start) {
    for (int n = 1; n <= 3; ++n) marked[n - 1] = start.loop(n).InTest;
  };
  std::optional<TrendCsv> trend;
  if (series) {
    trend.emplace(run.columns, s);
    series->names.clear();
    for (const CatalogueEntry* c : run.columns) series->names.push_back(c->name);
    series->columns.assign(run.columns.size(), {});
  }
  const int status = ExecuteRun(
      run,
      [&](bool rowDue) {
        if (trend && rowDue)
          for (std::size_t i = 0; i < series->columns.size(); ++i) series->columns[i].push_back(trend->value(i));
        sum.devPress = std::max(sum.devPress, std::fabs(s.p.SupHtrOutPress - kThrottlePress));
        sum.devTemp = std::max(sum.devTemp, std::fabs(s.p.SupHtrOutTemp - kMainStmTemp));
        sum.devLevel = std::max(sum.devLevel, std::fabs(s.p.DrumLevel - kDrumLevel));
      },
      quiet);
  // a marked loop without a model is unmarked when the test starts (and keeps its mode)
  for (int n = 1; n <= 3; ++n) {
    if (!marked[n - 1]) continue;
    const std::string part = s.SimTime < s.TestStartTime ? TrHere(msg::app::sweep::ended_before_test, n)
                             : s.loop(n).InTest == 0     ? TrHere(msg::app::sweep::no_model, n)
                                                         : TrHere(msg::app::sweep::took_part, n);
    sum.participation += (sum.participation.empty() ? "" : "; ") + part;
  }
  for (const AdaptiveLoop& L : s.KREV) {
    sum.indices.push_back(L.Perf);
    sum.indices.push_back(L.IaeErr);
    sum.indices.push_back(L.IaeOut);
  }
  if (status == kExitLimit) {
    sum.status = "stopped: " + s.limitStop->name + "=" + FormatNumber(s.limitStop->value) + " at " +
                 FormatNumber(std::round(s.limitStop->time * 10.0) / 10.0);
  } else if (status != kExitDone) {
    sum.status = "error: " + quiet.str();
    while (!sum.status.empty() && sum.status.back() == '\n') sum.status.pop_back();
  } else if (!run.refused.empty()) {
    // the run went on, but not as the row asked: the first refused action, on one line
    sum.status = "refused: " + run.refused.front();
    if (run.refused.size() > 1) sum.status += TrHere(msg::app::sweep::more_refused, run.refused.size() - 1);
    for (char& c : sum.status)
      if (c == '\n') c = ' ';
  }
  return sum;
}

// A row's paths: an ic by name in the library, a scenario beside the matrix first.
void Resolve(RunOptions& o, const std::string& matrixDir, const std::string& icDir) {
  if (o.ic) o.ic = ResolveIc(*o.ic, icDir);
  o.icDir = icDir;
  if (o.scenario) {
    const std::filesystem::path beside = std::filesystem::path(matrixDir) / *o.scenario;
    std::error_code ec;
    if (std::filesystem::path(*o.scenario).is_relative() && std::filesystem::exists(beside, ec))
      o.scenario = beside.string();
  }
}

// The summary's cells after the matrix's own, as the CSV has them (unquoted).
std::vector<std::string> SummaryCells(const Summary& sum) {
  std::vector<std::string> cells;
  for (double v : sum.indices) cells.push_back(FormatNumber(v));
  for (double v : {sum.devPress, sum.devTemp, sum.devLevel}) cells.push_back(FormatNumber(v));
  cells.push_back(sum.participation);
  cells.push_back(sum.status);
  return cells;
}

// What a row's run is expected to cost, known before it runs, in ticks of the engine alone: its
// ticks (from the state it starts in to --until, or to a scenario's `fin`), more with the panels
// loaded (about a fifth more per tick), with a loop identifying or adapting (its structure search
// and estimator, about a tenth more from the tick it starts) and with a test (about a twentieth).
// Only the order of the costs matters: the sweep starts the costliest runs first. A run that a
// limit of simulation stops early cannot be foreseen.
double ExpectedCost(PreparedRun& r) {
  long end = r.untilTicks;
  for (const Action& a : r.actions)
    if (a.end) end = std::min(end, a.tick);
  const double ticks = static_cast<double>(std::max(0L, end - r.startTick));
  double perTick = r.console ? 1.2 : 1.0;
  if (r.test) perTick += 0.05;
  if (!r.console) return ticks * perTick;
  // the first tick from which a loop identifies (mode 1) or adapts (mode 2): from the start when
  // the state it starts in has one so, else when an action selects either mode
  Sim& s = *r.console;
  std::optional<long> adaptiveFrom;
  for (const AdaptiveLoop& L : s.KREV)
    if (L.Mode == 1 || L.Mode == 2) adaptiveFrom = r.startTick;
  for (const Action& a : r.actions) {
    if (adaptiveFrom || !a.value || a.panel.empty()) continue;
    const int panel = s.ui.panelHandle(a.panel);
    for (const NamedControl& c : NamedControls()) {
      if (c.kind != NamedControl::Kind::Value || s.*c.panel != panel || c.control != a.control) continue;
      if (c.name != "KREV1Mode" && c.name != "KREV2Mode" && c.name != "KREV3Mode") continue;
      const std::optional<double> mode = ParseFiniteNumber(*a.value);
      if (mode && (*mode == 1.0 || *mode == 2.0)) adaptiveFrom = a.tick;
    }
  }
  double cost = ticks * perTick;
  if (adaptiveFrom) cost += 0.1 * static_cast<double>(std::max(0L, end - std::max(*adaptiveFrom, r.startTick)));
  return cost;
}

// Calls `work(i)` for every i of `order` on `jobs` threads, each thread taking the next i as it
// becomes free, so that the order is the order in which they start; `meanwhile()` on the calling
// thread, then waits for them.
template <class Work, class Meanwhile>
void OnThreads(std::size_t jobs, const std::vector<std::size_t>& order, Work work, Meanwhile meanwhile) {
  // the shared index on a cache line of its own: nothing else that the threads write shares it
  struct alignas(kCacheLine) Next {
    std::atomic<std::size_t> i{0};
  } next;
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < jobs; ++t) {
    pool.emplace_back([&] {
      for (std::size_t k; (k = next.i.fetch_add(1)) < order.size();) work(order[k]);
    });
  }
  meanwhile();
  for (std::thread& th : pool) th.join();
}

}  // namespace

std::vector<std::string> SweepSummaryColumns() {
  std::vector<std::string> columns;
  for (int n = 1; n <= 3; ++n)
    for (const char* f : {"Perf", "IaeErr", "IaeOut"}) columns.push_back("KREV" + std::to_string(n) + f);
  for (const char* c : {"SupHtrOutPressMaxDev", "SupHtrOutTempMaxDev", "DrumLevelMaxDev", "participation", "status"})
    columns.push_back(c);
  return columns;
}

std::variant<SweepMatrix, std::string> ReadSweepMatrix(std::istream& in, const std::string& source,
                                                       const std::string& matrixDir, const std::string& icDir) {
  SweepMatrix m;
  try {
    std::vector<Scenario> rows = ParseMatrix(in, source, m.header);
    const std::string dir = icDir.empty() ? DefaultIcDir() : icDir;
    for (Scenario& sc : rows) {
      Resolve(sc.options, matrixDir, dir);
      auto prepared = PrepareRun(sc.options);
      if (auto* why = std::get_if<std::string>(&prepared))
        throw BadMatrix{TrHere(msg::app::sweep::row, source, sc.row, *why)};
      m.rows.push_back(std::move(sc.cells));
    }
  } catch (const BadMatrix& e) {
    return e.message;
  }
  return m;
}

std::variant<SweepRowResult, std::string> RunSweepRow(const std::vector<std::string>& header,
                                                      const std::vector<std::string>& cells,
                                                      const std::string& matrixDir, const std::string& icDir,
                                                      const std::vector<std::string>& vars) {
  std::ostringstream text;
  for (std::size_t i = 0; i < header.size(); ++i) text << (i ? "," : "") << CsvCell(header[i]);
  text << "\n";
  for (std::size_t i = 0; i < cells.size(); ++i) text << (i ? "," : "") << CsvCell(cells[i]);
  text << "\n";
  std::istringstream in(text.str());
  std::vector<std::string> h;
  std::vector<Scenario> rows;
  try {
    rows = ParseMatrix(in, TrHere(msg::app::sweep::a_row), h);
  } catch (const BadMatrix& e) {
    return e.message;
  }
  if (rows.size() != 1) return TrHere(msg::app::sweep::one_row);
  RunOptions& o = rows.front().options;
  Resolve(o, matrixDir, icDir.empty() ? DefaultIcDir() : icDir);
  if (!vars.empty()) {
    std::string joined;
    for (const std::string& v : vars) joined += (joined.empty() ? "" : ",") + v;
    o.vars = joined;
  }
  auto prepared = PrepareRun(o);
  if (auto* why = std::get_if<std::string>(&prepared)) return *why;
  SweepRowResult result;
  const Summary sum = Run(std::get<PreparedRun>(prepared), vars.empty() ? nullptr : &result.series);
  result.summary = SummaryCells(sum);
  return result;
}

std::optional<std::string> CheckSweepMatrix(std::istream& in, const std::string& source) {
  std::vector<std::string> header;
  try {
    ParseMatrix(in, source, header);
  } catch (const BadMatrix& e) {
    return e.message;
  }
  return std::nullopt;
}

int RunSweep(const SweepOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::string> header;
  std::vector<Scenario> rows;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = o.jobs > 0 ? static_cast<std::size_t>(o.jobs) : cores;
  std::vector<double> cost;
  try {
    rows = Shard(ReadMatrix(o.matrix, header), o.shard);
    const std::string icDir = o.icDir.empty() ? DefaultIcDir() : o.icDir;
    for (Scenario& sc : rows) Resolve(sc.options, std::filesystem::path(o.matrix).parent_path().string(), icDir);
    // every run checked (and its set-up tried) before any starts, on the threads too (loading
    // panels and saved states is not free); the first bad row in row order is the one reported
    std::vector<std::size_t> inRowOrder(rows.size());
    std::iota(inRowOrder.begin(), inRowOrder.end(), std::size_t{0});
    std::vector<std::optional<std::string>> refusal(rows.size());
    cost.assign(rows.size(), 0.0);
    OnThreads(
        std::min(threads, std::max<std::size_t>(1, rows.size())), inRowOrder,
        [&](std::size_t i) {
          auto prepared = PrepareRun(rows[i].options);
          if (auto* why = std::get_if<std::string>(&prepared)) {
            refusal[i] = std::move(*why);
          } else {
            cost[i] = ExpectedCost(std::get<PreparedRun>(prepared));
          }
        },
        [] {});
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (refusal[i])
        throw BadMatrix{TrHere(msg::app::sweep::row, o.matrix, rows[i].row, *refusal[i])};
    if (o.jobs < 0) throw BadMatrix{TrHere(msg::app::sweep::jobs)};
    if (o.out != "-") {
      if (auto why = CheckOutput(o.out)) throw BadMatrix{TrHere(msg::app::output::cannot_write, "--out", o.out, *why)};
      if (auto why = SameFileRefusal({{"--out", o.out}}, {{"--matrix", o.matrix}})) throw BadMatrix{*why};
    }
  } catch (const BadMatrix& e) {
    err << "calda sweep: " << e.message << "\n";
    return kExitBadInput;
  }

  // Independent runs on a pool of threads, the costliest first: a long run started last would keep
  // its thread going after the others have finished. Each result has cache lines of its own, and
  // is read (in row order) once all the threads have finished.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
  struct alignas(kCacheLine) Result {
    Summary summary;
  };
  std::vector<Result> results(rows.size());
  const std::size_t jobs = std::min(threads, std::max<std::size_t>(1, rows.size()));
  struct alignas(kCacheLine) Finished {
    std::atomic<std::size_t> n{0};
  } finished;
  OnThreads(
      jobs, order,
      [&](std::size_t i) {
        // set up again here, so that only the runs in progress hold a simulation
        PreparedRun run = std::get<PreparedRun>(PrepareRun(rows[i].options));
        results[i].summary = Run(run);
        finished.n.fetch_add(1);
      },
      [&] {
        if (!o.progressTerminal && !o.progressAsked) return;
        Progress progress(err, o.progressTerminal, o.progressAsked);
        while (finished.n.load() < rows.size()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          progress.rows(finished.n.load(), rows.size());
        }
      });

  std::optional<OutputFile> file;
  if (o.out != "-") {
    file.emplace(o.out);
    if (!file->error().empty()) {
      err << "calda sweep: " << TrHere(msg::app::output::cannot_write, "--out", o.out, file->error()) << "\n";
      return kExitBadInput;
    }
  }
  std::ostream& csv = file ? file->stream() : out;
  csv << "row";
  for (const std::string& h : header) csv << "," << h;
  for (const std::string& c : SweepSummaryColumns()) csv << "," << c;
  csv << "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    csv << rows[i].row;
    for (const std::string& c : rows[i].cells) csv << "," << CsvCell(c);
    for (const std::string& c : SummaryCells(results[i].summary)) csv << "," << CsvCell(c);
    csv << "\n";
  }
  if (file) {
    if (const std::string why = file->finish(); !why.empty()) {
      err << "calda sweep: " << TrHere(msg::app::sweep::not_written, o.out, why) << "\n";
      return kExitBadInput;
    }
  }
  return kExitDone;
}

}  // namespace app
