// The logging steps both twins share: the required-field, county and duplicate checks over their
// own exchange, the stamp and the storing of a new contact, and the end of a logging attempt.
#include "app/App.h"
#include "common/Formats.h"
#include "keying/VoiceKeyer.h"
#include "logging/ContactRules.h"
#include "logging/LoggingWindow.h"
#include "logging/StoreMessages.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
#include <memory>

namespace qf {

namespace {
// Holds back a window's paint requests while it is installed, and asks for one paint when it
// goes: every pause of a logging attempt would otherwise paint the whole log list again. A
// modal window opened meanwhile lets them through, so nothing stays unpainted behind it.
class PaintLater : public QObject {
  public:
    explicit PaintLater(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~PaintLater() override {
        // The window may have gone in the pause.
        if (window_ == nullptr) return;
        window_->removeEventFilter(this);
        if (held_) {
            QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        }
    }
    PaintLater(const PaintLater&) = delete;
    PaintLater& operator=(const PaintLater&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::UpdateRequest ||
            QApplication::activeModalWidget() != nullptr) {
            return false;
        }
        held_ = true;
        return true;
    }

  private:
    QPointer<QWidget> window_;
    bool held_ = false;
};

// Takes the keys that reach a window, for as long as it lives, into the window's held keys.
// A child of the window: it goes with it.
class HoldKeys : public QObject {
  public:
    HoldKeys(QWidget* window, std::vector<std::unique_ptr<QKeyEvent>>& held)
        : QObject(window), window_(window), held_(held) {
        qApp->installEventFilter(this);
    }
    ~HoldKeys() override { qApp->removeEventFilter(this); }
    HoldKeys(const HoldKeys&) = delete;
    HoldKeys& operator=(const HoldKeys&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != window_) return false;
        held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        return true;
    }

