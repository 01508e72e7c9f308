#pragma once
// The back key on the table: with no view over the table it asks whether to leave the game. The
// settings screen asks the same question from its quit button.
#include <memory>

#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace sol {

enum class QuitRequestSource : int { GamePage = 0, Setting = 1 };

// One question's quit action, remembering who asked.
class QuitConfirmHandler {
public:
    explicit QuitConfirmHandler(QuitRequestSource source) : source_(source) {}
    void Quit();
    QuitRequestSource Source() const { return source_; }

private:
    QuitRequestSource source_;
};

class BackKeyHandler {
public:
    static constexpr int TitleTextId = 102001;
    static constexpr int QuitTextId = 101007;
    static constexpr int CloseTextId = 101008;
    static constexpr const char* DialogView = "UIPushWindowView";

    // Opens the quit question; false when the dialog cannot open (nothing else happens then).
    static void ShowQuitConfirm(engine::SpritePtr titleSprite, engine::SpritePtr quitSprite,
                                engine::SpritePtr closeSprite, QuitRequestSource source);
    // The quit of a confirmed question: the game is saved first, then the app leaves.
    static void QuitApp();
};

class GameAreaExitMonitor : public engine::Component {
public:
    void Update() override;
};

}  // namespace sol
