// The poll loop on a set clock: the out-of-state window open on an empty log, and the fake rig
// on a socat pair whose first end is the program's serial port 2.
#pragma once

#include "logging/LoggingFixture.h"
#include "rig/RigControlfrm.h"
#include "support/FakeRig.h"
#include "support/PtyPair.h"
#include "support/RigStart.h"

#include <memory>

namespace qf::test {

class RigPollFixture : public LoggingFixture {
  protected:
    void SetUp() override {
        if (!PtyPair::socatInstalled()) GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(plugFakeRig(t.serialPorts(), pty, rig));
        writeLog({});
        openOut();
    }

    RigControlfrm& w() { return t.app().forms().RigControlfrm(); }
    StationSettings& station() { return t.app().station(); }
    const QString& toLog() { return t.app().run().FrequencyToLog; }

    // A model chosen in the list, as a click does, on port 2.
    void choose(const char* model) {
        chooseRigModel(w(), QLatin1String(model));
        w().optComm[1]->setValue(true);
    }
    // The commands waiting on the rig's line written, on the clock; how long that took.
    qint64 runCommands() { return test::runCommands(t.clock(), w()); }
    // The next tick, one interval on.
    void tick() { t.clock().advance(w().tmrGetData->Interval()); }
    void readAnswer() { test::readAnswer(t.clock(), w()); }
    // Test, then the ticks until its first query went out: a fixed layout is first asked on a
    // quiet line.
    void testUntilAsked() {
        w().Command1_Click();
        for (int i = 0; i < 20 && w().tmrGetData->Enabled() && !w().line().awaiting(); ++i) tick();
    }

    PtyPair pty;
    std::unique_ptr<FakeRig> rig;
};

}  // namespace qf::test
