#pragma once
// GET /config/<version>/<file>: the remote configuration tables the server publishes for an app
// version, from <root>/config/<version>/ (index.json and the CSV files it lists).
#include <memory>

#include "tools/content_server/content_server.h"

namespace content_server {

std::unique_ptr<RouteModule> MakeConfigRoutes();

// One path part of plain characters ([A-Za-z0-9_.-]), neither "." nor "..".
bool IsPlainPathPart(std::string_view part);

}  // namespace content_server
