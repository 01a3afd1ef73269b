// The game's text file on any bytes, loaded the way the game loads it (the device language's
// file found through FileUtils into QxTextManager). Every key the file holds can be looked up,
// and what comes back has its backslashes turned into line breaks; a key the file lacks is "".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/FileUtils.h"
#include "io/PlistReader.h"
#include "platform/Device.h"
#include "services/QxTextManager.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace {

// More lookups find nothing new; the cap keeps huge files quick.
constexpr int kMostLookups = 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietStandardError();
    eng::Device::setLanguageOverride("en");
    eng::FileUtils::getInstance()->setResourceRoot(fuzzing::ScratchFolder::get().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::ScratchFolder::get().write("qxgameinfo_en.plist", bytes);
    QxTextManager::releaseInstance();
    QxTextManager* texts = QxTextManager::getInstance();

    const eng::ValueMap held = eng::PlistReader::parseValueMap(bytes);
    int lookups = 0;
    for (const auto& [key, value] : held) {
        if (++lookups > kMostLookups) break;
        std::string text = texts->getStringByName(key.c_str());
        fuzzing::check(text.find('\\') == std::string::npos, "no backslash is left");
        if (value.getType() == eng::Value::Type::STRING && key.find('\0') == std::string::npos) {
            fuzzing::check(text.size() == value.asString().size(), "a text keeps its length");
        }
    }
    constexpr const char* kMissing = "no such key";
    if (!held.count(kMissing)) {
        fuzzing::check(texts->getStringByName(kMissing).empty(), "a missing key is empty");
    }
    QxTextManager::releaseInstance();
    return 0;
}
