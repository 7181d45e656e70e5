/*
 * Builds the catalogue a fake provider serves in tests: category, live, movie and series lists as
 * JSON objects, plus movie and series detail bodies as raw JSON bytes keyed by id. fixture()
 * returns a small fixed set whose entries mix numbers and strings for ids, dates and flags, and
 * that leaves some fields or detail bodies out. demo() generates a catalogue of any requested size
 * from word lists, with dates relative to now and image URLs under the given base URL. The detail
 * bodies are concatenated by hand through quoted(), so season keys keep the order given and each
 * field keeps its string or number type.
 */
#include "support/fake_catalogue.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

// Dates are computed from the current time, so recent items stay recent on every run.
qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

QJsonObject category(const QString &id, const QString &name)
{
    return QJsonObject{{QStringLiteral("category_id"), id}, {QStringLiteral("category_name"), name},
                       {QStringLiteral("parent_id"), 0}};
}

// Serialising a one-element array gives ["text"] with quotes and escapes applied; dropping the
// first and last byte leaves the quoted literal, e.g. a"b becomes "a\"b".
QByteArray quoted(const QString &text)
{
    // A JSON string literal for text (QJsonDocument escapes it for us).
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The id and added date go out as strings and the episode number as a number; season is pasted
// unquoted, so it must already be numeric text.
QByteArray episodeJson(qint64 id, int number, const QString &season, const QString &title, const QString &extension,
                       qint64 added)
{
    return "{\"id\":\"" + QByteArray::number(id) + "\",\"episode_num\":" + QByteArray::number(number)
           + ",\"title\":" + quoted(title) + ",\"container_extension\":" + quoted(extension)
           + ",\"info\":{\"duration\":\"00:45:00\",\"duration_secs\":2700,\"video\":{\"codec_name\":\"H264\","
             "\"width\":320,\"height\":240}},\"custom_sid\":\"\",\"added\":\""
           + QByteArray::number(added) + "\",\"season\":" + season.toUtf8() + ",\"direct_source\":\"\"}";
}

// Seasons in the order given (keys written as they are, e.g. 1, 2, 10).
QByteArray seriesInfoJson(const QString &name, const QString &plot, qint64 firstEpisodeId,
                          const QList<std::pair<int, int>> &seasons, qint64 added)
{
    // The top-level seasons array stays empty; seasons appear only as keys of the episodes object.
    QByteArray body = "{\"seasons\":[],\"info\":{\"name\":" + quoted(name) + ",\"cover\":\"\",\"plot\":" + quoted(plot)
                      + ",\"cast\":\"\",\"director\":\"\",\"genre\":\"Drama\",\"releaseDate\":\"2021-03-01\","
                        "\"rating\":\"8.1\",\"rating_5based\":4.1,\"category_id\":\"20\"},\"episodes\":{";
    // Episode ids run on across seasons: starting at 30101 with seasons {1,3}, {2,2}, {10,1},
    // season 1 gets 30101–30103, season 2 30104–30105 and season 10 30106.
    qint64 id = firstEpisodeId;
    bool firstSeason = true;
    for (const auto &[season, count] : seasons) {
        // Commas go before every season but the first, and before every episode but the first
        // within its season, which keeps the JSON valid.
        if (!firstSeason)
            body += ',';
        firstSeason = false;
        body += "\"" + QByteArray::number(season) + "\":[";
        for (int e = 1; e <= count; ++e) {
            if (e > 1)
                body += ',';
            body += episodeJson(id++, e, QString::number(season),
                                QStringLiteral("Episódio %1").arg(e), QStringLiteral("mp4"), added);
        }
        body += ']';
    }
    body += "}}";
    return body;
}

QByteArray vodInfoJson(qint64 id, const QString &name, const QString &extension, const QString &poster)
{
    // Cast, genre and duration are fixed; only the poster, the plot built from the name, and the
    // movie_data fields follow the arguments, with stream_id written as a number.
    return "{\"info\":{\"movie_image\":" + quoted(poster) + ",\"plot\":" + quoted(QStringLiteral("A história de ") + name + QStringLiteral("."))
           + ",\"cast\":\"Ana Silva, João Costa\",\"director\":\"Rita Lopes\",\"genre\":\"Ação\","
             "\"releasedate\":\"2022-05-04\",\"rating\":\"7.4\",\"duration\":\"01:52:00\",\"duration_secs\":6720,"
             "\"video\":{\"codec_name\":\"H264\"},\"audio\":{\"codec_name\":\"aac\"}},\"movie_data\":{\"stream_id\":"
           + QByteArray::number(id) + ",\"name\":" + quoted(name) + ",\"container_extension\":" + quoted(extension) + "}}";
}

} // namespace

