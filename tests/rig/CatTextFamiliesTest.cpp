// The text-family decoders as pure functions: each reply is fed alone and the reading compared
// whole, so a field read where it should stay unread fails too.
#include "rig/CatCodec.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace qf::rig {
namespace {

// What one case should read. An empty optional means the decoder must leave that field unread,
// because check compares each field whole.
struct Expect {
    std::optional<float> frequency;
    std::optional<const char*> mode;
    std::optional<int> vfo;
    // Line noise where a mode character belongs: the answer is none, and the line drops it.
    bool impossible = false;
};

// One decoder fed one reply. The two query strings go to the decoder as CatQueries and default to
// "FA;" and "MD;". The "marker from the query box" cases show that the decoder takes its marker
// from this text: with "FB;" it skips the FA value and reads the FB one.
struct Case {
    const char* what;
    CatDecoder decoder;
    QByteArray reply;
    Expect expect;
    const char* frequencyQuery = "FA;";
    const char* modeQuery = "MD;";
};

// An unread mode shows as "(none)", so a mode read where none should be fails too.
QString modeOf(const std::optional<QString>& m) {
    return m.value_or(QStringLiteral("(none)"));
}
// The expectation holds a C string. Converting it from Latin-1 lets it compare with the decoder's
// QString, and "" stays an empty mode, distinct from "(none)".
QString modeOf(const std::optional<const char*>& m) {
    return m ? QString::fromLatin1(*m) : QStringLiteral("(none)");
}

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    // The CatQueries are built afresh from each case's strings. The decoder sees only this reply
    // and these queries, so nothing carries over from the case before.
    const CatReading r = c.decoder(c.reply, CatQueries{QString::fromLatin1(c.frequencyQuery),
                                                       QString::fromLatin1(c.modeQuery)});
    // The float comparison is exact, so each expected value must equal, as a float, what the
    // decoder yields.
    EXPECT_EQ(r.frequency, c.expect.frequency);
    EXPECT_EQ(modeOf(r.mode), modeOf(c.expect.mode));
    EXPECT_EQ(r.activeVfo, c.expect.vfo);
    // impossible is compared too, so a decoder that flags garbled input where a case expects a
    // plain miss, or the other way round, fails.
    EXPECT_EQ(r.impossible, c.expect.impossible);
}

// The tables use these as empty values: none for an unread frequency, and kNoMode, which converts
// to an empty std::optional<const char*>.
const std::optional<float> none;
constexpr auto kNoMode = std::nullopt;

