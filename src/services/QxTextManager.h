#pragma once
// QxTextManager: every visible word of the game, looked up by a short key in
// the text file of the device language (English when that file is missing).
// One instance per process; the language is read once, when it is made.

#include <string>

#include "base/Ref.h"
#include "base/Value.h"

class QxTextManager : public eng::Ref {
public:
    // The single instance; the first call makes it and loads the text file.
    static QxTextManager* getInstance();
    // Destroys the instance; the next getInstance() loads the texts afresh.
    static void releaseInstance();

    ~QxTextManager() override;

    // Reads the device language's "qxgameinfo_xx.plist" (else the English one)
    // into the texts, replacing what they held; a missing file leaves them empty.
    void loadQxStringData();
    // The text for key with each backslash turned into a line break; "" for a
    // key the file lacks (or a null key).
    std::string getStringByName(const char* key);
    // Replaces every occurrence of from in text, left to right, never rescanning
    // what it inserted; an empty from changes nothing. Returns text.
    std::string& replaceAll(std::string& text, const std::string& from, std::string to);
    // The picture name for the device language, asked afresh on every call:
    // Chinese keeps name, every other language gets "<stem>_en.<ext>". Only a
    // name ending in a dot and a three-letter extension is changed.
    std::string getLocalImg(const char* name);

private:
    QxTextManager() = default;

    eng::ValueMap texts;
};
