// The CAT families as plain data: how a model's queries go out and which pure decoders read
// its replies. A decoder sees only the reply bytes and the two query boxes' texts and says what
// it could read; the poll tick stores that into the rig window. No widget code here, so the
// decoders can be tested and measured alone.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qf::rig {

// What one reply told. An empty field was not readable: the window keeps its value.
struct CatReading {
    std::optional<float> frequency;  // MHz, held as the window's 4-byte real
    std::optional<QString> mode;     // "CW", "PH", "AM", "FM"
    std::optional<int> activeVfo;    // 0 = A, 1 = B
    // The answer held a value no rig sends (a BCD digit that is not decimal, a mode code
    // outside the model's table, a frequency of 0): it is no reading at all, and the bytes it
    // came from are not to be trusted as the start of one.
    bool impossible = false;
};

// The texts of the two query boxes, which some decoders take their markers from.
struct CatQueries {
    QString frequency;  // txtFreq
    QString mode;       // txtMode
};

using CatDecoder = CatReading (*)(const QByteArray& reply, const CatQueries& queries);

// How a send tick writes the model's queries.
enum class QueryStyle {
    None,                // nothing goes out (no rig, or the exchange files)
    TextBoth,            // frequency then mode query as text, each when not empty
    HexPairsAlternate6,  // frequency or mode query in turn, six hex pairs
    HexPairsAlternate3,  // frequency or mode query in turn, three hex pairs
    TextAlternate,       // frequency or mode query in turn, as text
    HexPairs5,           // the frequency query only, five hex pairs
    TextCrBoth,          // frequency then mode query, each followed by CR
    Other,               // as text, or through HexTextToBytes when "Convert to Hex" is ticked
};

// How a receive tick decodes.
enum class DecodeStyle {
    None,           // no decoder: the readings stay as they are
    Sequence,       // frequencyDecoder then modeDecoder, whichever is set
    Alternate,      // frequencyDecoder after a frequency query, modeDecoder after a mode query
    ExchangeFiles,  // the Pegasus output file, not the port
};

// How an answer is told apart on the rig's line. A serial line brings an answer over several
// ticks at low rates, and also what is no answer to the question: the interface's echo of the
// query, a second copy, a report the rig sends unasked, the tail of an answer given up on.
// Where the protocol marks its answers (a text marker and a known length, a CI-V frame to the
// controller with the asked command), each answer is found by its content and the rest is
// passed over; a marked answer of the wrong length, or with a field that is not digits, is no
// answer. The fixed layouts have no markers: they are whole at their length, read from the
// first byte the line brought after the query, and only a quiet line keeps them in step.
enum class ReplyKind {
    Any,     // no shape ("Other", no decoder): whatever came
    Marked,  // text: a marker, then the body's template
    Block,   // a fixed layout of `length` bytes
    Civ,     // CI-V: the rig's frame to the controller with `command`
};
struct ReplyShape {
    ReplyKind kind = ReplyKind::Any;
    // Marked: the marker, or (when null) the query's first markerFromQuery characters; then the
    // body: 'D' a digit, 'A' a letter or digit, '.' any byte but the terminator, '+' one or more
    // digits; its last character is the terminator itself.
    const char* marker = nullptr;
    int markerFromQuery = 0;
    const char* body = nullptr;
    // Block: whole at `length` bytes, or at `altLength` where some rigs of the model send a
    // shorter block (0: none); a few bytes short is a lost byte, never a block.
    int length = 0;
    int altLength = 0;
    // Civ: the command the answer carries and its count of data bytes (a second count the
    // model may also send, or 0).
    quint8 command = 0;
    int data = 0;
    int dataAlt = 0;

    static constexpr ReplyShape marked(const char* marker, const char* body) {
        ReplyShape s;
        s.kind = ReplyKind::Marked;
        s.marker = marker;
        s.body = body;
        return s;
    }
    static constexpr ReplyShape markedByQuery(int characters, const char* body) {
        ReplyShape s;
        s.kind = ReplyKind::Marked;
        s.markerFromQuery = characters;
        s.body = body;
        return s;
    }
    static constexpr ReplyShape block(int length, int altLength = 0) {
        ReplyShape s;
        s.kind = ReplyKind::Block;
        s.length = length;
        s.altLength = altLength;
        return s;
    }
    static constexpr ReplyShape civ(quint8 command, int data, int dataAlt = 0) {
        ReplyShape s;
        s.kind = ReplyKind::Civ;
        s.command = command;
        s.data = data;
        s.dataAlt = dataAlt;
        return s;
    }
};

