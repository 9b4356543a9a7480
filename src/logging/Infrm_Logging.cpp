// The in-state window's contact logging: Mains in its fixed order of checks, the section check,
// the look back when the call box is left, the lock-out after a duplicate, the rover's further
// counties, and what a stored contact adds to the states grid and the DX lists.
#include "app/App.h"
#include "logging/ContactRules.h"
#include "logging/CountryLookup.h"
#include "logging/Infrm.h"
#include "logging/LogIndex.h"
#include "logging/LogTallies.h"
#include "platform/Colors.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace qf {

namespace {
constexpr int kLockoutPollMs = 10;
constexpr qint64 kLockoutMs = 3000;

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

// Sees every key of the application before its window does; a child of the in-state window.
class DupeKeyGate : public QObject {
  public:
    explicit DupeKeyGate(Infrm& window) : QObject(&window), window_(window) {
        qApp->installEventFilter(this);
    }
    ~DupeKeyGate() override { qApp->removeEventFilter(this); }
    DupeKeyGate(const DupeKeyGate&) = delete;
    DupeKeyGate& operator=(const DupeKeyGate&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only keys reach the window's side: the rest comes also while the window is destroyed.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        return window_.dropsKeyTypedOnAfterDupe(watched, e);
    }

  private:
    Infrm& window_;
};

void Infrm::installDupeKeyGate() {
    dupeKeyGate_ = new DupeKeyGate(*this);
}

bool Infrm::lockoutAhead() {
    // The clock read in whole seconds: the lock-out ends 2 to 3 seconds after the dupe.
    const QDateTime now = platform().clock.localNow();
    return now.addMSecs(-now.time().msec()) < app_.run().LastDupeTime.addSecs(3);
}

void Infrm::dupeFound() {
    // Found by Enter (or the "!" of a CW message, or a rover's copy), the entry was complete:
    // what is typed on is the next contact. Found on leaving the call box, the operator is
    // still typing the dupe's exchange.
    dupeExchange_ = DupeExchange{};
    dupeExchange_.open = !holdingKeys();
    dupeExchange_.lastTick = platform().clock.tickMs();
}

namespace {
// A key that types part of a word: a letter, a digit or "/", with no Ctrl or Alt.
bool typesWord(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString text = key.text();
    return text.size() == 1 && (text[0].isLetterOrNumber() || text[0] == QLatin1Char('/'));
}

bool endsExchange(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}
}  // namespace

Infrm::KeyFate Infrm::takenByDupeExchange(const QKeyEvent& key) {
    DupeExchange& ex = dupeExchange_;
    const qint64 now = platform().clock.tickMs();
    const auto stamp = static_cast<quint32>(key.timestamp());
    if (ex.afterPause.empty()) {
        // Keys typed while the program was busy arrive together: the window system's own times
        // tell the pauses between them. The dupe itself has no such time, nor has a key made up
        // by a program: then the time it arrives.
        qint64 pause = now - ex.lastTick;
        if (stamp != 0 && ex.lastStamp != 0) {
            pause = static_cast<qint32>(stamp - ex.lastStamp);  // the window system's clock wraps
        }
        const bool paused = (!ex.typedOn && !lockoutAhead()) || pause >= kLockoutMs;
        if (paused && !typesWord(key)) {
            ex.open = false;
            return KeyFate::Pass;
        }
        if (!paused) {
            ex.typedOn = true;
            ex.lastTick = now;
            ex.lastStamp = stamp;
            if (endsExchange(key)) ex.open = false;
            return KeyFate::Drop;
        }
    }
    // After a pause: a word that is no call is the rest of the dupe's exchange (a name typed
    // after listening again), and only a call gives the dupe up.
    const QString text = ex.afterPauseText + (typesWord(key) ? key.text().toUpper() : QString());
    std::optional<bool> call = StartsLikeACall(text);
    if (!call && !typesWord(key)) call = false;
    if (!call || *call) {
        ex.afterPause.emplace_back(static_cast<QKeyEvent*>(key.clone()));
        ex.afterPauseText = text;
        if (!call) return KeyFate::Hold;
        ex.open = false;
        return KeyFate::Release;
    }
    // Dropped with their releases still to come, as every key of the exchange.
    std::vector<int> pressed;
    for (const auto& held : ex.afterPause) {
        if (held->type() == QEvent::KeyPress) {
            pressed.push_back(held->key());
        } else if (const auto it = std::find(pressed.begin(), pressed.end(), held->key());
                   it != pressed.end()) {
            pressed.erase(it);
        }
    }
    droppedPresses_.insert(droppedPresses_.end(), pressed.begin(), pressed.end());
    ex.afterPause.clear();
    ex.afterPauseText.clear();
    ex.typedOn = true;
    ex.lastTick = now;
    ex.lastStamp = stamp;
    if (endsExchange(key)) ex.open = false;
    return KeyFate::Drop;
}

void Infrm::releaseKeysAfterPause() {
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(dupeExchange_.afterPause);
    dupeExchange_.afterPauseText.clear();
    const QPointer<Infrm> self(this);
    for (const auto& key : keys) {
        // The exchange is over: the gate lets them through to the box that has the focus.
        QWidget* target = focusWidget();
        QCoreApplication::sendEvent(target != nullptr ? target : this, key.get());
        if (self == nullptr || unloaded()) return;
    }
}

bool Infrm::dropsKeyTypedOnAfterDupe(QObject* watched, QEvent* e) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    const auto& key = static_cast<const QKeyEvent&>(*e);
    if (e->type() == QEvent::KeyRelease) {
        if (!dupeExchange_.afterPause.empty()) {
            dupeExchange_.afterPause.emplace_back(static_cast<QKeyEvent*>(key.clone()));
            return true;
        }
        const auto it = std::find(droppedPresses_.begin(), droppedPresses_.end(), key.key());
        if (it == droppedPresses_.end()) return false;
        droppedPresses_.erase(it);
        return true;
    }
    // The key's box runs the leave handler of the box it came from first; the look back in it
    // may find the dupe, and then this key is typed on after it.
    Control::runPendingFocusHandlers();
    // Told before the lock-out blocks, while the key's arrival is still its own time.
    const KeyFate fate = dupeExchange_.open ? takenByDupeExchange(key) : KeyFate::Pass;
    // The first key typed on after the dupe starts the lock-out; the next contact's keys typed
    // meanwhile wait in the window system and reach the emptied call box once it is over.
    if (app_.run().EntryCheckFlags.DupeFlag == 1) DupeLockout();
    switch (fate) {
        case KeyFate::Pass:
            return false;
        case KeyFate::Drop:
            droppedPresses_.push_back(key.key());
            return true;
        case KeyFate::Hold:
            return true;
        case KeyFate::Release:
            releaseKeysAfterPause();
            return true;
    }
    return false;
}

