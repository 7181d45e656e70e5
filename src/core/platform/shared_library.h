#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A library opened while the program runs, and the functions it exports.
//
// This desktop: dlopen(3) with RTLD_NOW | RTLD_LOCAL and dlsym(3), in shared_library_posix.cpp.
// Another system needs its own shared_library_<system>.cpp with the same functions.
class SharedLibrary
{
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;
    ~SharedLibrary() = default; // a library, once open, stays for the life of the process unless closed

    // Opens the first of names that loads. On failure error() holds the loader's words for the last.
    bool open(const QList<QByteArray> &names);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString error() const { return m_error; }
    // The address of an exported function, or null.
    void *symbol(const char *name) const;

private:
    void *m_handle = nullptr;
    QString m_error;
};
