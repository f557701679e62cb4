// A settings file on disk: INI text as QSettings writes it, read, put together and written by
// the game itself, in memory, with the file's only copies beside it.
//
// Each line stands alone: a section header "[name]", a "key=value", a comment (";"), or a
// damaged line that is not read.  Quotes and escapes never reach past the end of their line,
// so a damaged line costs that line only, never the keys and sections after it.  Of a key
// given twice the first counts.  A file that holds damage (or a section or key given twice) is
// not read back whole; the game keeps a copy of it before anything is written over it, since a
// save writes back the values alone, without comments or damage.
//
// Names and values are encoded as QSettings encodes them (percent escapes and a backslash for
// each slash in names; quotes and backslash escapes in values), so a file written before reads
// the same, and a file written here reads the same with QSettings.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>

namespace tilvo::qt {

// What a settings file holds.
struct StoreContents {
    std::map<QString, QString> values;  // by full key: "section/key"
    // Every line was read, each section and key once, and nothing in it was damaged.
    bool whole = true;
};

// The values of the INI text `text`.
StoreContents parseStore(QByteArrayView text);

// Reads the settings file at `path`.  A missing file, and anything that is not a regular file
// (there is nothing in it to lose), read as empty and whole; a file that cannot be read is not
// whole.
StoreContents readStore(const QString& path);

// The INI text of `values` (full key to text), as QSettings lays it out: the sections in order
// of their names, each with its keys in order.
QByteArray formatStore(const std::map<QString, QString>& values);

// The INI text `base` with `values` set over it.  What cannot be read in `base` is dropped, as
// a save drops it; the caller has kept a copy of such a file.
QByteArray withValues(QByteArrayView base, const std::map<QString, QString>& values);

// The bytes of the file at `path`; empty for a missing file or anything that is not a regular
// file.  The system's reason when it could not be read.
QByteArray bytesOnDisk(const QString& path, QString* failure);

// Puts `bytes` in the place of the file at `path` at once: a new file beside it, on the disk,
// then renamed over it, so that a program killed at any moment leaves the old file or the new
// one whole.  An existing file keeps its permissions, and one that may not be written is not
// replaced.  Returns the system's reason when it failed, else the empty text.
QString replaceFile(const QString& path, const QByteArray& bytes);
// Removes what writes of `path` by copies that have ended left beside it (a kill between the
// write of the new file and its rename).
void removeLeftoverWrites(const QString& path);

// Copies the file at `path` beside it, to the first of path.bak, path.bak.1, ... path.bak.99
// that is free or already holds the same bytes, so that no earlier copy is overwritten.
// Returns the copy's name, or the empty text when no copy could be made (with the system's
// reason in `failure`).
QString keepCopy(const QString& path, QString* failure = nullptr);

}  // namespace tilvo::qt
