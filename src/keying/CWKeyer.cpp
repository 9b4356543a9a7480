/*
 * Routes the logging windows' keyer requests to the CW window, which holds the settings and runs
 * the send loop, and to the WinKey window for its status. The send state counts the CWSending flag
 * and the send loops of both windows, so a message going out through the WinKey also counts as
 * sending.
 */
#include "keying/CWKeyer.h"

#include "app/App.h"
#include "app/Forms.h"
#include "keying/CWFrm.h"
#include "keying/frmWinKey.h"
#include "platform/WinKey.h"

namespace qf::cw {

void SendFunctionKey(App& app, int keyCode) {
    app.forms().CWFrm().FKeyCW(keyCode);
}

void SendTyped(App& app) {
    // A loop that is already running takes new characters from the shared buffer, so no second,
    // nested loop is started for them.
    if (!Sending(app)) app.forms().CWFrm().LoopThroughCWBuffer();
}

void Stop(App& app) {
    app.run().CWSendBuffer.clear();
}

int SendLoops(App& app) {
    int loops = 0;
    if (CWFrm* w = app.forms().cwFrmSlot().peek()) loops += w->SendLoopsRunning();
    if (frmWinKey* w = app.forms().winKeySlot().peek()) loops += w->SendLoopsRunning();
    return loops;
}

bool Sending(App& app) {
    // The flag covers the window's own loop, and the loop counts cover nested loops and WinKey
    // loops, where the flag is never set.
    return app.run().CWSending != 0 || SendLoops(app) > 0;
}

void StopRepeat(App& app) {
    RunState& run = app.run();
    if (run.WinKeyVersion != 0) app.platform().winKey.wk_clearbuf();
    run.CWSendBuffer.clear();
    run.CWRepeatActive = 0;
    if (CWFrm* w = app.forms().cwFrmSlot().peek()) w->tmrRepeat->setEnabled(false);
}

qint32 ReadWinKeyStatus(App& app, bool* clearedNow) {
    return app.forms().frmWinKey().PollStatus(clearedNow);
}

QString SpeedUp(App& app) {
    CWFrm& w = app.forms().CWFrm();
    w.UpDown1_UpClick();
    return w.Text11->Text();
}

QString SpeedDown(App& app) {
    CWFrm& w = app.forms().CWFrm();
    w.UpDown1_DownClick();
    return w.Text11->Text();
}

void ShowWindow(App& app, bool modal) {
    CWFrm& w = app.forms().CWFrm();
    if (modal) {
        w.ShowModal();
        return;
    }
    w.Show();
    // A minimized window is restored to normal size; the modal setup path does not do this.
    if (w.isMinimized()) w.showNormal();
}

void UnloadWindow(App& app) {
    if (CWFrm* w = app.forms().cwFrmSlot().peek()) w->Unload();
}

}  // namespace qf::cw
