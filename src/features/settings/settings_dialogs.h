#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// "Definir novo PIN": two obscured fields of at most 4 characters; the 4th character of the first
// moves on to the second. Saving checks the length and that both match; the dialog stays open with
// the reason otherwise.
class NewPinDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the settings")
    Q_PROPERTY(QString first READ first NOTIFY textChanged)
    Q_PROPERTY(QString second READ second NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY finished)

public:
    static constexpr int kPinLength = 4;
    // True when the PIN was stored; otherwise the dialog stays open and says so.
    using Saver = std::function<bool(const QString &)>;

    explicit NewPinDialogModel(Saver save, QObject *parent = nullptr);

    QString first() const { return m_first; }
    QString second() const { return m_second; }
    QString error() const { return m_error; }
    bool isOpen() const { return m_open; }

    Q_INVOKABLE void setFirst(const QString &text);
    Q_INVOKABLE void setSecond(const QString &text);
    // "Guardar", or Enter in the second field. True when the PIN was stored.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel();

signals:
    void textChanged();
    void errorChanged();
    void secondFieldRequested();
    void finished(bool saved);

private:
    void setError(const QString &text);
    void close(bool saved);

    Saver m_save;
    QString m_first;
    QString m_second;
    QString m_error;
    bool m_open = true;
};

// A bottom sheet of choices: a single choice that closes the sheet (check mark on the current one),
// or independent switches that stay open.
class OptionSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the settings")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool switches READ switches CONSTANT)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    // Changes in place, so the rows (and the focused one) stay.
    Q_PROPERTY(QVariantList selectedRows READ selectedRows NOTIFY rowsChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY finished)

public:
    using Chooser = std::function<void(int)>;

    OptionSheetModel(QString title, QString hint, QStringList labels, QList<bool> selected, bool switches,
                     Chooser choose, QObject *parent = nullptr);

    QString title() const { return m_title; }
    QString hint() const { return m_hint; }
    bool switches() const { return m_switches; }
    QStringList labels() const { return m_labels; }
    QVariantList selectedRows() const;
    // Label and selection of each row.
    QVariantList rows() const;
    bool isOpen() const { return m_open; }
    QList<bool> selected() const { return m_selected; }

    void setSelected(QList<bool> selected);
    void setChooser(Chooser choose) { m_choose = std::move(choose); }
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void close();

signals:
    void rowsChanged();
    void finished();

private:
    QString m_title;
    QString m_hint;
    QStringList m_labels;
    QList<bool> m_selected;
    bool m_switches;
    Chooser m_choose;
    bool m_open = true;
};
