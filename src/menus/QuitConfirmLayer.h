#pragma once
// QuitConfirmLayer: the question the back key on the menu asks where the host has no
// dialog of its own: quit the game, yes or no. Drawn in the game's own font, so it reads
// in every language. It dims the menu, grows out of the centre, swallows every touch
// while open and takes the back key (as no).

#include <string>

#include "app/QxKeyBackListener.h"
#include "backend/Backend.h"
#include "scene/Layer.h"

namespace eng {
class Ref;
}  // namespace eng

class QuitConfirmLayer : public eng::Layer, public QxKeyBackListener {
public:
    // Asks question (its title unused); autoreleased, or nullptr. The caller adds it to
    // the running scene.
    static QuitConfirmLayer* create(const eng::backend::YesNoQuestion& question);

    // Gives back the panel image.
    ~QuitConfirmLayer() override;
    // Builds the panel, starts its growth and tags the layer as the back-key panel.
    bool init() override;
    // Registers the swallowing touch listener.
    void onEnter() override;

    // Button sound, then the director ends the run (the menu saved before asking).
    void onYes(eng::Ref* sender);
    // Button sound, the question leaves its parent (and may be destroyed).
    void onNo(eng::Ref* sender);
    // As no, without sound.
    void keyBackHandler() override;

protected:
    // Takes the hold on the panel image.
    explicit QuitConfirmLayer(eng::backend::YesNoQuestion question);

private:
    void addQuestion(eng::Node* panel, const std::string& words);
    void addAnswers(eng::Node* panel);

    const eng::backend::YesNoQuestion asked;
};
