/*
 * Shows a question handed in by the caller, with a yes and a no button below it. The words are
 * copied into the layer at construction, and init lays them out on the shared confirm panel, first
 * the question and then the answers. Yes ends the whole run through the director, while no and the
 * back key just take the layer off its parent.
 */
#include "menus/QuitConfirmLayer.h"

#include <utility>

#include "core/Director.h"
#include "menus/ConfirmPanel.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "screens/PanelTouches.h"
#include "services/QxLabelUtils.h"
#include "services/QxTextureManager.h"
#include "ui/Menu.h"
#include "ui/MenuItemSprite.h"

namespace {
constexpr eng::Color4B kQuestionColor{254, 235, 237, 255};
constexpr eng::Color4B kQuestionOutline{117, 56, 32, 255};
// The question keeps this share of the panel's width clear at its sides.
constexpr float kQuestionWidth = 0.86f;
}  // namespace

QuitConfirmLayer* QuitConfirmLayer::create(const eng::backend::YesNoQuestion& question) {
    return eng::createAutoreleased(new QuitConfirmLayer(question));
}

// Taken by value and moved into asked, so the layer owns its words and the caller's question may
// go away.
QuitConfirmLayer::QuitConfirmLayer(eng::backend::YesNoQuestion question)
    : asked(std::move(question)) {
    QxTextureManager::getInstance()->addTextureByImgFile(ConfirmPanel::kImage);
}

QuitConfirmLayer::~QuitConfirmLayer() {
    QxTextureManager::getInstance()->removeTextureByImgFile(ConfirmPanel::kImage);
}

bool QuitConfirmLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Sprite* panel = ConfirmPanel::addTo(*this, "quitPanel");
    addQuestion(panel, asked.question);
    addAnswers(panel);
    setTag(KEY_BACK_PANEL_TAG);
    return true;
}

void QuitConfirmLayer::addQuestion(eng::Node* panel, const std::string& words) {
    const eng::Size ps = panel->getContentSize();
    eng::Label* question = QxLabelUtils::createLabelWithSizeColorAndOutline(
        words, 56, kQuestionColor, 4, kQuestionOutline);
    // Without a label the panel still opens with its answers.
    if (!question) return;
    // On a panel 600 wide the question may take 516, which leaves 42 on each side.
    QxLabelUtils::fitToWidth(question, ps.width * kQuestionWidth);
    question->setPosition({ps.width * 0.5f, ps.height * 0.78f});
    question->setName("quitQuestion");
    panel->addChild(question);
}

void QuitConfirmLayer::addAnswers(eng::Node* panel) {
    const eng::Size ps = panel->getContentSize();
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition({0, 0});
    menu->setName("quitMenu");
    panel->addChild(menu);

    // words refers into asked, which lives as long as the layer; the table itself is needed only
    // during this call.
    struct Answer {
        const std::string& words;
        const char* name;
        float heightFraction;
        void (QuitConfirmLayer::*callback)(eng::Ref*);
    };
    // Yes first, where the focus starts: Enter answers as the desktop's own dialogs do,
    // and the back key (Escape, the pad's B) is always no.
    const Answer answers[] = {
        {asked.yes, "quitYesButton", 0.5f, &QuitConfirmLayer::onYes},
        {asked.no, "quitNoButton", 0.22f, &QuitConfirmLayer::onNo},
    };
    for (const Answer& answer : answers) {
        eng::MenuItemSprite* button = ConfirmPanel::makeAnswer(answer.words);
        // An answer that cannot be made is left out; the other keeps its place, since each height
        // comes from its own row.
        if (!button) continue;
        // Copied out of the row because the lambda outlives the local table.
        const auto callback = answer.callback;
        button->setCallback([this, callback](eng::Ref* sender) { (this->*callback)(sender); });
        button->setPosition({ps.width * 0.5f, ps.height * answer.heightFraction});
        button->setName(answer.name);
        menu->addChild(button);
    }
}

void QuitConfirmLayer::onEnter() {
    eng::Layer::onEnter();
    listenToPanelTouches(this, [](eng::Touch*, eng::Event*) { return true; });
}

void QuitConfirmLayer::onYes(eng::Ref*) {
    ConfirmPanel::playButtonSound();
    eng::Director::getInstance()->end();
}

void QuitConfirmLayer::onNo(eng::Ref*) {
    ConfirmPanel::playButtonSound();
    removeFromParent();  // may destroy this layer: nothing may follow
}

void QuitConfirmLayer::keyBackHandler() { removeFromParent(); }