TEST(CatTextFamiliesTest, KenwoodAndElecraftReplies) {
    const QByteArray twelveDigits =
        "FA000140740001;";  // one digit too many: the 12th is the terminator
    // A Kenwood frequency is "FA", 11 digits of Hz and one more character of any value:
    // "FA00014074000;" is 14,074,000 Hz, read as 14.074. The first marker found is the one read.
    // An echoed "FA;" ahead of the value therefore leaves nothing read rather than skipping on.
    // 1,800,016 Hz comes back as 1.80002, rounded to 10 Hz. MD3 and MD7 read CW, MD2 reads PH. A
    // non-digit after MD sets impossible, and MD with nothing after it reads no mode.
    const Case cases[] = {
        {"frequency", ParseKenwoodFreq, "FA00014074000;", {14.074f, kNoMode, {}}},
        {"any character after the eleventh digit",
         ParseKenwoodFreq,
         "FA00007025500X",
         {7.0255f, kNoMode, {}}},
        {"a twelfth digit stands in for the terminator",
         ParseKenwoodFreq,
         twelveDigits,
         {14.074f, kNoMode, {}}},
        {"eleven digits and nothing after", ParseKenwoodFreq, "FA00014074000", {none, kNoMode, {}}},
        {"cut inside the digits", ParseKenwoodFreq, "FA000140740", {none, kNoMode, {}}},
        {"echoed query first", ParseKenwoodFreq, "FA;FA00014074000;", {none, kNoMode, {}}},
        {"marker twice, first one read",
         ParseKenwoodFreq,
         "FA00007025500;FA00014074000;",
         {7.0255f, kNoMode, {}}},
        {"other text before the marker",
         ParseKenwoodFreq,
         "ID019;FA00014074000;",
         {14.074f, kNoMode, {}}},
        {"not digits", ParseKenwoodFreq, "FA0001407x000;", {none, kNoMode, {}}},
        {"marker from the query box",
         ParseKenwoodFreq,
         "FA00007000000;FB00014074000;",
         {14.074f, kNoMode, {}},
         "FB;"},
        {"query box too short for a marker",
         ParseKenwoodFreq,
         "FA00014074000;",
         {none, kNoMode, {}},
         "FA"},
        {"2 m", ParseKenwoodFreq, "FA00144300000;", {144.3f, kNoMode, {}}},
        {"rounded to 10 Hz", ParseKenwoodFreq, "FA00001800016;", {1.80002f, kNoMode, {}}},
        {"MD3", ParseKenwoodMode, "MD3;", {none, "CW", {}}},
        {"MD7", ParseKenwoodMode, "MD7;", {none, "CW", {}}},
        {"MD2", ParseKenwoodMode, "MD2;", {none, "PH", {}}},
        {"mode garbled by the line", ParseKenwoodMode, "MDs;", {none, kNoMode, {}, true}},
        {"mode after the frequency", ParseKenwoodMode, "FA00014074000;MD3;", {none, "CW", {}}},
        {"MD alone", ParseKenwoodMode, "FA00014074000;MD", {none, kNoMode, {}}},
        {"no MD", ParseKenwoodMode, "FA00014074000;", {none, kNoMode, {}}},
    };
    for (const Case& c : cases) check(c);
}

// "IF" + 11 digits of Hz + 16 unread characters + mode digit + VFO digit.
QByteArray statusReply(const char* hz, const char* mode, const char* vfo) {
    // With an 11-character hz, the mode digit sits at index 29 of the reply and the VFO digit at
    // index 30 (2 + 11 + 16).
    return QByteArray("IF") + hz + "0000000000000000" + mode + vfo + "0000;";
}

TEST(CatTextFamiliesTest, KenwoodStatusReplies) {
    const QByteArray full = statusReply("00014074000", "3", "0");
    // full.left(20) stops inside the filler, and left(30) ends just after the mode digit. The
    // reply cut before the mode still gives the frequency, with mode PH. A non-digit VFO only
    // leaves the VFO unread, but a non-digit mode drops the frequency as well and sets impossible.
    // Digit 7 reads PH here, though MD7 reads CW in the table above.
    const Case cases[] = {
        {"CW on VFO A", ParseKenwoodIF, full, {14.074f, "CW", 0}},
        {"7 is phone here",
         ParseKenwoodIF,
         statusReply("00007025500", "7", "0"),
         {7.0255f, "PH", 0}},
        {"VFO B", ParseKenwoodIF, statusReply("00014074000", "2", "1"), {14.074f, "PH", 1}},
        {"cut before the mode digit", ParseKenwoodIF, full.left(20), {14.074f, "PH", {}}},
        {"mode digit but no VFO digit", ParseKenwoodIF, full.left(30), {14.074f, "CW", {}}},
        {"mode not a digit",
         ParseKenwoodIF,
         statusReply("00014074000", "x", "1"),
         {none, kNoMode, {}, true}},
        {"VFO not a digit",
         ParseKenwoodIF,
         statusReply("00014074000", "3", ";"),
         {14.074f, "CW", {}}},
        {"eleven digits and nothing after", ParseKenwoodIF, "IF00014074000", {none, kNoMode, {}}},
        {"echoed query first", ParseKenwoodIF, "IF;" + full, {none, kNoMode, {}}},
    };
    for (const Case& c : cases) check(c);
}

