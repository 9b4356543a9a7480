// The real wave player through a real sound server: the tests start their own PulseAudio with a
// null sink in a temporary folder, play tones of known length through Qt Multimedia, and record
// the sink's monitor to see what came out and when. Qt's audio connects to one server for the
// whole process, so the suite shares one server, started before its first test and named before
// Qt's audio first looks for one; this program is its own test entry.
#include "XKeyboard.h"
#include "keying/PhoneFrm.h"
#include "logging/LoggingFixture.h"
#include "logging/Outfrm.h"
#include "platform/Clock.h"
#include "platform/WavePlayer.h"
#include "support/WaveFiles.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

extern char** environ;

namespace qf {
namespace {

class SoundServer {
  public:
    SoundServer() {
        if (!dir_.isValid()) {
            why("no temporary folder");
            return;
        }
        const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (pulse.isEmpty() || pactl.isEmpty()) {
            why("pulseaudio or pactl is not installed");
            return;
        }
        QDir(dir_.path()).mkdir(QStringLiteral("run"));
        QFile::setPermissions(dir_.path() + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path() + QStringLiteral("/run"));
        server_.setProcessEnvironment(env);
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        recorder_.setProcessEnvironment(env);
        server_.setStandardOutputFile(dir_.path() + QStringLiteral("/server.log"));
        server_.setStandardErrorFile(dir_.path() + QStringLiteral("/server.log"));
        server_.start(
            pulse,
            {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket()),
             QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=quillfen rate=8000 channels=1")});
        if (!server_.waitForStarted(5000)) {
            why("the sound server did not start");
            return;
        }
        // Up when it answers, within ten seconds, unless it has ended.
        (void)QTest::qWaitFor(
            [&] {
                QProcess probe;
                probe.start(pactl, {QStringLiteral("-s"), address(), QStringLiteral("info")});
                ready_ = probe.waitForFinished(2000) && probe.exitCode() == 0;
                return ready_ || server_.state() == QProcess::NotRunning;
            },
            10000);
        if (ready_) return;
        QFile log(dir_.path() + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        why("the sound server did not come up: " + QString::fromLocal8Bit(log.readAll()).left(400));
    }
    ~SoundServer() {
        for (QProcess* p : {&recorder_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    bool ready() const { return ready_; }
    // Stops or resumes the server process (SIGSTOP, SIGCONT): a sound server that stalls.
    void signal(int sig) { ::kill(static_cast<pid_t>(server_.processId()), sig); }
    const QString& reason() const { return reason_; }
    QString socket() const { return dir_.path() + QStringLiteral("/native"); }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    // Records the sink's monitor as raw 16-bit mono samples at 8000 Hz.
    bool startRecording() {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty()) return false;
        recorder_.setStandardOutputFile(path(QStringLiteral("monitor.raw")));
        recorder_.setStandardErrorFile(path(QStringLiteral("parec.log")));
        recorder_.start(parec,
                        {QStringLiteral("-s"), address(), QStringLiteral("-d"),
                         QStringLiteral("quillfen.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        return recorder_.waitForStarted(5000);
    }
    qint64 recordedBytes() const { return QFileInfo(path(QStringLiteral("monitor.raw"))).size(); }
    // What the recorder has written so far.
    QByteArray recorded() const {
        QFile f(path(QStringLiteral("monitor.raw")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray stopRecording() {
        recorder_.terminate();
        recorder_.waitForFinished(3000);
        QFile f(path(QStringLiteral("monitor.raw")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

  private:
    void why(const QString& text) { reason_ = text; }
    QTemporaryDir dir_;
    QProcess server_, recorder_;
    bool ready_ = false;
    QString reason_;
};

// Whether each 10 ms step of the recording is clearly above silence.
std::vector<bool> soundingSteps(const QByteArray& raw) {
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype n = raw.size() / 2;
    std::vector<bool> steps;
    for (qsizetype i = 0; i + 80 <= n; i += 80) {
        double sum = 0;
        for (int k = 0; k < 80; ++k) sum += double(s[i + k]) * s[i + k];
        steps.push_back(std::sqrt(sum / 80) > 0.1 * 32767);
    }
    return steps;
}

// Milliseconds of the recording, in 10 ms steps, whose level is clearly above silence.
int soundingMs(const QByteArray& raw) {
    const std::vector<bool> steps = soundingSteps(raw);
    return 10 * static_cast<int>(std::count(steps.begin(), steps.end(), true));
}

// Whether the recording runs on for at least ms past its first sound.
bool recordedPastFirstSound(const QByteArray& raw, int ms) {
    const std::vector<bool> steps = soundingSteps(raw);
    const auto first = std::find(steps.begin(), steps.end(), true);
    return first != steps.end() && 10 * (steps.end() - first) >= ms;
}

// Milliseconds on a monotonic clock shared by the recorder's thread and the test.
double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Records the sink's monitor on its own thread and notes when the first and the last sound
// came out: each sample is stamped with the time its block arrived (a block is a 20 ms fragment
// while sound flows; after a stall the server delivers what it missed in a burst, so the samples
// of a block cannot be dated back from its arrival).
class MonitorWatch {
  public:
    explicit MonitorWatch(const QString& address) {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        int fds[2];
        if (parec.isEmpty() || ::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const QByteArray program = parec.toLocal8Bit(), server = address.toLocal8Bit();
        const char* argv[] = {program.constData(),
                              "-s",
                              server.constData(),
                              "-d",
                              "quillfen.monitor",
                              "--raw",
                              "--format=s16le",
                              "--rate=8000",
                              "--channels=1",
                              "--latency-msec=20",
                              nullptr};
        const int spawned = posix_spawn(&pid_, program.constData(), &actions, nullptr,
                                        const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            pid_ = 0;
            return;
        }
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
    }
    ~MonitorWatch() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    // Whether the recorder delivers, within ten seconds.
    bool delivering() const {
        const double until = nowMs() + 10000;
        while (bytes_ == 0 && pid_ > 0 && nowMs() < until) QTest::qWait(10);
        return bytes_ > 0;
    }
    double firstSoundMs() const { return firstSound_; }  // -1 while none
    double lastSoundMs() const { return lastSound_; }

  private:
    void read() {
        char block[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, block, sizeof block);
            if (n <= 0) return;
            const double arrived = nowMs();
            const auto* samples = reinterpret_cast<const qint16*>(block);
            const qsizetype count = n / 2;  // parec writes whole samples
            for (qsizetype i = 0; i < count; ++i) {
                if (std::abs(samples[i]) < 3000) continue;  // the tones peak at 16384
                if (firstSound_ < 0) firstSound_ = arrived;
                lastSound_ = arrived;
            }
            bytes_ += n;
        }
    }
    pid_t pid_ = 0;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<qint64> bytes_{0};
    std::atomic<double> firstSound_{-1}, lastSound_{-1};
};

// Set in the child process of the killed-server test.
const char* const kChildVariable = "QUILLFEN_SOUND_CHILD";

// One server for the whole program, started before the first test and named before Qt's audio
// first looks for one.
class SoundServerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The child of the killed-server test plays on the server its parent names.
        if (qEnvironmentVariableIsSet(kChildVariable)) return;
        server = std::make_unique<SoundServer>();
        if (server->ready()) qputenv("PULSE_SERVER", server->address().toUtf8());
    }
    void TearDown() override { server.reset(); }
    static inline std::unique_ptr<SoundServer> server;
};
[[maybe_unused]] ::testing::Environment* const kSoundServer =
    ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);

SoundServer& sharedServer() {
    return *SoundServerEnvironment::server;
}

class RealWavePlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sharedServer().ready()) GTEST_SKIP() << sharedServer().reason().toStdString();
    }
    static SoundServer& server() { return sharedServer(); }
};

// How late a reading of the mode may come on a loaded machine: the scheduler can hold the
// program's thread for a few hundred milliseconds. The tight figures are in the printed timings.
constexpr double kLoadedMarginMs = 600;

// One message played through the real player, push-to-talk read from its mode as the voice
// keyer reads it, and the server stalled for a while if asked.
struct Stall {
    qint64 atMs = -1;  // after the start call returned; -1 none
    qint64 forMs = 0;
};
// A 440 Hz tone of lengthMs written at path and opened in a player of the real sound device.
std::unique_ptr<WavePlayer> openTone(QtWavePlayers& players, const QString& path, int lengthMs) {
    test::writeBytes(path, test::toneWave(lengthMs, 440, 8000, 0.5));
    auto player = players.create();
    player->DeviceType = QStringLiteral("WaveAudio");
    player->FileName = path;
    player->setCommand(QStringLiteral("Open"));
    return player;
}

struct Played {
    double returnedMs = 0;  // when the start call returned
    double droppedMs = 0;   // the first reading of the mode that was no longer playing
    double firstSoundMs = -1, lastSoundMs = -1;
};

Played playWatched(SoundServer& server, int lengthMs, Stall stall, int pollMs, bool events) {
    MonitorWatch monitor(server.address());
    EXPECT_TRUE(monitor.delivering());
    SystemClock clock;
    QtWavePlayers players(clock);
    auto player = openTone(players, server.path(QStringLiteral("ptt.wav")), lengthMs);

    Played r;
    player->setCommand(QStringLiteral("play"));
    r.returnedMs = nowMs();
    bool stopped = false, resumed = stall.atMs < 0;
    auto stallStep = [&] {
        const double t = nowMs() - r.returnedMs;
        if (!stopped && !resumed && t >= stall.atMs) {
            server.signal(SIGSTOP);
            stopped = true;
        }
        if (stopped && !resumed && t >= stall.atMs + stall.forMs) {
            server.signal(SIGCONT);
            resumed = true;
        }
    };
    // Polled like the voice keyer's timer (events run between readings) or like a wait on a
    // prompt (none run); a stall begins and ends on time either way.
    for (;;) {
        stallStep();
        if (player->Mode() != mci::kPlaying) break;
        if (events) QCoreApplication::processEvents();
        double nap = pollMs;
        if (!resumed) {
            const double t = nowMs() - r.returnedMs;
            nap = std::clamp(double(stopped ? stall.atMs + stall.forMs : stall.atMs) - t, 1.0, nap);
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(nap));
    }
    r.droppedMs = nowMs();
    // Whatever the server still holds comes out before the recording is read.
    while (!resumed) {
        stallStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QTest::qWait(400);
    player->setCommand(QStringLiteral("Close"));
    r.firstSoundMs = monitor.firstSoundMs();
    r.lastSoundMs = monitor.lastSoundMs();
    return r;
}

// Push-to-talk lasts until the sink has played the message out, and not much longer: on a
// server's first stream, and when the server stands still for a while during the message.
// First in the suite, so its first row is the server's first message.
TEST_F(RealWavePlayer, PushToTalkLastsUntilTheLastSoundHasComeOut) {
    const struct {
        const char* what;
        int lengthMs;
        Stall stall;
        int pollMs;
        bool events;
    } cases[] = {
        {"a fresh server's first message", 3000, {}, 40, true},
        {"server stopped for 0.8 s, 0.3 s into a 3 s message", 3000, {300, 800}, 40, true},
        {"server stopped past the end of the message", 1000, {300, 1500}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played r = playWatched(server(), c.lengthMs, c.stall, c.pollMs, c.events);
        ASSERT_GE(r.lastSoundMs, 0) << "nothing came out";
        const double dropAfterLastSound = r.droppedMs - r.lastSoundMs;
        std::printf(
            "[ timing ] %s: sound %.0f..%.0f ms, push-to-talk dropped at %.0f ms "
            "(%.0f ms after the last sound)\n",
            c.what, r.firstSoundMs - r.returnedMs, r.lastSoundMs - r.returnedMs,
            r.droppedMs - r.returnedMs, dropAfterLastSound);
        EXPECT_GE(dropAfterLastSound, 0);
        EXPECT_LE(dropAfterLastSound, kLoadedMarginMs);
    }
}

// A server that stands still past the bound is a dead device: push-to-talk drops at the
// message's length plus the bound, whatever the device still holds.
TEST_F(RealWavePlayer, ADeadServerHoldsPushToTalkNoLongerThanTheBound) {
    const Played r = playWatched(server(), 1000, {300, 1000 + kLongestOverrunMs + 1000}, 40, true);
    const double held = r.droppedMs - r.returnedMs;
    std::printf("[ timing ] dead server: push-to-talk held %.0f ms\n", held);
    EXPECT_GE(held, 1000 + kLongestOverrunMs - 2);  // the player's clock counts whole ms
    EXPECT_LE(held, 1000 + kLongestOverrunMs + kLoadedMarginMs);
}

TEST_F(RealWavePlayer, ATonePlaysThroughTheSoundServerForItsLength) {
    SoundServer& server = RealWavePlayer::server();
    ASSERT_TRUE(server.startRecording());
    // Played once the recorder delivers, which takes it a moment to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.recordedBytes() > 0; }, 10000));

    SystemClock clock;
    QtWavePlayers players(clock);
    auto player = openTone(players, server.path(QStringLiteral("tone.wav")), 1000);
    EXPECT_EQ(player->Length(), 1000);
    const qint64 start = clock.tickMs();
    player->setCommand(QStringLiteral("play"));
    EXPECT_EQ(player->Mode(), mci::kPlaying);
    // The mode ends once the server has played the tone out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->Mode() != mci::kPlaying; }, 5000));
    const qint64 played = clock.tickMs() - start;
    EXPECT_GE(played, 1000);
    EXPECT_LT(played, 1000 + kLoadedMarginMs);
    // What the server still holds comes out: the recording reaches well past the tone's end.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return recordedPastFirstSound(server.recorded(), 1000 + 300); }, 10000));
    player->setCommand(QStringLiteral("Close"));
    EXPECT_EQ(player->Mode(), mci::kNotOpen);

    const QByteArray recorded = server.stopRecording();
    ASSERT_GT(recorded.size(), 8000);  // at least half a second was recorded
    const int heard = soundingMs(recorded);
    EXPECT_GE(heard, 800) << "recorded " << recorded.size() / 16 << " ms";
    EXPECT_LE(heard, 1200);
}

// The voice keyer on the real server, its push-to-talk (the parallel line, recorded) against
// what comes out of the sink, when the server stands still as F1 is pressed: the window freezes
// in the start of the sound device, but the transmitter is keyed only once the device has
// started, and before the first sound; it drops after the last and is never left keyed.
class RealVoiceKeyer : public test::LoggingFixture {
  protected:
    void SetUp() override {
        if (!sharedServer().ready()) GTEST_SKIP() << sharedServer().reason().toStdString();
        openPhoneWindow();
    }
    void openPhoneWindow() {
        writeLog({});
        window_ = &openOut();  // phone mode
        PhoneFrm& ph = t.app().forms().PhoneFrm();
        ph.MMControl1 = players_.create();
        test::writeBytes(t.path(QStringLiteral("cq.wav")), test::toneWave(1000, 440, 8000, 0.5));
        ph.Text1->setText(t.path(QStringLiteral("cq.wav")));
        ph.Text10->setText(QStringLiteral("0"));
        ph.Option3->setValue(true);
        t.keying().afterSet = [this](size_t i) {
            (t.keying().changes()[i].down() ? keyed_ : dropped_).push_back(nowMs());
        };
    }
    void TearDown() override { t.keying().afterSet = {}; }

    // F1 with the server stopped for stoppedMs; `during` runs in the stop, on another thread.
    // Then the program's clock goes with real time (the freeze not counted, as the window's own
    // timers start after it) until the message is over, and on while the server's tail comes out.
    // With settleFirst the settle before push-to-talk falls due before anything waiting runs,
    // as it does when the window system takes longer than that to hand over what it held.
    void pressF1WhileTheServerStands(double stoppedMs, const std::function<void()>& during = {},
                                     bool settleFirst = false) {
        SoundServer& server = sharedServer();
        server.signal(SIGSTOP);
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(stoppedMs / 2));
            if (during) during();
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(stoppedMs / 2));
            resumed_ = nowMs();
            server.signal(SIGCONT);
        });
        pressed_ = nowMs();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        returned_ = nowMs();
        resume.join();
        PhoneFrm& ph = t.app().forms().PhoneFrm();
        double synced = returned_;
        if (settleFirst) {
            t.clock().advance(PhoneFrm::kSettleMs);
            synced += PhoneFrm::kSettleMs;
        }
        auto run = [&](const std::function<bool()>& until, double boundMs) {
            const double end = nowMs() + boundMs;
            while (!until() && nowMs() < end) {
                QCoreApplication::processEvents();
                const auto step = static_cast<qint64>(nowMs() - synced);
                t.clock().advance(step);
                synced += static_cast<double>(step);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        run([&] { return !ph.PushToTalkUp() && !ph.LeadPending() && !ph.Timer1->Enabled(); },
            10000);
        run([] { return false; }, 400);
    }

    QtWavePlayers players_{t.clock()};
    Outfrm* window_ = nullptr;
    std::vector<double> keyed_, dropped_;
    std::atomic<double> resumed_{0};
    double pressed_ = 0, returned_ = 0;
};

TEST_F(RealVoiceKeyer, AServerStoppedAtF1FreezesTheWindowWithTheTransmitterUnkeyed) {
    MonitorWatch monitor(sharedServer().address());
    ASSERT_TRUE(monitor.delivering());
    pressF1WhileTheServerStands(2000);
    std::printf(
        "[ timing ] froze %.0f ms; keyed %.0f ms after the resume, sound %.0f..%.0f ms, "
        "dropped %.0f ms after the last sound\n",
        returned_ - pressed_, keyed_.empty() ? -1 : keyed_[0] - resumed_,
        monitor.firstSoundMs() - resumed_, monitor.lastSoundMs() - resumed_,
        dropped_.empty() ? -1 : dropped_.back() - monitor.lastSoundMs());
    EXPECT_GE(returned_ - pressed_, 1900) << "the server did not hold the window";
    ASSERT_EQ(keyed_.size(), 1u);
    ASSERT_EQ(dropped_.size(), 1u);
    ASSERT_GE(monitor.firstSoundMs(), 0) << "nothing came out";
    EXPECT_GE(keyed_[0], resumed_.load());
    EXPECT_LE(keyed_[0], monitor.firstSoundMs());
    EXPECT_GE(dropped_[0], monitor.lastSoundMs());
    EXPECT_LE(dropped_[0] - monitor.lastSoundMs(), kLoadedMarginMs);
    EXPECT_FALSE(t.keying().lineDown());
}

// Esc typed while the window is frozen waits in the window system; once the window answers it
// stops the message before a sound goes out and before push-to-talk goes up: the transmitter is
// never keyed, not even for a moment after the server resumes.
TEST_F(RealVoiceKeyer, EscTypedDuringTheFreezeStopsTheMessageOnceTheWindowAnswers) {
    MonitorWatch monitor(sharedServer().address());
    ASSERT_TRUE(monitor.delivering());
    QWidget* box = QApplication::focusWidget();
    pressF1WhileTheServerStands(2000, [box] {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(box, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_GE(returned_ - pressed_, 1900) << "the server did not hold the window";
    EXPECT_LT(monitor.firstSoundMs(), 0) << "the message was heard";
    EXPECT_TRUE(keyed_.empty()) << "push-to-talk went up " << keyed_[0] - resumed_
                                << " ms after the resume";
    EXPECT_TRUE(t.keying().changes().empty());
    EXPECT_NE(t.app().forms().PhoneFrm().MMControl1->Mode(), mci::kPlaying);
}

// Esc typed while a long freeze holds the window, still waiting when the settle before
// push-to-talk falls due: it is taken first, and the transmitter is never keyed, whenever the
// server resumes.
TEST_F(RealVoiceKeyer, EscTypedDuringALongFreezeNeverKeysTheTransmitter) {
    for (double resumedAfterMs : {4000.0, 7000.0}) {
        SCOPED_TRACE(resumedAfterMs);
        keyed_.clear();
        t.keying().clear();
        t.app().run().VoiceRepeatActive = 0;
        MonitorWatch monitor(sharedServer().address());
        ASSERT_TRUE(monitor.delivering());
        QWindow* window = window_->windowHandle();
        pressF1WhileTheServerStands(
            resumedAfterMs,
            [window] {
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QCoreApplication::postEvent(
                        window, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
                }
            },
            true);
        EXPECT_GE(returned_ - pressed_, resumedAfterMs - 100) << "the server did not hold it";
        EXPECT_LT(monitor.firstSoundMs(), 0) << "the message was heard";
        EXPECT_TRUE(keyed_.empty())
            << "push-to-talk went up " << keyed_[0] - resumed_ << " ms after the resume";
        EXPECT_TRUE(t.keying().changes().empty());
        EXPECT_FALSE(t.app().forms().PhoneFrm().PushToTalkUp());
    }
}

// An X server of the test's own, on a display it picks itself; up within ten seconds or not at
// all.
class XServer {
  public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            reason_ = QStringLiteral("Xvfb is not installed");
            return;
        }
        server_.setStandardErrorFile(QProcess::nullDevice());
        // It writes the display it took to the descriptor named, once it takes connections.
        server_.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24")});
        QByteArray said;
        (void)QTest::qWaitFor(
            [&] {
                said += server_.readAllStandardOutput();
                return said.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            10000);
        if (!said.contains('\n')) {
            reason_ = QStringLiteral("Xvfb did not come up");
            return;
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(said.trimmed());
    }
    ~XServer() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }
    const QString& reason() const { return reason_; }

  private:
    QProcess server_;
    QString display_, reason_;
};

// Says a line to the parent at once.
void say(const QByteArray& what) {
    std::printf("%s\n", what.constData());
    std::fflush(stdout);
}

// The sound server's connection made, as by a program that has played before.
void connectToTheSoundServer() {
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink warm(QMediaDevices::defaultAudioOutput(), format);
    if (!warm.start()) say("no sound device");
    warm.stop();
}

// Set in the child of the X server test.
const char* const kXChildVariable = "QUILLFEN_X_CHILD";

// The voice keyer's logging window on the X server its parent started, for the parent below:
// the keys come from the X server, typed by the parent, and the window runs its own event loop
// with the program's clock going with real time (a freeze not counted: the window's own timers
// start after it). It says each key as it reaches the window and each push-to-talk change, with
// when, on the clock the parent reads too. Disabled: only the parent runs it.
class RealVoiceKeyerOnX : public RealVoiceKeyer {
  protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kXChildVariable)) GTEST_SKIP() << "run by its parent";
        openPhoneWindow();
    }
};

TEST_F(RealVoiceKeyerOnX, DISABLED_SaysEachKeyAndEachPushToTalkChange) {
    const auto stamped = [](const char* what) {
        say(QByteArray(what) + ' ' + QByteArray::number(nowMs(), 'f', 1));
    };
    t.keying().afterSet = [&](size_t i) {
        stamped(t.keying().changes()[i].down() ? "keyed" : "dropped");
    };
    // Connected before the server stops, as a program that has played before is.
    connectToTheSoundServer();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    class KeyWatch : public QObject {
      public:
        KeyWatch(QWindow* window, std::function<void(const char*)> said)
            : window_(window), said_(std::move(said)) {}
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (watched == window_ && e->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(e)->key();
                if (key == Qt::Key_F1) said_("key F1");
                if (key == Qt::Key_Escape) said_("key Escape");
            }
            return false;
        }

      private:
        QWindow* window_;
        std::function<void(const char*)> said_;
    } watch(window_->windowHandle(), stamped);
    qApp->installEventFilter(&watch);
    QElapsedTimer real;
    real.start();
    qint64 last = 0;
    QTimer pump;
    pump.setInterval(1);
    QObject::connect(&pump, &QTimer::timeout, [&] {
        const qint64 now = real.elapsed();
        t.clock().advance(std::min<qint64>(now - last, 5));
        last = now;
    });
    pump.start();
    QEventLoop loop;
    QSocketNotifier told(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&told, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    say("ready");
    loop.exec();
    qApp->removeEventFilter(&watch);
    say(t.app().forms().PhoneFrm().PushToTalkUp() ? "still keyed" : "done");
}

// This test program again, as a child running one disabled test on the sound server `pulse`
// with `more` set in its environment; it talks to the parent a line at a time. Ended with the
// test, if it has not ended itself.
class ChildTest {
  public:
    ChildTest(const QString& pulse, const QString& filter,
              const std::vector<std::pair<QString, QString>>& more = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), pulse);
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        for (const auto& [name, value] : more) env.insert(name, value);
        child_.setProcessEnvironment(env);
        child_.setProcessChannelMode(QProcess::SeparateChannels);
        child_.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=") + filter});
        started_ = child_.waitForStarted(10000);
    }
    ~ChildTest() {
        if (child_.state() == QProcess::NotRunning) return;
        child_.kill();
        child_.waitForFinished(5000);
    }
    ChildTest(const ChildTest&) = delete;
    ChildTest& operator=(const ChildTest&) = delete;

    bool started() const { return started_; }
    void write(const char* line) { child_.write(line); }
    // What it has said so far.
    const QByteArray& said() const { return said_; }
    void hear() { said_ += child_.readAllStandardOutput(); }
    // Whether it says the line within ms (not once it has ended).
    bool waitToSay(const QByteArray& what, int ms) {
        return QTest::qWaitFor(
                   [&] {
                       hear();
                       return said_.contains(what + '\n') || child_.state() == QProcess::NotRunning;
                   },
                   ms) &&
               said_.contains(what + '\n');
    }

  private:
    QProcess child_;
    QByteArray said_;
    bool started_ = false;
};

// Esc typed on a real X server while the sound server stands still at F1: the window is frozen
// in the start of the sound device, and the Esc waits in the window system until the server
// comes back, 4 to 8 s later. However long, it stops the message before push-to-talk goes up:
// the transmitter is never keyed, not for a millisecond, and nothing is heard. The window runs
// in a child on an X server of the test's own; the keys are typed through the X server's test
// extension, as a keyboard's reach the window.
// Four tries: before the mend about one in three keyed the transmitter for under a millisecond.
TEST_F(RealWavePlayer, EscTypedOnAnXServerDuringAFreezeNeverKeysTheTransmitter) {
    XServer x;
    if (!x.ready()) GTEST_SKIP() << x.reason().toStdString();
    ChildTest child(server().address(), QStringLiteral("RealVoiceKeyerOnX.*"),
                    {{QStringLiteral("DISPLAY"), x.display()},
                     {QStringLiteral("QUILLFEN_TEST_PLATFORM"), QStringLiteral("xcb")},
                     {QString::fromLatin1(kXChildVariable), QStringLiteral("1")}});
    ASSERT_TRUE(child.started());
    const auto pause = [&](double untilMs) {
        while (nowMs() < untilMs) {
            child.hear();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    ASSERT_TRUE(child.waitToSay("ready", 30000)) << child.said().constData();
    test::XKeyboard keyboard(x.display().toStdString());
    ASSERT_TRUE(keyboard.connected());
    MonitorWatch monitor(server().address());
    ASSERT_TRUE(monitor.delivering());
    const struct {
        double stoppedBeforeF1, escAt, resumedAt;  // ms, from F1
    } tries[] = {{400, 1700, 4200}, {300, 3300, 7700}, {500, 2500, 6000}, {400, 2000, 4600}};
    std::vector<double> resumes;
    for (const auto& r : tries) {
        sharedServer().signal(SIGSTOP);
        pause(nowMs() + r.stoppedBeforeF1);
        const double f1 = nowMs();
        keyboard.type(test::XKeyboard::Key::F1);
        pause(f1 + r.escAt);
        keyboard.type(test::XKeyboard::Key::Escape);
        pause(f1 + r.resumedAt);
        resumes.push_back(nowMs());
        sharedServer().signal(SIGCONT);
        // Long enough for what would have played, had the Esc been lost, to come out.
        pause(nowMs() + 800);
    }
    child.write("end\n");
    EXPECT_TRUE(child.waitToSay("done", 10000)) << child.said().constData();
    const QByteArray& said = child.said();
    // Each Esc reached the window only once the server was back: the window had been frozen.
    std::vector<double> escapes;
    for (const QByteArray& line : said.split('\n')) {
        if (line.startsWith("key Escape ")) escapes.push_back(line.mid(11).toDouble());
    }
    ASSERT_EQ(escapes.size(), resumes.size()) << said.constData();
    for (size_t i = 0; i < escapes.size(); ++i) EXPECT_GE(escapes[i], resumes[i] - 5);
    EXPECT_EQ(said.count("key F1 "), static_cast<qsizetype>(resumes.size()));
    EXPECT_FALSE(said.contains("keyed ")) << said.constData();
    EXPECT_LT(monitor.firstSoundMs(), 0) << "the message was heard";
}

// The voice keyer in a process of its own, for the parent below: it connects to the sound
// server, says "ready", keys F1 when a line arrives on its input, and says each push-to-talk
// change and when F1 returned. Disabled: only the parent runs it.
TEST(RealVoiceKeyerChild, DISABLED_KeysF1WhenToldAndSaysWhatItKeyed) {
    test::TestApp t;
    t.app().startup().WorkingFolder = t.work();
    PhoneFrm& ph = t.app().forms().PhoneFrm();
    QtWavePlayers players(t.clock());
    ph.MMControl1 = players.create();
    test::writeBytes(t.path(QStringLiteral("cq.wav")), test::toneWave(1000, 440, 8000, 0.5));
    ph.Text1->setText(t.path(QStringLiteral("cq.wav")));
    ph.Text10->setText(QStringLiteral("0"));
    ph.Option3->setValue(true);
    t.keying().afterSet = [&](size_t i) {
        say(t.keying().changes()[i].down() ? "keyed" : "dropped");
    };
    // Connected before the server stops, as a program that has played before is.
    connectToTheSoundServer();
    say("ready");
    std::string line;
    std::getline(std::cin, line);
    ph.FKeyPhone(112);
    say("returned");
    t.clock().advance(5000);
    QCoreApplication::processEvents();
    say(ph.PushToTalkUp() ? "still keyed" : "done");
}

// A server stopped at F1 and killed while it stands: Qt's start of the device then waits for a
// stream that can no longer come (the window stays frozen until the program is ended), so the
// voice keyer runs in a child process on a server of its own. The transmitter is never keyed.
TEST_F(RealWavePlayer, AServerKilledWhileItStandsAtF1NeverKeysTheTransmitter) {
    SoundServer doomed;
    ASSERT_TRUE(doomed.ready()) << doomed.reason().toStdString();
    ChildTest child(doomed.address(), QStringLiteral("RealVoiceKeyerChild.*"));
    ASSERT_TRUE(child.started());
    const QByteArray& said = child.said();
    ASSERT_TRUE(child.waitToSay("ready", 30000)) << said.constData();
    doomed.signal(SIGSTOP);
    child.write("F1\n");
    // F1 is held by the server that stands still.
    EXPECT_FALSE(child.waitToSay("returned", 1000)) << said.constData();
    doomed.signal(SIGKILL);
    doomed.signal(SIGCONT);
    // Whether or not the start ever returns, nothing is keyed for a sound that cannot come.
    const bool returned = child.waitToSay("returned", 3000);
    if (returned) {
        EXPECT_TRUE(child.waitToSay("done", 10000)) << said.constData();
    }
    std::printf("[ timing ] killed while standing: F1 %s\n",
                returned ? "returned" : "still frozen 3 s later");
    EXPECT_FALSE(said.contains("keyed\n")) << said.constData();
}

}  // namespace
}  // namespace qf
