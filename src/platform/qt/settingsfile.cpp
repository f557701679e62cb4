#include "platform/qt/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

namespace tilvo::qt {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\f' || ch == '\v'; }

QByteArrayView withoutBlanks(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front())) text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
    return text;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Text as a person or the game writes a key: UTF-8 without control characters.
bool isText(QByteArrayView bytes) {
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return isAscii(bytes) || isUtf8(bytes);
}

// What a section name can be made of where its closing bracket was lost: only what the
// game's own encoding of names writes, so that damage is not taken for a section.
bool isEncodedName(QByteArrayView bytes) {
    if (bytes.isEmpty()) return false;
    for (const char ch : bytes) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9');
        if (!plain && ch != '_' && ch != '-' && ch != '.' && ch != '%' && ch != '\\')
            return false;
    }
    return true;
}

// A section or key name as it is written in the file: %XX and %UXXXX escapes, and a backslash
// for each slash.
QString decodedName(QByteArrayView raw) {
    if (!raw.contains('\\') && !raw.contains('%'))
        return isAscii(raw) ? QString::fromLatin1(raw) : QString::fromUtf8(raw);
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
                char16_t code = 0;
                bool ok = true;
                for (qsizetype d = first; d < first + digits && ok; ++d) {
                    const int value = hexDigit(raw[d]);
                    ok = value >= 0;
                    code = static_cast<char16_t>(code * 16 + value);
                }
                if (ok) {
                    endRun();
                    name += QChar(code);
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

void appendHex(QByteArray& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xf];
}

// The name as it is written in the file: letters, figures and "_-." as they are, a slash as a
// backslash, anything else as a %XX or %UXXXX escape.
bool isPlainNameCharacter(char16_t ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_' || ch == '-' || ch == '.';
}

void appendEncodedName(QByteArray& out, QStringView name) {
    const auto plain = [](QChar c) { return isPlainNameCharacter(c.unicode()); };
    if (std::all_of(name.begin(), name.end(), plain)) {
        out += name.toLatin1();
        return;
    }
    for (const QChar qch : name) {
        const char16_t ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if (isPlainNameCharacter(ch)) {
            out += static_cast<char>(ch);
        } else if (ch <= 0xff) {
            out += '%';
            appendHex(out, ch, 2);
        } else {
            out += "%U";
            appendHex(out, ch, 4);
        }
    }
}

// A value as it is written in the file, to the end of its line: quoted parts, backslash
// escapes (\n, \", \\, \x41, \101 ...) and plain UTF-8.  `exact` is false where the text
// had to be guessed: bytes that are not UTF-8, an escape the game never writes, a backslash at
// the line's end, a quote left open.
struct Value {
    QString text;
    bool exact = true;
};

Value decodedValue(QByteArrayView raw) {
    Value value;
    if (!raw.contains('"') && !raw.contains('\\')) {
        if (isAscii(raw)) {
            value.text = QString::fromLatin1(raw);
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8);
            value.text = decoder(raw);
            value.exact = !decoder.hasError();
        }
        return value;
    }
    QByteArray run;  // plain bytes, decoded together as UTF-8
    auto endRun = [&] {
        if (run.isEmpty()) return;
        QStringDecoder decoder(QStringDecoder::Utf8);
        value.text += decoder(run);
        if (decoder.hasError()) value.exact = false;
        run.clear();
    };
    bool quoted = false;
    qsizetype i = 0;
    while (i < raw.size()) {
        const char ch = raw[i++];
        if (ch == '"') {
            quoted = !quoted;
            // Blanks between a closing quote and what follows are not part of the value.
            if (!quoted)
                while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
            continue;
        }
        if (ch != '\\') {
            run += ch;
            continue;
        }
        endRun();
        if (i == raw.size()) {
            value.exact = false;
            break;
        }
        const char escaped = raw[i++];
        switch (escaped) {
            case 'a': value.text += u'\a'; continue;
            case 'b': value.text += u'\b'; continue;
            case 'f': value.text += u'\f'; continue;
            case 'n': value.text += u'\n'; continue;
            case 'r': value.text += u'\r'; continue;
            case 't': value.text += u'\t'; continue;
            case 'v': value.text += u'\v'; continue;
            case '"':
            case '?':
            case '\'':
            case '\\': value.text += QLatin1Char(escaped); continue;
            default: break;
        }
        char16_t code = 0;
        if (escaped == 'x' && i < raw.size() && hexDigit(raw[i]) >= 0) {
            for (; i < raw.size() && hexDigit(raw[i]) >= 0; ++i)
                code = static_cast<char16_t>(code * 16 + hexDigit(raw[i]));
            value.text += QChar(code);
        } else if (escaped >= '0' && escaped <= '7') {
            code = static_cast<char16_t>(escaped - '0');
            for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '7'; ++i)
                code = static_cast<char16_t>(code * 8 + (raw[i] - '0'));
            value.text += QChar(code);
        } else {
            value.exact = false;  // an escape of nothing: dropped
        }
    }
    endRun();
    if (quoted) value.exact = false;
    return value;
}

