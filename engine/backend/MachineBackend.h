#pragma once
// The backend of the machine this build is for: SDL2 on the desktop, the page's own
// services in a browser. Each backend folder defines it; the build compiles one.

#include <memory>

#include "backend/Backend.h"

namespace eng::backend {

// A fresh set of the machine's services; nothing opens until the host is opened or a
// service is first used.
std::unique_ptr<Backend> createMachineBackend();

}  // namespace eng::backend
