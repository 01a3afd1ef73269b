/*
 * Turns a record's names into load and unload calls on the engine's caches. The names also mark
 * what is still to be unloaded: cleanUpTexture() clears each one after removing its resource, and
 * forgetTexture() clears both without removing anything, so the destructor's own clean-up then
 * finds nothing to do.
 */
#include "services/QxTexture.h"

#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"

QxTexture::QxTexture(const std::string& image) : imageFile(image) { loadTexture(); }

QxTexture::QxTexture(const std::string& plist, const std::string& image)
    : plistFile(plist), imageFile(image) {
    loadTexture();
}

QxTexture::~QxTexture() { cleanUpTexture(); }

void QxTexture::loadTexture() {
    referenceCount = 0;
    if (!plistFile.empty()) {
        // The atlas names its own image; the cache loads it from there.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistFile);
    } else if (!imageFile.empty()) {
        eng::TextureCache::getInstance()->addImage(imageFile);
    } else {
        return;
    }
    // Whoever caused the load is the first holder and needs no textureRetain() of its own.
    referenceCount = 1;
}

void QxTexture::cleanUpTexture() {
    if (!plistFile.empty()) {
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistFile);
        plistFile.clear();
    }
    if (!imageFile.empty()) {
        // For an atlas this drops the atlas texture, which the frames alone would keep.
        eng::TextureCache::getInstance()->removeTextureForKey(imageFile);
        imageFile.clear();
    }
}

void QxTexture::forgetTexture() {
    plistFile.clear();
    imageFile.clear();
}

QxTexture* QxTexture::textureRetain() {
    ++referenceCount;
    return this;
}

void QxTexture::textureRelease() {
    --referenceCount;
    // With two holds, the first release leaves 1 and unloads nothing.
    if (referenceCount <= 0) cleanUpTexture();
}

std::int32_t QxTexture::getRefCount() const { return referenceCount; }
