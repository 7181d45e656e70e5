#pragma once

#include "screen_navigator.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ErrorHandlers;
class StorageService;
class XtreamService;

struct PreloadingTimings
{
    int stepLimitMs = 20000;   // each list gets this long
    int finishDelayMs = 400;   // pause on the finished checklist before the home shell
};

// Checks the stored line and fills the API cache with the five big lists, one after the other.
// A rejected line forgets the sign-in only: the user's data and settings wait for the next sign-in
// (a rejected line is often an expired subscription, renewed the same day).
class PreloadingModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the navigator")
    // Each item: {"label": text, "status": LoadStatus}
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)

public:
    enum LoadStatus { Waiting, Loading, Done, Error };
    Q_ENUM(LoadStatus)

    static constexpr int kToLoginMs = 400;
    static constexpr int kToHomeMs = 500;

    PreloadingModel(XtreamService &xtream, StorageService &storage, ErrorHandlers &errors,
                    PreloadingTimings timings = PreloadingTimings());

    QVariantList items() const;
    bool hasError() const { return m_hasError; }
    LoadStatus status(int index) const { return m_status.value(index, Waiting); }
    static QStringList labels();

    // "Tentar novamente".
    Q_INVOKABLE void retry();

signals:
    void itemsChanged();
    void hasErrorChanged();

protected:
    void opened() override;

private:
    void start();
    QCoro::Task<> run(int generation);
    QCoro::Task<bool> step(int index);
    void setStatus(int index, LoadStatus status);
    void setError(bool value);

    XtreamService &m_xtream;
    StorageService &m_storage;
    ErrorHandlers &m_errors;
    PreloadingTimings m_timings;
    QList<LoadStatus> m_status;
    bool m_hasError = false;
    int m_generation = 0;
};
