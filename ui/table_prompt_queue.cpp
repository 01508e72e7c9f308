/*
 * Works the prompts off as a first-in, first-out queue: one call to ShowNextPrompt keeps taking
 * kinds from the front until one really shows, so a prompt that is not due never holds up the one
 * behind it. Init must have filled the queue, otherwise the call does nothing.
 */
#include "ui/table_prompt_queue.h"

#include "core/services/core_services.h"
#include "ui/app_actions_helper.h"
#include "ui/game_end_services.h"

namespace sol {

void TablePromptQueue::Init() {
    queue_.clear();
    queue_.push_back(TablePromptKind::GuidaceTip);
    queue_.push_back(TablePromptKind::BackgroundGiftToast);
}

void TablePromptQueue::ShowNextPrompt() {
    while (!queue_.empty()) {
        // Taken out before the attempt, so a prompt that asks for the next one meets the following
        // kind, not itself.
        const TablePromptKind kind = queue_.front();
        queue_.pop_front();
        switch (kind) {
            case TablePromptKind::GuidaceTip:
                if (GuideTipsHelper::Instance().TryShowUserGuideTips()) return;
                break;
            case TablePromptKind::BackgroundGiftToast: {
                if (CoreServices::Table().GetGameMode() != GameModeType::traditional) break;
                IBackgroundGifts& gifts = GameEndServices::Gifts();
                if (gifts.CheckWinningAmount(gifts.GetWinningAmount(), false)) {
                    gifts.PushNewResourceLoadedMessageBox();
                    return;
                }
                break;
            }
        }
    }
}

}  // namespace sol
