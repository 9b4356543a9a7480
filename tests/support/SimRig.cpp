#include "support/SimRig.h"

#include "support/FakeRig.h"
#include "support/FakeRigBytes.h"

#include <algorithm>

namespace qf::test {

namespace {

namespace rb = rigbytes;

// A family's code for each mode, in answers and in its set-mode command.
struct ModeCode {
    const char* mode;
    int code;
};
using ModeTable = std::vector<ModeCode>;

const ModeTable kKenwoodDigits{{"LSB", '1'}, {"USB", '2'}, {"CW", '3'}, {"FM", '4'}, {"AM", '5'}};
const ModeTable kOrionDigits{{"USB", '0'}, {"LSB", '1'}, {"CW", '3'}, {"AM", '4'}, {"FM", '5'}};
const ModeTable kCivCodes{{"LSB", 0x00}, {"USB", 0x01}, {"AM", 0x02}, {"CW", 0x03}, {"FM", 0x05}};
const ModeTable kYaesuCodes{{"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x08}};
// The status-block Yaesus' set-mode codes, and the codes their blocks carry.
const ModeTable kStatusCommand{
    {"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x06}};
const ModeTable kStatusDigits{{"LSB", 0}, {"USB", 1}, {"CW", 2}, {"AM", 4}, {"FM", 6}};
const ModeTable k920Digits{{"LSB", 0}, {"USB", 2}, {"CW", 1}, {"AM", 4}, {"FM", 6}};
const ModeTable k757Codes{{"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x05}};
const ModeTable kPanelCodes{{"LSB", '2'}, {"USB", '1'}, {"CW", '3'}, {"AM", '0'}, {"FM", '4'}};

int codeOf(const ModeTable& t, const QByteArray& mode) {
    for (const ModeCode& c : t)
        if (mode == c.mode) return c.code;
    return t.front().code;
}

std::optional<QByteArray> modeOf(const ModeTable& t, int code) {
    for (const ModeCode& c : t)
        if (code == c.code) return QByteArray(c.mode);
    return std::nullopt;
}

// BCD bytes, most significant first, read as a number; none if a nibble is not decimal.
std::optional<qint64> bcd(QByteArrayView bytes) {
    qint64 v = 0;
    for (char ch : bytes) {
        const int b = static_cast<quint8>(ch);
        if ((b >> 4) > 9 || (b & 0xF) > 9) return std::nullopt;
        v = v * 100 + (b >> 4) * 10 + (b & 0xF);
    }
    return v;
}

QByteArray reversed(QByteArray b) {
    std::reverse(b.begin(), b.end());
    return b;
}

std::optional<qint64> digits(const QByteArray& text) {
    if (text.isEmpty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text.toLongLong();
}

}  // namespace

SimRig::SimRig(const QString& model, const SimBehaviour& behaviour, unsigned seed, qint64 nowMs,
               SimState start)
    : model_(model), b_(behaviour), rng_(seed), ruleUses_(behaviour.rules.size(), 0) {
    history_.push_back({nowMs, start});
    busyUntil_ = rigSentTo_ = nextChatterMs_ = nowMs;
    auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    if (model == u"Kenwood" || model == u"Elecraft") {
        family_ = Family::Kenwood;
        queries_ = {{"FA;", true}, {"MD;", false}};
    } else if (model == u"Kenwood 2") {
        family_ = Family::KenwoodIF;
        queries_ = {{"IF;", true}};
    } else if (model == u"Yaesu FTdx9000") {
        family_ = Family::FTdx;
        queries_ = {{"FA;", true}, {"MD0;", false}};
    } else if (model == u"Ten Tec Orion") {
        family_ = Family::Orion;
        queries_ = {{"?AF\r", true}, {"?RMM\r", false}};
    } else if (model == u"Icom" || model == u"Icom 735" || model == u"Ten Tec Omni VI") {
        family_ = Family::Civ;
        civAddress_ = model == u"Ten Tec Omni VI" ? 0x04 : 0x64;
        civDigits_ = model == u"Icom 735" ? 8 : 10;
        const QByteArray head = hex("FEFE") + char(civAddress_) + char(0xE0);
        queries_ = {{head + hex("03FD"), true}, {head + hex("04FD"), false}};
    } else if (model == u"Yaesu") {
        family_ = Family::Yaesu;
        queries_ = {{hex("0000000003"), true}};
    } else if (model == u"Yaesu 757 GX II") {
        family_ = Family::Yaesu757;
        queries_ = {{hex("0000000010"), true}};
    } else if (model.startsWith(u"Yaesu ")) {
        family_ = Family::Status;
        queries_ = {{hex("0000000210"), true}};
    } else if (model == u"Ten Tec Fnt Pnl") {
        family_ = Family::Panel;
        queries_ = {{hex("3F410D"), true}, {hex("3F4D0D"), false}};
    }
}

int SimRig::queryIndex(const QByteArray& bytes) const {
    for (size_t i = 0; i < queries_.size(); ++i)
        if (queries_[i].bytes == bytes) return static_cast<int>(i);
    return -1;
}

QByteArray SimRig::answer(const Query& q, const SimState& s) const {
    switch (family_) {
        case Family::Kenwood:
            return q.frequency ? FakeRig::kenwoodFrequency(s.hz)
                               : FakeRig::kenwoodMode(char(codeOf(kKenwoodDigits, s.mode)));
        case Family::KenwoodIF:
            return FakeRig::kenwoodStatus(s.hz, char(codeOf(kKenwoodDigits, s.mode)), '0');
        case Family::FTdx:
            return q.frequency ? FakeRig::ftdx9000Frequency(s.hz)
                               : FakeRig::ftdx9000Mode(char(codeOf(kKenwoodDigits, s.mode)));
        case Family::Orion:
            return q.frequency ? FakeRig::orionFrequency(s.hz)
                               : FakeRig::orionMode(char(codeOf(kOrionDigits, s.mode)));
        case Family::Civ:
            return q.frequency ? rb::civFrequency(civAddress_, s.hz, civDigits_ / 2)
                               : rb::civMode(civAddress_, quint8(codeOf(kCivCodes, s.mode)));
        case Family::Yaesu:
            return rb::yaesuFrequencyMode(s.hz, quint8(codeOf(kYaesuCodes, s.mode)));
        case Family::Yaesu757:
            return rb::yaesu757Block(s.hz, quint8(codeOf(k757Codes, s.mode)));
        case Family::Status:
            return rb::yaesuStatusBlock(
                model_, s.hz, codeOf(model_ == u"Yaesu 920" ? k920Digits : kStatusDigits, s.mode),
                b_.blockLength);
        case Family::Panel:
            return q.frequency ? rb::panelFrequency(s.hz)
                               : rb::panelMode(char(codeOf(kPanelCodes, s.mode)));
    }
    return {};
}

std::vector<QByteArray> SimRig::cleanAnswers(const SimState& s) const {
    std::vector<QByteArray> out;
    for (const Query& q : queries_) out.push_back(answer(q, s));
    return out;
}

// The set commands each family takes, read back into the state they ask for.
std::optional<SimState> SimRig::command(const QByteArray& c) const {
    SimState s = state();
    auto text = [&](const char* head, int width, char end) -> std::optional<qint64> {
        const qsizetype h = qstrlen(head);
        if (!c.startsWith(head) || !c.endsWith(end)) return std::nullopt;
        if (width > 0 && c.size() != h + width + 1) return std::nullopt;
        return digits(c.mid(h, c.size() - h - 1));
    };
    const auto byte = [&](qsizetype i) { return static_cast<quint8>(c.at(i)); };
    switch (family_) {
        case Family::Kenwood:
        case Family::KenwoodIF:
        case Family::FTdx: {
            const int width = family_ == Family::FTdx ? 8 : 11;
            if (auto hz = text("FA", width, ';')) {
                s.hz = *hz;
                return s;
            }
            if (family_ == Family::KenwoodIF)
                if (auto hz = text("FB", width, ';')) {
                    s.hz = *hz;
                    return s;
                }
            const char* md = family_ == Family::FTdx ? "MD0" : "MD";
            if (c.startsWith(md) && c.size() == static_cast<qsizetype>(qstrlen(md)) + 2 &&
                c.endsWith(';')) {
                if (auto m = modeOf(kKenwoodDigits, c.at(c.size() - 2))) {
                    s.mode = *m;
                    return s;
                }
            }
            return std::nullopt;
        }
        case Family::Orion:
            if (auto hz = text("*AF", 0, '\r')) {
                s.hz = *hz;
                return s;
            }
            return std::nullopt;
        case Family::Civ: {
            if (c.size() < 7 || byte(0) != 0xFE || byte(1) != 0xFE || byte(2) != civAddress_ ||
                byte(3) != 0xE0 || byte(c.size() - 1) != 0xFD)
                return std::nullopt;
            const QByteArray data = c.mid(5, c.size() - 6);
            if (byte(4) == 0x05 && data.size() == civDigits_ / 2) {
                if (auto hz = bcd(reversed(data))) {
                    s.hz = *hz;
                    return s;
                }
            }
            if (byte(4) == 0x06 && !data.isEmpty())
                if (auto m = modeOf(kCivCodes, static_cast<quint8>(data.at(0)))) {
                    s.mode = *m;
                    return s;
                }
            return std::nullopt;
        }
        case Family::Yaesu:
            if (c.size() != 5) return std::nullopt;
            if (byte(4) == 0x01)
                if (auto tenHz = bcd(c.first(4))) {
                    s.hz = *tenHz * 10;
                    return s;
                }
            if (byte(4) == 0x07)
                if (auto m = modeOf(kYaesuCodes, byte(0))) {
                    s.mode = *m;
                    return s;
                }
            return std::nullopt;
        case Family::Yaesu757:
        case Family::Status:
            if (c.size() != 5) return std::nullopt;
            if (byte(4) == 0x0A)
                if (auto tenHz = bcd(reversed(c.first(4)))) {
                    s.hz = *tenHz * 10;
                    return s;
                }
            if (byte(4) == 0x0C && byte(0) == 0 && byte(1) == 0 && byte(2) == 0)
                if (auto m = modeOf(kStatusCommand, byte(3))) {
                    s.mode = *m;
                    return s;
                }
            return std::nullopt;
        case Family::Panel:
            if (c.size() == 7 && c.startsWith("*A") && c.endsWith('\r')) {
                s.hz = (qint64(byte(2)) << 24) | (byte(3) << 16) | (byte(4) << 8) | byte(5);
                return s;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray SimRig::tuneCommand(qint64 hz) const {
    switch (family_) {
        case Family::Kenwood:
        case Family::KenwoodIF:
            return "FA" + QByteArray::number(hz).rightJustified(11, '0') + ";";
        case Family::FTdx:
            return "FA" + QByteArray::number(hz).rightJustified(8, '0') + ";";
        case Family::Orion:
            return "*AF" + QByteArray::number(hz) + "\r";
        default:
            return {};
    }
}

QByteArray SimRig::report(const SimState& s) const {
    switch (family_) {
        case Family::Kenwood:
        case Family::KenwoodIF:
            return FakeRig::kenwoodFrequency(s.hz);
        case Family::FTdx:
            return FakeRig::ftdx9000Frequency(s.hz);
        default:
            return {};
    }
}

bool SimRig::roll(double rate) {
    return rate > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < rate;
}

const SimAnswerRule* SimRig::rule(SimAnswerRule::Kind kind, qint64 atMs, bool frequency) {
    for (size_t i = 0; i < b_.rules.size(); ++i) {
        const SimAnswerRule& r = b_.rules[i];
        using W = SimAnswerRule::Which;
        if (r.kind != kind || atMs < r.fromMs || atMs > r.toMs || ruleUses_[i] >= r.count) continue;
        if ((r.which == W::Frequency && !frequency) || (r.which == W::Mode && frequency)) continue;
        ++ruleUses_[i];
        return &r;
    }
    return nullptr;
}

void SimRig::send(qint64 atMs, const QByteArray& bytes, bool rigChannel) {
    if (rigChannel) {
        atMs = std::max(atMs, rigSentTo_);
        rigSentTo_ = atMs;
    }
    auto at = std::upper_bound(out_.begin(), out_.end(), atMs,
                               [](qint64 t, const Out& o) { return t < o.dueMs; });
    out_.insert(at, Out{atMs, bytes});
}

bool SimRig::written(qint64 nowMs, const QByteArray& bytes) {
    runTo(nowMs);
    if (b_.echo) send(nowMs, bytes, false);
    inbox_.push_back({nowMs, bytes});
    runTo(nowMs);
    return isQuery(bytes);
}

int SimRig::untaken() const {
    return static_cast<int>(std::count_if(inbox_.begin(), inbox_.end(),
                                          [&](const Inbox& i) { return isQuery(i.bytes); }));
}

void SimRig::runTo(qint64 nowMs) {
    while (!inbox_.empty()) {
        const Inbox& front = inbox_.front();
        const qint64 at = b_.pipelined ? front.arrivedMs : std::max(front.arrivedMs, busyUntil_);
        if (at > nowMs) break;
        const Inbox item = front;
        inbox_.pop_front();
        take(item, at);
    }
    if (b_.chatter) {
        std::uniform_int_distribution<int> gap(100, 900);
        for (; nextChatterMs_ <= nowMs; nextChatterMs_ += gap(rng_)) {
            // Another controller asks another rig, and that rig answers it.
            send(nextChatterMs_, QByteArray::fromHex("FEFE58E103FD"), false);
            send(nextChatterMs_ + 20, QByteArray::fromHex("FEFEE158030050021400FD"), false);
        }
    }
}

QByteArray SimRig::due(qint64 nowMs) {
    runTo(nowMs);
    QByteArray bytes;
    while (!out_.empty() && out_.front().dueMs <= nowMs) {
        bytes += out_.front().bytes;
        out_.pop_front();
    }
    return bytes;
}

void SimRig::changed(qint64 atMs, const SimState& to) {
    const bool tuned = to.hz != state().hz;
    history_.push_back({atMs, to});
    if (b_.reports && tuned && atMs >= b_.onAtMs) {
        const QByteArray r = report(to);
        // Its own words wait for nothing it owes, and hold no answer back.
        if (!r.isEmpty()) send(atMs + b_.reportDelayMs, r, false);
    }
}

void SimRig::turn(qint64 nowMs, const SimState& to) {
    runTo(nowMs);
    changed(nowMs, to);
}

void SimRig::take(const Inbox& item, qint64 atMs) {
    const int q = queryIndex(item.bytes);
    if (atMs < b_.onAtMs) return;  // switched off: nothing is heard
    if (q >= 0) {
        answerAt(queries_[static_cast<size_t>(q)], atMs);
        return;
    }
    if (const auto to = command(item.bytes)) changed(atMs, *to);
}

void SimRig::answerAt(const Query& q, qint64 atMs) {
    using K = SimAnswerRule::Kind;
    QByteArray a = answer(q, state());
    const size_t n = static_cast<size_t>(answered_++);
    qint64 delay = b_.delaysMs.empty() ? 0 : b_.delaysMs[n % b_.delaysMs.size()];
    if (const SimAnswerRule* r = rule(K::Late, atMs, q.frequency)) delay = r->value;
    qint64 sentAt = std::max(atMs + delay, rigSentTo_);
    bool lost = roll(b_.lossRate) || rule(K::Lose, atMs, q.frequency);
    if (const SimAnswerRule* r = rule(K::Cut, atMs, q.frequency)) {
        a.truncate(r->value);
    } else if (roll(b_.cutRate) && a.size() > 1) {
        a.truncate(std::uniform_int_distribution<qsizetype>(1, a.size() - 1)(rng_));
    }
    const bool fixed = family_ == Family::Yaesu || family_ == Family::Yaesu757 ||
                       family_ == Family::Status || family_ == Family::Panel;
    if (fixed && a.size() > 2 && roll(b_.garbageRate)) {
        const auto at = std::uniform_int_distribution<qsizetype>(1, a.size() - 1)(rng_);
        a.insert(at, char(std::uniform_int_distribution<int>(0, 255)(rng_)));
    }
    QByteArray stray;
    if (roll(b_.strayRate) || rule(K::Stray, atMs, q.frequency))
        stray = QByteArray(1, char(std::uniform_int_distribution<int>(0, 255)(rng_)));
    std::optional<qint64> copyAfter;
    if (const SimAnswerRule* r = rule(K::Copy, atMs, q.frequency))
        copyAfter = r->value;
    else if (roll(b_.copyRate))
        copyAfter = std::uniform_int_distribution<qint64>(b_.copyMinMs, b_.copyMaxMs)(rng_);
    if (!lost) {
        send(sentAt, stray + a, true);
        if (copyAfter) send(sentAt + *copyAfter, a, true);
    } else {
        // A lost answer still took the rig its time.
        rigSentTo_ = std::max(rigSentTo_, sentAt);
    }
    busyUntil_ = std::max(busyUntil_, rigSentTo_);
}

}  // namespace qf::test
