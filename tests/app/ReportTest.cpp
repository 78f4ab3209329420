// The HTML report of a batch run: content, escaping, gaps, decimation, failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <unistd.h>

#include "app/report.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds report data in memory, has app::WriteReport write it to the test's scratch directory and
// searches the resulting HTML as plain text. Every test but the last goes through Written, which
// expects the empty string that means success; the last calls WriteReport itself because it wants
// the refusal message. No HTML parser is involved, so the checks depend on the exact markup
// emitted, such as points=" or </td>.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An empty directory of its own for each test, removed at the end.
class Report : public fixture::ScratchDirTest {
 protected:
  Report() : ScratchDirTest("report") {}

  // A set, because directory iteration has no defined order.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  // Writes the report and reads it back.
  std::string Written(const app::ReportData& d) {
    const fs::path path = dir_ / "informe.html";
    const std::string why = app::WriteReport(path.string(), d);
    EXPECT_EQ(why, "");
    // The directory must hold nothing else, so a test that creates other entries there cannot use
    // this helper. Repeated calls in one test reuse the same name.
    EXPECT_EQ(Entries(), std::set<std::string>{"informe.html"});  // no temporary left behind
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Starts at step, not at zero: Ramp(3, 0.1) is about 0.1, 0.2, 0.3. Multiplying instead of adding
// up keeps rounding errors from accumulating over long series.
std::vector<double> Ramp(std::size_t n, double step) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i + 1) * step;
  return v;
}

// One series against a time base of 0.1 s rows.
app::ReportData OneSeries(std::vector<double> values) {
  app::ReportData d;
  d.title = "una serie";
  d.status = "ok";
  // Must come before the push_back below, which moves values away and with it the row count.
  d.time = Ramp(values.size(), 0.1);
  d.series.push_back({"DrumLevel", "", "nivel del domo", std::move(values)});
  return d;
}

// The text after each `open` up to the next `close`, without either. If `close` is missing, the
// part runs to the end of the text.
std::vector<std::string> Between(const std::string& text, const std::string& open,
                                 const std::string& close) {
  std::vector<std::string> parts;
  for (auto at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const auto end = text.find(close, at + open.size());
    parts.push_back(text.substr(at + open.size(), end - at - open.size()));
  }
  return parts;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// UTF-8 bytes of accented letters can be where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST_F(Report, ShowsTitleAChartPerSeriesAndTheIndices) {
  app::ReportData d;
  d.title = "Prueba 1: 100 % a 77.5 %";
  d.commandLine = "calda run --test 1 --test-loops 3 --until 1500";
  d.status = "ok";
  d.time = Ramp(1500, 1.0);
  std::vector<double> press(1500), mode(1500);
  for (std::size_t i = 0; i < 1500; ++i) {
    press[i] = 2415 - 80 * std::sin(static_cast<double>(i) / 200);
    // Rows 0-19 are mode 4, 20-79 mode 1, 80-159 mode 2 and the rest 3. Mode 5 never occurs, yet
    // its label is expected below, so the axis has to name modes that the data lacks.
    mode[i] = i < 20 ? 4 : i < 80 ? 1 : i < 160 ? 2 : 3;
  }
  d.series = {
      {"SupHtrOutPress", "psia", "presión del vapor principal", press},
      {"SupHtrOutTemp", "°R", "temperatura del vapor principal", Ramp(1500, 0.01)},
      {"KREV3Mode", "", "modo del lazo adaptable 3", mode},
  };
  d.loops = {{1, "FeedPmpTurbCtrl", 1088.7304, 16.943168, 1071.7872, false},
             {2, "PresCtrl", 1130.4653, 0.56288688, 1129.9024, false},
             {3, "SupHtrTempCtrl", 522.50765, 4.9209952, 123456.78, true}};
  const std::string html = Written(d);

  EXPECT_NE(html.find("Prueba 1: 100 % a 77.5 %"), std::string::npos);
  for (const auto& s : d.series) EXPECT_NE(html.find(s.meaning), std::string::npos) << s.name;
  EXPECT_EQ(Between(html, "<svg", "</svg>").size(), 3u);
  // The mode chart's axis names the modes.
  for (const char* label : {"1 identificación", "2 adaptable", "3 fijo", "4 PID", "5 manual"}) {
    EXPECT_NE(html.find(std::string(">") + label + "<"), std::string::npos) << label;
  }
  // 4 significant digits; large values as a power of ten.
  for (const char* cell : {"1089", "16.94", "1072", "1130", "0.5629", "522.5", "4.921", "1.235×10⁵"}) {
    // The surrounding > and </td> make the whole cell match, so 1089 cannot be found inside a
    // longer number. Both 1130.4653 and 1129.9024 round to 1130.
    EXPECT_NE(html.find(std::string(">") + cell + "</td>"), std::string::npos) << cell;
  }
  // Opens offline: nothing to run, nothing fetched.
  EXPECT_EQ(Lower(html).find("<script"), std::string::npos);
  // Rejects the letters anywhere, even in a namespace attribute or in text passed in as data.
  EXPECT_EQ(Lower(html).find("http"), std::string::npos);
}

