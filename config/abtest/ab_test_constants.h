#pragma once
// Names of the A/B exchange: preference keys, folders, member names and fixed texts.

namespace sol {

struct AbTestConstants {
    // Preferences (framework preferences).
    static constexpr const char* UpdateStatusCode = "UpdateStatusCode";
    static constexpr const char* LastRequestTime = "lastRequestTime";
    static constexpr const char* AbtestCode = "AbtestCode";
    static constexpr const char* AbconfigId = "AbconfigId";
    static constexpr const char* IsSampleUSer = "IsSampleUSer";
    static constexpr const char* UserSegment = "UserSegment";
    static constexpr const char* SampleRatio = "SampleRatio";
    static constexpr const char* ServerLocalTimeStamp = "ServerLocalTimeStamp";
    static constexpr const char* IsTestUser = "KpAbTestPrefIsTestUser";
    static constexpr const char* ActionCount = "ActionCount";
    static constexpr const char* LastActiveTime = "lastActiveTime";

    // Files under the data folder.
    static constexpr const char* RootFolder = "AbTest";
    static constexpr const char* UnAppliedFolder = "AbTest/UnApplied";
    static constexpr const char* AppliedFolder = "AbTest/AbTestConfig";
    static constexpr const char* AssignmentFile = "AbAppliedConfig.json";
    static constexpr const char* BuiltInAssignment = "ABTest/ABTestConfig";

    static constexpr const char* XabVersion = "2.0.0.kp";
    static constexpr const char* TablePrefix = "x_";
    static constexpr const char* UrlType = "url";
    static constexpr const char* FeaturePrefix = "feature-";
    static constexpr const char* PermanentFeatureType = "permanent";

    static constexpr int RequestTimeoutSeconds = 120;
    static constexpr int MaxConcurrentCsv = 2;
};

}  // namespace sol
