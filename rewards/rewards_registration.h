#pragma once

namespace sol {

// The props' views by their template names, and the props' services for the table and the end
// of a game.
void RegisterRewards();

}  // namespace sol
