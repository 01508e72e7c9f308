#pragma once

// The configuration tables the game registers with the configuration service.

#include "config/quillon/quillon_types.h"

namespace sol {

const CsvModelTypeMap& DefaultConfigTables();

}  // namespace sol
