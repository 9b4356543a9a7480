// The in-state window logging contacts: a contest typed key by key, what a stored contact adds
// to the tallies, the rover's further counties, the lock-out after a duplicate, and the faults
// mended on the way (the county refill, the midnight stamp).
#include "logging/LogTallies.h"
#include "logging/LoggingFixture.h"
#include "logstore/AdifExport.h"
#include "logtools/Cabrillo.h"
#include "platform/Error.h"
#include "support/KeyingRecorder.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qf {
namespace {

using test::LoggingFixture;

constexpr qint32 kWorked = 0x0000FF, kRemaining = 0x00FF00;

QSORecord contact(const char* call, const char* spc, const char* county, const char* band = "20",
                  const char* sent = "AIT") {
    QSORecord q;
    q.Call = QString::fromLatin1(call);
    q.NameSent = QStringLiteral("JOE");
    q.NameRcvd = QStringLiteral("AL");
    q.SPC = QString::fromLatin1(spc);
    q.CountyRcvd = QString::fromLatin1(county);
    q.CountySent = QString::fromLatin1(sent);
    q.QSODate = QStringLiteral("2026/09/12");
    q.QSOTime = QStringLiteral("14:00:00");
    q.Mode = QStringLiteral("PH");
    q.Band = QString::fromLatin1(band);
    return q;
}

// A rover's county line as the rover county dialog will hold it; an entry may be made to fail.
class ListedCounties : public RoverCountyList {
  public:
    explicit ListedCounties(QStringList entries, int failAt = -1)
        : entries_(std::move(entries)), failAt_(failAt) {}
    int count() const override { return static_cast<int>(entries_.size()); }
    QString entry(int p) const override {
        if (p == failAt_) throw Error(err::kSubscript, QStringLiteral("Subscript out of range"));
        return entries_.at(p);
    }

  private:
    QStringList entries_;
    int failAt_;
};

class InStateLoggingTest : public LoggingFixture {
  protected:
    InStateLoggingTest() {
        StationSettings& st = t.app().station();
        st.OutOfStateFlag = 0;
        st.OwnSPC = QStringLiteral("MN");
        st.OwnCounty = QStringLiteral("AIT");
        st.WorkedColor = kWorked;
        st.RemainingColor = kRemaining;
    }
    Infrm& openIn() { return open(&Forms::Infrm); }
    Infrm& w() { return *t.app().forms().infrmSlot().peek(); }
    QString statusLine() { return w().lblDialog->Caption(); }
    void minute() { t.clock().advance(60 * 1000); }
    Label* gridLabel(const char* code) {
        return w().Label10[static_cast<size_t>(t.app().spc().find(QString::fromLatin1(code)))];
    }
    // Fills the boxes as the operator would have typed them, then Enter.
    void enter(const char* call, const char* name, const char* spc, const char* county) {
        w().txtCall->setText(QString::fromLatin1(call));
        w().txtRSTR->setText(QString::fromLatin1(name));
        w().txtCntry->setText(QString::fromLatin1(spc));
        w().txtSec->setText(QString::fromLatin1(county));
        w().Mains();
        settle();
    }
    QStringList stored(int from = 1) {
        QStringList out;
        const QSOLog& log = t.app().log();
        for (int r = from; r <= log.QSOCount; ++r) {
            out << log[r].Call + QLatin1Char('/') + log[r].SPC + QLatin1Char('/') +
                       log[r].CountyRcvd + QLatin1Char('/') + log[r].CountySent;
        }
        return out;
    }
};

TEST_F(InStateLoggingTest, AContestTypedKeyByKey) {
    writeLog({});
    openIn();
    ASSERT_EQ(QApplication::focusWidget(), w().txtCall);
    const int counties = t.app().tables().counties.CountyCount;
    ASSERT_GT(counties, 80);

    // A station of another state; Enter logs the operator on by itself.
    minute();
    type(QStringLiteral("w1aw bob "));
    EXPECT_EQ(w().txtCntry->Text(), QStringLiteral("MN"));  // offered, selected
    type(QStringLiteral("OH\n"));
    EXPECT_EQ(t.app().run().LoggedOn, 1);
    EXPECT_EQ(t.beeper().count(), 5);  // a hint for each key typed before the log-on
    const int noBeeps = t.beeper().count();
    ASSERT_EQ(t.app().log().QSOCount, 1);
    EXPECT_EQ(gridLabel("OH")->ForeColor(), static_cast<quint32>(kWorked));
    EXPECT_EQ(QApplication::focusWidget(), w().txtCall);

    // A contest-state station with its county typed by name.
    minute();
    type(QStringLiteral("k0abc sue "));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w().txtSec);
    EXPECT_TRUE(w().lblStation.at(4)->Enabled());
    type(QStringLiteral("hennepin\n"));
    ASSERT_EQ(t.app().log().QSOCount, 2);
    EXPECT_FALSE(w().lblStation.at(4)->Enabled());  // cleared with the row

