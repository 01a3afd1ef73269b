#pragma once
// QxTextureManager: counts the holders of each atlas and image. The first hold
// loads the resource into the engine's caches, the last one given back unloads
// it, so screens whose lives overlap can share resources safely.

#include <map>
#include <memory>
#include <string>

class QxTexture;

class QxTextureManager {
public:
    static QxTextureManager* getInstance();
    // Discards the manager and its table; whatever is loaded stays in the engine's caches.
    static void releaseInstance();

    ~QxTextureManager();
    QxTextureManager(const QxTextureManager&) = delete;
    QxTextureManager& operator=(const QxTextureManager&) = delete;

    // One hold on an atlas, filed under plistFile; imageFile is its texture. A later hold
    // on the same plist loads nothing and ignores its image name.
    void addTextureByPlistFile(std::string plistFile, std::string imageFile);
    // One hold on a single image, filed under imageFile. Empty names are ignored by both adds.
    void addTextureByImgFile(std::string imageFile);
    // Gives back one hold on the atlas filed under plistFile (imageFile is not used).
    void removeTextureByPlistFile(std::string plistFile, std::string imageFile);
    void removeTextureByImgFile(std::string imageFile);
    // Gives back one hold on the resource filed under key; the last one unloads it and drops
    // its record. Keys never added are ignored.
    void removeTextureByKey(std::string key);

    // Holds now on the resource filed under key; 0 when none (for inspection).
    int getHoldCount(const std::string& key) const;

private:
    QxTextureManager() = default;

    std::map<std::string, std::unique_ptr<QxTexture>> textures;
};