void Infrm::Mains() {
    RunState& run = app_.run();
    // It lets events run: the window's close waits, and keys typed meanwhile wait for the next
    // contact, through the rover's copies too.
    const EventPassScope busy(run);
    const KeyHold holdKeys(*this);
    auto& flags = run.EntryCheckFlags;
    StationSettings& st = app_.station();
    if (!CheckPostContest()) return;
    // Only contacts with the contest state carry a county.
    if (!same(txtCntry->Text(), st.ContestState)) txtSec->setText(QString());
    if (run.LoggedOn == 0) cmdLogOn_Click();
    if (RefuseUnstorable()) return;
    CheckRequiredFields();
    flags.BadSectionFlag = 0;
    if (txtCntry->Text().size() == 2) CheckSection();
    QString county = txtSec->Text();
    const QString abbrev = CountyAbbreviation(app_.tables().counties, county);
    if (!abbrev.isEmpty()) txtSec->setText(abbrev);
    DupCheck();
    flags.BadCountyFlag = 0;
    if (!txtSec->Text().isEmpty()) CheckCounty();

    Stored outcome = Stored::Written;
    bool stored = false;
    if (flags.DupeFlag == 0 && flags.MissingFieldFlag == 0 && flags.BadSectionFlag == 0 &&
        flags.BadCountyFlag == 0) {
        QSORecord q;
        q.NameSent = st.OwnName;
        q.SPC = txtCntry->Text();
        q.Call = txtCall->Text();
        q.NameRcvd = txtRSTR->Text();
        q.CountyRcvd = txtSec->Text();
        stampContact(q);
        q.Mode = st.CurrentMode;
        q.Band = st.CurrentBand;
        q.CountySent = st.OwnCounty;
        q.Frequency = run.FrequencyToLog;
        stored = true;
        outcome = storeContact(
            q,
            [this, &q] {
                if (!q.CountyRcvd.isEmpty()) AddWorkedCounty();
            },
            [this, &q] {
                if (q.SPC.size() > 2 && Label3->Visible()) AddNewDXCountry();
                if (q.SPC.size() == 2) MarkWorked();
            });
        if (outcome == Stored::Gone) return;
    }
    if (!finishAttempt(outcome != Stored::NotWritten)) return;

    // Only a contact stored now is copied for the further counties: after a refused entry the
    // recall would fetch an older contact and log it again from counties it was never worked from.
    if (stored && st.RoverFlag == 1 && RoverLogIndex == 0 && roverCounties_ != nullptr) {
        int entries = 0;
        try {
            entries = roverCounties_->count();
        } catch (const Error&) {
        }
        if (entries > 1) LogRoverCounties();
    }
}