    // A DX country, new on this band.
    minute();
    type(QStringLiteral("dl1abc hans Germany"));
    EXPECT_TRUE(w().Label3->Visible());
    type(QStringLiteral("\n"));
    ASSERT_EQ(t.app().log().QSOCount, 3);
    EXPECT_EQ(w().lblStation.at(5)->Caption(), QStringLiteral("DX All - 1"));
    EXPECT_EQ(noBeeps, t.beeper().count());

    // The same station again from the same county: leaving the call box fills the boxes and
    // warns; Enter refuses it in red and empties the boxes.
    minute();
    type(QStringLiteral("k0abc "));
    EXPECT_EQ(statusLine(), QStringLiteral("Dupe if not rover!  K0ABC  09/26  15:02:00   Rec#  2"));
    EXPECT_EQ(w().txtRSTR->Text(), QStringLiteral("SUE"));
    EXPECT_EQ(w().txtCntry->Text(), QStringLiteral("MN"));
    EXPECT_EQ(w().txtSec->Text(), QStringLiteral("HEN"));
    type(QStringLiteral("\n"));
    EXPECT_EQ(statusLine(), QStringLiteral("Duplicate K0ABC 09/12 15:02:00  Rec#  2"));
    EXPECT_EQ(w().lblDialog->BackColor(), 255u);
    EXPECT_EQ(t.app().log().QSOCount, 3);
    EXPECT_TRUE(w().txtCall->Text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w().txtCall);
    EXPECT_EQ(t.beeper().count(), noBeeps + 2);

    // The same station from another county (a rover) is logged.
    minute();
    type(QStringLiteral("k0abc "));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Home);
    type(QStringLiteral("crv\n"));
    ASSERT_EQ(t.app().log().QSOCount, 4);
    EXPECT_EQ(t.beeper().count(), noBeeps + 3);  // the warning on leaving the call box

    // Name and country missing: each failing test beeps, the last message and box stay.
    minute();
    type(QStringLiteral("n0x \n"));
    EXPECT_EQ(statusLine(), QStringLiteral("Need Country!"));
    EXPECT_EQ(QApplication::focusWidget(), w().txtCntry);
    EXPECT_EQ(t.beeper().count(), noBeeps + 5);
    key(Qt::Key_Escape);

    // A bad section, then a country name in its place.
    type(QStringLiteral("ja1abc ken ZZ\n"));
    EXPECT_EQ(statusLine(), QStringLiteral("Invald Section!"));
    EXPECT_EQ(QApplication::focusWidget(), w().txtCntry);
    EXPECT_EQ(t.app().log().QSOCount, 4);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type(QStringLiteral("Japan\n"));
    ASSERT_EQ(t.app().log().QSOCount, 5);
    EXPECT_EQ(w().lblStation.at(5)->Caption(), QStringLiteral("DX All - 2"));

    // A county that does not exist.
    minute();
    type(QStringLiteral("k0zz ann "));
    key(Qt::Key_Tab);
    type(QStringLiteral("xyz\n"));
    EXPECT_EQ(statusLine(), QStringLiteral("XYZ is not a valid county!"));
    EXPECT_EQ(QApplication::focusWidget(), w().txtSec);
    EXPECT_EQ(t.app().log().QSOCount, 5);
    key(Qt::Key_Escape);

    // After the contest: "12" is no time; "930" is 09:30.
    w().mnuPostContest->action()->trigger();
    type(QStringLiteral("n0pc pat "));
    key(Qt::Key_Tab);
    type(QStringLiteral("wsh"));
    w().txtPostConDate->SetFocus();
    settle();
    type(QStringLiteral("2026/9/13 12\n"));
    EXPECT_EQ(statusLine(), QStringLiteral("Invalid time format!"));
    EXPECT_EQ(t.app().log().QSOCount, 5);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type(QStringLiteral("930\n"));
    ASSERT_EQ(t.app().log().QSOCount, 6);
    EXPECT_EQ(t.beeper().count(), noBeeps + 8);

    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")),
              test::fixture(QStringLiteral("contest-in-state.txt")));
    // 12 points times OH, HEN, CRV and WSH.
    EXPECT_EQ(w().lblTotCon->Caption(), QStringLiteral("6"));
    EXPECT_EQ(w().lblsectogo->Caption(), QStringLiteral("0"));
    EXPECT_EQ(w().lblTotSec->Caption(), QStringLiteral("4"));
    EXPECT_EQ(w().lblTotScore->Caption(), QStringLiteral("48"));
    EXPECT_EQ(w().List2->ListCount(), 3);
    EXPECT_EQ(w().lblStation.at(8)->Caption(), QStringLiteral("Cnty Wkd - 3"));
    EXPECT_EQ(w().lblStation.at(7)->Caption(),
              QStringLiteral("Cnty Rem - %1").arg(w().List3->ListCount()));
    EXPECT_LT(w().List3->find(QStringLiteral("AIT")), w().List3->ListCount());
    EXPECT_LT(w().List3->find(QStringLiteral("HEN")), 0);
    EXPECT_GE(w().List1->find(QStringLiteral("Japan")), 0);
    EXPECT_EQ(gridLabel("MN")->ForeColor(),
              static_cast<quint32>(kRemaining));  // own state: no flag
    EXPECT_EQ(gridLabel("WI")->ForeColor(), static_cast<quint32>(kRemaining));
    EXPECT_EQ(w().ListView1->count(), 6);
    EXPECT_EQ(w().ListView1->text(1, 1), QStringLiteral("N0PC"));
    EXPECT_TRUE(t.app().run().FrequencyToLog.isEmpty());
}

