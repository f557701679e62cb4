// A settings file on disk, read and written in QSettings' INI format without QSettings' own
// lock beside it.
//
// QSettings reads a hand-edited or damaged INI file as best it can: an unmatched quote turns the
// rest of the file into one value, a stray line is dropped, and of a key that appears twice one
// value survives.  Its next save writes back only what it read, so what it swallowed would be
// gone.  These functions find such a file, so that a copy is kept before anything is written
// over it.
//
// QSettings also guards every write with a lock file beside the store ("sailing.conf.lock").
// One left behind that it cannot remove (a directory) stops every save for ever, and one of
// garbage holds a save up for half a minute.  The game's own lock already makes it the only
// writer of its store, so the files are written here instead: QSettings makes the bytes in a
// private scratch folder, and they replace the store in one rename.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

namespace tilvo::qt {

// What a settings file holds, as QSettings reads it.
struct StoreContents {
    std::map<QString, QString> values;  // by full key: "section/key"
    // Every section and key line on disk was read, each once, and nothing failed to parse.
    bool whole = true;
};

// Reads the settings file at `path`.  A missing file, and anything that is not a regular file
// (there is nothing in it to lose), read as empty and whole; a file that cannot be read is not
// whole.
StoreContents readStore(const QString& path);

// The bytes QSettings writes for the INI text `base` with `values` (full key to text) set over
// it: the file's own order, comments dropped as QSettings drops them.  Nothing when they could
// not be made.
std::optional<QByteArray> withValues(const QByteArray& base,
                                     const std::map<QString, QString>& values);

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