TEST(CatTextFamiliesTest, FTdx9000Replies) {
    // The frequency here is eight digits of Hz after "FA". Seven digits give nothing, even with a
    // terminator. The mode marker is "MD0", taken from the mode query, so with empty queries not
    // even a well-formed reply is read. The frequency and mode are found independently: order in
    // the reply does not matter, and a bad frequency does not stop the mode.
    const Case cases[] = {
        {"frequency", ParseFTdx9000, "FA14074000;", {14.074f, kNoMode, {}}, "FA;", "MD0;"},
        {"seven digits", ParseFTdx9000, "FA1407400", {none, kNoMode, {}}, "FA;", "MD0;"},
        {"seven digits and the terminator",
         ParseFTdx9000,
         "FA1407400;",
         {none, kNoMode, {}},
         "FA;",
         "MD0;"},
        {"MD03", ParseFTdx9000, "MD03;", {none, "CW", {}}, "FA;", "MD0;"},
        {"MD0C", ParseFTdx9000, "MD0C;", {none, "PH", {}}, "FA;", "MD0;"},
        {"mode garbled by the line",
         ParseFTdx9000,
         "MD0s;",
         {none, kNoMode, {}, true},
         "FA;",
         "MD0;"},
        {"mode marker alone", ParseFTdx9000, "MD0", {none, kNoMode, {}}, "FA;", "MD0;"},
        {"a bad frequency still reads the mode",
         ParseFTdx9000,
         "FA1407x000;MD03;",
         {none, "CW", {}},
         "FA;",
         "MD0;"},
        {"both in one reply",
         ParseFTdx9000,
         "MD03;FA07025500;",
         {7.0255f, "CW", {}},
         "FA;",
         "MD0;"},
        {"empty query boxes have no markers",
         ParseFTdx9000,
         "FA14074000;MD03;",
         {none, kNoMode, {}},
         "",
         ""},
    };
    for (const Case& c : cases) check(c);
}

TEST(CatTextFamiliesTest, OrionReplies) {
    // 400 nines is a run far past any frequency. 50 nines is beyond FLT_MAX (about 3.4e38, 39
    // digits) even scaled from Hz to MHz. Both must leave the frequency unread.
    const QByteArray endless = "@AF" + QByteArray(400, '9') + "\r";
    const QByteArray tooBigForASingle = "@AF" + QByteArray(50, '9') + "\r";
    // The Orion frequency must end in a carriage return after its digits: a value with no CR, or
    // with its only CR ahead of the marker, gives nothing. @RMM2 and @RMM3 read CW and @RMM0 reads
    // PH. A non-digit sets impossible, while "@RMM" with nothing after it reads PH.
    const Case cases[] = {
        {"frequency", ParseOrionFreq, "@AF14074000\r", {14.074f, kNoMode, {}}},
        {"after a mode reply", ParseOrionFreq, "@RMM3\r@AF14074000\r", {14.074f, kNoMode, {}}},
        {"seven digits", ParseOrionFreq, "@AF7025500\r", {7.0255f, kNoMode, {}}},
        {"no carriage return", ParseOrionFreq, "@AF14074000", {none, kNoMode, {}}},
        {"carriage return before the marker only",
         ParseOrionFreq,
         "\r@AF14074000",
         {none, kNoMode, {}}},
        {"no digits", ParseOrionFreq, "@AF\r", {none, kNoMode, {}}},
        {"not a number", ParseOrionFreq, "@AF14O74000\r", {none, kNoMode, {}}},
        {"an endless digit run", ParseOrionFreq, endless, {none, kNoMode, {}}},
        {"beyond the 4-byte real", ParseOrionFreq, tooBigForASingle, {none, kNoMode, {}}},
        {"@RMM3", ParseOrionMode, "@RMM3\r", {none, "CW", {}}},
        {"@RMM2", ParseOrionMode, "@AF14074000\r@RMM2\r", {none, "CW", {}}},
        {"@RMM0", ParseOrionMode, "@RMM0\r", {none, "PH", {}}},
        {"mode garbled by the line", ParseOrionMode, "@RMMr\r", {none, kNoMode, {}, true}},
        {"@RMM alone", ParseOrionMode, "@RMM", {none, "PH", {}}},
        {"no marker", ParseOrionMode, "@RM3\r", {none, kNoMode, {}}},
    };
    for (const Case& c : cases) check(c);
}

