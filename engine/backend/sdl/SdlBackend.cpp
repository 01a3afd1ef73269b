#include "backend/sdl/SdlBackend.h"

#include <SDL.h>

#include "backend/MachineBackend.h"
#include "backend/raster/RasterRenderDevice.h"
#include "backend/sdl/EndSignals.h"
#include "backend/sdl/SdlAudioDevice.h"
#include "backend/sdl/SdlHost.h"
#include "backend/sdl/SdlImageCodec.h"
#include "backend/sdl/SdlRenderDevice.h"
#include "backend/sdl/SdlTextRasterizer.h"

// SDL 2.26 closes its session bus connections at quit but never shuts the bus library
// down (a later SDL asks for it with a hint), so the library's own connection state is
// still held when the process ends and LeakSanitizer reports it at every window exit.
// That memory is libdbus's, not ours: only it is excused, in sanitizer builds, and
// quietly (the list of used suppressions would be lines of no use to a player).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace eng::backend {

// Members are built in the order the header declares them, whatever this list says; host_ must
// stay last there, since it takes references to the others.
SdlBackend::SdlBackend()
    : render_(std::make_unique<SdlRenderDevice>()),
      raster_(std::make_unique<raster::RasterRenderDevice>()),
      images_(std::make_unique<SdlImageCodec>()),
      text_(std::make_unique<SdlTextRasterizer>()),
      audio_(std::make_unique<SdlAudioDevice>()),
      host_(std::make_unique<SdlHost>(*render_, *raster_, *images_, *text_, *audio_)) {}

// Runs before any member is destroyed, so the host closes services that still exist.
SdlBackend::~SdlBackend() { host_->close(); }

// Asked each time: which device draws is settled when the host opens.
RenderDevice& SdlBackend::render() { return host_->drawing(); }
ImageCodec& SdlBackend::images() { return *images_; }
TextRasterizer& SdlBackend::text() { return *text_; }
AudioDevice& SdlBackend::audio() { return *audio_; }
Host& SdlBackend::host() { return *host_; }

std::unique_ptr<Backend> createSdlBackend() {
    // Ours in every mode (SDL's own only watch a window and leave out SIGHUP); before any
    // part of SDL starts, so that it installs none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    EndSignals::install();
    return std::make_unique<SdlBackend>();
}

std::unique_ptr<Backend> createMachineBackend() { return createSdlBackend(); }

}  // namespace eng::backend
