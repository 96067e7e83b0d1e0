/*
 * Plays a driver script against an App, line by line, and turns the outcome into an exit status
 * and the reports asked for. run() reads the script through runSource, which repeat and for blocks
 * and includes enter again for their own lines; each line has its variables filled in and goes to
 * let, include or the command table. Commands move the game by running frames, and taps wait in
 * the world's input queue until the next one. Faults travel as exceptions up to run(), which
 * blames the line held in at_, closes the open step and finishes. runLive() shares the frames and
 * the finish but has no script.
 */
#include "app/Driver.h"

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/DriverAddress.h"
#include "app/DriverFlow.h"
#include "app/FrameCapture.h"
#include "app/JUnitReport.h"
#include "engine/core/Clock.h"
#include "engine/ui/Button.h"

namespace app {

namespace {

// The most frames one command may run: about two days of game time at 60 fps.
constexpr long long kMaxFrames = 10'000'000;
// Slack for adding up frame times: 1/60 is not exact in binary, so sixty steps may land a hair
// below 1.0, and without it a wait of one second could run a frame too many.
constexpr double kTimeEpsilon = 1e-9;

// Ends the run with status 0.
struct QuitSignal {};
// The window showing the run was closed: the script did not run to its end.
struct WindowClosed {};

// A failure that belongs to an earlier line than the one running (a tap found nothing when
// its frame came).
struct EarlierLineError : ScriptError {
  // run() must catch this before std::exception, or the fault would be put on the line in at_,
  // which is the one that ran the frame and not the one that queued the tap.
  EarlierLineError(std::string f, int l, std::string t, const std::string& m)
      : ScriptError(m), file(std::move(f)), line(l), text(std::move(t)) {}
  std::string file;
  int line;
  std::string text;
};

double wallMs() { return engine::Clock::elapsedRealMs(); }

// How deep files may include each other: past it a file surely includes itself.
constexpr std::size_t kMaxIncludeDepth = 16;

std::string withoutIndent(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a);
}

}  // namespace

// The subscription holds `this`, so the destructor has to undo it while the runtime still lives.
// report_ and record_ are made only when a path asks for them; null means that no such report is
// wanted, and the code below tests for it.
Driver::Driver(App& app, std::ostream& out, std::ostream& err, Options options)
    : app_(app), out_(out), err_(err), options_(std::move(options)) {
  streamSub_ = app_.runtime().stream.subscribe([this](std::string_view line) { onStreamLine(line); });
  if (!options_.junitPath.empty()) report_ = std::make_unique<JUnitReport>(options_.scriptName);
  if (!options_.reportJson.empty() || !options_.reportHtml.empty()) record_ = std::make_unique<RunRecord>(options_.scriptName);
  registerBuiltins();
}

Driver::~Driver() { app_.runtime().stream.unsubscribe(streamSub_); }

void Driver::registerBuiltins() {
  // Each query also adds a command that prints it. A command registered afterwards under the same
  // name replaces that printing one, while let and bind() still find the query in its own table.
  registerDriverQueries(*this);
  registerDriverCommands(*this);
}

// --- the tables ----------------------------------------------------------------------------

void Driver::addCommand(std::string name, std::string usage, Command run) {
  commands_[name] = {std::move(usage), std::move(run)};
}

void Driver::addQuery(QueryDef query) {
  const std::string name = query.name;
  const std::string usage = query.usage;
  queries_[name] = std::move(query);
  addCommand(name, usage, [name](Driver& d, const ScriptLine& line) {
    // Looked up by name at each call, so a query registered again under this name is the one that
    // runs, with its own limits and label. Without a label the output is the name, the arguments
    // and the value, as in "NAME ARG = VALUE".
    const QueryDef& q = d.queries_.at(name);
    d.checkArgs(line, static_cast<std::size_t>(q.minArgs), static_cast<std::size_t>(q.maxArgs));
    const std::vector<Token> args(line.tokens.begin() + 1, line.tokens.end());
    const QueryValue v = q.eval(d, args);
    std::string label = q.label ? q.label(args) : name;
    if (!q.label && !args.empty()) label.append(" ").append(joinTokens(args));
    d.print(label + " = " + v.display);
  });
}

// --- running -------------------------------------------------------------------------------