// What one stored contact changes, against a small log already loaded.
struct StoredCase {
    const char* what;
    std::vector<QSORecord> before;
    const char* band;
    const char* spc;
    const char* county;
    int multipliers;   // added by the new contact
    const char* grid;  // a grid label, and whether it shows worked afterwards
    bool gridWorked;
    int bandList;  // DXCountryCount of the band's list afterwards (-1: the band has none)
    int dxAll;     // items of List1 afterwards
};

std::vector<QSORecord> fullBand() {
    std::vector<QSORecord> log;
    for (int i = 0; i < kDXListCapacity; ++i) {
        log.push_back(contact("DL1X", qPrintable(QStringLiteral("Land%1").arg(i)), "", "40"));
    }
    return log;
}

class StoredContactTest : public InStateLoggingTest,
                          public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredContactTest, Changes) {
    const StoredCase& c = GetParam();
    writeLog(c.before);
    t.app().station().CurrentBand = QString::fromLatin1(c.band);
    openIn();
    w().cmdLogOn->Press();
    settle();
    const int multipliers = t.app().tallies().MultiplierCount;
    enter("K9NEW", "AL", c.spc, c.county);
    ASSERT_EQ(t.app().log().QSOCount, static_cast<int>(c.before.size()) + 1)
        << w().lblDialog->Caption().toStdString();
    EXPECT_EQ(t.app().tallies().MultiplierCount - multipliers, c.multipliers);
    EXPECT_EQ(w().lblTotSec->Caption(), QString::number(t.app().tallies().MultiplierCount));
    EXPECT_EQ(gridLabel(c.grid)->ForeColor(),
              static_cast<quint32>(c.gridWorked ? kWorked : kRemaining));
    int bandList = -1;
    for (const BandDXList& l : t.app().tallies().DXLists) {
        if (l.name == QString::fromLatin1(c.band)) bandList = l.DXCountryCount;
    }
    EXPECT_EQ(bandList, c.bandList);
    EXPECT_EQ(w().List1->ListCount(), c.dxAll);
    EXPECT_EQ(w().lblStation.at(5)->Caption(), QStringLiteral("DX All - %1").arg(c.dxAll));
    // The county flag: the first table row of the county, once.
    const int row = CountyRow(t.app().tables().counties, QString::fromLatin1(c.county));
    if (row > 0) {
        EXPECT_EQ(t.app().tallies().WorkedFlags[static_cast<size_t>(row)][3], 1);
    }
    // The same country typed again: "New" only where the band keeps no list of it.
    w().txtCntry->setText(QString::fromLatin1(c.spc));
    const bool longName = QString::fromLatin1(c.spc).size() > 2;
    EXPECT_EQ(w().Label3->Visible(), longName && (c.bandList < 0 || c.bandList == kDXListCapacity));
}

INSTANTIATE_TEST_SUITE_P(
    InState, StoredContactTest,
    ::testing::Values(
        StoredCase{"a new state", {}, "20", "OH", "", 1, "OH", true, 0, 0},
        StoredCase{"a state worked before",
                   {contact("W8A", "oh", "")},
                   "20",
                   "OH",
                   "",
                   0,
                   "OH",
                   true,
                   0,
                   0},
        StoredCase{"the contest state's own code", {}, "20", "MN", "HEN", 1, "MN", false, 0, 0},
        StoredCase{"a county worked before",
                   {contact("K0A", "MN", "hen")},
                   "20",
                   "MN",
                   "HEN",
                   0,
                   "MN",
                   false,
                   0,
                   0},
        StoredCase{
            "a DX country on a band with a list", {}, "20", "Germany", "", 0, "OH", false, 1, 1},
        StoredCase{"a DX country on 2 m", {}, "2", "Germany", "", 0, "OH", false, -1, 1},
        StoredCase{"a full band list", fullBand(), "40", "Japan", "", 0, "OH", false,
                   kDXListCapacity, kDXListCapacity + 1}),
    [](const ::testing::TestParamInfo<StoredCase>& info) {
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
        return name.toStdString();
    });

