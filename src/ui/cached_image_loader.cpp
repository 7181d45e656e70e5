/*
 * Builds, for each request from the QML engine, a network manager whose replies pass through a
 * size-capped disk cache kept in one folder.
 */
#include "cached_image_loader.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>

CachedImageLoaderFactory::CachedImageLoaderFactory(QString cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {}

QNetworkAccessManager *CachedImageLoaderFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // The cache is parented to the manager, so it is destroyed with it.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_cacheFolder);
    cache->setMaximumCacheSize(kMaxCacheBytes);
    manager->setCache(cache);
    // A transfer that receives no data for 20 seconds is aborted.
    manager->setTransferTimeout(20000);
    return manager;
}
