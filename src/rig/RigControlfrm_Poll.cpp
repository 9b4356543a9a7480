// The poll loop: a send tick writes the model's query, a later tick reads the reply, decodes it
// through the model's row and hands the reading to the logging window. One query at a time is
// on the rig's line: once a query has gone out, no new one goes until its reply is whole (its
// end character, its length, the rig's CI-V frame to the controller; both answers when the tick
// asked twice), or until about a second has passed, whether or not any of it came by the first
// receive tick. Of what came, one whole reply is read and the rest dropped; a send tick drops
// whatever waits before it asks, so a late tail or a second answer is never read as the start
// of the next reply. A status block shorter than its model's length is read once nothing more
// has come for 200 ms. A read string that cannot be sent skips its turn, and a tick whose query
// did not go out waits for nothing. A port whose device went away ends polling, said once. A
// tick never lets other events run; any other fault ends it where it stands, so the same kind
// of tick runs next time.
#include "rig/RigControlfrm.h"

#include "app/App.h"
#include "app/Forms.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/PegasusFiles.h"

#include <QScopeGuard>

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

// How long a query's reply is waited for: far beyond any reply at 1200 baud, short enough that
// a rig that stopped answering, or stopped mid-reply, is soon asked again.
constexpr qint64 kReplyWaitMs = 1000;
// How long a status block shorter than its model's length must have stopped growing before it
// is read: many bytes' time at the slowest rate a rig is set to (a byte takes some 8 ms at
// 1200 baud), and well over one tick at the fastest poll, so a block that pauses is not taken
// for a short one.
constexpr qint64 kBlockQuietMs = 200;

}  // namespace

void RigControlfrm::tmrGetData_Timer() {
    ++PollTicks;
    const rig::RigModelRow* row = rig::FindRigModel(app_.station().RigModel);
    const bool wasOpen = comComm1->PortOpen();
    try {
        if (AwaitingReply == 0) {
            sendTick(row);
        } else {
            receiveTick(row);
        }
    } catch (const Error&) {
        // A port that closed under this tick's read or write lost its device. Any other fault
        // ends the tick quietly; AwaitingReply keeps its value.
        if (wasOpen && !comComm1->PortOpen()) rigDeviceGone();
    }
}

void RigControlfrm::rigDeviceGone() {
    // A rig unplugged, or its line hung up: polling ends as End Test ends it, so the window
    // never shows a dead rig's last reading as live; Test opens the port again once the device
    // is back.
    Command2_Click();
    lblUnProcess->setCaption(QStringLiteral("** Connection to rig ended: %1 is gone **")
                                 .arg(platform().serialPorts.devicePath(RigPort)));
    platform().beeper.beep();
}

void RigControlfrm::forgetReply() {
    RawReply.clear();
    replyWait_.reset();
}

