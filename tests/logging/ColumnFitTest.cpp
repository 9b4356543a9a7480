// How the log list shares its width: every column in view in every case, texts whole as far as
// the room allows, the designed proportions where the room leaves a choice; and the log's widest
// call, kept as contacts come and go, against the plain walk over the log.
#include "logging/ColumnFit.h"
#include "logging/WidestCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace qf {
namespace {

struct FitCase {
    const char* what;
    std::vector<ColumnNeed> columns;  // design, whole, free text, least
    int room;
    std::vector<int> widths;
};

const FitCase kCases[] = {
    {"room to spare: the designed widths, widened alike until every text is whole",
     {{40, 50, false}, {80, 60, true}, {0, 20, false}},
     200,
     {50, 100, 0}},
    {"room for every text: the rest shared in the designed proportions",
     {{40, 50, false}, {80, 60, true}, {40, 30, false}},
     150,
     {50, 66, 33}},
    {"short: the fixed texts whole, the free ones share the rest in proportion",
     {{60, 80, true}, {40, 50, false}, {40, 60, true}},
     150,
     {60, 50, 40}},
    {"short: a free column takes no more than its text needs",
     {{60, 62, true}, {40, 80, true}, {40, 40, false}},
     150,
     {62, 48, 40}},
    {"free text gives way before any fixed form, down to what it keeps at least",
     {{40, 60, false}, {40, 60, false}, {40, 100, true, 10}},
     130,
     {60, 60, 10}},
    {"short even so: free text at its least, the fixed forms share the rest alike",
     {{40, 60, false}, {40, 40, false}, {40, 100, true, 10}},
     60,
     {30, 20, 10}},
    {"hopeless: every column gets the same share of what it needs",
     {{40, 60, false}, {40, 40, true, 10}},
     8,
     {4, 3}},
};

TEST(ColumnFitTest, EveryColumnFitsTheRoom) {
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> widths = FitColumns(c.columns, c.room);
        EXPECT_EQ(widths, c.widths);
        EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), c.room);
    }
}

// Each step changes the log as the program does (a contact stored, an edit written through the
// row, a delete moving the later rows back, a load that leaves unchanged rows unstamped, another
// log, another font); after it the kept widest call is as wide as the plain walk's, and the whole
// log is walked again only where the step says so.
TEST(WidestCallTest, KeptAsContactsComeAndGoAsWideAsThePlainWalk) {
    QSOLog log;
    QFont font(QStringLiteral("Liberation Sans"), 10);
    for (int r = 1; r <= 200; ++r) log[r].Call = QStringLiteral("K%1AB").arg(r % 10);
    log.QSOCount = 200;
    const QString least = NarrowestWidestCall();
    const QString wider = least + QLatin1Char('W');
    const QString widest = least + QStringLiteral("WW");
    // Characters no call box lets through are measured whatever their number: lower-case m is
    // about as wide as W in most faces.
    const QString unusual = QStringLiteral("mmmmmmmmmmmm");
    struct Step {
        const char* what;
        std::function<void()> change;
        QString expected;  // the widest call after it
        bool walks;        // whether it takes a walk of the whole log
    };
    const auto deleteRow = [&](int gone) {
        for (int r = gone; r < log.QSOCount; ++r) log[r] = std::as_const(log)[r + 1];
        --log.QSOCount;
    };
    const Step steps[] = {
        {"the first look", [] {}, least, true},
        {"nothing changed", [] {}, least, false},
        {"a wider call stored", [&] { log[++log.QSOCount].Call = wider; }, wider, false},
        {"the name of that contact edited", [&] { log[201].NameRcvd = QStringLiteral("BOB"); },
         wider, false},
        {"another contact edited wider still", [&] { log[7].Call = widest; }, widest, false},
        {"calls stored that are no wider",
         [&] {
             for (int i = 0; i < 5; ++i) log[++log.QSOCount].Call = QStringLiteral("W1AW");
         },
         widest, false},
        {"the widest edited narrower", [&] { log[7].Call = QStringLiteral("K1A"); }, wider, true},
        {"a delete before the widest moves it back a row", [&] { deleteRow(3); }, wider, true},
        {"a delete after it", [&] { deleteRow(log.QSOCount); }, wider, false},
        {"the widest deleted", [&] { deleteRow(200); }, least, true},
        {"a load that adds rows it leaves unstamped",
         [&] {
             log.unstamped(log.QSOCount + 1).Call = widest;
             ++log.QSOCount;
         },
         widest, false},
        {"a call of other characters", [&] { log[++log.QSOCount].Call = unusual; },
         QStringLiteral("*"), false},
        {"the log cut back", [&] { log.QSOCount = 150; }, least, true},
        {"another log, longer",
         [&] {
             log = QSOLog(log);
             log.QSOCount = 205;
         },
         QStringLiteral("*"), true},
        {"another font", [&] { font.setPointSizeF(7.5); }, QStringLiteral("*"), true},
    };
    WidestCall kept;
    int walks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QFontMetricsF fm(font);
        const QString plain = WidestCallIn(log, fm, 1, log.QSOCount);
        if (step.expected != QLatin1String("*")) {
            EXPECT_EQ(plain, step.expected);
        }
        EXPECT_EQ(fm.horizontalAdvance(kept.sync(log, font)), fm.horizontalAdvance(plain));
        EXPECT_EQ(kept.width(), fm.horizontalAdvance(plain));
        walks += step.walks ? 1 : 0;
        EXPECT_EQ(kept.walks(), walks);
    }
}

}  // namespace
}  // namespace qf
