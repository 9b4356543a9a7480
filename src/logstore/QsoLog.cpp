/*
 * Keeps a change stamp for each row, and a list of the rows in stamp order, so that whatever is
 * kept beside the log can ask which rows changed since it last looked without walking every row.
 * Writable access through operator[] or touch gives a row the next clock value and moves it to the
 * newest end of the list. forEachStampedSince walks back from that end and stops at the first row
 * stamped too early. A copy or an assignment takes a new id and restamps every row at one clock
 * value, so a keeper tied to the old id starts again.
 */
#include "logstore/QsoLog.h"

#include "platform/Error.h"

#include <algorithm>
#include <atomic>

namespace qf {

namespace {

// Ids count up from 1 and the counter is atomic, so no two logs share an id and 0 is never handed
// out.
quint64 newLogId() {
    static std::atomic<quint64> next{0};
    return ++next;
}

// Rows 0 to kLogCapacity are valid, which matches rows holding kLogCapacity + 1 entries.
void checkRow(int r) {
    if (r < 0 || r > kLogCapacity) throw Error(err::kSubscript, QStringLiteral("Subscript out of range"));
}

}  // namespace

QSOLog::QSOLog() : rows(kLogCapacity + 1) { restampAll(); }

QSOLog::QSOLog(const QSOLog& other)
    : rows(other.rows),
      QSOCount(other.QSOCount),
      QSOCountAtLoad(other.QSOCountAtLoad),
      generation(other.generation) {
    restampAll();
}

QSOLog& QSOLog::operator=(const QSOLog& other) {
    if (this == &other) return *this;
    rows = other.rows;
    QSOCount = other.QSOCount;
    QSOCountAtLoad = other.QSOCountAtLoad;
    generation = other.generation;
    restampAll();
    return *this;
}

// Every row gets stamp 1, so nothing is newer than any other. Index end is the list's sentinel:
// with three rows, end is 3, older_ is [3,0,1,2] and newer_ is [1,2,3,0].
void QSOLog::restampAll() {
    id_ = newLogId();
    clock_ = 1;
    stamps_.assign(rows.size(), clock_);
    // All stamped at once: the list in row order, the end joining its two ends.
    const int end = static_cast<int>(rows.size());
    older_.resize(static_cast<size_t>(end) + 1);
    newer_.resize(static_cast<size_t>(end) + 1);
    for (int r = 0; r <= end; ++r) {
        older_[static_cast<size_t>(r)] = r == 0 ? end : r - 1;
        newer_[static_cast<size_t>(r)] = r == end ? 0 : r + 1;
    }
}

QSORecord& QSOLog::operator[](int r) {
    checkRow(r);
    touch(r);
    return rows[static_cast<size_t>(r)];
}

const QSORecord& QSOLog::operator[](int r) const {
    checkRow(r);
    return rows[static_cast<size_t>(r)];
}

QSORecord& QSOLog::unstamped(int r) {
    checkRow(r);
    return rows[static_cast<size_t>(r)];
}

// Stamps come from ++clock_, so each one is larger than any given before, and the list stays
// ordered by stamp with the newest last.
void QSOLog::touch(int r) {
    checkRow(r);
    const auto at = static_cast<size_t>(r);
    stamps_[at] = ++clock_;
    const int end = static_cast<int>(rows.size());
    const int newest = older_[static_cast<size_t>(end)];
    // A row that is already the newest only gets its new stamp; the links stay as they are.
    if (newest == r) return;
    // Out of its place, onto the newest end.
    newer_[static_cast<size_t>(older_[at])] = newer_[at];
    older_[static_cast<size_t>(newer_[at])] = older_[at];
    older_[at] = newest;
    newer_[at] = end;
    newer_[static_cast<size_t>(newest)] = r;
    older_[static_cast<size_t>(end)] = r;
}

template <typename Visit>
void QSOLog::forEachStampedSince(quint64 since, Visit visit) const {
    // From the newest back, as far as the stamps go past `since`; visit returns false to stop.
    const auto end = static_cast<int>(rows.size());
    // The walk can stop at the first stamp at or below since, because every row older than it in
    // the list has a stamp no larger.
    for (int r = older_[static_cast<size_t>(end)];
         r != end && stamps_[static_cast<size_t>(r)] > since; r = older_[static_cast<size_t>(r)]) {
        if (!visit(r)) return;
    }
}

bool QSOLog::changedSince(quint64 since, int last) const {
    bool changed = false;
    // The visitor returns false at the first row at or below last, which ends the walk as soon as
    // one is found.
    forEachStampedSince(since, [&](int r) { return !(changed = r <= last); });
    return changed;
}

std::vector<int> QSOLog::rowsChangedSince(quint64 since, int last) const {
    std::vector<int> changed;
    forEachStampedSince(since, [&](int r) {
        // Rows outside 1 to last are skipped but the walk goes on. The rows arrive newest first,
        // hence the sort.
        if (r >= 1 && r <= last) changed.push_back(r);
        return true;
    });
    std::sort(changed.begin(), changed.end());
    return changed;
}

}  // namespace qf
