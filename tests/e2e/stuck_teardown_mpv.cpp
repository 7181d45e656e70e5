// libmpv whose teardown never returns, as a core stuck on a stream that will not stop. Everything else
// is the real library: this one links it, so a lookup of any other name finds libmpv's own.
#include <mpv/client.h>

#include <unistd.h>

extern "C" void mpv_terminate_destroy(mpv_handle *)
{
    for (;;)
        pause();
}