QJsonObject FakeCatalogue::category(const QString &id, const QString &name)
{
    return {{QStringLiteral("category_id"), id}, {QStringLiteral("category_name"), name}, {QStringLiteral("parent_id"), 0}};
}

// The id serves as both num and stream_id, and the archive is always off.
QJsonObject FakeCatalogue::liveChannel(qint64 id, const QString &name, const QString &categoryId, const QString &icon)
{
    return {{QStringLiteral("num"), id},           {QStringLiteral("name"), name},
            {QStringLiteral("stream_type"), QStringLiteral("live")}, {QStringLiteral("stream_id"), id},
            {QStringLiteral("stream_icon"), icon}, {QStringLiteral("category_id"), categoryId},
            {QStringLiteral("tv_archive"), 0}};
}

FakeCatalogue FakeCatalogue::fixture()
{
    const qint64 now = nowSecs();
    const qint64 day = 86400;
    FakeCatalogue c;
    c.liveCategories = {category(QStringLiteral("1"), QStringLiteral("Notícias")),
                        category(QStringLiteral("2"), QStringLiteral("Desporto")),
                        category(QStringLiteral("3"), QStringLiteral("Rádio"))};
    // num is 1 for every channel, and tv_archive is written only when the archive value is
    // defined.
    auto channel = [](QJsonValue id, const QString &name, QJsonValue categoryId, QJsonValue archive) {
        QJsonObject o{{QStringLiteral("num"), 1},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("stream_type"), QStringLiteral("live")},
                      {QStringLiteral("stream_id"), id},
                      {QStringLiteral("stream_icon"), QStringLiteral("")},
                      {QStringLiteral("epg_channel_id"), QStringLiteral("")},
                      {QStringLiteral("category_id"), categoryId}};
        if (!archive.isUndefined())
            o.insert(QStringLiteral("tv_archive"), archive);
        return o;
    };
    // The four channels differ in types: 101 has a numeric id and archive, 102 a string id and
    // archive, 103 a numeric category and archive "0", and 104 no tv_archive at all.
    c.liveStreams = {channel(101, QStringLiteral("RTP 1"), QStringLiteral("1"), 1),
                     channel(QStringLiteral("102"), QStringLiteral("SIC"), QStringLiteral("1"), QStringLiteral("1")),
                     channel(103, QStringLiteral("Sport TV"), 2, QStringLiteral("0")),
                     channel(104, QStringLiteral("Rádio Comercial"), QStringLiteral("3"), QJsonValue::Undefined)};
    c.radioStreams = {104};

    c.vodCategories = {category(QStringLiteral("10"), QStringLiteral("Ação")),
                       category(QStringLiteral("11"), QStringLiteral("Comédia"))};
    auto movie = [](QJsonValue id, const QString &name, QJsonValue added, const QString &categoryId, QJsonValue ext) {
        QJsonObject o{{QStringLiteral("num"), 1},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("stream_type"), QStringLiteral("movie")},
                      {QStringLiteral("stream_id"), id},
                      {QStringLiteral("stream_icon"), QStringLiteral("")},
                      {QStringLiteral("rating"), QStringLiteral("7.1")},
                      {QStringLiteral("added"), added},
                      {QStringLiteral("category_id"), categoryId}};
        if (!ext.isUndefined())
            o.insert(QStringLiteral("container_extension"), ext);
        return o;
    };
    // Movies vary the added field: a string of digits (201, 204), a double (202) and the
    // non-numeric "abc" (203); 201's extension is padded and upper-case, and 203 has none.
    c.vodStreams = {movie(201, QStringLiteral("Missão Final"), QString::number(now - 30 * day), QStringLiteral("10"),
                          QStringLiteral(" MKV ")),
                    movie(202, QStringLiteral("O Velho Filme"), double(now - 100 * day), QStringLiteral("11"),
                          QStringLiteral("avi")),
                    movie(203, QStringLiteral("Sem Extensão"), QStringLiteral("abc"), QStringLiteral("10"),
                          QJsonValue::Undefined),
                    movie(204, QStringLiteral("Estreia"), QString::number(now - day), QStringLiteral("11"),
                          QStringLiteral("mp4"))};
    // Only 201 and 202 get detail bodies; 203 and 204 have none.
    c.vodInfo.insert(201, vodInfoJson(201, QStringLiteral("Missão Final"), QStringLiteral("mkv"), QString()));
    c.vodInfo.insert(202, vodInfoJson(202, QStringLiteral("O Velho Filme"), QStringLiteral("avi"), QString()));

    c.seriesCategories = {category(QStringLiteral("20"), QStringLiteral("Drama"))};
    // Series 301 has a numeric id and a last_modified two days old; 302 has a string id and no
    // last_modified.
    c.series = {QJsonObject{{QStringLiteral("series_id"), 301},
                            {QStringLiteral("name"), QStringLiteral("A Casa")},
                            {QStringLiteral("cover"), QStringLiteral("")},
                            {QStringLiteral("last_modified"), QString::number(now - 2 * day)},
                            {QStringLiteral("category_id"), QStringLiteral("20")}},
                QJsonObject{{QStringLiteral("series_id"), QStringLiteral("302")},
                            {QStringLiteral("name"), QStringLiteral("Sem Data")},
                            {QStringLiteral("cover"), QStringLiteral("")},
                            {QStringLiteral("category_id"), QStringLiteral("20")}}};
    // Seasons 1, 2 and 10 are written in that order, with 3, 2 and 1 episodes.
    c.seriesInfo.insert(301, seriesInfoJson(QStringLiteral("A Casa"), QStringLiteral("Uma família e uma casa."), 30101,
                                            {{1, 3}, {2, 2}, {10, 1}}, now - 2 * day));
    // The plot of 302 is empty, and its two episodes, 30201 and 30202, date from 400 days ago.
    c.seriesInfo.insert(302, seriesInfoJson(QStringLiteral("Sem Data"), QString(), 30201, {{1, 2}}, now - 400 * day));
    return c;
}

