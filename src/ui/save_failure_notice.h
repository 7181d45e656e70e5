#pragma once

#include <QObject>
#include <QString>

// The one answer to a change the store could not keep. Screens with their own message area show
// text() there; the others report() it and the home shell shows it in its notice.
class SaveFailureNotice : public QObject
{
    Q_OBJECT

public:
    static QString text();
    static SaveFailureNotice &instance();
    static void report() { emit instance().reported(); }

signals:
    void reported();
};