TEST_F(InStateLoggingTest, ARoverLogsOnceForEachCountyOfTheLine) {
    t.app().station().RoverFlag = 1;
    writeLog({});
    openIn();
    w().cmdLogOn->Press();
    settle();
    ListedCounties line({QStringLiteral("AIT"), QStringLiteral("CRW"), QStringLiteral("MRS")});
    w().setRoverCountyList(&line);
    enter("K0ABC", "SUE", "MN", "HEN");
    EXPECT_EQ(stored(), (QStringList{"K0ABC/MN/HEN/AIT", "K0ABC/MN/HEN/CRW", "K0ABC/MN/HEN/MRS"}));
    // A station outside the state: its copies take its state from the contact just stored.
    enter("W1AW", "BOB", "OH", "");
    EXPECT_EQ(stored(4), (QStringList{"W1AW/OH//AIT", "W1AW/OH//CRW", "W1AW/OH//MRS"}));
    EXPECT_EQ(t.app().station().OwnCounty, QStringLiteral("AIT"));
    EXPECT_EQ(w().Label25->Caption(), QStringLiteral("AIT"));
    EXPECT_EQ(t.app().run().CWMacroValues.MacroCounty, QStringLiteral("AIT"));
    EXPECT_EQ(w().RoverLogIndex, 0);
    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")).count('\n'), 6);
    EXPECT_EQ(w().ListView1->columnCount(), 10);  // the county sent is listed

    // A single county on the line logs nothing more.
    ListedCounties single({QStringLiteral("AIT")});
    w().setRoverCountyList(&single);
    enter("K0XYZ", "ED", "MN", "WSH");
    EXPECT_EQ(stored(7), (QStringList{"K0XYZ/MN/WSH/AIT"}));

    // A pass that fails ends the loop with a beep and the line's first county back.
    ListedCounties broken({QStringLiteral("AIT"), QStringLiteral("CRW"), QStringLiteral("MRS")}, 2);
    w().setRoverCountyList(&broken);
    const int beeps = t.beeper().count();
    enter("N0PC", "PAT", "MN", "STE");
    EXPECT_EQ(stored(8), (QStringList{"N0PC/MN/STE/AIT", "N0PC/MN/STE/CRW"}));
    EXPECT_EQ(t.beeper().count(), beeps + 1);
    EXPECT_EQ(t.app().station().OwnCounty, QStringLiteral("AIT"));
    EXPECT_EQ(w().Label25->Caption(), QStringLiteral("AIT"));
    EXPECT_EQ(w().RoverLogIndex, 0);
}

// A mobile station met before from AIT, worked from FAI on the ISA/KNB line: the call box's hint
// offers AIT for each copy, but every copy is the contact just made, in the log and in the files
// made from it.
TEST_F(InStateLoggingTest, EveryRoverCopyHoldsTheCountyJustWorked) {
    StationSettings& st = t.app().station();
    st.RoverFlag = 1;
    st.OwnCounty = QStringLiteral("ISA");
    writeLog({contact("WB0WWW/M", "MN", "AIT", "20", "ISA")});
    openIn();
    w().cmdLogOn->Press();
    settle();
    ListedCounties line({QStringLiteral("ISA"), QStringLiteral("KNB")});
    w().setRoverCountyList(&line);
    enter("WB0WWW/M", "WALT", "MN", "FAI");
    EXPECT_EQ(stored(),
              (QStringList{"WB0WWW/M/MN/AIT/ISA", "WB0WWW/M/MN/FAI/ISA", "WB0WWW/M/MN/FAI/KNB"}));
    const QSOLog& log = t.app().log();
    ASSERT_EQ(log.QSOCount, 3);
    EXPECT_EQ(log[3].NameRcvd, QStringLiteral("WALT"));
    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")),
              encodeRecord(log[1]) + encodeRecord(log[2]) + encodeRecord(log[3]));

    CabrilloInput cabrillo;
    cabrillo.station = &st;
    cabrillo.inState = true;
    // From the own county on: the county sent, the call, the name and the county received.
    QStringList worked;
    for (const QByteArray& l : CabrilloFile(cabrillo, log).split('\n')) {
        if (l.contains("WB0WWW/M")) worked << QString::fromLatin1(l).simplified().section(' ', 7);
    }
    EXPECT_EQ(worked, (QStringList{"ISA WB0WWW/M AL AIT", "ISA WB0WWW/M WALT FAI",
                                   "KNB WB0WWW/M WALT FAI"}));

    const std::vector<DXCCRow> dxcc{{QStringLiteral("USA"), 291}};
    ExportInputs adif;
    adif.contestState = st.ContestState;
    adif.dxcc = &dxcc;
    adif.counties = &t.app().tables().counties;
    QList<QByteArray> counties;
    for (const QByteArray& tag :
         AdifFile(log, adif, kProgramVersion, t.clock().localNow()).split('<')) {
        if (tag.startsWith("Cnty:")) counties << tag;
    }
    EXPECT_EQ(counties, (QList<QByteArray>{"Cnty:9>MN,Aitkin ", "Cnty:12>MN,Faribault ",
                                           "Cnty:12>MN,Faribault "}));
}