// How much of RawReply is one whole reply to read at this tick; 0 while there is none.
qsizetype RigControlfrm::wholeReply(const rig::RigModelRow* row, qint64 now) const {
    if (RawReply.isEmpty()) return 0;
    if (!row) return RawReply.size();
    const bool modeAnswer = row->decode == DecodeStyle::Alternate && FrequencyQueried == 0;
    const rig::ReplyShape& shape = modeAnswer ? row->modeReply : row->frequencyReply;
    const int answers = replyWait_ ? replyWait_->answers : 1;
    const QByteArray query = replyWait_ ? replyWait_->query : QByteArray();
    const rig::ReplyProgress progress = rig::ProgressOf(shape, RawReply.toLatin1(), answers, query);
    switch (progress.state) {
        case rig::ReplyState::Whole:
            return progress.length;
        case rig::ReplyState::Fields:
            // A short block is as whole as it gets once it has stopped growing, or once the
            // wait for it is over (at the slow polls the first receive tick comes that late):
            // only this query's answer can have come since it went out.
            if (replyWait_ && replyWait_->asked &&
                (now - replyWait_->grewAt >= kBlockQuietMs ||
                 now - replyWait_->sentAt >= kReplyWaitMs))
                return progress.length;
            return 0;
        case rig::ReplyState::Short:
            return 0;
    }
    return 0;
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

void RigControlfrm::sendTick(const rig::RigModelRow* row) {
    // A refusal lasts as long as its string is still one of the two.
    std::erase_if(refusedQueries_, [this](const RefusedQuery& r) {
        return r.query != RigFrequencyQuery && r.query != RigModeQuery;
    });
    // Nothing waiting now answers this tick's query: it is the tail of a reply given up on, or
    // a second answer to the last query. Read with the next reply it would shift every field
    // of a fixed layout, so it goes before the query does. A closed port (the exchange files)
    // has nothing to drop and counts 0 going out.
    comComm1->discardInput();
    forgetReply();
    const QueryStyle style = row ? row->query : QueryStyle::None;
    const QString& f = RigFrequencyQuery;
    const QString& m = RigModeQuery;
    int sent = 0;
    QByteArray lastSent;
    auto out = [&](const QByteArray& bytes) {
        comComm1->write(bytes);
        ++sent;
        lastSent = bytes;
    };
    // An earlier query still going out: skip this one, but read at the next tick all the same.
    if (comComm1->outBufferCount() == 0) {
        auto text = [](const QString& s) { return s.toLatin1(); };
        auto pairs = [&](const QString& q, const QString& p) {
            if (const auto bytes = pairsToSend(q, p)) out(*bytes);
        };
        auto alternate = [&](auto sendOne) {
            if (FrequencyQueried == 0) {
                sendOne(f);
                FrequencyQueried = 1;
            } else {
                sendOne(m);
                FrequencyQueried = 0;
            }
        };
        switch (style) {
            case QueryStyle::None:
                break;
            case QueryStyle::TextBoth:
                if (!f.isEmpty()) out(text(f));
                if (!m.isEmpty()) out(text(m));
                break;
            case QueryStyle::HexPairsAlternate6:
                alternate([&](const QString& q) {
                    if (q.size() >= 17) pairs(q, q.left(17));
                });
                break;
            case QueryStyle::HexPairsAlternate3:
                alternate([&](const QString& q) {
                    if (q.size() >= 7) pairs(q, q.left(8));
                });
                break;
            case QueryStyle::TextAlternate:
                alternate([&](const QString& q) {
                    if (q.size() >= 2) out(text(q));
                });
                break;
            case QueryStyle::HexPairs5:
                if (f.size() >= 14) pairs(f, f.left(14));
                break;
            case QueryStyle::TextCrBoth:
                if (!f.isEmpty()) out(text(f) + '\r');
                if (!m.isEmpty()) out(text(m) + '\r');
                break;
            case QueryStyle::Other:
                for (const QString* q : {&f, &m}) {
                    if (q->isEmpty()) continue;
                    if (chkConvToHex->Value() != 0) {
                        pairs(*q, *q);
                    } else {
                        out(text(*q));
                    }
                }
                break;
        }
    }
    AwaitingReply = 1;
    // A tick that asked twice waits for both answers.
    const qint64 now = platform().clock.tickMs();
    replyWait_ = ReplyWait{sent > 0, now, now, std::max(sent, 1), lastSent};
}

void RigControlfrm::receiveTick(const rig::RigModelRow* row) {
    const DecodeStyle style = row ? row->decode : DecodeStyle::None;
    const bool exchangeFiles = style == DecodeStyle::ExchangeFiles;
    if (!exchangeFiles) {
        const QString arrived = comComm1->readAllLatin1();
        const qint64 now = platform().clock.tickMs();
        RawReply += arrived;
        if (!arrived.isEmpty() && replyWait_) replyWait_->grewAt = now;
        const qsizetype whole = wholeReply(row, now);
        if (whole == 0) {
            if (replyWait_ && replyWait_->asked && now - replyWait_->sentAt < kReplyWaitMs)
                return;  // not yet
            // Given up on, or nothing was asked: what came and what still waits on the line
            // are dropped, and the next tick asks again.
            forgetReply();
            comComm1->discardInput();
            AwaitingReply = 0;
            return;
        }
        // One whole reply is read: what follows it is another answer, never fields of this one.
        RawReply.truncate(whole);
    }
    // A reply is read once: a fault further on ends the tick, and the next one reads afresh.
    const auto readOnce = qScopeGuard([this] { forgetReply(); });
    const QByteArray reply = RawReply.toLatin1();
    const rig::CatQueries queries{RigFrequencyQuery, RigModeQuery};
    auto run = [&](rig::CatDecoder d) {
        if (d) store(d(reply, queries));
    };
    switch (style) {
        case DecodeStyle::None:
            break;
        case DecodeStyle::Sequence:
            run(row->frequencyDecoder);
            run(row->modeDecoder);
            break;
        case DecodeStyle::Alternate:
            run(FrequencyQueried == 1 ? row->frequencyDecoder : row->modeDecoder);
            break;
        case DecodeStyle::ExchangeFiles: {
            // No folder or no file is the normal state while the control program is not
            // running.
            const QString path = PegasusOutPath(platform().environment);
            Files& files = platform().files;
            if (files.fileExists(path)) store(rig::ReadPegasusFile(files.readAll(path)));
            break;
        }
    }
    if (OptFreq->Value()) ModeFromFrequency();
    if (isVisible()) {
        if (ReportedFrequency > 0) lblFreq->setCaption(frequencyCaption(ReportedFrequency));
        lblMode->setCaption(ReportedMode);
        if (ChkConvHex->Value() != 0) RawReply = rig::BytesToHexText(reply);
        // A refused read string's notice stays in the reply's place while it stands.
        if (refusedQueries_.empty()) lblUnProcess->setCaption(RawReply);
    }
    // No frequency yet (0, or an unreadable one) is never handed on: a contact must not be
    // logged on it.
    if (chkFrequency->Value() != 0 && ReportedFrequency > 0)
        app_.forms().Form1().BandFreqConversion(ReportedFrequency);
    if (!OptDont->Value()) app_.forms().Form1().ModeSelection(ReportedMode);
    AwaitingReply = 0;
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