FakeCatalogue FakeCatalogue::demo(const QString &baseUrl, int channels, int movies, int seriesCount)
{
    const qint64 now = nowSecs();
    const qint64 day = 86400;
    FakeCatalogue c;
    c.expiresInDays = 47;
    c.maxConnections = 2;

    const QStringList liveNames = {
        QStringLiteral("Notícias"),       QStringLiteral("Desporto"),          QStringLiteral("Filmes"),
        QStringLiteral("Séries"),         QStringLiteral("Infantil"),          QStringLiteral("Documentários"),
        QStringLiteral("Música"),         QStringLiteral("Rádio"),             QStringLiteral("Entretenimento"),
        QStringLiteral("Internacional"),  QStringLiteral("Cultura"),           QStringLiteral("Desenhos Animados"),
        QStringLiteral("Regionais"),      QStringLiteral("Adultos XXX"),       QStringLiteral("Religião")};
    // Live category ids are "1" to "15", one per name in order.
    for (int i = 0; i < liveNames.size(); ++i)
        c.liveCategories.append(category(QString::number(i + 1), liveNames[i]));

    const QStringList channelWords = {QStringLiteral("Canal"), QStringLiteral("TV"), QStringLiteral("Mais"),
                                      QStringLiteral("Premium"), QStringLiteral("HD"), QStringLiteral("Total"),
                                      QStringLiteral("Prime"), QStringLiteral("Max")};
    // Children's channels carry their country as real lists do, so kid mode's languages tell them apart.
    const QStringList kidChannelNames = {QStringLiteral("PT: Panda Kids"),      QStringLiteral("BR: Cartoon Network"),
                                         QStringLiteral("PT: Disney Junior"),   QStringLiteral("UK: Boomerang"),
                                         QStringLiteral("BR: Nick Jr"),         QStringLiteral("PT: Baby TV"),
                                         QStringLiteral("BR: Discovery Kids"),  QStringLiteral("UK: CBeebies")};
    int kidChannels = 0;
    // Channels cycle through the 15 categories by index, with ids counting up from 1000.
    for (int i = 0; i < channels; ++i) {
        const int cat = i % liveNames.size();
        const qint64 id = 1000 + i;
        // && binds before ||: every Rádio channel is radio, while a Música channel is radio only
        // at an odd index, e.g. i = 21 (category 6) is radio and i = 6 is not.
        const bool radio = liveNames[cat] == QLatin1String("Rádio") || liveNames[cat] == QLatin1String("Música") && i % 2;
        const bool kids = liveNames[cat] == QLatin1String("Infantil") || liveNames[cat] == QLatin1String("Desenhos Animados");
        // kidChannels counts the kids channels so far; the post-increment leaves kidChannels - 1
        // as this channel's kids index, and kidRound is that index divided by the 8 names. The
        // ninth kids channel therefore reuses the first name with " 2" appended.
        const int kidRound = kids ? kidChannels++ / kidChannelNames.size() : 0;
        // Radio names use 80 + i % 28, e.g. i = 7 gives "Rádio 87 FM"; other channels take the
        // category, a word and the lap number, e.g. i = 15 gives "Notícias Max 2".
        const QString name = radio ? QStringLiteral("Rádio %1 FM").arg(80 + i % 28)
                             : kids ? kidChannelNames[(kidChannels - 1) % kidChannelNames.size()]
                                          + (kidRound ? QStringLiteral(" %1").arg(kidRound + 1) : QString())
                                    : QStringLiteral("%1 %2 %3").arg(liveNames[cat], channelWords[i % channelWords.size()]).arg(i / liveNames.size() + 1);
        if (radio)
            c.radioStreams.insert(id);
        // Radio never has an archive; other channels have one in the first four categories or at
        // every fourth index, so i = 8 (Entretenimento) has one and i = 5 (Documentários) has not.
        const bool archive = !radio && (cat <= 3 || i % 4 == 0);
        // Archived channels add a seven-day tv_archive_duration; the rest get 0.
        c.liveStreams.append(QJsonObject{{QStringLiteral("num"), i + 1},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("stream_type"), QStringLiteral("live")},
                                         {QStringLiteral("stream_id"), id},
                                         {QStringLiteral("stream_icon"), baseUrl + QStringLiteral("/images/logo/%1.svg").arg(id)},
                                         {QStringLiteral("epg_channel_id"), QStringLiteral("ch%1.pt").arg(id)},
                                         {QStringLiteral("category_id"), QString::number(cat + 1)},
                                         {QStringLiteral("tv_archive"), archive ? 1 : 0},
                                         {QStringLiteral("tv_archive_duration"), archive ? 7 : 0}});
    }

    const QStringList vodNames = {QStringLiteral("Ação"),      QStringLiteral("Comédia"),  QStringLiteral("Drama"),
                                  QStringLiteral("Terror"),    QStringLiteral("Animação"), QStringLiteral("Ficção Científica"),
                                  QStringLiteral("Romance"),   QStringLiteral("Thriller"), QStringLiteral("Documentário"),
                                  QStringLiteral("Família"),   QStringLiteral("Aventura"), QStringLiteral("Clássicos")};
    for (int i = 0; i < vodNames.size(); ++i)
        c.vodCategories.append(category(QString::number(100 + i), vodNames[i]));
    const QStringList first = {QStringLiteral("O Último"), QStringLiteral("A Grande"), QStringLiteral("Noite de"),
                               QStringLiteral("Regresso a"), QStringLiteral("O Segredo de"), QStringLiteral("Caminho para"),
                               QStringLiteral("A Lenda de"), QStringLiteral("Sombras de")};
    const QStringList second = {QStringLiteral("Lisboa"), QStringLiteral("Verão"), QStringLiteral("Fogo"),
                                QStringLiteral("Tempestade"), QStringLiteral("Marte"), QStringLiteral("Inverno"),
                                QStringLiteral("Porto"), QStringLiteral("Oceano"), QStringLiteral("Aurora"),
                                QStringLiteral("Silêncio")};
    const QStringList extensions = {QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("mp4"), QStringLiteral("avi")};
    for (int i = 0; i < movies; ++i) {
        const qint64 id = 50000 + i;
        // The first word changes with each movie and the second every eight, so names repeat after
        // 80; from then on a lap number is appended, e.g. i = 9 is "A Grande Verão" and i = 80 is
        // "O Último Lisboa 2".
        const QString name = QStringLiteral("%1 %2").arg(first[i % first.size()], second[(i / first.size()) % second.size()])
                             + (i >= first.size() * second.size() ? QStringLiteral(" %1").arg(i / (first.size() * second.size()) + 1) : QString());
        // The first 25 movies were added (i % 6) days plus one hour ago; the rest spread over 8 to
        // 707 days back, e.g. i = 30 gives 8 + 1110 % 700 = 418 days.
        const qint64 added = i < 25 ? now - (i % 6) * day - 3600 : now - (8 + (i * 37) % 700) * day;
        const QString ext = extensions[i % extensions.size()];
        const QString poster = baseUrl + QStringLiteral("/images/poster/%1.svg").arg(id);
        c.vodStreams.append(QJsonObject{{QStringLiteral("num"), i + 1},
                                        {QStringLiteral("name"), name},
                                        {QStringLiteral("stream_type"), QStringLiteral("movie")},
                                        {QStringLiteral("stream_id"), i % 3 ? QJsonValue(id) : QJsonValue(QString::number(id))},
                                        {QStringLiteral("stream_icon"), poster},
                                        {QStringLiteral("rating"), QString::number(5 + (i % 45) / 10.0)},
                                        {QStringLiteral("added"), QString::number(added)},
                                        {QStringLiteral("category_id"), QString::number(100 + i % vodNames.size())},
                                        {QStringLiteral("container_extension"), ext}});
        // Every generated movie gets a detail body with the same name, extension and poster as its
        // list entry.
        c.vodInfo.insert(id, vodInfoJson(id, name, ext, poster));
    }

    const QStringList seriesCats = {QStringLiteral("Drama"), QStringLiteral("Comédia"), QStringLiteral("Policial"),
                                    QStringLiteral("Infantil"), QStringLiteral("Documentais"), QStringLiteral("Novelas")};
    for (int i = 0; i < seriesCats.size(); ++i)
        c.seriesCategories.append(category(QString::number(200 + i), seriesCats[i]));
    for (int i = 0; i < seriesCount; ++i) {
        const qint64 id = 70000 + i;
        // Series names swap the word order: the second list changes with each series and the first
        // every ten, with the same lap suffix from 80 on, e.g. i = 0 is "Lisboa O Último".
        const QString name = QStringLiteral("%1 %2").arg(second[i % second.size()], first[(i / second.size()) % first.size()])
                             + (i >= first.size() * second.size() ? QStringLiteral(" %1").arg(i / (first.size() * second.size()) + 1) : QString());
        // The first ten series changed 0 to 4 days ago; the rest 10 to 509 days back.
        const qint64 modified = i < 10 ? now - (i % 5) * day : now - (10 + (i * 13) % 500) * day;
        c.series.append(QJsonObject{{QStringLiteral("num"), i + 1},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("series_id"), id},
                                    {QStringLiteral("cover"), baseUrl + QStringLiteral("/images/poster/%1.svg").arg(id)},
                                    {QStringLiteral("last_modified"), QString::number(modified)},
                                    {QStringLiteral("category_id"), QString::number(200 + i % seriesCats.size())}});
        QList<std::pair<int, int>> seasons;
        // Series i has 1 + i % 4 seasons with 6 to 10 episodes each, e.g. i = 3 has four seasons
        // of 10, 6, 7 and 8 episodes.
        for (int s = 1; s <= 1 + i % 4; ++s)
            seasons.append({s, 6 + (i + s) % 5});
        // Episode ids start at the series id times 1000, e.g. 70000000 for series 70000; no series
        // reaches 1000 episodes, so the ranges of different series never overlap.
        c.seriesInfo.insert(id, seriesInfoJson(name, QStringLiteral("Uma série sobre ") + name + QStringLiteral("."),
                                               id * 1000, seasons, modified));
    }
    return c;
}