// Typed and entered from the state box, as an operator does: the copies for the further
// counties are no duplicates of the contact, so no red line, no beep and no lock-out follow.
TEST_F(InStateLoggingTest, ARoverCopyIsNoDuplicateOfTheContactItCopies) {
    t.app().station().RoverFlag = 1;
    writeLog({});
    openIn();
    w().cmdLogOn->Press();
    settle();
    ListedCounties line({QStringLiteral("AIT"), QStringLiteral("CRW")});
    w().setRoverCountyList(&line);
    const int beeps = t.beeper().count();
    type(QStringLiteral("w9lin lin il\n"));
    EXPECT_EQ(stored(), (QStringList{"W9LIN/IL//AIT", "W9LIN/IL//CRW"}));
    EXPECT_EQ(t.app().run().EntryCheckFlags.DupeFlag, 0);
    EXPECT_FALSE(w().lblDialog->Caption().startsWith(QStringLiteral("Duplicate")))
        << w().lblDialog->Caption().toStdString();
    EXPECT_EQ(t.beeper().count(), beeps);
}

// A refused entry makes no copies: the recall would otherwise log the last contact again,
// from a county of the line it was never worked from.
TEST_F(InStateLoggingTest, ARefusedEntryOfARoverCopiesNothing) {
    t.app().station().RoverFlag = 1;
    writeLog({});
    openIn();
    w().cmdLogOn->Press();
    settle();
    ListedCounties alone({QStringLiteral("AIT")});
    w().setRoverCountyList(&alone);
    enter("K0ABC", "SUE", "MN", "HEN");
    ListedCounties line({QStringLiteral("AIT"), QStringLiteral("CRW")});
    w().setRoverCountyList(&line);
    enter("W1AW", "", "OH", "");         // no name: refused
    enter("K0ABC", "SUE", "MN", "HEN");  // a duplicate: refused
    EXPECT_EQ(stored(), (QStringList{"K0ABC/MN/HEN/AIT"}));
    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")).count('\n'), 1);
}

// The operator's next call typed, and the window closed, while a rover's contact is stored for
// each county of the line: every copy is stored, the close is refused with a beep, and the call
// waits in the call box for the next contact.
TEST_F(InStateLoggingTest, ARoversCopiesAreAllStoredWhileTheNextCallIsTypedAndTheWindowClosed) {
    t.app().station().RoverFlag = 1;
    writeLog({});
    openIn();
    w().cmdLogOn->Press();
    settle();
    ListedCounties line({QStringLiteral("AIT"), QStringLiteral("CRW"), QStringLiteral("MRS")});
    w().setRoverCountyList(&line);
    int writes = 0, typedAt = 0;
    t.files().setFault([&](Files::Op op, const QString& path) {
        if (op != Files::Op::Append || !path.endsWith(QStringLiteral("log.txt"))) return;
        if (++writes != typedAt) return;
        queueKeys(w(), QStringLiteral("w1aw"));
        queueClose(w());
    });
    struct Case {
        const char* what;
        int write;  // typed and closed while this write of the three is made
        const char* call;
    };
    int from = 1;
    for (const Case& c : {Case{"while the contact is stored", 1, "K0AAA"},
                          Case{"while the first copy is stored", 2, "K0BBB"},
                          Case{"while the last copy is stored", 3, "K0CCC"}}) {
        SCOPED_TRACE(c.what);
        writes = 0;
        typedAt = c.write;
        const int beeps = t.beeper().count();
        enter(c.call, "SUE", "MN", "HEN");
        settle();
        Infrm* window = t.app().forms().infrmSlot().peek();
        ASSERT_TRUE(window != nullptr && !window->unloaded());
        const QString call = QString::fromLatin1(c.call);
        EXPECT_EQ(stored(from),
                  (QStringList{call + "/MN/HEN/AIT", call + "/MN/HEN/CRW", call + "/MN/HEN/MRS"}));
        from += 3;
        EXPECT_EQ(t.readFile(QStringLiteral("log.txt")).count('\n'), from - 1);
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(t.beeper().count(), beeps + 1);
        EXPECT_EQ(w().txtCall->Text(), QStringLiteral("W1AW"));
        EXPECT_EQ(QApplication::focusWidget(), w().txtCall);
        EXPECT_EQ(w().cmdDup->Caption(), QStringLiteral("On"));  // a Space never reached it
        EXPECT_EQ(t.app().station().OwnCounty, QStringLiteral("AIT"));
        EXPECT_EQ(w().RoverLogIndex, 0);
        EXPECT_EQ(t.app().run().EventPassHandlers, 0);
        key(Qt::Key_Escape);
    }
}