TEST(CatTextFamiliesTest, PegasusOutputFile) {
    struct PegasusCase {
        const char* what;
        QByteArray file;
        Expect expect;
    };
    // The frequency may be followed by CRLF, LF or a comma before the quoted mode. "USB" reads PH,
    // "CW" reads CW, lower-case "cw" reads PH, and "" stays an empty mode rather than none.
    const PegasusCase cases[] = {
        {"frequency and USB", "7.0255\r\n\"USB\"\r\n", {7.0255f, "PH", {}}},
        {"CW", "14.02,\"CW\"\r\n", {14.02f, "CW", {}}},
        {"lower-case cw is not CW", "14.02\r\n\"cw\"\r\n", {14.02f, "PH", {}}},
        {"empty mode stays empty", "14.02\r\n\"\"\r\n", {14.02f, "", {}}},
        {"frequency alone", "3.55\r\n", {3.55f, kNoMode, {}}},
        {"LF line ends", "7.0255\n\"USB\"\n", {7.0255f, "PH", {}}},
        {"first value not a number", "abc\r\n\"CW\"\r\n", {none, kNoMode, {}}},
        {"empty file", "", {none, kNoMode, {}}},
        // Caught while the control program rewrites it: nothing is read until the line end
        // after the last value has been written.
        {"cut in the frequency", "7.0", {none, kNoMode, {}}},
        {"cut before the frequency's LF", "7.025\r", {none, kNoMode, {}}},
        {"cut in the mode", "7.025\r\n\"C", {none, kNoMode, {}}},
        {"cut before the mode's line end", "7.025\r\n\"USB\"", {none, kNoMode, {}}},
        {"cut after the comma", "14.02,", {none, kNoMode, {}}},
    };
    // These cases carry no queries, and only frequency and mode are compared; activeVfo and
    // impossible are not checked for this reader.
    for (const PegasusCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CatReading r = ReadPegasusFile(c.file);
        EXPECT_EQ(r.frequency, c.expect.frequency);
        EXPECT_EQ(modeOf(r.mode), modeOf(c.expect.mode));
    }
}

TEST(CatTextFamiliesTest, HexConversions) {
    // Pairs may be upper or lower case and separated by spaces, '-' or '/'. A lone digit such as
    // "7" becomes the byte 07.
    EXPECT_EQ(HexTextToBytes(QStringLiteral("FE fe 64 E0 03 FD")),
              QByteArray::fromHex("FEFE64E003FD"));
    EXPECT_EQ(HexTextToBytes(QStringLiteral("FE-FE/7")), QByteArray::fromHex("FEFE07"));
    // Empty text gives an empty byte array, not nullopt. A non-hex character or a leading
    // separator makes the whole text nullopt.
    EXPECT_EQ(HexTextToBytes(QString()), QByteArray());
    EXPECT_EQ(HexTextToBytes(QStringLiteral("FE FG")), std::nullopt);
    EXPECT_EQ(HexTextToBytes(QStringLiteral(" FE")), std::nullopt);
    // Every byte is written upper case and followed by a space, the last one included; no bytes
    // give an empty string.
    EXPECT_EQ(BytesToHexText(QByteArray::fromHex("00FF0A7f80")), QStringLiteral("00 FF 0A 7F 80 "));
    EXPECT_EQ(BytesToHexText(QByteArray()), QString());
    // Only 0 to 15 convert; anything outside gives an empty string.
    EXPECT_EQ(NibbleToHex(9), QStringLiteral("9"));
    EXPECT_EQ(NibbleToHex(10), QStringLiteral("A"));
    EXPECT_EQ(NibbleToHex(16), QString());
    EXPECT_EQ(NibbleToHex(-1), QString());
}

}  // namespace
}  // namespace qf::rig