  private:
    QWidget* window_;
    std::vector<std::unique_ptr<QKeyEvent>>& held_;
};
// Hands keys typed for a dialog to it once it is active, one at a time and only while it
// stands: a key that closes it leaves the rest where they were. A child of the dialog.
class KeysForDialog : public QObject {
  public:
    using Keys = std::deque<std::unique_ptr<QKeyEvent>>;
    KeysForDialog(QWidget& dialog, std::shared_ptr<Keys> keys)
        : QObject(&dialog), dialog_(&dialog), keys_(std::move(keys)) {
        dialog.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::WindowActivate) {
            // After the activation has given a box the focus.
            QMetaObject::invokeMethod(
                this, [this] { handOver(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void handOver() {
        const QPointer<QWidget> dialog = dialog_;
        while (!keys_->empty() && dialog != nullptr && dialog->isVisible()) {
            const std::unique_ptr<QKeyEvent> key = std::move(keys_->front());
            keys_->pop_front();
            QWidget* target = dialog->focusWidget();
            QCoreApplication::sendEvent(target != nullptr ? target : dialog.data(), key.get());
        }
    }
    QPointer<QWidget> dialog_;
    std::shared_ptr<Keys> keys_;
};
}  // namespace

LoggingWindow::KeyHold::KeyHold(LoggingWindow& window) : window_(&window) {
    if (window.keyHolds_++ == 0) window.keyHoldFilter_ = new HoldKeys(&window, window.heldKeys_);
}

LoggingWindow::KeyHold::~KeyHold() {
    if (window_ == nullptr) return;
    LoggingWindow& w = *window_;
    if (--w.keyHolds_ > 0) return;
    delete w.keyHoldFilter_;
    w.keyHoldFilter_ = nullptr;
    if (w.heldKeys_.empty()) return;
    // After the handler: a held Enter then logs the next contact on its own, not inside this one.
    QMetaObject::invokeMethod(
        &w, [&w] { w.replayHeldKeys(); }, Qt::QueuedConnection);
}

bool LoggingWindow::letPendingEventsRun() {
    const QPointer<LoggingWindow> self(this);
    {
        PaintLater paintLater(this);
        QCoreApplication::processEvents();
    }
    return self != nullptr && !self->unloaded();
}

void LoggingWindow::replayHeldKeys() {
    // A new attempt holds keys again: these go with its keys, in the order they were typed.
    if (keyHolds_ > 0) return;
    if (unloaded()) {
        heldKeys_.clear();
        return;
    }
    const QPointer<LoggingWindow> self(this);
    // One at a time from the front: an attempt started by one of them holds what comes next
    // behind those still waiting here, and a dialog opened by one takes those after it.
    while (!heldKeys_.empty() && keyHolds_ == 0) {
        const std::unique_ptr<QKeyEvent> key = std::move(heldKeys_.front());
        heldKeys_.erase(heldKeys_.begin());
        // Each key goes to the box of this window that has its focus when it comes, so a Tab
        // among them moves on. The keys were typed for this window: a click into another one
        // meanwhile (the CW window's text, say) must not key them there.
        QWidget* target = focusWidget();
        if (target == nullptr) target = this;
        QCoreApplication::sendEvent(target, key.get());
        if (self == nullptr || self->unloaded()) return;
    }
}

void LoggingWindow::showModalTakingKeysTypedOn(Form& dialog) {
    // Opened while an attempt holds keys (a click in its pause): those are the next contact's.
    if (keyHolds_ > 0) {
        dialog.ShowModal();
        return;
    }
    auto keys = std::make_shared<KeysForDialog::Keys>();
    {
        // Keys queued behind the opening one, typed while the window was busy, would reach a
        // window the dialog blocks, and be lost.
        const KeyHold hold(*this);
        if (!letPendingEventsRun()) return;
        for (auto& key : heldKeys_) keys->push_back(std::move(key));
        heldKeys_.clear();
    }
    // Taken by the dialog once it is active, so they reach the box that has its focus then.
    QPointer<KeysForDialog> handing;
    if (!keys->empty()) handing = new KeysForDialog(dialog, keys);
    const QPointer<LoggingWindow> self(this);
    dialog.ShowModal();
    delete handing.data();
    if (self == nullptr || keys->empty()) return;
    // Typed after the key that closed the dialog: this window's again, before any held since.
    heldKeys_.insert(heldKeys_.begin(), std::make_move_iterator(keys->begin()),
                     std::make_move_iterator(keys->end()));
    keys->clear();
    QMetaObject::invokeMethod(
        this, [this] { replayHeldKeys(); }, Qt::QueuedConnection);
}

Exchange LoggingWindow::exchange() const {
    return kind() == Kind::InState ? Exchange::InState : Exchange::OutOfState;
}

void LoggingWindow::clearRow() {
    for (TextBox* box : {txtRSTS, txtCntry, txtCall, txtRSTR, txtSec}) box->setText(QString());
    for (Label* l : {Label19, Label22, Label23}) l->setCaption(QString());
}

void LoggingWindow::CheckRequiredFields() {
    auto& flags = app_.run().EntryCheckFlags;
    flags.MissingFieldFlag = 0;
    for (const FieldFailure& f :
         MissingFields(entryTexts(), exchange(), app_.station().ContestState)) {
        status(f.message);
        flags.MissingFieldFlag = 1;
        entryBox(f.box)->SetFocus();
    }
}

void LoggingWindow::CheckCounty() {
    auto& flags = app_.run().EntryCheckFlags;
    flags.BadCountyFlag = 1;
    if (IsKnownCounty(app_.tables().counties, txtSec->Text())) {
        flags.BadCountyFlag = 0;
        return;
    }
    status(BadCountyText(txtSec->Text()));
    txtSec->SetFocus();
}

void LoggingWindow::DupCheck() {
    RunState& run = app_.run();
    run.EntryCheckFlags.DupeFlag = 0;
    const QSOLog& log = app_.log();
    const StationSettings& st = app_.station();
    DupeQuery query;
    query.exchange = exchange();
    query.entry = entryTexts();
    query.band = st.CurrentBand;
    query.mode = st.CurrentMode;
    query.ownCounty = st.OwnCounty;
    query.contestState = st.ContestState;
    const DupeAnswer a = FindDuplicate(logIndex(), log, query);
    if (a.countyFilled) {
        txtSec->setText(a.county);
        txtSec->setSelLength(txtSec->Text().size());
    }
    if (a.spcFilled) {
        txtCntry->setText(a.spc);
        txtCntry->setSelLength(txtCntry->Text().size());
    }
    if (a.row > 0) {
        // A date that does not read leaves the status line as it was; the rest goes on.
        const QString text = DuplicateText(log[a.row], a.row, exchange());
        if (!text.isEmpty()) lblDialog->setCaption(text);
        setStatusColor(kRed);
        lblDupe->setBackColor(kButtonFace);
        lblDupe->setCaption(QString());
        platform().beeper.beep();
        speakPrompt(QStringLiteral("Dupe"));
        if (st.VoiceNavigationLevel != 0) waitForVoicePrompt();
        run.EntryCheckFlags.DupeFlag = 1;
        const QDateTime now = platform().clock.localNow();
        run.LastDupeTime = now.addMSecs(-now.time().msec());  // whole seconds
        dupeFound();
    }
    if (run.EntryCheckFlags.DupeFlag == 1) {
        txtCall->SetFocus();
        clearRow();
    }
}

void LoggingWindow::waitForVoicePrompt() {
    voice::WaitForPrompt(app_);
}

void LoggingWindow::stampContact(QSORecord& q) {
    if (txtPostConTime->Visible()) {
        q.QSODate = txtPostConDate->Text();
        q.QSOTime = txtPostConTime->Text();
        return;
    }
    // One reading for both: a contact at midnight is never stamped with the day before.
    const QDateTime utc = addUtcOffset(platform().clock.localNow(), app_.station().UTCOffsetHours);
    q.QSODate = utc.date().toString(QStringLiteral("yyyy/MM/dd"));
    q.QSOTime = utc.time().toString(QStringLiteral("HH:mm:ss"));
}

LoggingWindow::Stored LoggingWindow::storeContact(const QSORecord& q,
                                                  const std::function<void()>& beforeCount,
                                                  const std::function<void()>& afterList) {
    QSOLog& log = app_.log();
    log[++log.QSOCount] = q;
    setStatusColor(kTeal);
    lblDialog->setCaption(QString());
    lblDupe->setBackColor(kButtonFace);
    lblDupe->setCaption(QString());
    if (beforeCount) beforeCount();
    CountContact(app_.tallies(), q.Mode);
    const bool written = StoreWithMessages(app_.logStore(), platform()).AppendRecord();
    addNewestToLogList();
    if (afterList) afterList();
    {
        // Saving can take a while; what is typed meanwhile is the next contact's.
        KeyHold holdKeys(*this);
        if (!letPendingEventsRun()) return Stored::Gone;
    }
    UpdateScore();
    app_.run().HandOverTarget = 0;
    if (!written) {
        // Never shown as safely logged: the row stays on screen, and the store has said why.
        status(QStringLiteral("Kept in memory only: log.txt could not be written!"));
    }
    return written ? Stored::Written : Stored::NotWritten;
}

bool LoggingWindow::finishAttempt(bool written) {
    RunState& run = app_.run();
    const auto& flags = run.EntryCheckFlags;
    if (flags.MissingFieldFlag == 0 && flags.BadSectionFlag == 0 && flags.BadCountyFlag == 0 &&
        written) {
        clearRow();
        txtCall->SetFocus();
    }
    if (!letPendingEventsRun()) {
        // The reading belonged to this attempt, whatever became of the window.
        run.FrequencyToLog.clear();
        return false;
    }
    lblDupe->setBackColor(kButtonFace);
    lblDupe->setCaption(QString());
    UpdateRates();
    run.FrequencyToLog.clear();
    return true;
}

}  // namespace qf