TEST_F(InStateLoggingTest, TheLockOutRunsNoEventsAndEndsThreeSecondsAfterTheDupe) {
    writeLog({test::loggedContact("K1ABC", "CT", "", "20", "AIT", "BOB")});
    openIn();
    w().cmdLogOn->Press();
    settle();
    KitTimer timer(t.clock());
    QList<qint64> ticks;
    timer.Tick = [&] { ticks << t.clock().tickMs(); };
    timer.setInterval(1000);
    timer.setEnabled(true);
    RunState& run = t.app().run();
    struct Case {
        const char* what;
        qint64 dupeAgoMs;  // how long before the first key the dupe was found
        bool clockSetBack;
        qint64 waitMs;  // how long the key then blocks
    };
    for (const Case& c :
         {Case{"right after the dupe", 0, false, 3000}, Case{"a second after", 1000, false, 2000},
          Case{"after the wall clock was set back", 0, true, 3000}}) {
        SCOPED_TRACE(c.what);
        minute();
        // Leaving the call box finds the dupe, at a whole second.
        type(QStringLiteral("k1abc "));
        ASSERT_EQ(run.EntryCheckFlags.DupeFlag, 1);
        t.clock().advance(c.dupeAgoMs);
        if (c.clockSetBack) {
            t.clock().set(t.clock().localNow().addSecs(-3600), 5 * 3600);
        }
        ticks.clear();
        // Both keys wait in the queue; the second may only run once the first has ended. The
        // dupe's exchange, both go; the red line stays.
        const qint64 before = t.clock().tickMs();
        for (Qt::Key k : {Qt::Key_B, Qt::Key_Escape}) {
            QCoreApplication::postEvent(
                w().txtCall, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, QString()));
        }
        settle();
        settle();
        EXPECT_EQ(t.clock().tickMs() - before, c.waitMs);
        EXPECT_EQ(run.EntryCheckFlags.DupeFlag, 0);
        EXPECT_TRUE(w().txtCall->Text().isEmpty());
        EXPECT_TRUE(w().lblDialog->Caption().startsWith(QStringLiteral("Duplicate K1ABC")));
        // The timer that fell due during the wait fires once, afterwards.
        EXPECT_EQ(ticks.size(), 1);
        if (!ticks.empty()) {
            EXPECT_EQ(ticks.front(), t.clock().tickMs());
        }
        // A key typed after the Esc starts the next call.
        QCoreApplication::postEvent(
            w().txtCall,
            new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c")));
        settle();
        EXPECT_EQ(w().txtCall->Text(), QStringLiteral("C"));
        key(Qt::Key_Escape);
    }
    // Long after a dupe, the first keys are typed at once: the lock-out has nothing left to
    // wait, and a call typed after the pause has ended the dupe's exchange.
    minute();
    type(QStringLiteral("k1abc "));
    ASSERT_EQ(run.EntryCheckFlags.DupeFlag, 1);
    t.clock().advance(5000);
    const qint64 before = t.clock().tickMs();
    type(QStringLiteral("d2"));
    EXPECT_LT(t.clock().tickMs() - before, 100);
    EXPECT_EQ(run.EntryCheckFlags.DupeFlag, 0);
    EXPECT_EQ(w().txtCall->Text(), QStringLiteral("D2"));
}

