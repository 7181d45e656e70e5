/*
 * Reads and toggles favourite stream ids through the UserDataJson helpers over the secure store,
 * and merges the user's saved arrangement with the current set of favourites.
 */
#include "data/favorites_service.h"

#include "data/user_data_json.h"
#include "storage/secure_storage_helper.h"

#include <QSet>

QList<qint64> FavoritesService::getFavorites() const
{
    return UserDataJson::readIdList(m_store, QLatin1String(kKey));
}

bool FavoritesService::toggleFavorite(qint64 streamId)
{
    return UserDataJson::toggleId(m_store, QLatin1String(kKey), streamId);
}

bool FavoritesService::saveFavoritesOrder(const QList<qint64> &ids)
{
    return m_store.safeWrite(QLatin1String(kOrderKey), UserDataJson::encodeIdList(ids));
}

QList<qint64> FavoritesService::getOrderedFavorites() const
{
    const QList<qint64> favorites = getFavorites();
    const QList<qint64> order = UserDataJson::readIdList(m_store, QLatin1String(kOrderKey));

    // Count occurrences so a duplicated id in either list is neither lost nor multiplied.
    QHash<qint64, int> remaining;
    for (qint64 id : favorites)
        ++remaining[id];

    QList<qint64> result;
    result.reserve(favorites.size());
    // First pass: ids taken in the saved order, each consuming one count, so an id ordered twice
    // but favourite once appears once. Ids that are no longer favourite are dropped.
    for (qint64 id : order) {
        auto it = remaining.find(id);
        if (it != remaining.end() && *it > 0) {
            --*it;
            result.append(id);
        }
    }
    // Second pass: favourites the order did not cover, in the order added. find cannot miss here,
    // because every favourite was counted. For example, favourites [5,7,9] with order [9,3,5] give
    // [9,5,7].
    for (qint64 id : favorites) {
        auto it = remaining.find(id);
        if (*it > 0) {
            --*it;
            result.append(id);
        }
    }
    return result;
}
