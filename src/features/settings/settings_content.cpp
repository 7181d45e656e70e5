/*
 * Keeps one table of setting ids and their names, searched both ways so the view and the code
 * agree on item names. It builds SettingsItem values: item fills the common fields with a chevron
 * by default, and withBadge or withSwitch then replace the trailing element. It holds the theme
 * tints as uppercase hex text, computed once. It also supplies fixed content: the kids' language
 * list, the tutorial cards and the licences text.
 */
#include "settings_content.h"
#include "settings_section.h"

#include "app_theme.h"

namespace {
// One row of the id-to-name table below.
struct IdName
{
    SettingId id;
    const char *name;
};
// The names the view and the tests know the items by.
const IdName kIdNames[] = {
    {SettingId::server, "server"},
    {SettingId::user, "user"},
    {SettingId::account, "account"},
    {SettingId::expiry, "expiry"},
    {SettingId::connections, "connections"},
    {SettingId::trial, "trial"},
    {SettingId::signOut, "signout"},
    {SettingId::attempts, "attempts"},
    {SettingId::vodPlayer, "vod_player"},
    {SettingId::livePlayer, "live_player"},
    {SettingId::directRendering, "direct_rendering"},
    {SettingId::softwareDecoding, "software_decoding"},
    {SettingId::audioLanguage, "audio_language"},
    {SettingId::subtitleLanguage, "subtitle_language"},
    {SettingId::parental, "parental"},
    {SettingId::changePin, "change_pin"},
    {SettingId::parentalCategories, "parental_categories"},
    {SettingId::kidMode, "kid_mode"},
    {SettingId::kidCategories, "kid_categories"},
    {SettingId::kidLanguages, "kid_languages"},
    {SettingId::speedTest, "speed_test"},
    {SettingId::clearCache, "clear_cache"},
    {SettingId::version, "version"},
    {SettingId::checkUpdates, "check_updates"},
    {SettingId::privacy, "privacy"},
    {SettingId::licences, "licences"},
};

// QColor::name gives "#rrggbb"; upper-casing makes every tint the same "#RRGGBB" text.
QString hex(const QColor &c) { return c.name().toUpper(); }
} // namespace

QString settingIdName(SettingId id)
{
    // Linear search through the table; an id with no entry gives an empty string.
    for (const IdName &n : kIdNames)
        if (n.id == id)
            return QString::fromLatin1(n.name);
    return {};
}

std::optional<SettingId> settingIdFrom(const QString &name)
{
    // Exact, case-sensitive match: "vod_player" gives vodPlayer, while "VOD_PLAYER" or an unknown
    // name gives nullopt.
    for (const IdName &n : kIdNames)
        if (name == QLatin1String(n.name))
            return n.id;
    return std::nullopt;
}

namespace SettingsContent {
const Tints &tints()
{
    // Built once on first use as a function-local static; later changes to the theme do not reach
    // it. The argument order must match the field order of Tints: errorRed fills red and primary
    // fills accent.
    static const Tints t = [] {
        const AppTheme &theme = AppTheme::instance();
        return Tints{hex(theme.green), hex(theme.orange),  hex(theme.errorRed), hex(theme.amber),    hex(theme.primary),
                     hex(theme.blue),  hex(theme.purple),  hex(theme.teal),     hex(theme.blueGrey), hex(theme.grey)};
    }();
    return t;
}

// The icon must be a Latin-1 name; trailing defaults to a chevron through the header's
// declaration.
SettingsItem item(QString id, const char *icon, QString tint, QString title, QString subtitle,
                  SettingsItem::Trailing trailing)
{
    SettingsItem i;
    i.id = std::move(id);
    i.icon = QLatin1String(icon);
    i.tint = std::move(tint);
    i.title = std::move(title);
    i.subtitle = std::move(subtitle);
    i.trailing = trailing;
    return i;
}

// The id becomes its table name, so an id with no table entry would produce an item with an empty
// id.
SettingsItem item(SettingId id, const char *icon, QString tint, QString title, QString subtitle,
                  SettingsItem::Trailing trailing)
{
    return item(settingIdName(id), icon, std::move(tint), std::move(title), std::move(subtitle), trailing);
}

// Replaces whatever trailing element item set, so the order is item first, then the badge.
SettingsItem withBadge(SettingsItem i, QString badge, QString colour)
{
    i.trailing = SettingsItem::Trailing::badge;
    i.badge = std::move(badge);
    i.badgeColor = std::move(colour);
    return i;
}

// Same pattern as withBadge: the trailing element becomes a switch holding the given state.
SettingsItem withSwitch(SettingsItem i, bool on)
{
    i.trailing = SettingsItem::Trailing::toggle;
    i.on = on;
    return i;
}

// Built once and shared; each entry pairs a short code with its display label, ending with a
// catch-all "other".
const QList<Language> &kidLanguages()
{
    static const QList<Language> languages{{"pt", "🇵🇹 Português"}, {"br", "🇧🇷 Brasileiros"}, {"en", "🇬🇧 Inglês"},
                                           {"es", "🇪🇸 Espanhol"},   {"fr", "🇫🇷 Francês"},     {"de", "🇩🇪 Alemão"},
                                           {"it", "🇮🇹 Italiano"},   {"other", "🌐 Outros"}};
    return languages;
}
} // namespace SettingsContent

