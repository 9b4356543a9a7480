// The keying handlers that let events run (the CW send loop, the WinKey send, code practice, the
// "Loop" timing option), each with an action that arrives while it runs: a close of the logging
// window, "Send Code Practice", a second Send, a repeat that falls due. Each row says what went
// on the air in order, which windows remain, how often the operator was beeped at, and that the
// logging window then closes as usual; the sanitizers catch a window used after it went.
#include "keying/CWFrm.h"
#include "keying/KeyingFixture.h"
#include "keying/PhoneFrm.h"
#include "keying/frmCodePractice.h"
#include "keying/frmWinKey.h"
#include "logging/LoggingFixture.h"
#include "support/WaveFiles.h"
#include "support/WinKeyEmulator.h"

#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace qf {
namespace {

class KeyingHandlersTest;

struct Row {
    const char* name;
    bool winKey;  // through the WinKey emulator, else the parallel line
    std::function<void(KeyingHandlersTest&)> run;  // starts the handler with its action queued
    const char* keyed;                             // on the air, in order
    int beeps;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

class KeyingHandlersTest : public test::LoggingFixture, public ::testing::WithParamInterface<Row> {
  public:
    using test::LoggingFixture::key;
    using test::LoggingFixture::settle;
    using test::LoggingFixture::t;

    void SetUp() override {
        writeLog({});
        t.app().station().CurrentMode = QStringLiteral("CW");
        w_ = &openOut();
        w_->cmdLogOn->Press();
        settle();
        if (GetParam().winKey) {
            if (!test::PtyPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
            ASSERT_TRUE(emu.available());
            t.serialPorts().setDevicePath(7, emu.programEnd());
            cw().Option5->setValue(true);
            frmWinKey& wk = t.app().forms().frmWinKey();
            wk.txtWKComPort->setText(QStringLiteral("7"));
            wk.txtWKComPort_LostFocus();
            wk.cmdOpenWinkey_Click();
            ASSERT_EQ(t.app().run().WinKeyVersion, 23);
            ASSERT_TRUE(emu.waitForBytes(18));
            emu.clear();
        } else {
            // The parallel line at 20 WPM, timed by sleeping on the set clock.
            cw().Option3->setValue(true);
            cw().OptSleep->setValue(true);
            cw().Text11->setText(QStringLiteral("20"));
        }
    }
    void TearDown() override {
        t.keying().afterSet = {};
        t.winKey().beforeCall = {};
        t.app().platform().winKey.wk_close();
    }

    CWFrm& cw() { return t.app().forms().CWFrm(); }
    Outfrm& w() { return *w_; }
    // Runs `action` at the next pass of the event loop, inside whatever handler lets it run.
    void queue(std::function<void()> action) {
        QMetaObject::invokeMethod(w_, std::move(action), Qt::QueuedConnection);
    }
    // F1 sends "CQ TEST" to the WinKey; as its space goes out the keyer says its buffer is
    // full, and `whileFull` runs in the pass of the send's wait for room.
    void fillKeyerBufferAtTheSpace(std::function<void()> whileFull) {
        cw().Text1->setText(QStringLiteral("CQ TEST"));
        charsToKeyer_ = 0;
        t.winKey().beforeCall = [this, whileFull = std::move(whileFull)](const QString& call) {
            if (!call.startsWith(QLatin1String("wk_char")) || ++charsToKeyer_ != 3) return;
            WinKeyDriver& driver = t.app().platform().winKey;
            emu.setStatus(5);
            EXPECT_TRUE(QTest::qWaitFor([&] { return driver.wk_getstatus() == 5; }, 3000));
            queue(whileFull);
        };
    }
    // Runs `action` once, as the CW line is set for the n-th time (0 = the first).
    void atSetting(size_t n, std::function<void()> action) {
        t.keying().afterSet = [n, action = std::move(action), done = false](size_t i) mutable {
            if (i != n || done) return;
            done = true;
            action();
        };
    }
    QString keyed() {
        return GetParam().winKey ? QString::fromLatin1(emu.textAndCommands())
                                 : test::Keyed(t.keying());
    }
    // The logging window's close, as the operator's click on its close box; true when it went.
    bool closeLoggingWindow() {
        w_->close();
        return w_->unloaded();
    }
    // The practice window opened modally as "Send Code Practice" opens it; `inside` runs once it
    // shows. A window its own close would not let go is put away, so a fault cannot hang the run.
    void whenPracticeShows(std::function<void(frmCodePractice&)> inside) {
        poll_ = std::make_unique<QTimer>();
        QTimer* poll = poll_.get();
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, [this, poll, inside] {
            frmCodePractice* p = t.app().forms().codePracticeSlot().peek();
            if (!p || !p->isVisible()) return;
            poll->stop();
            inside(*p);
            if (!p->unloaded()) {
                ADD_FAILURE() << "the practice window could not be closed";
                p->Hide();
            }
        });
        poll->start();
    }
    // Types into the practice window's "Text to Send", presses Send, then closes it.
    void sendAndClose(frmCodePractice& p, const QString& text) {
        p.Text1->setText(text);
        p.Command3->Press();
        EXPECT_EQ(p.Text2->Text().toStdString(), text.toStdString()) << "Text Sent";
        EXPECT_TRUE(p.Unload(Form::kUnloadFromControlMenu)) << "the close was refused";
    }

