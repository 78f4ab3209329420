/*
 * Parses the command line of `calda` and hands over to whatever it asks for: a batch run, a sweep,
 * a listing, a generated document or the web server, which also starts when no subcommand is
 * given. Control enters at CaldaMain, where the language is settled first, because the parser is
 * built from translated texts; then the options are declared, parsed and copied into the
 * structures that the runners take. The listings write to the streams they are given, so a caller
 * can capture them. Bad input ends in a message on `err` and kExitBadInput, and parse errors are
 * reworded in the current language on the way.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fnmatch.h>
#include <unistd.h>
#include <iomanip>
#include <iostream>

#include "app/batch.h"
#include "app/cli_docs.h"
#include "app/ic.h"
#include "app/output_file.h"
#include "app/scenario.h"
#include "console/control_names.h"
#include "app/sweep.h"
#include "app/version.h"
#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "app/parts.h"
#include "web/Server.h"
#include "core/text.h"
#include "ui/PanelText.h"

namespace app {

namespace {

const char* TypeName(VarType t) { return t == VarType::Int ? "int" : "double"; }

// `calda controls [PANEL]`: panels in resource-file order, each control with its id, kind, label and
// callback; then the menu items with their callbacks.
int ListControls(const ui::ResourceFile& file, const std::string& only, std::ostream& out,
                 std::ostream& err) {
  // The name is looked up before anything is written, so an unknown panel gives a message on `err`
  // and leaves `out` empty. An empty name stands for every panel.
  if (!only.empty() && !file.findName(only)) {
    err << TrHere(msg::ui::controls::no_panel, only) << "\n";
    return kExitBadInput;
  }
  // the panels' words in the command line's language; names, callbacks and SUBIR/BAJAR (a
  // scenario's words) as they are
  const Lang lang = CurrentLang();
  for (const ui::PanelDef& p : file.panels) {
    if (!only.empty() && p.name != only) continue;
    out << TrHere(msg::ui::controls::panel, p.name, p.resource, ui::PanelTitle(p, lang)) << "\n";
    for (const ui::ControlDef& c : p.controls) {
      // std::setw holds for one item, but std::left stays on the stream, so std::right is put back
      // after the kind; without it the next control's id would lose its right alignment. A control
      // with an empty label shows its text part instead.
      out << "  " << std::setw(3) << c.id << "  " << std::left << std::setw(10) << ui::KindName(c.kind)
          << std::right << "  "
          << ui::ControlText(p, c, c.label.empty() ? ui::TextPart::Text : ui::TextPart::Label, lang);
      if (!c.unit.empty()) out << " [" << ui::ControlText(p, c, ui::TextPart::Unit, lang) << "]";
      if (!c.callback.empty()) out << "  -> " << c.callback;
      // The named controls are searched in full for each control, with no early exit, because
      // several names may point at the same one and each adds its own bracket.
      for (const NamedControl& n : NamedControls()) {
        if (HandleName(n.panel) != p.name || n.control != c.id) continue;
        switch (n.kind) {
          case NamedControl::Kind::Value: out << "  [" << n.name << " = V]"; break;
          case NamedControl::Kind::Toggle: out << "  [" << n.name << " = 0|1]"; break;
          case NamedControl::Kind::Up: out << "  [SUBIR " << n.name << "]"; break;
          case NamedControl::Kind::Down: out << "  [BAJAR " << n.name << "]"; break;
        }
      }
      out << "\n";
    }
  }
  // The menu belongs to the whole file and not to one panel, so it is left out when a single panel
  // was asked for.
  if (only.empty()) {
    // The lookup may find no panel; the heading then shows "?" and the items are still listed.
    const ui::PanelDef* bar = file.findResource(file.menuBarPanel);
    out << TrHere(msg::ui::controls::menu, bar ? bar->name : "?") << "\n";
    for (const ui::MenuItemDef& m : file.menu) {
      out << "  " << std::setw(3) << m.id << "  " << ui::MenuText(m, ui::TextPart::MenuName, lang) << " > "
          << ui::MenuText(m, ui::TextPart::MenuLabel, lang) << "  -> " << m.callback << "\n";
    }
  }
  return kExitDone;
}

// Gives null for an empty path, which the users of the pointer take as the built-in file. Another
// file has its callbacks checked against the program's table before it is returned, so a mismatch
// shows up here and not in the middle of a run.
std::shared_ptr<const ui::ResourceFile> ResourceFileOption(const std::string& path) {
  if (path.empty()) return nullptr;
  auto file = ui::LoadResourceFile(path);
  ui::CheckCallbacks(*file, CallbackTable());
  return file;
}

}  // namespace

// Whether `name` is what `pattern` asks for: a glob (* ? [...]) over the whole name, or else a
// part of it; case aside either way.
bool Matches(const std::string& pattern, const std::string& name) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which the bytes of accented letters are where char is signed. It works on a copy, byte by
  // byte.
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // A glob has to cover the whole name, so "kr*" finds the names that begin with "kr", while plain
  // "kr" finds it at any position. Both sides are lowered, which keeps a range such as [A-C]
  // working, as [a-c].
  if (pattern.find_first_of("*?[") != std::string::npos)
    return fnmatch(lower(pattern).c_str(), lower(name).c_str(), 0) == 0;
  return lower(name).find(lower(pattern)) != std::string::npos;
}

// The characters of a UTF-8 text ("señal" is five), for columns.
std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. In "señal" the ñ is C3 B1: C3
  // counts, B1 & C0 gives 80 and does not, so six bytes make five characters.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// `text` followed by blanks up to `width` characters.
std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t chars = CharCount(text);
  // The comparison comes before the subtraction because the sizes are unsigned: a text of 10
  // characters in a width of 8 would otherwise ask for a huge number of blanks. Such a text is
  // returned whole, not cut.
  return text + std::string(width > chars ? width - chars : 0, ' ');
}

// `calda vars [PATTERN]`: the catalogue, or the variables whose name matches; the meanings in the
// command line's language (the units as declared).
int ListVars(const std::string& pattern, std::ostream& out, std::ostream& err) {
  // Holds pointers into the catalogue and not copies, so the entries have to stay in place while
  // the list is printed.
  std::vector<const CatalogueEntry*> shown;
  for (const CatalogueEntry& e : Catalogue())
    if (pattern.empty() || Matches(pattern, e.name)) shown.push_back(&e);
  if (shown.empty()) {
    err << TrHere(msg::cli::vars::no_match, pattern, VariableSuggestion(pattern)) << "\n";
    return kExitBadInput;
  }
  // The width comes from the variables shown, not from the whole catalogue, so a filtered list is
  // as narrow as its own names allow.
  std::size_t width = 0;
  for (const CatalogueEntry* e : shown) width = std::max(width, e->name.size());
  for (const CatalogueEntry* ep : shown) {
    const CatalogueEntry& e = *ep;
    // The name and the type are padded with std::setw, which counts bytes; the unit goes through
    // Padded, as it may hold characters of more than one byte that would shift the meanings out of
    // line.
    out << std::left << std::setw(static_cast<int>(width)) << e.name << "  " << std::setw(6) << TypeName(e.type)
        << "  " << Padded(e.unit.empty() ? "-" : e.unit, 8) << "  " << MeaningIn(e, CurrentLang()) << "\n"
        << std::right;
  }
  return kExitDone;
}

// The malfunctions an instructor can insert, by system: the name a scenario gives, what each admits,
// what it acts on, and for a drive what its greatest loss does.
void ListFaults(std::ostream& out) {
  namespace F = msg::engine::fault;
  std::size_t width = 0;
  for (const FaultDef& f : kFaults) width = std::max(width, f.id.size());
  // Starts empty, which differs from any index, so the first fault prints its heading too.
  std::optional<std::uint16_t> system;
  for (const FaultDef& f : kFaults) {
    // A heading is written whenever the system differs from that of the fault before, so the
    // faults of one system have to stand together in kFaults; apart, they would get the same
    // heading twice.
    if (f.system.index != system) {
      system = f.system.index;
      // The address tells the first entry of the table from the rest: it gets no blank line above
      // its heading.
      out << (&f == kFaults.data() ? "" : "\n") << TrHere(f.system) << "\n";
    }
    std::string modes;
    // Each kind uses a different part of the limits: an actuator both ends, a drive the upper one,
    // a transmitter neither. A kind added to the enumeration needs a case here, or its modes print
    // empty.
    switch (f.kind) {
      case FaultKind::Actuator: modes = TrHere(F::list::actuator, f.lo, f.hi); break;
      case FaultKind::Transmitter: modes = TrHere(F::list::transmitter); break;
      case FaultKind::Drive: modes = TrHere(F::list::drive, f.hi); break;
    }
    out << "  " << std::left << std::setw(static_cast<int>(width)) << f.id << std::right << "  " << TrHere(f.text)
        << ": " << modes << "\n";
    // Two blanks, the width of the id column and two more put this line under the fault's text.
    if (f.trip) out << "  " << std::string(width, ' ') << "  " << TrHere(*f.trip) << "\n";
  }
}

// The help's columns counted in characters, not bytes ("NÚMERO" is six wide).
class HelpFormatter : public CLI::Formatter {
 public:
  // Replaces the layout of CLI11's own formatter for one option: the name, then the description
  // from column_width_ on. With a width of 34, a name of 20 characters is followed by 14 blanks,
  // and one of 34 or more puts its description on the next line.
  std::string make_option(const CLI::Option* opt, bool positional) const override {
    const std::string name = "  " + make_option_name(opt, positional) + make_option_opts(opt);
    const std::string desc = make_option_desc(opt);
    std::string out = name;
    const std::size_t wide = CharCount(name);
    if (!desc.empty()) {
      out += wide >= column_width_ ? "\n" + std::string(column_width_, ' ') : std::string(column_width_ - wide, ' ');
      for (char c : desc) {
        out += c;
        // A description may have several lines; each one after the first is indented to the same
        // column.
        if (c == '\n') out += std::string(column_width_, ' ');
      }
    }
    return out + "\n";
  }
};

// The help in the process's language: its labels, the type names, the help and version flags, the
// groups. Set before the subcommands are added, which take them from here.
void LanguageHelp(CLI::App& cli) {
  // The formatter has to be in place before the labels are set, since they are stored in the
  // formatter object that get_formatter returns.
  cli.formatter(std::make_shared<HelpFormatter>());
  const auto f = cli.get_formatter();
  for (auto [key, label] : {std::pair{"Usage", msg::app::help::usage}, {"OPTIONS", msg::app::help::options_badge},
                            {"SUBCOMMAND", msg::app::help::command_badge},
                            {"SUBCOMMANDS", msg::app::help::commands_badge}, {"Positionals", msg::app::help::positionals},
                            {"REQUIRED", msg::app::help::required}, {"TEXT", msg::app::type::text},
                            {"INT", msg::app::type::integer}, {"UINT", msg::app::type::integer},
                            {"FLOAT", msg::app::type::number}, {"Needs", msg::app::help::needs},
                            {"Excludes", msg::app::help::excludes}})
    f->label(key, TrHere(label));
  f->column_width(34);
  cli.set_help_flag("-h,--help", TrHere(msg::app::help::help_flag));
  cli.set_version_flag("--version", VersionText(), TrHere(msg::app::help::version_flag));
  const std::string options = TrHere(msg::app::help::options_group);
  // The default group reaches only options added from here on. The help and version flags already
  // exist by now, so the next two lines move them into the same group by hand.
  cli.option_defaults()->group(options);
  cli.get_help_ptr()->group(options);
  cli.get_option("--version")->group(options);
}

// A parse error in the process's language.
std::string ParseErrorText(const CLI::ParseError& e) {
  // Recognises the messages by CLI11's own English wording, so a rewording in that library makes a
  // message fall through to the last line, which returns it untranslated. The tests run in order
  // and the first that fits wins.
  const std::string what = e.what();
  const auto after = [&](std::string_view prefix) { return what.substr(prefix.size()); };
  if (what.rfind("The following argument was not expected: ", 0) == 0)
    return TrHere(msg::app::parse::unexpected, after("The following argument was not expected: "));
  if (what.rfind("The following arguments were not expected: ", 0) == 0)
    return TrHere(msg::app::parse::unexpected_several, after("The following arguments were not expected: "));
  // before the option's "… is required", which this message also ends with
  if (what.rfind("A subcommand is required", 0) == 0) return TrHere(msg::app::parse::no_command);
  // " is required" is 12 characters long, so the sum equals the size only when the message ends
  // there. "--matrix is required" leaves "--matrix" as the name to report.
  if (const auto at = what.find(" is required"); at != std::string::npos && at + 12 == what.size())
    return TrHere(msg::app::parse::required, what.substr(0, at));
  if (const auto at = what.find(": 1 required "); at != std::string::npos)
    return TrHere(msg::app::parse::no_value, what.substr(0, at));
  // The offsets are the lengths of the fragments: 8 for ": Value ", 14 for " not in range " and 4
  // for " to ". From "--port: Value 70000 not in range 0 to 65535" come "--port", "70000", "0" and
  // "65535". If either later fragment is not found, the message goes on to the next test.
  if (const auto at = what.find(": Value "); at != std::string::npos) {
    const auto range = what.find(" not in range ");
    const auto to = range == std::string::npos ? range : what.find(" to ", range + 14);
    if (to != std::string::npos)
      return TrHere(msg::app::parse::out_of_range, what.substr(0, at), what.substr(at + 8, range - at - 8),
                    what.substr(range + 14, to - range - 14), what.substr(to + 4));
  }
  if (const auto at = what.find(": Failed parsing "); at != std::string::npos)
    return TrHere(msg::app::parse::not_a_number, what.substr(0, at), what.substr(at + 17));
  return what;
}

namespace {

// `--lang es|en` anywhere on the command line sets the language of this call (the help included,
// which is built before the rest is parsed) and is taken out of what CLI11 parses; the language
// before the call comes back after it. An unknown language is refused.
class LangOption {
 public:
  // Takes the caller's argc and argv by reference and leaves them describing the shortened list.
  // That list lives in this object, so argv may be used only while the object exists.
  LangOption(int& argc, char**& argv) : before_(CurrentLang()) {
    for (int i = 0; i < argc; ++i) {
      const std::string_view a = argv[i];
      // Index 0 is the program's name and is kept whatever it says.
      if (i > 0 && (a == "--lang" || a.starts_with("--lang="))) {
        std::string_view value;
        if (a == "--lang") {
          if (i + 1 >= argc) {
            error_ = TrHere(msg::cli::lang::missing);
            break;
          }
          // The argument after a bare --lang is taken as its value whatever it looks like, so
          // "--lang --op" is refused as a bad language and not read as a missing one.
          value = argv[++i];
        } else {
          value = a.substr(7);
        }
        const auto lang = value == "es" ? std::optional(Lang::es) : value == "en" ? std::optional(Lang::en) : std::nullopt;
        // Stopping here drops the arguments that follow, so the list is not fit to be parsed and
        // the caller has to look at error() first. The message comes in the language in force so
        // far: "--lang en --lang xx" is refused in English.
        if (!lang) {
          error_ = TrHere(msg::cli::lang::bad, value);
          break;
        }
        SetCurrentLang(*lang);
        continue;
      }
      kept_.push_back(argv[i]);
    }
    // The count is taken before the closing null pointer goes in, so argc leaves it out, as in
    // main. The data pointer is read after the last push_back, because growing the vector may move
    // its storage.
    argc = static_cast<int>(kept_.size());
    kept_.push_back(nullptr);
    argv = kept_.data();
  }
  // Puts the language back on each way out of CaldaMain, the refusals included, so one call does
  // not change the language of the next in the same process.
  ~LangOption() { SetCurrentLang(before_); }
  // A copy would restore the language a second time, and the caller's argv would still point into
  // the first object's storage.
  LangOption(const LangOption&) = delete;
  LangOption& operator=(const LangOption&) = delete;
  const std::string& error() const { return error_; }

 private:
  Lang before_;
  // The array is new but the strings are the caller's, so they have to outlive this object.
  std::vector<char*> kept_;
  std::string error_;
};

}  // namespace

int CaldaMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Has to come before the first TrHere below, which translates into the language set here, and
  // has to last until argv is no longer read, which includes the command line kept for the report.
  const LangOption lang(argc, argv);
  if (!lang.error().empty()) {
    err << lang.error() << "\n";
    return kExitBadInput;
  }
  CLI::App cli{TrHere(msg::app::main::description), "calda"};
  LanguageHelp(cli);
  // No subcommand at all is accepted: control then reaches the server at the end of the function.
  cli.require_subcommand(0, 1);
  std::string uirPath;
  const std::string file = TrHere(msg::app::type::file), number = TrHere(msg::app::type::number),
                    list = TrHere(msg::app::type::list);
  cli.add_option("--ui", uirPath, TrHere(msg::app::main::ui_help))->type_name(file);
  std::string langShown;  // taken out before parsing (LangOption); here for the help
  cli.add_option("--lang", langShown, TrHere(msg::cli::lang::help))->type_name("es|en");
  const std::string optionsGroup = TrHere(msg::app::help::options_group);
  auto command = [&cli, &optionsGroup](const char* name, TextId what) {
    CLI::App* sub = cli.add_subcommand(name, TrHere(what))->group(TrHere(msg::app::help::commands_group));
    sub->get_help_ptr()->group(optionsGroup);
    return sub;
  };

  RunOptions run;
  // Plain strings for CLI11 to fill. After parsing, those that were really given are copied into
  // the optional fields of `run`, so an option left out stays distinct from one given as empty
  // text.
  std::string testStart, testLoops, until, vars, every, op, test;
  CLI::App* runCmd = command("run", msg::app::run::description);
  runCmd->add_option("--op", op, TrHere(msg::app::run::op_help))->type_name(number);
  std::string ic;
  runCmd->add_option("--ic", ic, TrHere(msg::app::run::ic_help))->type_name(TrHere(msg::app::type::file_or_name));
  // take_all gathers each use of the option into the vector, so --save can be repeated.
  runCmd->add_option("--save", run.save, TrHere(msg::app::run::save_help))
      ->take_all()->type_name(TrHere(msg::app::type::time_file));
  runCmd->add_option("--test", test, TrHere(msg::app::run::test_help))->type_name("1|2");
  runCmd->add_option("--test-start", testStart, TrHere(msg::app::run::test_start_help))->type_name(number);
  runCmd->add_option("--test-loops", testLoops, TrHere(msg::app::run::test_loops_help))->type_name(list);
  runCmd->add_option("--at", run.at, TrHere(msg::app::run::at_help))
      ->take_all()->type_name(TrHere(msg::app::type::time_action));
  std::string scenario;
  runCmd->add_option("--scenario", scenario, TrHere(msg::app::run::scenario_help))->type_name(file);
  runCmd->add_option("--until", until, TrHere(msg::app::run::until_help))->type_name(number);
  runCmd->add_option("--vars", vars, TrHere(msg::app::run::vars_help))->type_name(list);
  runCmd->add_option("--every", every, TrHere(msg::app::run::every_help))->type_name(number);
  std::string header = "names";
  runCmd->add_option("--header", header, TrHere(msg::app::run::header_help))
      ->type_name("names|units");
  runCmd->add_flag("--from-zero", run.fromZero, TrHere(msg::app::run::from_zero_help));
  runCmd->add_flag("--tick-time", run.tickTime, TrHere(msg::app::run::tick_time_help));
  runCmd->add_flag("--progress", run.progressAsked, TrHere(msg::app::run::progress_help));
  runCmd->add_option("--csv", run.csv, TrHere(msg::app::run::csv_help))->type_name(file);
  std::string damping;
  runCmd->add_option("--generator-damping", damping, TrHere(msg::app::run::damping_help))->type_name(number);
  std::string mat, report;
  runCmd->add_option("--mat", mat, TrHere(msg::app::run::mat_help))->type_name(file);
  runCmd->add_option("--report", report, TrHere(msg::app::run::report_help))->type_name(file);
  runCmd->add_option("--accept", run.accept, TrHere(msg::app::run::accept_help))
      ->type_name(TrHere(msg::app::type::criterion))
      ->take_all();
  std::string log;
  runCmd->add_option("--log", log, TrHere(msg::app::run::log_help))->type_name(file);

  runCmd->add_option("--save-description", run.saveDescription, TrHere(msg::app::run::save_description_help))
      ->type_name(TrHere(msg::app::type::text));
  // One variable serves `run`, `ic` and the server, since their --ic-dir options all write to it.
  // The default is stored before parsing and stays if none of them is given; the sweep has a field
  // of its own.
  std::string icDir = DefaultIcDir();
  runCmd->add_option("--ic-dir", icDir, TrHere(msg::app::run::ic_dir_help))->type_name("DIR");

  CLI::App* icCmd = command("ic", msg::app::ic::description);
  icCmd->require_subcommand(1);
  CLI::App* icList = icCmd->add_subcommand("list", TrHere(msg::app::ic::list_description));
  std::string icFile;
  CLI::App* icShow = icCmd->add_subcommand("show", TrHere(msg::app::ic::show_description));
  icShow->add_option(TrHere(msg::app::ic::state_name), icFile, TrHere(msg::app::ic::state_help))
      ->type_name(TrHere(msg::app::type::file_or_name))
      ->required();
  // These two are not made through `command`, so their help flags are put in the options group
  // here.
  for (CLI::App* nested : {icList, icShow}) nested->get_help_ptr()->group(optionsGroup);
  // The option is declared at both levels, so the folder can be given before or after `list` or
  // `show`.
  for (CLI::App* app : {icCmd, icList, icShow})
    app->add_option("--ic-dir", icDir, TrHere(msg::app::ic::dir_help, DefaultIcDir()))->type_name("DIR");

  std::string varsPattern;
  command("vars", msg::app::vars::description)
      ->add_option(TrHere(msg::app::vars::pattern_name), varsPattern, TrHere(msg::app::vars::pattern_help));
  command("faults", msg::app::faults::description);
  std::string panel;
  CLI::App* controlsCmd = command("controls", msg::app::controls::description);
  controlsCmd->add_option("PANEL", panel, TrHere(msg::app::controls::panel_help));
  std::string shell;
  CLI::App* completionCmd = command("completion", msg::app::completion::description);
  completionCmd->add_option("SHELL", shell, TrHere(msg::app::completion::shell_help))->required()->type_name("bash");
  // CLI11 leaves an option or subcommand with an empty group out of the help, so this one works
  // without being listed.
  CLI::App* manCmd = cli.add_subcommand("manpage", "")->group("");  // the build writes calda.1 with it
  SweepOptions sweep;
  CLI::App* sweepCmd = command("sweep", msg::app::sweep::description);
  sweepCmd->add_option("--matrix", sweep.matrix, TrHere(msg::app::sweep::matrix_help))->required()->type_name(file);
  sweepCmd->add_option("--jobs", sweep.jobs, TrHere(msg::app::sweep::jobs_help))
      ->type_name(TrHere(msg::app::type::integer));
  sweepCmd->add_option("--shard", sweep.shard, TrHere(msg::app::sweep::shard_help))->type_name("i/N");
  sweepCmd->add_flag("--progress", sweep.progressAsked, TrHere(msg::app::run::progress_help));
  sweepCmd->add_option("--out", sweep.out, TrHere(msg::app::sweep::out_help))->type_name(file);
  sweepCmd->add_option("--ic-dir", sweep.icDir, TrHere(msg::app::sweep::ic_dir_help))->type_name("DIR");

  web::ServeOptions serve;
  std::string serveCsv, serveVars, serveEvery;
  CLI::App* serveCmd = command("serve", msg::app::serve::description);
  // the options belong to serve, and also work without the subcommand
  for (CLI::App* app : {&cli, serveCmd}) {
    // Both parsers write to the same variables, so the code below need not know on which side of
    // `serve` an option stood. The range takes in both ends, and its empty description keeps CLI11
    // from adding the range to the help.
    app->add_option("--port", serve.port, TrHere(msg::app::serve::port_help))
        ->check(CLI::Range(0, 65535).description(""))->type_name(TrHere(msg::app::type::integer));
    app->add_option("--listen", serve.listen, TrHere(msg::app::serve::listen_help))
        ->type_name(TrHere(msg::app::type::address));
    app->add_flag("--open", serve.open, TrHere(msg::app::serve::open_help));
    app->add_option("--ic-dir", icDir, TrHere(msg::app::serve::ic_dir_help))->type_name("DIR");
    app->add_option("--csv", serveCsv, TrHere(msg::app::serve::csv_help))->type_name(file);
    app->add_option("--vars", serveVars, TrHere(msg::app::serve::vars_help))->type_name(list);
    app->add_option("--every", serveEvery, TrHere(msg::app::run::every_help))->type_name(number);
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help and --version by throwing, with exit code 0. Those print their
    // text through cli.exit and end as success; the rest are real errors.
    if (e.get_exit_code() == 0) {
      cli.exit(e, out, err);
      return kExitDone;
    }
    err << "calda: " << TrHere(msg::app::main::see_help, ParseErrorText(e)) << "\n";
    return kExitBadInput;
  }

  // the progress line goes to the program's own stderr when it is a terminal
  const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  // Both stay false when the caller passes a stream of its own as `err`, even if the process's
  // stderr is a terminal.
  run.progressTerminal = terminal;
  sweep.progressTerminal = terminal;
  try {
    // Loaded before the subcommand is looked at, so a resource file that cannot be used stops any
    // of them, including those that do not need it.
    auto uir = ResourceFileOption(uirPath);
    // an interrupted run or sweep leaves no temporary behind
    if (*runCmd || *sweepCmd) RemoveTemporariesOnSignals();
    if (*runCmd) {
      // Asks the parser whether the option appeared instead of testing for empty text, so `--op
      // ""` is passed on as a value to be checked and not taken as absent.
      auto given = [](CLI::App* app, const char* name, const std::string& v) {
        return app->count(name) ? std::optional<std::string>(v) : std::nullopt;
      };
      run.op = given(runCmd, "--op", op);
      run.ic = given(runCmd, "--ic", ic);
      if (run.ic) run.ic = ResolveIc(*run.ic, icDir);
      run.test = given(runCmd, "--test", test);
      run.testStart = given(runCmd, "--test-start", testStart);
      run.testLoops = given(runCmd, "--test-loops", testLoops);
      run.until = given(runCmd, "--until", until);
      run.vars = given(runCmd, "--vars", vars);
      run.every = given(runCmd, "--every", every);
      run.generatorDamping = given(runCmd, "--generator-damping", damping);
      run.scenario = given(runCmd, "--scenario", scenario);
      // A scenario can name a saved state too, so the folder goes along even when --ic was not
      // given.
      run.icDir = icDir;
      run.mat = given(runCmd, "--mat", mat);
      run.report = given(runCmd, "--report", report);
      run.log = given(runCmd, "--log", log);
      // Checked by hand, before RunBatch, so a wrong word is refused with nothing run or written.
      if (header != "names" && header != "units") {
        err << "calda run: " << TrHere(msg::app::run::header_bad, header) << "\n";
        return kExitBadInput;
      }
      run.unitsHeader = header == "units";
      // Joined with single blanks and without quoting, from the argv that LangOption shortened, so
      // --lang is not in it.
      for (int i = 0; i < argc; ++i) run.commandLine += (i ? " " : "") + std::string(argv[i]);
      run.uir = uir;
      if (!uirPath.empty()) run.uirPath = uirPath;
      return RunBatch(run, out, err);
    }
    if (*sweepCmd) return RunSweep(sweep, out, err);
    if (*icList) return ListInitialConditions(icDir, out, err);
    if (*icShow) return ShowInitialCondition(icFile, icDir, out, err);
    if (cli.got_subcommand("vars")) return ListVars(varsPattern, out, err);
    if (*completionCmd) {
      if (shell != "bash") {
        err << "calda completion: " << TrHere(msg::app::completion::bash_only, shell) << "\n";
        return kExitBadInput;
      }
      // The script and the manual page are produced from the parser itself, so the options and
      // subcommands have to be declared before this point.
      out << BashCompletion(cli);
      return kExitDone;
    }
    if (*manCmd) {
      out << ManPage(cli);
      return kExitDone;
    }
    if (cli.got_subcommand("faults")) {
      ListFaults(out);
      return kExitDone;
    }
    if (*controlsCmd) {
      return ListControls(uir ? *uir : *ui::EmbeddedResourceFile(), panel, out, err);
    }
    // Reached with `serve` and with no subcommand. The result is either the function that serves
    // or a text saying why there is none.
    auto server = Server();
    if (const auto* why = std::get_if<std::string>(&server)) {
      err << "calda: " << *why << "\n";
      return kExitBadInput;
    }
    const ServeFunction serveWith = std::get<ServeFunction>(server);
    auto sim = uir ? std::make_unique<Sim>(uir) : std::make_unique<Sim>();
    serve.icDir = icDir;
    if (serveCsv.empty()) {
      // Columns or a period without a file to write them to are refused, so that the operator does
      // not expect a trend that nobody records.
      if (!serveVars.empty() || !serveEvery.empty()) {
        err << "calda: " << TrHere(msg::app::serve::trend_needs_csv) << "\n";
        return kExitBadInput;
      }
      return serveWith(*sim, serve, out, err);
    }
    // the session's trend: the columns and the period checked as calda run checks them
    RunOptions trend;
    // This preparation is never stepped: the served simulation is `sim`, and only the columns and
    // the row period are taken from here, so an end time of zero will do.
    trend.until = "0";
    if (!serveVars.empty()) trend.vars = serveVars;
    if (!serveEvery.empty()) trend.every = serveEvery;
    auto prepared = PrepareRun(trend);
    if (auto* why = std::get_if<std::string>(&prepared)) {
      err << "calda: " << *why << "\n";
      return kExitBadInput;
    }
    // "-" is not a path to test, so it skips this check and is refused by the next one; for a run
    // it would mean standard output.
    if (serveCsv != "-") {
      if (auto why = CheckOutput(serveCsv)) {
        err << "calda: " << TrHere(msg::app::output::cannot_write, "--csv", serveCsv, *why) << "\n";
        return kExitBadInput;
      }
    }
    if (serveCsv == "-") {
      err << "calda: " << TrHere(msg::app::serve::csv_is_stdout) << "\n";
      return kExitBadInput;
    }
    OutputFile trendFile(serveCsv);
    // The constructor has no return value, so a failure to open is read from error() before the
    // stream is used.
    if (!trendFile.error().empty()) {
      err << "calda: " << TrHere(msg::app::output::cannot_write, "--csv", serveCsv, trendFile.error()) << "\n";
      return kExitBadInput;
    }
    // The server gets a bare pointer to the stream, so trendFile has to stay alive until serveWith
    // returns.
    serve.trend = &trendFile.stream();
    serve.trendColumns = std::get<PreparedRun>(prepared).columns;
    serve.trendEvery = std::get<PreparedRun>(prepared).every;
    // a server that never started leaves no file; one that served leaves its whole trend
    const int status = serveWith(*sim, serve, out, err);
    // Leaving before finish() is what keeps a failed start from putting a file in place.
    if (status != 0) return status;
    // A text from finish() means that the trend could not be completed, and it turns a session
    // that served well into a failing status.
    if (const std::string why = trendFile.finish(); !why.empty()) {
      err << "calda: " << TrHere(msg::app::output::could_not_write, "--csv", serveCsv, why) << "\n";
      return kExitBadInput;
    }
    return status;
  } catch (const ui::ResourceError& e) {
    // Only resource-file errors are turned into a message here; another exception passes on to the
    // caller, with the language restored on the way.
    err << "calda: " << e.what() << "\n";
    return kExitBadInput;
  }
}

}  // namespace app
