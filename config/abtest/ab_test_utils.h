#pragma once
// Log lines of the A/B module and the getters of a feature's settings.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/abtest/ab_models.h"
#include "foundation/log/kp_log.h"

namespace sol {

// Analytics events of the A/B module, with their text parameters.
using AbEventParams = std::vector<std::pair<std::string, std::string>>;
using AbEventSink = std::function<void(const std::string& name, const AbEventParams& params)>;

class AbTestUtils {
public:
    // "ABTestInfo: " + message.
    static void Log(const std::string& message);
    // "ABTestInfoAction: " + message.
    static void ActionLog(const std::string& message);
    static void LogFatal(const std::string& message) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_QABTest, message);
    }

    // The first value of the feature's support `supportName` as T; the default (with a fatal log
    // line) when there is no such support or the value is not a T.
    template <class T>
    static T GetSupportValue(const FeatureModel& feature, const std::string& supportName,
                             const T& defaultValue) {
        const Support* s = feature.FindSupport(supportName);
        const OrderedJson* v = s ? s->FirstValue() : nullptr;
        if (!v) {
            LogFatal("GetSupportValue Failed! support is not exit! ");
            return defaultValue;
        }
        return Convert(*v, defaultValue);
    }

    // The member `memberName` of the support's first value (an object) as T; the default when the
    // support, the member or its type is missing.
    template <class T>
    static T GetSupportMemberValue(const FeatureModel& feature, const std::string& supportName,
                                   const std::string& memberName, const T& defaultValue) {
        const Support* s = feature.FindSupport(supportName);
        const OrderedJson* v = s ? s->FirstValue() : nullptr;
        if (!v || !v->is_object()) return defaultValue;
        auto m = v->find(memberName);
        return m == v->end() ? defaultValue : Convert(*m, defaultValue);
    }

private:
    template <class T>
    static T Convert(const OrderedJson& value, const T& defaultValue) {
        try {
            return value.get<T>();
        } catch (const std::exception&) {
            return defaultValue;
        }
    }
};

}  // namespace sol
