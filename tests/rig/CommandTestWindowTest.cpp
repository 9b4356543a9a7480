// The rig command test window against the fake rig on a socat pair: what its two Sends put
// on the wire while the rig is polled.
#include "rig/RigFixture.h"
#include "rig/frmFrequencyTest.h"
#include "support/FakeRig.h"
#include "support/PtyPair.h"
#include "support/RigStart.h"

#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace qf::test {
namespace {

// Each test has the fake rig on a socat pty pair, plugged into the serial ports, with the rig
// window shown.
class CommandTestWindowTest : public RigFixture {
  protected:
    void SetUp() override {
        if (!PtyPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(plugFakeRig(t.serialPorts(), pty, rig));
        w().Show();
    }
    // Polling the model on the pair; whatever the start sent is out of the way.
    void poll(const char* model) {
        choose(QLatin1String(model));
        w().optComm[1]->setValue(true);
        w().Command1_Click();
        ASSERT_TRUE(polling());
        (void)rig->receivedUntilQuiet();
        // Draining until the line is quiet and then clearing keeps the bytes sent at the start out
        // of every later send's result.
        rig->clearReceived();
    }
    frmFrequencyTest& test() { return t.app().forms().frmFrequencyTest(); }
    // The first Send with this text; what the rig got.
    QByteArray send(const QString& text, bool hex) {
        test().Text1->setText(text);
        test().Check1->setValue(hex ? 1 : 0);
        rig->clearReceived();
        // Press only queues the text as a command on the rig's line; runCommands advances the
        // clock until it is written.
        test().Command1->Press();
        runCommands();
        QByteArray got = rig->receivedUntilQuiet();
        // Polling goes on while the send runs, so every "FA;" and "MD;" query is cut out of what
        // the rig got.
        return got.replace("FA;", "").replace("MD;", "");
    }
    PtyPair pty;
    std::unique_ptr<FakeRig> rig;
};

// Pressed while not polling, the button only shows the message and leaves the test window
// unloaded.
TEST_F(CommandTestWindowTest, ChangeFrequencyOpensTheTestOnlyWhilePolling) {
    w().Command3->Press();
    ASSERT_EQ(t.dialogs().messages().size(), 1u);
    EXPECT_EQ(t.dialogs().messages()[0].title,
              QStringLiteral("You must be polling your rig to test this function."));
    EXPECT_FALSE(t.app().forms().frequencyTestSlot().isLoaded());

    poll("Kenwood");
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        // A zero-delay timer fires once the event loop runs, which is inside the modal window that
        // Press opens. The lambda therefore sees the open window and closes it, and Press returns
        // only after. The second round expects the defaults again despite the edits made in the
        // first, so each opening starts afresh.
        QTimer::singleShot(0, [&] {
            frmFrequencyTest* f = t.app().forms().frequencyTestSlot().peek();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->isModal());
            EXPECT_EQ(f->Caption(), QStringLiteral("Test Change Frequency Function"));
            // "FA" and 11 digits of Hz, 28,475,000, matching the 28.475 MHz in Text2.
            EXPECT_EQ(f->Text1->Text(), QStringLiteral("FA00028475000;"));
            EXPECT_EQ(f->Text2->Text(), QStringLiteral("28.475"));
            EXPECT_EQ(f->Check1->Value(), 0);
            f->Text1->setText(QStringLiteral("FA;"));
            f->Check1->setValue(1);
            f->close();
            ran = true;
        });
        w().Command3->Press();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(t.app().forms().frequencyTestSlot().isLoaded());
    }
    EXPECT_EQ(t.dialogs().messages().size(), 1u);
    EXPECT_TRUE(polling());
}

TEST_F(CommandTestWindowTest, TheFirstSendWritesTheTrimmedTextAsItStands) {
    poll("Kenwood");
    struct Case {
        const char* text;
        QByteArray sent;
    };
    // Leading and trailing spaces go, inner ones stay, and a blank text sends nothing.
    const Case cases[] = {{"FA00028475000;", "FA00028475000;"},
                          {"  FA00014025000;   ", "FA00014025000;"},
                          {" MD 2; ", "MD 2;"},
                          {"", ""},
                          {"    ", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(QLatin1String(c.text), false), c.sent) << c.text;
    }
    EXPECT_TRUE(polling());
    EXPECT_TRUE(t.dialogs().messages().empty());
}

TEST_F(CommandTestWindowTest, NothingGoesOutWhereThereIsNoPort) {
    // This model opens no serial port, so any Send has nowhere to go and must stay silent without
    // a message.
    poll("Ten Tec Pegasus");
    EXPECT_FALSE(w().comComm1->PortOpen());
    EXPECT_EQ(send(QStringLiteral("FA00028475000;"), false), QByteArray());
    EXPECT_TRUE(t.dialogs().messages().empty());
}

TEST_F(CommandTestWindowTest, TheSecondSendIgnoresATextThatIsNoNumber) {
    poll("Kenwood");
    for (const char* text : {"", "abc", "28.475.1", "1/"}) {
        test().Text2->setText(QLatin1String(text));
        rig->clearReceived();
        test().Command2->Press();
        runCommands();
        EXPECT_EQ(rig->receivedUntilQuiet().replace("FA;", "").replace("MD;", ""), QByteArray())
            << text;
        EXPECT_TRUE(polling());
    }
    EXPECT_TRUE(t.dialogs().messages().empty());
}

TEST_F(CommandTestWindowTest, HexPairsGoOutAsBytesOrNotAtAll) {
    poll("Kenwood");
    struct Case {
        const char* text;
        QByteArray sent;
    };
    // Padded, lower-case or dash-separated pairs go out as bytes. A text with any non-hex pair
    // sends nothing at all, not even the pairs before it.
    const Case cases[] = {{"FE FE 70 E0", QByteArray::fromHex("FEFE70E0")},
                          {"FE-FE-70-E0", QByteArray::fromHex("FEFE70E0")},
                          {" fe fe 70 e0 ", QByteArray::fromHex("FEFE70E0")},
                          {"00", QByteArray(1, '\0')},
                          {"FE FE 7G E0", {}},
                          {"FA00028475000;", {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(QLatin1String(c.text), true), c.sent) << c.text;
    }
    EXPECT_TRUE(polling());
    EXPECT_TRUE(t.dialogs().messages().empty());
}

TEST_F(CommandTestWindowTest, TheSecondSendTunesThroughChangeFrequency) {
    poll("Kenwood");
    rig->clearReceived();
    test().Command2->Press();
    runCommands();
    QByteArray got = rig->receivedUntilQuiet();
    got.replace("FA;", "").replace("MD;", "");
    // The optional MD digit allows a mode command to go out ahead of the frequency.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(MD[0-9];)?FA00028475000;$"))
                    .match(QString::fromLatin1(got))
                    .hasMatch())
        << got.constData();
    EXPECT_TRUE(polling());
    EXPECT_EQ(test().Text2->Text(), QStringLiteral("28.475"));
}

}  // namespace
}  // namespace qf::test
