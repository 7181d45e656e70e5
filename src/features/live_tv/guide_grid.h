#pragma once

#include "api/epg_entry.h"
#include "api/records.h"
#include "guide_row_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;

class XtreamService;

// The channels the grid shows, read when asked (the grid never copies a category).
struct GuideRows
{
    std::function<int()> count;
    std::function<LiveChannel(int)> at;
};

// The "Guia TV" grid: channels down, time across in half-hour slots, a programme focused. Keys move
// from programme to programme; guides are fetched for the rows in view and a margin around them and
// kept as long as the grid lives, so what it holds grows with what was looked at.
class GuideGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the live TV section")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(GuideRowModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(int focusedRow READ focusedRow NOTIFY focusChanged)
    Q_PROPERTY(int firstRow READ firstRow NOTIFY firstRowChanged)
    Q_PROPERTY(qint64 viewOffset READ viewOffset NOTIFY viewChanged)
    Q_PROPERTY(qint64 nowOffset READ nowOffset NOTIFY nowChanged)
    Q_PROPERTY(QVariantList ruler READ ruler NOTIFY viewChanged)
    Q_PROPERTY(QString focusChannel READ focusChannel NOTIFY focusChanged)
    Q_PROPERTY(QString focusTime READ focusTime NOTIFY focusChanged)
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY focusChanged)
    Q_PROPERTY(QString focusDescription READ focusDescription NOTIFY focusChanged)
    Q_PROPERTY(int focusKind READ focusKind NOTIFY focusChanged)
    // Where the focused cell lies on the time axis (seconds from the axis' start), for the focus ring.
    Q_PROPERTY(qint64 focusOffset READ focusOffset NOTIFY focusChanged)
    Q_PROPERTY(qint64 focusLength READ focusLength NOTIFY focusChanged)
    Q_PROPERTY(bool detailsOpen READ detailsOpen NOTIFY detailsChanged)

public:
    // What a cell is, for its look and for OK.
    enum Kind { NoGuide = 0, Live = 1, Ended = 2, Later = 3 };
    Q_ENUM(Kind)

    // Rows fetched beyond those in view, above and below.
    static constexpr int kNowTickMs = 30000;
    static constexpr int kMarginRows = 4;

    GuideGrid(XtreamService &xtream, const Clock &clock, QObject *parent = nullptr);
    ~GuideGrid() override;

    // Opens on the given rows at now, on the row of `focusStreamId` when it is among them.
    void open(GuideRows rows, std::optional<qint64> focusStreamId = std::nullopt);
    void close();
    bool isOpen() const { return m_open; }
    // Without a catch-up player an ended programme shows its details too.
    void setCatchupAvailable(bool on) { m_catchup = on; }

    // What the view fits: rows on screen and the seconds of time across.
    Q_INVOKABLE void setViewport(int rows, qint64 spanSecs);
    // Arrows, page keys, OK and Back; true when consumed.
    Q_INVOKABLE bool key(int key, int modifiers = 0);
    Q_INVOKABLE void activate();
    Q_INVOKABLE void closeDetails();
    // A click on a row, `offsetSecs` along the time axis: the programme there is focused and activated.
    Q_INVOKABLE void clickedAt(int row, qint64 offsetSecs);

    GuideRowModel *rowModel() const { return m_rowModel; }
    int rowCount() const { return m_rows.count ? m_rows.count() : 0; }
    LiveChannel channelAt(int row) const { return m_rows.at(row); }
    int focusedRow() const { return m_row; }
    // Index into programmes(focusedRow()), -1 when the row has no guide (yet).
    int focusedIndex() const { return m_index; }
    QDateTime anchor() const { return m_anchor; }
    int firstRow() const { return m_firstRow; }
    int visibleRows() const { return m_visibleRows; }
    QDateTime viewStart() const { return m_viewStart; }
    qint64 spanSecs() const { return m_spanSecs; }
    QDateTime originTime() const { return m_origin; }
    qint64 viewOffset() const { return m_origin.secsTo(m_viewStart); }
    qint64 nowOffset() const;
    QVariantList ruler() const { return m_ruler; }
    QString focusChannel() const;
    QString focusTime() const;
    QString focusTitle() const;
    QString focusDescription() const;
    int focusKind() const;
    qint64 focusOffset() const { return focusSpan().first; }
    qint64 focusLength() const { return focusSpan().second; }
    bool detailsOpen() const { return m_details; }

    // The row's programmes inside its reach (empty while not loaded), by start.
    QList<EpgEntry> programmes(int row) const;
    std::optional<EpgEntry> focusedProgramme() const;
    Kind kindOf(const EpgEntry &e) const;
    bool isLoaded(qint64 streamId) const { return m_guides.contains(streamId); }
    bool isRequested(qint64 streamId) const { return m_wanted.contains(streamId); }
    // Channels whose guide the grid holds.
    int heldGuides() const { return int(m_guides.size()); }

    // The cells of one row between `from` and `to` for the view.
    GuideCells cells(int row, const QDateTime &from, const QDateTime &to) const;

signals:
    void openChanged();
    void focusChanged();
    void firstRowChanged();
    void viewChanged();
    // The now line moves and programmes on air end while the grid is open.
    void nowChanged();
    void detailsChanged();
    // OK on a programme on air (or a channel without a guide): play the channel live.
    void playRequested(const LiveChannel &channel);
    // OK on an ended programme of a channel with an archive.
    void catchupRequested(const LiveChannel &channel, const EpgEntry &programme);

private:
    QCoro::Task<> fetch(qint64 streamId);
    void requestAround();
    void requestNow();
    void moveAlong(int delta);
    void moveToRow(int row);
    void resolveIndex();
    void follow();
    void setViewStart(const QDateTime &start);
    void rebuildRuler();
    void refreshRows(int from, int to);
    void focusMoved(int oldRow);
    void traceFocus() const;
    QDateTime rowReach(int row) const;
    std::pair<qint64, qint64> focusSpan() const;

    XtreamService &m_xtream;
    const Clock &m_clock;
    bool m_alive = true;
    bool m_open = false;
    GuideRows m_rows;
    QDateTime m_now; // fixed when the grid opens: the slots do not drift under the user
    QDateTime m_origin;
    QDateTime m_end;
    int m_row = 0;
    int m_index = -1;
    QDateTime m_anchor;
    int m_firstRow = 0;
    int m_visibleRows = 8;
    qint64 m_spanSecs = 3 * 3600;
    QDateTime m_viewStart;
    QVariantList m_ruler;
    bool m_details = false;
    bool m_catchup = true;
    // Guides kept for the grid's life, trimmed to its reach; requests under way keep their row wanted.
    QHash<qint64, std::shared_ptr<const QList<EpgEntry>>> m_guides;
    QHash<qint64, std::shared_ptr<QObject>> m_wanted;
    GuideRowModel *m_rowModel;
    QTimer m_nowTick;
    // Requests go out after the key that asked for them, once for a burst of keys.
    QTimer m_requestSoon;
};
