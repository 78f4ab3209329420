/*
 * Turns the data of a run into one HTML page, with its style sheet and SVG charts inline, and
 * writes it to a file. WriteReport calls Render, which finds the time range and lets Header,
 * Indices, Criteria, Chart and Marks append to one stream in page order. Every chart gets the same
 * time axis and thins its own series before drawing. JudgeCriteria has to run before WriteReport,
 * which takes the data as const and only prints the verdicts already stored in it. Names and texts
 * from the data pass through Escape on their way into the page.
 */
#include "app/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/output_file.h"
#include "core/text.h"

namespace app {

namespace {

// At most this many points in one polyline: longer runs are cut into buckets that keep their
// minimum and maximum, so a spike one row wide still shows.
constexpr std::size_t kMaxPoints = 2000;

// Chart geometry in SVG user units; the chart scales with the page. The plot area starts at the
// same x in every chart, so that the time axes line up down the page.
constexpr double kWidth = 960;
// The margins hold the labels: value labels end left of x = 136, and the time labels and axis
// title sit 17 and 33 units below the plot, inside the 38 at the bottom. The plot is 960 - 136 -
// 16 = 808 units wide.
constexpr double kLeft = 136, kRight = 16, kTop = 12, kBottom = 38;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kLineHeight = 240;  // a chart of a continuous variable
constexpr double kModeHeight = 190;  // a chart of an adaptive loop's mode

// The modes of an adaptive loop's selector, 1 to 5.
constexpr TextId kModeNames[] = {msg::app::report::mode_identification, msg::app::report::mode_adaptive,
                                 msg::app::report::mode_fixed, msg::app::report::mode_pid, msg::app::report::mode_manual};

using Runs = std::vector<std::vector<std::size_t>>;  // row indices of each unbroken stretch

// Works byte by byte in one pass, so the ampersand of a replacement is not escaped again. Quotes
// are replaced too because the result also goes into attributes such as aria-label. UTF-8 passes
// through unchanged, as the five characters never occur inside a multi-byte sequence.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

bool EndsWith(std::string_view text, std::string_view end) {
  // The length test must come first: the subtraction is unsigned and would wrap for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Fixed decimals, without a "-0".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // A sign followed by nothing but zeros and a point is dropped: -0.04 with one decimal prints as
  // -0.0 and becomes 0.0, while -0.4 keeps its sign.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string Superscript(int n) {
  // Each of these digits takes several bytes in UTF-8, so the table holds strings, not single
  // characters.
  static constexpr std::string_view kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string out = n < 0 ? "⁻" : "";
  for (const char c : std::to_string(std::abs(n))) out += kDigits[c - '0'];
  return out;
}

// `digits` significant digits; a power of ten written as ×10ⁿ; a dash where there is no number.
std::string Significant(double v, int digits = 4) {
  if (!std::isfinite(v)) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  std::string s = buf;
  if (s == "-0") s = "0";
  const auto e = s.find('e');
  if (e == std::string::npos) return s;
  // The part after the e is read as a number, which drops the plus sign and leading zeros: 12346
  // prints as 1.235e+04 and becomes 1.235×10⁴.
  return s.substr(0, e) + "×10" + Superscript(std::atoi(s.c_str() + e + 1));
}

// A row counts only when both its time and its value are finite, since either one would spoil a
// coordinate. The index must be valid in both columns, so callers pass a row count no larger than
// the shorter one.
bool Finite(const std::vector<double>& t, const std::vector<double>& v, std::size_t i) {
  return std::isfinite(t[i]) && std::isfinite(v[i]);
}

// The rows to draw as a line: every row when there are few, otherwise the minimum and maximum of
// each bucket, in row order. A non-finite value ends a stretch.
Runs LineRuns(const std::vector<double>& t, const std::vector<double>& v, std::size_t n) {
  Runs runs(1);
  // A long run gets 1000 buckets because each normally gives two points. With 2000 rows or fewer
  // there is one bucket per row, so lowest and highest are the same row and it is drawn once. With
  // no rows there are no buckets and the division below is not reached.
  const std::size_t buckets = n <= kMaxPoints ? n : kMaxPoints / 2;
  for (std::size_t b = 0; b < buckets; ++b) {
    std::optional<std::size_t> lo, hi;
    // Moves the bucket's extremes so far into the current stretch, earlier row first, so that the
    // line never runs backwards in row order. lo and hi are set and reset together, so testing one
    // is enough.
    auto flush = [&] {
      if (!lo) return;
      runs.back().push_back(std::min(*lo, *hi));
      if (*lo != *hi) runs.back().push_back(std::max(*lo, *hi));
      lo.reset();
      hi.reset();
    };
    // Integer bounds make the buckets meet without gap or overlap even when the rows don't divide
    // evenly: 2500 rows in 1000 buckets give rows 0 to 1, then 2 to 4, then 5 to 6.
    for (std::size_t i = b * n / buckets; i < (b + 1) * n / buckets; ++i) {
      if (!Finite(t, v, i)) {
        // The extremes found before the gap belong to the old stretch, so they are written out
        // before a new one begins. Several bad rows in a row open only one new stretch, because an
        // empty one is reused.
        flush();
        if (!runs.back().empty()) runs.emplace_back();
        continue;
      }
      // The strict comparisons keep the earliest row among equal values.
      if (!lo || v[i] < v[*lo]) lo = i;
      if (!hi || v[i] > v[*hi]) hi = i;
    }
    flush();
  }
  // Only the last stretch can be empty here, after a gap at the end or when there was no finite
  // row at all.
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// The rows where a held value changes, and the last row of each stretch: drawn as steps.
Runs StepRuns(const std::vector<double>& t, const std::vector<double>& v, std::size_t n) {
  Runs runs(1);
  std::optional<std::size_t> last;  // last finite row of the current stretch
  // Ends the current stretch. Its last finite row is added unless it is already there, so that the
  // final value is drawn for as long as it was held. After the call the last entry of runs is
  // empty, which both the loop and the pop_back at the end rely on.
  auto close = [&] {
    if (last && runs.back().back() != *last) runs.back().push_back(*last);
    if (!runs.back().empty()) runs.emplace_back();
    last.reset();
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!Finite(t, v, i)) {
      close();
      continue;
    }
    // Compares with the last kept row, not the previous one; they hold the same value until a
    // change. The values 1, 1, 1, 2, 2 keep rows 0 and 3, and close then adds row 4.
    if (runs.back().empty() || v[i] != v[runs.back().back()]) runs.back().push_back(i);
    last = i;
  }
  close();
  // Removes the empty stretch that close leaves at the end; for input without finite rows the
  // result is an empty list.
  runs.pop_back();
  return runs;
}

std::size_t Points(const Runs& runs) {
  std::size_t count = 0;
  for (const auto& run : runs) count += run.size();
  return count;
}

// A position on an axis in the units of the data, with its text. The label is not yet escaped;
// Chart does that when it writes it.
struct Tick {
  double value;
  std::string label;
};

// A round step near span/target: 1, 2 or 5 times a power of ten.
double NiceStep(double span, double target) {
  // The span must be above zero for the logarithm; Chart widens a flat value range and Render a
  // flat time range beforehand. For a span of 44 and a target of 5, raw is 8.8, magnitude 1 and
  // the step 10; for a span of 12, raw is 2.4 and the step 2.
  const double raw = span / target;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  return (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * magnitude;
}

// The multiples of `step` within [lo, hi], labelled with as many decimals as the step needs.
std::vector<Tick> Ticks(double lo, double hi, double step) {
  // A step of 0.5 has a logarithm of about -0.3, whose floor of -1 gives one decimal; a step of 20
  // gives none. The small addition keeps an exact power of ten such as 0.01 from gaining a decimal
  // through rounding.
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  const double big = std::max(std::fabs(lo), std::fabs(hi));
  std::vector<Tick> ticks;
  // Counts whole multiples and multiplies, so rounding errors don't add up along the axis. The
  // tolerance keeps a tick that lies on an end of the range but misses it by a rounding error.
  for (double k = std::ceil(lo / step - 1e-9); k <= std::floor(hi / step + 1e-9); ++k) {
    const double v = k * step;
    // Very fine steps and very large values switch to six significant digits, as fixed decimals
    // would make labels too long for the margin.
    ticks.push_back({v, decimals > 6 || big >= 1e9 ? Significant(v, 6) : Fixed(v, decimals)});
  }
  return ticks;
}

// Two ends with lo at or below hi, used for values as well as for time.
struct Range {
  double lo, hi;
};

std::optional<Range> FiniteRange(const std::vector<double>& t, const std::vector<double>& v,
                                 std::size_t n) {
  // Stays empty when no row is finite, which callers must tell apart from a range: Chart then
  // shows a notice in place of a line.
  std::optional<Range> r;
  for (std::size_t i = 0; i < n; ++i) {
    if (!Finite(t, v, i)) continue;
    if (!r) r = Range{v[i], v[i]};
    r->lo = std::min(r->lo, v[i]);
    r->hi = std::max(r->hi, v[i]);
  }
  return r;
}

// The names returned here are the selectors for marks and their legend in kStyle, so a new kind
// needs a case here, one in MarkName and a rule there.
const char* MarkClass(ReportMark::Kind k) {
  switch (k) {
    case ReportMark::Kind::Test: return "test";
    case ReportMark::Kind::Mode: return "mode";
    case ReportMark::Kind::Action: return "action";
    case ReportMark::Kind::Alarm: return "alarm";
  }
  return "";
}

std::string MarkName(ReportMark::Kind k) {
  switch (k) {
    case ReportMark::Kind::Test: return TrHere(msg::app::report::mark_test);
    case ReportMark::Kind::Mode: return TrHere(msg::app::report::mark_mode);
    case ReportMark::Kind::Action: return TrHere(msg::app::report::mark_action);
    case ReportMark::Kind::Alarm: return TrHere(msg::app::report::mark_alarm);
  }
  return "";
}

std::string ModeLabel(double mode) {
  const double k = std::round(mode);
  // Only a whole number from 1 to 5 has a name, and the table starts at index 0, hence the minus
  // one. Anything else, such as 2.5 or 7, is shown as a bare number.
  if (k == mode && k >= 1 && k <= 5) {
    return Fixed(k, 0) + " " + TrHere(kModeNames[static_cast<int>(k) - 1]);
  }
  return Significant(mode);
}

// One chart: a framed plot area, round ticks on both axes, the series as polylines.
void Chart(std::ostringstream& out, const ReportData& d, const ReportSeries& s, Range time) {
  // The columns may differ in length; rows beyond the shorter one are ignored throughout the
  // chart.
  const std::size_t n = std::min(d.time.size(), s.values.size());
  // The end of the name alone decides how the series is drawn: named levels and steps for a mode,
  // a scaled line for anything else.
  const bool mode = EndsWith(s.name, "Mode");
  const double height = mode ? kModeHeight : kLineHeight;
  const double plotHeight = height - kTop - kBottom;
  auto range = FiniteRange(d.time, s.values, n);
  // The axis has to hold the set-point and the acceptance bands as well as the measurement, or
  // they would be drawn outside the frame. Entries of bands are indices into d.criteria and must
  // be valid there.
  if (range && !mode) {
    if (const auto sp = FiniteRange(d.time, s.setPoint, std::min(n, s.setPoint.size()))) {
      range->lo = std::min(range->lo, sp->lo);
      range->hi = std::max(range->hi, sp->hi);
    }
    for (std::size_t b : s.bands) {
      const ReportCriterion& c = d.criteria[b];
      range->lo = std::min(range->lo, c.center - c.tolerance);
      range->hi = std::max(range->hi, c.center + c.tolerance);
    }
  }

  // The value axis and the figures shown beside the title.
  Range y{0, 1};
  std::vector<Tick> yTicks;
  std::string stats;
  if (mode) {
    // All five modes are on the axis even if the run used only one, so mode charts can be
    // compared; values outside 1 to 5 extend it. The half unit at each end, 0.5 to 5.5, keeps the
    // line off the frame.
    const double lo = range ? std::min(1.0, std::floor(range->lo)) : 1.0;
    const double hi = range ? std::max(5.0, std::ceil(range->hi)) : 5.0;
    y = {lo - 0.5, hi + 0.5};
    for (double k = lo; k <= hi; ++k) yTicks.push_back({k, ModeLabel(k)});
  } else if (range) {
    double lo = range->lo, hi = range->hi;
    // The test is relative to the size of the values, and the padding gives NiceStep a span above
    // zero. A constant 50 is padded by 2.5 to 47.5 and 52.5, which with a step of 1 becomes an
    // axis from 47 to 53.
    if (hi - lo <= 1e-12 * std::max(1.0, std::fabs(hi))) {  // a flat line: show it mid-height
      const double pad = hi == 0 ? 1.0 : 0.05 * std::fabs(hi);
      lo -= pad;
      hi += pad;
    }
    const double step = NiceStep(hi - lo, 5);
    // Rounds the ends outwards to whole steps, so the frame lies on ticks: 3 to 47 with a step of
    // 10 becomes 0 to 50. The tolerances stop an end already on a step from moving one further.
    y = {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step};
    yTicks = Ticks(y.lo, y.hi, step);
  }
  if (range) {
    // range is set only if one of these n rows is finite, so both first and last are found and can
    // be dereferenced below.
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < n; ++i) {
      if (!Finite(d.time, s.values, i)) continue;
      if (!first) first = i;
      last = i;
    }
    const std::string unit = s.unit.empty() ? "" : " " + Escape(s.unit);
    if (mode) {
      stats = TrHere(msg::app::report::mode_stats, Escape(ModeLabel(s.values[*first])),
                     Escape(ModeLabel(s.values[*last])));
    } else {
      stats = TrHere(msg::app::report::stats, Significant(range->lo), Significant(range->hi),
                     Significant(s.values[*last])) +
              unit;
    }
  }

  // Maps time to x across the plot: on an axis from 0 to 100, t = 25 lands at 136 + 0.25 * 808 =
  // 338. The axis must have a width above zero, which Render sees to.
  auto X = [&](double t) { return kLeft + (t - time.lo) / (time.hi - time.lo) * kPlotWidth; };
  // SVG's y grows downwards, so the top of the axis gets the smallest y. In a chart 240 high the
  // plot is 190 high: on an axis from 0 to 50 the value 10 lands at 12 + 0.8 * 190 = 164.
  auto Y = [&](double v) { return kTop + (y.hi - v) / (y.hi - y.lo) * plotHeight; };
  // A tenth of a unit is fine enough on a chart 960 wide and keeps long point lists short.
  auto num = [](double v) { return Fixed(v, 1); };

  out << "<figure class=\"chart\">\n<figcaption><span class=\"meaning\">"
      << Escape(s.meaning.empty() ? s.name : s.meaning) << "</span> <span class=\"name\">"
      << Escape(s.name) << (s.unit.empty() ? "" : " · " + Escape(s.unit))
      << (s.setPoint.empty() ? "" : " · " + TrHere(msg::app::report::set_point, Escape(s.setPointName))) << "</span>";
  if (!stats.empty()) out << " <span class=\"stats\">" << stats << "</span>";
  out << "</figcaption>\n";
  // The viewBox fixes the coordinates while the style sheet sets the width to the full column, so
  // the drawing scales without any coordinate changing.
  out << "<svg viewBox=\"0 0 " << num(kWidth) << " " << num(height) << "\" role=\"img\" aria-label=\""
      << Escape(s.meaning.empty() ? s.name : s.meaning) << "\">\n";

  // Grid and ticks.
  const double bottom = kTop + plotHeight;
  out << "<g class=\"grid\">";
  for (const Tick& t : yTicks) {
    out << "<line x1=\"" << num(kLeft) << "\" x2=\"" << num(kLeft + kPlotWidth) << "\" y1=\""
        << num(Y(t.value)) << "\" y2=\"" << num(Y(t.value)) << "\"/>";
  }
  // The time axis is not rounded out to whole steps like the value axis, so its ends need not
  // carry a tick. From 0 to 600 the step is 100, which gives seven ticks.
  const auto tTicks = Ticks(time.lo, time.hi, NiceStep(time.hi - time.lo, 8));
  for (const Tick& t : tTicks) {
    out << "<line x1=\"" << num(X(t.value)) << "\" x2=\"" << num(X(t.value)) << "\" y1=\""
        << num(kTop) << "\" y2=\"" << num(bottom) << "\"/>";
  }
  out << "</g>\n";
  // acceptance bands, behind everything else
  for (std::size_t b : s.bands) {
    const ReportCriterion& c = d.criteria[b];
    // The band starts at the criterion's time, or at the left edge if that is earlier, and runs to
    // the right edge, as a criterion has no end time. top is the smaller y, so the height is low
    // minus top.
    const double x0 = X(std::max(time.lo, c.from)), top = Y(c.center + c.tolerance), low = Y(c.center - c.tolerance);
    out << "<rect class=\"band " << (c.pass ? "pass" : "fail") << "\" x=\"" << num(x0) << "\" y=\"" << num(top)
        << "\" width=\"" << num(kLeft + kPlotWidth - x0) << "\" height=\"" << num(low - top) << "\"><title>"
        << Escape(c.text) << "</title></rect>";
  }
  // the marks: the test's times, mode changes, operator actions, alarms raised
  out << "<g class=\"marks\">";
  for (const ReportMark& m : d.marks) {
    // A mark off the axis would land outside the plot area. Its text appears as a tooltip, through
    // the title element inside the line.
    if (m.time < time.lo || m.time > time.hi) continue;
    out << "<line class=\"mark " << MarkClass(m.kind) << "\" x1=\"" << num(X(m.time)) << "\" x2=\"" << num(X(m.time))
        << "\" y1=\"" << num(kTop) << "\" y2=\"" << num(bottom) << "\"><title>" << Fixed(m.time, 1) << " s: "
        << Escape(m.text) << "</title></line>";
  }
  out << "</g>\n<g class=\"ylab\">";
  for (const Tick& t : yTicks) {
    // Moves the baseline down by 4 so that the label sits level with its grid line; the style
    // sheet right-aligns it, so it ends 8 units before the plot.
    out << "<text x=\"" << num(kLeft - 8) << "\" y=\"" << num(Y(t.value) + 4) << "\">"
        << Escape(t.label) << "</text>";
  }
  out << "</g>\n<g class=\"xlab\">";
  for (const Tick& t : tTicks) {
    out << "<text x=\"" << num(X(t.value)) << "\" y=\"" << num(bottom + 17) << "\">"
        << Escape(t.label) << "</text>";
  }
  out << "</g>\n<text class=\"axis\" x=\"" << num(kLeft + kPlotWidth) << "\" y=\""
      << num(bottom + 33) << "\">" << TrHere(msg::app::report::time_axis) << "</text>\n";
  if (!mode && !s.unit.empty()) {
    out << "<text class=\"unit\" transform=\"translate(16 " << num(kTop + plotHeight / 2)
        << ") rotate(-90)\">" << Escape(s.unit) << "</text>\n";
  }
  // Drawn after the grid and bands but without a fill, so they stay visible.
  out << "<rect class=\"frame\" x=\"" << num(kLeft) << "\" y=\"" << num(kTop) << "\" width=\""
      << num(kPlotWidth) << "\" height=\"" << num(plotHeight) << "\"/>\n";

  if (!range) {
    out << "<text class=\"empty\" x=\"" << num(kLeft + kPlotWidth / 2) << "\" y=\""
        << num(kTop + plotHeight / 2) << "\">" << TrHere(msg::app::report::no_finite_values) << "</text>\n";
  }

  // The series.
  Runs runs;
  bool steps = false;
  if (mode) {
    runs = StepRuns(d.time, s.values, n);
    // A step puts up to two corners on the page per kept row, so the limit of 2000 allows 1000
    // rows. A mode that changes more often is drawn as a thinned line by LineRuns instead.
    steps = 2 * Points(runs) <= kMaxPoints;
  }
  if (!steps) runs = LineRuns(d.time, s.values, n);
  // the set-point, dashed, under its measurement
  if (!s.setPoint.empty()) {
    // Written before the series because SVG paints in document order, so the measurement ends up
    // on top.
    for (const auto& run : LineRuns(d.time, s.setPoint, std::min(n, s.setPoint.size()))) {
      out << "<polyline class=\"sp\" points=\"";
      for (std::size_t k = 0; k < run.size(); ++k)
        out << (k ? " " : "") << num(X(d.time[run[k]])) << "," << num(Y(s.setPoint[run[k]]));
      out << "\"><title>" << Escape(s.setPointName) << "</title></polyline>\n";
    }
  }
  const std::string cls = mode ? "line mode" : "line";
  for (const auto& run : runs) {
    auto point = [&](std::size_t row, double v) { return num(X(d.time[row])) + "," + num(Y(v)); };
    // A polyline with a single point draws nothing, so a lone row between two gaps becomes a dot.
    if (run.size() == 1) {
      out << "<circle class=\"" << cls << "\" r=\"1.8\" cx=\"" << num(X(d.time[run[0]]))
          << "\" cy=\"" << num(Y(s.values[run[0]])) << "\"/>\n";
      continue;
    }
    out << "<polyline class=\"" << cls << "\" points=\"";
    for (std::size_t k = 0; k < run.size(); ++k) {
      const std::size_t row = run[k];
      if (k > 0) out << ' ';
      // Repeats the old value at the new time before the new one. A change from 1 to 2 at t = 30
      // gives the corners (0, 1), (30, 1) and (30, 2), a right angle where a plain line would
      // slope.
      if (steps && k > 0) out << point(row, s.values[run[k - 1]]) << ' ';  // hold until the change
      out << point(row, s.values[row]);
    }
    out << "\"/>\n";
  }
  out << "</svg>\n</figure>\n";
}

// The class names are shared with the markup written by the functions here, so renaming one means
// changing both. Colours for line.mode and the marks appear again in the legend rules. The print
// block at the end keeps charts and table rows from breaking across pages and enlarges the chart
// text, which shrinks with the page.
constexpr std::string_view kStyle = R"(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#f3f4f7;color:#1c2330;font:15px/1.5 system-ui,"Segoe UI","Helvetica Neue",Arial,"Liberation Sans","DejaVu Sans",sans-serif}
main{max-width:1060px;margin:0 auto;padding:28px 24px 40px}
.mono,pre,.name,th small{font-family:ui-monospace,"DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace}
header.run{background:#fff;border:1px solid #dce0e6;border-top:4px solid #1f5fa8;border-radius:8px;padding:18px 24px 20px}
.kicker{margin:0;font-size:12px;letter-spacing:.08em;text-transform:uppercase;color:#5a6372}
h1{margin:2px 0 12px;font-size:27px;line-height:1.2;font-weight:650}
.status{display:inline-block;margin:0;padding:5px 12px;border-radius:5px;font-size:14px}
.status b{font-weight:650;margin-right:.4em}
.status.ok{background:#e6f4ea;color:#17602f;border:1px solid #b7dec3}
.status.stop{background:#fdeceb;color:#8f1d1d;border:1px solid #f0bdb8}
dl.facts{display:flex;flex-wrap:wrap;gap:6px 36px;margin:16px 0 14px}
dl.facts div{min-width:0}
dt{font-size:12px;color:#5a6372}
dd{margin:0;font-weight:600;font-variant-numeric:tabular-nums}
.label{margin:0;font-size:12px;color:#5a6372}
pre.cmd{margin:4px 0 0;padding:10px 12px;background:#f2f4f7;border:1px solid #dce0e6;border-radius:6px;font-size:13px;line-height:1.5;white-space:pre-wrap;overflow-wrap:anywhere}
h2{font-size:18px;margin:30px 0 4px;font-weight:650}
.note{margin:0 0 10px;color:#5a6372;font-size:13.5px}
table.idx{border-collapse:separate;border-spacing:0;width:100%;background:#fff;border:1px solid #dce0e6;border-radius:8px;overflow:hidden}
.idx th,.idx td{padding:9px 14px;border-bottom:1px solid #e7eaef;text-align:left}
.idx tr:last-child td{border-bottom:0}
.idx th{font-size:12.5px;color:#5a6372;font-weight:600;background:#f7f8fa;vertical-align:bottom}
.idx th small{display:block;font-weight:400;font-size:11px;color:#7a8290}
.idx .num{text-align:right;font-variant-numeric:tabular-nums}
.idx td.num{font-size:15.5px}
.idx td.perf{font-weight:650}
.idx tr.out td{color:#8b929e}
.tag{display:inline-block;padding:1px 8px;border-radius:10px;font-size:12.5px;background:#e8f0fb;color:#1f4f8f}
.out .tag{background:#eef0f3;color:#6b7280}
figure.chart{margin:0 0 14px;background:#fff;border:1px solid #dce0e6;border-radius:8px;padding:12px 16px 4px;break-inside:avoid;page-break-inside:avoid}
figcaption{display:flex;flex-wrap:wrap;align-items:baseline;gap:2px 12px;margin-bottom:2px}
.meaning{font-weight:600;font-size:15px}
.name{font-size:12px;color:#6b7280}
.stats{margin-left:auto;font-size:12.5px;color:#5a6372;font-variant-numeric:tabular-nums}
svg{display:block;width:100%;height:auto}
svg text{font-size:12.5px;fill:#5a6372;font-variant-numeric:tabular-nums}
.ylab text{text-anchor:end}
.xlab text{text-anchor:middle}
text.axis{text-anchor:end;font-size:12px;fill:#7a8290}
text.unit{text-anchor:middle;font-size:12.5px;fill:#5a6372}
text.empty{text-anchor:middle;font-size:14px;fill:#8b929e}
.grid line{stroke:#eceef2;stroke-width:1}
.frame{fill:none;stroke:#c3cad4;stroke-width:1}
.line{fill:none;stroke:#1f5fa8;stroke-width:1.7;stroke-linejoin:round;stroke-linecap:round}
circle.line{fill:#1f5fa8;stroke:none}
.line.mode{stroke:#b4530a;stroke-width:2}
circle.line.mode{fill:#b4530a}
.sp{fill:none;stroke:#5a6372;stroke-width:1.2;stroke-dasharray:5 4}
.band.pass{fill:#e6f4ea;stroke:#b7dec3}
.band.fail{fill:#fdeceb;stroke:#f0bdb8}
.mark{stroke-width:1}
.mark.test{stroke:#1c2330;stroke-width:1.4}
.mark.mode{stroke:#b4530a;stroke-dasharray:2 3}
.mark.action{stroke:#7a5ea8;stroke-dasharray:1 3}
.mark.alarm{stroke:#c0392b;stroke-dasharray:4 2}
.legend{display:flex;flex-wrap:wrap;gap:4px 18px;margin:0 0 10px;font-size:12.5px;color:#5a6372}
.legend i{display:inline-block;width:18px;height:0;border-top:2px solid;vertical-align:middle;margin-right:6px}
.legend .test{border-color:#1c2330}.legend .mode{border-color:#b4530a;border-top-style:dotted}
.legend .action{border-color:#7a5ea8;border-top-style:dotted}.legend .alarm{border-color:#c0392b;border-top-style:dashed}
.legend .sp{border-color:#5a6372;border-top-style:dashed}
table.marks td.t{white-space:nowrap}
.verdict.pass{color:#17602f;font-weight:650}.verdict.fail{color:#8f1d1d;font-weight:650}
footer{margin-top:22px;font-size:12px;color:#7a8290}
@page{size:A4;margin:13mm 12mm}
@media print{
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{background:#fff;font-size:10pt}
main{max-width:none;padding:0}
header.run{border-radius:0;border-left:0;border-right:0;border-bottom:1px solid #bbb;padding:8px 0 12px}
h2{break-after:avoid;page-break-after:avoid;margin-top:18px}
figure.chart{border:0;border-top:1px solid #ccc;border-radius:0;padding:8px 0 0;margin:0 0 6px}
table.idx{border-radius:0}
svg text{font-size:15px}
table.marks{font-size:9pt}
.idx th,.idx td{padding:4px 8px}
text.axis{font-size:14px}
.idx tr{break-inside:avoid}
}
)";

// Takes the real time range, not the widened axis, so the times shown are those of the rows. It is
// empty when no time is finite, and the simulated time is then left out.
void Header(std::ostringstream& out, const ReportData& d, std::optional<Range> time) {
  out << "<header class=\"run\">\n<p class=\"kicker\">" << TrHere(msg::app::report::kicker) << "</p>\n"
      << "<h1>" << Escape(d.title.empty() ? TrHere(msg::app::report::untitled) : d.title) << "</h1>\n";
  // Only the exact text ok counts as complete; any other status is shown as it stands, and an
  // empty one as unknown.
  if (d.status == "ok") {
    out << "<p class=\"status ok\"><b>" << TrHere(msg::app::report::complete) << "</b>"
        << TrHere(msg::app::report::complete_note) << "</p>\n";
  } else {
    out << "<p class=\"status stop\"><b>" << TrHere(msg::app::report::status) << "</b>"
        << Escape(d.status.empty() ? TrHere(msg::app::report::status_unknown) : d.status) << "</p>\n";
  }
  // Leaves the dd tag open so that the caller can add an attribute first, as the version does with
  // its class. What follows each call must therefore close the tag with its own bracket.
  auto fact = [&out](TextId label) { out << "<div><dt>" << TrHere(label) << "</dt><dd"; };
  out << "<dl class=\"facts\">";
  if (time) {
    fact(msg::app::report::simulated_time);
    out << ">" << Significant(time->lo, 6) << " – " << Significant(time->hi, 6) << " s</dd></div>";
  }
  fact(msg::app::report::rows);
  out << ">" << d.time.size() << "</dd></div>";
  fact(msg::app::report::variables);
  out << ">" << d.series.size() << "</dd></div>";
  int inTest = 0;
  for (const ReportLoop& l : d.loops) inTest += l.inTest ? 1 : 0;
  fact(msg::app::report::loops_in_test);
  out << ">" << TrHere(msg::app::report::count_of, inTest, d.loops.size()) << "</dd></div>";
  if (!d.version.empty()) {
    fact(msg::app::report::program);
    out << " class=\"mono\">" << Escape(d.version) << "</dd></div>";
  }
  if (!d.date.empty()) {
    fact(msg::app::report::date);
    out << ">" << Escape(d.date) << "</dd></div>";
  }
  out << "</dl>\n";
  for (const std::string& departure : d.departures)
    out << "<p class=\"status stop\"><b>" << TrHere(msg::app::report::departure) << "</b>" << Escape(departure)
        << "</p>\n";
  out << "<p class=\"label\">" << TrHere(msg::app::report::command_line) << "</p>\n<pre class=\"cmd\">"
      << Escape(d.commandLine) << "</pre>\n</header>\n";
}

void Indices(std::ostringstream& out, const ReportData& d) {
  out << "<h2>" << TrHere(msg::app::report::indices) << "</h2>\n"
      << "<p class=\"note\">" << TrHere(msg::app::report::indices_note) << "</p>\n";
  // The heading and note come even without loops, followed by a sentence in place of the table.
  if (d.loops.empty()) {
    out << "<p class=\"note\">" << TrHere(msg::app::report::no_indices) << "</p>\n";
    return;
  }
  out << "<table class=\"idx\">\n<thead><tr><th>" << TrHere(msg::app::report::loop) << "</th><th>"
      << TrHere(msg::app::report::station) << "</th><th>" << TrHere(msg::app::report::in_test) << "</th>"
      << "<th class=\"num\">" << TrHere(msg::app::report::performance) << "<small>KREVnPerf</small></th>"
      << "<th class=\"num\">" << TrHere(msg::app::report::iae_error) << "<small>KREVnIaeErr</small></th>"
      << "<th class=\"num\">" << TrHere(msg::app::report::iae_output)
      << "<small>KREVnIaeOut</small></th></tr></thead>\n<tbody>\n";
  for (const ReportLoop& l : d.loops) {
    // A loop outside the test keeps its row; the out class only greys it. An index that is not
    // finite shows as a dash through Significant.
    out << "<tr" << (l.inTest ? "" : " class=\"out\"") << "><td>" << l.n << "</td><td class=\"mono\">"
        << Escape(l.name) << "</td><td><span class=\"tag\">"
        << TrHere(l.inTest ? msg::app::report::yes : msg::app::report::no)
        << "</span></td><td class=\"num perf\">" << Significant(l.perf) << "</td><td class=\"num\">"
        << Significant(l.iaeErr) << "</td><td class=\"num\">" << Significant(l.iaeOut)
        << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

// Without criteria the whole section is left out. The pass, judged, maxDeviation and worstTime
// fields are taken as JudgeCriteria left them; nothing is worked out again here.
void Criteria(std::ostringstream& out, const ReportData& d) {
  if (d.criteria.empty()) return;
  int passed = 0;
  for (const ReportCriterion& c : d.criteria) passed += c.pass ? 1 : 0;
  out << "<h2>" << TrHere(msg::app::report::criteria) << "</h2>\n<p class=\"note\">"
      << TrHere(msg::app::report::criteria_note, passed, d.criteria.size()) << "</p>\n"
      << "<table class=\"idx crit\">\n<thead><tr><th>" << TrHere(msg::app::report::criterion)
      << "</th><th class=\"num\">" << TrHere(msg::app::report::from) << "</th><th class=\"num\">"
      << TrHere(msg::app::report::largest_deviation) << "</th><th class=\"num\">" << TrHere(msg::app::report::at_time)
      << "</th><th>" << TrHere(msg::app::report::result) << "</th></tr></thead>\n<tbody>\n";
  for (const ReportCriterion& c : d.criteria) {
    out << "<tr><td class=\"mono\">" << Escape(c.text) << "</td><td class=\"num\">" << Significant(c.from, 6)
        << "</td><td class=\"num\">" << (c.judged ? Significant(c.maxDeviation) : "—") << "</td><td class=\"num\">"
        << (c.judged ? Fixed(c.worstTime, 1) : "—") << "</td><td class=\"verdict " << (c.pass ? "pass" : "fail")
        << "\">" << TrHere(Verdict(c)) << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

void Marks(std::ostringstream& out, const ReportData& d) {
  if (d.marks.empty()) return;
  // Limits the table only: each chart still goes through all the marks.
  constexpr std::size_t kListed = 200;
  out << "<h2>" << TrHere(msg::app::report::marks) << "</h2>\n<p class=\"note\">" << TrHere(msg::app::report::marks_note);
  if (d.marks.size() > kListed) out << TrHere(msg::app::report::marks_first, kListed, d.marks.size());
  // The full stop closes whichever text came before, the note alone or the note with the count of
  // listed marks, so neither translation should end in one.
  out << ".</p>\n<table class=\"idx marks\">\n<thead><tr><th class=\"num\">t, s</th><th>"
      << TrHere(msg::app::report::kind) << "</th><th>" << TrHere(msg::app::report::what) << "</th></tr>"
      << "</thead>\n<tbody>\n";
  for (std::size_t i = 0; i < d.marks.size() && i < kListed; ++i) {
    const ReportMark& m = d.marks[i];
    out << "<tr><td class=\"num t\">" << Fixed(m.time, 1) << "</td><td><span class=\"tag\">" << MarkName(m.kind)
        << "</span></td><td>" << Escape(m.text) << "</td></tr>\n";
  }
  out << "</tbody>\n</table>\n";
}

std::string Render(const ReportData& d) {
  std::optional<Range> time;
  // Looks for the smallest and largest time and does not take the first and last row, so a bad
  // time at either end does no harm.
  for (const double t : d.time) {
    if (!std::isfinite(t)) continue;
    if (!time) time = Range{t, t};
    time->lo = std::min(time->lo, t);
    time->hi = std::max(time->hi, t);
  }
  Range axis = time.value_or(Range{0, 1});
  // A single row, or rows at one time, would make the axis zero wide and X divide by zero.
  if (axis.hi - axis.lo <= 0) axis.hi = axis.lo + 1;
  // A small gap at the start is closed so that the axis begins at 0: with rows from 0.1 to 100 the
  // limit is 0.05 * 99.9, about 5, and 0.1 is below it. Rows from 500 to 600 keep their start.
  if (axis.lo > 0 && axis.lo <= 0.05 * (axis.hi - axis.lo)) axis.lo = 0;  // first row at 0.1 s or 1 s

  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"" << LangCode(CurrentLang()) << "\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<title>" << Escape(d.title.empty() ? TrHere(msg::app::report::untitled) : d.title)
      << " · Calda</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<main>\n";
  Header(out, d, time);
  Indices(out, d);
  Criteria(out, d);
  out << "<h2>" << TrHere(msg::app::report::trends) << "</h2>\n";
  out << "<p class=\"legend\"><span><i class=\"test\"></i>" << TrHere(msg::app::report::legend_test) << "</span>"
      << "<span><i class=\"mode\"></i>" << TrHere(msg::app::report::legend_mode) << "</span>"
      << "<span><i class=\"action\"></i>" << TrHere(msg::app::report::legend_action) << "</span><span><i class=\"alarm\"></i>"
      << TrHere(msg::app::report::legend_alarm) << "</span><span><i class=\"sp\"></i>"
      << TrHere(msg::app::report::legend_set_point) << "</span></p>\n";
  if (d.series.empty()) out << "<p class=\"note\">" << TrHere(msg::app::report::no_variables) << "</p>\n";
  // Passing one axis to all charts is what makes a given time fall at the same x in each.
  for (const ReportSeries& s : d.series) Chart(out, d, s, axis);
  Marks(out, d);
  out << "<footer>" << TrHere(msg::app::report::footer) << "</footer>\n"
      << "</main>\n</body>\n</html>\n";
  return out.str();
}

}  // namespace

// Fills in each criterion from the series of the same name: the largest distance from the centre
// among rows at or after its start time, when that was, and whether it is within the tolerance.
// The result fields are set afresh on each call, except worstTime, which has a meaning only when
// judged is true.
void JudgeCriteria(ReportData& data) {
  for (ReportCriterion& c : data.criteria) {
    c.judged = false;
    c.maxDeviation = 0;
    for (const ReportSeries& s : data.series) {
      if (s.name != c.name) continue;
      for (std::size_t i = 0; i < s.values.size() && i < data.time.size(); ++i) {
        if (data.time[i] < c.from) continue;
        const double dev = std::fabs(s.values[i] - c.center);
        // Needs its own branch because comparisons with such a value are false, so the test below
        // would pass over it. Storing it also makes the final comparison fail, and the rest of the
        // series need not be read.
        if (std::isnan(dev)) {
          c.maxDeviation = dev;  // a value that is not a number meets no band
          c.worstTime = data.time[i];
          c.judged = true;
          break;
        }
        // The first row is taken even at a deviation of 0, so that worstTime is set; after that
        // only a larger one replaces it. With a centre of 50 the values 49, 53, 51 give 1, 3, 1,
        // so 3 is kept with the second row's time.
        if (!c.judged || dev > c.maxDeviation) {
          c.maxDeviation = dev;
          c.worstTime = data.time[i];
        }
        c.judged = true;
      }
    }
    // A deviation equal to the tolerance still passes. A criterion without a single row to look
    // at, because the name is unknown or the run ended too early, does not.
    c.pass = c.judged && c.maxDeviation <= c.tolerance;
  }
}

// Separates two ways of not passing: values were there but left the band, or there was nothing to
// judge.
TextId Verdict(const ReportCriterion& c) {
  return c.pass ? msg::app::accept::met : c.judged ? msg::app::accept::not_met : msg::app::accept::no_values;
}

// Returns an empty string on success and otherwise a message for the user. An empty path is turned
// down before the page is built.
std::string WriteReport(const std::string& path, const ReportData& data) {
  if (path.empty()) return TrHere(msg::app::report::no_file_name);
  const std::string why = WriteOutput(path, Render(data));
  // WriteOutput follows the same convention, so an empty reason is passed on as success and any
  // other is wrapped in a sentence naming the file.
  return why.empty() ? why : TrHere(msg::app::report::not_written, path, why);
}

}  // namespace app
