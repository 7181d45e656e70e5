#include "mpv_library.h"

#include "mpv_names.h"

#include <mpv/client.h>

#include <clocale>

bool MpvLibrary::initialize(QString *error)
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle) {
        if (error)
            *error = QStringLiteral("mpv_create failed");
        return false;
    }
    mpv_set_option_string(handle, MpvName::kVideoOutput, "null");
    mpv_set_option_string(handle, MpvName::kAudioOutput, "null");
    mpv_set_option_string(handle, MpvName::kConfig, "no");
    const int rc = mpv_initialize(handle);
    mpv_terminate_destroy(handle);
    if (rc < 0) {
        if (error)
            *error = QStringLiteral("mpv_initialize failed: ") + QString::fromUtf8(mpv_error_string(rc));
        return false;
    }
    return true;
}
