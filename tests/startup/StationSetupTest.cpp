/*
 * Drives the station setup window end to end through a test application. Each test builds a fresh
 * working folder, opens the window the way the start sequence leaves it, and sends real keystrokes
 * and mouse clicks. It then checks the boxes, the written settings and shared files, the beeps and
 * messages the test app counts, and which logging window was loaded. Each test owns its own
 * TestApp, and loops that need a clean window build a new one per pass, so nothing carries between
 * cases. The last groups call the voice-keyer loader and the UTC-offset check directly, without
 * the window.
 */
#include "app/Forms.h"
#include "platform/Error.h"
#include "startup/StationSettings.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>

namespace qf {
namespace {

// The file with its n-th line (from 1) replaced.
QByteArray withLine(const QByteArray& file, int n, const QByteArray& value) {
    // Splitting on '\n' leaves the '\r' of each CRLF line attached to its piece, so the
    // replacement gets a '\r' added to keep the line ending. Example: "a\r\nb\r\n" with n = 2 and
    // "x" splits to "a\r", "b\r", "", and joins back to "a\r\nx\r\n". n must lie between 1 and the
    // number of pieces, or the index is out of range.
    QList<QByteArray> lines = file.split('\n');
    lines[n - 1] = value + '\r';
    return lines.join('\n');
}

// A working folder as an installed program has it: the station's settings (in the contest
// state, a rover, five hours behind UTC like the test clock), a small prefix table, and the
// shipped state table and keyer settings.
void install(test::TestApp& t) {
    // The prefs fixture becomes the station's settings file and a reduced prefix table becomes
    // arrlpre2.txt. Tests that need a spoiled file overwrite one of these after install.
    t.writeFile(QStringLiteral("QSOpref.txt"), test::fixture(QStringLiteral("setup-QSOpref.txt")));
    t.writeFile(QStringLiteral("arrlpre2.txt"),
                test::fixture(QStringLiteral("setup-arrlpre2.txt")));
    // The logging window that Done opens needs its county table and a log.
    t.installShipped({"states.txt", "cw.txt", "wave2.txt", "county2.txt", "log.txt"});
}

// Opens the setup window as the start sequence leaves things for it.
frmStationID& openSetup(test::TestApp& t) {
    // The folders must be set and the shared preferences loaded before Show, because the window's
    // load reads the settings and tables from the working folder and Done writes prefs.xml there.
    StartupValues& sv = t.app().startup();
    sv.WorkingFolder = t.work();
    sv.SharedFolder = t.root() + QStringLiteral("/shared");
    sv.DataFolder = t.root() + QStringLiteral("/data");
    t.app().sharedPreferences().LoadSharedPreferences(t.path(QStringLiteral("prefs.xml")));
    // Show runs the window's load. Waiting for the window to become active lets later checks of
    // the focused widget see the box the load focused.
    frmStationID& w = t.app().forms().frmStationID();
    w.Show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

// Each character goes to whatever widget holds the focus at that moment, so a key that moves the
// focus sends the remaining keys to the new widget. ASCII goes through keyClicks. Any other
// character is sent as a click whose key code is its upper-case character's code, with the
// character itself as the event text.
void typeInto(TextBox* box, const QString& keys) {
    box->SetFocus();
    for (const QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        } else {
            // A key of a foreign keyboard: Qt names Latin-1 keys by their capital's code.
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
    }
}

// Goes to the focused widget, so callers set the focus first or rely on the window having placed
// it.
void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

void clickOption(OptionButton* o) {
    // The click lands 6 pixels from the left edge at half height, on the round button rather than
    // its caption; a 20-pixel tall option is clicked at (6, 10).
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
}

bool setupOpen(test::TestApp& t) {
    // The window counts as open while its slot holds a loaded form. Done unloads it, so false here
    // means the setup was left.
    return t.app().forms().stationIDSlot().isLoaded();
}

// Gives each test a fresh TestApp, destroyed when the test ends.
class StationSetupTest : public ::testing::Test {
  protected:
    test::TestApp t;
};

// A plain load must show no dialog at all. It shows the stored station, hides the category box,
// selects the in-state and rover answers, focuses the call box, fills the prefix and state tables,
// and loads both keyer windows hidden.
TEST_F(StationSetupTest, TheLoadShowsTheStationAndReadsTablesAndKeyerSettings) {
    install(t);
    frmStationID& w = openSetup(t);
    EXPECT_TRUE(t.dialogs().shown().empty());
    EXPECT_EQ(w.Caption(), QStringLiteral(" Setup Information"));

    // Each box is paired with the text it should show from the prefs fixture. The box name is
    // streamed on failure, so a mismatch names its control.
    const std::pair<TextBox*, const char*> shown[] = {
        {w.Text1, "K0XYZ"}, {w.Text5, "MN"},       {w.Text8, "STL"},      {w.Text6, "5"},
        {w.Text2, "USA"},   {w.Text3, "92.1"},     {w.Text4, "46.78"},    {w.Text7, "NA"},
        {w.Text9, "ANN"},   {w.txtCategory, "SO"}, {w.txtCity, "Duluth"},
    };
    for (const auto& [box, text] : shown)
        EXPECT_EQ(box->Text(), QLatin1String(text)) << box->Name().toStdString();
    EXPECT_FALSE(w.txtCategory->Visible());
    EXPECT_TRUE(w.Option1->Value());
    EXPECT_TRUE(w.Option4->Value());
    EXPECT_TRUE(w.Frame3->Enabled());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1);

    // The prefix fixture holds four rows. Entry 50 of the state table must hold a code, which
    // shows the shipped table was read that far.
    EXPECT_EQ(t.app().tables().prefixes.PrefixCount, 4);
    EXPECT_FALSE(t.app().tables().StateLocations[50].LocationCode.isEmpty());
    // The shipped keyer settings: no wave files, a blank F9 message that becomes the test text.
    const PhoneFrm& phone = t.app().forms().PhoneFrm();
    EXPECT_TRUE(phone.isHidden());
    EXPECT_TRUE(phone.Option1->Value());
    EXPECT_EQ(phone.Text11->Text(), QStringLiteral("&H378"));
    // The CW window is loaded hidden with the file's values.
    const CWFrm& cw = t.app().forms().CWFrm();
    EXPECT_TRUE(cw.isHidden());
    EXPECT_EQ(cw.Text9->Text(), QStringLiteral("VVV DE "));
    EXPECT_EQ(cw.Text11->Text(), QStringLiteral("22"));
    EXPECT_TRUE(cw.Option4->Value());
    EXPECT_EQ(cw.Check1->Value(), 1);
}

// The shipped voice-keyer file is replaced with a saved one, and each value must reach its control
// while the keyer window stays hidden.
TEST_F(StationSetupTest, TheVoiceKeyersSavedSettingsComeBackIntoItsWindow) {
    install(t);
    t.writeFile(QStringLiteral("wave2.txt"), test::fixture(QStringLiteral("wave2-done.txt")));
    openSetup(t);
    const PhoneFrm& v = t.app().forms().PhoneFrm();
    EXPECT_TRUE(v.isHidden());
    EXPECT_EQ(v.Text1->Text(), QStringLiteral("/waves/cq.wav"));
    EXPECT_EQ(v.Text2->Text(), QStringLiteral("/waves/my call.wav"));
    EXPECT_EQ(v.Text9->Text(), QStringLiteral("/waves/73.wav"));
    EXPECT_EQ(v.Text10->Text(), QStringLiteral("3"));
    EXPECT_TRUE(v.Option2->Value());  // DTR
    EXPECT_EQ(v.txtPHLoop->Text(), QStringLiteral("5"));
    // The loop box holds 5 and the repeat timer's interval is 5000, so the stored value is taken
    // as seconds times 1000. Loading sets the interval but leaves the timer off.
    EXPECT_EQ(v.tmrRepeat->Interval(), 5000);
    EXPECT_FALSE(v.tmrRepeat->Enabled());
    EXPECT_EQ(v.Text11->Text(), QStringLiteral("&H278"));
    // Reading the port number opens nothing: the port opens at the first message.
    EXPECT_FALSE(v.CommPhone->PortOpen());
}

// The design size is scaled to a screen of 28800 by 16200 twips, 3 times across and 2.25 times
// down. Text1 at design left 3720 lands at 11160, Command1 at design top 4920 at 11070, and a
// 9.75-point label font becomes 21.9375.
TEST_F(StationSetupTest, TheWindowScalesToTheScreenWithEveryControlInside) {
    install(t);
    frmStationID& w = openSetup(t);
    // 28800 x 16200 twips: x3 across, x2.25 down; 170 twips above the centre.
    EXPECT_DOUBLE_EQ(w.Width(), (4950 + 2 * Form::kBorderTwips) * 3.0);
    EXPECT_DOUBLE_EQ(w.Height(), (5400 + 2 * Form::kBorderTwips + Form::kCaptionTwips) * 2.25);
    EXPECT_DOUBLE_EQ(w.Left(), (28800 - w.Width()) / 2);
    EXPECT_DOUBLE_EQ(w.Top(), (16200 - w.Height()) / 2 - 170);
    EXPECT_DOUBLE_EQ(w.Text1->Left(), 3720 * 3.0);
    EXPECT_DOUBLE_EQ(w.Command1->Top(), 4920 * 2.25);
    EXPECT_DOUBLE_EQ(w.Labels[0]->FontSize(), 9.75 * 2.25);
    // Only visible controls placed directly in the client area are checked against its size.
    // Controls inside frames use their frame's coordinates, and those without geometry have no box
    // to test.
    for (Control* c : w.controls()) {
        if (!c->hasGeometry() || !c->Visible() || c->widget()->parentWidget() != w.client()) {
            continue;
        }
        EXPECT_LE(c->Left() + c->Width(), w.ScaleWidth()) << c->Name().toStdString();
        EXPECT_LE(c->Top() + c->Height(), w.ScaleHeight()) << c->Name().toStdString();
    }
}

TEST_F(StationSetupTest, AnOutOfStateStationGetsNoAndADisabledRoverQuestion) {
    install(t);
    const QByteArray prefs = test::fixture(QStringLiteral("setup-QSOpref.txt"));
    t.writeFile(QStringLiteral("QSOpref.txt"), withLine(prefs, 20, "1"));
    frmStationID& w = openSetup(t);
    EXPECT_TRUE(w.Option2->Value());
    EXPECT_FALSE(w.Option1->Value());
    // The stored rover answer is still put in, though the question cannot be answered.
    EXPECT_TRUE(w.Option4->Value());
    for (Control* c : std::initializer_list<Control*>{w.Frame3, w.Option3, w.Option4}) {
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    }
}

// Answering No forces the rover answer to No and disables its frame. Answering Yes again
// re-enables the frame but leaves the rover answer at No.
TEST_F(StationSetupTest, AnsweringNoClearsTheRoverAnswerAndYesEnablesItAgain) {
    install(t);
    frmStationID& w = openSetup(t);
    clickOption(w.Option2);
    EXPECT_TRUE(w.Option3->Value());
    EXPECT_FALSE(w.Option4->Value());
    EXPECT_FALSE(w.Frame3->Enabled());
    EXPECT_FALSE(w.Option4->Enabled());
    clickOption(w.Option1);
    EXPECT_TRUE(w.Frame3->Enabled());
    EXPECT_TRUE(w.Option4->Enabled());
    EXPECT_TRUE(w.Option3->Value());  // the rover answer stays No
}

TEST_F(StationSetupTest, EnterIsDoneInEveryBoxButTheCountryBox) {
    // Each box gets its own TestApp because Enter runs Done in every listed box but the country
    // box. Done closes the setup and loads the in-state window, which would leave nothing for the
    // next box. In the country box Enter leaves the text as it was and setup stays open.
    for (const char* name :
         {"Text1", "Text5", "Text8", "Text6", "Text3", "Text4", "Text7", "Text9", "Text2"}) {
        SCOPED_TRACE(name);
        test::TestApp app;
        install(app);
        frmStationID& w = openSetup(app);
        // The control is looked up by name. The cast holds only because every listed name is a
        // text box.
        auto* box = static_cast<TextBox*>(w.control(QString::fromLatin1(name)));
        box->SetFocus();
        const QString before = box->Text();
        press(Qt::Key_Return);
        if (box == w.Text2) {
            EXPECT_TRUE(setupOpen(app));
            EXPECT_EQ(box->Text(), before);
            EXPECT_FALSE(app.app().forms().infrmSlot().isLoaded());
        } else {
            EXPECT_FALSE(setupOpen(app));
            EXPECT_TRUE(app.app().forms().infrmSlot().isLoaded());
        }
    }
}

// Each box is cleared and then typed into key by key, so the key filters decide what stays, not
// setText. No refused key may beep.
TEST_F(StationSetupTest, TypedKeysAreFilteredBoxByBox) {
    install(t);
    frmStationID& w = openSetup(t);
    const struct {
        TextBox* box;
        const char* keys;
        const char* text;
    } cases[] = {
        {w.Text1, "k0a\"b/p", "K0AB/P"},    // upper case; no double quote in a record field
        {w.Text1, "w\xe9\xfc 9-z", "W9Z"},  // a call: letters, digits and "/" only
        {w.Text5, "on", "ON"},
        {w.Text8, "stl", "STL"},
        {w.Text7, "na", "NA"},
        {w.Text9, "ann", "ANN"},
        {w.Text6, "+-5.5a ", "-5.5"},      // "-" to "9" only
        {w.Text6, "12345678", "1234567"},  // at most 7 characters
        {w.Text3, "93/1,x", "93/1"},
        {w.Text4, "46.78", "46.78"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clearing first makes the expected text depend only on the keys typed in this case, even
        // though two cases share Text1 and Text6.
        c.box->setText(QString());
        typeInto(c.box, QString::fromLatin1(c.keys));
        EXPECT_EQ(c.box->Text(), QLatin1String(c.text));
    }
    EXPECT_EQ(t.beeper().count(), 0);
}

// Leaving the UTC box with Tab is refused, with one beep, while it holds "" or a lone "-". "5."
// and "-3.5" read as numbers and let the focus move on to the country box.
TEST_F(StationSetupTest, TheUTCBoxKeepsTheFocusUntilItHoldsANumber) {
    install(t);
    frmStationID& w = openSetup(t);
    const struct {
        const char* text;
        bool refused;
    } cases[] = {{"", true}, {"-", true}, {"5.", false}, {"-3.5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The beeper is reset on each pass, so the count checked below belongs to this case alone.
        t.beeper().reset();
        w.Text6->setText(QString::fromLatin1(c.text));
        w.Text6->SetFocus();
        // Pending events are processed first so the focus sits on Text6 when the Tab is sent.
        QCoreApplication::processEvents();
        press(Qt::Key_Tab);
        QCoreApplication::processEvents();  // the leaving handler runs once the Tab is done
        EXPECT_EQ(QApplication::focusWidget(), c.refused ? w.Text6 : w.Text2);
        EXPECT_EQ(t.beeper().count(), c.refused ? 1 : 0);
    }
}

// Each typed key completes the country box from the matching prefix row nearest the table's end,
// selects the offered rest, and fills longitude, latitude and continent from that row.
TEST_F(StationSetupTest, TypingACountryCompletesItFromTheLastMatchingPrefixRow) {
    install(t);
    frmStationID& w = openSetup(t);
    w.Text2->setText(QString());
    typeInto(w.Text2, QStringLiteral("c"));
    // Chile, Canada and Cayman Islands begin with C: the row nearest the end wins.
    EXPECT_EQ(w.Text2->Text(), QStringLiteral("Cayman Islands"));
    // "Cayman Islands" has 14 characters, one of them typed, so the selection starts at 1 and runs
    // 13.
    EXPECT_EQ(w.Text2->SelStart(), 1);
    EXPECT_EQ(w.Text2->SelLength(), 13);
    EXPECT_EQ(w.Text3->Text(), QStringLiteral("80.5"));
    EXPECT_EQ(w.Text4->Text(), QStringLiteral("19.5"));
    EXPECT_EQ(w.Text7->Text(), QStringLiteral("NA"));

    // The typed "an" replaces the selected rest, giving "Can", which now matches Canada: the
    // selection starts at 3 and covers its last 3 letters.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("an"));
    EXPECT_EQ(w.Text2->Text(), QStringLiteral("Canada"));
    EXPECT_EQ(w.Text2->SelStart(), 3);
    EXPECT_EQ(w.Text2->SelLength(), 3);
    EXPECT_EQ(w.Text3->Text(), QStringLiteral("80"));
    EXPECT_EQ(w.Text4->Text(), QStringLiteral("45"));

    press(Qt::Key_Backspace);  // never completes: takes the offered rest away
    EXPECT_EQ(w.Text2->Text(), QStringLiteral("Can"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(w.Text2->Text(), QStringLiteral("Canx"));

    // Only the first character is upper-cased; the typed part keeps its case.
    w.Text2->setText(QString());
    typeInto(w.Text2, QStringLiteral("us"));
    // Typing "u" completes to USA with "SA" selected. The typed "s" replaces the selection, keeps
    // its lower case, and the completion adds "A" again.
    EXPECT_EQ(w.Text2->Text(), QStringLiteral("UsA"));
    EXPECT_EQ(w.Text7->Text(), QStringLiteral("NA"));
}

// Chooses not a rover, moves to the end of the name box, and types "e" and Enter, so Enter runs
// Done. The settings file must then match the done fixture, prefs.xml must hold the shared fields,
// the setup must close, and only the in-state window may be loaded and visible.
TEST_F(StationSetupTest, DoneSavesTheSettingsSharesThemAndOpensTheInStateWindow) {
    install(t);
    frmStationID& w = openSetup(t);
    clickOption(w.Option3);  // not a rover after all
    w.Text9->SetFocus();
    press(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("e\r"));

    EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")),
              test::fixture(QStringLiteral("setup-QSOpref-done.txt")));
    // The shared file carries the nine own-station fields, one per CRLF line. The name box, now
    // "ANNE" after upper-casing, is written as OWN_ARRL_SECTION.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<OWN_CALL>K0XYZ</OWN_CALL>\r\n"
        "<OWN_SPC>MN</OWN_SPC>\r\n<OWN_UTC>5</OWN_UTC>\r\n<OWN_COUNTY>STL</OWN_COUNTY>\r\n"
        "<OWN_COUNTRY>USA</OWN_COUNTRY>\r\n<OWN_LONGITUDE>92.1</OWN_LONGITUDE>\r\n"
        "<OWN_LATITUDE>46.78</OWN_LATITUDE>\r\n<OWN_CONTINENT>NA</OWN_CONTINENT>\r\n"
        "<OWN_ARRL_SECTION>ANNE</OWN_ARRL_SECTION>\r\n";
    EXPECT_EQ(t.readFile(QStringLiteral("prefs.xml")), expected);

    EXPECT_FALSE(setupOpen(t));
    ASSERT_TRUE(t.app().forms().infrmSlot().isLoaded());
    EXPECT_TRUE(t.app().forms().Infrm().isVisible());
    EXPECT_FALSE(t.app().forms().outfrmSlot().isLoaded());
}

// A number box whose text is no number, or a number too large for the settings file: Done,
// clicked or run by Enter in that box, keeps the stored value, beeps, and shows and shares the
// stored value again.
TEST(StationSetupDoneTest, ANumberBoxWithoutAUsableNumberKeepsTheStoredValue) {
    // A baseline Done with unchanged boxes, answered out of state, gives the settings and shared
    // bytes that every refused number must leave exactly as they are.
    QByteArray settings, shared;
    {
        // What Done writes when the boxes hold the stored values.
        test::TestApp t;
        install(t);
        frmStationID& w = openSetup(t);
        clickOption(w.Option2);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(t.beeper().count(), 0);
        settings = t.readFile(QStringLiteral("QSOpref.txt"));
        shared = t.readFile(QStringLiteral("prefs.xml"));
        ASSERT_TRUE(shared.contains("<OWN_UTC>5</OWN_UTC>"));
    }
    // Member pointers let one loop reach the UTC, longitude and latitude boxes of each fresh
    // window.
    const std::pair<const char*, TextBox * frmStationID::*> boxes[] = {
        {"UTC offset", &frmStationID::Text6},
        {"longitude", &frmStationID::Text3},
        {"latitude", &frmStationID::Text4}};
    // Every text must be refused: two dots, letters, empty, a lone minus, and 1e40, which lies
    // beyond the largest float of about 3.4e38.
    const QString texts[] = {QStringLiteral("89.691.87"), QStringLiteral("abc"), QString(),
                             QStringLiteral("-"),
                             QStringLiteral("1") + QString(40, QLatin1Char('0'))};  // too large
    // Done is reached two ways: a click on Command1, or Enter with the focus in the box itself.
    // Both must run the same check.
    const std::pair<const char*, std::function<void(frmStationID&, TextBox*)>> routes[] = {
        {"Done clicked",
         [](frmStationID& w, TextBox*) { QTest::mouseClick(w.Command1, Qt::LeftButton); }},
        {"Enter in the box",
         [](frmStationID&, TextBox* b) {
             b->SetFocus();
             QCoreApplication::processEvents();
             QTest::keyClick(b, Qt::Key_Return);
         }},
    };
    // 2 routes by 3 boxes by 5 texts give 30 runs, each with its own TestApp, folder and window.
    for (const auto& [route, leave] : routes) {
        for (const auto& [name, box] : boxes) {
            for (const QString& text : texts) {
                SCOPED_TRACE(std::string(route) + ", " + name + " \"" + text.toStdString() + "\"");
                test::TestApp t;
                install(t);
                frmStationID& w = openSetup(t);
                // The station is copied before any input, so the comparison after Done does not
                // see the same changed object.
                const StationSettings stored = t.app().station();
                // Answering No makes Done go on to the out-of-state window, which is checked
                // below.
                clickOption(w.Option2);
                (w.*box)->setText(text);
                leave(w, w.*box);

                EXPECT_EQ(t.beeper().count(), 1);
                const StationSettings& s = t.app().station();
                EXPECT_EQ(s.UTCOffsetHours, stored.UTCOffsetHours);
                EXPECT_EQ(s.OwnLongitude, stored.OwnLongitude);
                EXPECT_EQ(s.OwnLatitude, stored.OwnLatitude);
                EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")), settings);
                EXPECT_EQ(t.readFile(QStringLiteral("prefs.xml")), shared);
                // Done still goes on to the logging window the answer selects.
                EXPECT_EQ(s.OutOfStateFlag, 1);
                EXPECT_TRUE(t.app().forms().outfrmSlot().isLoaded());
                EXPECT_FALSE(setupOpen(t));
            }
        }
    }
}

// The own county at Done: in the state it must be a county of the contest's table, as "Change
// County" checks it, however Done is reached; a refused county is marked and beeped, takes the
// focus back, and nothing is stored or opened until a known one is typed. Out of the state the
// box is stored as it stands.
TEST(StationSetupDoneTest, AnInStateCountyMustBeOneTheContestKnows) {
    // What a Done that changes nothing writes, in the state and out of it.
    QByteArray inState, outOfState;
    for (const bool out : {false, true}) {
        test::TestApp t;
        install(t);
        frmStationID& w = openSetup(t);
        if (out) clickOption(w.Option2);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(t.beeper().count(), 0);
        (out ? outOfState : inState) = t.readFile(QStringLiteral("QSOpref.txt"));
    }
    // The in-state baseline holds STL on a line of its own, the county every refused case must
    // keep.
    ASSERT_TRUE(inState.contains("\"STL\"\r\n"));
    const QByteArray stored = test::fixture(QStringLiteral("setup-QSOpref.txt"));
    // Three ways to reach Done: Enter in the county box, Tab out of it and then a click, or a
    // direct click. The county check must apply the same on each.
    const std::pair<const char*, std::function<void(frmStationID&)>> ways[] = {
        {"Enter in the box", [](frmStationID&) { press(Qt::Key_Return); }},
        {"Tab, then a click on Done",
         [](frmStationID& w) {
             press(Qt::Key_Tab);
             QCoreApplication::processEvents();
             QTest::mouseClick(w.Command1, Qt::LeftButton);
         }},
        {"a click on Done", [](frmStationID& w) { QTest::mouseClick(w.Command1, Qt::LeftButton); }},
    };
    const struct {
        const char* what;
        bool outOfState;
        const char* typed;
        bool refused;
        QByteArray written;  // when stored
    } cases[] = {
        {"in the state, unknown", false, "wrx", true, {}},
        {"in the state, known", false, "ano", false, withLine(inState, 7, "\"ANO\"")},
        {"out of the state, any text", true, "wrx", false, withLine(outOfState, 7, "\"WRX\"")},
    };
    // 3 cases by 3 ways give 9 runs, each on a fresh window.
    for (const auto& c : cases) {
        for (const auto& [way, done] : ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + way);
            test::TestApp t;
            install(t);
            frmStationID& w = openSetup(t);
            if (c.outOfState) clickOption(w.Option2);
            w.Text8->setText(QString());
            typeInto(w.Text8, QString::fromLatin1(c.typed));
            done(w);
            // Lets any leaving handler or deferred focus change run before the results are read.
            QCoreApplication::processEvents();
            if (!c.refused) {
                EXPECT_EQ(t.beeper().count(), 0);
                EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")), c.written);
                EXPECT_FALSE(setupOpen(t));
                // A stored in-state county loads only the in-state window, and a stored
                // out-of-state one only the out-of-state window.
                EXPECT_TRUE(t.app().forms().infrmSlot().isLoaded() != c.outOfState);
                EXPECT_TRUE(t.app().forms().outfrmSlot().isLoaded() == c.outOfState);
                continue;
            }
            EXPECT_EQ(t.beeper().count(), 1);
            EXPECT_TRUE(w.lblCountyInvalid->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), w.Text8);
            EXPECT_TRUE(setupOpen(t));
            EXPECT_FALSE(t.app().forms().infrmSlot().isLoaded());
            EXPECT_FALSE(t.app().forms().outfrmSlot().isLoaded());
            EXPECT_EQ(t.app().station().OwnCounty, QStringLiteral("STL"));
            EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")), stored);
            // Put right, it goes on.
            w.Text8->setText(QString());
            typeInto(w.Text8, QStringLiteral("ano"));
            press(Qt::Key_Return);
            EXPECT_FALSE(w.lblCountyInvalid->isVisible());
            EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")), withLine(inState, 7, "\"ANO\""));
            EXPECT_TRUE(t.app().forms().infrmSlot().isLoaded());
        }
    }
}

TEST_F(StationSetupTest, AnUnwritableSharedFileIsReportedAndTheLogStillOpens) {
    install(t);
    // Every file operation on a path ending in prefs.xml throws a permission error, so only the
    // shared file fails.
    t.files().setFault([](Files::Op, const QString& path) {
        if (path.endsWith(QLatin1String("prefs.xml"))) {
            throw Error(err::kPermissionDenied, QStringLiteral("Permission denied"));
        }
    });
    frmStationID& w = openSetup(t);
    // The answer is set before the click so the message shown during Done is answered OK.
    t.dialogs().answerMessage(Answer::OK);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_GE(t.dialogs().messages().size(), 1u);
    EXPECT_EQ(t.dialogs().messages()[0].text, QStringLiteral("Permission denied"));
    // The settings file is still written: its first nine bytes are the quoted call and CRLF.
    EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")).left(9), QByteArray("\"K0XYZ\"\r\n"));
    EXPECT_TRUE(t.app().forms().infrmSlot().isLoaded());
    EXPECT_FALSE(setupOpen(t));
}

