/*
 * Emulates the keyer on the far end of the socat pair: the constructor opens that end and starts a
 * thread whose run() loop reads bytes and feeds each to take(), a small parser that builds the
 * answers. The same loop also sends bytes queued by setStatus() in pendingOut_ and delayed status
 * answers in later_ once they are due, in one write. Every setter and query locks the same mutex
 * as the thread, so a test can change the keyer's behaviour while it runs.
 */
#include "support/WinKeyEmulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qf::test {

namespace {

// Steady clock, so log times and answer delays do not jump when the wall clock is set.
qint64 realMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Parameters of each host command 0x01 to 0x1F, so a parameter byte is never taken for a
// command (a speed of 21 is the byte of the status request).
constexpr int kParams[32] = {0, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                             1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

}  // namespace

WinKeyEmulator::WinKeyEmulator() {
    // Set before any early return, so log times count from construction even when no thread
    // starts.
    startMs_ = realMs();
    if (!pty_.available()) return;
    fd_ = ::open(pty_.second().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    thread_ = std::thread([this] { run(); });
}

// The poll timeout in run() bounds how long the join waits for stop_ to be seen; the descriptor is
// closed only after the thread can no longer write to it.
WinKeyEmulator::~WinKeyEmulator() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

void WinKeyEmulator::run() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        QByteArray out;
        // The 5 ms timeout lets queued and delayed answers go out and stop_ be seen even when
        // nothing arrives.
        if (::poll(&p, 1, 5) > 0) {
            char buf[256];
            // Ready without POLLIN, such as a hang-up, counts as a failed read.
            const ssize_t n = (p.revents & POLLIN) ? ::read(fd_, buf, sizeof buf) : -1;
            if (n <= 0) {
                // Unplugged: nothing will come, and poll no longer waits.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // Held for the whole chunk, so a setter cannot change echo or status halfway through
            // it.
            std::lock_guard<std::mutex> lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) take(static_cast<quint8>(buf[i]), out);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            out += pendingOut_;
            pendingOut_.clear();
            const qint64 now = realMs();
            // Answers leave in the order they were queued; one not yet due holds back those behind
            // it.
            while (!later_.empty() && later_.front().dueMs <= now) {
                out.append(later_.front().byte);
                later_.erase(later_.begin());
            }
        }
        // Written outside the lock, so setters and queries are not blocked by the port.
        if (!out.isEmpty()) (void)::write(fd_, out.constData(), static_cast<size_t>(out.size()));
    }
}

void WinKeyEmulator::take(quint8 b, QByteArray& out) {
    // Every byte is logged first, parameters and status requests included.
    log_.push_back({b, realMs() - startMs_});
    auto answer = [&](quint8 v) {
        if (!silent_) out.append(char(v));
    };
    if (paramsLeft_ > 0) {
        --paramsLeft_;
        if (paramsLeft_ == 0) {
            // The echo test answers only on its last parameter: with Echo::Wrong a parameter of
            // 0x55 comes back as 0xAA, and with Echo::None nothing comes back.
            if (admin_ && command_ == 0x04) {
                if (echo_ == Echo::Right) answer(b);
                if (echo_ == Echo::Wrong) answer(static_cast<quint8>(b ^ 0xFF));
            }
            command_ = -1;
            admin_ = false;
        }
        return;
    }
    // The byte after 0x00 is the admin code. Host open (0x02) answers beforeVersion_ and then the
    // version unless answersOpen_ is off, the echo test waits for one parameter, and any other
    // code is dropped without reading parameters.
    if (command_ == 0x00 && admin_) {
        // The admin command's own code.
        command_ = b;
        if (b == 0x02) {
            if (answersOpen_) {
                for (char c : beforeVersion_) answer(static_cast<quint8>(c));
                answer(version_);
            }
            command_ = -1;
            admin_ = false;
        } else if (b == 0x04) {
            paramsLeft_ = 1;
        } else {
            command_ = -1;
            admin_ = false;
        }
        return;
    }
    if (b == 0x00) {
        command_ = 0x00;
        admin_ = true;
        return;
    }
    if (b < 0x20) {
        if (b == 0x15) {
            ++statusRequests_;
            quint8 flags = status_;
            // holdXoff(2) answers 0xC5 twice; the second resets status_, so the third answer is
            // 0xC0.
            if (xoffRequests_ > 0) {
                --xoffRequests_;
                flags = 0x05;
                if (xoffRequests_ == 0) status_ = 0;
            }
            if (statusDelayMs_ > 0) {
                // silent_ is checked when the answer is queued, so falling silent later does not
                // stop it.
                if (!silent_) later_.push_back({realMs() + statusDelayMs_, char(0xC0 | flags)});
            } else {
                answer(static_cast<quint8>(0xC0 | flags));
            }
            return;
        }
        if (b == 0x0A) {
            // A cleared buffer has nothing left to send.
            status_ = 0;
            xoffRequests_ = 0;
        }
        command_ = b;
        // Any other command waits for its count of parameters, so 0x0F takes the next 15 bytes; a
        // command with none ends at once.
        paramsLeft_ = kParams[b];
        if (paramsLeft_ == 0) command_ = -1;
        return;
    }
    // Text to key. A keyer says busy by itself as it starts keying; this one keys at once, so
    // it says idle again straight after. One that is busy already says nothing new.
    if (status_ == 0) {
        // status_ stays 0, so each later text byte answers the same pair again.
        answer(0xC0 | 0x04);
        answer(0xC0);
    }
}

void WinKeyEmulator::setEcho(Echo echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
}

void WinKeyEmulator::setAnswersOpen(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    answersOpen_ = on;
}

void WinKeyEmulator::setVersion(quint8 version) {
    std::lock_guard<std::mutex> lock(mutex_);
    version_ = version;
}

void WinKeyEmulator::setBeforeVersion(const QByteArray& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    beforeVersion_ = bytes;
}

void WinKeyEmulator::setStatus(quint8 flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = flags;
    // run() sends it on its next pass, within about 5 ms.
    if (!silent_) pendingOut_.append(char(0xC0 | flags));
}

void WinKeyEmulator::holdStatus(quint8 flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = flags;
}

void WinKeyEmulator::setStatusAnswerDelayMs(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    statusDelayMs_ = ms;
}

void WinKeyEmulator::holdXoff(int requests) {
    std::lock_guard<std::mutex> lock(mutex_);
    xoffRequests_ = requests;
}

void WinKeyEmulator::fallSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = true;
}

void WinKeyEmulator::answerAgain() {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = false;
}

void WinKeyEmulator::unplug() {
    // After this, reads fail and run() sleeps in 5 ms steps until it is stopped.
    pty_.end();
}

int WinKeyEmulator::statusRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return statusRequests_;
}

int WinKeyEmulator::waitingAtProgram() const {
    return static_cast<int>(PtyPair::bytesWaitingAt(pty_.first()));
}

QByteArray WinKeyEmulator::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    QByteArray bytes;
    for (const Byte& b : log_) bytes.append(char(b.value));
    return bytes;
}

std::vector<WinKeyEmulator::Byte> WinKeyEmulator::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

bool WinKeyEmulator::waitForBytes(int count, int ms) const {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (static_cast<int>(log_.size()) >= count) return true;
        }
        QThread::msleep(2);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked once more after the timeout, so a byte that came during the last sleep still counts.
    return static_cast<int>(log_.size()) >= count;
}

void WinKeyEmulator::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The status request count and the parser state are left as they are, so a command cut by
    // clear() still takes its remaining parameters.
    log_.clear();
}

}  // namespace qf::test
