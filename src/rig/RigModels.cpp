#include "rig/RigModels.h"

namespace qf::rig {

namespace {

// What the rig window's list shows and its preset fills in; an empty serial option leaves the
// option as it was.
struct Preset {
    const char* name;
    const char* baud;
    const char* dataBits;
    const char* stopBits;
    const char* parity;
    const char* frequencyQuery;
    const char* modeQuery;
    bool convertToHex;
    bool showIcomHint;
};

// What opening and closing the port needs.
struct Opening {
    PortUse port;
    bool rtsHandshaking;
    QByteArray wakeUp;
    QByteArray closing;
};

// How the poll loop talks to the model.
struct Talk {
    QueryStyle query;
    DecodeStyle decode;
    CatDecoder frequencyDecoder;
    CatDecoder modeDecoder;
    ReplyShape frequencyReply = {};
    ReplyShape modeReply = {};
};

void add(std::vector<RigModelRow>& t, const Preset& p, const Opening& o, const Talk& k,
         const TuneStyle& tune) {
    RigModelRow r;
    r.name = QString::fromLatin1(p.name);
    r.baud = QString::fromLatin1(p.baud);
    r.dataBits = QString::fromLatin1(p.dataBits);
    r.stopBits = QString::fromLatin1(p.stopBits);
    r.parity = QString::fromLatin1(p.parity);
    r.frequencyQuery = QString::fromLatin1(p.frequencyQuery);
    r.modeQuery = QString::fromLatin1(p.modeQuery);
    r.convertToHex = p.convertToHex;
    r.showIcomHint = p.showIcomHint;
    r.port = o.port;
    r.rtsHandshaking = o.rtsHandshaking;
    r.wakeUp = o.wakeUp;
    r.closing = o.closing;
    r.query = k.query;
    r.decode = k.decode;
    r.frequencyDecoder = k.frequencyDecoder;
    r.modeDecoder = k.modeDecoder;
    r.frequencyReply = k.frequencyReply;
    r.modeReply = k.modeReply;
    r.tune = tune;
    t.push_back(r);
}

std::vector<RigModelRow> build() {
    using Q = QueryStyle;
    using D = DecodeStyle;
    using Route = FrequencyCommand::Route;

    const Opening plain{PortUse::Serial, false, {}, {}};
    const Opening noPort{PortUse::None, false, {}, {}};
    const Opening exchangeFiles{PortUse::ExchangeFiles, false, {}, {}};
    const Opening rts{PortUse::Serial, true, {}, {}};
    const Opening orion{PortUse::Serial, true, QByteArray("X\r"), {}};
    // Woken by five zero bytes; told to stop sending when the program closes.
    const Opening yaesu{PortUse::Serial, false, QByteArray(5, '\0'),
                        QByteArray::fromHex("0000000080")};

    // Text answers are found by their marker and length: the frequency answer's marker is the
    // read string's first letters, as its decoder takes it. A Yaesu status block is whole at
    // the length its rig's manual gives for the current-data update; the 990's older ROM sends
    // the first 16 bytes of it, which hold every field read. A CI-V answer is the rig's frame to
    // the controller with the asked command: five BCD bytes of frequency (the 735 four), the mode
    // and its filter (the older rigs may send the mode alone).
    using R = ReplyShape;
    const R kenwoodFreq = R::markedByQuery(2, "DDDDDDDDDDD;"), kenwoodMode = R::marked("MD", "D;");
    // Eleven digits of frequency, the mode digit 29 characters from the marker's start: 38 in all.
    const R kenwoodStatus = R::marked("IF", "DDDDDDDDDDD................D.......;");
    const R civMode = R::civ(0x04, 2), civOldMode = R::civ(0x04, 2, 1);
    auto block = [](int length, int altLength = 0) { return ReplyShape::block(length, altLength); };

    const Talk silent{Q::None, D::None, nullptr, nullptr};
    const Talk kenwood{Q::TextBoth,      D::Sequence, ParseKenwoodFreq,
                       ParseKenwoodMode, kenwoodFreq, kenwoodMode};
    const Talk yaesuStatus = {Q::HexPairs5, D::Sequence, nullptr, nullptr};
    auto status = [&](CatDecoder decoder, int length, int altLength = 0) {
        Talk k = yaesuStatus;
        k.frequencyDecoder = decoder;
        k.frequencyReply = block(length, altLength);
        return k;
    };

    const TuneStyle none{Route::Nothing, nullptr, {}, false, nullptr};
    const TuneStyle yaesuStatusTune{
        Route::Port, YaesuStatusFreqCommand, {205}, false, YaesuStatusModeCommand};

    std::vector<RigModelRow> t;
    // One model each, in list order: the list's name, baud, data bits, stop bits, parity, the
    // read strings, "Convert to Hex", the Icom hint; the port; the poll; the tuning.
    add(t, {"None", "", "", "", "", "", "", false, false}, noPort, silent, none);
    t.back().noRig = true;
    add(t, {"Elecraft", "4800", "8", "2", "N", "FA;", "MD;", false, false}, plain, kenwood,
        {Route::Port, ElecraftFreqCommand, {205, 1000}, true, KenwoodModeCommand});
    add(t, {"Icom", "1200", "8", "1", "N", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", true, true},
        plain,
        {Q::HexPairsAlternate6, D::Alternate, ParseIcomFreq, ParseIcomMode, R::civ(0x03, 5),
         civMode},
        {Route::Port, IcomFreqCommand, {140}, false, CivModeCommand});
    add(t,
        {"Icom 735", "1200", "8", "1", "N", "FE FE 64 E0 03 FD", "FE FE 64 E0 04 FD", true, true},
        plain,
        {Q::HexPairsAlternate6, D::Alternate, ParseIcom735Freq, ParseIcomMode, R::civ(0x03, 4),
         civOldMode},
        {Route::Port, Icom735FreqCommand, {140}, false, nullptr});
    add(t, {"Kenwood", "4800", "8", "2", "N", "FA;", "MD;", false, false}, plain, kenwood,
        {Route::Port, KenwoodFreqCommand, {205}, false, KenwoodModeCommand});
    add(t, {"Kenwood 2", "4800", "8", "2", "N", "IF;", "", false, false}, plain,
        {Q::TextBoth, D::Sequence, ParseKenwoodIF, nullptr, kenwoodStatus},
        {Route::Port, KenwoodVfoFreqCommand, {205}, false, KenwoodModeCommand});
    add(t,
        {"Ten Tec Omni VI", "1200", "8", "1", "N", "FE FE 04 E0 03 FD", "FE FE 04 E0 04 FD", true,
         false},
        plain,
        {Q::HexPairsAlternate6, D::Alternate, ParseIcomFreq, ParseIcomMode, R::civ(0x03, 5),
         civOldMode},
        {Route::Port, IcomFreqCommand, {140, 220}, false, CivModeCommand});
    add(t, {"Ten Tec Orion", "56000", "8", "1", "N", "?AF", "?RMM", false, false}, orion,
        {Q::TextCrBoth, D::Sequence, ParseOrionFreq, ParseOrionMode, R::marked("@AF", "DDDDDDDD\r"),
         R::marked("@RMM", "D\r")},
        {Route::Port, OrionFreqCommand, {205}, false, nullptr});
    add(t, {"Ten Tec Fnt Pnl", "56000", "8", "1", "N", "3F 41 0D", "3F 4D 0D", true, false}, rts,
        // "A", four bytes, CR; "M", two characters, CR.
        {Q::HexPairsAlternate3, D::Alternate, ParseTenTecPanelFreq, ParseTenTecPanelMode, block(6),
         block(4)},
        {Route::Port, TenTecPanelFreqCommand, {205}, false, nullptr});
    add(t, {"Ten Tec Pegasus", "", "", "", "", "", "", false, false}, exchangeFiles,
        {Q::None, D::ExchangeFiles, nullptr, nullptr},
        {Route::PegasusFile, nullptr, {205}, false, nullptr});
    add(t, {"Yaesu", "4800", "8", "2", "N", "00 00 00 00 03", "", true, false}, yaesu,
        {Q::HexPairs5, D::Sequence, ParseYaesuFreqMode, nullptr, block(5)},
        {Route::Port, YaesuFreqCommand, {205}, false, YaesuModeCommand});
    add(t, {"Yaesu 757 GX II", "4800", "8", "2", "N", "00 00 00 00 10", "", true, false}, yaesu,
        status(ParseYaesu757, 75), yaesuStatusTune);
    add(t, {"Yaesu 890", "4800", "8", "2", "N", "00 00 00 02 10", "", true, false}, yaesu,
        status(ParseYaesu890, 19), yaesuStatusTune);
    add(t, {"Yaesu 920", "4800", "8", "2", "N", "00 00 00 02 10", "", true, false}, yaesu,
        status(ParseYaesu920, 28), yaesuStatusTune);
    add(t, {"Yaesu 990", "4800", "8", "2", "N", "00 00 00 02 10", "", true, false}, yaesu,
        status(ParseYaesu990, 32, 16), yaesuStatusTune);
    add(t, {"Yaesu 1000 D", "4800", "8", "2", "N", "00 00 00 02 10", "", true, false}, yaesu,
        status(ParseYaesu990, 16), yaesuStatusTune);
    add(t, {"Yaesu 1000", "4800", "8", "2", "N", "00 00 00 02 10", "", true, false}, yaesu,
        status(ParseYaesu1000, 16),
        {Route::Port, YaesuStatusFreqCommand, {10}, false, YaesuStatusModeCommand});
    add(t, {"Yaesu FTdx9000", "4800", "", "", "", "FA;", "MD0;", false, false}, plain,
        {Q::TextAlternate, D::Alternate, ParseFTdx9000, ParseFTdx9000,
         R::markedByQuery(2, "DDDDDDDD;"), R::markedByQuery(3, "A;")},
        {Route::Port, FTdx9000FreqCommand, {205}, false, FTdx9000ModeCommand});
    add(t, {"Other", "", "", "", "", "", "", false, false}, plain,
        {Q::Other, D::None, nullptr, nullptr}, none);
    t.back().convertToHexEnabled = true;
    return t;
}

}  // namespace

const std::vector<RigModelRow>& RigModels() {
    static const std::vector<RigModelRow> table = build();
    return table;
}

const RigModelRow* FindRigModel(const QString& name) {
    for (const RigModelRow& r : RigModels())
        if (r.name == name) return &r;
    return nullptr;
}

bool IsNoRig(const QString& name) {
    for (const RigModelRow& r : RigModels())
        if (r.noRig && r.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool AnswersByLayout(const RigModelRow& row) {
    return row.query != QueryStyle::None && row.frequencyReply.kind == ReplyKind::Block;
}

bool AsksOneValueAnExchange(const RigModelRow& row) {
    return row.query == QueryStyle::HexPairsAlternate6 ||
           row.query == QueryStyle::HexPairsAlternate3 || row.query == QueryStyle::TextAlternate;
}

}  // namespace qf::rig