bool Driver::prepareOutputs() {
  std::string error;
  if (report_ && !JUnitReport::prepare(options_.junitPath, error)) {
    err_ << "sayitright: --junit: " << error << std::endl;
    return false;
  }
  for (const auto& [flag, path] : {std::pair{"--report-json", options_.reportJson}, std::pair{"--report-html", options_.reportHtml}}) {
    if (!path.empty() && !JUnitReport::prepare(path, error)) {
      err_ << "sayitright: " << flag << ": " << error << std::endl;
      return false;
    }
  }
  if (!options_.screenshotDir.empty()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result of making the folder is not looked at: one that is already there serves as well,
    // and the is_directory test settles both cases.
    fs::create_directories(options_.screenshotDir, ec);
    if (!fs::is_directory(options_.screenshotDir, ec)) {
      err_ << "sayitright: --screenshot-on-fail: cannot make the folder " << echo(options_.screenshotDir) << std::endl;
      return false;
    }
  }
  return true;
}

int Driver::run(std::istream& script) {
  // Where the run's results go is checked first: a CI job must not pass without its report.
  if (!prepareOutputs()) {
    // No script line has run and finish() is skipped, so the game is ended here and no report is
    // written.
    app_.end();
    return 2;
  }
  ReaderSource main(script, "");
  int status = 0;
  // The statuses are 0 for a script that ran through or quit, 1 for a failed expectation or a
  // closed window, and 2 for a line at fault. The special handlers come first because the last one
  // takes every std::exception.
  try {
    runSource(main);
  } catch (const QuitSignal&) {
    endStep(RunStep::Result::Ok, "");
    status = 0;
  } catch (const ExpectFailed& e) {
    // failed() has already printed the message and put it in the report before throwing, so only
    // the step is left to close.
    endStep(RunStep::Result::Fail, e.what());
    status = 1;
  } catch (const WindowClosed&) {
    const std::string message = "the window was closed; the script stopped at this line";
    endStep(RunStep::Result::Error, message);
    err_ << where(at_.file, at_.line) << message << std::endl;
    if (report_) report_->error(at_.line, fileLabel(at_.file) + at_.text, message);
    status = 1;
  } catch (const EarlierLineError& e) {
    // The open step is the line that ran the frame, so its message names the earlier line, while
    // the error output and the report go to the line that queued the tap.
    endStep(RunStep::Result::Error, std::string("line ") + std::to_string(e.line) + ": " + e.what());
    err_ << where(e.file, e.line) << e.what() << std::endl;
    if (report_) report_->error(e.line, fileLabel(e.file) + e.text, e.what());
    status = 2;
  } catch (const std::exception& e) {
    // ScriptError and anything a bad value made a library throw: the line is at fault.
    const std::string message = visible(e.what());
    if (record_ && !step_) {  // a line that did not read, or a block or include line
      step_ = RunStep{at_.file, at_.line, at_.text};
      // No frame has run for this line, so the step starts and ends at the same game time.
      step_->gameStart = lastFrameTime_;
      stepStartMs_ = wallMs();
    }
    endStep(RunStep::Result::Error, message);
    err_ << where(at_.file, at_.line) << message << std::endl;
    if (report_) report_->error(at_.line, fileLabel(at_.file) + at_.text, message);
    status = 2;
  }
  return finish(status);
}

int Driver::runLive(const std::function<bool()>& goOn) {
  if (!prepareOutputs()) {
    app_.end();
    return 2;
  }
  int status = 0;
  try {
    // Called for its effect: it opens the first scene, so a scene that cannot start is reported
    // before goOn() is asked for the first time.
    world();
    while (goOn()) runFrame();
  } catch (const WindowClosed&) {
    status = 0;  // the player closed the window: the session is over
  } catch (const std::exception& e) {
    err_ << "sayitright: " << visible(e.what()) << std::endl;
    status = 2;
  }
  return finish(status);
}

