#pragma once

#include "testregistry.h"

#include "core/icore.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/services/mupromptservice.h"
#include "panels/functions/mueditingfunctiondialog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace FunctionTest {

// Runs fn once the next modal loop (or the current one) turns.
inline void later(std::function<void()> fn)
{
    QTimer::singleShot(0, qApp, std::move(fn));
}

// A small catalogue: three timeline calls, one call of every other
// category, and an entry of the unused code 3.
inline QByteArray sampleCatalogue()
{
    return R"([
 {"name": "play", "type": 2, "description": "Plays.", "params": [], "return_type": "", "return_desc": ""},
 {"name": "seek", "type": 2, "description": "Goes to a time & stops if x < y.",
  "params": [{"name": "time", "type": "Number", "description": "Milliseconds."},
             {"name": "label", "type": "<b>String</b>", "description": "A label <name>."}],
  "return_type": "Timeline", "return_desc": "The timeline."},
 {"name": "stop", "type": 2, "description": "Stops.", "params": []},
 {"name": "getScene", "type": 1, "description": "The scene.", "params": [], "return_type": "Scene"},
 {"name": "hide", "type": 4, "description": "Hides.", "params": []},
 {"name": "preventDefault", "type": 5, "description": "Cancels.", "params": []},
 {"name": "getProgress", "type": 6, "description": "Loaded part.", "params": []},
 {"name": "secret", "type": 3, "description": "Not shown.", "params": []}
])";
}

// A fresh dialog on empty settings in a private folder, reading its
// catalogue from that folder (the sample one unless told otherwise).
struct DialogFixture {
    QTemporaryDir dir{MurelTest::tempRoot() + QStringLiteral("/fndialog-XXXXXX")};
    QString strOldResources = ICore::resourcePath();
    MUFunctionManager manager;
    MUMessageBoxResponder boxes;

    explicit DialogFixture(const QByteArray &baCatalogue = sampleCatalogue(), bool bWriteCatalogue = true)
    {
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
        if (bWriteCatalogue) {
            QDir().mkpath(dir.filePath(QStringLiteral("resources")));
            QFile file(dir.filePath(QStringLiteral("resources/muapidata.json")));
            file.open(QIODevice::WriteOnly);
            file.write(baCatalogue);
        }
        ICore::setResourcePath(dir.path());
        MUEditingFunctionDialog::destroyInstance();
    }
    ~DialogFixture()
    {
        MUEditingFunctionDialog::destroyInstance();
        ICore::setResourcePath(QString());
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    MUEditingFunctionDialog *dialog() const { return MUEditingFunctionDialog::getInstance(); }
    QSettings *settings() const { return ExtensionSystem::PluginManager::settings(); }

    // A function of the project, owned by the manager.
    MUFunction *addFunction(const QString &strName, MUFunctionData::FunctionType nType = MUFunctionData::PlainFunction,
                            const QString &strBody = QString())
    {
        MUFunction *pFunction = MUFunction::createFunction(nType);
        pFunction->setName(strName);
        pFunction->setContent(strBody);
        manager.addFunction(pFunction, -1);
        return pFunction;
    }
};

} // namespace FunctionTest
