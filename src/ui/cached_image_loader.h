#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Network access for QML images (logos, posters, covers) through a disk cache shared by every loader
// thread. Installed on the engine with QQmlEngine::setNetworkAccessManagerFactory.
class CachedImageLoaderFactory : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 kMaxCacheBytes = 200LL * 1024 * 1024;

    explicit CachedImageLoaderFactory(QString cacheFolder);
    QNetworkAccessManager *create(QObject *parent) override;

    QString cacheFolder() const { return m_cacheFolder; }

private:
    QString m_cacheFolder;
};
