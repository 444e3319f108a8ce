// The modal alert: layout by button count and surface, the open and close animations, the
// callback after the alert is gone, and the guard reports.
#include <climits>
#include <functional>

#include "PSModalAlert.h"
#include "menu_screens_fixture.h"

namespace {

// A callback target that records its calls and may run something from inside them.
class Recorder : public engine::Node {
  public:
    static Recorder* create() { return engine::createAutoreleased<Recorder>(); }
    void hit() {
        ++hits;
        if (then) then();
    }
    void other() {
        ++otherHits;
        if (then) then();
    }
    int hits = 0;
    int otherHits = 0;
    std::function<void()> then;
};

// Runs a bare layer with a Recorder on it, so the alert is tested apart from the game's real
// screens. Tests open an alert through showTwo or showOne, tap a button, let time pass and then
// read the recorder's counts.
class ModalAlertTest : public MenuScreensTest {
  protected:
    // The base fixture is set up first because runScreen and the harness come from it. The layer
    // and the recorder are in the scene before it starts running.
    void SetUp() override {
        MenuScreensTest::SetUp();
        m_screen = engine::Layer::create();
        auto* scene = engine::Scene::create();
        scene->addChild(m_screen);
        m_recorder = Recorder::create();
        // The recorder is a child of the layer, so it leaves the tree with the screen, as a real
        // callback target would. The reference in m_recorder still lets a test read the counts
        // afterwards.
        m_screen->addChild(m_recorder.get());
        runScreen(scene);
    }

    // Each button gets its own selector on the same target, so hits counts the left button and
    // otherHits the right one. The 0.3 seconds carry the alert past its opening animation; tests
    // of the opening itself call PSModalAlertShowAlert directly.
    void showTwo() {
        PSModalAlert::PSModalAlertShowAlert("question?", m_screen, "left", m_recorder.get(),
                                            psSelector(&Recorder::hit), "right", m_recorder.get(),
                                            psSelector(&Recorder::other));
        harness().advance(0.3f);
    }
    // An empty second button text gives an alert with a single button. Target and selector may
    // both be null, which makes a button that just closes.
    void showOne(engine::Ref* target, PSSelector selector) {
        PSModalAlert::PSModalAlertShowAlert("statement", m_screen, "ok", target, selector, "",
                                            nullptr, nullptr);
        harness().advance(0.3f);
    }

    engine::Layer* m_screen = nullptr;
    engine::RefPtr<Recorder> m_recorder;  // outlives the screen when a test leaves it
};

struct LayoutCase {
    const char* name;
    engine::Size frame;
    bool twoButtons;
    // Expected for the message and for the button labels alike, as neither text of these cases is
    // too long for its box.
    float fontSize;
    // One entry per expected button, so the length of the list is also the expected button count.
    std::vector<float> buttonXs;  // fractions of the dialog width
};

class ModalAlertLayoutTest : public ModalAlertTest,
                             public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ModalAlertLayoutTest, PlacesButtonsAndSizesTextsByButtonsAndSurface) {
    const LayoutCase& c = GetParam();
    // The surface must be set before the alert is shown, because the font size under test depends
    // on it. The dialog's expected place stays at 400, 240 in all cases, so the surface changes
    // the text size and not the layout.
    engine::Director::instance().setFrameSize(c.frame);
    if (c.twoButtons) {
        showTwo();
    } else {
        showOne(m_recorder.get(), psSelector(&Recorder::hit));
    }

    // Stops the test here when no alert was added, since front() on an empty list is undefined.
    ASSERT_EQ(alerts(m_screen).size(), 1u);
    engine::Node* alert = alerts(m_screen).front();
    EXPECT_EQ(alert->zOrder(), INT_MAX);
    // The values from here on are the end state of the opening: the dimming layer has faded in to
    // 80 and the dialog stands at full scale with opacity 220.
    EXPECT_EQ(alert->opacity(), 80);
    engine::Node* dialog = dialogOf(alert);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->position(), engine::Vec2(400, 240));
    EXPECT_FLOAT_EQ(dialog->scale(), 1.0f);
    EXPECT_EQ(dialog->opacity(), 220);

    engine::Label* message = alertMessage(alert);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->fontSize(), c.fontSize);
    // The box is smaller than the dialog to leave room for the buttons. With a dialog of 400 by
    // 240 it is 360 wide and 132 high.
    EXPECT_EQ(message->dimensions(),
              engine::Size(kDialogSize.width * 0.9f, kDialogSize.height * 0.55f));
    EXPECT_EQ(message->alignment(), engine::TextAlignment::Left);
    EXPECT_EQ(message->color(), engine::colors::kBlack);

    const auto& buttons = alertMenu(alert)->children();
    // Must be an ASSERT: the loop below indexes buttonXs by the button's number and would read
    // past its end if there were more buttons than expected.
    ASSERT_EQ(buttons.size(), c.buttonXs.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        // The fractions 0.27 and 0.73 add up to 1, so two buttons lie mirrored about the middle:
        // at x 108 and 292 in a dialog 400 wide. A single button sits at 200.
        EXPECT_FLOAT_EQ(buttons[i]->position().x, kDialogSize.width * c.buttonXs[i]);
        EXPECT_FLOAT_EQ(buttons[i]->position().y, kDialogButtonSize.height * 0.8f);
        // The text is expected as the button's last child, which draws it above the other
        // children. The cast gives null if something else has been added after it.
        auto* label = dynamic_cast<engine::Label*>(buttons[i]->children().back());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->fontSize(), c.fontSize);
        EXPECT_EQ(label->dimensions(), kDialogButtonSize);
        EXPECT_EQ(label->anchorPoint(), engine::Vec2(0, 0.1f));
    }
    EXPECT_TRUE(guardReports().empty());
}

