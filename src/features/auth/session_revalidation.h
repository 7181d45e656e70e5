#pragma once

#include <QCoroTask>
#include <QPointer>

class QNetworkAccessManager;
class StorageService;

// The splash's background re-check of a stored line signed in with credentials. It only reports
// (console lines); it never changes the store. Returns the line it printed, or "" when it did not run.
// network is the client's shared HTTP client.
QCoro::Task<QString> revalidateInBackground(StorageService &storage, QPointer<QNetworkAccessManager> network,
                                            int receiveLimitMs = 10000);