std::string Driver::where(const std::string& file, int line) const {
  // An empty file name means the main script. A fault in an included file reads "script
  // shared.txt:12: (included from main.txt:3) " and then the message.
  std::string out = "script " + visible(file.empty() ? options_.scriptName : file) + ":" + std::to_string(line) + ": ";
  if (file.empty()) return out;
  // The chain of includes, innermost first, so a fault deep in a shared file is found.
  std::string chain;
  for (auto it = includedFrom_.rbegin(); it != includedFrom_.rend(); ++it)
    chain += (chain.empty() ? "" : ", ") + visible(it->file.empty() ? options_.scriptName : it->file) + ":" +
             std::to_string(it->line);
  return chain.empty() ? out : out + "(included from " + chain + ") ";
}

std::string Driver::fileLabel(const std::string& file) const { return file.empty() ? "" : "[" + file + "] "; }

std::string Driver::lineLabel(const ScriptLine& line) {
  return "line " + std::to_string(line.number) + (line.file.empty() ? "" : " of " + visible(line.file));
}

void Driver::runSource(LineSource& source) {
  for (;;) {
    std::optional<ScriptLine> line;
    try {
      line = source.next();
    } catch (const ScriptError&) {
      // The source failed before giving a line, so at_ would still name the previous one. The
      // position comes from the source itself, and there is no text to show.
      at_ = {source.file(), source.lineNumber(), ""};
      throw;
    }
    if (!line) return;
    if (line->tokens.empty()) continue;
    at_ = {line->file, line->number, withoutIndent(line->text)};
    runLine(*line, source);
  }
}

void Driver::runLine(const ScriptLine& raw, LineSource& source) {
  // A block is spotted before substitution, and its body is kept as written: each line is filled
  // in when it runs, so it sees the values of the current turn.
  if (opensBlock(raw.command())) return runBlock(raw, source);
  if (raw.command() == "end") throw ScriptError("end without a repeat or for above it");
  const ScriptLine line = substitute(raw, values_);
  // Variables can leave a line with no words at all; it is skipped like a blank one. let and
  // include are handled ahead of the table, so a command registered under either name is not
  // reached from a script.
  if (line.tokens.empty()) return;
  if (line.command() == "let") return recorded(line, &Driver::let);
  // An include is not recorded as a step: there is room for one open step, and the lines inside
  // the file record their own.
  if (line.command() == "include") return include(line);
  recorded(line, &Driver::execute);
}

void Driver::runBlock(const ScriptLine& opening, LineSource& source) {
  // The opening line's values are taken once, as the block starts.
  const std::vector<Binding> turns = blockTurns(substitute(opening, values_));
  std::optional<std::vector<ScriptLine>> body;
  try {
    // The body is read once, before the first turn, so the source already stands after the block
    // when the turns run. A block without turns is read past in the same way.
    body = readBlock(source);
  } catch (const ScriptError&) {
    at_ = {source.file(), source.lineNumber(), ""};
    throw;
  }
  if (!body) throw ScriptError(opening.command() + ": the block has no end (add a line \"end\")");
  for (const Binding& turn : turns) {
    // There is one table of values for the whole run, so a loop variable replaces an earlier one
    // of that name and keeps its last value after the block.
    for (const auto& [name, value] : turn) values_[name] = value;
    BodySource lines(*body, opening.file);
    runSource(lines);
  }
}

void Driver::let(const ScriptLine& line) {
  const auto& t = line.tokens;
  if (t.size() < 4 || t[2].text != "=")
    throw ScriptError("let: expected let NAME = VALUE or let NAME = QUERY... (got " + std::to_string(line.argCount()) +
                      " words after let)");
  if (!validName(t[1].text)) throw ScriptError("let: " + echo(t[1].text) + " is no name (a letter or _, then letters, digits or _)");
  // The value starts at the fourth word. When that word names a query, it is evaluated now and its
  // printed result is stored, so later changes in the game do not alter the variable.
  const std::vector<Token> rest(t.begin() + 3, t.end());
  // A query's value as it prints ("Hi" quoted, numbers plain); anything else as written.
  values_[t[1].text] = queries_.count(rest.front().text) ? evaluate(line, rest, nullptr).display : joinTokens(rest);
}

