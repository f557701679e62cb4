#include "platform/qt/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace tilvo::qt {

namespace {

// A section or key name as QSettings decodes it from an INI file: %XX and %UXXXX escapes, and a
// backslash for each slash.  Text it would decode otherwise only makes the check stricter.
QString decodedName(QByteArrayView raw) {
    QString name;
    QByteArray run;  // plain bytes, decoded together as UTF-8
    auto endRun = [&] {
        name += QString::fromUtf8(run);
        run.clear();
    };
    qsizetype i = 0;
    while (i < raw.size()) {
        const char ch = raw[i];
        if (ch == '\\') {
            run += '/';
            ++i;
            continue;
        }
        if (ch == '%' && i + 1 < raw.size()) {
            const bool wide = raw[i + 1] == 'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            if (first + digits <= raw.size()) {
                bool ok = false;
                const uint code = raw.sliced(first, digits).toByteArray().toUInt(&ok, 16);
                if (ok) {
                    endRun();
                    name += QChar(static_cast<char16_t>(code));
                    i = first + digits;
                    continue;
                }
            }
        }
        run += ch;
        ++i;
    }
    endRun();
    return name;
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Whether QSettings, holding `read` (full keys), read the INI text whole: every section and key
// line is among them, and none appears twice (QSettings keeps one of a repeated key, and of a
// repeated section writes back one).
bool everyLineRead(const QByteArray& text, const QSet<QString>& read) {
    QSet<QString> sections;
    QSet<QString> keys;
    QString section;  // empty: the keys outside any section
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.front() == ';') continue;  // a comment
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0) return false;
            section = decodedName(line.sliced(1, close - 1).trimmed());
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            if (sections.contains(section)) return false;
            sections.insert(section);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) return false;
        const QString key = decodedName(line.first(equals).trimmed());
        const QString full = section.isEmpty() ? key : section + '/' + key;
        if (!read.contains(full) || keys.contains(full)) return false;
        keys.insert(full);
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// A private place for QSettings to read and write INI text: QSettings shares what it parsed
// between objects on one path, so each use gets a path of its own.  It is in memory where the
// system has a folder for that, since QSettings puts every file it writes on the disk, which
// costs a save several milliseconds for a file that is thrown away.
struct Scratch {
    Scratch() {
        for (const QString& place :
             {QStringLiteral("/dev/shm"), qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
            const QFileInfo info(place);
            if (place.isEmpty() || !info.isDir() || !info.isWritable()) continue;
            dir = std::make_unique<QTemporaryDir>(place + QStringLiteral("/slots-tilvo-XXXXXX"));
            if (dir->isValid()) break;
        }
        if (dir == nullptr || !dir->isValid()) dir = std::make_unique<QTemporaryDir>();
        file = dir->filePath(QStringLiteral("store.conf"));
    }
    bool put(const QByteArray& bytes) const {
        QFile out(file);
        return dir->isValid() && out.open(QIODevice::WriteOnly) &&
               out.write(bytes) == bytes.size() && out.flush();
    }
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
};

}  // namespace

QByteArray bytesOnDisk(const QString& path, QString* failure) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure != nullptr) *failure = file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError && failure != nullptr) *failure = file.errorString();
    return bytes;
}

StoreContents readStore(const QString& path) {
    StoreContents contents;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return contents;
    QString failure;
    const QByteArray text = bytesOnDisk(path, &failure);
    if (!failure.isEmpty()) {
        contents.whole = false;
        return contents;
    }
    Scratch scratch;
    // Without a scratch folder the file is read where it lies; reading takes no lock.
    const QString source = scratch.put(text) ? scratch.file : path;
    const QSettings settings(source, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        const QVariant value = settings.value(key);
        if (value.isValid()) contents.values[key] = value.toString();
    }
    contents.whole = settings.status() == QSettings::NoError &&
                     everyLineRead(text, QSet<QString>(keys.begin(), keys.end()));
    return contents;
}

std::optional<QByteArray> withValues(const QByteArray& base,
                                     const std::map<QString, QString>& values) {
    Scratch scratch;
    if (!scratch.put(base)) return std::nullopt;
    {
        QSettings settings(scratch.file, QSettings::IniFormat);
        for (const auto& [key, value] : values) settings.setValue(key, value);
        settings.sync();
        // A read error of the text it started from is what the caller kept a copy for; only a
        // write that failed counts here.
        if (settings.status() == QSettings::AccessError) return std::nullopt;
    }
    QFile made(scratch.file);
    if (!made.open(QIODevice::ReadOnly)) return std::nullopt;
    return made.readAll();
}

QString replaceFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return systemReason(EISDIR);
    if (exists && ::access(target.constData(), W_OK) != 0) return systemReason(errno);

    // A name of this write's own beside the file: a leftover of a killed write is never in
    // the way.
    static std::atomic<unsigned> serial{0};
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.' + QByteArray::number(::getpid()) + '-' +
                    QByteArray::number(serial++) + ".new";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0666);
        if (fd < 0 && errno != EEXIST) return systemReason(errno);
    }
    if (fd < 0) return systemReason(EEXIST);
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.constData());
        return systemReason(error);
    };
    if (exists) ::fchmod(fd, old.st_mode & 07777);
    // On the disk before it takes the old file's name, so that a power cut leaves one of the
    // two whole.
    if (!writeAll(fd, bytes) || ::fdatasync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0) return fail(errno);
    return {};
}

void removeLeftoverWrites(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QStringLiteral("*.new")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        // <file>.<pid>-<serial>.new, as replaceFile names a write.
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        const QStringList parts = middle.split(QLatin1Char('-'));
        bool pidOk = false;
        bool serialOk = false;
        const long pid = parts.size() == 2 ? parts[0].toLong(&pidOk) : 0;
        if (parts.size() == 2) parts[1].toUInt(&serialOk);
        if (!pidOk || !serialOk || pid <= 0) continue;
        // A copy that still runs may be in the middle of its write.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(folder.filePath(name));
    }
}

QString keepCopy(const QString& path, QString* failure) {
    auto failed = [failure](const QString& why) {
        if (failure != nullptr) *failure = why;
        return QString();
    };
    QFile original(path);
    if (!QFileInfo(path).isFile()) return failed(systemReason(ENOENT));
    if (!original.open(QIODevice::ReadOnly)) return failed(original.errorString());
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError) return failed(original.errorString());
    for (int n = 0; n < 100; ++n) {
        const QString name = path + QStringLiteral(".bak") +
                             (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        QFile copy(name);
        if (QFileInfo::exists(name)) {
            if (QFileInfo(name).isFile() && copy.open(QIODevice::ReadOnly) &&
                copy.readAll() == bytes)
                return name;
            continue;
        }
        // A new file only: a name that appeared meanwhile is someone else's.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (failure != nullptr) *failure = copy.errorString();
            continue;
        }
        if (copy.write(bytes) == bytes.size() && copy.flush()) {
            copy.close();
            return name;
        }
        const QString why = copy.errorString();
        copy.remove();
        return failed(why);  // the disk refused the bytes: another name would fare no better
    }
    return {};
}

}  // namespace tilvo::qt
