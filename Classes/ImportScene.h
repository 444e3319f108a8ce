// The screen of an import of the player's photos: first, when a package of them exists, the
// word that a new one starts its progress afresh, with "start" and "cancel"; then a bar,
// "photo 7 of 24", the time left and "cancel" while the import runs; last what it made, each
// photo it refused with its reason, and how many more photos a package wants when it had too
// few. "play" goes to the package, "back" to the main menu.
#pragma once

#include <string>

#include "engine/nodes/layer.h"

namespace engine {
class Label;
class LayerColor;
class Menu;
class Scene;
}  // namespace engine

class ImportScene : public engine::Layer {
  public:
    static ImportScene* create();
    static engine::Scene* scene();
    bool init() override;
    void onBackKey() override;

    /// Bar width in design points when every photo is made.
    static constexpr float kBarWidth = 500;

    void call_startItem();
    void call_cancelItem();
    void call_playItem();
    void call_backItem();

    const char* className() const override { return "ImportScene"; }

  private:
    void showQuestion();
    void showProgress();
    void showResult();
    void update();
    /// Clears the lines and buttons of the previous state.
    void clear();
    engine::Label* addLine(const std::string& text, float y, int size);
    void addButtons(const std::string& left, void (ImportScene::*leftCall)(),
                    const std::string& right = "", void (ImportScene::*rightCall)() = nullptr);

    engine::Node* m_content = nullptr;
    engine::LayerColor* m_bar = nullptr;
    engine::Label* m_photoLine = nullptr;
    engine::Label* m_timeLine = nullptr;
    bool m_made = false;
};
