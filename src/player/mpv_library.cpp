/*
 * Sets the process-wide numeric locale to "C", as libmpv requires.
 */
#include "mpv_library.h"

#include <clocale>

void MpvLibrary::prepare()
{
    std::setlocale(LC_NUMERIC, "C");
}