void Driver::include(const ScriptLine& line) {
  checkArgs(line, 1, 1);
  namespace fs = std::filesystem;
  fs::path path = line.tokens[1].word();
  if (visible(path.string()) != path.string()) throw ScriptError("include: a file name holds no control characters");
  // Relative to the file that includes it, so a folder of scripts moves as one.
  const std::string& from = line.file.empty() ? (options_.scriptName == "<stdin>" ? "" : options_.scriptName) : line.file;
  if (path.is_relative() && !from.empty()) path = fs::path(from).parent_path() / path;
  // The stack holds the includes now open: sixteen may nest, and the seventeenth is refused before
  // its file is opened.
  if (includedFrom_.size() >= kMaxIncludeDepth)
    throw ScriptError("include: files include each other more than " + std::to_string(kMaxIncludeDepth) +
                      " deep (does one include itself?)");
  std::ifstream in(path, std::ios::binary);
  // On Linux a folder can open as a stream without an error, so it is tested for separately.
  if (!in || fs::is_directory(path)) throw ScriptError("include: cannot read " + echo(path.string()) + ": " + std::strerror(errno ? errno : EISDIR));
  // at_ is the include line itself here. When the included file throws, the pop below is skipped
  // on purpose of the message: where() still needs the chain when run() reports the fault.
  includedFrom_.push_back(at_);
  ReaderSource source(in, path.string());
  runSource(source);
  includedFrom_.pop_back();
}

int Driver::finish(int status) {
  // The game ends first, so the stream lines its objects emit while being destroyed are still
  // printed before the reports are written.
  app_.end();
  if (report_) {
    std::string error;
    if (!report_->write(options_.junitPath, error)) {
      // The run's result would be lost: a failure, whatever the script did.
      err_ << "sayitright: --junit: " << error << std::endl;
      return 2;
    }
  }
  if (!writeReports(status)) return 2;
  return status;
}

bool Driver::writeReports(int status) {
  if (!record_) return true;
  record_->setStatus(status);
  for (const auto& [flag, path] : {std::pair{"--report-json", options_.reportJson}, std::pair{"--report-html", options_.reportHtml}}) {
    if (path.empty()) continue;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << (flag == std::string("--report-json") ? record_->json() : record_->html());
    // Writes are buffered, so a full disk may show only at the flush; the stream's state is tested
    // after it.
    f.flush();
    if (!f) {
      err_ << "sayitright: " << flag << ": writing " << echo(path) << " failed: " << std::strerror(errno) << std::endl;
      return false;
    }
  }
  return true;
}

void Driver::recorded(const ScriptLine& line, void (Driver::*run)(const ScriptLine&)) {
  if (!record_) return (this->*run)(line);
  step_ = RunStep{line.file, line.number, withoutIndent(line.text)};
  step_->gameStart = lastFrameTime_;
  stepStartMs_ = wallMs();
  (this->*run)(line);
  // Reached only when the command returns. If it throws, step_ stays open and the handler in run()
  // closes it with the fault. passed() may have set the result already, so it is kept.
  endStep(step_ ? step_->result : RunStep::Result::Ok, "");
}

void Driver::endStep(RunStep::Result result, const std::string& message) {
  // Does nothing without an open step, so the handlers in run() can call it whether or not the
  // line was being recorded.
  if (!record_ || !step_) return;
  step_->result = result;
  step_->message = message;
  step_->gameEnd = lastFrameTime_;
  step_->wallMs = wallMs() - stepStartMs_;
  record_->add(std::move(*step_));
  step_.reset();
}

void Driver::notePicture(const std::string& path) {
  if (step_) step_->pictures.push_back(path);
}

void Driver::execute(const ScriptLine& line) {
  auto it = commands_.find(line.command());
  if (it == commands_.end()) {
    std::vector<std::string> names;
    for (const auto& [n, c] : commands_) names.push_back(n);
    std::string near;
    // Only the first 64 characters are compared, which bounds the work when a line is one very
    // long word.
    for (const auto& n : nearestNames(line.command().substr(0, 64), names, 3)) near += (near.empty() ? "" : ", ") + n;
    throw ScriptError("unknown command \"" + echo(line.command()) + "\" (nearest: " + near + ")");
  }
  it->second.second(*this, line);
}

engine::World& Driver::world() {
  // The first scene opens when a command first needs the world, and again after a restart. The
  // reference is good only until restart(), which replaces the world.
  if (!app_.started()) {
    std::string error;
    if (!app_.start(error)) throw ScriptError(error);
  }
  return app_.world();
}

