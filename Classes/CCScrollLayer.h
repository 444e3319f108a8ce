// A horizontal strip of pages dragged sideways with one finger. When the finger lifts the strip
// snaps to a whole page, one page at most per swipe; pages never move against each other,
// the strip moves as a whole. Page p (1-based) lies at x = (p - 1) * pageWidth inside the strip.
//
// The owner allocates the strip with new, calls initWithLayers and keeps that first reference;
// the strip retains its pages as children. It takes targeted touches from initWithLayers on
// (priority 0, not swallowing), so the menus on its pages see a touch first.
#pragma once

#include <vector>

#include "engine/nodes/layer.h"

class CCScrollLayer : public engine::Layer {
  public:
    /// A drag must travel more than this (points) to turn the page.
    static constexpr int kSwipeThreshold = 100;
    /// Seconds of one slide.
    static constexpr float kSlideDuration = 0.2f;

    /// Page width = design width - widthOffset (points). False only when the layer's own
    /// initialisation fails.
    virtual bool initWithLayers(const std::vector<engine::Layer*>& layers, int widthOffset);
    /// While false the strip drops its touch registration when it leaves the stage.
    virtual bool getremovedOutside() const { return m_removedOutside; }
    virtual void setremovedOutside(bool value) { m_removedOutside = value; }

    // Moves slide for 0.2 s and change the current page at once. None checks the range.
    void moveToPage(int page);
    void moveToNextPage();
    void moveToPreviousPage();
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int pageWidth() const { return m_pageWidth; }

    void registerWithTouchDispatcher() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    const char* className() const override { return "CCScrollLayer"; }

  private:
    void slideTo(float x);

    bool m_removedOutside = false;
    int m_pageWidth = 0;
    int m_currentPage = 1;
    int m_totalPages = 0;
    float m_touchStartX = 0;  // whole points
};
