// The wave player's header reading and its state on the set clock (the silent double shares the
// program's own state code).
#include "platform/Error.h"
#include "support/TestApp.h"
#include "support/WaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qf {
namespace {

using test::le16;
using test::le32;

TEST(WaveHeader, LengthAndFormatFromTheHeader) {
    const QByteArray samples16(16000, '\0');  // one second of 8000 Hz 16-bit mono
    const QByteArray fmtExtensible = "fmt " + le32(40) + le16(0xFFFE) + le16(2) + le32(8000) +
                                     le32(32000) + le16(4) + le16(16) + le16(22) + le16(16) +
                                     le32(3) + le16(1) + QByteArray(14, '\0');
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 lengthMs;  // -1: not playable
    } cases[] = {
        {"16-bit mono", test::waveHeader(1, 8000, 16, 16000) + samples16, 1000},
        {"8-bit stereo", test::waveHeader(2, 8000, 8, 16000) + QByteArray(16000, '\x80'), 1000},
        {"float", test::waveHeader(1, 8000, 32, 32000, 3) + QByteArray(32000, '\0'), 1000},
        {"extensible PCM",
         "RIFF" + le32(0) + "WAVE" + fmtExtensible + "data" + le32(16000) + samples16 + samples16,
         500},
        {"odd chunk before the samples",
         "RIFF" + le32(0) + "WAVE" + "LIST" + le32(3) + "abc" + '\0' +
             test::waveHeader(1, 8000, 16, 16000).mid(12) + samples16,
         1000},
        {"cut short: what it holds", test::waveHeader(1, 8000, 16, 160000) + samples16, 1000},
        {"a part of a millisecond rounds up", test::waveHeader(1, 8000, 16, 2) + "ab", 1},
        {"not RIFF", "RIFX" + test::waveHeader(1, 8000, 16, 0).mid(4), -1},
        {"no samples chunk", test::waveHeader(1, 8000, 16, 0).left(36), -1},
        {"192000 Hz", test::waveHeader(1, 192000, 8, 192000) + QByteArray(192000, '\x80'), 1000},
        {"below 8000 Hz", test::waveHeader(1, 7999, 16, 0), -1},
        {"above 192000 Hz", test::waveHeader(1, 192001, 16, 0), -1},
        {"24-bit", test::waveHeader(1, 8000, 24, 0), -1},
        {"compressed", test::waveHeader(1, 8000, 4, 0, 2), -1},
        {"text", "hello", -1},
    };
    test::TestApp t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.writeFile(QStringLiteral("w.wav"), c.bytes);
        const auto info = ReadWaveInfo(t.path(QStringLiteral("w.wav")));
        if (c.lengthMs < 0) {
            EXPECT_FALSE(info.has_value());
        } else {
            ASSERT_TRUE(info.has_value());
            EXPECT_EQ(info->lengthMs(), c.lengthMs);
        }
    }
    EXPECT_FALSE(ReadWaveInfo(t.path(QStringLiteral("missing.wav"))).has_value());
}

TEST(WavePlayerState, TheModeFollowsTheClockAndTheCommands) {
    test::TestApp t;
    test::writeBytes(t.path(QStringLiteral("a.wav")), test::toneWave(800));
    auto p = t.app().platform().wavePlayers.create();
    EXPECT_EQ(p->Mode(), mci::kNotOpen);
    p->FileName = t.path(QStringLiteral("a.wav"));
    // Only the wave device, and nothing plays before it is open.
    EXPECT_THROW(p->setCommand(QStringLiteral("Open")), Error);
    EXPECT_THROW(p->setCommand(QStringLiteral("play")), Error);
    EXPECT_THROW(p->setCommand(QStringLiteral("Rewind")), Error);
    p->DeviceType = QStringLiteral("WaveAudio");
    p->setCommand(QStringLiteral("open"));
    EXPECT_EQ(p->Mode(), mci::kStopped);
    p->setCommand(QStringLiteral("PLAY"));
    t.clock().advance(799);
    EXPECT_EQ(p->Mode(), mci::kPlaying);
    t.clock().advance(1);
    EXPECT_EQ(p->Mode(), mci::kStopped);
    p->setCommand(QStringLiteral("play"));
    t.clock().advance(100);
    p->setCommand(QStringLiteral("Stop"));
    EXPECT_EQ(p->Mode(), mci::kStopped);

    // Wait holds for the one command after it: this play returns at the end, the next at once.
    p->Wait = true;
    const qint64 start = t.clock().tickMs();
    p->setCommand(QStringLiteral("play"));
    EXPECT_EQ(t.clock().tickMs() - start, 800);
    EXPECT_FALSE(p->Wait);
    p->setCommand(QStringLiteral("play"));
    EXPECT_EQ(p->Mode(), mci::kPlaying);

    // A wait on the mode ends with the recording, or after five seconds at most.
    WaitWhilePlaying(*p, t.clock());
    EXPECT_EQ(t.clock().tickMs() - start, 1600);
    test::writeBytes(t.path(QStringLiteral("long.wav")), test::toneWave(9000));
    p->FileName = t.path(QStringLiteral("long.wav"));
    p->setCommand(QStringLiteral("Open"));
    p->setCommand(QStringLiteral("play"));
    WaitWhilePlaying(*p, t.clock());
    EXPECT_EQ(t.clock().tickMs() - start, 6600);
    EXPECT_EQ(p->Mode(), mci::kPlaying);

    // A file that cannot be opened leaves nothing open.
    p->FileName = t.path(QStringLiteral("missing.wav"));
    EXPECT_THROW(p->setCommand(QStringLiteral("Open")), Error);
    EXPECT_EQ(p->Mode(), mci::kNotOpen);
    EXPECT_EQ(t.sound().names(), (QStringList{"a", "a", "a", "a", "long"}));
    p->setCommand(QStringLiteral("Close"));
}

