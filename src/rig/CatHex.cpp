#include "rig/CatCodec.h"

#include <algorithm>

namespace qf::rig {

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

std::optional<QByteArray> HexTextToBytes(const QString& text) {
    QByteArray bytes;
    const qsizetype n = text.size();
    bytes.reserve(n / 3 + 1);
    // A pair every third character; what stands between the pairs is not read. The last pair
    // may be a single digit.
    for (qsizetype at = 0; at < n; at += 3) {
        const int high = HexDigitValue(text[at]);
        if (high < 0) return std::nullopt;
        int value = high;
        if (at + 1 < n) {
            const int low = HexDigitValue(text[at + 1]);
            if (low < 0) return std::nullopt;
            value = high * 16 + low;
        }
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

QString FirstBadHexPair(const QString& text) {
    for (qsizetype at = 0; at < text.size(); at += 3) {
        const QString pair = text.mid(at, 2);
        for (const QChar c : pair)
            if (HexDigitValue(c) < 0) return pair;
    }
    return {};
}

QString BytesToHexText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const int v = static_cast<unsigned char>(c);
        text += NibbleToHex(v >> 4);
        text += NibbleToHex(v & 0x0F);
        text += QLatin1Char(' ');
    }
    return text;
}

QString NibbleToHex(int value) {
    if (value < 0 || value > 15) return {};
    return QString(QLatin1Char("0123456789ABCDEF"[value]));
}

namespace {

// The end of the first CI-V frame addressed to `controller` (just past its FD), or 0. A
// frame's bytes are read as the decoders read them: FE and FD only mark frames, so an FD where
// an address stands ends the frame, a further FE there is still the preamble, and an FE among
// the command and data begins a new frame.
qsizetype civAnswerEnd(const QByteArray& reply, std::optional<char> controller) {
    constexpr char fe = '\xFE', fd = '\xFD';
    enum { Idle, FirstFE, Header, Body } state = Idle;
    int addressBytes = 0;
    char to = 0;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char b = reply[i];
        switch (state) {
            case Idle:
                if (b == fe) state = FirstFE;
                break;
            case FirstFE:
                state = b == fe ? Header : Idle;
                addressBytes = 0;
                break;
            case Header:
                if (b == fd) {
                    state = Idle;
                } else if (b == fe) {
                    addressBytes = 0;
                } else if (addressBytes == 0) {
                    to = b;
                    addressBytes = 1;
                } else {
                    state = Body;  // the sender: whichever rig answers
                }
                break;
            case Body:
                if (b == fe) {
                    state = FirstFE;
                } else if (b == fd) {
                    if (!controller || to == *controller) return i + 1;
                    state = Idle;
                }
                break;
        }
    }
    return 0;
}

}  // namespace

ReplyProgress ProgressOf(const ReplyShape& shape, const QByteArray& reply, int answers,
                         const QByteArray& query) {
    using S = ReplyState;
    switch (shape.kind) {
        case ReplyKind::Any:
            if (reply.isEmpty()) return {};
            return {S::Whole, reply.size()};
        case ReplyKind::Ended: {
            // Two queries in one tick are answered one after the other: the reply is whole at
            // the second answer's end.
            qsizetype at = -1;
            for (int n = 0; n < std::max(answers, 1); ++n) {
                at = reply.indexOf(shape.end, at + 1);
                if (at < 0) return {};
            }
            return {S::Whole, at + 1};
        }
        case ReplyKind::Block:
            if (reply.size() >= shape.length) return {S::Whole, shape.length};
            if (reply.size() >= shape.fields && shape.fields > 0) return {S::Fields, reply.size()};
            return {};
        case ReplyKind::Civ: {
            // The query went from the controller, its fourth byte; its echo went to the rig.
            std::optional<char> controller;
            if (query.size() >= 4) controller = query[3];
            if (const qsizetype end = civAnswerEnd(reply, controller)) return {S::Whole, end};
            return {};
        }
    }
    return {};
}

}  // namespace qf::rig
