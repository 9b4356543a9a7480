// The wave player: what the voice keyer and voice navigation play their recordings through. It
// takes the player control's properties (Notify, Wait, Shareable, DeviceType, FileName) and its
// command strings ("Open", "play", "Stop", "Close"), and reports its Mode.
//
// - It plays for the file's length from the time the sound device took the sound (when the call
//   that starts it returned, however long that took), and on past that while the device has not
//   yet played the whole recording (a server that stalled, or a sink's own delay), but never
//   longer than kLongestOverrunMs past the length: a dead device cannot hold the transmitter
//   keyed. Stop ends it at once. Nothing waits for a sound-system event, so a loop that lets no
//   event run still sees the end, and a test clock moves the player on with everything else.
// - Wait holds for the one command sent after it is set (as the control had it): a "play" sent
//   with Wait set returns at the end of the recording.
// - "Cue" readies the sound device for the open file without a sound: the part of starting that
//   waits for the sound system, which a server that stands still holds for as long as it stands
//   still. A device that cannot be readied is an Error (kDeviceFailed) and nothing is held. A
//   "play" after it starts the sound at once; a "play" with nothing cued readies the device
//   itself, and a device that fails then leaves the recording to count by the clock alone. So a
//   caller that keys a transmitter cues first and keys only once the device has started.
// - "Open" reads the file's header; a file that is missing, not a wave file, not plain PCM (or
//   float) or at a rate outside 8000 to 192000 Hz is an Error, and nothing is open afterwards.
//   The length is that of the samples the file really holds, whatever its header claims.
// - The sound itself is the backend's business: QtWavePlayers plays through Qt Multimedia and
//   tells when the device has played it all; the tests' double keeps the same state, makes no
//   sound and leaves the end to the clock.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace qf {

class Clock;

// What the header of a wave file says, as far as a player needs it.
struct WaveInfo {
    int formatTag = 0;  // 1 PCM, 3 float (an extensible header gives its sub-format)
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    qint64 dataOffset = 0;  // where the samples start in the file
    qint64 dataBytes = 0;   // sample bytes present (a short file gives what it holds)
    qint64 lengthMs() const;
};

// Reads a wave file's header. None when the file cannot be read or is no playable wave file.
std::optional<WaveInfo> ReadWaveInfo(const QString& path);

namespace mci {
constexpr int kNotOpen = 524, kStopped = 525, kPlaying = 526;
// The player's own error numbers.
constexpr int kBadCommand = 30001;    // a command string it does not know
constexpr int kNotOpenError = 30002;  // "play" or "Stop" with nothing open
constexpr int kBadDevice = 30003;     // a device type other than "WaveAudio"
constexpr int kCannotOpen = 30004;    // a file that is missing or cannot be played
constexpr int kDeviceFailed = 30005;  // "Cue": the sound device could not be started
}  // namespace mci

// How long past its length a recording may still count as playing while the device has not
// played it all.
constexpr qint64 kLongestOverrunMs = 3000;

class WavePlayer {
  public:
    explicit WavePlayer(Clock& clock) : clock_(clock) {}
    virtual ~WavePlayer() = default;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    bool Notify = false;
    bool Wait = false;
    bool Shareable = false;
    QString DeviceType;
    QString FileName;

    // One command string, compared ignoring case. Errors as in the mci namespace.
    void setCommand(const QString& command);
    int Mode() const;
    // The open file's length in milliseconds (0 when nothing is open).
    qint64 Length() const { return open_ ? info_.lengthMs() : 0; }
    // The file that is open, as it was opened.
    const QString& OpenFile() const { return openPath_; }

  protected:
    // Readies the sound device for the open file without a sound, waiting as long as the sound
    // system takes; false when it could not be readied (nothing is then held). A backend with
    // nothing to ready says true.
    virtual bool cueSound(const WaveInfo& info, const QString& path) {
        Q_UNUSED(info);
        Q_UNUSED(path);
        return true;
    }
    // Starts the sound of the open file from its beginning (on the device cued for it, when it
    // was) and returns once the device has taken it; a failure of the sound alone does not change
    // the state (the recording counts as playing for its length from the return).
    virtual void startSound(const WaveInfo& info, const QString& path) = 0;
    virtual void stopSound() = 0;
    // Whether the device has played the whole of the sound started last. Asked on every reading
    // of the mode while it plays, without the event loop; a backend that cannot tell (no device,
    // a failed stream, no sound at all) says true, and the clock alone rules.
    virtual bool soundPlayedOut() const { return true; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

  private:
    void open();
    void close();
    Clock& clock_;
    bool open_ = false;
    bool cued_ = false;
    bool started_ = false;
    bool stopped_ = false;
    qint64 startTick_ = 0;
    WaveInfo info_;
    QString openPath_;
};

// What a sound sink that is pushed the samples says of them, read without the event loop.
struct SinkReading {
    bool allWritten = false;  // every sample has been handed to the sink
    bool idle = false;        // the stream is drained: the sink has taken the last sample
    qint64 playedUs = 0;      // its played time, which allows for what the sink itself holds
};
// How long a drained sink is held at least: about one period of the sound server.
constexpr qint64 kSinkPeriodMs = 30;
// Whether the sound has come out: drained for a period at least, and played for the whole
// length. A drained stream alone is not enough: a sink with a long latency still holds up to a
// few hundred milliseconds of the tail when it takes the last sample. idleSinceMs (the clock's
// time the sink was first seen drained, -1 while not) is kept by the caller between readings.
bool SinkPlayedOut(const SinkReading& reading, qint64 lengthUs, qint64 nowMs, qint64& idleSinceMs);

// Holds the thread, letting no event run, while the player plays, and never longer than limitMs:
// a long or broken recording cannot freeze the program.
constexpr qint64 kLongestPromptWaitMs = 5000;
void WaitWhilePlaying(WavePlayer& player, Clock& clock, qint64 limitMs = kLongestPromptWaitMs);

class WavePlayers {
  public:
    virtual ~WavePlayers() = default;
    virtual std::unique_ptr<WavePlayer> create() = 0;
};

// Plays through Qt Multimedia's default audio output (PulseAudio on Linux).
class QtWavePlayers : public WavePlayers {
  public:
    explicit QtWavePlayers(Clock& clock) : clock_(clock) {}
    std::unique_ptr<WavePlayer> create() override;

  private:
    Clock& clock_;
};

}  // namespace qf
