#pragma once
// QxTexture: one counted hold on an image resource — an atlas (its plist and
// texture image) or a single image — loaded into the engine's caches while
// anyone holds it.

#include <cstdint>
#include <string>

class QxTexture {
public:
    // A single image, loaded at once (count 1; 0 for an empty name).
    explicit QxTexture(const std::string& imageFile);
    // An atlas, loaded at once through its plist; imageFile is its texture, unloaded with it.
    QxTexture(const std::string& plistFile, const std::string& imageFile);
    // Unloads whatever is still loaded.
    ~QxTexture();
    QxTexture(const QxTexture&) = delete;
    QxTexture& operator=(const QxTexture&) = delete;

    // Loads the resource into the engine's caches; the count becomes 1, or 0 with no name.
    void loadTexture();
    // Unloads the resource and forgets both names, so a second call does nothing.
    void cleanUpTexture();
    // Forgets both names without unloading: the engine keeps the resource.
    void forgetTexture();
    // One more holder; returns this record.
    QxTexture* textureRetain();
    // One holder fewer; the resource is unloaded when none is left (the record stays).
    void textureRelease();
    std::int32_t getRefCount() const;

private:
    std::int32_t referenceCount = 0;
    std::string plistFile;
    std::string imageFile;
};
