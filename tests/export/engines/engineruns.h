#pragma once

#include "fontconfigfixture.h"
#include "waits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// Runs web/test-support/crossengine.mjs on the case file strCase with node
// (strNode) in chromium, Firefox ESR and WebKitGTK, which draw with a font
// configuration of the test's own (written into strFolder), whatever else
// the machine has installed. This thread's event loop runs meanwhile, so
// that servers of the test answer. The answer's "engines" object, or an
// empty one with *pstrError set when the run failed.
inline QJsonObject playInEngines(const QString &strNode, const QString &strCase, const QString &strFolder,
                                 QString *pstrError)
{
    const QString strFonts = FontConfigFixture::write(strFolder);
    if (strFonts.isEmpty()) {
        *pstrError = QStringLiteral("no font configuration in ") + strFolder;
        return {};
    }
    QProcess node;
    node.setProcessEnvironment(FontConfigFixture::environment(strFonts));
    node.setWorkingDirectory(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web");
    node.start(strNode, {qEnvironmentVariable("MUREL_SOURCE_DIR") + "/web/test-support/crossengine.mjs", strCase});
    if (!waitUntil([&] { return node.state() == QProcess::NotRunning; }, kSessionHangGuardMs)) {
        *pstrError = QStringLiteral("the engines did not finish");
        return {};
    }
    const QByteArray baOut = node.readAllStandardOutput();
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *pstrError = QString::fromUtf8(baOut + node.readAllStandardError());
        return {};
    }
    const QJsonObject joEngines = QJsonDocument::fromJson(baOut.trimmed().split('\n').last()).object()["engines"].toObject();
    if (joEngines.keys() != QStringList({"chromium", "firefox", "webkit"})) {
        *pstrError = QString::fromUtf8(baOut.right(2000));
        return {};
    }
    return joEngines;
}
