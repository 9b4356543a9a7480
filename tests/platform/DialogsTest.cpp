/*
 * Tests the scripted dialogs, the conversion of Windows file filters to Qt filters, and the
 * settings registry. ScriptedDialogs hands out queued answers in the order they were queued, each
 * to the next call of its kind. Once no answer of that kind is left, it falls back to the default
 * button or the input's default, and it records every call it shows. The registry tests save and
 * read values by application, section and key across instances. They force real write failures
 * through a folder in the file's place, a file in the folder's place, or a zero file-size limit,
 * and expect the system's error text and no leftover files.
 */
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(ScriptedDialogsTest, AnswersInOrderAndFallsBackToDefaults) {
    ScriptedDialogs d;
    d.answerMessage(Answer::No);
    d.answerInput(QStringLiteral("YES"));
    d.answerInputCancel();
    d.answerFile(QStringLiteral("/tmp/x.adi"));
    EXPECT_EQ(d.message({QStringLiteral("Open existing log?"), QStringLiteral("Log"),
                         Buttons::YesNo, Icon::Question, 0}),
              Answer::No);
    EXPECT_EQ(d.message({QStringLiteral("Again?"), QString(), Buttons::YesNo, Icon::None, 1}),
              Answer::No);  // unscripted: the default button
    EXPECT_EQ(d.input(QStringLiteral("Type YES"), QStringLiteral("T"), QString()),
              QStringLiteral("YES"));
    // The queued cancel returns an empty string rather than the default "d"; the next input has
    // nothing queued and returns "d".
    EXPECT_EQ(d.input(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("d")), QString());
    EXPECT_EQ(d.input(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(d.fileSave({QStringLiteral("Save"), QStringLiteral("/tmp/a.adi"),
                          QStringLiteral("ADIF Files (*.adi)"), true}),
              QStringLiteral("/tmp/x.adi"));
    // The one queued file answer was used by fileSave, so fileOpen is expected to throw the cancel
    // error.
    try {
        d.fileOpen({});
        ADD_FAILURE() << "no cancel";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::kCancel);
    }
    EXPECT_EQ(d.chooseColor(0x123456), 0x123456u);
    // Eight calls in order: two messages, three inputs, fileSave at index 5, fileOpen and
    // chooseColor.
    ASSERT_EQ(d.shown().size(), 8u);
    EXPECT_EQ(d.shown()[0].title, QStringLiteral("Log"));
    EXPECT_EQ(d.shown()[5].filter, QStringLiteral("ADIF Files (*.adi)"));
    EXPECT_TRUE(d.allAnswersUsed());
}

// Each description is kept and its pattern dropped, with entries joined by ";;". Blanks around a
// pipe are trimmed, and a lone description passes unchanged.
TEST(QtFileFilterTest, WindowsPairsBecomeQtDescriptions) {
    EXPECT_EQ(qtFileFilter(QStringLiteral("LOG Files (*.log) | *.log")),
              QStringLiteral("LOG Files (*.log)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Text (*.txt)|*.txt|All (*.*)|*.*")),
              QStringLiteral("Text (*.txt);;All (*.*)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("ADIF Files (*.adi)")),
              QStringLiteral("ADIF Files (*.adi)"));
}

}  // namespace
}  // namespace qf

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

namespace qf {
namespace {

// Values are keyed by application as well as section and key, so the save under "Other" leaves the
// first value alone. A missing value returns the given default.
TEST(RegistryTest, ValuesLiveUnderApplicationSectionAndKey) {
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/registry.ini");
    Registry r(ini);
    EXPECT_EQ(r.get(QStringLiteral("Ardlow_Software"), QStringLiteral("Settings"),
                    QStringLiteral("UserEMail"), QStringLiteral("none")),
              QStringLiteral("none"));
    r.save(QStringLiteral("Ardlow_Software"), QStringLiteral("Settings"), QStringLiteral("UserEMail"),
           QStringLiteral("op@example.org"));
    r.save(QStringLiteral("Other"), QStringLiteral("Settings"), QStringLiteral("UserEMail"),
           QStringLiteral("x"));
    // A fresh instance reads what the last one saved.
    EXPECT_EQ(Registry(ini).get(QStringLiteral("Ardlow_Software"), QStringLiteral("Settings"),
                                QStringLiteral("UserEMail")),
              QStringLiteral("op@example.org"));
}

// No file of this process may grow past `bytes` while it lives: the writes meet the refusal a
// full disk gives, from the system itself.
class FileSizeLimit {
public:
    // The old limit is kept for the destructor, and only the soft limit is lowered, which allows
    // it to be raised back later.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the test
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit saved_{};
    void (*signal_)(int) = nullptr;
};

// A settings file that cannot be written is an error with the system's reason, never a save
// that only looks done, whether the file is refused when it is opened or when it is written.
TEST(RegistryTest, ASaveThatCannotBeWrittenRaisesTheReason) {
    // block builds the obstacle inside the temporary folder and returns the path the Registry is
    // given.
    struct Case {
        const char* what;
        std::function<QString(const QString&)> block;  // makes the file unwritable; its path
        int errnum;
        bool full = false;  // and the disk takes no more bytes
    };
    const Case cases[] = {
        {"a folder where the file would be",
         [](const QString& dir) {
             const QString ini = dir + QStringLiteral("/registry.ini");
             // mkpath makes a directory at the ini file's own path, so opening it for writing
             // fails with EISDIR.
             QDir().mkpath(ini);
             return ini;
         },
         EISDIR},
        {"a file where its folder would be",
         [](const QString& dir) {
             // A plain file named like the folder makes any path below it fail with ENOTDIR.
             QFile f(dir + QStringLiteral("/Quillfen"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return dir + QStringLiteral("/Quillfen/registry.ini");
         },
         ENOTDIR},
        {"a full disk, the file there already",
         [](const QString& dir) {
             const QString ini = dir + QStringLiteral("/registry.ini");
             // The first save leaves an existing file, so this case rewrites a file rather than
             // creating one.
             Registry(ini).save(QStringLiteral("Ardlow_Software"), QStringLiteral("Settings"),
                                QStringLiteral("UserCWSelection"), QStringLiteral("Sleep"));
             return ini;
         },
         EFBIG, true},
        {"a full disk, no file yet",
         [](const QString& dir) { return dir + QStringLiteral("/registry.ini"); }, EFBIG, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Registry r(c.block(dir.path()));
        const auto entries = [&] {
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        std::optional<FileSizeLimit> full;
        // The zero limit is set only after block has run, so the setup save in the third case
        // still succeeds.
        if (c.full) full.emplace(0);
        try {
            r.save(QStringLiteral("Ardlow_Software"), QStringLiteral("Settings"),
                   QStringLiteral("UserEMail"), QStringLiteral("op@example.org"));
            ADD_FAILURE() << "the save reported success";
        } catch (const Error& e) {
            // The error's text must equal the system message for the expected errno.
            EXPECT_EQ(e.text().toStdString(), std::strerror(c.errnum));
        }
        // Resetting the optional runs the destructor, which restores the size limit and the
        // SIGXFSZ handler before the folder is listed and the next case runs.
        full.reset();
        // Nothing of the attempt is left in the folder.
        EXPECT_EQ(entries(), before);
    }
}

}  // namespace
}  // namespace qf
