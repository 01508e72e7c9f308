#pragma once
// The prompts due over the table once it is ready (guidance, gift notices). The queue that
// decides them registers its step here; until it does, asking for the next prompt shows nothing.
#include <functional>

namespace sol {

class TablePromptQueue {
 public:
  static void SetShowNextPrompt(std::function<void()> step) { Step() = std::move(step); }
  static void ShowNextPrompt() {
    if (Step()) Step()();
  }

 private:
  static std::function<void()>& Step() {
    static std::function<void()> step;
    return step;
  }
};

}  // namespace sol
