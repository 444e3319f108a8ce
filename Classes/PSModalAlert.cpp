/*
 * Builds a modal alert as a small node tree and takes it down again in two stages.
 * PSModalAlertShowAlert lays a dimming layer over the caller's layer, hangs one
 * PSCloseAndCallBlock on it per button and adds the dialog sprite with message and menu. A tap
 * runs that block's Execute, which finds the dialog by its tag and passes its callback to
 * PSModalAlertCloseAlert. That starts the closing animation and leaves a PSWhenDoneBlock to remove
 * the layer and call back last. Both blocks reach their alert through parent(), so they work only
 * as direct children of the alert layer.
 */
#include "PSModalAlert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AlertMenu.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/director/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/host_bridge.h"

namespace {

constexpr const char* kSourcePath = "jni/../../Classes/PSModalAlert";
constexpr float kAnimationSeconds = 0.2f;
// Opacities run to 255: 80 dims the screen by about a third, 220 leaves the dialog nearly solid.
constexpr std::uint8_t kDimOpacity = 80;
constexpr std::uint8_t kDialogOpacity = 220;
constexpr float kTextFill = 0.9f;  // of a button's width; its rounded ends stay clear
// Only messageFontSize keeps to this floor; fittingFontSize may go below it for a long button
// text.
constexpr float kSmallestFont = 10;

/// Reports `line` of `function` when `violated`; answers `violated` so callers can stop.
bool guard(bool violated, const char* function, int line) {
    if (violated) PSModalAlert::reportGuard(function, line);
    return violated;
}

float fontSizeForFrame() {
    const engine::Size frame = engine::Director::instance().frameSize();
    // One side reaching 1024 is enough, whichever way the screen is turned: 1024 x 768 gives 24,
    // 800 x 480 gives 20.
    return (frame.width >= 1024 || frame.height >= 1024) ? 24 : 20;
}

/// A dialog button: its picture twice, closing the alert through `block`.
engine::MenuItemSprite* makeButton(PSCloseAndCallBlock* block) {
    // The lambda holds a plain pointer. The block hangs on the same alert layer that carries the
    // button's menu, so the two go together.
    return engine::MenuItemSprite::create(
        engine::Sprite::create("dialogButton.png"), engine::Sprite::create("dialogButton.png"),
        [block](engine::MenuItem* sender) { block->Execute(sender); });
}

/// `fontSize`, or smaller where `text` would not fit on one line of `width` (a longer text
/// would wrap and spill out of the button).
float fittingFontSize(const std::string& text, float fontSize, float width) {
    engine::Label* line = engine::Label::create(text, "Arial", fontSize);
    const float textWidth = line ? line->contentSizeNow().width : 0;
    // Width is taken to grow in proportion to the font size: a text 290 wide at size 24, for a
    // width of 200, gives floor(16.55) = 16. Rounding down errs towards the narrower text. A label
    // that could not be made counts as width 0 and keeps `fontSize`.
    return textWidth > width ? std::floor(fontSize * width / textWidth) : fontSize;
}

/// `fontSize`, or smaller where `text`, wrapped to `room`'s width, would be taller than `room`
/// (the label's box cuts off what does not fit). The wrapping is estimated from the one-line
/// width of each paragraph, less one em a line for the break that falls short of the edge.
float messageFontSize(const std::string& text, float fontSize, engine::Size room) {
    std::vector<std::string> paragraphs;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // For the last paragraph `end` is npos, and substr cuts the oversized count to what is
        // left. An empty text still yields one empty paragraph, so the division by
        // paragraphs.size() below never meets zero.
        paragraphs.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Steps down one point at a time and takes the first size that fits. The floor itself is not
    // tested: it is returned even if the text is still too tall there.
    for (float size = fontSize; size > kSmallestFont; --size) {
        engine::Label* all = engine::Label::create(text, "Arial", size);
        if (!all) return fontSize;
        // Without a box the label breaks only at the newlines, so its height is shared evenly by
        // the paragraphs.
        const float lineHeight = all->contentSizeNow().height / float(paragraphs.size());
        // `size` stands for one em here. The lower bound of 1 keeps the divisor positive when the
        // room is narrower than a letter.
        const float lineWidth = std::max(1.0f, room.width - size);
        float lines = 0;
        for (const std::string& paragraph : paragraphs) {
            engine::Label* line = engine::Label::create(paragraph, "Arial", size);
            const float width = line ? line->contentSizeNow().width : 0;
            // An empty paragraph still takes up a line. With a room 404 wide and size 24,
            // lineWidth is 380, and a paragraph 900 wide counts as ceil(2.37) = 3 lines.
            lines += std::max(1.0f, std::ceil(width / lineWidth));
        }
        if (lines * lineHeight <= room.height) return size;
    }
    return kSmallestFont;
}

/// The button's text, centred in a box of the picture's size; answers whether it was made.
bool addButtonLabel(engine::MenuItemSprite* button, const std::string& text, float fontSize) {
    const engine::Size box = button->contentSize();
    auto* label =
        engine::Label::create(text, "Arial", fittingFontSize(text, fontSize, box.width * kTextFill),
                              box, engine::TextAlignment::Center);
    if (!label) return false;
    // With y at 0, an anchor of 0.1 lowers the label's box by a tenth of its height: a box 60 high
    // spans -6 to 54 on the button.
    label->setAnchorPoint(engine::Vec2(0, 0.1f));
    label->setPosition(0, 0);
    label->setColor(engine::colors::kBlack);
    button->addChild(label);
    return true;
}

/// Checks shared by both blocks' initWithOptions; answers false when there is no layer.
bool checkBlockOptions(engine::Node* layer, engine::Ref* target, PSSelector selector,
                       int lineNoLayer, int lineHalfCallback, int lineNotAlert) {
    // Only a missing layer stops the block. A half-given callback or a layer with another tag is
    // reported, and the block is made all the same.
    if (guard(!layer, "initWithOptions", lineNoLayer)) return false;
    // Both null or both set compare equal and pass; one without the other is reported.
    guard((target == nullptr) != (selector == nullptr), "initWithOptions", lineHalfCallback);
    guard(layer->tag() != PSModalAlert::kAlertLayerTag, "initWithOptions", lineNotAlert);
    return true;
}

// Shared by both factories. On failure release() gives back the reference that came with `new`. On
// success initWithOptions has already added the block to the layer, so autorelease leaves the
// layer as its owner.
template <class Block>
Block* makeBlock(engine::Node* layer, engine::Ref* target, PSSelector selector) {
    auto* block = new Block();
    if (!block->init() || !block->initWithOptions(layer, target, selector)) {
        block->release();
        return nullptr;
    }
    block->autorelease();
    return block;
}

}  // namespace

