// The libmpv functions this program calls, defined here and forwarded to the library, which is opened
// the first time one of them runs. Linking libmpv instead would map it and its two hundred codec,
// filter, speech and audio libraries into the process at start, for screens that play nothing.
#include "mpv_on_demand.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include "log/console.h"
#include "platform/shared_library.h"

#include <QByteArray>
#include <QList>

#include <mutex>

namespace {

// Holds the opened library and one function pointer per forwarded libmpv call, all filled by
// open(). error keeps the text of the last failure.
struct Api
{
    SharedLibrary library;
    QString error;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_free_node_contents) free_node_contents = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_command_async) command_async = nullptr;
    decltype(&::mpv_set_property_async) set_property_async = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_get_info) render_context_get_info = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;

    // Looks up a symbol by name and casts it to the slot's exact function type. On failure, it
    // records which symbol is missing and returns false, so open()'s && chain stops at the first
    // gap.
    template <typename F>
    bool resolve(F &slot, const char *name)
    {
        slot = reinterpret_cast<F>(library.symbol(name));
        if (!slot)
            error = QStringLiteral("libmpv lacks ") + QLatin1String(name);
        return slot != nullptr;
    }

    void open()
    {
        // VELKARAN_LIBMPV names another library file (a build of libmpv elsewhere, or a test's missing one).
        const QByteArray chosen = qgetenv("VELKARAN_LIBMPV");
        const QList<QByteArray> names = chosen.isEmpty() ? QList<QByteArray>{"libmpv.so.2", "libmpv.so"}
                                                         : QList<QByteArray>{chosen};
        if (!library.open(names)) {
            fail(QStringLiteral("libmpv cannot be opened: ") + library.error());
            return;
        }
        // The calls below are made with the argument layouts of the headers we were built with; a
        // library of another major version would take them differently.
        decltype(&::mpv_client_api_version) apiVersion = nullptr;
        // Every failure after a successful open closes the library again before reporting why.
        if (!resolve(apiVersion, "mpv_client_api_version")) {
            close();
            fail(error);
            return;
        }
        const unsigned long version = apiVersion();
        // Only the major parts must match; the version keeps the major in the upper 16 bits and
        // the minor in the lower. For example, 0x20005 reads as 2.5 and is accepted by any build
        // whose major is 2, whatever its minor.
        if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
            close();
            fail(QStringLiteral("libmpv client API %1.%2 found, this build needs %3.x")
                     .arg(version >> 16)
                     .arg(version & 0xffff)
                     .arg(MPV_CLIENT_API_VERSION >> 16));
            return;
        }
        // This is all or nothing: one missing symbol closes the library again, and error names
        // that symbol.
        const bool all = resolve(error_string, "mpv_error_string") && resolve(create, "mpv_create")
            && resolve(initialize, "mpv_initialize") && resolve(terminate_destroy, "mpv_terminate_destroy")
            && resolve(free_node_contents, "mpv_free_node_contents")
            && resolve(set_option_string, "mpv_set_option_string") && resolve(command_async, "mpv_command_async")
            && resolve(set_property_async, "mpv_set_property_async") && resolve(get_property, "mpv_get_property")
            && resolve(observe_property, "mpv_observe_property")
            && resolve(request_log_messages, "mpv_request_log_messages") && resolve(wait_event, "mpv_wait_event")
            && resolve(set_wakeup_callback, "mpv_set_wakeup_callback")
            && resolve(render_context_create, "mpv_render_context_create")
            && resolve(render_context_set_update_callback, "mpv_render_context_set_update_callback")
            && resolve(render_context_update, "mpv_render_context_update")
            && resolve(render_context_render, "mpv_render_context_render")
            && resolve(render_context_get_info, "mpv_render_context_get_info")
            && resolve(render_context_free, "mpv_render_context_free");
        if (!all) {
            close();
            fail(error);
        }
    }

    void close()
    {
        library.close();
        create = nullptr;
    }

    // Said once: every player made afterwards meets the same missing library.
    void fail(const QString &why)
    {
        // The stored text is what load() hands back to callers that ask for it.
        error = why;
        consoleLine(QStringLiteral("[WIN-PLAYER] no player library: ") + why);
    }
};

// call_once opens the library once across all threads, on the first forwarded call or load().
// Later calls reuse the outcome, including a failure, and never retry.
Api &api()
{
    static Api instance;
    static std::once_flag opened;
    std::call_once(opened, [] { instance.open(); });
    return instance;
}

} // namespace

namespace MpvOnDemand {

// Reports whether the library is open. The error text is copied only when it is asked for and the
// library is not open.
bool load(QString *error)
{
    const Api &a = api();
    if (!a.library.isOpen() && error)
        *error = a.error;
    return a.library.isOpen();
}

} // namespace MpvOnDemand

// Handles and contexts exist only once the library is open, so past mpv_create the pointers are set.
extern "C" {

// Answers even without the library, so a failure code can still be turned into text.
const char *mpv_error_string(int error)
{
    const Api &a = api();
    return a.library.isOpen() ? a.error_string(error) : "libmpv is not available";
}

// Returns null without the library, so no handle can reach the unchecked forwarders below.
mpv_handle *mpv_create(void)
{
    const Api &a = api();
    return a.library.isOpen() ? a.create() : nullptr;
}

int mpv_initialize(mpv_handle *ctx) { return api().initialize(ctx); }
void mpv_terminate_destroy(mpv_handle *ctx) { api().terminate_destroy(ctx); }
void mpv_free_node_contents(mpv_node *node) { api().free_node_contents(node); }

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    return api().set_option_string(ctx, name, data);
}

int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args)
{
    return api().command_async(ctx, reply_userdata, args);
}

int mpv_set_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data)
{
    return api().set_property_async(ctx, reply_userdata, name, format, data);
}

int mpv_get_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    return api().get_property(ctx, name, format, data);
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    return api().observe_property(mpv, reply_userdata, name, format);
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level)
{
    return api().request_log_messages(ctx, min_level);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout) { return api().wait_event(ctx, timeout); }

// The callback and its context are passed to libmpv unchanged, and MpvClient passes null for both
// to detach.
void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d) { api().set_wakeup_callback(ctx, cb, d); }

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    return api().render_context_create(res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx)
{
    api().render_context_set_update_callback(ctx, callback, callback_ctx);
}

// Returns libmpv's update flags as they are.
uint64_t mpv_render_context_update(mpv_render_context *ctx) { return api().render_context_update(ctx); }

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    return api().render_context_render(ctx, params);
}

int mpv_render_context_get_info(mpv_render_context *ctx, mpv_render_param param)
{
    return api().render_context_get_info(ctx, param);
}

void mpv_render_context_free(mpv_render_context *ctx) { api().render_context_free(ctx); }

} // extern "C"