// Keys typed on behind a dupe found on leaving the call box (K1ABC, worked before from CT), each
// at its own time after the dupe's first key, as the window system queues them: stamped with its
// own time, handled when the program next lets events run, and those that fall due while the
// lock-out blocks arriving together once it is over. The dupe's exchange goes, up to and
// including its Enter or Esc, or up to a call typed after a pause as long as the lock-out; the
// next contact is logged whole, whenever it comes.
TEST_F(InStateLoggingTest, BehindADupeOnlyItsExchangeGoesAndTheNextContactIsLoggedWhole) {
    writeLog({test::loggedContact("K1ABC", "CT", "", "20", "AIT", "BOB")});
    openIn();
    w().cmdLogOn->Press();
    settle();
    struct Burst {
        qint64 atMs;  // after the dupe's first key; 0 follows the burst before at once
        const char* keys;
        qint64 everyMs = 120;  // an operator at speed
    };
    struct Case {
        const char* what;
        std::vector<Burst> typed;  // "\x0e" is Alt+N, the rover's Change County
        const char* stored;        // call/name/St-Prv-Country of what was logged, if anything
        const char* callLeft;
        const char* ownCounty = "AIT";  // afterwards, and sent with what was logged
    };
    const char* dupe = "k1abc bob ct\n";
    const std::vector<Case> cases = {
        {"the dupe whole, the next 0.3 s after its Enter",
         {{0, dupe}, {1740, "w2mt max ri\n"}},
         "W2MT/MAX/RI",
         ""},
        {"the dupe whole, the next 1 s after",
         {{0, dupe}, {2440, "k6seo zed mi\n"}},
         "K6SEO/ZED/MI",
         ""},
        {"the dupe whole, the next across the lock-out's end",
         {{0, dupe}, {2940, "kc0umk gus mn olm\n"}},
         "KC0UMK/GUS/MN",
         ""},
        {"the dupe whole, the next 3.5 s after",
         {{0, dupe}, {4940, "w3lmn tom va\n"}},
         "W3LMN/TOM/VA",
         ""},
        {"the rest of the dupe slowly across the lock-out's end",
         {{0, "k1abc "}, {1100, "bob ct\n", 700}},
         "",
         ""},
        {"Esc, the next at once", {{0, "k1abc \x1b"}, {0, "w4xy ann ga\n"}}, "W4XY/ANN/GA", ""},
        {"nothing for 3.5 s, the next",
         {{0, "k1abc "}, {600 + 3500, "w5ab dan tx\n"}},
         "W5AB/DAN/TX",
         ""},
        {"nothing until the lock-out is over, the next at once",
         {{0, "k1abc "}, {3100, "w8gh fay oh\n"}},
         "W8GH/FAY/OH",
         ""},
        {"the dupe's name, nothing for 3.5 s, the next",
         {{0, "k1abc bob"}, {960 + 3500, "w6cd eve ca\n"}},
         "W6CD/EVE/CA",
         ""},
        {"the dupe's name, nothing for 3.5 s, the next call alone",
         {{0, "k1abc bob"}, {960 + 3500, "w7ef"}},
         "",
         "W7EF"},
        // After a pause only a call starts the next contact: words that are none are the rest
        // of the dupe's exchange, typed after listening again.
        {"a pause inside the dupe's name, the rest of it no call",
         {{0, "k1abc "}, {900, "w2"}, {1020 + 3300, "mmm tom va\n"}},
         "",
         ""},
        {"nothing for 3.5 s, then the dupe's exchange",
         {{0, "k1abc "}, {600 + 3500, "bob ct\n"}},
         "",
         ""},
        {"a pause after the dupe's name, the rest of it no call",
         {{0, "k1abc "}, {900, "w2ppp "}, {1500 + 3300, "tom va\n"}},
         "",
         ""},
        // The county's keys come before the dialog shows; they are typed for it all the same.
        {"Change County 0.3 s after the dupe's Enter, the county at once, then the next",
         {{0, dupe}, {1740, "\x0ehen\n"}, {4000, "w2mt max ri\n"}},
         "W2MT/MAX/RI",
         "",
         "HEN"},
    };
    // The window system's clock runs on a base of its own.
    constexpr quint32 kStampBase = 7000000;
    t.app().station().RoverFlag = 1;
    w().mnuChangeCounty->setEnabled(true);
    // A dialog still open once what its activation set off has run has lost the keys typed for
    // it: it is closed, so the row fails rather than hangs.
    class DialogCloser : public QObject {
      protected:
        bool eventFilter(QObject* watched, QEvent* e) override {
            auto* dialog = qobject_cast<QWidget*>(watched);
            if (e->type() != QEvent::WindowActivate || dialog == nullptr ||
                dialog->windowModality() == Qt::NonModal) {
                return false;
            }
            // Queued twice: after what the dialog's own handlers queue on the same event.
            const auto check = [dialog = QPointer<QWidget>(dialog)] {
                if (dialog == nullptr || !dialog->isVisible()) return;
                ADD_FAILURE() << dialog->objectName().toStdString()
                              << " stayed open for keys that never came";
                dialog->hide();
            };
            QMetaObject::invokeMethod(
                this,
                [this, check] { QMetaObject::invokeMethod(this, check, Qt::QueuedConnection); },
                Qt::QueuedConnection);
            return false;
        }
    } closer;
    qApp->installEventFilter(&closer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.app().station().OwnCounty = QStringLiteral("AIT");
        const int count = t.app().log().QSOCount;
        // Each row starts on a whole second: the lock-out then ends 3 s after it.
        minute();
        t.clock().advance(1000 - t.clock().localNow().time().msec() % 1000);
        const qint64 origin = t.clock().tickMs();
        qint64 due = 0;
        for (const Burst& b : c.typed) {
            if (b.atMs != 0) due = b.atMs;
            for (QChar ch : QString::fromLatin1(b.keys)) {
                if (t.clock().tickMs() < origin + due) {
                    // An idle window handles what was typed before, and what that queued, at
                    // once, unless something blocks.
                    settle();
                    settle();
                    if (t.clock().tickMs() < origin + due) {
                        t.clock().advance(origin + due - t.clock().tickMs());
                    }
                }
                Qt::Key code = static_cast<Qt::Key>(ch.toUpper().unicode());
                QString text(ch);
                Qt::KeyboardModifiers modifiers = Qt::NoModifier;
                if (ch == QLatin1Char('\n')) {
                    code = Qt::Key_Return;
                    text = QStringLiteral("\r");
                } else if (ch == QLatin1Char('\x1b')) {
                    code = Qt::Key_Escape;
                } else if (ch == QLatin1Char('\x0e')) {
                    code = Qt::Key_N;
                    text = QStringLiteral("n");
                    modifiers = Qt::AltModifier;
                }
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    auto* e = new QKeyEvent(type, code, modifiers, text);
                    e->setTimestamp(kStampBase + static_cast<quint32>(due));
                    QCoreApplication::postEvent(w().windowHandle(), e);
                }
                due += b.everyMs;
            }
        }
        for (int i = 0; i < 8; ++i) settle();
        if (QApplication::activeWindow() == nullptr) {
            // Given back by the window manager once a dialog has gone; the offscreen platform
            // has none.
            w().activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w()));
        }

        QStringList logged;
        for (int r = count + 1; r <= t.app().log().QSOCount; ++r) {
            const QSORecord& q = t.app().log()[r];
            logged << q.Call + QLatin1Char('/') + q.NameRcvd + QLatin1Char('/') + q.SPC;
            EXPECT_EQ(q.CountySent.toStdString(), c.ownCounty);
        }
        EXPECT_EQ(t.app().station().OwnCounty.toStdString(), c.ownCounty);
        EXPECT_EQ(logged.join(QLatin1Char('|')).toStdString(), c.stored);
        QStringList boxes;
        for (TextBox* box : {w().txtCall, w().txtRSTR, w().txtCntry, w().txtSec}) {
            boxes << box->Text();
        }
        EXPECT_EQ(boxes.join(QLatin1Char('/')).toStdString(), std::string(c.callLeft) + "///");
        EXPECT_EQ(QApplication::focusWidget(), w().txtCall);
        key(Qt::Key_Escape);
    }
    qApp->removeEventFilter(&closer);
    EXPECT_EQ(t.readFile(QStringLiteral("log.txt")).count('\n'), t.app().log().QSOCount);
}