// A value's text as the file holds it: "@" starts a typed value, so text that starts with one
// is written with a second, and text with a NUL in it is written as a string.
QString storedText(const QString& text) {
    if (text.contains(QChar::Null)) return QStringLiteral("@String(") + text + u')';
    if (text.startsWith(u'@')) return u'@' + text;
    return text;
}

// The text of a stored value; nothing for the value that stands for none.  Other typed values
// are taken as their text, which the game reads as a value it cannot use.
std::optional<QString> textOf(const QString& stored) {
    if (!stored.startsWith(u'@')) return stored;
    if (stored.startsWith(QLatin1String("@@"))) return stored.sliced(1);
    if (stored == QLatin1String("@Invalid()")) return std::nullopt;
    for (const QLatin1String typed : {QLatin1String("@String("), QLatin1String("@ByteArray(")}) {
        if (stored.startsWith(typed) && stored.endsWith(u')'))
            return stored.sliced(typed.size(), stored.size() - typed.size() - 1);
    }
    return stored;
}

// Printable ASCII that needs neither an escape nor quotes, nor the mark of a typed value.
bool isPlainValue(const QString& text) {
    if (text.isEmpty()) return true;
    if (text.front() == u' ' || text.back() == u' ' || text.front() == u'@') return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t ch = c.unicode();
        return ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\' && ch != ';' && ch != ',' &&
               ch != '=';
    });
}

void appendEncodedValue(QByteArray& out, const QString& text) {
    if (isPlainValue(text)) {
        out += text.toLatin1();
        return;
    }
    const QString stored = storedText(text);
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // After a \x or \0 escape a hex digit would be read as part of it, so it is escaped too.
    bool escapeHexDigit = false;
    qsizetype plainFrom = 0;  // the characters written as they are, as UTF-8
    auto endPlain = [&](qsizetype at) {
        if (at > plainFrom) out += QStringView(stored).sliced(plainFrom, at - plainFrom).toUtf8();
        plainFrom = at + 1;
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t ch = stored[i].unicode();
        if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
        if (escapeHexDigit && ch < 0x80 && hexDigit(static_cast<char>(ch)) >= 0) {
            endPlain(i);
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        const char* escape = nullptr;
        switch (ch) {
            case '\a': escape = "\\a"; break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            case '\v': escape = "\\v"; break;
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            default: break;
        }
        if (escape != nullptr) {
            endPlain(i);
            out += escape;
        } else if (ch == 0) {
            endPlain(i);
            out += "\\0";
            escapeHexDigit = true;
        } else if (ch <= 0x1f) {
            endPlain(i);
            out += "\\x" + QByteArray::number(ch, 16);
            escapeHexDigit = true;
        }
    }
    endPlain(stored.size());
    // Quotes keep a separator, and blanks at either end, in the value.
    if (needsQuotes || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Where a line's text ends (before a comment), where its first "=" is, and whether a quote or
// an escape was left open at its end.
struct LineScan {
    qsizetype end = 0;
    qsizetype equals = -1;
    bool open = false;
};

LineScan scanLine(QByteArrayView line) {
    LineScan scan;
    scan.end = line.size();
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '\\') {
            if (++i == line.size()) scan.open = true;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && ch == ';') {
            scan.end = i;
            break;
        } else if (!quoted && ch == '=' && scan.equals < 0) {
            scan.equals = i;
        }
    }
    if (quoted) scan.open = true;
    return scan;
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

}  // namespace

StoreContents parseStore(QByteArrayView text) {
    StoreContents contents;
    if (text.startsWith("\xef\xbb\xbf")) text = text.sliced(3);
    QString section;  // "name/", or empty for the keys outside any section
    QSet<QString> sections;
    QSet<QString> absent;  // keys given as the value that stands for none
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const QByteArrayView line = withoutBlanks(text.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.front() == ';') continue;
        const LineScan scan = scanLine(line);
        const QByteArrayView body = withoutBlanks(line.first(scan.end));
        if (body.front() == '[') {
            // A bracketed name starts a section, whatever the name: the keys after it are never
            // taken into the section before.  Without its closing bracket the line starts one
            // only where the rest could be nothing but a name; else it is damage, and the keys
            // after it stay where they are.
            const qsizetype close = body.indexOf(']');
            const QByteArrayView raw =
                withoutBlanks(close < 0 ? body.sliced(1) : body.sliced(1, close - 1));
            if (close < 0 && !isEncodedName(raw)) {
                contents.whole = false;
                continue;
            }
            if (close != body.size() - 1 || scan.open || raw.isEmpty() || !isUtf8(raw))
                contents.whole = false;
            QString name;
            if (raw.compare("general", Qt::CaseInsensitive) == 0) {
                // the keys outside any section
            } else if (raw.compare("%general", Qt::CaseInsensitive) == 0) {
                name = QString::fromLatin1(raw.sliced(1));
            } else {
                name = decodedName(raw);
            }
            if (sections.contains(name)) contents.whole = false;
            sections.insert(name);
            section = name.isEmpty() ? QString() : name + u'/';
            continue;
        }
        // A key is text; anything else before an "=" (or a line without one) is damage.
        const QByteArrayView rawKey =
            scan.equals < 0 ? QByteArrayView() : withoutBlanks(line.first(scan.equals));
        if (rawKey.isEmpty() || !isText(rawKey)) {
            contents.whole = false;
            continue;
        }
        const Value value = decodedValue(withoutBlanks(body.sliced(scan.equals + 1)));
        if (!value.exact || scan.open) contents.whole = false;
        const QString key = section + decodedName(rawKey);
        auto& values = contents.values;
        // A file the game wrote holds its keys in order, so each is new and goes at the end.
        const bool atEnd = values.empty() || std::prev(values.end())->first < key;
        if (absent.contains(key) || (!atEnd && values.contains(key))) {
            // Of a key given twice the first counts: the second is damage, such as the keys of
            // a section whose header was lost in the line before it, and takes nothing.
            contents.whole = false;
            continue;
        }
        if (const auto stored = textOf(value.text)) {
            values.emplace_hint(values.end(), key, *stored);
        } else {
            absent.insert(key);
        }
    }
    return contents;
}

