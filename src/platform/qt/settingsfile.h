// Checks on a settings file as it lies on disk, apart from what QSettings made of it.
//
// QSettings reads a hand-edited or damaged INI file as best it can: an unmatched quote turns the
// rest of the file into one value, and a stray line is dropped.  Its next save writes back only
// what it read, so the sections it swallowed would be gone.  These checks find such a file and
// keep a copy of it before anything is written over it.
#pragma once

#include <QSettings>
#include <QString>
#include <map>

namespace tilvo::qt {

// Whether `settings` read the file at `path` whole: no read error, and every section and key
// line on disk is among the keys it holds.  A missing file, and anything that is not a
// regular file (there is nothing in it to lose), count as whole.
bool readBackWhole(const QString& path, QSettings& settings);

// Copies the file at `path` beside it, to the first of path.bak, path.bak.1, ... path.bak.99
// that is free or already holds the same bytes, so that no earlier copy is overwritten.
// Returns the copy's name, or the empty text when no copy could be made.
QString keepCopy(const QString& path);

// Whether the INI file at `path`, read afresh from disk, holds each of `values` (full key to
// text).  QSettings shares what it has parsed between objects on the same file, so the check
// reads a private copy of the file.
bool holdsOnDisk(const QString& path, const std::map<QString, QString>& values);

}  // namespace tilvo::qt
