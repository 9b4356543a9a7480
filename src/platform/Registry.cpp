#include "platform/Registry.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qf {

namespace {

// QSettings says only that the file could not be written; doing what its writer does (open the
// file, write a new copy of about its size beside it and sync that) gives the system's reason to
// show, whether the refusal came at the open or at the write (a full disk).
[[noreturn]] void throwUnwritable(const QString& path, qint64 bytes) {
    const QFileInfo info(path);
    if (info.isDir()) throwErrno(EISDIR, path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) throwErrno(QFileInfo::exists(folder) ? ENOTDIR : ENOENT, path);
    if (info.exists()) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) throwErrno(errno, path);
        ::close(fd);
    }
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) throwErrno(errno, path);
    int failed = 0;
    const QByteArray data(bytes + info.size(), '\n');
    for (qsizetype done = 0; done < data.size() && failed == 0;) {
        const ssize_t n =
            ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno != EINTR) failed = errno;
        if (n > 0) done += n;
    }
    if (failed == 0 && ::fsync(fd) != 0) failed = errno;
    if (::close(fd) != 0 && failed == 0) failed = errno;
    ::unlink(probe.constData());
    if (failed != 0) throwErrno(failed, path);
    throw Error(err::kPathFileAccess, QStringLiteral("Path/File access error"));
}

}  // namespace

Registry::Registry(QString iniPath) : path_(std::move(iniPath)) {
    if (path_.isEmpty()) {
        path_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/Quillfen/registry.ini");
    }
}

QString Registry::get(const QString& app, const QString& section, const QString& key,
                      const QString& defaultValue) const {
    QSettings s(path_, QSettings::IniFormat);
    return s.value(app + QLatin1Char('/') + section + QLatin1Char('/') + key, defaultValue)
        .toString();
}

void Registry::save(const QString& app, const QString& section, const QString& key,
                    const QString& value) {
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(app + QLatin1Char('/') + section + QLatin1Char('/') + key, value);
    s.sync();
    if (s.status() != QSettings::NoError) {
        throwUnwritable(path_, app.size() + section.size() + key.size() + value.size() + 16);
    }
}

}  // namespace qf