QByteArray formatStore(const std::map<QString, QString>& values) {
    // A section's name has no slash, so the keys of each section lie together in the order of
    // the full keys, and in the order of their own names.
    struct Section {
        QStringView name;  // empty for the keys outside any section
        std::map<QString, QString>::const_iterator first;
        std::map<QString, QString>::const_iterator last;
    };
    auto sectionOf = [](const QString& full) {
        const qsizetype slash = full.indexOf(u'/');
        return slash < 0 ? QStringView() : QStringView(full).first(slash);
    };
    std::vector<Section> sections;
    qsizetype size = 0;
    for (auto at = values.begin(); at != values.end(); ++at) {
        const QStringView name = sectionOf(at->first);
        if (sections.empty() || sections.back().name != name ||
            sections.back().name.isNull() != name.isNull())
            sections.push_back({name, at, at});
        sections.back().last = std::next(at);
        size += at->first.size() + at->second.size() + 2;
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return a.name < b.name; });
    QByteArray out;
    out.reserve(size + size / 8 + 64);
    for (const Section& section : sections) {
        if (!out.isEmpty()) out += '\n';
        if (section.name.isEmpty()) {
            out += "[General]\n";
        } else {
            // A section named General is told from the keys outside any section.
            const bool general =
                section.name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
            out += general ? "[%" : "[";
            appendEncodedName(out, section.name);
            out += "]\n";
        }
        const qsizetype skip = section.name.isNull() ? 0 : section.name.size() + 1;
        for (auto at = section.first; at != section.last; ++at) {
            appendEncodedName(out, QStringView(at->first).sliced(skip));
            out += '=';
            appendEncodedValue(out, at->second);
            out += '\n';
        }
    }
    return out;
}

QByteArray withValues(QByteArrayView base, const std::map<QString, QString>& values) {
    StoreContents contents = parseStore(base);
    for (const auto& [key, value] : values) contents.values[key] = value;
    return formatStore(contents.values);
}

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
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return {};
    QString failure;
    const QByteArray text = bytesOnDisk(path, &failure);
    if (!failure.isEmpty()) return {.values = {}, .whole = false};
    return parseStore(text);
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
