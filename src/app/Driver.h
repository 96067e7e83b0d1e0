#pragma once
// The headless driver: reads a script line by line, runs its commands against the App's world
// and prints the stream. Commands and queries live in tables, so the game layer can add its
// own (`ads`, `services`, `social`) with addCommand / addQuery.
//
// Sections: the tables (addCommand, addQuery) - running a script (run) - what handlers use
// (world, frames, taps, output, expectations).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/DriverAddress.h"
#include "app/DriverScript.h"
#include "app/StreamHistory.h"
#include "app/DriverValues.h"
#include "app/RunRecord.h"

namespace engine {
class World;
class Object;
}  // namespace engine

namespace app {

class App;
class Driver;
class JUnitReport;
class LineSource;

// A query: a command that prints "LABEL = VALUE" and that `expect` and `waitfor` can compare.
struct QueryDef {
  std::string name;
  std::string usage;           // "text ADDR"
  int minArgs = 0, maxArgs = 0;  // tokens between the name and the wanted value
  int valueTokens = 1;         // tokens the wanted value takes (a position takes three)
  std::function<QueryValue(Driver&, const std::vector<Token>& args)> eval;
  // What is printed before " = "; by default the name and the arguments as written.
  std::function<std::string(const std::vector<Token>& args)> label;
};

// A query as a script line names it, its arguments checked once: a waitfor runs it every frame.
struct BoundQuery {
  const QueryDef* def = nullptr;
  std::vector<Token> args;
  std::vector<Token> want;  // the wanted value's tokens (expect / waitfor)
};

// Thrown by a handler to end the run with status 1 (an expectation failed).
struct ExpectFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Driver {
 public:
  struct Options {
    std::string scriptName = "-";  // for messages and the report
    std::string junitPath;         // "" : no report
    std::string screenshotDir;     // "" : no screenshots on failure
    std::string reportJson = {}, reportHtml = {};  // "" : none
    bool updateSnapshots = false;  // expect screenshot writes its golden instead of comparing
    // After each frame (a window shows it at real time); false ends the run there with status
    // 1 (the player closed the window). Null: frames run as fast as they can (headless).
    std::function<bool()> showFrame = nullptr;
  };
  using Command = std::function<void(Driver&, const ScriptLine&)>;

  Driver(App& app, std::ostream& out, std::ostream& err, Options options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // --- the tables ------------------------------------------------------------------------
  // Adds or replaces a command. The handler checks its arguments (checkArgs) and throws
  // ScriptError for a bad line, ExpectFailed for a failed check.
  void addCommand(std::string name, std::string usage, Command run);
  void addCommand(std::string name, Command run) { addCommand(name, name + " ...", std::move(run)); }
  // Adds or replaces a query; it also becomes a command that prints its value.
  void addQuery(QueryDef query);
  bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }

  // --- running ---------------------------------------------------------------------------
  // Runs the script to its end, a quit, a failed expectation or a bad line; then ends the game
  // as a quit does. The exit status: 0, 1 or 2.
  int run(std::istream& script);
  // Runs frames with no script, until the window showing them closes or `goOn` answers false
  // (a player's recorded session: the input comes from the window). The exit status.
  int runLive(const std::function<bool()>& goOn);

  // --- for handlers ----------------------------------------------------------------------
  App& app() { return app_; }
  const Options& options() const { return options_; }
  // A picture file the running line wrote, for the reports.
  void notePicture(const std::string& path);
  // The world, its first scene opened if this is the first command that needs it.
  engine::World& world();
  // resolveAddress and findAddress in world(), remembering addresses of names (AddressCache).
  engine::Object& resolve(std::string_view address) { return addresses_.resolve(world(), address); }
  engine::Object* find(std::string_view address) { return addresses_.find(world(), address); }
  // Throws a usage error unless the line has min..max arguments.
  void checkArgs(const ScriptLine& line, std::size_t min, std::size_t max) const;

  void runFrames(long long count);
  // Runs frames until `seconds` more of game time have passed: it lands on the first frame at
  // or past the time of the last frame run (0 before any) plus seconds.
  void runFor(double seconds);
  bool anyFrameRun() const { return framesRun_ > 0; }
  double lastFrameTime() const { return lastFrameTime_; }
  double maxSeconds() const;  // the longest wait one command may ask for

