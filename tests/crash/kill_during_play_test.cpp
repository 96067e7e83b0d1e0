// The game is killed with SIGKILL at random moments while it plays; every time, the store must
// open as it was left and hold every coin balance the game had reported as written.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

// A script that wins levels from the current one on: the right answers come from the content.
std::string winningScript() {
  std::ifstream in(std::string(SIR_DATA_DIR_FOR_TESTS) + "/content/answers.json");
  const auto answers = nlohmann::json::parse(in);
  // Every run starts at level 1: the sequence position a killed run left is not the point here.
  std::string s = "services level 1\n";
  for (int round = 0; round < 2; ++round)
    for (int n = 1; n <= 39; ++n) {
      s += "waitfor 30 scene Level" + std::to_string(n) + "\nframes 1\npress LevelController.LevelPlay\n";
      for (const auto& right : answers["levels"][std::to_string(n)]) {
        const std::string b = "Canvas/GameUIC/" + std::to_string(right.get<int>());
        s += "waitfor 30 interactable " + b + " 1\nwaitfor 30 active " + b + " 1\ntap " + b + "\nframes 1\n";
      }
      s += "waitfor 30 active LvCandLvF/LevelComplete 1\npress GameUI.GetNativeMoney\npref int Money\n"
           "wait 1\npress GameUI.GameNext\n";
    }
  return s + "quit\n";
}

struct Child {
  pid_t pid;
  int out;
};

Child launch(const std::string& script, const std::string& prefs, const std::string& services) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl(SIR_GAME_BINARY, SIR_GAME_BINARY, "--headless", "--script", script.c_str(), "--prefs", prefs.c_str(),
          "--services", services.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

}  // namespace

TEST(KillDuringPlay, StoreOpensAndKeepsEveryReportedBalance) {
  const fs::path dir = fs::temp_directory_path() / ("sir-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string script = (dir / "win.txt").string();
  std::ofstream(script) << winningScript();
  const std::string prefs = (dir / "prefs.db").string();
  const std::string services = (dir / "services.json").string();
  std::ofstream(services) << R"({"loaded": "now"})";

  std::mt19937 rng(20261223);
  // Each round is killed once it has printed a chosen number of balances (0 to 2), plus a few
  // milliseconds: the kill falls at a random point of play however fast the machine runs.
  std::uniform_int_distribution<int> balances(0, 2);
  std::uniform_int_distribution<int> extraMs(0, 40);
  int reported = 0;  // the highest balance a run printed after its write returned
  constexpr int kRounds = 120;
  for (int round = 0; round < kRounds; ++round) {
    Child run = launch(script, prefs, services);
    const int wanted = balances(rng);
    std::string out;
    char buf[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto printed = [&] {
      int n = 0;
      for (std::size_t p = out.find("pref Money = "); p != std::string::npos; p = out.find("pref Money = ", p + 1)) ++n;
      return n;
    };
    while (printed() < wanted && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{run.out, POLLIN, 0};
      if (poll(&pfd, 1, 100) <= 0) continue;
      const ssize_t n = read(run.out, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(extraMs(rng)));
    kill(run.pid, SIGKILL);
    int status = 0;
    waitpid(run.pid, &status, 0);
    for (ssize_t n; (n = read(run.out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(run.out);
    for (std::size_t p = out.find("pref Money = "); p != std::string::npos; p = out.find("pref Money = ", p + 1))
      reported = std::max(reported, std::stoi(out.substr(p + 13)));

    engine::Log log;
    engine::RingLogSink ring;
    log.addSink(&ring);
    engine::PreferenceStore store(log);
    ASSERT_TRUE(store.open(prefs)) << "round " << round;
    EXPECT_FALSE(ring.contains("is damaged")) << "round " << round << ": " << ring.lines().front().text;
    EXPECT_GE(store.getInt("Money"), reported) << "round " << round;
  }
  EXPECT_GT(reported, 0) << "no run got as far as a reward; the kills came too early";
  fs::remove_all(dir);
}
