#pragma once
// Helpers of the record pipeline: where its files live, how a batch is combined from stored
// records, and the encrypted upload body.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sol {

class SLUtils {
public:
    // <persistent data folder>/SLFileLog/<name>.data; the folder is made when missing.
    static std::filesystem::path GetFileRecordPath(const std::string& name);
    // The head's members in order, then batchKey: the records' contents as objects, newest first,
    // each with "event_id" (given when it was stored) and "log_time". A record that does not read
    // is left out (debug log).
    static std::string CombineRecords(const nlohmann::ordered_json& head, const std::string& batchKey,
                                      const std::vector<std::string>& records);
    // Base64 of AES-128-ECB/PKCS7 of the UTF-8 text under the key's 16 ASCII bytes. Throws
    // KPCryptoError for a key of another length.
    static std::string GetEncryptContent(std::string_view content, std::string_view key);
    // Now, UTC, as "yyyy-MM-dd'T'HH:mm:ss'Z'".
    static std::string UtcNowText();
    // JSON text of a record map; bytes that are not UTF-8 become U+FFFD instead of failing.
    static std::string Dump(const nlohmann::ordered_json& value);
};

}  // namespace sol
