/*
 * Supplies the save-failure message and the one process-wide notice that emits reports.
 */
#include "save_failure_notice.h"

QString SaveFailureNotice::text()
{
    return QStringLiteral("Não foi possível guardar. Tenta novamente.");
}

SaveFailureNotice &SaveFailureNotice::instance()
{
    static SaveFailureNotice notice;
    return notice;
}
