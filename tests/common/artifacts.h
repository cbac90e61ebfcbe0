#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a grab of pWidget as strFileName in the folder of pictures for a
// person to look at (MUREL_ARTIFACTS_DIR); nothing when no folder is set.
inline void saveWidgetArtifact(QWidget *pWidget, const QString &strFileName)
{
    const QString strDir = qEnvironmentVariable("MUREL_ARTIFACTS_DIR");
    if (strDir.isEmpty())
        return;
    QDir().mkpath(strDir);
    pWidget->grab().save(strDir + QLatin1Char('/') + strFileName);
}