void PSModalAlert::reportGuard(const char* function, int line) {
    char text[256];
    // snprintf cuts a longer text to fit the buffer and still terminates it.
    std::snprintf(text, sizeof text, "%s function:%s line:%d", kSourcePath, function, line);
    engine::showMessageBox(text, "Assert error");
}

void PSModalAlert::PSModalAlertShowAlert(const std::string& message, engine::Node* layer,
                                         const std::string& button1Text, engine::Ref* button1Target,
                                         PSSelector button1Selector, const std::string& button2Text,
                                         engine::Ref* button2Target, PSSelector button2Selector) {
    constexpr const char* kFunction = "PSModalAlertShowAlert";
    // An empty message is only reported, and the alert opens anyway; without a layer there is
    // nothing to open it on.
    guard(message.empty(), kFunction, 343);
    if (guard(!layer, kFunction, 344)) return;

    // Counted before the new layer is added, so an alert does not count itself: the first on a
    // layer gets 0, one opened above it gets 1.
    const auto& below = layer->children();
    const int alertsBelow = int(std::count_if(below.begin(), below.end(), [](engine::Node* child) {
        return child->tag() == kAlertLayerTag;
    }));
    auto* alertLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    if (guard(!alertLayer, kFunction, 348)) return;
    // The tag has to be in place before the first block is made, because checkBlockOptions looks
    // for it; the count above and both Execute methods rely on it too.
    layer->addChild(alertLayer, INT_MAX, kAlertLayerTag);
    alertLayer->runAction(engine::FadeTo::create(kAnimationSeconds, kDimOpacity));
    // An alert without its buttons could never be closed: take it away again.
    auto abandon = [alertLayer] { alertLayer->removeFromParent(); };

    // The dialog joins the alert layer only at the very end, so when a step fails, abandon has
    // just that layer and the blocks on it to remove.
    auto* dialog = engine::Sprite::create("dialogBox.png");
    const engine::Size area = alertLayer->contentSize();
    dialog->setPosition(area.width / 2, area.height / 2);
    dialog->setOpacity(kDialogOpacity);
    const engine::Size box = dialog->contentSize();

    const float fontSize = fontSizeForFrame();
    // Full size for now: the final size depends on where the buttons end up, so it is set after
    // button1 has been placed.
    auto* label = engine::Label::create(message, "Arial", fontSize,
                                        engine::Size(box.width * 0.9f, box.height * 0.55f),
                                        engine::TextAlignment::Left);
    if (!guard(!label, kFunction, 389)) {
        label->setPosition(box.width / 2, box.height / 2);
        label->setColor(engine::colors::kBlack);
        dialog->addChild(label);
    }

    // The second text alone decides. When it is empty, button2Target and button2Selector are
    // ignored.
    const bool twoButtons = !button2Text.empty();
    auto* block1 = PSCloseAndCallBlock::closeAndCallBlockWithOptions(alertLayer, button1Target,
                                                                     button1Selector);
    if (guard(!block1, kFunction, 405)) return abandon();
    engine::MenuItemSprite* button1 = makeButton(block1);
    if (guard(!button1, kFunction, 412)) return abandon();
    addButtonLabel(button1, button1Text, fontSize);
    // A single button sits in the middle; two sit 0.23 of the width to either side of it, at 162
    // and 438 on a dialog 600 wide.
    button1->setPosition(box.width * (twoButtons ? 0.27f : 0.5f),
                         button1->contentSize().height * 0.8f);
    if (label) {
        // The message is centred on the dialog, so it must also end above the buttons' top.
        const float buttonTop = button1->position().y + button1->contentSize().height / 2;
        // A centred text grows equally up and down, so whatever the buttons take below must be
        // left free above as well. With a dialog 300 high and a button 60 high, buttonTop is 48 +
        // 30 = 78 and 300 - 156 = 144 remains, less than the label's own 165. Measuring button1 is
        // enough, since button2 has the same picture and height.
        const engine::Size room(label->dimensions().width,
                                std::min(label->dimensions().height, box.height - 2 * buttonTop));
        label->setFontSize(messageFontSize(message, fontSize, room));
    }

    engine::MenuItemSprite* button2 = nullptr;
    if (twoButtons) {
        auto* block2 = PSCloseAndCallBlock::closeAndCallBlockWithOptions(alertLayer, button2Target,
                                                                         button2Selector);
        if (guard(!block2, kFunction, 439)) return abandon();
        button2 = makeButton(block2);
        if (guard(!button2, kFunction, 446)) return abandon();
        guard(!addButtonLabel(button2, button2Text, fontSize), kFunction, 457);
        button2->setPosition(box.width * 0.73f, button2->contentSize().height * 0.8f);
    }

    engine::Menu* menu = button2 ? AlertMenu::create(alertsBelow, {button1, button2})
                                 : AlertMenu::create(alertsBelow, {button1});
    if (guard(!menu, kFunction, 467)) return abandon();
    // The button positions were worked out in dialog coordinates, so the menu has to sit at the
    // dialog's origin.
    menu->setPosition(0, 0);
    dialog->addChild(menu);
    // PSCloseAndCallBlock::Execute looks the dialog up by this tag and gives up without it.
    alertLayer->addChild(dialog, 0, kDialogTag);

    // The scale must be 0 before the action starts, or the dialog would show at full size first.
    // EaseBackOut carries it slightly past 1 before it settles.
    dialog->setScale(0);
    dialog->runAction(
        engine::EaseBackOut::create(engine::ScaleTo::create(kAnimationSeconds, 1.0f)));
}

