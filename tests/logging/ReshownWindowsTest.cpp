// The windows that are hidden by their Done button and shown again later, opened from an
// out-of-state logging window as the operator opens them: shown again, each puts the focus where
// its first showing put it, not on the Done button the operator last pressed.
#include "keying/BlindFrm.h"
#include "keying/CWFrm.h"
#include "keying/CWKeyer.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "keying/frmWinKey.h"
#include "logging/LoggingFixture.h"
#include "rig/RigControl.h"
#include "rig/RigControlfrm.h"
#include "spots/PacketSpotfrm.h"
#include "spots/Spotting.h"

#include <QTimer>

#include <functional>
#include <string>

namespace qf {
namespace {

using test::LoggingFixture;

// Fixture over the logging fixture. w() reads the out-of-state logging window from its form slot
// on each call, so every round works on the window as it stands at that moment.
class ReshownWindowsTest : public LoggingFixture {
  protected:
    Outfrm& w() { return *t.app().forms().outfrmSlot().peek(); }
};

TEST_F(ReshownWindowsTest, AWindowClosedWithDoneComesBackWithTheFocusOfItsFirstShowing) {
    writeLog({});
    openOut();
    App& app = t.app();
    // One window under test: how the logging window shows it, how to find the shown form, its Done
    // button, and whether showing it blocks until it closes.
    struct Row {
        const char* name;
        std::function<void()> show;  // as the logging window shows it
        std::function<Form*()> window;
        std::function<CommandButton*()> done;
        bool modal;
    };
    Forms& f = app.forms();
    const Row rows[] = {
        {"CW keyer", [&] { cw::ShowWindow(app, false); }, [&] { return f.cwFrmSlot().peek(); },
         [&] { return f.cwFrmSlot().peek()->Command1; }, false},
        {"voice keyer", [&] { voice::ShowWindow(app, false); },
         [&] { return f.phoneFrmSlot().peek(); }, [&] { return f.phoneFrmSlot().peek()->Command1; },
         false},
        {"voice navigation", [&] { voice::ShowNavigation(app); },
         [&] { return f.blindFrmSlot().peek(); }, [&] { return f.blindFrmSlot().peek()->Command1; },
         false},
        {"rig", [&] { rig::ShowWindow(app); }, [&] { return f.rigFrmSlot().peek(); },
         [&] { return f.rigFrmSlot().peek()->cmdDone; }, false},
        {"spotting", [&] { spots::ShowWindow(app); }, [&] { return f.packetSpotSlot().peek(); },
         [&] { return f.packetSpotSlot().peek()->cmdDone; }, false},
        {"WinKey", [&] { f.frmWinKey().ShowModal(); }, [&] { return f.winKeySlot().peek(); },
         [&] { return f.winKeySlot().peek()->cmdDone; }, true},
    };
    // Each window is shown twice. Round 0 records the widget that takes the focus, and round 1
    // requires that same widget after Done was pressed on the first showing.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* first = nullptr;
        for (int round = 0; round < 2; ++round) {
            // Each round starts from the logging window, active with the focus in the call box. A
            // window that failed to take the focus would leave it here, and the window check below
            // would fail.
            w().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
            w().txtCall->SetFocus();
            settle();
            bool ran = false;
            const auto whileShown = [&] {
                Form* win = r.window();
                ASSERT_NE(win, nullptr);
                EXPECT_TRUE(QTest::qWaitForWindowActive(win));
                settle();
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                EXPECT_EQ(focus->window(), win);
                if (round == 0) {
                    first = focus;
                } else {
                    EXPECT_EQ(focus, first)
                        << "first showing: " << first->objectName().toStdString()
                        << ", again: " << focus->objectName().toStdString();
                }
                // Done must leave the window hidden, so the second round finds it again through
                // the same slot.
                QTest::mouseClick(r.done(), Qt::LeftButton);
                settle();
                EXPECT_FALSE(win->isVisible());
                ran = true;
            };
            // A modal window's show call returns only after the window closes. Its checks are
            // queued on a zero-delay timer so they run inside its event loop. A non-modal show
            // returns at once, and the checks run right after it.
            if (r.modal) {
                QTimer::singleShot(0, whileShown);
                r.show();
            } else {
                r.show();
                whileShown();
            }
            // ran stays false if a modal show returned without running the queued checks, or if an
            // ASSERT left the lambda early.
            EXPECT_TRUE(ran);
        }
    }
    // No key went astray into the logging window, and nothing was logged.
    EXPECT_TRUE(w().txtCall->Text().isEmpty());
    // A count of zero shows that neither the showings nor the Done clicks logged a contact.
    EXPECT_EQ(t.app().log().QSOCount, 0);
}

}  // namespace
}  // namespace qf
