#pragma once
// The application object while the game is being built: it opens the view and
// shows the engine demonstration.

#include "core/Application.h"

namespace cubetumble {

class DemoApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace cubetumble