// The last two cases pin the limit. A 600 by 1024 surface gets size 24 although it is narrower
// than the 1023 by 600 one, which gets 20, so width alone does not decide: one side of 1024 is
// enough, and 1023 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModalAlertLayoutTest,
    ::testing::Values(LayoutCase{"OneButtonSmall", {800, 480}, false, 20, {0.5f}},
                      LayoutCase{"TwoButtonsSmall", {800, 480}, true, 20, {0.27f, 0.73f}},
                      LayoutCase{"OneButtonLarge", {1280, 720}, false, 24, {0.5f}},
                      LayoutCase{"TwoButtonsLarge", {1280, 720}, true, 24, {0.27f, 0.73f}},
                      LayoutCase{"TallPortrait", {600, 1024}, true, 24, {0.27f, 0.73f}},
                      LayoutCase{"JustBelowLarge", {1023, 600}, false, 20, {0.5f}}),
    CaseName());

// Shrinking is done per label: the long text gets a smaller font while "ok" in the same alert
// keeps the size of the message. Nothing is advanced here, as the sizes are settled when the alert
// is shown.
TEST_F(ModalAlertTest, ButtonTextTooWideForOneLineShrinksToFit) {
    // The two surfaces start from different font sizes, 20 and 24, and the text has to shrink from
    // both.
    for (const engine::Size frame : {engine::Size(800, 480), engine::Size(1280, 720)}) {
        for (const char* text : {"试试其它模式", "other game modes"}) {
            SCOPED_TRACE(text);
            engine::Director::instance().setFrameSize(frame);
            PSModalAlert::PSModalAlertShowAlert("question?", m_screen, "ok", nullptr, nullptr, text,
                                                nullptr, nullptr);
            engine::Node* alert = alerts(m_screen).back();
            const auto& buttons = alertMenu(alert)->children();
            auto* shrunk = dynamic_cast<engine::Label*>(buttons[1]->children().back());
            auto* kept = dynamic_cast<engine::Label*>(buttons[0]->children().back());
            ASSERT_NE(shrunk, nullptr);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->fontSize(), alertMessage(alert)->fontSize());
            EXPECT_LT(shrunk->fontSize(), kept->fontSize());
            // The button's own label has fixed dimensions and would report those, not the width of
            // its text. A fresh label without dimensions measures the text on one line at the size
            // that was chosen.
            engine::Label* line = engine::Label::create(text, "Arial", shrunk->fontSize());
            EXPECT_LE(line->contentSizeNow().width, kDialogButtonSize.width);
            // Removes the alert at once, without its closing animation, so that the next round
            // does not stack a second one on it.
            alert->removeFromParent();
        }
    }
}

