// PlistReader: every value kind of a good property list, byte-exact text, and
// broken input that must give an empty map without crashing.

#include <gtest/gtest.h>

#include <string>

#include "io/PlistReader.h"

using eng::PlistReader;
using eng::Value;
using eng::ValueMap;

namespace {

// Feeds property lists to PlistReader and checks the resulting map together with what was written
// to stderr. This helper wraps a dictionary body in the XML header and root elements, so most
// tests state only the entries they care about, while those on broken structure write out the
// whole document. Damage falls into two classes: a bad entry is skipped and its neighbours are
// kept, whereas a document that cannot be read as a plist with a root dictionary gives an empty
// map. Tests that check messages capture stderr around the parse and count newlines, since a call
// may report its problems in one line only.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           dictBody + "\n</dict>\n</plist>\n";
}

// For tests where a message may appear but does not matter. Fetching the captured text is what
// ends the capture, so that call is needed even though its result is dropped.
ValueMap parseQuietly(const std::string& xml) {
    testing::internal::CaptureStderr();
    ValueMap map = PlistReader::parseValueMap(xml);
    testing::internal::GetCapturedStderr();
    return map;
}

// Written as raw UTF-8 bytes, so the comparison does not depend on how the compiler reads this
// source file.
const std::string kCjk =
    "\xe6\x96\xb9\xe5\x9d\x97 \xe3\x83\x86\xe3\x83\x88\xe3\x83\xaa\xe3\x82\xb9";

TEST(PlistReader, ReadsEveryValueKindAndNesting) {
    // Several values sit at the edge of their kind: a string of one space must not be trimmed,
    // while the spaces and plus sign around 7 must be accepted. CDATA keeps its angle brackets as
    // text.
    ValueMap map = PlistReader::parseValueMap(
        plist("<key>name</key><string>Cube &amp; tumble</string>"
              "<key>cjk</key><string>" +
              kCjk +
              "</string>"
              "<key>empty</key><string/>"
              "<key>space</key><string> </string>"
              "<key>cdata</key><string><![CDATA[<b>]]></string>"
              "<key>count</key><integer>-42</integer>"
              "<key>plus</key><integer> +7 </integer>"
              "<key>ratio</key><real>0.25</real>"
              "<key>whole</key><real>3</real>"
              "<key>on</key><true/>"
              "<key>off</key><false/>"
              "<key>when</key><date>2024-01-02T03:04:05Z</date>"
              "<key>blob</key><data>AAEC</data>"
              "<key>list</key><array><integer>1</integer><string>two</string>"
              "<array><true/></array><dict/></array>"
              "<key>inner</key><dict><key>deep</key><dict><key>x</key><integer>9</integer></dict>"
              "</dict>"));

    EXPECT_EQ(map["name"].asString(), "Cube & tumble");
    EXPECT_EQ(map["cjk"].asString(), kCjk);
    EXPECT_EQ(map["empty"].getType(), Value::Type::STRING);
    EXPECT_EQ(map["empty"].asString(), "");
    EXPECT_EQ(map["space"].asString(), " ");
    EXPECT_EQ(map["cdata"].asString(), "<b>");
    EXPECT_EQ(map["count"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(map["count"].asInt(), -42);
    EXPECT_EQ(map["plus"].asInt(), 7);
    EXPECT_EQ(map["ratio"].getType(), Value::Type::FLOAT);
    EXPECT_DOUBLE_EQ(map["ratio"].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(map["whole"].asDouble(), 3.0);
    EXPECT_EQ(map["on"].getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(map["on"].asBool());
    EXPECT_FALSE(map["off"].asBool());
    // Dates and data blobs come through as their source text; the base64 is not decoded.
    EXPECT_EQ(map["when"].asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(map["blob"].asString(), "AAEC");

    const eng::ValueVector& list = map["list"].asValueVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_TRUE(list[2].asValueVector().at(0).asBool());
    EXPECT_EQ(list[3].getType(), Value::Type::MAP);
    EXPECT_EQ(map["inner"].asValueMap().at("deep").asValueMap().at("x").asInt(), 9);
    // One entry for each of the 15 top-level keys; those inside list and inner must not leak into
    // the outer map.
    EXPECT_EQ(map.size(), 15u);
}

TEST(PlistReader, SkipsBadEntriesKeepsTheGoodOnesAndSaysSoOnce) {
    testing::internal::CaptureStderr();
    // The nine skipped entries are lonely, the string without a key, word, huge, nan, half, odd,
    // the x inside list, and trailing. 99999999999 is refused because it exceeds the 32-bit limit
    // of 2147483647. The repeated c is not counted as skipped: its later value simply replaces the
    // first.
    ValueMap map = PlistReader::parseValueMap(
        plist("<key>a</key><integer>1</integer>"
              "<key>lonely</key>"  // key without a value
              "<key>b</key><integer>2</integer>"
              "<string>no key</string>"  // value without a key
              "<key>word</key><integer>abc</integer>"
              "<key>huge</key><integer>99999999999</integer>"
              "<key>nan</key><real>nan</real>"
              "<key>half</key><real>1.5x</real>"
              "<key>odd</key><unknown/>"
              "<key>c</key><string>3</string>"
              "<key>c</key><string>last wins</string>"
              "<key>list</key><array><integer>1</integer><integer>x</integer></array>"
              "<key>trailing</key>"),
        "bad.plist");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map["a"].asInt(), 1);
    EXPECT_EQ(map["b"].asInt(), 2);
    EXPECT_EQ(map["c"].asString(), "last wins");
    // A bad element costs only itself, so the array survives with its 1.
    EXPECT_EQ(map["list"].asValueVector().size(), 1u);
    EXPECT_NE(err.find("bad.plist: skipped 9 entries"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(PlistReader, BrokenDocumentsGiveAnEmptyMapAndOneLine) {
    const std::string good = plist("<key>a</key><integer>1</integer>");
    // The explicit length of 21 is needed because the bytes include zeros, at which a plain C
    // string would end.
    const std::string garbage("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe\x00<\x01", 21);
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"malformed", "<plist><dict><key>a</key><integer>1</dict></plist>"},
        {"root array", "<plist><array><integer>1</integer></array></plist>"},
        {"root string", "<plist><string>x</string></plist>"},
        {"empty plist", "<plist/>"},
        {"other root", "<html><dict/></html>"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty file", ""},
        {"only text", "just words"},
        {"binary garbage", garbage},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ValueMap map = PlistReader::parseValueMap(c.xml, "test.plist");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(map.empty()) << c.what;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_NE(err.find("test.plist"), std::string::npos) << c.what;
    }
}

TEST(PlistReader, SurvivesNestingDeepEnoughToExhaustTheStack) {
    const int depth = 100000;
    // The ok entry comes before the deep one, so it can be kept whatever becomes of the nesting.
    // No check is made on deep itself, as the rule here is only to return without crashing. At
    // 100000 levels, a recursive reader using just 100 bytes a level would need 10 million bytes
    // of stack.
    std::string body = "<key>ok</key><true/><key>deep</key>";
    for (int i = 0; i < depth; ++i) body += "<array>";
    for (int i = 0; i < depth; ++i) body += "</array>";
    ValueMap map = parseQuietly(plist(body));
    EXPECT_TRUE(map["ok"].asBool());
}

TEST(PlistReader, MissingFileGivesAnEmptyMapAndOneLine) {
    testing::internal::CaptureStderr();
    // Goes through the file-reading entry point, where a failed open must end like a broken
    // document: an empty map and one line.
    ValueMap map = PlistReader::readValueMap("/nonexistent/folder/x.plist");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
