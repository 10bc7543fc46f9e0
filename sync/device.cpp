#include "device.h"

#include <QSettings>
#include <QUuid>

namespace qiming::sync {

namespace {
const QString kDeviceKey = QStringLiteral("sync/device");
const QString kFolderKey = QStringLiteral("sync/folder");
} // namespace

QString deviceId(QSettings& settings)
{
    QString id = settings.value(kDeviceKey).toString();
    if (id.size() != 32) {
        id = QUuid::createUuid().toString(QUuid::Id128);
        settings.setValue(kDeviceKey, id);
        settings.sync();
    }
    return id;
}

void setDeviceId(QSettings& settings, const QString& device)
{
    settings.setValue(kDeviceKey, device);
    settings.sync();
}

QString syncFolder(const QSettings& settings)
{
    return settings.value(kFolderKey).toString();
}

void setSyncFolder(QSettings& settings, const QString& folder)
{
    if (folder.isEmpty())
        settings.remove(kFolderKey);
    else
        settings.setValue(kFolderKey, folder);
    settings.sync();
}

} // namespace qiming::sync
