#pragma once
// TextureCache: loads each image file once and hands out the same texture to
// everyone who asks. The cache holds one reference on each texture; sprites
// retain theirs, so dropping a texture from the cache never frees one in use.

#include <set>
#include <string>
#include <unordered_map>

namespace eng {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Releases every cached texture and the instance (tests, shutdown).
    static void destroyInstance();

    // The texture of an image file found through FileUtils, loaded on first use.
    // Cached under name as given and under its full path. nullptr when the file is
    // missing or cannot be decoded (one stderr line per name at most).
    Texture2D* addImage(const std::string& name);
    // By a name given to addImage or a full path; nullptr when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Drops the texture known by key (every name it was added under); false when none.
    bool removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Number of distinct textures held.
    std::size_t count() const { return byPath_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string pathForKey(const std::string& key) const;
    void removePath(const std::string& fullPath);
    void reportOnce(const std::string& name, const std::string& problem);

    std::unordered_map<std::string, Texture2D*> byPath_;   // full path -> texture (one reference)
    std::unordered_map<std::string, std::string> pathOf_;  // name as given -> full path
    std::set<std::string> reported_;
};

}  // namespace eng
