/*
 * Serves the configuration files of one version folder, checking both parts of the address before
 * they are joined to the root path and leaving ranges, faults and missing files to
 * Exchange::SendFile.
 */
#include "tools/content_server/config_routes.h"

namespace content_server {

bool IsPlainPathPart(std::string_view part) {
    // The character test below lets dots through, so "." and ".." have to be refused here by name.
    if (part.empty() || part == "." || part == ".." || part.size() > 128) return false;
    for (char c : part) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

namespace {

class ConfigRoutes final : public RouteModule {
public:
    void Register(ContentServer& server) override {
        server.Get(R"(/config/([^/]+)/([^/]+))", [](Exchange& ex) {
            const std::string version = ex.req.matches[1], file = ex.req.matches[2];
            // The pattern only excludes slashes; this keeps a part such as ".." from leading out
            // of the config folder.
            if (!IsPlainPathPart(version) || !IsPlainPathPart(file)) {
                ex.res.status = 404;
                ex.res.set_content("not found", "text/plain");
                return;
            }
            const bool index = file == "index.json";
            ex.SendFile(ex.server.root() / "config" / version / file,
                        index ? "application/json" : "text/csv");
        });
    }
};

}  // namespace

std::unique_ptr<RouteModule> MakeConfigRoutes() { return std::make_unique<ConfigRoutes>(); }

}  // namespace content_server
