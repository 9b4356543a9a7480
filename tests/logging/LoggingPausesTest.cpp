// What may happen while a logging attempt lets events run, and what typed keys do around it: a
// close that is waiting when Enter is pressed, and an exchange typed on at speed behind a dupe.
// Keys and the close are queued as the window system queues them while the program is busy.
#include "keying/CWFrm.h"
#include "logging/LoggingFixture.h"
#include "platform/Error.h"

#include <QRegularExpression>

namespace qf {
namespace {

using test::loggedContact;
using test::LoggingFixture;

std::string caseName(const char* what) {
    QString name = QString::fromLatin1(what);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
    return name.toStdString();
}

class LoggingPausesTest : public LoggingFixture {
  protected:
    LoggingWindow& openWindow(bool inState) {
        StationSettings& st = t.app().station();
        st.OwnCounty = QStringLiteral("AIT");
        if (inState) {
            st.OutOfStateFlag = 0;
            st.OwnSPC = QStringLiteral("MN");
            return open(&Forms::Infrm);
        }
        return openOut();
    }
    // Lets every queued event run, the keys replayed after an attempt included.
    static void drain() {
        for (int i = 0; i < 8; ++i) settle();
    }
    bool unloaded(bool inState) {
        Forms& f = t.app().forms();
        LoggingWindow* w = inState ? static_cast<LoggingWindow*>(f.infrmSlot().peek())
                                   : static_cast<LoggingWindow*>(f.outfrmSlot().peek());
        return w == nullptr || w->unloaded();
    }
    void failLogWrites() {
        t.files().setFault([](Files::Op op, const QString& path) {
            if (op == Files::Op::Append && path.endsWith(QStringLiteral("log.txt"))) {
                throw Error(err::kDiskFull, QStringLiteral("No space left on device"));
            }
        });
    }
};

// The operator closes the window just before Enter; the close waits in the queue and arrives
// in the attempt's first pause (storing the contact, or, for a refused entry, its last step).
// Refused there with a beep: the attempt ends on a window that is still there, and the contact
// is on disk, or the operator has been told it is not.
struct PendingCloseCase {
    const char* what;
    bool inState;
    const char* typed;  // then Enter
    bool writable;
    int stored;  // contacts in the log afterwards
    const char* callLeft;
    const char* dialog;  // the title of the one box shown, or none
    const char* status;  // the status line afterwards, or not looked at
};

void PrintTo(const PendingCloseCase& c, std::ostream* os) {
    *os << c.what;
}

class PendingCloseTest : public LoggingPausesTest,
                         public ::testing::WithParamInterface<PendingCloseCase> {};

TEST_P(PendingCloseTest, TheAttemptEndsAndTheWindowStays) {
    const PendingCloseCase& c = GetParam();
    writeLog({});
    LoggingWindow& w = openWindow(c.inState);
    w.cmdLogOn->Press();
    settle();
    type(QString::fromLatin1(c.typed));
    if (!c.writable) failLogWrites();
    // Were the close carried out, the operator would have let an unwritten contact go.
    t.dialogs().answerMessage(Answer::OK);   // the contact was not written
    t.dialogs().answerMessage(Answer::OK);   // nor is it at the close
    t.dialogs().answerMessage(Answer::Yes);  // exit anyway
    t.dialogs().clearShown();
    const int beeps = t.beeper().count();
    queueClose(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    drain();

    ASSERT_FALSE(unloaded(c.inState));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(t.app().run().EventPassHandlers, 0);
    EXPECT_GT(t.beeper().count(), beeps);  // at least the refused close
    ASSERT_EQ(t.app().log().QSOCount, c.stored);
    if (c.stored > 0) {
        EXPECT_EQ(t.app().log()[1].Call, QStringLiteral("W1AW"));
        EXPECT_EQ(w.ListView1->text(1, 1), QStringLiteral("W1AW"));
    }
    EXPECT_EQ(t.app().logStore().unsaved(), !c.writable);
    if (c.writable) {
        EXPECT_EQ(t.readFile(QStringLiteral("log.txt")),
                  c.stored > 0 ? encodeRecord(t.app().log()[1]) : QByteArray());
    }
    EXPECT_EQ(w.txtCall->Text(), QString::fromLatin1(c.callLeft));
    QStringList shown;
    for (const ShownDialog& d : t.dialogs().messages()) shown << d.title;
    EXPECT_EQ(shown.join(QLatin1Char('|')), QString::fromLatin1(c.dialog));
    if (c.status != nullptr) {
        EXPECT_EQ(w.lblDialog->Caption(), QString::fromLatin1(c.status));
    }

    // Once the attempt is over, the close is the operator's to make.
    t.files().setFault({});
    EXPECT_TRUE(w.Unload(Form::kUnloadFromControlMenu));
    EXPECT_EQ(quits, 1);
}

constexpr const char* kKeptInMemory = "Kept in memory only: log.txt could not be written!";

INSTANTIATE_TEST_SUITE_P(
    Windows, PendingCloseTest,
    ::testing::Values(PendingCloseCase{"in-state, log written", true, "w1aw bob oh", true, 1, "",
                                       "", nullptr},
                      PendingCloseCase{"in-state, log not written", true, "w1aw bob oh", false, 1,
                                       "W1AW", "Unable to write file.", kKeptInMemory},
                      PendingCloseCase{"in-state, entry refused", true, "w1aw bob", true, 0, "W1AW",
                                       "", "Need Country!"},
                      PendingCloseCase{"out-of-state, log written", false, "w1aw bob ait", true, 1,
                                       "", "", nullptr},
                      PendingCloseCase{"out-of-state, log not written", false, "w1aw bob ait",
                                       false, 1, "W1AW", "Unable to write file.", kKeptInMemory}),
    [](const ::testing::TestParamInfo<PendingCloseCase>& info) {
        return caseName(info.param.what);
    });

// A call typed while a contact is stored goes to the logging window's call box, also when the
// operator has clicked into the CW window's message box before it is handed on: it is neither
// typed there nor sent.
TEST_F(LoggingPausesTest, KeysHeldDuringAStoreGoToTheLoggingWindowWhereverTheFocusWent) {
    writeLog({});
    LoggingWindow& w = openWindow(true);
    w.cmdLogOn->Press();
    settle();
    CWFrm& cw = t.app().forms().CWFrm();
    const QString message = cw.Text1->Text();
    t.files().setFault([&](Files::Op op, const QString& path) {
        if (op != Files::Op::Append || !path.endsWith(QStringLiteral("log.txt"))) return;
        queueKeys(w, QStringLiteral("w1aw"));
        // The click, behind the keys: it lands while the contact is still being stored.
        QMetaObject::invokeMethod(
            &cw,
            [&cw] {
                cw.Show();
                cw.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&cw));
                cw.Text1->setFocus(Qt::MouseFocusReason);
            },
            Qt::QueuedConnection);
    });
    type(QStringLiteral("k0abc sue oh\n"));
    drain();
    t.files().setFault({});