// Covers the two ways to become too tall: explicit line breaks, and one long run of text that
// wraps at the width of the box. Both must end up below the normal size of 20 but not below 10.
TEST_F(ModalAlertTest, MessageTooTallForItsBoxShrinksToEndAboveTheButtons) {
    // 400 × 240 dialog: the box is 132 high, and the text must end above the buttons' top
    // (y 52 of 240), so 136 high at most.
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight";
    std::string wrapped;  // about eight lines of 17 characters when wrapped at size 20
    // The sentence has 26 characters, so five copies make 130. At 17 characters to a line that is
    // 130 / 17, a little over seven and a half, hence eight lines.
    for (int i = 0; i < 5; ++i) wrapped += "集齐经典模式和专家级的星星，你将得到一本完美写真集。";
    for (const std::string& message : {lines, wrapped}) {
        PSModalAlert::PSModalAlertShowAlert(message, m_screen, "ok", nullptr, nullptr, "", nullptr,
                                            nullptr);
        engine::Node* alert = alerts(m_screen).back();
        engine::Label* label = alertMessage(alert);
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->fontSize(), 20);
        EXPECT_GE(label->fontSize(), 10);
        // The smaller message must leave the button and its text as they were.
        EXPECT_EQ(alertButtonText(alert, 0), "ok");
        alert->removeFromParent();
    }
    // Short lines wrap nowhere: their one-line height is the height drawn.
    PSModalAlert::PSModalAlertShowAlert(lines, m_screen, "ok", nullptr, nullptr, "", nullptr,
                                        nullptr);
    // Checks that the size is not smaller than needed: at this size the lines fit into the 132
    // points, and one size larger they do not.
    const float size = alertMessage(alerts(m_screen).back())->fontSize();
    EXPECT_LE(engine::Label::create(lines, "Arial", size)->contentSizeNow().height,
              kDialogSize.height * 0.55f);
    EXPECT_GT(engine::Label::create(lines, "Arial", size + 1)->contentSizeNow().height,
              kDialogSize.height * 0.55f);
}

// Looks at the alert before the first frame and then at each of the next twelve, since the
// overshoot lasts a few frames and is gone in the end state that showOne leaves.
TEST_F(ModalAlertTest, OpensFromNothingAndGrowsPastFullSize) {
    PSModalAlert::PSModalAlertShowAlert("grow", m_screen, "ok", nullptr, nullptr, "", nullptr,
                                        nullptr);
    engine::Node* alert = alerts(m_screen).front();
    EXPECT_EQ(alert->opacity(), 0);
    EXPECT_EQ(dialogOf(alert)->scale(), 0);
    float largest = 0;
    // Twelve frames have to cover the whole opening, because the checks after the loop expect the
    // final scale and opacity. If the animation is made longer, this count must grow with it.
    for (int i = 0; i < 12; ++i) {
        harness().frame();
        largest = std::max(largest, dialogOf(alert)->scale());
    }
    EXPECT_GT(largest, 1.0f);  // the back-out overshoot
    EXPECT_FLOAT_EQ(dialogOf(alert)->scale(), 1.0f);
    EXPECT_EQ(alert->opacity(), 80);
}

// The callback is put off until the closing animation has ended and the alert has left the layer.
// That order lets a callback change the screen or open another alert without meeting the old one.
TEST_F(ModalAlertTest, EachButtonCallsItsOwnCallbackOnceTheAlertIsGone) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        m_recorder->hits = m_recorder->otherHits = 0;
        bool alertGoneAtCall = false;
        // The hook runs inside the callback and looks at the layer at that very moment. A check
        // after the tap could not tell whether the alert went before or after the call.
        m_recorder->then = [&] { alertGoneAtCall = alerts(m_screen).empty(); };
        showTwo();
        engine::Node* button = alertMenu(alerts(m_screen).front())->children()[std::size_t(index)];
        // The button's position is relative to its parent, while a tap needs world coordinates.
        // The box is taken before the tap because the dialog changes scale while it closes.
        const engine::Rect box = button->worldBoundingBox();
        harness().tap({box.midX(), box.midY()});
        // Directly after the tap the alert is still closing, so neither count may have moved yet.
        EXPECT_EQ(m_recorder->hits + m_recorder->otherHits, 0) << "called before closing";
        harness().advance(0.3f);
        EXPECT_EQ(m_recorder->hits, index == 0 ? 1 : 0);
        EXPECT_EQ(m_recorder->otherHits, index == 1 ? 1 : 0);
        EXPECT_TRUE(alertGoneAtCall);
        EXPECT_TRUE(alerts(m_screen).empty());
    }
    EXPECT_TRUE(guardReports().empty());
}

