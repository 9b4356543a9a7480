// A click on a spot tunes the polled rig (the fake rig on a socat pair) and takes that spot's
// call, whatever spot arrives before the rig is tuned.
#include "rig/RigPollFixture.h"
#include "support/RigStart.h"
#include "support/StationWindowDoubles.h"

namespace qf::test {
namespace {

class SpotTuningTest : public RigPollFixture {
  protected:
    void SetUp() override {
        RigPollFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RigControlfrm& r = RigPollFixture::w();
        choose("Kenwood");
        r.Command1_Click();
        ASSERT_TRUE(r.tmrGetData->Enabled());
        forgetStart(*rig, QStringLiteral("Kenwood"), r.line().awaiting());
    }
    Outfrm& w() { return *t.app().forms().outfrmSlot().peek(); }
    void spot(const QString& call, QString khz) {
        QString record;
        t.app().forms().Form1().BandMapSpots(call, khz, record);
    }
    // A spot that arrives at the next pass of events.
    void spotNextPass(const QString& call, const QString& khz) {
        QMetaObject::invokeMethod(
            qApp, [this, call, khz] { spot(call, khz); }, Qt::QueuedConnection);
    }
};

// The click takes the spot's call and hands the tune to the rig's line at once: a spot that
// was to arrive at the next pass of events arrives only after the click, and changes neither
// the call taken nor the frequency tuned.
TEST_F(SpotTuningTest, TheClickedSpotsCallAndFrequencyWhateverArrivesAfter) {
    chooseSpotDisplay(t.app(), QStringLiteral("TNC"), false);
    t.app().forms().Form1().PacketResize();
    spot(QStringLiteral("K1ABC"), QStringLiteral("14025"));
    ASSERT_EQ(t.app().spots()[49].SpotCall, QStringLiteral("K1ABC"));

    spotNextPass(QStringLiteral("DL1XX"), QStringLiteral("14200"));
    w().lblDXSpot_MouseDown(49, 2);
    EXPECT_EQ(t.app().spots()[49].SpotCall, QStringLiteral("K1ABC"));  // nothing ran inside
    EXPECT_EQ(w().txtCall->Text(), QStringLiteral("K1ABC"));
    settle();
    EXPECT_EQ(t.app().spots()[49].SpotCall, QStringLiteral("DL1XX"));
    runCommands();
    ASSERT_TRUE(rig->waitForBytes(14));
    EXPECT_EQ(rig->received(), QByteArray("FA00014025000;"));
    EXPECT_EQ(w().txtCall->Text(), QStringLiteral("K1ABC"));
    EXPECT_EQ(t.app().spots()[48].SpotFrequency, 14.025f);

    // The list: a row arriving on top after the click does not change whose call is taken.
    rig->clearReceived();
    chooseSpotDisplay(t.app(), QStringLiteral("TNC"), true);
    t.app().forms().Form1().PacketResize();
    w().txtCall->setText(QString());
    w().txtDX->selectRow(1);  // DL1XX, the newest
    spotNextPass(QStringLiteral("JA1ZZ"), QStringLiteral("7010"));
    w().txtDX_Click();
    EXPECT_EQ(w().txtCall->Text(), QStringLiteral("DL1XX"));
    settle();
    EXPECT_EQ(w().txtDX->text(1, 0), QStringLiteral("JA1ZZ"));
    runCommands();
    ASSERT_TRUE(rig->waitForBytes(14));
    EXPECT_EQ(rig->received(), QByteArray("FA00014200000;"));
}

}  // namespace
}  // namespace qf::test