TEST_F(Report, EscapesWhatUsersWrite) {
  app::ReportData d = OneSeries({1, 2, 3});
  d.title = "Prueba <i>1</i>";
  d.commandLine = "calda run --vars <script>&\"";
  d.series[0].name = "A<b>x";
  d.series[0].unit = "<u>";
  d.loops = {{1, "<em>Lazo</em>", 1, 2, 3, true}};
  d.status = "detenida: 'x' < 0";
  const std::string html = Written(d);

  // Each raw text must be absent from the whole page and its escaped form present. The first pair
  // also fixes the order of replacement: escaping & after < would turn &lt; into &amp;lt;.
  const std::pair<const char*, const char*> texts[] = {
      {"<script>&\"", "&lt;script&gt;&amp;&quot;"},
      {"<i>1</i>", "&lt;i&gt;1&lt;/i&gt;"},
      {"A<b>x", "A&lt;b&gt;x"},
      {"<u>", "&lt;u&gt;"},
      {"<em>Lazo</em>", "&lt;em&gt;Lazo&lt;/em&gt;"},
      {"'x' < 0", "&#39;x&#39; &lt; 0"},
  };
  for (const auto& [raw, escaped] : texts) {
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
  }
}

TEST_F(Report, NonFiniteValuesLeaveGapsInTheLine) {
  struct Case {
    std::vector<double> values;
    std::size_t stretches;  // polylines, or dots for a stretch of one row
  };
  // In the first case the gaps leave 1,2 then 4,5 then 7,8, hence 3. In the second, gaps at both
  // ends must not add empty stretches, hence 1.
  const Case cases[] = {
      {{1, 2, kNaN, 4, 5, kInf, 7, 8}, 3},
      {{kNaN, 1, 2, 3, -kInf}, 1},
      {{1, 2, kNaN, 4, kNaN, 6, 7}, 3},  // the lone 4 is a dot
  };
  for (const Case& c : cases) {
    // Only the chart is searched, since ordinary words elsewhere on the page may contain "nan" or
    // "inf". If there is no chart, at(0) throws and the test fails.
    const std::string svg = Between(Written(OneSeries(c.values)), "<svg", "</svg>").at(0);
    EXPECT_EQ(Lower(svg).find("nan"), std::string::npos) << svg;
    EXPECT_EQ(Lower(svg).find("inf"), std::string::npos) << svg;
    EXPECT_EQ(Between(svg, "<polyline", ">").size() + Between(svg, "<circle", ">").size(),
              c.stretches)
        << svg;
  }
}

TEST_F(Report, LongSeriesAreThinnedButKeepAOneRowSpike) {
  std::vector<double> values(100001, 0.0);
  // Off any simple stride: keeping every 51st row, the smallest step that gets 100001 rows under
  // 2000 points, would pass from row 54315 to 54366 and lose the spike.
  values[54321] = 10.0;
  const std::string svg = Between(Written(OneSeries(values)), "<svg", "</svg>").at(0);
  const auto lines = Between(svg, "points=\"", "\"");
  ASSERT_EQ(lines.size(), 1u);
  std::istringstream points(lines[0]);
  std::size_t count = 0;
  std::set<std::string> heights;
  // Points are "x,y" pairs separated by spaces. Collecting the text after the comma leaves one
  // entry per distinct height, so a lost spike would leave only one.
  for (std::string p; points >> p; ++count) heights.insert(p.substr(p.find(',') + 1));
  EXPECT_LE(count, 2000u);
  EXPECT_EQ(heights.size(), 2u);  // the baseline and the spike
}

