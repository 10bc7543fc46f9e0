#pragma once
// This computer's device id and the chosen sync folder, both in the user's own settings.

#include <QString>

class QSettings;

namespace qiming::sync {

// The device id: 32 hex digits, made and stored on first use.
QString deviceId(QSettings& settings);
// Replaces it (this computer was found sharing its id with another).
void setDeviceId(QSettings& settings, const QString& device);

// The sync folder; empty while carrying progress is off (the default).
QString syncFolder(const QSettings& settings);
void setSyncFolder(QSettings& settings, const QString& folder);

} // namespace qiming::sync
