/*
 * Simulates a rig on a serial line, with time kept in microseconds. written() logs each write with
 * the time its last byte reaches the rig. runTo() is an event loop: it takes the earliest of the
 * next write, a burst of bus chatter or a waiting message. take() either answers a query through
 * answerAt(), which damages the answer as the behaviour asks, or applies a set command through
 * changed(). lay() puts messages onto line_ byte by byte, one talker at a time, and due() hands
 * over the bytes that have arrived. answer(), command(), report() and tuneCommand() turn states
 * into each family's bytes and back, using the mode tables.
 */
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

// Kenwood, Orion and Panel entries are ASCII digit characters; the CI-V and Yaesu tables hold
// binary byte values.
const ModeTable kKenwoodDigits{{"LSB", '1'}, {"USB", '2'}, {"CW", '3'}, {"FM", '4'}, {"AM", '5'}};
const ModeTable kOrionDigits{{"USB", '0'}, {"LSB", '1'}, {"CW", '3'}, {"AM", '4'}, {"FM", '5'}};
const ModeTable kCivCodes{{"LSB", 0x00}, {"USB", 0x01}, {"AM", 0x02}, {"CW", 0x03}, {"FM", 0x05}};
const ModeTable kYaesuCodes{{"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x08}};
// The status-block Yaesus' set-mode codes, and the codes their blocks carry.
const ModeTable kStatusCommand{
    {"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x06}};
// The status tables hold what an answer block carries; the 920's own table swaps the USB and CW
// values of kStatusDigits.
const ModeTable kStatusDigits{{"LSB", 0}, {"USB", 1}, {"CW", 2}, {"AM", 4}, {"FM", 6}};
const ModeTable k920Digits{{"LSB", 0}, {"USB", 2}, {"CW", 1}, {"AM", 4}, {"FM", 6}};
const ModeTable k757Codes{{"LSB", 0x00}, {"USB", 0x01}, {"CW", 0x02}, {"AM", 0x04}, {"FM", 0x05}};
const ModeTable kPanelCodes{{"LSB", '2'}, {"USB", '1'}, {"CW", '3'}, {"AM", '0'}, {"FM", '4'}};

// A mode missing from the table falls back to the table's first entry, so "RTTY" in kKenwoodDigits
// answers as '1', the LSB code.
int codeOf(const ModeTable& t, const QByteArray& mode) {
    for (const ModeCode& c : t)
        if (mode == c.mode) return c.code;
    return t.front().code;
}

// The first entry with the code wins; an unknown code gives none, which makes command() and
// readsWhole() reject the bytes.
std::optional<QByteArray> modeOf(const ModeTable& t, int code) {
    for (const ModeCode& c : t)
        if (code == c.code) return QByteArray(c.mode);
    return std::nullopt;
}

// BCD bytes, most significant first, read as a number; none if a nibble is not decimal.
std::optional<qint64> bcd(QByteArrayView bytes) {
    // Example: bytes 0x14 0x02 give 0, then 14, then 1402. An empty view gives 0, not none.
    qint64 v = 0;
    for (char ch : bytes) {
        const int b = static_cast<quint8>(ch);
        if ((b >> 4) > 9 || (b & 0xF) > 9) return std::nullopt;
        v = v * 100 + (b >> 4) * 10 + (b & 0xF);
    }
    return v;
}

// Takes its argument by value, so the caller's bytes stay as they were; used for the
// least-significant-first CI-V and 757/status layouts.
QByteArray reversed(QByteArray b) {
    std::reverse(b.begin(), b.end());
    return b;
}

// A number as n BCD bytes, most significant first.
QByteArray toBcd(qint64 v, int n) {
    // Filled from the last byte backwards, two digits per byte. toBcd(14025000, 5) gives 00 14 02
    // 50 00; digits beyond 2*n are dropped.
    QByteArray out(n, '\0');
    for (int i = n - 1; i >= 0; --i, v /= 100) out[i] = char(((v / 10) % 10) << 4 | (v % 10));
    return out;
}

// Empty text gives none, so "FA;" with no digits is not a command; a sign or any other non-digit
// also rejects.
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
    // At 9600 baud with one stop bit this is 10,000,000 / 9600 = 1041 µs after integer division. A
    // baud of 0 or below is treated as 1.
    byteUs_ = (b_.twoStopBits ? 11 : 10) * qint64{1000000} / std::max(1, b_.baud);
    const qint64 nowUs = nowMs * 1000;
    // The start state goes in first, so state() always has a last entry.
    history_.push_back({nowUs, start});
    // Every free time starts at creation: the first write goes out at once, and chatter, if on,
    // begins immediately.
    outFreeUs_ = rigFreeUs_ = lineFreeUs_ = nextChatterUs_ = nowUs;
    auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    // A model name matching none of these leaves the Kenwood family with no queries, so no write
    // is ever a query.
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
        // civDigits_ counts BCD digits; a CI-V frequency takes civDigits_ / 2 bytes, so 4 or 5.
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

// Exact byte equality: one extra or missing byte makes a write a non-query.
int SimRig::queryIndex(const QByteArray& bytes) const {
    for (size_t i = 0; i < queries_.size(); ++i)
        if (queries_[i].bytes == bytes) return static_cast<int>(i);
    return -1;
}

// Builds the undamaged answer for state s. Status blocks pick the 920's digit table by model and
// pass blockLength through.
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

// Same order as queries_, which is the order queryIndex() numbers them.
std::vector<QByteArray> SimRig::cleanAnswers(const SimState& s) const {
    std::vector<QByteArray> out;
    for (const Query& q : queries_) out.push_back(answer(q, s));
    return out;
}

// The set commands each family takes, read back into the state they ask for.
std::optional<SimState> SimRig::command(const QByteArray& c) const {
    // Starts from the current state, so a command changes only the frequency or only the mode.
    SimState s = state();
    // A width above 0 requires exactly that many digits; e.g. Kenwood "FA00014025000;" is 2 + 11 +
    // 1 = 14 bytes. Orion passes 0 and takes any count.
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
            // Only the KenwoodIF family also takes FB, and it sets the same frequency field as FA.
            if (family_ == Family::KenwoodIF)
                if (auto hz = text("FB", width, ';')) {
                    s.hz = *hz;
                    return s;
                }
            const char* md = family_ == Family::FTdx ? "MD0" : "MD";
            // MD (MD0 on FTdx), one mode character and ';'; "MD3;" sets CW.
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
            // At least 7 bytes: the two preamble bytes, the rig's address, E0, a command byte, one
            // data byte and the terminator. Data is what lies between the command byte and the
            // terminator.
            if (c.size() < 7 || byte(0) != 0xFE || byte(1) != 0xFE || byte(2) != civAddress_ ||
                byte(3) != 0xE0 || byte(c.size() - 1) != 0xFD)
                return std::nullopt;
            const QByteArray data = c.mid(5, c.size() - 6);
            // Command 05 carries exactly civDigits_ / 2 bytes, least significant first, so they
            // are reversed before being read.
            if (byte(4) == 0x05 && data.size() == civDigits_ / 2) {
                if (auto hz = bcd(reversed(data))) {
                    s.hz = *hz;
                    return s;
                }
            }
            // Command 06 reads only the first data byte as the mode; any bytes after it are
            // ignored.
            if (byte(4) == 0x06 && !data.isEmpty())
                if (auto m = modeOf(kCivCodes, static_cast<quint8>(data.at(0)))) {
                    s.mode = *m;
                    return s;
                }
            return std::nullopt;
        }
        case Family::Yaesu:
            // Four BCD bytes in tens of Hz, most significant first, then an opcode byte. 01 40 25
            // 00 01 reads as 1402500, giving 14025000 Hz.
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
            // The same tens-of-Hz frequency, but least significant first. A mode set needs three
            // zero bytes, with the code in byte 3 read from kStatusCommand, not from the answer
            // tables.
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
                // Four raw bytes give the frequency in Hz, big-endian, with no range check.
                s.hz = (qint64(byte(2)) << 24) | (byte(3) << 16) | (byte(4) << 8) | byte(5);
                return s;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// Mirrors command(), so each family's output parses back to a state. The Yaesu layouts drop the
// last digit: 14025005 goes out as 1402500 and reads back as 14025000.
QByteArray SimRig::tuneCommand(qint64 hz) const {
    switch (family_) {
        case Family::Kenwood:
        case Family::KenwoodIF:
            return "FA" + QByteArray::number(hz).rightJustified(11, '0') + ";";
        case Family::FTdx:
            return "FA" + QByteArray::number(hz).rightJustified(8, '0') + ";";
        case Family::Orion:
            return "*AF" + QByteArray::number(hz) + "\r";
        case Family::Civ:
            return QByteArray::fromHex("FEFE") + char(civAddress_) + char(0xE0) + char(0x05) +
                   reversed(toBcd(hz, civDigits_ / 2)) + char(0xFD);
        case Family::Yaesu:
            return toBcd(hz / 10, 4) + char(0x01);
        case Family::Yaesu757:
        case Family::Status:
            return reversed(toBcd(hz / 10, 4)) + char(0x0A);
        case Family::Panel: {
            QByteArray c = "*A";
            // Big-endian over four bytes, matching the shifts in command().
            for (int shift = 24; shift >= 0; shift -= 8) c += char((hz >> shift) & 0xFF);
            return c + "\r";
        }
    }
    return {};
}

// Only the Kenwood-text and CI-V families have unasked reports; the rest return empty, and
// changed() skips empty reports.
QByteArray SimRig::report(const SimState& s, bool frequency) const {
    switch (family_) {
        case Family::Kenwood:
        case Family::KenwoodIF:
            return frequency ? FakeRig::kenwoodFrequency(s.hz)
                             : FakeRig::kenwoodMode(char(codeOf(kKenwoodDigits, s.mode)));
        case Family::FTdx:
            return frequency ? FakeRig::ftdx9000Frequency(s.hz)
                             : FakeRig::ftdx9000Mode(char(codeOf(kKenwoodDigits, s.mode)));
        case Family::Civ: {
            // A transceive frame: command 00 (frequency) or 01 (mode), from the rig.
            QByteArray f = QByteArray::fromHex("FEFE") + char(b_.civBroadcast ? 0x00 : 0xE0) +
                           char(civAddress_);
            // Addressed from the rig's address either to 00 (broadcast) or to E0. A mode frame
            // adds a fixed 0x01 after the mode code.
            if (frequency)
                return f + char(0x00) + reversed(toBcd(s.hz, civDigits_ / 2)) + char(0xFD);
            return f + char(0x01) + char(codeOf(kCivCodes, s.mode)) + char(0x01) + char(0xFD);
        }
        default:
            return {};
    }
}

// answerAt() asks this before damaging an answer. Damage that still parses as some value would
// pass as a real answer, so it is not applied.
bool SimRig::readsWhole(const Query& q, const QByteArray& a) const {
    const auto byte = [&](qsizetype i) { return static_cast<quint8>(a.at(i)); };
    switch (family_) {
        case Family::Orion:
            // Its answers carry as many digits as the value has.
            if (q.frequency)
                return a.startsWith("@AF") && a.endsWith('\r') && digits(a.mid(3, a.size() - 4));
            return a.size() == 6 && a.startsWith("@RMM") && a.endsWith('\r') &&
                   modeOf(kOrionDigits, a.at(4)).has_value();
        case Family::Civ:
            // Answers run from the rig to E0, the reverse of the queries' address order. A
            // frequency answer is 6 + civDigits_ / 2 bytes, so 11 with 10 digits.
            if (a.size() < 7 || byte(0) != 0xFE || byte(1) != 0xFE || byte(2) != 0xE0 ||
                byte(3) != civAddress_ || byte(a.size() - 1) != 0xFD)
                return false;
            // A mode answer's filter byte is optional: without its mode byte, the filter reads
            // as the mode.
            if (byte(4) == 0x04)
                return (a.size() == 7 || a.size() == 8) && modeOf(kCivCodes, byte(5)).has_value();
            return byte(4) == 0x03 && a.size() == 6 + civDigits_ / 2 &&
                   bcd(reversed(a.mid(5, civDigits_ / 2))).has_value();
        case Family::Yaesu:
        case Family::Yaesu757:
        case Family::Status:
        case Family::Panel:
            // No marker and no check: a reply of its length reads as some state.
            return a.size() == answer(q, state()).size();
        default: {
            // Fixed widths and terminators: one byte short, or a digit garbled, reads nothing.
            const QByteArray clean = answer(q, state());
            if (a.size() != clean.size()) return false;
            for (qsizetype i = 0; i < a.size(); ++i) {
                const bool digit = a.at(i) >= '0' && a.at(i) <= '9';
                if (digit != (clean.at(i) >= '0' && clean.at(i) <= '9') ||
                    (!digit && a.at(i) != clean.at(i)))
                    return false;
            }
            return true;
        }
    }
}

// Families whose answers carry no marker; only these get random garbage inserted.
bool SimRig::fixedLayout() const {
    return family_ == Family::Yaesu || family_ == Family::Yaesu757 || family_ == Family::Status ||
           family_ == Family::Panel;
}

bool SimRig::on(qint64 atUs) const {
    // On from onAtMs, off within [offFromMs, offToMs). With both off bounds at 0, the second test
    // always holds, so the rig is never switched off.
    return atUs >= b_.onAtMs * 1000 && (atUs < b_.offFromMs * 1000 || atUs >= b_.offToMs * 1000);
}

bool SimRig::roll(double rate) {
    // A rate of 0 or below draws nothing, so a zero rate leaves the generator's sequence for the
    // other draws unchanged.
    return rate > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < rate;
}

qint64 SimRig::pick(qint64 lo, qint64 hi) {
    // Both bounds are inclusive, and hi below lo collapses to lo: pick(1, 0) gives 1.
    return std::uniform_int_distribution<qint64>(lo, std::max(lo, hi))(rng_);
}

// Picks the first matching rule in list order whose window [fromMs, toMs] holds atUs and whose
// count is not yet used up. Which::Any matches both queries. A use is counted as soon as it is
// returned, even if the caller then cannot apply it.
const SimAnswerRule* SimRig::rule(SimAnswerRule::Kind kind, qint64 atUs, bool frequency) {
    for (size_t i = 0; i < b_.rules.size(); ++i) {
        const SimAnswerRule& r = b_.rules[i];
        using W = SimAnswerRule::Which;
        if (r.kind != kind || atUs < r.fromMs * 1000 || atUs > r.toMs * 1000 ||
            ruleUses_[i] >= r.count)
            continue;
        if ((r.which == W::Frequency && !frequency) || (r.which == W::Mode && frequency)) continue;
        ++ruleUses_[i];
        return &r;
    }
    return nullptr;
}

void SimRig::fault(qint64 atUs, std::string what) {
    faults_.push_back({atUs, std::move(what)});
}

// The estimate assumes every answer waits the largest listed delay; it leaves out echo timing
// gaps, pauses and faults.
qint64 SimRig::exchangeUs() const {
    qint64 asked = 0, answered = 0;
    for (const Query& q : queries_) {
        asked += q.bytes.size();
        answered += answer(q, state()).size();
    }
    const qint64 delay =
        b_.delaysMs.empty() ? 0 : *std::max_element(b_.delaysMs.begin(), b_.delaysMs.end()) * 1000;
    // A rig that takes one question at a time waits out each answer before the next.
    const qint64 waits = b_.pipelined ? delay : delay * static_cast<qint64>(queries_.size());
    // An echoing interface puts the questions on the rig's side of the line too.
    return (asked * (b_.echo ? 2 : 1) + answered) * byteUs_ + waits;
}

// runTo() runs first, so everything due before this write happens first. Each write queues behind
// output still going out; inUs is when its last byte lands, e.g. 3 bytes at 1041 µs land 3123 µs
// after start.
bool SimRig::written(qint64 nowMs, const QByteArray& bytes) {
    const qint64 nowUs = nowMs * 1000;
    runTo(nowUs);
    const qint64 startUs = std::max(nowUs, outFreeUs_);
    outFreeUs_ = startUs + bytes.size() * byteUs_;
    const int q = queryIndex(bytes);
    writes_.push_back({nowMs, outFreeUs_, q, q < 0 && command(bytes).has_value()});
    written_.push_back(bytes);
    // The interface hears every byte as it goes out.
    if (b_.echo) send(startUs, {bytes, -1, 0, -1, false, false});
    // Lays the echo at once if it begins at nowUs.
    runTo(nowUs);
    return q >= 0;
}

// firstOpen_ only moves forward, so a later call with an earlier nowMs no longer counts the
// questions it has skipped.
int SimRig::backlog(qint64 nowMs) {
    const qint64 nowUs = nowMs * 1000;
    // Answers end in order of their questions, save lost ones, which end sooner: everything
    // before the first open question is done for good.
    while (firstOpen_ < writes_.size() &&
           (writes_[firstOpen_].query < 0 || writes_[firstOpen_].doneUs <= nowUs))
        ++firstOpen_;
    return static_cast<int>(
        std::count_if(writes_.begin() + static_cast<std::ptrdiff_t>(firstOpen_), writes_.end(),
                      [&](const Write& w) { return w.query >= 0 && w.doneUs > nowUs; }));
}

// Scans from the first write on every call, without the firstOpen_ shortcut.
bool SimRig::openBefore(size_t index, qint64 nowMs) const {
    const qint64 nowUs = nowMs * 1000;
    for (size_t i = 0; i < index && i < writes_.size(); ++i)
        if (writes_[i].query >= 0 && writes_[i].doneUs > nowUs) return true;
    return false;
}

int SimRig::pendingOutput(qint64 nowMs) const {
    const qint64 left = outFreeUs_ - nowMs * 1000;
    // Rounds up: 1500 µs left at 1041 µs a byte gives (1500 + 1040) / 1041 = 2 bytes.
    return left <= 0 ? 0 : static_cast<int>((left + byteUs_ - 1) / byteUs_);
}

void SimRig::send(qint64 atUs, Message m) {
    // The multimap keeps equal keys in insertion order, so messages due at the same moment go out
    // in the order sent.
    waiting_.emplace(atUs, std::move(m));
}

// One talker at a time: a message begins once the line is free, its bytes one after another.
void SimRig::lay(qint64 startUs, const Message& m) {
    // Each time pushed is a byte's arrival. With pauseAfter 3, three bytes arrive, the pause
    // passes, then the fourth byte comes; -1 or a value past the end adds no pause.
    qint64 t = std::max(startUs, lineFreeUs_);
    for (qsizetype i = 0; i < m.bytes.size(); ++i) {
        if (i == m.pauseAfter) t += m.pauseUs;
        t += byteUs_;
        line_.push_back({t, m.bytes.at(i)});
    }
    lineFreeUs_ = t;
    // The answered write is done when its last byte is in, which backlog() and openBefore() read.
    if (m.answers >= 0) {
        Write& w = writes_[static_cast<size_t>(m.answers)];
        w.doneUs = t;
        w.whole = m.whole;
    }
}

// Loops until the earliest pending event lies after nowUs. A take may queue a message that is
// already due, and a later turn of the loop lays it. On equal times, a take goes first, then
// chatter, then laying.
void SimRig::runTo(qint64 nowUs) {
    for (;;) {
        // The rig takes the next write once its last byte is in, and, one at a time, once it
        // has sent its last answer.
        qint64 takeAt = kNever;
        if (nextTake_ < writes_.size()) {
            takeAt = writes_[nextTake_].inUs;
            // One question at a time: the next take also waits until the last answer has ended.
            if (!b_.pipelined) takeAt = std::max(takeAt, rigFreeUs_);
        }
        qint64 chatterAt = b_.chatter ? nextChatterUs_ : kNever;
        const qint64 layAt = waiting_.empty() ? kNever : waiting_.begin()->first;
        const qint64 next = std::min({takeAt, chatterAt, layAt});
        if (next > nowUs) break;
        if (next == takeAt) {
            take(nextTake_++, takeAt);
        } else if (next == chatterAt) {
            // Another controller asks another rig, and that rig answers it.
            send(chatterAt, {QByteArray::fromHex("FEFE58E103FD"), -1, 0, -1, false, false});
            send(chatterAt + 20000,
                 {QByteArray::fromHex("FEFEE158030050021400FD"), -1, 0, -1, false, false});
            // The next burst comes a random 100 to 900 ms later.
            nextChatterUs_ += pick(100, 900) * 1000;
        } else {
            const auto first = waiting_.begin();
            const Message m = first->second;
            const qint64 startUs = first->first;
            waiting_.erase(first);
            // A rig switched off sends nothing; the interface's echo and the bus go on.
            if (m.fromRig && !on(startUs)) {
                // Its question still counts as done, at the moment the answer would have begun.
                if (m.answers >= 0) writes_[static_cast<size_t>(m.answers)].doneUs = startUs;
                continue;
            }
            lay(startUs, m);
        }
    }
}

// Hands over, in order, only the bytes whose arrival time has passed; later ones stay on line_.
QByteArray SimRig::due(qint64 nowMs) {
    const qint64 nowUs = nowMs * 1000;
    runTo(nowUs);
    QByteArray bytes;
    while (!line_.empty() && line_.front().inUs <= nowUs) {
        bytes += line_.front().byte;
        lastByteUs_ = line_.front().inUs;
        line_.pop_front();
    }
    return bytes;
}

// History records the change even while the rig is off; reports are sent only while it is on.
void SimRig::changed(qint64 atUs, const SimState& to) {
    const SimState from = state();
    history_.push_back({atUs, to});
    if (!on(atUs)) return;
    // Its own words wait for nothing it owes, and hold no answer back.
    const qint64 at = atUs + b_.reportDelayMs * 1000;
    for (const bool frequency : {true, false}) {
        const bool moved = frequency ? to.hz != from.hz : to.mode != from.mode;
        if (!moved || !(frequency ? b_.reports : b_.modeReports)) continue;
        const QByteArray r = report(to, frequency);
        if (r.isEmpty()) continue;
        send(at, {r});
        fault(at, std::string("reports ") + (frequency ? "its frequency" : "its mode"));
    }
}

// Events due before nowMs run first against the old state.
void SimRig::turn(qint64 nowMs, const SimState& to) {
    runTo(nowMs * 1000);
    changed(nowMs * 1000, to);
}

void SimRig::take(size_t write, qint64 atUs) {
    Write& w = writes_[write];
    w.takenUs = atUs;
    if (!on(atUs)) {
        w.doneUs = atUs;  // switched off: nothing is heard, nothing answered
        return;
    }
    if (w.query >= 0) return answerAt(queries_[static_cast<size_t>(w.query)], write, atUs);
    // The command is parsed at take time; bytes the family does not know change nothing.
    if (const auto to = command(written_[write])) changed(atUs, *to);
}

void SimRig::answerAt(const Query& q, size_t write, qint64 atUs) {
    using K = SimAnswerRule::Kind;
    // The clean answer uses the state at take time, even if the answer goes out later.
    const QByteArray clean = answer(q, state());
    QByteArray a = clean;
    const size_t n = static_cast<size_t>(answered_++);
    // answered_ counts every answer taken, lost ones too, so the delay cycle moves on past them. A
    // Late rule replaces the drawn delay.
    qint64 delayMs = b_.delaysMs.empty() ? 0 : b_.delaysMs[n % b_.delaysMs.size()];
    bool late = false;
    if (const SimAnswerRule* r = rule(K::Late, atUs, q.frequency)) {
        delayMs = r->value;
        late = true;
    }
    // Not before the rig's last answer ends, so answers never overlap, even when pipelined.
    const qint64 startUs = std::max(atUs + delayMs * 1000, rigFreeUs_);
    std::vector<std::string> faults;
    if (late) faults.push_back("answers " + std::to_string(delayMs) + " ms late");
    const bool lost = rule(K::Lose, atUs, q.frequency) || roll(b_.lossRate);
    Message m;
    m.answers = static_cast<int>(write);
    const SimAnswerRule* cut = rule(K::Cut, atUs, q.frequency);
    if (cut || (roll(b_.cutRate) && a.size() > 1)) {
        // Keeps the rule's count, or a random 1 to size-1. A count of size or more cuts nothing
        // and logs nothing.
        const qsizetype keep = cut && cut->value > 0 ? cut->value : pick(1, a.size() - 1);
        if (keep < a.size()) {
            a.truncate(keep);
            faults.push_back("cuts its answer after " + std::to_string(keep) + " bytes");
        }
    }
    // A byte lost or garbled so that the answer still reads whole, with another value, is not
    // drawn: no line can tell it from a real answer.
    const SimAnswerRule* lostByte = rule(K::LoseByte, atUs, q.frequency);
    if (lostByte || (roll(b_.byteLossRate) && a.size() > 1)) {
        const bool given = lostByte && lostByte->value >= 0;
        const qsizetype from = given ? lostByte->value : pick(0, a.size() - 1);
        // A given index tries only that byte, and out of range it loses nothing. A drawn start
        // tries each position with wrap-around (size 5 from 3: 3, 4, 0, 1, 2) and removes the
        // first byte whose loss does not read whole.
        for (qsizetype k = 0; k < (given ? 1 : a.size()); ++k) {
            const qsizetype at = (from + k) % std::max<qsizetype>(1, a.size());
            if (at >= a.size() || readsWhole(q, QByteArray(a).remove(at, 1))) continue;
            a.remove(at, 1);
            faults.push_back("loses byte " + std::to_string(at + 1) + " of its answer");
            break;
        }
    }
    const SimAnswerRule* garble = rule(K::Garble, atUs, q.frequency);
    // Flipping bit 0x40 of one byte is applied only if the result no longer reads whole. Otherwise
    // the fixed layouts may get a random byte inserted at position 1 or later, if the answer is
    // still its clean length.
    if (garble && garble->value < a.size()) {
        QByteArray g = a;
        g[garble->value] = char(g.at(garble->value) ^ 0x40);
        if (!readsWhole(q, g)) {
            a = g;
            faults.push_back("garbles byte " + std::to_string(garble->value + 1) +
                             " of its answer");
        }
    } else if (fixedLayout() && a.size() == clean.size() && a.size() > 2 && roll(b_.garbageRate)) {
        const qsizetype at = pick(1, a.size() - 1);
        a.insert(at, char(pick(0, 255)));
        faults.push_back("puts garbage inside its answer");
    }
    const SimAnswerRule* pause = rule(K::Pause, atUs, q.frequency);
    if (pause || (roll(b_.pauseRate) && a.size() > 1)) {
        // The fault text counts bytes before any stray byte is put ahead.
        m.pauseAfter =
            static_cast<int>(pause && pause->value > 0 ? pause->value : pick(1, a.size() - 1));
        m.pauseUs = (pause ? pause->pauseMs : pick(b_.pauseMinMs, b_.pauseMaxMs)) * 1000;
        if (m.pauseAfter < a.size())
            faults.push_back("pauses " + std::to_string(m.pauseUs / 1000) + " ms after byte " +
                             std::to_string(m.pauseAfter));
    }
    if (rule(K::Stray, atUs, q.frequency) || roll(b_.strayRate)) {
        // Nor a stray byte that brings an answer short of a byte back to its length: a layout
        // with no marker then reads whole, with another value, and no line can tell it.
        const char stray = char(pick(0, 255));
        // A clean answer always gets its stray byte. A damaged one gets it only if the stray byte
        // does not make it read whole again.
        if (a == clean || !readsWhole(q, stray + a)) {
            a.prepend(stray);
            // Keeps the pause after the same answer byte once the stray byte shifts everything by
            // one.
            ++m.pauseAfter;
            faults.push_back("sends a stray byte ahead");
        }
    }
    std::optional<qint64> copyAfterMs;
    if (const SimAnswerRule* r = rule(K::Copy, atUs, q.frequency))
        copyAfterMs = r->value;
    else if (roll(b_.copyRate))
        copyAfterMs = pick(b_.copyMinMs, b_.copyMaxMs);
    // The pause counts only if it falls inside the answer. The time spent waiting for lineFreeUs_
    // is not included.
    const qint64 endUs = startUs + a.size() * byteUs_ + (m.pauseAfter < a.size() ? m.pauseUs : 0);
    // A lost answer still took the rig its time.
    rigFreeUs_ = endUs;
    // Set before the copy's fault is logged, so a later copy does not mark the first answer as
    // damaged.
    m.whole = faults.empty() && !lost && a == clean;
    if (lost) {
        writes_[write].doneUs = endUs;
        faults.push_back("loses its answer");
    } else {
        m.bytes = a;
        send(startUs, m);
    }
    if (copyAfterMs && !lost) {
        const qint64 copyAt = endUs + *copyAfterMs * 1000;
        // The copy is clean, answers no write, and holds the rig until its last byte is out.
        send(copyAt, {clean});
        rigFreeUs_ = copyAt + clean.size() * byteUs_;
        faults.push_back("sends its answer again " + std::to_string(*copyAfterMs) + " ms later");
    }
    // Every fault from this answer is stamped at its end, tagged with the question in hex.
    const std::string asked = QByteArray(q.bytes).toHex(' ').toStdString();
    for (const std::string& f : faults) fault(endUs, f + " (to " + asked + ")");
}

}  // namespace qf::test
