// A modal message box over a screen: the screen dims, a dialog with the message and one or
// two buttons scales in, and a tap on a button closes the dialog, then (about 0.2 s later,
// once the alert is gone) calls that button's callback.
//
// A callback is a target object and a member function of it without arguments; either both
// are given or neither. Make the selector with psSelector(&MyScreen::call_alert_done).
// Its buttons take touches before anything beneath them; other touches pass on to the
// screen, which guards with GameManager's isUnderAlert.
// Wrong arguments are reported in a message box titled "Assert error" and the operation
// that lacks its object stops. Main thread only.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/nodes/node.h"

namespace engine {
class MenuItem;
}

/// A member function without arguments of any engine object.
using PSSelector = void (engine::Ref::*)();

/// Converts a member function of a Ref-derived class into a PSSelector.
template <class T>
constexpr PSSelector psSelector(void (T::*method)()) {
    return static_cast<PSSelector>(method);
}

class PSModalAlert {
  public:
    /// Tag of the dimming alert layer, added to the screen's layer at the largest z-order.
    static constexpr int kAlertLayerTag = static_cast<int>(0xCEAEA999u);
    /// Tag of the dialog sprite inside the alert layer.
    static constexpr int kDialogTag = 0xDAA999;

    /// One button, or two when `button2Text` is not empty. Texts are shown as passed.
    static void PSModalAlertShowAlert(const std::string& message, engine::Node* layer,
                                      const std::string& button1Text, engine::Ref* button1Target,
                                      PSSelector button1Selector, const std::string& button2Text,
                                      engine::Ref* button2Target, PSSelector button2Selector);
    /// "Yes" and "No".
    static void AskQuestionOnLayer(const std::string& question, engine::Node* layer,
                                   engine::Ref* yesTarget, PSSelector yesSelector,
                                   engine::Ref* noTarget, PSSelector noSelector);
    /// "Okay" and "Cancel".
    static void ConfirmQuestionOnLayer(const std::string& question, engine::Node* layer,
                                       engine::Ref* okTarget, PSSelector okSelector,
                                       engine::Ref* cancelTarget, PSSelector cancelSelector);
    /// "Okay" only.
    static void TellStatementOnLayer(const std::string& statement, engine::Node* layer,
                                     engine::Ref* target, PSSelector selector);

    /// Shrinks the dialog, fades the alert layer out and then runs a PSWhenDoneBlock.
    static void PSModalAlertCloseAlert(engine::Node* dialog, engine::Node* alertLayer,
                                       engine::Ref* target, PSSelector selector);

    /// Formats "%s function:%s line:%d" with this component's source path and shows it.
    static void reportGuard(const char* function, int line);
};

/// One per button, a child of the alert layer: its Execute is the button's menu callback.
class PSCloseAndCallBlock : public engine::Node {
  public:
    /// Answers nullptr when initialisation fails.
    static PSCloseAndCallBlock* closeAndCallBlockWithOptions(engine::Node* layer,
                                                             engine::Ref* target,
                                                             PSSelector selector);

    /// Checks the arguments, adds the block to `layer` and keeps the callback.
    virtual bool initWithOptions(engine::Node* layer, engine::Ref* target, PSSelector selector);
    virtual engine::Ref* getSelectorTarget() const { return m_selectorTarget; }
    virtual void setSelectorTarget(engine::Ref* target) { m_selectorTarget = target; }
    virtual PSSelector getSelector() const { return m_selector; }
    virtual void setSelector(PSSelector selector) { m_selector = selector; }

    /// Closes the alert this block belongs to.
    void Execute(engine::MenuItem* sender);
    const char* className() const override { return "PSCloseAndCallBlock"; }

  private:
    engine::Ref* m_selectorTarget = nullptr;  // not retained: the screen outlives its alert
    PSSelector m_selector = nullptr;
};

/// Made when the alert closes, a child of the alert layer: removes the layer, then calls back.
class PSWhenDoneBlock : public engine::Node {
  public:
    /// Answers nullptr when initialisation fails.
    static PSWhenDoneBlock* whenDone(engine::Node* layer, engine::Ref* target, PSSelector selector);

    virtual bool initWithOptions(engine::Node* layer, engine::Ref* target, PSSelector selector);
    virtual engine::Ref* getSelectorTarget() const { return m_selectorTarget; }
    virtual void setSelectorTarget(engine::Ref* target) { m_selectorTarget = target; }
    virtual PSSelector getSelector() const { return m_selector; }
    virtual void setSelector(PSSelector selector) { m_selector = selector; }

    /// Run at the end of the closing animation.
    void Execute();
    const char* className() const override { return "PSWhenDoneBlock"; }

  private:
    engine::Ref* m_selectorTarget = nullptr;  // not retained: the screen outlives its alert
    PSSelector m_selector = nullptr;
};
