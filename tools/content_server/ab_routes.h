#pragma once
// The A/B service:
//   POST /ab/config  the body is Base64 of AES-128-ECB/PKCS7 under the A/B secret; the answer is
//                    the group of <root>/ab.json whose "Segments" [first, last] holds the
//                    request's "UserProperty"."UserSegment", with every "url" support address
//                    that starts with "/" made absolute on this server. A body that does not
//                    decrypt or parse is answered with "meta"."code" 400.
//   GET  /ab/csv/<file>  the replacement tables, from <root>/ab/csv/.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/content_server/content_server.h"

namespace content_server {

// The decrypted request bodies, in arrival order (tests read them).
struct AbRequestLog {
    std::mutex mutex;
    std::vector<std::string> bodies;
};

std::unique_ptr<RouteModule> MakeAbRoutes(std::string secret, std::shared_ptr<AbRequestLog> log = nullptr);

}  // namespace content_server
