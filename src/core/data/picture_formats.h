#pragma once

#include <QString>

class SecureStorageHelper;

// How the picture fills the screen: fitted whole (libmpv's own way), cropped to fill, stretched, or
// shown at 16:9 or 4:3 whatever the stream says.
enum class PictureFormat { fit, fill, stretch, wide, classic };

// The picture format chosen per live channel and per title, one JSON array under one key of the store,
// newest first, at most 500 entries (the oldest dropped). A channel or title never chosen for is fitted.
class PictureFormatStore
{
public:
    static constexpr const char *kKey = "velkaran_picture_formats";
    static constexpr int kMaxEntries = 500;

    explicit PictureFormatStore(SecureStorageHelper &store) : m_store(store) {}

    PictureFormat get(const QString &key) const;
    // False when the store did not take it.
    bool set(const QString &key, PictureFormat format);

    // The key of a stream address: "live:<id>" for a channel and for its catch-up, "movie:<id>",
    // "series:<episode id>"; the address itself for anything else.
    static QString keyForAddress(const QString &address);

    // The cycle's order and the names shown in the toast.
    static PictureFormat next(PictureFormat format);
    static QString label(PictureFormat format);

private:
    SecureStorageHelper &m_store;
};
