#pragma once

#include <QByteArray>
#include <QString>

// Files that must survive a crash whole: the store and its key file. Each call either does all of its
// work or reports why not (the system's own words) and leaves no partial file behind it.
//
// This desktop: open(2) with mode 0600, write(2), fsync(2), rename(2) and an fsync of the folder.
// Another system needs its own private_file_<system>.cpp with the same three functions.
namespace PrivateFile {

// Writes bytes to path (created or truncated), readable by this user only, and flushes them to the
// disk. A failure removes the file.
bool write(const QString &path, const QByteArray &bytes, QString *error);

// Puts from in the place of to in one step (both in one folder): a reader sees the old file or the
// new one, never a mix, and a crash after it returns keeps the new one. A failure removes from.
bool replace(const QString &from, const QString &to, QString *error);

// Removes path; a path that does not exist counts as removed.
bool remove(const QString &path, QString *error);

} // namespace PrivateFile