// One question's answer as the line looks for it: its shape with the marker the query that
// went out fixes.
struct AnswerPattern {
    ReplyShape shape;
    QByteArray marker;
};
AnswerPattern PatternFor(const ReplyShape& shape, const QByteArray& query);

// Where a marked or CI-V answer stands in what the line brought.
struct FoundAnswer {
    qsizetype at = 0;
    qsizetype length = 0;
};
// The first whole, well-formed answer of a marked or CI-V pattern in `line`; none yet.
std::optional<FoundAnswer> FindAnswer(const AnswerPattern& pattern, QByteArrayView line);
// Where an answer of the pattern has begun in `line` and is still coming (its end not yet in);
// none when there is none.
std::optional<qsizetype> AnswerBegun(const AnswerPattern& pattern, QByteArrayView line);

// A fixed layout's reply in what the line brought since its query. A reply is read only where
// it stands alone: after the query's own echo, or followed by nothing but whole copies of
// itself. A reply followed by part of a copy is Copying: the copy may still come whole, or the
// extra bytes may be garbage inside the reply that happen to match its head, so nothing is read
// until the copy is whole. Anything else (a stray byte ahead, garbage inside, two different
// replies) is Never: from such a line no reply can be told.
enum class FixedState { Short, Whole, Copying, Never };
struct FixedReply {
    FixedState state = FixedState::Short;
    qsizetype at = 0;      // after the echo
    qsizetype length = 0;  // the reply's
    qsizetype copied = 0;  // bytes of copies after it
};
// `whole` is the reply's length (the model's, or the one learnt for the rig); an Any shape is
// whatever came.
FixedReply FindFixedReply(const ReplyShape& shape, QByteArrayView query, QByteArrayView line,
                          int whole);

// Text families.
CatReading ParseKenwoodFreq(const QByteArray& reply, const CatQueries& queries);
CatReading ParseKenwoodMode(const QByteArray& reply, const CatQueries& queries);
CatReading ParseKenwoodIF(const QByteArray& reply, const CatQueries& queries);
CatReading ParseFTdx9000(const QByteArray& reply, const CatQueries& queries);
CatReading ParseOrionFreq(const QByteArray& reply, const CatQueries& queries);
CatReading ParseOrionMode(const QByteArray& reply, const CatQueries& queries);
// The Pegasus control program's output file: frequency in MHz, then its mode ("CW" stays, any
// other text is phone). Read only when whole: its last value ended by a line end; a frequency
// line alone gives the frequency.
CatReading ReadPegasusFile(const QByteArray& contents);

// Byte families.
CatReading ParseYaesuFreqMode(const QByteArray& reply, const CatQueries& queries);
CatReading ParseYaesu890(const QByteArray& reply, const CatQueries& queries);
CatReading ParseYaesu990(const QByteArray& reply, const CatQueries& queries);
CatReading ParseYaesu1000(const QByteArray& reply, const CatQueries& queries);
CatReading ParseYaesu920(const QByteArray& reply, const CatQueries& queries);
CatReading ParseYaesu757(const QByteArray& reply, const CatQueries& queries);
CatReading ParseIcomFreq(const QByteArray& reply, const CatQueries& queries);
CatReading ParseIcom735Freq(const QByteArray& reply, const CatQueries& queries);
CatReading ParseIcomMode(const QByteArray& reply, const CatQueries& queries);
CatReading ParseTenTecPanelFreq(const QByteArray& reply, const CatQueries& queries);
CatReading ParseTenTecPanelMode(const QByteArray& reply, const CatQueries& queries);

// The hex conversions the poll loop and the command test share.
// "FE FE 64 E0" -> bytes: a pair every third character; none when a pair is not hexadecimal.
std::optional<QByteArray> HexTextToBytes(const QString& text);
// The first pair of such a text that is not hexadecimal, as it stands ("6G" of "FE FE 6G E0");
// empty when every pair is.
QString FirstBadHexPair(const QString& text);
// Bytes -> "FE FE 64 E0 " (upper case, each pair followed by a space).
QString BytesToHexText(const QByteArray& bytes);
// 0..15 -> "0".."F"; anything else -> "".
QString NibbleToHex(int value);
// "0".."9", "A".."F", "a".."f" -> 0..15; anything else -> -1.
int HexDigitValue(QChar c);

}  // namespace qf::rig
