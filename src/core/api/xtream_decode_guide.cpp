/*
 * Decodes guide answers into EPG entries. A listing array is found either as the whole body or as
 * the "epg_listings" field of an object. listingTexts collects the raw texts of each listing, and
 * EpgEntry::fromListings then turns them into entries against the given current time. Other fields
 * and non-object listings are walked but not kept.
 */
#include "api/xtream_decode_json.h"

namespace XtreamDecode {

using namespace detail;

namespace {
// The listings of one list, in order; an element that is not an object is skipped alone.
QList<EpgEntry::Texts> listingTexts(od::array listings)
{
    QList<EpgEntry::Texts> texts;
    for (auto item : listings) {
        od::value listing = must(std::move(item));
        // A non-object element is walked and skipped, so one bad listing does not drop the rest.
        if (must(listing.type()) != od::json_type::object) {
            walk(listing, 2);
            continue;
        }
        EpgEntry::Texts t;
        // The timestamp fields are held apart and applied after the loop, so they win over "start"
        // and "stop" whatever order the keys arrive in.
        std::optional<QString> startTs, stopTs;
        for (auto g : must(listing.get_object())) {
            od::field entryField = must(std::move(g));
            const od::raw_json_string key = entryField.key();
            od::value v = entryField.value();
            if (key == "title")
                t.title = optionalText(v);
            else if (key == "description")
                t.description = optionalText(v);
            else if (key == "start")
                t.start = optionalText(v);
            else if (key == "stop")
                t.stop = optionalText(v);
            else if (key == "start_timestamp")
                startTs = optionalText(v);
            else if (key == "stop_timestamp")
                stopTs = optionalText(v);
        }
        // A null timestamp still counts if optionalText gives it a value; a missing key leaves the
        // plain start text in place.
        if (startTs)
            t.start = startTs;
        if (stopTs)
            t.stop = stopTs;
        texts.append(std::move(t));
    }
    return texts;
}
} // namespace

Epg epg(const QByteArray &body, const QDateTime &now)
{
    auto decoded = withDocument(body, [&now](od::document &doc) {
        Epg result;
        result.valid = true;
        const auto type = must(doc.type());
        QList<EpgEntry::Texts> texts;
        if (type == od::json_type::array) {
            // Some panels send the listings bare, without the object around them.
            result.answered = result.listingsList = true;
            // A bare array is itself the listings list, so both flags are set at once.
            texts = listingTexts(must(doc.get_array()));
        } else if (type == od::json_type::object) {
            result.answered = true;
            for (auto f : must(doc.get_object())) {
                od::field field = must(std::move(f));
                od::value value = field.value();
                // A non-array "epg_listings" is skipped like any other field; if several arrays
                // appear, the last one replaces the texts.
                if (field.key() != "epg_listings" || must(value.type()) != od::json_type::array) {
                    walk(value, 1);
                    continue;
                }
                result.listingsList = true;
                texts = listingTexts(must(value.get_array()));
            }
        } else {
            walk(doc, 0);
        }
        // Runs even when no listings were found, converting an empty list.
        result.entries = EpgEntry::fromListings(texts, now);
        return result;
    });
    // Invalid JSON gives an Epg with valid false and no entries.
    return decoded.value_or(Epg{});
}

} // namespace XtreamDecode
