// The out-of-state window's contact logging: Mains, its checks and the duplicate rules, and its
// share of the county box.
#include "app/App.h"
#include "common/Formats.h"
#include "logging/ContactRules.h"
#include "logging/Outfrm.h"
#include "platform/Colors.h"

#include <QCoreApplication>

namespace qf {

QString Outfrm::keyboardCwMessage() const {
    return QStringLiteral("Keyboard CW mode is ON!  Press F12 to exit.");
}

// Logs the typed entry as a contact. It logs on if needed, runs the checks that set the entry
// flags, and builds and stores a record only when no flag is set.
void Outfrm::Mains() {
    RunState& run = app_.run();
    // It lets events run: the window's close waits, and keys typed meanwhile wait for the next
    // contact.
    const EventPassScope busy(run);
    const KeyHold holdKeys(*this);
    auto& flags = run.EntryCheckFlags;
    // A contact made before log-on first starts the operating clock, through the same toggle the
    // button uses.
    if (run.LoggedOn == 0) cmdLogOn_Click();
    // A failed post-contest check or an entry that cannot be stored ends the attempt here, without
    // finishAttempt.
    if (!CheckPostContest()) return;
    if (RefuseUnstorable()) return;
    CheckRequiredFields();
    QString county = txtSec->Text();
    // A county the table knows is replaced by its abbreviation, so CheckCounty and the record both
    // see the short form.
    const QString abbrev = CountyAbbreviation(app_.tables().counties, county);
    if (!abbrev.isEmpty()) txtSec->setText(abbrev);
    CheckCounty();
    DupCheck();

    Stored stored = Stored::Written;
    // All four flags set by the checks above must be zero for a record to be built.
    if (flags.DupeFlag == 0 && flags.MissingFieldFlag == 0 && flags.BadSectionFlag == 0 &&
        flags.BadCountyFlag == 0) {
        const StationSettings& st = app_.station();
        QSORecord q;
        q.Call = txtCall->Text();
        q.NameSent = st.OwnName;
        q.NameRcvd = txtRSTR->Text();
        q.CountyRcvd = txtSec->Text();
        stampContact(q);
        q.Mode = st.CurrentMode;
        q.Band = st.CurrentBand;
        q.Frequency = run.FrequencyToLog;
        // The callback handed to storeContact adds the county to the worked list and marks it as a
        // multiplier.
        stored = storeContact(q, {}, [this] {
            AddWorkedCounty();
            MarkWorked();
        });
        // A Gone result returns at once and skips finishAttempt.
        if (stored == Stored::Gone) return;
    }
    (void)finishAttempt(stored == Stored::Written);
}

// Looks up earlier contacts for the typed entry on the current band and mode. It lists them when
// List Previous is checked and fills the county and name boxes from them.
void Outfrm::DupCheck2() {
    const bool listPrevious = mnuListPrevious->Checked();
    if (listPrevious) ListView1->clearRows();
    const QSOLog& log = app_.log();
    const StationSettings& st = app_.station();
    const EarlierContacts e = ScanEarlierContacts(logIndex(), log, entryTexts(), st.CurrentBand,
                                                  st.CurrentMode, listPrevious);
    if (listPrevious) {
        for (int r : e.rows) ListView1->addRow(logListRow(r));
    }
    // Only empty boxes are filled, and the filled text is selected so that typing replaces it.
    if (!e.rows.empty() && txtSec->Text().isEmpty()) {
        txtSec->setText(e.boxes.county);
        txtSec->setSelLength(txtSec->Text().size());
    }
    if (!e.rows.empty() && txtRSTR->Text().isEmpty()) {
        txtRSTR->setText(e.boxes.name);
        txtRSTR->setSelLength(txtRSTR->Text().size());
    }
    // Each warning beeps, but each one overwrites the caption, so only the last stays visible.
    for (int r : e.warnings) {
        lblDialog->setCaption(RoverWarningText(log[r], r, Exchange::OutOfState));
        setStatusColor(kRed);
        lblDupe->setBackColor(kButtonFace);
        platform().beeper.beep();
    }
}

void Outfrm::txtCall_LostFocus() {
    if (!txtCall->Text().isEmpty()) DupCheck2();
}

void Outfrm::txtSec_KeyPress(int& KeyAscii) {
    countyBoxKeyPress(KeyAscii);
}

void Outfrm::Form_MouseMove(int, int, double, double) {
    lblDupe->setCaption(QString());
}

}  // namespace qf
