#pragma once

#include <QCoroTask>

class StorageService;

// The splash's background re-check of a stored line signed in with credentials. It only reports
// (console lines); it never changes the store. Returns the line it printed, or "" when it did not run.
QCoro::Task<QString> revalidateInBackground(StorageService &storage, int receiveLimitMs = 10000);