void Infrm::clearRow() {
    LoggingWindow::clearRow();
    lblStation.at(4)->setEnabled(false);
}

void Infrm::CheckSection() {
    auto& flags = app_.run().EntryCheckFlags;
    flags.BadSectionFlag = 1;
    try {
        if (IsKnownSection(app_.spc(), txtCntry->Text())) {
            flags.BadSectionFlag = 0;
            if (Label19->Caption().isEmpty()) Label19->setCaption(QStringLiteral("NA"));
        }
    } catch (const Error&) {
        return;
    }
    if (flags.BadSectionFlag == 1) {
        status(QStringLiteral("Invald Section!"));
        txtCntry->SetFocus();
    }
}

void Infrm::txtCall_LostFocus() {
    if (!txtCall->Text().isEmpty()) DupCheck2();
    // A Canadian call names its province, unless the box already holds something.
    if (!txtCntry->Text().isEmpty()) return;
    const QString province = CanadianProvince(txtCall->Text());
    if (province.isEmpty()) return;
    txtCntry->setText(province);
    txtCntry->setSelLength(static_cast<int>(province.size()));
}

void Infrm::DupCheck2() {
    RunState& run = app_.run();
    const StationSettings& st = app_.station();
    const QSOLog& log = app_.log();
    run.EntryCheckFlags.DupeFlag = 0;
    const bool listPrevious = mnuListPrevious->Checked();
    if (listPrevious) ListView1->clearRows();
    const FillRule rule{true, true, std::nullopt};
    // Only the contacts with the call can fill a box, repeat the contact or warn.
    const std::vector<int> rows = logIndex().rowsWithCall(txtCall->Text());
    for (int r : rows) {
        const QSORecord& q = log[r];
        const bool sameStation = same(q.Call, txtCall->Text());
        if (sameStation) {
            if (listPrevious) ListView1->addRow(logListRow(r));
            EntryTexts boxes = entryTexts();
            const Filled f = FillFromEarlier(boxes, q, rule);
            const auto fill = [](bool filled, TextBox* box, const QString& text) {
                if (!filled || text.isEmpty()) return;  // an empty value leaves the box as it is
                box->setText(text);
                box->setSelLength(box->Text().size());
            };
            fill(f.county, txtSec, boxes.county);
            fill(f.spc, txtCntry, boxes.spc);
            fill(f.name, txtRSTR, boxes.name);
            // A station outside the contest state gets no rover exception: checked in full now.
            if (!same(q.SPC, st.ContestState) && same(q.Band, st.CurrentBand) &&
                same(q.Mode, st.CurrentMode) && same(q.CountySent, st.OwnCounty)) {
                DupCheck();
            }
        }
        if (run.EntryCheckFlags.DupeFlag == 1) return;
        if (sameStation && same(q.Band, st.CurrentBand) && same(q.Mode, st.CurrentMode) &&
            same(q.CountySent, st.OwnCounty)) {
            const QString text = RoverWarningText(q, r, Exchange::InState);
            if (!text.isEmpty()) lblDialog->setCaption(text);
            setStatusColor(kRed);
            lblDupe->setBackColor(kButtonFace);
            lblDupe->setCaption(QString());
            platform().beeper.beep();
            if (!listPrevious) return;
        }
    }
}

