// The report of a batch run: one self-contained HTML page (inline CSS and SVG, nothing fetched)
// with the run's header, one chart per trended variable and the adaptive loops' performance
// indices, for comparing controllers on the load-ramp tests. Opens offline and prints on A4.
#pragma once

#include <string>
#include <vector>

#include "core/text.h"

namespace app {

// An acceptance criterion: the variable within center ± tolerance from `from` on.
struct ReportCriterion {
  std::string text;  // as given: "SupHtrOutTemp:1459.67±15"
  std::string name;
  double center = 0, tolerance = 0, from = 0;
  // found over the rows
  double maxDeviation = 0;  // largest |value − center| in the window
  double worstTime = 0;     // where it was
  bool judged = false;      // some finite value in the window
  bool pass = false;
};

struct ReportSeries {
  std::string name;     // catalogue name, e.g. "SupHtrOutPress"
  std::string unit;     // e.g. "psia"; may be empty
  std::string meaning;  // the catalogue's one-line meaning, in the process's language
  std::vector<double> values;  // one per row, aligned with ReportData::time
  std::string setPointName{};        // the set-point drawn with it, if any (KREV3SP)
  std::vector<double> setPoint{};    // aligned with values; empty: none
  std::vector<std::size_t> bands{};  // indices in ReportData::criteria drawn on it
};

// A moment marked on every chart: the test's start, end and switch, a mode change, an operator
// action, an alarm raised.
struct ReportMark {
  enum class Kind { Test, Mode, Action, Alarm } kind;
  double time;
  std::string text;
};

struct ReportLoop {  // one adaptive loop's performance indices at the end of the run
  int n = 0;         // 1, 2, 3
  std::string name;  // "FeedPmpTurbCtrl", "PresCtrl", "SupHtrTempCtrl"
  double perf = 0, iaeErr = 0, iaeOut = 0;  // KREVnPerf, KREVnIaeErr, KREVnIaeOut
  bool inTest = false;  // the loop was marked to take part in the test
};

struct ReportData {
  std::string title;        // e.g. "Prueba 1: 100 % a 77.5 %"
  std::string commandLine;  // how the run was made, shown verbatim (escaped)
  std::vector<double> time; // SimTime of each row, s
  std::vector<ReportSeries> series;  // in the order to plot
  std::vector<ReportLoop> loops;     // 1, 2, 3
  std::string status;       // "ok" or e.g. "detenida: DrumWtrVol = -0.39 en t = 1206.9 s"
  std::vector<std::string> departures;  // settings of the run that leave the published model
  std::string version;  // the program's (calda --version's first lines)
  std::string date;     // when the report was made, UTC, ISO 8601
  std::vector<ReportMark> marks;  // in time order
  std::vector<ReportCriterion> criteria;
};

// Judges each criterion on the series of its variable (maxDeviation, worstTime, judged, pass).
void JudgeCriteria(ReportData& data);
// A judged criterion's verdict: met, not met, or no values in its window.
TextId Verdict(const ReportCriterion& c);

// Writes the report to `path` as an OutputFile (a regular file under a temporary beside it, renamed
// at the end; a device or FIFO in place), its words in the process's language. Returns an empty
// string on success, otherwise a one-line message naming the file.
std::string WriteReport(const std::string& path, const ReportData& data);

}  // namespace app
