#pragma once
// Runs the built program as a separate process on a data folder, and reads the stores it leaves
// there, so restart tests see only what reached the disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sol::restart {

namespace fs = std::filesystem;

inline fs::path FreshDataDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    const fs::path dir =
        fs::temp_directory_path() /
        ("sol_restart_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Finished {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// Headless runs step frames as fast as they go, so their game time runs far ahead of the clock.
// Paced runs hold 60 frames a second (a window on SDL's dummy video driver), as a player's do:
// for tests that weigh game time (moves, the periodic save) against the clock (sessions, a
// signal sent after a while).
enum class Pacing { Headless, Paced };

// Environment variables set for the program only (e.g. a preloaded clock library).
using ProgramEnv = std::vector<std::pair<std::string, std::string>>;

// One run of the program on `dataDir`, with `args` after the usual ones.
class Program {
public:
    Program(const fs::path& dataDir, const std::vector<std::string>& args, Pacing pacing = Pacing::Headless,
            const ProgramEnv& env = {})
        : dataDir_(dataDir) {
        outFile_ = dataDir.parent_path() / (dataDir.filename().string() + ".out");
        errFile_ = dataDir.parent_path() / (dataDir.filename().string() + ".err");
        std::vector<std::string> all = {std::string(SOL_BINARY_DIR) + "/app/solitaire", "--data-dir",
                                        dataDir.string()};
        if (pacing == Pacing::Headless) all.insert(all.begin() + 1, "--headless");
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test started in the background by a shell inherits SIGINT ignored; the signal
            // tests need the program to hear it as a player's terminal would deliver it.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            if (pacing == Pacing::Paced) {
                ::setenv("SDL_VIDEODRIVER", "dummy", 1);
                ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            }
            const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove(outFile_, ec);
        fs::remove(errFile_, ec);
    }

    void Signal(int sig) { ::kill(pid_, sig); }

    // Waits for the end (killing the program after `limit`).
    Finished Wait(std::chrono::seconds limit = std::chrono::seconds(180)) {
        Finished f;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the program did not end in time";
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        finished_ = true;
        if (WIFEXITED(status)) f.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) f.signal = WTERMSIG(status);
        f.out = ReadAll(outFile_);
        f.err = ReadAll(errFile_);
        return f;
    }

    bool Running() {
        int status = 0;
        return !finished_ && ::waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    fs::path dataDir_, outFile_, errFile_;
    pid_t pid_ = -1;
    bool finished_ = false;
};

inline Finished RunToEnd(const fs::path& dataDir, const std::vector<std::string>& args,
                         Pacing pacing = Pacing::Headless, const ProgramEnv& env = {}) {
    Program p(dataDir, args, pacing, env);
    return p.Wait();
}

// The JSON object of a store file; an empty object when it is missing or not JSON.
inline nlohmann::json ReadStore(const fs::path& file) {
    auto j = nlohmann::json::parse(ReadAll(file), nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

inline fs::path UserDb(const fs::path& dataDir) { return dataDir / "Databases" / "UserDatabase.db"; }

// Item id -> count of the user database's item rows.
inline std::map<int, int> ItemCounts(const fs::path& dataDir) {
    std::map<int, int> counts;
    SQLite::Database db(UserDb(dataDir).string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT itemid, count FROM ItemDataModel");
    while (q.executeStep()) counts[q.getColumn(0).getInt()] += q.getColumn(1).getInt();
    return counts;
}

// The unlock status of a theme resource in the user database; -1 when it has no row.
inline int UnlockStatus(const fs::path& dataDir, int resId) {
    SQLite::Database db(UserDb(dataDir).string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT Status FROM UnlockModel WHERE Id = ?");
    q.bind(1, resId);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

// The free-play saved table's record text, or none. Reads beside a running program.
inline std::optional<std::string> SavedFreePlayTable(const fs::path& dataDir) {
    try {
        SQLite::Database db(UserDb(dataDir).string(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(2000);
        SQLite::Statement q(
            db,
            "SELECT TableInfo FROM CardTableModel WHERE ChapterId = 999999 AND SectionId = 999999 "
            "AND RoundIndex = 999999");
        if (q.executeStep()) return q.getColumn(0).getString();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The table the program printed ("table: {...}"), or null.
inline nlohmann::json PrintedTable(const std::string& out) {
    const auto at = out.rfind("table: ");
    if (at == std::string::npos) return nullptr;
    const auto end = out.find('\n', at);
    return nlohmann::json::parse(out.substr(at + 7, end - at - 7), nullptr, false);
}

// Error lines of a run: the console's on stderr and the run's own log file.
inline std::vector<std::string> ErrorLines(const Finished& run, const fs::path& dataDir) {
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("[error]", 0) == 0 || line.rfind("[exception]", 0) == 0) lines.push_back(line);
    fs::path newest;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir / "log", ec))
        if (e.path().extension() == ".log" && e.path().filename() > newest.filename()) newest = e.path();
    if (!newest.empty()) {
        std::istringstream log(ReadAll(newest));
        for (std::string line; std::getline(log, line);)
            if (line.find("[Error]") != std::string::npos || line.find("[Fatal]") != std::string::npos ||
                line.find("Exception]") != std::string::npos)
                lines.push_back(line);
    }
    return lines;
}

}  // namespace sol::restart
