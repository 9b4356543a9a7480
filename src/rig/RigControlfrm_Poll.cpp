// The poll loop: a send tick asks the rig's line (RigLine) for the model's queries, later ticks
// read what the line found to answer them, and a reading is shown and handed to the logging
// window. The line keeps one exchange at a time and matches answers to their questions; the
// window only says what to ask and shows what was read. A read string that cannot be sent skips
// its turn. A port whose device went away ends polling, said once. A tick never lets other
// events run; any other fault ends it where it stands, so the same kind of tick runs next time.
#include "rig/RigControlfrm.h"

#include "app/App.h"
#include "app/Forms.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/PegasusFiles.h"

#include <algorithm>
#include <array>

namespace qf {

namespace {

using rig::DecodeStyle;
using rig::QueryStyle;

// What the operator reads in place of the reply while a read string is refused.
QString refusalText(const QString& query, const QString& badPair) {
    return QStringLiteral("Not sent (\"%1\" is not hex): %2").arg(badPair, query);
}

// "###.####0": no leading zero, five decimals.
QString frequencyCaption(float mhz) {
    QString s = QString::number(static_cast<double>(mhz), 'f', 5);
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    return s;
}

struct SubBand {
    float low, high;
    const char* mode;
};

// The CW and phone parts of the bands, each range open at both ends.
constexpr std::array<SubBand, 19> kSubBands{{
    {3.5f, 3.6f, "CW"},     {3.6f, 4.0f, "PH"},      {7.0f, 7.125f, "CW"},
    {7.125f, 7.3f, "PH"},   {10.1f, 10.15f, "CW"},   {14.0f, 14.15f, "CW"},
    {14.15f, 14.35f, "PH"}, {18.068f, 18.11f, "CW"}, {18.11f, 18.168f, "PH"},
    {21.0f, 21.2f, "CW"},   {21.2f, 21.45f, "PH"},   {24.89f, 24.93f, "CW"},
    {24.93f, 24.99f, "PH"}, {28.0f, 28.3f, "CW"},    {28.3f, 29.7f, "PH"},
    {50.0f, 50.1f, "CW"},   {50.1f, 54.0f, "PH"},    {144.0f, 144.1f, "CW"},
    {144.1f, 148.0f, "PH"},
}};

}  // namespace

void RigControlfrm::tmrGetData_Timer() {
    ++PollTicks;
    const rig::RigModelRow* row = rig::FindRigModel(app_.station().RigModel);
    const bool wasOpen = comComm1->PortOpen();
    try {
        if (!line_.awaiting()) {
            sendTick(row);
        } else {
            receiveTick(row);
        }
        // A rig that stopped answering is said to, once, as Test says it before the first
        // reading; the next reading replaces it.
        if (line_.newlySilent()) {
            lblFreq->setCaption(QStringLiteral("No Response"));
            lblMode->setCaption(QStringLiteral("No Response"));
        }
    } catch (const Error&) {
        // A port that closed under this tick's read or write lost its device. Any other fault
        // ends the tick quietly, and the line stands as it did.
        if (wasOpen && !comComm1->PortOpen()) rigDeviceGone();
    }
}

void RigControlfrm::rigDeviceGone() {
    // A rig unplugged, or its line hung up: polling ends as End Test ends it, so the window
    // never shows a dead rig's last reading as live; Test opens the port again once the device
    // is back.
    Command2_Click();
    line_.reset(false);
    lblUnProcess->setCaption(QStringLiteral("** Connection to rig ended: %1 is gone **")
                                 .arg(platform().serialPorts.devicePath(RigPort)));
    platform().beeper.beep();
}

// A read string that cannot be turned into bytes skips its turn, so the other one still goes
// out on its ticks. The value it would have read stays as it was: the box that shows what came
// back says why, once, and keeps saying it while the string stands.
std::optional<QByteArray> RigControlfrm::pairsToSend(const QString& query, const QString& pairs) {
    if (auto bytes = rig::HexTextToBytes(pairs)) return bytes;
    for (const RefusedQuery& r : refusedQueries_)
        if (r.query == query) return std::nullopt;
    refusedQueries_.push_back({query, refusalText(query, rig::FirstBadHexPair(pairs))});
    QStringList shown;
    for (const RefusedQuery& r : refusedQueries_) shown << r.text;
    lblUnProcess->setCaption(shown.join(QStringLiteral("; ")));
    return std::nullopt;
}

std::optional<QString> RigControlfrm::AlternatePart(QueryStyle style, const QString& query) {
    switch (style) {
        case QueryStyle::HexPairsAlternate6:
            if (query.size() >= 17) return query.left(17);
            break;
        case QueryStyle::HexPairsAlternate3:
            if (query.size() >= 7) return query.left(8);
            break;
        case QueryStyle::TextAlternate:
            if (query.size() >= 2) return query;
            break;
        default:
            break;
    }
    return std::nullopt;
}

void RigControlfrm::askedInTurn(const rig::RigModelRow* row) {
    // What an alternating model's two strings send, without telling a refusal: a reading of one
    // value is held for the other only where both go out.
    const QueryStyle style = row ? row->query : QueryStyle::None;
    auto goesOut = [&](const QString& q) {
        const auto part = AlternatePart(style, q);
        return part && (style == QueryStyle::TextAlternate || rig::HexTextToBytes(*part));
    };
    halfPair_.askingFrequency = goesOut(RigFrequencyQuery);
    halfPair_.askingMode = goesOut(RigModeQuery);
}

void RigControlfrm::sendTick(const rig::RigModelRow* row) {
    // A refusal lasts as long as its string is still one of the two.
    std::erase_if(refusedQueries_, [this](const RefusedQuery& r) {
        return r.query != RigFrequencyQuery && r.query != RigModeQuery;
    });
    // After an exchange that was not clean the line first has to fall quiet: nothing is asked,
    // and the alternating models keep their turn. An exchange given up on may have been
    // answered meanwhile: that is a reading.
    const bool may = line_.mayAsk();
    rig::LineReading late;
    if (line_.takeReady(late)) handOn(late);
    if (!may) return;
    const QueryStyle style = row ? row->query : QueryStyle::None;
    const QString& f = RigFrequencyQuery;
    const QString& m = RigModeQuery;
    std::vector<rig::Question> questions;
    // Each query with the shape of its answer and the decoder that reads it.
    // Only a known model asks anything (without a row the style is None).
    auto out = [&](const QByteArray& bytes, bool frequency) {
        if (frequency)
            questions.push_back({bytes, row->frequencyReply, row->frequencyDecoder});
        else
            questions.push_back({bytes, row->modeReply, row->modeDecoder});
    };
    // An earlier query still going out: this one is not sent, and what comes is read as the
    // answer to it all the same; an alternating model asks the same query next time.
    const bool sending = comComm1->outBufferCount() == 0;
    const int turn = FrequencyQueried;
    auto text = [](const QString& s) { return s.toLatin1(); };
    auto pairs = [&](const QString& q, const QString& p, bool frequency) {
        if (const auto bytes = pairsToSend(q, p)) out(*bytes, frequency);
    };
    auto alternate = [&](auto sendOne) {
        const size_t before = questions.size();
        // A pair still lacking one value asks for that one: the other, read again alone, is
        // held all the same, and an answer lost would cost the pair two exchanges, not one.
        const HalfPair& p = halfPair_;
        if (!p.paired && p.epoch == line_.epoch() && p.askingFrequency && p.askingMode &&
            p.held.frequency.has_value() != p.held.mode.has_value())
            FrequencyQueried = p.held.frequency ? 1 : 0;
        if (FrequencyQueried == 0) {
            sendOne(f, true);
            FrequencyQueried = 1;
            halfPair_.askingFrequency = questions.size() > before;
        } else {
            sendOne(m, false);
            FrequencyQueried = 0;
            halfPair_.askingMode = questions.size() > before;
        }
    };
    switch (style) {
        case QueryStyle::None:
            break;
        case QueryStyle::TextBoth:
            if (!f.isEmpty()) out(text(f), true);
            if (!m.isEmpty()) out(text(m), false);
            break;
        case QueryStyle::HexPairsAlternate6:
        case QueryStyle::HexPairsAlternate3:
        case QueryStyle::TextAlternate:
            alternate([&](const QString& q, bool frequency) {
                const auto part = AlternatePart(style, q);
                if (!part) return;
                if (style == QueryStyle::TextAlternate)
                    out(text(*part), frequency);
                else
                    pairs(q, *part, frequency);
            });
            break;
        case QueryStyle::HexPairs5:
            if (f.size() >= 14) pairs(f, f.left(14), true);
            break;
        case QueryStyle::TextCrBoth:
            if (!f.isEmpty()) out(text(f) + '\r', true);
            if (!m.isEmpty()) out(text(m) + '\r', false);
            break;
        case QueryStyle::Other:
            for (const QString* q : {&f, &m}) {
                if (q->isEmpty()) continue;
                if (chkConvToHex->Value() != 0) {
                    pairs(*q, *q, q == &f);
                } else {
                    out(text(*q), q == &f);
                }
            }
            break;
    }
    if (!sending) FrequencyQueried = turn;
    line_.ask(questions, rig::CatQueries{RigFrequencyQuery, RigModeQuery}, sending);
}

void RigControlfrm::receiveTick(const rig::RigModelRow* row) {
    const DecodeStyle style = row ? row->decode : DecodeStyle::None;
    rig::LineReading read;
    const auto outcome = line_.receive(read);
    QByteArray reply;
    if (style == DecodeStyle::ExchangeFiles) {
        // No folder or no file is the normal state while the control program is not running.
        const QString path = PegasusOutPath(platform().environment);
        Files& files = platform().files;
        if (files.fileExists(path)) store(rig::ReadPegasusFile(files.readAll(path)));
    } else {
        // Still coming, given up, or nothing that can be a reading: nothing is shown or handed
        // on.
        if (outcome != rig::RigLine::Outcome::Read) return;
        rig::LineReading earlier;
        if (line_.takeEarlier(earlier)) handOn(earlier);
        handOn(read);
        return;
    }
    show(reply);
}

bool RigControlfrm::holdHalfPair(rig::LineReading& read, const rig::RigModelRow* row) {
    const bool oneValue = row && rig::AsksOneValueAnExchange(*row);
    // Only while both are asked: a string that never goes out would hold every reading.
    if (!oneValue || !halfPair_.askingFrequency || !halfPair_.askingMode) return false;
    HalfPair& p = halfPair_;
    if (read.epoch != p.epoch) {
        p.epoch = read.epoch;
        p.paired = false;
        p.held = {};
    }
    // The newest of each value, kept also once paired: Test pairs again from them.
    if (read.reading.frequency) {
        p.held.frequency = read.reading.frequency;
        p.frequencyAskedAt = read.askedAt;
    }
    if (read.reading.mode) {
        p.held.mode = read.reading.mode;
        p.modeAskedAt = read.askedAt;
    }
    if (p.paired) return false;
    if (!p.held.frequency || !p.held.mode) return true;
    p.paired = true;
    read.reading.frequency = p.held.frequency;
    read.reading.mode = p.held.mode;
    // The pair is as old as its older half.
    read.askedAt = std::min(p.frequencyAskedAt, p.modeAskedAt);
    return false;
}

void RigControlfrm::handOn(const rig::LineReading& given) {
    rig::LineReading read = given;
    if (holdHalfPair(read, rig::FindRigModel(app_.station().RigModel))) return;
    if (onReading) onReading(read);
    store(read.reading);
    show(read.reply);
}

void RigControlfrm::show(const QByteArray& reply) {
    if (OptFreq->Value()) ModeFromFrequency();
    if (isVisible()) {
        if (ReportedFrequency > 0) lblFreq->setCaption(frequencyCaption(ReportedFrequency));
        lblMode->setCaption(ReportedMode);
        const QString shown =
            ChkConvHex->Value() != 0 ? rig::BytesToHexText(reply) : QString::fromLatin1(reply);
        // A refused read string's notice stays in the reply's place while it stands.
        if (refusedQueries_.empty()) lblUnProcess->setCaption(shown);
    }
    // No frequency yet (0, or an unreadable one) is never handed on: a contact must not be
    // logged on it.
    if (chkFrequency->Value() != 0 && ReportedFrequency > 0)
        app_.forms().Form1().BandFreqConversion(ReportedFrequency);
    if (!OptDont->Value()) app_.forms().Form1().ModeSelection(ReportedMode);
}

void RigControlfrm::store(const rig::CatReading& reading) {
    if (reading.frequency) ReportedFrequency = *reading.frequency;
    if (reading.mode) ReportedMode = *reading.mode;
    if (reading.activeVfo) ActiveVFO = *reading.activeVfo;
}

void RigControlfrm::ModeFromFrequency() {
    for (const SubBand& b : kSubBands) {
        if (ReportedFrequency > b.low && ReportedFrequency < b.high) {
            ReportedMode = QLatin1String(b.mode);
            return;
        }
    }
}

void RigControlfrm::txtFreq_Change() {
    RigFrequencyQuery = txtFreq->Text();
}

void RigControlfrm::txtMode_Change() {
    RigModeQuery = txtMode->Text();
}

// The caret in a query box stops polling, so a query is never edited while it goes out.
void RigControlfrm::txtFreq_GotFocus() {
    Command2_Click();
}

void RigControlfrm::txtMode_GotFocus() {
    Command2_Click();
}

}  // namespace qf