void Driver::checkArgs(const ScriptLine& line, std::size_t min, std::size_t max) const {
  const std::size_t n = line.argCount();
  if (n >= min && n <= max) return;
  const auto it = commands_.find(line.command());
  const std::string usage = it == commands_.end() ? line.command() : it->second.first;
  throw ScriptError(line.command() + " takes " +
                    (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                    (max == 1 && min == 1 ? " argument" : " arguments") + ", got " + std::to_string(n) +
                    " (usage: " + usage + ")");
}

// --- frames --------------------------------------------------------------------------------

double Driver::maxSeconds() const { return static_cast<double>(kMaxFrames) / app_.options().fps; }

void Driver::runFrame() {
  engine::World& w = world();
  // Taken before the frame runs, so each stream line of the frame carries the time at which it
  // began. Lines that come between frames keep the time of the last one.
  streamTime_ = w.time();
  w.frame();
  lastFrameTime_ = streamTime_;
  ++framesRun_;
  tapsQueued_ = 0;
  // Asked before a failed tap is looked at, so closing the window wins when both happen in one
  // frame.
  if (options_.showFrame && !options_.showFrame()) throw WindowClosed{};
  if (inputError_) {
    // Moved out and cleared before the throw, so the stored fault is raised once.
    std::string e = std::move(*inputError_);
    inputError_.reset();
    throw EarlierLineError(inputErrorFile_, inputErrorLine_, inputErrorText_, e);
  }
}

void Driver::runFrames(long long count) {
  if (count < 0 || count > kMaxFrames) throw ScriptError("frames: at most " + std::to_string(kMaxFrames) + " at a time");
  for (long long i = 0; i < count; ++i) runFrame();
}

void Driver::runFor(double seconds) {
  // Written as a negated test so that a NaN is refused too; it would pass a plain seconds < 0.
  if (!(seconds >= 0) || seconds > maxSeconds()) throw ScriptError("wait: too long");
  // Time counts from the last frame run, or from 0 before any. With the last frame at 1.0, a wait
  // of 0.5 runs until a frame begins at 1.5. A wait of 0 runs one frame if none has run yet, and
  // none otherwise.
  const double target = (anyFrameRun() ? lastFrameTime_ : 0) + seconds;
  while (!anyFrameRun() || lastFrameTime_ < target - kTimeEpsilon) runFrame();
}

void Driver::restart() {
  // The counters below belong to the old world and go back to their start with it. The script's
  // variables and the history are left alone, so they carry over into the new world.
  app_.restart();
  framesRun_ = 0;
  lastFrameTime_ = 0;
  streamTime_ = 0;
  tapsQueued_ = 0;
  inputError_.reset();
}

// The exception leaves any blocks and includes at once, and run() turns it into status 0.
void Driver::quit() { throw QuitSignal{}; }

// --- taps ----------------------------------------------------------------------------------

void Driver::queueTap(const ScriptLine& line, std::string what, std::function<engine::Object*(Driver&)> target) {
  ++tapsQueued_;
  const int number = line.number;
  const std::string text = withoutIndent(line.text);
  // The target is looked up when the frame takes its input, not now, so it may be something that
  // appears only by then. The line's details are copied in because the line itself may be gone. A
  // failed lookup is stored rather than thrown through the world's frame, and runFrame() raises it
  // afterwards. The target must throw when it finds nothing, as its result is used without a null
  // test.
  world().queueInput([this, number, text, file = line.file, what = std::move(what), target = std::move(target)] {
    if (inputError_) return;  // an earlier tap of this frame failed: the run stops after it
    engine::Object* o = nullptr;
    try {
      o = target(*this);
    } catch (const std::exception& e) {
      inputError_ = e.what();
      inputErrorLine_ = number;
      inputErrorText_ = text;
      inputErrorFile_ = file;
      return;
    }
    tapObject(*o, what.empty() ? o->path() : what);
  });
}

void Driver::tapObject(engine::Object& o, const std::string& name) {
  // A tap that the object does not take is no fault: it becomes a notice, and the script goes on.
  switch (engine::tap(o)) {
    case engine::TapResult::Done: break;
    case engine::TapResult::Inactive: notice("tap ignored: " + name + " (inactive)"); break;
    case engine::TapResult::NotInteractable: notice("tap ignored: " + name + " (not interactable)"); break;
  }
}

// --- output --------------------------------------------------------------------------------

// Every line printed is one line of visible text, whatever bytes a script or the game put in it.
void Driver::print(const std::string& text) { out_ << visible(text) << std::endl; }

void Driver::notice(const std::string& text) {
  // Printed without a time stamp, unlike a stream line, but kept in the history like one.
  print(text);
  history_.add(text);
}

void Driver::onStreamLine(std::string_view line) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "@%.3f ", streamTime_);
  // Kept with its stamp too, so that `expect seen "@4.500 sound tap"` pins the time.
  history_.add(line, stamp);
  // The history keeps the line as it came, while the output gets its visible form. A time of 4.5
  // stamps it "@4.500 ".
  out_ << stamp << visible(line) << std::endl;
}

