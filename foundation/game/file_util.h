#pragma once
// The game's cached persistent data folder (the local databases live under it).
#include <string>

#include "foundation/utils/kp_file_util.h"

namespace sol {

class FileUtil {
public:
    static std::string PersistentDataPath() { return KPFileUtil::RootPersistentDataPath(); }
};

}  // namespace sol