    ASSERT_EQ(t.app().log().QSOCount, 1);
    EXPECT_EQ(t.app().log()[1].Call, QStringLiteral("K0ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == cw.Text1; }, 2000));
    EXPECT_EQ(w.txtCall->Text(), QStringLiteral("W1AW"));
    EXPECT_EQ(cw.Text1->Text(), message);
    EXPECT_TRUE(t.keying().changes().empty());
    EXPECT_EQ(t.app().run().CWSendBuffer, QString());
}

// An exchange typed at speed for a station already worked, with what is typed after it: all of
// it is queued at once, as the window system holds keys while a handler (the lock-out) blocks.
struct TypedOnCase {
    const char* what;
    bool inState;
    QSORecord before;
    const char* typed;      // queued at once
    const char* boxesLeft;  // call, name, St/Prv/Country and county once all of it is handled
    bool redLineStays;      // the dupe's line is still shown
};

void PrintTo(const TypedOnCase& c, std::ostream* os) {
    *os << c.what;
}

class DupeTypedOnTest : public LoggingPausesTest,
                        public ::testing::WithParamInterface<TypedOnCase> {};

TEST_P(DupeTypedOnTest, NothingTypedOnIsStored) {
    const TypedOnCase& c = GetParam();
    writeLog({c.before});
    LoggingWindow& w = openWindow(c.inState);
    w.cmdLogOn->Press();
    settle();
    const qint64 start = t.clock().tickMs();
    queueKeys(w, QString::fromLatin1(c.typed));
    drain();

    EXPECT_EQ(t.app().log().QSOCount, 1);
    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")), encodeRecord(c.before));
    if (c.redLineStays) {
        EXPECT_TRUE(w.lblDialog->Caption().startsWith(QStringLiteral("Duplicate ") + c.before.Call))
            << w.lblDialog->Caption().toStdString();
        EXPECT_EQ(w.lblDialog->BackColor(), 255u);
    }
    QStringList boxes;
    for (TextBox* box : {w.txtCall, w.txtRSTR, w.txtCntry, w.txtSec}) boxes << box->Text();
    EXPECT_EQ(boxes.join(QLatin1Char('/')), QString::fromLatin1(c.boxesLeft));
    EXPECT_EQ(QApplication::focusWidget(), w.txtCall);
    // The in-state window stood still for the lock-out; the out-of-state window has none.
    if (c.inState) {
        EXPECT_GE(t.clock().tickMs() - start, 2000);
    } else {
        EXPECT_LT(t.clock().tickMs() - start, 1000);
    }

    // Typed after the lock-out, the next call is taken as usual, and logged.
    w.txtCall->setText(QString());
    queueKeys(w,
              c.inState ? QStringLiteral("k0new sue mn hen\n") : QStringLiteral("k0new sue ait\n"));
    drain();
    ASSERT_EQ(t.app().log().QSOCount, 2) << w.lblDialog->Caption().toStdString();
    EXPECT_EQ(t.app().log()[2].Call, QStringLiteral("K0NEW"));
    EXPECT_EQ(t.app().log()[2].NameRcvd, QStringLiteral("SUE"));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DupeTypedOnTest,
    ::testing::Values(
        // Leaving the call box finds the dupe; the first key after it starts the lock-out, and
        // the name, the state and Enter are typed while it blocks.
        TypedOnCase{"in-state, found on leaving the call box", true,
                    loggedContact("WA6EVJ", "VA", "", "20", "AIT", "TOM"), "wa6evj tom va\n", "///",
                    true},
        // Enter in the call box finds it and blocks at once; that Enter ended the dupe's entry,
        // so the next call typed meanwhile is kept. (The Enter's own partial-dupe step empties
        // the status line.)
        TypedOnCase{"in-state, found by Enter in the call box", true,
                    loggedContact("K0ABC", "MN", "HEN", "20", "AIT", "SUE"), "k0abc\nk0xyz",
                    "K0XYZ///", false},
        // Found only by Enter, with the whole exchange typed: what comes after it is the next
        // call (this window has no lock-out).
        TypedOnCase{"out-of-state, found by Enter", false,
                    loggedContact("WA6EVJ", "", "AIT", "20", "AIT", "TOM"), "wa6evj tom ait\nk0xyz",
                    "K0XYZ///", false}),
    [](const ::testing::TestParamInfo<TypedOnCase>& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace qf