// The first alert's callback opens the second while the first is finishing. The second must
// survive this, and its own button must work.
TEST_F(ModalAlertTest, CallbackMayOpenAnotherAlertOnTheSameLayer) {
    m_recorder->then = [this] {
        m_recorder->then = nullptr;
        PSModalAlert::TellStatementOnLayer("second", m_screen, m_recorder.get(),
                                           psSelector(&Recorder::other));
    };
    showOne(m_recorder.get(), psSelector(&Recorder::hit));
    tapAlertButton(m_screen, 0);
    // By now the first alert has closed and its callback has run, so the one alert found is the
    // one opened from inside the callback.
    ASSERT_EQ(alerts(m_screen).size(), 1u);
    EXPECT_EQ(alertMessage(alerts(m_screen).front())->string(), "second");
    EXPECT_EQ(alertButtonText(alerts(m_screen).front(), 0), "Okay");

    // The second alert was opened by the hook and not by showOne, so its opening has to be waited
    // out here before its button is tapped.
    harness().advance(0.3f);
    tapAlertButton(m_screen, 0);
    EXPECT_EQ(m_recorder->hits, 1);
    EXPECT_EQ(m_recorder->otherHits, 1);
    EXPECT_TRUE(alerts(m_screen).empty());
}

// Both alerts have the same z order and a single button in the same place, so the newer one covers
// the older exactly. The first tap must reach just the newer, and the second tap then finds the
// older one still working.
TEST_F(ModalAlertTest, NewestOfStackedAlertsTakesTheTap) {
    showOne(m_recorder.get(), psSelector(&Recorder::hit));
    showOne(m_recorder.get(), psSelector(&Recorder::other));
    ASSERT_EQ(alerts(m_screen).size(), 2u);
    tapAlertButton(m_screen, 0);
    EXPECT_EQ(m_recorder->otherHits, 1);
    EXPECT_EQ(m_recorder->hits, 0);
    ASSERT_EQ(alerts(m_screen).size(), 1u);
    tapAlertButton(m_screen, 0);
    EXPECT_EQ(m_recorder->hits, 1);
    EXPECT_TRUE(alerts(m_screen).empty());
}

// Null for both target and selector is a valid way to ask for a plain closing button, so no guard
// may report it.
TEST_F(ModalAlertTest, ButtonWithoutCallbackOnlyCloses) {
    showOne(nullptr, nullptr);
    tapAlertButton(m_screen, 0);
    EXPECT_TRUE(alerts(m_screen).empty());
    EXPECT_EQ(m_recorder->hits, 0);
    EXPECT_TRUE(guardReports().empty());
}

// The second tap lands on the same spot while the dialog is still closing. Half a second is longer
// than the closing takes, so a second call would have arrived before the counts are read.
TEST_F(ModalAlertTest, SecondTapWhileClosingDoesNotCallAgain) {
    showTwo();
    engine::Node* alert = alerts(m_screen).front();
    const engine::Rect box = alertMenu(alert)->children()[0]->worldBoundingBox();
    harness().tap({box.midX(), box.midY()});
    harness().tap({box.midX(), box.midY()});
    harness().advance(0.5f);
    EXPECT_EQ(m_recorder->hits, 1);
    EXPECT_EQ(m_recorder->otherHits, 0);
}

// The scene is replaced after the tap but before the closing ends, which is the gap in which the
// callback is still due. The recorder is held by m_recorder, so a late call would show up in hits.
TEST_F(ModalAlertTest, LeavingTheScreenTakesTheAlertWithoutCallback) {
    showTwo();
    const engine::Rect box = alertMenu(alerts(m_screen).front())->children()[0]->worldBoundingBox();
    harness().tap({box.midX(), box.midY()});
    engine::Director::instance().replaceScene(engine::Scene::create());
    harness().advance(0.5f);
    EXPECT_EQ(m_recorder->hits, 0);
}