    test::WinKeyEmulator emu;  // outlives the program's port
    std::unique_ptr<QTimer> poll_;

  private:
    Outfrm* w_ = nullptr;
    int charsToKeyer_ = 0;
};

TEST_P(KeyingHandlersTest, TheActionWaitsForTheHandlerOrActsOnlyOnWhatIsStillThere) {
    const Row& row = GetParam();
    const int beeps = t.beeper().count();
    row.run(*this);
    EXPECT_EQ(keyed().toStdString(), row.keyed);
    EXPECT_EQ(t.beeper().count() - beeps, row.beeps);
    EXPECT_FALSE(w().unloaded()) << "the logging window went while a handler ran";
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(t.app().forms().cwFrmSlot().isLoaded());
    EXPECT_FALSE(t.app().forms().codePracticeSlot().isLoaded());
    EXPECT_EQ(t.app().run().EventPassHandlers, 0);
    EXPECT_FALSE(t.keying().lineDown());
    // With the handler done, the logging window closes, and the keying windows with it.
    EXPECT_TRUE(closeLoggingWindow());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(t.app().forms().cwFrmSlot().isLoaded());
    EXPECT_FALSE(t.app().forms().winKeySlot().isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const Row kRows[] = {
    {"the logging window closed while the WinKey's buffer is full", true,
     [](KeyingHandlersTest& f) {
         // The close comes while the send waits for room, and then the keyer has room again.
         f.fillKeyerBufferAtTheSpace([&f] {
             EXPECT_GT(f.t.app().platform().winKey.wk_getstatus(), 4);
             EXPECT_FALSE(f.closeLoggingWindow());
             f.emu.setStatus(0);
         });
         f.key(Qt::Key_F1);
         EXPECT_TRUE(f.t.app().run().CWSendBuffer.isEmpty());
     },
     "CQ ", 0},
    {"the WinKey closed while its buffer is full, as the voice keyer's port setup closes it", true,
     [](KeyingHandlersTest& f) {
         f.fillKeyerBufferAtTheSpace([&f] {
             f.t.app().forms().frmWinKey().cmdCloseWinkey_Click();
             f.t.winKey().calls.clear();
         });
         f.key(Qt::Key_F1);
         // The rest of the message had nowhere to go: none of it was handed to a closed keyer.
         EXPECT_TRUE(f.t.winKey().calls.filter(QStringLiteral("wk_char")).isEmpty())
             << f.t.winKey().calls.join(QLatin1Char(' ')).toStdString();
         EXPECT_TRUE(f.t.app().run().CWSendBuffer.isEmpty());
         EXPECT_EQ(f.t.app().run().WinKeyVersion, 0);
         EXPECT_TRUE(f.emu.waitForBytes(5));  // host close after "CQ "
         f.emu.clear();
     },
     "", 0},
    {"the logging window closed during the WinKey's re-ask after a silence", true,
     [](KeyingHandlersTest& f) {
         f.cw().Text1->setText(QStringLiteral("CQ"));
         f.emu.fallSilent();
         const size_t told = f.t.dialogs().messages().size();
         f.key(Qt::Key_F1);
         // Found silent, told to drop what it holds, and the operator told, within seconds.
         for (int i = 0; i < 60 && f.t.dialogs().messages().size() == told; ++i)
             f.t.clock().advance(100);
         ASSERT_EQ(f.t.dialogs().messages().size(), told + 1);
         // The next message asks it again and waits for its word; the close comes meanwhile.
         bool asked = false;
         f.queue([&f, &asked] {
             asked = !f.t.winKey().answering();
             EXPECT_FALSE(f.closeLoggingWindow());
         });
         f.key(Qt::Key_F1);
         EXPECT_TRUE(asked);
         EXPECT_TRUE(f.t.app().run().CWSendBuffer.isEmpty());
     },
     "CQ\n", 1},
    {"the logging window closed in the pass after a message's last character", false,
     [](KeyingHandlersTest& f) {
         f.cw().Text1->setText(QStringLiteral("TE"));
         // Queued from inside the send loop's last pass, it runs at the function key's own pass,
         // with the logging window's key handler still beneath it.
         f.atSetting(6, [&f] {
             f.queue([&f] { f.queue([&f] { EXPECT_FALSE(f.closeLoggingWindow()); }); });
         });
         f.key(Qt::Key_F1);
     },
     "TE", 1},
    {"the logging window closed while the voice keyer takes the keys typed before its PTT", false,
     [](KeyingHandlersTest& f) {
         f.t.app().station().CurrentMode = QStringLiteral("PH");
         PhoneFrm& ph = f.t.app().forms().PhoneFrm();
         test::writeBytes(f.t.path(QStringLiteral("cq.wav")), test::toneWave(500));
         ph.Text1->setText(f.t.path(QStringLiteral("cq.wav")));
         ph.Text10->setText(QStringLiteral("0"));  // no push-to-talk line: the sound alone
         f.key(Qt::Key_F1);
         // Queued behind F1, it comes in the pass that takes the keys before push-to-talk.
         bool came = false;
         f.queue([&f, &came] {
             came = true;
             EXPECT_FALSE(f.closeLoggingWindow());
         });
         f.t.clock().advance(PhoneFrm::kSettleMs);
         EXPECT_TRUE(came);
         f.t.clock().advance(2000);
         f.settle();
         EXPECT_EQ(f.t.sound().sounds().size(), 1u);
     },
     "", 1},
    {"Send Code Practice during an F1 message, then Send and a close", false,
     [](KeyingHandlersTest& f) {
         f.cw().Text1->setText(QStringLiteral("CQ CQ"));
         f.whenPracticeShows([](frmCodePractice& p) {
             ADD_FAILURE() << "the practice window opened inside the message";
             p.Unload(Form::kUnloadFromControlMenu);
         });
         f.atSetting(0, [&f] { f.queue([&f] { f.cw().Command7->Press(); }); });
         f.key(Qt::Key_F1);
         EXPECT_FALSE(f.t.app().forms().codePracticeSlot().isLoaded());
         // Once the message is over it opens, keys what it echoes, and closes.
         f.whenPracticeShows(
             [&f](frmCodePractice& p) { f.sendAndClose(p, QStringLiteral("ABC")); });
         f.cw().Command7->Press();
     },
     "CQ CQABC", 1},
    {"the practice window shown from inside an F1 message by another way", false,
     [](KeyingHandlersTest& f) {
         f.cw().Text1->setText(QStringLiteral("CQ CQ"));
         // Its Send keys what it echoes though the message's loop stands still beneath it, and
         // its close is not held by that loop; the message's rest is given up, as the practice
         // window's close gives the send buffer up.
         f.atSetting(0, [&f] {
             f.queue([&f] {
                 f.whenPracticeShows(
                     [&f](frmCodePractice& p) { f.sendAndClose(p, QStringLiteral("ABC")); });
                 f.t.app().forms().frmCodePractice().ShowModal();
             });
         });
         f.key(Qt::Key_F1);
     },
     "CABC", 0},
    {"practice Send clicked again while its character is keyed", false,
     [](KeyingHandlersTest& f) {
         frmCodePractice& p = f.t.app().forms().frmCodePractice();
         p.Show();
         p.Text1->setText(QStringLiteral("ABCDE"));
         f.atSetting(0, [&f, &p] { f.queue([&p] { p.Command3->Press(); }); });
         p.Command3->Press();
         EXPECT_EQ(p.Text2->Text().toStdString(), "ABCDE");
         EXPECT_TRUE(p.Unload(Form::kUnloadFromControlMenu));
     },
     "ABCDE", 1},
    {"practice Send clicked again between two characters", false,
     [](KeyingHandlersTest& f) {
         frmCodePractice& p = f.t.app().forms().frmCodePractice();
         p.Show();
         p.Text1->setText(QStringLiteral("ABCDE"));
         // Queued from inside the send loop's pass, it runs at Send's own pass after "A".
         f.atSetting(0,
                     [&f, &p] { f.queue([&f, &p] { f.queue([&p] { p.Command3->Press(); }); }); });
         p.Command3->Press();
         EXPECT_EQ(p.Text2->Text().toStdString(), "ABCDE");
         EXPECT_TRUE(p.Unload(Form::kUnloadFromControlMenu));
     },
     "ABCDE", 1},
    {"the Loop option clicked with an F1 repeat due", false,
     [](KeyingHandlersTest& f) {
         f.cw().Text1->setText(QStringLiteral("E"));
         f.cw().txtCWLoop->setText(QStringLiteral("1"));
         f.cw().txtCWLoop_LostFocus();
         f.key(Qt::Key_F1);
         ASSERT_TRUE(f.cw().tmrRepeat->Enabled());
         // The repeat falls due and waits for the next pass; the count takes one step of the
         // clock, so the loop measures 300000 passes per 60 ms.
         f.t.clock().sleepMs(1000);
         f.t.clock().setTickStep(1000);
         std::vector<double> counts;
         f.t.keying().afterSet = [&f, &counts](size_t) { counts.push_back(f.cw().LoopsPer60ms); };
         f.cw().optLoop->setValue(true);
         f.t.keying().afterSet = {};
         ASSERT_FALSE(counts.empty()) << "the repeat did not come";
         for (double c : counts) EXPECT_EQ(c, 300000);
         EXPECT_EQ(f.cw().txtLoop->Text().toStdString(), "300000");
         f.key(Qt::Key_A);  // stops the repeat
     },
     "EE", 0},
    {"F1 with the Loop option and a count of 0 typed", false,
     [](KeyingHandlersTest& f) {
         f.cw().txtLoop->setText(QStringLiteral("5"));
         f.cw().optLoop->setValue(true);
         f.cw().txtLoop->setText(QStringLiteral("0"));
         ASSERT_EQ(f.cw().LoopsPer60ms, 0);
         f.cw().Text1->setText(QStringLiteral("E"));
         f.t.clock().setTickStep(1000);
         std::vector<double> counts;
         f.t.keying().afterSet = [&f, &counts](size_t) { counts.push_back(f.cw().LoopsPer60ms); };
         f.key(Qt::Key_F1);
         f.t.keying().afterSet = {};
         ASSERT_EQ(counts.size(), 4u);
         for (double c : counts) EXPECT_EQ(c, 300000);
     },
     "E", 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, KeyingHandlersTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

}  // namespace
}  // namespace qf
