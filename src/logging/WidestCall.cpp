/*
 * Finds the call in a log that is drawn widest in a given font. The search starts from a fixed
 * floor call, so the result is never narrower than that call. WidestCallIn scans a range of rows
 * once. WidestCall keeps its answer between calls, and sync uses the log's id, change clock and
 * row count to look only at rows that were rewritten or added. A call made only of A to Z, 0 to 9
 * and slash is skipped without measuring when its length times the widest such character cannot
 * beat the current width. Any other call is measured with the font metrics.
 */
#include "logging/WidestCall.h"

#include <algorithm>
#include <string_view>

namespace qf {

namespace {

// The set that callCharacters accepts. widestCharacter takes the largest advance over these
// characters.
constexpr std::string_view kCallCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";

double widestCharacter(const QFontMetricsF& fm) {
    double w = 0;
    for (const char c : kCallCharacters) w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return w;
}

bool callCharacters(const QString& call) {
    return std::all_of(call.begin(), call.end(), [](QChar c) {
        // Only uppercase letters, digits and slash pass. Anything else, lowercase included, forces
        // a measurement. An empty call passes.
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
    });
}

}  // namespace

QString NarrowestWidestCall() {
    return QStringLiteral("WB0WWW/M");
}

QString WidestCallIn(const QSOLog& log, const QFontMetricsF& metrics, int first, int last) {
    QString widest = NarrowestWidestCall();
    double widestWidth = metrics.horizontalAdvance(widest);
    const double charWidth = widestCharacter(metrics);
    // The range is clamped to rows 1 through QSOCount, so bounds outside the log read nothing.
    for (int r = std::max(first, 1); r <= std::min(last, log.QSOCount); ++r) {
        const QString& call = log[r].Call;
        // Say charWidth is 10 and the current widest is 80. An 8-character call can be at most 80
        // and is skipped. A 9-character call, or one with a lowercase letter, is measured.
        if (call.size() * charWidth <= widestWidth && callCharacters(call)) continue;
        const double width = metrics.horizontalAdvance(call);
        if (width > widestWidth) {
            widest = call;
            widestWidth = width;
        }
    }
    return widest;
}

bool WidestCall::mayBeWider(const QString& call) const {
    // Most calls are passed over by their length alone.
    return call.size() * charWidth_ > width_ || !callCharacters(call);
}

void WidestCall::consider(int r, const QString& call) {
    if (!mayBeWider(call)) return;
    const double w = metrics_->horizontalAdvance(call);
    if (w > width_) {
        call_ = call;
        width_ = w;
        row_ = r;
    }
}

void WidestCall::walk(const QSOLog& log) {
    ++walks_;
    call_ = NarrowestWidestCall();
    width_ = metrics_->horizontalAdvance(call_);
    row_ = 0;
    for (int r = 1; r <= log.QSOCount; ++r) consider(r, log[r].Call);
}

const QString& WidestCall::sync(const QSOLog& log, const QFont& font) {
    const bool sameFont = metrics_ && font == font_;
    // Fast path: same font, same log id, no writes since the saved clock and the same count, so
    // the cached call still holds.
    if (sameFont && log.id() == logId_ && log.clock() == seen_ && log.QSOCount == count_) {
        return call_;
    }
    if (!sameFont) {
        font_ = font;
        metrics_.emplace(font);
        charWidth_ = widestCharacter(*metrics_);
    }
    // A row_ past the count means the widest row was deleted or the log shrank, so a full walk is
    // needed.
    bool again = !sameFont || log.id() != logId_ || row_ > log.QSOCount;
    // Rows up to kept existed at the last sync and are checked through the change clock. Rows past
    // kept are new and are considered one by one below.
    const int kept = std::min(count_, log.QSOCount);
    if (!again && log.clock() != seen_) {
        for (const int r : log.rowsChangedSince(seen_, kept)) {
            const QString& call = log[r].Call;
            if (r == row_) {
                // The widest row written again: still as wide, or wider, it stays the widest;
                // narrower, some other call may now be the widest.
                const double w = metrics_->horizontalAdvance(call);
                if (w < width_) {
                    again = true;
                    break;
                }
                call_ = call;
                width_ = w;
            } else {
                consider(r, call);
            }
        }
    }
    if (again) {
        walk(log);
    } else {
        // No rescan is needed: only the rows added since the last sync are considered.
        for (int r = kept + 1; r <= log.QSOCount; ++r) consider(r, log[r].Call);
    }
    logId_ = log.id();
    seen_ = log.clock();
    count_ = log.QSOCount;
    return call_;
}

}  // namespace qf
