// Telling answers apart on the rig's line: the marked text answers and the CI-V frames are found
// by their content, the fixed layouts by their length from the first byte.
#include "rig/CatBytes.h"
#include "rig/CatCodec.h"

#include <algorithm>

namespace qf::rig {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The body template read against the line from `at`: the length of the whole answer's body
// with its terminator, 0 when the bytes there are no such body, -1 when they may still become
// one.
qsizetype matchBody(QByteArrayView body, QByteArrayView line, qsizetype at) {
    const char end = body.back();
    qsizetype i = at;
    for (qsizetype t = 0; t < body.size(); ++t) {
        const bool last = t + 1 == body.size();
        const char want = body[t];
        if (want == '+' && !last) {
            qsizetype digits = 0;
            while (i < line.size() && isDigit(line[i])) {
                ++i;
                ++digits;
            }
            if (i >= line.size()) return -1;
            if (digits == 0) return 0;
            continue;
        }
        if (i >= line.size()) return -1;
        const char c = line[i++];
        if (last) return c == end ? i - at : 0;
        switch (want) {
            case 'D':
                if (!isDigit(c)) return 0;
                break;
            case 'A':
                if (!isLetterOrDigit(c)) return 0;
                break;
            case '.':
                if (c == end) return 0;
                break;
            default:
                if (c != want) return 0;
                break;
        }
    }
    return 0;
}

// A whole answer (length above 0), or one still coming (length 0) from `at`.
std::optional<FoundAnswer> scanMarked(const AnswerPattern& p, QByteArrayView line) {
    if (p.marker.isEmpty() || !p.shape.body) return std::nullopt;
    const QByteArrayView body(p.shape.body);
    for (qsizetype from = 0;;) {
        const qsizetype at = line.indexOf(p.marker, from);
        if (at < 0) {
            // A marker cut at the end of the line may be an answer beginning.
            for (qsizetype k = std::min(p.marker.size() - 1, line.size()); k > 0; --k)
                if (line.endsWith(QByteArrayView(p.marker).first(k)))
                    return FoundAnswer{line.size() - k, 0};
            return std::nullopt;
        }
        const qsizetype n = matchBody(body, line, at + p.marker.size());
        if (n > 0) return FoundAnswer{at, p.marker.size() + n};
        // An answer still coming in is waited for: what follows it cannot stand for it.
        if (n < 0) return FoundAnswer{at, 0};
        from = at + 1;
    }
}

std::optional<FoundAnswer> findMarked(const AnswerPattern& p, QByteArrayView line) {
    const auto f = scanMarked(p, line);
    if (!f || f->length == 0) return std::nullopt;
    return f;
}

// A CI-V frame: FE FE, to, from, command, data, FD. FE and FD only mark frames, so neither is
// an address, the command or data: an FE inside a frame begins a new one. A frame still coming
// has length 0.
std::optional<FoundAnswer> scanCiv(const AnswerPattern& p, QByteArrayView line) {
    constexpr char fe = '\xFE', fd = '\xFD';
    const ReplyShape& s = p.shape;
    for (qsizetype at = 0; at + 1 < line.size(); ++at) {
        if (line[at] != fe || line[at + 1] != fe) continue;
        qsizetype i = at + 2;
        while (i < line.size() && line[i] == fe) ++i;  // a longer preamble
        const qsizetype start = i - 2;
        if (i + 3 > line.size()) {
            // A head already addressed elsewhere (the query's echo, another controller's
            // frame, a report to all), or one with no sender where its sender stands, is no
            // answer coming to this controller.
            if (i < line.size() && line[i] != static_cast<char>(kCivController)) continue;
            if (i + 1 < line.size() && (line[i + 1] == fe || line[i + 1] == fd)) continue;
            return FoundAnswer{start, 0};
        }
        const char to = line[i], from = line[i + 1], command = line[i + 2];
        if (to == fd || from == fd || command == fd || from == fe || command == fe) continue;
        qsizetype end = i + 3;
        while (end < line.size() && line[end] != fd && line[end] != fe) ++end;
        if (end >= line.size()) {  // still coming
            if (to == static_cast<char>(kCivController) &&
                static_cast<quint8>(command) == p.shape.command)
                return FoundAnswer{start, 0};
            return std::nullopt;
        }
        if (line[end] == fe) continue;  // cut by a new frame
        const qsizetype data = end - (i + 3);
        // Which rig sent it is not looked at, as the decoders do not look: the query's echo
        // goes to the rig, an unasked report to every station, the answer to the controller.
        const bool asked =
            to == static_cast<char>(kCivController) && static_cast<quint8>(command) == s.command;
        if (asked && (data == s.data || (s.dataAlt > 0 && data == s.dataAlt)))
            return FoundAnswer{start, end + 1 - start};
        at = end;
    }
    // A lone FE at the end may be a frame beginning.
    if (!line.isEmpty() && line.back() == fe) return FoundAnswer{line.size() - 1, 0};
    return std::nullopt;
}

std::optional<FoundAnswer> findCiv(const AnswerPattern& p, QByteArrayView line) {
    const auto f = scanCiv(p, line);
    if (!f || f->length == 0) return std::nullopt;
    return f;
}

}  // namespace

AnswerPattern PatternFor(const ReplyShape& shape, const QByteArray& query) {
    AnswerPattern p;
    p.shape = shape;
    if (shape.kind == ReplyKind::Marked) {
        p.marker = shape.marker ? QByteArray(shape.marker) : query.left(shape.markerFromQuery);
        // A query too short to give its whole marker asks for nothing this pattern can find.
        if (!shape.marker && p.marker.size() < shape.markerFromQuery) p.marker.clear();
    }
    return p;
}

std::optional<FoundAnswer> FindAnswer(const AnswerPattern& pattern, QByteArrayView line) {
    switch (pattern.shape.kind) {
        case ReplyKind::Marked:
            return findMarked(pattern, line);
        case ReplyKind::Civ:
            return findCiv(pattern, line);
        case ReplyKind::Any:
        case ReplyKind::Block:
            break;
    }
    return std::nullopt;
}

std::optional<qsizetype> AnswerBegun(const AnswerPattern& pattern, QByteArrayView line) {
    std::optional<FoundAnswer> f;
    if (pattern.shape.kind == ReplyKind::Marked) f = scanMarked(pattern, line);
    if (pattern.shape.kind == ReplyKind::Civ) f = scanCiv(pattern, line);
    if (!f || f->length > 0) return std::nullopt;
    return f->at;
}

FixedReply FindFixedReply(const ReplyShape& shape, QByteArrayView query, QByteArrayView line,
                          int whole) {
    using S = FixedState;
    if (shape.kind == ReplyKind::Any) {
        if (line.isEmpty()) return {};
        return {S::Whole, 0, line.size(), 0};
    }
    if (shape.kind != ReplyKind::Block || whole <= 0) return {};
    qsizetype at = 0;
    if (!query.isEmpty()) {
        // The interface's echo of the query stands ahead of the reply; a part of it may be the
        // echo still coming.
        if (line.startsWith(query))
            at = query.size();
        else if (line.size() < query.size() && query.startsWith(line))
            return {};
    }
    const QByteArrayView body = line.sliced(at);
    if (body.size() < whole) return {};
    for (qsizetype i = whole; i < body.size(); ++i)
        if (body[i] != body[i % whole]) return {S::Never, at, whole, 0};
    const qsizetype copied = body.size() - whole;
    return {copied % whole == 0 ? S::Whole : S::Copying, at, whole, copied};
}

}  // namespace qf::rig