// A player whose device says when it has played the sound out (never, unless told).
class DevicePlayer : public WavePlayer {
  public:
    using WavePlayer::WavePlayer;
    qint64 playedOutAtMs = -1;  // clock tick when the device reports the end; -1 never

  protected:
    void startSound(const WaveInfo&, const QString&) override {}
    void stopSound() override {}
    bool soundPlayedOut() const override {
        return playedOutAtMs >= 0 && clock().tickMs() >= playedOutAtMs;
    }
};

TEST(WavePlayerState, TheDeviceHoldsThePlayPastTheClockUpToTheBound) {
    test::TestApp t;
    test::writeBytes(t.path(QStringLiteral("a.wav")), test::toneWave(800));
    const struct {
        const char* what;
        qint64 playedOutMs;  // after the start; -1 never
        qint64 endMs;        // the first millisecond the mode is no longer playing
    } cases[] = {
        {"device ends before the clock", 300, 800},
        {"device ends with the clock", 800, 800},
        {"device ends late", 1500, 1500},
        {"device ends just inside the bound", 800 + kLongestOverrunMs - 1,
         800 + kLongestOverrunMs - 1},
        {"device never ends", -1, 800 + kLongestOverrunMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePlayer p(t.clock());
        p.DeviceType = QStringLiteral("WaveAudio");
        p.FileName = t.path(QStringLiteral("a.wav"));
        p.setCommand(QStringLiteral("Open"));
        const qint64 start = t.clock().tickMs();
        p.playedOutAtMs = c.playedOutMs < 0 ? -1 : start + c.playedOutMs;
        p.setCommand(QStringLiteral("play"));
        t.clock().advance(c.endMs - 1);
        EXPECT_EQ(p.Mode(), mci::kPlaying);
        t.clock().advance(1);
        EXPECT_EQ(p.Mode(), mci::kStopped);
    }

    // Stop ends it at once, whatever the device says, and so does Close.
    DevicePlayer p(t.clock());
    p.DeviceType = QStringLiteral("WaveAudio");
    p.FileName = t.path(QStringLiteral("a.wav"));
    p.setCommand(QStringLiteral("Open"));
    p.setCommand(QStringLiteral("play"));
    t.clock().advance(1000);
    EXPECT_EQ(p.Mode(), mci::kPlaying);
    p.setCommand(QStringLiteral("Stop"));
    EXPECT_EQ(p.Mode(), mci::kStopped);
    p.setCommand(QStringLiteral("play"));
    t.clock().advance(1000);
    p.setCommand(QStringLiteral("Close"));
    EXPECT_EQ(p.Mode(), mci::kNotOpen);
}

// A sink that holds `holdMs` of sound, as a sound card's buffer or a server's long latency does:
// it takes each sample that long before it plays it, so the stream is drained (the sink took the
// last sample) while the tail is still to come, and its played time runs that far behind.
class LatentSinkPlayer : public WavePlayer {
  public:
    LatentSinkPlayer(Clock& clock, qint64 holdMs) : WavePlayer(clock), holdMs_(holdMs) {}

  protected:
    void startSound(const WaveInfo& info, const QString&) override {
        startedMs_ = clock().tickMs();
        lengthMs_ = info.lengthMs();
        idleSince_ = -1;
    }
    void stopSound() override {}
    bool soundPlayedOut() const override {
        const qint64 t = clock().tickMs() - startedMs_;
        SinkReading r;
        r.allWritten = true;
        r.idle = t + holdMs_ >= lengthMs_;
        r.playedUs = 1000 * std::clamp<qint64>(t - holdMs_, 0, lengthMs_);
        return SinkPlayedOut(r, 1000 * lengthMs_, clock().tickMs(), idleSince_);
    }

  private:
    qint64 holdMs_, startedMs_ = 0, lengthMs_ = 0;
    mutable qint64 idleSince_ = -1;
};

// Push-to-talk follows the played time, not the drained stream: with 100 to 300 ms still in the
// sink when it takes the last sample, the play ends only once the last sample has come out.
TEST(WavePlayerState, ASinkHoldingTheTailKeepsThePlayUntilItsPlayedTimeReachesTheLength) {
    test::TestApp t;
    test::writeBytes(t.path(QStringLiteral("a.wav")), test::toneWave(1000));
    for (const qint64 holdMs : {qint64(0), qint64(100), qint64(200), qint64(300)}) {
        SCOPED_TRACE(holdMs);
        LatentSinkPlayer p(t.clock(), holdMs);
        p.DeviceType = QStringLiteral("WaveAudio");
        p.FileName = t.path(QStringLiteral("a.wav"));
        p.setCommand(QStringLiteral("Open"));
        const qint64 start = t.clock().tickMs();
        p.setCommand(QStringLiteral("play"));
        // Read every millisecond, as closely as any caller could.
        qint64 ended = -1;
        for (qint64 ms = 1; ms <= 1000 + kLongestOverrunMs && ended < 0; ++ms) {
            t.clock().advance(1);
            if (p.Mode() != mci::kPlaying) ended = t.clock().tickMs() - start;
        }
        // The last sample comes out at holdMs + 1000; a drained stream is held a period at least.
        EXPECT_EQ(ended, std::max(1000 + holdMs, 1000 - holdMs + kSinkPeriodMs));
        p.setCommand(QStringLiteral("Close"));
    }
}

// A player whose device is readied by "Cue" and can fail to be, counting what it was asked.
class CuedPlayer : public WavePlayer {
  public:
    using WavePlayer::WavePlayer;
    bool fails = false;
    int cues = 0, starts = 0, stops = 0;

  protected:
    bool cueSound(const WaveInfo&, const QString&) override {
        ++cues;
        return !fails;
    }
    void startSound(const WaveInfo&, const QString&) override { ++starts; }
    void stopSound() override { ++stops; }
};

TEST(WavePlayerState, CueReadiesTheDeviceOnceAndAFailedCueIsAnErrorThatHoldsNothing) {
    test::TestApp t;
    test::writeBytes(t.path(QStringLiteral("a.wav")), test::toneWave(800));
    CuedPlayer p(t.clock());
    p.DeviceType = QStringLiteral("WaveAudio");
    try {
        p.setCommand(QStringLiteral("Cue"));
        ADD_FAILURE() << "a cue with nothing open";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), mci::kNotOpenError);
    }
    p.FileName = t.path(QStringLiteral("a.wav"));
    p.setCommand(QStringLiteral("Open"));

    // Cued, then played: the device is readied once, and the play counts from its start.
    p.setCommand(QStringLiteral("Cue"));
    EXPECT_EQ(p.Mode(), mci::kStopped);
    t.clock().advance(500);
    p.setCommand(QStringLiteral("play"));
    EXPECT_EQ(p.cues, 1);
    EXPECT_EQ(p.starts, 1);
    t.clock().advance(799);
    EXPECT_EQ(p.Mode(), mci::kPlaying);
    t.clock().advance(1);
    EXPECT_EQ(p.Mode(), mci::kStopped);

    // Played without a cue, it readies the device itself.
    p.setCommand(QStringLiteral("play"));
    EXPECT_EQ(p.cues, 2);
    EXPECT_EQ(p.Mode(), mci::kPlaying);

    // A device that cannot be readied: an error, the sound that played is stopped, nothing is
    // held, and a later Stop or Close has nothing to let go.
    p.fails = true;
    const int stops = p.stops;
    try {
        p.setCommand(QStringLiteral("Cue"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), mci::kDeviceFailed);
    }
    EXPECT_EQ(p.stops, stops + 1);
    EXPECT_EQ(p.Mode(), mci::kStopped);
    p.setCommand(QStringLiteral("Close"));
    EXPECT_EQ(p.stops, stops + 1);

    // A cue let go by Stop.
    p.fails = false;
    p.setCommand(QStringLiteral("Open"));
    p.setCommand(QStringLiteral("Cue"));
    p.setCommand(QStringLiteral("Stop"));
    EXPECT_EQ(p.stops, stops + 2);
    EXPECT_EQ(p.starts, 2);
}

}  // namespace
}  // namespace qf
