/*
 * Keeps atlases and single images in one map, keyed by plist or image name, while each record does
 * its own loading and counting. A first add creates the record, later adds raise its count, and
 * both kinds of removal end in removeTextureByKey().
 */
#include "services/QxTextureManager.h"

#include "services/QxTexture.h"

namespace {
QxTextureManager* instance = nullptr;
}  // namespace

QxTextureManager* QxTextureManager::getInstance() {
    if (!instance) instance = new QxTextureManager();
    return instance;
}

void QxTextureManager::releaseInstance() {
    QxTextureManager* old = instance;
    instance = nullptr;
    delete old;
}

// The names must be forgotten before the map frees its records, because ~QxTexture() unloads
// whatever is still named.
QxTextureManager::~QxTextureManager() {
    // Holders may still use these resources; only the bookkeeping goes.
    for (auto& [key, texture] : textures) texture->forgetTexture();
}

void QxTextureManager::addTextureByPlistFile(std::string plistFile, std::string imageFile) {
    if (plistFile.empty()) return;  // nothing to load, nothing to count
    auto found = textures.find(plistFile);
    if (found != textures.end()) {
        found->second->textureRetain();
        return;
    }
    // The new record loads itself and starts at 1, which already counts this hold.
    textures.emplace(plistFile, std::make_unique<QxTexture>(plistFile, imageFile));
}

void QxTextureManager::addTextureByImgFile(std::string imageFile) {
    if (imageFile.empty()) return;
    auto found = textures.find(imageFile);
    if (found != textures.end()) {
        found->second->textureRetain();
        return;
    }
    textures.emplace(imageFile, std::make_unique<QxTexture>(imageFile));
}

void QxTextureManager::removeTextureByPlistFile(std::string plistFile, std::string) {
    removeTextureByKey(std::move(plistFile));
}

void QxTextureManager::removeTextureByImgFile(std::string imageFile) {
    removeTextureByKey(std::move(imageFile));
}

void QxTextureManager::removeTextureByKey(std::string key) {
    auto found = textures.find(key);
    if (found == textures.end()) return;
    found->second->textureRelease();
    // After three adds, two removals stop here; the third has already unloaded the resource, so
    // erasing the record unloads nothing twice.
    if (found->second->getRefCount() > 0) return;
    textures.erase(found);
}

int QxTextureManager::getHoldCount(const std::string& key) const {
    auto found = textures.find(key);
    return found == textures.end() ? 0 : found->second->getRefCount();
}
