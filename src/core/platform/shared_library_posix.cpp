/*
 * Opens a runtime library with dlopen, trying candidate names in order and stopping at the first
 * that loads, and looks up exports with dlsym.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

bool SharedLibrary::open(const QList<QByteArray> &names)
{
    close();
    m_error.clear();
    for (const QByteArray &name : names) {
        m_handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            return true;
        // Each failed name overwrites the message, so error() keeps only the last one's.
        if (const char *text = dlerror())
            m_error = QString::fromLocal8Bit(text);
    }
    return false;
}

void SharedLibrary::close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void *SharedLibrary::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
