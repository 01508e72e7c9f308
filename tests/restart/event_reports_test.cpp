// What a new player's session leaves of the game's reports once it is played and quit: the
// analytics lines in the data folder and the event kit's records in its ring, and, in a later run
// with our collector, those records arriving decrypted.
#include <nlohmann/json.hpp>

#include "program.h"
#include "tools/content_server/collect_routes.h"

namespace sol::restart {
namespace {

std::vector<nlohmann::json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadAll(file));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The records a ring file holds: each slot run holds one {"logtime", "content"} text.
std::vector<nlohmann::json> RingRecords(const fs::path& file) {
    std::vector<nlohmann::json> out;
    const std::string bytes = ReadAll(file);
    size_t at = 0;
    while ((at = bytes.find("{\"logtime\"", at)) != std::string::npos) {
        const size_t end = bytes.find('\0', at);
        const std::string text = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        out.push_back(nlohmann::json::parse(nlohmann::json::parse(text)["content"].get<std::string>()));
        at += text.size();
    }
    return out;
}

std::vector<std::string> Names(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l[key]);
    return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(EventReportsTest, ANewPlayersPlayedSessionLeavesItsReportsAndTheCollectorGetsThemDecrypted) {
    const fs::path dir = FreshDataDir("events");
    const Finished f = RunToEnd(dir, {"--win-stage-rounds", "1"});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    EXPECT_TRUE(ErrorLines(f, dir).empty()) << f.err;

    const auto lines = JsonLines(dir / "analytics.jsonl");
    const auto events = Names(lines, "event");
    for (const char* name :
         {"launch_step2_sl", "launch_step4_init", "launch_step6_finish", "Game_Started", "First_Started"})
        EXPECT_TRUE(Has(events, name)) << name;
    for (const auto& l : lines) EXPECT_FALSE(l.contains("params") && !l["params"].is_object()) << l.dump();

    const auto records = RingRecords(dir / "SLFileLog" / "PmKit.data");
    const auto actions = Names(records, "action");
    for (const char* name :
         {"launch_step2_sl", "launch_step6_finish", "session_started", "game_ended", "session_end"})
        EXPECT_TRUE(Has(actions, name)) << name;
    for (const auto& r : records) {
        if (r["action"] == "game_ended") EXPECT_EQ(r.size(), 12u + 35u + 2u) << r.dump();
        if (r["action"] != "session_end") continue;
        EXPECT_GE(r["total_rounds_during_session"].get<int>(), 1);
        EXPECT_GE(r["win_rounds"].get<int>(), 1);
        EXPECT_EQ(r["end_type"], "back");
    }

    // A later run with the collector sends what the ring holds, in batches of 20.
    const fs::path root = FreshDataDir("events_collector");
    content_server::ContentServer server(root);
    auto routes = content_server::MakeCollectRoutes(content_server::DevCollectorKeys(), root / "collected");
    content_server::CollectRoutes* collector = routes.get();
    server.Add(std::move(routes));
    ASSERT_TRUE(server.Start());
    const Finished again = RunToEnd(dir, {"--win-stage-rounds", "1", "--server", server.BaseUrl()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto stored = collector->Stored("es");
    ASSERT_GE(stored.size(), 20u);
    EXPECT_EQ(collector->Rejected(), 0);
    std::vector<std::string> arrived;
    for (const auto& s : stored)
        if (s["event"].contains("action") && s["event"]["action"].is_string())
            arrived.push_back(s["event"]["action"]);
    for (const char* name : {"session_started", "game_ended"}) EXPECT_TRUE(Has(arrived, name)) << name;
    server.Stop();
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace sol::restart
