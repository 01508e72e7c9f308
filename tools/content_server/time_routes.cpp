/*
 * Serves the current time as the Date header of an empty reply to GET /time, formatted by HttpDate
 * to whole seconds.
 */
#include <ctime>

#include "tools/content_server/content_server.h"

namespace content_server {

std::string HttpDate(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Fills the local tm instead of the shared buffer gmtime uses, so requests handled at the same
    // time don't disturb each other.
    gmtime_r(&t, &tm);
    // strftime's names follow the locale; the HTTP form is English whatever the locale.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // Second 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

namespace {

class TimeRoutes final : public RouteModule {
public:
    void Register(ContentServer& server) override {
        server.Get("/time", [](Exchange& ex) {
            ex.res.status = 200;
            ex.res.set_header("Date", HttpDate(static_cast<int64_t>(std::time(nullptr))));
            // Keeps caches from storing the reply and handing out an old time.
            ex.res.set_header("Cache-Control", "no-store");
            ex.res.set_content("", "text/plain");
        });
    }
};

}  // namespace

std::unique_ptr<RouteModule> MakeTimeRoutes() { return std::make_unique<TimeRoutes>(); }

}  // namespace content_server
