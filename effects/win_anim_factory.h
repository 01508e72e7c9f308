#pragma once
#include <memory>

#include "effects/win_anim_base.h"

namespace sol {

// The animation object of a `WinAnimModel.type`; none for a type no class plays.
std::unique_ptr<IWinAnim> CreateWinAnim(int type);

}  // namespace sol