using namespace SettingsContent;

QList<SettingsItem> SettingsSection::tutorialCards()
{
    // The texts stay as raw UTF-8 literals and are converted when each item is built.
    struct Card
    {
        const char *icon;
        QString tint;
        const char *title;
        const char *text;
        const char *tip;
    };
    const Tints &t = tints();
    // Position in this array fixes each card's id, so reordering the cards renumbers them.
    const Card cards[] = {
        {"home", t.accent, "Ecrã Principal",
         "O ecrã inicial mostra os teus filmes e séries recentes, o histórico de visualização e as séries que estás a "
         "seguir. Usa o menu no topo (TV) ou na barra inferior (telemóvel) para navegar entre as secções.",
         "Desliza para baixo para actualizar o conteúdo."},
        {"live_tv", t.red, "Live TV",
         "Acede a todos os canais de televisão em directo. Selecciona uma categoria na lista e escolhe um canal para "
         "começar a ver. O EPG mostra a programação actual e seguinte. Usa Catch-up para ver emissões anteriores (se "
         "disponível no canal).",
         "Na TV: D-pad para navegar, OK para seleccionar canal."},
        {"movie", t.blue, "Filmes",
         "Navega por categorias ou pesquisa um filme específico. Clica num filme para ver detalhes, sinopse e elenco. "
         "Carrega em Reproduzir para iniciar — o filme abre automaticamente em ecrã completo. O progresso é guardado "
         "automaticamente.",
         "O histórico de visualização aparece na página inicial."},
        {"video_library", t.green, "Séries",
         "Procura séries por categoria. Clica numa série para ver as temporadas e episódios. O botão de marcador "
         "permite seguir uma série e ser notificado de novos episódios. O episódio seguinte é reproduzido "
         "automaticamente ao fim de cada episódio.",
         "Séries com novos episódios aparecem com o badge \"NOVO\"."},
        {"search", t.purple, "Pesquisa",
         "Pesquisa em simultâneo filmes, séries e canais. Selecciona o tipo de conteúdo com os botões no topo e "
         "escreve o nome. Os resultados aparecem à medida que escreves.",
         "Na TV: o campo de pesquisa é controlado pelo teclado virtual do comando."},
        {"radio", t.orange, "Rádio",
         "Acede a estações de rádio online. Funciona em segundo plano enquanto navegas na app. Usa os controlos de "
         "reprodução para pausar, avançar ou mudar de estação.",
         "A rádio continua a tocar ao mudar de secção."},
        {"tv", t.accent, "Navegar com comando (Android TV)",
         "Usa as setas do comando para mover o foco entre os itens. Carrega em OK/Enter para seleccionar. O botão de "
         "retrocesso volta ao ecrã anterior ou à categoria anterior. O menu principal está sempre acessível no topo.",
         "O item em foco fica destacado a azul. O item seleccionado tem uma borda colorida."},
        {"picture_in_picture", t.teal, "Picture in Picture (PiP)",
         "Durante a reprodução de Live TV, carrega no botão PiP para continuar a ver numa janela flutuante enquanto "
         "navegas na app. Para voltar ao ecrã completo, toca na janela PiP.",
         "O PiP está disponível em dispositivos com Android 8.0 ou superior."},
        {"bookmark", t.amber, "Seguir séries",
         "Clica no ícone de marcador numa série para a seguir. As séries seguidas aparecem numa categoria especial \"A "
         "Seguir\" e na página inicial. Quando há novos episódios, aparecem com o badge \"NOVO\".",
         "Segue as tuas séries favoritas para não perder nenhum episódio."},
        {"history", t.blueGrey, "Histórico e progresso",
         "O progresso de filmes e episódios é guardado automaticamente. Na página inicial, a secção \"Continuar a "
         "Ver\" mostra o que ficaste a meio. Ao reproduzir novamente, a app pergunta se queres continuar de onde "
         "paraste.",
         "Carrega em \"Limpar\" no histórico para apagar o registo de visualizações."},
    };
    QList<SettingsItem> list;
    int n = 0;
    for (const Card &c : cards) {
        // Ids run from tutorial_0 to tutorial_9; the search card, fifth in the array, gets
        // tutorial_4.
        const QByteArray id = "tutorial_" + QByteArray::number(n++);
        // No trailing element, because the cards are text to read and not entries that open
        // something.
        SettingsItem i = item(QString::fromLatin1(id), c.icon, c.tint, QString::fromUtf8(c.title), QString::fromUtf8(c.text),
                              SettingsItem::Trailing::none);
        // The tip is set afterwards because item has no parameter for it.
        i.tip = QString::fromUtf8(c.tip);
        list << i;
    }
    return list;
}

