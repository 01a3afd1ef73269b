/*
 * Ties the software device to the pixel buffer for this object's life, detaching it before either
 * member is destroyed.
 */
#include "MemoryFrameBackend.h"

namespace testsupport {

MemoryFrameBackend::MemoryFrameBackend(std::unique_ptr<eng::backend::Backend> machine, int width,
                                       int height)
    : machine_(std::move(machine)), output_(width, height) {
    device_.attach(&output_);
}

MemoryFrameBackend::~MemoryFrameBackend() { device_.detach(); }

}  // namespace testsupport