// The same station, now operating from another state, after a contest-state contact on another
// band: the county of that contact is not carried over.
TEST_F(InStateLoggingTest, AStationOutsideTheStateIsNeverStoredWithACounty) {
    writeLog({contact("K0ABC", "MN", "HEN", "40")});
    openIn();
    w().cmdLogOn->Press();
    settle();
    const int multipliers = t.app().tallies().MultiplierCount;
    enter("K0ABC", "SUE", "WI", "");
    ASSERT_EQ(t.app().log().QSOCount, 2);
    EXPECT_TRUE(t.app().log()[2].CountyRcvd.isEmpty());
    EXPECT_EQ(t.app().tallies().MultiplierCount, multipliers + 1);  // Wisconsin only
    EXPECT_EQ(w().List2->ListCount(), 1);
    // Inside the state the county is still taken from the earlier contact (after the required
    // fields were checked: this attempt stores nothing).
    enter("K0ABC", "SUE", "MN", "");
    EXPECT_EQ(w().txtSec->Text(), QStringLiteral("HEN"));
    EXPECT_EQ(t.app().log().QSOCount, 2);
}

// A clock that moves on by a millisecond at every reading, as a real one does between two reads.
class SteppingClock : public TestClock {
  public:
    ClockReading now() const override {
        ClockReading r = TestClock::now();
        const qint64 step = stepping ? reads_++ : 0;
        r.local = r.local.addMSecs(step);
        r.utc = r.utc.addMSecs(step);
        return r;
    }
    bool stepping = false;

  private:
    mutable qint64 reads_ = 0;
};

TEST(InStateStampTest, AContactAtMidnightTakesDateAndTimeFromOneReading) {
    QTemporaryDir dir;
    Services s;
    auto clock = std::make_unique<SteppingClock>();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    SteppingClock* c = clock.get();
    dialogs->answerMessage(Answer::Yes);  // "Open existing log?"
    s.clock = std::move(clock);
    s.dialogs = std::move(dialogs);
    s.screen = std::make_unique<FixedScreen>(QSizeF(28800, 16200));
    s.files = std::make_unique<Files>(dir.path());
    s.registry = std::make_unique<Registry>(dir.path() + QStringLiteral("/registry.ini"));
    s.ending = std::make_unique<RecordingEnding>();
    s.beeper = std::make_unique<CountingBeeper>();
    s.environment = std::make_unique<MapEnvironment>(QMap<QString, QString>{});
    auto ports = std::make_unique<SystemSerialPorts>();
    ports->setDeviceFolder(dir.path() + QStringLiteral("/dev"));  // no real device is reached
    s.keyingLines = std::make_unique<test::KeyingRecorder>(*c);
    s.serialPorts = std::move(ports);
    App app(std::move(s));
    app.platform().files.rewriteAtomic(QStringLiteral("county2.txt"),
                                       test::shippedData(QStringLiteral("county2.txt")));
    app.platform().files.rewriteAtomic(QStringLiteral("log.txt"), QByteArray());
    StationSettings& st = app.station();
    st.ContestState = QStringLiteral("MN");
    st.OwnCounty = QStringLiteral("AIT");
    st.CurrentBand = QStringLiteral("20");
    st.CurrentMode = QStringLiteral("CW");
    st.FormSizePercent = 100;
    st.RigModel = QStringLiteral("None");
    st.UTCOffsetHours = 5;
    Infrm& w = app.forms().Infrm();
    w.Show();
    w.cmdLogOn->Press();
    QCoreApplication::processEvents();
    // The last millisecond of the UTC day, local time five hours behind.
    c->set(QDateTime(QDate(2026, 9, 12), QTime(18, 59, 59, 999)), 5 * 3600);
    c->stepping = true;
    w.txtCall->setText(QStringLiteral("W1AW"));
    w.txtRSTR->setText(QStringLiteral("BOB"));
    w.txtCntry->setText(QStringLiteral("OH"));
    w.Mains();
    c->stepping = false;
    ASSERT_EQ(app.log().QSOCount, 1);
    EXPECT_EQ(app.log()[1].QSODate + QLatin1Char(' ') + app.log()[1].QSOTime,
              QStringLiteral("2026/09/12 23:59:59"));
}

}  // namespace
}  // namespace qf
