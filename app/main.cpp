// The solitaire program: for now the engine window with the letterboxed canvas.
#include <cstdio>
#include <string>

#include "engine/app/application.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

void BuildScene() {
  using namespace engine;
  Node* board = Node::Create("Board");
  board->rect().Stretch();
  board->AddComponent<Image>()->color = Color::FromRGBA8(22, 110, 52);

  Node* title = Node::Create("Title", board);
  title->rect().anchorMin = {0, 1};
  title->rect().anchorMax = {1, 1};
  title->rect().pivot = {0.5f, 1};
  title->rect().sizeDelta = {-80, 200};
  title->rect().anchoredPosition = {0, -160};
  auto* text = title->AddComponent<Text>();
  text->text = "Solitaire <size=56><color=#ffe08a>纸牌</color></size>";
  text->settings.fontSize = 96;
  text->settings.bold = true;
  text->settings.alignH = TextAlignH::Center;
  text->settings.alignV = TextAlignV::Middle;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = engine::AppOptions::Parse(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "solitaire: %s\nusage: solitaire [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR]\n",
                 error.c_str());
    return 2;
  }
  int code = 1;
  {
    engine::Application app(*options);
    if (!app.Init()) return 1;
    BuildScene();
    code = app.Run();
  }
  return code;
}