void Infrm::callBoxKeyDone() {
    if (app_.run().EntryCheckFlags.DupeFlag == 1) DupeLockout();
}

void Infrm::DupeLockout() {
    RunState& run = app_.run();
    Clock& clock = platform().clock;
    // No events run meanwhile: keys and timer ticks wait until it ends. The tick count bounds the
    // wait should the wall clock be set back during it.
    const qint64 start = clock.tickMs();
    bool blocked = false;
    while (lockoutAhead() && clock.tickMs() - start < kLockoutMs) {
        blocked = true;
        clock.sleepMs(kLockoutPollMs);
    }
    run.EntryCheckFlags.DupeFlag = 0;
    // The keys typed while it blocked arrive now, all together: none of them was typed after
    // a pause longer than the wait.
    if (blocked) dupeExchange_.lastTick = clock.tickMs();
}

void Infrm::LogRoverCounties() {
    StationSettings& st = app_.station();
    // The copies let events run: the window's close waits until every copy is stored (keys typed
    // meanwhile are held by the Mains that runs this).
    const EventPassScope busy(app_.run());
    const RoverCountyList& list = *roverCounties_;
    // Every copy is the contact just made: what was received comes from it. The call box's
    // leave handler fills the boxes from the station's earliest contact, a hint that is wrong
    // for a mobile station met before in another county.
    const QSOLog& log = std::as_const(app_.log());
    const QSORecord& made = log[log.QSOCount];
    const QString name = made.NameRcvd, spc = made.SPC, county = made.CountyRcvd;
    // The own county never stays on a further county of the line, whatever ends the copies.
    const auto firstCountyBack = [&st, &list]() -> bool {
        try {
            st.OwnCounty = list.entry(0);
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    try {
        const int entries = list.count();
        for (int p = 0; p < entries; ++p) {
            RoverLogIndex = static_cast<quint8>(p);
            if (p == 0) continue;
            st.OwnCounty = list.entry(p);
            Label25->setCaption(st.OwnCounty);
            mnuRecall_Click();
            // The call box's leave handler runs among these events and fills the emptied boxes.
            SendTab();
            if (!letPendingEventsRun()) {
                firstCountyBack();
                return;
            }
            // The recall's and the Tab's focus moves queue one another's handlers; all of them
            // run now, the call box's leave handler among them, or that handler would run while
            // this county's copy is being stored and take the copy for a duplicate of itself.
            Control::runPendingFocusHandlers();
            if (app_.run().EntryCheckFlags.DupeFlag != 0) continue;
            txtRSTR->setText(name);
            txtCntry->setText(spc);
            txtSec->setText(county);
            const QPointer<Infrm> self(this);
            Mains();
            if (self == nullptr || unloaded()) {
                firstCountyBack();
                return;
            }
        }
    } catch (const Error&) {
        platform().beeper.beep();
    }
    if (firstCountyBack()) Label25->setCaption(st.OwnCounty);
    RoverLogIndex = 0;
}

void Infrm::MarkWorked() {
    const QSOLog& log = app_.log();
    Tallies& t = app_.tallies();
    const int row =
        MarkStateWorked(t, app_.spc(), log[log.QSOCount].SPC, app_.station().ContestState);
    if (row > 0) {
        ++t.MultiplierCount;
        Label10[static_cast<size_t>(row)]->setForeColor(
            static_cast<quint32>(app_.station().WorkedColor));
    }
    LoggingWindow::MarkWorked();
}

void Infrm::AddNewDXCountry() {
    const QString country = std::as_const(app_.log())[app_.log().QSOCount].SPC;
    AddDXCountry(app_.tallies(), app_.station().CurrentBand, country);
    if (List1->find(country) < 0) {
        List1->AddItem(country);
        lblStation.at(5)->setCaption(QStringLiteral("DX All - ") +
                                     QString::number(List1->ListCount()));
    }
}

}  // namespace qf