void PSModalAlert::AskQuestionOnLayer(const std::string& question, engine::Node* layer,
                                      engine::Ref* yesTarget, PSSelector yesSelector,
                                      engine::Ref* noTarget, PSSelector noSelector) {
    // The yes callback belongs to the left button, the no callback to the right one.
    PSModalAlertShowAlert(question, layer, "Yes", yesTarget, yesSelector, "No", noTarget,
                          noSelector);
}

void PSModalAlert::ConfirmQuestionOnLayer(const std::string& question, engine::Node* layer,
                                          engine::Ref* okTarget, PSSelector okSelector,
                                          engine::Ref* cancelTarget, PSSelector cancelSelector) {
    PSModalAlertShowAlert(question, layer, "Okay", okTarget, okSelector, "Cancel", cancelTarget,
                          cancelSelector);
}

void PSModalAlert::TellStatementOnLayer(const std::string& statement, engine::Node* layer,
                                        engine::Ref* target, PSSelector selector) {
    // The empty second text is what leaves out the second button.
    PSModalAlertShowAlert(statement, layer, "Okay", target, selector, "", nullptr, nullptr);
}

void PSModalAlert::PSModalAlertCloseAlert(engine::Node* dialog, engine::Node* alertLayer,
                                          engine::Ref* target, PSSelector selector) {
    constexpr const char* kFunction = "PSModalAlertCloseAlert";
    // A missing dialog is reported, but the layer still fades and the callback still runs.
    const bool noDialog = guard(!dialog, kFunction, 306);
    if (guard(!alertLayer, kFunction, 307)) return;
    // The same duration as the fade below, so the dialog has vanished when the layer is removed.
    if (!noDialog) dialog->runAction(engine::ScaleTo::create(kAnimationSeconds, 0));

    auto* done = PSWhenDoneBlock::whenDone(alertLayer, target, selector);
    if (guard(!done, kFunction, 320)) return;
    // The alert layer runs the sequence and also owns `done`, so the plain pointer stays good
    // until the call. The sequence keeps the order: Execute comes only after the fade has ended.
    alertLayer->runAction(
        engine::Sequence::create({engine::FadeTo::create(kAnimationSeconds, 0),
                                  engine::CallFunc::create([done] { done->Execute(); })}));
}

