#pragma once
// Store actions of the game. The rate prompt rules join this class with the views.
namespace sol {

class AppActionsHelper {
public:
    // Opens "market://details?id=" + the application identifier, without a shell. False when
    // nothing was started.
    static bool OpenStorePage();
};

}  // namespace sol
