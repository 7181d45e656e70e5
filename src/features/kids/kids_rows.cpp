/*
 * Provides the Qt models QML draws the kids rows from. Each KidsRow owns a KidsTileModel, parented
 * to the row, that holds the row's tiles. The row exposes constant heading text, an icon name, an
 * accent colour, a tile proportion and a key, each chosen only by its kind. Tiles are read through
 * roles. A tile's accent is not stored: it is computed from the tile's position.
 */
#include "kids_rows.h"

#include "app_theme.h"

KidsTileModel::KidsTileModel(QList<KidsTile> tiles, QObject *parent)
    : QAbstractListModel(parent), m_tiles(std::move(tiles))
{
}

int KidsTileModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant KidsTileModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indices give an empty QVariant, which QML reads as undefined.
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const KidsTile &t = m_tiles.at(index.row());
    switch (role) {
    case TitleRole:
        return t.title;
    case SecondLineRole:
        return t.secondLine;
    case ImageRole:
        return t.image;
    case ContainRole:
        return t.contain;
    case AccentRole:
        // The colour comes from the position, so tiles cycle through five colours. For example,
        // row 6 gives 6 % 5 = 1, which is kidYellow.
        return tileColour(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> KidsTileModel::roleNames() const
{
    // These are the names the delegates bind to, such as model.title and model.accent.
    return {{TitleRole, "title"}, {SecondLineRole, "secondLine"}, {ImageRole, "image"}, {ContainRole, "contain"},
            {AccentRole, "accent"}};
}

QColor KidsTileModel::tileColour(int position)
{
    // The theme is built on the first call and shared by every later call.
    static const AppTheme theme;
    const QColor cycle[] = {theme.green, theme.kidYellow, theme.kidBlue, theme.kidPink, theme.kidPurple};
    // Positions are expected to be non-negative; data() only passes valid rows.
    return cycle[position % 5];
}

KidsRow::KidsRow(Kind kind, QList<KidsTile> tiles, QObject *parent)
    : QObject(parent), m_kind(kind), m_tiles(new KidsTileModel(std::move(tiles), this))
{
}

QString KidsRow::title() const
{
    switch (m_kind) {
    case ContinueWatching:
        return QStringLiteral("Continuar a Ver");
    case Channels:
        return QStringLiteral("Canais Infantis");
    case Movies:
        return QStringLiteral("Filmes para ti");
    case Series:
        return QStringLiteral("Séries para ti");
    }
    // This is reached only for a value outside the four kinds.
    return {};
}

QString KidsRow::symbol() const
{
    // Material Design icon names, drawn with the icon font.
    switch (m_kind) {
    case ContinueWatching:
        return QStringLiteral("play_circle_filled");
    case Channels:
        return QStringLiteral("live_tv");
    case Movies:
        return QStringLiteral("movie");
    case Series:
        return QStringLiteral("video_library");
    }
    return {};
}

QColor KidsRow::accent() const
{
    static const AppTheme theme;
    switch (m_kind) {
    case ContinueWatching:
        return theme.amber;
    case Channels:
        return theme.green;
    case Movies:
        return theme.kidBlue;
    case Series:
        return theme.kidPurple;
    }
    return theme.white;
}

qreal KidsRow::heightFactor() const
{
    // Channel tiles are 0.9 of their width tall; tiles of the other three kinds are 1.5.
    return m_kind == Channels ? 0.9 : 1.5;
}

QString KidsRow::key() const
{
    // The array is indexed by the Kind value, so its order must match the enum: ContinueWatching
    // (0) gives "continue", Series (3) gives "series".
    static const char *const keys[] = {"continue", "channels", "movies", "series"};
    return QString::fromLatin1(keys[m_kind]);
}