PSCloseAndCallBlock* PSCloseAndCallBlock::closeAndCallBlockWithOptions(engine::Node* layer,
                                                                       engine::Ref* target,
                                                                       PSSelector selector) {
    return makeBlock<PSCloseAndCallBlock>(layer, target, selector);
}

bool PSCloseAndCallBlock::initWithOptions(engine::Node* layer, engine::Ref* target,
                                          PSSelector selector) {
    if (!checkBlockOptions(layer, target, selector, 130, 131, 136)) return false;
    // Becoming a child is what lets Execute find the alert through parent().
    layer->addChild(this);
    m_selectorTarget = target;
    m_selector = selector;
    return true;
}

void PSCloseAndCallBlock::Execute(engine::MenuItem* sender) {
    constexpr const char* kFunction = "Execute";
    engine::Node* owner = parent();
    // A cast from null gives null, so a missing owner and an owner of another type both end at the
    // single stop below. The checks before it only tell the cases apart; a wrong tag alone does
    // not prevent closing.
    auto* alertLayer = dynamic_cast<engine::Layer*>(owner);
    guard(!owner, kFunction, 173);
    guard(owner && !alertLayer, kFunction, 174);
    guard(owner && owner->tag() != PSModalAlert::kAlertLayerTag, kFunction, 175);
    if (guard(!alertLayer, kFunction, 178)) return;
    engine::Node* dialog = alertLayer->getChildByTag(PSModalAlert::kDialogTag);
    if (guard(!dialog, kFunction, 180)) return;

    // A second tap while the dialog shrinks must not close it (and call back) twice.
    if (auto* menu = sender ? dynamic_cast<engine::Menu*>(sender->parent()) : nullptr) {
        // Both buttons share this menu, so the other one is switched off too. Without a sender or
        // a menu around it, the alert closes all the same.
        menu->setEnabled(false);
    }
    PSModalAlert::PSModalAlertCloseAlert(dialog, alertLayer, m_selectorTarget, m_selector);
}

PSWhenDoneBlock* PSWhenDoneBlock::whenDone(engine::Node* layer, engine::Ref* target,
                                           PSSelector selector) {
    return makeBlock<PSWhenDoneBlock>(layer, target, selector);
}

bool PSWhenDoneBlock::initWithOptions(engine::Node* layer, engine::Ref* target,
                                      PSSelector selector) {
    if (!checkBlockOptions(layer, target, selector, 216, 217, 222)) return false;
    layer->addChild(this);
    m_selectorTarget = target;
    m_selector = selector;
    return true;
}

void PSWhenDoneBlock::Execute() {
    constexpr const char* kFunction = "Execute";
    engine::Node* owner = parent();
    auto* alertLayer = dynamic_cast<engine::Layer*>(owner);
    guard(!owner, kFunction, 263);
    guard(owner && owner->tag() != PSModalAlert::kAlertLayerTag, kFunction, 264);
    guard(owner && !alertLayer, kFunction, 265);
    if (guard(!alertLayer, kFunction, 267)) return;

    // The layer owns this block: keep both alive until the callback has returned.
    engine::RefPtr<engine::Layer> keep(alertLayer);
    // Removal comes before the callback, so a callback that opens another alert on the same screen
    // no longer finds this one counted among the alerts below.
    alertLayer->removeFromParent(true);
    const bool noTarget = guard(m_selector && !m_selectorTarget, kFunction, 278);
    const bool noSelector = guard(m_selectorTarget && !m_selector, kFunction, 283);
    // With neither target nor selector the alert just closes, without a report. Half a callback
    // has been reported above and is not called.
    if (m_selector && !noTarget && !noSelector) (m_selectorTarget->*m_selector)();
}