// The texts exist as soon as the alerts are added, so no time needs to pass. The list runs from
// the oldest alert to the newest, which lets the indexes follow the order of the three calls.
TEST_F(ModalAlertTest, WrappersUseFixedEnglishButtons) {
    PSModalAlert::AskQuestionOnLayer("q", m_screen, nullptr, nullptr, nullptr, nullptr);
    PSModalAlert::ConfirmQuestionOnLayer("q", m_screen, nullptr, nullptr, nullptr, nullptr);
    PSModalAlert::TellStatementOnLayer("s", m_screen, nullptr, nullptr);
    const std::vector<engine::Node*> open = alerts(m_screen);
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(alertButtonText(open[0], 0), "Yes");
    EXPECT_EQ(alertButtonText(open[0], 1), "No");
    EXPECT_EQ(alertButtonText(open[1], 0), "Okay");
    EXPECT_EQ(alertButtonText(open[1], 1), "Cancel");
    EXPECT_EQ(alertButtonText(open[2], 0), "Okay");
    EXPECT_EQ(alertMenu(open[2])->children().size(), 1u);
}

// Builds the expected text of one guard report. Function name and line are part of the compared
// text, so moving a guard in PSModalAlert means changing the number given here.
std::string report(const char* function, int line) {
    return std::string("jni/../../Classes/PSModalAlert function:") + function +
           " line:" + std::to_string(line);
}

// Two reports in this order show that checking goes on after the first failed guard. The call then
// ends without adding an alert to the running layer.
TEST_F(ModalAlertTest, ShowingWithoutLayerReportsAndAddsNothing) {
    PSModalAlert::PSModalAlertShowAlert("", nullptr, "ok", nullptr, nullptr, "", nullptr, nullptr);
    EXPECT_EQ(guardReports(), (std::vector<std::string>{report("PSModalAlertShowAlert", 343),
                                                        report("PSModalAlertShowAlert", 344)}));
    EXPECT_TRUE(alerts(m_screen).empty());
}

// Separates the guards that stop from those that just report. Without a layer no block is made and
// null comes back; with a layer of the wrong kind, or a target without a selector, the block is
// made all the same.
TEST_F(ModalAlertTest, BlockGuardsReportAndStopWhereTheLayerIsMissing) {
    EXPECT_EQ(PSCloseAndCallBlock::closeAndCallBlockWithOptions(nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(PSWhenDoneBlock::whenDone(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(guardReports(), (std::vector<std::string>{report("initWithOptions", 130),
                                                        report("initWithOptions", 216)}));

    // A plain layer and half a callback: reported, but the block is made.
    m_logLines.clear();
    PSCloseAndCallBlock* block =
        PSCloseAndCallBlock::closeAndCallBlockWithOptions(m_screen, m_recorder.get(), nullptr);
    ASSERT_NE(block, nullptr);
    // A new block attaches itself to the layer it is given, and Execute later works on that
    // parent.
    EXPECT_EQ(block->parent(), m_screen);
    EXPECT_EQ(guardReports(), (std::vector<std::string>{report("initWithOptions", 131),
                                                        report("initWithOptions", 136)}));

    // Closing from a parent that is no alert: reported, and nothing is closed.
    m_logLines.clear();
    block->Execute(nullptr);
    EXPECT_EQ(guardReports(),
              (std::vector<std::string>{report("Execute", 175), report("Execute", 180)}));
    EXPECT_EQ(block->parent(), m_screen);
}

// Uses a bare layer with the alert's z order and tag, which is enough for alerts() to count it, so
// the last step of closing can be run alone.
TEST_F(ModalAlertTest, DoneBlockWithSelectorButNoTargetRemovesTheAlertAndCallsNothing) {
    auto* alert = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    m_screen->addChild(alert, INT_MAX, PSModalAlert::kAlertLayerTag);
    PSWhenDoneBlock* done = PSWhenDoneBlock::whenDone(alert, nullptr, psSelector(&Recorder::hit));
    ASSERT_NE(done, nullptr);
    // Execute works at once, with no frame in between: the alert is gone on the next line. A
    // selector without a target is reported once when the block is made and again when it runs,
    // and the alert is removed regardless.
    done->Execute();
    EXPECT_TRUE(alerts(m_screen).empty());
    EXPECT_EQ(m_recorder->hits, 0);
    EXPECT_EQ(guardReports(),
              (std::vector<std::string>{report("initWithOptions", 217), report("Execute", 278)}));
}

}  // namespace