  // Queues a tap for the next frame's input step, where `target` finds the object (seeing
  // what earlier taps of that frame left). Prints "tap ignored: WHAT (inactive)" etc. there
  // (WHAT "" : the path of the object found).
  void queueTap(const ScriptLine& line, std::string what, std::function<engine::Object*(Driver&)> target);
  // A line's place as failure messages name it: "line N", or "line N of FILE" in an included file.
  static std::string lineLabel(const ScriptLine& line);
  // Taps the object now (in an input step), printing "tap ignored: NAME (...)" as a queued tap does.
  void tapObject(engine::Object& object, const std::string& name);
  // Whether taps are queued for the next frame (a later tap's target may not exist yet).
  bool tapsQueued() const { return tapsQueued_ > 0; }

  // A driver output line (query values, notices), flushed.
  void print(const std::string& text);
  // A line printed like print() that `expect seen`, `unseen` and `count` also look at
  // ("tap ignored: ...").
  void notice(const std::string& text);
  // Runs a query and compares (expect / waitfor). tokens: the query name and what follows.
  QueryValue evaluate(const ScriptLine& line, const std::vector<Token>& tokens, std::vector<Token>* want);
  // The checks of evaluate without the run (ScriptError for an unknown query or a wrong count).
  BoundQuery bind(const ScriptLine& line, const std::vector<Token>& tokens, bool withWant);
  QueryValue evaluate(const BoundQuery& q) { return q.def->eval(*this, q.args); }
  // Records a passed check, or prints the failure, writes the screenshot and throws ExpectFailed.
  void passed(const ScriptLine& line);
  [[noreturn]] void failed(const ScriptLine& line, const std::string& gotWant);

  // Stream lines seen so far (without the time), with the window the last `mark` started.
  const StreamHistory& history() const { return history_; }
  void mark() { history_.mark(); }
  void restart();
  // Ends the run with status 0 (quit).
  [[noreturn]] void quit();

 private:
  AddressCache addresses_;
  struct QueryEntry;
  // Where the run is: the line running (its file "" for the script itself).
  struct Location {
    std::string file;
    int line = 0;
    std::string text;
  };
  void runSource(LineSource& source);
  void runLine(const ScriptLine& raw, LineSource& source);
  void runBlock(const ScriptLine& opening, LineSource& source);
  void let(const ScriptLine& line);
  void include(const ScriptLine& line);
  // "script FILE:LINE: " for a message about that place, with the files that included it.
  std::string where(const std::string& file, int line) const;
  std::string fileLabel(const std::string& file) const;
  void execute(const ScriptLine& line);
  // Runs one line's command, kept as a step of the run's record when a report wants one.
  void recorded(const ScriptLine& line, void (Driver::*run)(const ScriptLine&));
  void endStep(RunStep::Result result, const std::string& message);
  bool writeReports(int status);
  void runFrame();
  void onStreamLine(std::string_view line);
  void registerBuiltins();
  bool prepareOutputs();
  int finish(int status);

  App& app_;
  std::ostream& out_;
  std::ostream& err_;
  Options options_;
  std::map<std::string, std::pair<std::string, Command>> commands_;
  std::map<std::string, QueryDef> queries_;
  int streamSub_ = 0;
  StreamHistory history_;
  double streamTime_ = 0;  // the time printed on stream lines: of the frame running, else of the last
  double lastFrameTime_ = 0;
  std::int64_t framesRun_ = 0;  // since the world was made
  int tapsQueued_ = 0;
  std::optional<std::string> inputError_;  // a tap of the frame failed; reported after it
  int inputErrorLine_ = 0;
  std::string inputErrorText_;
  std::string inputErrorFile_;
  std::unique_ptr<JUnitReport> report_;
  std::unique_ptr<RunRecord> record_;  // null: no JSON or HTML report asked for
  std::optional<RunStep> step_;        // the line running, while record_ is kept
  double stepStartMs_ = 0;
  Location at_;
  std::vector<Location> includedFrom_;  // the include lines above the file running
  std::map<std::string, std::string> values_;  // let's names, as script text
};

// Adds the contract's commands and queries (Driver's constructor calls it).
void registerDriverCommands(Driver& driver);
void registerDriverQueries(Driver& driver);

}  // namespace app
