/*
 * Decodes account bodies and checks whether a body is valid JSON, all through withDocument. Each
 * field is read in body order and its value is either decoded or handed to walk, with the depth at
 * which it sits. The "user_info" object fills an AccountInfo one key at a time, so a repeated key
 * overwrites the earlier one. Whatever "server_info" holds as "timezone" is copied into that
 * AccountInfo only after the whole object is read.
 */
#include "api/xtream_decode_json.h"

namespace XtreamDecode {

using namespace detail;

// simdjson 3.0 fixes the inline half of its on-demand parser at compile time: with Debian's flags the
// portable one (the half in its library still picks the widest at run time). Building that inline
// code twice in one binary would let the linker mix the two up, so only our own element scan has
// wide versions, in functions of their own.
const char *implementation()
{
    // Looked up once; the static string lives for the whole program, so the returned pointer stays
    // valid.
    static const std::string name = simdjson::builtin_implementation()->name();
    return name.c_str();
}

bool isValidJson(const QByteArray &body)
{
    // The lambda's true is not used; only whether withDocument produced a value, after walk has
    // gone through the whole document.
    return withDocument(body, [](od::document &doc) {
               walk(doc, 0);
               return true;
           })
        .has_value();
}

namespace {
// Dart-like range of instants: +-100,000,000 days around the epoch.
constexpr qint64 kMaxEpochSeconds = 8640000000000LL;

AccountInfo accountInfo(od::object object)
{
    AccountInfo a;
    // Unknown keys are passed over without being walked.
    for (auto f : object) {
        od::field field = must(std::move(f));
        const od::raw_json_string key = field.key();
        od::value value = field.value();
        if (key == "auth") {
            const Text t = textOf(value);
            if (t.kind == Text::number) {
                double d = 0;
                // A numeric "auth" counts only when it parses as exactly 1, so 1, 1.0 and 1e0 all
                // authenticate.
                const auto [end, error] = std::from_chars(t.view.data(), t.view.data() + t.view.size(), d);
                a.auth = error == std::errc() && d == 1.0;
            } else if (t.kind != Text::none) {
                // Text "auth" accepts "1" or "true" in any case; null or a missing key keeps
                // false.
                a.auth = t.view == "1" || toQString(t.view).toLower() == QLatin1String("true");
            }
        } else if (key == "status") {
            a.status = textField(value, QStringLiteral("unknown"));
        } else if (key == "exp_date") {
            const Text t = textOf(value);
            // Cleared first, so a repeated "exp_date" whose value is unusable also drops the
            // earlier date.
            a.exp_date.reset();
            if (t.kind != Text::none) {
                const auto seconds = parseInteger(t.view);
                // Out-of-range or non-integer seconds leave exp_date empty instead of building a
                // date QDateTime cannot hold.
                if (seconds && *seconds <= kMaxEpochSeconds && *seconds >= -kMaxEpochSeconds)
                    a.exp_date = QDateTime::fromSecsSinceEpoch(*seconds).toLocalTime();
            }
        } else if (key == "max_connections") {
            a.max_connections = integerField(value, 1);
        } else if (key == "active_cons") {
            a.active_cons = integerField(value, 0);
        } else if (key == "is_trial") {
            const Text t = textOf(value);
            // Only the text form "1" sets a trial; "true" and 1.0 do not.
            a.is_trial = t.kind != Text::none && t.view == "1";
        }
    }
    return a;
}
// If "timezone" appears more than once, the last one wins; every other field is walked one level
// deeper than server_info's own fields.
QString serverTimezone(od::object object)
{
    QString zone;
    for (auto f : object) {
        od::field field = must(std::move(f));
        od::value value = field.value();
        if (field.key() == "timezone")
            zone = textField(value);
        else
            walk(value, 2);
    }
    return zone;
}
} // namespace

Account account(const QByteArray &body)
{
    auto decoded = withDocument(body, [](od::document &doc) {
        Account result;
        result.valid = true;
        // Valid JSON of another shape still counts as valid, with isObject and the user-info flags
        // left false.
        if (must(doc.type()) != od::json_type::object) {
            walk(doc, 0);
            return result;
        }
        result.isObject = true;
        for (auto f : must(doc.get_object())) {
            od::field field = must(std::move(f));
            od::value value = field.value();
            if (field.key() == "server_info") {
                if (must(value.type()) == od::json_type::object)
                    result.serverTimezone = serverTimezone(must(value.get_object()));
                else
                    walk(value, 1);
                continue;
            }
            if (field.key() != "user_info") {
                walk(value, 1);
                continue;
            }
            const auto type = must(value.type());
            // An array or string "user_info" is present but not an object, so the caller can tell
            // "missing" from "wrong shape".
            result.userInfoPresent = type != od::json_type::null;
            result.userInfoObject = type == od::json_type::object;
            if (result.userInfoObject)
                result.info = accountInfo(must(value.get_object()));
            else
                walk(value, 1);
        }
        // Done after the loop so the zone applies whether "server_info" comes before or after
        // "user_info".
        result.info.timezone = result.serverTimezone;
        return result;
    });
    // Invalid JSON gives an Account whose flags are all false.
    return decoded.value_or(Account{});
}

} // namespace XtreamDecode
