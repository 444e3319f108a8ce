// The level grid of the current package in classic, expert and versus mode: eight Frame tiles
// in two rows of four, the package's progress in a header, its number as the title and a back
// button. After the last level of the last package it suggests the other modes, once.
#pragma once

#include <array>
#include <string>

#include "engine/nodes/layer.h"

namespace engine {
class Scene;
}
class Frame;

class LevelSelectionScene : public engine::Layer {
  public:
    static LevelSelectionScene* create();
    static engine::Scene* scene();

    bool init() override;
    void onEntranceFinished() override;
    void onExit() override;
    void onBackKey() override;

    /// The progress header of both selection screens, flying in: `text` at (230, 430) beside
    /// a star at (160, 430), or at (160, 430) alone.
    static void addHeaderToLayer(engine::Node* layer, const std::string& text, bool withStar);

    /// The tile of level 1..8 (a child of this layer), nullptr outside.
    Frame* frame(int level) const;

    void call_backItem();
    void call_alert_dont_delete_me_left();
    void call_alert_dont_delete_me_right();

    const char* className() const override { return "LevelSelectionScene"; }

  private:
    void addHeader(int world);

    std::array<Frame*, 8> m_frames{};  // children: the layer keeps them
};