TEST_F(Report, AFailedWriteNamesTheFileAndLeavesNothing) {
  fs::create_directories(dir_ / "carpeta");
  const fs::path cases[] = {
      dir_ / "no-existe" / "informe.html",  // no such directory
      dir_ / "carpeta",                     // a directory stands at the name
  };
  for (const fs::path& path : cases) {
    const std::string why = app::WriteReport(path.string(), OneSeries({1, 2, 3}));
    EXPECT_NE(why.find("«" + path.string() + "»"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    // Holds for both paths: the missing parent directory must not be created, and the directory
    // standing at the name must survive, still empty.
    EXPECT_EQ(Entries(), std::set<std::string>{"carpeta"}) << path;
    EXPECT_TRUE(fs::is_empty(dir_ / "carpeta"));
  }
}

}  // namespace

namespace {

// A criterion judges only the rows of its window: an excursion before `from` does not count, one
// inside it fails the criterion at its time; each is a band on its variable's chart and a row of the
// table.
TEST_F(Report, CriteriaAreJudgedInTheirWindowAndDrawnAsBands) {
  std::vector<double> temp(100, 1459.67);
  temp[10] = 1500.0;  // before t = 5 s: outside the window of the first
  temp[80] = 1470.0;  // 10.3 off at t = 8.1 s
  app::ReportData d = OneSeries(temp);
  d.series[0].name = "SupHtrOutTemp";
  d.criteria = {{"SupHtrOutTemp:1459.67±15@5", "SupHtrOutTemp", 1459.67, 15, 5},
                {"SupHtrOutTemp:1459.67±10@5", "SupHtrOutTemp", 1459.67, 10, 5},
                {"DrumLevel:0±1", "DrumLevel", 0, 1, 0}};
  d.series[0].bands = {0, 1};
  app::JudgeCriteria(d);
  EXPECT_TRUE(d.criteria[0].pass);
  EXPECT_FALSE(d.criteria[1].pass);
  EXPECT_NEAR(d.criteria[1].maxDeviation, 10.33, 1e-9);
  EXPECT_NEAR(d.criteria[1].worstTime, 8.1, 1e-9);
  EXPECT_FALSE(d.criteria[2].judged);  // no such series
  const std::string html = Written(d);
  EXPECT_NE(html.find("<rect class=\"band pass\""), std::string::npos);
  EXPECT_NE(html.find("<rect class=\"band fail\""), std::string::npos);
  EXPECT_NE(html.find("1 de 3 se cumplen"), std::string::npos);
  EXPECT_NE(html.find(">no cumple</td>"), std::string::npos);
  EXPECT_NE(html.find(">sin valores</td>"), std::string::npos);
}

// The marks are lines on every chart, with what they mark as their title, and rows of a table; a
// set-point is a dashed line under its measurement.
TEST_F(Report, MarksAreOnEveryChartAndSetPointsUnderTheirMeasurements) {
  app::ReportData d = OneSeries(Ramp(100, 0.01));
  d.series.push_back({"KREV3Mode", "", "modo", std::vector<double>(100, 4.0)});
  d.series[0].setPointName = "SP_DrumLevelCtrl";
  d.series[0].setPoint = std::vector<double>(100, 0.5);
  d.marks = {{app::ReportMark::Kind::Test, 3.0, "inicio de la prueba"},
             {app::ReportMark::Kind::Action, 4.0, "Kp_AirCtrl = 2.5 (línea de órdenes)"},
             {app::ReportMark::Kind::Alarm, 6.0, "DrumLevelH: nivel del domo alto"},
             {app::ReportMark::Kind::Mode, 500.0, "fuera del eje: sin línea"}};
  const std::string html = Written(d);
  for (const char* kind : {"test", "action", "alarm"})
    EXPECT_EQ(Between(html, std::string("<line class=\"mark ") + kind + "\"", "</line>").size(), 2u) << kind;
  EXPECT_EQ(html.find("<line class=\"mark mode\""), std::string::npos);
  EXPECT_NE(html.find("<title>4.0 s: Kp_AirCtrl = 2.5 (línea de órdenes)</title>"), std::string::npos);
  EXPECT_EQ(Between(html, "<td class=\"num t\">", "</td>").size(), 4u);  // every mark in the table
  EXPECT_EQ(Between(html, "<polyline class=\"sp\"", "</polyline>").size(), 1u);
  EXPECT_NE(html.find("consigna SP_DrumLevelCtrl (a trazos)"), std::string::npos);
}

}  // namespace
