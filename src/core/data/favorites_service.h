#pragma once

#include <QList>

class SecureStorageHelper;

// Favourite live channels and radio stations: stream ids under "velkaran_favorites" in the order
// they were added, and the user's arrangement under "velkaran_favorites_order".
// Calls run to their end without waiting (the store is synchronous), so toggles never interleave.
class FavoritesService
{
public:
    static constexpr const char *kKey = "velkaran_favorites";
    static constexpr const char *kOrderKey = "velkaran_favorites_order";

    explicit FavoritesService(SecureStorageHelper &store) : m_store(store) {}

    // In the order added; empty when the stored value cannot be read.
    QList<qint64> getFavorites() const;
    // True when the store holds the change.
    bool toggleFavorite(qint64 streamId);
    bool saveFavoritesOrder(const QList<qint64> &ids);

    // The favourites as the user last arranged them: ids of the stored order that are still
    // favourite, then the favourites added since, in the order added.
    QList<qint64> getOrderedFavorites() const;

private:
    SecureStorageHelper &m_store;
};
