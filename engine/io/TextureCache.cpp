/*
 * Maps image names to shared textures through two tables: names as given lead to full paths, and
 * full paths lead to textures. Only the path table owns references, one per texture, so several
 * names can share an image without loading it twice. Every path in the name table also has a
 * texture in the other, and additions and removals have to keep the two in step.
 */
#include "io/TextureCache.h"

#include <algorithm>

#include "backend/Backend.h"
#include "io/FileUtils.h"
#include "platform/Log.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {
TextureCache*& instanceSlot() {
    static TextureCache* instance = nullptr;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    TextureCache*& instance = instanceSlot();
    if (!instance) instance = new TextureCache();
    return instance;
}

void TextureCache::destroyInstance() {
    TextureCache*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// The set outlives the textures, so a name stays silent after its first message until the whole
// instance is destroyed.
void TextureCache::reportOnce(const std::string& name, const std::string& problem) {
    if (reported_.insert(name).second)
        writeStandardError("cubetumble: textures: " + name + ": " + problem + "\n");
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = getTextureForKey(name)) return cached;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    if (fullPath.empty()) {
        reportOnce(name, "image file not found");
        return nullptr;
    }
    // Another name for a file already loaded (a search path, a full path).
    auto loaded = byPath_.find(fullPath);
    if (loaded != byPath_.end()) {
        // Remembers the alias, so the next request for this name is answered without a file
        // lookup.
        pathOf_[name] = fullPath;
        return loaded->second;
    }
    std::string problem;
    backend::Image image = backend::Backend::get().images().loadExplained(fullPath, problem);
    if (image.empty()) {
        reportOnce(name, problem.empty() ? "cannot decode " + fullPath : problem);
        return nullptr;
    }
    Texture2D* texture = Texture2D::create(image);
    if (!texture) return nullptr;
    // This is the cache's own reference; removePath() and removeAllTextures() give it back.
    texture->retain();
    byPath_[fullPath] = texture;
    pathOf_[name] = fullPath;
    return texture;
}

std::string TextureCache::pathForKey(const std::string& key) const {
    auto named = pathOf_.find(key);
    if (named != pathOf_.end()) return named->second;
    // A key that was never given as a name may still be a full path; otherwise the result is
    // empty, which byPath_ never holds as a key.
    return byPath_.count(key) ? key : std::string();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = byPath_.find(pathForKey(key));
    return found == byPath_.end() ? nullptr : found->second;
}

void TextureCache::removePath(const std::string& fullPath) {
    auto found = byPath_.find(fullPath);
    if (found == byPath_.end()) return;
    Texture2D* texture = found->second;
    byPath_.erase(found);
    // Every alias has to go with the texture, or pathForKey() would keep answering with a path
    // that has none.
    std::erase_if(pathOf_, [&](const auto& entry) { return entry.second == fullPath; });
    texture->release();
}

bool TextureCache::removeTextureForKey(const std::string& key) {
    std::string fullPath = pathForKey(key);
    if (fullPath.empty()) return false;
    removePath(fullPath);
    return true;
}

void TextureCache::removeTexture(Texture2D* texture) {
    auto found = std::find_if(byPath_.begin(), byPath_.end(),
                              [&](const auto& entry) { return entry.second == texture; });
    // The path is copied because removePath() erases the map node holding found->first and still
    // needs the text afterwards to find the aliases.
    if (found != byPath_.end()) removePath(std::string(found->first));
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    // Both tables are empty before the first release, so code run by a release cannot find a
    // texture that is on its way out.
    old.swap(byPath_);
    pathOf_.clear();
    for (auto& [fullPath, texture] : old) texture->release();
}

}  // namespace eng
