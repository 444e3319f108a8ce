/*
 * Keeps a strip of pages in one layer and moves that whole layer to show a page. m_currentPage
 * fixes the resting position, (1 - page) * pageWidth; a touch shifts the layer from there, and its
 * end picks one of the three moves, which all slide through slideTo. initWithLayers must come
 * first, since it sets the page width and count the moves and touches rely on.
 */
#include "CCScrollLayer.h"

#include <cmath>

#include "Helper.h"
#include "engine/actions/interval_actions.h"
#include "engine/director/director.h"

bool CCScrollLayer::initWithLayers(const std::vector<engine::Layer*>& layers, int widthOffset) {
    if (!Layer::init()) return false;
    m_removedOutside = false;
    // Registered once, here, not on entering the stage: the owner may keep it across exits.
    registerWithTouchDispatcher();
    m_currentPage = 1;
    m_pageWidth = static_cast<int>(engine::Director::instance().winSize().width -
                                   static_cast<float>(widthOffset));
    m_totalPages = 0;
    for (engine::Layer* page : layers) {
        // A null entry leaves no gap: positions follow the count of pages added, not the index in
        // the list.
        if (!page) continue;
        page->setAnchorPoint({0, 0});
        page->setPosition(static_cast<float>(m_pageWidth * m_totalPages), 0);
        addChild(page);
        ++m_totalPages;
    }
    return true;
}

void CCScrollLayer::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, false);
}

void CCScrollLayer::slideTo(float x) {
    runAction(engine::MoveTo::create(kSlideDuration, {x, 0}));
}

void CCScrollLayer::moveToPage(int page) {
    slideTo(static_cast<float>((1 - page) * m_pageWidth));
    m_currentPage = page;
}

void CCScrollLayer::moveToNextPage() {
    // The target is the page after the current one: with pages 800 wide, going from 2 to 3 slides
    // to -1600. The position is computed before the counter changes.
    slideTo(static_cast<float>(-(m_currentPage * m_pageWidth)));
    ++m_currentPage;
}

void CCScrollLayer::moveToPreviousPage() {
    slideTo(static_cast<float>((2 - m_currentPage) * m_pageWidth));
    --m_currentPage;
}

void CCScrollLayer::onExit() {
    if (!m_removedOutside) engine::Director::instance().touchDispatcher().removeDelegate(this);
    Layer::onExit();
}

// Accepts a touch wherever it lands; only its x matters, cut to whole points.
bool CCScrollLayer::onTouchBegan(engine::Touch* touch) {
    m_touchStartX = std::trunc(Helper::locationFromTouch(touch).x);
    return true;
}

void CCScrollLayer::onTouchMoved(engine::Touch* touch) {
    const float dragged = Helper::locationFromTouch(touch).x - m_touchStartX;
    setPosition(static_cast<float>((1 - m_currentPage) * m_pageWidth) + dragged, 0);
}

void CCScrollLayer::onTouchEnded(engine::Touch* touch) {
    // Whole points as a phone reports them, in floats: a broken driver's touch far off the
    // screen must not overflow.
    const float dragged = std::trunc(Helper::locationFromTouch(touch).x) - m_touchStartX;
    if (dragged < -kSwipeThreshold && m_currentPage + 1 <= m_totalPages) {
        moveToNextPage();
    } else if (dragged > kSwipeThreshold && m_currentPage - 1 > 0) {
        moveToPreviousPage();
    } else {
        // A drag too short, or past the first or last page, slides back to the current page.
        // Started at 300, a touch ending at 200 stays, while one ending at 199 turns the page.
        moveToPage(m_currentPage);
    }
}
