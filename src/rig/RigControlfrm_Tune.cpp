// Tuning the rig: the set-frequency and set-mode commands and the band plan they take the mode
// from. Each command is handed to the rig's line, which writes it after its pause once the
// exchange in flight is over; nothing here waits, so a click returns at once.
#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "rig/CatCommands.h"
#include "rig/RigControlfrm.h"

#include <QFile>

#include <numeric>

namespace qf {

void RigControlfrm::LoadBandPlanSegments() {
    Files& files = platform().files;
    RigBandPlan = rig::LoadExtraSegments(files.resolve(QStringLiteral("BandPlan.txt")));
}

void RigControlfrm::WritePegasusFile(float mhz) {
    const QString path = PegasusInFile ? PegasusInFile() : QString();
    if (path.isEmpty()) return;
    // Any file error is passed over without a message: the exchange simply does not happen.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(rig::PegasusCommandFile(mhz, ReportedMode));
}

void RigControlfrm::ChangeFrequency(float& qChangeFreq) {
    const float mhz = qChangeFreq;
    if (!tmrGetData->Enabled()) return;
    const QString model = app_.station().RigModel;
    try {
        const auto command = rig::EncodeSetFrequency(model, mhz, RigFrequencyQuery, ActiveVFO);
        // A frequency the model cannot be sent is refused before anything is queued.
        if (!command) return;
        // The band plan's mode goes first.
        float modeFrequency = mhz;
        QString bandPlanMode;
        ChangeMode(modeFrequency, bandPlanMode);
        using Route = rig::FrequencyCommand::Route;
        if (command->route == Route::Port) {
            const qint64 pause =
                std::accumulate(command->pausesMs.begin(), command->pausesMs.end(), qint64{0});
            line_.command({rig::LineCommand::Kind::Frequency, command->bytes, pause, {}, mhz});
        }
        if (command->route == Route::PegasusFile) WritePegasusFile(mhz);
    } catch (const Error& e) {
        platform().dialogs.ok(e.text(), QStringLiteral("Error Changing Frequency"));
    }
}

void RigControlfrm::ChangeMode(float& qChangeFrequency, QString& ModeToChangeTo) {
    const QString model = app_.station().RigModel;
    if (rig::IsNoRig(model)) return;
    QString mode = ModeToChangeTo;
    if (mode.isEmpty()) mode = rig::SidebandForFrequency(RigBandPlan, qChangeFrequency, mode);
    if (mode.isEmpty()) return;
    try {
        // A model without a command for the mode still takes the pause.
        const QByteArray bytes = rig::EncodeSetMode(model, mode, RigFrequencyQuery, RigModeQuery);
        line_.command({rig::LineCommand::Kind::Mode, bytes, rig::kModePauseMs, mode});
    } catch (const Error& e) {
        platform().dialogs.ok(e.text() + QLatin1Char(' ') + mode,
                              QStringLiteral("Error Changing Mode"));
    }
}

void RigControlfrm::commandFailed(const rig::LineCommand& c, const Error& e, bool deviceGone) {
    if (deviceGone) {
        rigDeviceGone();
        return;
    }
    switch (c.kind) {
        case rig::LineCommand::Kind::Mode:
            platform().dialogs.ok(e.text() + QLatin1Char(' ') + c.mode,
                                  QStringLiteral("Error Changing Mode"));
            break;
        case rig::LineCommand::Kind::Frequency:
            // Polling stays off until Test or Done starts it again.
            tmrGetData->setEnabled(false);
            platform().dialogs.ok(e.text(), QStringLiteral("Error Changing Frequency"));
            break;
        case rig::LineCommand::Kind::Raw:
            // The command test's send fails without a message.
            break;
    }
}

}  // namespace qf
