/*
 * Turns the type number of a win animation into a new object of the class that plays it, owned by
 * the caller.
 */
#include "effects/win_anim_factory.h"

#include "effects/fly_card_anims.h"
#include "effects/win_anim_board_effect.h"
#include "effects/win_anim_material_effect.h"
#include "effects/win_anim_path_effect.h"

namespace sol {

std::unique_ptr<IWinAnim> CreateWinAnim(int type) {
    switch (type) {
        case 1:
            return std::make_unique<FlyCardAnim01>();
        case 2:
            return std::make_unique<WinAnimTweenSequence>();
        case 3:
            return std::make_unique<FlyCardAnim03>();
        case 4:
            return std::make_unique<WinAnimPathEffect>();
        case 5:
            return std::make_unique<WinAnimBoardEffect>();
        case 11:
            return std::make_unique<WinAnimMaterialEffect>();
        // Numbers without a case, 6 to 10 for example, give null, so the result has to be tested
        // before Play.
        default:
            return nullptr;
    }
}

}  // namespace sol
