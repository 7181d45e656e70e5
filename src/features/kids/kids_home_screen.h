#pragma once

#include "kids_content.h"
#include "kids_rows.h"
#include "kids_services.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

class HomeShellModel;

// The start section while kid mode is on: from the whole catalogue only what the kid rules allow,
// as up to four rows under a greeting. It loads once, when the shell creates it.
class KidsHomeScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's kid-mode factory")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY loadingChanged)
    // Only the rows that have tiles, in their fixed order.
    Q_PROPERTY(QList<QObject *> rows READ rowObjects NOTIFY loadingChanged)

public:
    KidsHomeScreen(KidsServices services, KidsOpener opener, QObject *parent = nullptr);
    ~KidsHomeScreen() override;

    bool loading() const { return m_loading; }
    QString greeting() const { return m_greeting; }
    QList<KidsRow *> rows() const { return m_rows; }
    QList<QObject *> rowObjects() const { return {m_rows.begin(), m_rows.end()}; }
    const KidsContent &content() const { return m_content; }

    // A tile of a row was activated (OK or click).
    Q_INVOKABLE void activate(int kind, int index);

signals:
    void loadingChanged();

private:
    QCoro::Task<> load();
    void show(KidsContent content, XtreamCredentials line);
    void openSeries(const SeriesStream &series);

    KidsServices m_s;
    KidsOpener m_opener;
    bool m_loading = true;
    QString m_greeting;
    XtreamCredentials m_line;
    KidsContent m_content;
    QList<KidsRow *> m_rows;
};

// Puts the kids home under the home shell's start section while kid mode is on.
void registerKidsHomeSection(HomeShellModel &shell, KidsServices services, KidsOpener opener);
