/*
 * Runs socat to join two ptys whose links are "a" and "b" in a folder. available() becomes true
 * only once both links have appeared. end() stops socat, which removes both ends. bytesWaitingAt
 * counts the unread bytes at an end without taking them.
 */
#include "support/PtyPair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qf::test {

qsizetype PtyPair::bytesWaitingAt(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int n = 0;
    // FIONREAD reports the queued byte count without consuming it.
    if (::ioctl(fd, FIONREAD, &n) != 0) n = -1;
    ::close(fd);
    return n;
}

bool PtyPair::socatInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

PtyPair::PtyPair() : folder_(dir_.path()) {
    // An invalid temporary folder means no start, so available() stays false.
    if (dir_.isValid()) start();
}

PtyPair::PtyPair(const QString& folder) : folder_(folder) {
    // Old links are removed first, so the existence wait sees the new socat's links.
    QFile::remove(first());
    QFile::remove(second());
    start();
}

void PtyPair::start() {
    if (!socatInstalled()) return;
    // Lets socat's error messages reach the test's own stderr.
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + first(),
                                           QStringLiteral("pty,raw,echo=0,link=") + second()});
    if (!socat_.waitForStarted(5000)) return;
    // socat makes both links once its ptys exist; wait for them, at most five seconds.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (QFileInfo::exists(first()) && QFileInfo::exists(second())) {
            ready_ = true;
            return;
        }
        QThread::msleep(10);
    }
}

PtyPair::~PtyPair() {
    end();
}

void PtyPair::end() {
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate();
        // Polite termination first; kill only if socat has not exited within three seconds.
        if (!socat_.waitForFinished(3000)) {
            socat_.kill();
            socat_.waitForFinished(3000);
        }
    }
}

}  // namespace qf::test
