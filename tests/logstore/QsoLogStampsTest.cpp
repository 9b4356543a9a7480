// The rows the log says were written since a time, against the plain walk over every row's
// stamp, as writes, loads and copies change the log.
#include "logstore/QsoLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qf {
namespace {

// The reference answer: rows 1 to last whose stamp is strictly newer than since, in ascending
// order; row 0 is never visited, and last 0 gives an empty list.
std::vector<int> plainWalk(const QSOLog& log, quint64 since, int last) {
    std::vector<int> rows;
    for (int r = 1; r <= last; ++r)
        if (log.stampOf(r) > since) rows.push_back(r);
    return rows;
}

TEST(QsoLogStampsTest, TheRowsWrittenSinceATimeAreThoseThePlainWalkFinds) {
    QSOLog log;
    QSOLog other;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in order on the same two logs, so each change lands on the log the earlier
    // steps left behind.
    const Step steps[] = {
        {"a new log", [] {}},
        {"rows written out of order",
         [&] {
             log[5].Call = QStringLiteral("K5A");
             log[3].Call = QStringLiteral("K3A");
             log[kLogCapacity].Call = QStringLiteral("K0Z");
         }},
        {"a row written again, and the newest again",
         [&] {
             log[5].Call = QStringLiteral("K5B");
             log[5].Call = QStringLiteral("K5C");
         }},
        {"the first and the last row",
         [&] {
             log[1].Call = QStringLiteral("K1A");
             log[kLogCapacity].Call = QStringLiteral("K0Y");
         }},
        {"read only", [&] { (void)std::as_const(log)[4].Call; }},
        {"a load that stamps one of the rows it wrote",
         [&] {
             // Whatever stamps unstamped and touch leave, both queries must still agree with what
             // stampOf reports.
             log.unstamped(7).Call = QStringLiteral("K7A");
             log.unstamped(8).Call = QStringLiteral("K8A");
             log.touch(8);
         }},
        {"row 0, which holds no contact", [&] { log[0].Call = QStringLiteral("X"); }},
        {"another log copied in",
         [&] {
             other[9].Call = QStringLiteral("K9A");
             // After the copy, the checks run on the stamps the log holds once other is assigned
             // into it.
             log = other;
         }},
        {"written after the copy",
         [&] {
             log[2].Call = QStringLiteral("K2A");
             log[9].Call = QStringLiteral("K9B");
             log[2].Call = QStringLiteral("K2B");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Since runs from 0 to one past the clock, so every stamp value reached is a boundary
        // once.
        for (quint64 since = 0; since <= log.clock() + 1; ++since) {
            for (const int last : {0, 1, 4, 5, 8, kLogCapacity}) {
                SCOPED_TRACE(testing::Message() << "since " << since << ", up to row " << last);
                const std::vector<int> plain = plainWalk(log, since, last);
                EXPECT_EQ(log.rowsChangedSince(since, last), plain);
                // changedSince also counts row 0, which the plain walk skips. None of these limits
                // is negative, so, for example, with last 0 and row 0 written after since, the
                // list is empty but changedSince must be true.
                const bool row0 = last >= 0 && log.stampOf(0) > since;
                EXPECT_EQ(log.changedSince(since, last), !plain.empty() || row0);
            }
        }
    }
}

}  // namespace
}  // namespace qf