TEST_F(StationSetupTest, ATinyStoredNumberShowsWithoutAnExponentAndSurvivesDone) {
    install(t);
    const QByteArray prefs = test::fixture(QStringLiteral("setup-QSOpref.txt"));
    t.writeFile(QStringLiteral("QSOpref.txt"), withLine(prefs, 13, "1E-05"));
    frmStationID& w = openSetup(t);
    EXPECT_EQ(w.Text4->Text(), QStringLiteral("0.00001"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(t.app().station().OwnLatitude, 1e-5f);
}

TEST_F(StationSetupTest, AFirstRunReportsEachMissingFileAndDoneStillStartsTheLog) {
    // install is not called, so no settings, tables or keyer files exist.
    frmStationID& w = openSetup(t);  // an empty working folder
    // Each reading step fails on its own and the load goes on: the settings, the states and
    // the voice keyer's file are reported; a missing prefix table is silent.
    const auto msgs = t.dialogs().messages();
    // Every message carries the same text and title, so only their count tells which reads
    // reported.
    ASSERT_EQ(msgs.size(), 3u);
    for (const auto& m : msgs) {
        EXPECT_EQ(m.text, QStringLiteral("Error opening file"));
        EXPECT_EQ(m.title, QStringLiteral("Error opeining file"));
    }
    for (TextBox* box : {w.Text1, w.Text5, w.Text8, w.Text2, w.Text7, w.Text9}) {
        EXPECT_EQ(box->Text(), QString()) << box->Name().toStdString();
    }
    EXPECT_EQ(t.app().tables().prefixes.PrefixCount, 0);
    // No "cw.txt": the CW window is not touched, and loads with its design values later.
    EXPECT_FALSE(t.app().forms().cwFrmSlot().isLoaded());
    EXPECT_EQ(t.app().forms().CWFrm().Text11->Text(), QStringLiteral("13"));

    // Only the call is typed. Done with No writes a new settings file, which ReadQSOPref parses
    // back with the call upper-cased, the out-of-state flag 1 and contest state MN, though no
    // settings file existed before.
    typeInto(w.Text1, QStringLiteral("n0new"));
    clickOption(w.Option2);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(t.app().forms().outfrmSlot().isLoaded());
    StationSettings saved;
    ReadQSOPref(saved, t.files());
    EXPECT_EQ(saved.OwnCall, QStringLiteral("N0NEW"));
    EXPECT_EQ(saved.OutOfStateFlag, 1);
    EXPECT_EQ(saved.ContestState, QStringLiteral("MN"));
}

TEST_F(StationSetupTest, AFirstRunStillLoadsTheTables) {
    // Only the settings file is missing. The prefix and state tables must still load, with entry 1
    // of the state table holding a two-letter code.
    install(t);
    t.files().remove(QStringLiteral("QSOpref.txt"));
    frmStationID& w = openSetup(t);
    EXPECT_GT(t.app().tables().prefixes.PrefixCount, 0);
    EXPECT_EQ(t.app().tables().StateLocations[1].LocationCode.size(), 2);
    EXPECT_EQ(w.Text1->Text(), QString());
}

TEST_F(StationSetupTest, AFailedReadingStepIsReportedAndTheStationStillShows) {
    // Each case spoils one file of an installed folder. It expects exactly one message, later
    // reads still done, and the station shown as read, so Done keeps the name, category, city and
    // rover flag.
    const QByteArray states = test::shippedData(QStringLiteral("states.txt"));
    const QByteArray wave = test::shippedData(QStringLiteral("wave2.txt"));
    QByteArray bigPrefixes;
    // i runs from 0 to 10000 inclusive, giving 10001 identical rows for the case of that name.
    for (int i = 0; i <= 10000; ++i) bigPrefixes += "\"K\",\"USA\",\"NA\",90,40,5,8,291\r\n";
    const struct {
        const char* what;
        std::function<void(test::TestApp&)> spoil;
        bool voiceRead;
    } cases[] = {
        {"no states.txt", [](test::TestApp& a) { a.files().remove(QStringLiteral("states.txt")); },
         false},
        {"49 states",
         [&](test::TestApp& a) {
             // Cutting at the last double quote drops the end of the final record, the case named
             // 49 states.
             a.writeFile(QStringLiteral("states.txt"), states.left(states.lastIndexOf("\"")));
         },
         false},
        {"10001 prefixes",
         [&](test::TestApp& a) { a.writeFile(QStringLiteral("arrlpre2.txt"), bigPrefixes); },
         false},
        {"no wave2.txt", [](test::TestApp& a) { a.files().remove(QStringLiteral("wave2.txt")); },
         false},
        {"12 voice values",
         [&](test::TestApp& a) {
             // Cutting just before the port address leaves twelve voice values, so the thirteenth
             // is missing.
             a.writeFile(QStringLiteral("wave2.txt"), wave.left(wave.lastIndexOf("\"&H378\"")));
         },
         false},
        {"voice repeat not a number",
         [&](test::TestApp& a) {
             a.writeFile(QStringLiteral("wave2.txt"), withLine(wave, 12, "\"x\""));
         },
         true},
        {"voice repeat too long",
         [&](test::TestApp& a) {
             a.writeFile(QStringLiteral("wave2.txt"), withLine(wave, 12, "\"66\""));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestApp app;
        install(app);
        c.spoil(app);
        frmStationID& w = openSetup(app);
        ASSERT_EQ(app.dialogs().messages().size(), 1u);
        EXPECT_EQ(app.dialogs().messages()[0].title, QStringLiteral("Error opeining file"));
        // The reading goes on with its next step: the CW keyer's file is still read.
        EXPECT_EQ(app.app().forms().CWFrm().Text11->Text(), QStringLiteral("22"));
        // The loop box still showing "0" means the voice reading did not get that far. Only the
        // two repeat-value cases get past it.
        EXPECT_EQ(app.app().forms().PhoneFrm().txtPHLoop->Text() != QStringLiteral("0"),
                  c.voiceRead);
        // What was read still shows, so Done keeps the station as it was.
        EXPECT_EQ(w.Text1->Text(), QStringLiteral("K0XYZ"));
        EXPECT_TRUE(w.Option1->Value());
        EXPECT_TRUE(w.Option4->Value());
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        StationSettings saved;
        ReadQSOPref(saved, app.files());
        EXPECT_EQ(saved.OwnName, QStringLiteral("ANN"));
        EXPECT_EQ(saved.OwnCategory, QStringLiteral("SO"));
        EXPECT_EQ(saved.OwnCity, QStringLiteral("Duluth"));
        EXPECT_EQ(saved.RoverFlag, 1);
    }
}

// A missing cw.txt gives no dialog at all. The CW window keeps its design value 13, and the rest
// of the load still runs, as the name box shows.
TEST_F(StationSetupTest, ACWFileThatCannotBeReadIsPassedOverQuietly) {
    install(t);
    t.files().remove(QStringLiteral("cw.txt"));
    frmStationID& w = openSetup(t);
    EXPECT_TRUE(t.dialogs().shown().empty());
    EXPECT_EQ(t.app().forms().CWFrm().Text11->Text(), QStringLiteral("13"));
    EXPECT_EQ(w.Text9->Text(), QStringLiteral("ANN"));
}

TEST_F(StationSetupTest, SettingsCutShortKeepTheHiddenValuesTheyHeld) {
    install(t);
    const QByteArray prefs = test::fixture(QStringLiteral("setup-QSOpref.txt"));
    // The settings are cut at the first "CW" field, so nothing from there on is read and the load
    // reports once.
    t.writeFile(QStringLiteral("QSOpref.txt"), prefs.left(prefs.indexOf("\"CW\"")));
    frmStationID& w = openSetup(t);
    EXPECT_EQ(t.dialogs().messages().size(), 1u);
    EXPECT_EQ(w.Text1->Text(), QStringLiteral("K0XYZ"));  // what was read still shows
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    StationSettings saved;
    ReadQSOPref(saved, t.files());
    // Category and city must still be saved as SO and Duluth, though the file was cut short.
    EXPECT_EQ(saved.OwnCategory, QStringLiteral("SO"));
    EXPECT_EQ(saved.OwnCity, QStringLiteral("Duluth"));
}

TEST_F(StationSetupTest, ADamagedValueIsNamedAndTheFileCopiedBeforeAnythingRewritesIt) {
    install(t);
    t.clock().set(QDateTime(QDate(2026, 6, 13), QTime(12, 0, 0)), 5 * 3600);
    const QByteArray damaged =
        withLine(test::fixture(QStringLiteral("setup-QSOpref.txt")), 11, "abc");
    t.writeFile(QStringLiteral("QSOpref.txt"), damaged);
    QDir().mkpath(t.root() + QStringLiteral("/data"));  // as the start sequence leaves it
    frmStationID& w = openSetup(t);
    // The backup's name is the file's base name plus the local time as year, month, day, hour,
    // minute and second.
    const QString copy = t.root() + QStringLiteral("/data/BACKUP/QSOpref-20260613120000.txt");
    ASSERT_EQ(t.dialogs().messages().size(), 1u);
    EXPECT_EQ(t.dialogs().messages()[0].title, QStringLiteral("Error opeining file"));
    EXPECT_EQ(t.dialogs().messages()[0].text,
              QStringLiteral("Error opening file\r\n\r\nQSOpref.txt: line 11 holds abc, which "
                             "does not read as a number.\r\n\r\nEvery other value was read. "
                             "The file as it was is saved as:\r\n") +
                  copy);
    // The copy must hold the damaged bytes as they were, and still hold them after Done rewrites
    // the settings.
    EXPECT_EQ(t.readFile(copy), damaged);
    // The values after the damaged one were read and show; Done saves them, not defaults.
    EXPECT_EQ(w.Text9->Text(), QStringLiteral("ANN"));
    EXPECT_EQ(w.Text3->Text(), QStringLiteral("92.1"));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    StationSettings saved;
    ReadQSOPref(saved, t.files());
    // Latitude, worked colour and rover flag must come back as they were read, not as defaults.
    EXPECT_EQ(saved.OwnLatitude, 46.78f);
    EXPECT_EQ(saved.WorkedColor, 32768);
    EXPECT_EQ(saved.RoverFlag, 1);
    EXPECT_EQ(t.readFile(copy), damaged);
}

// A FIFO at the settings path must be named in the message and never opened, since opening a FIFO
// for reading can block until a writer appears. After Done the path must still be a FIFO, so the
// settings were not written over it.
TEST_F(StationSetupTest, AFifoNamedQSOprefIsNamedAndNeverWaitedOnOrReplaced) {
    install(t);
    const QByteArray name = QFile::encodeName(t.path(QStringLiteral("QSOpref.txt")));
    QFile::remove(t.path(QStringLiteral("QSOpref.txt")));
    // mkfifo returns 0 on success. The test stops if the platform refuses to make the pipe.
    ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
    frmStationID& w = openSetup(t);
    ASSERT_FALSE(t.dialogs().messages().empty());
    EXPECT_EQ(t.dialogs().messages()[0].text,
              QStringLiteral("Error opening file\r\n\r\nQSOpref.txt is a named pipe (FIFO), not a "
                             "regular file, so it was not opened."));
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    struct stat st {};
    // lstat describes the entry itself rather than anything it links to, so S_ISFIFO checks what
    // sits at the path.
    ASSERT_EQ(::lstat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    QFile::remove(t.path(QStringLiteral("QSOpref.txt")));
}

TEST_F(StationSetupTest, TheWindowFrameCannotCloseIt) {
    install(t);
    frmStationID& w = openSetup(t);
    // A close request through the window frame is refused: the form stays loaded and visible.
    w.close();
    EXPECT_TRUE(setupOpen(t));
    EXPECT_TRUE(w.isVisible());
}

// ---- the keyer settings files

QByteArray voiceFile(const QByteArray& line11, const QByteArray& repeat) {
    QByteArray f;
    for (int i = 1; i <= 9; ++i) f += "\"F" + QByteArray::number(i) + ".wav\"\r\n";
    return f + "\"2\"\r\n" + line11 + "\r\n" + repeat + "\r\n\"&H3BC\"\r\n";
}

TEST(KeyerSettingsFiles, VoiceValuesGoToTheirControlsUntilOneIsRefused) {
    const struct {
        const char* line11;
        const char* repeat;
        int option;  // starting from Option2
        int interval;
        bool fails;
    } cases[] = {
        {"", "\"0\"", 1, 0, false},  // nothing chosen: RTS
        {"0", "\"1.5\"", 1, 1500, false},
        {"1", "\"65.535\"", 2, 65535, false},
        {"2", "\"0\"", 3, 0, false},
        {"7", "\"0\"", 2, 0, false},      // unknown line: the window keeps its choice
        {"0", "\"65.536\"", 1, 0, true},  // beyond a timer's interval
        {"0", "\"-1\"", 1, 0, true},
        {"0", "\"soon\"", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line11) + " " + c.repeat);
        test::TestApp t;
        PhoneFrm& v = t.app().forms().PhoneFrm();
        v.Option2->setValue(true);
        const QByteArray file = voiceFile(c.line11, c.repeat);
        if (c.fails) {
            EXPECT_THROW(v.LoadVoiceSettings(file), Error);
            EXPECT_EQ(v.Text11->Text(), QStringLiteral("&H378"));  // not reached
        } else {
            v.LoadVoiceSettings(file);
            EXPECT_EQ(v.tmrRepeat->Interval(), c.interval);
            EXPECT_EQ(v.Text11->Text(), QStringLiteral("&H3BC"));
        }
        const OptionButton* options[] = {v.Option1, v.Option2, v.Option3};
        EXPECT_TRUE(options[c.option - 1]->Value());
        EXPECT_EQ(v.Text9->Text(), QStringLiteral("F9.wav"));
        EXPECT_EQ(v.Text10->Text(), QStringLiteral("2"));
    }
}

// ---- the UTC-offset check

class UTCOffsetCheckTest : public ::testing::Test {
  protected:
    test::TestApp t;
    // One settings object serves every case of a test, so each case sets the stored offset it
    // needs.
    StationSettings s;
};

// The clock reads local 12:00 plus the given seconds, with UTC that many seconds ahead. A question
// comes only when the measured offset differs from the stored one, and the proposal carries up to
// two decimals. The offset is measured in whole minutes: 12:00:59 against 17:01:00 is 301 minutes,
// 5.0167 hours, shown as 5.02.
TEST_F(UTCOffsetCheckTest, AsksOnlyWhenTheClockDisagrees) {
    const struct {
        int localSecond;
        qint64 utcAhead;
        float stored;
        const char* proposed;  // nullptr: no question
    } cases[] = {
        {0, 6 * 3600, 6, nullptr},      {0, 0, 0, nullptr},      {0, 5 * 3600, 6, "5"},
        {0, 5 * 3600 + 1800, 5, "5.5"}, {0, -3 * 3600, 0, "-3"}, {0, 20 * 60, 0, "0.33"},
        {59, 5 * 3600 + 1, 5, "5.02"},  // minute boundaries crossed: 12:00 to 17:01
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utcAhead);
        t.dialogs().clearShown();
        t.clock().set(QDateTime(QDate(2026, 6, 13), QTime(12, 0, c.localSecond), Qt::UTC),
                      c.utcAhead);
        s.UTCOffsetHours = c.stored;
        // Cancel is set only for cases that must ask, so an unexpected question would show in the
        // dialog list.
        if (c.proposed) t.dialogs().answerInputCancel();
        CheckUTCOffset(s, t.app().platform());
        if (!c.proposed) {
            EXPECT_TRUE(t.dialogs().shown().empty());
            continue;
        }
        ASSERT_EQ(t.dialogs().shown().size(), 1u);
        EXPECT_EQ(t.dialogs().shown()[0].defaultText, QLatin1String(c.proposed));
        EXPECT_EQ(s.UTCOffsetHours, c.stored);  // Cancel keeps it
    }
    // Neither a matching clock nor a cancelled question may write the settings file.
    EXPECT_FALSE(t.files().fileExists(QStringLiteral("QSOpref.txt")));
}

TEST_F(UTCOffsetCheckTest, ThePromptTellsBothTimesAndBothOffsets) {
    // The TestApp's default clock, UTC five hours ahead, disagrees with a stored 6, so the prompt
    // offers 5.
    s.UTCOffsetHours = 6;
    t.dialogs().answerInputCancel();
    CheckUTCOffset(s, t.app().platform());
    ASSERT_EQ(t.dialogs().shown().size(), 1u);
    EXPECT_EQ(t.dialogs().shown()[0].title, QStringLiteral("Update the Local Time / UTC Offset?"));
    EXPECT_EQ(t.dialogs().shown()[0].text,
              QStringLiteral("Would you like to adjust the UTC offset in this program for your "
                             "local time setting?\r\n\r\nCurrent System Time: 17:00\r\n\r\n"
                             "Current Local Time: 12:00\r\n\r\nRecommended Offset Setting: 5\r\n"
                             "\r\nCurrent Offset Setting: 6\r\n\r\nPlease click OK to accept the "
                             "recommended change or Cancel to keep the current setting."));
}

// Only an answer that reads as a number in range replaces the offset and saves the settings. Every
// refused answer keeps 6, so stored != 6 marks exactly the cases that must write the file.
TEST_F(UTCOffsetCheckTest, ANumericAnswerIsStoredAndSaved) {
    const struct {
        const char* answer;
        float stored;
    } cases[] = {
        {"4.5", 4.5f},
        {"abc", 6},
        {"-", 6},
        {"1e3", 6},
        {"100000000000000000000000000000000000000000", 6},  // too large: the old value stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The file is removed first, so its presence afterwards shows whether this case saved.
        t.files().remove(QStringLiteral("QSOpref.txt"));
        s.UTCOffsetHours = 6;
        t.dialogs().answerInput(QString::fromLatin1(c.answer));
        CheckUTCOffset(s, t.app().platform());
        EXPECT_EQ(s.UTCOffsetHours, c.stored);
        const bool saved = t.files().fileExists(QStringLiteral("QSOpref.txt"));
        EXPECT_EQ(saved, c.stored != 6);
        if (saved) {
            // What is saved must equal encodeQSOPref of the updated settings, byte for byte.
            EXPECT_EQ(t.readFile(QStringLiteral("QSOpref.txt")), encodeQSOPref(s));
        }
    }
}

// With no county table to judge by (the file missing, or holding no county of the contest), the
// own county is refused by nothing: the operator still gets past the setup window, and the
// log's load then reports the table.
TEST(StationSetupDoneTest, NoCountyTableRefusesNoCounty) {
    // The table is either missing or holds a single "XX" row. In both cases "wrx" must pass Done
    // with no beep and no mark, close setup, and be stored.
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "county2.txt missing" : "county2.txt without counties");
        test::TestApp t;
        install(t);
        if (missing) {
            QFile::remove(t.path(QStringLiteral("county2.txt")));
        } else {
            t.writeFile(QStringLiteral("county2.txt"), QByteArray("\"XX\",\"Nowhere\"\r\n"));
        }
        // The OK answer is set in advance for any message shown on the way, such as the log's
        // report of its table.
        t.dialogs().answerMessage(Answer::OK);
        frmStationID& w = openSetup(t);
        w.Text8->setText(QString());
        typeInto(w.Text8, QStringLiteral("wrx"));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(t.beeper().count(), 0);
        EXPECT_FALSE(w.lblCountyInvalid->isVisible());
        EXPECT_FALSE(setupOpen(t));
        EXPECT_TRUE(t.readFile(QStringLiteral("QSOpref.txt")).contains("\"WRX\"\r\n"));
    }
}

}  // namespace
}  // namespace qf
