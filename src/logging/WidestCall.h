// WidestCall: the widest call of the log at the log list's font, kept in step as contacts are
// stored, edited and loaded, so laying the list's columns out never walks the whole log.
//
// It asks the log which rows were written since it last looked (QSOLog::rowsChangedSince), so a
// contact stored costs a look at that row alone, however long the log: only those rows, and rows
// added, are looked at; a row whose call cannot be wider than the widest by its length alone is
// passed over unmeasured. The log's widest call edited narrower or taken
// off, another log, or another font, and it walks the whole log again: those come with an edit,
// a delete or a new font, which cost a reload or a fit anyway.
#pragma once

#include "logstore/QsoLog.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>

namespace qf {

// The least the call column is made for: a six-character call of wide letters signing mobile.
QString NarrowestWidestCall();

// The plain walk: the widest of rows first to last's calls at these metrics, and at least
// NarrowestWidestCall(); of equally wide calls, the first.
QString WidestCallIn(const QSOLog& log, const QFontMetricsF& metrics, int first, int last);

class WidestCall {
  public:
    // The widest call of the log now, at `font`.
    const QString& sync(const QSOLog& log, const QFont& font);
    // As of the last sync.
    const QString& call() const { return call_; }
    double width() const { return width_; }
    // Walks of the whole log so far (a measure for tests).
    int walks() const { return walks_; }

  private:
    void walk(const QSOLog& log);
    void consider(int r, const QString& call);
    bool mayBeWider(const QString& call) const;

    QFont font_;
    std::optional<QFontMetricsF> metrics_;
    double charWidth_ = 0;  // no character a call box lets through is wider
    quint64 logId_ = 0;
    quint64 seen_ = 0;  // the log's clock when it last looked
    int count_ = 0;     // the log's count then
    QString call_;
    double width_ = 0;
    int row_ = 0;  // the row holding call_; 0 for the least
    int walks_ = 0;
};

}  // namespace qf
