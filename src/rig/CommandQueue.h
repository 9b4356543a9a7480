// CommandQueue: the commands waiting for the rig's line (tuning, mode, the command test's raw
// text), written by its own timer in the order given, each once the line is free, the output
// has drained and its pause has passed. It knows nothing of answers: it asks the line whether it
// is free and hands it the bytes to write. No caller waits for a command.
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace qf {
class Clock;
class Error;
class KitTimer;
}  // namespace qf

namespace qf::rig {

// A command for the rig: its bytes (none: only the pause, as a mode the model has no command for
// still costs), the pause before them, and what a failure is told as.
struct LineCommand {
    enum class Kind { Frequency, Mode, Raw };
    Kind kind = Kind::Raw;
    QByteArray bytes;
    qint64 pauseMs = 0;
    QString mode;          // a mode command's mode name, for its error message
    float tunedToMhz = 0;  // a tune's frequency: its answers are told from those of before it
};

class CommandQueue {
  public:
    // Commands waiting; beyond it the oldest not yet begun is dropped (a runaway scan).
    static constexpr size_t kLimit = 64;
    // The longest the queue waits for the output to drain around a command.
    static constexpr qint64 kDrainBoundMs = 2000;
    // How often it looks again while it waits for the line or the output.
    static constexpr qint64 kStepMs = 10;

    // What the queue needs of the line.
    struct Line {
        // The exchange in flight is over (the line may end it here); true when the line is free.
        std::function<bool()> free;
        // Bytes not yet gone out.
        std::function<int()> outputPending;
        // Whether the port is open, to tell a device gone from another failure.
        std::function<bool()> open;
        // Writes a command's bytes; an error passes to the queue.
        std::function<void(const LineCommand&)> write;
    };

    CommandQueue(Clock& clock, Line line);
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    void push(LineCommand c);
    size_t size() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }
    // Drops every command waiting.
    void clear();
    // The line became free at `now` (an exchange ended): a pause counts from then.
    void freedAt(qint64 now) { freeAt_ = now; }

    // Told when a command could not be written: the queue is already left as it stands after it.
    // `deviceGone` when the write found the device gone (the port closed under it), which takes
    // every command with it.
    std::function<void(const LineCommand&, const Error&, bool deviceGone)> onFailed;

  private:
    struct Queued {
        LineCommand command;
        enum class Stage { Waiting, Draining, Pausing, Written } stage = Stage::Waiting;
        qint64 queuedAt = 0;
        qint64 since = 0;
    };
    void pump();
    void schedule(qint64 inMs);

    Clock& clock_;
    Line line_;
    std::unique_ptr<KitTimer> timer_;
    std::deque<Queued> queue_;
    qint64 freeAt_ = 0;
};

}  // namespace qf::rig