// --- expectations --------------------------------------------------------------------------

QueryValue Driver::evaluate(const ScriptLine& line, const std::vector<Token>& tokens, std::vector<Token>* want) {
  // Without a place for expected words, as from let, all the words after the query's name are its
  // arguments.
  BoundQuery q = bind(line, tokens, want != nullptr);
  if (want) *want = std::move(q.want);
  return evaluate(q);
}

BoundQuery Driver::bind(const ScriptLine& line, const std::vector<Token>& tokens, bool withWant) {
  if (tokens.empty()) throw ScriptError(line.command() + ": which query?");
  auto it = queries_.find(tokens.front().text);
  if (it == queries_.end()) {
    std::vector<std::string> names;
    for (const auto& [n, q] : queries_) names.push_back(n);
    std::string near;
    for (const auto& n : nearestNames(tokens.front().text.substr(0, 64), names, 3)) near += (near.empty() ? "" : ", ") + n;
    throw ScriptError("\"" + echo(tokens.front().text) + "\" is no query (nearest: " + near + ")");
  }
  const QueryDef& q = it->second;
  const std::size_t rest = tokens.size() - 1;
  // The expected value stands last. A query with one argument and a one-word value needs exactly
  // two words after its name: the first goes to args and the second to want.
  const std::size_t valueTokens = withWant ? static_cast<std::size_t>(q.valueTokens) : 0;
  if (rest < valueTokens + static_cast<std::size_t>(q.minArgs) || rest > valueTokens + static_cast<std::size_t>(q.maxArgs))
    throw ScriptError(line.command() + " " + q.name + ": expected " + q.usage + (withWant ? " VALUE" : "") + ", got " +
                      std::to_string(rest) + " words after " + q.name);
  BoundQuery out;
  // Points at the entry in queries_ and does not copy it.
  out.def = &q;
  out.args.assign(tokens.begin() + 1, tokens.end() - static_cast<std::ptrdiff_t>(valueTokens));
  if (withWant) out.want.assign(tokens.end() - static_cast<std::ptrdiff_t>(valueTokens), tokens.end());
  return out;
}

void Driver::passed(const ScriptLine& line) {
  // Only marks the open step; recorded() closes it with this result once the command returns.
  if (step_) step_->result = RunStep::Result::Pass;
  if (report_) report_->pass(line.number, fileLabel(line.file) + withoutIndent(line.text), 0);
}

void Driver::failed(const ScriptLine& line, const std::string& gotWant) {
  const std::string message = "expect failed (" + lineLabel(line) + "): " + gotWant;
  print(message);
  if (report_) report_->fail(line.number, fileLabel(line.file) + withoutIndent(line.text), message, 0);
  if (!options_.screenshotDir.empty()) {
    namespace fs = std::filesystem;
    const std::string stem = line.file.empty() ? "" : fs::path(line.file).stem().string() + "-";
    const std::string path = (fs::path(options_.screenshotDir) / (stem + "line-" + std::to_string(line.number) + ".png")).string();
    std::string error;
    // A picture that cannot be taken is only reported on the error output; the failed expectation
    // below still decides the exit status.
    if (!app_.frameCapture()) err_ << "sayitright: --screenshot-on-fail: this build has no frame capture" << std::endl;
    else if (!app_.frameCapture()->capture(path, error)) err_ << "sayitright: --screenshot-on-fail: " << error << std::endl;
    else notePicture(path);
  }
  throw ExpectFailed(message);
}

}  // namespace app