// Fixed text returned as is, with no runtime values in it.
QString SettingsSection::licencesText()
{
    return QStringLiteral(
        "Esta aplicação utiliza componentes de software de terceiros, distribuídos sob as seguintes licenças:\n\n"
        "Qt 6 (The Qt Company) — GNU Lesser General Public License versão 3 (LGPL-3.0). Bibliotecas Qt Core, Gui, "
        "Network, Qml, Quick, Quick Controls, Svg e módulos associados, ligadas dinamicamente. O código-fonte está "
        "disponível em https://download.qt.io/ e podes substituir estas bibliotecas LGPL por versões modificadas "
        "tuas.\n\n"
        "libmpv (projeto mpv) — o código do mpv está sob a GNU General Public License versão 2 ou posterior e, em "
        "parte, sob a LGPL-2.1+; a biblioteca que a app abre, tal como o Debian a distribui, está sob a GNU General "
        "Public License versão 3 ou posterior (GPL-3.0+). Aberta dinamicamente para a reprodução de vídeo e áudio. "
        "O código-fonte está disponível em https://mpv.io/ e podes substituir a biblioteca por uma versão modificada.\n\n"
        "FFmpeg — GNU General Public License versão 2 ou posterior (GPL-2.0+), tal como o Debian o compila, usado "
        "através da libmpv para desmultiplexar e descodificar as emissões. O código-fonte está disponível em "
        "https://ffmpeg.org/ e podes substituir estas bibliotecas por versões modificadas.\n\n"
        "libsodium — licença ISC. Cifra dos dados guardados no dispositivo.\n\n"
        "simdjson — Apache License 2.0 (ou MIT). Leitura das listas do catálogo.\n\n"
        "QCoro — licença MIT. Operações assíncronas.\n\n"
        "QtKeychain — licença BSD de 2 cláusulas. Guarda a chave dos dados no cofre do sistema.\n\n"
        "Tipos de letra: Roboto (Apache License 2.0), Material Icons (Apache License 2.0) e Noto Color Emoji "
        "(SIL Open Font License 1.1).\n\n"
        "Os textos completos das licenças acompanham a aplicação e podem ser pedidos ao nosso apoio em "
        "suporte@velkaran.tv.");
}
