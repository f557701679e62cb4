#include "platform/qt/settingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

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

}  // namespace

bool readBackWhole(const QString& path, QSettings& settings) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return true;
    if (settings.status() != QSettings::NoError) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();

    const QStringList keys = settings.allKeys();
    const QSet<QString> read(keys.begin(), keys.end());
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
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) return false;
        const QString key = decodedName(line.first(equals).trimmed());
        if (!read.contains(section.isEmpty() ? key : section + '/' + key)) return false;
    }
    return true;
}

QString keepCopy(const QString& path) {
    QFile original(path);
    if (!QFileInfo(path).isFile() || !original.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError) return {};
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
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
        if (copy.write(bytes) == bytes.size() && copy.flush()) {
            copy.close();
            return name;
        }
        copy.remove();
        return {};  // the disk refused the bytes: another name would fare no better
    }
    return {};
}

bool holdsOnDisk(const QString& path, const std::map<QString, QString>& values) {
    const QTemporaryDir dir;
    if (!dir.isValid()) return false;
    const QString copy = dir.filePath(QStringLiteral("check.conf"));
    if (!QFileInfo(path).isFile() || !QFile::copy(path, copy)) return false;
    // A read error elsewhere in the file is not this check's business: only these values are.
    const QSettings disk(copy, QSettings::IniFormat);
    for (const auto& [key, value] : values) {
        const QVariant stored = disk.value(key);
        if (!stored.isValid() || stored.toString() != value) return false;
    }
    return true;
}

}  // namespace tilvo::qt
