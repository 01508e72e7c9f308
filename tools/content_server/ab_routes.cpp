/*
 * Serves an encrypted A/B configuration request and the CSV files that go with it. Config decodes
 * and decrypts the body, finds the user's segment number, picks the first matching group from
 * ab.json and returns its features with absolute addresses. Refusals use the same reply shape,
 * with the code and reason in "meta". The request log is shared with whoever created the module
 * and is guarded by its own mutex.
 */
#include "tools/content_server/ab_routes.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/utils/kp_base64.h"
#include "tools/content_server/config_routes.h"

namespace content_server {
namespace {

using Json = nlohmann::ordered_json;

Json Meta(int code, const std::string& message, const std::string& type) {
    return Json{{"code", code}, {"error_message", message}, {"error_type", type}};
}

void Answer(Exchange& ex, const Json& body) { ex.SendBytes(body.dump(), "application/json"); }

// Absolute addresses for the "url" supports the group names by path.
void AbsoluteUrls(Json& features, const std::string& base) {
    if (!features.is_array()) return;
    for (auto& f : features) {
        if (!f.is_object() || !f.contains("Supports") || !f["Supports"].is_object()) continue;
        // support refers into the document, so the rewrite below changes features in place.
        for (auto& [name, support] : f["Supports"].items()) {
            if (!support.is_object() || support.value("type", "") != "url" || !support.contains("values"))
                continue;
            for (auto& v : support["values"]) {
                if (!v.is_object() || !v.contains("value") || !v["value"].is_string()) continue;
                const std::string path = v["value"];
                // "/a.csv" becomes the base address followed by "/a.csv"; values without a leading
                // slash stay as they are. The path brings its own slash, so base should not end in
                // one.
                if (!path.empty() && path[0] == '/') v["value"] = base + path;
            }
        }
    }
}

class AbRoutes final : public RouteModule {
public:
    AbRoutes(std::string secret, std::shared_ptr<AbRequestLog> log)
        : secret_(std::move(secret)), log_(std::move(log)) {}

    void Register(ContentServer& server) override {
        server.Post("/ab/config", [this](Exchange& ex) { Config(ex); });
        // The pattern admits a single path part, and IsPlainPathPart has to accept the name before
        // it is joined to the folder.
        server.Get(R"(/ab/csv/([^/]+))", [](Exchange& ex) {
            const std::string file = ex.req.matches[1];
            if (!IsPlainPathPart(file)) {
                ex.res.status = 404;
                ex.res.set_content("not found", "text/plain");
                return;
            }
            ex.SendFile(ex.server.root() / "ab" / "csv" / file, "text/csv");
        });
    }

private:
    void Config(Exchange& ex) {
        std::string plain;
        // Decrypt may throw on a wrong secret or damaged data, and the caller then gets a 400
        // reply with the reason.
        try {
            auto cipher = sol::KPBase64::Decode(ex.req.body);
            if (!cipher)
                return Answer(ex, Json{{"meta", Meta(400, "the body is not Base64", "bad_request")}});
            plain = sol::KPCryptoManager(secret_).Decrypt(*cipher);
        } catch (const std::exception& e) {
            return Answer(ex, Json{{"meta", Meta(400, std::string("the body does not decrypt: ") + e.what(),
                                                 "bad_request")}});
        }
        // The log is optional. Bodies are recorded before they are parsed, so a request refused
        // for lacking a segment is logged too, while one that does not decrypt is not.
        if (log_) {
            std::lock_guard lock(log_->mutex);
            log_->bodies.push_back(plain);
        }
        // With exceptions off, malformed JSON gives a discarded value, which fails is_object and
        // leads to the missing-segment reply.
        const Json request = Json::parse(plain, nullptr, false);
        const Json* segment = nullptr;
        if (request.is_object() && request.contains("UserProperty") && request["UserProperty"].is_object())
            if (auto it = request["UserProperty"].find("UserSegment"); it != request["UserProperty"].end())
                segment = &*it;
        if (!segment || !segment->is_number_integer())
            return Answer(ex, Json{{"meta", Meta(400, "no UserProperty.UserSegment", "bad_request")}});

        // Read anew for each request, so an edited ab.json takes effect without a restart.
        std::ifstream in(ex.server.root() / "ab.json");
        std::stringstream text;
        text << in.rdbuf();
        Json plan = Json::parse(text.str(), nullptr, false);
        if (!in || !plan.is_object())
            return Answer(ex, Json{{"meta", Meta(500, "ab.json is missing or broken", "server")}});

        // Stays an empty array when no group matches, and the reply is still a 200.
        Json features = Json::array();
        const int user = segment->get<int>();
        for (const auto& group : plan.value("Groups", Json::array())) {
            const Json range = group.value("Segments", Json::array());
            if (range.size() != 2 || !range[0].is_number_integer() || !range[1].is_number_integer()) continue;
            // Both ends belong to the range. With groups 0-49 and 50-99, user 50 skips the first
            // and takes the second; where ranges overlap, the earlier group wins.
            if (user < range[0].get<int>() || user > range[1].get<int>()) continue;
            features = group.value("Features", Json::array());
            break;
        }
        AbsoluteUrls(features, ex.server.BaseUrl());
        // Milliseconds since the Unix epoch.
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        Answer(ex,
               Json{{"meta", Meta(200, "", "")},
                    {"data",
                     {{"Blob", {{"SampleRatio", plan.value("SampleRatio", 1.0)}, {"ServerTimestamp", now}}},
                      {"Features", features}}}});
    }

    std::string secret_;
    std::shared_ptr<AbRequestLog> log_;
};

}  // namespace

// log may be null, which turns recording off.
std::unique_ptr<RouteModule> MakeAbRoutes(std::string secret, std::shared_ptr<AbRequestLog> log) {
    return std::make_unique<AbRoutes>(std::move(secret), std::move(log));
}

}  // namespace content_server
