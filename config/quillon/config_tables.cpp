/*
 * Pairs the name of each CSV table with the descriptor of the row type that checks, parses and
 * stores it. KPQuillon::SetCsvModelTypeMapper takes a map of this kind, and KPQuillon then
 * compares the names exactly, case included, and looks for a shipped file called name + ".csv".
 */
#include "config/quillon/config_tables.h"

#include "config/rows/config_rows.h"

namespace sol {

const CsvModelTypeMap& DefaultConfigTables() {
    // Built on the first call and shared by reference afterwards. The values are addresses, so the
    // descriptors must outlive the map.
    static const CsvModelTypeMap map = {
        {"config_game", &ConfigTableTypeOf<KPConfigGame>()},
        {"res", &ConfigTableTypeOf<ResModel>()},
        {"bundle", &ConfigTableTypeOf<BundleModel>()},
        {"config_system", &ConfigTableTypeOf<KPConfigSystem>()},
        {"config_solitaire_ad", &ConfigTableTypeOf<AdConfigMeta>()},
        {"config_image", &ConfigTableTypeOf<BackgroundConfigModel>()},
        {"handDatabase", &ConfigTableTypeOf<HandsModel>()},
        {"winanim", &ConfigTableTypeOf<WinAnimModel>()},
        {"language", &ConfigTableTypeOf<LanguageModel>()},
        {"impact", &ConfigTableTypeOf<ImpactModel>()},
        {"level", &ConfigTableTypeOf<LevelModel>()},
        {"item", &ConfigTableTypeOf<ItemModel>()},
        {"drop", &ConfigTableTypeOf<DropModel>()},
        {"feedback", &ConfigTableTypeOf<FeedbackModel>()},
        {"res_cache", &ConfigTableTypeOf<ResCacheModel>()},
        {"investigation", &ConfigTableTypeOf<InvestigationModel>()},
        {"activity", &ConfigTableTypeOf<ActivityModel>()},
        {"player_init", &ConfigTableTypeOf<PlayerInitModel>()},
        {"updateVersion", &ConfigTableTypeOf<UpdateVersionModel>()},
        {"chapter", &ConfigTableTypeOf<ChapterModel>()},
        {"section", &ConfigTableTypeOf<SectionModel>()},
    };
    return map;
}

}  // namespace sol
